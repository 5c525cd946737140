/*
 * Keeps one caption and one visibility flag per tab in a vector sized by setTabs. Every getter and
 * setter goes through pestana, which checks the index and raises the subscript-out-of-range ErrVB
 * before any element is touched.
 */
#include "platform/Pestanas.h"

#include "platform/ErrVB.h"

Pestanas::Pestanas(int tabs)
{
    setTabs(tabs);
}

void Pestanas::setTabs(int tabs)
{
    // A negative count leaves no tabs instead of failing; growing adds tabs that are visible and
    // have empty captions.
    mTabs.resize(std::size_t(tabs < 0 ? 0 : tabs));
}

const Pestanas::Pestana& Pestanas::pestana(int indice) const
{
    if (indice < 0 || indice >= Tabs())
        throw ErrVB(ErrVB::SubindiceFueraDeIntervalo, ErrVB::DescripcionEstandar(ErrVB::SubindiceFueraDeIntervalo));
    return mTabs[std::size_t(indice)];
}

bool Pestanas::TabVisible(int indice) const
{
    return pestana(indice).visible;
}

void Pestanas::setTabVisible(int indice, bool visible)
{
    const_cast<Pestana&>(pestana(indice)).visible = visible;
}

QString Pestanas::TabCaption(int indice) const
{
    return pestana(indice).titulo;
}

void Pestanas::setTabCaption(int indice, const QString& titulo)
{
    const_cast<Pestana&>(pestana(indice)).titulo = titulo;
}
