#pragma once
// One item of a ListView in report view: its text (first column), its
// sub-items (columns 1, 2, ...), tick, Tag and Key. Setting Checked by code
// never raises the list's ItemCheck.

#include <QTreeWidgetItem>
#include <QString>

class ListView;

class ListItem : public QTreeWidgetItem {
public:
    ListItem();

    QString Text() const { return text(0); }
    void setText(const QString& texto) { QTreeWidgetItem::setText(0, texto); }
    // Sub-item i (1 = the second column); raises ErrVB 35600 for i < 1.
    QString SubItems(int i) const;
    void setSubItems(int i, const QString& texto);
    bool Checked() const { return mMarcado; }
    void setChecked(bool marcado);
    QString Tag() const { return mTag; }
    void setTag(const QString& tag) { mTag = tag; }
    QString Key() const { return mKey; }
    void setKey(const QString& key) { mKey = key; }
    int Index() const;                    // place in the list, from 1
    bool Selected() const { return isSelected(); }
    void setSelected(bool seleccionado) { QTreeWidgetItem::setSelected(seleccionado); }
    int ForeColor() const { return mColor; }
    void setForeColor(int colorVB);
    bool Bold() const { return mNegrita; }
    void setBold(bool negrita);

    ListView* lista() const;

    bool operator<(const QTreeWidgetItem& otro) const override;

private:
    friend class ListView;
    void muestraCasilla(bool visible);

    QString mTag;
    QString mKey;
    bool mMarcado = false;
    int mColor = 0;
    bool mNegrita = false;
};
