/*
 * Builds message text for long lists: at most Maximo lines, then a count of the rest, joined by CR
 * LF.
 */
#include "platform/ListaAcotada.h"

QString ListaAcotada::Texto() const
{
    QStringList lineas = mPrimeros;
    // With 20 items: 15 lines, then "... y 5 más.".
    if (mTotal > mPrimeros.size())
        lineas << QStringLiteral("... y %1 más.").arg(mTotal - mPrimeros.size());
    return lineas.join(QStringLiteral("\r\n"));
}

QString ListaAcotada::De(const QStringList& items)
{
    ListaAcotada l;
    for (const QString& i : items.mid(0, Maximo))
        l.Agrega(i);
    l.mTotal = items.size();
    return l.Texto();
}
