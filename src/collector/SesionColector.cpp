/*
 * Runs one collector command against the reception window and the main database connection. The
 * constructor disables the window's button frame and raises the caller's running flag, and the
 * destructor undoes both, so they are restored on every way out, exceptions included. `Abre` opens
 * a forward-only, read-only record set. It passes lock waits to the lock box, reconnects a bounded
 * number of times when the link drops, and throws whatever failure is left. `SinRespuesta` words a
 * COMMIT that got no answer. `Verifica` tells the operator, reconnects, and reads what the
 * database now holds, keeping the reason when that read fails.
 */
#include "collector/SesionColector.h"

#include "data/DB_Dll.h"
#include "platform/AdoErrors.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"
#include "platform/FalloDeLectura.h"
#include "platform/Lectura.h"
#include "platform/ListaAcotada.h"
#include "platform/Operador.h"
#include "platform/VB.h"
#include "reception/Frm_Velmora.h"
#include "startup/ModGlobal.h"

#include <QApplication>
#include <QGroupBox>

// Keeps a reference to the caller's flag, so that flag must outlive the session.
SesionColector::SesionColector(Frm_Velmora& ventana, bool& enCurso) : w(ventana), mEnCurso(enCurso)
{
    mEnCurso = true;
    w.frmBotones->setEnabled(false);
}

SesionColector::~SesionColector()
{
    w.frmBotones->setEnabled(true);
    mEnCurso = false;
}

QString SesionColector::Lista(const QStringList& items)
{
    return ListaAcotada::De(items);
}

void SesionColector::Abre(const QString& sql, AdoRecordset& rs, bool reconecta)
{
    DB_Dll& db = ModGlobal::gDB();
    LecturasDeAccion::Lee(sql);
    // A database another program holds is offered again (bounded); left there, the failure says so,
    // and the step that read it ends without a box of its own.
    int reconexiones = 0;
    // The first callable makes the attempt and returns the failure, or none on success. The second
    // shows the lock box, passing the count of times it has already been shown.
    const std::optional<ErrVB> fallo = FalloDeLectura::ReintentaEnBloqueo(
        [&]() -> std::optional<ErrVB> {
            // `reconexiones` is declared outside the attempt, so a retry after a lock box does not
            // reset it: the bound covers the whole call.
            for (;; ++reconexiones) {
                try {
                    // The record set may still be open from an earlier attempt, so it is closed
                    // before each open.
                    db.CierraRecordset(rs);
                    rs.Open(db.ORACLE_Dicc(db.SS_TSinonimos(sql)), db.gCnn, ado::adOpenForwardOnly,
                            ado::adLockReadOnly, -1);
                    return std::nullopt;
                } catch (const ErrVB& e) {
                    // The reason (lock, disk, link or other) is taken from the connection's errors
                    // while they are still there.
                    const ErrVB fallo = e.ConMotivo(db.MotivoDe(e));
                    // A reconnect is tried only when the failure is not a lock, the caller allows
                    // it, the bound is not reached, the link is lost and a new session opens. With
                    // a bound of 3 there are at most 4 opens: the fourth failure returns.
                    if (!fallo.EnBloqueo() && reconecta && reconexiones < DB_Dll::ReconexionesSeguidas
                        && db.ConexionPerdida(e) && db.RecuperaConexion())
                        continue;
                    return fallo;
                }
            }
        },
        [&](const ErrVB& e, int& veces) { return db.CajaDeBloqueo(e, veces, QStringLiteral("Colectora")); });
    // The failure is rethrown so the command's own retry, ignore or abort box shows it.
    if (fallo)
        throw *fallo;
}

// Returns none when the COMMIT failed for another reason. `segundos` is the connection's command
// time-out at this moment.
std::optional<SesionColector::SinRespuesta> SesionColector::SinRespuesta::DeLaConfirmacion()
{
    DB_Dll& db = ModGlobal::gDB();
    const std::optional<AvisoError::Motivo> motivo = db.ConfirmacionSinRespuesta();
    if (!motivo)
        return std::nullopt;
    return SinRespuesta{*motivo, db.gCnn.CommandTimeout()};
}

namespace {
// " (30 s)": a command time-out, as the program tells one; empty when it has none.
QString Segundos(int segundos)
{
    return segundos > 0 ? QStringLiteral(" (%1 s)").arg(segundos) : QString();
}
} // namespace

QString SesionColector::SinRespuesta::AlConfirmar(const QString& que) const
{
    // Any reason other than `TiempoAgotado` gets the lost-link wording. With 30 s this gives "se
    // agotó el tiempo de espera (30 s) al confirmar …", and with 0 there is no parenthesis.
    return motivo == AvisoError::Motivo::TiempoAgotado
               ? QStringLiteral("se agotó el tiempo de espera") + Segundos(segundos) + QStringLiteral(" al confirmar ")
                     + que
               : QStringLiteral("la comunicación con el servidor se perdió al confirmar ") + que;
}

QString SesionColector::SinRespuesta::Aviso(const QString& que, const QString& noSeSabe) const
{
    // A time-out is told as one: the server may still be there, and slow.
    return motivo == AvisoError::Motivo::TiempoAgotado
               ? QStringLiteral("Se agotó el tiempo de espera") + Segundos(segundos) + QStringLiteral(" al confirmar ")
                     + que + QStringLiteral(": el servidor no respondió, y no se sabe ") + noSeSabe + QLatin1Char('.')
               : QStringLiteral("Se perdió la comunicación con el servidor justo al confirmar ") + que
                     + QStringLiteral(", y no se sabe ") + noSeSabe + QLatin1Char('.');
}

SesionColector::Verificacion SesionColector::Verifica(const QString& aviso,
                                                     const std::function<std::optional<bool>()>& lee)
{
    DB_Dll& db = ModGlobal::gDB();
    // Starts with no `hecha` and a reason of `Desconocido`.
    Verificacion v;
    // Never the lost answer: only what the database holds decides.
    Operador::actual().MsgBox(aviso + QStringLiteral("\r\nAl aceptar, el programa se vuelve a conectar y lo verifica."),
                              vb::vbExclamation, QStringLiteral("Aviso al operador"));
    // Reconnected first, as the report's save does before its own check: the check is then bounded
    // by the reconnection's short command time-out (a server still rolling the dead session back
    // may hold its lines).
    if (!db.RecuperaConexion()) {
        v.porQue = AvisoError::Motivo::EnlacePerdido;
        v.detalle = QStringLiteral("no pudo abrirse otra sesión");
        return v;
    }
    try {
        // A `lee` that returns none leaves `hecha` empty with no reason and no detail.
        v.hecha = lee();
    } catch (const ErrVB& e) {
        // Why, by the error the connection reported for it (the read's own, still there).
        const AdoErrors& errores = db.gCnn.Errors();
        // The time-out is kept only when the read throws.
        v.segundos = db.gCnn.CommandTimeout();
        // The checks run in order: a lock first, then the server's first error codes, then a lost
        // link. Anything else keeps `Desconocido`.
        if (e.EnBloqueo()) {
            v.porQue = AvisoError::Motivo::BaseBloqueada;
        } else if (errores.Count() > 0) {
            const AdoError& x = errores.Item(0);
            v.porQue = AvisoError::DeServidor(x.SQLState, x.NativeError);
            v.detalle = (x.Detalle.isEmpty() ? x.Description : x.Detalle).trimmed() + QStringLiteral("; SQLState ")
                        + x.SQLState + QStringLiteral(", nativo ") + QString::number(x.NativeError);
        } else if (e.Motivo == MotivoLectura::Enlace) {
            v.porQue = AvisoError::Motivo::EnlacePerdido;
        }
        // When no server error gave a detail, the exception's own description is used.
        if (v.detalle.isEmpty())
            v.detalle = e.Description.trimmed();
    }
    return v;
}

QString SesionColector::Verificacion::PorQue() const
{
    QString r;
    // `Desconocido` and any other reason fall to the generic wording. A detail, when present, is
    // appended in parentheses.
    switch (porQue) {
    case AvisoError::Motivo::EnlacePerdido:
        r = QStringLiteral("se perdió otra vez la comunicación con el servidor");
        break;
    case AvisoError::Motivo::TiempoAgotado:
        r = QStringLiteral("se agotó el tiempo de espera") + Segundos(segundos)
            + QStringLiteral(" de la consulta que lo verifica: el servidor no respondió");
        break;
    case AvisoError::Motivo::Interbloqueo:
        r = QStringLiteral("la consulta que lo verifica chocó con la de otro usuario sobre los mismos datos y el "
                           "servidor la canceló");
        break;
    case AvisoError::Motivo::EsperaDeBloqueo:
        r = QStringLiteral("otro usuario tenía tomados los datos que la consulta que lo verifica lee y no los liberó a "
                           "tiempo");
        break;
    case AvisoError::Motivo::BaseBloqueada:
        r = QStringLiteral("otro programa tenía bloqueada la base de datos");
        break;
    default:
        r = QStringLiteral("falló la consulta que lo verifica");
        break;
    }
    if (!detalle.isEmpty())
        r += QStringLiteral(" (") + detalle + QLatin1Char(')');
    return r;
}
