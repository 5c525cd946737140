#pragma once
// Shows a stored receiving report in the detail grids, read-only: for every
// order of the order list, its header row and the report's stock rows of that
// order and its supplier, and their sums in the consolidated grid.
#include <QString>

struct ContextoRecepcion;

class CargaInformeRecepcion {
public:
    explicit CargaInformeRecepcion(ContextoRecepcion& ctx) : c(ctx) {}

    void CargaDetalleIR();

    // The statement of one order's stored rows.
    QString Sentencia(const QString& idInforme, const QString& cuenta, const QString& idOrden) const;

private:
    ContextoRecepcion& c;
};
