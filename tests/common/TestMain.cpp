// Shared main of every test binary: a QApplication on the offscreen platform,
// the Argentine regional settings the program assumes, and GoogleTest.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "platform/OperadorGuionado.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QApplication app(argc, argv);
    // A test that forgets to script the operator must not hang on a real modal box.
    Operador::instala(std::make_unique<OperadorGuionado>());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
