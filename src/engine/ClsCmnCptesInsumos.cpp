// ClsCmnCptes: the production-input discharge of a posting run, written
// under an internal voucher of kind "PE".
#include "engine/ClsCmnCptes.h"

#include "engine/CamposInsert.h"
#include "engine/ClsCmnCptesInterno.h"
#include "numbering/Stock.h"
#include "numbering/ast.h"
#include "platform/MSFlexGrid.h"

#include <QSet>

using namespace motor;

namespace {

// The data of one input article as read from V_MA_ARTICULOS: description, cost and supplier
// account, kept as text; all three stay empty when the article is not found.
struct DatosInsumo {
    QString descripcion;
    QString costo;
    QString cuentaProveedor;
};

} // namespace

// Writes V_MV_STOCK rows under one "PE" voucher for every grid row whose article has inputs.
// Returns false when a step is given up, a statement fails or HayError is raised. Returns true
// when the run's kind or settings skip the discharge, or when there is nothing to discharge.
bool ClsCmnCptes::DescargaInsumos(Corrida& c)
{
    // These run kinds never discharge inputs and count as success.
    if (EnLista(c.TC, {"SPL", "AJP", "AJN", "OP"}))
        return true;
    bool apagada = false;
    // A setting of "SI" skips the discharge, as does a run whose cargaInsumos flag is set.
    if (!PasoCorrida(c, [&] { apagada = CfgSi(QStringLiteral("DescargaInsumosProduccion")); }))
        return false;
    if (apagada || c.cargaInsumos)
        return true;

    MSFlexGrid& g = c.grid;
    // The PE voucher's kind, branch and letter are fixed here. Its identifier is assigned only
    // when the first row that really discharges is reached.
    const QString tcPE = QStringLiteral("PE");
    QString sucursalPE = QStringLiteral("0001");
    QString letraPE = QStringLiteral("X");
    QString idPE;
    // Pass 3 keeps numbering after the earlier pass's rows. Any other pass starts again, and
    // because emite adds one before writing, its first row gets Secuencia 1.
    if (c.pasada != 3)
        c.secuencia = 0;

    // Which articles of the grid have inputs, in one read.
    QSet<QString> conInsumos;
    bool ok = PasoCorrida(c, [&] {
        // Cleared first so that a retried step does not keep codes from the failed attempt.
        conInsumos.clear();
        QStringList codigos;
        QSet<QString> vistos;
        // Row 0 of the grid is its header. Codes are deduplicated by Clave, so " ab" and "AB" are
        // asked for only once.
        for (int fila = 1; fila < g.Rows(); ++fila) {
            const QString codigo = Trim(g.TextMatrix(fila, 0));
            if (!codigo.isEmpty() && !vistos.contains(Clave(codigo))) {
                vistos.insert(Clave(codigo));
                codigos << codigo;
            }
        }
        AdoRecordset rs;
        // Each chunk holds codes fitted to 25 characters and quoted, at most as many as one IN (…)
        // takes.
        for (const QString& trozo : ListasIn(codigos, 25)) {
            Abre(QStringLiteral("SELECT DISTINCT IDARTICULO FROM V_MA_INSUMOS  with(nolock)  WHERE IDARTICULO IN (")
                     + trozo + QLatin1Char(')'),
                 rs);
            while (!rs.EOF_()) {
                // Stored under Clave so that later lookups with raw grid codes match whatever
                // their case or padding.
                conInsumos.insert(Clave(Nz(rs.Valor(0))));
                rs.MoveNext();
            }
            Cierra(rs);
        }
    });
    if (!ok)
        return false;
    // No article of the grid has inputs: nothing to discharge, no voucher to number.
    if (conInsumos.isEmpty())
        return true;

    QHash<QString, DatosInsumo> insumos;
    // Reads each input article at most once per call. An article that is not found is cached with
    // empty data, so it is not queried again.
    const auto datosInsumo = [&](const QString& codigo) -> DatosInsumo {
        const QString k = Clave(codigo);
        auto it = insumos.constFind(k);
        if (it != insumos.constEnd())
            return *it;
        AdoRecordset rs;
        Abre(QStringLiteral("SELECT TOP 1 DESCRIPCION, Costo, CUENTAPROVEEDOR FROM V_MA_ARTICULOS  with(nolock)  "
                            "WHERE LTRIM(RTRIM(IDARTICULO)) =")
                 + Lit(Trim(codigo)),
             rs);
        DatosInsumo d;
        if (!rs.EOF_()) {
            d.descripcion = Nz(rs.Valor(0));
            d.costo = Nz(rs.Valor(1));
            d.cuentaProveedor = Nz(rs.Valor(2));
        }
        Cierra(rs);
        insumos.insert(k, d);
        return d;
    };

    const int signo = c.signo;
    const Moneda s(signo);

    // One PE row. produccion: the produced-article row of a percentage line.
    struct FilaPE {
        bool produccion = false;
        int fila = 0;
        QString articulo;         // A (produced row) or C (input row)
        QString codigoLimpio;     // the entry's cleaned code (input rows)
        QString textoLibre;       // text of a free-text entry
        bool libre = false;
        bool conLote = false;
        QString lote;
        QString unidadEntrada;    // the entry's cleaned unit
        double base = 0;          // B
        bool porcentaje = false;
    };
    // The sequence is raised outside the step, so a retried step writes the same Secuencia again.
    // Returns true only when the step completed, the statement was accepted and no error was
    // raised.
    const auto emite = [&](const FilaPE& p) -> bool {
        bool fin = false;
        c.secuencia += 1;
        const bool seguir = PasoCorrida(c, [&] {
            const int f = p.fila;
            const auto celda = [&](int col) { return g.TextMatrix(f, col); };
            const QString A = Trim(celda(0));
            const QString U = Trim(celda(5));
            CamposInsert campos(900);
            campos.Agrega(QLatin1String("TC"), Lit(Rellena(tcPE, 4)));
            campos.Agrega(QLatin1String("IdComprobante"), Lit(idPE));
            if (!c.esCompras)
                campos.Agrega(QLatin1String("IdComplemento"), ComplementoSQL(c.IdComplemento));
            campos.Agrega(QLatin1String("Secuencia"), QString::number(static_cast<long long>(c.secuencia)));
            campos.Agrega(QLatin1String("Fecha"), c.LiteralFecha());
            // Pass 3 writes to the destination deposit. Other passes take column 6, or the run's
            // deposit when that is blank. A value that already ends in an apostrophe is treated as
            // quoted and goes in as is.
            if (c.pasada == 3) {
                campos.Agrega(QLatin1String("IdDeposito"), Rellena(c.IdDepositoDestino, 4));
            } else {
                QString d = Trim(celda(6));
                if (d.isEmpty())
                    d = c.IdDeposito;
                d = Rellena(d, 4);
                campos.Agrega(QLatin1String("IdDeposito"), d.endsWith(QLatin1Char('\'')) ? d : Lit(d));
            }
            DatosInsumo datos;
            // Only real input rows need article data; produced and free-text rows take theirs from
            // the grid or the entry.
            if (!p.produccion && !p.libre)
                datos = datosInsumo(p.codigoLimpio);
            campos.Agrega(QLatin1String("IdArticulo"),
                          Lit(Rellena(p.produccion ? A : Trim(p.articulo), 25)));
            QString descripcion;
            if (p.produccion)
                descripcion = Trim(celda(1));
            else if (p.libre)
                descripcion = p.textoLibre;
            else
                descripcion = SinApostrofos(Trim(datos.descripcion));
            campos.Agrega(QLatin1String("Descripcion"), Lit(descripcion));
            if (p.conLote)
                campos.Agrega(QLatin1String("NroLote"), Lit(Rellena(p.lote, 25)));
            if (p.produccion) {
                campos.Agrega(QLatin1String("IdUnidad"), Lit(Rellena(celda(5), 4)));
            } else {
                const QString u = Trim(p.unidadEntrada);
                campos.Agrega(QLatin1String("IdUnidad"), u.isEmpty() ? QStringLiteral("NULL") : Lit(Rellena(u, 4)));
            }

            Moneda cantidad;
            double equivalencia = 0;
            if (p.produccion) {
                // The produced row carries column 7 with the sign opposite to signo. For example,
                // column 7 "10" with signo 1 gives -10, and with signo -1 gives 10.
                cantidad = signo == -1 ? Cur(celda(7)) : -Cur(celda(7));
                const Moneda signoUd = signo == -1 ? Moneda(1) : Moneda(-1);
                // The unit quantity comes from column 74 with base unit column 41 when column 76
                // is true. Otherwise, if ConfirmaUDEquiv is "SI", it comes from column 10 and unit
                // column 9. Otherwise it is the quantity itself.
                if (ModGlobal::ValorLogico(Trim(celda(76)), true)) {
                    campos.Agrega(QLatin1String("CantidadUD"), Num(Cur(celda(74)) * signoUd));
                    campos.Agrega(QLatin1String("IdUnidadBase"), Lit(Rellena(Trim(celda(41)), 4)));
                } else if (CfgSi(QStringLiteral("ConfirmaUDEquiv"))) {
                    campos.Agrega(QLatin1String("CantidadUD"), Num(Cur(celda(10)) * signoUd));
                    campos.Agrega(QLatin1String("IdUnidadBase"), Lit(Rellena(Trim(celda(9)), 4)));
                } else {
                    campos.Agrega(QLatin1String("CantidadUd"), Num(cantidad));
                    campos.Agrega(QLatin1String("IdUnidadBase"), Lit(Rellena(Trim(celda(41)), 4)));
                }
            } else {
                // Input rows take signo times their base. For example, base 2.5 with signo -1
                // gives -2.5.
                cantidad = Moneda::desdeDouble(signo * p.base);
                double ud = signo * p.base;
                const QString unidad = Trim(p.unidadEntrada);
                // Only an entry unit that differs from the grid row's unit (column 5) is
                // converted. "/" multiplies by the coefficient and "*" divides by it; for example,
                // 3 with "/" and 12 gives 36. equivalencia stays 0 when there is no conversion.
                if (!Igual(unidad, U)) {
                    QString operador;
                    QString desde = unidad;
                    double coeficiente = 0;
                    bool sinUnidad = false;
                    // One that could not be read raises: the input is not discharged in its own unit.
                    if (Stock::EquivalenciasDelArticulo(Rellena(p.articulo, 25), U, operador, desde, coeficiente,
                                                        sinUnidad)) {
                        if (operador == QLatin1String("/")) {
                            ud *= coeficiente;
                            equivalencia = coeficiente;
                        } else if (operador == QLatin1String("*") && coeficiente != 0) {
                            ud /= coeficiente;
                            equivalencia = coeficiente;
                        }
                    }
                }
                campos.Agrega(QLatin1String("CantidadUd"), Num(ud));
                campos.Agrega(QLatin1String("IdUnidadBase"), Lit(Rellena(U, 4)));
            }
            campos.Agrega(QLatin1String("equiv_udbase"), Num(equivalencia));
            campos.Agrega(QLatin1String("Cantidad"), Num(cantidad));
            // The global box code is stripped of apostrophes in place, so later users see the
            // stripped value.
            if (!Blanco(ModGlobal::gCaja)) {
                ModGlobal::gCaja = SinApostrofos(ModGlobal::gCaja);
                campos.Agrega(QLatin1String("IdCaja"), Lit(Rellena(ModGlobal::gCaja, 4)));
            }
            QString cuenta = Trim(c.Cuenta);
            // A "PorDefault" account is resolved per row. Percentage lines take the produced
            // article's supplier account, and other rows take the input's. A blank result becomes
            // NULL, which leaves the column out.
            if (Igual(cuenta, QStringLiteral("PorDefault"))) {
                cuenta = p.porcentaje ? Trim(ArticuloDeCorrida(c, A).cuentaProveedor)
                                      : Trim(datosInsumo(p.codigoLimpio).cuentaProveedor);
                if (cuenta.isEmpty())
                    cuenta = QStringLiteral("NULL");
            }
            // The resolved account is left on the run for later steps.
            c.cuentaTrabajo = cuenta;
            if (!Igual(Trim(cuenta), QStringLiteral("NULL")))
                campos.Agrega(QLatin1String("CuentaProveedor"), Lit(cuenta));
            if (Igual(Trim(c.IdMotivoStock), QStringLiteral("NULL"))) {
                campos.Agrega(QLatin1String("IdMotivoStock"), QStringLiteral("NULL"));
            } else {
                // The stripped reason is kept in the run's state, not only in this row.
                c.IdMotivoStock = SinApostrofos(c.IdMotivoStock);
                campos.Agrega(QLatin1String("IdMotivoStock"), Lit(Rellena(Trim(c.IdMotivoStock), 4)));
            }
            campos.Agrega(QLatin1String("PrecioVenta"), QStringLiteral("0"));
            campos.Agrega(QLatin1String("Importe_S_iva"), QStringLiteral("0"));
            // The produced row's cost is column 38; an input row's cost is its article's cost,
            // which is 0 for free text.
            campos.Agrega(QLatin1String("Costo"), p.produccion ? Num(celda(38)) : Num(Cur(datos.costo)));
            campos.Agrega(QLatin1String("Tc_Origen"), Lit(c.TC));
            campos.Agrega(QLatin1String("IdComprobante_Origen"), Lit(c.SucNroLetra));
            campos.Agrega(QLatin1String("ControladoPor"), Lit(A));
            campos.Agrega(QLatin1String("Unegocio"), UNegocioSQL());
            campos.Agrega(QLatin1String("ARTMONEDA"), Lit(Rellena(c.ArtMoneda, 4)));
            campos.Agrega(QLatin1String("ARTCOTIZACION"), Num(c.ArtCotizacion));
            // When the origin kind comes from the grid, the run's TcOrigen is set from the first
            // four characters of column 34.
            if (c.tcOrigenGrilla)
                c.TcOrigen = Lit(Trim(celda(34).left(4)));
            if (!EmiteSentencia(c, campos.Insert(QLatin1String("INSERT INTO V_MV_STOCK")), 0))
                fin = true;
        });
        return seguir && !fin && !c.HayError;
    };

    const int filas = g.Rows();
    for (int fila = 1; fila < filas; ++fila) {
        bool saltea = false;
        Moneda Q;
        QString A;
        bool P = false;
        QList<RegCodigoCantidad> lista;
        ok = PasoCorrida(c, [&] {
            saltea = false;
            // Rows with a zero quantity in column 7 or an empty code discharge nothing.
            if (Cur(g.TextMatrix(fila, 7)) == Moneda(0) || g.TextMatrix(fila, 0).isEmpty()) {
                saltea = true;
                return;
            }
            A = Trim(g.TextMatrix(fila, 0));
            Q = Cur(g.TextMatrix(fila, 7));
            const QString c68 = g.TextMatrix(fila, 68);
            // Column 68 marks a percentage line, and an empty cell counts as false. On such lines
            // a positive column 74 replaces column 7 as the base quantity Q.
            P = c68.isEmpty() ? false : ModGlobal::ValorLogico(Trim(c68), true);
            if (P && Cur(g.TextMatrix(fila, 74)) > Moneda(0))
                Q = Cur(g.TextMatrix(fila, 74));
            // Articles outside the pre-read set, or whose procedencia is PRODUCCION, are skipped.
            if (!conInsumos.contains(Clave(A))
                || Igual(Trim(ArticuloDeCorrida(c, A).procedencia), QStringLiteral("PRODUCCION"))) {
                saltea = true;
                return;
            }
            // The inputs were there a moment ago: a false answer here is a read
            // the operator gave up, and the discharge would come out short.
            if (!Stock::IdArticuloTieneInsumos(A, lista, false)) {
                c.HayError = true;
                return;
            }
            // Numbered once, at the first row that really discharges, so a run without such rows
            // consumes no number.
            if (idPE.isEmpty()) {
                idPE = Stock::AsignarNumeroComprobante(tcPE, sucursalPE, letraPE);
                // No identifier: its lookup was given up; no row without one.
                if (Trim(idPE).isEmpty())
                    c.HayError = true;
            }
        });
        if (!ok || c.HayError)
            return false;
        if (saltea)
            continue;

        // A percentage line first writes its produced article's own row, then one row per input.
        if (P) {
            FilaPE p;
            p.produccion = true;
            p.porcentaje = true;
            p.fila = fila;
            if (!emite(p))
                return false;
        }
        for (const RegCodigoCantidad& entrada : lista) {
            FilaPE p;
            p.fila = fila;
            p.porcentaje = P;
            QString C;
            double I = 0;
            QList<RegCodigoCantidad> lotes;
            bool conLotes = false;
            bool omite = false;
            ok = PasoCorrida(c, [&] {
                omite = false;
                // An entry whose code cleans to nothing is skipped. A leading "*" makes a
                // free-text entry: the rest becomes its description and "*" its article code.
                C = ModGlobal::LimpiarTexto(entrada.Codigo);
                if (C.isEmpty()) {
                    omite = true;
                    return;
                }
                p.codigoLimpio = C;
                if (C.startsWith(QLatin1Char('*'))) {
                    p.libre = true;
                    p.textoLibre = C.mid(1);
                    C = QStringLiteral("*");
                }
                // For example, with Q 4 and an entry quantity of 25, a percentage line gives 4 ×
                // 25 / 100 = 1, and any other line gives 100.
                I = P ? Q.aDouble() * entrada.Cantidad / 100.0 : Q.aDouble() * entrada.Cantidad;
                if (!p.libre) {
                    QString codigo = C;
                    AdoRecordset rs;
                    bool porBarra = false;
                    QString descripcion, udBase, lote;
                    double cantidad = 0;
                    Moneda precio;
                    int aviso = 0;
                    // An entry whose article is not found is skipped. For one that is found, the
                    // code the lookup answers with replaces C.
                    if (!ModGlobal::BuscarArticulo(codigo, rs, true, porBarra, descripcion, QString(), udBase,
                                                   QString(), cantidad, precio, lote, QString(), aviso)) {
                        omite = true;
                        return;
                    }
                    Cierra(rs);
                    C = codigo;
                }
                // Lots that could not be read raise: the input is not discharged without them.
                conLotes = Stock::LotesDelArticulo(C, Utilidades::SinComillas(c.IdDeposito), lotes, I);
            });
            if (!ok)
                return false;
            if (omite)
                continue;
            p.articulo = C;
            p.unidadEntrada = ModGlobal::LimpiarTexto(entrada.Unidad);
            // With lots, one row is written per lot with that lot's quantity as its base; without
            // them, one row is written with I.
            if (conLotes) {
                for (const RegCodigoCantidad& lote : lotes) {
                    // Each lot row copies the entry's fields and sets only its own lot and
                    // quantity.
                    FilaPE pl = p;
                    pl.conLote = true;
                    pl.lote = Utilidades::ATexto(lote.Codigo);
                    pl.base = Dbl(Utilidades::ATexto(lote.Cantidad));
                    if (!emite(pl))
                        return false;
                }
            } else {
                p.base = I;
                if (!emite(p))
                    return false;
            }
        }
    }

    // The numbering is updated only when rows were written and an identifier exists. The
    // identifier is read as branch (characters 0–3), number (4–11) and letter (12). For example,
    // number "00000041" is stored as " 42".
    if (c.secuencia > 0 && !Trim(idPE).isEmpty()) {
        ok = PasoCorrida(c, [&] {
            QString tc = tcPE;
            QString letra = idPE.mid(12, 1);
            const QString numero = QLatin1Char(' ') + QString::number(static_cast<long long>(vb::Val(idPE.mid(4, 8))) + 1);
            QString sentencias;
            ast::ActualizaNumeracionComprobante(tc, QStringLiteral("STOCK"), idPE.mid(0, 4), numero, letra, true,
                                                sentencias, false, false);
            // The numbering statements are appended to the run's pending SQL after a carriage
            // return.
            c.SqlTemp += QLatin1Char('\r');
            c.SqlTemp += sentencias;
        });
        if (!ok)
            return false;
    }
    return true;
}
