#pragma once
// What Qt's file picker lists, as a clerk reads it whatever the machine's
// language: Qt's file model takes the kind of a file from texts its Spanish
// catalogue lacks ("Folder") and writes sizes and dates in the machine's own
// locale ("14 Dec 2026"). Over that model this one gives the kind in Spanish
// ("Carpeta", "Archivo DAT") and sizes and dates in the Argentine form
// ("14/12/2026 15:04").
#include <QIdentityProxyModel>

class ModeloArchivosEspanol : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The file model's columns.
    enum Columna { Nombre = 0, Tamano = 1, Tipo = 2, Fecha = 3 };

    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
};
