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

QString CarpetaPrograma::Archivo(const QString& nombre)
{
    QString n = nombre;
    n.replace(QChar('\\'), QChar('/'));
    if (QDir::isAbsolutePath(n))
        return QDir::cleanPath(n);
    return QDir::cleanPath(Ruta() + QChar('/') + n);
}
