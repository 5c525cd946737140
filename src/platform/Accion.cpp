#include "platform/Accion.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace {

thread_local std::optional<Accion> tAccion;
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

// While an action runs: a window's close is held; while it serves the event loop at its own
// depth, the storekeeper's input to any window but the notice (and the dialog of its own that
// serves it) is eaten here, before any control or other filter sees it.
class FiltroDeAccion : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        Accion* accion = Accion::EnCurso();
        if (!accion)
            return false;
        const QEvent::Type tipo = evento->type();
        if (tipo == QEvent::Close) {
            if (!objeto->isWidgetType())
                return false;
            // A dialog's close is its own answer (done(), its close box): the action it belongs to
            // or that shows it takes it. A window's close ends what the window holds.
            auto* ventana = static_cast<QWidget*>(objeto);
            if (!ventana->isWindow() || qobject_cast<QDialog*>(ventana) || accion->EsSuyo(ventana))
                return false;
            evento->ignore();
            Accion::RetieneCierre(ventana);
            return true;
        }
        if (!accion->Sirve() || !EsEntrada(tipo))
            return false;
        QWidget* ventana = nullptr;
        QWidget* control = nullptr;
        if (objeto->isWidgetType()) {
            control = static_cast<QWidget*>(objeto);
            ventana = control->window();
        } else if (objeto->isWindowType()) {
            ventana = WidgetDe(static_cast<QWindow*>(objeto));
            if (!ventana)
                return false;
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
            return tipo == QEvent::Shortcut;
        }
        if (EsAviso(ventana))
            return false;
        if (accion->Modal() > 0 && accion->EsElQueSirve(ventana))
            return false;
        if (tipo == QEvent::KeyPress || tipo == QEvent::MouseButtonRelease)
            for (const VentanaQueCierra& v : ventanasQueCierran())
                if (v.ventana == ventana && v.esCierre && v.esCierre(control, *evento))
                    Accion::RetieneCierre(ventana);
        return true;
    }
};

void InstalaFiltro()
{
    auto* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    static QPointer<FiltroDeAccion> filtro;
    if (!filtro)
        filtro = new FiltroDeAccion(app);
    // The last one installed sees events first: ahead of the filters the controls install for
    // themselves (a text box that validates before a click reaches another control).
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
    if (tAccion && --tAccion->mNivel == 0)
        tAccion.reset();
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

bool Accion::SeDetiene()
{
    const Accion* accion = EnCurso();
    return accion && accion->Detenida();
}

Accion::Dialogo::Dialogo(QWidget* dialogo)
{
    if (Accion* accion = EnCurso()) {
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
    if (Accion* accion = EnCurso()) {
        mAntes = std::exchange(accion->mSirve, accion->Modal());
        mMarcado = true;
        InstalaFiltro();
    }
}

Accion::SirveEventos::~SirveEventos()
{
    if (Accion* accion = EnCurso(); mMarcado && accion)
        accion->mSirve = mAntes;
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
