// AdoConnection's connection texts, Open and Close.
#include "platform/AdoConnection.h"

#include "platform/AdoConnectionInterno.h"
#include "platform/ColacionEspanol.h"
#include "platform/ConexionOdbc.h"
#include "platform/FuncionesSqlite.h"
#include "platform/InstanciaSqlServer.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

using namespace ado_conexion;

namespace {

// How long the open's first read waits for a file another program holds.
constexpr int kEsperaAlAbrirMs = 1000;

// Counter shared by every connection in the process, used to give each Open its own Qt connection
// name. It is atomic, so two opens on different threads never get the same number.
QAtomicInt gContador;

// Throws the ADO "object closed" error through errorAdo and never returns. Close uses it when the
// connection is not open.
[[noreturn]] void errorCerrada()
{
    errorAdo(ado::adErrObjectClosed, QStringLiteral("No se permite realizar esta operación si el objeto está cerrado."));
}

// One "key=value" pair of a connection text. Keys are normalised so that spellings compare equal:
// " Data Source " and "DATASOURCE" both become "datasource".
struct Parte {
    QString clave;   // lower case, blanks inside removed
    QString valor;
};

// "k1=v1; k2 = {v;2}; …" into its parts; values may be braced or quoted.
QList<Parte> partesDe(const QString& s)
{
    // Walks the text pair by pair. For example, "Server=srv; Database = {a;b}" gives
    // ("server","srv") and ("database","a;b"). Parsing ends at the first stretch with no "=" left,
    // so trailing words without one are ignored.
    QList<Parte> r;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const int igual = s.indexOf(u'=', i);
        if (igual < 0)
            break;
        Parte p;
        // Only plain spaces are removed inside a key; other blanks are only trimmed from its ends.
        p.clave = s.mid(i, igual - i).trimmed().toLower();
        p.clave.remove(u' ');
        i = igual + 1;
        while (i < n && s[i] == u' ')
            ++i;
        // A braced or quoted value runs to its matching closer, and a doubled closer stands for
        // one literal closer: "{x}}y}" reads as "x}y". A value that is never closed takes the rest
        // of the text.
        if (i < n && (s[i] == u'{' || s[i] == u'"' || s[i] == u'\'')) {
            const QChar cierre = s[i] == u'{' ? u'}' : s[i];
            ++i;
            while (i < n) {
                if (s[i] == cierre) {
                    if (i + 1 < n && s[i + 1] == cierre) { p.valor += cierre; i += 2; continue; }
                    ++i;
                    break;
                }
                p.valor += s[i++];
            }
            // Anything between the closer and the next ";" is dropped, so "{a}junk;" gives "a".
            while (i < n && s[i] != u';')
                ++i;
        } else {
            // An unquoted value runs to the next ";" or the end and is trimmed, so it can never
            // hold a ";" itself.
            const int pc = s.indexOf(u';', i);
            const int fin = pc < 0 ? n : pc;
            p.valor = s.mid(i, fin - i).trimmed();
            i = fin;
        }
        if (i < n && s[i] == u';')
            ++i;
        // Runs of separators and blanks are skipped, so ";;" between pairs does not start a pair
        // with an empty key.
        while (i < n && (s[i] == u';' || s[i].isSpace()))
            ++i;
        // A pair with an empty key, such as "=x", is dropped.
        if (!p.clave.isEmpty())
            r.append(p);
    }
    return r;
}

// Keys are tried in the order the caller lists them, and the first text occurrence of a key wins.
// So {"pwd","password"} prefers Pwd even when Password comes earlier. `hay` tells a key that is
// present with an empty value from one that is absent.
QString valorDe(const QList<Parte>& partes, std::initializer_list<const char*> claves, bool* hay = nullptr)
{
    for (const char* c : claves)
        for (const Parte& p : partes)
            if (p.clave == QLatin1String(c)) {
                if (hay)
                    *hay = true;
                return p.valor;
            }
    if (hay)
        *hay = false;
    return QString();
}

// A value for a connection text, ours or an ODBC driver's: braced when it holds
// characters that would end or change the text (an opening quote is read as
// quoting by partesDe).
QString valorOdbc(const QString& v)
{
    // The inverse of partesDe's reading. "a;b" becomes "{a;b}", and "x}y" becomes "{x}}y}", which
    // partesDe reads back unchanged. A value with edge blanks is braced because the unquoted path
    // would trim them.
    if (v.contains(u';') || v.contains(u'{') || v.contains(u'}') || v.contains(u'=') || v != v.trimmed()
        || v.startsWith(u'"') || v.startsWith(u'\''))
        return u'{' + QString(v).replace(QStringLiteral("}"), QStringLiteral("}}")) + u'}';
    return v;
}

} // namespace

// Also runs from a failed Open through fallaApertura, so it has to cope with a half-built
// connection. Cached prepared statements are finalized first, so none outlives the SQLite handle
// they belong to.
void AdoConnection::Impl::cierraBase()
{
    olvidaPreparadas();
    if (odbc) {
        // On an ODBC link the rollback is sent only when a transaction is known to be open.
        // Errors() is saved and restored around it, so any complaint from the server during
        // closing does not reach the caller.
        if (nivelTransaccion > 0 || transaccionDeTexto) {
            // Closing ends the transaction, the layer's or one a text opened; what the server
            // says then is no news to the caller.
            const AdoErrors antes = errores;
            try {
                ordenOdbc(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"), nullptr, Orden::Paso);
            } catch (const ErrVB&) {
            }
            errores = antes;
        }
        // Dropping the link resets every piece of transaction and session state, so a later Open
        // starts clean.
        odbc.reset();
        soltada = false;
        nivelTransaccion = 0;
        nivelEnCurso = 0;
        transaccionDeTexto = false;
        motivoCierre.clear();
        estado = ado::adStateClosed;
    }
    // An empty name means no Qt connection was set up by Open (never opened, or already closed),
    // so there is nothing more to release.
    if (nombreQt.isEmpty())
        return;
    if (nivelTransaccion > 0)
        anota(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
    // The embedded file is rolled back straight on its handle before Qt closes it. The handle
    // belongs to the Qt driver and is gone after db.close(), hence it is cleared here.
    if (lite && nivelTransaccion > 0)
        sqlite3_exec(lite, "ROLLBACK", nullptr, nullptr, nullptr);
    lite = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(nombreQt, false);
        if (db.isValid()) {
            // Connections that are not translated go through Qt's driver, so the rollback is sent
            // there as SQL.
            if (nivelTransaccion > 0 && !traduce)
                QSqlQuery(db).exec(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
            db.close();
        }
    }
    // The braces above make sure no QSqlDatabase copy is alive when the name is removed, because
    // Qt warns about and keeps a connection still in use.
    QSqlDatabase::removeDatabase(nombreQt);
    nombreQt.clear();
    nivelTransaccion = 0;
    estado = ado::adStateClosed;
}

void AdoConnection::Open(const QString& ConnectionString, const QString& UserID, const QString& Password,
                         long long Options)
{
    Q_UNUSED(Options);
    trabaja();
    // Opening an open connection fails without touching the stored text or state.
    if (d->estado == ado::adStateOpen)
        errorAdo(ado::adErrObjectOpen, QStringLiteral("No se permite realizar esta operación si el objeto está abierto."));
    // An empty argument reopens with the text stored earlier. A given text replaces it and is
    // kept, for example for reopening a dropped session.
    if (!ConnectionString.isEmpty())
        d->cadena = ConnectionString;
    d->errores.Clear();
    const QString texto = d->cadena;
    const QList<Parte> partes = partesDe(texto);
    bool hayProveedor = false;
    QString proveedor = valorDe(partes, {"provider"}, &hayProveedor);
    const QString p = proveedor.toLower();
    bool hayDriver = false, hayDsn = false;
    valorDe(partes, {"driver"}, &hayDriver);
    valorDe(partes, {"dsn", "filedsn"}, &hayDsn);

    // An explicit Password wins; otherwise the text's Pwd or Password is used. UserID is stored
    // only as given, and is empty when the caller passed none.
    d->clave = Password.isEmpty() ? valorDe(partes, {"pwd", "password"}) : Password;
    d->usuario = UserID;
    // fetchAndAddRelaxed returns the value before the increment, so the first open in the process
    // is "ado_1" and the third is "ado_3". A fresh name avoids colliding with a Qt connection that
    // is still registered.
    d->nombreQt = QStringLiteral("ado_%1").arg(gContador.fetchAndAddRelaxed(1) + 1);
    d->lite = nullptr;
    d->traduce = false;
    d->conFunciones = false;
    d->archivo.clear();
    d->nivelTransaccion = 0;

    // Shared failure path: it closes whatever was started, then reports the error. falla is taken
    // to throw, because the code after each call goes on as if the open had succeeded.
    auto fallaApertura = [&](int numero, const QString& estado, int nativo, const QString& texto) {
        AdoError e;
        e.Number = numero;
        e.SQLState = estado;
        e.NativeError = nativo;
        e.Source = d->fuente();
        e.Description = texto;
        d->cierraBase();
        d->falla(e);
    };

    // Provider choice. Jet/ACE and the embedded provider become SQLite. SQLOLEDB-like providers
    // become SQL Server, and so does a text with no Provider, Driver or DSN but with a Server key.
    // OraOLEDB/MSDAORA become Oracle. MSDASQL, or a Driver/DSN without Provider, becomes ODBC.
    // Anything else is refused at the end.
    const bool esJet = p.startsWith(QLatin1String("microsoft.jet.oledb")) || p.startsWith(QLatin1String("microsoft.ace.oledb"));
    const bool esSqlite = p == QString::fromLatin1(ado::ProveedorEmbebido).toLower();
    const bool esServidor = p.startsWith(QLatin1String("sqloledb")) || p.startsWith(QLatin1String("sqlncli"))
        || p.startsWith(QLatin1String("msoledbsql")) || (!hayProveedor && !hayDriver && !hayDsn
                                                         && !valorDe(partes, {"server", "address", "addr"}).isEmpty());
    const bool esOracle = p.startsWith(QLatin1String("oraoledb")) || p.startsWith(QLatin1String("msdaora"));
    const bool esOdbc = (hayProveedor && p.startsWith(QLatin1String("msdasql"))) || (!hayProveedor && (hayDriver || hayDsn));

    if (esJet || esSqlite) {
        d->dialecto = ado::Dialecto::Sqlite;
        d->proveedor = proveedor;
        const QString archivo = valorDe(partes, {"datasource", "database", "dbq", "filename"});
        // A folder is checked before the existence test so that it gets its own reason rather than
        // "not found".
        if (!archivo.trimmed().isEmpty() && QFileInfo(archivo).isDir())
            fallaApertura(ado::E_FAIL, QStringLiteral("3051"), SQLITE_CANTOPEN_ISDIR,
                          QStringLiteral("No se puede abrir el archivo '%1': %2.")
                              .arg(archivo, motivoSqlite(SQLITE_CANTOPEN_ISDIR)));
        if (archivo.trimmed().isEmpty() || !QFileInfo(archivo).isFile())
            fallaApertura(ado::E_FAIL, QStringLiteral("3024"), 3024,
                          QStringLiteral("No se encuentra el archivo '%1'.").arg(archivo));
        // The file was checked to exist above, so this open never creates a new, empty database.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->nombreQt);
        db.setDatabaseName(archivo);
        if (!db.open()) {
            bool hay = false;
            // A missing or zero native code becomes SQLITE_CANTOPEN, so the reported error always
            // carries a real SQLite code.
            int rc = db.lastError().nativeErrorCode().toInt(&hay);
            if (!hay || rc == SQLITE_OK)
                rc = SQLITE_CANTOPEN;
            db = QSqlDatabase();
            fallaApertura(ado::E_FAIL, QStringLiteral("3051"), rc,
                          QStringLiteral("No se puede abrir el archivo '%1': %2.").arg(archivo, motivoSqlite(rc)));
        }
        // The raw sqlite3 handle is taken from the Qt driver. The type name is checked before the
        // cast reads it.
        const QVariant h = db.driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            d->lite = *static_cast<sqlite3* const*>(h.constData());
        // The connection is held from here on only by its name, nombreQt.
        db = QSqlDatabase();
        if (!d->lite)
            fallaApertura(ado::E_FAIL, QStringLiteral("08001"), 0,
                          QStringLiteral("El controlador de SQLite no da acceso a la conexión."));
        // A file another program holds is told at once (the caller offers to try again), not after
        // the statements' whole wait with nothing on screen.
        sqlite3_busy_timeout(d->lite, std::min(esperaBloqueoMs(d->commandTimeout), kEsperaAlAbrirMs));
        // A file that is not a database shows up at the first read.
        if (sqlite3_exec(d->lite, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
            // The low byte of an extended code is its primary code; for example,
            // SQLITE_BUSY_RECOVERY & 0xff equals SQLITE_BUSY. A lock held by another program is
            // reported as the lock error; anything else is reported as a file that cannot be
            // opened.
            const int rc = sqlite3_extended_errcode(d->lite);
            if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
                const AdoError bloqueo = d->errorSqlite(rc, QString::fromUtf8(sqlite3_errmsg(d->lite)),
                                                        QStringLiteral("SELECT count(*) FROM sqlite_master"));
                d->cierraBase();
                d->falla(bloqueo);
            }
            fallaApertura(ado::E_FAIL, QStringLiteral("3051"), rc,
                          QStringLiteral("No se puede abrir el archivo '%1': %2.").arg(archivo, motivoSqlite(rc)));
        }
        // After the quick probe, the wait goes back to the one derived from CommandTimeout.
        sqlite3_busy_timeout(d->lite, esperaBloqueoMs(d->commandTimeout));
        d->archivo = QFileInfo(archivo).absoluteFilePath();
        d->traduce = true;
        // The && short-circuits, so the functions are not registered when the collation fails.
        // Either failure leaves conFunciones false for the dialect.
        d->conFunciones = ColacionEspanol::Registra(d->lite) && FuncionesSqlite::Registra(d->lite);
        sqlite3_exec(d->lite, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        // A double-quoted word is a name, as on the server: "abc" where no column is
        // so named fails instead of reading as a text.
        sqlite3_db_config(d->lite, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(d->lite, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // Every 10000 virtual machine steps, SQLite calls vigilaTiempo with this Impl, which is
        // how CommandTimeout can stop a long statement.
        sqlite3_progress_handler(d->lite, 10000, vigilaTiempo, d.get());
    } else if (esServidor) {
        d->dialecto = ado::Dialecto::SqlServer;
        d->proveedor = proveedor.isEmpty() ? QStringLiteral("SQLOLEDB") : proveedor;
        // The first key in this list that is present gives the server.
        QString servidor = valorDe(partes, {"server", "datasource", "address", "addr", "networkaddress"}).trimmed();
        QString mostrado = servidor;   // as the operator wrote it, for the messages
        const QString base = valorDe(partes, {"database", "initialcatalog"}).trimmed();
        const QString usuario = UserID.isEmpty() ? valorDe(partes, {"uid", "userid", "user"}) : UserID;
        if (servidor.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
            servidor = servidor.mid(4);
        QString puerto;
        // Example: "srv\SQLEXPRESS,1500" splits into port "1500", and then into host "srv" and
        // instance "SQLEXPRESS". Because a port was given, no instance lookup is made.
        const int coma = servidor.indexOf(u',');
        if (coma >= 0) {
            puerto = servidor.mid(coma + 1).trimmed();
            servidor = servidor.left(coma).trimmed();
        }
        // "host\INSTANCIA" without a port: the instance's port is asked here, within the
        // connection time-out (a port given wins over the instance, as SQL Server's clients do).
        QString instancia;
        const int barra = servidor.indexOf(u'\\');
        if (barra >= 0) {
            instancia = servidor.mid(barra + 1).trimmed();
            servidor = servidor.left(barra).trimmed();
        }
        if (servidor == u"." || servidor.compare(u"(local)", Qt::CaseInsensitive) == 0
            || servidor.compare(u"localhost", Qt::CaseInsensitive) == 0)
            servidor = QStringLiteral("127.0.0.1");
        // A connection time-out of zero or less is replaced by 5 seconds.
        const int espera = d->connectionTimeout > 0 ? d->connectionTimeout : 5;
        // The instance lookup and the login share the time-out the operator is told of.
        const QDeadlineTimer plazo(qint64(espera) * 1000);
        if (puerto.isEmpty() && !instancia.isEmpty()) {
            QString porque;
            const int p = InstanciaSqlServer::Puerto(servidor, instancia, espera, porque);
            // Port 0 means the lookup failed, and `porque` holds why.
            if (p == 0)
                fallaApertura(ado::E_FAIL, QStringLiteral("08001"), 0, porque);
            puerto = QString::number(p);
            mostrado += QStringLiteral(" (puerto %1)").arg(p);
        }
        if (puerto.isEmpty())
            puerto = QStringLiteral("1433");
        // Each value goes through valorOdbc, so a password holding ";" or braces reaches the
        // driver whole. PWD is sent only together with a UID.
        QString odbc = QStringLiteral("DRIVER={%1};SERVER=%2;PORT=%3;")
                           .arg(QLatin1String(ConexionOdbc::Controlador), valorOdbc(servidor), valorOdbc(puerto));
        if (!base.isEmpty())
            odbc += QStringLiteral("DATABASE=%1;").arg(valorOdbc(base));
        if (!usuario.isEmpty())
            odbc += QStringLiteral("UID=%1;PWD=%2;").arg(valorOdbc(usuario), valorOdbc(d->clave));
        odbc += QStringLiteral("TDS_Version=7.4;ClientCharset=UTF-8;");
        // mostrado is the server as written, plus any port that was looked up, so messages never
        // show the password.
        d->abreOdbc(odbc, espera, mostrado, plazo);
    } else if (esOracle) {
        d->dialecto = ado::Dialecto::Oracle;
        d->proveedor = proveedor;
        // Oracle needs Qt's QOCI plugin; without it the open fails as "provider not found".
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI"))) {
            fallaApertura(ado::adErrProviderNotFound, QStringLiteral("IM002"), 0,
                          QStringLiteral("Proveedor no disponible en este equipo: %1").arg(proveedor));
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QOCI"), d->nombreQt);
        // Decimal and money columns as numbers, as ADO gives them (the driver's default is text).
        db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        db.setDatabaseName(valorDe(partes, {"datasource"}));
        db.setUserName(UserID.isEmpty() ? valorDe(partes, {"userid", "uid", "user"}) : UserID);
        db.setPassword(d->clave);
        if (!db.open()) {
            const AdoError e = d->errorQt(db.lastError(), QString());
            db = QSqlDatabase();
            fallaApertura(ado::E_FAIL, QStringLiteral("08001"), e.NativeError, e.Description);
        }
        db = QSqlDatabase();
    } else if (esOdbc) {
        d->proveedor = QStringLiteral("MSDASQL");
        // The ODBC text is rebuilt from the parsed pairs without Provider, with normalised keys
        // and re-braced values. For example, "Provider=MSDASQL;DSN=x;Pwd={a;b}" becomes
        // "dsn=x;pwd={a;b}".
        QStringList resto;
        for (const Parte& x : partes)
            if (x.clave != u"provider")
                resto << x.clave + u'=' + valorOdbc(x.valor);
        const QString driver = valorDe(partes, {"driver"});
        // A driver whose name contains "sqlite" is opened through QODBC and gets statement
        // translation. Any other driver or DSN is treated as SQL Server and opened through
        // abreOdbc.
        d->dialecto = driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive) ? ado::Dialecto::Sqlite
                                                                                     : ado::Dialecto::SqlServer;
        const int espera = d->connectionTimeout > 0 ? d->connectionTimeout : 5;
        if (d->dialecto == ado::Dialecto::Sqlite) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), d->nombreQt);
            // Decimal and money columns as numbers, as ADO gives them (the driver's default is text).
            db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
            // No closing ";": some drivers (MariaDB's) refuse a text that ends in one.
            db.setDatabaseName(resto.join(u';'));
            db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(espera));
            if (!UserID.isEmpty())
                db.setUserName(UserID);
            if (!Password.isEmpty())
                db.setPassword(Password);
            if (!db.open()) {
                const AdoError e = d->errorQt(db.lastError(), QString());
                db = QSqlDatabase();
                fallaApertura(ado::E_FAIL, QStringLiteral("08001"), e.NativeError, e.Description);
            }
            db = QSqlDatabase();
            d->traduce = true;
        } else {
            // An explicit user and password are appended as extra keys after the text's own.
            if (!UserID.isEmpty())
                resto << QStringLiteral("UID=") + valorOdbc(UserID);
            if (!Password.isEmpty())
                resto << QStringLiteral("PWD=") + valorOdbc(Password);
            // No closing ";": some drivers (MariaDB's) refuse a text that ends in one.
            d->abreOdbc(resto.join(u';'), espera, valorDe(partes, {"server", "dsn", "socket"}),
                        QDeadlineTimer(qint64(espera) * 1000));
        }
    } else {
        // No branch matched: the provider is stored so Provider() can report it, and the open
        // fails.
        d->proveedor = proveedor;
        fallaApertura(ado::adErrProviderNotFound, QStringLiteral("IM002"), 0,
                      hayProveedor ? QStringLiteral("Proveedor desconocido: %1").arg(proveedor)
                                   : QStringLiteral("La cadena de conexión no indica el proveedor."));
    }
    // Only reached when no branch threw.
    d->estado = ado::adStateOpen;
    // The isolation level waits for the next BeginTrans, as ADO applies it.
    if (d->odbc && !d->defaultDatabase.isEmpty())
        setDefaultDatabase(d->defaultDatabase);
}

// Closing a closed connection is an error. Any open transaction is rolled back by cierraBase.
void AdoConnection::Close()
{
    if (d->estado != ado::adStateOpen)
        errorCerrada();
    d->cierraBase();
}

// Before a successful Open the provider is unknown, so the text comes back exactly as stored.
QString AdoConnection::ConnectionString() const
{
    if (d->cadena.isEmpty() || d->proveedor.isEmpty())
        return d->cadena;
    // Asked before every statement the program opens: built again only when its parts change.
    if (d->reportadaDe == d->cadena && d->reportadaProveedor == d->proveedor)
        return d->reportada;
    d->reportadaDe = d->cadena;
    d->reportadaProveedor = d->proveedor;
    d->reportada = Impl::ArmaCadenaReportada(d->cadena, d->proveedor);
    return d->reportada;
}

// Example: "Server=s;PROVIDER=SQLOLEDB;Pwd=p". The pattern matches ";PROVIDER=SQLOLEDB;" and puts
// back its leading ";", giving "Server=s;Pwd=p". The result is then
// "Provider=SQLOLEDB;Server=s;Pwd=p".
QString AdoConnection::Impl::ArmaCadenaReportada(const QString& cadena, const QString& proveedor)
{
    // Reported with its provider first, as the connection knows it.
    QString resto = cadena;
    static const QRegularExpression reProveedor(QStringLiteral("(^|;)\\s*provider\\s*=[^;]*;?"),
                                                QRegularExpression::CaseInsensitiveOption);
    resto.replace(reProveedor, QStringLiteral("\\1"));
    // Drops separators left at the head, so the result never reads "Provider=X;;…".
    while (resto.startsWith(u';'))
        resto.remove(0, 1);
    // ODBC texts are reported without any Provider key.
    if (proveedor == u"MSDASQL")
        return resto;
    return QStringLiteral("Provider=%1;%2").arg(proveedor, resto);
}

// Refused while open with the same error Open gives, so the stored text always matches the open
// connection.
void AdoConnection::setConnectionString(const QString& texto)
{
    if (d->estado == ado::adStateOpen)
        errorAdo(ado::adErrObjectOpen, QStringLiteral("No se permite realizar esta operación si el objeto está abierto."));
    d->cadena = texto;
}

QString AdoConnection::ConnectionStringSinClave() const { return d->sinClave(ConnectionString()); }

// Same rule as the one used when building ODBC texts, so a value written this way reads back whole
// through Open's parser.
QString AdoConnection::ValorDeTexto(const QString& Valor) { return valorOdbc(Valor); }
// After Open this is the provider that was resolved, such as "SQLOLEDB" for a text with only
// Server or "MSDASQL" for ODBC. Before Open it is the text's own Provider value, or empty when the
// text has none.
QString AdoConnection::Provider() const
{
    if (!d->proveedor.isEmpty())
        return d->proveedor;
    return valorDe(partesDe(d->cadena), {"provider"});
}
