#include "reception/EstadoLineaOC.h"

#include "collector/SesionColector.h"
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
// What was lost at the release's COMMIT, as a sentence's start: the link, or the answer in time.
QString AlConfirmar(const EstadoLineaOC::Liberacion& l)
{
    return l.sinRespuesta.AlConfirmar(QStringLiteral("la liberación"));
}

// The lines it left held, of those it held before: the one sentence of both roads that count them.
QString Dejadas(const EstadoLineaOC::Liberacion& l)
{
    if (l.quedan >= l.retenidas)
        return l.retenidas == 1 ? QStringLiteral("su línea") : QStringLiteral("sus %1 líneas").arg(l.retenidas);
    return QStringLiteral("%1 de sus %2 líneas").arg(l.quedan).arg(l.retenidas);
}

// How many of the order's lines are held, by the release's own condition: inside its transaction
// (on its session, never reconnecting: a new one would not hold it) and when read again after a
// lost answer (`Reconecta`: through the collector's read, a lost link recovered). An error thrown.
qint64 Retenidas(const QString& IdOrden, bool Reconecta)
{
    DB_Dll& db = ModGlobal::gDB();
    const QString sql = EstadoLineaOC::SentenciaRetenidas(IdOrden);
    AdoRecordset rs;
    if (Reconecta) {
        SesionColector::Abre(sql, rs, true);
    } else {
        LecturasDeAccion::Lee(sql);
        rs.Open(db.ORACLE_Dicc(db.SS_TSinonimos(sql)), db.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
    }
    const qint64 n = Utilidades::NzTexto(rs.Valor(QStringLiteral("N"))).toLongLong();
    db.CierraRecordset(rs);
    return n;
}

// One attempt of the release, in a transaction of its own: committed only when no line is left
// held, rolled back otherwise (a failure, or lines the database skipped without an error).
// `Incierta`: the COMMIT was sent and its answer lost (`r.sinRespuesta` says why).
std::optional<ErrVB> Intento(const QString& IdOrden, EstadoLineaOC::Liberacion& r, bool& Incierta)
{
    DB_Dll& db = ModGlobal::gDB();
    AdoConnection& cn = db.gCnn;
    r.retenidas = r.quedan = 0;
    Incierta = false;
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
    cn.Errors().Clear();
    std::optional<ErrVB> error;
    try {
        db.EjecutaConsultaSQL(QStringLiteral("BEGIN TRANSACTION"));
        error = fallo();
        if (!error) {
            r.retenidas = Retenidas(IdOrden, false);
            db.EjecutaConsultaSQL(EstadoLineaOC::SentenciaLiberacion(IdOrden));
            error = fallo();
        }
        // Counted inside the transaction: a line a trigger kept held without an error is no line released.
        if (!error)
            r.quedan = Retenidas(IdOrden, false);
    } catch (const ErrVB& e) {
        error = fallo(e);
    }
    if (!error && r.quedan == 0) {
        db.EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
        error = fallo();
        if (!error)
            return std::nullopt;
        if (const auto porQue = SesionColector::SinRespuesta::DeLaConfirmacion()) {
            Incierta = true;
            r.sinRespuesta = *porQue;
        }
    }
    deshace();
    return error;
}
} // namespace

EstadoLineaOC::Liberacion EstadoLineaOC::Quita(const QString& IdOrden)
{
    DB_Dll& db = ModGlobal::gDB();
    Liberacion r;
    bool incierta = false;
    r.fallo = FalloDeLectura::ReintentaEnBloqueo(
        [&]() { return Intento(IdOrden, r, incierta); },
        [&](const ErrVB& error, int& veces) { return db.CajaDeBloqueo(error, veces, QStringLiteral("Liberacion")); });
    if (!r.fallo || !incierta)
        return r;
    const QString aviso = r.sinRespuesta.Aviso(QStringLiteral("la liberación de la OC ") + IdOrden
                                                   + QStringLiteral(" del colector"),
                                               QStringLiteral("si quedó fuera de él"));
    const SesionColector::Verificacion v = SesionColector::Verifica(aviso, [&]() -> std::optional<bool> {
        r.quedan = Retenidas(IdOrden, true);
        return r.quedan == 0;
    });
    const std::optional<bool> fuera = v.hecha;
    if (!fuera) {
        r.confirmacion = Liberacion::Confirmacion::Desconocida;
        // The box says only that it could not be read again: the log says why.
        db.AnotaEnRegistro(QStringLiteral("Liberacion.Verifica"),
                           QStringLiteral("No se pudo verificar si la OC ") + IdOrden
                               + QStringLiteral(" quedó fuera del colector (") + AlConfirmar(r)
                               + QStringLiteral("): ") + v.PorQue() + QLatin1Char('.'));
    } else if (*fuera) {
        r.confirmacion = Liberacion::Confirmacion::Hecha;
        r.fallo.reset();
    } else {
        r.confirmacion = Liberacion::Confirmacion::NoHecha;
    }
    return r;
}

QString EstadoLineaOC::Motivo(const Liberacion& l)
{
    switch (l.confirmacion) {
    case Liberacion::Confirmacion::NoHecha:
        if (l.aMedias())
            return AlConfirmar(l) + QStringLiteral(", y se verificó que la base de datos dejó ") + Dejadas(l)
                   + QStringLiteral(" en el colector");
        return AlConfirmar(l) + QStringLiteral(", y se verificó que no quedó hecha");
    case Liberacion::Confirmacion::Desconocida:
        return AlConfirmar(l) + QStringLiteral(", y volver a leer el estado de sus líneas también falló");
    case Liberacion::Confirmacion::Respondida:
    case Liberacion::Confirmacion::Hecha:
        break;
    }
    if (l.fallo)
        return l.fallo->Description.trimmed();
    if (l.quedan == 0)
        return QString();
    return QStringLiteral("la base de datos no tomó la liberación: no dio error, pero dejó ") + Dejadas(l)
           + QStringLiteral(" en el colector");
}

bool EstadoLineaOC::Libera(const QString& IdOrden)
{
    Operador& op = Operador::actual();
    const Liberacion r = Quita(IdOrden);
    if (r.confirmacion == Liberacion::Confirmacion::Hecha) {
        // The operator was told it was not known: what was found is told too.
        op.MsgBox(QStringLiteral("Se verificó que la OC ") + IdOrden + QStringLiteral(" quedó fuera del colector."),
                  vb::vbInformation, QStringLiteral("Aviso al Usuario"));
        return true;
    }
    if (r.desconocida()) {
        op.MsgBox(QStringLiteral("No se sabe si la OC ") + IdOrden + QStringLiteral(" quedó fuera del colector: ")
                      + Motivo(r) + QStringLiteral(".\r\n")
                      + QStringLiteral("Cuando vuelva la comunicación, vuelva a quitarla: si ya quedó fuera del "
                                       "colector, no se cambia nada."),
                  vb::vbExclamation, QStringLiteral("Aviso al Usuario"));
        return false;
    }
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
    else if (r.aMedias())
        texto += QStringLiteral("\r\n") + motivo.left(1).toUpper() + motivo.mid(1)
                 + QStringLiteral(": la OC quedó a medias. Vuelva a quitarla para que no le quede ninguna línea en el "
                                  "colector.");
    else if (r.confirmacion == Liberacion::Confirmacion::NoHecha)
        texto += QStringLiteral("\r\n") + motivo.left(1).toUpper() + motivo.mid(1)
                 + QStringLiteral(": la OC sigue entera en el colector.");
    else if (!motivo.isEmpty())
        texto += QStringLiteral("\r\n") + motivo;
    op.MsgBox(texto, vb::vbCritical, QStringLiteral("Aviso al Usuario"));
    return false;
}
