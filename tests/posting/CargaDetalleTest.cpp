// Loading ticked orders and stored reports into the detail grids.
#include "PruebaRecepcion.h"
#include "platform/AvisoError.h"

#include "platform/AdoRecordset.h"
#include "posting/CargaInformeRecepcion.h"
#include "posting/CargaOrdenesDetalle.h"

using G = GrillasDetalle;

class CargaDetalle : public PruebaRecepcion {
protected:
    // Formats both grids for the current view flag before loading, so each load starts from a
    // title row and one blank row; CargaDetalleOC then appends rows to them, and its return value
    // is dropped here.
    void carga()
    {
        G::FormateaGrillas(g1, g2, *ctx.mConsulta);
        CargaOrdenesDetalle(ctx).CargaDetalleOC();
    }
};

// Formatting throws away whatever size and text the grid had: 9 rows, 4 columns and a stray cell
// become 2 rows (titles and one blank row), with 21 columns on g1 and 8 on g2.
TEST_F(CargaDetalle, FormateaGrillasDejaTitulosYUnaFilaVacia)
{
    g1.setRows(9);
    g1.setCols(4);
    g1.setTextMatrix(3, 2, QStringLiteral("X"));
    G::FormateaGrillas(g1, g2, false);
    EXPECT_EQ(g1.Rows(), 2);
    EXPECT_EQ(g1.Cols(), 21);
    EXPECT_EQ(g2.Rows(), 2);
    EXPECT_EQ(g2.Cols(), 8);
    EXPECT_EQ(g1.TextMatrix(0, 5), QStringLiteral("Pedido"));
    EXPECT_EQ(g1.TextMatrix(0, 19), QStringLiteral("Cant.Ud.Vta"));
    // With the view flag off, columns 5 and 7 keep a width; column 8 has zero width either way.
    EXPECT_EQ(g1.ColWidth(5), 900);
    EXPECT_EQ(g1.ColWidth(7), 800);
    EXPECT_EQ(g1.ColWidth(8), 0);
    EXPECT_EQ(g2.ColWidth(5), 900);
    EXPECT_TRUE(g1.TextMatrix(1, 2).isEmpty());

    // Formatting again with the view flag on hides columns 5 and 7 of g1 and column 5 of g2 by
    // giving them zero width.
    G::FormateaGrillas(g1, g2, true);
    EXPECT_EQ(g1.ColWidth(5), 0);
    EXPECT_EQ(g1.ColWidth(7), 0);
    EXPECT_EQ(g2.ColWidth(5), 0);
}

// Three orders are listed and the middle one is unticked, so only 101X and 102X load, in list
// order.
TEST_F(CargaDetalle, DosOrdenesDelProveedor)
{
    header(QStringLiteral("Cuenta"), QStringLiteral("PRV001"));
    orden(QStringLiteral("000100000101X"));
    orden(QStringLiteral("000100000103A"), false);
    orden(QStringLiteral("000100000102X"));
    carga();

    // Header of the first order in row 1, articles sorted by description, its observation.
    EXPECT_EQ(g1.TextMatrix(1, G::cTipo), QStringLiteral("CPTE"));
    EXPECT_EQ(g1.TextMatrix(1, G::cNumero), QStringLiteral("000100000101X"));
    // A header row is marked by the articles colour and a bold font from column 5.
    EXPECT_EQ(g1.colorFondo(1, 5), G::ColorArticulos);
    EXPECT_TRUE(g1.negrita(1, 5));
    // Articles under a header are sorted by description, so ADHE-001 comes before TORN-001
    // whatever their order in the table.
    EXPECT_EQ(g1.TextMatrix(2, G::cCodigo), QStringLiteral("ADHE-001"));   // "Adhesivo…" first
    const int torn = fila(QStringLiteral("TORN-001"));
    ASSERT_GT(torn, 0);
    // TORN-001 has 100 pending in the first order. A plain unit gives coefficient type 1 and
    // leaves the sale-units cell uncoloured, so only the quantity is editable.
    EXPECT_EQ(g1.TextMatrix(torn, G::cPedido), QStringLiteral("100"));
    EXPECT_EQ(g1.TextMatrix(torn, G::cTipo), QStringLiteral("A"));
    EXPECT_EQ(g1.colorFondo(torn, G::cCantidad), G::ColorEditables);
    EXPECT_EQ(g1.colorFondo(torn, G::cCantUdVta), 0);
    EXPECT_EQ(g1.TextMatrix(torn, G::cTipoCoeficiente), QStringLiteral("1"));

    // The weighable article ordered in KG with a CAJ base: coefficient of the equivalence, editable sale units.
    const int clavo = fila(QStringLiteral("CLAV-200"));
    ASSERT_GT(clavo, 0);
    // CLAV-200 gets the division coefficient with 25 units per block, and its sale-units cell is
    // editable as well as its quantity.
    EXPECT_EQ(g1.TextMatrix(clavo, G::cTipoCoeficiente), QStringLiteral("/"));
    EXPECT_EQ(g1.TextMatrix(clavo, G::cUdsXBl), QStringLiteral("25"));
    EXPECT_EQ(g1.colorFondo(clavo, G::cCantUdVta), G::ColorEditables);
    EXPECT_EQ(g1.TextMatrix(clavo, G::cPedido), QStringLiteral("50"));

    const int perecedero = fila(QStringLiteral("ADHE-001"));
    EXPECT_EQ(g1.TextMatrix(perecedero, G::cPerecedero), QStringLiteral("1"));
    EXPECT_EQ(g1.TextMatrix(fila(QStringLiteral("GUAN-010")), G::cPideTalle), QStringLiteral("1"));

    // obs ends on the last row of type T. The later check that the second header comes after it
    // means every observation row belongs to the first block.
    int obs = -1;
    for (int r = 1; r < g1.Rows(); ++r)
        if (g1.TextMatrix(r, G::cTipo) == QLatin1String("T"))
            obs = r;
    ASSERT_GT(obs, 0);
    // An observation row has no quantity, so its quantity cell carries the no-data colour.
    EXPECT_EQ(g1.colorFondo(obs, G::cCantidad), G::ColorSinDatos);
    EXPECT_EQ(g1.colorFondo(obs, 0), G::ColorOtros);

    // Second order: its header after the first block; its two TORN-001 lines grouped.
    int cabecera2 = -1;
    // The search starts past row 1, so cabecera2 ends on the last CPTE row, which is the second
    // order's header.
    for (int r = 2; r < g1.Rows(); ++r)
        if (g1.TextMatrix(r, G::cTipo) == QLatin1String("CPTE"))
            cabecera2 = r;
    ASSERT_GT(cabecera2, obs);
    EXPECT_EQ(g1.TextMatrix(cabecera2, G::cNumero), QStringLiteral("000100000102X"));
    // Searching from the second header finds that order's TORN-001 row. Its two order lines show
    // as one row with 200 pending.
    const int torn2 = fila(QStringLiteral("TORN-001"), cabecera2);
    EXPECT_EQ(g1.TextMatrix(torn2, G::cPedido), QStringLiteral("200"));

    // Consolidated: title row first, TORN-001 once with both orders' pending quantities.
    EXPECT_EQ(g2.TextMatrix(1, 0), QStringLiteral("OCs"));
    EXPECT_EQ(g2.TextMatrix(1, 1), QStringLiteral("Consolidado"));
    // In g2 TORN-001 appears once with 100 + 200 = 300 pending, and its quantity carries the
    // auto-updated colour.
    const int k = filaConsolidada(QStringLiteral("TORN-001"));
    ASSERT_GT(k, 1);
    EXPECT_EQ(g2.TextMatrix(k, G::kPedido), QStringLiteral("300"));
    EXPECT_EQ(g2.colorFondo(k, G::kCantidad), G::ColorAutoActualizables);
    EXPECT_EQ(g2.TextMatrix(g2.Rows() - 1, G::kTipo), QStringLiteral("T"));
    // No cell of g2 may carry the editable colour.
    for (int r = 1; r < g2.Rows(); ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_NE(g2.colorFondo(r, c), G::ColorEditables);

    // After the load both grids' cursors sit on row 2, column 6, the first line under the first
    // header.
    EXPECT_EQ(g1.Row(), 2);
    EXPECT_EQ(g1.Col(), 6);
    EXPECT_EQ(g2.Row(), 2);
    EXPECT_EQ(g2.Col(), 6);
    EXPECT_TRUE(op->mensajes().isEmpty());
}

// Pending is quantity minus received, floored at zero. GUAN-010 with 4 received shows 8, so 12
// were ordered. TORN-001 was ordered at 100 and has 130 received, so it shows 0 rather than -30,
// in both grids.
TEST_F(CargaDetalle, PedidoEsCantidadMenosRecepcionadoSinBajarDeCero)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET RECEPCIONADO = 4 WHERE IDCOMPROBANTE = "
                                       "'000100000101X' AND IDARTICULO LIKE 'GUAN%'")));
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET RECEPCIONADO = 130 WHERE IDCOMPROBANTE = "
                                       "'000100000101X' AND IDARTICULO LIKE 'TORN%'")));
    orden(QStringLiteral("000100000101X"));
    carga();
    EXPECT_EQ(g1.TextMatrix(fila(QStringLiteral("GUAN-010")), G::cPedido), QStringLiteral("8"));
    EXPECT_EQ(g1.TextMatrix(fila(QStringLiteral("TORN-001")), G::cPedido), QStringLiteral("0"));
    EXPECT_EQ(g2.TextMatrix(filaConsolidada(QStringLiteral("TORN-001")), G::kPedido), QStringLiteral("0"));
}

TEST_F(CargaDetalle, TareaEnHorasYArticuloQueElMaestroNoConoce)
{
    // Adds to 103A an article that the article master lacks, and sets the order's task HORAS to
    // 90.
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA, IDARTICULO, "
                                       "DESCRIPCION, IDUNIDAD, CANTIDAD, RECEPCIONADO, NRO_SERIE) VALUES ('OC  ', "
                                       "'000100000103A', 'PRV002', 'NO-EXISTE', 'Fantasma', 'UN  ', 5, 0, 'A12-70')")));
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTETAREAS SET HORAS = 90 WHERE IDCOMPROBANTE = '000100000103A'")));
    orden(QStringLiteral("000100000103A"));
    carga();
    const int tarea = fila(QStringLiteral("FLET"));
    ASSERT_GT(tarea, 0);
    // A HORAS value of 90 shows as 1,5 pending, that is 90 divided by 60, written with a decimal
    // comma. A task row has type S and the service colour.
    EXPECT_EQ(g1.TextMatrix(tarea, G::cPedido), QStringLiteral("1,5"));
    EXPECT_EQ(g1.TextMatrix(tarea, G::cTipo), QStringLiteral("S"));
    EXPECT_EQ(g1.colorFondo(tarea, 0), G::ColorServicios);
    const int fantasma = fila(QStringLiteral("NO-EXISTE"));
    ASSERT_GT(fantasma, 0);
    // The article that the master does not know still loads, with an empty type and an editable
    // quantity.
    EXPECT_TRUE(g1.TextMatrix(fantasma, G::cTipo).isEmpty());
    EXPECT_EQ(g1.TextMatrix(fantasma, G::cNroSerie), QStringLiteral("A00-00"));
    EXPECT_EQ(g1.colorFondo(fantasma, G::cCantidad), G::ColorEditables);
}

// With the only order unticked, the load returns false, shows the warning and adds nothing to the
// freshly formatted grids.
TEST_F(CargaDetalle, NadaMarcadoAvisa)
{
    orden(QStringLiteral("000100000101X"), false);
    G::FormateaGrillas(g1, g2, false);
    EXPECT_FALSE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
    EXPECT_EQ(op->ultimoMensaje(),
              QStringLiteral("No se han encontrado Ordenes de Compras seleccionadas para realizar la segunda instancia "
                             "del proceso de Recepción."));
    EXPECT_EQ(g1.Rows(), 2);
}

TEST_F(CargaDetalle, ProveedorConApostrofoSeBuscaLiteral)
{
    // The supplier text holds a quote and an always-true comparison, and it is matched as a plain
    // value. No article row loads, yet the ticked order's header row is still written.
    header(QStringLiteral("Cuenta"), QStringLiteral("PRV001' OR '1'='1"));
    orden(QStringLiteral("000100000101X"));
    carga();
    EXPECT_EQ(fila(QStringLiteral("TORN-001")), -1);
    EXPECT_EQ(g1.TextMatrix(1, G::cTipo), QStringLiteral("CPTE"));
}

// Calls AcumulaConsolidado directly on a one-row recordset: 10 ordered and 12 received, with a
// lower-case, blank-padded article code.
TEST_F(CargaDetalle, AcumulaConsolidadoPorClaveUnidadYColor)
{
    G::FormateaGrillas(g1, g2, false);
    G::EscribeTituloConsolidado(g2);
    AdoRecordset rs;
    ModGlobal::gDB().AbrirRecordset(
        QStringLiteral("SELECT 'torn-001 ' AS IdArticulo, 'UN' AS IdUnidad, 10 AS Cantidad, 12 AS recepcionado"), rs);
    // Only the title row exists, so no row matches. The call returns false, and the caller must
    // add a row.
    EXPECT_FALSE(G::AcumulaConsolidado(g2, rs, QStringLiteral("IdArticulo"), QStringLiteral("Cantidad"),
                                       QString::number(G::ColorArticulos), Moneda(0), false));
    // This row has the trimmed, upper-case code, unit UN, the articles colour and 5 pending. The
    // recordset's 'torn-001 ' must match it.
    const int f = G::AgregaFila(g2);
    G::Pinta(g2, f, 0, G::ColorArticulos);
    g2.setTextMatrix(f, G::kCodigo, QStringLiteral("TORN-001"));
    g2.setTextMatrix(f, G::kUD, QStringLiteral("UN"));
    g2.setTextMatrix(f, G::kPedido, QStringLiteral("5"));
    // A match adds quantity minus received to pending, 5 + (10 - 12) = 3, and adds the given
    // quantity, 3, to the row's quantity.
    EXPECT_TRUE(G::AcumulaConsolidado(g2, rs, QStringLiteral("IdArticulo"), QStringLiteral("Cantidad"),
                                      QString::number(G::ColorArticulos), Moneda(3), false));
    EXPECT_EQ(g2.TextMatrix(f, G::kPedido), QStringLiteral("3"));   // 5 + (10 - 12)
    EXPECT_EQ(g2.TextMatrix(f, G::kCantidad), QStringLiteral("3"));
    // Another colour (a task) or unit does not match.
    EXPECT_FALSE(G::AcumulaConsolidado(g2, rs, QStringLiteral("IdArticulo"), QStringLiteral("Cantidad"),
                                       QString::number(G::ColorServicios), Moneda(0), false));
    // View mode adds the stored quantity only.
    EXPECT_TRUE(G::AcumulaConsolidado(g2, rs, QStringLiteral("IdArticulo"), QStringLiteral("Cantidad"),
                                      QString::number(G::ColorArticulos), Moneda(0), true));
    // In view mode the stored quantity 10 is added to the row's quantity, 3 + 10 = 13, while
    // pending stays at 3.
    EXPECT_EQ(g2.TextMatrix(f, G::kCantidad), QStringLiteral("13"));
    EXPECT_EQ(g2.TextMatrix(f, G::kPedido), QStringLiteral("3"));
}

TEST_F(CargaDetalle, InformeGuardadoSoloLectura)
{
    *ctx.mConsulta = true;
    // View mode for stored report 00000001. Its rows are read with the supplier in list subitem 3,
    // which is blank-padded here, not with the header's PRV002.
    header(QStringLiteral("NUMERO"), QStringLiteral("00000001"));
    // The header's supplier plays no part: each order's rows are read by its own.
    header(QStringLiteral("Cuenta"), QStringLiteral("PRV002"));
    orden(QStringLiteral("000100000080X"), false);
    LvwOC.ListItems(1)->setSubItems(3, QStringLiteral("PRV001 "));
    G::FormateaGrillas(g1, g2, true);
    CargaInformeRecepcion(ctx).CargaDetalleIR();
    EXPECT_EQ(g1.TextMatrix(1, G::cNumero), QStringLiteral("000100000080X"));
    // One header row and one article row: TORN-001 with its stored 40, white because a stored
    // report is not edited.
    ASSERT_EQ(g1.Rows(), 3);
    EXPECT_EQ(g1.TextMatrix(2, G::cCodigo), QStringLiteral("TORN-001"));
    EXPECT_EQ(g1.TextMatrix(2, G::cCantidad), QStringLiteral("40"));
    EXPECT_EQ(g1.colorFondo(2, G::cCantidad), G::ColorBlanco);
    // g2 holds the title row and the article with 40 and no pending value.
    ASSERT_EQ(g2.Rows(), 3);
    EXPECT_EQ(g2.TextMatrix(2, G::kCantidad), QStringLiteral("40"));
    EXPECT_TRUE(g2.TextMatrix(2, G::kPedido).isEmpty());

    // An order listed under another supplier than its rows': nothing but the header rows.
    LvwOC.ListItems(1)->setSubItems(3, QStringLiteral("PRV002"));
    // With the list naming PRV002 the order's rows are not found, and each grid keeps only its two
    // leading rows.
    G::FormateaGrillas(g1, g2, true);
    CargaInformeRecepcion(ctx).CargaDetalleIR();
    EXPECT_EQ(g1.Rows(), 2);
    EXPECT_EQ(g2.Rows(), 2);
}

// A read of the load that did not open reaches the load's box as its own
// error (never "objeto está cerrado"); Reintentar reads that statement again
// (the rows already written stay once), Ignorar goes on without its rows, and
// what the per-order grid lacks the consolidated grid lacks too.
TEST_F(CargaDetalle, LecturaQueFallaNombraSuCausaYSoloFaltanSusFilas)
{
    // Each case breaks one read: a whole table or, with column and condition, only the matching
    // rows. respuestas feeds the message boxes in order, and faltan lists what must be absent
    // afterwards.
    const struct {
        const char* tabla;
        const char* columna;     // with the condition: only those rows cannot be read
        const char* condicion;
        std::vector<int> respuestas;
        std::vector<const char*> faltan;   // codes or descriptions in neither grid
    } casos[] = {
        // The task read fails for each order: Reintentar once, then Ignorar.
        {"C_MV_CPTETAREAS", "", "",
         {vb::vbAbort, vb::vbRetry, vb::vbAbort, vb::vbIgnore, vb::vbAbort, vb::vbRetry, vb::vbAbort, vb::vbIgnore},
         {"FLET"}},
        {"C_MV_CPTE_OBSERV", "", "", {vb::vbAbort, vb::vbIgnore, vb::vbAbort, vb::vbIgnore},
         {"Entregar por portón de Av. Mitre, de 8 a 16 h"}},
        {"C_MV_CPTEINSUMOS", "", "", {vb::vbAbort, vb::vbIgnore, vb::vbAbort, vb::vbIgnore},
         {"TORN-001", "ADHE-001", "GUAN-010", "CLAV-200", "PINT-020", "TALA-500", "CAÑO-110"}},
        {"V_MA_ARTICULOS", "DESCRIPCION", "IDARTICULO = 'TORN-001'", {vb::vbAbort, vb::vbIgnore}, {"TORN-001"}},
    };
    // Counts the rows from 1 whose code or description equals que, so the title row is never
    // counted.
    const auto cuenta = [&](const MSFlexGrid& g, int codigo, int descripcion, const QString& que) {
        int n = 0;
        for (int r = 1; r < g.Rows(); ++r)
            n += g.TextMatrix(r, codigo) == que || g.TextMatrix(r, descripcion) == que;
        return n;
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabla);
        // Each case starts from a fresh fixture, so the previous case's broken read does not carry
        // over.
        TearDown();
        SetUp();
        // The supplier box is emptied and the list cleared before the two orders are ticked.
        header(QStringLiteral("Cuenta"), QString());
        LvwOC.ListItemsClear();
        orden(QStringLiteral("000100000101X"));
        orden(QStringLiteral("000100000103A"));
        ASSERT_TRUE(*c.columna ? rompeLectura(QString::fromLatin1(c.tabla), QString::fromLatin1(c.columna),
                                              QString::fromLatin1(c.condicion))
                               : rompeLectura(QString::fromLatin1(c.tabla)));
        for (int r : c.respuestas)
            op->respondeMsgBox(r);   // the data access's, then the load's
        carga();
        // Every prepared answer must be used, and no box may appear without one, so respuestas
        // must match the failures exactly: for the task table, two orders each fail, are retried,
        // fail again and are ignored, which gives 8 answers.
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(op->pendientes(), 0);
        const auto& llamadas = op->llamadas();
        // The read's cause: the missing table, or the rows that cannot be worked out (SQLite's
        // words for those go to DVERR.LOG).
        const QString causa = *c.columna ? AvisoError::Texto(AvisoError::Motivo::Desconocido)
                                         : QString::fromLatin1(c.tabla);
        // Odd indices are the load's own boxes, each following the data-access box. Each one must
        // name the cause and never the closed-object text.
        for (qsizetype i = 1; i < llamadas.size(); i += 2) {
            EXPECT_TRUE(llamadas[i].texto.contains(causa)) << llamadas[i].texto.toStdString();
            EXPECT_FALSE(llamadas[i].texto.contains(QStringLiteral("cerrado"))) << llamadas[i].texto.toStdString();
        }
        for (const char* que : c.faltan) {
            EXPECT_EQ(cuenta(g1, G::cCodigo, G::cDescripcion, QString::fromUtf8(que)), 0) << que;
            EXPECT_EQ(cuenta(g2, G::kCodigo, G::kDescripcion, QString::fromUtf8(que)), 0) << que;
        }
        // Everything else is loaded once in each grid.
        for (const char* que :
             {"TORN-001", "GUAN-010", "CAÑO-110", "FLET", "Entregar por portón de Av. Mitre, de 8 a 16 h"}) {
            // Items expected missing are skipped here. The rest must appear exactly once, so a
            // Reintentar never writes a row twice.
            if (std::find_if(c.faltan.begin(), c.faltan.end(), [&](const char* f) { return !strcmp(f, que); })
                != c.faltan.end())
                continue;
            EXPECT_EQ(cuenta(g1, G::cCodigo, G::cDescripcion, QString::fromUtf8(que)), 1) << que;
            EXPECT_EQ(cuenta(g2, G::kCodigo, G::kDescripcion, QString::fromUtf8(que)), 1) << que;
        }
    }
}

// Viewing a stored report whose rows could not be read: the viewer's box
// names the read's cause, and after Ignorar neither grid lists its rows.
TEST_F(CargaDetalle, InformeQueNoSePudoLeerNoSeListaEnNingunaGrilla)
{
    *ctx.mConsulta = true;
    // Views stored report 00000001 with V_MV_STOCK unreadable; the two answers go to the
    // data-access box and then to the viewer's.
    header(QStringLiteral("NUMERO"), QStringLiteral("00000001"));
    orden(QStringLiteral("000100000080X"), false);
    LvwOC.ListItems(1)->setSubItems(3, QStringLiteral("PRV001"));
    G::FormateaGrillas(g1, g2, true);
    ASSERT_TRUE(rompeLectura(QStringLiteral("V_MV_STOCK")));
    op->respondeMsgBox(vb::vbAbort);    // the data access's
    op->respondeMsgBox(vb::vbIgnore);   // the viewer's
    CargaInformeRecepcion(ctx).CargaDetalleIR();
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(op->pendientes(), 0);
    // Exactly two boxes appear: no lookup or not-found messages follow the failed read.
    ASSERT_EQ(op->mensajes().size(), 2);
    EXPECT_TRUE(op->mensajes()[1].contains(QStringLiteral("V_MV_STOCK"))) << op->mensajes()[1].toStdString();
    // After Ignorar, TORN-001 is in neither grid.
    EXPECT_EQ(fila(QStringLiteral("TORN-001")), -1);
    EXPECT_EQ(filaConsolidada(QStringLiteral("TORN-001")), -1);
}
