// Sorting a grid by a column, each kind: the rows end in the order the cells'
// comparison gives, equal keys in their order (cells are read as numbers once).
#include "platform/MSFlexGrid.h"

#include <gtest/gtest.h>

namespace {

QStringList Ordena(const QStringList& celdas, int orden)
{
    MSFlexGrid g;
    g.setFixedCols(0);
    g.setCols(2);
    g.setRows(int(celdas.size()) + 1);
    for (int i = 0; i < celdas.size(); ++i) {
        g.setTextMatrix(i + 1, 0, celdas[i]);
        g.setTextMatrix(i + 1, 1, QString::number(i));   // where the row was
    }
    g.setCol(0);
    g.setSort(orden);
    QStringList r;
    for (int f = 1; f < g.Rows(); ++f)
        r << g.TextMatrix(f, 0) + u'#' + g.TextMatrix(f, 1);
    return r;
}

TEST(MSFlexGridOrden, CadaClaseDeOrden)
{
    const QStringList celdas{"10", "b", "", "9,5", "B", "10", "-1", "a"};
    const struct Caso {
        int orden;
        QStringList esperado;
    } casos[] = {
        {flex::flexSortNumericAscending, {"-1#6", "b#1", "#2", "B#4", "a#7", "9,5#3", "10#0", "10#5"}},
        {flex::flexSortNumericDescending, {"10#0", "10#5", "9,5#3", "b#1", "#2", "B#4", "a#7", "-1#6"}},
        {flex::flexSortStringNoCaseAscending, {"#2", "-1#6", "10#0", "10#5", "9,5#3", "a#7", "b#1", "B#4"}},
        {flex::flexSortStringAscending, {"#2", "-1#6", "10#0", "10#5", "9,5#3", "B#4", "a#7", "b#1"}},
        {flex::flexSortGenericAscending, {"#2", "-1#6", "9,5#3", "10#0", "10#5", "a#7", "B#4", "b#1"}},
        {flex::flexSortGenericDescending, {"b#1", "B#4", "a#7", "10#0", "10#5", "9,5#3", "-1#6", "#2"}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Ordena(celdas, c.orden), c.esperado) << c.orden;
}

} // namespace
