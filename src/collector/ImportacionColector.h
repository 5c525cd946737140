#pragma once
// Brings the handheld collector's counts back into the reception window:
// reads "OCDETA.DAT" (its "OCCABE.DAT" must stand beside it) from the folder
// the operator picks, puts the window into detail mode and fills both detail
// grids as a manual load and the operator's typing would, each count passing
// through the quantity validation (so the line dialogs open as for a typed
// quantity). The report is then saved with GRABAR as after a manual entry.
//
// Each line is cut by its positions whatever its length, and its counts read
// as numbers (blank is 0). A line only reaches a grid when it can be placed
// for certain: its six digits name exactly one order held in the collector
// (lines marked "EN COLECTORA|"), its article code names one article of that
// order (the code, or its first six characters when longer; only when several
// articles share them does the bar code tell them apart) and the order's line
// it pairs with is still held in the collector. Every other line is listed
// to the operator. A line whose count is not a number is placed with nothing
// received and listed, for the operator to type its count; so are the lines
// of each article a line may be of, when its bar code does not tell them
// apart (the export warned about those articles). A pair whose export wrote
// its tie beside it (`AtaduraColector`) is placed by that tie, each count on
// the order lines its row was written for, only when the tie is that pair's.
// Without it a line is told only by what does not change after the export
// (`EmparejaColector`): it lands only on the one line group of the order whose
// row reads as it does, while that group is held in the collector; anything
// else is listed or typed by hand, never placed by elimination or quantity.
// Never by its place in the file. Rows written alike (the same bytes) that
// came back with different counts are placed with nothing received and
// listed, with a tie or without one.
//
// What the import needs from the database is read before the window changes.
// The import is one action: a read of it that fails (left at the lock's box,
// the link lost, the disk) ends it after the one box that read showed, none of
// its counts left in the grids, the window back at the order list, the files
// and the collector's lines as they were, to import again.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class Frm_Velmora;

class ImportacionColector {
public:
    explicit ImportacionColector(Frm_Velmora& ventana);
    ~ImportacionColector();

    // The whole command, from the confirmation to the final message.
    void Ejecuta();

    // After a run: the lines that could not be placed, with the reason, the
    // lines left out by a failure, and the lines whose count could not be read
    // or whose article the collector cannot tell apart (their rows hold 0,
    // for the operator to type). Any of them makes the import incomplete.
    const QStringList& NoUbicadas() const { return mNoUbicadas; }
    const QStringList& NoImportadas() const { return mNoImportadas; }
    const QStringList& AMano() const { return mAMano; }
    // The depot the order lines were exported for ("" when none was found).
    const QString& Deposito() const { return mDeposito; }

    static bool EnCurso();

private:
    struct Corrida;

    // The file of that name in the folder, whatever its letter case ("" when none).
    static QString Busca(const QString& carpeta, const QString& nombre);
    // What `LeePar` read of the folder.
    struct Par {
        QString rutas[2];       // the two files found
        QByteArray cabecera;    // their bytes
        QByteArray detalle;
        QString rutaAtadura;    // the export's tie beside them ("" when none)
        QByteArray atadura;
        QString atadaIlegible;  // why the tie could not be read ("" when it was)
        QString nota;           // what else the folder holds
    };
    // Finds and reads the pair and its tie while the folder is held; false
    // when the run ends there, its box shown.
    bool LeePar(const QString& carpeta, Par& par);
    void ModoDetalle();
    void Informa() const;

    Frm_Velmora& w;
    std::unique_ptr<Corrida> c;
    QStringList mNoUbicadas;
    QStringList mNoImportadas;
    QStringList mAMano;
    QString mDeposito;
};
