/*
 * Turns a failure's codes into a Motivo, turns the Motivo into the operator's Spanish sentence,
 * and appends the failure's details to DVERR.LOG in the program folder. DeServidor takes the
 * server's native number and SQLState, and DeSqlite takes an SQLite result code; either result
 * goes to Texto, which may also take the command's time-out and the name of a missing object.
 * Anota stands apart: it builds one timestamped line from an AdoError, appends it, and swallows
 * any exception.
 */
#include "platform/AvisoError.h"

#include "platform/AdoErrors.h"
#include "platform/ArchivoEnDisco.h"
#include "platform/CarpetaPrograma.h"
#include "platform/VB.h"

#include <QDateTime>
#include <sqlite3.h>

AvisoError::Motivo AvisoError::DeServidor(const QString& SQLState, int Nativo)
{
    // The native number is tried first and wins over the SQLState: SQLState "23000" with native
    // 2627 gives Duplicado, while with native 0 it falls through to the class test below and gives
    // Restriccion.
    switch (Nativo) {
    case 1222: return Motivo::EsperaDeBloqueo;
    case 1205: return Motivo::Interbloqueo;
    case 2627: case 2601: return Motivo::Duplicado;
    case 547: return Motivo::Restriccion;
    case 515: return Motivo::FaltaDato;
    case 8152: case 2628: return Motivo::TextoLargo;
    case 229: case 230: case 262: case 297: return Motivo::SinPermiso;
    case 18456: case 18452: case 18486: case 18487: case 18488: case 4060: return Motivo::IngresoRechazado;
    case 1105: case 9002: return Motivo::DiscoLleno;
    case 701: return Motivo::SinMemoria;
    case 208: case 207: case 102: case 156: case 195: case 213: case 2812: return Motivo::ConsultaNoValida;
    case 3903: return Motivo::SinTransaccion;
    case 3609: return Motivo::TerminadaEnTrigger;
    default: break;
    }
    // The SQLState prefixes are tried, in this order, only when the native number is none of those
    // above; a state matching none of them gives Desconocido.
    if (SQLState.startsWith(QLatin1String("08")))
        return Motivo::EnlacePerdido;
    // HY008 does not begin with "HYT", so it is named on its own.
    if (SQLState.startsWith(QLatin1String("HYT")) || SQLState == QLatin1String("HY008"))
        return Motivo::TiempoAgotado;
    if (SQLState == QLatin1String("28000"))
        return Motivo::IngresoRechazado;
    if (SQLState == QLatin1String("22001"))
        return Motivo::TextoLargo;
    if (SQLState.startsWith(QLatin1String("23")))
        return Motivo::Restriccion;
    // A bare 42000 with no native number stays Desconocido rather than ConsultaNoValida. With
    // native 208 the switch above has already given ConsultaNoValida, and 42S02 with native 0
    // still reaches the "42" test below.
    if (SQLState == QLatin1String("42000") && Nativo == 0)
        return Motivo::Desconocido;
    if (SQLState.startsWith(QLatin1String("42")))
        return Motivo::ConsultaNoValida;
    return Motivo::Desconocido;
}

// The low byte is the primary result code, so an extended code such as SQLITE_IOERR_READ falls in
// the SQLITE_IOERR case.
AvisoError::Motivo AvisoError::DeSqlite(int Codigo)
{
    switch (Codigo & 0xff) {
    case SQLITE_CONSTRAINT:
        // Inside the constraint case the full extended code picks the kind: a unique, primary-key
        // or rowid clash gives Duplicado, a NOT NULL one gives FaltaDato, and a plain
        // SQLITE_CONSTRAINT or any other extension gives Restriccion.
        switch (Codigo) {
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_ROWID:
            return Motivo::Duplicado;
        case SQLITE_CONSTRAINT_NOTNULL:
            return Motivo::FaltaDato;
        default:
            return Motivo::Restriccion;
        }
    // An interrupted statement is reported as a time-out.
    case SQLITE_INTERRUPT: return Motivo::TiempoAgotado;
    case SQLITE_BUSY: case SQLITE_LOCKED: case SQLITE_PROTOCOL: return Motivo::BaseBloqueada;
    case SQLITE_FULL: return Motivo::DiscoLleno;
    case SQLITE_IOERR: case SQLITE_CANTOPEN: return Motivo::FallaDeDisco;
    case SQLITE_CORRUPT: case SQLITE_NOTADB: return Motivo::BaseDanada;
    case SQLITE_NOMEM: return Motivo::SinMemoria;
    case SQLITE_PERM: case SQLITE_AUTH: case SQLITE_READONLY: return Motivo::SinPermiso;
    default: return Motivo::Desconocido;
    }
}

// Each Motivo has its own sentence; Segundos and Objeto matter only to TiempoAgotado and
// ConsultaNoValida and are ignored for the rest.
QString AvisoError::Texto(Motivo M, int Segundos, const QString& Objeto)
{
    switch (M) {
    case Motivo::EnlacePerdido:
        return QStringLiteral("Se perdió la comunicación con el servidor. Revise la red y que el servidor esté en "
                              "marcha, y vuelva a intentarlo.");
    case Motivo::TiempoAgotado:
        // Only a positive Segundos is shown: 30 gives "(30 s)" with the wording about the server,
        // while 0 or less gives the wording that names the database and shows no seconds.
        return Segundos > 0 ? QStringLiteral("Se agotó el tiempo de espera (%1 s): el servidor no respondió. Vuelva "
                                             "a intentarlo; si se repite, avise al encargado del servidor.")
                                  .arg(Segundos)
                            : QStringLiteral("Se agotó el tiempo de espera: la base de datos no respondió. Vuelva a "
                                             "intentarlo.");
    case Motivo::EsperaDeBloqueo:
        return QStringLiteral("Otro usuario tiene tomados los datos que se necesitan y no los liberó a tiempo. "
                              "Espere un momento y vuelva a intentarlo.");
    case Motivo::Interbloqueo:
        return QStringLiteral("La operación chocó con la de otro usuario sobre los mismos datos y el servidor la "
                              "canceló. Vuelva a intentarla.");
    case Motivo::Duplicado:
        return QStringLiteral("Ya existe un registro con la misma clave: otro usuario pudo haberlo grabado antes. "
                              "Revise los datos y vuelva a intentarlo.");
    case Motivo::Restriccion:
        return QStringLiteral("La base de datos no admitió los datos: no cumplen una de sus reglas (falta un dato "
                              "relacionado, o un valor no está permitido). Revise los datos.");
    case Motivo::FaltaDato:
        return QStringLiteral("La base de datos no admitió los datos: falta uno obligatorio. Revise los datos.");
    case Motivo::TextoLargo:
        return QStringLiteral("Un texto es más largo de lo que la base de datos admite. Acórtelo y vuelva a "
                              "intentarlo.");
    case Motivo::SinPermiso:
        return QStringLiteral("El usuario no tiene permiso para esta operación en la base de datos. Pida el "
                              "permiso al administrador.");
    case Motivo::IngresoRechazado:
        return QStringLiteral("El servidor no aceptó el inicio de sesión: revise el usuario, la contraseña y la base "
                              "de datos elegida.");
    case Motivo::DiscoLleno:
        return QStringLiteral("No se puede grabar: el disco de la base de datos está lleno. Libere espacio y vuelva "
                              "a intentarlo.");
    case Motivo::FallaDeDisco:
        return QStringLiteral("Falló la lectura o la escritura del disco de la base de datos. Revise el disco y "
                              "vuelva a intentarlo; si se repite, avise al soporte.");
    case Motivo::BaseDanada:
        return QStringLiteral("La base de datos está dañada. No siga grabando en ella y avise al soporte.");
    case Motivo::BaseBloqueada:
        return QStringLiteral("Otro programa tiene bloqueada la base de datos. Vuelva a intentarlo cuando la libere.");
    case Motivo::SinMemoria:
        return QStringLiteral("No hay memoria suficiente para la operación. Cierre otros programas y vuelva a "
                              "intentarlo.");
    case Motivo::ConsultaNoValida:
        // An empty Objeto gives the general wording below; a name such as "Clientes" is set
        // between the angle quotes as given.
        if (!Objeto.isEmpty())
            return QStringLiteral("La base de datos no tiene «%1», que una consulta del programa necesita (una tabla, "
                                  "una vista, una columna o una función), o es de otra versión. Avise al soporte: el "
                                  "detalle quedó en DVERR.LOG.")
                .arg(Objeto);
        return QStringLiteral("La base de datos no reconoce una consulta del programa: le falta una tabla o una "
                              "columna, o es de otra versión. Avise al soporte: el detalle quedó en DVERR.LOG.");
    case Motivo::SinTransaccion:
        // Nothing was lost and nothing is to be done: no fault to report.
        return QStringLiteral("No hay una transacción abierta que deshacer: ya había terminado en el servidor.");
    case Motivo::TerminadaEnTrigger:
        // The site's own trigger refused what was sent: the operator's data are not wrong, nor is
        // a table missing.
        return QStringLiteral("Un trigger de la base de datos terminó la transacción: no se grabó nada. Avise al "
                              "administrador de la base de datos: el detalle quedó en DVERR.LOG.");
    // Desconocido leaves the switch for the fallback sentence after it, which also answers any
    // Motivo value not listed.
    case Motivo::Desconocido:
        break;
    }
    return QStringLiteral("La base de datos no pudo hacer la operación: una consulta o un dato guardado en ella no "
                          "es válido. Avise al soporte: el detalle quedó en DVERR.LOG.");
}

void AvisoError::Anota(const AdoError& Error)
{
    // The log never stops what failed.
    try {
        // The time is read once, so the date and time parts come from the same moment.
        const QDateTime ahora = QDateTime::currentDateTime();
        // One line per error: the date as month-day-year, the time, then Source, Description and
        // Detalle each trimmed, the SQLState and the native number, ending in CR LF; the text goes
        // through vb::AAnsi before Agrega appends it.
        const QString linea = ahora.toString(QStringLiteral("MM-dd-yyyy")) + u' '
            + ahora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: - ") + Error.Source.trimmed()
            + QStringLiteral(" Mensaje ") + Error.Description.trimmed() + QStringLiteral(" Detalle: ")
            + Error.Detalle.trimmed() + QStringLiteral(" (SQLState ") + Error.SQLState + QStringLiteral(", nativo ")
            + QString::number(Error.NativeError) + QStringLiteral(") Respondió : \r\n");
        ArchivoEnDisco::Agrega(CarpetaPrograma::Ruta() + QStringLiteral("/DVERR.LOG"), vb::AAnsi(linea), false);
    } catch (...) {
    }
}
