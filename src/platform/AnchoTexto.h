#pragma once
// Controls placed at their designed places, in twips, counted on the suite's
// old narrow font: here a text needs more room. `Ajusta` widens every text
// control (label, check box, option, button, text box, combo box) to what its
// text needs in the font in use, moves the controls to its right on the same
// row so none overlaps, and lets frames grow to hold what they contain (a
// word-wrapped caption whose lines do not fit its height reads on one line). The
// designed layout is kept otherwise; controls in a Qt layout are left to it.
class QWidget;

namespace AnchoTexto {
// Pixels `control` needs to show its text whole in its font; 0 for a control
// without a text of its own (grids, lists, plain frames).
int Necesario(const QWidget* control);
// Applies the rule to every control under `raiz` (run it once the controls are placed).
void Ajusta(QWidget* raiz);
}
