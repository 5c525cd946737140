#pragma once
// "OCCABE.DAT" and "OCDETA.DAT" put into a folder as one pair, through
// `ArchivoEnDisco`, while the folder is held (`BloqueoColector`).
//
// An export marks itself in progress ("OCCABE.DAT.~velmora-en-curso-<id>~")
// and writes both files whole under temporary names of its own
// ("….~velmora-nuevo-<id>~"); then it moves the earlier pair aside
// ("….~velmora-anterior~", the header first), gives the new detail file its
// name, the header last (a second name of the temporary file, so that what a
// stopped export put in place is known for its own), sets the earlier pair
// apart as replaced, syncs the folder, and only then removes its mark: from
// that moment the new pair is the folder's. The folder is synced again, and
// what is left over removed.
//
// Whenever the program stops, a folder holding "OCCABE.DAT" holds the
// "OCDETA.DAT" of the same export. A stopped export (its mark still there)
// is undone by whoever finds it first under the hold (the next export, its
// Reintentar, the import): what it put in place is removed, and the earlier
// pair goes back under its own names where those are free, the detail file
// first. A file set aside is never removed while it is the only copy of the
// earlier pair. Every other file of the folder is left alone.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class BloqueoColector;

class ParColector {
public:
    struct Resultado {
        bool puesto = false;
        QString error;   // for the operator: which file, why, and what the folder holds
    };
    // Under the folder's hold. A read-only "OCCABE.DAT" or "OCDETA.DAT", or a
    // folder of either name, is refused before anything is written.
    static Resultado Pone(const QString& Carpeta, const QByteArray& Cabecera, const QByteArray& Detalle,
                          BloqueoColector& Bloqueo);

    // What undoing the stopped exports found in a folder (under its hold).
    struct Recuperacion {
        QStringList devueltos;   // paths given back their own names
        QStringList desde;       // the names they stood under
        QStringList apartados;   // set-aside files that stay where they are
        QStringList fallas;      // why they could not go back
        bool completa() const { return apartados.isEmpty(); }
        // For the operator: what was given back, and what stays set aside
        // ("" when nothing was found).
        QString Nota() const;
    };
    static Recuperacion Recupera(const QString& Carpeta);
    // The pair a stopped export set aside, for who cannot give it back
    // (`Motivo`: why).
    static Recuperacion Apartados(const QString& Carpeta, const QString& Motivo);

    // Files of the folder named as one of the pair in other letter case, which
    // the collector's side may take for it.
    static QStringList OtrasMayusculas(const QString& Carpeta);

    // Called after each step that changes the folder (1 the mark and both
    // files written under temporary names, 2 old header aside, 3 old detail
    // aside, 4 new detail in place, 5 new header in place, 6 old pair set
    // apart as replaced, 7 folder synced, 8 mark removed, 9 folder synced, 10
    // what is left over removed): tests stop there, as a kill would.
    static inline std::function<void(int Paso)> TrasPaso;
    static constexpr int Pasos = 10;
};
