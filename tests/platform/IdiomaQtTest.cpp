// Qt's own dialogs speak Spanish once the catalogue is installed.
#include "platform/IdiomaQt.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(IdiomaQtTest, LosDialogosDeQtHablanEspanolYElLocaleEsElRegional)
{
    // Keeps the default locale as it was before the test, so the last line can put it back for
    // later tests in the same process.
    const QLocale antes;
    // A C default locale stands for a C/POSIX environment, the case in which Instala is expected
    // to set Spanish (Argentina) as the regional settings.
    QLocale::setDefault(QLocale::c());
    QTranslator* traductor = IdiomaQt::Instala(*qApp);
    ASSERT_NE(traductor, nullptr) << "falta qtbase_es.qm (paquete qt6-translations-l10n)";
    // Under C/POSIX the program's regional settings are Argentine.
    EXPECT_EQ(QLocale().language(), QLocale::Spanish);
    EXPECT_EQ(QLocale().territory(), QLocale::Argentina);
    EXPECT_EQ(QLocale().monthName(12), QStringLiteral("diciembre"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("&Nombre de fichero:"));
    EXPECT_NE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("Print"));
    // Removing and deleting the translator leaves qApp untranslated again, which the next test
    // relies on when it expects the English text.
    QCoreApplication::removeTranslator(traductor);
    delete traductor;
    QLocale::setDefault(antes);
}

TEST(IdiomaQtTest, SinCatalogoNoInstalaNada)
{
    const QLocale antes;
    // With a catalogue folder that does not exist Instala returns nullptr, and the next line
    // checks that no translation took effect.
    EXPECT_EQ(IdiomaQt::Instala(*qApp, QDir::tempPath() + QStringLiteral("/no-existe-velmora")), nullptr);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("File &name:"));
    QLocale::setDefault(antes);
}
