#include "platform/ArchivoAcotado.h"

#include "platform/ArchivoEnDisco.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ArchivoAcotado::Lectura ArchivoAcotado::Lee(const QString& ruta, qint64 maximo)
{
    Lectura l;
    // Opened without waiting, and read only when it is a file: a pipe or a
    // device under the name would hold the program in the open (or the read)
    // until another program wrote into it.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int numero = errno;
        l.error = numero == ENOENT                       ? QStringLiteral("el archivo no existe")
                  : numero == EACCES || numero == EPERM ? QStringLiteral("no hay permiso para leer el archivo")
                                                         : ArchivoEnDisco::Motivo(numero);
        return l;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        l.error = S_ISDIR(st.st_mode) ? QStringLiteral("es una carpeta") : QStringLiteral("no es un archivo común");
        ::close(fd);
        return l;
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        l.error = f.errorString();
        return l;
    }
    l.tamano = f.size();
    if (l.tamano > maximo) {
        l.grande = true;
        return l;
    }
    l.bytes = f.read(maximo + 1);
    if (f.error() != QFileDevice::NoError) {
        l.error = f.errorString();
        l.bytes.clear();
    } else if (l.bytes.size() > maximo) {
        l.grande = true;
        l.tamano = qMax(l.tamano, qint64(l.bytes.size()));
        l.bytes.clear();
    }
    return l;
}
