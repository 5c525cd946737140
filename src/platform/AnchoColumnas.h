#pragma once
// Widths of a view's columns on screen. The designed widths count on the
// suite's old narrow font; here a column is never narrower than what its
// texts need in the font in use, and the width the view has left over goes
// to its wide columns (description, concept), so nothing the clerk reads is
// cut while half the view stays empty.
#include <vector>

class QAbstractItemView;
class QFont;
class QString;

namespace AnchoColumnas {
// Pixels per column: max(designed, needed); a designed 0 stays 0 (hidden).
// When the sum is below `disponible` the rest goes to the columns in
// `anchas` (the visible ones), in proportion to their designed widths; with none named, to the
// visible column designed wider than every other (none when the widest are alike).
std::vector<int> Calcula(const std::vector<int>& disenados, const std::vector<int>& necesarios, int disponible,
                         const std::vector<int>& anchas = {});

// Pixels a cell of `vista` needs to show `texto` in `letra` without eliding
// it (the item delegate's margins and the grid line included).
int NecesarioCelda(const QAbstractItemView& vista, const QFont& letra, const QString& texto);
}
