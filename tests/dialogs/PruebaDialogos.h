#pragma once
// Fixture of the line dialog tests: the demo database with the main
// connection open on it and a scripted operator.
#include "../common/PruebaDemoConectada.h"

#include "platform/CajaTexto.h"
#include "platform/MSFlexGrid.h"

#include <QStringList>

class PruebaDialogos : public PruebaDemoConectada {
protected:
    // The texts of a grid column from row 1 down.
    static QStringList Columna(const MSFlexGrid& g, int col)
    {
        QStringList r;
        for (int f = 1; f < g.Rows(); ++f)
            r << g.TextMatrix(f, col);
        return r;
    }
};
