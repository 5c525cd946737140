#pragma once
// The voucher search's image list, drawn by the program: one small picture per
// tag of ListaConsComprobantes::Etiquetas(), in the same order.
#include <QIcon>
#include <QList>

namespace IconosConsComprobantes {
QList<QIcon> Imagenes();
}
