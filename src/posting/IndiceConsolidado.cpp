/*
 * Indexes the consolidated grid's rows in three hash maps, so that a lookup by colour and code, by
 * colour and description, or by colour, code and trimmed unit is one hash probe instead of a scan.
 * Actualiza reads only the rows from mLeidas on and keeps each key's first row through Guarda.
 * When the grid has shrunk, it starts over through Limpia. Clave hashes and compares its texts
 * with ASCII letters folded in place, and falls back to toCaseFolded for any other text, so both
 * fast paths fold exactly as the slow one does.
 */
#include "posting/IndiceConsolidado.h"

#include "platform/MSFlexGrid.h"
#include "platform/VB.h"
#include "posting/GrillasDetalle.h"

using G = GrillasDetalle;

namespace {

// The text's case folding, hashed; plain ASCII (codes, units) is folded on the
// stack instead of into a new string.
size_t HashPlegado(const QString& texto)
{
    // Only texts of up to 64 code units try the stack fold; longer ones go straight to
    // toCaseFolded.
    const qsizetype n = texto.size();
    char16_t plegado[64];
    if (n <= qsizetype(std::size(plegado))) {
        const char16_t* p = reinterpret_cast<const char16_t*>(texto.constData());
        bool ascii = true;
        // The loop stops at the first code unit at or above 0x80, and then the whole text is
        // hashed through toCaseFolded instead, so "Kg" and "KG" hash alike either way.
        for (qsizetype i = 0; i < n && ascii; ++i) {
            const char16_t u = p[i];
            ascii = u < 0x80;
            plegado[i] = u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
        }
        if (ascii)
            return qHash(QStringView(plegado, n), 0);
    }
    return qHash(QStringView(texto.toCaseFolded()), 0);
}

// Texts of equal length are compared unit by unit with A-Z lowered. A non-ASCII unit in either
// text stops that loop, and texts of different lengths skip it; both cases are decided on the
// fully folded texts.
bool IgualesPlegados(const QString& a, const QString& b)
{
    const qsizetype n = a.size();
    if (n == b.size()) {
        const char16_t* p = reinterpret_cast<const char16_t*>(a.constData());
        const char16_t* q = reinterpret_cast<const char16_t*>(b.constData());
        qsizetype i = 0;
        for (; i < n; ++i) {
            const char16_t u = p[i];
            const char16_t v = q[i];
            if (u >= 0x80 || v >= 0x80)
                break;
            if ((u >= u'A' && u <= u'Z' ? u + 32 : u) != (v >= u'A' && v <= u'Z' ? v + 32 : v))
                return false;
        }
        if (i == n)
            return true;
    }
    return a.toCaseFolded() == b.toCaseFolded();
}

} // namespace

IndiceConsolidado::Clave::Clave(int color_, const QString& texto_, const QString& unidad_)
    : color(color_), texto(texto_), unidad(unidad_)
{
    // The hash is taken once from the colour and both folded texts, and operator== tests it first,
    // so keys with different hashes are rejected without folding.
    hash = qHashMulti(0, color, HashPlegado(texto), HashPlegado(unidad));
}

bool IndiceConsolidado::Clave::operator==(const Clave& o) const
{
    return hash == o.hash && color == o.color && IgualesPlegados(texto, o.texto) && IgualesPlegados(unidad, o.unidad);
}

void IndiceConsolidado::Guarda(QHash<Clave, int>& mapa, const Clave& clave, int fila)
{
    // Rows count from 1: a 0 is a key just added, and the first row of a key stays.
    int& guardada = mapa[clave];
    if (guardada == 0)
        guardada = fila;
}

void IndiceConsolidado::Limpia()
{
    // Row 0 is never indexed; reading restarts at row 1.
    mLeidas = 1;
    mPorCodigo.clear();
    mPorDescripcion.clear();
    mPorCodigoYUnidad.clear();
}

void IndiceConsolidado::Actualiza(const MSFlexGrid& grilla)
{
    const int filas = grilla.Rows();
    // A grid with fewer rows than were read is indexed again from row 1. For example, mLeidas 40
    // with 12 rows clears all three maps and reads rows 1 to 11.
    if (filas < mLeidas)
        Limpia();
    for (int i = mLeidas; i < filas; ++i) {
        // The colour of column 0 is part of every key, so the same code under two colours keeps
        // two rows.
        const int color = grilla.colorFondo(i, 0);
        const QString& codigo = grilla.TextMatrix(i, G::kCodigo);
        Guarda(mPorCodigo, Clave(color, codigo), i);
        Guarda(mPorDescripcion, Clave(color, grilla.TextMatrix(i, G::kDescripcion)), i);
        // The unit is trimmed here and in BuscaConUnidad alike, so padded units still match.
        Guarda(mPorCodigoYUnidad, Clave(color, codigo, vb::Trim(grilla.TextMatrix(i, G::kUD))), i);
    }
    // For example, with mLeidas 10 and 15 rows, rows 10 to 14 are added and mLeidas becomes 15.
    if (filas > mLeidas)
        mLeidas = filas;
}

int IndiceConsolidado::Busca(int color, int columna, const QString& clave) const
{
    // Any column other than the description is looked up by code. A miss gives -1, which no row
    // counting from 1 can be.
    const QHash<Clave, int>& mapa = columna == G::kDescripcion ? mPorDescripcion : mPorCodigo;
    return mapa.value(Clave(color, clave), -1);
}

int IndiceConsolidado::BuscaConUnidad(int color, const QString& clave, const QString& unidad) const
{
    return mPorCodigoYUnidad.value(Clave(color, clave, vb::Trim(unidad)), -1);
}
