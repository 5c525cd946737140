/*
 * Sets up Qt's own texts and locale for a program that works in Spanish. Instala sets the default
 * locale from the regional settings and installs Qt's Spanish catalogue. Locale and Aplica give
 * dialogs a fixed Argentine locale.
 */
#include "platform/IdiomaQt.h"

#include "platform/ConfiguracionRegional.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

QTranslator* IdiomaQt::Instala(QCoreApplication& app, const QString& carpeta)
{
    QLocale::setDefault(ConfiguracionRegional::actual().Locale());
    const QString donde = carpeta.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : carpeta;
    auto* traductor = new QTranslator(&app);
    // The program speaks Spanish whatever the workstation's language is.
    if (!traductor->load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"), donde)) {
        // Nothing was installed, so the unused translator is freed here rather than left to the
        // application.
        delete traductor;
        return nullptr;
    }
    QCoreApplication::installTranslator(traductor);
    return traductor;
}

QLocale IdiomaQt::Locale()
{
    return QLocale(QLocale::Spanish, QLocale::Argentina);
}

void IdiomaQt::Aplica(QWidget& dialogo)
{
    dialogo.setLocale(Locale());
}
