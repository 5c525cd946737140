#pragma once
// The outside library's header-field helpers: boxes found and bound by their
// DataField, emptied, and the key handling shared by every window.
//
// Navigation keys (the keys that commit a field): Enter, Tab, Esc, Up, Down.
// PasaFoco moves like Tab for Enter, Tab and Down, like Shift+Tab for Up, and
// not at all for Esc or any other key.
//
// FiltraTecla, by the box (control codes below 32 always pass):
// - Tag "FECHA": digits and the date separators "/" and "-";
// - DataField "Cantidad", "CantidadUds", "AuxCoeficiente" (quantity editors):
//   digits, "-" and the decimal separator; "." and "," both type the regional
//   decimal separator, so a quantity never carries a thousands separator;
// - DataField "SUCURSAL", "NUMERO", "SUC", "NRO" (branch and number): digits;
// - DataField "LETRA", "LTR" (voucher letters): letters typed in capitals;
// - any other box: every character.

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class CajaTexto;
class QWidget;

class Controles {
public:
    // Index of the control whose DataField equals campo, letter case ignored:
    // the control's Index when it has one, else its place in the list; -1 when none.
    int IndiceCampo(const QString& campo, const QList<CajaTexto*>& cajas) const;
    int IndiceCampo(const QString& campo, const QList<QWidget*>& controles) const;

    // Binds the boxes to the table's columns: each box remembers the table
    // (CajaTexto::Tabla). When the widths of the table's text columns are
    // known (anchos: column name, case ignored -> characters), a box without
    // a maximum length takes its column's width; a designed limit stays.
    void EnlazaCampos(const QList<CajaTexto*>& cajas, const QString& tabla, const QString& conexion = QString(),
                      const QHash<QString, int>& anchos = {}) const;

    // Empties the boxes of the window; with arreglo, only those of that
    // control array (objectName, case ignored). The two middle arguments,
    // which the program's calls always omit, are accepted and not used.
    void LimpiaCampos(QWidget* ventana, const QVariant& desde = QVariant(), const QVariant& hasta = QVariant(),
                      const QString& arreglo = QString()) const;
    void LimpiaCampos(const QList<CajaTexto*>& cajas) const;

    bool EsTeclaNavegacion(int KeyCode) const;
    // Moves the focus from the control that has it, as KeyCode asks.
    void PasaFoco(int KeyCode) const;
    // Filters a typed character for the box; a refused one comes back as 0.
    void FiltraTecla(QWidget* control, int& KeyAscii) const;
};
