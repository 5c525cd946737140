/*
 * Carries out checked file writes, appends, renames, links, removals and folder syncs. Each system
 * call goes through Corre, which first asks the test hooks Falla and SinSegundosNombres for an
 * injected error and then repeats the call on EINTR, so every operation reports one error number
 * in a Resultado. A write runs Abre, then EscribeYSincroniza, then Cierra, and GrabaAbriendo and
 * Crea unlink a file written only in part. Crea also takes a whole-file record lock that the
 * Abierto keeps until its Cierra or destructor closes the descriptor, and Reservado asks about
 * that lock from another descriptor. Motivo turns error numbers and Qt file errors into Spanish
 * reasons.
 */
#include "platform/ArchivoEnDisco.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Llamada = ArchivoEnDisco::Llamada;

// The injected failure of this call, or 0 when the call is to run.
int Inyectada(Llamada llamada, const QString& ruta)
{
    // Falla is asked first and its nonzero answer wins, so SinSegundosNombres is consulted only
    // when Falla lets the call run.
    if (const int n = ArchivoEnDisco::Falla ? ArchivoEnDisco::Falla(llamada, ruta) : 0)
        return n;
    // SinSegundosNombres applies only to Enlazar calls and answers EPERM, which SinEnlaces counts
    // as a file system without second names.
    const bool sinEnlaces =
        llamada == Llamada::Enlazar && ArchivoEnDisco::SinSegundosNombres && ArchivoEnDisco::SinSegundosNombres(ruta);
    return sinEnlaces ? EPERM : 0;
}

// Runs a call that answers -1 on failure; the error number, or 0.
template <typename F>
int Corre(Llamada llamada, const QString& ruta, F&& llamar)
{
    // An injected error skips the real call entirely, so nothing on disk changes for it.
    if (const int n = Inyectada(llamada, ruta))
        return n;
    // A call interrupted by a signal is simply repeated; any other failure returns the errno read
    // right after it, before anything else can overwrite it.
    for (;;) {
        if (llamar() != -1)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

// Large writes go in pieces, so that a disk failing half way through a file
// is a failure of one of its writes.
constexpr qint64 kPieza = 64 * 1024;

// Opens (creating) the file for writing; the error number, or 0.
int Abre(const QString& ruta, const QByteArray& nombre, int banderas, int& fd)
{
    // The descriptor comes back through fd, set only inside the lambda, so an injected failure
    // leaves it at -1 as the caller set it; the mode 0666 is reduced by the process umask.
    return Corre(Llamada::Abrir, ruta, [&] {
        fd = ::open(nombre.constData(), banderas | O_CLOEXEC, 0666);
        return fd;
    });
}

// Writes every byte and syncs them; the error number, or 0.
int EscribeYSincroniza(int fd, const QString& ruta, const QByteArray& bytes)
{
    int numero = 0;
    qint64 hecho = 0;
    // The loop stops at the first error, and each pass writes at most kPieza bytes: 150000 bytes
    // go as 65536, 65536 and 18928, and a shorter write is resumed from hecho.
    while (numero == 0 && hecho < bytes.size()) {
        ssize_t escritos = 0;
        numero = Corre(Llamada::Escribir, ruta, [&] {
            escritos = ::write(fd, bytes.constData() + hecho, size_t(qMin(kPieza, bytes.size() - hecho)));
            return escritos;
        });
        // A write that took nothing and said nothing: the disk is full.
        if (numero == 0 && escritos == 0)
            numero = ENOSPC;
        // On failure escritos is -1, or still 0 for an injected failure, so hecho never moves
        // backwards.
        hecho += escritos > 0 ? escritos : 0;
    }
    // fsync runs only when every byte went out, because a disk that took buffered bytes can still
    // refuse them here, and that refusal marks the file as not written.
    if (numero == 0)
        numero = Corre(Llamada::Sincronizar, ruta, [&] { return ::fsync(fd); });
    return numero;
}

// Closes a file written; the error number, or 0. close is called once whatever
// it answers: the descriptor is gone either way.
int Cierra(int fd, const QString& ruta)
{
    // An injected close failure is reported, yet the real close still runs so the descriptor is
    // released; EINTR is not taken for a failure and close is not repeated.
    int cierre = Inyectada(Llamada::Cerrar, ruta);
    if (::close(fd) != 0 && cierre == 0 && errno != EINTR)
        cierre = errno;
    return cierre;
}

// The record lock of the whole file, for writing.
struct flock Registro(short tipo)
{
    // A start of 0 from SEEK_SET with l_len 0 covers the whole file however long it grows, and
    // l_pid stays 0, as open file description locks require.
    struct flock l {};
    l.l_type = tipo;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0;
    return l;
}

ArchivoEnDisco::Datos DatosDe(const struct stat& st, bool soloLectura)
{
    using Tipo = ArchivoEnDisco::Datos::Tipo;
    ArchivoEnDisco::Datos d;
    d.tipo = S_ISREG(st.st_mode) ? Tipo::Archivo : S_ISDIR(st.st_mode) ? Tipo::Carpeta : Tipo::Otro;
    d.soloLectura = soloLectura;
    // Seconds and nanoseconds are joined into one count, so 5 s and 250 ns give 5000000250.
    d.modificado = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    d.dispositivo = quint64(st.st_dev);
    d.nodo = quint64(st.st_ino);
    return d;
}

// Writes the whole file opened with `banderas`; a file written in part is removed.
ArchivoEnDisco::Resultado GrabaAbriendo(const QString& ruta, const QByteArray& bytes, int banderas)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    int fd = -1;
    // Without waiting: a pipe under the name fails instead of holding the open.
    ArchivoEnDisco::Resultado r{ruta, Abre(ruta, nombre, banderas | O_NONBLOCK, fd)};
    if (!r.ok())
        return r;
    // Whatever the write answers, the file is closed next, and a write error keeps precedence over
    // a close error.
    r.numero = EscribeYSincroniza(fd, ruta, bytes);
    const int cierre = Cierra(fd, ruta);
    if (r.ok())
        r.numero = cierre;
    // The file is removed by name after it is closed, so a file left part-written is not taken for
    // a whole one; the unlink's own result is not checked.
    if (!r.ok())
        ::unlink(nombre.constData());
    return r;
}
} // namespace

ArchivoEnDisco::Resultado ArchivoEnDisco::Graba(const QString& ruta, const QByteArray& bytes)
{
    // O_TRUNC empties an existing file first, so none of an earlier, longer content survives past
    // the new bytes; a link under the name is followed.
    return GrabaAbriendo(ruta, bytes, O_WRONLY | O_CREAT | O_TRUNC);
}

ArchivoEnDisco::Resultado ArchivoEnDisco::GrabaNuevo(const QString& ruta, const QByteArray& bytes)
{
    // Because O_EXCL means this call created the file, the unlink after a failure in GrabaAbriendo
    // can only remove this call's own file.
    return GrabaAbriendo(ruta, bytes, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
}

ArchivoEnDisco::Resultado ArchivoEnDisco::Agrega(const QString& ruta, const QByteArray& bytes, bool sigueEnlaces)
{
    // The bytes are wrapped in a function that ignores the Extremos, so both overloads share one
    // path and every check.
    return Agrega(ruta, [&](const Extremos&) { return bytes; }, sigueEnlaces);
}

ArchivoEnDisco::Resultado ArchivoEnDisco::Agrega(const QString& ruta,
                                                 const std::function<QByteArray(const Extremos&)>& bytes,
                                                 bool sigueEnlaces)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    int fd = -1;
    // Without waiting: a pipe nobody reads fails (ENXIO) instead of holding the open.
    const int banderas = O_APPEND | O_CREAT | O_NONBLOCK | (sigueEnlaces ? 0 : O_NOFOLLOW);
    // Reading and writing are asked for first, so that the ends can be read with pread on the same
    // descriptor.
    Resultado r{ruta, Abre(ruta, nombre, banderas | O_RDWR, fd)};
    // A file this user may write but not read still takes the bytes, its ends unknown.
    bool legible = true;
    // Only EACCES falls back to write-only; e.tamano is then -1, so the callback is told the ends
    // are unknown.
    if (r.numero == EACCES) {
        legible = false;
        r.numero = Abre(ruta, nombre, banderas | O_WRONLY, fd);
    }
    if (!r.ok())
        return r;
    // Only a file takes the bytes: a pipe that someone reads, or a device, is left alone.
    struct stat st {};
    // fstat on the open descriptor checks the very file that will be written, not whatever the
    // name points to later.
    if (::fstat(fd, &st) != 0)
        r.numero = errno;
    else if (!S_ISREG(st.st_mode))
        r.numero = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    if (r.ok()) {
        Extremos e;
        e.tamano = legible ? qint64(st.st_size) : -1;
        // pread leaves the file offset alone; a read failure sets e.tamano to -1 for the callback,
        // and a short read shortens the bytes.
        auto lee = [&](qint64 desde, qint64 n) {
            QByteArray b(n, '\0');
            ssize_t leidos = -1;
            do
                leidos = ::pread(fd, b.data(), size_t(n), off_t(desde));
            while (leidos < 0 && errno == EINTR);
            if (leidos < 0)
                e.tamano = -1;
            b.resize(leidos > 0 ? leidos : 0);
            return b;
        };
        // For a 10-byte file with Ancho 4, inicio holds bytes 0 to 3 and fin bytes 6 to 9; a
        // 3-byte file gives the same 3 bytes in both.
        if (e.tamano > 0) {
            const qint64 n = qMin<qint64>(Extremos::Ancho, e.tamano);
            e.inicio = lee(0, n);
            e.fin = lee(e.tamano - n, n);
        }
        // The callback runs after both reads, so it already sees a tamano of -1 left by a failed
        // read.
        r.numero = EscribeYSincroniza(fd, ruta, bytes(e));
    }
    // The file is closed in every case once opened, even after a failed fstat or type check; an
    // earlier failure keeps its number over the close's.
    const int cierre = Cierra(fd, ruta);
    if (r.ok())
        r.numero = cierre;
    // An append that fails leaves the file in place; nothing is unlinked here.
    return r;
}

ArchivoEnDisco::Resultado ArchivoEnDisco::Renombra(const QString& desde, const QString& hasta)
{
    const QByteArray a = QFile::encodeName(desde);
    const QByteArray b = QFile::encodeName(hasta);
    // std::rename replaces an existing target, and the result names hasta as the file the failure
    // is about.
    return {hasta, Corre(Llamada::Renombrar, hasta, [&] { return std::rename(a.constData(), b.constData()); })};
}

ArchivoEnDisco::Resultado ArchivoEnDisco::Mueve(const QString& desde, const QString& hasta)
{
    const QByteArray a = QFile::encodeName(desde);
    const QByteArray b = QFile::encodeName(hasta);
    return {hasta, Corre(Llamada::Renombrar, hasta, [&] {
                // RENAME_NOREPLACE has the kernel refuse an existing target with EEXIST in the
                // same step as the rename.
                if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
                    return 0;
                // Only the answers meaning the flag or call is unsupported go to the fallbacks;
                // any other error, EEXIST included, stands.
                if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                    return -1;
                // A file system that cannot refuse the name: a second name
                // (refused where one stands), then the first one goes.
                if (::link(a.constData(), b.constData()) == 0)
                    return ::unlink(a.constData());
                // Where second names are refused, the name is checked with lstat before the
                // rename, so even a link that leads nowhere counts as standing there.
                if (!SinEnlaces(errno))
                    return -1;
                struct stat st {};
                if (::lstat(b.constData(), &st) == 0) {
                    errno = EEXIST;
                    return -1;
                }
                return std::rename(a.constData(), b.constData());
            })};
}

ArchivoEnDisco::Resultado ArchivoEnDisco::Borra(const QString& ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    Resultado r{ruta, Corre(Llamada::Borrar, ruta, [&] { return ::unlink(nombre.constData()); })};
    // ENOENT means the file is already absent and counts as removed, so Borra can be repeated.
    if (r.numero == ENOENT)
        r.numero = 0;
    return r;
}

ArchivoEnDisco::Resultado ArchivoEnDisco::Enlaza(const QString& desde, const QString& hasta)
{
    const QByteArray a = QFile::encodeName(desde);
    const QByteArray b = QFile::encodeName(hasta);
    return {hasta, Corre(Llamada::Enlazar, hasta, [&] { return ::link(a.constData(), b.constData()); })};
}

bool ArchivoEnDisco::SinEnlaces(int numero)
{
    // EMLINK, too many names on one file, is counted with the refusals, so callers take the same
    // fallback.
    return numero == EPERM || numero == EOPNOTSUPP || numero == ENOTSUP || numero == ENOSYS || numero == EMLINK;
}

ArchivoEnDisco::Resultado ArchivoEnDisco::SincronizaCarpeta(const QString& carpeta)
{
    const QByteArray nombre = QFile::encodeName(carpeta);
    Resultado r{carpeta, Corre(Llamada::SincronizarCarpeta, carpeta, [&] {
                    // The folder is opened read-only because fsync needs a descriptor of it, and
                    // O_DIRECTORY makes any other kind fail with ENOTDIR.
                    const int fd = ::open(nombre.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                    if (fd < 0)
                        return -1;
                    const int s = ::fsync(fd);
                    // errno is saved across close so that Corre sees fsync's error, not close's.
                    const int e = errno;
                    ::close(fd);
                    errno = e;
                    return s;
                })};
    // These answers mean the file system cannot sync a folder, which counts as success.
    if (r.numero == EINVAL || r.numero == EOPNOTSUPP || r.numero == ENOTSUP)
        r.numero = 0;
    return r;
}

ArchivoEnDisco::Abierto::~Abierto()
{
    Cierra();
}

void ArchivoEnDisco::Abierto::Cierra()
{
    // Calling it again does nothing; closing the descriptor gives up the record lock along with
    // it.
    if (mDescriptor >= 0)
        ::close(mDescriptor);
    mDescriptor = -1;
    mReservado = false;
}

ArchivoEnDisco::Resultado ArchivoEnDisco::Crea(const QString& ruta,
                                               const std::function<QByteArray(bool Reservado)>& contenido,
                                               Abierto& archivo)
{
    // Any file the Abierto held is closed first, giving up its lock before a new file is made.
    archivo.Cierra();
    const QByteArray nombre = QFile::encodeName(ruta);
    int fd = -1;
    Resultado r{ruta, Abre(ruta, nombre, O_RDWR | O_CREAT | O_EXCL, fd)};
    if (!r.ok())
        return r;
    // A lock of the open file description, so that another open file of this
    // program sees it too; the older per-program lock where it is not known.
    struct flock l = Registro(F_WRLCK);
    // F_SETLK does not wait, so a lock held elsewhere leaves reservado false at once.
    bool reservado = ::fcntl(fd, F_OFD_SETLK, &l) == 0;
    // EINVAL means the kernel does not know open file description locks; any other refusal keeps
    // reservado false.
    if (!reservado && errno == EINVAL) {
        l = Registro(F_WRLCK);
        reservado = ::fcntl(fd, F_SETLK, &l) == 0;
    }
    // The content is asked for after the lock so it can depend on whether the lock was granted; a
    // null function writes nothing but the file is still synced.
    r.numero = EscribeYSincroniza(fd, ruta, contenido ? contenido(reservado) : QByteArray());
    // On failure the name is removed before the descriptor is closed, and the Abierto stays
    // closed.
    if (!r.ok()) {
        ::unlink(nombre.constData());
        ::close(fd);
        return r;
    }
    // Only a file written and synced whole is handed to the Abierto, which then owns the
    // descriptor and closes it.
    archivo.mDescriptor = fd;
    archivo.mReservado = reservado;
    archivo.mRuta = ruta;
    return r;
}

ArchivoEnDisco::Resultado ArchivoEnDisco::Toca(const Abierto& archivo)
{
    // A null times pointer sets both the access and the modification time to the present time.
    return {archivo.mRuta, Corre(Llamada::Tocar, archivo.mRuta, [&] { return ::futimens(archivo.mDescriptor, nullptr); })};
}

std::optional<bool> ArchivoEnDisco::Reservado(const QString& ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    // Without waiting: a pipe under the name would hold the open.
    const int fd = ::open(nombre.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Any open failure, a missing file included, is answered with nullopt.
    if (fd < 0)
        return std::nullopt;
    // Only the open file description's lock is asked: closing this descriptor
    // never gives up a lock this program holds through another one.
    struct flock l = Registro(F_WRLCK);
    std::optional<bool> r;
    // F_OFD_GETLK changes l_type only when a conflicting lock is held, and F_UNLCK means none; a
    // failing call leaves r empty.
    if (::fcntl(fd, F_OFD_GETLK, &l) == 0)
        r = l.l_type != F_UNLCK;
    ::close(fd);
    return r;
}

ArchivoEnDisco::Datos ArchivoEnDisco::Examina(const QString& ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    struct stat st {};
    if (::stat(nombre.constData(), &st) != 0)
        return Datos();
    // Only a regular file can be read-only here: either no one has a write bit, or faccessat
    // refuses write access to the effective user.
    const bool soloLectura =
        S_ISREG(st.st_mode) && ((st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, nombre.constData(), W_OK, AT_EACCESS) != 0);
    return DatosDe(st, soloLectura);
}

ArchivoEnDisco::Datos ArchivoEnDisco::Examina(const Abierto& archivo)
{
    struct stat st {};
    // A closed Abierto gives an empty Datos, as a missing name does.
    if (archivo.mDescriptor < 0 || ::fstat(archivo.mDescriptor, &st) != 0)
        return Datos();
    // soloLectura is false because Crea opened the descriptor for reading and writing.
    return DatosDe(st, false);
}

bool ArchivoEnDisco::Ocupado(const QString& ruta)
{
    struct stat st {};
    // lstat does not follow a last link, so a link that leads nowhere still counts.
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0;
}

bool ArchivoEnDisco::Enlace(const QString& ruta)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool ArchivoEnDisco::MismoArchivo(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    // Both names must stat, the first must be a regular file, and device and inode must match; a
    // link is compared as itself, not as its target.
    return ::lstat(QFile::encodeName(a).constData(), &sa) == 0 && ::lstat(QFile::encodeName(b).constData(), &sb) == 0
           && S_ISREG(sa.st_mode) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString ArchivoEnDisco::Motivo(int numero, bool lectura)
{
    // Every reason the program gives for a file is Spanish: the system's own
    // words are English, and a number alone is all that is left of one not here.
    switch (numero) {
    // 0 gives an empty reason, matching a Resultado that succeeded.
    case 0:
        return QString();
    case ENOSPC:
        return QStringLiteral("no queda espacio en el disco");
    case EDQUOT:
        return QStringLiteral("se agotó el espacio en disco asignado al usuario");
    case EIO:
        return QStringLiteral("error de entrada/salida del disco");
    case EREMOTEIO:
        return QStringLiteral("error de entrada/salida en el servidor de la carpeta compartida");
    case EROFS:
        return QStringLiteral("el disco o la carpeta es de sólo lectura");
    case EACCES:
    case EPERM:
        // When writing, the missing permission is taken to be the folder's.
        return lectura ? QStringLiteral("no hay permiso para leer el archivo")
                       : QStringLiteral("no hay permiso para escribir en la carpeta");
    case ENOENT:
        return lectura ? QStringLiteral("el archivo no existe") : QStringLiteral("la carpeta no existe");
    case ENOTDIR:
        return QStringLiteral("la ruta no es una carpeta");
    case EISDIR:
        return QStringLiteral("hay una carpeta con ese nombre");
    case ENXIO:
    case ENODEV:
    case ESPIPE:
        return QStringLiteral("lo que hay con ese nombre no es un archivo común (es un dispositivo, una tubería o una "
                              "conexión)");
    case ELOOP:
        return QStringLiteral("el nombre es un enlace que vuelve sobre sí mismo (demasiados enlaces seguidos)");
    case EFBIG:
    case EOVERFLOW:
        return QStringLiteral("el archivo es más grande de lo que admite el disco");
    case ENAMETOOLONG:
        return QStringLiteral("la ruta es demasiado larga");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("el archivo está en uso");
    case EAGAIN:
        return QStringLiteral("el archivo está ocupado por otro programa");
    case EEXIST:
        return QStringLiteral("ya hay un archivo con ese nombre");
    case ENOTEMPTY:
        return QStringLiteral("la carpeta no está vacía");
    case EXDEV:
        return QStringLiteral("el archivo y su nuevo nombre están en discos distintos");
    case EMLINK:
        return QStringLiteral("el archivo o la carpeta ya tiene demasiados nombres");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("hay demasiados archivos abiertos en el equipo");
    case ENOMEM:
    case ENOBUFS:
        return QStringLiteral("no queda memoria libre en el equipo");
    case ENOLCK:
        return QStringLiteral("el disco no pudo reservar el archivo (no le quedan reservas)");
    case EINVAL:
    case ENOSYS:
    case EOPNOTSUPP:
        return QStringLiteral("el disco no admite esa operación");
    case ENOMEDIUM:
    case EMEDIUMTYPE:
        return QStringLiteral("no hay un disco en la unidad, o no se puede leer");
    case ESTALE:
        return QStringLiteral("el archivo ya no está en el servidor de la carpeta compartida");
    case ETIMEDOUT:
        return QStringLiteral("el servidor de la carpeta compartida no respondió a tiempo");
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case ENOTCONN:
    case ECONNRESET:
    case ECONNABORTED:
    case ECONNREFUSED:
    case EPIPE:
    case ESHUTDOWN:
    case ENOLINK:
        return QStringLiteral("se perdió la conexión con el servidor de la carpeta compartida");
    case EKEYEXPIRED:
    case EKEYREVOKED:
    case EKEYREJECTED:
    case ENOKEY:
        return QStringLiteral("el servidor de la carpeta compartida no aceptó la autorización de este usuario");
    case EINTR:
    case ECANCELED:
        return QStringLiteral("la operación se interrumpió");
    case EUCLEAN:
    case EBADMSG:
        return QStringLiteral("el disco tiene errores en su estructura");
    default:
        // Any number not listed keeps only its value, such as "error 9999 del sistema".
        return QStringLiteral("error %1 del sistema").arg(numero);
    }
}

QString ArchivoEnDisco::Motivo(const QFileDevice& archivo, int numero, bool lectura)
{
    // The number read right after the failing call is the file's only when
    // the file tells the same error: else only the kind of failure is known.
    if (numero != 0 && archivo.errorString() == qt_error_string(numero))
        return Motivo(numero, lectura);
    switch (archivo.error()) {
    case QFileDevice::NoError:
        return QString();
    case QFileDevice::ReadError:
        return QStringLiteral("no se pudo leer el archivo");
    case QFileDevice::WriteError:
        return QStringLiteral("no se pudo escribir el archivo");
    case QFileDevice::OpenError:
        return QStringLiteral("no se pudo abrir el archivo");
    case QFileDevice::PermissionsError:
        return Motivo(EACCES, lectura);
    case QFileDevice::ResourceError:
        return QStringLiteral("faltan recursos en el equipo (espacio en disco, memoria o archivos abiertos)");
    case QFileDevice::TimeOutError:
        return Motivo(ETIMEDOUT, lectura);
    case QFileDevice::PositionError:
        return QStringLiteral("no se pudo ir a una posición del archivo");
    case QFileDevice::ResizeError:
        return QStringLiteral("no se pudo cambiar el tamaño del archivo");
    case QFileDevice::RemoveError:
        return QStringLiteral("no se pudo borrar el archivo");
    case QFileDevice::RenameError:
        return QStringLiteral("no se pudo cambiar el nombre del archivo");
    case QFileDevice::CopyError:
        return QStringLiteral("no se pudo copiar el archivo");
    case QFileDevice::AbortError:
        return QStringLiteral("la operación se interrumpió");
    case QFileDevice::FatalError:
    case QFileDevice::UnspecifiedError:
        break;
    }
    // FatalError, UnspecifiedError and any value not listed end here.
    return QStringLiteral("error del sistema al usar el archivo");
}
