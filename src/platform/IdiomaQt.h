#pragma once
// Qt's own dialogs (print, file picker, calendar, button boxes) in Spanish:
// the default locale becomes the regional settings the program uses (es_AR
// under C/POSIX) and Qt's Spanish catalogue is installed on the application.

#include <QString>

class QCoreApplication;
class QTranslator;

namespace IdiomaQt {
// Sets the default locale and installs "qtbase_es" (from Qt's translations
// folder, or `carpeta` when given); the translator (owned by the application),
// or nullptr when the catalogue was not found.
QTranslator* Instala(QCoreApplication& app, const QString& carpeta = QString());
}
