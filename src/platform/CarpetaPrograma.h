#pragma once
// The program folder: where BASES.TXT, DVERR.LOG, the settings file, the
// lookup files and the report definitions live. It must be writable:
// $VELMORA_CARPETA when set, else the executable's folder when it can be
// written, else the user's data folder (created on first use).

#include <QString>

class CarpetaPrograma {
public:
    // The folder, without a closing "/".
    static QString Ruta();
    // The full path of a file of the program folder. A name given in the
    // suite's form with "\" is read with "/"; an absolute name is kept. When
    // no file has the exact name but one differs from it only in letter case,
    // that one is returned.
    static QString Archivo(const QString& nombre);
};
