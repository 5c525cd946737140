/*
 * Runs a list of steps in order and sends each failure of a step to the handler, whose answer
 * retries the step (vbRetry), skips it (vbIgnore) or abandons the list and records the step's
 * index. Error numbers registered with Ignora skip the handler and move on. A failed read that was
 * told where it failed is rethrown unless a flag says to go on past it or to stop the list there.
 */
#include "platform/PasoConReintento.h"

#include "platform/Operador.h"

PasoConReintento::PasoConReintento(Manejador manejador) : mManejador(std::move(manejador)) {}

PasoConReintento& PasoConReintento::Ignora(long numero)
{
    mIgnorados.insert(numero);
    return *this;
}

bool PasoConReintento::Ejecuta(const PasoEnLista* pasos, std::size_t cuantos)
{
    mTerminar = false;
    // Reset on each run; it stays -1 when the list ends without abandoning a step.
    mAbandonado = -1;
    for (std::size_t i = 0; i < cuantos && !mTerminar; ++i) {
        for (;;) {
            try {
                if (pasos[i])
                    pasos[i]();
                break;
            } catch (const ErrVB& e) {
                // A failed read of an action was told where it failed: it ends the action, not the step.
                if (e.Dicha && !mSigueTrasLecturaFallida && !mDejaTrasLecturaFallida)
                    throw;
                mError = e;
                if (e.Dicha && mSigueTrasLecturaFallida) {
                    mRespuesta = vb::vbIgnore;
                    break;
                }
            } catch (const std::exception& e) {
                mError = ErrVB::desde(e);
            }
            const ErrVB error = mError;
            // A told read failure still gets the handler's answer, but it is never retried: the
            // list stops at step i.
            if (error.Dicha) {
                mRespuesta = mManejador ? mManejador(error) : 0;
                mAbandonado = static_cast<int>(i);
                return false;
            }
            if (mIgnorados.contains(error.Number))
                break;
            mRespuesta = mManejador ? mManejador(error) : 0;
            // Retry runs the same step again with no limit, as long as the handler keeps answering
            // vbRetry.
            if (mRespuesta == vb::vbRetry)
                continue;
            if (mRespuesta == vb::vbIgnore)
                break;
            mAbandonado = static_cast<int>(i);
            return false;
        }
    }
    return true;
}
