#pragma once
// Key codes, character codes and shift masks as the suite's event handlers
// receive them (KeyDown's KeyCode/Shift, KeyPress's KeyAscii), read from Qt's
// key events, and VB colours (&H00BBGGRR) turned into QColor.

#include <QColor>
#include <Qt>

class QKeyEvent;

namespace TeclaVB {

enum Codigo : int {
    vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyShift = 16, vbKeyControl = 17, vbKeyMenu = 18,
    vbKeyEscape = 27, vbKeySpace = 32, vbKeyPageUp = 33, vbKeyPageDown = 34, vbKeyEnd = 35,
    vbKeyHome = 36, vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40, vbKeyInsert = 45,
    vbKeyDelete = 46, vbKeyF1 = 112, vbKeyF2 = 113, vbKeyF9 = 120, vbKeyF11 = 122, vbKeyF12 = 123,
};
enum Mascara : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
enum Boton : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };

// KeyDown's KeyCode of a key event (0 when the key has none).
int KeyCode(const QKeyEvent& evento);
// KeyDown's Shift of the modifiers.
int Shift(Qt::KeyboardModifiers modificadores);
// KeyPress's KeyAscii of a key event: the typed character, or 8/13/27 for
// Backspace/Enter/Esc; 0 when the key types nothing.
int KeyAscii(const QKeyEvent& evento);
// MouseDown's Button of a Qt button.
int Boton(Qt::MouseButton boton);
// A VB colour (&H00BBGGRR) as a QColor.
QColor Color(int colorVB);
// A QColor as a VB colour.
int ColorVB(const QColor& color);

} // namespace TeclaVB
