// The voucher copy's article loader: which lines are copied, under the
// destination's printed-lines limit, and the quantity still to copy.
#include "vouchercopy/CopiaComprobante.h"

#include "engine/ClsCmnCptes.h"
#include "engine/ClsCmnCptesInterno.h"
#include "platform/MSFlexGrid.h"

using namespace motor;

// Fills grid g2 with the lines of LrcsInsumos, one row each, and counts them in lContadorLineas.
// When a limit applies, it stops once that count passes lCantLineas. It returns at once, leaving
// the count at zero, if the copy was abandoned or the lines recordset is closed or empty.
void CopiaComprobante::CargaArticulos()
{
    // This reset matters because CargaFilaArticulo takes back the count of rows of another
    // business unit, and the limit check reads this counter.
    lContadorLineas = 0;
    if (mAbandonada || LrcsInsumos.State() != ado::adStateOpen || LrcsInsumos.BOF())
        return;
    // The first line written uses the grid row that is already there. Each later line adds a row
    // before it is filled.
    bool primera = true;

    // 9999 is what an unconfigured kind gets: no limit, like 0.
    const bool hayLimite = lCantLineas > 0 && lCantLineas != 9999;
    // Set once the sheets notice has been shown, so the truncation notice at the end is not shown
    // as well.
    bool avisoHojas = false;
    paso([&] {
        const long long lineas = LrcsInsumos.RecordCount();
        if (Igual(p.TC, QStringLiteral("NP"))
            && (Igual(p.CpteDestino, QStringLiteral("FC")) || Igual(p.CpteDestino, QStringLiteral("FP")))
            && hayLimite && lineas > lCantLineas) {
            // A non-empty NPP_Cliente makes the loop skip lines whose Recepcion is -999. Clearing
            // it in the else branch turns that skip off.
            mClase.NPP_Cliente = vb::CStr(campo(LrcsCabecera, "Cuenta"));
            mClase.NPP_IDCpte = vb::CStr(campo(LrcsCabecera, "IdComprobante"));
            // Sheets are rounded up. For example, 25 lines at 10 per sheet give 25/10 = 2, plus 1
            // for the remainder of 5, so 3 sheets. Exactly 20 lines give 2.
            const long long hojas = lineas / lCantLineas + (lineas % lCantLineas ? 1 : 0);
            Operador::actual().MsgBox(QStringLiteral("Recuerde que para facturar este pedido completo necesita ")
                                          + QString::number(hojas) + QStringLiteral(" Hojas (El sistema tiene configurado ")
                                          + QString::number(lCantLineas) + QStringLiteral(" por hoja)"),
                                      vb::vbInformation | vb::vbOKOnly, QStringLiteral("Aviso al operador"));
            avisoHojas = true;
        } else {
            mClase.NPP_Cliente.clear();
            mClase.NPP_IDCpte.clear();
        }
    });

    // When the previous line returned OtraUnidadNegocio, its row was left empty. The next line is
    // then treated as first and reuses that row instead of adding another.
    bool filaLibre = false;   // the last line was dropped for its business unit
    bool cortada = false;
    long long omitidas = 0;
    while (!mAbandonada && !LrcsInsumos.EOF_()) {
        bool saltar = false;
        paso([&] {
            // A null Recepcion never skips, because nulo is tested before numero, which throws on
            // null.
            saltar = !mClase.NPP_Cliente.isEmpty() && !nulo(LrcsInsumos, "Recepcion")
                && numero(LrcsInsumos, "Recepcion") == -999;
        });
        if (!saltar) {
            if (filaLibre) {
                primera = true;
                filaLibre = false;
            }
            if (primera) {
                primera = false;
            } else {
                paso([&] {
                    // For the first sibling program, an article already present in g2 is skipped
                    // and no row is added for it.
                    saltar = mPrimerHermano && mClase.ExisteEnGrid(g2, texto(LrcsInsumos, "IdArticulo"));
                });
                if (!saltar)
                    g2.setRows(g2.Rows() + 1);
            }
        }
        if (!saltar && !mAbandonada) {
            // The line is counted before the check. With a limit of 10, the eleventh counted line
            // triggers the cut.
            ++lContadorLineas;
            if (hayLimite && lContadorLineas > lCantLineas) {
                cortada = true;
                // This counts the current record and everything after it. With 25 records and the
                // cut at position 11, 25 - 11 + 1 = 15 lines are left out.
                omitidas = LrcsInsumos.RecordCount() - LrcsInsumos.AbsolutePosition() + 1;
                break;
            }
            filaLibre = CargaFilaArticulo() == FinFila::OtraUnidadNegocio;
        }
        // Skipped lines still advance the recordset, so each record is visited once.
        LrcsInsumos.MoveNext();
    }
    if (mAbandonada)
        return;
    // One empty row is appended after every copy that was not abandoned, including a copy cut by
    // the limit.
    g2.setRows(g2.Rows() + 1);

    // The operator must know the copy is short, whatever the kinds.
    if (cortada && !avisoHojas)
        Operador::actual().MsgBox(QStringLiteral("El comprobante ") + Trim(p.CpteDestino) + QStringLiteral(" admite ")
                                      + QString::number(lCantLineas)
                                      + QStringLiteral(" líneas por hoja: no se copiaron ") + QString::number(omitidas)
                                      + QStringLiteral(" de las ") + QString::number(LrcsInsumos.RecordCount())
                                      + QStringLiteral(" líneas del comprobante ")
                                      + Trim(p.TC) + QLatin1Char(' ') + Trim(p.SucNroLetra) + QLatin1Char('.'),
                                  vb::vbExclamation | vb::vbOKOnly, QStringLiteral("Aviso al operador"));
}

// Fills row mFila of g2 for the current LrcsInsumos record in a fixed order: duplicate check,
// target row, quantity rules, business unit check, then FilaCodigo, FilaMaestro, FilaPrecios and
// FilaMedidas. It returns Completa both when finished and when abandoned partway.
CopiaComprobante::FinFila CopiaComprobante::CargaFilaArticulo()
{
    // F2: repeated articles of a delivery run
    bool repetida = false;
    paso([&] {
        // mRepartoCabecera is optional, so a null header IdReparto also differs from -1.0 and
        // skips the duplicate check. The check runs only when the header IdReparto is -1 and this
        // is not the second sibling.
        if (mSegundoHermano || mRepartoCabecera != -1.0)
            return;
        // Codes are trimmed and case-folded, so "ab1 " and "AB1" count as the same article.
        const QString codigo = recortado(LrcsInsumos, "IdArticulo").toCaseFolded();
        if (lListaArticulos.contains(codigo)) {
            // Drops the grid's last row, then reports Repetida so the caller fills nothing.
            g2.setRows(g2.Rows() - 1);
            repetida = true;
        } else {
            lListaArticulos.insert(codigo);
        }
    });
    if (repetida || mAbandonada)
        return FinFila::Repetida;

    // F3: the row to fill is the grid's last one, and empty
    paso([&] {
        // If column 0 of the last row already holds text, a new row is appended, so a filled row
        // is never overwritten.
        if (!Blanco(g2.TextMatrix(g2.Rows() - 1, 0)))
            g2.setRows(g2.Rows() + 1);
    });
    mFila = g2.Rows() - 1;

    // F4, F5
    lCantidadAplicada = 0;
    // Both quantities are zeroed, so when ReglasDeCantidad matches no branch they stay at zero.
    lCantidadPendiente = 0;
    ReglasDeCantidad();
    // For the second sibling copying RM into FC, the applied quantity becomes what later vouchers
    // applied to the source line.
    if (mSegundoHermano && Igual(p.TC, QStringLiteral("RM")) && Igual(p.CpteDestino, QStringLiteral("FC")))
        paso([&] { lCantidadAplicada = CantidadAplicadaOrigen(); });

    // F6: articles of another business unit
    bool otraUnidad = false;
    paso([&] {
        int control = 1;
        QString codigo = Rellena(recortado(LrcsInsumos, "IdArticulo"), 25);
        bool porBarra = false;
        QString descripcion, unidad, lote;
        double cantidad = 0;
        Moneda precio;
        mArticuloHallado = ModGlobal::BuscarArticulo(codigo, LrcsArticulo, true, porBarra, descripcion, QString(),
                                                     unidad, QString(), cantidad, precio, lote, QString(),
                                                     control);
        // A control of 2 from the lookup sends the line to the other-business-unit path, except
        // when the destination is FP or NCFP.
        if (mArticuloHallado && !Igual(p.CpteDestino, QStringLiteral("FP"))
            && !Igual(p.CpteDestino, QStringLiteral("NCFP")) && control == 2) {
            // CargaArticulos has already counted this line. Taking the count back keeps the line
            // out of the printed-lines limit, and the guard keeps the counter from going below
            // zero.
            if (lContadorLineas != 0)
                --lContadorLineas;
            otraUnidad = true;
        }
    });
    if (otraUnidad) {
        // The article recordset opened by the lookup is closed here, because the row steps that
        // would use it are not run.
        Cierra(LrcsArticulo);
        return FinFila::OtraUnidadNegocio;
    }
    if (mAbandonada)
        return FinFila::Completa;

    // Each step is followed by an abandon check, so no step runs after the operator has left.
    FilaCodigo();
    if (mAbandonada)
        return FinFila::Completa;
    const bool convertido = FilaMaestro();
    if (mAbandonada)
        return FinFila::Completa;
    FilaPrecios(convertido);
    if (mAbandonada)
        return FinFila::Completa;
    FilaMedidas();
    return FinFila::Completa;
}

// Sets lCantidadPendiente and lCantidadAplicada for the current line in order, and the first
// matching group wins. A purchases copy returns without changing either value. Partial delivery of
// RM or NP comes next, then FP or FC sources, then the rest, chosen by a header IdReparto of -1 or
// 0 and by the prepared quantity.
void CopiaComprobante::ReglasDeCantidad()
{
    paso([&] {
        const QString tc = Trim(p.TC);
        const bool rm = Igual(tc, QStringLiteral("RM"));
        const bool np = Igual(tc, QStringLiteral("NP"));
        const bool menosUno = mRepartoCabecera == -1.0;
        // A null header IdReparto makes both menosUno and cero false, so only the RM/NP and FP/FC
        // groups can still set values.
        const bool cero = mRepartoCabecera == 0.0;
        auto pendiente = [&](double* aplicado) {
            return mClase.CantRepartoPend(p.TC, p.SucNroLetra, texto(LrcsInsumos, "IdArticulo"), aplicado);
        };
        auto cantidad = [&] { return numero(LrcsInsumos, "Cantidad"); };

        if (p.Compras)
            return;   // group D: the whole quantity
        if (lEntregaParcialRemito && !lDescargaStockRemitos && (rm || np)) {
            if (menosUno) {
                const double q = cantidad();
                double aplicado = 0;
                const double pend = pendiente(&aplicado);
                // A negative RM quantity with nothing pending is kept whole as the pending
                // quantity.
                if (Igual(p.TC, QStringLiteral("RM")) && q < 0 && pend == 0) {
                    lCantidadPendiente = q;
                    lCantidadAplicada = 0;
                } else if (mPrimerHermano) {
                    lCantidadPendiente = pend;
                    lCantidadAplicada = aplicado;
                } else {
                    // Pending is capped at the line quantity and the rest counts as applied. With
                    // q 10 and pend 4, pending is 4 and applied 6. With pend 15, pending is 10 and
                    // applied 0.
                    lCantidadPendiente = pend > q ? q : pend;
                    lCantidadAplicada = q - lCantidadPendiente;
                }
            } else {
                lCantidadPendiente = 0;
                // When IdReparto is not -1, nothing is pending and the applied quantity comes from
                // later vouchers.
                lCantidadAplicada = CantidadAplicadaOrigen();
            }
            return;
        }
        if (Igual(tc, QStringLiteral("FP")) || Igual(tc, QStringLiteral("FC"))) {
            const double q = cantidad();
            if (menosUno) {
                const double pend = pendiente(nullptr);
                lCantidadPendiente = pend > q ? q : pend;
                lCantidadAplicada = q - lCantidadPendiente;
            } else {
                lCantidadPendiente = q;
                lCantidadAplicada = 0;
            }
            return;
        }
        const bool pr = Igual(p.TC, QStringLiteral("PR"));
        const bool hayPreparada = !nulo(LrcsInsumos, "Cantidadpreparada");
        auto preparada = [&](double q) {
            const double prep = numero(LrcsInsumos, "Cantidadpreparada");
            const double resto = q - prep;
            // With q 10 and 3 prepared, pending is 7 and applied is 3.
            lCantidadPendiente = resto > q ? q : resto;
            lCantidadAplicada = prep;
        };
        // Without DescargaStockRemitos, a value of -1 always takes this branch. The PR branches
        // below are therefore reached only when that setting is on.
        if (menosUno && !lDescargaStockRemitos) {
            const double q = cantidad();
            const double pend = pendiente(nullptr);
            lCantidadPendiente = pend;
            lCantidadAplicada = q - pend;
        } else if (menosUno && pr && hayPreparada) {
            preparada(cantidad());
        } else if (menosUno && pr) {
            lCantidadPendiente = cantidad();
            lCantidadAplicada = 0;
        } else if (cero && hayPreparada
                   && Utilidades::ACurrency(texto(LrcsInsumos, "CANTIDADAFACTURAR")) > Moneda()) {
            // With q 10, 6 prepared and 4 to invoice, pending is 10 - 6 = 4 and applied is 10 - 4
            // = 6.
            const double q = cantidad();
            lCantidadPendiente = q - numero(LrcsInsumos, "Cantidadpreparada");
            lCantidadAplicada = q - numero(LrcsInsumos, "CANTIDADAFACTURAR");
        } else if (cero && hayPreparada) {
            preparada(cantidad());
        } else if (cero) {
            lCantidadPendiente = cantidad();
            lCantidadAplicada = 0;
        }
    });
}

// Sums nothing itself: it reads the single CantidadAplicada row for this source kind, voucher and
// padded article, giving 0 when there is no row and converting a null value through Nz.
double CopiaComprobante::CantidadAplicadaOrigen()
{
    // What later vouchers applied of this line, for the source's own kind;
    // a line never applied has no row.
    AdoRecordset aplicacion;
    Abre(QStringLiteral("SELECT CantidadAplicada FROM VT_V_MV_INSUMOS_APLICACION WHERE TCO_ORIGEN = ")
             + Lit(Trim(p.TC)) + QStringLiteral(" AND IDCOMPROBANTEORIGEN = ") + Lit(Trim(p.SucNroLetra))
             + QStringLiteral(" AND IDARTICULO = ") + Lit(Rellena(recortado(LrcsInsumos, "IdArticulo"), 25)),
         aplicacion);
    const double aplicada = aplicacion.EOF_()
        ? 0.0
        : Utilidades::ACurrency(Nz(aplicacion.Valor(QStringLiteral("CantidadAplicada")))).aDouble();
    Cierra(aplicacion);
    // Eventos yields to the event loop once per lookup, which is why Ejecuta holds the copy slot
    // for the whole run.
    Eventos();
    return aplicada;
}
