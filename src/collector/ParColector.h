#pragma once
// "OCCABE.DAT" and "OCDETA.DAT" put into a folder as one pair, with the
// export's tie of its rows to their order lines (`AtaduraColector`, a file of
// its own beside them), through `ArchivoEnDisco`, while the folder is held
// (`BloqueoColector`).
//
// An export marks itself in progress ("OCCABE.DAT.~velmora-en-curso-<id>~",
// which says what its lines are to be marked with) and writes the three
// files whole under temporary names of its own ("….~velmora-nuevo-<id>~");
// then it moves the earlier pair and its tie aside under names of its own
// ("….~velmora-anterior-<id>~", the header first), gives the new tie and
// detail file their names, the header last (a second name of the temporary
// file, so that what a stopped export put in place is known for its own),
// sets the earlier ones apart as replaced ("….~velmora-reemplazado-<id>~")
// and syncs the folder. No step gives a file a name that stands, and the hold
// is checked before each. The earlier pair is given up only once the
// export's lines are marked (`Entrega`: the mark renamed
// "….~velmora-entregada-<id>~" first); a marking that fails undoes the
// export (`Retira`).
//
// Whenever the program stops, a folder holding "OCCABE.DAT" holds the
// "OCDETA.DAT" and the tie of the same export (or no tie: a pair an earlier
// version wrote). A stopped export (its mark still there)
// is settled by whoever finds it first under the hold (the next export, its
// Reintentar, the import), by its mark or else by what the database holds
// (`Juez`): its lines marked, its pair stays and the earlier pair's set-aside copy goes; not
// marked, what it put in place is removed and the earlier pair goes back
// under its own names where those are free, the detail file first, the
// header only beside its own detail and tie; when the
// database (or its mark) cannot be read, everything of it stays as it is and
// nothing more is done in the folder until a holder can judge it. A file set
// aside is never removed while it is the only copy of the earlier pair. Every
// other file of the folder is left alone.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class BloqueoColector;

class ParColector {
public:
    struct Resultado {
        bool puesto = false;
        QString error;   // for the operator: which file, why, and what the folder holds
    };
    // Whether the lines a stopped export was to mark (what its mark says) are
    // marked: nullopt when the database cannot tell, and the export is left
    // as it stands for a holder that can read it.
    using Juez = std::function<std::optional<bool>(const QByteArray& Registro)>;

    // One export's pair, under the folder's hold.
    ParColector(const QString& Carpeta, BloqueoColector& Bloqueo);
    // Steps 1 to 9: the new pair and its tie (`Atadura`) in place, the
    // earlier ones set apart, the mark kept (`Registro`: what it says). A
    // read-only "OCCABE.DAT" or "OCDETA.DAT", or a folder of either name, is
    // refused before anything is written. Not put: the folder as it was, or
    // what it holds.
    Resultado Pone(const QByteArray& Cabecera, const QByteArray& Detalle, const QByteArray& Atadura,
                   const QByteArray& Registro, const Juez& Juzga);
    // The folder still held, and the three names hold the files this export wrote.
    bool Propio();
    // The three names hold the files this export wrote, whoever holds the folder.
    bool EnSuLugar() const;
    // Which of the pair's names the folder holds, for the operator.
    QString Contiene() const;
    // Its lines marked (steps 10 to 12): the earlier pair's copy goes, then
    // the mark; what cannot go the next holder settles.
    void Entrega();
    // Its lines not marked: its pair and tie removed and the earlier ones back
    // (only while the folder is still held); what the folder holds, for the box.
    QString Retira();
    // What settling the stopped exports found before this one ("" when nothing).
    QString Hallado() const { return mHallado; }

    // What settling the stopped exports found in a folder (under its hold).
    struct Recuperacion {
        QStringList devueltos;    // paths given back their own names
        QStringList desde;        // the names they stood under
        QStringList apartados;    // set-aside files that stay where they are
        QStringList fallas;       // why they could not go back
        QStringList completadas;  // pairs kept: their export had marked its lines
        QStringList quitados;     // the set-aside copies those exports replaced, removed
        QStringList retirados;    // what exports that had not marked their lines put in place, removed
        // Stopped exports no one could judge (why: the database or their mark
        // could not be read): everything of theirs stays as it was.
        QStringList indecisas;
        QStringList retenidos;    // the set-aside files of those exports
        // Names of the program's own that hold no file (a pipe, a device, a
        // link, a folder): never opened, and nothing is settled past them.
        QStringList ajenos;
        // Marks of stopped exports that cannot be read (for the operator:
        // which, why and what to do): nothing is settled.
        QStringList ilegibles;
        // Stopped exports with one of the pair's names holding their own file
        // and the other a file that is not (for the operator: both named,
        // and what to do): left as they stand, the pair being neither theirs
        // nor the earlier one.
        QStringList mezcladas;
        // Nothing left for a later holder: the folder may be written and read.
        bool completa() const
        {
            return apartados.isEmpty() && indecisas.isEmpty() && ajenos.isEmpty() && ilegibles.isEmpty()
                   && mezcladas.isEmpty();
        }
        // The pair under the folder's names is not known to be one pair:
        // it is not read.
        bool impideLeer() const
        {
            return !indecisas.isEmpty() || !ajenos.isEmpty() || !ilegibles.isEmpty() || !mezcladas.isEmpty();
        }
        // For the operator: what was given back, kept or removed, and what
        // stays set aside ("" when nothing was found).
        QString Nota() const;
    };
    static Recuperacion Recupera(const QString& Carpeta, const Juez& Juzga);
    // The pairs stopped exports set aside, for who cannot give them back
    // (`Motivo`: why).
    static Recuperacion Apartados(const QString& Carpeta, const QString& Motivo);

    // Files of the folder named as one of the pair in other letter case, which
    // the collector's side may take for it.
    static QStringList OtrasMayusculas(const QString& Carpeta);

    // Called after each step that changes the folder (1 the mark and the
    // three files written under temporary names, 2 old header aside, 3 old
    // detail aside, 4 old tie aside, 5 new tie in place, 6 new detail in
    // place, 7 new header in place, 8 old ones set apart as replaced, 9
    // folder synced; once the lines are marked: 10 the mark renamed
    // "entregada" and synced, 11 the old ones' copy removed and synced, 12
    // the mark and the temporary names removed): tests stop there, as a kill would.
    static inline std::function<void(int Paso)> TrasPaso;
    static constexpr int Pasos = 12;
    static constexpr int PasosAntesDeMarcar = 9;

private:
    struct Archivo {
        QString final;      // the name the collector reads
        QString nuevo;      // the new file while it is written
        QString anterior;   // the old file while the new one is put in place
        QString reemplazado;
        quint64 dispositivo = 0;   // the new file's, once written
        quint64 nodo = 0;
        bool apartado = false;      // the old file was set aside
        bool porRenombre = false;   // put in place by a rename: no second name
    };
    Resultado Falla(const QString& Que, const QString& Ruta, int Numero);
    QString Estado(const Recuperacion& Deshecha) const;
    // Said by a holder that lost the folder.
    static QString Perdida(const QString& Carpeta);

    QDir mDir;
    QString mCarpeta;
    QString mId;
    BloqueoColector& mBloqueo;
    Archivo mCab;
    Archivo mDet;
    Archivo mAta;
    Recuperacion mHallada;
    QString mHallado;
};
