#pragma once
// Qt item model over an MSFlexGrid, for MSFlexGridVista: the non-fixed rows
// are the model's rows, the fixed rows make the horizontal header's text.

#include <QAbstractTableModel>
#include <QPointer>

#include "MSFlexGrid.h"

class MSFlexGridModelo : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MSFlexGridModelo(MSFlexGrid* grilla, QObject* parent = nullptr);

    int rowCount(const QModelIndex& padre = QModelIndex()) const override;
    int columnCount(const QModelIndex& padre = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

    // Grid row of a model row and back.
    int filaGrilla(int filaModelo) const;
    int filaModelo(int filaGrilla) const;

private:
    QPointer<MSFlexGrid> mGrilla;
};
