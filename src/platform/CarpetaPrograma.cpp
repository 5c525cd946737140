/*
 * Resolves the program folder and the files in it. Ruta takes the folder from the environment,
 * else the executable's folder when it is a writable directory, else the user's data location (or
 * a hidden folder in home), which it creates. Archivo reads backslashes as slashes, places
 * relative names under Ruta, and then matches an existing entry by letter case.
 */
#include "platform/CarpetaPrograma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString CarpetaPrograma::Ruta()
{
    const QString delEntorno = qEnvironmentVariable("VELMORA_CARPETA").trimmed();
    if (!delEntorno.isEmpty())
        return QDir::cleanPath(delEntorno);

    QString ejecutable;
    // Without an application object, the executable's path is read from /proc; section 0..-2 drops
    // its last part, so "/opt/v/bin/prog" gives "/opt/v/bin".
    if (QCoreApplication::instance())
        ejecutable = QCoreApplication::applicationDirPath();
    else
        ejecutable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QChar('/'), 0, -2);
    if (!ejecutable.isEmpty()) {
        const QFileInfo info(ejecutable);
        if (info.isDir() && info.isWritable())
            return QDir::cleanPath(ejecutable);
    }

    QString datos = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (datos.isEmpty())
        datos = QDir::homePath() + QStringLiteral("/.velmora");
    QDir().mkpath(datos);
    return QDir::cleanPath(datos);
}

namespace {
// The suite names some files in more than one letter case ("RT520kx.INI",
// "rt520kx.ini"); on a case-sensitive file system an existing file whose name
// differs only in case is the one meant.
QString conMayusculasDelDisco(const QString& ruta)
{
    const QFileInfo info(ruta);
    if (info.exists())
        return ruta;
    const QDir carpeta = info.dir();
    if (!carpeta.exists())
        return ruta;
    // Hidden entries are listed too. When several names differ only in case, the first one in
    // listing order wins.
    const QStringList nombres = carpeta.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& n : nombres)
        if (n.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return carpeta.filePath(n);
    return ruta;
}
} // namespace

QString CarpetaPrograma::Archivo(const QString& nombre)
{
    QString n = nombre;
    n.replace(QChar('\\'), QChar('/'));
    if (QDir::isAbsolutePath(n))
        return conMayusculasDelDisco(QDir::cleanPath(n));
    // "INFORMES\\Ventas.rpt" becomes Ruta()+"/INFORMES/Ventas.rpt". Only the last part is matched
    // by case: the folder must exist with its exact case.
    return conMayusculasDelDisco(QDir::cleanPath(Ruta() + QChar('/') + n));
}
