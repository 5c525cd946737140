/*
 * Item that keeps its own tick, colour and bold state beside what Qt shows, so Checked survives
 * while the list hides its boxes. Sub-items count columns from 1 like the list, and sorting
 * compares the texts of the list's SortKey column.
 */
#include "ListItem.h"

#include "ErrVB.h"
#include "ListView.h"
#include "TeclaVB.h"

ListItem::ListItem()
{
    setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
}

QString ListItem::SubItems(int i) const
{
    // Column 0 is the item's own text, so sub-item 1 is column 1; an index of 0 or below raises
    // the list's out-of-range error.
    if (i < 1)
        throw ErrVB(35600, QStringLiteral("Index out of bounds"), QStringLiteral("ListView"));
    return text(i);
}

void ListItem::setSubItems(int i, const QString& texto)
{
    if (i < 1)
        throw ErrVB(35600, QStringLiteral("Index out of bounds"), QStringLiteral("ListView"));
    QTreeWidgetItem::setText(i, texto);
}

void ListItem::setChecked(bool marcado)
{
    // The tick is stored first, so it is remembered even while the list shows no boxes;
    // muestraCasilla draws it again when they come back.
    mMarcado = marcado;
    ListView* lv = lista();
    if (lv && !lv->Checkboxes())
        return;
    // Inside cambiaPorCodigo, the itemChanged that setCheckState raises emits no ItemCheck.
    if (lv)
        lv->cambiaPorCodigo([&] { setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked); });
    else
        setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
}

void ListItem::muestraCasilla(bool visible)
{
    // Clearing the check-state data removes the box altogether; an Unchecked state would still
    // draw an empty box.
    if (visible)
        setCheckState(0, mMarcado ? Qt::Checked : Qt::Unchecked);
    else
        setData(0, Qt::CheckStateRole, QVariant());
}

int ListItem::Index() const
{
    QTreeWidget* arbol = treeWidget();
    // Counts from 1; an item in no list gives 0.
    return arbol ? arbol->indexOfTopLevelItem(const_cast<ListItem*>(this)) + 1 : 0;
}

void ListItem::setForeColor(int colorVB)
{
    mColor = colorVB;
    for (int c = 0; c < columnCount(); ++c)
        setForeground(c, TeclaVB::Color(colorVB));
}

void ListItem::setBold(bool negrita)
{
    mNegrita = negrita;
    for (int c = 0; c < columnCount(); ++c) {
        QFont letra = font(c);
        letra.setBold(negrita);
        setFont(c, letra);
    }
}

ListView* ListItem::lista() const
{
    return qobject_cast<ListView*>(treeWidget());
}

bool ListItem::operator<(const QTreeWidgetItem& otro) const
{
    // The list compares the texts shown, letter case ignored.
    const ListView* lv = lista();
    const int columna = lv ? lv->SortKey() : 0;
    const int r = QString::compare(text(columna), otro.text(columna), Qt::CaseInsensitive);
    // Texts equal apart from case fall back to the case-sensitive order, so two different texts
    // never compare as equal.
    return r != 0 ? r < 0 : text(columna) < otro.text(columna);
}
