#pragma once
// The floating cell editor of the detail grids: a text box opened over the
// grid's current cell when that cell is editable (back colour
// ColorEditables), seeded with the cell's text or the typed character,
// validated on a navigation key, committed into the cell when the grid takes
// the focus back or its cell is left, and dropped by Esc.
//
// The editor may be a child of the grid's view (its viewport) or stand on
// its own (tests): positions are mapped from the view when there is one.
#include <QString>

class CajaTexto;
class MSFlexGrid;
class QWidget;
struct ContextoRecepcion;

class EditorCelda {
public:
    explicit EditorCelda(ContextoRecepcion& ctx) : c(ctx) {}

    // The DataField an editor takes over a column.
    static QString CampoDeColumna(int Columna);
    static void TextPropiedades(CajaTexto& Texto, int Columna);

    void MsflexGridEdt(MSFlexGrid& MsFlexGrid, CajaTexto& Edt, int KeyAscii);
    void EditKeyCode(MSFlexGrid& MsFlexGrid, CajaTexto& Edt, int KeyCode, int Shift);
    // The editor's KeyDown: a navigation key validates, then moves.
    void EditorKeyDown(MSFlexGrid& MsFlexGrid, CajaTexto& Edt, int KeyCode);
    // The editor's KeyPress: filter, Enter swallowed.
    void EditorKeyPress(MSFlexGrid& MsFlexGrid, CajaTexto& Edt, int& KeyAscii);
    // The shown editor's text into the current cell, editor hidden.
    static void Confirma(MSFlexGrid& MsFlexGrid, CajaTexto& Edt);
    // The editing of a report that is over: the editor hidden without
    // writing into any cell, its text dropped, nothing left to validate.
    static void Abandona(CajaTexto& Edt);
    // The view the editor floats over (nullptr when it stands alone).
    static QWidget* Vista(CajaTexto& Edt);

private:
    void Desplaza(MSFlexGrid& MsFlexGrid);
    void FocoAGrilla(MSFlexGrid& MsFlexGrid, CajaTexto& Edt);

    ContextoRecepcion& c;
};
