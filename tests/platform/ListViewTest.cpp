/*
 * Checks ListView, a QTreeWidget with a list-style interface whose items and column headers are
 * numbered from 1, whose column widths are given in twips and which throws ErrVB on an index out
 * of range. ItemCheck must fire only when the operator ticks a box, never on ticks set by code.
 * TandaItems builds items apart from the list and adds them in groups, keeping their ticks, keys
 * and sort order, emitting no itemChanged, and measuring columns only at the start and end of a
 * group.
 */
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
    // Both the headers and the items are cleared, so the helper can lay out the same list again.
    lista.ColumnHeadersClear();
    lista.ListItemsClear();
    // Widths are in twips: Concepto's 3000 becomes 200 pixels, 15 twips to the pixel.
    const QPair<const char*, int> columnas[] = {
        {"", 400}, {"TC", 500}, {"Número", 1500}, {"Proveedor", 1500}, {"Razón Social", 2000},
        {"Fecha", 1200}, {"Vencimiento", 1200}, {"Motivo", 2000}, {"Concepto", 3000}, {"Importe", 2000},
    };
    for (const auto& c : columnas)
        lista.ColumnHeadersAdd(QString::fromUtf8(c.first), c.second);
}

// Fills subitems 1 to 3 only; the tick column's own text stays empty.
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
    // Ten columns, so 11 is out of range and throws rather than returning an empty text.
    EXPECT_THROW(lista.ColumnHeaderText(11), ErrVB);
}

TEST(ListView, ItemsConTextoSubItemsTagYKey)
{
    ListView lista;
    configuraColumnas(lista);
    ListItem* a = agrega(lista, "0001000000011A", "P1");
    a->setTag("t");
    // An item added with a key can be found again through ListItemsKey.
    ListItem* b = lista.ListItemsAdd("k2", "texto");
    EXPECT_EQ(lista.ListItemsCount(), 2);
    EXPECT_EQ(lista.ListItems(1), a);
    EXPECT_EQ(lista.ListItems(2)->Text(), "texto");
    EXPECT_EQ(a->SubItems(2), "0001000000011A");
    EXPECT_EQ(a->Tag(), "t");
    EXPECT_EQ(lista.ListItemsKey("k2"), b);
    EXPECT_EQ(b->Index(), 2);
    EXPECT_THROW(lista.ListItems(3), ErrVB);
    // Subitems start at 1; index 0 would be the item's text, read through Text().
    EXPECT_THROW(a->SubItems(0), ErrVB);
    // Removing item 1 moves b to position 1 and makes its Index 1.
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
    // Neither setChecked nor setSubItems from code emits ItemCheck.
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
    // The list must be shown and active so that real key and mouse events reach the viewport.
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
    // The click lands 2 pixels in from the cell's left edge plus half the style's indicator width,
    // on the check box of column 0, at the row's vertical centre.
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
    // Turning the boxes off removes the CheckStateRole data but keeps Checked, and turning them
    // back on shows the tick again.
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
    // Sorting compares text, so "0001000000009A" comes before "0001000000011A" because of the
    // digits they differ in.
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
    // The header signal carries 0-based section 2; ColumnClick must report 3.
    emit lista.header()->sectionClicked(2);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.first().first().toInt(), 3);
}

namespace {
// Lists "number/supplier" for each item in display order, to compare orders in a single check.
QStringList numeros(const ListView& lista)
{
    QStringList n;
    for (int i = 1; i <= lista.ListItemsCount(); ++i)
        n << lista.ListItems(i)->SubItems(2) + QLatin1Char('/') + lista.ListItems(i)->SubItems(3);
    return n;
}
} // namespace

TEST(ListView, UnaTandaSeSumaAlFinalDeUnaVezConSusTildes)
{
    ListView lista;
    lista.setCheckboxes(true);
    configuraColumnas(lista);
    agrega(lista, "1", "P");
    // The spies start after the first item, so they count only what the batch does.
    QSignalSpy tildes(&lista, &ListView::ItemCheck);
    QSignalSpy cambios(&lista, &QTreeWidget::itemChanged);
    QSignalSpy inserciones(lista.model(), &QAbstractItemModel::rowsInserted);
    {
        // When the batch goes out of scope it adds whatever is still pending, which is how item 5
        // gets in.
        TandaItems tanda(lista);
        for (const char* n : {"2", "3", "4"}) {
            ListItem* item = tanda.Nuevo(QStringLiteral("k") + n);
            item->setSubItems(2, n);
            item->setSubItems(3, "Q");
            // Item 3 is unticked and the rest ticked; the ticks must survive without emitting
            // ItemCheck or itemChanged.
            item->setChecked(QByteArray(n) != "3");
        }
        EXPECT_EQ(tanda.Pendientes(), 3);
        EXPECT_EQ(lista.ListItemsCount(), 1);  // built apart until added
        tanda.Agrega();
        EXPECT_EQ(tanda.Pendientes(), 0);
        tanda.Nuevo()->setSubItems(2, "5");    // added when the batch ends
    }
    EXPECT_EQ(numeros(lista), (QStringList{"1/P", "2/Q", "3/Q", "4/Q", "5/"}));
    // Two insertions: one from the explicit Agrega and one from the end of the batch.
    EXPECT_EQ(inserciones.count(), 2);
    EXPECT_EQ(cambios.count(), 0);
    EXPECT_EQ(tildes.count(), 0);
    EXPECT_EQ(lista.ListItemsKey("k4"), lista.ListItems(4));
    EXPECT_TRUE(lista.ListItems(2)->Checked());
    EXPECT_EQ(lista.ListItems(2)->checkState(0), Qt::Checked);
    EXPECT_FALSE(lista.ListItems(3)->Checked());
    EXPECT_EQ(lista.ListItems(3)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(lista.ListItems(5)->checkState(0), Qt::Unchecked);
}

TEST(ListView, SinCasillasUnaTandaGuardaLaTildeSinMostrarla)
{
    ListView lista;
    configuraColumnas(lista);
    TandaItems tanda(lista);
    tanda.Nuevo()->setChecked(true);
    tanda.Agrega();
    EXPECT_TRUE(lista.ListItems(1)->Checked());
    EXPECT_FALSE(lista.ListItems(1)->data(0, Qt::CheckStateRole).isValid());
    lista.setCheckboxes(true);
    EXPECT_EQ(lista.ListItems(1)->checkState(0), Qt::Checked);
}

// On a sorted list tandas leave every item in its place: the order of sorting
// the items once all are there, ties in the order they came in, both ways.
TEST(ListView, EnUnaListaOrdenadaLasTandasDejanElMismoOrden)
{
    // Suppliers repeat with different case. Ascending, A comes before a and B before b, and
    // descending reverses that; identical names such as the three "b" (07, 02, 06) keep their
    // arrival order both ways.
    const QList<QPair<QString, QString>> items{
        {"07", "b"}, {"03", "a"}, {"09", "B"}, {"01", "c"}, {"05", "a"}, {"02", "b"}, {"08", "A"}, {"04", "c"}, {"06", "b"},
    };
    for (int orden : {int(lvw::lvwAscending), int(lvw::lvwDescending)}) {
        ListView todos, enTandas;
        for (ListView* l : {&todos, &enTandas}) {
            configuraColumnas(*l);
            l->setSortKey(3);
            l->setSortOrder(orden);
        }
        for (const auto& [numero, proveedor] : items)
            agrega(todos, numero, proveedor);
        todos.setSorted(true);
        enTandas.setSorted(true);
        TandaItems tanda(enTandas);
        for (int i = 0; i < items.size(); ++i) {
            ListItem* item = tanda.Nuevo();
            item->setSubItems(2, items[i].first);
            item->setSubItems(3, items[i].second);
            // Agrega runs after the 4th and 8th items, and the final call adds the 9th: batches of
            // 4, 4 and 1.
            if (i % 4 == 3)
                tanda.Agrega();
        }
        tanda.Agrega();
        EXPECT_EQ(numeros(enTandas), numeros(todos)) << "orden " << orden;
        EXPECT_EQ(numeros(enTandas),
                  orden == lvw::lvwAscending
                      ? (QStringList{"08/A", "03/a", "05/a", "09/B", "07/b", "02/b", "06/b", "01/c", "04/c"})
                      : (QStringList{"01/c", "04/c", "07/b", "02/b", "06/b", "09/B", "03/a", "05/a", "08/A"}));
    }
}

// A shown list measures its columns after a tanda's first insertion and at its
// end; the insertions between wait (each measure reads up to a thousand rows).
TEST(ListView, UnaTandaMideLasColumnasAlEmpezarYAlTerminar)
{
    ListView lista;
    configuraColumnas(lista);
    lista.resize(1200, 300);
    lista.show();
    QApplication::processEvents();
    // The width set from twips, before any content has been measured.
    const int disenado = lista.columnWidth(3);
    const QString largo = QStringLiteral("Proveedor de nombre mucho más largo que su columna");
    const auto cabe = [&](const QString& texto) {
        return lista.fontMetrics().horizontalAdvance(texto) < lista.columnWidth(3);
    };
    ASSERT_FALSE(cabe(largo));
    {
        TandaItems tanda(lista);
        // The first Agrega on a shown list measures, so the column grows to fit the 30-character
        // prefix.
        tanda.Nuevo()->setSubItems(3, largo.left(30));
        tanda.Agrega();
        QApplication::processEvents();
        EXPECT_GT(lista.columnWidth(3), disenado);
        EXPECT_TRUE(cabe(largo.left(30)));
        const int primero = lista.columnWidth(3);
        // This second insertion does not measure again, so the width stays at primero even though
        // the full text is longer.
        tanda.Nuevo()->setSubItems(3, largo);
        tanda.Agrega();
        QApplication::processEvents();
        EXPECT_EQ(lista.columnWidth(3), primero);
    }
    QApplication::processEvents();
    EXPECT_TRUE(cabe(largo));
}

TEST(ListView, AlDoblarUnaTandaSeSumaCuandoIgualaALaLista)
{
    ListView lista;
    configuraColumnas(lista);
    QSignalSpy inserciones(lista.model(), &QAbstractItemModel::rowsInserted);
    QList<int> cuentas;
    {
        TandaItems tanda(lista);
        for (int i = 1; i <= 11; ++i) {
            tanda.Nuevo()->setSubItems(2, QString::number(i));
            // Items are added when the pending count reaches 2 and equals the list's size: pending
            // 2 on an empty list gives 2, then 2 pending on 2 gives 4, then 4 on 4 gives 8. The
            // last 3 wait for the end of the batch, for 4 insertions in all.
            tanda.AgregaAlDoblar(2);
            cuentas << lista.ListItemsCount();
        }
    }
    EXPECT_EQ(cuentas, (QList<int>{0, 2, 2, 4, 4, 4, 4, 8, 8, 8, 8}));
    EXPECT_EQ(lista.ListItemsCount(), 11);
    EXPECT_EQ(inserciones.count(), 4);
    EXPECT_EQ(lista.ListItems(11)->SubItems(2), QStringLiteral("11"));
}
