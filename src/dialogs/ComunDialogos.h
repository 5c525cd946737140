#pragma once
// Small pieces the line dialogs share: placing controls by their designed
// twips, the article label's look, the fill-action toolbar.
#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>

class CajaTexto;
class MSFlexGrid;
class MSFlexGridVista;
class QAction;
class QLabel;
class QPushButton;
class QToolBar;
class QWidget;

namespace comun {
// Places a control at its designed place (twips, 15 per pixel); a height
// below minAlto pixels is raised so that texts are not cut.
void Coloca(QWidget* w, int left, int top, int width, int height, int minAlto = 0);
// The centred article label: Times New Roman 9 italic on light green.
QLabel* EtiquetaArticulo(QWidget* padre);
// A tool window as the suite's dialogs: fixed size, no minimise/maximise.
void VentanaFija(QWidget* w, int anchoTwips, int altoTwips);
// The dialog's toolbar "Toolbar1": fixed in place, small icons.
QToolBar* BarraHerramientas(QWidget* padre);
// Enter on a button that has the focus presses it, as the suite's forms do,
// without making it the dialog's default button for the other controls.
void EnterPulsa(QPushButton* boton);
// The window's own keys (VB key codes), seen before any control: each is
// taken from the control and runs its action (an empty action only takes it).
void Teclas(QWidget* ventana, const QHash<int, std::function<void()>>& acciones);
// A dialog button at its designed place: never the default, pressed by Enter
// when it has the focus.
QPushButton* Boton(QWidget* padre, const QString& texto, const QString& nombre, int left, int top, int width,
                   int height);

// The line dialogs' grid: the headless grid, its view "MSFlexGrid1" at its
// designed place and the hidden cell editor over the view.
struct Grilla {
    MSFlexGrid* grilla = nullptr;
    MSFlexGridVista* vista = nullptr;
    CajaTexto* editor = nullptr;
};
Grilla GrillaConEditor(QWidget* padre, const QString& nombreEditor, int left, int top, int width, int height);

// The window the quantity-spreading dialogs share (6675 x 4305 twips): the
// fill toolbar (fill down, blank from here and, when asked, the automatic
// proposal), the article label, the grid with its editor "TxtEdit", Aceptar
// and Cancelar; created in that order (the focus order).
struct VentanaDeGrilla {
    QToolBar* barra = nullptr;
    QAction* llenar = nullptr;
    QAction* blanquear = nullptr;
    QAction* proponer = nullptr;
    QLabel* etiqueta = nullptr;
    Grilla grilla;
    QPushButton* aceptar = nullptr;
    QPushButton* cancelar = nullptr;
};
VentanaDeGrilla ArmaVentanaDeGrilla(QWidget* ventana, const QString& textoAceptar, bool conProponer);

// Aceptar of a grid dialog: what is typed in the open editor counts, then the
// rules decide whether the dialog may close.
template <class Editor, class Reglas>
void Acepta(QDialog& dialogo, Editor& editor, Reglas& reglas)
{
    if (!editor.Confirma())
        return;
    if (reglas.Acepta())
        dialogo.done(QDialog::Accepted);
}
}
