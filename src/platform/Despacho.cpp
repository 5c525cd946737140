#include "platform/Despacho.h"

#include "platform/ErrVB.h"
#include "platform/Utilidades.h"
#include "platform/Operador.h"
#include "platform/VB.h"

#include <QDialog>
#include <QWidget>

namespace Despacho {

namespace detalle {

namespace {
QDialog* dialogoDe(QObject* origen)
{
    for (QObject* o = origen; o; o = o->parent()) {
        if (auto* d = qobject_cast<QDialog*>(o))
            return d;
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow())
            return nullptr;
    }
    return nullptr;
}
} // namespace

Fin TerminaTrasLecturaFallida(QObject* origen)
{
    // Its box was shown where the read failed. A dialog on screen whose event it was closes:
    // what it was asked for could not be read, and the action that opened it ends too.
    if (QDialog* d = dialogoDe(origen); d && d->isVisible())
        d->reject();
    return Fin::LecturaFallida;
}

Fin Termina(const std::exception* e, QObject* origen)
{
    // Its box was shown where the read failed (a lock's box included, whether or not an action
    // held the read).
    const auto* leida = dynamic_cast<const ErrVB*>(e);
    if (leida && leida->YaDicha())
        return TerminaTrasLecturaFallida(origen);
    // The box says what happened in Spanish, by the failure's kind; the library's words go to the log.
    const ErrVB err = e ? ErrVB::desde(*e)
                        : ErrVB::DeFallaInterna(FallaInterna::Otra, QStringLiteral("excepción de tipo desconocido"));
    Utilidades::MuestraError(err, int(vb::vbOKOnly | vb::vbCritical));
    return Fin::Error;
}

void TrasAccion()
{
    // Outside every action: what the close releases (the program's end) no action holds.
    for (const QPointer<QWidget>& ventana : Accion::CierresPendientes()) {
        if (!ventana)
            continue;
        try {
            ventana->close();
        } catch (...) {
            // Nothing crosses into Qt's code; the window's close tells its own failures.
        }
    }
}

} // namespace detalle

void TrasModal(bool antes)
{
    const auto& fallo = LecturasDeAccion::Fallo();
    if (!antes && fallo && LecturasDeAccion::activa())
        throw LecturasDeAccion::Marca(*fallo);
}

void Cierra(QWidget* ventana)
{
    if (!ventana || Accion::RetieneCierre(ventana))
        return;
    ventana->close();
}

void CierranLaVentana(QWidget* ventana, Accion::EsCierre esCierre)
{
    Accion::CierranLaVentana(ventana, std::move(esCierre));
}

} // namespace Despacho
