// The action itself: its scopes, its dialogs, the stretches of its work and what they hold.
#include "platform/Accion.h"
#include "platform/AccionInterno.h"

#include <QApplication>
#include <QProgressDialog>
#include <QThread>
#include <QWidget>

#include <utility>

using namespace accion_interna;

namespace {

thread_local std::optional<Accion> tAccion;

} // namespace

namespace accion_interna {

bool Dentro(const QObject* objeto, const QWidget* ventana)
{
    for (const QObject* o = objeto; o; o = o->parent())
        if (o == ventana)
            return true;
    return false;
}

bool EsAviso(const QWidget* ventana)
{
    return qobject_cast<const QProgressDialog*>(ventana) != nullptr;
}

bool EsperaLaEntrada(const Accion& accion, const QWidget* ventana)
{
    return !EsAviso(ventana) && !(accion.Modal() > 0 && accion.EsElQueSirve(ventana));
}

bool EnElHiloDeLasVentanas()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

} // namespace accion_interna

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
    EntraEnLaVuelta(++tAccion->mNivel);
}

void Accion::Sale()
{
    if (!tAccion)
        return;
    Accion& accion = *tAccion;
    SaleDeLaVuelta(accion.mNivel);
    if (--accion.mNivel == 0) {
        // Whatever ended it (a failed read, a box, a close, an exception through the door): what
        // it held is let go with no action running, and the pointer goes back once it is drawn.
        auto retenidas = std::exchange(accion.mRetenidas, {});
        tAccion.reset();
        for (auto& [quien, alSoltar] : retenidas)
            if (quien)
                alSoltar();
        DevuelveElFoco();
        QuitaEsperaTrasPintar();
        return;
    }
    // A handler of its dialog ended: the dialog waits for the storekeeper again.
    if (!accion.mNivelDialogo.empty() && accion.mNivel == accion.mNivelDialogo.back())
        accion.FinDelTramo(false);
}

void Accion::FinDelTramo(bool yaMismo)
{
    mEspera = false;
    for (auto& [quien, alSoltar] : std::exchange(mRetenidas, {}))
        if (quien)
            alSoltar();
    if (yaMismo)
        QuitaEspera();
    else
        QuitaEsperaTrasPintar();
}

void Accion::Trabaja()
{
    Accion* accion = EnCurso();
    if (!accion || accion->mEspera || !accion->Trabajando() || !EnElHiloDeLasVentanas())
        return;
    accion->mEspera = true;
    PonEspera(*accion);
}

bool Accion::Retiene(QObject* quien, std::function<void()> alSoltar)
{
    Accion* accion = EnCurso();
    if (!accion || !accion->Trabajando() || !quien || !alSoltar)
        return false;
    for (auto& [retenido, suyo] : accion->mRetenidas)
        if (retenido == quien) {
            suyo = std::move(alSoltar);
            return true;
        }
    accion->mRetenidas.emplace_back(quien, std::move(alSoltar));
    return true;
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
    if (!accion || !accion->Sirve() || accion->mNivel > accion->mNivelSirve)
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
        accion->mNivelDialogo.push_back(accion->mNivel);
        // The storekeeper answers it with what the action did so far in sight, under the normal pointer.
        accion->FinDelTramo(true);
        mMarcado = true;
    }
}

Accion::Dialogo::~Dialogo()
{
    Accion* accion = EnCurso();
    if (!mMarcado || !accion || accion->mDialogos.empty())
        return;
    accion->mDialogos.pop_back();
    accion->mNivelDialogo.pop_back();
    // Back from it, the action (or the handler that showed it) works again.
    Trabaja();
}
