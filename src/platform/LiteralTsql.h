#pragma once
// A value written as a T-SQL literal, for the statements the data layer writes
// itself on a server (the rows an updatable recordset adds or changes): texts
// between apostrophes with every inner apostrophe doubled, numbers with a decimal
// point, dates in forms SQL Server reads the same under any language setting.
#include <QString>
#include <QVariant>

namespace LiteralTsql {

QString Valor(const QVariant& v);
// A table or column name in brackets, each part of "esquema.tabla" apart.
QString Nombre(const QString& nombre);
// Two cuts, for two different rules:
// `texto` cut to what a column `ancho` wide holds under any collation: at most
// `ancho` UTF-16 units and `ancho` bytes in UTF-8 (a UTF-8 collation counts
// bytes), never half a character. A longer value would lose its row. For a
// column's own width (a host, a user, a process name).
QString CabeEn(const QString& texto, int ancho);
// The first `cantidad` characters of `texto` (as many UTF-16 units, never half a
// character), whatever bytes they take: for a value the suite stores as its first
// so many characters (an order's concept, a failed script's description).
QString PrimerosCaracteres(const QString& texto, int cantidad);

} // namespace LiteralTsql
