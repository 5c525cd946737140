#include "platform/LectorLineas.h"

#include "platform/ArchivoAcotado.h"
#include "platform/ArchivoEnDisco.h"
#include "platform/VB.h"

#include <cerrno>
#include <unistd.h>

LectorLineas::LectorLineas(const QString& ruta, qint64 maximo) : mArchivo(ruta), mMaximo(maximo)
{
    ArchivoAcotado::Lectura l;
    const int fd = ArchivoAcotado::Abre(ruta, maximo, l);
    if (fd < 0) {
        mFallo = l.Motivo(maximo);
        return;
    }
    mAbierto = mArchivo.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (!mAbierto) {
        mFallo = ArchivoEnDisco::Motivo(mArchivo, errno, true);
        ::close(fd);
    }
}

bool LectorLineas::Siguiente(QString& linea)
{
    if (!mAbierto || !mFallo.isEmpty() || mArchivo.atEnd())
        return false;
    // Room for the longest line allowed, its CR LF and the closing zero;
    // anything longer shows as a cut line. One buffer for every line: a new
    // one of that size a line would cost more than the line.
    if (mBuffer.isEmpty())
        mBuffer.resize(LargoMaximo + 4);
    const qint64 leidos = mArchivo.readLine(mBuffer.data(), mBuffer.size());
    QByteArray bytes = leidos > 0 ? QByteArray(mBuffer.constData(), qsizetype(leidos)) : QByteArray();
    if (bytes.isEmpty()) {
        const int numero = errno;
        mFallo = mArchivo.error() != QFileDevice::NoError ? ArchivoEnDisco::Motivo(mArchivo, numero, true)
                                                          : QStringLiteral("no se pudo leer el archivo");
        return false;
    }
    const bool completa = bytes.endsWith('\n');
    if (completa)
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    if (bytes.size() > LargoMaximo || (!completa && !mArchivo.atEnd())) {
        mFallo = QStringLiteral("una línea tiene más de %1 caracteres").arg(LargoMaximo);
        return false;
    }
    // A file that grew past its limit while it was read.
    if (mArchivo.pos() > mMaximo) {
        ArchivoAcotado::Lectura l;
        l.grande = true;
        l.tamano = mArchivo.pos();
        mFallo = l.Motivo(mMaximo);
        return false;
    }
    linea = vb::DeAnsi(bytes);
    return true;
}
