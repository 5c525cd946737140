/*
 * Implements the grid's cell editor. MsflexGridEdt opens the hidden text box over the current
 * cell, TeclaEditor and EditKeyCode validate it and move on navigation keys, and Escribe copies
 * its text into the cell. Each step runs through Paso and the steps are chained with &&, so once a
 * step returns false the rest of that chain is skipped. The settings in a supply each dialog's own
 * behaviour; mVista is null in headless use, and then every focus call is skipped.
 */
#include "dialogs/EditorGrillaDialogo.h"
#include "platform/Despacho.h"

#include "platform/CajaTexto.h"
#include "platform/Controles.h"
#include "platform/ErrVB.h"
#include "platform/FalloDeLectura.h"
#include "platform/MSFlexGrid.h"
#include "platform/MSFlexGridVista.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <cmath>

namespace {

// Twips per pixel, used in both directions when converting grid measures.
constexpr int kTwips = 15;

// One step of an editing routine: a move to a cell the grid lacks (5, 30010)
// is passed over; other errors go to the error box (retry, ignore, leave).
bool Paso(const char* rutina, const std::function<void()>& paso)
{
    // Any error that is not ignored goes to the error box, labelled with the routine's name.
    PasoConReintento r(
        [rutina](const ErrVB& e) { return FalloDeLectura::Respuesta(e, QVariant(), QString::fromLatin1(rutina)); });
    r.Ignora(ErrVB::LlamadaNoValida).Ignora(flex::errColumnaInvalida);
    return r.Ejecuta({paso});
}

} // namespace

double celda::Lee(const QString& texto)
{
    // The text is trimmed first, so blanks around a number do not change what is read.
    return Utilidades::ADouble(vb::Trim(texto));
}

QString celda::Escribe(double valor)
{
    return vb::TextoDeDouble(valor);
}

EditorGrillaDialogo::EditorGrillaDialogo(MSFlexGrid& grilla, CajaTexto& editor, AjustesEditorGrilla ajustes,
                                         QObject* parent)
    : QObject(parent), g(grilla), edt(editor), a(std::move(ajustes))
{
}

void EditorGrillaDialogo::Conecta(MSFlexGridVista* vista)
{
    mVista = vista;
    if (!vista)
        return;
    Despacho::conecta(vista, &MSFlexGridVista::KeyPress, this, [this](int& KeyAscii) {
        MsflexGridEdt(KeyAscii);
    });
    if (a.DobleClicEdita)
        Despacho::conecta(vista, &MSFlexGridVista::DblClick, this, [this] { MsflexGridEdt(32); });
    Despacho::conecta(vista, &MSFlexGridVista::GotFocus, this, [this] { Escribe(); });
    // The write-back happens on leaving the cell, so the text lands in the cell it was typed for,
    // not in the new current cell.
    Despacho::conecta(&g, &MSFlexGrid::LeaveCell, this, [this] { Escribe(); });
    Despacho::conecta(&edt, &CajaTexto::KeyPress, this, [this](int& KeyAscii) {
        // The properties are set from the current column before filtering, so the key filter works
        // with that column's settings.
        Text_Propiedades(g.Col());
        ModGlobal::gControles().FiltraTecla(&edt, KeyAscii);
        // Enter and Escape are cleared after the filter so the text box does not take them as
        // typed characters; their handling is left to KeyDown.
        if (KeyAscii == 13 || KeyAscii == 27)
            KeyAscii = 0;
    });
    Despacho::conecta(&edt, &CajaTexto::KeyDown, this, [this](int& KeyCode, int&) {
        // The key is saved before KeyCode may be zeroed, so TeclaEditor still receives the real
        // key.
        const int tecla = KeyCode;
        if (ModGlobal::gControles().EsTeclaNavegacion(tecla))
            KeyCode = 0;
        TeclaEditor(tecla);
    });
}

bool EditorGrillaDialogo::Editando() const
{
    return !edt.isHidden();
}

void EditorGrillaDialogo::Text_Propiedades(int Columna)
{
    edt.setDataField(QString());
    edt.setMaxLength(25);
    edt.setTag(QString());
    if (a.Propiedades)
        a.Propiedades(edt, Columna);
}

void EditorGrillaDialogo::MsflexGridEdt(int KeyAscii)
{
    const int fila = g.Row();
    const int col = g.Col();
    // A refused cell never opens the editor; the most it does is pass the key to TeclaEnRechazada.
    if (a.Rechaza && a.Rechaza(fila, col)) {
        if (a.TeclaEnRechazada)
            a.TeclaEnRechazada(fila, col);
        return;
    }
    Paso("MSFLEXGRIDEDT", [&] { Text_Propiedades(col); })
        && Paso("MSFLEXGRIDEDT", [&] {
               // Control keys and Space (0 to 32) open the cell's current text with the caret at
               // the end, since 1000 exceeds the default MaxLength of 25. Any other key replaces
               // the text: typing '7' gives "7" with the caret after it.
               if (KeyAscii >= 0 && KeyAscii <= 32) {
                   edt.setText(g.Text());
                   edt.setSelStart(1000);
               } else {
                   edt.setText(QString(QChar(KeyAscii)));
                   edt.setSelStart(1);
               }
           })
        && Paso("MSFLEXGRIDEDT", [&] {
               // The grid gives the cell relative to the whole control (header row included).
               QPoint p(g.CellLeft() / kTwips, g.CellTop() / kTwips);
               QWidget* padre = edt.parentWidget();
               // When the editor's parent is not the view itself, the point is mapped through
               // global coordinates. For example, CellLeft 1500 twips is 100 px from the view's
               // edge.
               if (mVista && padre && padre != mVista)
                   p = padre->mapFromGlobal(mVista->mapToGlobal(p));
               // A minimum of 20 x 16 px keeps the box usable over very narrow cells.
               edt.setGeometry(p.x(), p.y(), qMax(g.CellWidth() / kTwips, 20), qMax(g.CellHeight() / kTwips, 16));
               edt.show();
           })
        && Paso("MSFLEXGRIDEDT", [&] { Desplaza(); }) && Paso("MSFLEXGRIDEDT", [&] {
               // Raised so that it sits above the viewport's own cell drawing.
               edt.raise();
               edt.setFocus();
           });
}

void EditorGrillaDialogo::TeclaEditor(int KeyCode)
{
    if (!ModGlobal::gControles().EsTeclaNavegacion(KeyCode))
        return;
    // Escape skips validation, so an invalid text can always be dropped.
    if (KeyCode != 27 && a.CampoValida && !a.CampoValida(edt))
        return;
    EditKeyCode(KeyCode);
    if (a.TrasTecla)
        a.TrasTecla(KeyCode);
}

void EditorGrillaDialogo::Escribe()
{
    if (edt.isHidden())
        return;
    g.setText(edt.Text());
    edt.hide();
}

bool EditorGrillaDialogo::Confirma()
{
    if (edt.isHidden())
        return true;
    if (a.CampoValida && !a.CampoValida(edt))
        return false;
    Escribe();
    return true;
}

void EditorGrillaDialogo::FocoAGrilla()
{
    if (mVista)
        mVista->setFocus();
    Operador::actual().ProcesaEventos();
    // Off screen the view does not take the focus: the write-back is ours.
    Escribe();
    if (a.TrasEscribir)
        a.TrasEscribir();
}

void EditorGrillaDialogo::Desplaza()
{
    // Scrolls one row when the current cell's bottom is past the grid's height. For example,
    // Height 3000 with CellTop 2850 and CellHeight 240 gives 3090 > 3000, so TopRow advances
    // unless it is already the last row. A zero height (headless) never scrolls.
    if (g.Height() > 0 && g.Height() < g.CellTop() + g.CellHeight() && g.TopRow() + 1 < g.Rows())
        g.setTopRow(g.TopRow() + 1);
}

void EditorGrillaDialogo::EditKeyCode(int KeyCode)
{
    const int ultima = g.Rows() - 1;
    switch (KeyCode) {
    case 13: {
        // Enter writes back first; if that fails, nothing moves.
        if (!Paso("EditKeyCode", [&] { FocoAGrilla(); }))
            return;
        const int columnaEnter = a.ColumnaEnter ? a.ColumnaEnter() : -1;
        // Without a ColumnaEnter setting the value is -1, and Enter only writes back.
        if (columnaEnter < 0)
            return;
        if (g.Col() == columnaEnter) {
            Paso("EditKeyCode", [&] {
                // Enter moves down on the Enter column. On the last row it calls
                // EnterEnUltimaFila, or stays put if that is not set.
                if (g.Row() < ultima)
                    g.setRow(g.Row() + 1);
                else if (a.EnterEnUltimaFila)
                    a.EnterEnUltimaFila();
            }) && Paso("EditKeyCode", [&] {
                if (a.TrasEnter)
                    a.TrasEnter();
            });
        } else {
            Paso("EditKeyCode", [&] {
                if (a.OtraColumna)
                    a.OtraColumna();
            });
        }
        break;
    }
    case 27:
        // Escape hides the editor without writing back, so the typed text is discarded.
        Paso("EditKeyCode", [&] { edt.hide(); }) && Paso("EditKeyCode", [&] {
            if (mVista)
                mVista->setFocus();
        });
        break;
    case 38:
        Paso("EditKeyCode", [&] { FocoAGrilla(); }) && Paso("EditKeyCode", [&] {
            // Up stops at the first non-fixed row, never entering the header.
            if (g.Row() > g.FixedRows())
                g.setRow(g.Row() - 1);
        });
        break;
    case 40:
        // The column stays: the entry column keeps the cursor.
        Paso("EditKeyCode", [&] { FocoAGrilla(); }) && Paso("EditKeyCode", [&] {
            if (g.Row() < ultima)
                g.setRow(g.Row() + 1);
        });
        break;
    default:
        break;
    }
    // Runs after every key, including keys that did nothing.
    Paso("EditKeyCode", [&] { Desplaza(); });
}

void EditorGrillaDialogo::Llena()
{
    const int col = g.Col();
    const QString v = vb::Trim(g.Text());
    // Only the rows below the current one change. On the last row the loop is empty.
    for (int f = g.Row() + 1; f < g.Rows(); ++f)
        g.setTextMatrix(f, col, v);
}

void EditorGrillaDialogo::Blanquea()
{
    const int col = g.Col();
    for (int f = g.Row() + 1; f < g.Rows(); ++f)
        g.setTextMatrix(f, col, QString());
}

void EditorGrillaDialogo::AjustaAnchoColumnas(const QFontMetrics& letra)
{
    for (int c = 0; c < g.Cols(); ++c) {
        // Row 0 is included, so header texts count toward the width.
        qsizetype largo = 0;
        for (int f = 0; f < g.Rows(); ++f)
            largo = qMax(largo, g.TextMatrix(f, c).size());
        // For example, 10 characters with an 'X' 7 px wide gives (70 + 8) * 15 = 1170 twips.
        if (largo > 0)
            // A few pixels for the cell's margins, so that a header is not cut.
            g.setColWidth(c, (letra.horizontalAdvance(QString(largo, QLatin1Char('X'))) + 8) * kTwips);
    }
}
