/*
 * Drives an external TDS test server through files in a shared folder (VELMORA_PRUEBA_TDS_DIR).
 * Each instance names a database of its own for the current test and writes a scene and control
 * files under that name (cuts, refused logins, outages). It reads back the server's JSON-lines log
 * of typed records to count and list logins, batches, session closes and the rest. The constructor
 * removes the log, scene and cut files left under the same name, so counts start from the records
 * of this run.
 */
#include "ServidorTdsPrueba.h"

#include "data/DB_Dll.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QString Carpeta() { return qEnvironmentVariable("VELMORA_PRUEBA_TDS_DIR"); }

QString Lee(const QString& nombre)
{
    QFile f(QDir(Carpeta()).filePath(nombre));
    // A missing file gives an empty string, so PuertoNavegador then yields 0; trimmed drops a
    // trailing newline.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// The records of one kind on a database.
int Cuenta(const QList<QJsonObject>& registro, const QString& tipo)
{
    int n = 0;
    for (const QJsonObject& o : registro)
        n += o.value(QStringLiteral("tipo")).toString() == tipo;
    return n;
}

} // namespace

bool ServidorTdsPrueba::Disponible()
{
    // Both the server address and the shared folder must be set.
    return !qEnvironmentVariable("VELMORA_PRUEBA_TDS").isEmpty() && !Carpeta().isEmpty();
}

ServidorTdsPrueba::ServidorTdsPrueba(const QString& sufijo)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // For suite "Caja" and test "Cobra/1" the name becomes "Caja_Cobra_1" once the replace below
    // turns every character outside letters, digits and underscore into "_"; outside a test it is
    // "prueba".
    QString nombre = info ? QString::fromLatin1(info->test_suite_name()) + u'_' + QString::fromLatin1(info->name())
                          : QStringLiteral("prueba");
    nombre.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    // With pid 4321 and sufijo "_2" the database is "Caja_Cobra_1_4321_2", distinct per process
    // and per test.
    mBase = QStringLiteral("%1_%2%3").arg(nombre).arg(QCoreApplication::applicationPid()).arg(sufijo);
    QFile::remove(QDir(Carpeta()).filePath(QStringLiteral("registro/%1.jsonl").arg(mBase)));
    QFile::remove(QDir(Carpeta()).filePath(QStringLiteral("escenas/%1.json").arg(mBase)));
    QFile::remove(QDir(Carpeta()).filePath(QStringLiteral("cortes/%1").arg(mBase)));
}

void ServidorTdsPrueba::Escena(const QString& json) const
{
    QJsonParseError e;
    QJsonDocument::fromJson(json.toUtf8(), &e);
    // Invalid JSON is a non-fatal failure; the text is still written.
    EXPECT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString();
    QFile f(QDir(Carpeta()).filePath(QStringLiteral("escenas/%1.json").arg(mBase)));
    // On failure the ASSERT returns from this function.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << f.fileName().toStdString();
    f.write(json.toUtf8());
}

QString ServidorTdsPrueba::Servidor() const { return qEnvironmentVariable("VELMORA_PRUEBA_TDS"); }
QString ServidorTdsPrueba::ServidorMudo() const { return Lee(QStringLiteral("mudo")); }
int ServidorTdsPrueba::PuertoNavegador() const { return Lee(QStringLiteral("navegador")).toInt(); }

QString ServidorTdsPrueba::Conexion(const QString& servidor) const
{
    return QStringLiteral("PROVIDER=SQLOLEDB;Server=%1;Database =%2;UId=prueba;Pwd=clave-de-prueba;")
        .arg(servidor.isEmpty() ? Servidor() : servidor, mBase);
}

bool ServidorTdsPrueba::CierraSesiones(int sesiones) const
{
    // Only the close records added after this point count towards `sesiones`.
    const int antes = Cuenta(Registro(), QStringLiteral("cierre"));
    const QString ruta = QDir(Carpeta()).filePath(QStringLiteral("cortes/%1").arg(mBase));
    QFile actual(ruta);
    // The cut file holds a request counter; a missing file reads as 0, so the first call writes 1
    // and each later call adds one.
    const int pedidos = actual.open(QIODevice::ReadOnly) ? actual.readAll().trimmed().toInt() : 0;
    actual.close();
    // QSaveFile writes to a temporary file and renames it on commit, so the number is never seen
    // half-written.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QByteArray::number(pedidos + 1));
    if (!f.commit())
        return false;
    // The listener looks at the request between its waits for the sessions' requests.
    for (int vuelta = 0; vuelta < 400; ++vuelta) {
        // At most 400 turns of 25 ms, about ten seconds, before giving up with false.
        if (Cuenta(Registro(), QStringLiteral("cierre")) >= antes + sesiones)
            return true;
        QThread::msleep(25);
    }
    return false;
}

void ServidorTdsPrueba::RechazaIngresos(bool rechaza) const
{
    const QString ruta = QDir(Carpeta()).filePath(QStringLiteral("rechazos/%1").arg(mBase));
    // The file's presence is the signal; it is created empty, and its folder first if needed.
    if (!rechaza) {
        QFile::remove(ruta);
        return;
    }
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
}

int ServidorTdsPrueba::Rechazos() const { return Cuenta(Registro(), QStringLiteral("rechazo")); }

void ServidorTdsPrueba::Apaga(bool apagado) const
{
    const QString ruta = QDir(Carpeta()).filePath(QStringLiteral("caidas/%1").arg(mBase));
    if (!apagado) {
        QFile::remove(ruta);
        return;
    }
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
}

int ServidorTdsPrueba::Caidas() const { return Cuenta(Registro(), QStringLiteral("caida")); }

int ServidorTdsPrueba::Ingresos() const { return Cuenta(Registro(), QStringLiteral("login")); }

int ServidorTdsPrueba::Confirmaciones() const { return Cuenta(Registro(), QStringLiteral("confirmacion")); }

// A comma-separated list of rule objects with no enclosing brackets, so it stands only inside a
// larger array; each picks statements by its "si" pattern and gives the columns and rows of the
// answer.
const char* const ServidorTdsPrueba::ReglasDeLaGrabacion = R"j(
    {"si": "^select  top 1 \\* from AUX_ERR",
     "columnas": [["ID", "int"], ["Proceso", "nvarchar"], ["Fecha", "nvarchar"], ["Error", "int"],
                  ["Descripcion", "nvarchar"], ["SQL", "nvarchar"], ["PC", "nvarchar"], ["Usuario", "nvarchar"]],
     "filas": []},
    {"si": "KEY_COLUMN_USAGE", "columnas": [["COLUMN_NAME", "nvarchar"]], "filas": [["ID"]]},
    {"si": "^SELECT @@ROWCOUNT AS Filas, CAST\\(SCOPE_IDENTITY\\(\\) AS bigint\\)",
     "cuenta": "\\[Descripcion\\] = N'((?:[^']|'')*)'",
     "columnas": [["Filas", "int"], ["ID", "bigint"], ["EsIdentidad", "int"], ["Vista", "int"]],
     "filas": [["$filas", "$identidad", 1, "$cuenta"]]},
    {"si": "^SELECT XACT_STATE\\(\\)", "columnas": [["Estado", "int"]], "filas": [["$estado"]]})j";

QList<QJsonObject> ServidorTdsPrueba::Registro() const
{
    QList<QJsonObject> r;
    QFile f(QDir(Carpeta()).filePath(QStringLiteral("registro/%1.jsonl").arg(mBase)));
    // No log yet gives an empty list, so every count is zero.
    if (!f.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (!linea.trimmed().isEmpty())
            r << QJsonDocument::fromJson(linea).object();
    return r;
}

QStringList ServidorTdsPrueba::Lotes() const
{
    QStringList r;
    for (const QJsonObject& o : Registro())
        if (o.value(QStringLiteral("tipo")).toString() == u"lote")
            r << o.value(QStringLiteral("sql")).toString();
    return r;
}

QList<QStringList> ServidorTdsPrueba::LotesPorSesion() const
{
    QList<QStringList> r;
    for (const QJsonObject& o : Registro()) {
        const QString tipo = o.value(QStringLiteral("tipo")).toString();
        // Each login opens a new session's list; batches logged before any login are dropped.
        if (tipo == u"login")
            r.append(QStringList());
        else if (tipo == u"lote" && !r.isEmpty())
            r.last() << o.value(QStringLiteral("sql")).toString();
    }
    return r;
}

QStringList ServidorTdsPrueba::OtrosPedidos() const
{
    QStringList r;
    for (const QJsonObject& o : Registro()) {
        const QString tipo = o.value(QStringLiteral("tipo")).toString();
        if (tipo != u"lote" && tipo != u"login" && tipo != u"confirmacion")
            r << (tipo + u' ' + o.value(QStringLiteral("proc")).toString()).trimmed();
    }
    return r;
}

QList<ServidorTdsPrueba::Sentencia> ServidorTdsPrueba::Sentencias() const
{
    QList<Sentencia> r;
    for (const QJsonObject& o : Registro())
        for (const QJsonValue& s : o.value(QStringLiteral("sentencias")).toArray()) {
            const QJsonObject x = s.toObject();
            // Statements may sit in a record of any type; a missing "transacciones" reads as 0.
            r << Sentencia{x.value(QStringLiteral("sql")).toString(), x.value(QStringLiteral("nivel")).toString(),
                           x.value(QStringLiteral("transacciones")).toInt()};
        }
    return r;
}

void ServidorTdsPrueba::Conecta(DB_Dll& db, int espera) const
{
    db.gServidor = Servidor();
    db.gDBName = Base();
    db.gUsuario = QStringLiteral("PRUEBA");
    db.gUserPassWord = QStringLiteral("clave-de-prueba");
    db.OpenServerADODB(false, 3, QString(), false, false);
    // The command timeout is set only once the connection is open.
    ASSERT_TRUE(db.gOpenFlag);
    db.gCnn.setCommandTimeout(espera);
}
