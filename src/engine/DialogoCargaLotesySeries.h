#pragma once
// What the engine's lot and serial drivers need of the lot and serial dialog:
// its public variables and the operations CargaDatos, the article label, the
// modal show and the Accept action. The dialog itself lives with the line
// detail dialogs; until one is installed (DialogosMotor) this base class
// stands in as a dialog that is never available: loading does nothing,
// showing it is a cancel and Accept refuses, so every output stays as set.
#include <QString>

class DialogoCargaLotesySeries {
public:
    virtual ~DialogoCargaLotesySeries() = default;

    // ---- public variables, as the drivers use them ----
    QString Deposito;
    bool MostrarForm = false;
    bool EsConsultaDeSerieLote = false;
    bool EsSerie = false;
    bool EsLote = false;
    bool EsTalle = false;
    double Cantidad = 0;
    QString Articulo;
    QString SeriesAnteriores;
    QString LotesAnteriores;
    QString Series;
    QString Lotes;
    QString SeriesExistentes;
    QString LotesExistentes;

    // Lays the dialog out for its mode from the variables above.
    virtual void CargaDatos() {}
    // Caption of the label above the grid.
    virtual void setLblArticulo(const QString& caption) { mLblArticulo = caption; }
    virtual QString lblArticulo() const { return mLblArticulo; }
    // Shows the dialog modally; returns when it hides itself.
    virtual void Muestra() {}
    // The Accept action, as if the operator had pressed it.
    virtual void CmdAceptar_Click() {}

private:
    QString mLblArticulo;
};
