#pragma once
// The branch and letter filters of the pending-order list: every branch and
// letter of the stored purchase orders that are not annulled (branch "9990"
// left out), each listed once in the order the rows first bring it, and the
// pair with the most orders preselected.
#include <QString>
#include <QStringList>
#include <QVariant>

class FiltroSucursalLetra {
public:
    // One row per branch and letter with its number of orders, fewest first.
    static QString Sentencia();

    // Takes one row of the statement above; the last row taken is the pair preselected.
    void Agrega(const QVariant& Sucursal, const QVariant& Letra);

    QStringList Sucursales;
    QStringList Letras;
    QString SucursalElegida;
    QString LetraElegida;
};
