#pragma once
// Reads the suite's settings files ("RT520kx.INI"): [section] lines and
// key=value lines. Our own reader rather than QSettings, whose INI format
// mangles the "|" and "_" that the suite puts in section names.
// Section and key names match without regard to case; the first match wins.
// A missing file, section or key, or a file that cannot be read (a pipe, a
// device, a folder, a file too large), gives the default. Values are trimmed and lose one pair of enclosing double quotes.
// The file is read in the suite's code page (Windows-1252), or as UTF-8 or
// UTF-16 when it starts with that byte-order mark.

#include "platform/ArchivoAcotado.h"

#include <QByteArray>
#include <QString>

class ArchivoIni {
public:
    // A relative file name is taken inside the program folder.
    static QString LeeValor(const QString& Archivo, const QString& Seccion, const QString& Clave,
                            const QString& PorDefecto = QString());

    // The largest settings or list file read; a bigger one is not the suite's.
    static constexpr qint64 TamanoMaximo = 4 * 1024 * 1024;

    // The settings file's bytes as LeeValor reads them (ArchivoAcotado, at
    // TamanoMaximo): a pipe, a device, a folder or a file too large is not read.
    static ArchivoAcotado::Lectura Lee(const QString& Archivo);

    // The text of a settings or list file: UTF-8 or UTF-16 after their
    // byte-order mark, else Windows-1252.
    static QString Texto(const QByteArray& bytes);
};
