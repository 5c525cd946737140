#include "posting/ContextoRecepcion.h"

#include "platform/CajaTexto.h"
#include "platform/Controles.h"
#include "startup/ModGlobal.h"

CajaTexto* ContextoRecepcion::Caja(const QString& campo) const
{
    const int indice = ModGlobal::gControles().IndiceCampo(campo, TxtFields);
    if (indice < 0)
        return nullptr;
    for (CajaTexto* c : TxtFields)
        if (c && (c->Index() == indice))
            return c;
    return (indice < TxtFields.size()) ? TxtFields.at(indice) : nullptr;
}

QString ContextoRecepcion::Texto(const QString& campo) const
{
    CajaTexto* c = Caja(campo);
    return c ? c->Text() : QString();
}

void ContextoRecepcion::setTexto(const QString& campo, const QString& texto) const
{
    if (CajaTexto* c = Caja(campo))
        c->setText(texto);
}
