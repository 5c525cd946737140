/*
 * Report-view list on a QTreeWidget that numbers items and columns from 1, turns Qt's signals into
 * the platform's events, and keeps column captions and twip widths in mColumnas. Ticks made by
 * code run inside cambiaPorCodigo, whose counter mPorCodigo silences ItemCheck. Every model change
 * only asks, through pideAjuste, for a width pass posted to the event loop, so many changes cost
 * one ajustaAnchos; showing and resizing recompute at once. Batches from TandaItems come in
 * through agrega, which can skip the width request for an insertion, and a sorted list is sorted
 * once per insertion.
 */
#include "ListView.h"

#include "AnchoColumnas.h"
#include "ErrVB.h"
#include "EventoTeclaVB.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {
[[noreturn]] void fueraDeRango()
{
    throw ErrVB(35600, QStringLiteral("Index out of bounds"), QStringLiteral("ListView"));
}
} // namespace

ListView::ListView(QWidget* parent)
    : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    // Columns come only from ColumnHeadersAdd, so the header starts empty.
    setColumnCount(0);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);

    // Qt numbers sections from 0; the event reports its ColumnHeader from 1.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int seccion) { emit ColumnClick(seccion + 1); });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int columna) {
        auto* li = dynamic_cast<ListItem*>(item);
        if (!li || columna != 0 || !mCheckboxes)
            return;
        const QVariant estado = li->data(0, Qt::CheckStateRole);
        // An invalid check state means the box is hidden, so there is no tick to report.
        if (!estado.isValid())
            return;
        const bool marcado = estado.toInt() == Qt::Checked;
        if (marcado == li->mMarcado)
            return;   // a text change, not a tick
        li->mMarcado = marcado;
        // mMarcado follows the box for changes by code too; only the signal depends on who made
        // the change.
        if (mPorCodigo == 0)
            emit ItemCheck(li);
    });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (auto* li = dynamic_cast<ListItem*>(item))
            emit ItemClick(li);
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int) { emit DblClick(); });
    // Texts change item by item: the widths are measured once the changes are done.
    connect(model(), &QAbstractItemModel::rowsInserted, this, &ListView::pideAjuste);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, &ListView::pideAjuste);
    connect(model(), &QAbstractItemModel::dataChanged, this, &ListView::pideAjuste);
    connect(model(), &QAbstractItemModel::modelReset, this, &ListView::pideAjuste);
    connect(model(), &QAbstractItemModel::headerDataChanged, this, &ListView::pideAjuste);
}

ListView::~ListView()
{
    // The items' model is destroyed with the widget's children, after this class is gone,
    // and resets as it goes: its signals must not reach this class's slots then.
    disconnect(model(), nullptr, this, nullptr);
}

void ListView::setColumnasAnchas(const std::vector<int>& columnas)
{
    mAnchas = columnas;
    ajustaAnchos();
}

void ListView::pideAjuste()
{
    // One request at a time: model changes made before the timer fires join the pending pass. A
    // hidden list, or an insertion with mSinAjuste set, asks for none.
    if (mAjustePedido || mSinAjuste || !isVisible())
        return;
    mAjustePedido = true;
    // A zero timer runs once control is back in the event loop, after the whole run of changes
    // that asked for it.
    QTimer::singleShot(0, this, [this] {
        mAjustePedido = false;
        ajustaAnchos();
    });
}

void ListView::ajustaAnchos()
{
    const int n = int(mColumnas.size());
    std::vector<int> disenados(n), necesarios(n, 0);
    for (int i = 0; i < n; ++i)
        disenados[i] = mColumnas[i].ancho > 0 ? std::max(1, mColumnas[i].ancho / 15) : 0;
    std::vector<int> anchos = disenados;
    // Hidden, the list keeps the designed widths.
    if (isVisible()) {
        for (int i = 0; i < n; ++i)
            if (disenados[i] > 0)
                necesarios[i] = std::max(header()->sectionSizeHint(i), sizeHintForColumn(i)) + 1;
        // The room for columns is the width less both frames and a vertical scroll bar's width,
        // counted even when the bar is not shown.
        const int disponible = width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
        anchos = AnchoColumnas::Calcula(disenados, necesarios, disponible, mAnchas);
    }
    for (int i = 0; i < n; ++i)
        setColumnWidth(i, anchos[i]);
}

void ListView::showEvent(QShowEvent* evento)
{
    QTreeWidget::showEvent(evento);
    ajustaAnchos();
}

void ListView::resizeEvent(QResizeEvent* evento)
{
    QTreeWidget::resizeEvent(evento);
    ajustaAnchos();
}

void ListView::cambiaPorCodigo(const std::function<void()>& cambio)
{
    // The counter nests, so a change run inside another keeps ItemCheck silent until the outermost
    // one ends; on an exception it is lowered before rethrowing, so ItemCheck is not left
    // silenced.
    ++mPorCodigo;
    try {
        cambio();
    } catch (...) {
        --mPorCodigo;
        throw;
    }
    --mPorCodigo;
}

ListItem* ListView::ListItemsAdd(const QString& key, const QString& texto)
{
    // The key is set before the item joins the list; the text, the insertion and the box all run
    // as code changes, so no ItemCheck fires.
    auto* item = new ListItem;
    item->setKey(key);
    cambiaPorCodigo([&] {
        item->QTreeWidgetItem::setText(0, texto);
        addTopLevelItem(item);
        item->muestraCasilla(mCheckboxes);
    });
    // Each single add sorts the whole list again; a long listing goes through TandaItems to sort
    // once per insertion.
    if (mSorted)
        ordena();
    return item;
}

void ListView::ListItemsAdd(QList<ListItem*>& items)
{
    agrega(items, true);
}

void ListView::agrega(QList<ListItem*>& items, bool midiendo)
{
    if (items.isEmpty())
        return;
    QList<QTreeWidgetItem*> arbol;
    arbol.reserve(items.size());
    for (ListItem* item : items) {
        item->muestraCasilla(mCheckboxes);
        arbol << item;
    }
    // The list owns the items now; clearing the caller's list leaves the batch empty for its next
    // items.
    items.clear();
    // Restaura puts mSinAjuste back on every way out, exceptions included, so later insertions ask
    // for their width pass again.
    struct Restaura {
        bool& valor;
        const bool antes;
        ~Restaura() { valor = antes; }
    } restaura{mSinAjuste, mSinAjuste};
    // With midiendo false the insertion asks for no width pass; TandaItems asks for one when it
    // ends.
    mSinAjuste = !midiendo;
    cambiaPorCodigo([&] { addTopLevelItems(arbol); });
    if (mSorted)
        ordena();
}

ListItem* TandaItems::Nuevo(const QString& key, const QString& texto)
{
    auto* item = new ListItem;
    item->setKey(key);
    item->QTreeWidgetItem::setText(0, texto);
    mItems << item;
    return item;
}

TandaItems::~TandaItems()
{
    // Items still pending join the list when the batch ends; when there was more than one
    // insertion, only the first asked for widths, so one last pass covers the rest.
    Agrega();
    if (mInserciones > 1)
        mLista.pideAjuste();
}

void TandaItems::Agrega()
{
    if (mItems.isEmpty())
        return;
    // Only the batch's first insertion measures, the one made while mInserciones is still 0.
    mLista.agrega(mItems, mInserciones++ == 0);
}

void TandaItems::AgregaAlDoblar(int minimo)
{
    // With a minimum of 100 and an empty list: the first Agrega comes at 100 pending items, the
    // next at 100 more (list of 200), then at 200 (list of 400), then at 400, so the list doubles
    // each time.
    if (mItems.size() >= std::max(minimo, mLista.ListItemsCount()))
        Agrega();
}

ListItem* ListView::ListItems(int indice) const
{
    if (indice < 1 || indice > topLevelItemCount())
        fueraDeRango();
    // Index i from 1 is Qt's row i - 1.
    return static_cast<ListItem*>(topLevelItem(indice - 1));
}

ListItem* ListView::ListItemsKey(const QString& key) const
{
    // A search in list order: with a repeated key the first item wins.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* item = static_cast<ListItem*>(topLevelItem(i));
        if (item->Key() == key)
            return item;
    }
    return nullptr;
}

void ListView::ListItemsRemove(int indice)
{
    if (indice < 1 || indice > topLevelItemCount())
        fueraDeRango();
    delete takeTopLevelItem(indice - 1);
}

void ListView::ListItemsClear()
{
    cambiaPorCodigo([&] { clear(); });
}

void ListView::compruebaColumna(int indice) const
{
    if (indice < 1 || indice > mColumnas.size())
        fueraDeRango();
}

int ListView::ColumnHeadersAdd(const QString& texto, int anchoTwips, const QString& key, const QString& tag)
{
    mColumnas.append({texto, key, tag, anchoTwips});
    aplicaCabecera();
    return mColumnas.size();
}

void ListView::ColumnHeadersClear()
{
    mColumnas.clear();
    aplicaCabecera();
}

QString ListView::ColumnHeaderText(int indice) const
{
    compruebaColumna(indice);
    return mColumnas[indice - 1].texto;
}

QString ListView::ColumnHeaderTag(int indice) const
{
    compruebaColumna(indice);
    return mColumnas[indice - 1].tag;
}

QString ListView::ColumnHeaderKey(int indice) const
{
    compruebaColumna(indice);
    return mColumnas[indice - 1].key;
}

int ListView::ColumnHeaderWidth(int indice) const
{
    compruebaColumna(indice);
    return mColumnas[indice - 1].ancho;
}

void ListView::setColumnHeaderWidth(int indice, int twips)
{
    compruebaColumna(indice);
    mColumnas[indice - 1].ancho = twips;
    ajustaAnchos();
}

void ListView::aplicaCabecera()
{
    // Count and captions are set again from mColumnas on each change, which keeps Qt's header in
    // step with the collection.
    setColumnCount(mColumnas.size());
    QStringList textos;
    for (const Columna& c : mColumnas)
        textos << c.texto;
    setHeaderLabels(textos);
    ajustaAnchos();
}

void ListView::setCheckboxes(bool con)
{
    // Setting the same value again does nothing.
    if (con == mCheckboxes)
        return;
    mCheckboxes = con;
    // Each item shows or hides its box from its remembered tick, with ItemCheck silenced.
    cambiaPorCodigo([&] {
        for (int i = 0; i < topLevelItemCount(); ++i)
            static_cast<ListItem*>(topLevelItem(i))->muestraCasilla(con);
    });
}

void ListView::setSorted(bool ordenada)
{
    mSorted = ordenada;
    if (mSorted)
        ordena();
}

void ListView::setSortKey(int clave)
{
    // A negative key becomes 0; a key past the last column is kept, and ordena then does nothing
    // until that column exists.
    mSortKey = clave < 0 ? 0 : clave;
    if (mSorted)
        ordena();
}

void ListView::setSortOrder(int orden)
{
    // Any value other than lvwDescending means ascending.
    mSortOrder = orden == lvw::lvwDescending ? lvw::lvwDescending : lvw::lvwAscending;
    if (mSorted)
        ordena();
}

void ListView::ordena()
{
    if (mSortKey >= columnCount())
        return;
    cambiaPorCodigo([&] {
        sortItems(mSortKey, mSortOrder == lvw::lvwDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    // Only code sorts the list, so the header's sort arrow stays hidden.
    header()->setSortIndicatorShown(false);
}

ListItem* ListView::SelectedItem() const
{
    // The selected item, or else the current one, which may be null.
    const auto elegidos = selectedItems();
    if (!elegidos.isEmpty())
        return static_cast<ListItem*>(elegidos.first());
    return static_cast<ListItem*>(currentItem());
}

void ListView::setSelectedItem(ListItem* item)
{
    setCurrentItem(item);
    if (item)
        item->setSelected(true);
}

void ListView::keyPressEvent(QKeyEvent* evento)
{
    EventoTeclaVB tecla(this, evento);
    // The platform's KeyDown handler sees the key first; when LanzaKeyDown returns false the key
    // is swallowed and the tree never gets it.
    if (!tecla.LanzaKeyDown([this](int& codigo, int& shift) { emit KeyDown(codigo, shift); }))
        return;
    QTreeWidget::keyPressEvent(evento);
}
