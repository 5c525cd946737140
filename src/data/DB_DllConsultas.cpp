// DB_Dll: opening and closing recordsets, running commands and batches.
#include "data/DB_Dll.h"

#include "data/DB_DllTexto.h"
#include "platform/ErrVB.h"
#include "platform/Lectura.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"

#include <cstdlib>
#include <optional>
#include <utility>

using namespace db_dll_texto;

namespace {

ErrVB ComoErrVB(const std::exception& e)
{
    if (const auto* err = dynamic_cast<const ErrVB*>(&e))
        return *err;
    return ErrVB::desde(e);
}

bool EsConexionPerdida(long numero)
{
    return numero == ado::E_FAIL || numero == ado::adErrInvalidConnection;
}

// InStr(cadena, "ORACLE") > 1, searched again only when the connection text is another
// one: every statement opened asks, and the connection hands out the same text.
bool OracleEnCadena(const QString& cadena)
{
    thread_local QString vista;
    thread_local bool oracle = false;
    if (!(cadena.isSharedWith(vista) && cadena.constData() == vista.constData() && cadena.size() == vista.size())) {
        oracle = InStr(cadena, QStringLiteral("ORACLE")) > 1;
        vista = cadena;
    }
    return oracle;
}

} // namespace

// ---------------------------------------------------------------- AbrirRecordset

void DB_Dll::AbrirRecordset(const QString& SentenciaSQL, AdoRecordset& Lrcs, AdoConnection* Conexionactiva,
                            int CursorType, int LockType, long long Options, bool ConvOracle)
{
    QString copia = SentenciaSQL;
    AbrirRecordset(copia, Lrcs, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

void DB_Dll::AbrirRecordset(QString& SentenciaSQL, AdoRecordset& Lrcs, AdoConnection* Conexionactiva,
                            int CursorType, int LockType, long long Options, bool ConvOracle)
{
    AbreRecordset(SentenciaSQL, Lrcs, Conexionactiva, CursorType, LockType, Options, ConvOracle);
}

void DB_Dll::AbrirLectura(const QString& SentenciaSQL, AdoRecordset& Lrcs, AdoConnection* Conexionactiva,
                          int CursorType, int LockType, long long Options, bool ConvOracle)
{
    QString copia = SentenciaSQL;
    if (std::optional<ErrVB> fallo = AbreRecordset(copia, Lrcs, Conexionactiva, CursorType, LockType, Options,
                                                   ConvOracle))
        throw std::move(*fallo);
}

std::optional<ErrVB> DB_Dll::AbreRecordset(QString& SentenciaSQL, AdoRecordset& Lrcs, AdoConnection* Conexionactiva,
                                           int CursorType, int LockType, long long Options, bool ConvOracle)
{
    // An earlier read of the same action failed and was told: this one is not asked again.
    if (const auto& antes = LecturasDeAccion::Fallo()) {
        CierraRecordset(Lrcs);
        mUltimoFallo = *antes;
        LecturasDeAccion::SiActiva(*antes);
        return *antes;
    }
    LecturasDeAccion::Lee(SentenciaSQL);
    mUltimoFallo.reset();
    int bloqueos = 0;
    // Why the read failed, as the box that told it decided.
    MotivoLectura motivo = MotivoLectura::Otro;
    PasoConReintento r([&](const ErrVB& err) {
        motivo = MotivoDe(err);
        if (motivo == MotivoLectura::Bloqueo)
            return CajaDeBloqueo(err, bloqueos, QStringLiteral("AbrirRecordset"));
        if (ConexionPerdida(err)) {
            // Only a test's hook comes back from the end: the call ends, recordset closed.
            if (!RecuperaConexion())
                return 0;
        }
        return TratamientoErrores(err, QVariant(), QStringLiteral("AbrirRecordset"));
    });
    r.Ejecuta({
        [&] { CierraRecordset(Lrcs); },
        [&] { SentenciaSQL = SS_TSinonimos(SentenciaSQL); },
        [&] {
            AdoConnection& cnn = Conexionactiva ? *Conexionactiva : gCnn;
            if (OracleEnCadena(gCnn.ConnectionString()) && ConvOracle)
                Lrcs.Open(ORACLE_Dicc(SentenciaSQL), cnn, CursorType, LockType, Options);
            else
                Lrcs.Open(SentenciaSQL, cnn, CursorType, LockType, Options);
        },
    });
    if (Lrcs.State() == ado::adStateOpen)
        return std::nullopt;
    ErrVB fallo = r.UltimoError();
    if (fallo.Number != 0)
        fallo.Motivo = motivo;
    else
        fallo = ErrVB(ErrVB::ObjetoCerrado, ErrVB::DescripcionEstandar(ErrVB::ObjetoCerrado));
    mUltimoFallo = fallo;
    // Told in the box above: inside an action it ends the action.
    LecturasDeAccion::SiActiva(fallo);
    return fallo;
}

bool DB_Dll::RecuperaConexion()
{
    // The operator has just chosen to end the program at the reopening of a dropped session
    // (only a test's end comes back): this loss is not asked about again.
    if (std::exchange(mFinElegido, false) && gCnn.State() != ado::adStateOpen)
        return false;
    ReintentaConectar();
    if (!gOpenFlag)
        ReintentaConectar();
    while (!gOpenFlag) {
        const QString CRLF = QStringLiteral("\r\n");
        const QString texto = CRLF + CRLF + CRLF + QStringLiteral("Se perdio la conexion con la base de datos ")
            + gDBName + CRLF + QStringLiteral(" Servidor ") + gServidor + CRLF + CRLF
            + QStringLiteral("Elija SI para reintentar conectarse") + CRLF
            + QStringLiteral("Elija NO para cerrar la aplicacion") + CRLF + CRLF + CRLF;
        const int respuesta =
            Operador::actual().MsgBox(texto, vb::vbYesNo | vb::vbCritical, QStringLiteral("AVISO AL OPERADOR"));
        if (respuesta != vb::vbYes) {
            if (AntesDeTerminar)
                std::exchange(AntesDeTerminar, nullptr)();
            if (TerminaPrograma)
                TerminaPrograma();
            else
                std::exit(0);
            return false;
        }
        ReintentaConectar();
    }
    return true;
}

bool DB_Dll::ReabreSesion()
{
    // The reconnection's own short time-out is not the session's.
    const int espera = gCnn.CommandTimeout();
    const bool abierta = RecuperaConexion();
    if (abierta)
        gCnn.setCommandTimeout(espera);
    mFinElegido = !abierta;
    return abierta;
}

bool DB_Dll::ConexionPerdida(const ErrVB& err)
{
    // A statement refused because its transaction was lost with an earlier link (25S03) is no
    // lost link of its own: reconnecting again would change nothing until the caller ends it.
    return EsConexionPerdida(err.Number) && gCnn.Errors().Count() > 0
        && gCnn.Errors().Item(0).SQLState != QLatin1String("25S03") && !BaseBloqueada();
}

std::optional<AvisoError::Motivo> DB_Dll::ConfirmacionSinRespuesta() const
{
    const AdoErrors& errores = gCnn.Errors();
    if (errores.Count() == 0)
        return std::nullopt;
    const QString estado = errores.Item(0).SQLState;
    if (estado == QLatin1String("08007"))
        return AvisoError::Motivo::EnlacePerdido;
    // A server's COMMIT that timed out may have run just before the cancel reached it; the
    // embedded database's never ran.
    if (estado.startsWith(QLatin1String("HYT")) && gCnn.Dialecto() != ado::Dialecto::Sqlite)
        return AvisoError::Motivo::TiempoAgotado;
    return std::nullopt;
}

// ---------------------------------------------------------------- CierraRecordset

void DB_Dll::CierraRecordset(AdoRecordset& LrcsTemp)
{
    PasoConReintento r([&](const ErrVB& err) {
        if (err.Number == ado::adErrIllegalOperation) {
            // An edit is pending: cancel it and close, with further errors ignored.
            try { LrcsTemp.CancelUpdate(); } catch (const std::exception&) {}
            try {
                if (LrcsTemp.State() != ado::adStateClosed)
                    LrcsTemp.Close();
            } catch (const std::exception&) {}
            return static_cast<int>(vb::vbIgnore);
        }
        return TratamientoErrores(err, QVariant(), QStringLiteral("CierraRecordset"));
    });
    r.Ejecuta({
        [&] {
            if (LrcsTemp.State() != ado::adStateClosed)
                LrcsTemp.Close();
        },
    });
}

// ---------------------------------------------------------------- EjecutaConsultaSQL / RSQL

namespace {

// The rewriting of commands: the confidentiality views apply only to scripts
// that drop and create objects without deleting rows.
enum class Reescritura { QuitaAdmin, Sinonimos, Ninguna };

// The words that decide the rewriting, found in one pass over the text
// (letter case aside, as Contiene): posting batches run to megabytes.
struct PalabrasDeComando {
    bool drop = false, create = false, admin = false, borra = false;
};

PalabrasDeComando BuscaPalabras(QStringView s)
{
    PalabrasDeComando p;
    const auto en = [&s](qsizetype i, QLatin1StringView palabra) {
        if (s.size() - i < palabra.size())
            return false;
        for (qsizetype k = 1; k < palabra.size(); ++k)
            if (s[i + k].toCaseFolded() != QLatin1Char(palabra[k]))
                return false;
        return true;
    };
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Only ASCII letters fold to the words' first letters.
        switch (s[i].unicode() | 0x20) {
        case u'd':
            if (!p.drop && en(i, QLatin1StringView("drop")))
                p.drop = true;
            else if (!p.borra && en(i, QLatin1StringView("delete")))
                p.borra = true;
            break;
        case u'c':
            if (!p.create && en(i, QLatin1StringView("create")))
                p.create = true;
            break;
        case u'@' | 0x20:
            if (s[i] == u'@' && !p.admin && en(i, QLatin1StringView("@admin_")))
                p.admin = true;
            break;
        default:
            break;
        }
    }
    return p;
}

Reescritura ReescrituraDe(const PalabrasDeComando& p)
{
    if (!p.drop || !p.create || p.admin)
        return Reescritura::QuitaAdmin;
    return p.borra ? Reescritura::Ninguna : Reescritura::Sinonimos;
}

Reescritura ReescrituraDeComando(QStringView s) { return ReescrituraDe(BuscaPalabras(s)); }

} // namespace

void DB_Dll::EjecutaConsultaSQL(const QString& SentenciaSQL)
{
    QString copia = SentenciaSQL;
    long long filas = 0;
    EjecutaConsultaSQL(copia, filas, nullptr);
}

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long long& RecordsAffected, AdoRecordset& Lrcs)
{
    EjecutaConsultaSQL(SentenciaSQL, RecordsAffected, &Lrcs);
}

void DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, long long& RecordsAffected, AdoRecordset& Lrcs)
{
    EjecutaConsultaRSQL(SentenciaSQL, RecordsAffected, &Lrcs);
}

namespace {

// Runs the command the way both runners share; returns the error it raised, if any.
// A truncation (native 8152) keeps its errors in the collection: the statement did
// not run, and a caller that commits on an empty collection must not commit it.
template <typename Ejecutor>
std::optional<ErrVB> CorreComando(AdoConnection& cnn, Ejecutor&& ejecuta)
{
    try {
        ejecuta();
        return std::nullopt;
    } catch (const std::exception& ex) {
        ErrVB err = ComoErrVB(ex);
        // A failure the provider did not list (a closed connection, a translation
        // the layer refused) is listed here, so the caller's test of the collection sees it.
        if (cnn.Errors().Count() == 0) {
            AdoError e;
            e.Number = static_cast<int>(err.Number);
            e.Description = err.Description;
            e.Source = err.Source;
            cnn.Errors().Add(e);
        }
        return err;
    }
}

} // namespace

std::optional<ErrVB> DB_Dll::EjecutaComando(QString& SentenciaSQL, long long& RecordsAffected, AdoRecordset* Lrcs)
{
    return CorreComando(gCnn, [&] {
        switch (ReescrituraDeComando(SentenciaSQL)) {
        case Reescritura::QuitaAdmin:
            SentenciaSQL = Reemplaza(SentenciaSQL, QStringLiteral("@Admin_"), QString());
            break;
        case Reescritura::Sinonimos:
            SentenciaSQL = SS_TSinonimos(SentenciaSQL);
            break;
        case Reescritura::Ninguna:
            break;
        }
        if (InStr(gCnn.ConnectionString(), QStringLiteral("ORACLE")) > 0) {
            // The runner consumes its script; the caller keeps the statement it sent.
            QString guion = SentenciaSQL;
            EjecutaScriptOracle(guion, RecordsAffected);
        } else if (!Lrcs) {
            gCnn.Execute(SentenciaSQL, RecordsAffected, -1);
        } else {
            *Lrcs = gCnn.Execute(SentenciaSQL, RecordsAffected, -1);
        }
    });
}

void DB_Dll::EjecutaConsultaSQL(QString& SentenciaSQL, long long& RecordsAffected, AdoRecordset* Lrcs)
{
    EjecutaComando(SentenciaSQL, RecordsAffected, Lrcs);
}

void DB_Dll::EjecutaLoteSQL(const QString& Texto, qsizetype Desde, const QList<QStringView>& Piezas,
                            long long& RecordsAffected)
{
    // Only the plain case takes the pieces: a rewritten text is run as rewritten.
    // The text is copied only for the road that sends it (a batch runs to megabytes).
    const QStringView resto = QStringView(Texto).mid(Desde);
    const PalabrasDeComando palabras = gCnn.Dialecto() == ado::Dialecto::Sqlite ? BuscaPalabras(resto)
                                                                                : PalabrasDeComando{};
    if (gCnn.Dialecto() != ado::Dialecto::Sqlite || ReescrituraDe(palabras) != Reescritura::QuitaAdmin
        || palabras.admin || InStr(gCnn.ConnectionString(), QStringLiteral("ORACLE")) > 0) {
        QString lote = Desde == 0 ? Texto : resto.toString();
        EjecutaComando(lote, RecordsAffected, nullptr);
        return;
    }
    CorreComando(gCnn, [&] { gCnn.ExecuteLote(Piezas, RecordsAffected); });
}

void DB_Dll::EjecutaConsultaRSQL(QString& SentenciaSQL, long long& RecordsAffected, AdoRecordset* Lrcs)
{
    const auto err = EjecutaComando(SentenciaSQL, RecordsAffected, Lrcs);
    if (!err)
        return;
    const long n = err->Number;
    const bool silencioso = n == ado::E_FAIL || n == ado::DB_E_INTEGRITYVIOLATION || n == ado::DB_E_NOTABLE
        || n == ado::DB_E_ERRORSINCOMMAND || Contiene(SentenciaSQL, QStringLiteral("TRANS"));
    if (!silencioso)
        Operador::actual().MsgBox(SinClaves(err->Description), vb::vbOKOnly | vb::vbCritical,
                                  QStringLiteral("Aviso al operador!!!"));
}
