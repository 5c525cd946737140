/*
 * Lays out the order tab again from the bar's release point: the second list's top moves by Y,
 * rounded and clamped, and every other measure follows from it.
 */
#include "posting/DivisorListas.h"

#include <cmath>

namespace {
double Redondea(double v)
{
    return std::nearbyint(v);   // halves to even under the default rounding mode
}
} // namespace

void DivisorListas::Calcula(Medidas& m, float Y)
{
    // With altoTab 6000, topLista2 3000 and Y 200.5, t rounds to 3200 and stays within the clamps.
    // altoLista1 becomes 2600, alto2 2450, topTitulo2 2950 and topBarra 2850.
    double t = Redondea(m.topLista2 + Y);
    if (t > m.altoTab - 1500)
        t = Redondea(m.altoTab - 1500);
    // On a tab under 3000 twips the upper clamp falls below 1500, and this lower clamp wins.
    if (t < 1500)
        t = 1500;
    m.topLista2 = t;
    m.altoLista1 = float(m.topLista2 - 600);
    const double alto2 = float(m.altoTab - m.altoLista1 - 950);
    m.alto2Valido = alto2 >= 0;
    if (m.alto2Valido)
        m.altoLista2 = alto2;
    m.anchoTitulo2 = m.anchoTitulo1;
    m.topTitulo2 = float(m.altoLista1 + 350);
    m.topBoton = m.topTitulo2;
    m.topBarra = float(m.topTitulo2 - 100);
    m.anchoBarra = float(m.anchoTab - 100);
}

bool DivisorListas::MouseUp(Medidas& m, float Y)
{
    const bool mover = mMoviendoNivel;
    if (mover)
        Calcula(m, Y);
    mMoviendoNivel = false;
    return mover;
}
