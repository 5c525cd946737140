#include "platform/ErrVB.h"
#include "platform/ListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The order list's layout: an empty first column for the tick, then the order.
void configuraColumnas(ListView& lista)
{
    lista.ColumnHeadersClear();
    lista.ListItemsClear();
    const QPair<const char*, int> columnas[] = {
        {"", 400}, {"TC", 500}, {"Número", 1500}, {"Proveedor", 1500}, {"Razón Social", 2000},
        {"Fecha", 1200}, {"Vencimiento", 1200}, {"Motivo", 2000}, {"Concepto", 3000}, {"Importe", 2000},
    };
    for (const auto& c : columnas)
        lista.ColumnHeadersAdd(QString::fromUtf8(c.first), c.second);
}

ListItem* agrega(ListView& lista, const QString& numero, const QString& proveedor)
{
    ListItem* item = lista.ListItemsAdd();
    item->setSubItems(1, "OC");
    item->setSubItems(2, numero);
    item->setSubItems(3, proveedor);
    return item;
}

} // namespace

TEST(ListView, ColumnasConAnchoEnTwips)
{
    ListView lista;
    configuraColumnas(lista);
    EXPECT_EQ(lista.ColumnHeadersCount(), 10);
    EXPECT_EQ(lista.ColumnHeaderText(3), QStringLiteral("Número"));
    EXPECT_EQ(lista.ColumnHeaderWidth(9), 3000);
    EXPECT_EQ(lista.columnWidth(8), 200);
    EXPECT_THROW(lista.ColumnHeaderText(11), ErrVB);
}

TEST(ListView, ItemsConTextoSubItemsTagYKey)
{
    ListView lista;
    configuraColumnas(lista);
    ListItem* a = agrega(lista, "0001000000011A", "P1");
    a->setTag("t");
    ListItem* b = lista.ListItemsAdd("k2", "texto");
    EXPECT_EQ(lista.ListItemsCount(), 2);
    EXPECT_EQ(lista.ListItems(1), a);
    EXPECT_EQ(lista.ListItems(2)->Text(), "texto");
    EXPECT_EQ(a->SubItems(2), "0001000000011A");
    EXPECT_EQ(a->Tag(), "t");
    EXPECT_EQ(lista.ListItemsKey("k2"), b);
    EXPECT_EQ(b->Index(), 2);
    EXPECT_THROW(lista.ListItems(3), ErrVB);
    EXPECT_THROW(a->SubItems(0), ErrVB);
    lista.ListItemsRemove(1);
    EXPECT_EQ(lista.ListItems(1), b);
    lista.ListItemsClear();
    EXPECT_EQ(lista.ListItemsCount(), 0);
}

TEST(ListView, TildesPorCodigoNoLevantanItemCheck)
{
    ListView lista;
    lista.setCheckboxes(true);
    configuraColumnas(lista);
    QSignalSpy tildes(&lista, &ListView::ItemCheck);
    ListItem* a = agrega(lista, "1", "P");
    a->setChecked(true);
    a->setChecked(false);
    a->setSubItems(8, "concepto");
    EXPECT_EQ(tildes.count(), 0);
    EXPECT_FALSE(a->Checked());
}

TEST(ListView, TildesDelOperadorLevantanItemCheck)
{
    ListView lista;
    lista.setCheckboxes(true);
    configuraColumnas(lista);
    ListItem* a = agrega(lista, "1", "P");
    agrega(lista, "2", "P");
    lista.resize(800, 300);
    lista.show();
    QApplication::setActiveWindow(&lista);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&lista));

    QList<QPair<ListItem*, bool>> vistos;
    QObject::connect(&lista, &ListView::ItemCheck, [&](ListItem* item) { vistos << qMakePair(item, item->Checked()); });

    // Space on the current item ticks it.
    lista.setCurrentItem(a);
    lista.setFocus();
    QTest::keyClick(lista.viewport(), Qt::Key_Space);
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_EQ(vistos[0].first, a);
    EXPECT_TRUE(vistos[0].second);

    // A click on the check box of the second item.
    ListItem* b = lista.ListItems(2);
    const QRect celda = lista.visualItemRect(b);
    const QPoint casilla(celda.left() + 2 + lista.style()->pixelMetric(QStyle::PM_IndicatorWidth) / 2,
                         celda.center().y());
    QTest::mouseClick(lista.viewport(), Qt::LeftButton, Qt::NoModifier, casilla);
    ASSERT_EQ(vistos.size(), 2);
    EXPECT_EQ(vistos[1].first, b);
    EXPECT_TRUE(b->Checked());
}

TEST(ListView, SinCasillasNoHayTildeVisiblePeroSeConserva)
{
    ListView lista;
    lista.setCheckboxes(true);
    configuraColumnas(lista);
    ListItem* a = agrega(lista, "1", "P");
    a->setChecked(true);
    lista.setCheckboxes(false);
    EXPECT_FALSE(a->data(0, Qt::CheckStateRole).isValid());
    lista.setCheckboxes(true);
    EXPECT_EQ(a->checkState(0), Qt::Checked);
    EXPECT_TRUE(a->Checked());
}

TEST(ListView, OrdenaPorElTextoDeLaColumnaElegida)
{
    ListView lista;
    configuraColumnas(lista);
    agrega(lista, "0002000000010A", "b");
    agrega(lista, "0001000000011A", "C");
    agrega(lista, "0001000000009A", "a");
    lista.setSortKey(2);
    lista.setSorted(true);
    EXPECT_EQ(lista.ListItems(1)->SubItems(2), "0001000000009A");
    EXPECT_EQ(lista.ListItems(3)->SubItems(2), "0002000000010A");
    lista.setSortOrder(lvw::lvwDescending);
    EXPECT_EQ(lista.ListItems(1)->SubItems(2), "0002000000010A");
    lista.setSortKey(3);
    lista.setSortOrder(lvw::lvwAscending);
    QStringList proveedores;
    for (int i = 1; i <= 3; ++i)
        proveedores << lista.ListItems(i)->SubItems(3);
    EXPECT_EQ(proveedores, (QStringList{"a", "b", "C"})) << "letter case ignored";
}

TEST(ListView, ClickEnCabeceraDaElIndiceDesdeUno)
{
    ListView lista;
    configuraColumnas(lista);
    QSignalSpy clicks(&lista, &ListView::ColumnClick);
    emit lista.header()->sectionClicked(2);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.first().first().toInt(), 3);
}
