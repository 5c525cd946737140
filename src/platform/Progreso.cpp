#include "platform/Progreso.h"

#include "platform/Accion.h"
#include "platform/Operador.h"

void Progreso::Muestra(const QString& texto, const QVariant& modo)
{
    Q_UNUSED(modo);
    Operador::actual().ProgresoMuestra(texto);
}

bool Progreso::Actualiza(const QString& titulo, const QString& linea, const QString& contador)
{
    const bool detener = Operador::actual().ProgresoActualiza(titulo, linea, contador);
    // A close that came meanwhile stops the action as "Detener" does; the window closes after it.
    return detener || Accion::SeDetiene();
}

bool Progreso::Actualiza(bool& detener, const QString& titulo, const QString& linea, const QString& contador)
{
    detener = Actualiza(titulo, linea, contador);
    return detener;
}

void Progreso::Cierra()
{
    Operador::actual().ProgresoCierra();
}
