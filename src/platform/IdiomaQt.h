#pragma once
// Qt's own dialogs (print, file picker, calendar, button boxes) in Spanish:
// the default locale becomes the regional settings the program uses (es_AR
// under C/POSIX), Qt's Spanish catalogue is installed on the application, and
// the dialogs the operator seam shows take the Argentine locale.

#include <QLocale>
#include <QString>

class QCoreApplication;
class QTranslator;
class QWidget;

namespace IdiomaQt {
// Sets the default locale and installs "qtbase_es" (from Qt's translations
// folder, or `carpeta` when given); the translator (owned by the application),
// or nullptr when the catalogue was not found.
QTranslator* Instala(QCoreApplication& app, const QString& carpeta = QString());

// The language and dates of Qt's own dialogs whatever the machine's locale:
// Spanish, Argentine dates (the program's regional settings stay the machine's).
QLocale Locale();
// Gives a dialog (and its children) that locale.
void Aplica(QWidget& dialogo);
}
