// A turn of the loop the running action serves: what it lets through, and the values it keeps of
// the controls of the windows that wait.
#include "platform/Accion.h"
#include "platform/AccionInterno.h"

#include <QMetaProperty>
#include <QSignalBlocker>
#include <QWidget>

#include <utility>
#include <vector>

using namespace accion_interna;

namespace {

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

// The turns running now, the innermost last.
thread_local std::vector<Accion::SirveEventos*> tVueltas;

// A scope of the action entered during a turn (a handler of it): the values the turns keep, as the
// scope found them.
struct Entrada {
    int nivel = 0;                                // the action's depth of scopes inside it
    std::vector<std::vector<QVariant>> valores;   // one list per turn running then, as its controls
};
thread_local std::vector<Entrada> tEntradas;

QVariant Lee(const QObject* control, int propiedad)
{
    return control->metaObject()->property(propiedad).read(control);
}

} // namespace

struct VueltaDeAccion {
    static Accion::SirveEventos::Valores& Valores(Accion::SirveEventos& vuelta) { return vuelta.mValores; }
};

namespace accion_interna {

void EntraEnLaVuelta(int nivel)
{
    if (tVueltas.empty())
        return;
    Entrada e{nivel, {}};
    for (Accion::SirveEventos* vuelta : tVueltas) {
        std::vector<QVariant> valores;
        for (const auto& [control, valor] : VueltaDeAccion::Valores(*vuelta))
            valores.push_back(control ? Lee(control, valor.first) : QVariant());
        e.valores.push_back(std::move(valores));
    }
    tEntradas.push_back(std::move(e));
}

void SaleDeLaVuelta(int nivel)
{
    // Only a scope entered during a turn: the turns it found still run (a turn nests in a scope,
    // a scope in a turn).
    if (tEntradas.empty() || tEntradas.back().nivel != nivel)
        return;
    Entrada e = std::move(tEntradas.back());
    tEntradas.pop_back();
    // What the handler wrote is the program's own: the turns keep it.
    for (std::size_t v = 0; v < e.valores.size() && v < tVueltas.size(); ++v) {
        auto& valores = VueltaDeAccion::Valores(*tVueltas[v]);
        for (std::size_t i = 0; i < valores.size() && i < e.valores[v].size(); ++i) {
            auto& [control, valor] = valores[i];
            if (!control)
                continue;
            QVariant ahora = Lee(control, valor.first);
            if (ahora != e.valores[v][i])
                valor.second = std::move(ahora);
        }
    }
}

} // namespace accion_interna

Accion::SirveEventos::SirveEventos()
{
    Accion* accion = EnCurso();
    if (!accion)
        return;
    mAntes = std::exchange(accion->mSirve, accion->Modal());
    mNivelAntes = std::exchange(accion->mNivelSirve, accion->mNivel);
    mMarcado = true;
    if (!EnElHiloDeLasVentanas())
        return;
    Trabaja();
    for (const Servido& s : servidos()) {
        auto* control = static_cast<QWidget*>(s.control.data());
        if (!control)
            continue;
        const QWidget* ventana = control->window();
        if (ventana->isVisible() && EsperaLaEntrada(*accion, ventana))
            mValores.push_back({s.control, {s.propiedad, Lee(control, s.propiedad)}});
    }
    tVueltas.push_back(this);
}

Accion::SirveEventos::~SirveEventos()
{
    if (!tVueltas.empty() && tVueltas.back() == this)
        tVueltas.pop_back();
    // A control of a window that waits changed in the turn by a way the input filter does not see
    // (an accessibility request), and by no handler of the action, goes back, its handler unheard.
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
        accion->mNivelSirve = mNivelAntes;
    }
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
