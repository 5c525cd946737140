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
