// The wait pointer over the windows whose input waits for the running action, and its way back.
#include "platform/Accion.h"
#include "platform/AccionInterno.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>
#include <vector>

using namespace accion_interna;

namespace {

// A window showing the wait pointer, with what it and its controls showed before.
struct Espera {
    QPointer<QWidget> ventana;
    bool propio = false;
    QCursor antes;
    // Its controls with a pointer of their own (a text box's I-beam) show the window's meanwhile.
    std::vector<std::pair<QPointer<QWidget>, QCursor>> controles;
};
thread_local std::vector<Espera> tEsperas;
// Moves at every pointer put up or taken down: a way back posted before is void then.
thread_local unsigned tGeneracion = 0;

void Pon(QWidget* ventana)
{
    Espera e{ventana, ventana->testAttribute(Qt::WA_SetCursor), ventana->cursor(), {}};
    for (QWidget* w : ventana->findChildren<QWidget*>())
        if (w->testAttribute(Qt::WA_SetCursor) && w->window() == ventana) {
            e.controles.emplace_back(w, w->cursor());
            w->unsetCursor();
        }
    ventana->setCursor(Qt::WaitCursor);
    // Qt gives a widget's pointer to its native window through the widget it last saw under the
    // mouse; while the action runs, the input that tells it where the mouse went waits in the
    // queue (a dialog just closed): the native window gets it straight.
    if (QWindow* nativa = ventana->windowHandle())
        nativa->setCursor(Qt::WaitCursor);
    tEsperas.push_back(std::move(e));
}

void Devuelve(Espera& e)
{
    // A pointer the program set meanwhile is the program's: it stays.
    for (auto& [control, cursor] : e.controles)
        if (control && !control->testAttribute(Qt::WA_SetCursor))
            control->setCursor(cursor);
    if (!e.ventana)
        return;
    if (e.ventana->testAttribute(Qt::WA_SetCursor) && e.ventana->cursor().shape() == Qt::WaitCursor) {
        if (e.propio)
            e.ventana->setCursor(e.antes);
        else
            e.ventana->unsetCursor();
    }
    // The native window as the widget is now, when Qt did not pass it on (as above, for the way up).
    QWindow* nativa = e.ventana->windowHandle();
    if (!nativa || nativa->cursor().shape() != Qt::WaitCursor)
        return;
    if (e.ventana->testAttribute(Qt::WA_SetCursor))
        nativa->setCursor(e.ventana->cursor());
    else
        nativa->unsetCursor();
}

void DevuelveTodo()
{
    ++tGeneracion;
    for (Espera& e : std::exchange(tEsperas, {}))
        Devuelve(e);
}

// The way back, posted below the paints' priority: it runs once the loop drew what was asked of it
// before (a grid let go lays itself out and asks for its paint as it is let go). It goes round
// once more, for a paint asked while the loop served what came before it.
class VueltaDelPuntero : public QEvent {
public:
    VueltaDelPuntero(unsigned generacion, int vueltas) : QEvent(Tipo()), generacion(generacion), vueltas(vueltas) {}
    static QEvent::Type Tipo()
    {
        static const auto tipo = QEvent::Type(QEvent::registerEventType());
        return tipo;
    }
    const unsigned generacion;
    const int vueltas;
};

constexpr int kPrioridad = Qt::LowEventPriority - 1;

class Devolucion : public QObject {
public:
    using QObject::QObject;
    bool event(QEvent* evento) override
    {
        if (evento->type() != VueltaDelPuntero::Tipo())
            return QObject::event(evento);
        const auto* vuelta = static_cast<VueltaDelPuntero*>(evento);
        // Put up again since (the next stretch of work of an action): it stays.
        if (vuelta->generacion != tGeneracion)
            return true;
        if (vuelta->vueltas > 1)
            QCoreApplication::postEvent(this, new VueltaDelPuntero(vuelta->generacion, vuelta->vueltas - 1), kPrioridad);
        else
            DevuelveTodo();
        return true;
    }
};

Devolucion* Receptor()
{
    static QPointer<Devolucion> receptor;
    if (!receptor)
        receptor = new Devolucion(QCoreApplication::instance());
    return receptor;
}

} // namespace

namespace accion_interna {

void PonEspera(const Accion& accion)
{
    ++tGeneracion;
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
            Pon(w);
    }
}

void QuitaEspera()
{
    DevuelveTodo();
}

void QuitaEsperaTrasPintar()
{
    if (tEsperas.empty() || !EnElHiloDeLasVentanas())
        return;
    QCoreApplication::postEvent(Receptor(), new VueltaDelPuntero(tGeneracion, 2), kPrioridad);
}

} // namespace accion_interna
