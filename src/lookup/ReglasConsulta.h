#pragma once
// The rules of the lookup list dialog that need no window: the table a
// statement reads, the server search's statement, the first matching row,
// the preset ticks, the stock colour and quantity keys of article lookups.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ReglasConsulta {

// The word after the first "from" (case ignored), trimmed.
QString TablaConsulta(const QString& SQL);

// The operator's text inside a LIKE pattern: its own %, _ and [ made literal
// and its quotes doubled.
QString LiteralLike(const QString& texto);

// The operator's text as a LIKE pattern body: its own %, _ and [ made literal,
// then "*" (or, with the LIKE setting, every blank) standing for any text, and
// its quotes doubled so that it can only be a literal.
QString PatronOperador(const QString& texto, bool usaLike);

// The server search (F5): the statement narrowed by column LIKE the typed text.
// SQLBase and SQLCola are the dialog's: the base is cut before ORDER BY / GROUP BY.
QString SentenciaBusqueda(const QString& SQL, QString& SQLBase, QString& SQLCola, const QString& columna,
                          const QString& texto, bool usaLike);

// The first (1-based) of the texts that begins with the value (trimmed, case
// ignored); 0 when none. An empty value matches the first.
int PrimeraCoincidencia(const QStringList& textos, const QString& valor);

// True when the row's value is one of the preset values (whole items separated
// by commas, semicolons or bars; blanks around them ignored; case ignored).
bool EsValorPorDefecto(const QString& valor, const QString& ValoresDefault);

// Stock state of an article row: 1 to 4 (see the stock colour settings).
int NivelStock(double puntoPedido, double stock);

// Quantity keys: the cell after Insert (+1) or Delete (-1); Delete to zero or
// below gives "0.00" and unticks the row. Cells are read and written with "."
// as the decimal point, whatever the regional settings.
QString CantidadMas(const QString& celda);
QString CantidadMenos(const QString& celda, bool& desmarcar);
// The answer typed after Shift+Insert, with two decimals, ticking the row (a
// negative answer too); only a zero answer behaves like Delete to zero.
QString CantidadIngresada(const QString& respuesta, bool& marcar);

// The program the "N&uevo" button starts for a table, and its extra parameter.
void ProgramaMantenimiento(const QString& tabla, QString& programa, QString& parametro);

} // namespace ReglasConsulta
