#include "platform/MSFlexGridVista.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
constexpr int ColorEditables = 14737632;

// A per-order grid shape: one fixed row of titles, no fixed column.
struct Grilla {
    QWidget ventana;
    MSFlexGridVista* vista;
    MSFlexGrid* g;

    Grilla()
    {
        vista = new MSFlexGridVista(&ventana);
        g = &vista->grilla();
        g->setFixedCols(0);
        g->setCols(8);
        g->setRows(4);
        for (int c = 0; c < 8; ++c)
            g->setTextMatrix(0, c, QStringLiteral("T%1").arg(c));
        g->setColWidth(7, 0);
        vista->setGeometry(10, 20, 600, 300);
        ventana.resize(700, 400);
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&ventana));
        vista->setFocus();
    }
};
} // namespace

TEST(MSFlexGridVista, MuestraTextosColoresYColumnasOcultas)
{
    Grilla t;
    t.g->setTextMatrix(2, 6, QStringLiteral("12"));
    t.g->setRow(2);
    t.g->setCol(6);
    t.g->setCellBackColor(ColorEditables);
    t.g->setCellFontBold(true);
    QAbstractItemModel* m = t.vista->model();
    EXPECT_EQ(m->rowCount(), 3) << "the fixed row is the header";
    EXPECT_EQ(m->data(m->index(1, 6)).toString(), QStringLiteral("12"));
    EXPECT_EQ(m->data(m->index(1, 6), Qt::BackgroundRole).value<QColor>(), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_TRUE(m->data(m->index(1, 6), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("T3"));
    EXPECT_TRUE(t.vista->isColumnHidden(7));
    EXPECT_EQ(t.vista->columnWidth(0), flex::kAnchoColumna / 15);
    t.g->setColWidth(7, 900);
    EXPECT_FALSE(t.vista->isColumnHidden(7));
    EXPECT_EQ(t.vista->columnWidth(7), 60);
}

TEST(MSFlexGridVista, FilasAgregadasAparecen)
{
    Grilla t;
    t.g->setRows(t.g->Rows() + 1);
    t.g->setTextMatrix(t.g->Rows() - 1, 2, QStringLiteral("ART1"));
    QAbstractItemModel* m = t.vista->model();
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->data(m->index(3, 2)).toString(), QStringLiteral("ART1"));
    t.g->setRows(2);
    EXPECT_EQ(m->rowCount(), 1);
}

TEST(MSFlexGridVista, LaCeldaActualSigueALaGrillaYAlOperador)
{
    Grilla t;
    t.g->setRow(3);
    t.g->setCol(5);
    EXPECT_EQ(t.vista->currentIndex().row(), 2);
    EXPECT_EQ(t.vista->currentIndex().column(), 5);

    QList<QPair<int, int>> dejadas;
    QObject::connect(t.g, &MSFlexGrid::LeaveCell, [&] { dejadas << qMakePair(t.g->Row(), t.g->Col()); });
    const QRect celda = t.vista->visualRect(t.vista->model()->index(0, 2));
    QTest::mouseClick(t.vista->viewport(), Qt::LeftButton, Qt::NoModifier, celda.center());
    EXPECT_EQ(t.g->Row(), 1);
    EXPECT_EQ(t.g->Col(), 2);
    ASSERT_EQ(dejadas.size(), 1);
    EXPECT_EQ(dejadas[0], qMakePair(3, 5)) << "LeaveCell sees the cell being left";

    QTest::keyClick(t.vista, Qt::Key_Down);
    EXPECT_EQ(t.g->Row(), 2);
}

TEST(MSFlexGridVista, TeclasLleganConArgumentosVB)
{
    Grilla t;
    QList<int> codigos, caracteres;
    QObject::connect(t.vista, &MSFlexGridVista::KeyDown, [&](int& KeyCode, int&) { codigos << KeyCode; });
    QObject::connect(t.vista, &MSFlexGridVista::KeyPress, [&](int& KeyAscii) { caracteres << KeyAscii; });
    QTest::keyClick(t.vista, Qt::Key_5);
    QTest::keyClick(t.vista, Qt::Key_Return);
    QTest::keyClick(t.vista, Qt::Key_Escape);
    EXPECT_EQ(codigos, (QList<int>{53, 13, 27}));
    EXPECT_EQ(caracteres, (QList<int>{'5', 13, 27}));
    EXPECT_EQ(t.g->TextMatrix(1, 0), QString()) << "the grid itself takes no typing";
}

TEST(MSFlexGridVista, DobleClickYClick)
{
    Grilla t;
    QSignalSpy click(t.vista, &MSFlexGridVista::Click);
    QSignalSpy doble(t.vista, &MSFlexGridVista::DblClick);
    const QRect celda = t.vista->visualRect(t.vista->model()->index(1, 1));
    QTest::mouseClick(t.vista->viewport(), Qt::LeftButton, Qt::NoModifier, celda.center());
    QTest::mouseDClick(t.vista->viewport(), Qt::LeftButton, Qt::NoModifier, celda.center());
    EXPECT_GE(click.count(), 1);
    EXPECT_EQ(doble.count(), 1);
}

TEST(MSFlexGridVista, GeometriaEnTwipsParaElEditorFlotante)
{
    Grilla t;
    EXPECT_EQ(t.g->Left(), 150);
    EXPECT_EQ(t.g->Top(), 300);
    EXPECT_EQ(t.g->Width(), 9000);
    EXPECT_EQ(t.g->Height(), 4500);
}

TEST(MSFlexGridVista, GrillaExternaSinDuenio)
{
    MSFlexGrid g;
    {
        MSFlexGridVista vista(nullptr, &g);
        EXPECT_EQ(&vista.grilla(), &g);
    }
    g.setRows(3);   // the grid outlives its view
    EXPECT_EQ(g.Rows(), 3);
}

TEST(MSFlexGridVista, LaCeldaSeMideComoSeDibuja)
{
    Grilla t;
    t.g->setRow(2);
    t.g->setCol(3);
    const QRect dibujada = t.vista->visualRect(t.vista->model()->index(1, 3))
                               .translated(t.vista->viewport()->geometry().topLeft());
    EXPECT_EQ(t.g->CellLeft(), dibujada.x() * 15);
    EXPECT_EQ(t.g->CellTop(), dibujada.y() * 15);
    EXPECT_EQ(t.g->CellWidth(), dibujada.width() * 15);
    EXPECT_EQ(t.g->CellHeight(), dibujada.height() * 15);
    // An editor placed at grid left + cell left lands on the cell.
    const QPoint enVentana = t.vista->mapTo(&t.ventana, dibujada.topLeft());
    EXPECT_EQ((t.g->Left() + t.g->CellLeft()) / 15, enVentana.x());
    EXPECT_EQ((t.g->Top() + t.g->CellTop()) / 15, enVentana.y());
}
