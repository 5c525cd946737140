// Article row fill, second stretch: the article master's data, the unit
// equivalence and, when asked, the amounts converted at the voucher's rate.
#include "vouchercopy/CopiaComprobante.h"

#include "engine/ClsCmnCptes.h"
#include "engine/ClsCmnCptesInterno.h"
#include "platform/MSFlexGrid.h"

using namespace motor;

// The master-row block runs only when a master row was found. The unit equivalence and
// presentation steps run for every line. The method returns true whenever ConvertirMoneda is set,
// even if some converted steps were skipped. FilaPrecios then leaves the stored amounts unwritten.
bool CopiaComprobante::FilaMaestro()
{
    AdoRecordset& l = LrcsInsumos;
    AdoRecordset& a = LrcsArticulo;
    // The master row is the one the business-unit lookup of this line found
    // (same code, same lookup), so it is not read twice.
    if (mArticuloHallado) {
        paso([&] {
            const QString tipo = texto(a, "idTipo");
            // Type descriptions are cached per copy under the trimmed, case-folded type. A type is
            // looked up once, and whatever Nz returns is cached, empty included. A lookup that
            // raises caches nothing, so the next line with that type tries again.
            const QString clave = Trim(tipo).toCaseFolded();
            auto it = mTipos.constFind(clave);
            if (it == mTipos.constEnd())
                it = mTipos.insert(clave, Nz(DB().DatosTabla(QStringLiteral("V_TA_TipoArticulo"), tipo,
                                                             QStringLiteral("Descripcion"), QStringLiteral("IdTipo"),
                                                             8, QString(), true, false)));
            pon(59, *it);
        });
        paso([&] { pon(60, recortado(a, "Presentacion")); });
        paso([&] { pon(19, Bandera(campo(a, "UsaSerie"))); });
        paso([&] {
            pon(20, Bandera(campo(a, "UsaLote")));
            // Either automatic-lot setting marks every master-found row as using lots, whatever
            // UsaLote says.
            if (ModGlobal::gAsignacionAutomaticaDeLoteING || ModGlobal::gAsignacionAutomaticaDeLoteINGOP)
                pon(20, QStringLiteral("-1"));
        });
        paso([&] { pon(46, Bandera(campo(a, "Perecedero"))); });
        // This is the default equivalence. The step below overwrites it only when the line's two
        // units differ.
        paso([&] { pon(8, QStringLiteral("1")); });
        paso([&] { pon(30, QStringLiteral("*")); });
        paso([&] { pon(61, Bandera(campo(a, "UsaTalle"))); });
        paso([&] { pon(94, Bandera(campo(a, "PIDEEQUIVALENCIA"))); });
        paso([&] { pon(76, Bandera(campo(a, "pesable"))); });
        paso([&] { pon(77, recortado(a, "codigobarra")); });
        paso([&] { pon(39, recortado(a, "CuentaContable")); });
        paso([&] { pon(97, recortado(a, "CodigoArtProveedor")); });
        paso([&] { pon(33, texto(a, "TasaIVA")); });
        // A zero rate takes the general one, except on orders of the order-entry program.
        bool cero = true;
        paso([&] { cero = vb::CDbl(celda(33)) == 0; });
        if (cero)
            paso([&] {
                // Orders under the third sibling rewrite the article's own zero rate. Every other
                // zero becomes mClase.PIVA().
                if (Igual(p.TC, QStringLiteral("NP")) && mTercerHermano)
                    pon(33, texto(a, "TasaIVA"));
                else
                    pon(33, vb::TextoDeDouble(mClase.PIVA()));
            });
        paso([&] { pon(78, recortado(l, "Importe_S_IVA")); });
    }

    paso([&] {
        // Purchases read the equivalence from Equiv_UDBase and sales from CantidadUd. A Null value
        // resets column 8 to "1". When the units are equal, or either unit is Null, column 8 is
        // left as it was.
        const char* nombre = lEsCompras ? "Equiv_UDBase" : "CantidadUd";
        if (nulo(l, nombre)) {
            pon(8, QStringLiteral("1"));
            return;
        }
        if (!nulo(l, "IdUnidadBase") && !nulo(l, "IdUnidad")
            && !Igual(recortado(l, "IdUnidadBase"), recortado(l, "IdUnidad")))
            pon(8, recortado(l, nombre));
    });
    // Without a base unit, column 41 falls back to the unit already written in column 5.
    paso([&] { pon(41, nulo(l, "IdUnidadBase") ? celda(5) : recortado(l, "IdUnidadBase")); });
    paso([&] {
        // The line's own presentation, when stored, replaces the master's in column 60.
        if (!nulo(l, "Presentacion"))
            pon(60, recortado(l, "Presentacion"));
    });

    if (!p.ConvertirMoneda)
        return false;
    // For example, Costo 10 at a header Cotizacion of 350 is written as "3500".
    auto convertido = [&](const char* nombre) { return Trim(vb::TextoDeDouble(alCambio(l, nombre))); };
    paso([&] { pon(38, convertido("Costo")); });
    paso([&] { pon(17, convertido("Importe_S_IVA")); });
    paso([&] { pon(40, convertido("Impuestos")); });
    paso([&] {
        // iTC is read from its text as currency, not through numero. The rate comes through CDbl
        // of the header's text.
        pon(93, Trim(vb::TextoDeDouble(Utilidades::ACurrency(texto(l, "iTC")).aDouble()
                                       * vb::CDbl(texto(LrcsCabecera, "Cotizacion")))));
    });
    paso([&] { pon(15, convertido("Total")); });
    return true;
}
