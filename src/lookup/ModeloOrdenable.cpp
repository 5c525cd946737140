/*
 * Sorts a model's rows in place. It announces a layout change, stable-sorts the row positions and
 * lets the model move its rows. Then it moves every persistent index to its row's new position.
 */
#include "lookup/ModeloOrdenable.h"

#include <algorithm>
#include <numeric>

void ModeloOrdenable::OrdenaFilas(int filas, const std::function<bool(int a, int b)>& menor,
                                  const std::function<void(const QVector<int>& orden)>& mueve)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList antes = persistentIndexList();
    QVector<int> orden(filas);
    std::iota(orden.begin(), orden.end(), 0);
    std::stable_sort(orden.begin(), orden.end(), menor);
    mueve(orden);
    QVector<int> nuevaPosicion(orden.size());
    for (int i = 0; i < orden.size(); ++i)
        nuevaPosicion[orden.at(i)] = i;
    QModelIndexList despues;
    despues.reserve(antes.size());
    for (const QModelIndex& i : antes)
        despues << index(nuevaPosicion.value(i.row(), i.row()), i.column());
    changePersistentIndexList(antes, despues);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
