/*
 * Answers a routine's error handler for a failed read and builds marked read failures; a failure
 * already shown answers Cancel with no box.
 */
#include "platform/FalloDeLectura.h"

#include "platform/Utilidades.h"

namespace FalloDeLectura {

int Respuesta(const ErrVB& e, const QVariant& botones, const QVariant& rutina)
{
    if (e.YaDicha())
        return vb::vbCancel;
    return Utilidades::MuestraError(e, botones, rutina);
}

ErrVB Marcado(long numero, const QString& texto, MotivoLectura motivo, bool dicha)
{
    ErrVB e(numero, texto);
    e.Motivo = motivo;
    e.Dicha = dicha;
    return e;
}

} // namespace FalloDeLectura
