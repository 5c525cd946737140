/*
 * Rewrites the display text of the size, kind and date columns when the wrapped model is a
 * QFileSystemModel. It maps each proxy index to its source and asks the file model for the size,
 * file info or modification time. Every other role, column or source model passes through
 * unchanged.
 */
#include "platform/ModeloArchivosEspanol.h"

#include "platform/IdiomaQt.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemModel>

QVariant ModeloArchivosEspanol::data(const QModelIndex& indice, int rol) const
{
    // qobject_cast gives null for any other source model, so the proxy then acts as a plain
    // identity proxy.
    const auto* archivos = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!archivos || rol != Qt::DisplayRole || !indice.isValid())
        return QIdentityProxyModel::data(indice, rol);
    const QModelIndex fuente = mapToSource(indice);
    switch (indice.column()) {
    case Tamano:
        // Folders keep whatever the source model shows as their size.
        if (archivos->isDir(fuente))
            return QIdentityProxyModel::data(indice, rol);
        return IdiomaQt::Locale().formattedDataSize(archivos->size(fuente));
    case Tipo: {
        const QFileInfo info = archivos->fileInfo(fuente);
        if (info.isRoot())
            return QStringLiteral("Unidad");
        if (info.isSymLink())
            return QStringLiteral("Acceso directo");
        if (info.isDir())
            return QStringLiteral("Carpeta");
        // suffix() takes the text after the last dot: "datos.dat" gives "Archivo DAT", "a.tar.gz"
        // gives "Archivo GZ", and a name without a dot gives "Archivo".
        const QString extension = info.suffix().toUpper();
        return extension.isEmpty() ? QStringLiteral("Archivo") : QStringLiteral("Archivo ") + extension;
    }
    case Fecha: {
        const QDateTime cambio = archivos->lastModified(fuente);
        // A file with no valid modification time shows an empty cell.
        return cambio.isValid() ? IdiomaQt::Locale().toString(cambio, QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
    }
    default:
        return QIdentityProxyModel::data(indice, rol);
    }
}
