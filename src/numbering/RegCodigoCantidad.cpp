/*
 * Fits a text to an exact width, padding with blanks on the right or cutting.
 */
#include "numbering/RegCodigoCantidad.h"

QString RegCodigoCantidad::Fija(const QString& texto, int largo)
{
    if (texto.size() >= largo)
        return texto.left(largo);
    return texto + QString(largo - texto.size(), QLatin1Char(' '));
}
