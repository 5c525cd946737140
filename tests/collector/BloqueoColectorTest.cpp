// The collector's folder held by one program at a time: a held folder is
// waited for a moment and given up, a hold left by a program that ended is
// taken over, and a living holder is told from a dead one on this
// workstation (its record lock, its number and start) and from another one
// (its record lock, else how long ago it last touched the file).
#include "collector/BloqueoColector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray Lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString LeeTexto(const QString& ruta)
{
    return QString::fromLatin1(Lee(ruta)).trimmed();
}

QString Arranque()
{
    return LeeTexto(QStringLiteral("/proc/sys/kernel/random/boot_id"));
}

// When the program numbered `pid` started (the 22nd field of its stat).
QString InicioDe(qint64 pid)
{
    const QByteArray s = Lee(QStringLiteral("/proc/%1/stat").arg(pid));
    return QString::fromLatin1(s.mid(s.lastIndexOf(')') + 1).simplified().split(' ').value(19));
}

// Another program of this workstation, with the hold's file open, holding its
// record lock or not, until the test lets it go.
class OtroPrograma {
public:
    OtroPrograma(const QString& ruta, bool reserva)
    {
        const QByteArray nombre = QFile::encodeName(ruta);
        if (::pipe(mListo) != 0 || ::pipe(mSuelta) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            // Only calls that are safe after a fork.
            ::close(mListo[0]);
            ::close(mSuelta[1]);
            const int fd = ::open(nombre.constData(), O_RDWR);
            if (reserva) {
                struct flock l {};
                l.l_type = F_WRLCK;
                l.l_whence = SEEK_SET;
                ::fcntl(fd, F_OFD_SETLK, &l);
            }
            char c = 'x';
            (void)!::write(mListo[1], &c, 1);
            (void)!::read(mSuelta[0], &c, 1);
            ::_exit(0);
        }
        ::close(mListo[1]);
        ::close(mSuelta[0]);
        char c;
        (void)!::read(mListo[0], &c, 1);
    }
    ~OtroPrograma()
    {
        ::close(mSuelta[1]);
        ::waitpid(pid, nullptr, 0);
        ::close(mListo[0]);
    }
    pid_t pid = -1;

private:
    int mListo[2] = {-1, -1};
    int mSuelta[2] = {-1, -1};
};

// The number of a program that ended.
qint64 Terminado()
{
    const pid_t p = ::fork();
    if (p == 0)
        ::_exit(0);
    ::waitpid(p, nullptr, 0);
    return p;
}

class Esperas {
public:
    Esperas() { BloqueoColector::Espera = [this] { ++n; }; }
    ~Esperas() { BloqueoColector::Espera = nullptr; }
    int n = 0;
};

} // namespace

TEST(BloqueoColector, UnaCarpetaTomadaSeEsperaUnMomentoYSeDejaDeIntentar)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString ruta = d.filePath(BloqueoColector::NombreArchivo());
    Esperas esperas;
    BloqueoColector a(d.path());
    ASSERT_EQ(a.Toma().estado, BloqueoColector::Estado::Tomada);
    const BloqueoColector::Dueno dueno = BloqueoColector::Lee(Lee(ruta));
    EXPECT_TRUE(dueno.leido);
    EXPECT_EQ(dueno.id, a.Id());
    EXPECT_EQ(dueno.proceso, qint64(::getpid()));
    EXPECT_EQ(dueno.arranque, Arranque());
    EXPECT_TRUE(dueno.reservado);

    BloqueoColector b(d.path());
    const BloqueoColector::Resultado r = b.Toma();
    EXPECT_EQ(r.estado, BloqueoColector::Estado::EnUso);
    EXPECT_EQ(r.quien, QSysInfo::machineHostName());
    EXPECT_EQ(esperas.n, BloqueoColector::Intentos - 1);
    EXPECT_EQ(BloqueoColector::Ocupante(d.path()), QSysInfo::machineHostName());
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{BloqueoColector::NombreArchivo()});

    a.Libera();
    EXPECT_TRUE(QDir(d.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(BloqueoColector::Ocupante(d.path()).isEmpty());
    ASSERT_EQ(b.Toma().estado, BloqueoColector::Estado::Tomada);
    EXPECT_TRUE(b.Sigue());

    // Its file replaced by another program's: it is no longer held, and
    // giving it up leaves the other's file.
    ASSERT_TRUE(QFile::remove(ruta));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("de otro");
    }
    EXPECT_FALSE(b.Sigue());
    b.Libera();
    EXPECT_EQ(Lee(ruta), QByteArray("de otro"));
}

TEST(BloqueoColector, LaDeUnProgramaQueTerminoSeTomaYLaDeUnoVivoNo)
{
    enum class Otro { Ninguno, Abierto, Reservando };
    const struct {
        const char* caso;
        Otro otro;             // another living program of this workstation
        bool esteEquipo;       // the file names this workstation's boot
        const char* proceso;   // "terminado", "otro" (the living one) or a number
        const char* inicio;    // "" the real one of the process named
        bool reservado;
        int segundos;          // since the file was last touched
        bool escrito;          // the file says who holds it
        bool tomada;
    } casos[] = {
        {"este equipo, su programa terminó, tenía el registro", Otro::Ninguno, true, "terminado", "", true, 0, true, true},
        {"este equipo, su programa terminó, sin registro", Otro::Ninguno, true, "terminado", "", false, 0, true, true},
        {"este equipo, su programa vive y tiene el registro", Otro::Reservando, true, "otro", "", true, 0, true, false},
        {"este equipo, su programa vive sin registro", Otro::Abierto, true, "otro", "", false, 0, true, false},
        {"este equipo, su número es hoy de otro programa", Otro::Abierto, true, "otro", "1", false, 0, true, true},
        {"otro equipo, tocado recién", Otro::Ninguno, false, "4242", "", true, 0, true, false},
        {"otro equipo, sin tocar hace diez minutos", Otro::Ninguno, false, "4242", "", true, 600, true, true},
        {"otro equipo, sin tocar hace diez minutos, con el registro", Otro::Reservando, false, "4242", "", true, 600,
         true, false},
        // A holder takes the record lock before its file bears the hold's
        // name: an empty file whose record lock is free is judged at once.
        {"vacía, sin registro, recién", Otro::Ninguno, false, "", "", false, 0, false, true},
        {"vacía, sin registro, hace diez minutos", Otro::Ninguno, false, "", "", false, 600, false, true},
        {"vacía, con el registro de un programa vivo", Otro::Reservando, false, "", "", false, 600, false, false},
    };
    for (const auto& c : casos) {
        QTemporaryDir d;
        ASSERT_TRUE(d.isValid());
        const QString ruta = d.filePath(BloqueoColector::NombreArchivo());
        {
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        std::unique_ptr<OtroPrograma> otro;
        if (c.otro != Otro::Ninguno)
            otro = std::make_unique<OtroPrograma>(ruta, c.otro == Otro::Reservando);
        QByteArray contenido;
        if (c.escrito) {
            const QString proceso = QString::fromLatin1(c.proceso) == QLatin1String("terminado")
                                        ? QString::number(Terminado())
                                    : QString::fromLatin1(c.proceso) == QLatin1String("otro")
                                        ? QString::number(otro->pid)
                                        : QString::fromLatin1(c.proceso);
            const QString inicio = *c.inicio ? QString::fromLatin1(c.inicio) : InicioDe(proceso.toLongLong());
            contenido = QStringLiteral("velmora colectora\nequipo=PC-OTRA\narranque=%1\nproceso=%2\ninicio=%3\n"
                                       "reservado=%4\nid=0123456789abcdef\n")
                            .arg(c.esteEquipo ? Arranque() : QStringLiteral("arranque-de-otro-equipo"), proceso, inicio,
                                 c.reservado ? QStringLiteral("si") : QStringLiteral("no"))
                            .toUtf8();
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(contenido);
        }
        const struct timespec hace[2] = {{::time(nullptr) - c.segundos, 0}, {::time(nullptr) - c.segundos, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), hace, 0), 0);

        Esperas esperas;
        BloqueoColector b(d.path());
        const BloqueoColector::Resultado r = b.Toma();
        EXPECT_EQ(r.estado == BloqueoColector::Estado::Tomada, c.tomada) << c.caso;
        if (c.tomada) {
            // Taken over at once, nothing of the taking left behind.
            EXPECT_EQ(esperas.n, 0) << c.caso;
            EXPECT_EQ(BloqueoColector::Lee(Lee(ruta)).id, b.Id()) << c.caso;
        } else {
            EXPECT_EQ(r.estado, BloqueoColector::Estado::EnUso) << c.caso;
            EXPECT_EQ(esperas.n, BloqueoColector::Intentos - 1) << c.caso;
            EXPECT_EQ(r.quien, c.escrito ? QStringLiteral("PC-OTRA") : QString()) << c.caso;
            EXPECT_EQ(Lee(ruta), contenido) << c.caso;
        }
        EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden), QStringList{BloqueoColector::NombreArchivo()})
            << c.caso;
        b.Libera();
        EXPECT_EQ(QFile::exists(ruta), !c.tomada) << c.caso;
    }
}

// What stands under the hold's name and is no holder's file: a link (leading
// nowhere, to a file or to a pipe) is taken over at once and only the link
// goes, without opening what it leads to; a folder or a pipe of that name is
// said, naming it, not waited for as a holder nor opened.
TEST(BloqueoColector, UnEnlaceOAlgoQueNoEsUnArchivoNoEsUnDuenoVivo)
{
    enum class Que { EnlaceRoto, EnlaceAUnArchivo, EnlaceAUnaTuberia, Carpeta, Tuberia };
    for (const Que que : {Que::EnlaceRoto, Que::EnlaceAUnArchivo, Que::EnlaceAUnaTuberia, Que::Carpeta, Que::Tuberia}) {
        const std::string caso = std::to_string(int(que));
        QTemporaryDir d;
        ASSERT_TRUE(d.isValid());
        const QString ruta = d.filePath(BloqueoColector::NombreArchivo());
        const QString destino = d.filePath(QStringLiteral("de-otro"));
        if (que == Que::EnlaceAUnArchivo) {
            QFile f(destino);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("velmora colectora\nequipo=PC-OTRA\narranque=x\nproceso=1\nreservado=no\nid=0123456789abcdef\n");
        }
        // A pipe no one writes into: opening it to read would wait for ever.
        if (que == Que::EnlaceAUnaTuberia) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(destino).constData(), 0600), 0);
        }
        if (que == Que::Tuberia) {
            ASSERT_EQ(::mkfifo(QFile::encodeName(ruta).constData(), 0600), 0);
        } else if (que == Que::Carpeta) {
            ASSERT_TRUE(QDir().mkdir(ruta));
        } else {
            ASSERT_EQ(::symlink(QFile::encodeName(destino).constData(), QFile::encodeName(ruta).constData()), 0);
        }
        Esperas esperas;
        EXPECT_TRUE(BloqueoColector::Ocupante(d.path()).isEmpty()) << caso;
        BloqueoColector b(d.path());
        const BloqueoColector::Resultado r = b.Toma();
        EXPECT_EQ(esperas.n, 0) << caso;
        if (que == Que::Carpeta || que == Que::Tuberia) {
            EXPECT_EQ(r.estado, BloqueoColector::Estado::Fallo) << caso;
            EXPECT_TRUE(r.ajeno) << caso;
            EXPECT_EQ(r.fallo.ruta, ruta) << caso;
            if (que == Que::Carpeta) {
                EXPECT_EQ(r.fallo.Motivo(), QStringLiteral("hay una carpeta con ese nombre")) << caso;
                EXPECT_TRUE(QFileInfo(ruta).isDir()) << caso;
            }
            // The box names it and says what to do.
            const QString texto = BloqueoColector::Ajeno(d.path());
            EXPECT_TRUE(texto.startsWith((que == Que::Carpeta ? QStringLiteral("Hay una carpeta con el nombre ")
                                                               : QStringLiteral("Hay algo que no es un archivo común"))))
                << caso << " " << texto.toStdString();
            EXPECT_TRUE(texto.contains(QDir::toNativeSeparators(ruta))) << caso << " " << texto.toStdString();
            EXPECT_TRUE(texto.endsWith(QStringLiteral("o cámbiele el nombre y vuelva a intentarlo."))) << caso;
            EXPECT_TRUE(QFileInfo::exists(ruta)) << caso;
            continue;
        }
        ASSERT_EQ(r.estado, BloqueoColector::Estado::Tomada) << caso;
        EXPECT_FALSE(QFileInfo(ruta).isSymLink()) << caso;
        EXPECT_EQ(BloqueoColector::Lee(Lee(ruta)).id, b.Id()) << caso;
        EXPECT_EQ(QFileInfo::exists(destino), que != Que::EnlaceRoto) << caso;
        b.Libera();
        EXPECT_EQ(QDir(d.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  que == Que::EnlaceRoto ? QStringList() : QStringList{QStringLiteral("de-otro")})
            << caso;
    }
}
