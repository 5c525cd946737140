/*
 * Turns the rows of a per-branch-and-letter order count into the filter lists. Each row taken adds
 * its branch and letter once, compared without letter case, and becomes the chosen pair, so rows
 * read in the statement's fewest-first order leave the commonest pair chosen.
 */
#include "reception/FiltroSucursalLetra.h"

#include "platform/Utilidades.h"
#include "platform/VB.h"

QString FiltroSucursalLetra::Sentencia()
{
    return QStringLiteral(
        "SELECT SUBSTRING(IDCOMPROBANTE,1,4) AS SUCURSAL, SUBSTRING(IDCOMPROBANTE,13,1) AS LETRA , "
        "COUNT(IDCOMPROBANTE) AS CANTIDAD FROM C_MV_CPTE  with(nolock) WHERE TC = 'OC' AND "
        "SUBSTRING(IDCOMPROBANTE,1,4) <> '9990' AND ANULADA = 0 GROUP BY SUBSTRING(IDCOMPROBANTE,1,4), "
        "SUBSTRING(IDCOMPROBANTE,13,1) ORDER BY CANTIDAD");
}

void FiltroSucursalLetra::Agrega(const QVariant& Sucursal, const QVariant& Letra)
{
    SucursalElegida = Utilidades::NzTexto(Sucursal);
    const QString candidata = Utilidades::NzTexto(vb::Format(Sucursal, QStringLiteral("0000")));
    if (!Sucursales.contains(candidata, Qt::CaseInsensitive))
        Sucursales.append(candidata);
    LetraElegida = Utilidades::NzTexto(Letra);
    if (!Letras.contains(LetraElegida, Qt::CaseInsensitive))
        Letras.append(LetraElegida);
}
