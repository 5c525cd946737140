/*
 * Bounds-checked 1-based access to the panel list and appending to its end; both return the panel
 * itself for the caller to change.
 */
#include "platform/BarraEstado.h"

#include "platform/ErrVB.h"

PanelEstado& BarraEstado::Paneles::Item(int indice)
{
    if (indice < 1 || indice > Count())
        throw ErrVB(35600, QStringLiteral("El índice está fuera de los límites"));
    return mPaneles[std::size_t(indice - 1)];
}

PanelEstado& BarraEstado::Paneles::Add(const QString& clave, const QString& texto)
{
    mPaneles.push_back(PanelEstado{clave, texto});
    return mPaneles.back();
}
