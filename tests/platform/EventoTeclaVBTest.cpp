/*
 * Tests EventoTeclaVB, which wraps a QKeyEvent for a control and runs KeyDown and KeyPress
 * handlers on it. A handler that sets the code to 0 swallows the key: the event is accepted and
 * the call returns false. Otherwise the call returns true and the event stays ignored. Each event
 * starts ignored, so an accepted event can only come from the wrapper.
 */
#include "platform/EventoTeclaVB.h"

#include <QKeyEvent>
#include <QObject>
#include <gtest/gtest.h>

TEST(EventoTeclaVB, KeyDownEnCeroTragaLaTecla)
{
    QObject control;
    QKeyEvent evento(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    evento.ignore();
    EventoTeclaVB tecla(&control, &evento);
    int codigoVisto = 0;
    // KeyDown gets the key code 'A', in upper case, although the typed text is "a".
    EXPECT_FALSE(tecla.LanzaKeyDown([&](int& KeyCode, int&) {
        codigoVisto = KeyCode;
        KeyCode = 0;
    }));
    EXPECT_EQ(codigoVisto, 'A');
    EXPECT_TRUE(evento.isAccepted());
}

TEST(EventoTeclaVB, KeyPressDejaVerLoTecleadoYLoQueElManejadorPuso)
{
    QObject control;
    QKeyEvent evento(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    evento.ignore();
    EventoTeclaVB tecla(&control, &evento);
    EXPECT_TRUE(tecla.LanzaKeyDown([](int&, int&) {}));
    // KeyPress keeps both the typed 'a' and the 'B' set by the handler; the event stays ignored
    // because the code is not 0.
    EXPECT_TRUE(tecla.LanzaKeyPress([](int& KeyAscii) { KeyAscii = 'B'; }));
    EXPECT_EQ(tecla.KeyAsciiOriginal(), 'a');
    EXPECT_EQ(tecla.KeyAscii(), 'B');
    EXPECT_FALSE(evento.isAccepted());
}

TEST(EventoTeclaVB, KeyPressEnCeroTragaLaTecla)
{
    QObject control;
    QKeyEvent evento(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    evento.ignore();
    EventoTeclaVB tecla(&control, &evento);
    EXPECT_FALSE(tecla.LanzaKeyPress([](int& KeyAscii) { KeyAscii = 0; }));
    EXPECT_TRUE(evento.isAccepted());
}

TEST(EventoTeclaVB, UnaTeclaQueNoEscribeNoLevantaKeyPress)
{
    QObject control;
    // F9 types no text, so KeyPress is not raised and both codes stay 0.
    QKeyEvent evento(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier, QString());
    evento.ignore();
    EventoTeclaVB tecla(&control, &evento);
    bool levantado = false;
    EXPECT_TRUE(tecla.LanzaKeyPress([&](int&) { levantado = true; }));
    EXPECT_FALSE(levantado);
    EXPECT_EQ(tecla.KeyAscii(), 0);
    EXPECT_EQ(tecla.KeyAsciiOriginal(), 0);
}

TEST(EventoTeclaVB, ControlDestruidoPorElManejadorCortaSinAceptar)
{
    auto* control = new QObject;
    QKeyEvent evento(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    evento.ignore();
    EventoTeclaVB tecla(control, &evento);
    // When the handler deletes the control, LanzaKeyDown returns false and does not accept the
    // event.
    EXPECT_FALSE(tecla.LanzaKeyDown([&](int&, int&) { delete control; }));
    EXPECT_FALSE(evento.isAccepted());
}
