#pragma once
// Reads the suite's settings files ("RT520kx.INI"): [section] lines and
// key=value lines. Our own reader rather than QSettings, whose INI format
// mangles the "|" and "_" that the suite puts in section names.
// Section and key names match without regard to case; the first match wins.
// A missing file, section or key, or a file that cannot be read, gives the
// default. Values are trimmed and lose one pair of enclosing double quotes.
// The file is read in the suite's code page (Windows-1252), or as UTF-8 when
// it starts with a UTF-8 byte-order mark.

#include <QString>

class ArchivoIni {
public:
    // A relative file name is taken inside the program folder.
    static QString LeeValor(const QString& Archivo, const QString& Seccion, const QString& Clave,
                            const QString& PorDefecto = QString());
};
