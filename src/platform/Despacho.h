#pragma once
// The one door every storekeeper event comes in by: the toolbar's words, keys, buttons, tab
// changes, validations, a dialog's buttons, the lookups; and the start-up. Each runs holding its
// reads (`LecturasDeAccion`): a read of it that fails ends it here, at one place, after the one
// box the read showed (the lock's, or the error's). No exception leaves a handler into Qt's code:
// a dialog's slot that fails inside `QDialog::exec` closes its dialog, and the action that opened
// it ends at its own door when the dialog returns (`TrasModal`).
//
// The door owns the action the event starts (`Accion`), or that it belongs to: one action at a
// time. While an action serves the event loop, an event from elsewhere is not run (`Rechazado`)
// and the storekeeper's input is eaten before a control sees it; a window's close is held until
// the action ended, and then closed here, outside every action; the controls it serves keep their
// values meanwhile.
#include "platform/Lectura.h"

#include <QMetaMethod>
#include <QObject>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

namespace Despacho {

// What ended an event that did not run to its end.
enum class Fin {
    Completo,       // ran to its end
    LecturaFallida, // a read of it failed; its box was shown where it failed
    Error,          // another failure, told here in one box
    Rechazado,      // another action was serving the event loop: nothing of it ran
};

namespace detalle {
// The failure that reached the door: told (unless a read's box already told it) and, when the
// event came from a widget inside a modal dialog, that dialog closed.
Fin Termina(const std::exception* e, QObject* origen);
// A read of the event failed and the routine went on past it (a lookup that ends as cancelled):
// the dialog it came from closes all the same, since the action that showed it ends when it
// returns and nothing typed in it after would be kept.
Fin TerminaTrasLecturaFallida(QObject* origen);
// The closes held while the action ran, once none runs.
void TrasAccion();
} // namespace detalle

// Runs one event holding its reads. `origen`: the object the event came from (a dialog's widget
// closes its dialog when the event fails).
template <class F>
Fin Evento(F&& f, QObject* origen = nullptr)
{
    if (Accion::Ajena(origen))
        return Fin::Rechazado;
    Fin fin = Fin::Completo;
    {
        LecturasDeAccion lecturas;
        const bool antes = LecturasDeAccion::Fallo().has_value();
        try {
            std::forward<F>(f)();
            // A routine that went on past a failed read (a reset puts the window back whatever it
            // could read) still ends an event that met one.
            if (LecturasDeAccion::Fallo())
                fin = antes ? Fin::LecturaFallida : detalle::TerminaTrasLecturaFallida(origen);
        } catch (const std::exception& e) {
            fin = detalle::Termina(&e, origen);
        } catch (...) {
            fin = detalle::Termina(nullptr, origen);
        }
    }
    detalle::TrasAccion();
    return fin;
}

namespace detalle {
// The handler with the signal's arguments, or with none when it takes none.
template <class Manejador, class Receptor, class... Args>
void Llama(Manejador& manejador, Receptor* receptor, Args&&... args)
{
    if constexpr (std::is_member_function_pointer_v<Manejador>) {
        if constexpr (std::is_invocable_v<Manejador&, Receptor*, Args&&...>)
            std::invoke(manejador, receptor, std::forward<Args>(args)...);
        else
            std::invoke(manejador, receptor);
    } else {
        if constexpr (std::is_invocable_v<Manejador&, Args&&...>)
            std::invoke(manejador, std::forward<Args>(args)...);
        else
            std::invoke(manejador);
    }
}
} // namespace detalle

// Connects a signal to a handler through the door: the handler runs as one event. A control's
// value is kept while an action serves the loop and its window waits (`Accion::ServidoPorLaPuerta`).
template <class Emisor, class Senal, class Receptor, class Manejador>
QMetaObject::Connection conecta(Emisor* emisor, Senal senal, Receptor* receptor, Manejador manejador)
{
    Accion::ServidoPorLaPuerta(emisor, QMetaMethod::fromSignal(senal));
    return QObject::connect(emisor, senal, receptor, [receptor, manejador](auto&&... args) mutable {
        Evento([&] { detalle::Llama(manejador, receptor, std::forward<decltype(args)>(args)...); }, receptor);
    });
}

// After a modal dialog's loop returned: when one of its events met a failed read, the action
// that showed it ends too (the failure raised here, outside Qt's code, to the action's door).
// `antes`: whether the action had met one before showing it.
void TrasModal(bool antes);

// Closes the window as its close box does: now, or, while an action runs, once it ended (the
// action asked to stop meanwhile, as its progress notice's "Detener" does).
void Cierra(QWidget* ventana);

// The storekeeper's input to `ventana` that closes it besides its close box (its Esc, its
// toolbar's close word): pressed while an action serves the event loop, it is held as the
// window's close.
void CierranLaVentana(QWidget* ventana, Accion::EsCierre esCierre);

} // namespace Despacho
