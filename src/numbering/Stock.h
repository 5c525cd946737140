#pragma once
// Article and numbering routines the stock posting relies on: which kind's
// books a kind uses, the book choice, free identifiers for internal vouchers,
// journal-entry numbering, lots and production inputs, units and unit
// equivalences, and the stock balance of an article.
#include "numbering/RegCodigoCantidad.h"

#include <QList>
#include "platform/ErrVB.h"

#include <QString>
#include <optional>
#include <QVariant>

class MSFlexGrid;

namespace Stock {

// The kind whose numbering books TC uses (setting "NUM_" + kind), else TC itself.
QString ObtieneTCNumeracion(const QString& TC);

// Proposes branch, number and letter from the first book of the kind that can
// still issue a number for the letter; makes that book the current one. Fallo (when given)
// receives the first failed read answered other than Reintentar.
void Obtener_Nro_Comprobante_Contable(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                                      bool& ModificaNumeracion, const QString& Fecha, const QString& UNegocio,
                                      QString& NroHasta, std::optional<ErrVB>* Fallo = nullptr);

// A whole identifier (branch + number + letter) for a new voucher of a kind the
// system creates itself, one that no stock movement of that kind carries yet.
QString AsignarNumeroComprobante(const QString& TC, QString& Sucursal, QString& Letra);

// Register type (journal) of a voucher kind; four blanks when it has none.
QString ObtieneTipoRegCont(const QString& TC);

// Next journal-entry number for a month, period and register type, read from
// the stored entries on every call. UltimoEnLote is the highest number the
// caller already took for the same month, period and type in a batch not yet
// stored (0 when none): the result is above it too. 0 when an error made it leave.
int ObtieneNroAsiento(const QVariant& Mes, const QVariant& Periodo, const QVariant& TipoReg,
                      int UltimoEnLote = 0);

// Splits Cantidad over the article's lots in stock in the depot, first in,
// first out by lot number; a remainder element closes a split that falls short.
bool ArticuloTieneLotes(const QString& IdArticulo, const QString& IdDeposito, QList<RegCodigoCantidad>& Lotes,
                        double Cantidad);
// The same for a caller that posts the split: lots that could not be read
// (the routine's box was answered other than Reintentar) raise the error it
// was left with instead of answering "no lots".
bool LotesDelArticulo(const QString& IdArticulo, const QString& IdDeposito, QList<RegCodigoCantidad>& Lotes,
                      double Cantidad);

// The production inputs of an article (an empty element closes the list).
bool IdArticuloTieneInsumos(const QString& IdArticulo, QList<RegCodigoCantidad>& Insumos,
                            bool SoloVerificar = false);

// Base unit of an article, trimmed.
QString ObtieneUnidadArticulo(const QString& IdArticulo);

// Looks up the pair (IdUnidad, IdUnidadEquiv) in either order: "/" direct, "*" reverse.
// `Fallo`, when given, tells whether a failure went past the routine's error
// box (its answer left the lookup or skipped a step): the answer then means nothing.
bool IdArticuloTieneEquivalencias(const QString& IdArticulo, const QString& IdUnidadEquiv, QString& Operador,
                                  QString& IdUnidad, double& Coeficiente, bool& SinUnidad, bool* Fallo = nullptr);

// The same for a caller whose quantities depend on the answer: a lookup that
// failed past its error box raises the error it was left with instead of
// answering "no equivalence".
bool EquivalenciasDelArticulo(const QString& IdArticulo, const QString& IdUnidadEquiv, QString& Operador,
                              QString& IdUnidad, double& Coeficiente, bool& SinUnidad);

// Quantity in IdUnidad converted into IdUnidadDestino, rounded to four decimals; 0 without an equivalence.
// Both converters raise when the equivalence could not be read.
double ConvierteCantidadAUnidad(const QString& IdArticulo, QString& IdUnidad, double Cantidad,
                                const QString& IdUnidadDestino);
// Quantity in IdUnidadOrigen converted into IdUnidad; unchanged without an equivalence.
double ConvierteCantidadDesdeUnidad(const QString& IdArticulo, QString& IdUnidad, double Cantidad,
                                    const QString& IdUnidadOrigen);

// Fills columns 62, 63 and 64 (cubic metres, packages, kilograms) of the grid's current row.
void ActualizaCantidadesUnidades(MSFlexGrid& Grilla);

// Stock of an article in a unit, in one depot or (blank depot) in all of them.
void ControlStock(const QString& IdDeposito, const QString& IdArticulo, const QString& IdUnidad, double& Stock);

} // namespace Stock
