#pragma once
// Small helpers the numbering routines (ast, Stock) share: literals for
// statements, text comparisons as the suite makes them, dates read from
// columns or typed texts, and the error handling of their database steps.

#include "platform/PasoConReintento.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <vector>

class AdoRecordset;
class DB_Dll;

namespace AuxiliaresNumeracion {

DB_Dll& db();

// A text value as a quoted literal, apostrophes doubled.
QString Q(const QString& texto);
QString Nz(const QVariant& v);
QString Rellena(const QString& codigo, int ancho);
// A number rounded to a whole one and written with a VB Format mask.
QString Formatea(double v, const char* mascara);
// Equal but for case.
bool Igual(const QString& a, const QString& b);
// True when tc is one of the list, case aside.
bool EnLista(const QString& tc, std::initializer_list<const char*> lista);
// A date from a column or a typed text; none for Null or blank. A text that
// is no date raises the type mismatch error (13).
std::optional<QDate> ADate(const QVariant& v);
// Hands a failed step of the routine to the data class's error handling.
PasoConReintento::Manejador Manejador(const char* rutina);
// The same, keeping in `Fallo` the first error answered other than Reintentar:
// the routine's answer then means nothing, and a caller that depends on it raises it.
PasoConReintento::Manejador Manejador(const char* rutina, std::optional<ErrVB>& Fallo);

// Closes the routine's recordsets however it is left.
struct Cierre {
    std::vector<AdoRecordset*> rs;
    ~Cierre();
};

} // namespace AuxiliaresNumeracion
