/*
 * Runs a key's KeyDown and KeyPress handlers against a Qt key event, passing codes by reference so
 * a handler can change or zero them. A key with no code skips its handler and goes on. A control
 * destroyed by a handler stops handling without touching the event; a zeroed code accepts it.
 */
#include "EventoTeclaVB.h"

#include "TeclaVB.h"

#include <QKeyEvent>

EventoTeclaVB::EventoTeclaVB(QObject* control, QKeyEvent* evento)
    : mControl(control)
    , mEvento(evento)
{
}

bool EventoTeclaVB::LanzaKeyDown(const std::function<void(int& KeyCode, int& Shift)>& keyDown)
{
    int codigo = TeclaVB::KeyCode(*mEvento);
    if (codigo == 0)
        return true;
    int shift = TeclaVB::Shift(mEvento->modifiers());
    keyDown(codigo, shift);
    if (!mControl)
        return false;
    if (codigo == 0) {
        mEvento->accept();
        return false;
    }
    return true;
}

bool EventoTeclaVB::LanzaKeyPress(const std::function<void(int& KeyAscii)>& keyPress)
{
    mOriginal = TeclaVB::KeyAscii(*mEvento);
    mAscii = mOriginal;
    if (mAscii == 0)
        return true;
    keyPress(mAscii);
    if (!mControl)
        return false;
    if (mAscii == 0) {
        mEvento->accept();
        return false;
    }
    return true;
}
