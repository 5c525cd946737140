#include "reception/EstadoLineaOC.h"

#include "data/DB_Dll.h"
#include "platform/AdoRecordset.h"
#include "platform/FalloDeLectura.h"
#include "platform/Lectura.h"
#include "platform/Utilidades.h"
#include "platform/AdoConstantes.h"
#include "platform/ErrVB.h"
#include "platform/Operador.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

QString EstadoLineaOC::PrefijoColectora()
{
    return QStringLiteral("EN COLECTORA|");
}

QString EstadoLineaOC::PrefijoRecepcionado()
{
    return QStringLiteral("RECEPCIONADO|");
}

bool EstadoLineaOC::EnColectora(const QVariant& ControladoPor)
{
    if (ControladoPor.isNull())
        return false;
    return ControladoPor.toString().left(12).compare(QStringLiteral("EN COLECTORA"), Qt::CaseInsensitive) == 0;
}

bool EstadoLineaOC::AlgunaEnColectora(const QList<QVariant>& Estados)
{
    for (const QVariant& e : Estados)
        if (EnColectora(e))
            return true;
    return false;
}

QString EstadoLineaOC::TextoEnColectora(const QString& Sucursal, const QString& Letra, const QString& Deposito)
{
    return PrefijoColectora() + Sucursal + QLatin1Char('-') + Letra + QLatin1Char('|') + Deposito;
}

QString EstadoLineaOC::TextoRecepcionado(const QString& Sucursal, const QString& Numero, const QString& Letra)
{
    return PrefijoRecepcionado() + Sucursal + Numero + Letra;
}

QString EstadoLineaOC::DepositoDe(const QVariant& ControladoPor)
{
    const QString texto = ControladoPor.isNull() ? QString() : ControladoPor.toString();
    const int barra = texto.lastIndexOf(QLatin1Char('|'));
    return barra < 0 ? texto : texto.mid(barra + 1);
}

QString EstadoLineaOC::CondicionEnColectora()
{
    // Its first twelve characters, as EnColectora reads them (the column's collation ignores case).
    return QStringLiteral("CONTROLADOPOR LIKE 'EN COLECTORA%'");
}

namespace {
// The order's lines the release clears: its command and both of its counts take them by this one condition.
QString LineasRetenidas(const QString& IdOrden)
{
    return QStringLiteral(" WHERE TC = 'OC' AND IDCOMPROBANTE = ") + DB_Dll::SQLValue(IdOrden, QStringLiteral("'"))
           + QStringLiteral(" AND ") + EstadoLineaOC::CondicionEnColectora();
}
} // namespace

QString EstadoLineaOC::SentenciaLiberacion(const QString& IdOrden)
{
    return QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = ''") + LineasRetenidas(IdOrden);
}

QString EstadoLineaOC::SentenciaRetenidas(const QString& IdOrden)
{
    return QStringLiteral("SELECT COUNT(*) AS N FROM C_MV_CPTEINSUMOS") + LineasRetenidas(IdOrden);
}

namespace {
// One attempt of the release, in a transaction of its own: committed only when no line is left
// held, rolled back otherwise (a failure, or lines the database skipped without an error).
std::optional<ErrVB> Intento(const QString& IdOrden, EstadoLineaOC::Liberacion& r)
{
    DB_Dll& db = ModGlobal::gDB();
    AdoConnection& cn = db.gCnn;
    r.retenidas = r.quedan = 0;
    // The failure the connection reports, with why; taken before the rollback clears it.
    auto fallo = [&](std::optional<ErrVB> lanzado = std::nullopt) -> std::optional<ErrVB> {
        if (!lanzado && cn.Errors().Count() == 0 && db.gOpenFlag)
            return std::nullopt;
        const ErrVB error = lanzado ? *lanzado
                                    : ErrVB(ado::E_FAIL, cn.Errors().Count() > 0 ? cn.Errors().Item(0).Description
                                                                                 : QString());
        return error.ConMotivo(db.MotivoDe(error));
    };
    auto deshace = [&] {
        try {
            db.EjecutaConsultaSQL(QStringLiteral("ROLLBACK TRANSACTION"));
        } catch (...) {
        }
        cn.Errors().Clear();
    };
    auto cuenta = [&]() -> qint64 {
        const QString sql = EstadoLineaOC::SentenciaRetenidas(IdOrden);
        LecturasDeAccion::Lee(sql);
        AdoRecordset rs;
        rs.Open(db.ORACLE_Dicc(db.SS_TSinonimos(sql)), cn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
        const qint64 n = Utilidades::NzTexto(rs.Valor(QStringLiteral("N"))).toLongLong();
        db.CierraRecordset(rs);
        return n;
    };
    cn.Errors().Clear();
    std::optional<ErrVB> error;
    try {
        db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION"));
        error = fallo();
        if (!error) {
            r.retenidas = cuenta();
            db.EjecutaConsultaSQL(EstadoLineaOC::SentenciaLiberacion(IdOrden));
            error = fallo();
        }
        // Counted inside the transaction: a line a trigger kept held without an error is no line released.
        if (!error)
            r.quedan = cuenta();
    } catch (const ErrVB& e) {
        error = fallo(e);
    }
    if (!error && r.quedan == 0) {
        db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
        error = fallo();
        if (!error)
            return std::nullopt;
    }
    deshace();
    return error;
}
} // namespace

EstadoLineaOC::Liberacion EstadoLineaOC::Quita(const QString& IdOrden)
{
    DB_Dll& db = ModGlobal::gDB();
    Liberacion r;
    r.fallo = FalloDeLectura::ReintentaEnBloqueo(
        [&]() { return Intento(IdOrden, r); },
        [&](const ErrVB& error, int& veces) { return db.CajaDeBloqueo(error, veces, QStringLiteral("Liberacion")); });
    return r;
}

QString EstadoLineaOC::Motivo(const Liberacion& l)
{
    if (l.fallo)
        return l.fallo->Description.trimmed();
    if (l.quedan == 0)
        return QString();
    return QStringLiteral("la base de datos no tomó la liberación: no dio error, pero dejó ")
           + (l.quedan == l.retenidas ? (l.retenidas == 1 ? QStringLiteral("su línea")
                                                          : QStringLiteral("sus %1 líneas").arg(l.retenidas))
                                      : QStringLiteral("%1 de sus %2 líneas").arg(l.quedan).arg(l.retenidas))
           + QStringLiteral(" en el colector");
}

bool EstadoLineaOC::Libera(const QString& IdOrden)
{
    const Liberacion r = Quita(IdOrden);
    if (!r.fallo && !r.noTomada())
        return true;
    // Left at the lock's box: the operator answered there.
    if (r.fallo && r.fallo->EnBloqueo())
        return false;
    QString texto = QStringLiteral("No se pudo quitar la OC ") + IdOrden + QStringLiteral(" del colector.");
    const QString motivo = Motivo(r);
    if (r.noTomada())
        texto += QStringLiteral("\r\n") + motivo.left(1).toUpper() + motivo.mid(1) + QStringLiteral(".\r\n")
                 + QStringLiteral("Nada quedó a medias: la OC sigue entera en el colector. Avise al administrador de la "
                                  "base de datos: algo en ella (un desencadenador de la tabla C_MV_CPTEINSUMOS, por "
                                  "ejemplo) impide quitarla.");
    else if (!motivo.isEmpty())
        texto += QStringLiteral("\r\n") + motivo;
    Operador::actual().MsgBox(texto, vb::vbCritical, QStringLiteral("Aviso al Usuario"));
    return false;
}
