#pragma once
// A window shown and active, as on screen: the keys a test sends go where the focus is.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

inline void Activa(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}
