#include "platform/ArchivoPropio.h"

#include "platform/Equipo.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kIntentosNombre = 16;
// How long a writer waits for another's turn before it gives up and says so.
constexpr std::chrono::seconds kEsperaReserva{20};

// This workstation in a file name: the start of its name for whoever looks
// at the folder (ASCII letters, digits and "-") and what tells it from every
// other one (Equipo::Huella), so that the name splits back at its dots and
// fits any disk; never the same for two workstations whose names differ.
QString EquipoEnNombre()
{
    QString n;
    for (const QChar c : Equipo::NombrePC())
        if ((c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('-'))
            n += c;
    n.truncate(15);
    return (n.isEmpty() ? QStringLiteral("equipo") : n) + QLatin1Char('-') + Equipo::Huella();
}

bool SoloDigitos(const QString& t)
{
    if (t.isEmpty())
        return false;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool Hexadecimal16(const QString& t)
{
    if (t.size() != 16)
        return false;
    bool ok = false;
    t.toULongLong(&ok, 16);
    return ok;
}

// A process of this workstation that runs (one of another user counts).
bool Corre(qint64 pid)
{
    if (pid <= 0 || pid == qint64(::getpid()))
        return pid > 0;
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

// The id of the process that gave `nombre`, a temporary name of `prefijo`
// given on the workstation `equipo` (EquipoEnNombre); 0 when it is no such
// name, or one that cannot be tied to a workstation.
qint64 ProcesoDelNombre(const QString& nombre, const QString& prefijo, const QString& equipo)
{
    if (!nombre.startsWith(prefijo + QLatin1Char('.')))
        return 0;
    const QStringList partes = nombre.mid(prefijo.size() + 1).split(QLatin1Char('.'));
    if (partes.size() == 4 && partes[0] == equipo && SoloDigitos(partes[1]) && Hexadecimal16(partes[2])
        && partes[3] == QLatin1String("nuevo"))
        return partes[1].toLongLong();
    // The earlier "<prefix>.<id>.nuevo" names no workstation: any of those
    // sharing the folder may have given it, so it is never taken for this one's.
    return 0;
}

struct flock Escritura()
{
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    return l;
}

// Takes the write lock of the whole file; `espera`: waiting while another holds
// it. The lock of the open file description, else the older per-program one
// where it is not known. 0, or the error number.
int TomaBloqueo(int fd, bool espera)
{
    for (;;) {
        struct flock l = Escritura();
        if (::fcntl(fd, espera ? F_OFD_SETLKW : F_OFD_SETLK, &l) == 0)
            return 0;
        if (errno == EINVAL) {
            l = Escritura();
            if (::fcntl(fd, espera ? F_SETLKW : F_SETLK, &l) == 0)
                return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

struct EsperaBloqueo {
    std::mutex m;
    std::condition_variable cv;
    bool listo = false;
    bool abandonada = false;
    int numero = 0;
};

// The lock taken, waiting at most kEsperaReserva while another holds it: 0,
// EAGAIN when it was still held (the descriptor is then closed by the waiting
// thread once it gets the lock, which it gives up at once), or another error
// number (a file system that keeps no locks).
int Bloquea(int fd)
{
    const int numero = TomaBloqueo(fd, false);
    if (numero != EAGAIN && numero != EACCES)
        return numero;
    // The system queues the waiting ones and wakes them when the lock is given
    // up: waiting in turns would leave a writer that saves again and again
    // always first. The wait runs on a thread of its own, so that it can be given up.
    auto espera = std::make_shared<EsperaBloqueo>();
    std::thread([espera, fd] {
        const int n = TomaBloqueo(fd, true);
        const std::lock_guard<std::mutex> g(espera->m);
        if (espera->abandonada) {
            ::close(fd);
            return;
        }
        espera->numero = n;
        espera->listo = true;
        espera->cv.notify_one();
    }).detach();
    std::unique_lock<std::mutex> g(espera->m);
    if (espera->cv.wait_for(g, kEsperaReserva, [&] { return espera->listo; }))
        return espera->numero;
    espera->abandonada = true;
    return EAGAIN;
}

} // namespace

void ArchivoPropio::SinSenalPorTamano()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

QString ArchivoPropio::NombreTemporal(const QString& prefijo)
{
    const quint64 azar = Aleatorio ? Aleatorio() : QRandomGenerator::system()->generate64();
    return prefijo + QLatin1Char('.') + EquipoEnNombre() + QLatin1Char('.') + QString::number(::getpid())
        + QLatin1Char('.') + QStringLiteral("%1").arg(azar, 16, 16, QLatin1Char('0')) + QStringLiteral(".nuevo");
}

ArchivoEnDisco::Resultado ArchivoPropio::GrabaTemporal(const QString& prefijo, const QByteArray& bytes, QString& ruta)
{
    ArchivoEnDisco::Resultado r;
    // A name that stands (a link planted there, or a file) is never used: another is drawn.
    for (int i = 0; i < kIntentosNombre; ++i) {
        ruta = NombreTemporal(prefijo);
        r = ArchivoEnDisco::GrabaNuevo(ruta, bytes);
        if (r.numero != EEXIST)
            break;
    }
    if (!r.ok())
        ruta.clear();
    return r;
}

QStringList ArchivoPropio::BorraAbandonados(const QString& carpeta, const QStringList& prefijos)
{
    QStringList borrados;
    const QString equipo = EquipoEnNombre();
    const QDir dir(carpeta);
    const QStringList nombres =
        dir.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& nombre : nombres) {
        for (const QString& prefijo : prefijos) {
            const qint64 pid = ProcesoDelNombre(nombre, prefijo, equipo);
            if (pid <= 0 || Corre(pid))
                continue;
            if (ArchivoEnDisco::Borra(dir.filePath(nombre)).ok())
                borrados << nombre;
            break;
        }
    }
    return borrados;
}

ArchivoEnDisco::Resultado ArchivoPropio::Reserva::Toma(const QString& archivo)
{
    Libera();
    const QString ruta = RutaReserva(archivo);
    const QByteArray nombre = QFile::encodeName(ruta);
    // Never through a link; created readable and writable by every user of
    // the folder, so that each of them can take it.
    int fd = ::open(nombre.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0)
        ::fchmod(fd, 0666);
    else if (errno == EEXIST)
        fd = ::open(nombre.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {ruta, errno};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int numero = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        ::close(fd);
        return {ruta, numero};
    }
    // Still held at the end of the wait: the descriptor now belongs to the waiting thread.
    if (Bloquea(fd) == EAGAIN)
        return {ruta, EAGAIN};
    // Taken (a file system that keeps no locks lets it be taken too).
    mDescriptor = fd;
    return {ruta, 0};
}

void ArchivoPropio::Reserva::Libera()
{
    if (mDescriptor >= 0)
        ::close(mDescriptor);
    mDescriptor = -1;
}

QString ArchivoPropio::Motivo(const ArchivoEnDisco::Resultado& r)
{
    if (r.numero == ELOOP && ArchivoEnDisco::Enlace(r.ruta))
        return QStringLiteral("hay un enlace con ese nombre, y el programa no escribe a través de enlaces");
    return r.Motivo();
}
