#include "CajaTexto.h"

#include "platform/Accion.h"

#include "EventoTeclaVB.h"
#include "TeclaVB.h"
#include "Utilidades.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace {
// The box that has the focus as the handlers see it, and the box whose
// focus is being put back after a cancelled Validate.
QPointer<CajaTexto> sActual;
CajaTexto* sRestaurando = nullptr;
} // namespace

CajaTexto::CajaTexto(QWidget* parent)
    : QLineEdit(parent)
{
    // The right button belongs to the window's handlers (lookups), not to a menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
    connect(this, &QLineEdit::textChanged, this, [this] { emit Change(); });
    connect(this, &QLineEdit::textEdited, this, [this](const QString& texto) {
        // Pasting can go past the limit that typing respects.
        if (mMaxLength > 0 && texto.size() > mMaxLength)
            QLineEdit::setText(texto.left(mMaxLength));
    });
}

CajaTexto::~CajaTexto()
{
    if (sRestaurando == this)
        sRestaurando = nullptr;
}

void CajaTexto::setMaxLength(int largo)
{
    mMaxLength = largo < 0 ? 0 : largo;
}

int CajaTexto::SelStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void CajaTexto::setSelStart(int posicion)
{
    deselect();
    setCursorPosition(qBound(0, posicion, int(text().size())));
}

int CajaTexto::SelLength() const
{
    return int(selectedText().size());
}

void CajaTexto::setSelLength(int largo)
{
    const int desde = SelStart();
    setSelection(desde, qBound(0, largo, int(text().size()) - desde));
}

int CajaTexto::BackColor() const
{
    return mBackColor;
}

void CajaTexto::setBackColor(int colorVB)
{
    mBackColor = colorVB;
    QPalette paleta = palette();
    paleta.setColor(QPalette::Base, TeclaVB::Color(colorVB));
    setPalette(paleta);
}

bool CajaTexto::CausaValidacion(const QWidget* control)
{
    if (!control)
        return false;
    const QVariant valor = control->property("CausesValidation");
    return valor.isValid() ? valor.toBool() : true;
}

QWidget* CajaTexto::destinoTab(QWidget* desde, bool siguiente)
{
    QWidget* w = desde;
    for (int vueltas = 0; vueltas < 100000; ++vueltas) {
        w = siguiente ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == desde)
            return nullptr;
        if (w->window() == desde->window() && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy())
            return w;
    }
    return nullptr;
}

bool CajaTexto::cabeUnoMas() const
{
    return mMaxLength == 0 || text().size() - selectedText().size() < mMaxLength;
}

bool CajaTexto::validaAntesDeIrA(QWidget* destino)
{
    if (!CausaValidacion(destino))
        return false;
    bool cancel = false;
    emit Validate(cancel);
    if (!cancel)
        mValidado = true;
    return cancel;
}

void CajaTexto::pierdeFocoVB()
{
    if (!mConFoco)
        return;
    mConFoco = false;
    mValidado = false;
    mFocoEnOtraVentana = false;
    qApp->removeEventFilter(this);
    if (sActual == this)
        sActual = nullptr;
    emit LostFocus();
}

void CajaTexto::keyPressEvent(QKeyEvent* evento)
{
    mValidado = false;
    EventoTeclaVB tecla(this, evento);
    if (!tecla.LanzaKeyDown([this](int& codigo, int& shift) { emit KeyDown(codigo, shift); }))
        return;
    if (!tecla.LanzaKeyPress([this](int& ascii) { emit KeyPress(ascii); }))
        return;
    const int ascii = tecla.KeyAscii();
    if (ascii != tecla.KeyAsciiOriginal()) {
        // The handler typed another character instead.
        if (ascii >= 32 && !isReadOnly() && cabeUnoMas())
            insert(QString(QChar(ascii)));
        else if (ascii == TeclaVB::vbKeyBack && !isReadOnly())
            backspace();
        evento->accept();
        return;
    }
    if (ascii >= 32 && !cabeUnoMas()) {
        evento->accept();
        return;
    }
    if (mRecortaPegado && EsPegado(*evento)) {
        PegaSinBordes(*this);
        evento->accept();
        return;
    }
    QLineEdit::keyPressEvent(evento);
}

bool CajaTexto::EsPegado(const QKeyEvent& evento)
{
    return evento.matches(QKeySequence::Paste);
}

bool CajaTexto::EsPegado(const QMouseEvent& evento)
{
    return evento.button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection();
}

void CajaTexto::PegaSinBordes(QLineEdit& caja, QClipboard::Mode modo)
{
    if (caja.isReadOnly())
        return;
    const QString texto = Utilidades::SinBordes(QGuiApplication::clipboard()->text(modo));
    if (modo == QClipboard::Selection)
        caja.deselect();
    // As the box's own paste: the selection goes, the text goes in at the cursor as one edit.
    if (!texto.isEmpty() || caja.hasSelectedText())
        caja.insert(texto);
}

void CajaTexto::focusInEvent(QFocusEvent* evento)
{
    QLineEdit::focusInEvent(evento);
    mFocoEnOtraVentana = false;
    if (sRestaurando == this)
        return;
    // A box of the same window that never saw its focus go (the window was
    // inactive meanwhile) loses it now; a box of another window (the one a
    // modal dialog covers) keeps it.
    if (sActual && sActual != this && sActual->window() == window())
        sActual->pierdeFocoVB();
    if (!mConFoco) {
        mConFoco = true;
        mValidado = false;
        sActual = this;
        // Sees mouse presses before they move the focus, so Validate runs first.
        qApp->installEventFilter(this);
        emit GotFocus();
    }
}

void CajaTexto::focusOutEvent(QFocusEvent* evento)
{
    QLineEdit::focusOutEvent(evento);
    if (!mConFoco || sRestaurando)
        return;
    const Qt::FocusReason razon = evento->reason();
    // Another window (a message box, a menu) takes the focus for a while: for
    // the box's handlers it never left.
    if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason) {
        mFocoEnOtraVentana = true;
        return;
    }
    QWidget* nuevo = QApplication::focusWidget();
    if (!mValidado && nuevo && nuevo != this && nuevo->window() == window() && CausaValidacion(nuevo)) {
        bool cancel = false;
        QPointer<CajaTexto> yo(this);
        emit Validate(cancel);
        if (!yo)
            return;
        if (cancel) {
            sRestaurando = this;
            setFocus(Qt::OtherFocusReason);
            sRestaurando = nullptr;
            // When a mouse press moved the focus, that press is being delivered
            // right now and must not reach its control; nothing else is dropped.
            mComePulsacion = true;
            QTimer::singleShot(0, this, [this] { mComePulsacion = false; });
            return;
        }
    }
    pierdeFocoVB();
}

void CajaTexto::mousePressEvent(QMouseEvent* evento)
{
    QLineEdit::mousePressEvent(evento);
    const QPoint p = evento->position().toPoint();
    emit MouseDown(TeclaVB::Boton(evento->button()), TeclaVB::Shift(evento->modifiers()), p.x() * 15, p.y() * 15);
}

void CajaTexto::mouseReleaseEvent(QMouseEvent* evento)
{
    if (mRecortaPegado && EsPegado(*evento)) {
        PegaSinBordes(*this, QClipboard::Selection);
        evento->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(evento);
}

bool CajaTexto::focusNextPrevChild(bool siguiente)
{
    if (!mConFoco)
        return QLineEdit::focusNextPrevChild(siguiente);
    QWidget* destino = destinoTab(this, siguiente);
    if (!destino)
        return true;
    if (validaAntesDeIrA(destino))
        return true;
    const bool movido = QLineEdit::focusNextPrevChild(siguiente);
    mValidado = false;
    return movido;
}

void CajaTexto::SueltaFoco()
{
    pierdeFocoVB();
}

bool CajaTexto::pasaFoco(bool siguiente)
{
    focusNextPrevChild(siguiente);
    return !hasFocus();
}

bool CajaTexto::eventFilter(QObject* objeto, QEvent* evento)
{
    // Input the running action eats never reaches a control: nothing to validate for it.
    if (Accion::TomaLaEntrada(objeto, evento))
        return false;
    if (evento->type() == QEvent::FocusIn && mFocoEnOtraVentana && objeto != this && objeto->isWidgetType()
        && static_cast<QWidget*>(objeto)->window() == window()) {
        // Code gave the focus to another control while another window was
        // active (no focus-out could reach this box then): the box has lost
        // it, with nothing left to validate on a later click.
        pierdeFocoVB();
        return false;
    }
    if (evento->type() != QEvent::MouseButtonPress || !mConFoco)
        return false;
    if (objeto->isWidgetType()) {
        if (mComePulsacion && objeto != this && static_cast<QWidget*>(objeto)->window() == window()) {
            mComePulsacion = false;
            return true;
        }
        return false;
    }
    if (!objeto->isWindowType())
        return false;
    QWidget* ventana = window();
    if (ventana->windowHandle() != objeto)
        return false;
    mValidado = false;
    const auto* raton = static_cast<QMouseEvent*>(evento);
    QWidget* w = ventana->childAt(raton->position().toPoint());
    if (!w)
        w = ventana;
    QWidget* destino = nullptr;
    for (; w; w = w->parentWidget()) {
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus) {
            destino = w;
            break;
        }
        if (w->isWindow())
            break;
    }
    while (destino && destino->focusProxy())
        destino = destino->focusProxy();
    if (!destino || destino == this)
        return false;
    // Cancel: the press never reaches the control, as the focus stays here.
    return validaAntesDeIrA(destino);
}
