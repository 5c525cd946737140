// Article row fill, first stretch: code, description, units, the quantity to
// copy, the equivalent quantity, the unit amount and the sales-side cells.
#include "vouchercopy/CopiaComprobante.h"

#include "engine/ClsCmnCptesInterno.h"
#include "platform/MSFlexGrid.h"

using namespace motor;

// Each cell is written in its own paso, so an error answered with 5 leaves only that cell
// unwritten. Once the copy is abandoned, paso returns false without running its step, so the
// remaining cells stay as they were.
void CopiaComprobante::FilaCodigo()
{
    AdoRecordset& l = LrcsInsumos;
    bool reglaKg = false;
    // This is worked out first because the unit in column 5 and the quantity in column 7 depend on
    // it. If this step is skipped, reglaKg stays false and the line's own unit and quantity are
    // used.
    paso([&] {
        // An order line of an article kept in kilograms and sold in another unit.
        reglaKg = Igual(recortado(l, "TC"), QStringLiteral("NP")) && Igual(recortado(l, "IdUnidadBase"), mUnidadKG)
            && !Igual(recortado(l, "IdUnidad"), mUnidadKG);
    });
    paso([&] { pon(0, recortado(l, "IdArticulo")); });
    paso([&] { pon(1, recortado(l, "Descripcion")); });
    // Under the kilogram rule the row shows the base unit. Column 67 always keeps the line's own
    // unit.
    paso([&] { pon(5, reglaKg ? recortado(l, "IdUnidadBase") : recortado(l, "IdUnidad")); });
    paso([&] { pon(67, recortado(l, "IdUnidad")); });
    paso([&] { pon(95, recortado(l, "Secuencia")); });

    // The cases are checked in order: negating mode, first sibling, kilogram rule, and then stored
    // quantity minus applied. For example, Cantidad 10 with 4 applied gives "6". Cantidad 3 with 5
    // applied gives -2, which the clamp below turns into "0".
    paso([&] {
        const double cantidad = numero(l, "Cantidad");
        // A delivery-note line with a negative quantity of which nothing was
        // applied keeps its quantity.
        const bool remitoNegativo = Igual(p.TC, QStringLiteral("RM")) && cantidad < 0 && lCantidadAplicada == 0;
        if (lCantidadNegativa) {
            // This flips the member itself, not a copy. Later reads in this row, such as the
            // remainder in column 23, see the negated value.
            lCantidadAplicada = -lCantidadAplicada;
            // For a positive line of 10 with 4 applied, q = -10 + 4 = -6 and the cell gets "-6".
            // With 12 applied, q = 2 and the cell gets "0". For a negative line of -5 with nothing
            // applied, the cell gets "5". The return skips the clamp below.
            const double q = (-cantidad) - lCantidadAplicada;
            // More applied than a positive line holds leaves nothing to credit;
            // a negative line credits its quantity back, positive.
            if (cantidad > 0 && Moneda::desdeDouble(q) > Moneda())
                pon(7, QStringLiteral("0"));
            else
                pon(7, Trim(vb::TextoDeDouble(q)));
            return;
        }
        if (mPrimerHermano)
            pon(7, Trim(vb::TextoDeDouble(lCantidadPendiente)));
        else if (reglaKg)
            pon(7, recortado(l, "CANT_KG"));
        else
            pon(7, Trim(vb::TextoDeDouble(cantidad - lCantidadAplicada)));
        // The cell's text is compared as currency. A negative result becomes "0" unless it is a
        // delivery note's negative line with nothing applied.
        if (Utilidades::ACurrency(celda(7)) < Moneda() && !remitoNegativo)
            pon(7, QStringLiteral("0"));
    });

    paso([&] { pon(9, recortado(l, "IdUnidadBase")); });
    // The second sibling copies column 7, so column 7 must already be written when this step runs.
    paso([&] {
        if (mPrimerHermano)
            pon(10, Trim(vb::TextoDeDouble(lCantidadPendiente)));
        else if (mSegundoHermano)
            pon(10, celda(7));
        else
            pon(10, recortado(l, "CantidadUd"));
    });

    paso([&] {
        if (p.ConvertirMoneda) {
            pon(14, Trim(vb::TextoDeDouble(numero(l, "Importe") * numero(LrcsCabecera, "Cotizacion"))));
            return;
        }
        // If CondIva is "1", Importe is 121, Importe_S_IVA is 100 and prices are not final, the
        // cell gets "100". Without either field, or with final prices, Importe is copied as
        // stored.
        const bool sinIva = mCondIvaCabecera == QLatin1String("1") && !nulo(l, "Importe") && !nulo(l, "Importe_S_IVA")
            && numero(l, "Importe") > numero(l, "Importe_S_IVA") && !lPreciosFinales;
        pon(14, sinIva ? recortado(l, "Importe_S_IVA") : recortado(l, "Importe"));
    });

    paso([&] {
        const QVariant exento = campo(l, "Exento");
        // Column 27 is written only for a line whose Exento is present and zero, under a letter B
        // header. Otherwise the cell is left untouched.
        if (exento.isNull() || Utilidades::ADouble(exento) != 0 || mLetraCabecera != QLatin1String("B"))
            return;
        if (p.ConvertirMoneda)
            pon(27, Trim(vb::TextoDeDouble(numero(l, "Importe") * numero(LrcsCabecera, "Cotizacion"))));
        else if (lPreciosFinales)
            pon(27, nulo(l, "Importe") || nulo(l, "Impuestos")
                        ? QString()
                        : Trim(vb::TextoDeDouble(numero(l, "Importe") - numero(l, "Impuestos"))));
        else
            pon(27, recortado(l, "Importe"));
    });

    // Purchase rows end here; discount, price list, loan mark and deposit are sales cells.
    if (lEsCompras)
        return;
    paso([&] { pon(11, recortado(l, "PorcDto")); });
    paso([&] { pon(2, recortado(l, "IdLista")); });
    paso([&] {
        // The cell is "1" only when the header's EnComodato trims to "1"; every other value, Null
        // included, gives "0".
        pon(88, recortado(LrcsCabecera, "EnComodato") == QLatin1String("1") ? QStringLiteral("1")
                                                                             : QStringLiteral("0"));
    });
    if (lPideDepositoEnCptes)
        paso([&] { pon(6, recortado(l, "IdDeposito")); });
}
