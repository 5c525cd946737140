#pragma once
// The voucher search list as a Qt model: columns per kind, rows added in
// batches (a kind with tens of thousands of vouchers fills and sorts without a
// widget per row), icons from the image list, tick boxes for purchase orders.
#include "lookup/ListaConsComprobantes.h"
#include "lookup/ModeloOrdenable.h"

#include <QIcon>
#include <QList>
#include <QVector>

class ModeloConsComprobantes : public ModeloOrdenable {
    Q_OBJECT
public:
    explicit ModeloConsComprobantes(QObject* parent = nullptr);

    void DefineColumnas(const QList<ColumnaCons>& columnas, const QList<int>& anchos);
    const QList<ColumnaCons>& Columnas() const { return mColumnas; }
    int Ancho(int columna) const { return mAnchos.value(columna); }
    void Limpia();
    void Agrega(QVector<FilaCons> filas);
    const QVector<FilaCons>& Filas() const { return mFilas; }

    void setImagenes(const QList<QIcon>& imagenes) { mImagenes = imagenes; }
    bool Checkboxes() const { return mCheckboxes; }
    void setCheckboxes(bool con);
    bool Marcada(int fila) const { return mMarcas.value(fila); }
    void setMarcada(int fila, bool marcada);
    QList<int> Marcadas() const;

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // By the column's kind of values (dates, numbers, text); ticks travel with their rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QList<ColumnaCons> mColumnas;
    QList<int> mAnchos;
    QVector<FilaCons> mFilas;
    QVector<bool> mMarcas;
    QList<QIcon> mImagenes;
    bool mCheckboxes = false;
};
