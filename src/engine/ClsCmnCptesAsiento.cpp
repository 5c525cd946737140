// ClsCmnCptes: the accounting entry of a stock movement.
#include "engine/ClsCmnCptes.h"

#include "engine/CamposInsert.h"
#include "engine/ClsCmnCptesInterno.h"
#include "numbering/Stock.h"
#include "numbering/ast.h"
#include "platform/MSFlexGrid.h"

#include <QDateTime>
#include <algorithm>

using namespace motor;

namespace {

// One line of the entry. After step 8 the amount is never negative, because a negative total is
// stored as its opposite on the other side. Lines that end up at zero are still built, and the
// writing step skips them.
struct LineaAsiento {
    QString cuenta;
    int secuencia = 0;
    Moneda importe;
    QString lado;   // "D" / "H"
};

} // namespace

// Builds the SQL text of the entry's MV_ASIENTOS lines and returns it without running it. An empty
// result means no entry; mAsientoAbandonado tells a deliberate skip (false) from an entry that had
// to be given up (true). For a sale (TipoMov 99) TC is rewritten to "CMV" and the numbering call
// is given suc, Nro and letra. EsDebito is set here, and on success Secuencia is moved past the
// lines built.
QString ClsCmnCptes::GeneraAsientoStock(MSFlexGrid& grid, QString& eMotivoStock, QString& TC, QString& suc,
                                        QString& Nro, QString& letra, const QString& Fecha, bool& EsDebito,
                                        int TipoMov, int SoloRegistro, int& Secuencia)
{
    // Cleared on entry so that an abandonment from an earlier call is not reported for this one.
    // Only the register-type, numbering and error paths set it again.
    mAsientoAbandonado = false;
    // With entries per stock movement turned off, nothing is built and the result is not an
    // abandonment.
    if (!mAsientosXStock)
        return QString();

    QString resultado;
    // This is the grid column read as each row's unit value in step 6. Kind 5 and TC "RMC" read
    // column 17 instead.
    int columnaValor = 38;
    QString contraCuenta;
    QString detalle;
    QString tcVenta;
    QString cpteVenta;
    QString tipoReg;
    int mes = 0;
    int numero = 0;
    // Key "month|period|register type" into mUltimoNroAsiento, the last entry number handed out
    // per key. For example, March of period 2024 with type "V" gives "3|2024|V".
    QString claveNumero;
    // The entry's month, period and register type, as a condition on its lines.
    QString delMes;
    const QString periodo = QString::number(ModGlobal::gPeriodo);
    // article list: code (fitted) and amount, in order of first appearance
    QStringList articulos;
    QList<Moneda> importes;
    QHash<QString, int> indiceArticulo;
    QStringList cuentas;
    QList<Moneda> totales;
    QList<LineaAsiento> lineas;
    Moneda total;
    // Every step that decides there is no entry sets this flag and calls r.Termina(). The function
    // then returns an empty string at the end, whatever the run did.
    bool termina = false;
    // The number of the voucher's stored entry of the month, period and
    // register type; 0 when it has none there.
    const auto NumeroDelMes = [&] {
        AdoRecordset rs;
        Abre(QStringLiteral("SELECT [Numero Asiento] FROM MV_ASIENTOS  with(nolock)  WHERE TC = ") + Lit(Rellena(TC, 4))
                 + QStringLiteral(" AND SUCURSAL = ") + Lit(suc) + QStringLiteral(" AND NUMERO = ") + Lit(Nro)
                 + QStringLiteral(" AND LETRA = ") + Lit(letra) + delMes,
             rs);
        // No row gives 0. Otherwise the first column goes through Nz and Val. This depends on
        // delMes, which is only built in the month step, so both callers run after that step.
        const int n = rs.EOF_() ? 0 : static_cast<int>(vb::Val(Nz(rs.Valor(0))));
        Cierra(rs);
        return n;
    };

    // Each step's error goes to DB().TratamientoErrores(e). Ejecuta runs the steps below in order
    // and reports whether the run came to a normal end.
    PasoConReintento r([](const ErrVB& e) { return DB().TratamientoErrores(e); });
    const bool completo = r.Ejecuta({
        // 1. exclusions
        [&] {
            // Single quotes are stripped from the motive before it is used as a lookup key in step
            // 3 and written as CABNombre.
            eMotivoStock = Utilidades::Reemplaza(eMotivoStock, QStringLiteral("'"), QString());
            // Sales kinds produce no stock entry of their own unless this call is the sale's cost
            // entry (TipoMov 99). The "C" kinds never produce one. For example, TC "FC" with
            // TipoMov 1 ends here, while "FC" with 99 goes on.
            if (TipoMov != 99 && EnLista(TC, {"FC", "TK", "FKFC", "FP", "NC", "NCP", "ND"}))
                termina = true;
            else if (EnLista(TC, {"FCC", "FPC", "NCC", "LNCC", "NCCP", "NDC", "LNDC"}))
                termina = true;
            if (termina)
                r.Termina();
        },
        // 2. kind
        [&] {
            // The grid named "MSFlexGridDif" keeps the caller's motive and reverses the side. For
            // example, kind 3 on that grid gives EsDebito false, where another grid gives true.
            const bool esDif = Igual(grid.objectName(), QStringLiteral("MSFlexGridDif"));
            const auto porAjuste = [&](const char* clave, bool debito) {
                if (!esDif)
                    eMotivoStock = Cfg(QLatin1String(clave));
                EsDebito = esDif ? !debito : debito;
            };
            switch (TipoMov) {
            case 1: porAjuste("MotivoStockRemito", true); break;
            case 2: porAjuste("MotivoStockComodato", true); break;
            case 3: porAjuste("MotivoStockTransferencias", true); break;
            case 4: porAjuste("MotivoStockTransferencias", false); break;
            case 5:
                porAjuste("MotivoStockVelmora", false);
                columnaValor = 17;
                break;
            // A sale remembers its own voucher as the origin of the lines (TC_ORIGEN,
            // CPTE_ORIGEN). It takes its side from the sale kind, then becomes a "CMV" voucher
            // with a number asked from the numbering. Any other sale kind ends quietly.
            case 99: {
                tcVenta = TC;
                cpteVenta = suc + Nro + letra;
                if (EnLista(TC, {"FC", "TK", "TKFC", "FP", "ND"}))
                    EsDebito = true;
                else if (EnLista(TC, {"NC", "NCFP"}))
                    EsDebito = false;
                else {
                    termina = true;
                    r.Termina();
                    return;
                }
                TC = QStringLiteral("CMV");
                bool modifica = false;
                ast::Obtener_Nro_Comprobante(TC, suc, Nro, letra, modifica, true, QString(), QString(), false);
                break;
            }
            // Without a listed kind, "RMC" behaves like kind 5. "IR", "AJP" and "SI" go on the
            // credit side, and "VS" and "AJN" on the debit side. Any other kind is on the debit
            // side when ObtieneSignoComprobante(TC, false) returns 0.
            default:
                if (Igual(TC, QStringLiteral("RMC"))) {
                    porAjuste("MotivoStockVelmora", false);
                    columnaValor = 17;
                } else if (EnLista(TC, {"IR", "AJP", "SI"})) {
                    EsDebito = false;
                } else if (EnLista(TC, {"VS", "AJN"})) {
                    EsDebito = true;
                } else {
                    EsDebito = ObtieneSignoComprobante(TC, false) == 0;
                }
            }
        },
        // 3. counter-account and description
        [&] {
            // A sale's counter-account is the cost of goods of its sales reason; any other
            // movement's, the account of its stock reason.
            const bool venta = TipoMov == 99;
            // The motive is trimmed and passed through Rellena to 4 before it is matched against
            // the sales-reason or stock-reason table.
            AdoRecordset rs;
            Abre((venta ? QStringLiteral("SELECT V_TA_MotivoVta.IdMotivoVta, V_TA_MotivoVta.Descripcion, "
                                         "V_TA_Input_Ventas.COSTO_MERCADERIA FROM V_TA_Input_Ventas INNER JOIN "
                                         "V_TA_MotivoVta ON V_TA_Input_Ventas.IdMotivoVta = "
                                         "V_TA_MotivoVta.IdMotivoVta WHERE V_TA_MotivoVta.IdMotivoVta = ")
                        : QStringLiteral("SELECT CUENTACONTABLE, Descripcion FROM V_TA_MOTIVOSTOCK WHERE IDMOTIVOSTOCK = "))
                     + Lit(Rellena(Trim(eMotivoStock), 4)),
                 rs);
            // An unknown motive ends with no entry and no abandonment.
            if (rs.EOF_()) {
                Cierra(rs);
                termina = true;
                r.Termina();
                return;
            }
            contraCuenta =
                Trim(Nz(rs.Valor(venta ? QStringLiteral("COSTO_MERCADERIA") : QStringLiteral("CuentaContable"))));
            detalle = Nz(rs.Valor(QStringLiteral("Descripcion")));
            // Only a sale tells the operator about a missing account. A stock movement with an
            // empty account ends silently below.
            if (venta && contraCuenta.isEmpty()) {
                Cierra(rs);
                Operador::actual().MsgBox(QStringLiteral("No se puede generar el asiento de Costo de mercaderia!.. "
                                                         "no esta configurada la cuenta"),
                                          vb::vbInformation | vb::vbOKOnly, QStringLiteral("Aviso al Operador"));
                termina = true;
                r.Termina();
                return;
            }
            Cierra(rs);
            if (contraCuenta.isEmpty()) {
                termina = true;
                r.Termina();
            }
        },
        // 5. register type, month and duplicate check
        [&] {
            tipoReg = Stock::ObtieneTipoRegCont(TC);
            if (tipoReg.isEmpty()) {
                // Only a lookup the operator gave up gives no register type.
                mAsientoAbandonado = true;
                termina = true;
                r.Termina();
            }
        },
        [&] {
            // The month comes from Fecha. delMes must be built before the duplicate check, the
            // numbering and the UPDATE condition, because all three filter on it.
            mes = vb::CDate(Fecha).date().month();
            delMes = QStringLiteral(" AND Mes_Operativo = ") + Lit(QString::number(mes))
                + QStringLiteral(" AND PERIODO = ") + Lit(periodo) + QStringLiteral(" AND Tipo_Reg = ") + Lit(tipoReg);
        },
        // A voucher's entry is its lines of one month, period and register
        // type: one it has in another month does not stand for this one.
        [&] {
            // When the whole grid is posted (SoloRegistro 0), any stored entry of the voucher for
            // this month, period and type means it was already posted. The call then returns empty
            // without abandoning. Row-by-row calls go on and join that entry.
            if (SoloRegistro == 0 && NumeroDelMes() > 0) {
                termina = true;
                r.Termina();
            }
        },
        // 6. article amounts
        [&] {
            // Blank codes are skipped. A row's amount is its value column times column 7. Codes
            // are merged by Clave of their Rellena form, keeping first-appearance order. For
            // example, rows A 10×2, B 5×1, A 10×1 give articles [A, B] with amounts [30, 5].
            const auto agrega = [&](int fila) {
                const QString codigo = grid.TextMatrix(fila, 0);
                if (Blanco(codigo))
                    return;
                const QString ajustado = Rellena(codigo, 25);
                const Moneda importe = Cur(grid.TextMatrix(fila, columnaValor)) * Cur(grid.TextMatrix(fila, 7));
                const QString k = Clave(ajustado);
                auto it = indiceArticulo.constFind(k);
                if (it != indiceArticulo.constEnd()) {
                    importes[*it] += importe;
                } else {
                    indiceArticulo.insert(k, int(articulos.size()));
                    articulos << ajustado;
                    importes << importe;
                }
            };
            // Row 0 holds the titles, so a full pass starts at row 1. SoloRegistro > 0 is taken as
            // the single row to read.
            if (SoloRegistro == 0) {
                for (int fila = 1; fila < grid.Rows(); ++fila)
                    agrega(fila);
            } else {
                agrega(SoloRegistro);
            }
            // A grid with only blank codes, or a blank selected row, ends with no entry.
            if (articulos.isEmpty()) {
                termina = true;
                r.Termina();
            }
        },
        // 7. account totals: one read for the accounts of all the articles
        [&] {
            QHash<QString, QString> cuentaDe;
            AdoRecordset rs;
            // ListasIn splits the article codes into IN lists, and the query runs once per list.
            // The first account read for a code is kept. Codes with no account read are left out
            // of every total without notice.
            for (const QString& trozo : ListasIn(articulos, 0)) {
                Abre(QStringLiteral("select idarticulo, cuentacontableC from v_ma_articulos where idarticulo IN (")
                         + trozo + QStringLiteral(") and not cuentacontableC is null"),
                     rs);
                while (!rs.EOF_()) {
                    const QString k = Clave(Nz(rs.Valor(0)));
                    if (!cuentaDe.contains(k))
                        cuentaDe.insert(k, Nz(rs.Valor(1)));
                    rs.MoveNext();
                }
                Cierra(rs);
            }
            QHash<QString, int> indiceCuenta;
            for (qsizetype i = 0; i < articulos.size(); ++i) {
                const auto it = cuentaDe.constFind(Clave(articulos.at(i)));
                if (it == cuentaDe.constEnd())
                    continue;
                // Accounts are grouped without regard to case, and the spelling first met is kept.
                // For example, "1.1.5" with 30 and "1.1.5" again with 5 give one total of 35.
                const QString kc = it->toCaseFolded();
                auto ic = indiceCuenta.constFind(kc);
                if (ic == indiceCuenta.constEnd()) {
                    indiceCuenta.insert(kc, int(cuentas.size()));
                    cuentas << *it;
                    totales << importes.at(i);
                } else {
                    totales[*ic] += importes.at(i);
                }
            }
            // The accounts in the order a grouped read gives them.
            QList<int> orden(cuentas.size());
            std::iota(orden.begin(), orden.end(), 0);
            // stable_sort orders the accounts case-insensitively. Equal names keep the order in
            // which they were first met.
            std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) {
                return QString::compare(cuentas.at(a), cuentas.at(b), Qt::CaseInsensitive) < 0;
            });
            QStringList c2;
            QList<Moneda> t2;
            for (int i : orden) {
                c2 << cuentas.at(i);
                t2 << totales.at(i);
            }
            cuentas = c2;
            totales = t2;
        },
        // 8. lines; a balanced entry whose zero-amount lines are left out:
        // accounts that cancel out keep their lines without a counter-account one
        [&] {
            // If every account total is zero, the call ends with no entry. A nonzero sum is not
            // required; only one nonzero total is.
            total = Moneda();
            bool algunImporte = false;
            for (const Moneda& t : totales) {
                total += t;
                algunImporte = algunImporte || t != Moneda(0);
            }
            if (!algunImporte) {
                termina = true;
                r.Termina();
                return;
            }
            // The counter-account line carries the sum of all totals. Negative amounts move to the
            // other side. For example, with EsDebito true and totals [100, -30]: counter-account D
            // 70, first account H 100, second D 30, so debits and credits are both 100.
            const QString ladoContra = EsDebito ? QStringLiteral("D") : QStringLiteral("H");
            const QString ladoArticulos = EsDebito ? QStringLiteral("H") : QStringLiteral("D");
            const bool negativo = total < Moneda(0);
            // The counter-account line takes Secuencia, and the account lines take the next
            // numbers in order. Zero-amount lines keep their number even though they are not
            // written.
            int secuencia = Secuencia;
            lineas << LineaAsiento{contraCuenta, secuencia, negativo ? -total : total,
                                   negativo ? ladoArticulos : ladoContra};
            for (qsizetype i = 0; i < cuentas.size(); ++i) {
                ++secuencia;
                Moneda importe = totales.at(i);
                QString lado = ladoArticulos;
                if (importe < Moneda(0)) {
                    importe = -importe;
                    lado = ladoContra;
                }
                lineas << LineaAsiento{cuentas.at(i), secuencia, importe, lado};
            }
        },
        // entry number: taken only for an entry that is written
        [&] {
            claveNumero = QString::number(mes) + QLatin1Char('|') + periodo + QLatin1Char('|') + Trim(tipoReg);
            // Row by row, a voucher keeps one entry number whichever of its
            // rows comes first: a row whose voucher already has entry lines
            // of the same month, period and register type (an earlier row's,
            // or an earlier posting's) joins that entry, and the lines it adds
            // keep balancing with the rest. Numbers are counted per month,
            // period and register type: the voucher's lines of another month
            // stand under a number that belongs to another voucher here.
            numero = SoloRegistro > 0 ? NumeroDelMes() : 0;
            // A row joining an existing entry reuses its number, so no new number is taken and the
            // cache is not touched.
            if (numero > 0)
                return;
            // The numbering is given the last number this object handed out for the same month,
            // period and type, or 0 the first time. Storing the result below lets the next entry
            // of that key pass it on.
            numero = Stock::ObtieneNroAsiento(mes, periodo, tipoReg, mUltimoNroAsiento.value(claveNumero, 0));
            if (numero <= 0) {
                // The numbering could not be read: no entry without its number.
                mAsientoAbandonado = true;
                termina = true;
                r.Termina();
                return;
            }
            mUltimoNroAsiento.insert(claveNumero, numero);
        },
        [&] {
            // One timestamp and one set of header values are shared by every line of the entry.
            const QDateTime fechaHora = QDateTime::currentDateTime();
            const QString unegocio = UNegocioSQL();
            const QString caja = Trim(ModGlobal::gCaja);
            // An empty cash box is written as SQL NULL. Otherwise the trimmed value goes through
            // Rellena to 4.
            const QString idCajas = caja.isEmpty() ? QStringLiteral("NULL") : Lit(Rellena(caja, 4));
            const Moneda cabecera = total < Moneda(0) ? -total : total;
            QString texto;
            texto.reserve(600 * lineas.size());
            for (const LineaAsiento& linea : lineas) {
                // Zero lines are left out, so a counter-account whose total cancels out is never
                // written.
                if (linea.importe <= Moneda(0))
                    continue;
                CamposInsert campos(700);
                campos.Agrega(QLatin1String("Cuenta"), Lit(linea.cuenta));
                campos.Agrega(QLatin1String("Secuencia"), Lit(QString::number(linea.secuencia)));
                campos.Agrega(QLatin1String("Mes_Operativo"), Lit(QString::number(mes)));
                campos.Agrega(QLatin1String("[Numero Asiento]"), Lit(QString::number(numero)));
                campos.Agrega(QLatin1String("Fecha"), LitFecha(Fecha));
                campos.Agrega(QLatin1String("FechaSubDiario"), LitFecha(Fecha));
                campos.Agrega(QLatin1String("Detalle"), Lit(detalle));
                campos.Agrega(QLatin1String("TC"), Lit(TC));
                campos.Agrega(QLatin1String("SUCURSAL"), Lit(suc));
                campos.Agrega(QLatin1String("NUMERO"), Lit(Nro));
                campos.Agrega(QLatin1String("LETRA"), Lit(letra));
                campos.Agrega(QLatin1String("PERIODO"), Lit(periodo));
                campos.Agrega(QLatin1String("Tipo_Reg"), Lit(tipoReg));
                campos.Agrega(QLatin1String("[DEBE-HABER]"), Lit(linea.lado));
                campos.Agrega(QLatin1String("FechaHora_Grabacion"), LitFecha(fechaHora));
                campos.Agrega(QLatin1String("USUARIO_LOGEADO"), Lit(ModGlobal::gUsuarioLogeado));
                campos.Agrega(QLatin1String("Importe"), Num(linea.importe));
                campos.Agrega(QLatin1String("Moneda"), QStringLiteral("'   1'"));
                campos.Agrega(QLatin1String("Cotizacion"), QStringLiteral("1"));
                campos.Agrega(QLatin1String("CABImporte"), Num(cabecera));
                campos.Agrega(QLatin1String("CABCuenta"), Lit(Trim(contraCuenta)));
                campos.Agrega(QLatin1String("CABNombre"), Lit(eMotivoStock));
                campos.Agrega(QLatin1String("Unegocio"), unegocio);
                campos.Agrega(QLatin1String("IdCajas"), idCajas);
                // Only the cost entry of a sale records the original sale voucher on each line.
                if (TipoMov == 99) {
                    campos.Agrega(QLatin1String("TC_ORIGEN"), Lit(Rellena(Trim(tcVenta), 4)));
                    campos.Agrega(QLatin1String("CPTE_ORIGEN"), Lit(cpteVenta));
                }
                QString sentencia;
                // Row by row, a stored line with the same voucher, account, side, month, period,
                // type and number has the new amount added to it. This keeps one line per account
                // and side. Any other line is inserted.
                if (SoloRegistro > 0) {
                    const QString condicion = QStringLiteral(" WHERE TC = ") + Lit(Rellena(TC, 4))
                        + QStringLiteral(" AND SUCURSAL = ") + Lit(suc) + QStringLiteral(" AND NUMERO = ") + Lit(Nro)
                        + QStringLiteral(" AND LETRA = ") + Lit(letra) + QStringLiteral(" AND CUENTA = ")
                        + Lit(linea.cuenta) + QStringLiteral(" AND [DEBE-HABER] = ") + Lit(linea.lado) + delMes
                        + QStringLiteral(" AND [Numero Asiento] = ") + Lit(QString::number(numero));
                    AdoRecordset rs;
                    Abre(QStringLiteral("SELECT * FROM MV_ASIENTOS  with(nolock) ") + condicion, rs);
                    const bool existe = !rs.EOF_();
                    Cierra(rs);
                    if (existe)
                        sentencia = QStringLiteral("UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + ")
                            + Num(linea.importe) + condicion;
                }
                if (sentencia.isEmpty())
                    sentencia = campos.Insert(QLatin1String("INSERT INTO MV_ASIENTOS "));
                // Each statement is preceded by CRLF, so a non-empty result starts with a line
                // break.
                texto += QStringLiteral("\r\n");
                texto += sentencia;
            }
            resultado = texto;
            Secuencia = lineas.isEmpty() ? Secuencia : lineas.last().secuencia + 1;
        },
    });
    if (!completo) {
        // An error answer left the entry half made: the caller must not post
        // the movement without it.
        mAsientoAbandonado = true;
        return QString();
    }
    // Deliberate skips return empty here with mAsientoAbandonado left as the steps set it.
    if (termina)
        return QString();
    return resultado;
}
