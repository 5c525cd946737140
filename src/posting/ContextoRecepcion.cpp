/*
 * Finds the header boxes by their data field and reads the ticked orders from the order list for
 * the rules.
 */
#include "posting/ContextoRecepcion.h"

#include "platform/CajaTexto.h"
#include "platform/Controles.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "startup/ModGlobal.h"

CajaTexto* ContextoRecepcion::Caja(const QString& campo) const
{
    // The field's index comes from the controls table. A box whose own Index equals it is
    // preferred, since a box's list position need not be its Index; the position is used only when
    // no box matches.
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

QStringList ContextoRecepcion::OrdenesMarcadas() const
{
    QStringList r;
    const int items = LvwOC ? LvwOC->ListItemsCount() : 0;
    // The list's items are numbered from 1; with no list bound, the result is empty.
    for (int i = 1; i <= items; ++i) {
        ListItem* item = LvwOC->ListItems(i);
        if (item && item->Checked())
            r << item->SubItems(2);
    }
    return r;
}
