#pragma once
// The in-grid cell editor of the line dialogs (lots and serials, sizes,
// positions): one hidden text box laid over the grid's current cell. A typed
// key opens it, a navigation key validates it through the dialog's
// CampoValida and moves, the grid taking the focus back writes it into the
// cell. What differs between the dialogs is given once, in the settings.
//
// Works on the headless grid: with no view on screen (tests) the write-back
// is made by the editor itself.
#include <QObject>
#include <QString>
#include <functional>

class CajaTexto;
class MSFlexGrid;
class MSFlexGridVista;
class QFontMetrics;
class QWidget;

// Numbers in the dialogs' grids: written in the regional format and read back
// with one reading, so what was written reads the same ("12,5" stays 12,5,
// "1.5" is 1,5 and never 15, a text that is not a number is 0).
namespace celda {
double Lee(const QString& texto);
QString Escribe(double valor);
}

struct AjustesEditorGrilla {
    // Cells that do not open the editor (checked before anything else).
    std::function<bool(int fila, int columna)> Rechaza;
    // Per-column editor properties, after the defaults (no DataField, MaxLength 25, no Tag).
    std::function<void(CajaTexto& editor, int columna)> Propiedades;
    // The dialog's validation of the editor; false: refused (the editor stays).
    std::function<bool(CajaTexto& editor)> CampoValida;
    // The column Enter moves down along; -1: Enter only writes back.
    std::function<int()> ColumnaEnter;
    // Applied after Enter moved along the Enter column.
    std::function<void()> TrasEnter;
    // Applied when Enter is pressed on another column.
    std::function<void()> OtraColumna;
    // Enter on the last row of the Enter column (default: stay there).
    std::function<void()> EnterEnUltimaFila;
    // A key typed on a refused cell (sizes: add a row or go down).
    std::function<void(int fila, int columna)> TeclaEnRechazada;
    // Called when an editing key has written the editor back, before any move
    // (sizes: an emptied quantity removes its row).
    std::function<void()> TrasEscribir;
    // Called after every editing key was carried out (sizes: new proposal).
    std::function<void(int KeyCode)> TrasTecla;
    // Double-click opens the editor as if Space were typed.
    bool DobleClicEdita = false;
};

class EditorGrillaDialogo : public QObject {
    Q_OBJECT
public:
    EditorGrillaDialogo(MSFlexGrid& grilla, CajaTexto& editor, AjustesEditorGrilla ajustes, QObject* parent = nullptr);

    // Wires the view's and the editor's events (none in headless use).
    void Conecta(MSFlexGridVista* vista);

    void Text_Propiedades(int Columna);
    void MsflexGridEdt(int KeyAscii);
    // An editing key: validation first; a refused text keeps the editor.
    void TeclaEditor(int KeyCode);
    void EditKeyCode(int KeyCode);
    // The editor's text into the current cell, editor hidden.
    void Escribe();
    // Before an accept: the open editor is validated and written back.
    // False when the dialog's validation refused it (the editor stays open).
    bool Confirma();
    bool Editando() const;

    // Toolbar: 1 copies the current cell down its column, 2 empties the rows below it.
    void Llena();
    void Blanquea();
    // Every column as wide as its longest text; a column without text keeps its width.
    void AjustaAnchoColumnas(const QFontMetrics& letra);

    AjustesEditorGrilla& Ajustes() { return a; }

private:
    void FocoAGrilla();
    void Desplaza();

    MSFlexGrid& g;
    CajaTexto& edt;
    AjustesEditorGrilla a;
    MSFlexGridVista* mVista = nullptr;
};
