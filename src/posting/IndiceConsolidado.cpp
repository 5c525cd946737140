#include "posting/IndiceConsolidado.h"

#include "platform/MSFlexGrid.h"
#include "platform/VB.h"
#include "posting/GrillasDetalle.h"

using G = GrillasDetalle;

QString IndiceConsolidado::Clave(int color, const QString& texto)
{
    return QString::number(color) + QChar(0x1F) + texto.toCaseFolded();
}

void IndiceConsolidado::Guarda(QHash<QString, int>& mapa, const QString& clave, int fila)
{
    // Rows count from 1: a 0 is a key just added, and the first row of a key stays.
    int& guardada = mapa[clave];
    if (guardada == 0)
        guardada = fila;
}

void IndiceConsolidado::Limpia()
{
    mLeidas = 1;
    mPorCodigo.clear();
    mPorDescripcion.clear();
    mPorCodigoYUnidad.clear();
}

void IndiceConsolidado::Actualiza(const MSFlexGrid& grilla)
{
    const int filas = grilla.Rows();
    if (filas < mLeidas)
        Limpia();
    for (int i = mLeidas; i < filas; ++i) {
        const int color = grilla.colorFondo(i, 0);
        const QString porCodigo = Clave(color, grilla.TextMatrix(i, G::kCodigo));
        Guarda(mPorCodigo, porCodigo, i);
        Guarda(mPorDescripcion, Clave(color, grilla.TextMatrix(i, G::kDescripcion)), i);
        Guarda(mPorCodigoYUnidad, porCodigo + QChar(0x1F) + vb::Trim(grilla.TextMatrix(i, G::kUD)).toCaseFolded(), i);
    }
    if (filas > mLeidas)
        mLeidas = filas;
}

int IndiceConsolidado::Busca(int color, int columna, const QString& clave) const
{
    const QHash<QString, int>& mapa = columna == G::kDescripcion ? mPorDescripcion : mPorCodigo;
    return mapa.value(Clave(color, clave), -1);
}

int IndiceConsolidado::BuscaConUnidad(int color, const QString& clave, const QString& unidad) const
{
    return mPorCodigoYUnidad.value(Clave(color, clave) + QChar(0x1F) + vb::Trim(unidad).toCaseFolded(), -1);
}
