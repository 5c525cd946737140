// AdoConnection's errors: SQLite's, Qt's and ODBC's mapped to the ones ADO raises, and raised.
#include "platform/AdoConnection.h"

#include "platform/AdoConnectionInterno.h"
#include "platform/AvisoError.h"
#include "platform/LoteOdbc.h"
#include "platform/Utilidades.h"

#include <QRegularExpression>
#include <QSqlError>
#include <sqlite3.h>

#include <cerrno>

using namespace ado_conexion;

// Masks secrets in two passes: first whatever Utilidades::OcultaClaves hides, then every literal
// occurrence of this connection's own clave. A clave shorter than three characters is not
// replaced, because QString::replace would otherwise blank out those letters wherever they appear
// in an ordinary message.
QString AdoConnection::Impl::sinClave(QString texto) const
{
    texto = Utilidades::OcultaClaves(texto);
    if (clave.size() >= 3)
        texto.replace(clave, QStringLiteral("***"));
    return texto;
}

// Builds the Source shown with every error. For Sqlite, a non-null lite handle means the embedded
// library, and a null one means the ODBC driver. Any dialect other than Sqlite or Oracle is
// reported as the SQL Server ODBC provider.
QString AdoConnection::Impl::fuente() const
{
    if (dialecto == ado::Dialecto::Sqlite)
        return lite ? QStringLiteral("Proveedor SQLite") : QStringLiteral("Proveedor ODBC (SQLite)");
    if (dialecto == ado::Dialecto::Oracle)
        return QStringLiteral("OraOLEDB");
    return QStringLiteral("Proveedor ODBC para SQL Server");
}

// Never returns. Description and Detalle are masked before the error is stored in errores, so
// neither the collection nor the thrown value holds the raw text. transaccionPerdida is masked
// separately before it goes into the thrown error.
void AdoConnection::Impl::falla(const AdoError& e)
{
    AdoError limpio = e;
    limpio.Description = sinClave(e.Description);
    limpio.Detalle = sinClave(e.Detalle);
    errores.Add(limpio);
    throw comoErrVB(limpio, sinClave(transaccionPerdida));
}

// Finds the table that owns a named index by querying sqlite_master. It returns an empty string
// when there is no embedded handle, when the prepare fails, or when no index has that name.
QString AdoConnection::Impl::tablaDeIndice(const QString& indice) const
{
    QString tabla;
    if (!lite)
        return tabla;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(lite, "SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ?", -1, &st,
                           nullptr)
        == SQLITE_OK) {
        const QByteArray nombre = indice.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the binding does not depend on the
        // local nombre staying alive until the step.
        sqlite3_bind_text(st, 1, nombre.constData(), int(nombre.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            tabla = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    // Runs even when the prepare failed, because st is still null then and finalizing a null
    // statement does nothing in SQLite.
    sqlite3_finalize(st);
    return tabla;
}

// Turns an SQLite result code into a Spanish phrase about the file. The few extended codes that
// need their own wording are matched exactly first; everything else is matched by its primary
// code.
QString ado_conexion::motivoSqlite(int rc)
{
    switch (rc) {
    case SQLITE_READONLY_DIRECTORY:
        return QStringLiteral("la carpeta que lo contiene no permite crear archivos, y el programa los necesita "
                              "para grabar");
    case SQLITE_READONLY_DBMOVED:
        return QStringLiteral("el archivo fue movido o borrado mientras estaba abierto");
    case SQLITE_CANTOPEN_ISDIR:
        return QStringLiteral("es una carpeta, no un archivo");
    default:
        break;
    }
    // The low 8 bits of an extended code are its primary code. SQLITE_IOERR_READ therefore masks
    // to SQLITE_IOERR and gives the disk read/write phrase. SQLITE_READONLY_DBMOVED would have
    // become plain read-only if the first switch had not caught it.
    switch (rc & 0xff) {
    case SQLITE_READONLY:
        return QStringLiteral("es de solo lectura, y el programa necesita grabar en él");
    case SQLITE_NOTADB:
        return QStringLiteral("no es una base de datos");
    case SQLITE_CANTOPEN:
        return QStringLiteral("no se encuentra, o no hay permiso para leerlo");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("no hay permiso para usarlo");
    case SQLITE_IOERR:
        return QStringLiteral("falló la lectura o la escritura del disco");
    case SQLITE_CORRUPT:
        return QStringLiteral("la base de datos está dañada");
    case SQLITE_FULL:
        return QStringLiteral("el disco está lleno");
    case SQLITE_NOMEM:
        return QStringLiteral("no hay memoria suficiente");
    case SQLITE_PROTOCOL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("otro programa lo tiene bloqueado");
    default:
        // Unknown codes print the full rc, not the masked one.
        return QStringLiteral("error %1 de SQLite").arg(rc);
    }
}

// Returns true only when the last OS error on the "main" file was EIO. It first asks the VFS
// through a file-control call; if that call fails or reports 0, it falls back to
// sqlite3_system_errno.
bool AdoConnection::Impl::LecturaDeDiscoFallida() const
{
    if (!lite)
        return false;
    int ultimo = 0;
    if (sqlite3_file_control(lite, "main", SQLITE_FCNTL_LAST_ERRNO, &ultimo) != SQLITE_OK)
        ultimo = 0;
    if (ultimo == 0)
        ultimo = sqlite3_system_errno(lite);
    return ultimo == EIO;
}

// SQLite's words, and the server's form the layer gives them (what a script's log compares),
// are support's: the operator reads what happened and what to do.
static void enCastellano(AdoError& e, AvisoError::Motivo motivo, const QString& propias, const QString& mensaje,
                         const QString& objeto = QString())
{
    // When the mapped Description is still the raw message, Detalle is just that message.
    // Otherwise it is the server-style text followed by propias in parentheses, e.g. "Violation of
    // PRIMARY KEY constraint 'PK_T'. … (SQLite 1555: UNIQUE constraint failed: T.id)". Only after
    // that is Description replaced by the operator's Spanish text.
    e.Detalle = e.Description == mensaje ? mensaje : e.Description + QStringLiteral(" (") + propias + u')';
    e.Description = AvisoError::Texto(motivo, 0, objeto);
}

// The order of the branches matters: constraints, then interrupts, then locks, then EIO disguised
// as corruption, then file failures, and last the command errors that are recognised by their
// message text.
AdoError AdoConnection::Impl::errorSqlite(int rc, const QString& mensaje, const QString& sentencia) const
{
    Q_UNUSED(sentencia);
    AdoError e;
    e.Source = fuente();
    const QString propias = QStringLiteral("SQLite %1: %2").arg(rc).arg(sinClave(mensaje));
    const int primario = rc & 0xff;
    // Captures table and column after "failed: ". "NOT NULL constraint failed: Clientes.Nombre"
    // gives Clientes and Nombre. For "failed: T.a, T.b" only the first pair is taken, because the
    // comma ends the column.
    static const QRegularExpression reTabla(QStringLiteral("failed: ([^.,\\s]+)\\.([^,\\s]+)"));
    if (primario == SQLITE_CONSTRAINT) {
        e.Number = ado::DB_E_INTEGRITYVIOLATION;
        e.SQLState = QStringLiteral("23000");
        const auto m = reTabla.match(mensaje);
        QString tabla = m.hasMatch() ? m.captured(1) : QString();
        const QString columna = m.hasMatch() ? m.captured(2) : QString();
        switch (rc) {
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_ROWID: {
            e.NativeError = 2627;
            // A unique index on expressions is reported by its name only: the
            // failed-script log still has to say which key refused the row.
            static const QRegularExpression reIndice(QStringLiteral("failed: index '([^']+)'"));
            const auto mi = reIndice.match(mensaje);
            QString restriccion;
            if (mi.hasMatch()) {
                restriccion = mi.captured(1);
                tabla = tablaDeIndice(restriccion);
            } else {
                // With no index name in the message, a name is made up from the table: UQ_ for
                // UNIQUE, and PK_ for both PRIMARYKEY and ROWID.
                restriccion = (rc == SQLITE_CONSTRAINT_UNIQUE ? QStringLiteral("UQ_") : QStringLiteral("PK_")) + tabla;
            }
            e.Description = QStringLiteral("Violation of %1 constraint '%2'. Cannot insert duplicate key in "
                                           "object 'dbo.%3'.")
                                .arg(rc == SQLITE_CONSTRAINT_UNIQUE ? QStringLiteral("UNIQUE KEY")
                                                                    : QStringLiteral("PRIMARY KEY"),
                                     restriccion, tabla);
            break;
        }
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            e.NativeError = 547;
            e.Description = QStringLiteral("The statement conflicted with a FOREIGN KEY constraint.");
            break;
        case SQLITE_CONSTRAINT_CHECK: {
            // The CHECK constraint's name is the text after "failed:". A name starting with trunc_
            // (in any case) is reported as the server's truncation error 8152, state 22001; any
            // other name is a plain 547 conflict.
            QString nombre = mensaje.section(QStringLiteral("failed:"), 1).trimmed();
            if (nombre.startsWith(QLatin1String("trunc_"), Qt::CaseInsensitive)) {
                e.NativeError = 8152;
                e.SQLState = QStringLiteral("22001");
                e.Description = QStringLiteral("String or binary data would be truncated.");
            } else {
                e.NativeError = 547;
                e.Description = QStringLiteral("The statement conflicted with the CHECK constraint \"%1\".").arg(nombre);
            }
            break;
        }
        case SQLITE_CONSTRAINT_NOTNULL:
            e.NativeError = 515;
            e.Description = QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; column does "
                                           "not allow nulls.")
                                .arg(columna, tabla);
            break;
        case SQLITE_CONSTRAINT_TRIGGER:
            e.NativeError = 50000;
            e.Number = ado::DB_E_ERRORSINCOMMAND;
            e.SQLState = QStringLiteral("42000");
            e.Description = mensaje;
            break;
        default:
            e.NativeError = 547;
            e.Description = QStringLiteral("The statement conflicted with a constraint. (%1)").arg(mensaje);
            break;
        }
        // A trigger's RAISE is the database's own message, as a server's RAISERROR is.
        if (rc == SQLITE_CONSTRAINT_TRIGGER) {
            e.Detalle = propias;
            return e;
        }
        enCastellano(e, AvisoError::DeSqlite(rc), propias, mensaje);
        // Truncation replaces the text enCastellano chose with the TextoLargo wording.
        if (e.NativeError == 8152)
            e.Description = AvisoError::Texto(AvisoError::Motivo::TextoLargo);
        return e;
    }
    if (primario == SQLITE_INTERRUPT) {
        // This is the same Number that errorOdbc gives HYT00 and HYT01, so an interrupted SQLite
        // statement and a server timeout look alike to callers.
        e.Number = static_cast<int>(0x80040E31u);
        e.SQLState = QStringLiteral("HYT00");
        e.NativeError = 0;
        e.Description = QStringLiteral("Query timeout expired");
        enCastellano(e, AvisoError::Motivo::TiempoAgotado, propias, mensaje);
        return e;
    }
    // The database file's own failures are no server's numbered errors: as a
    // lost link's, they carry none (the boxes show no number before the text).
    if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED) {
        e.Number = ado::E_FAIL;
        e.SQLState = QStringLiteral("HYT00");
        e.NativeError = 0;
        // The lock's own box logs it (SQLite's "database is locked" adds nothing for support).
        e.Description = QStringLiteral("No se puede usar la base de datos: %1.").arg(motivoSqlite(rc));
        e.Bloqueo = true;
        return e;
    }
    // The system's SQLite answers a page read that met EIO as SQLITE_CORRUPT: the file's last
    // error tells a failed disk read from a damaged database.
    if (primario == SQLITE_CORRUPT && LecturaDeDiscoFallida()) {
        e.Number = ado::E_FAIL;
        e.SQLState = QStringLiteral("08S01");
        e.NativeError = SQLITE_IOERR_READ;
        e.Description = QStringLiteral("No se puede usar la base de datos: %1.").arg(motivoSqlite(SQLITE_IOERR_READ));
        e.Detalle = propias;
        return e;
    }
    // These file failures report state 08S01 and native 0, the same form errorOdbc gives a lost
    // server link.
    if (primario == SQLITE_CANTOPEN || primario == SQLITE_IOERR || primario == SQLITE_NOTADB
        || primario == SQLITE_CORRUPT || primario == SQLITE_FULL || primario == SQLITE_PERM
        || primario == SQLITE_READONLY || primario == SQLITE_NOMEM || primario == SQLITE_PROTOCOL) {
        e.Number = ado::E_FAIL;
        e.SQLState = QStringLiteral("08S01");
        e.NativeError = 0;
        e.Description = QStringLiteral("No se puede usar la base de datos: %1.").arg(motivoSqlite(rc));
        e.Detalle = propias;
        return e;
    }
    e.Number = ado::DB_E_ERRORSINCOMMAND;
    e.SQLState = QStringLiteral("42000");
    e.NativeError = rc;
    e.Description = mensaje;
    static const QRegularExpression reSinTabla(QStringLiteral("^no such table: (.+)$"));
    static const QRegularExpression reSinColumna(QStringLiteral("^(no such column: (.+)|table \\S+ has no column named (.+))$"));
    static const QRegularExpression reSintaxis(QStringLiteral("^near \"(.*)\": syntax error$"));
    static const QRegularExpression reFuncion(QStringLiteral("^no such function: (.+)$"));
    QRegularExpressionMatch m;
    QString objeto;   // what the query names and the database lacks
    if ((m = reSinTabla.match(mensaje)).hasMatch()) {
        e.Number = ado::DB_E_NOTABLE;
        e.SQLState = QStringLiteral("42S02");
        e.NativeError = 208;
        QString t = m.captured(1);
        // Drops the schema prefix, so "no such table: main.Pedidos" is reported as 'Pedidos'.
        if (t.startsWith(QLatin1String("main.")))
            t = t.mid(5);
        e.Description = QStringLiteral("Invalid object name '%1'.").arg(t);
        objeto = t;
    } else if ((m = reSinColumna.match(mensaje)).hasMatch()) {
        e.SQLState = QStringLiteral("42S22");
        e.NativeError = 207;
        // Exactly one of the two alternatives captures, so the column comes from "no such column:
        // X" or from "table T has no column named X".
        objeto = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
        e.Description = QStringLiteral("Invalid column name '%1'.").arg(objeto);
    } else if ((m = reSintaxis.match(mensaje)).hasMatch()) {
        const QByteArray w = m.captured(1).toUtf8();
        // The token is checked against SQLite's keyword list. Near "FROM" gives 156 with the
        // keyword wording; near "xyz", or an empty token, gives 102.
        const bool clave = !w.isEmpty() && sqlite3_keyword_check(w.constData(), w.size());
        e.NativeError = clave ? 156 : 102;
        e.Description = clave ? QStringLiteral("Incorrect syntax near the keyword '%1'.").arg(m.captured(1))
                              : QStringLiteral("Incorrect syntax near '%1'.").arg(m.captured(1));
    } else if (mensaje == QLatin1String("incomplete input")) {
        e.NativeError = 102;
        e.Description = QStringLiteral("Incorrect syntax near the end of the statement.");
    } else if ((m = reFuncion.match(mensaje)).hasMatch()) {
        e.NativeError = 195;
        objeto = m.captured(1);
        e.Description = QStringLiteral("'%1' is not a recognized built-in function name.").arg(objeto);
    } else if (mensaje.contains(QLatin1String("values were supplied"))) {
        e.NativeError = 213;
        e.Description = QStringLiteral("Column name or number of supplied values does not match table definition. (%1)").arg(mensaje);
    }
    // If no pattern matched, NativeError still equals rc and the Spanish motive comes from the
    // SQLite code. Otherwise the message is reported as an invalid query that names objeto.
    enCastellano(e, e.NativeError == rc ? AvisoError::DeSqlite(rc) : AvisoError::Motivo::ConsultaNoValida, propias,
                 mensaje, objeto);
    return e;
}

// Maps a QSqlError. The native number is the first ';'-separated field of nativeErrorCode; if that
// is not numeric, it is 0 and ok stays false.
AdoError AdoConnection::Impl::errorQt(const QSqlError& q, const QString& sentencia) const
{
    Q_UNUSED(sentencia);
    AdoError e;
    e.Source = fuente();
    bool ok = false;
    e.NativeError = q.nativeErrorCode().section(u';', 0, 0).trimmed().toInt(&ok);
    if (!ok)
        e.NativeError = 0;
    // Uses the first non-empty text among database text, driver text and the combined text.
    QString texto = q.databaseText().trimmed();
    if (texto.isEmpty())
        texto = q.driverText().trimmed();
    if (texto.isEmpty())
        texto = q.text();
    e.Description = texto;
    static const QRegularExpression reEstado(QStringLiteral("\\b([0-9A-Z]{5})\\b"));
    // Known server native numbers pick the ADO Number and the SQLState directly. Anything else is
    // classified by the error type and, for SQLite through ODBC, by SQLite's own wording.
    switch (e.NativeError) {
    case 2627: case 2601: case 547: case 515: case 8152:
        e.Number = ado::DB_E_INTEGRITYVIOLATION;
        e.SQLState = e.NativeError == 8152 ? QStringLiteral("22001") : QStringLiteral("23000");
        break;
    case 208:
        e.Number = ado::DB_E_NOTABLE;
        e.SQLState = QStringLiteral("42S02");
        break;
    case 102: case 156: case 207: case 195: case 213:
        e.Number = ado::DB_E_ERRORSINCOMMAND;
        e.SQLState = QStringLiteral("42000");
        break;
    default:
        e.Number = q.type() == QSqlError::ConnectionError ? ado::E_FAIL : ado::DB_E_ERRORSINCOMMAND;
        if (e.NativeError == 0 && q.type() == QSqlError::StatementError)
            e.Number = ado::DB_E_ERRORSINCOMMAND;
        if (dialecto == ado::Dialecto::Sqlite && !lite) {
            // The SQLite ODBC driver gives SQLite's own wording.
            const AdoError s = errorSqlite(SQLITE_ERROR, texto.section(u'(', 0, 0).trimmed(), sentencia);
            if (s.NativeError != SQLITE_ERROR) {
                e.Number = s.Number;
                e.NativeError = s.NativeError;
                e.SQLState = s.SQLState;
            }
            // Uniqueness wording wins over the pattern result and forces the server's 2627.
            if (texto.contains(QLatin1String("UNIQUE constraint failed"))
                || texto.contains(QLatin1String("PRIMARY KEY"))) {
                e.Number = ado::DB_E_INTEGRITYVIOLATION;
                e.NativeError = 2627;
                e.SQLState = QStringLiteral("23000");
            }
        }
        break;
    }
    const QString propias = sinClave(texto);
    // For the embedded library, a positive parsed native code is taken to be SQLite's result code.
    // The text then comes from errorSqlite, while Number and SQLState stay as set by the switch
    // above.
    if (dialecto == ado::Dialecto::Sqlite && lite && ok && e.NativeError > 0) {
        // SQLite's own result code, as the embedded database's other errors are told.
        const AdoError s = errorSqlite(e.NativeError, q.databaseText().trimmed(), sentencia);
        e.Description = s.Description;
        e.Detalle = s.Detalle;
    } else {
        e.Detalle = propias;
        e.Description = AvisoError::Texto(AvisoError::DeServidor(e.SQLState, e.NativeError));
    }
    return e;
}

// Maps one ODBC diagnostic. When enlacePerdido is true, the error is treated as a lost link unless
// its state already marks it as an integrity, missing-table or timeout error.
AdoError AdoConnection::Impl::errorOdbc(const DiagnosticoOdbc& x, bool enlacePerdido) const
{
    AdoError e;
    e.Source = fuente();
    e.NativeError = x.nativo;
    // Qt's driver speaks ODBC 2, whose states differ from the ODBC 3 ones OLE DB reports.
    e.SQLState = x.estado;
    // Converts ODBC 2 states to ODBC 3: "S0002" becomes "42S02", "S1T00" becomes "HYT00", and
    // "37000" becomes "42000".
    if (e.SQLState.startsWith(QLatin1String("S00")))
        e.SQLState.replace(0, 3, QStringLiteral("42S"));
    else if (e.SQLState.startsWith(QLatin1String("S1")))
        e.SQLState.replace(0, 2, QStringLiteral("HY"));
    else if (e.SQLState == QLatin1String("37000"))
        e.SQLState = QStringLiteral("42000");
    // The driver's and the server's words are English: DVERR.LOG keeps them, the operator
    // reads what happened and what to do.
    e.Detalle = sinClave(sinMarcas(x.texto));
    // The motive from the server is only a default; the timeout and lost-link branches replace it.
    AvisoError::Motivo motivo = AvisoError::DeServidor(e.SQLState, x.nativo);
    if (e.SQLState.startsWith(QLatin1String("23")) || e.SQLState == QLatin1String("22001")) {
        e.Number = ado::DB_E_INTEGRITYVIOLATION;
    } else if (e.SQLState == QLatin1String("42S02")) {
        e.Number = ado::DB_E_NOTABLE;
    } else if (e.SQLState == QLatin1String("HYT00") || e.SQLState == QLatin1String("HYT01")) {
        e.Number = static_cast<int>(0x80040E31u);
        motivo = AvisoError::Motivo::TiempoAgotado;
    } else if (enlacePerdido || e.SQLState.startsWith(QLatin1String("08"))) {
        // Native 0, as the program tells a server that is gone (the central copy of a save).
        e.Number = ado::E_FAIL;
        e.NativeError = 0;
        // A state that is already 08xxx is kept; any other state on a lost link becomes 08S01.
        if (!e.SQLState.startsWith(QLatin1String("08")))
            e.SQLState = QStringLiteral("08S01");
        motivo = AvisoError::Motivo::EnlacePerdido;
    } else {
        e.Number = ado::DB_E_ERRORSINCOMMAND;
    }
    // The name a missing table, column or procedure is reported by (between the server's quotes).
    QString objeto;
    // Only invalid-query motives with natives 208, 207 or 2812 take the first quoted name from the
    // server text, e.g. "Invalid object name 'dbo.T'." gives dbo.T. Other errors pass an empty
    // objeto.
    if (motivo == AvisoError::Motivo::ConsultaNoValida && (x.nativo == 208 || x.nativo == 207 || x.nativo == 2812)) {
        static const QRegularExpression reNombre(QStringLiteral("'([^']+)'"));
        objeto = reNombre.match(x.texto).captured(1);
    }
    // A server's error raised by the suite's own code (RAISERROR, 50000 and up) is in its words.
    e.Description = x.nativo >= 50000 ? sinClave(sinMarcas(x.texto)) : AvisoError::Texto(motivo, commandTimeout, objeto);
    return e;
}
