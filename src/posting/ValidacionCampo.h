#pragma once
// Checks and normalises one header box or grid editor of the reception window
// just before its value counts as entered, by the box's DataField: report
// number, supplier, date and depot of the header; received quantity,
// quantity in the sale unit and units per pack of the detail grid (opening
// the expiry, lot/serial and size dialogs a line needs).
//
// The outcome is the window's mError: false accepted, true refused and
// already told to the operator. A run-time error inside a rule is shown and
// refuses the value.
#include "platform/Moneda.h"

#include <QString>
#include <optional>

class CajaTexto;
struct ContextoRecepcion;

class ValidacionCampo {
public:
    explicit ValidacionCampo(ContextoRecepcion& ctx) : c(ctx) {}

    void CampoValida(CajaTexto& Texto);

    // Renumberings of a taken report number while saving, over the window's life.
    int Renumeraciones() const;

    // The last 4 renumberings in a row are refused (the counter then restarts).
    static constexpr int kLimiteRenumeraciones = 4;

    // A quantity typed into a grid cell: a number under the regional settings
    // that fits an amount; nullopt for any other text. A number too large for
    // an amount ("1E+15", sixteen nines) is not one, though ACurrency reads it as 0.
    static std::optional<Moneda> Cantidad(const QString& Texto);
    // Why Cantidad refuses a text: not a number, or a number too large for a quantity.
    static QString AvisoCantidad(const QString& Texto);

    // What the quantity rule derives from a row's quantity, worked out again
    // for the quantity the cell holds when the sale units were worked out for
    // another one: the sale units as a typed quantity gets them, and the
    // consolidated quantity. The row must be the grid's current row.
    void DerivaDeLaCelda(int fila);

private:
    void Regla(CajaTexto& Texto, const QString& f, const QString& t);
    void Rechaza(const QString& mensaje);
    // A refusal of a line's quantity, naming the line where the context names one.
    void RechazaLinea(int fila, const QString& mensaje);

    void ReglaRelleno(CajaTexto& Texto, const QString& t, int digitos);
    void ReglaLetra();
    bool ValidaNumeroNuevo(const QString& s, const QString& n, const QString& l);
    bool InformeExiste(const QString& s, const QString& n, const QString& l) const;
    void ReglaCuenta(CajaTexto& Texto, const QString& t);
    void ReglaFecha(const QString& t);
    void ReglaDeposito(const QString& t);

    void ReglaCantidad(CajaTexto& Texto, const QString& t);
    bool DialogosDeLinea(int fila, const Moneda& v);
    void UnidadesDeVenta(int fila, const QString& t, const Moneda& v, bool grabando);
    void Consolida(const Moneda& v);
    void ReglaCantidadUds(CajaTexto& Texto, const QString& t);
    void ReglaCoeficiente(const QString& t);

    bool EsEditorDetalle(const CajaTexto& Texto) const;

    ContextoRecepcion& c;
};
