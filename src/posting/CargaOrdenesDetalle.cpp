/*
 * Loads the ticked purchase orders into the two receiving grids. MSFlexGrid1 gets each order's
 * header, article lines, tasks and observations; MSFlexGrid2 gets their sums by article, task or
 * observation. CargaDetalleOC empties the load's state in ContextoRecepcion, then runs PasoDetalle
 * and then PasoConsolidado for each ticked order. PasoDetalle records in mOmitidas which reads and
 * which lines the operator went past, and PasoConsolidado reads that record to leave the same
 * things out. Reads go through Recorre and Lee and steps through Paso, whose false ends the load.
 */
#include "posting/CargaOrdenesDetalle.h"

#include "data/DB_Dll.h"
#include "numbering/Stock.h"
#include "platform/AdoRecordset.h"
#include "platform/FalloDeLectura.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/ContextoRecepcion.h"
#include "posting/GrillasDetalle.h"
#include "posting/ScriptRecepcion.h"
#include "startup/ModGlobal.h"

#include <QStringBuilder>
#include <functional>

using G = GrillasDetalle;

namespace {

// The value between the apostrophes of a fixed piece: apostrophes doubled.
QString Dentro(const QString& valor)
{
    // An apostrophe inside a value is doubled so that it stays within the quotes: PO'S becomes
    // PO''S.
    QString v = valor;
    return v.replace(QLatin1Char('\''), QStringLiteral("''"));
}

QString Nz(const AdoRecordset& rs, const QString& campo)
{
    return Utilidades::NzTexto(rs.Valor(campo));
}

QString NzTrim(const AdoRecordset& rs, const QString& campo)
{
    return vb::Trim(Nz(rs, campo));
}

QString Flag(const QVariant& v)
{
    // A Null flag column reads as off; any other value is judged by G::Bandera. The cell always
    // gets "1" or "0".
    if (v.isNull())
        return QStringLiteral("0");
    return G::Bandera(Utilidades::NzTexto(v)) ? QStringLiteral("1") : QStringLiteral("0");
}

QString SerieEnCeros(const QString& s)
{
    // Every digit from 1 to 9 becomes 0 and every other character stays: "AB-1204" gives
    // "AB-0000".
    QString r = s;
    for (QChar& ch : r)
        if (ch >= QLatin1Char('1') && ch <= QLatin1Char('9'))
            ch = QLatin1Char('0');
    return r;
}

} // namespace

QString CargaOrdenesDetalle::FiltroProveedor() const
{
    return FiltroCuenta(c.Texto(QStringLiteral("CUENTA")));
}

QString CargaOrdenesDetalle::FiltroCuenta(const QString& cuenta)
{
    // A blank or blank-only account adds no condition, so the lines of every supplier of the order
    // are read. The test trims, but the value placed in the quotes is not trimmed.
    if (vb::Trim(cuenta).isEmpty())
        return QString();
    // An account P01 gives " AND CUENTA = 'P01' ". The surrounding spaces let the piece be
    // appended directly after another condition.
    return QStringLiteral(" AND CUENTA = '") % Dentro(cuenta) % QStringLiteral("' ");
}

QString CargaOrdenesDetalle::CondicionLineas(const QString& idOrden, const QString& cuenta)
{
    return QStringLiteral("TC = 'OC' AND IDCOMPROBANTE = '") % Dentro(idOrden) % QStringLiteral("' ")
           % FiltroCuenta(cuenta);
}

QString CargaOrdenesDetalle::LecturaLineas(const QString& idOrden, const QString& cuenta, const QString& columnas,
                                           bool sinEsperar)
{
    // Rows that share the grouping columns become one row: IMPORTE, CANTIDAD and RECEPCIONADO are
    // summed (a Null received counts as 0), and LINEAS counts the rows merged. columnas goes in
    // right after LINEAS, and sinEsperar adds with(nolock).
    return QStringLiteral("SELECT IDARTICULO,DESCRIPCION,IDUNIDAD,SUM(IMPORTE) AS IMPORTE , nro_serie, nro_lote, "
                          "IdUnidadBase,Equiv_UdBase, SUM(cantidad) AS CANTIDAD,SUM(ISNULL(recepcionado,0)) AS "
                          "RECEPCIONADO, COUNT(*) AS LINEAS")
           % columnas % QStringLiteral(" FROM C_MV_CPTEINSUMOS ")
           % (sinEsperar ? QStringLiteral(" with(nolock) ") : QString()) % QStringLiteral("WHERE ")
           % CondicionLineas(idOrden, cuenta) % AgrupaYOrdenaFilas();
}

QString CargaOrdenesDetalle::AgrupaYOrdenaFilas()
{
    // The GROUP BY lists every column of LecturaLineas's select that is not summed. The ORDER BY
    // puts the grid in description order first.
    return QStringLiteral(" GROUP BY IDARTICULO,DESCRIPCION,IDUNIDAD,nro_serie, nro_lote,IdUnidadBase,Equiv_UdBase "
                          "ORDER BY DESCRIPCION,IDARTICULO,IDUNIDAD,nro_serie,nro_lote,IdUnidadBase,Equiv_UdBase");
}

Moneda CargaOrdenesDetalle::Pendiente(const Moneda& cantidad, const Moneda& recibido)
{
    // What remains to receive never shows as negative: 10 ordered and 4 received give 6; 10 and 12
    // give 0.
    const Moneda pendiente = cantidad - recibido;
    return pendiente < Moneda(0) ? Moneda(0) : pendiente;
}

QString CargaOrdenesDetalle::LecturaPedidosPesable(const QString& idOrden, const QString& filtro,
                                                  const QString& articulo25, const QString& unidad4)
{
    // The total ordered of one article in one unit across the whole order, with the supplier
    // filter applied. The caller passes the codes already padded to 25 and 4 characters.
    return QStringLiteral("SELECT SUM(Cantidad) AS Pedidos FROM C_MV_CPTEINSUMOS with(nolock) WHERE TC = 'OC' AND "
                          "IDCOMPROBANTE = '")
           % Dentro(idOrden) % QStringLiteral("' ") % filtro % QStringLiteral(" AND idunidad = '") % Dentro(unidad4)
           % QStringLiteral("' AND IDARTICULO = '") % Dentro(articulo25) % QStringLiteral("'");
}

QString CargaOrdenesDetalle::LecturaRecibidoPesable(const QString& idOrden, const QString& articulo25,
                                                   const QString& unidad4)
{
    // The total already received of that article and unit, from the stock rows of receiving
    // reports that name this order as their origin. Annulled rows (anulado not 0) are left out,
    // and no supplier filter applies.
    return QStringLiteral("SELECT SUM(CANTIDAD) AS Recibido FROM V_MV_STOCK with(nolock) WHERE TC = 'IR' AND "
                          "TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN = '")
           % Dentro(idOrden) % QStringLiteral("' AND IDARTICULO = '") % Dentro(articulo25)
           % QStringLiteral("' AND IDUNIDAD = '") % Dentro(unidad4) % QStringLiteral("' AND anulado = 0");
}

bool CargaOrdenesDetalle::Paso(const std::function<void()>& paso)
{
    // False means the operator chose to leave, and every caller up to CargaDetalleOC returns at
    // once.
    return PasoConReintento([](const ErrVB& e) {
               // Left at the lock's box: the operator answered there; the load ends without a box of its own.
               return FalloDeLectura::Respuesta(e);
           })
        .Ejecuta({paso});
}

bool CargaOrdenesDetalle::CargaDetalleOC()
{
    // The account filter comes from the header's CUENTA text and applies to every order of the
    // load.
    const QString cuenta = c.Texto(QStringLiteral("CUENTA"));
    const QString filtro = FiltroCuenta(cuenta);
    // Each load starts from nothing: the consolidation index, the unit equivalence cache and the
    // context's per-row keys and read records are emptied before the first order.
    mIndice.Limpia();
    mEquivalencias.clear();
    c.ClavesCarga.clear();
    c.CantidadesDeVenta.clear();
    c.LineasLeidas.Vacia();
    c.Importadas.Vacia();
    bool alguna = false;
    bool sigue = true;
    // The orders ticked for this load (one it leaves half-way still stands for them).
    const QStringList marcadas = c.OrdenesMarcadas();
    // With no list, or nothing ticked, alguna stays false and the notice below is shown.
    const int items = c.LvwOC ? c.LvwOC->ListItemsCount() : 0;
    for (int i = 1; i <= items && sigue; ++i) {
        ListItem* item = c.LvwOC->ListItems(i);
        if (item && item->Checked()) {
            // Column 2 of the order list holds the order's number.
            const QString idOrden = item->SubItems(2);
            alguna = true;
            // An order's consolidated pass runs only after its detail pass, which fills mOmitidas
            // for it. A false from either ends the loop, and the later ticked orders are left
            // unread.
            sigue = PasoDetalle(idOrden, cuenta) && PasoConsolidado(idOrden, filtro);
        }
        // Runs for every list item, ticked or not.
        Operador::actual().ProcesaEventos();
    }
    // What a save may post: these orders' lines, while they are the ones ticked, and only when
    // every order was read to its end (a load left half-way posts nothing of what it read).
    if (alguna && sigue)
        c.Cargado.CargaOrdenes(marcadas);
    else
        c.Cargado.Vacia();
    if (!alguna) {
        Operador::actual().MsgBox(
            QStringLiteral("No se han encontrado Ordenes de Compras seleccionadas para realizar la segunda instancia "
                           "del proceso de Recepción."),
            vb::vbInformation, QStringLiteral("Aviso al Usuario"));
    }

    MSFlexGrid& g1 = *c.MSFlexGrid1;
    MSFlexGrid& g2 = *c.MSFlexGrid2;
    // The cursor goes to the quantity column of row 2 when the grid has more than two rows, else
    // to row 1.
    g1.MueveA(g1.Rows() > 2 ? 2 : 1, G::cCantidad);
    G::OrdenaConsolidado(g2);
    g2.MueveA(g2.Rows() > 2 ? 2 : 1, G::kCantidad);
    // True only when at least one order was ticked and the operator never chose to leave.
    return alguna && sigue;
}

bool CargaOrdenesDetalle::Lee(const QString& sql, AdoRecordset& rs, bool& leida)
{
    leida = false;
    if (!Paso([&] { ModGlobal::gDB().AbrirLectura(sql, rs); }))
        return false;
    // leida tells an open recordset from a read the operator went past: when Paso returns true
    // after an ignored failure, the recordset is not open and leida stays false.
    leida = rs.State() == ado::adStateOpen;
    return true;
}

bool CargaOrdenesDetalle::Recorre(const QString& sql, bool& leida, const std::function<bool(AdoRecordset&)>& fila,
                                  bool* entera)
{
    AdoRecordset rs;
    if (!Lee(sql, rs, leida))
        return false;
    bool sigue = true;
    // Paso wraps the whole walk. A row callback that returns false stops it before MoveNext; an
    // ignored failure part-way ends the walk with true but leaves the recordset short of EOF.
    if (leida)
        sigue = Paso([&] {
            while (sigue && !rs.EOF_()) {
                sigue = fila(rs);
                if (sigue)
                    rs.MoveNext();
            }
        }) && sigue;
    // entera is set only when the read was open, nobody chose to leave and the last row was
    // passed. This is how a caller knows that the whole read went through the callback.
    if (entera)
        *entera = leida && sigue && rs.EOF_();
    // Closed whenever Lee succeeded, whether or not the walk finished.
    ModGlobal::gDB().CierraRecordset(rs);
    return sigue;
}

QString CargaOrdenesDetalle::ClaveConsolidada(const AdoRecordset& rs)
{
    // Trimmed and upper-cased, so "a1 ", "Tornillo", "un" gives "A1|TORNILLO|UN", as "A1",
    // "TORNILLO", "UN" does. The key matches detail lines to the rows of the consolidated read,
    // which groups by these three columns.
    return NzTrim(rs, QStringLiteral("IDARTICULO")).toUpper() % QLatin1Char('|')
           % NzTrim(rs, QStringLiteral("DESCRIPCION")).toUpper() % QLatin1Char('|')
           % NzTrim(rs, QStringLiteral("IDUNIDAD")).toUpper();
}

bool CargaOrdenesDetalle::PasoDetalle(const QString& idOrden, const QString& cuenta)
{
    const QString filtro = FiltroCuenta(cuenta);
    MSFlexGrid& g = *c.MSFlexGrid1;
    // The record of what this order's detail pass leaves out starts empty for each order.
    mOmitidas = Omisiones();
    if (!Paso([&] { G::EscribeCabeceraOrden(g, QStringLiteral("OC"), idOrden); }))
        return false;

    bool leida = false;
    bool entera = false;
    bool sinFila = false;   // a row the operator went past without placing it (Ignorar)
    c.LineasLeidas.Empieza(idOrden, cuenta);
    if (!Recorre(LecturaLineas(idOrden, cuenta),
                 leida, [&](AdoRecordset& rs) {
                     // What the row stands for, as read now, whatever becomes of it in the grid.
                     c.LineasLeidas.Anota(idOrden, rs);
                     // The row count before the line shows afterwards whether FilaArticulo left a
                     // row, because its failure path removes the row it added.
                     const int filas = g.Rows();
                     bool hecha = false;
                     if (!Paso([&] {
                             FilaArticulo(rs, idOrden, filtro);
                             hecha = true;
                         }))
                         return false;
                     // A single ignored line keeps the order from being marked complete below.
                     sinFila = sinFila || !hecha;
                     // A line left out of this grid is left out of the consolidated one too.
                     const QString clave = ClaveConsolidada(rs);
                     // A line that reached the grid marks its key as loaded. For a line that did
                     // not, its quantity still to receive (ordered minus received) is added up per
                     // key, for PasoConsolidado to subtract or skip.
                     if (g.Rows() > filas)
                         mOmitidas.cargadas.insert(clave);
                     else
                         mOmitidas.pendientes[clave] += Utilidades::ACurrency(Nz(rs, QStringLiteral("CANTIDAD")))
                                                        - Utilidades::ACurrency(Nz(rs, QStringLiteral("RECEPCIONADO")));
                     return true;
                 },
                 &entera))
        return false;
    // When the operator went past the lines read as a whole, the consolidated pass skips articles
    // for this order.
    mOmitidas.articulos = !leida;
    // The grid stands for the whole order only when every row read was placed as it should.
    if (entera && !sinFila)
        c.LineasLeidas.Completa(idOrden);

    // Tasks use the same order and supplier filter and become type "S" rows. Lee resets leida for
    // this read.
    if (!Recorre(QStringLiteral("SELECT IDTAREA,DESCRIPCION,SUM(HORAS) AS HORAS, SUM(VALORHORA) AS VALORHORA FROM "
                                "C_MV_CPTETAREAS  with(nolock) WHERE TC = 'OC' AND IDCOMPROBANTE = '")
                     % Dentro(idOrden) % QStringLiteral("'") % filtro
                     % QStringLiteral(" GROUP BY IDTAREA,DESCRIPCION ORDER BY IDTAREA"),
                 leida, [&](AdoRecordset& rs) {
                     const int f = G::AgregaFila(g);
                     G::Pinta(g, f, G::cTC, G::ColorServicios);
                     G::Pinta(g, f, G::cNumero, G::ColorServicios);
                     G::Pinta(g, f, G::cCantidad, G::ColorSinDatos);
                     g.setTextMatrix(f, G::cCodigo, NzTrim(rs, QStringLiteral("IDTAREA")));
                     g.setTextMatrix(f, G::cDescripcion, NzTrim(rs, QStringLiteral("DESCRIPCION")));
                     g.setTextMatrix(f, G::cUD, QString());
                     // The summed HORAS is divided by 60 for the Pedido column, so 90 gives 1.5.
                     const double horas = Utilidades::ACurrency(Nz(rs, QStringLiteral("HORAS"))).aDouble() / 60.0;
                     g.setTextMatrix(f, G::cPedido, Moneda::desdeDouble(horas).aTexto());
                     g.setTextMatrix(f, G::cImporte, NzTrim(rs, QStringLiteral("VALORHORA")));
                     g.setTextMatrix(f, G::cTipo, QStringLiteral("S"));
                     return true;
                 }))
        return false;
    mOmitidas.tareas = !leida;

    // Observations become type "T" rows, with no code, unit or requested quantity.
    if (!Recorre(QStringLiteral("SELECT * FROM C_MV_CPTE_OBSERV  with(nolock) WHERE TC = 'OC' AND IDCOMPROBANTE = '")
                     % Dentro(idOrden) % QStringLiteral("'") % filtro,
                 leida, [&](AdoRecordset& rs) {
                     const int f = G::AgregaFila(g);
                     G::Pinta(g, f, G::cTC, G::ColorOtros);
                     G::Pinta(g, f, G::cNumero, G::ColorOtros);
                     G::Pinta(g, f, G::cCantidad, G::ColorSinDatos);
                     g.setTextMatrix(f, G::cCodigo, QString());
                     g.setTextMatrix(f, G::cDescripcion, NzTrim(rs, QStringLiteral("Observacion")));
                     g.setTextMatrix(f, G::cUD, QString());
                     g.setTextMatrix(f, G::cPedido, QString());
                     g.setTextMatrix(f, G::cImporte, NzTrim(rs, QStringLiteral("Importe")));
                     g.setTextMatrix(f, G::cTipo, QStringLiteral("T"));
                     return true;
                 }))
        return false;
    mOmitidas.observaciones = !leida;
    return true;
}

void CargaOrdenesDetalle::FilaArticulo(AdoRecordset& rs, const QString& idOrden, const QString& filtro)
{
    MSFlexGrid& g = *c.MSFlexGrid1;
    DB_Dll& db = ModGlobal::gDB();
    // The row is added before anything is read, so the guard below knows which row and which key
    // to drop.
    const int f = G::AgregaFila(g);
    // A line that fails half-way leaves no half row behind: Reintentar builds it
    // again, Ignorar goes on without it.
    struct Deshace {
        MSFlexGrid& g;
        QHash<int, QString>& claves;
        int fila;
        bool completa = false;
        // Runs on every way out, an ErrVB thrown by a read included. Unless the last step marked
        // the row complete, it removes the row's key and cuts the grid back to fila rows, which
        // drops the new row.
        ~Deshace()
        {
            if (completa)
                return;
            claves.remove(fila);
            g.setRows(fila);
        }
    } deshace{g, c.ClavesCarga, f};
    G::Pinta(g, f, G::cTC, G::ColorArticulos);
    G::Pinta(g, f, G::cNumero, G::ColorArticulos);
    G::Pinta(g, f, G::cCantidad, G::ColorEditables);
    const QString codigo = NzTrim(rs, QStringLiteral("IDARTICULO"));
    g.setTextMatrix(f, G::cCodigo, codigo);
    // The line's key is kept in the context by grid row.
    c.ClavesCarga.insert(f, ScriptRecepcion::ClaveLineaOrden(rs));
    // Article lookups below use the code padded to 25 characters.
    const QString codigo25 = Utilidades::RellenaCodigo(codigo, 25);

    AdoRecordset art;
    db.AbrirLectura(QStringLiteral("SELECT * FROM V_MA_ARTICULOS  with(nolock) WHERE IDARTICULO = '")
                        % Dentro(codigo25) % QStringLiteral("'"),
                    art);
    // An article missing from V_MA_ARTICULOS leaves a row with only its colours, code and serial,
    // and that row still counts as placed.
    if (!art.EOF_()) {
        const QString unidad = NzTrim(rs, QStringLiteral("IDUNIDAD"));
        g.setTextMatrix(f, G::cDescripcion, NzTrim(rs, QStringLiteral("DESCRIPCION")));
        g.setTextMatrix(f, G::cUD, unidad);
        // Pedido shows the line's ordered quantity less what was received, floored at zero by
        // Pendiente.
        g.setTextMatrix(f, G::cPedido, Pendiente(Utilidades::ACurrency(Nz(rs, QStringLiteral("CANTIDAD"))),
                                                 Utilidades::ACurrency(Nz(rs, QStringLiteral("RECEPCIONADO"))))
                                           .aTexto());
        g.setTextMatrix(f, G::cImporte, NzTrim(rs, QStringLiteral("IMPORTE")));
        g.setTextMatrix(f, G::cTipo, QStringLiteral("A"));
        g.setTextMatrix(f, G::cPideLote, Flag(art.Valor(QStringLiteral("UsaLote"))));
        g.setTextMatrix(f, G::cPideSerie, Flag(art.Valor(QStringLiteral("UsaSerie"))));
        g.setTextMatrix(f, G::cNroLote, NzTrim(rs, QStringLiteral("nro_lote")));
        g.setTextMatrix(f, G::cPerecedero, Flag(art.Valor(QStringLiteral("Perecedero"))));
        g.setTextMatrix(f, G::cPideTalle, Flag(art.Valor(QStringLiteral("UsaTalle"))));
        g.setTextMatrix(f, G::cInsumosPorPorcentaje, Flag(art.Valor(QStringLiteral("InsumosPorPorcentaje"))));
        // cUdsXBl first gets the stored Equiv_UdBase; an equivalence found below overwrites it
        // with the coefficient.
        const QString udBase = Nz(rs, QStringLiteral("IdUnidadBase"));
        g.setTextMatrix(f, G::cUdVta, udBase);
        g.setTextMatrix(f, G::cUdsXBl, Nz(rs, QStringLiteral("Equiv_UdBase")));
        const QVariant pesableValor = art.Valor(QStringLiteral("pesable"));
        // The cell keeps the raw pesable text, while the pesable flag below is judged by
        // G::Bandera. A Null value gives "0" and counts as not pesable.
        g.setTextMatrix(f, G::cPesable,
                        pesableValor.isNull() ? QStringLiteral("0") : Utilidades::NzTexto(pesableValor));
        const bool pesable = !pesableValor.isNull() && G::Bandera(Utilidades::NzTexto(pesableValor));

        // Unit equivalence between the line's unit and its base unit, looked
        // up once per load for each article, unit and base unit.
        const ClaveEquivalencia claveEquivalencia(codigo25, unidad, udBase);
        // The cache is keyed on article, unit and base unit and is emptied by CargaDetalleOC, so
        // each combination is asked once per load. A failed lookup stores nothing, so Reintentar
        // asks again.
        auto equivalencia = mEquivalencias.constFind(claveEquivalencia);
        if (equivalencia == mEquivalencias.constEnd()) {
            Equivalencia e;
            QString base = udBase;
            bool sinUnidad = false;
            try {
                e.tiene = Stock::EquivalenciasDelArticulo(codigo25, unidad, e.operador, base, e.coeficiente, sinUnidad);
            } catch (const ErrVB& err) {
                // Without it the line would be loaded in the wrong unit: it is not loaded.
                QString causa = vb::Trim(err.Description);
                // Trailing full stops are dropped from the cause: "Tabla ocupada.." becomes "Tabla
                // ocupada".
                while (causa.endsWith(QLatin1Char('.')))
                    causa.chop(1);
                // Left at the lock's box, it stays so: the load ends without another box.
                ErrVB linea(err.Number,
                            QStringLiteral("No se pudo leer la equivalencia de unidades del artículo ") + codigo
                                + QStringLiteral(" (") + causa + QStringLiteral("); la línea no se cargó."),
                            err.Source);
                // The new error keeps the caught one's number, source and Motivo, so only its
                // description changes. As it leaves the function, the guard removes the row.
                linea.Motivo = err.Motivo;
                throw linea;
            }
            equivalencia = mEquivalencias.insert(claveEquivalencia, e);
        }
        const QString operador = equivalencia->operador;
        const double coeficiente = equivalencia->coeficiente;
        if (equivalencia->tiene) {
            g.setTextMatrix(f, G::cCantUdVta, QStringLiteral("0"));
            g.setTextMatrix(f, G::cTipoCoeficiente, operador);
            // With an equivalence, cTipoCoeficiente gets the operator text Stock returned, and the
            // units per base unit show the coefficient.
            g.setTextMatrix(f, G::cUdsXBl, Moneda::desdeDouble(coeficiente).aTexto());
            if (pesable) {
                // For a pesable article the pending amount is recomputed from two sums over the
                // whole order, in the line's unit taken from the grid and padded to 4 characters.
                const QString ud4 = Utilidades::RellenaCodigo(vb::Trim(g.TextMatrix(f, G::cUD)), 4);
                AdoRecordset r;
                db.AbrirLectura(LecturaRecibidoPesable(idOrden, codigo25, ud4), r);
                const Moneda recibido = r.EOF_() ? Moneda(0) : Utilidades::ACurrency(Nz(r, QStringLiteral("Recibido")));
                db.CierraRecordset(r);
                db.AbrirLectura(LecturaPedidosPesable(idOrden, filtro, codigo25, ud4), r);
                const Moneda pedidos = r.EOF_() ? Moneda(0) : Utilidades::ACurrency(Nz(r, QStringLiteral("Pedidos")));
                db.CierraRecordset(r);
                // This replaces the per-line pending written above. The difference is written as
                // it comes: 5 ordered and 7 received give -2.
                g.setTextMatrix(f, G::cPedido, (pedidos - recibido).aTexto());
            }
        } else {
            g.setTextMatrix(f, G::cCantUdVta, QStringLiteral("0"));
            // Without an equivalence the coefficient type is "1", and the units per base unit keep
            // Equiv_UdBase.
            g.setTextMatrix(f, G::cTipoCoeficiente, QStringLiteral("1"));
        }
        // The sale-unit quantity is painted editable only for a pesable article whose sale unit
        // differs from its line unit, compared on trimmed text.
        if (!G::Iguales(vb::Trim(g.TextMatrix(f, G::cUdVta)), vb::Trim(g.TextMatrix(f, G::cUD))) && pesable)
            G::Pinta(g, f, G::cCantUdVta, G::ColorEditables);
    }
    db.CierraRecordset(art);
    // The serial is written with its digits turned to zeros, even when the article was not found.
    g.setTextMatrix(f, G::cNroSerie, SerieEnCeros(vb::Trim(Nz(rs, QStringLiteral("nro_serie")))));
    // Reached only when nothing above threw, so the guard keeps the row.
    deshace.completa = true;
}

bool CargaOrdenesDetalle::PasoConsolidado(const QString& idOrden, const QString& filtro)
{
    MSFlexGrid& g = *c.MSFlexGrid2;
    if (!Paso([&] { G::EscribeTituloConsolidado(g); }))
        return false;
    // The query-mode flag is passed to every AcumulaConsolidado call below.
    const bool consulta = *c.mConsulta;
    const QString colorArticulos = QString::number(G::ColorArticulos);
    const QString colorServicios = QString::number(G::ColorServicios);
    const QString colorOtros = QString::number(G::ColorOtros);

    // The consolidated grid holds only what the per-order grid holds: the
    // rows of a read the detail pass went past, and the lines it left out,
    // are not added here either.
    bool leida = false;
    if (!mOmitidas.articulos) {
        // This read groups only by article, description, unit and order, so one of its rows can
        // stand for several detail rows that differ in serial, lot or base unit.
        if (!Recorre(QStringLiteral("SELECT  IDARTICULO, DESCRIPCION, IDUNIDAD, IDCOMPROBANTE, SUM(ISNULL(CANTIDAD,0)) AS "
                                    "CANTIDAD, SUM(ISNULL(RECEPCIONADO,0)) AS RECEPCIONADO FROM C_MV_CPTEINSUMOS  "
                                    "with(nolock) WHERE TC = 'OC' AND IDCOMPROBANTE = '")
                     % Dentro(idOrden) % QStringLiteral("' ") % filtro
                     % QStringLiteral("  GROUP BY IDARTICULO,DESCRIPCION,IDUNIDAD,IDCOMPROBANTE ORDER BY IDARTICULO"),
                     leida, [&](AdoRecordset& rs) {
                    const QString clave = ClaveConsolidada(rs);
                    const auto omitida = mOmitidas.pendientes.constFind(clave);
                    // fuera is the pending quantity of this key's detail lines that were left out,
                    // or zero when none was.
                    const Moneda fuera = omitida == mOmitidas.pendientes.constEnd() ? Moneda(0) : *omitida;
                    // A key whose lines were all left out, with none of them loaded, gets no
                    // consolidated row.
                    if (omitida != mOmitidas.pendientes.constEnd() && !mOmitidas.cargadas.contains(clave))
                        return true;
                    if (!G::AcumulaConsolidado(g, rs, QStringLiteral("IdArticulo"), QStringLiteral("Cantidad"),
                                               colorArticulos, Moneda(0), consulta, &mIndice)) {
                        const int f = G::AgregaFila(g);
                        G::Pinta(g, f, G::kOCs, G::ColorArticulos);
                        G::Pinta(g, f, G::kConsolidado, G::ColorArticulos);
                        G::Pinta(g, f, G::kCantidad, G::ColorAutoActualizables);
                        g.setTextMatrix(f, G::kCodigo, NzTrim(rs, QStringLiteral("IDARTICULO")));
                        g.setTextMatrix(f, G::kDescripcion, NzTrim(rs, QStringLiteral("DESCRIPCION")));
                        g.setTextMatrix(f, G::kUD, NzTrim(rs, QStringLiteral("IDUNIDAD")));
                        // Example: lot L1 with 10 ordered was placed, and lot L2 with 4 ordered
                        // and 1 received was ignored, so fuera is 3. This row reads 14 ordered and
                        // 1 received and shows 14 - 1 - 3 = 10, floored at zero.
                        Moneda pendiente = Utilidades::ACurrency(Nz(rs, QStringLiteral("CANTIDAD")))
                                           - Utilidades::ACurrency(Nz(rs, QStringLiteral("RECEPCIONADO"))) - fuera;
                        if (pendiente < Moneda(0))
                            pendiente = Moneda(0);
                        g.setTextMatrix(f, G::kPedido, pendiente.aTexto());
                        g.setTextMatrix(f, G::kTipo, QStringLiteral("A"));
                    } else if (fuera != Moneda(0)) {
                        // Merged into the row it leaves current: less what was left out.
                        const int f = g.Row();
                        // The merged row's Pedido text is read back as a number and reduced by
                        // fuera.
                        g.setTextMatrix(f, G::kPedido,
                                        (Utilidades::ACurrency(g.TextMatrix(f, G::kPedido)) - fuera).aTexto());
                    }
                    return true;
                }))
            return false;
    }

    if (!mOmitidas.tareas) {
        if (!Recorre(QStringLiteral("SELECT * FROM C_MV_CPTETAREAS  with(nolock) WHERE TC = 'OC' AND IDCOMPROBANTE = '")
                     % Dentro(idOrden) % QStringLiteral("' ") % filtro % QStringLiteral(" ORDER BY IDTAREA"),
                     leida, [&](AdoRecordset& rs) {
                    // Tasks merge by IdTarea on their Horas. This read is not grouped, so each
                    // stored task row goes through the merge.
                    if (!G::AcumulaConsolidado(g, rs, QStringLiteral("IdTarea"), QStringLiteral("Horas"),
                                               colorServicios, Moneda(0), consulta, &mIndice)) {
                        const int f = G::AgregaFila(g);
                        G::Pinta(g, f, G::kOCs, G::ColorServicios);
                        G::Pinta(g, f, G::kConsolidado, G::ColorServicios);
                        G::Pinta(g, f, G::kCantidad, G::ColorSinDatos);
                        g.setTextMatrix(f, G::kCodigo, NzTrim(rs, QStringLiteral("IDTAREA")));
                        g.setTextMatrix(f, G::kDescripcion, NzTrim(rs, QStringLiteral("DESCRIPCION")));
                        g.setTextMatrix(f, G::kUD, QString());
                        // Hours are divided by 60, as in the detail grid.
                        const double horas = Utilidades::ACurrency(Nz(rs, QStringLiteral("HORAS"))).aDouble() / 60.0;
                        g.setTextMatrix(f, G::kPedido, Moneda::desdeDouble(horas).aTexto());
                        g.setTextMatrix(f, G::kTipo, QStringLiteral("S"));
                    }
                    return true;
                }))
            return false;
    }

    if (!mOmitidas.observaciones) {
        if (!Recorre(QStringLiteral("SELECT * FROM C_MV_CPTE_OBSERV  with(nolock) WHERE TC = 'OC' AND IDCOMPROBANTE = '")
                     % Dentro(idOrden) % QStringLiteral("' ") % filtro,
                     leida, [&](AdoRecordset& rs) {
                    // Observations merge on their text, with no quantity field.
                    if (!G::AcumulaConsolidado(g, rs, QStringLiteral("Observacion"), QString(), colorOtros,
                                               Moneda(0), consulta, &mIndice)) {
                        const int f = G::AgregaFila(g);
                        G::Pinta(g, f, G::kOCs, G::ColorOtros);
                        G::Pinta(g, f, G::kConsolidado, G::ColorOtros);
                        G::Pinta(g, f, G::kCantidad, G::ColorSinDatos);
                        g.setTextMatrix(f, G::kCodigo, QString());
                        g.setTextMatrix(f, G::kDescripcion, NzTrim(rs, QStringLiteral("Observacion")));
                        g.setTextMatrix(f, G::kUD, QString());
                        g.setTextMatrix(f, G::kPedido, QString());
                        g.setTextMatrix(f, G::kTipo, QStringLiteral("T"));
                    }
                    return true;
                }))
            return false;
    }
    return true;
}
