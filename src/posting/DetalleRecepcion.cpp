/*
 * Binds the reception window to its posting rules. The constructor fills the shared context with
 * the window's grids, editors and labels, with pointers to its state fields and with lambdas that
 * call back into the window, so each rule object reads and writes the window's own state. Conecta
 * then gives both detail grids one header row, wires each grid, view and floating editor through
 * ConectaPar, and filters the splitter bar's mouse events. Pressing the bar starts a move.
 * Releasing it hands the divider the tab's measures in twips and moves the lists, caption, button
 * and bar to the pixels it computes.
 */
#include "posting/DetalleRecepcion.h"
#include "platform/Despacho.h"

#include "platform/CajaTexto.h"
#include "platform/Controles.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/MSFlexGridVista.h"
#include "posting/GrillasDetalle.h"
#include "reception/Frm_Velmora.h"
#include "startup/ModGlobal.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>

namespace {
// Twips per pixel. Grid and divider measures are in twips and are converted by this factor, so 40
// pixels is 600 twips.
constexpr int kTwips = 15;
}

DetalleRecepcion::DetalleRecepcion(Frm_Velmora& ventana) : QObject(&ventana), w(ventana)
{
    ctx.MSFlexGrid1 = w.MSFlexGrid1;
    ctx.MSFlexGrid2 = w.MSFlexGrid2;
    ctx.MsFlexGridStock = w.MsFlexGridStock;
    ctx.txtEditStock = w.txtEditStock;
    ctx.txtEdit1 = w.txtEdit1;
    ctx.txtEdit2 = w.txtEdit2;
    ctx.TxtFields = w.TxtFields;
    ctx.LvwOC = w.LvwOC;
    ctx.lblProv = w.lblProv;
    ctx.LblDescDeposito = w.LblDescDeposito;
    ctx.LblMsj = w.LblMsj;
    ctx.ventana = &w;
    // These are pointers to the window's fields, so a rule that sets *mError or *mTexto changes
    // the window itself. CmnCptes and DBCentral are reached through lambdas that ask the window on
    // every call.
    ctx.mError = &w.mError;
    ctx.mGrabando = &w.mGrabando;
    ctx.mConsulta = &w.mConsulta;
    ctx.mNumeroDuplicado = &w.mNumeroDuplicado;
    ctx.mNumeroAsignado = &w.mNumeroAsignado;
    ctx.mMotivoStock = &w.mMotivoStock;
    ctx.mTexto = &w.mTexto;
    ctx.mRenumeraciones = &w.mRenumeraciones;
    ctx.mCmnCptes = [this]() -> ClsCmnCptes& { return w.CmnCptes(); };
    ctx.mDBCentral = [this]() -> DB_Dll& { return w.DBCentral(); };
    ctx.CargaIRParaVisualizar = [this] { w.CargaIRParaVisualizar(); };
    ctx.AsignaNumeracion = [this] { w.AsignaNumeracion(); };
    ctx.ImprimeReporte = [this] { w.ImprimeReporte(); };
    // A rule's request to process field i reaches the window as Enter (key code 13) pressed with
    // no shift.
    ctx.TxtFields_KeyDown = [this](int i) {
        int tecla = 13;
        int shift = 0;
        w.TxtFields_KeyDown(i, tecla, shift);
    };
    ctx.CampoValida = [this](CajaTexto& t) { w.CampoValida(&t); };
    ctx.TextPropiedades = [this](CajaTexto& t, int col) { w.TextPropiedades(&t, col); };
}

void DetalleRecepcion::Conecta()
{
    // Detalle() runs Conecta when it creates this object. The guard stops a second call from
    // connecting every signal again, which would run each handler twice.
    if (mConectado)
        return;
    mConectado = true;
    for (MSFlexGrid* g : {w.MSFlexGrid1, w.MSFlexGrid2}) {
        if (!g)
            continue;
        // One fixed row, so the editor's Up arrow stops at row 1, the first data row.
        g->setFixedRows(1);
        g->setFixedCols(0);
    }
    // Only the per-order grid is wired with detalle set. Its Validate first points mTexto and the
    // DataField at the current column. The consolidated grid's Validate validates without doing
    // that.
    ConectaPar(w.MSFlexGrid1, w.VistaGrilla1, w.txtEdit1, true);
    ConectaPar(w.MSFlexGrid2, w.VistaGrilla2, w.txtEdit2, false);
    if (w.PicNivel) {
        mNivel = w.PicNivel;
        w.PicNivel->installEventFilter(this);
    }
}

void DetalleRecepcion::TerminaEdicion()
{
    for (CajaTexto* edt : {w.txtEdit1, w.txtEdit2}) {
        if (!edt)
            continue;
        EditorCelda::Abandona(*edt);
        // The window's current text box is cleared only when it is this editor, so no later
        // validation runs against a box that was emptied.
        if (w.mTexto == edt)
            w.mTexto = nullptr;
    }
}

void DetalleRecepcion::ConectaPar(MSFlexGrid* grilla, MSFlexGridVista* vista, CajaTexto* edt, bool detalle)
{
    if (!grilla || !vista || !edt)
        return;
    // Makes this editor the window's current text box, with its DataField following the grid's
    // column, so a later CampoValida checks the right field.
    auto toma = [this, grilla, edt] {
        w.mTexto = edt;
        w.TextPropiedades(edt, grilla->Col());
    };
    Despacho::conecta(vista, &MSFlexGridVista::Click, this, toma);
    Despacho::conecta(grilla, &MSFlexGrid::EnterCell, this, toma);
    Despacho::conecta(edt, &CajaTexto::GotFocus, this, toma);
    Despacho::conecta(vista, &MSFlexGridVista::GotFocus, this, [toma, grilla, edt] {
        toma();
        // Confirma does nothing while the editor is hidden, so this commits only a value still
        // open over the cell.
        EditorCelda::Confirma(*grilla, *edt);
    });
    Despacho::conecta(grilla, &MSFlexGrid::LeaveCell, this, [grilla, edt] { EditorCelda::Confirma(*grilla, *edt); });
    Despacho::conecta(vista, &MSFlexGridVista::KeyDown, this, [this, grilla, edt](int& KeyCode, int&) {
        w.MsflexKey(*grilla, KeyCode);
        // Esc (27) at the grid leaves the current text box as it was. Any other key makes this
        // editor current again and trims its text.
        if (KeyCode == 27)
            return;
        w.mTexto = edt;
        w.TextPropiedades(edt, grilla->Col());
        edt->setText(edt->Text().trimmed());
    });
    Despacho::conecta(vista, &MSFlexGridVista::KeyPress, this,
            [this, grilla, edt](int& KeyAscii) { w.MsflexGridEdt(*grilla, edt, KeyAscii); });
    // A double click opens the editor as a space (32) would: codes 0 to 32 seed it with the cell's
    // text rather than a typed character.
    Despacho::conecta(vista, &MSFlexGridVista::DblClick, this, [this, grilla, edt] { w.MsflexGridEdt(*grilla, edt, 32); });
    Despacho::conecta(edt, &CajaTexto::KeyPress, this,
            [this, grilla, edt](int& KeyAscii) { editor.EditorKeyPress(*grilla, *edt, KeyAscii); });
    Despacho::conecta(edt, &CajaTexto::KeyDown, this, [this, grilla, edt](int& KeyCode, int&) {
        // The catch lets mConfirmando drop even when the editor throws. A flag left raised would
        // make every later Validate of this box return at once.
        mConfirmando = true;
        const int tecla = KeyCode;
        try {
            editor.EditorKeyDown(*grilla, *edt, tecla);
        } catch (...) {
        }
        mConfirmando = false;
        // The key has done its work here: left to the text box, it would go
        // on to the grid the editor handed the focus to (a second question for
        // Esc, a second row for an arrow).
        if (ModGlobal::gControles().EsTeclaNavegacion(tecla))
            KeyCode = 0;
    });
    Despacho::conecta(edt, &CajaTexto::Validate, this, [this, grilla, edt, detalle](bool&) {
        // The editor's own key has just validated the value, so the Validate raised during it is
        // skipped.
        if (mConfirmando)
            return;
        try {
            if (detalle) {
                w.mTexto = edt;
                w.TextPropiedades(edt, grilla->Col());
            }
            w.CampoValida(edt);
        } catch (...) {
        }
    });
}

bool DetalleRecepcion::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == mNivel) {
        // Only a press and a release on the bar are consumed. The press marks the start of a move
        // and paints the bar black as feedback.
        if (evento->type() == QEvent::MouseButtonPress) {
            divisor.MouseDown();
            w.PicNivel->setStyleSheet(QStringLiteral("background-color: black;"));
            return true;
        }
        if (evento->type() == QEvent::MouseButtonRelease) {
            // The release's y is in the bar's own coordinates, so it is the distance from the
            // bar's top: 10 pixels becomes 150 twips.
            SueltaDivisor(static_cast<QMouseEvent*>(evento)->position().y() * kTwips);
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}

void DetalleRecepcion::SueltaDivisor(double Y)
{
    DivisorListas::Medidas m;
    // Controls that are absent leave their measures at zero.
    if (w.SSTab1) {
        m.altoTab = w.SSTab1->height() * kTwips;
        m.anchoTab = w.SSTab1->width() * kTwips;
    }
    if (w.lblTab1)
        m.anchoTitulo1 = w.lblTab1->width() * kTwips;
    if (w.LvwOC2)
        m.topLista2 = w.LvwOC2->y() * kTwips;
    if (divisor.MouseUp(m, float(Y))) {
        // The conversion truncates, so 1507 twips becomes 100 pixels.
        auto px = [](double twips) { return int(twips / kTwips); };
        if (w.LvwOC2)
            w.LvwOC2->move(w.LvwOC2->x(), px(m.topLista2));
        if (w.LvwOC)
            w.LvwOC->resize(w.LvwOC->width(), px(m.altoLista1));
        // The second list's height is set only when the divider found it non-negative.
        if (w.LvwOC2 && m.alto2Valido)
            w.LvwOC2->resize(w.LvwOC2->width(), px(m.altoLista2));
        if (w.lbl2Tab1) {
            w.lbl2Tab1->resize(px(m.anchoTitulo2), w.lbl2Tab1->height());
            w.lbl2Tab1->move(w.lbl2Tab1->x(), px(m.topTitulo2));
        }
        if (w.CmdColector)
            w.CmdColector->move(w.CmdColector->x(), px(m.topBoton));
        if (w.PicNivel) {
            w.PicNivel->move(w.PicNivel->x(), px(m.topBarra));
            w.PicNivel->resize(px(m.anchoBarra), w.PicNivel->height());
        }
    }
    // The bar's colour is reset whether or not a move happened, undoing the black set on press.
    if (w.PicNivel)
        w.PicNivel->setStyleSheet(QString());
}
