#pragma once
// Checks a whole receiving report just before it is posted: every header box
// through the field rules, then every line of the per-order grid (quantity,
// range, lots, serials, expiry date, sizes, article known to the master),
// opening the lot and serial dialog where a list does not match. The first
// failure ends the check.
#include <QString>

struct ContextoRecepcion;
class ValidacionCampo;

class ValidacionInforme {
public:
    ValidacionInforme(ContextoRecepcion& ctx, ValidacionCampo& campo) : c(ctx), mCampo(campo) {}

    bool Datosvalidos();

    // The grids hold a report to post: the lines loaded for the orders ticked
    // now (or placed by a collector import), not stored yet. Otherwise tells
    // why and sets mError.
    bool HayInforme();

private:
    // False: the check ends (mError set).
    bool Fila(int r);
    bool Falla(const QString& mensaje);
    // Tells the operator without ending the check.
    void Avisa(const QString& mensaje);
    // The message of a lot or serial line whose lists do not match its
    // quantity: the article, its order and what is missing.
    QString Incompleta(int fila, const QString& que) const;
    // "TALA-500 - Taladro (Orden de Compra 000100000105X)".
    QString Linea(int fila) const;
    // Why a lot or serial column does not stand for the line's quantity (an
    // item holding a line end, or how many were given); "" when it does.
    QString NoCoinciden(int fila, int columna, bool perecedero) const;
    bool Vencimiento(int r);

    ContextoRecepcion& c;
    ValidacionCampo& mCampo;
};
