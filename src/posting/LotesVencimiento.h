#pragma once
// The lot column of a perishable line that also carries lots or serials:
// each lot item keeps the line's expiry date after a "/" ("L-24/20271231"),
// the date alone where no lot was typed, so that both the lots and the date
// reach the stock rows' lot. A perishable line without lots keeps the date
// alone (yyyyMMdd).
#include <QString>

namespace LotesVencimiento {
// Every item of the lot list with the date (yyyyMMdd); an empty list gives the date.
QString Combina(const QString& Lotes, const QString& Fecha);
// The date (yyyyMMdd) the column carries; "" when none.
QString Fecha(const QString& Columna);
// The lot list without its dates (a date alone gives back "-").
QString Lotes(const QString& Columna);
// The first lot whose item with the date would not fit the 25 characters of a lot; "" when all fit.
QString LoteLargo(const QString& Lotes);
// The refusal of such a lot, in the operator's words; "" when all fit.
QString AvisoLoteLargo(const QString& Lotes);
bool EsFecha(const QString& Texto);
// The lots (or serials) the operator gave in a line's lot (or serial)
// column: an item left without one ("-", empty) is none, nor, in the lot
// column of a perishable line, the date alone.
int LotesDados(const QString& Columna, bool Perecedero);
}
