#pragma once
// Where the quantity rule gets the line dialogs it opens itself: the expiry
// date (the dispatch dialog in its "PERECEDERO" mode) and the size, colour and
// sex breakdown. Each call runs one whole life of its dialog. The dialogs
// subsystem installs its own maker; tests install theirs. Until one is
// installed both dialogs behave as cancelled.
#include <QString>
#include <memory>

class DialogosLinea {
public:
    virtual ~DialogosLinea() = default;

    // Expiry date of the article named (as GrillasDetalle::ArticuloDeFila
    // gives it, shown in the prompt): Despacho in as dd/mm/yyyy (or empty);
    // returns the date typed, "" when cancelled.
    virtual QString Vencimiento(const QString& Despacho, const QString& Articulo);

    // Sizes of the article eIdArticulo, named in the dialog as Articulo (as
    // GrillasDetalle::ArticuloDeFila gives it): TalleColorSexo and Cantidades
    // in and out (after a cancel "" and "0").
    virtual void Talles(QString& TalleColorSexo, QString& Cantidades, double CantidadPedida,
                        const QString& eIdArticulo, bool ePermiteModificarCantidades, const QString& Articulo);

    static DialogosLinea& actual();
    // Installs another maker; returns the previous one (nullptr puts the base back).
    static std::unique_ptr<DialogosLinea> instala(std::unique_ptr<DialogosLinea> nuevo);
};
