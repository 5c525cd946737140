#include "VistaPreviaTeclas.h"

#include "TeclaVB.h"
#include "platform/Accion.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

VistaPreviaTeclas::VistaPreviaTeclas(QWidget* ventana)
    : QObject(ventana)
    , mVentana(ventana)
{
    qApp->installEventFilter(this);
}

VistaPreviaTeclas::~VistaPreviaTeclas()
{
    qApp->removeEventFilter(this);
}

bool VistaPreviaTeclas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress || !mActiva || !mVentana || !objeto->isWidgetType())
        return false;
    // A key the running action eats (or takes as the window's close) is no key of the window's.
    if (Accion::TomaLaEntrada(objeto, evento))
        return false;
    auto* receptor = static_cast<QWidget*>(objeto);
    // Once per key: when it reaches the focused control, not again as it
    // travels up to the parents.
    if (receptor != QApplication::focusWidget() || receptor->window() != mVentana->window())
        return false;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    int codigo = TeclaVB::KeyCode(*tecla);
    if (codigo == 0)
        return false;
    int shift = TeclaVB::Shift(tecla->modifiers());
    QPointer<QWidget> vivo(receptor);
    emit KeyDown(codigo, shift);
    return codigo == 0 || !vivo;
}
