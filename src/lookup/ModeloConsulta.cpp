/*
 * Holds the lookup list's rows as a flat table model, each row with its cell texts, a tick, a
 * colour and a bold flag. Rows arrive in batches through Agrega and are emptied by Limpia. The
 * view reads them through data and flags, and ticks come back through setData into setMarcada.
 * Sorting goes through ModeloOrdenable's shared row sort, which keeps the view's selection and
 * current row on the same rows.
 */
#include "lookup/ModeloConsulta.h"

#include <QFont>

void ModeloConsulta::setCabeceras(const QStringList& cabeceras)
{
    // A reset because the header count is the column count, so views must rebuild their columns.
    beginResetModel();
    mCabeceras = cabeceras;
    endResetModel();
}

void ModeloConsulta::setCheckBoxes(bool con)
{
    // An unchanged value returns early: a reset makes views drop their persistent indexes, so the
    // selection and current row would be lost for nothing.
    if (con == mChecks)
        return;
    beginResetModel();
    mChecks = con;
    endResetModel();
}

void ModeloConsulta::Limpia()
{
    beginResetModel();
    mFilas.clear();
    endResetModel();
}

void ModeloConsulta::Agrega(QList<Fila> filas)
{
    // An empty batch would give beginInsertRows a last row before its first.
    if (filas.isEmpty())
        return;
    // Appends after the present rows: with 10 rows and a batch of 3, rows 10 to 12 are announced.
    beginInsertRows(QModelIndex(), mFilas.size(), mFilas.size() + filas.size() - 1);
    mFilas += std::move(filas);
    endInsertRows();
}

QString ModeloConsulta::Texto(int fila, int columna) const
{
    // An out-of-range row or column reads as an empty text, never as an error.
    if (fila < 0 || fila >= mFilas.size())
        return QString();
    const QStringList& c = mFilas[fila].celdas;
    return columna >= 0 && columna < c.size() ? c[columna] : QString();
}

void ModeloConsulta::setTexto(int fila, int columna, const QString& texto)
{
    if (fila < 0 || fila >= mFilas.size() || columna < 0)
        return;
    QStringList& c = mFilas[fila].celdas;
    // Short rows grow with empty cells. Writing column 4 of a row with 2 cells adds cells 2, 3 and
    // 4, then sets cell 4.
    while (c.size() <= columna)
        c << QString();
    c[columna] = texto;
    emit dataChanged(index(fila, columna), index(fila, columna));
}

void ModeloConsulta::setMarcada(int fila, bool marcada)
{
    if (fila < 0 || fila >= mFilas.size())
        return;
    mFilas[fila].marcada = marcada;
    // Ticks live on column 0, so only that cell is announced, and only for the check state role.
    emit dataChanged(index(fila, 0), index(fila, 0), {Qt::CheckStateRole});
}

QStringList ModeloConsulta::Columna(int columna) const
{
    QStringList r;
    r.reserve(mFilas.size());
    for (int i = 0; i < mFilas.size(); ++i)
        r << Texto(i, columna);
    return r;
}

void ModeloConsulta::Ordena(int columna, Qt::SortOrder orden)
{
    // menor compares rows by their present positions, so it reads mFilas before mueve reorders it.
    // Rows with equal texts keep their order because the sort is stable.
    OrdenaFilas(
        mFilas.size(),
        [&](int a, int b) {
            const int c = Texto(a, columna).compare(Texto(b, columna), Qt::CaseInsensitive);
            return orden == Qt::AscendingOrder ? c < 0 : c > 0;
        },
        [&](const QVector<int>& nuevo) {
            // Builds the new list by moving rows out of their old positions; nuevo[i] is the old
            // position of the row that goes to i.
            QList<Fila> filas;
            filas.reserve(mFilas.size());
            for (int i : nuevo)
                filas << std::move(mFilas[i]);
            mFilas = std::move(filas);
        });
}

int ModeloConsulta::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : mFilas.size();
}

int ModeloConsulta::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : mCabeceras.size();
}

QVariant ModeloConsulta::data(const QModelIndex& i, int role) const
{
    // Rows beyond the count give no data. Columns beyond a row's cells read as empty through
    // Texto.
    if (!i.isValid() || i.row() >= mFilas.size())
        return QVariant();
    const Fila& f = mFilas[i.row()];
    switch (role) {
    case Qt::DisplayRole:
        return Texto(i.row(), i.column());
    case Qt::CheckStateRole:
        if (mChecks && i.column() == 0)
            return f.marcada ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::ForegroundRole:
        // An invalid colour gives no foreground, which leaves the view's own colour.
        return f.color.isValid() ? QVariant(f.color) : QVariant();
    case Qt::FontRole:
        if (f.negrita) {
            QFont letra;
            letra.setBold(true);
            return letra;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

bool ModeloConsulta::setData(const QModelIndex& i, const QVariant& value, int role)
{
    // Only tick changes on column 0 are accepted; other edits are refused, so cell texts change
    // only through setTexto.
    if (role != Qt::CheckStateRole || !i.isValid() || i.column() != 0)
        return false;
    setMarcada(i.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ModeloConsulta::flags(const QModelIndex& i) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Column 0 can be ticked only while the model is in tick mode.
    if (mChecks && i.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ModeloConsulta::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < mCabeceras.size())
        return mCabeceras[section];
    // Vertical headers, and any other role or section, fall back to the base class, which numbers
    // the sections.
    return QAbstractTableModel::headerData(section, orientation, role);
}
