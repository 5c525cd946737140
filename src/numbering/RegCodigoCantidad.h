#pragma once
// One element of a code/unit/quantity list: a lot and the quantity drawn from
// it, or a production input with its unit and quantity. Codigo and Unidad are
// fixed-width texts: assigning pads with blanks on the right or cuts; a new
// element holds NUL characters in both, as a fresh fixed-length record does.
#include <QList>
#include <QString>

struct RegCodigoCantidad {
    static constexpr int LargoCodigo = 25;
    static constexpr int LargoUnidad = 4;

    QString Codigo = QString(LargoCodigo, QChar(0));
    QString Unidad = QString(LargoUnidad, QChar(0));
    double Cantidad = 0;

    void AsignaCodigo(const QString& texto) { Codigo = Fija(texto, LargoCodigo); }
    void AsignaUnidad(const QString& texto) { Unidad = Fija(texto, LargoUnidad); }

    // The text fitted to a fixed length: blanks on the right, or cut.
    static QString Fija(const QString& texto, int largo);
};

using ListaCodigoCantidad = QList<RegCodigoCantidad>;
