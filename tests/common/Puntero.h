#pragma once
// What the storekeeper meets at a window: the pointer over a control and the window system's close.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QWidget>
#include <QWindow>

// The pointer the platform shows over `control`, as Qt picks it: the application's override, else
// the pointer of the first of the control and its parents that sets one (the window's at last); a
// disabled control shows the arrow.
inline Qt::CursorShape PunteroSobre(const QWidget* control)
{
    if (const QCursor* puesto = QGuiApplication::overrideCursor())
        return puesto->shape();
    const QWidget* w = control;
    while (!w->isWindow() && !w->testAttribute(Qt::WA_SetCursor) && w->parentWidget())
        w = w->parentWidget();
    if (!w->isEnabled())
        return Qt::ArrowCursor;
    return w->cursor().shape();
}

// What the loop serves once an action ended, before the storekeeper sees the window at rest: the
// grids it held laid out and painted, then the normal pointer back (each a posted event, the
// pointer's way back after the paints).
inline void TrasLaAccion()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// The window system's close of `ventana` (its close box, Alt+F4), as the platform delivers it: to
// its native window, which hands the widget a spontaneous close. True when the window took it.
inline bool CierraComoElSistema(QWidget* ventana)
{
    QWindow* nativa = ventana->windowHandle();
    if (!nativa)
        return false;
    QCloseEvent cierre;
    QApplication::sendEvent(nativa, &cierre);
    return cierre.isAccepted();
}
