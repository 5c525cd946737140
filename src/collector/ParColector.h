#pragma once
// "OCCABE.DAT" and "OCDETA.DAT" put into a folder as one pair, through
// `ArchivoEnDisco`. Both are first written whole under the program's own
// temporary names; then the old pair is moved aside, the new detail file put
// in place, the header file last, and the old pair removed. Whenever the
// program stops, a folder holding "OCCABE.DAT" holds the "OCDETA.DAT" of the
// same export (the import refuses a folder without a header). When a step
// fails, the old pair is put back as it was and nothing of the new one stays.
// Every other file of the folder is left alone.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class ParColector {
public:
    struct Resultado {
        bool puesto = false;
        QString error;   // for the operator: which file, why, and how the folder was left
    };
    static Resultado Pone(const QString& Carpeta, const QByteArray& Cabecera, const QByteArray& Detalle);

    // Files of the folder named as one of the pair in other letter case, which
    // the collector's side may take for it.
    static QStringList OtrasMayusculas(const QString& Carpeta);

    // Called after each step that changes the folder (1 both files written
    // under temporary names, 2 old header aside, 3 old detail aside, 4 new
    // detail in place, 5 new header in place): tests stop there, as a kill would.
    static inline std::function<void(int Paso)> TrasPaso;
};
