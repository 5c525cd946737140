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
        l.error = ArchivoEnDisco::Motivo(errno, true);
        return l;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        l.error = S_ISDIR(st.st_mode) ? QStringLiteral("es una carpeta") : QStringLiteral("no es un archivo común");
        ::close(fd);
        return l;
    }
    l.tamano = st.st_size;
    if (l.tamano > maximo) {
        l.grande = true;
        ::close(fd);
        return l;
    }
    // Read by the system's calls, so that a failure keeps its error number.
    l.bytes.resize(qsizetype(qMin<qint64>(maximo + 1, qMax<qint64>(l.tamano + 1, 4096))));
    qint64 leidos = 0;
    for (;;) {
        if (leidos == l.bytes.size()) {
            if (leidos > maximo)
                break;
            l.bytes.resize(qsizetype(qMin<qint64>(maximo + 1, leidos * 2)));
        }
        const ssize_t n = ::read(fd, l.bytes.data() + leidos, size_t(l.bytes.size() - leidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            l.error = ArchivoEnDisco::Motivo(errno, true);
            break;
        }
        if (n == 0)
            break;
        leidos += n;
    }
    ::close(fd);
    if (!l.error.isEmpty()) {
        l.bytes.clear();
        return l;
    }
    l.bytes.truncate(qsizetype(leidos));
    if (leidos > maximo) {
        // It grew while it was read.
        l.grande = true;
        l.tamano = qMax(l.tamano, leidos);
        l.bytes.clear();
    }
    return l;
}
