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
// (lines marked "EN COLECTORA|") and its article code names one article of
// that order (the code, or its first six characters when longer; only when
// several articles share them does the bar code tell them apart). Every other
// line, and every line with a count that is not a number, is listed to the
// operator.
#include <QHash>
#include <QString>
#include <QStringList>

class Frm_Velmora;

class ImportacionColector {
public:
    explicit ImportacionColector(Frm_Velmora& ventana) : w(ventana) {}

    // The whole command, from the confirmation to the final message.
    void Ejecuta();

    // Fills the grids (already laid out) from the lines of a detail file.
    void Carga(const QStringList& lineas);

    // After Carga: the lines that could not be placed, with the reason.
    const QStringList& NoUbicadas() const { return mNoUbicadas; }
    // The depot the order lines were exported for ("" when none was found).
    const QString& Deposito() const { return mDeposito; }

    static bool EnCurso();

private:
    // The file of that name in the folder, whatever its letter case ("" when none).
    static QString Busca(const QString& carpeta, const QString& nombre);
    void ModoDetalle();
    void Informa() const;

    Frm_Velmora& w;
    QStringList mNoUbicadas;
    QString mDeposito;
};
