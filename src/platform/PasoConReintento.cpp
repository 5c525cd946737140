#include "platform/PasoConReintento.h"

#include "platform/Operador.h"

PasoConReintento::PasoConReintento(Manejador manejador) : mManejador(std::move(manejador)) {}

PasoConReintento& PasoConReintento::Ignora(long numero)
{
    mIgnorados.insert(numero);
    return *this;
}

bool PasoConReintento::Ejecuta(const std::vector<Paso>& pasos)
{
    mTerminar = false;
    mAbandonado = -1;
    for (std::size_t i = 0; i < pasos.size() && !mTerminar; ++i) {
        for (;;) {
            ErrVB error;
            try {
                if (pasos[i])
                    pasos[i]();
                break;
            } catch (const ErrVB& e) {
                error = e;
            } catch (const std::exception& e) {
                error = ErrVB::desde(e);
            }
            mError = error;
            if (mIgnorados.contains(error.Number))
                break;
            mRespuesta = mManejador ? mManejador(error) : 0;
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
