/*
 * Helpers shared by the input windows for boxes identified by their DataField and for keystrokes.
 * The lookups and EnlazaCampos walk the given lists, skipping null entries; LimpiaCampos empties
 * boxes found under a window or given in a list. PasaFoco and FiltraTecla act on the focused or
 * given control, the latter rewriting the character code in place, with 0 meaning refused.
 */
#include "Controles.h"

#include "CajaTexto.h"
#include "TeclaVB.h"

#include <QApplication>
#include <QLocale>

namespace {

// True when valor equals any of the names, letter case ignored.
bool esUno(const QString& valor, std::initializer_list<const char*> nombres)
{
    for (const char* n : nombres)
        if (valor.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// The first matching box wins; with a box at position 2 whose Index is -1, the result is 2.
int Controles::IndiceCampo(const QString& campo, const QList<CajaTexto*>& cajas) const
{
    const QString buscado = campo.trimmed();
    for (int i = 0; i < cajas.size(); ++i) {
        const CajaTexto* caja = cajas[i];
        if (caja && caja->DataField().trimmed().compare(buscado, Qt::CaseInsensitive) == 0)
            return caja->Index() >= 0 ? caja->Index() : i;
    }
    return -1;
}

// Reads DataField and Index through Qt's property system, so any widget kind can take part; a
// widget without the property reads as empty text.
int Controles::IndiceCampo(const QString& campo, const QList<QWidget*>& controles) const
{
    const QString buscado = campo.trimmed();
    for (int i = 0; i < controles.size(); ++i) {
        const QWidget* control = controles[i];
        if (!control)
            continue;
        if (control->property("DataField").toString().trimmed().compare(buscado, Qt::CaseInsensitive) == 0) {
            const QVariant indice = control->property("Index");
            return indice.isValid() && indice.toInt() >= 0 ? indice.toInt() : i;
        }
    }
    return -1;
}

void Controles::EnlazaCampos(const QList<CajaTexto*>& cajas, const QString& tabla, const QString&,
                             const QHash<QString, int>& anchos) const
{
    // Keys normalised to trimmed capitals so a box's DataField matches its column whatever its
    // spacing or case.
    QHash<QString, int> porNombre;
    for (auto it = anchos.cbegin(); it != anchos.cend(); ++it)
        porNombre.insert(it.key().trimmed().toUpper(), it.value());
    for (CajaTexto* caja : cajas) {
        if (!caja)
            continue;
        // Every box gets the table, whether or not its width is known.
        caja->setTabla(tabla);
        const auto ancho = porNombre.constFind(caja->DataField().trimmed().toUpper());
        // A width of zero or less, or a box that already has a MaxLength, leaves the limit as it
        // is.
        if (ancho != porNombre.constEnd() && *ancho > 0 && caja->MaxLength() == 0)
            caja->setMaxLength(*ancho);
    }
}

void Controles::LimpiaCampos(QWidget* ventana, const QVariant&, const QVariant&, const QString& arreglo) const
{
    if (!ventana)
        return;
    const QString nombre = arreglo.trimmed();
    // findChildren searches all descendants, not just direct children; an empty arreglo clears
    // every box.
    for (CajaTexto* caja : ventana->findChildren<CajaTexto*>()) {
        if (nombre.isEmpty() || caja->objectName().compare(nombre, Qt::CaseInsensitive) == 0)
            caja->clear();
    }
}

void Controles::LimpiaCampos(const QList<CajaTexto*>& cajas) const
{
    for (CajaTexto* caja : cajas)
        if (caja)
            caja->clear();
}

bool Controles::EsTeclaNavegacion(int KeyCode) const
{
    switch (KeyCode) {
    case TeclaVB::vbKeyReturn:
    case TeclaVB::vbKeyTab:
    case TeclaVB::vbKeyEscape:
    case TeclaVB::vbKeyUp:
    case TeclaVB::vbKeyDown:
        return true;
    default:
        return false;
    }
}

void Controles::PasaFoco(int KeyCode) const
{
    bool siguiente;
    switch (KeyCode) {
    case TeclaVB::vbKeyReturn:
    case TeclaVB::vbKeyTab:
    case TeclaVB::vbKeyDown: siguiente = true; break;
    case TeclaVB::vbKeyUp: siguiente = false; break;
    default: return;
    }
    // With no focused widget the key moves nothing.
    QWidget* actual = QApplication::focusWidget();
    if (!actual)
        return;
    // A CajaTexto moves the focus by its own rules.
    if (auto* caja = qobject_cast<CajaTexto*>(actual)) {
        caja->pasaFoco(siguiente);
        return;
    }
    // Any other control takes the Tab target CajaTexto computes; when there is none the focus
    // stays.
    if (QWidget* destino = CajaTexto::destinoTab(actual, siguiente))
        destino->setFocus(siguiente ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void Controles::FiltraTecla(QWidget* control, int& KeyAscii) const
{
    // A null control or a control code leaves KeyAscii unchanged.
    if (!control || KeyAscii < 32)
        return;
    const QChar c(KeyAscii);
    const QString tag = control->property("Tag").toString().trimmed();
    const QString campo = control->property("DataField").toString().trimmed();

    // Tag is checked first, so a FECHA box filters as a date whatever its DataField says.
    if (esUno(tag, {"FECHA"})) {
        if (!c.isDigit() && c != QLatin1Char('/') && c != QLatin1Char('-'))
            KeyAscii = 0;
        return;
    }
    if (esUno(campo, {"Cantidad", "CantidadUds", "AuxCoeficiente"})) {
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            // Uses the default locale; in a Spanish locale a typed "." becomes ",", and an empty
            // separator falls back to ",".
            const QString separador = QLocale().decimalPoint();
            KeyAscii = separador.isEmpty() ? ',' : separador.at(0).unicode();
        } else if (!c.isDigit() && c != QLatin1Char('-')) {
            KeyAscii = 0;
        }
        return;
    }
    if (esUno(campo, {"SUCURSAL", "NUMERO", "SUC", "NRO"})) {
        if (!c.isDigit())
            KeyAscii = 0;
        return;
    }
    if (esUno(campo, {"LETRA", "LTR"})) {
        // Characters that are not letters pass unchanged in a letter box.
        if (c.isLetter())
            KeyAscii = c.toUpper().unicode();
        return;
    }
}
