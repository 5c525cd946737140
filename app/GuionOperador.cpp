/*
 * Swaps the human operator for a scripted one when VELMORA_GUION_OPERADOR holds steps. Instala
 * queues the steps once. Message boxes, modal dialogs and the main window's "Espera"/"Pulsa:"
 * steps all take from that single queue, strictly in order. A box or dialog that meets an empty
 * queue, or a window step at the head, ends the run with SinRespuesta. Every box and every wait is
 * printed and flushed to standard output, so a driving process can follow the run.
 */
#include "GuionOperador.h"

#include "platform/Operador.h"
#include "platform/OperadorQt.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QQueue>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace GuionOperador {
namespace {

QQueue<QString>& pasos()
{
    // Never destroyed: a step may be asked for by the last box of a run that ends with std::exit.
    static auto* cola = new QQueue<QString>;
    return *cola;
}

// Window steps are taken only by siguientePasoDeVentana; MsgBox and MuestraModal refuse them, so a
// step meant for the window is never taken by a box or dialog.
bool esPasoDeVentana(const QString& paso)
{
    return paso == QLatin1String("Espera") || paso.startsWith(QLatin1String("Pulsa:"));
}

// "Espera": the test does what it must (another program lets the database go) before the run goes on.
void espera()
{
    // The line is flushed before blocking so the driving process sees it before this one waits; at
    // end of input getline returns at once.
    std::printf("VELMORA_GUION espera\n");
    std::fflush(stdout);
    std::string linea;
    std::getline(std::cin, linea);
}

[[noreturn]] void sinRespuesta(const QString& que)
{
    std::printf("VELMORA_GUION sin respuesta: %s\n", qPrintable(que));
    std::fflush(stdout);
    // std::_Exit skips destructors and atexit handlers, so the exit code goes out even from inside
    // a nested modal loop.
    std::_Exit(SinRespuesta);
}

QString textoDe(const QAbstractButton& boton)
{
    QString t = boton.text();
    // Mnemonic ampersands are dropped, so "&Aceptar" matches the step "Aceptar".
    return t.remove(QLatin1Char('&')).trimmed();
}

QAbstractButton* botonLlamado(QWidget& dentro, const QString& texto)
{
    // Hidden or disabled buttons are skipped; the first visible, enabled button matching
    // case-insensitively wins.
    for (QAbstractButton* b : dentro.findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && textoDe(*b).compare(texto, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

class Guionado : public OperadorQt {
public:
    int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
    {
        std::printf("VELMORA_GUION caja: %s\n", qPrintable(QString(mensaje).simplified()));
        std::fflush(stdout);
        // The low three bits pick the button set; an OK-only box is answered without taking a
        // step.
        if ((estilo & 7) == vb::vbOKOnly)
            return vb::vbOK;
        // Waits before answering a box with a choice.
        while (!pasos().isEmpty() && pasos().head() == QLatin1String("Espera")) {
            pasos().dequeue();
            espera();
        }
        if (pasos().isEmpty() || esPasoDeVentana(pasos().head()))
            sinRespuesta(titulo + QLatin1String(": ") + QString(mensaje).simplified());
        const QString paso = pasos().dequeue();
        static const QList<QPair<QString, int>> respuestas = {
            {QStringLiteral("Si"), vb::vbYes}, {QStringLiteral("No"), vb::vbNo},
            {QStringLiteral("Aceptar"), vb::vbOK}, {QStringLiteral("Cancelar"), vb::vbCancel},
            {QStringLiteral("Reintentar"), vb::vbRetry}, {QStringLiteral("Anular"), vb::vbAbort},
        };
        // Unlike dialog buttons, this match is case-sensitive: "si" is an unknown step and ends
        // the run.
        for (const auto& r : respuestas)
            if (r.first == paso)
                return r.second;
        sinRespuesta(QStringLiteral("paso desconocido ") + paso);
    }

    int MuestraModal(QDialog& dialogo) override
    {
        if (pasos().isEmpty() || esPasoDeVentana(pasos().head()))
            sinRespuesta(QStringLiteral("diálogo ") + dialogo.objectName());
        const QString paso = pasos().dequeue();
        // The answer is given as the operator would, once the dialog is showing.
        QPointer<QDialog> d(&dialogo);
        // A zero timer with the dialog as context fires only once the modal loop below is running;
        // the QPointer drops the answer if the dialog is already gone.
        QTimer::singleShot(0, &dialogo, [d, paso] {
            if (!d)
                return;
            if (paso == QLatin1String("Esc")) {
                QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(d.data(), &tecla);
            } else if (QAbstractButton* b = botonLlamado(*d, paso)) {
                b->click();
            } else {
                sinRespuesta(QStringLiteral("botón ") + paso + QStringLiteral(" en ") + d->objectName());
            }
        });
        return OperadorQt::MuestraModal(dialogo);
    }
};

// Handles one "Pulsa:" per turn of the event loop, and stops when the window is gone, the queue is
// empty, or a box step is at the head, which waits for its box.
void siguientePasoDeVentana(QPointer<QWidget> ventana)
{
    while (ventana && !pasos().isEmpty() && esPasoDeVentana(pasos().head())) {
        const QString paso = pasos().dequeue();
        if (paso == QLatin1String("Espera")) {
            espera();
            continue;
        }
        // For example, "Pulsa:Grabar" clicks the button named "Grabar".
        const QString texto = paso.mid(int(qstrlen("Pulsa:")));
        QAbstractButton* boton = botonLlamado(*ventana, texto);
        if (!boton)
            sinRespuesta(QStringLiteral("botón ") + texto + QStringLiteral(" en la ventana"));
        // The click may end the event loop or show boxes of its own; the next step waits for it.
        QTimer::singleShot(0, boton, [boton, ventana] {
            boton->click();
            QTimer::singleShot(0, [ventana] { siguientePasoDeVentana(ventana); });
        });
        return;
    }
}

} // namespace

bool Instala()
{
    if (!qEnvironmentVariableIsSet("VELMORA_GUION_OPERADOR"))
        return false;
    // Steps are trimmed and empty ones dropped, so "Si, ,No" queues Si then No.
    for (const QString& paso : qEnvironmentVariable("VELMORA_GUION_OPERADOR").split(QLatin1Char(','), Qt::SkipEmptyParts))
        pasos().enqueue(paso.trimmed());
    Operador::instala(std::make_unique<Guionado>());
    return true;
}

void AlMostrarVentana(QWidget& ventana)
{
    QPointer<QWidget> v(&ventana);
    // Deferred so the steps start only after app.exec() begins turning the event loop.
    QTimer::singleShot(0, &ventana, [v] { siguientePasoDeVentana(v); });
}

} // namespace GuionOperador
