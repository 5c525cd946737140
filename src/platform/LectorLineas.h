#pragma once
// A text file of the suite (Windows-1252) read one line at a time, so that a big
// file costs one line of memory however long it is. A line longer than
// LargoMaximo bytes is not one of the suite's: the reading stops there, as it
// does on a read failure, and Fallo() says why. Only a file is read (opened
// without waiting: a pipe, a device or a folder under the name is refused), and
// none larger than the limit it is opened with.
#include <QFile>
#include <QString>

#include <limits>

class LectorLineas {
public:
    static constexpr qint64 LargoMaximo = 64 * 1024;

    explicit LectorLineas(const QString& ruta, qint64 maximo = std::numeric_limits<qint64>::max());

    // False when the file cannot be opened for reading (Fallo() says why).
    bool Abierto() const { return mAbierto; }

    // The next line without its line break (LF, or CR LF); a last line without
    // one counts. False at the end of the file and on a failure.
    bool Siguiente(QString& linea);

    // Empty while the reading went well; otherwise what stopped it.
    const QString& Fallo() const { return mFallo; }

private:
    QFile mArchivo;
    bool mAbierto = false;
    qint64 mMaximo;
    QByteArray mBuffer;
    QString mFallo;
};
