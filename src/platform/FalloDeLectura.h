#pragma once
// What every routine does with a read that failed, in one place each: the box of its error handler,
// the lock's Reintentar loop of a statement it runs itself, and the failure it raises for a read
// that gave no error object. Why the read failed is the failure's own (`ErrVB::Motivo`), set
// where its box was shown.
#include "platform/ErrVB.h"
#include "platform/Operador.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace FalloDeLectura {

// The answer of a routine's error handler: a failure the operator already saw a box for (left at
// the lock's box, or told where the read failed) is Cancelar, with no box; any other error gets
// the error box (`Utilidades::MuestraError`), whose answer it is.
int Respuesta(const ErrVB& e, const QVariant& botones = QVariant(), const QVariant& rutina = QVariant());

// A failure in the routine's own words standing for a read that failed, with why it failed.
// `dicha`: its box was shown where it failed (`ErrVB::Dicha`).
ErrVB Marcado(long numero, const QString& texto, MotivoLectura motivo, bool dicha = false);

// Runs a statement while the database another program holds it and the operator answers
// Reintentar at the lock's box. `intento()` runs it once and gives its failure (its `Motivo`
// set), none when it ran; `caja(fallo, veces)` is the lock's box (`DB_Dll::CajaDeBloqueo`).
// Gives none when the statement ran; its failure otherwise: `EnBloqueo()` when it was left at
// the lock's box (the operator answered there: no other box for it), any other failure untold.
template <class Intento, class Caja>
std::optional<ErrVB> ReintentaEnBloqueo(Intento&& intento, Caja&& caja)
{
    int veces = 0;
    for (;;) {
        std::optional<ErrVB> fallo = intento();
        if (!fallo || !fallo->EnBloqueo() || caja(*fallo, veces) != vb::vbRetry)
            return fallo;
    }
}

} // namespace FalloDeLectura
