// The storekeeper's input to the action's windows and their closes while an action runs: the one
// input filter, and the closes held for the action's end.
#include "platform/Accion.h"
#include "platform/AccionInterno.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

using namespace accion_interna;

namespace {

// Held past the action's end, for the door to close once none runs.
thread_local std::vector<QPointer<QWidget>> tCierres;

struct VentanaQueCierra {
    QPointer<QWidget> ventana;
    Accion::EsCierre esCierre;
};
std::vector<VentanaQueCierra>& ventanasQueCierran()
{
    static std::vector<VentanaQueCierra> v;
    return v;
}

QWidget* WidgetDe(const QWindow* ventana)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == ventana)
            return w;
    return nullptr;
}

bool EsEntrada(QEvent::Type tipo)
{
    switch (tipo) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// What the running action does with an event: lets it through, eats it (the storekeeper's input
// while it serves the loop) or holds it as the window's close (`ventana`).
enum class Trato { Pasa, Come, Cierra };
Trato Decide(QObject* objeto, QEvent* evento, QWidget*& ventana)
{
    const Accion* accion = Accion::EnCurso();
    if (!accion)
        return Trato::Pasa;
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::Close) {
        // Only the storekeeper's close is held: the window system's (its close box, Alt+F4) comes
        // spontaneous. A window the program or Qt closes (a tooltip whose time ran out or that
        // another window's focus hid, a popup) just closes.
        if (!objeto->isWidgetType() || !evento->spontaneous())
            return Trato::Pasa;
        // A dialog's close is its own answer (done(), its close box): the action it belongs to or
        // that shows it takes it. A window's close ends what the window holds.
        ventana = static_cast<QWidget*>(objeto);
        if (!ventana->isWindow() || qobject_cast<QDialog*>(ventana) || accion->EsSuyo(ventana))
            return Trato::Pasa;
        return Trato::Cierra;
    }
    if (!accion->Sirve() || !EsEntrada(tipo))
        return Trato::Pasa;
    QWidget* control = nullptr;
    if (objeto->isWidgetType()) {
        control = static_cast<QWidget*>(objeto);
        ventana = control->window();
    } else if (objeto->isWindowType()) {
        ventana = WidgetDe(static_cast<QWindow*>(objeto));
        if (!ventana)
            return Trato::Pasa;
        control = ventana;
        if (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonRelease
            || tipo == QEvent::MouseButtonDblClick) {
            const auto* raton = static_cast<QMouseEvent*>(evento);
            if (QWidget* hijo = ventana->childAt(raton->position().toPoint()))
                control = hijo;
        } else if (QWidget* foco = QApplication::focusWidget(); foco && foco->window() == ventana) {
            control = foco;
        }
    } else {
        // A shortcut of an action object: none is served meanwhile.
        return tipo == QEvent::Shortcut ? Trato::Come : Trato::Pasa;
    }
    if (!EsperaLaEntrada(*accion, ventana))
        return Trato::Pasa;
    if (tipo == QEvent::KeyPress || tipo == QEvent::MouseButtonRelease)
        for (const VentanaQueCierra& v : ventanasQueCierran())
            if (v.ventana == ventana && v.esCierre && v.esCierre(control, *evento))
                return Trato::Cierra;
    return Trato::Come;
}

// While an action runs: a window's close is held; while it serves the event loop at its own
// depth, the storekeeper's input to any window but the notice (and the dialog of its own that
// serves it) is eaten before any control sees it. The controls' own application filters leave that
// input alone (`Accion::TomaLaEntrada`), whichever sees it first: this one is installed once,
// since a filter installed while the application runs another's turn makes it run that one again.
class FiltroDeAccion : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        QWidget* ventana = nullptr;
        switch (Decide(objeto, evento, ventana)) {
        case Trato::Pasa:
            return false;
        case Trato::Cierra:
            if (evento->type() == QEvent::Close)
                evento->ignore();
            Accion::RetieneCierre(ventana);
            return true;
        case Trato::Come:
            return true;
        }
        return false;
    }
};

} // namespace

namespace accion_interna {

void InstalaFiltro()
{
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    static QPointer<FiltroDeAccion> filtro;
    if (filtro)
        return;
    filtro = new FiltroDeAccion(app);
    app->installEventFilter(filtro);
}

// A box of the action that closed gave the window system's activation back to the window while the
// action ran; a control the action then hid or disabled (a reset hiding the detail's grid) took the
// focus with it, and the keys the storekeeper presses reach no control. The activation's rule,
// once no action runs: the window's last focused control when it still takes the focus, else the
// first one of its focus chain that does.
void DevuelveElFoco()
{
    QWidget* ventana = QApplication::activeWindow();
    if (!ventana || QApplication::focusWidget() || QApplication::activePopupWidget() || !EnElHiloDeLasVentanas())
        return;
    const auto toma = [ventana](QWidget* w) {
        return w && w != ventana && w->window() == ventana && w->isVisible() && w->isEnabled()
               && (w->focusPolicy() & Qt::TabFocus);
    };
    QWidget* foco = ventana->focusWidget();
    if (!toma(foco)) {
        foco = nullptr;
        for (QWidget* w = ventana->nextInFocusChain(); w && w != ventana && !foco; w = w->nextInFocusChain())
            if (toma(w))
                foco = w;
    }
    if (foco)
        foco->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace accion_interna

bool Accion::TomaLaEntrada(QObject* objeto, QEvent* evento)
{
    QWidget* ventana = nullptr;
    return Decide(objeto, evento, ventana) != Trato::Pasa;
}

bool Accion::RetieneCierre(QWidget* ventana)
{
    Accion* accion = EnCurso();
    if (!accion || !ventana)
        return false;
    accion->mDetenida = true;
    for (const QPointer<QWidget>& v : tCierres)
        if (v == ventana)
            return true;
    tCierres.emplace_back(ventana);
    return true;
}

std::vector<QPointer<QWidget>> Accion::CierresPendientes()
{
    std::vector<QPointer<QWidget>> cierres;
    if (EnCurso())
        return cierres;
    for (QPointer<QWidget>& v : std::exchange(tCierres, {}))
        if (v)
            cierres.push_back(std::move(v));
    return cierres;
}

void Accion::CierranLaVentana(QWidget* ventana, EsCierre esCierre)
{
    auto& lista = ventanasQueCierran();
    std::erase_if(lista, [&](const VentanaQueCierra& v) { return !v.ventana || v.ventana == ventana; });
    if (ventana && esCierre)
        lista.push_back({ventana, std::move(esCierre)});
}
