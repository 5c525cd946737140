#pragma once
// What the parts of Accion (Accion*.cpp) share: which windows wait for the action, the wait
// pointer over them, the input filter and a turn's guard of the controls.
#include "platform/Accion.h"

class QObject;
class QWidget;

namespace accion_interna {

// Whether `objeto` is `ventana` or lies inside it, across the windows it opened (a combo's list).
bool Dentro(const QObject* objeto, const QWidget* ventana);
// The progress notice, whose "Detener" is served while the action serves the loop.
bool EsAviso(const QWidget* ventana);
// Whether the storekeeper's input to `ventana` waits for the action: every window's but the
// notice's and the dialog of its own that serves. The wait pointer shows over these windows, and
// their controls keep their values.
bool EsperaLaEntrada(const Accion& accion, const QWidget* ventana);
bool EnElHiloDeLasVentanas();

// The wait pointer over the windows whose input waits for `accion` now, and over no other
// (AccionPuntero.cpp).
void PonEspera(const Accion& accion);
// The pointers as they were: now, or once what is posted to the loop by now was drawn (a grid
// let go, a window's change); a pointer the program set meanwhile stays.
void QuitaEspera();
void QuitaEsperaTrasPintar();

// The action's input filter, installed once (AccionEntrada.cpp).
void InstalaFiltro();
// The focus of the active window as its activation gives it, when the action that ended left it
// without one (AccionEntrada.cpp).
void DevuelveElFoco();

// A scope of the action entered and left while a turn of the loop it serves runs: a handler of
// the action (a dialog's) whose writes to the controls the turn keeps are the program's own
// (AccionVuelta.cpp). `nivel`: the action's depth of scopes inside the scope.
void EntraEnLaVuelta(int nivel);
void SaleDeLaVuelta(int nivel);

} // namespace accion_interna
