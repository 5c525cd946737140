/*
 * Tests the non-visual MSFlexGrid model on its own, with no view attached. The tests cover its
 * defaults and how it grows and shrinks, error numbers for bad indices, and formatting that
 * belongs to whichever cell is current. They also cover sorting by the current column, the order
 * of LeaveCell and EnterCell around a move, and twip geometry. Each test builds a fresh grid, so
 * none depends on another's state.
 */
#include "platform/ErrVB.h"
#include "platform/MSFlexGrid.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
constexpr int ColorEditables = 14737632;
constexpr int ColorArticulos = 49152;
} // namespace

// A new grid has two rows and two columns, one of each fixed, and the current cell is the first
// non-fixed one.
TEST(MSFlexGrid, ValoresDeDiseno)
{
    MSFlexGrid g;
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.CellBackColor(), 0);
}

TEST(MSFlexGrid, FilasYColumnasCrecenYSeCortanConservandoCeldas)
{
    MSFlexGrid g;
    g.setCols(21);
    g.setRows(3);
    g.setTextMatrix(0, 20, QStringLiteral("Pesable"));
    g.setTextMatrix(2, 6, QStringLiteral("10"));
    // Growing keeps existing text; the new row starts empty.
    g.setRows(g.Rows() + 1);
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(2, 6), QStringLiteral("10"));
    EXPECT_EQ(g.TextMatrix(3, 6), QString());

    g.setCols(8);
    // Column 20 is past the eight kept columns, so reading it throws instead of returning empty.
    EXPECT_THROW(g.TextMatrix(0, 20), ErrVB);
    g.setCols(21);
    // Cutting drops the cells, so growing back does not restore "Pesable".
    EXPECT_EQ(g.TextMatrix(0, 20), QString()) << "a cut column comes back empty";
    EXPECT_EQ(g.TextMatrix(2, 6), QStringLiteral("10"));

    g.setRows(2);
    EXPECT_EQ(g.Rows(), 2);
    g.setRows(3);
    EXPECT_EQ(g.TextMatrix(2, 6), QString()) << "a cut row comes back empty";
}

TEST(MSFlexGrid, CortarFilasLlevaLaCeldaActualDentro)
{
    MSFlexGrid g;
    g.setFixedCols(0);
    g.setRows(10);
    g.setRow(9);
    // Row 9 no longer exists after cutting to two rows, so the current row is pulled to 1, the
    // last remaining row.
    g.setRows(2);
    EXPECT_EQ(g.Row(), 1);
}

TEST(MSFlexGrid, IndicesInvalidosLevantanLosErroresDeLaGrilla)
{
    MSFlexGrid g;
    struct Caso { std::function<void()> f; long numero; };
    // The default grid is 2x2, so row 2, column -1, row 5, column 2 and column 7 are all out of
    // range; each case pairs the call with the error number it must raise.
    const Caso casos[] = {
        {[&] { g.TextMatrix(2, 0); }, 381},
        {[&] { g.setTextMatrix(0, -1, "x"); }, 381},
        {[&] { g.setRow(5); }, 30009},
        {[&] { g.setCol(2); }, 30010},
        {[&] { g.ColWidth(7); }, 381},
    };
    for (const Caso& c : casos) {
        try {
            c.f();
            // Reaching here means the call returned normally, which the case counts as a failure.
            ADD_FAILURE() << "no error for case " << c.numero;
        } catch (const ErrVB& e) {
            EXPECT_EQ(e.Number, c.numero);
        }
    }
}

TEST(MSFlexGrid, ColoresYNegritaSonDeLaCeldaActual)
{
    MSFlexGrid g;
    g.setFixedCols(0);
    g.setCols(21);
    g.setRows(4);
    g.setRow(2);
    g.setCol(6);
    // Each setter applies to the current cell only, so moving the column between calls paints two
    // different cells.
    g.setCellBackColor(ColorEditables);
    g.setCol(0);
    g.setCellBackColor(ColorArticulos);
    g.setCellForeColor(0xFFFFFF);
    g.setCellFontBold(true);

    g.setCol(6);
    EXPECT_EQ(g.CellBackColor(), ColorEditables);
    EXPECT_FALSE(g.CellFontBold());
    g.setRow(3);
    EXPECT_EQ(g.CellBackColor(), 0) << "unpainted cells keep the default";
    g.setRow(2);
    g.setCol(0);
    EXPECT_EQ(g.CellBackColor(), ColorArticulos);
    EXPECT_EQ(g.CellForeColor(), 0xFFFFFF);
    EXPECT_TRUE(g.CellFontBold());
    // colorFondo reads any cell by position, without moving the current cell.
    EXPECT_EQ(g.colorFondo(2, 6), ColorEditables);
}

TEST(MSFlexGrid, ClearVaciaTextosYFormatoPeroNoCuentasNiAnchos)
{
    MSFlexGrid g;
    g.setCols(3);
    g.setRows(3);
    // A width set before Clear must survive it.
    g.setColWidth(2, 0);
    g.setTextMatrix(0, 1, "Número");
    g.setRow(2);
    g.setCol(2);
    g.setCellBackColor(ColorEditables);
    g.setText("5");
    g.Clear();
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.Cols(), 3);
    EXPECT_EQ(g.TextMatrix(0, 1), QString());
    EXPECT_EQ(g.Text(), QString());
    EXPECT_EQ(g.CellBackColor(), 0);
    EXPECT_EQ(g.ColWidth(2), 0);
}

TEST(MSFlexGrid, AnchoCeroOcultaYMenosUnoVuelveAlDefecto)
{
    MSFlexGrid g;
    g.setCols(3);
    g.setColWidth(1, 1300);
    g.setColWidth(2, 0);
    EXPECT_EQ(g.ColWidth(1), 1300);
    EXPECT_EQ(g.ColWidth(2), 0);
    EXPECT_EQ(g.ColWidth(0), flex::kAnchoColumna);
    // Column index -1 applies the width to every column.
    g.setColWidth(-1, 500);
    EXPECT_EQ(g.ColWidth(2), 500);
    // Width -1 restores the default rather than hiding the column.
    g.setColWidth(2, -1);
    EXPECT_EQ(g.ColWidth(2), flex::kAnchoColumna);
}

TEST(MSFlexGrid, OrdenGenericoPorLaColumnaActualDejaFijasEnSuLugar)
{
    MSFlexGrid g;
    g.setFixedCols(0);
    g.setCols(8);
    g.setRows(7);
    g.setTextMatrix(0, 7, "Tipo");
    // Entries map to rows 1 to 6; rows 3 and 5 both hold "A".
    const char* tipos[] = {"", "T", "A", "S", "A", "T"};   // row 1 is the title row (empty Tipo)
    for (int r = 1; r < 7; ++r) {
        g.setTextMatrix(r, 7, tipos[r - 1]);
        g.setTextMatrix(r, 2, QString::number(r));
    }
    g.setRow(3);
    g.setCol(2);
    // Only row 3's column 2 is coloured, so finding that colour at row 2 after sorting shows
    // formatting moves with its row.
    g.setCellBackColor(ColorArticulos);   // row 3 is an "A" row: its colour travels with it
    g.setCol(7);
    g.setSort(flex::flexSortGenericAscending);
    EXPECT_EQ(g.TextMatrix(0, 7), "Tipo");
    QStringList orden;
    for (int r = 1; r < 7; ++r)
        orden << g.TextMatrix(r, 7);
    EXPECT_EQ(orden, (QStringList{"", "A", "A", "S", "T", "T"}));
    // Row 3 was the first "A", so a stable sort leaves it at row 2 with its "3".
    EXPECT_EQ(g.TextMatrix(2, 2), "3") << "equal keys keep their order";
    EXPECT_EQ(g.colorFondo(2, 2), ColorArticulos);
}

TEST(MSFlexGrid, OrdenGenericoComparaNumerosPorValor)
{
    MSFlexGrid g;
    g.setFixedCols(0);
    g.setCols(1);
    g.setRows(5);
    g.setTextMatrix(1, 0, "10");
    // As text, "10" would sort before "9,5"; ending first shows the cell is ordered by value.
    g.setTextMatrix(2, 0, "9,5");
    g.setTextMatrix(3, 0, "abc");
    g.setTextMatrix(4, 0, "100");
    g.setCol(0);
    g.setSort(flex::flexSortGenericAscending);
    EXPECT_EQ(g.TextMatrix(1, 0), "9,5");
    EXPECT_EQ(g.TextMatrix(2, 0), "10");
    EXPECT_EQ(g.TextMatrix(3, 0), "100");
    EXPECT_EQ(g.TextMatrix(4, 0), "abc");
    // Descending reverses the whole order, text included, so "abc" comes first and "9,5" last.
    g.setSort(flex::flexSortGenericDescending);
    EXPECT_EQ(g.TextMatrix(1, 0), "abc");
    EXPECT_EQ(g.TextMatrix(4, 0), "9,5");
}

TEST(MSFlexGrid, MoverLaCeldaActualLevantaLeaveCellAntesDeCambiar)
{
    MSFlexGrid g;
    g.setRows(5);
    QList<int> filasAlSalir;
    // The handler reads Row() during LeaveCell, so it records the row being left: 1, then 3.
    QObject::connect(&g, &MSFlexGrid::LeaveCell, [&] { filasAlSalir << g.Row(); });
    QSignalSpy entra(&g, &MSFlexGrid::EnterCell);
    g.setRow(3);
    // Setting the row it already has raises neither event, hence only two EnterCell signals.
    g.setRow(3);   // no move, no events
    g.setRow(4);
    EXPECT_EQ(filasAlSalir, (QList<int>{1, 3}));
    EXPECT_EQ(entra.count(), 2);
}

TEST(MSFlexGrid, TextArrayIndicaFilaPorColumnas)
{
    MSFlexGrid g;
    g.setCols(4);
    // With 4 columns, index 2 is row 0, column 2 and index 5 is row 1, column 1 (5 = 1*4 + 1).
    g.setTextArray(2, "TC");
    g.setTextArray(5, "x");
    EXPECT_EQ(g.TextMatrix(0, 2), "TC");
    EXPECT_EQ(g.TextMatrix(1, 1), "x");
}

TEST(MSFlexGrid, AddItemYRemoveItem)
{
    MSFlexGrid g;
    g.setCols(3);
    // Tabs split the item across columns, appending row 2 to the default two rows.
    g.AddItem("a\tb\tc");
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 1), "b");
    // Inserting at row 1 pushes the earlier item down to row 3.
    g.AddItem("x", 1);
    EXPECT_EQ(g.TextMatrix(1, 0), "x");
    EXPECT_EQ(g.TextMatrix(3, 2), "c");
    g.RemoveItem(1);
    EXPECT_EQ(g.TextMatrix(2, 0), "a");
}

TEST(MSFlexGrid, GeometriaDeLaCeldaEnTwips)
{
    MSFlexGrid g;
    g.setFixedCols(0);
    g.setCols(4);
    g.setRows(20);
    g.setColWidth(0, 400);
    g.setColWidth(1, 0);
    g.setColWidth(2, 1000);
    g.setRow(3);
    g.setCol(3);
    // Column 3 starts after widths 400 + 0 + 1000 = 1400; the hidden column adds nothing.
    EXPECT_EQ(g.CellLeft(), 1400);
    EXPECT_EQ(g.CellTop(), 3 * flex::kAltoFila);
    g.setTopRow(2);
    // With top row 2, the cell sits below the fixed row and row 2 only, two row heights.
    EXPECT_EQ(g.CellTop(), 2 * flex::kAltoFila) << "fixed row plus rows 2";
    EXPECT_EQ(g.CellWidth(), flex::kAnchoColumna);
    EXPECT_EQ(g.CellHeight(), flex::kAltoFila);
}

TEST(MSFlexGrid, RedrawApagadoNoAvisaYAlVolverRefresca)
{
    MSFlexGrid g;
    QSignalSpy celdas(&g, &MSFlexGrid::celdaCambiada);
    QSignalSpy estructura(&g, &MSFlexGrid::estructuraCambiada);
    // With Redraw off, neither cell changes nor structure changes are signalled.
    g.setRedraw(false);
    g.setTextMatrix(1, 1, "x");
    g.setRows(50);
    EXPECT_EQ(celdas.count(), 0);
    EXPECT_EQ(estructura.count(), 0);
    // Turning Redraw back on sends one structure signal covering everything changed meanwhile.
    g.setRedraw(true);
    EXPECT_EQ(estructura.count(), 1);
}

TEST(MSFlexGrid, MilesDeFilasDeCientoUnaColumnas)
{
    MSFlexGrid g;
    g.setCols(101);
    // 101 columns by 5001 rows, with every row's last column written and read back.
    g.setRows(5001);
    for (int r = 1; r < g.Rows(); ++r)
        g.setTextMatrix(r, 100, QString::number(r));
    EXPECT_EQ(g.TextMatrix(5000, 100), "5000");
}
