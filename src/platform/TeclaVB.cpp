/*
 * Converts Qt key, modifier and mouse-button events into the numeric codes VB-style handlers
 * expect, and converts colours between QColor and the VB &H00BBGGRR integer. Each function maps
 * its argument alone and keeps no state, so they can be called in any order.
 */
#include "TeclaVB.h"

#include <QKeyEvent>

namespace TeclaVB {

int KeyCode(const QKeyEvent& e)
{
    const int k = e.key();
    const bool teclado = e.modifiers() & Qt::KeypadModifier;
    // Qt's codes for top-row digits and for letters equal their ASCII codes, so they pass through
    // unchanged; keypad digits become 96 plus the digit, e.g. keypad 5 gives 101 while top-row 5
    // gives 53.
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return teclado ? 96 + (k - Qt::Key_0) : k;
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    // Qt numbers F1 to F24 consecutively, so F3 gives vbKeyF1 + 2 = 114.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return vbKeyF1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_Asterisk: return 106;
    // Plus, minus, period and slash get different codes on and off the keypad; off the keypad,
    // Plus gives the same 187 as Equal.
    case Qt::Key_Plus: return teclado ? 107 : 187;
    case Qt::Key_Minus: return teclado ? 109 : 189;
    case Qt::Key_Period: return teclado ? 110 : 190;
    case Qt::Key_Slash: return teclado ? 111 : 191;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    default: return 0;
    }
}

int Shift(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= vbShiftMask;
    if (m & Qt::ControlModifier)
        s |= vbCtrlMask;
    if (m & Qt::AltModifier)
        s |= vbAltMask;
    return s;
}

int KeyAscii(const QKeyEvent& e)
{
    switch (e.key()) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0;
    default: break;
    }
    // A key held with Ctrl or Alt types no character here, so KeyPress receives 0 for it.
    if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return 0;
    const QString t = e.text();
    // Dead keys, control characters and input of more than one UTF-16 unit (a surrogate pair too)
    // give 0; only a single printable unit is passed on.
    if (t.size() != 1 || !t.at(0).isPrint())
        return 0;
    return t.at(0).unicode();
}

int Boton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
    }
}

QColor Color(int c)
{
    // Red is the low byte: 0x0000FF gives pure red and 0xFF0000 pure blue; bits above the third
    // byte are dropped.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int ColorVB(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

} // namespace TeclaVB
