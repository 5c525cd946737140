/*
 * Builds a private program folder and database for each test. SetUp makes a temporary folder,
 * points VELMORA_CARPETA at it and copies in a template database that Plantilla builds once per
 * run for each kind, empty or demo. Test SQL goes through conexion(), a named QSQLITE connection
 * opened on first use and opened again if found closed; ejecuta and valor both run on it.
 * conectaBasePrincipal and desconectaBasePrincipal attach and release the program's global DB_Dll,
 * and rompeLectura and lecturaSana move tables and views aside and back. TearDown closes the
 * connection, restores the variable and deletes the folder.
 */
#include "BaseDePrueba.h"

#include "data/DB_Dll.h"
#include "startup/ModGlobal.h"

#include "platform/BaseEmbebida.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <mutex>

namespace {

// Test folders go to memory when the system offers it: every commit of a test
// database then costs no disk flush.
QString PlantillaDeCarpeta()
{
    const QFileInfo memoria(QStringLiteral("/dev/shm"));
    // A /dev/shm that is missing or not writable falls back to the system temp folder;
    // QTemporaryDir replaces the trailing XXXXXX with random characters.
    const QString base = memoria.isDir() && memoria.isWritable() ? memoria.filePath() : QDir::tempPath();
    return base + QStringLiteral("/velmora-prueba-XXXXXX");
}

// One template database per kind, built on first use and kept for the run.
QString Plantilla(bool conDemo, QString* error)
{
    // These statics are shared by every test of the binary; the mutex serialises the first build
    // of each kind. Slot 0 is the empty database, slot 1 the demo one.
    static std::mutex candado;
    static std::unique_ptr<QTemporaryDir> carpeta;
    static QString rutas[2];
    std::lock_guard<std::mutex> bloqueo(candado);
    QString& ruta = rutas[conDemo ? 1 : 0];
    // Only a successful build fills the slot, so a failed build is tried again on the next call.
    if (!ruta.isEmpty())
        return ruta;
    if (!carpeta) {
        carpeta = std::make_unique<QTemporaryDir>(PlantillaDeCarpeta());
        if (!carpeta->isValid()) {
            if (error)
                *error = QStringLiteral("No se pudo crear la carpeta temporal de plantillas");
            // The folder is dropped so the next call tries to create it again.
            carpeta.reset();
            return QString();
        }
    }
    const QString destino = carpeta->filePath(conDemo ? QStringLiteral("demo.db") : QStringLiteral("vacia.db"));
    if (!BaseEmbebida::Crea(destino, conDemo, error))
        return QString();
    ruta = destino;
    return ruta;
}

// Gives each test its own connection name: BaseDePrueba_1, BaseDePrueba_2 and so on.
int gContador = 0;

} // namespace

BaseDePrueba::BaseDePrueba(bool conDemo) : mConDemo(conDemo) {}

BaseDePrueba::~BaseDePrueba() = default;

void BaseDePrueba::esSuPropiaEntrada()
{
    if (!mEntradaPropia)
        mEntradaPropia = std::make_unique<LecturasVigiladas::EntradaPropia>();
}

void BaseDePrueba::SetUp()
{
    mCarpeta = std::make_unique<QTemporaryDir>(PlantillaDeCarpeta());
    ASSERT_TRUE(mCarpeta->isValid());
    // Whether the variable was set is kept apart from its value, so TearDown can tell an unset
    // variable from an empty one.
    mHabiaCarpeta = qEnvironmentVariableIsSet("VELMORA_CARPETA");
    mCarpetaAnterior = qgetenv("VELMORA_CARPETA");
    qputenv("VELMORA_CARPETA", QDir::toNativeSeparators(mCarpeta->path()).toLocal8Bit());

    QString error;
    const QString plantilla = Plantilla(mConDemo, &error);
    ASSERT_FALSE(plantilla.isEmpty()) << error.toStdString();
    ASSERT_TRUE(QFile::copy(plantilla, rutaBase()));
    // Makes the copy readable and writable by its owner, whatever permissions it took from the
    // template.
    QFile::setPermissions(rutaBase(), QFile::ReadOwner | QFile::WriteOwner);
    mNombreConexion = QStringLiteral("BaseDePrueba_%1").arg(++gContador);
}

void BaseDePrueba::TearDown()
{
    // Closes the test connection before the folder and its database file are removed.
    BaseEmbebida::Cierra(mNombreConexion);
    if (mHabiaCarpeta)
        qputenv("VELMORA_CARPETA", mCarpetaAnterior);
    else
        qunsetenv("VELMORA_CARPETA");
    mCarpeta.reset();
}

QString BaseDePrueba::carpeta() const
{
    return mCarpeta ? mCarpeta->path() : QString();
}

QString BaseDePrueba::rutaBase() const
{
    return mCarpeta ? mCarpeta->filePath(QString::fromLatin1(BaseEmbebida::ArchivoPorDefecto)) : QString();
}

QString BaseDePrueba::cadenaConexion() const
{
    return QStringLiteral("PROVIDER=SQLite;Data Source=") + rutaBase() + QLatin1Char(';');
}

void BaseDePrueba::conectaBasePrincipal()
{
    DB_Dll& db = ModGlobal::gDB();
    // Replaces the object with a fresh one before opening.
    db.gCnn = AdoConnection();
    db.gCnn.Open(cadenaConexion());
    db.gOpenFlag = true;
    db.gEsAdmin = true;
    db.gConnString = cadenaConexion();
}

void BaseDePrueba::configura(const QString& clave, const QString& valor)
{
    // An assertion failure here marks the test failed but returns from configura only, not from
    // the test.
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT OR REPLACE INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')")
                            .arg(clave, valor)));
}

void BaseDePrueba::desconectaBasePrincipal()
{
    DB_Dll& db = ModGlobal::gDB();
    if (db.gCnn.State() == ado::adStateOpen) {
        if (db.gCnn.EnTransaccion())
            db.gCnn.RollbackTrans();
        db.gCnn.Close();
    }
    db.gCnn = AdoConnection();
    db.gOpenFlag = false;
}

QSqlDatabase BaseDePrueba::conexion()
{
    // An open connection is reused; one that exists but is closed is opened again under the same
    // name.
    if (QSqlDatabase::contains(mNombreConexion)) {
        QSqlDatabase db = QSqlDatabase::database(mNombreConexion);
        if (db.isOpen())
            return db;
    }
    QString error;
    QSqlDatabase db = BaseEmbebida::Abre(rutaBase(), mNombreConexion, &error);
    // EXPECT rather than ASSERT: on failure the closed connection is returned and the test goes
    // on.
    EXPECT_TRUE(db.isOpen()) << error.toStdString();
    return db;
}

// A view is made again under the new name from its own definition; a table is
// renamed, the views and triggers that name it left naming what stands there now.
bool BaseDePrueba::rompeLectura(const QString& nombre)
{
    const QString sana = nombre + QStringLiteral("_SANA");
    const QString buscado = QStringLiteral(" FROM sqlite_master WHERE name = '%1' COLLATE NOCASE").arg(nombre);
    QString error;
    auto corre = [&](const QString& sql) {
        const bool ok = ejecuta(sql, &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    };
    // With legacy_alter_table on, SQLite leaves views and triggers naming the old name, which then
    // no longer exists, so reads through them fail too.
    if (valor(QStringLiteral("SELECT type") + buscado).toString() != QLatin1String("view"))
        return corre(QStringLiteral("PRAGMA legacy_alter_table = ON;\nALTER TABLE %1 RENAME TO %2;\n"
                                    "PRAGMA legacy_alter_table = OFF;")
                         .arg(nombre, sana));
    // Strips "CREATE VIEW name AS" from the stored definition; the rest becomes the body of the
    // view under the _SANA name.
    static const QRegularExpression cabeza(QStringLiteral("^\\s*CREATE\\s+VIEW\\s+\\S+\\s+AS\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString definicion = valor(QStringLiteral("SELECT sql") + buscado).toString();
    const QRegularExpressionMatch m = cabeza.match(definicion);
    // A definition the pattern does not match is left untouched and false is returned.
    if (!m.hasMatch())
        return false;
    return corre(QStringLiteral("CREATE VIEW %1 AS%2;\nDROP VIEW %3;").arg(sana, definicion.mid(m.capturedEnd()), nombre));
}

bool BaseDePrueba::rompeLectura(const QString& nombre, const QString& columna, const QString& condicion)
{
    QStringList columnas;
    QSqlQuery q(conexion());
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(nombre)))
        return false;
    while (q.next()) {
        const QString c = q.value(1).toString();
        // Example: columna PRECIO, condicion ID = 3 gives CASE WHEN ID = 3 THEN json('lectura
        // rota') ELSE PRECIO END AS PRECIO; json() fails on the invalid text only for the rows
        // where the condition holds.
        columnas << (c.compare(columna, Qt::CaseInsensitive) == 0
                         ? QStringLiteral("CASE WHEN %1 THEN json('lectura rota') ELSE %2 END AS %2").arg(condicion, c)
                         : c);
    }
    // No columns means no such table; otherwise the original moves to _SANA first.
    if (columnas.isEmpty() || !rompeLectura(nombre))
        return false;
    return ejecuta(QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %1_SANA;").arg(nombre, columnas.join(QStringLiteral(", "))));
}

bool BaseDePrueba::lecturaSana(const QString& nombre)
{
    const QString sana = nombre + QStringLiteral("_SANA");
    auto tipo = [&](const QString& n) {
        return valor(QStringLiteral("SELECT type FROM sqlite_master WHERE name = '%1' COLLATE NOCASE").arg(n)).toString();
    };
    // Drops the view the three-argument rompeLectura put in front, if there is one.
    if (tipo(nombre) == QLatin1String("view") && !ejecuta(QStringLiteral("DROP VIEW %1;").arg(nombre)))
        return false;
    // A _SANA that is not a view was a renamed table, so it is simply renamed back.
    if (tipo(sana) != QLatin1String("view"))
        return ejecuta(QStringLiteral("PRAGMA legacy_alter_table = ON;\nALTER TABLE %1 RENAME TO %2;\n"
                                      "PRAGMA legacy_alter_table = OFF;")
                           .arg(sana, nombre));
    const QString definicion =
        valor(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = '%1' COLLATE NOCASE").arg(sana)).toString();
    // Keeps the definition from its first " AS", so for "CREATE VIEW X_SANA AS SELECT …" the new
    // text is "CREATE VIEW X AS SELECT …".
    const qsizetype as = definicion.indexOf(QStringLiteral(" AS"), 0, Qt::CaseInsensitive);
    return ejecuta(QStringLiteral("CREATE VIEW %1%2;\nDROP VIEW %3;").arg(nombre, definicion.mid(as), sana));
}

bool BaseDePrueba::ejecuta(const QString& sql, QString* error)
{
    return BaseEmbebida::EjecutaScript(conexion(), sql, error);
}

QVariant BaseDePrueba::valor(const QString& sql)
{
    QSqlQuery q(conexion());
    if (!q.exec(sql)) {
        ADD_FAILURE() << q.lastError().text().toStdString() << " en: " << sql.toStdString();
        return QVariant();
    }
    // A statement that returns no rows gives a null QVariant, the same as a failed one.
    return q.next() ? q.value(0) : QVariant();
}
