/*
 * Free helpers shared by the rules of the quantity-spreading dialogs. Most of them work directly
 * on an MSFlexGrid whose row 0 is the header and whose rows from 1 on hold data. The sum, fill and
 * proposal helpers read and write cells through celda::Lee and celda::Escribe. The two accept
 * helpers talk to the operator through Operador::actual() and report their outcome as a bool,
 * which the caller uses to stop or go on.
 */
#include "dialogs/ReglasComunes.h"

#include "dialogs/EditorGrillaDialogo.h"
#include "platform/MSFlexGrid.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/VB.h"

namespace reglas {

void Pasos(std::initializer_list<std::function<void()>> pasos)
{
    // The handler answers every ErrVB with vbIgnore, whatever the error.
    PasoConReintento r([](const ErrVB&) { return int(vb::vbIgnore); });
    r.Ejecuta(pasos);
}

QString Propio(const QString& texto)
{
    // Lowering the whole text first leaves only the word starts to fix; digits also start a word,
    // so "JUAN-perez 2DA" becomes "Juan-Perez 2da".
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        if (c.isLetterOrNumber()) {
            if (inicio)
                c = c.toUpper();
            inicio = false;
        } else {
            inicio = true;
        }
    }
    return r;
}

double SumaColumna(const MSFlexGrid& g, int columna, int MenosCual)
{
    double suma = 0;
    for (int f = 1; f < g.Rows(); ++f) {
        if (f != MenosCual)
            suma += celda::Lee(g.TextMatrix(f, columna));
    }
    return suma;
}

void CompletaTodoIgual(MSFlexGrid& g, int columna)
{
    // With no data rows there is nothing to copy; an empty row 1 copies an empty text, which
    // leaves the column as it was.
    if (g.Rows() < 2)
        return;
    const QString valor = vb::Trim(g.TextMatrix(1, columna));
    for (int f = 1; f < g.Rows(); ++f) {
        if (vb::Trim(g.TextMatrix(f, columna)).isEmpty())
            g.setTextMatrix(f, columna, valor);
    }
}

void ProponeCantidades(MSFlexGrid& g, double cantidad, int columnaDisponible, int columnaCantidad)
{
    double resto = cantidad;
    // A single data row takes the whole quantity, even when that is more than its availability.
    if (g.Rows() == 2) {
        g.setTextMatrix(1, columnaCantidad, celda::Escribe(cantidad));
        return;
    }
    // Rows fill from the top while something is left. A row that cannot take all of the rest is
    // set to its availability, and cut back to it if it held more; the rest is then recomputed
    // from the whole column. For example, with quantity 5, availabilities 3 and 4 and quantities
    // 0, row 1 gets 3, the rest is 5-3=2, and row 2 gets 2.
    for (int f = 1; f < g.Rows() && resto != 0; ++f) {
        const double c = celda::Lee(g.TextMatrix(f, columnaCantidad));
        const double d = qMax(0.0, celda::Lee(g.TextMatrix(f, columnaDisponible)));
        if (c + resto <= d) {
            g.setTextMatrix(f, columnaCantidad, celda::Escribe(c + resto));
            resto = 0;
        } else {
            g.setTextMatrix(f, columnaCantidad, celda::Escribe(d));
            resto = cantidad - SumaColumna(g, columnaCantidad, -1);
        }
    }
}

bool Rechaza(bool& mError, const QString& mensaje)
{
    mError = true;
    Operador::actual().MsgBox(mensaje, vb::vbCritical, QStringLiteral("Aviso al Operador"));
    return false;
}

bool AjustaCantidad(double& cantidad, double suma, bool mostrarForm, const QString& mensajeMenor)
{
    Operador& op = Operador::actual();
    auto pregunta = [&](const QString& primera) {
        const int r = op.MsgBox(primera + QStringLiteral("\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?"),
                                vb::vbYesNo + vb::vbQuestion, QStringLiteral("Aviso al Operador!!!"));
        // Yes takes the sum as the new quantity; No shows the quantity the sum must reach and
        // refuses.
        if (r == vb::vbYes) {
            cantidad = suma;
            return true;
        }
        op.MsgBox(QStringLiteral("Debe Ajustar la suma de las cantidades a :") + celda::Escribe(cantidad),
                  vb::vbCritical, QStringLiteral("Aviso al Operador"));
        return false;
    };
    if (suma > cantidad)
        return pregunta(QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada en el Formulario "
                                       "de Carga de Datos"));
    // Below the quantity with the form hidden, no question is asked: the given message is shown
    // and the accept stops.
    if (!mostrarForm) {
        op.MsgBox(mensajeMenor, vb::vbInformation, QStringLiteral("Aviso al Operador!!!"));
        return false;
    }
    return pregunta(QStringLiteral("La suma de las cantidades Informadas, Es Menor a la solicitada en el "
                                   "Formulario de Carga de Datos"));
}

} // namespace reglas
