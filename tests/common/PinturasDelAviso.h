/*
 * Records as text lines, through an event filter on the whole application, what the parts of any
 * QProgressDialog paint, and holds the dialog's first expose back by one turn of the event loop.
 * The filter is on from construction to destruction. The first expose seen for a progress dialog's
 * native window is swallowed and sent again by a zero-delay timer. Once that happens the flag is
 * off, so each instance delays at most one expose.
 */
#pragma once
// What the progress notice showed: its parts' paints, in order.
#include <QApplication>
#include <QExposeEvent>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QWindow>

// What the notice's parts painted, in order: each part's class and text.
class PinturasDelAviso : public QObject {
public:
    PinturasDelAviso() { qApp->installEventFilter(this); }
    ~PinturasDelAviso() override { qApp->removeEventFilter(this); }
    QStringList pinturas;
    // The window system exposes the notice late: its first expose comes at a later turn.
    bool exposicionTardia = true;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Expose && exposicionTardia && objeto->isWindowType()) {
            auto* ventana = static_cast<QWindow*>(objeto);
            if (AvisoDe(ventana)) {
                exposicionTardia = false;
                const QRegion region = static_cast<QExposeEvent*>(evento)->region();
                // The window is the timer's context, so the resend is dropped if the window is
                // gone first; the region is captured by value.
                QTimer::singleShot(0, ventana, [ventana, region] {
                    QExposeEvent tarde(region);
                    QCoreApplication::sendEvent(ventana, &tarde);
                });
                // Returning true drops the original expose; only the resent one reaches the
                // window.
                return true;
            }
        }
        if (evento->type() == QEvent::Paint && objeto->isWidgetType()) {
            auto* w = static_cast<QWidget*>(objeto);
            // The paint counts when the widget sits anywhere inside a progress dialog; classes
            // other than label, button and bar are not recorded.
            if (qobject_cast<QProgressDialog*>(w->window())) {
                if (auto* etiqueta = qobject_cast<QLabel*>(w))
                    pinturas << QStringLiteral("etiqueta: ") + etiqueta->text();
                else if (auto* boton = qobject_cast<QPushButton*>(w))
                    pinturas << QStringLiteral("botón: ") + boton->text();
                else if (qobject_cast<QProgressBar*>(w))
                    pinturas << QStringLiteral("barra");
            }
        }
        // Paints and other events are never consumed.
        return false;
    }

private:
    static bool AvisoDe(const QWindow* ventana)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == ventana && qobject_cast<QProgressDialog*>(w))
                return true;
        return false;
    }
};
