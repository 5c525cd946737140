#include "ComboVB.h"

#include "TeclaVB.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

ComboVB::ComboVB(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCurrentIndex(-1);
    // activated is the operator's choice only; currentIndexChanged would also
    // report the changes made by code.
    connect(this, &QComboBox::activated, this, [this](int indice) {
        mListIndex = indice;
        emit Click();
    });
}

void ComboVB::setText(const QString& texto)
{
    const QSignalBlocker bloqueo(this);
    setCurrentIndex(-1);
    mListIndex = -1;
    setEditText(texto);
}

void ComboVB::setListIndex(int indice)
{
    if (indice < -1 || indice >= count())
        indice = -1;
    const bool cambia = indice != mListIndex;
    {
        const QSignalBlocker bloqueo(this);
        setCurrentIndex(indice);
        if (indice == -1)
            setEditText(QString());
    }
    mListIndex = indice;
    if (cambia)
        emit Click();
}

void ComboVB::Clear()
{
    const QSignalBlocker bloqueo(this);
    clear();
    mListIndex = -1;
}

void ComboVB::keyPressEvent(QKeyEvent* evento)
{
    QPointer<ComboVB> yo(this);
    int codigo = TeclaVB::KeyCode(*evento);
    if (codigo != 0) {
        int shift = TeclaVB::Shift(evento->modifiers());
        emit KeyDown(codigo, shift);
        if (!yo)
            return;
        if (codigo == 0) {
            evento->accept();
            return;
        }
    }
    int ascii = TeclaVB::KeyAscii(*evento);
    if (ascii != 0) {
        const int original = ascii;
        emit KeyPress(ascii);
        if (!yo)
            return;
        if (ascii == 0) {
            evento->accept();
            return;
        }
        if (ascii != original && ascii >= 32 && lineEdit()) {
            lineEdit()->insert(QString(QChar(ascii)));
            evento->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(evento);
}
