#pragma once
// What the rules of the quantity-spreading dialogs (lots and serials,
// positions and lots) do alike: their load steps, the article caption, the
// quantity column's sum and proposal, the copy of row 1 into a column's
// empty rows, the refusal and the sum-against-order question of the accept.
#include <QString>

#include <functional>
#include <initializer_list>

class MSFlexGrid;

namespace reglas {
// Each step stands on its own: a failing one is skipped.
void Pasos(std::initializer_list<std::function<void()>> pasos);
// First letter of each word upper case, the others lower case.
QString Propio(const QString& texto);
// Sum of a column over the data rows, leaving out row MenosCual (-1: none).
double SumaColumna(const MSFlexGrid& g, int columna, int MenosCual);
// The empty data rows of a column take row 1's text, trimmed.
void CompletaTodoIgual(MSFlexGrid& g, int columna);
// Fills the quantity column from the top with what each row has available
// (a negative balance offers nothing) until the wanted quantity is reached;
// a single data row takes it all.
void ProponeCantidades(MSFlexGrid& g, double cantidad, int columnaDisponible, int columnaCantidad);
// The editor's refusal: flags the error, shows the message; always false.
bool Rechaza(bool& mError, const QString& mensaje);
// When the typed quantities do not add up to the ordered one: above it, or
// below it with the form shown, the operator may take the sum as the new
// quantity; below it without the form, mensajeMenor is shown. True when the
// accept may go on (cantidad then holds the sum when it was adjusted).
bool AjustaCantidad(double& cantidad, double suma, bool mostrarForm, const QString& mensajeMenor);
}
