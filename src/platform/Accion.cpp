#include "platform/Accion.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

thread_local std::optional<Accion> tAccion;
// Held past the action's end, for the door to close once none runs.
thread_local std::vector<QPointer<QWidget>> tCierres;
// What waits for the end of the turn of the loop the action serves now.
thread_local std::vector<std::function<void()>> tTrasElTurno;

struct VentanaQueCierra {
    QPointer<QWidget> ventana;
    Accion::EsCierre esCierre;
};
std::vector<VentanaQueCierra>& ventanasQueCierran()
{
    static std::vector<VentanaQueCierra> v;
    return v;
}

// Whether `objeto` is `ventana` or lies inside it, across the windows it opened (a combo's list).
bool Dentro(const QObject* objeto, const QWidget* ventana)
{
    for (const QObject* o = objeto; o; o = o->parent())
        if (o == ventana)
            return true;
    return false;
}

// The progress notice, whose "Detener" is the one input served while an action serves the loop.
bool EsAviso(const QWidget* ventana)
{
    return qobject_cast<const QProgressDialog*>(ventana) != nullptr;
}

// Whether the storekeeper's input to `ventana` waits while the action serves the loop: every
// window's but the notice's and the dialog of its own that serves it. The wait pointer shows
// over these windows, and their controls keep their values.
bool EsperaLaEntrada(const Accion& accion, const QWidget* ventana)
{
    return !EsAviso(ventana) && !(accion.Modal() > 0 && accion.EsElQueSirve(ventana));
}

bool EnElHiloDeLasVentanas()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// A window showing the wait pointer, with what it and its controls showed before.
struct Espera {
    QPointer<QWidget> ventana;
    bool propio = false;
    QCursor antes;
    // Its controls with a pointer of their own (a text box's I-beam) show the window's meanwhile.
    std::vector<std::pair<QPointer<QWidget>, QCursor>> controles;
};
thread_local std::vector<Espera> tEsperas;

void PonEspera(QWidget* ventana)
{
    Espera e{ventana, ventana->testAttribute(Qt::WA_SetCursor), ventana->cursor(), {}};
    for (QWidget* w : ventana->findChildren<QWidget*>())
        if (w->testAttribute(Qt::WA_SetCursor) && w->window() == ventana) {
            e.controles.emplace_back(w, w->cursor());
            w->unsetCursor();
        }
    ventana->setCursor(Qt::WaitCursor);
    tEsperas.push_back(std::move(e));
}

void Devuelve(Espera& e)
{
    // A pointer the program set meanwhile is the program's: it stays.
    for (auto& [control, cursor] : e.controles)
        if (control && !control->testAttribute(Qt::WA_SetCursor))
            control->setCursor(cursor);
    if (e.ventana && e.ventana->testAttribute(Qt::WA_SetCursor) && e.ventana->cursor().shape() == Qt::WaitCursor) {
        if (e.propio)
            e.ventana->setCursor(e.antes);
        else
            e.ventana->unsetCursor();
    }
}

void DevuelveElPuntero()
{
    for (Espera& e : std::exchange(tEsperas, {}))
        Devuelve(e);
}

// The wait pointer over the windows whose input waits now, and over no other.
void SincronizaElPuntero(const Accion& accion)
{
    std::erase_if(tEsperas, [&](Espera& e) {
        if (e.ventana && e.ventana->isVisible() && EsperaLaEntrada(accion, e.ventana))
            return false;
        Devuelve(e);
        return true;
    });
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || !EsperaLaEntrada(accion, w))
            continue;
        if (std::none_of(tEsperas.begin(), tEsperas.end(), [w](const Espera& e) { return e.ventana == w; }))
            PonEspera(w);
    }
}

// The controls whose signals come in by the door, each with the property kept while its window waits.
struct Servido {
    QPointer<QObject> control;
    int propiedad = -1;
};
std::vector<Servido>& servidos()
{
    static std::vector<Servido> v;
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

} // namespace

Accion* Accion::EnCurso()
{
    return tAccion ? &*tAccion : nullptr;
}

void Accion::Entra()
{
    if (!tAccion) {
        tAccion.emplace();
        InstalaFiltro();
    }
    ++tAccion->mNivel;
}

void Accion::Sale()
{
    if (tAccion && --tAccion->mNivel == 0) {
        // Whatever ended it (a failed read, a box, a close, an exception through the door).
        DevuelveElPuntero();
        tAccion.reset();
    }
}

bool Accion::EsSuyo(const QWidget* ventana) const
{
    for (const QPointer<QWidget>& d : mDialogos)
        if (d && d == ventana)
            return true;
    return false;
}

bool Accion::EsElQueSirve(const QObject* objeto) const
{
    return !mDialogos.empty() && mDialogos.back() && Dentro(objeto, mDialogos.back());
}

bool Accion::Ajena(const QObject* origen)
{
    const Accion* accion = EnCurso();
    if (!accion || !accion->Sirve())
        return false;
    return accion->Modal() == 0 || !origen || !accion->EsElQueSirve(origen);
}

bool Accion::TomaLaEntrada(QObject* objeto, QEvent* evento)
{
    QWidget* ventana = nullptr;
    return Decide(objeto, evento, ventana) != Trato::Pasa;
}

bool Accion::SeDetiene()
{
    const Accion* accion = EnCurso();
    return accion && accion->Detenida();
}

Accion::Dialogo::Dialogo(QWidget* dialogo)
{
    if (Accion* accion = EnCurso()) {
        // While its box or dialog is up the action does not serve the loop: the normal pointer.
        DevuelveElPuntero();
        accion->mDialogos.emplace_back(dialogo);
        mMarcado = true;
    }
}

Accion::Dialogo::~Dialogo()
{
    if (Accion* accion = EnCurso(); mMarcado && accion && !accion->mDialogos.empty())
        accion->mDialogos.pop_back();
}

Accion::SirveEventos::SirveEventos()
{
    Accion* accion = EnCurso();
    if (!accion)
        return;
    mAntes = std::exchange(accion->mSirve, accion->Modal());
    mMarcado = true;
    if (!EnElHiloDeLasVentanas())
        return;
    SincronizaElPuntero(*accion);
    for (const Servido& s : servidos()) {
        auto* control = static_cast<QWidget*>(s.control.data());
        if (!control)
            continue;
        const QWidget* ventana = control->window();
        if (ventana->isVisible() && EsperaLaEntrada(*accion, ventana))
            mValores.push_back({s.control, {s.propiedad, control->metaObject()->property(s.propiedad).read(control)}});
    }
}

Accion::SirveEventos::~SirveEventos()
{
    // Nothing of the action ran in the turn: a control of a window that waits changed meanwhile by a
    // way the input filter does not see (an accessibility request) goes back, its handler unheard.
    for (auto& [control, valor] : mValores) {
        if (!control)
            continue;
        const QMetaProperty propiedad = control->metaObject()->property(valor.first);
        if (propiedad.read(control) != valor.second) {
            const QSignalBlocker callado(control);
            propiedad.write(control, valor.second);
        }
    }
    if (!mMarcado)
        return;
    if (Accion* accion = EnCurso()) {
        accion->mSirve = mAntes;
        // A turn inside another's: the outer one's windows wait again.
        if (accion->Sirve() && EnElHiloDeLasVentanas())
            SincronizaElPuntero(*accion);
    }
    for (const std::function<void()>& tarea : std::exchange(tTrasElTurno, {}))
        tarea();
}

bool Accion::TrasElTurno(std::function<void()> tarea)
{
    const Accion* accion = EnCurso();
    if (!accion || !accion->Sirve() || !tarea)
        return false;
    tTrasElTurno.push_back(std::move(tarea));
    return true;
}

void Accion::ServidoPorLaPuerta(QObject* control, const QMetaMethod& senal)
{
    if (!control || !control->isWidgetType())
        return;
    const QMetaObject* clase = control->metaObject();
    int propiedad = -1;
    for (int i = 0; i < clase->propertyCount() && propiedad < 0; ++i) {
        const QMetaProperty p = clase->property(i);
        if (p.hasNotifySignal() && p.notifySignal() == senal && p.isWritable())
            propiedad = i;
    }
    if (const QMetaProperty usuario = clase->userProperty(); propiedad < 0 && usuario.isValid() && usuario.isWritable())
        propiedad = usuario.propertyIndex();
    if (propiedad < 0)
        return;
    auto& lista = servidos();
    std::erase_if(lista, [](const Servido& s) { return !s.control; });
    for (const Servido& s : lista)
        if (s.control == control && s.propiedad == propiedad)
            return;
    lista.push_back({control, propiedad});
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
