#pragma once
// One item the operator gives a line's list (a lot, a serial number, a size,
// a position): typed, pasted, or sent by a scanner, which ends what it reads
// with a tab or a line end. Blanks, tabs and line ends around the item are
// dropped; a "|" (the lists' separator) or a control character inside it
// would corrupt the line's lists or be stored as typed, so the item is
// refused, naming it and its row.
#include <QString>

namespace ItemLista {
// Blanks, tabs and line ends removed from both ends.
QString Limpia(const QString& Texto);
// What makes the item unusable ("un salto de línea y \"|\""); "" when it can be one.
QString Defecto(const QString& Item);
// A list (items between bars) holds a control character in one of its items.
bool ListaConControl(const QString& Lista);
// The first item of a list that holds a control character ("" when none).
QString ItemConControl(const QString& Lista);
// The item as a message shows it: line ends as "¶", other control characters as "·".
QString Visible(const QString& Item);
// The refusal of an item, in the operator's words ("El lote", "El número de
// serie"…, the row from 1); "" when the item can be one.
QString Aviso(const QString& Que, const QString& Item, int Fila);
}
