#pragma once
// A table model whose rows sort in place: a stable sort of the row positions,
// the rows moved by the model, and the persistent indexes (the view's
// selection and current row) kept on the rows they pointed at.
#include <QAbstractTableModel>
#include <QVector>

#include <functional>

class ModeloOrdenable : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

protected:
    // menor(a, b) compares rows by their present positions; mueve(orden) puts
    // the rows in the new order, orden[i] being the old position of row i.
    void OrdenaFilas(int filas, const std::function<bool(int a, int b)>& menor,
                     const std::function<void(const QVector<int>& orden)>& mueve);
};
