/*
 * Checks that a VistaPreviaTeclas on a window reports each key through its KeyDown once, before
 * the focused CajaTexto does. Setting KeyCode to 0 in the window's handler keeps the key from the
 * box, so F9 never reaches it.
 */
#include "platform/CajaTexto.h"
#include "platform/VistaPreviaTeclas.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(VistaPreviaTeclas, LaVentanaVeLaTeclaAntesQueElControlYUnaSolaVez)
{
    QWidget ventana;
    auto* disposicion = new QVBoxLayout(&ventana);
    auto* caja = new CajaTexto(&ventana);
    disposicion->addWidget(caja);
    auto* previa = new VistaPreviaTeclas(&ventana);
    QStringList orden;
    QObject::connect(previa, &VistaPreviaTeclas::KeyDown, [&](int& KeyCode, int&) {
        orden << QStringLiteral("ventana %1").arg(KeyCode);
        if (KeyCode == 120)   // F9: the window's own
            KeyCode = 0;
    });
    QObject::connect(caja, &CajaTexto::KeyDown, [&](int& KeyCode, int&) { orden << QStringLiteral("caja %1").arg(KeyCode); });
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    caja->setFocus();

    QTest::keyClick(caja, Qt::Key_A);
    QTest::keyClick(caja, Qt::Key_F9);
    QTest::keyClick(caja, Qt::Key_F11);   // the box ignores it, so it travels up: still seen once
    EXPECT_EQ(orden, (QStringList{"ventana 65", "caja 65", "ventana 120", "ventana 122", "caja 122"}));
    EXPECT_EQ(caja->Text(), QStringLiteral("a"));

    // Turned off, the preview reports nothing and only the box sees the key.
    previa->setActiva(false);
    QTest::keyClick(caja, Qt::Key_B);
    EXPECT_EQ(orden.last(), QStringLiteral("caja 66"));
}
