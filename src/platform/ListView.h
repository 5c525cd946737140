#pragma once
// The list view in report view the windows use for lists of vouchers:
// columns with captions and widths in twips, items with a text and sub-items,
// check boxes, sorting by one column's text. Collections keep the platform's
// numbering from 1 (ListItems(1) is the first item, ColumnHeader 1 the first
// column).
//
// Events as signals: ItemCheck only for ticks the operator makes (mouse or
// Space), never for Checked set by code; ColumnClick(index from 1);
// ItemClick; DblClick; KeyDown(KeyCode, Shift) with KeyCode 0 swallowing the key.

#include <QTreeWidget>
#include <functional>
#include <vector>

#include "ListItem.h"

class ListView;

// Items of a long listing built apart from their list: their texts and ticks
// raise nothing, and they join the list together on Agrega (or when the batch
// ends), so the list shows every item built before each Agrega.
// The widths (measured on up to a thousand rows per column) follow the first
// insertion and the batch's end, not every insertion between.
class TandaItems {
public:
    explicit TandaItems(ListView& lista) : mLista(lista) {}
    ~TandaItems();
    TandaItems(const TandaItems&) = delete;
    TandaItems& operator=(const TandaItems&) = delete;

    ListItem* Nuevo(const QString& key = QString(), const QString& texto = QString());
    int Pendientes() const { return int(mItems.size()); }
    void Agrega();
    // Agrega once the batch holds at least Minimo items and as many as the list:
    // a shown list lays every row out again after each insertion, so a long
    // listing inserts a few times only (the list doubles each time).
    void AgregaAlDoblar(int Minimo);

private:
    ListView& mLista;
    QList<ListItem*> mItems;
    int mInserciones = 0;
};

namespace lvw {
enum OrdenLista : int { lvwAscending = 0, lvwDescending = 1 };
}

class ListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // --- ListItems ---
    ListItem* ListItemsAdd(const QString& key = QString(), const QString& texto = QString());
    int ListItemsCount() const { return topLevelItemCount(); }
    ListItem* ListItems(int indice) const;            // from 1; ErrVB 35600 when out of range
    ListItem* ListItemsKey(const QString& key) const;  // nullptr when no item has it
    void ListItemsRemove(int indice);
    void ListItemsClear();
    // Items built apart (TandaItems) join the list at its end in one insertion;
    // a sorted list is then sorted once (stable: ties keep the order they came in).
    void ListItemsAdd(QList<ListItem*>& items);

    // --- ColumnHeaders ---
    int ColumnHeadersAdd(const QString& texto, int anchoTwips = 1440, const QString& key = QString(),
                         const QString& tag = QString());
    int ColumnHeadersCount() const { return mColumnas.size(); }
    void ColumnHeadersClear();
    QString ColumnHeaderText(int indice) const;
    QString ColumnHeaderTag(int indice) const;
    QString ColumnHeaderKey(int indice) const;
    int ColumnHeaderWidth(int indice) const;           // twips
    void setColumnHeaderWidth(int indice, int twips);

    // --- behaviour ---
    bool Checkboxes() const { return mCheckboxes; }
    void setCheckboxes(bool con);
    bool Sorted() const { return mSorted; }
    void setSorted(bool ordenada);
    int SortKey() const { return mSortKey; }           // 0: the item text, i: sub-item i
    void setSortKey(int clave);
    int SortOrder() const { return mSortOrder; }
    void setSortOrder(int orden);
    ListItem* SelectedItem() const;
    void setSelectedItem(ListItem* item);

    // The columns that take the spare width while shown (by default the widest
    // designed one); no column is ever narrower than its texts (AnchoColumnas).
    void setColumnasAnchas(const std::vector<int>& columnas);

    // Runs a change of ticks made by the program: no ItemCheck.
    void cambiaPorCodigo(const std::function<void()>& cambio);

signals:
    void ItemCheck(ListItem* Item);
    void ColumnClick(int ColumnHeader);
    void ItemClick(ListItem* Item);
    void DblClick();
    void KeyDown(int& KeyCode, int& Shift);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    friend class TandaItems;
    void agrega(QList<ListItem*>& items, bool midiendo);

    struct Columna {
        QString texto;
        QString key;
        QString tag;
        int ancho = 1440;
    };
    void compruebaColumna(int indice) const;
    void aplicaCabecera();
    void ajustaAnchos();
    void pideAjuste();
    void ordena();

    QList<Columna> mColumnas;
    bool mCheckboxes = false;
    bool mSorted = false;
    int mSortKey = 0;
    int mSortOrder = lvw::lvwAscending;
    int mPorCodigo = 0;
    std::vector<int> mAnchas;
    bool mAjustePedido = false;
    bool mSinAjuste = false;
};
