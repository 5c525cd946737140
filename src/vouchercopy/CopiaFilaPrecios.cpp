// Article row fill, third stretch: stored amounts and final prices, lots,
// serials, the controller and origin the new voucher's stock posting carries
// on, the exempt flag, the VAT rate, the grand total and the remainder.
#include "vouchercopy/CopiaComprobante.h"

#include "engine/ClsCmnCptesInterno.h"
#include "platform/MSFlexGrid.h"

#include <cmath>

using namespace motor;

// When convertido is true, FilaMaestro has already written the amounts at the header's rate, so
// the stored ones are not written here. Column 16 written here can still be set to "1" by the last
// stretch. Column 23 reads lCantidadAplicada after FilaCodigo may have negated it.
void CopiaComprobante::FilaPrecios(bool convertido)
{
    AdoRecordset& l = LrcsInsumos;
    // The unit price of a final total; a line stored without quantity keeps
    // the unit price already written.
    auto precioUnitario = [&](const char* total) {
        const double cantidad = numero(l, "Cantidad");
        if (cantidad == 0)
            return;
        pon(14, ModGlobal::FmtMoneda(vb::TextoDeDouble(numero(l, total) / cantidad), -1, false));
    };

    if (!convertido) {
        paso([&] {
            // Sales copy the stored cost. Purchases take the article's current cost from the
            // master row, or from a lookup when that row belongs to another article.
            if (!lEsCompras) {
                pon(38, recortado(l, "Costo"));
                return;
            }
            // The master row read for this line, when it is the line's article.
            if (mArticuloHallado && Igual(recortado(LrcsArticulo, "IdArticulo"), recortado(l, "IdArticulo")))
                pon(38, texto(LrcsArticulo, "Costo"));
            else
                pon(38, Nz(DB().DatosTabla(QStringLiteral("V_MA_ARTICULOS"), texto(l, "IdArticulo"),
                                           QStringLiteral("Costo"), QStringLiteral("IdArticulo"), 8, QString(), true,
                                           false)));
        });
        paso([&] { pon(17, recortado(l, "Importe_S_IVA")); });
        paso([&] { pon(40, recortado(l, "Impuestos")); });
        paso([&] { pon(93, recortado(l, "iTC")); });
        paso([&] { pon(15, recortado(l, "Total")); });

        if (!lEsCompras && !nulo(l, "IdLista")) {
            paso([&] {
                // The VAT flag is cached per article and list for the copy. A missing price row
                // caches "0". The list id is padded by Rellena to 4 for the query.
                const QString clave = recortado(l, "IdArticulo").toCaseFolded() + QChar(0x1F)
                    + recortado(l, "IdLista").toCaseFolded();
                auto it = mListasConIva.constFind(clave);
                if (it == mListasConIva.constEnd()) {
                    AdoRecordset lista;
                    Abre(QStringLiteral("SELECT CONIVA FROM  VT_MA_PRECIOS_ARTICULOS WHERE IDARTICULO = ")
                             + Lit(texto(l, "IdArticulo")) + QStringLiteral(" AND IDLISTA = ")
                             + Lit(Rellena(texto(l, "IdLista"), 4)) + QStringLiteral(" AND TIPOLISTA = 'V'"),
                         lista);
                    const QString conIva = lista.EOF_() ? QStringLiteral("0")
                                                        : Bandera(lista.Valor(QStringLiteral("CONIVA")));
                    Cierra(lista);
                    it = mListasConIva.insert(clave, conIva);
                }
                pon(26, *it);
            });
            // A credit note made from an invoice keeps the stored total.
            if (!(Igual(p.CpteDestino, QStringLiteral("NC")) && Igual(p.TC, QStringLiteral("FC"))))
                paso([&] {
                    // For example, Importe_S_IVA = Importe = 100, Total 200, TotalFinal 242 and
                    // Cantidad 2 put "242" in column 15 and 121 in column 14.
                    if (lPreciosFinales && !nulo(l, "Importe_S_IVA") && !nulo(l, "Importe") && !nulo(l, "TotalFinal")
                        && !nulo(l, "Total") && numero(l, "Importe_S_IVA") == numero(l, "Importe")
                        && std::fabs(numero(l, "TotalFinal")) > std::fabs(numero(l, "Total"))) {
                        pon(15, recortado(l, "TotalFinal"));
                        precioUnitario("TotalFinal");
                    }
                });
        } else if (!lEsCompras && lPreciosFinales) {
            paso([&] { pon(15, recortado(l, "TotalFinal")); });
            // A positive Total sets the unit price unless the line has a discount, in which case
            // column 14 stays as written. A Null or non-positive Total uses TotalFinal instead.
            paso([&] {
                if (!nulo(l, "Total") && numero(l, "Total") > 0) {
                    if (Utilidades::ADouble(recortado(l, "PorcDto")) > 0)
                        return;
                    precioUnitario("Total");
                } else {
                    precioUnitario("TotalFinal");
                }
            });
        }
    }

    // Lots, serials, controller and origin are copied from any source except an order.
    if (!Igual(Trim(p.TC), QStringLiteral("NP"))) {
        paso([&] { pon(21, recortado(l, "Nro_Lote")); });
        paso([&] {
            // A perishable purchase line stored without a lot takes the lot that the stock
            // movement of this article under the source voucher records. The article code is
            // padded to 25.
            if (celda(46) == QLatin1String("-1") && lEsCompras && Blanco(celda(21)))
                pon(21, Nz(DB().DatosTabla(QStringLiteral("V_MV_STOCK"), Rellena(Trim(celda(0)), 25),
                                           QStringLiteral("NROLOTE"), QStringLiteral("idarticulo"), 8,
                                           QStringLiteral(" TC = ") + Lit(p.TC) + QStringLiteral(" AND IDCOMPROBANTE = ")
                                               + Lit(p.SucNroLetra),
                                           false, false)));
        });
        paso([&] { pon(22, recortado(l, "Nro_Serie")); });
        paso([&] { pon(37, recortado(l, "ControladoPor")); });
        paso([&] { pon(36, recortado(l, "IdOrigen")); });
    }

    paso([&] { pon(16, Bandera(campo(l, "Exento"))); });

    // The grand total is column 15 plus (taxes + iTC) times the quantity in column 7. For example,
    // 200 + (21 + 0) × 2 = 242.
    auto granTotal = [&] {
        const double q = Utilidades::ADouble(celda(7));
        const double total = Utilidades::ACurrency(celda(15)).aDouble()
            + Utilidades::ACurrency(celda(40)).aDouble() * q + Utilidades::ACurrency(celda(93)).aDouble() * q;
        return vb::TextoDeDouble(total);
    };
    if (!lEsCompras) {
        paso([&] {
            // A positive AlicIVA replaces the rate FilaMaestro wrote; zero or Null keeps it.
            if (Utilidades::ACurrency(texto(l, "AlicIVA")) > Moneda())
                pon(33, recortado(l, "AlicIVA"));
        });
        paso([&] { pon(18, lPreciosFinales ? Utilidades::ACurrency(celda(15)).aTexto() : granTotal()); });
    } else {
        paso([&] {
            if (nulo(l, "Precio_Lista"))
                return;
            const double precio = p.ConvertirMoneda
                ? numero(l, "Precio_Lista") * vb::CDbl(texto(LrcsCabecera, "Cotizacion"))
                : numero(l, "Precio_Lista");
            pon(79, vb::TextoDeDouble(precio));
        });
        paso([&] { pon(18, granTotal()); });
        paso([&] { pon(75, texto(l, "CodigoArtProveedor")); });
    }

    paso([&] {
        // For example, Cantidad 10 with 4 applied leaves "6" to apply.
        pon(23, mPrimerHermano ? vb::TextoDeDouble(lCantidadPendiente)
                               : vb::TextoDeDouble(numero(l, "Cantidad") - lCantidadAplicada));
    });
    paso([&] { pon(69, Trim(p.SucNroLetra)); });
}
