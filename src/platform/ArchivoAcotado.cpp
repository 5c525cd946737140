#include "platform/ArchivoAcotado.h"

#include "platform/ArchivoEnDisco.h"
#include "platform/VB.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int ArchivoAcotado::Abre(const QString& ruta, qint64 maximo, Lectura& l)
{
    // Opened without waiting, and used only when it is a file: a pipe or a
    // device under the name would hold the program in the open (or the read)
    // until another program wrote into it, or never end.
    const int fd = ::open(QFile::encodeName(ruta).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        l.error = ArchivoEnDisco::Motivo(errno, true);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        l.error = S_ISDIR(st.st_mode) ? QStringLiteral("es una carpeta") : QStringLiteral("no es un archivo común");
        ::close(fd);
        return -1;
    }
    l.tamano = st.st_size;
    if (l.tamano > maximo) {
        l.grande = true;
        ::close(fd);
        return -1;
    }
    return fd;
}

QString ArchivoAcotado::Lectura::Motivo(qint64 maximo) const
{
    if (!grande)
        return error;
    return QStringLiteral("el archivo ocupa %1 bytes, más de los %2 que puede tener un archivo de su clase")
        .arg(vb::Format(double(tamano), QStringLiteral("#,##0")), vb::Format(double(maximo), QStringLiteral("#,##0")));
}

ArchivoAcotado::Lectura ArchivoAcotado::Lee(const QString& ruta, qint64 maximo)
{
    Lectura l;
    const int fd = Abre(ruta, maximo, l);
    if (fd < 0)
        return l;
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
