#include "ComboVB.h"

#include "CajaTexto.h"
#include "EventoTeclaVB.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

ComboVB::ComboVB(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCurrentIndex(-1);
    // The combo takes the item its text names as chosen whenever the text
    // area loses the focus (opening the list, leaving the box): with the text
    // set by code that raised Click, reloaded what the box filters and closed
    // the list before the operator could pick another item.
    disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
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
    EventoTeclaVB tecla(this, evento);
    if (!tecla.LanzaKeyDown([this](int& codigo, int& shift) { emit KeyDown(codigo, shift); }))
        return;
    if (!tecla.LanzaKeyPress([this](int& ascii) { emit KeyPress(ascii); }))
        return;
    const int ascii = tecla.KeyAscii();
    if (ascii != tecla.KeyAsciiOriginal() && ascii >= 32 && lineEdit()) {
        lineEdit()->insert(QString(QChar(ascii)));
        evento->accept();
        return;
    }
    if (mRecortaPegado && lineEdit() && CajaTexto::EsPegado(*evento)) {
        CajaTexto::PegaSinBordes(*lineEdit());
        evento->accept();
        return;
    }
    QComboBox::keyPressEvent(evento);
}

void ComboVB::setRecortaPegado(bool recorta)
{
    mRecortaPegado = recorta;
    // The middle button pastes straight into the text area.
    if (lineEdit()) {
        lineEdit()->removeEventFilter(this);
        if (recorta)
            lineEdit()->installEventFilter(this);
    }
}

bool ComboVB::eventFilter(QObject* objeto, QEvent* evento)
{
    if (mRecortaPegado && objeto == lineEdit() && evento->type() == QEvent::MouseButtonRelease
        && CajaTexto::EsPegado(*static_cast<QMouseEvent*>(evento))) {
        CajaTexto::PegaSinBordes(*lineEdit(), QClipboard::Selection);
        return true;
    }
    return QComboBox::eventFilter(objeto, evento);
}

void ComboVB::contextMenuEvent(QContextMenuEvent* evento)
{
    if (!mRecortaPegado || !lineEdit()) {
        QComboBox::contextMenuEvent(evento);
        return;
    }
    // The text area's own menu, its paste (the entry that names the paste keys) as the keys paste.
    QMenu* menu = lineEdit()->createStandardContextMenu();
    const QString teclas = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* accion : menu->actions()) {
        if (!accion->text().endsWith(teclas))
            continue;
        disconnect(accion, &QAction::triggered, nullptr, nullptr);
        connect(accion, &QAction::triggered, this, [this] { CajaTexto::PegaSinBordes(*lineEdit()); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(evento->globalPos());
    evento->accept();
}
