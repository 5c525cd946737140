// DB_Dll: single-value lookups, maximum/minimum lookups, ADO type tests and
// object-name routines.
#include "data/DB_Dll.h"

#include "data/DB_DllTexto.h"
#include "platform/ErrVB.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace db_dll_texto;

namespace {

int TipoDe(const QVariant& Tipodato)
{
    if (!Tipodato.isValid() || Tipodato.isNull())
        return -1;
    bool ok = false;
    const int t = Tipodato.toInt(&ok);
    return ok ? t : -1;
}

QString Texto(const QString& valor) { return DB_Dll::SQLValue(valor, QStringLiteral("'")); }

// The searched value of the date group is written as typed only when it is made of
// the characters of a date; anything else enters as a quoted text, so that no value
// changes what the query does.
bool PareceFecha(const QString& v)
{
    static const QRegularExpression re(QStringLiteral("^[0-9/.:\\- ]+$"));
    return !Trim(v).isEmpty() && re.match(v).hasMatch();
}

QString ValorFecha(const QString& v)
{
    return PareceFecha(v) ? Trim(v) : Texto(Trim(v));
}

// The group of all other types: as typed when it is a plain number, else quoted.
QString ValorOtro(const QString& v)
{
    static const QRegularExpression re(QStringLiteral("^ *[-+]?[0-9]+(\\.[0-9]+)? *$"));
    return re.match(v).hasMatch() ? v : Texto(v);
}

// The number group: the leading number of the value, with a point as decimal sign
// (a regional decimal comma would change the statement).
QString ValorNumero(const QString& v) { return NumeroSQL(vb::Val(v)); }

// The Abort/Retry/Ignore box of the lookups. A lost connection is not the
// lookup's failure: it is recovered (or the program ends) and the lookup runs
// again, so that no "not found" follows; a few times in a row (`reconexiones`
// counts them), then the box shows it.
int CajaDeError(DB_Dll& db, const ErrVB& e, int& reconexiones, MotivoLectura& motivo)
{
    motivo = db.MotivoDe(e);
    if (motivo == MotivoLectura::Bloqueo)
        return db.CajaDeBloqueo(e, reconexiones, QStringLiteral("Busqueda"));
    if (db.ConexionPerdida(e) && reconexiones < DB_Dll::ReconexionesSeguidas) {
        ++reconexiones;
        return db.RecuperaConexion() ? int(vb::vbRetry) : int(vb::vbAbort);
    }
    reconexiones = 0;
    return Utilidades::CajaDeError(e, SinClaves(e.Description), vb::vbAbortRetryIgnore | vb::vbCritical,
                                   QStringLiteral("Aviso al Operador"));
}

double NumeroDeCampo(const QVariant& v)
{
    if (v.isNull())
        return 0.0;
    switch (v.typeId()) {
    case QMetaType::QString:
        return Utilidades::ADouble(v);
    default:
        return v.toDouble();
    }
}

// Opens the search in the caller's recordset (forward-only and read-only when
// asked, else with the cursor and lock it had) or, without one, in a recordset
// of its own that goes as soon as it is read (that one opens sqlSinRecordset).
// True when a row came.
bool AbreBusqueda(AdoRecordset* Lrcs, const QString& sql, const QString& sqlSinRecordset, AdoConnection& cnn,
                  bool SoloLectura)
{
    if (Lrcs) {
        // The types it had, read before closing it.
        const int cursor = Lrcs->CursorType();
        const int bloqueo = Lrcs->LockType();
        if (Lrcs->State() != ado::adStateClosed)
            Lrcs->Close();
        if (SoloLectura)
            Lrcs->Open(sql, cnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
        else
            Lrcs->Open(sql, cnn, cursor, bloqueo, -1);
        return !Lrcs->BOF();
    }
    AdoRecordset rs;
    rs.Open(sqlSinRecordset, cnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
    const bool hay = !rs.BOF();
    rs.Close();
    return hay;
}

// The number in the one column of a one-row query; empty when no row came.
QVariant NumeroDeConsulta(const QString& sql, AdoConnection& cnn, const QString& columna)
{
    AdoRecordset rs;
    rs.Open(sql, cnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
    QVariant resultado;
    if (!rs.EOF_())
        resultado = NumeroDeCampo(rs.Valor(columna));
    rs.Close();
    return resultado;
}

} // namespace

// ---------------------------------------------------------------- ExisteEnTabla / ST

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           AdoRecordset& Lrcs, const QVariant& Tipodato, const QString& Condicion,
                           bool SoloLectura)
{
    return ExisteEnTabla(Tabla, ValorBuscado, Campo, &Lrcs, Tipodato, Condicion, SoloLectura);
}

bool DB_Dll::ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                           AdoRecordset* Lrcs, const QVariant& Tipodato, const QString& Condicion,
                           bool SoloLectura)
{
    std::optional<ErrVB> fallo;
    return BuscaExistencia(Tabla, ValorBuscado, Campo, Lrcs, Tipodato, Condicion, SoloLectura, fallo);
}

bool DB_Dll::ExisteLeido(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                         AdoRecordset* Lrcs, const QVariant& Tipodato, const QString& Condicion, bool SoloLectura)
{
    std::optional<ErrVB> fallo;
    const bool resultado = BuscaExistencia(Tabla, ValorBuscado, Campo, Lrcs, Tipodato, Condicion, SoloLectura, fallo);
    if (fallo)
        throw std::move(*fallo);
    return resultado;
}

bool DB_Dll::ExisteLeido(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, AdoRecordset& Lrcs,
                         const QVariant& Tipodato, const QString& Condicion, bool SoloLectura)
{
    return ExisteLeido(Tabla, ValorBuscado, Campo, &Lrcs, Tipodato, Condicion, SoloLectura);
}

bool DB_Dll::BuscaExistencia(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                             AdoRecordset* Lrcs, const QVariant& Tipodato, const QString& Condicion,
                             bool SoloLectura, std::optional<ErrVB>& Fallo)
{
    // An earlier read of the same action failed and was told: this one is not asked again.
    if (const auto& antes = LecturasDeAccion::Fallo()) {
        Fallo = *antes;
        mUltimoFallo = *antes;
        LecturasDeAccion::SiActiva(*antes);
        return false;
    }
    bool resultado = false;
    bool leido = false;
    QString sql;
    int reconexiones = 0;
    MotivoLectura motivo = MotivoLectura::Otro;
    mUltimoFallo.reset();
    PasoConReintento r([&](const ErrVB& e) { return CajaDeError(*this, e, reconexiones, motivo); });
    r.Ejecuta({
        [&] {
            const int tipo = TipoDe(Tipodato);
            const QString cabeza = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ");
            // A condition of blanks is no condition (" WHERE " alone would not run).
            if (!Trim(Condicion).isEmpty())
                sql = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock) ")
                    + (Contiene(Condicion, QStringLiteral(" WHERE ")) ? QStringLiteral(" ")
                                                                       : QStringLiteral(" WHERE "))
                    + Condicion;
            else if (tipo == 8)
                sql = QStringLiteral("SELECT TOP 1  * FROM ") + Tabla
                    + QStringLiteral(" with(nolock)  WHERE LTRIM(RTRIM(") + Campo + QStringLiteral(")) =")
                    + Texto(Trim(ValorBuscado));
            else if (tipo == 7)
                sql = cabeza + Campo + QStringLiteral(" = ") + ValorFecha(ValorBuscado) + QStringLiteral(" ");
            else if (tipo == 3 || tipo == 4 || tipo == 5)
                sql = cabeza + Campo + QStringLiteral(" = ") + ValorNumero(ValorBuscado);
            else
                sql = cabeza + Campo + QStringLiteral(" = ") + ValorOtro(ValorBuscado);
        },
        [&] {
            sql = SS_TSinonimos(sql);
            LecturasDeAccion::Lee(sql);
        },
        [&] {
            resultado = AbreBusqueda(Lrcs, sql, Lrcs ? sql : ORACLE_Dicc(sql), gCnn, SoloLectura);
            leido = true;
        },
    });
    // Left or gone past at the box, the query never answered: no "not there".
    if (!leido) {
        Fallo = r.UltimoError();
        Fallo->Motivo = motivo;
        mUltimoFallo = Fallo;
        // Told in the lookup's box: inside an action it ends the action.
        LecturasDeAccion::SiActiva(*Fallo);
    }
    return resultado;
}

bool DB_Dll::ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                             AdoRecordset* Lrcs, const QVariant& Tipodato, const QString& Condicion,
                             bool SoloLectura)
{
    bool resultado = false;
    QString sql;
    int reconexiones = 0;
    MotivoLectura motivo = MotivoLectura::Otro;
    PasoConReintento r([&](const ErrVB& e) { return CajaDeError(*this, e, reconexiones, motivo); });
    r.Ejecuta({
        [&] {
            const int tipo = TipoDe(Tipodato);
            const QString trasTabla = QStringLiteral(" with(nolock)   WHERE ");
            if (!Trim(Condicion).isEmpty())
                sql = QStringLiteral("SELECT * FROM ") + Tabla + QStringLiteral(" with(nolock)  ")
                    + (Contiene(Condicion, QStringLiteral(" WHERE ")) ? QStringLiteral(" ")
                                                                       : QStringLiteral(" WHERE "))
                    + Condicion;
            else if (tipo == 8)
                sql = QStringLiteral("SELECT * FROM ") + Tabla + trasTabla + Campo + QStringLiteral(" =")
                    + Texto(ValorBuscado);
            else if (tipo == 7)
                sql = QStringLiteral("SELECT * FROM ") + Tabla + trasTabla + Campo + QStringLiteral(" = ")
                    + ValorFecha(ValorBuscado) + QStringLiteral(" ");
            else if (tipo == 3 || tipo == 4 || tipo == 5)
                sql = QStringLiteral("SELECT * FROM ") + Tabla + trasTabla + Campo + QStringLiteral(" = ")
                    + ValorNumero(ValorBuscado);
            else
                sql = QStringLiteral("SELECT * FROM ") + Tabla + trasTabla + Campo + QStringLiteral(" = ")
                    + ValorOtro(ValorBuscado);
        },
        [&] {
            // Always on the main connection, without rewriting or translation.
            resultado = AbreBusqueda(Lrcs, sql, sql, ModGlobal::gDB().gCnn, SoloLectura);
        },
    });
    return resultado;
}

// ---------------------------------------------------------------- DatosTabla

QVariant DB_Dll::DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                            const QString& Campo, const QVariant& Tipodato, const QString& Condicion, bool UsaTrim,
                            bool IgnoraError)
{
    QVariant resultado;  // Empty until the row test
    QString sql;
    AdoRecordset rs;
    bool ignorado = false;
    int reconexiones = 0;
    PasoConReintento r([&](const ErrVB& e) {
        if (IgnoraError) {
            ignorado = true;
            return 0;
        }
        MotivoLectura motivo = MotivoLectura::Otro;
        return CajaDeError(*this, e, reconexiones, motivo);
    });
    r.Ejecuta({
        [&] {
            const int tipo = TipoDe(Tipodato);
            const QString cabeza = QStringLiteral("SELECT TOP 1 * FROM ") + Tabla + QStringLiteral(" with(nolock)  WHERE ");
            if (tipo == 8 && UsaTrim)
                sql = cabeza + QStringLiteral("LTRIM(RTRIM(") + Campo + QStringLiteral(")) =")
                    + Texto(Trim(ValorBuscado)) + QStringLiteral(" ");
            else if (tipo == 8)
                sql = cabeza + Campo + QStringLiteral(" =") + Texto(ValorBuscado) + QStringLiteral(" ");
            else if (tipo == 7)
                sql = cabeza + Campo + QStringLiteral(" = ")
                    + (PareceFecha(ValorBuscado) ? QStringLiteral("#") + Trim(ValorBuscado) + QStringLiteral("#")
                                                 : Texto(Trim(ValorBuscado)))
                    + QStringLiteral(" ");
            else if (tipo == 3 || tipo == 4 || tipo == 5)
                sql = cabeza + Campo + QStringLiteral(" = ") + ValorNumero(ValorBuscado);
            else
                sql = cabeza + Campo + QStringLiteral(" = ") + ValorOtro(ValorBuscado);
            if (!Trim(Condicion).isEmpty())
                sql += QStringLiteral(" AND ") + Condicion;
        },
        [&] {
            // The box below names the query's own error (Reintentar reads again), not a closed recordset's.
            // One that no Retry can change was told in the open's box already: the lookup is left Empty.
            QString consulta = sql;
            std::optional<ErrVB> fallo =
                AbreRecordset(consulta, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
            // Nor is one left at the lock's box offered again: the operator answered there.
            if (fallo && gOpenFlag && !fallo->SinReintento && !fallo->EnBloqueo())
                throw std::move(*fallo);
        },
        [&] {
            if (!gOpenFlag)
                r.Termina();
        },
        [&] {
            if (rs.State() != ado::adStateOpen)
                return;   // gone past at the box: Empty, never a missing row
            if (rs.BOF())
                resultado = QString();
            else
                resultado = Utilidades::NzTexto(rs.Fields().Item(CampoDevuelto).Value());
        },
        [&] { CierraRecordset(rs); },
    });
    if (ignorado)
        return QString();
    return resultado;
}

QString DB_Dll::DatoLeido(const QVariant& Dato, const QString& QueSeLeia)
{
    if (!Dato.isValid())
        throw ErrVB(ErrVB::ObjetoCerrado, QStringLiteral("No se pudo leer ") + QueSeLeia + QLatin1Char('.'));
    return Utilidades::NzTexto(Dato);
}

// ---------------------------------------------------------------- maximum / minimum

QVariant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo)
{
    // No condition reads like a blank one; the extension stays local.
    QString sinCondicion;
    return BuscaMaximo(QueTabla, QueCampo, Tipo, sinCondicion);
}

QVariant DB_Dll::BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo,
                             QString& Condicion)
{
    QVariant resultado;
    // One extension is enough: a maximum that still begins with "0" is the answer.
    for (int vuelta = 0;; ++vuelta) {
        // A blank condition is no condition (" WHERE " alone would not run).
        QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
        if (!Trim(Condicion).isEmpty())
            sql += QStringLiteral(" WHERE ") + Trim(Condicion);
        AdoRecordset rs;
        rs.Open(sql, gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
        if (rs.EOF_()) {
            rs.Close();
            return resultado;
        }
        const QVariant mayor = rs.Valor(QStringLiteral("MAYOR"));
        if (vuelta == 0 && QueTabla.compare(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive) == 0
            && Trim(Utilidades::NzTexto(mayor)).startsWith(QLatin1Char('0'))) {
            if (Trim(Condicion).isEmpty())
                Condicion = QStringLiteral(" substring(ltrim(idarticulo),1,1)<>'0'");
            else
                Condicion += QStringLiteral(" and substring(ltrim(idarticulo),1,1)<>'0'");
            rs.Close();
            continue;
        }
        resultado = TipoDe(Tipo) == 7 ? QVariant(Utilidades::NzTexto(mayor)) : QVariant(NumeroDeCampo(mayor));
        rs.Close();
        return resultado;
    }
}

QVariant DB_Dll::BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo,
                             const QVariant& Condicion)
{
    Q_UNUSED(Tipo);
    QString sql = QStringLiteral("SELECT MIN(") + QueCampo + QStringLiteral(") AS MENOR FROM ") + QueTabla
        + QStringLiteral("  with(nolock) ");
    if (Condicion.isValid() && !Trim(Condicion.toString()).isEmpty())
        sql += QStringLiteral(" WHERE ") + Trim(Condicion.toString());
    return NumeroDeConsulta(sql, gCnn, QStringLiteral("MENOR"));
}

QVariant DB_Dll::BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo,
                                   const QString& Condicion)
{
    Q_UNUSED(Tipo);
    QString sql = QStringLiteral("SELECT MAX(") + QueCampo + QStringLiteral(") AS MAYOR FROM ") + QueTabla;
    if (!Trim(Condicion).isEmpty())
        sql += QStringLiteral(" WHERE ") + Condicion;
    return NumeroDeConsulta(sql, gCnn, QStringLiteral("MAYOR"));
}

// ---------------------------------------------------------------- ADO type tests

bool DB_Dll::adodate(int Qtype) const
{
    switch (Qtype) {
    case 7: case 64: case 133: case 134: case 135: case 137: return true;
    default: return false;
    }
}

bool DB_Dll::ADOText(int Qtype) const
{
    switch (Qtype) {
    case 8: case 129: case 130: case 200: case 201: case 202: case 203: return true;
    default: return false;
    }
}

QString DB_Dll::ADOComilla(int Qtype) const
{
    return adodate(Qtype) || ADOText(Qtype) ? QStringLiteral("'") : QString();
}

bool DB_Dll::ADONumeric(int Qtype) const
{
    switch (Qtype) {
    case 2: case 3: case 4: case 5: case 14: case 16: case 17: case 18: case 19: case 20: case 21: case 131:
        return true;
    default:
        return false;
    }
}

bool DB_Dll::ADOCurrency(int Qtype) const { return Qtype == 6; }
bool DB_Dll::ADOBoolean(int Qtype) const { return Qtype == 11; }

// ---------------------------------------------------------------- empty procedures

void DB_Dll::QConsulta(const QVariant&, const QVariant&, const QVariant&, const QVariant&, const QVariant&,
                       const QVariant&)
{
}

void DB_Dll::QGridConsulta(const QVariant&, const QVariant&, const QVariant&, const QVariant&, const QVariant&)
{
}

// ---------------------------------------------------------------- object-name routines

QString DB_Dll::StripOwner(QString& rsTblName)
{
    const int p = rsTblName.indexOf(QLatin1Char('.'));
    if (p >= 0)
        rsTblName = rsTblName.mid(p + 1);
    return rsTblName;
}

QString DB_Dll::stSTF(QString& rsName, bool rnPart)
{
    if (rsName.count(QLatin1Char('.')) >= 2)
        return StripOwner(rsName);
    const int p = rsName.indexOf(QLatin1Char('.'));
    if (rnPart)
        return p >= 0 ? rsName.mid(p + 1) : rsName;
    // Without a dot there is no owner part: the whole name.
    return p >= 0 ? rsName.left(p) : rsName;
}

QString DB_Dll::AddBrackets(const QString& rObjName) const
{
    if (rObjName.contains(QLatin1Char(' ')) && !rObjName.startsWith(QLatin1Char('[')))
        return QStringLiteral("[") + rObjName + QStringLiteral("]");
    return rObjName;
}

QString DB_Dll::StripConnect(const QString& rsTblName) const
{
    const int p = rsTblName.indexOf(QLatin1String("->"));
    if (p < 0)
        return rsTblName;
    return p >= 1 ? rsTblName.left(p - 1) : QString();
}

QString DB_Dll::StripBrackets(const QString& rsObjName) const
{
    if (!rsObjName.startsWith(QLatin1Char('[')))
        return rsObjName;
    return rsObjName.size() >= 2 ? rsObjName.mid(1, rsObjName.size() - 2) : QString();
}

QString DB_Dll::StripFileName(const QString& rsFileName) const
{
    // The suite's paths use "\\"; this system's may use "/".
    const int p = std::max(rsFileName.lastIndexOf(QLatin1Char('\\')), rsFileName.lastIndexOf(QLatin1Char('/')));
    return p >= 0 ? rsFileName.left(p) : QString();
}
