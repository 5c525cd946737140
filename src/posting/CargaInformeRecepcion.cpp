/*
 * Fills the two detail grids with a stored receiving report, one order of the order list at a
 * time. For each order, CargaDetalleIR writes the order's header row into MSFlexGrid1, reads the
 * report's stock rows for that order and its supplier and adds one row for each. It then reads the
 * same rows again and sums them by article into MSFlexGrid2, through an IndiceConsolidado shared
 * by all orders. Every database step runs through Paso, so an answer to leave ends the whole load.
 */
#include "posting/CargaInformeRecepcion.h"

#include "data/DB_Dll.h"
#include "platform/AdoRecordset.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/ContextoRecepcion.h"
#include "posting/GrillasDetalle.h"
#include "posting/IndiceConsolidado.h"
#include "reception/LayoutListaOC.h"
#include "startup/ModGlobal.h"

#include <functional>

using G = GrillasDetalle;

namespace {

QString Lit(const QString& v)
{
    // The value goes through DB_Dll::SQLValue, with the apostrophe as delimiter, before it is
    // joined into the statement.
    return DB_Dll::SQLValue(v, QStringLiteral("'"));
}

QString Nz(const AdoRecordset& rs, const char* campo)
{
    return Utilidades::NzTexto(rs.Valor(QString::fromLatin1(campo)));
}

// Runs a step under the viewer's error protocol; false: leave the routine.
bool Paso(const std::function<void()>& paso)
{
    return PasoConReintento([](const ErrVB& e) { return Utilidades::MuestraError(e); }).Ejecuta({paso});
}

} // namespace

// Report id, supplier account and order id are each passed through Lit. The rows come ordered by
// IDARTICULO, and with(nolock) reads them without waiting for other sessions' locks.
QString CargaInformeRecepcion::Sentencia(const QString& idInforme, const QString& cuenta, const QString& idOrden) const
{
    return QStringLiteral("SELECT * FROM V_MV_STOCK  with(nolock) WHERE TC = 'IR' AND IDCOMPROBANTE = ") + Lit(idInforme)
           + QStringLiteral(" AND CUENTAPROVEEDOR = ") + Lit(cuenta)
           + QStringLiteral(" AND TC_ORIGEN ='OC' AND IDCOMPROBANTE_ORIGEN = ") + Lit(idOrden)
           + QStringLiteral(" ORDER BY IDARTICULO");
}

void CargaInformeRecepcion::CargaDetalleIR()
{
    MSFlexGrid& g1 = *c.MSFlexGrid1;
    MSFlexGrid& g2 = *c.MSFlexGrid2;
    DB_Dll& db = ModGlobal::gDB();
    // The report's id is the three header texts joined with nothing between them: sucursal "0001",
    // numero "00000012" and letra "A" give "000100000012A".
    const QString idInforme = c.Texto(QStringLiteral("sucursal")) + c.Texto(QStringLiteral("numero"))
                              + c.Texto(QStringLiteral("letra"));
    // Without an order list no order is read, and only the final sort runs.
    const int items = c.LvwOC ? c.LvwOC->ListItemsCount() : 0;
    IndiceConsolidado indice;
    for (int i = 1; i <= items; ++i) {
        const ListItem* item = c.LvwOC->ListItems(i);
        const QString idOrden = item->SubItems(LayoutListaOC::colNumero);
        // An order's rows carry that order's supplier: a report received from
        // orders of several suppliers shows each one's lines, whatever the
        // header names.
        const QString cuenta = vb::Trim(item->SubItems(LayoutListaOC::colProveedor));
        // Built once and used by both reads below, so the consolidated sums come from the same
        // statement as the per-order rows.
        const QString sql = Sentencia(idInforme, cuenta, idOrden);
        AdoRecordset rs;
        // Rows the per-order grid went without (Ignorar after a failed read) stay out of the consolidated one.
        bool detalle = false;
        // The three steps are chained with &&. A step that answers to leave skips the rest; one
        // the operator went past lets the next one run.
        const bool sigue = Paso([&] { G::EscribeCabeceraOrden(g1, QStringLiteral("OC"), idOrden); }) && Paso([&] {
            db.AbrirLectura(sql, rs);
            while (!rs.EOF_()) {
                const int f = G::AgregaFila(g1);
                G::Pinta(g1, f, G::cTC, G::ColorArticulos);
                G::Pinta(g1, f, G::cNumero, G::ColorArticulos);
                G::Pinta(g1, f, G::cCantidad, G::ColorBlanco);
                g1.setTextMatrix(f, G::cCodigo, vb::Trim(Nz(rs, "IdArticulo")));
                g1.setTextMatrix(f, G::cDescripcion, vb::Trim(Nz(rs, "Descripcion")));
                g1.setTextMatrix(f, G::cUD, vb::Trim(Nz(rs, "IdUnidad")));
                g1.setTextMatrix(f, G::cCantidad, Nz(rs, "Cantidad"));
                g1.setTextMatrix(f, G::cTipo, QStringLiteral("A"));
                rs.MoveNext();
            }
            db.CierraRecordset(rs);
            detalle = true;
        }) && Paso([&] {
            if (!detalle)
                return;
            G::EscribeTituloConsolidado(g2);
            db.AbrirLectura(sql, rs);
            while (!rs.EOF_()) {
                if (!G::AcumulaConsolidado(g2, rs, QStringLiteral("IdArticulo"), QStringLiteral("Cantidad"),
                                           QString::number(G::ColorArticulos), Moneda(0), true, &indice)) {
                    const int f = G::AgregaFila(g2);
                    G::Pinta(g2, f, G::kOCs, G::ColorArticulos);
                    G::Pinta(g2, f, G::kConsolidado, G::ColorArticulos);
                    G::Pinta(g2, f, G::kCantidad, G::ColorAutoActualizables);
                    g2.setTextMatrix(f, G::kCodigo, vb::Trim(Nz(rs, "IdArticulo")));
                    g2.setTextMatrix(f, G::kDescripcion, vb::Trim(Nz(rs, "Descripcion")));
                    g2.setTextMatrix(f, G::kUD, vb::Trim(Nz(rs, "IdUnidad")));
                    g2.setTextMatrix(f, G::kCantidad, vb::Trim(Nz(rs, "Cantidad")));
                    g2.setTextMatrix(f, G::kTipo, QStringLiteral("A"));
                }
                rs.MoveNext();
            }
            db.CierraRecordset(rs);
        });
        // Leaving also skips the final sort.
        if (!sigue)
            return;
        Operador::actual().ProcesaEventos();
    }
    Paso([&] { G::OrdenaConsolidado(g2); });
}
