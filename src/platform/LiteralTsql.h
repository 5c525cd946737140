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

} // namespace LiteralTsql
