// AdoConnection's errors: SQLite's, Qt's and ODBC's mapped to the ones ADO raises, and raised.
#include "platform/AdoConnection.h"

#include "platform/AdoConnectionInterno.h"
#include "platform/LoteOdbc.h"
#include "platform/Utilidades.h"

#include <QRegularExpression>
#include <QSqlError>
#include <sqlite3.h>

#include <cerrno>

using namespace ado_conexion;

QString AdoConnection::Impl::sinClave(QString texto) const
{
    texto = Utilidades::OcultaClaves(texto);
    if (clave.size() >= 3)
        texto.replace(clave, QStringLiteral("***"));
    return texto;
}

QString AdoConnection::Impl::fuente() const
{
    if (dialecto == ado::Dialecto::Sqlite)
        return lite ? QStringLiteral("Proveedor SQLite") : QStringLiteral("Proveedor ODBC (SQLite)");
    if (dialecto == ado::Dialecto::Oracle)
        return QStringLiteral("OraOLEDB");
    return QStringLiteral("Proveedor ODBC para SQL Server");
}

void AdoConnection::Impl::falla(const AdoError& e)
{
    AdoError limpio = e;
    limpio.Description = sinClave(e.Description);
    errores.Add(limpio);
    throw comoErrVB(limpio, sinClave(transaccionPerdida));
}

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
        sqlite3_bind_text(st, 1, nombre.constData(), int(nombre.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            tabla = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    return tabla;
}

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
        return QStringLiteral("error %1 de SQLite").arg(rc);
    }
}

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

AdoError AdoConnection::Impl::errorSqlite(int rc, const QString& mensaje, const QString& sentencia) const
{
    Q_UNUSED(sentencia);
    AdoError e;
    e.Source = fuente();
    const int primario = rc & 0xff;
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
        return e;
    }
    if (primario == SQLITE_INTERRUPT) {
        e.Number = static_cast<int>(0x80040E31u);
        e.SQLState = QStringLiteral("HYT00");
        e.NativeError = 0;
        e.Description = QStringLiteral("Query timeout expired");
        return e;
    }
    // The database file's own failures are no server's numbered errors: as a
    // lost link's, they carry none (the boxes show no number before the text).
    if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED) {
        e.Number = ado::E_FAIL;
        e.SQLState = QStringLiteral("HYT00");
        e.NativeError = 0;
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
        return e;
    }
    if (primario == SQLITE_CANTOPEN || primario == SQLITE_IOERR || primario == SQLITE_NOTADB
        || primario == SQLITE_CORRUPT || primario == SQLITE_FULL || primario == SQLITE_PERM
        || primario == SQLITE_READONLY || primario == SQLITE_NOMEM || primario == SQLITE_PROTOCOL) {
        e.Number = ado::E_FAIL;
        e.SQLState = QStringLiteral("08S01");
        e.NativeError = 0;
        e.Description = QStringLiteral("No se puede usar la base de datos: %1.").arg(motivoSqlite(rc));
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
    if ((m = reSinTabla.match(mensaje)).hasMatch()) {
        e.Number = ado::DB_E_NOTABLE;
        e.SQLState = QStringLiteral("42S02");
        e.NativeError = 208;
        QString t = m.captured(1);
        if (t.startsWith(QLatin1String("main.")))
            t = t.mid(5);
        e.Description = QStringLiteral("Invalid object name '%1'.").arg(t);
    } else if ((m = reSinColumna.match(mensaje)).hasMatch()) {
        e.SQLState = QStringLiteral("42S22");
        e.NativeError = 207;
        e.Description = QStringLiteral("Invalid column name '%1'.").arg(m.captured(2).isEmpty() ? m.captured(3) : m.captured(2));
    } else if ((m = reSintaxis.match(mensaje)).hasMatch()) {
        const QByteArray w = m.captured(1).toUtf8();
        const bool clave = !w.isEmpty() && sqlite3_keyword_check(w.constData(), w.size());
        e.NativeError = clave ? 156 : 102;
        e.Description = clave ? QStringLiteral("Incorrect syntax near the keyword '%1'.").arg(m.captured(1))
                              : QStringLiteral("Incorrect syntax near '%1'.").arg(m.captured(1));
    } else if (mensaje == QLatin1String("incomplete input")) {
        e.NativeError = 102;
        e.Description = QStringLiteral("Incorrect syntax near the end of the statement.");
    } else if ((m = reFuncion.match(mensaje)).hasMatch()) {
        e.NativeError = 195;
        e.Description = QStringLiteral("'%1' is not a recognized built-in function name.").arg(m.captured(1));
    } else if (mensaje.contains(QLatin1String("values were supplied"))) {
        e.NativeError = 213;
        e.Description = QStringLiteral("Column name or number of supplied values does not match table definition. (%1)").arg(mensaje);
    }
    return e;
}

AdoError AdoConnection::Impl::errorQt(const QSqlError& q, const QString& sentencia) const
{
    Q_UNUSED(sentencia);
    AdoError e;
    e.Source = fuente();
    bool ok = false;
    e.NativeError = q.nativeErrorCode().section(u';', 0, 0).trimmed().toInt(&ok);
    if (!ok)
        e.NativeError = 0;
    QString texto = q.databaseText().trimmed();
    if (texto.isEmpty())
        texto = q.driverText().trimmed();
    if (texto.isEmpty())
        texto = q.text();
    e.Description = texto;
    static const QRegularExpression reEstado(QStringLiteral("\\b([0-9A-Z]{5})\\b"));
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
            if (texto.contains(QLatin1String("UNIQUE constraint failed"))
                || texto.contains(QLatin1String("PRIMARY KEY"))) {
                e.Number = ado::DB_E_INTEGRITYVIOLATION;
                e.NativeError = 2627;
                e.SQLState = QStringLiteral("23000");
            }
        }
        break;
    }
    return e;
}

AdoError AdoConnection::Impl::errorOdbc(const DiagnosticoOdbc& x, bool enlacePerdido) const
{
    AdoError e;
    e.Source = fuente();
    e.NativeError = x.nativo;
    // Qt's driver speaks ODBC 2, whose states differ from the ODBC 3 ones OLE DB reports.
    e.SQLState = x.estado;
    if (e.SQLState.startsWith(QLatin1String("S00")))
        e.SQLState.replace(0, 3, QStringLiteral("42S"));
    else if (e.SQLState.startsWith(QLatin1String("S1")))
        e.SQLState.replace(0, 2, QStringLiteral("HY"));
    else if (e.SQLState == QLatin1String("37000"))
        e.SQLState = QStringLiteral("42000");
    e.Description = sinClave(sinMarcas(x.texto));
    if (e.SQLState.startsWith(QLatin1String("23")) || e.SQLState == QLatin1String("22001")) {
        e.Number = ado::DB_E_INTEGRITYVIOLATION;
    } else if (e.SQLState == QLatin1String("42S02")) {
        e.Number = ado::DB_E_NOTABLE;
    } else if (e.SQLState == QLatin1String("HYT00") || e.SQLState == QLatin1String("HYT01")) {
        // The driver's own words are English; the operator reads what happened.
        e.Number = static_cast<int>(0x80040E31u);
        e.Description = QStringLiteral("Se agotó el tiempo de espera (%1 s): el servidor no respondió. (%2)")
                            .arg(commandTimeout)
                            .arg(e.Description);
    } else if (enlacePerdido || e.SQLState.startsWith(QLatin1String("08"))) {
        // Native 0, as the program tells a server that is gone (the central copy of a
        // save); the driver's words stay in the text.
        e.Number = ado::E_FAIL;
        e.NativeError = 0;
        if (!e.SQLState.startsWith(QLatin1String("08")))
            e.SQLState = QStringLiteral("08S01");
        e.Description = QStringLiteral("Se perdió la comunicación con el servidor. (%1)").arg(e.Description);
    } else {
        e.Number = ado::DB_E_ERRORSINCOMMAND;
    }
    return e;
}
