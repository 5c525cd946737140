/*
 * Serves an MSFlexGrid to a Qt view as a table model. Model rows are the grid's rows after the
 * fixed ones, shifted by FixedRows through filaGrilla and filaModelo, and the fixed rows' texts
 * become the horizontal header. The constructor turns the grid's change signals into Qt model
 * notifications, which only announce changes the grid already holds. data reads text and
 * formatting from the grid on every call, and a colour of 0 gives no value, so the view's default
 * applies.
 */
#include "MSFlexGridModelo.h"

#include "TeclaVB.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <algorithm>

namespace {
// Background for fixed columns in body rows when the cell has no colour of its own.
const QColor kFondoFijo(212, 208, 200);

// Any value outside 0 to 8, flexAlignGeneral included, decides by the cell's text.
Qt::Alignment alineacion(int valor, const QString& texto)
{
    switch (valor) {
    case flex::flexAlignLeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case flex::flexAlignLeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case flex::flexAlignLeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
    case flex::flexAlignCenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case flex::flexAlignCenterCenter: return Qt::AlignCenter;
    case flex::flexAlignCenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case flex::flexAlignRightTop: return Qt::AlignRight | Qt::AlignTop;
    case flex::flexAlignRightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    case flex::flexAlignRightBottom: return Qt::AlignRight | Qt::AlignBottom;
    default: {
        // General: numbers to the right, texts to the left.
        bool numero = false;
        // Parsed in the default locale after trimming, so " 12 " aligns right and "A12" aligns
        // left.
        QLocale().toDouble(texto.trimmed(), &numero);
        return (numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    }
}
} // namespace

MSFlexGridModelo::MSFlexGridModelo(MSFlexGrid* grilla, QObject* parent)
    : QAbstractTableModel(parent)
    , mGrilla(grilla)
{
    connect(grilla, &MSFlexGrid::celdaCambiada, this, [this](int fila, int columna) {
        // A change in a fixed row only alters that column's header text.
        if (fila < mGrilla->FixedRows()) {
            emit headerDataChanged(Qt::Horizontal, columna, columna);
            return;
        }
        const QModelIndex i = index(filaModelo(fila), columna);
        emit dataChanged(i, i);
    });
    connect(grilla, &MSFlexGrid::filasAgregadas, this, [this](int desde, int hasta) {
        // The grid has grown already; the view only needs to hear of it.
        const int fijas = mGrilla->FixedRows();
        // Rows added among the fixed ones shift every model row, so the model is reset instead of
        // taking an insert.
        if (desde < fijas) {
            beginResetModel();
            endResetModel();
            return;
        }
        // With FixedRows 1, grid rows 3 to 5 arrive as model rows 2 to 4.
        beginInsertRows(QModelIndex(), desde - fijas, hasta - fijas);
        endInsertRows();
    });
    connect(grilla, &MSFlexGrid::estructuraCambiada, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int MSFlexGridModelo::filaGrilla(int filaModelo) const
{
    // Once the grid is destroyed the QPointer is null and the offset is 0. With FixedRows 1, model
    // row 0 is grid row 1.
    return filaModelo + (mGrilla ? mGrilla->FixedRows() : 0);
}

int MSFlexGridModelo::filaModelo(int filaGrilla) const
{
    return filaGrilla - (mGrilla ? mGrilla->FixedRows() : 0);
}

int MSFlexGridModelo::rowCount(const QModelIndex& padre) const
{
    if (padre.isValid() || !mGrilla)
        return 0;
    // Clamped so that a FixedRows larger than Rows never gives a negative count.
    return std::max(0, mGrilla->Rows() - mGrilla->FixedRows());
}

int MSFlexGridModelo::columnCount(const QModelIndex& padre) const
{
    if (padre.isValid() || !mGrilla)
        return 0;
    return mGrilla->Cols();
}

QVariant MSFlexGridModelo::data(const QModelIndex& indice, int rol) const
{
    if (!mGrilla || !indice.isValid())
        return {};
    const int fila = filaGrilla(indice.row());
    const int columna = indice.column();
    // An index past the grid's size returns nothing rather than reaching TextMatrix, which raises
    // ErrVB.
    if (fila >= mGrilla->Rows() || columna >= mGrilla->Cols())
        return {};
    switch (rol) {
    case Qt::DisplayRole:
        return mGrilla->TextMatrix(fila, columna);
    case Qt::BackgroundRole: {
        const int color = mGrilla->colorFondo(fila, columna);
        if (color != 0)
            return TeclaVB::Color(color);
        if (columna < mGrilla->FixedCols())
            return kFondoFijo;
        return {};
    }
    case Qt::ForegroundRole: {
        const int color = mGrilla->colorTexto(fila, columna);
        return color != 0 ? QVariant(TeclaVB::Color(color)) : QVariant();
    }
    case Qt::FontRole:
        if (mGrilla->negrita(fila, columna)) {
            QFont letra;
            letra.setBold(true);
            return letra;
        }
        return {};
    case Qt::TextAlignmentRole:
        return int(alineacion(mGrilla->ColAlignment(columna), mGrilla->TextMatrix(fila, columna)));
    default:
        return {};
    }
}

QVariant MSFlexGridModelo::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (!mGrilla || orientacion != Qt::Horizontal || seccion < 0 || seccion >= mGrilla->Cols())
        return {};
    if (rol == Qt::DisplayRole) {
        QStringList lineas;
        for (int f = 0; f < mGrilla->FixedRows(); ++f)
            lineas << mGrilla->TextMatrix(f, seccion);
        // With two fixed rows "Code" and "Qty", the header shows "Code\nQty".
        return lineas.join(QLatin1Char('\n'));
    }
    if (rol == Qt::BackgroundRole && mGrilla->FixedRows() > 0) {
        // Only the first fixed row's colour paints the header.
        const int color = mGrilla->colorFondo(0, seccion);
        return color != 0 ? QVariant(TeclaVB::Color(color)) : QVariant();
    }
    return {};
}
