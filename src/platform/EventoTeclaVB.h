#pragma once
// A key a control receives, handed to the suite's handlers in VB's order:
// KeyDown(KeyCode, Shift) for a key that has a code, then KeyPress(KeyAscii)
// for a key that types something. A handler that sets the code to 0 swallows
// the key (the event is accepted and the control does nothing with it). A
// handler may destroy the control (closing its window); nothing more is done
// then, not even accepting the event.

#include <QPointer>

#include <functional>

class QKeyEvent;
class QObject;

class EventoTeclaVB {
public:
    EventoTeclaVB(QObject* control, QKeyEvent* evento);

    // False when the key goes no further: swallowed, or the control is gone.
    bool LanzaKeyDown(const std::function<void(int& KeyCode, int& Shift)>& keyDown);
    bool LanzaKeyPress(const std::function<void(int& KeyAscii)>& keyPress);

    // KeyPress's KeyAscii as the handlers left it, and as the key typed it
    // (both 0 for a key that types nothing or before LanzaKeyPress).
    int KeyAscii() const { return mAscii; }
    int KeyAsciiOriginal() const { return mOriginal; }

private:
    QPointer<QObject> mControl;
    QKeyEvent* mEvento;
    int mAscii = 0;
    int mOriginal = 0;
};
