/*
 * Keeps the connection's error list. Item checks the index before reading. Add appends each error
 * and passes one with a Detalle to AvisoError::Anota for logging.
 */
#include "platform/AdoErrors.h"

#include "platform/AvisoError.h"
#include "platform/ErrVB.h"

const AdoError& AdoErrors::Item(int i) const
{
    if (i < 0 || i >= mErrores.size())
        throw ErrVB(ErrVB::ElementoNoEncontrado,
                    QStringLiteral("No se encontró el elemento en la colección que corresponde al nombre o "
                                   "al ordinal solicitado."),
                    QStringLiteral("ADODB.Errors"));
    return mErrores[i];
}

void AdoErrors::Add(const AdoError& e)
{
    mErrores.append(e);
    if (!e.Detalle.isEmpty())
        AvisoError::Anota(e);
}
