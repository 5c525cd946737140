#pragma once
// The suite's combo box: a drop-down combo with a typed-text area whose
// Click is raised only by the operator's choices (mouse or arrow keys) and by
// code setting ListIndex, never by code setting Text nor by the text area
// losing the focus (opening the list, leaving the box); KeyDown/KeyPress
// carry VB's arguments (KeyCode or KeyAscii set to 0 swallows the key).
// One that asks for it (RecortaPegado) drops the blanks and line ends around
// what is pasted into its text (keys, its menu, the middle button).

#include <QComboBox>

class ComboVB : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE setDataField)
    Q_PROPERTY(QString Tag READ Tag WRITE setTag)
    Q_PROPERTY(bool CausesValidation READ CausesValidation WRITE setCausesValidation)
public:
    explicit ComboVB(QWidget* parent = nullptr);

    QString Text() const { return currentText(); }
    void setText(const QString& texto);          // raises no Click and selects no item
    int ListIndex() const { return mListIndex; }
    void setListIndex(int indice);               // raises Click when it changes, as the platform does
    int ListCount() const { return count(); }
    QString List(int indice) const { return itemText(indice); }
    void AddItem(const QString& texto) { addItem(texto); }
    void Clear();

    QString DataField() const { return mDataField; }
    void setDataField(const QString& campo) { mDataField = campo; }
    QString Tag() const { return mTag; }
    void setTag(const QString& tag) { mTag = tag; }
    bool CausesValidation() const { return mCausesValidation; }
    void setCausesValidation(bool valida) { mCausesValidation = valida; }
    bool RecortaPegado() const { return mRecortaPegado; }
    void setRecortaPegado(bool recorta);

signals:
    void Click();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void contextMenuEvent(QContextMenuEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QString mDataField;
    QString mTag;
    bool mCausesValidation = true;
    bool mRecortaPegado = false;
    int mListIndex = -1;
};
