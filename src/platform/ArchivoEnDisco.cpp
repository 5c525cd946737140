#include "platform/ArchivoEnDisco.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

using Llamada = ArchivoEnDisco::Llamada;

// The injected failure of this call, or 0 when the call is to run.
int Inyectada(Llamada llamada, const QString& ruta)
{
    return ArchivoEnDisco::Falla ? ArchivoEnDisco::Falla(llamada, ruta) : 0;
}

// Runs a call that answers -1 on failure; the error number, or 0.
template <typename F>
int Corre(Llamada llamada, const QString& ruta, F&& llamar)
{
    if (const int n = Inyectada(llamada, ruta))
        return n;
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

} // namespace

ArchivoEnDisco::Resultado ArchivoEnDisco::Graba(const QString& ruta, const QByteArray& bytes)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    int fd = -1;
    Resultado r{ruta, Corre(Llamada::Abrir, ruta, [&] {
                     fd = ::open(nombre.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
                     return fd;
                 })};
    if (!r.ok())
        return r;
    qint64 hecho = 0;
    while (r.ok() && hecho < bytes.size()) {
        ssize_t escritos = 0;
        r.numero = Corre(Llamada::Escribir, ruta, [&] {
            escritos = ::write(fd, bytes.constData() + hecho, size_t(qMin(kPieza, bytes.size() - hecho)));
            return escritos;
        });
        // A write that took nothing and said nothing: the disk is full.
        if (r.ok() && escritos == 0)
            r.numero = ENOSPC;
        hecho += escritos > 0 ? escritos : 0;
    }
    if (r.ok())
        r.numero = Corre(Llamada::Sincronizar, ruta, [&] { return ::fsync(fd); });
    // close is called once whatever it answers: the descriptor is gone either way.
    int cierre = Inyectada(Llamada::Cerrar, ruta);
    if (::close(fd) != 0 && cierre == 0 && errno != EINTR)
        cierre = errno;
    if (r.ok())
        r.numero = cierre;
    if (!r.ok())
        ::unlink(nombre.constData());
    return r;
}

ArchivoEnDisco::Resultado ArchivoEnDisco::Renombra(const QString& desde, const QString& hasta)
{
    const QByteArray a = QFile::encodeName(desde);
    const QByteArray b = QFile::encodeName(hasta);
    return {hasta, Corre(Llamada::Renombrar, hasta, [&] { return std::rename(a.constData(), b.constData()); })};
}

ArchivoEnDisco::Resultado ArchivoEnDisco::Borra(const QString& ruta)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    Resultado r{ruta, Corre(Llamada::Borrar, ruta, [&] { return ::unlink(nombre.constData()); })};
    if (r.numero == ENOENT)
        r.numero = 0;
    return r;
}

QString ArchivoEnDisco::Motivo(int numero)
{
    switch (numero) {
    case 0:
        return QString();
    case ENOSPC:
        return QStringLiteral("no queda espacio en el disco");
    case EDQUOT:
        return QStringLiteral("se agotó el espacio en disco asignado al usuario");
    case EIO:
        return QStringLiteral("error de entrada/salida del disco");
    case EROFS:
        return QStringLiteral("el disco o la carpeta es de sólo lectura");
    case EACCES:
    case EPERM:
        return QStringLiteral("no hay permiso para escribir en la carpeta");
    case ENOENT:
        return QStringLiteral("la carpeta no existe");
    case ENOTDIR:
        return QStringLiteral("la ruta no es una carpeta");
    case EISDIR:
        return QStringLiteral("hay una carpeta con ese nombre");
    case EFBIG:
        return QStringLiteral("el archivo es más grande de lo que admite el disco");
    case ENAMETOOLONG:
        return QStringLiteral("la ruta es demasiado larga");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("el archivo está en uso");
    default:
        return QStringLiteral("error %1 del sistema (%2)").arg(numero).arg(QString::fromLocal8Bit(std::strerror(numero)));
    }
}
