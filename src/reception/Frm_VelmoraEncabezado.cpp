// Header boxes' handlers, the window layout and the colour legend.
#include "reception/Frm_Velmora.h"

#include "platform/CajaTexto.h"
#include "platform/Controles.h"
#include "platform/ListView.h"
#include "platform/MSFlexGridVista.h"
#include "reception/UtilMir.h"
#include "startup/ModGlobal.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>

namespace {
constexpr int kCian = 0x00FFFF00;
constexpr int kBlanco = 0x00FFFFFF;

// Fifteen twips per pixel, by integer division: 1500 gives 100 and 20 gives 1.
int px(int twips)
{
    return twips / 15;
}
int tw(int pixeles)
{
    return pixeles * 15;
}
} // namespace

void Frm_Velmora::TxtFields_GotFocus(int Index)
{
    // QList::value yields nullptr for an index outside the box group, so unknown indexes do
    // nothing.
    CajaTexto* caja = TxtFields.value(Index);
    if (!caja)
        return;
    // Turns validation back on, since KeyDown switches it off after validating. mTexto records the
    // box a later query works on.
    caja->setCausesValidation(true);
    mTexto = caja;
    caja->setBackColor(kCian);
    caja->setSelStart(0);
    // Selects the whole text so typing replaces it; the cyan background is set back to white on
    // LostFocus.
    caja->setSelLength(caja->Text().length());
}

void Frm_Velmora::TxtFields_LostFocus(int Index)
{
    if (CajaTexto* caja = TxtFields.value(Index))
        caja->setBackColor(kBlanco);
}

void Frm_Velmora::TxtFields_KeyDown(int Index, int& KeyCode, int& Shift)
{
    Q_UNUSED(Shift);
    // Errors here are passed over: each statement stands alone.
    CajaTexto* caja = TxtFields.value(Index);
    if (!caja)
        return;
    Controles& controles = ModGlobal::gControles();
    bool navega = false;
    try { navega = controles.EsTeclaNavegacion(KeyCode); } catch (...) {}
    // Only navigation keys validate and move focus; other keys pass through untouched.
    if (!navega)
        return;
    try { CampoValida(caja); } catch (...) {}
    // Validation is switched off so the Validate event does not check the same value again when
    // focus leaves.
    try { caja->setCausesValidation(false); } catch (...) {}
    // A failed check (mError) keeps the focus in the box.
    if (mError)
        return;
    try { controles.PasaFoco(KeyCode); } catch (...) {}
}

void Frm_Velmora::TxtFields_KeyPress(int Index, int& KeyAscii)
{
    CajaTexto* caja = TxtFields.value(Index);
    try { ModGlobal::gControles().FiltraTecla(caja, KeyAscii); } catch (...) {}
    // The key 13 is cleared after filtering so it is never typed into the box.
    if (KeyAscii == 13)
        KeyAscii = 0;
}

void Frm_Velmora::TxtFields_MouseDown(int Index, int Button, int Shift, int X, int Y)
{
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    // mTexto is set before CmdConsultar so the query belongs to the clicked box, which is opened
    // by button 2.
    mTexto = TxtFields.value(Index);
    if (Button == 2)
        CmdConsultar();
}

void Frm_Velmora::TxtFields_Validate(int Index, bool& Cancel)
{
    Q_UNUSED(Cancel);
    CajaTexto* caja = TxtFields.value(Index);
    // Validates only when KeyDown has not already done so.
    if (caja && caja->CausesValidation())
        CampoValida(caja);
}

void Frm_Velmora::ImgHelp_Click()
{
    mLeyenda = !mLeyenda;
    FrmHelp->setVisible(mLeyenda);
    if (mLeyenda)
        FrmHelp->raise();
}

void Frm_Velmora::Form_Resize()
{
    if (windowState() & Qt::WindowMinimized)
        return;
    // Only the maximized layout is computed, in twips. For a 1200x800 frame and a 40-pixel
    // toolbar, the tab gets (12000-600-2200) twips, or 613 pixels high. Each list then gets
    // (9195-700)/2 = 4247 twips, or 283 pixels.
    if (windowState() & Qt::WindowMaximized) {
        update();
        // The window's outer size, as the layout was designed against it.
        const QRect marco = frameGeometry();
        const int ancho = tw(marco.width());
        const int alto = tw(marco.height());
        UtilMir1->resize(px(ancho - 100), UtilMir1->height());
        const int altoTab = alto - tw(UtilMir1->height()) - 2200;
        // Below the designed minimum the lower list would come out negative: keep a usable least size.
        SSTab1->resize(px(ancho - 150), px(std::max(altoTab, 3500)));
        const int anchoTab = tw(SSTab1->width());
        const int altoTabReal = tw(SSTab1->height());

        lblTab1->resize(px(anchoTab - 100), lblTab1->height());
        const int altoLista = (altoTabReal - 700) / 2;
        LvwOC->resize(px(anchoTab - 100), px(altoLista));
        // The lower list starts 600 twips below the upper one's height and is 300 twips shorter.
        LvwOC2->setGeometry(LvwOC2->x(), px(altoLista + 600), px(anchoTab - 100), px(altoLista - 300));
        lbl2Tab1->setGeometry(lbl2Tab1->x(), px(altoLista + 350), lblTab1->width(), lbl2Tab1->height());
        CmdColector->move(px(anchoTab - 100) - CmdColector->width() - 6, lbl2Tab1->y());
        PicNivel->setGeometry(PicNivel->x(), lbl2Tab1->y() - px(100), px(anchoTab - 100), PicNivel->height());
        // The central-server line sits on the collector list's title bar, left of its button.
        const int izqMsj = lbl2Tab1->x() + lbl2Tab1->width() * 2 / 5;
        LblMsj->setGeometry(izqMsj, lbl2Tab1->y(), std::max(40, CmdColector->x() - 6 - izqMsj), lbl2Tab1->height());

        lblTab2->resize(px(anchoTab - 100), lblTab2->height());
        lblTab3->resize(px(anchoTab - 100), lblTab3->height());
        VistaGrilla1->resize(px(anchoTab - 100), px(altoTabReal - 700));
        VistaGrilla2->resize(px(anchoTab - 100), px(altoTabReal - 700));
        VistaGrillaStock->resize(px(anchoTab - 100), px(altoTabReal - 700));
        return;
    }
    // Never shown at another size.
    if (isVisible())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void Frm_Velmora::resizeEvent(QResizeEvent* evento)
{
    QMainWindow::resizeEvent(evento);
    Form_Resize();
}

// State changes reach the layout here as well as through resizeEvent.
void Frm_Velmora::changeEvent(QEvent* evento)
{
    QMainWindow::changeEvent(evento);
    if (evento->type() == QEvent::WindowStateChange)
        Form_Resize();
}
