#include "platform/Progreso.h"

#include "platform/Operador.h"

void Progreso::Muestra(const QString& texto, const QVariant& modo)
{
    Q_UNUSED(modo);
    Operador::actual().ProgresoMuestra(texto);
}

bool Progreso::Actualiza(const QString& titulo, const QString& linea, const QString& contador)
{
    return Operador::actual().ProgresoActualiza(titulo, linea, contador);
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
