/*
 * Works out pixel widths for a view's columns: Calcula raises each visible column to the larger of
 * its designed and needed widths, then hands any leftover room to the named wide columns, or to a
 * single widest one. NecesarioCelda measures the width one cell needs for a text.
 */
#include "platform/AnchoColumnas.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

std::vector<int> AnchoColumnas::Calcula(const std::vector<int>& disenados, const std::vector<int>& necesarios,
                                        int disponible, const std::vector<int>& anchas)
{
    const int n = int(disenados.size());
    std::vector<int> anchos(n, 0);
    long total = 0;
    for (int c = 0; c < n; ++c) {
        if (disenados[c] <= 0)
            continue;
        // Columns without an entry in necesarios count as needing 0.
        anchos[c] = std::max(disenados[c], c < int(necesarios.size()) ? necesarios[c] : 0);
        total += anchos[c];
    }
    long sobra = disponible - total;
    // When the texts already need more than the view has, the widths stand and may overflow it.
    if (sobra <= 0)
        return anchos;
    std::vector<int> destino;
    for (int c : anchas)
        if (c >= 0 && c < n && disenados[c] > 0)
            destino.push_back(c);
    // The widest-column fallback runs only when anchas is empty; if every named column is hidden
    // or out of range, nothing grows.
    if (anchas.empty()) {
        // The column designed wider than every other; columns all alike have none.
        int mayor = -1;
        bool unica = false;
        for (int c = 0; c < n; ++c) {
            if (disenados[c] <= 0)
                continue;
            if (mayor < 0 || disenados[c] > disenados[mayor]) {
                mayor = c;
                unica = true;
            } else if (disenados[c] == disenados[mayor]) {
                unica = false;
            }
        }
        if (mayor < 0 || !unica)
            return anchos;
        destino.push_back(mayor);
    }
    if (destino.empty())
        return anchos;
    long peso = 0;
    for (int c : destino)
        peso += disenados[c];
    long repartido = 0;
    for (size_t i = 0; i < destino.size(); ++i) {
        const int c = destino[i];
        // The last one takes the rounding rest, so the columns fill the view exactly.
        const long parte = i + 1 == destino.size() ? sobra - repartido : sobra * disenados[c] / std::max(1L, peso);
        anchos[c] += int(parte);
        repartido += parte;
    }
    return anchos;
}

int AnchoColumnas::NecesarioCelda(const QAbstractItemView& vista, const QFont& letra, const QString& texto)
{
    if (texto.isEmpty())
        return 0;
    // The delegate leaves this margin on each side of the text.
    const int margen = vista.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &vista) + 1;
    // The extra 2 covers the grid line.
    return QFontMetrics(letra).horizontalAdvance(texto) + 2 * margen + 2;
}
