// The program's own files: new files under names nobody can foresee, never
// written through what stands under a name; lines appended only to a file;
// what dead processes left under those names removed, nothing else.
#include "platform/ArchivoPropio.h"
#include "platform/Equipo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Contenido(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Escribe(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The id of a process that ran and ended (reaped: no process has it now).
qint64 ProcesoTerminado()
{
    QProcess p;
    p.start(QStringLiteral("/bin/true"), {});
    if (!p.waitForStarted(-1))
        return 0;
    const qint64 pid = p.processId();
    p.waitForFinished(-1);
    return pid;
}

struct AzarFijo {
    explicit AzarFijo(QList<quint64> valores)
    {
        ArchivoPropio::Aleatorio = [valores, i = 0]() mutable { return valores.at(qMin(i++, int(valores.size()) - 1)); };
    }
    ~AzarFijo() { ArchivoPropio::Aleatorio = nullptr; }
};

} // namespace

// A new file is never written through a link nor over a file that stands under
// the name drawn: another name is drawn, and the link, its target and the file
// stay as they were.
TEST(ArchivoPropio, UnArchivoNuevoNuncaSeEscribeSobreLoQueHayBajoSuNombre)
{
    QTemporaryDir carpeta, afuera;
    ASSERT_TRUE(carpeta.isValid() && afuera.isValid());
    const QString prefijo = carpeta.filePath(QStringLiteral("consultas.dvk"));
    const QString victima = afuera.filePath(QStringLiteral("victima.txt"));
    Escribe(victima, "de otro usuario");

    const AzarFijo azar({1, 2, 3, 4});
    const QString primero = ArchivoPropio::NombreTemporal(prefijo);
    const QString segundo = ArchivoPropio::NombreTemporal(prefijo);
    const QString tercero = ArchivoPropio::NombreTemporal(prefijo);
    // The folder's file, this workstation, this process, the random part.
    EXPECT_TRUE(primero.startsWith(prefijo + QLatin1Char('.'))) << primero.toStdString();
    EXPECT_TRUE(primero.endsWith(QStringLiteral(".%1.0000000000000001.nuevo").arg(::getpid()))) << primero.toStdString();
    EXPECT_EQ(primero.count(QLatin1Char('.')), prefijo.count(QLatin1Char('.')) + 4) << primero.toStdString();
    ASSERT_TRUE(QFile::link(victima, primero));          // a link to a file of someone else
    ASSERT_TRUE(QFile::link(afuera.filePath(QStringLiteral("nuevo.txt")), segundo));  // a link to nothing yet
    Escribe(tercero, "ajeno");
    ArchivoPropio::Aleatorio = [n = quint64(1)]() mutable { return n++; };

    QString ruta;
    const ArchivoEnDisco::Resultado r = ArchivoPropio::GrabaTemporal(prefijo, "mascaras", ruta);
    ASSERT_TRUE(r.ok()) << r.Motivo().toStdString();
    EXPECT_TRUE(ruta.endsWith(QStringLiteral(".0000000000000004.nuevo"))) << ruta.toStdString();
    EXPECT_EQ(Contenido(ruta), QByteArray("mascaras"));
    EXPECT_FALSE(QFileInfo(ruta).isSymLink());
    EXPECT_EQ(Contenido(victima), QByteArray("de otro usuario"));
    EXPECT_FALSE(QFile::exists(afuera.filePath(QStringLiteral("nuevo.txt"))));
    EXPECT_EQ(Contenido(tercero), QByteArray("ajeno"));
    EXPECT_TRUE(QFileInfo(primero).isSymLink());
    EXPECT_TRUE(QFileInfo(segundo).isSymLink());
}

// A line is appended only to a file: a pipe (read by someone or not), a
// device, a folder or (where links are not followed) a link is refused at
// once, and none of them changes.
TEST(ArchivoPropio, UnaLineaSeAgregaSoloAUnArchivo)
{
    QTemporaryDir d, afuera;
    ASSERT_TRUE(d.isValid() && afuera.isValid());
    const QString victima = afuera.filePath(QStringLiteral("victima.txt"));
    Escribe(victima, "ajeno\n");
    const QString tuberia = d.filePath(QStringLiteral("tuberia"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
    const QString leida = d.filePath(QStringLiteral("leida"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(leida).constData(), 0600), 0);
    const int lector = ::open(QFile::encodeName(leida).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(lector, 0);
    const QString carpeta = d.filePath(QStringLiteral("carpeta"));
    ASSERT_TRUE(QDir().mkdir(carpeta));
    const QString cero = d.filePath(QStringLiteral("cero"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), cero));
    const QString enlace = d.filePath(QStringLiteral("enlace"));
    ASSERT_TRUE(QFile::link(victima, enlace));
    const QString comun = d.filePath(QStringLiteral("DVERR.LOG"));
    Escribe(comun, "primera\n");

    const struct {
        QString ruta;
        bool sigueEnlaces;
        int numero;
    } casos[] = {
        {tuberia, false, ENXIO}, {leida, false, ENXIO}, {carpeta, false, EISDIR}, {cero, true, ENXIO},
        {cero, false, ELOOP},    {enlace, false, ELOOP}, {comun, false, 0},
    };
    for (const auto& c : casos) {
        const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Agrega(c.ruta, "segunda\n", c.sigueEnlaces);
        EXPECT_EQ(r.numero, c.numero) << c.ruta.toStdString();
    }
    char b[16];
    EXPECT_LE(::read(lector, b, sizeof b), 0);  // the pipe got nothing
    ::close(lector);
    EXPECT_EQ(Contenido(victima), QByteArray("ajeno\n"));
    EXPECT_EQ(Contenido(comun), QByteArray("primera\nsegunda\n"));
    EXPECT_EQ(ArchivoPropio::Motivo(ArchivoEnDisco::Agrega(enlace, "x", false)),
              QStringLiteral("hay un enlace con ese nombre, y el programa no escribe a través de enlaces"));
}

// A start removes what a process of this workstation that no longer runs left
// under one of the program's temporary names, and nothing else: not a running
// process's, not another workstation's, not a name that names no workstation,
// not another name, not a folder.
TEST(ArchivoPropio, SeBorraSoloLoQueDejaronProcesosTerminados)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const qint64 muerto = ProcesoTerminado();
    ASSERT_GT(muerto, 0);
    const QString equipo = QFileInfo(ArchivoPropio::NombreTemporal(d.filePath(QStringLiteral("x")))).fileName().section(QLatin1Char('.'), 1, 1);
    auto nombre = [&](const QString& prefijo, const QString& eq, qint64 pid) {
        return QStringLiteral("%1.%2.%3.00000000deadbeef.nuevo").arg(prefijo, eq).arg(pid);
    };
    const QStringList borrables = {
        nombre(QStringLiteral("consultas.dvk"), equipo, muerto),
        nombre(QStringLiteral("CONSULTASLEN.AUX"), equipo, muerto),
    };
    const QStringList quedan = {
        nombre(QStringLiteral("consultas.dvk"), equipo, ::getpid()),           // this process
        nombre(QStringLiteral("consultas.dvk"), equipo, ::getppid()),          // a running one
        nombre(QStringLiteral("consultas.dvk"), QStringLiteral("OTROPUESTO"), muerto),  // another workstation's
        nombre(QStringLiteral("otro.dvk"), equipo, muerto),                    // not one of the names given
        QStringLiteral("consultas.dvk.%1.viejo").arg(muerto),
        QStringLiteral("consultas.dvk.%1.0000000000000001.nuevo").arg(muerto),
        QStringLiteral("consultas.dvk.%1.nuevo").arg(muerto),  // an earlier version's: no workstation in it
        QStringLiteral("consultas.dvk"),
        QStringLiteral("CONSULTASLEN.AUX"),
    };
    for (const QString& n : borrables + quedan)
        Escribe(d.filePath(n), QByteArray(8192, 'x'));
    // A link under a dead process's name goes (its target stays); a folder stays.
    QTemporaryDir afuera;
    const QString victima = afuera.filePath(QStringLiteral("victima"));
    Escribe(victima, "ajeno");
    const QString enlace = nombre(QStringLiteral("consultas.dvk"), equipo, muerto + 1000000);
    ASSERT_TRUE(QFile::link(victima, d.filePath(enlace)));
    const QString carpeta = nombre(QStringLiteral("CONSULTASLEN.AUX"), equipo, muerto + 1000000);
    ASSERT_TRUE(QDir(d.path()).mkdir(carpeta));

    QStringList esperados = borrables;
    esperados << enlace;
    esperados.sort();
    QStringList borrados = ArchivoPropio::BorraAbandonados(d.path(), {QStringLiteral("consultas.dvk"), QStringLiteral("CONSULTASLEN.AUX")});
    borrados.sort();
    EXPECT_EQ(borrados.join(QLatin1Char(' ')).toStdString(), esperados.join(QLatin1Char(' ')).toStdString());
    for (const QString& n : quedan)
        EXPECT_TRUE(QFileInfo::exists(d.filePath(n))) << n.toStdString();
    EXPECT_TRUE(QFileInfo(d.filePath(carpeta)).isDir());
    EXPECT_EQ(Contenido(victima), QByteArray("ajeno"));
}

// Workstations the temporary names once took for one (the same first 40 ASCII
// letters, digits and "-" of their names, or two machines of one name): what
// one left is never removed by a start on the other, only by a start on its
// own. The name stays one that any disk takes (FAT too), of bounded length.
TEST(ArchivoPropio, UnInicioNoBorraLoDeOtroEquipoDeNombreParecido)
{
    struct Vuelve {
        ~Vuelve()
        {
            Equipo::NombreDePrueba.clear();
            Equipo::IdMaquinaDePrueba.reset();
        }
    } vuelve;
    struct Par {
        QString a, b;       // the two host names
        QString idA, idB;   // their machines' own ids ("" when they have none)
    };
    const QString id = QStringLiteral("5f0c2a9e8b7d4c1e9a3b6d2f0e1c4b7a");
    const Par pares[] = {
        {QStringLiteral("deposito-central-recepcion-mercaderia-puesto-01"),
         QStringLiteral("deposito-central-recepcion-mercaderia-puesto-02"), id, id},   // a cloned machine
        {QStringLiteral("ALMACÉN"), QStringLiteral("ALMACÑN"), id, id},
        {QStringLiteral("caja.1"), QStringLiteral("caja1"), id, id},
        {QStringLiteral("склад"), QStringLiteral("магазин"), id, id},
        {QStringLiteral("倉庫"), QStringLiteral("店舗"), QString(), QString()},
        {QStringLiteral("caja1"), QStringLiteral("caja1"), id, QStringLiteral("0d9a1f6c3e2b4a7c8f5e1d0b9c6a3f2e")},
        {QString(257, QLatin1Char('x')), QString(256, QLatin1Char('x')) + QLatin1Char('y'), QString(), QString()},
    };
    const qint64 muerto = ProcesoTerminado();
    ASSERT_GT(muerto, 0);
    const QRegularExpression valido(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.-]*$"));
    for (const Par& p : pares) {
        const std::string caso = p.a.toStdString() + " / " + p.b.toStdString();
        QTemporaryDir d;
        ASSERT_TRUE(d.isValid());
        const QString prefijo = QStringLiteral("consultas.dvk");
        Equipo::NombreDePrueba = p.a;
        Equipo::IdMaquinaDePrueba = p.idA;
        const QString equipo =
            QFileInfo(ArchivoPropio::NombreTemporal(d.filePath(prefijo))).fileName().section(QLatin1Char('.'), 2, 2);
        // What a process of `a` that ended left there.
        const QString dejado = QStringLiteral("%1.%2.%3.00000000deadbeef.nuevo").arg(prefijo, equipo).arg(muerto);
        EXPECT_TRUE(valido.match(dejado).hasMatch()) << caso << ": " << dejado.toStdString();
        EXPECT_LE(dejado.size() - prefijo.size(), 80) << caso << ": " << dejado.toStdString();
        Escribe(d.filePath(dejado), "anchos");

        Equipo::NombreDePrueba = p.b;
        Equipo::IdMaquinaDePrueba = p.idB;
        EXPECT_EQ(ArchivoPropio::BorraAbandonados(d.path(), {prefijo}), QStringList()) << caso;
        EXPECT_EQ(Contenido(d.filePath(dejado)), QByteArray("anchos")) << caso;

        Equipo::NombreDePrueba = p.a;
        Equipo::IdMaquinaDePrueba = p.idA;
        EXPECT_EQ(ArchivoPropio::BorraAbandonados(d.path(), {prefijo}), QStringList{dejado}) << caso;
    }
}
