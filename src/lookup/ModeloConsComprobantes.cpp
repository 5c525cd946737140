/*
 * A table model of the voucher list. It holds FilaCons rows, a tick per row kept in a parallel
 * vector, and the column definitions. DefineColumnas, Limpia and setCheckboxes reset the whole
 * view, while Agrega appends rows. Ticks are shown and edited only in column 0 and only while
 * checkboxes are on. sort reorders rows and ticks together through ModeloOrdenable::OrdenaFilas.
 */
#include "lookup/ModeloConsComprobantes.h"

#include "platform/Utilidades.h"

ModeloConsComprobantes::ModeloConsComprobantes(QObject* parent) : ModeloOrdenable(parent) {}

void ModeloConsComprobantes::DefineColumnas(const QList<ColumnaCons>& columnas, const QList<int>& anchos)
{
    beginResetModel();
    mColumnas = columnas;
    mAnchos = anchos;
    endResetModel();
}

void ModeloConsComprobantes::Limpia()
{
    beginResetModel();
    mFilas.clear();
    mMarcas.clear();
    endResetModel();
}

void ModeloConsComprobantes::Agrega(QVector<FilaCons> filas)
{
    if (filas.isEmpty())
        return;
    // With 10 rows and 3 added, the rows inserted are 10 to 12.
    beginInsertRows(QModelIndex(), mFilas.size(), mFilas.size() + filas.size() - 1);
    mFilas.reserve(mFilas.size() + filas.size());
    for (FilaCons& f : filas)
        mFilas.push_back(std::move(f));
    // The new rows start unticked, and the ticks stay the same length as the rows.
    mMarcas.resize(mFilas.size());
    endInsertRows();
}

void ModeloConsComprobantes::setCheckboxes(bool con)
{
    beginResetModel();
    mCheckboxes = con;
    endResetModel();
}

void ModeloConsComprobantes::setMarcada(int fila, bool marcada)
{
    if (fila < 0 || fila >= mMarcas.size())
        return;
    mMarcas[fila] = marcada;
    // Only the tick cell of that row is reported as changed.
    emit dataChanged(index(fila, 0), index(fila, 0), {Qt::CheckStateRole});
}

QList<int> ModeloConsComprobantes::Marcadas() const
{
    QList<int> r;
    for (int i = 0; i < mMarcas.size(); ++i)
        if (mMarcas.at(i))
            r << i;
    return r;
}

int ModeloConsComprobantes::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : mFilas.size();
}

int ModeloConsComprobantes::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : mColumnas.size();
}

QVariant ModeloConsComprobantes::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= mFilas.size())
        return {};
    const FilaCons& f = mFilas.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return f.Celda(index.column());
    case Qt::ToolTipRole:
        return Utilidades::AyudaTalCual(f.Celda(index.column()));
    case Qt::DecorationRole:
        // Icons count from 1; an index of 0 or one past the image list shows none.
        if (index.column() == 0 && f.imagen > 0 && f.imagen <= mImagenes.size())
            return mImagenes.at(f.imagen - 1);
        return {};
    case Qt::CheckStateRole:
        if (index.column() == 0 && mCheckboxes)
            return mMarcas.value(index.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool ModeloConsComprobantes::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only a tick in column 0 is editable, and only while checkboxes are on.
    if (role != Qt::CheckStateRole || !mCheckboxes || !index.isValid() || index.column() != 0)
        return false;
    setMarcada(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ModeloConsComprobantes::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (mCheckboxes && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ModeloConsComprobantes::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= mColumnas.size())
        return {};
    if (role == Qt::DisplayRole)
        return mColumnas.at(section).texto;
    return {};
}

void ModeloConsComprobantes::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= mColumnas.size())
        return;
    const ColumnaCons::Tipo tipo = mColumnas.at(column).tipo;
    const bool desc = order == Qt::DescendingOrder;
    // The ticks move with their rows.
    OrdenaFilas(
        mFilas.size(),
        [&](int a, int b) {
            // Descending order just swaps the arguments of Menor.
            return desc ? ListaConsComprobantes::Menor(mFilas.at(b), mFilas.at(a), column, tipo)
                        : ListaConsComprobantes::Menor(mFilas.at(a), mFilas.at(b), column, tipo);
        },
        [&](const QVector<int>& orden) {
            QVector<FilaCons> filas;
            QVector<bool> marcas;
            filas.reserve(orden.size());
            marcas.reserve(orden.size());
            for (int i : orden) {
                filas.push_back(std::move(mFilas[i]));
                // The ticks are copied by the same permutation as the rows, so each tick stays
                // with its row.
                marcas.push_back(mMarcas.value(i));
            }
            mFilas = std::move(filas);
            mMarcas = std::move(marcas);
        });
}
