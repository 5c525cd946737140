/*
 * Sorts a ModeloConsulta and a ModeloConsComprobantes, checking the results through each model's
 * accessors and through a QPersistentModelIndex taken before sorting. Each test fills a model,
 * keeps an index to one row, sorts, and asserts where that row ends up.
 */
#include "lookup/ModeloConsComprobantes.h"
#include "lookup/ModeloConsulta.h"

#include <QPersistentModelIndex>
#include <gtest/gtest.h>

// Both list models sort in place: rows, ticks and the view's persistent
// indexes stay together.
TEST(ModeloOrdenable, LaListaDeConsultaOrdenaConSuSeleccion)
{
    ModeloConsulta m;
    m.setCabeceras({QStringLiteral("Código")});
    m.Agrega({{{QStringLiteral("b")}}, {{QStringLiteral("A")}}, {{QStringLiteral("c")}}});
    const QPersistentModelIndex b(m.index(0, 0));
    // Ascending order ignores case, putting "A" before "b"; "b" stays in the middle row when the
    // order is reversed.
    m.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(m.Columna(0), QStringList({"A", "b", "c"}));
    EXPECT_EQ(b.row(), 1);
    m.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(m.Columna(0), QStringList({"c", "b", "A"}));
    EXPECT_EQ(b.row(), 1);
}

TEST(ModeloOrdenable, LaListaDeComprobantesLlevaSusMarcas)
{
    ModeloConsComprobantes m;
    m.DefineColumnas({ColumnaCons{QStringLiteral("Número"), 10, ColumnaCons::Texto}}, {1000});
    FilaCons x, y, z;
    x.texto = QStringLiteral("2");
    y.texto = QStringLiteral("3");
    z.texto = QStringLiteral("1");
    m.Agrega({x, y, z});
    m.setCheckboxes(true);
    // The tick goes on "3", which sorting moves to row 2 together with its persistent index.
    m.setMarcada(1, true);
    const QPersistentModelIndex tres(m.index(1, 0));
    m.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(m.Filas().at(2).texto, "3");
    EXPECT_EQ(m.Marcadas(), QList<int>({2}));
    EXPECT_EQ(tres.row(), 2);
}
