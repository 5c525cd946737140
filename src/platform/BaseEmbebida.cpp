/*
 * Opens SQLite files through Qt's QSQLITE driver and reaches the raw sqlite3 handle behind a
 * connection to run whole scripts. Crea ties this together: it reads the bundled scripts, makes an
 * empty file, opens it with Abre and runs everything in one transaction. It then closes the
 * connection through Cierra and removes the file on any failure. Errors reach callers only through
 * the optional error text, which is left untouched when the pointer is null.
 */
#include "BaseEmbebida.h"

#include "ColacionEspanol.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <sqlite3.h>

namespace {

// Gives null unless the connection is open and its driver hands back a sqlite3* handle, so a
// connection of any other driver gives null.
sqlite3* Manija(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

void Informa(QString* error, const QString& texto)
{
    if (error)
        *error = texto;
}

// sqlite3_exec runs every statement of the text in turn and stops at the first failure. Its own
// message is preferred, and the connection's last error is used when it gives none.
bool Ejecuta(sqlite3* h, const char* sql, QString* error)
{
    char* mensaje = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &mensaje) == SQLITE_OK)
        return true;
    Informa(error, QString::fromUtf8(mensaje ? mensaje : sqlite3_errmsg(h)));
    sqlite3_free(mensaje);
    return false;
}

// True when the text holds something besides blanks, comments and ";".
bool TieneSentencia(const QByteArray& s)
{
    const int n = int(s.size());
    for (int i = 0; i < n; ++i) {
        const char c = s[i];
        if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(s[i] == '*' && s[i + 1] == '/'))
                ++i;
            ++i;
        } else if (c != ';' && !QChar::isSpace(uchar(c))) {
            return true;
        }
    }
    return false;
}

} // namespace

QString BaseEmbebida::Script(const QString& nombre, QString* error)
{
    QFile f(QStringLiteral(":/db/") + nombre);
    if (!f.open(QIODevice::ReadOnly)) {
        Informa(error, QStringLiteral("No se encuentra el script ") + nombre);
        return QString();
    }
    return QString::fromUtf8(f.readAll());
}

bool BaseEmbebida::Existe(const QString& ruta)
{
    const QFileInfo info(ruta);
    // A zero-byte file, such as the one Crea makes before filling it, does not count.
    return info.exists() && info.isFile() && info.size() > 0;
}

QSqlDatabase BaseEmbebida::Abre(const QString& ruta, const QString& nombre, QString* error)
{
    // The counter is atomic, so calls made at the same time still get distinct names such as
    // BaseEmbebida_0 and BaseEmbebida_1.
    static QAtomicInteger<int> contador;
    const QString conexion = nombre.isEmpty()
        ? QStringLiteral("BaseEmbebida_%1").arg(contador.fetchAndAddRelaxed(1))
        : nombre;
    // The file is checked before opening because SQLite would otherwise create a missing file; no
    // connection is registered in that case.
    if (!QFileInfo::exists(ruta)) {
        Informa(error, QStringLiteral("No existe la base de datos ") + ruta);
        return QSqlDatabase();
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conexion);
    db.setDatabaseName(ruta);
    if (!db.open()) {
        Informa(error, db.lastError().text());
        // After a failed open or a failed collation the connection stays registered under its
        // name; Cierra removes it.
        return db;
    }
    if (!ColacionEspanol::Registra(db)) {
        Informa(error, QStringLiteral("No se pudo registrar la intercalación ") + ColacionEspanol::Nombre);
        db.close();
    }
    return db;
}

void BaseEmbebida::Cierra(const QString& nombre)
{
    if (!QSqlDatabase::contains(nombre))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(nombre, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
}

bool BaseEmbebida::EjecutaScript(const QSqlDatabase& db, const QString& script, QString* error)
{
    sqlite3* h = Manija(db);
    if (!h) {
        Informa(error, QStringLiteral("La conexión no es una base SQLite abierta"));
        return false;
    }
    const QByteArray texto = script.toUtf8();
    return Ejecuta(h, texto.constData(), error);
}

QStringList BaseEmbebida::Sentencias(const QString& script)
{
    // SQLite's own completeness test knows quotes, comments and trigger bodies:
    // a statement ends at the first ";" where the text gathered so far is complete.
    QStringList resultado;
    const QByteArray texto = script.toUtf8();
    QByteArray pendiente;
    // In "CREATE TRIGGER t AFTER INSERT ON a BEGIN UPDATE b SET n=1; END;" the first ";" leaves
    // the text incomplete, so the statement ends only at the second.
    for (const char c : texto) {
        pendiente += c;
        if (c == ';' && sqlite3_complete(pendiente.constData())) {
            if (TieneSentencia(pendiente))
                resultado << QString::fromUtf8(pendiente).trimmed();
            pendiente.clear();
        }
    }
    if (TieneSentencia(pendiente))
        resultado << QString::fromUtf8(pendiente).trimmed();
    return resultado;
}

bool BaseEmbebida::Crea(const QString& ruta, bool demo, QString* error)
{
    if (QFileInfo::exists(ruta)) {
        Informa(error, QStringLiteral("La base de datos ya existe: ") + ruta);
        return false;
    }
    const QString esquema = Script(QStringLiteral("schema.sql"), error);
    if (esquema.isEmpty())
        return false;
    // Stored rules of the suite's database (received quantities kept up to
    // date); they go in after the demo rows, which carry their own totals.
    const QString reglas = Script(QStringLiteral("triggers.sql"), error);
    if (reglas.isEmpty())
        return false;
    QString datos;
    if (demo) {
        datos = Script(QStringLiteral("demo.sql"), error);
        if (datos.isEmpty())
            return false;
    }

    bool ok = false;
    QString conexion;
    {
        // Abre wants an existing file; SQLite fills an empty one.
        QFile nuevo(ruta);
        if (!nuevo.open(QIODevice::WriteOnly)) {
            Informa(error, QStringLiteral("No se puede crear el archivo ") + ruta);
            return false;
        }
        nuevo.close();
        QSqlDatabase db = Abre(ruta, QString(), error);
        conexion = db.connectionName();
        sqlite3* h = Manija(db);
        if (h) {
            // The file is new and private until this returns: no need for a
            // durable journal while it is filled.
            ok = Ejecuta(h, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF; BEGIN;", error);
            // The first failure leaves ok false, skips the remaining steps and leads to the
            // ROLLBACK below.
            ok = ok && Ejecuta(h, esquema.toUtf8().constData(), error);
            if (ok && demo)
                ok = Ejecuta(h, datos.toUtf8().constData(), error);
            ok = ok && Ejecuta(h, reglas.toUtf8().constData(), error);
            if (ok)
                ok = Ejecuta(h, "COMMIT; PRAGMA journal_mode=DELETE;", error);
            else
                sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    // Runs after the inner scope has dropped db, and also when the open failed, since a failed
    // open still leaves the connection registered.
    Cierra(conexion);
    if (!ok)
        QFile::remove(ruta);
    return ok;
}
