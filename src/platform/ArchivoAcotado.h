#pragma once
// A small file read whole at once. A file larger than files of its kind can
// be is refused before it is read, and no more than the limit is ever read
// (a file that grows meanwhile is refused too). Only a file is read: a pipe,
// a device or a folder under the name is refused without waiting for it.
#include <QByteArray>
#include <QString>

class ArchivoAcotado {
public:
    struct Lectura {
        QByteArray bytes;
        bool grande = false;   // larger than the limit
        qint64 tamano = 0;     // the file's size (at least the limit + 1 when it is large)
        QString error;         // why it could not be opened or read
        bool leido() const { return !grande && error.isEmpty(); }
        // Why it was not read, for the operator (`maximo`: the limit it was read with).
        QString Motivo(qint64 maximo) const;
    };
    static Lectura Lee(const QString& ruta, qint64 maximo);

    // Opens for reading, without waiting, a file no larger than `maximo`: its
    // descriptor, or -1 with `l` telling why (a pipe, a device, a folder, a
    // file too large, or the system's error). `l.tamano` is the file's size.
    static int Abre(const QString& ruta, qint64 maximo, Lectura& l);
};
