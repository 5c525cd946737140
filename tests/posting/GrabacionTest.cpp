// Posting a receiving report: the per-order script, the batch in one
// transaction, short orders, duplicate numbers, the central server.
#include "PruebaRecepcion.h"

#include "data/DB_Dll.h"
#include "posting/CargaOrdenesDetalle.h"
#include "posting/GrabacionInforme.h"
#include "posting/ScriptRecepcion.h"
#include "posting/ValidacionCampo.h"
#include "posting/ValidacionInforme.h"

#include "platform/Utilidades.h"
#include "platform/VB.h"

#include "../common/ContadorSqlite.h"

#include <QRegularExpression>

using G = GrillasDetalle;

// Fixture for saving receiving reports. Tests start from PruebaRecepcion's SetUp and use the
// helpers below in this order: load orders, type quantities, validate, queue the message-box
// answers, then call GrabacionInforme::ActualizarDatos. The save takes the queued answers in the
// order its boxes appear.
class Grabacion : public PruebaRecepcion {
protected:
    void SetUp() override
    {
        PruebaRecepcion::SetUp();
        // Points the context's field validation at this fixture's campo. Code under test that
        // validates a typed field then goes through the same ValidacionCampo object that
        // LotesEnCajasLlevanSusUnidades calls directly. The lambda captures this, so it only works
        // while the fixture exists.
        ctx.CampoValida = [this](CajaTexto& t) { campo.CampoValida(t); };
    }

    // Sets the supplier account, adds orders 101X and 102X with their comments, and loads their
    // detail lines. The second comment holds single quotes, so every SQL text built from it has to
    // double them. An ASSERT_TRUE inside a void helper only leaves the helper, so a failed load
    // does not by itself stop the calling test.
    void cargaDosOrdenes()
    {
        header(QStringLiteral("Cuenta"), QStringLiteral("PRV001"));
        orden(QStringLiteral("000100000101X"), true, QStringLiteral("Reposición mensual bulonería"));
        orden(QStringLiteral("000100000102X"), true, QStringLiteral("Obra Sarandí: 'fijaciones' y adhesivos"));
        G::FormateaGrillas(g1, g2, false);
        ASSERT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
    }

    // Types a quantity (and the line detail) as the editor leaves it.
    void tipea(const QString& codigo, int desde, const QString& cantidad, const QString& lote = QString())
    {
        // The row comes from fila, given the code and the header row desde. Asserting r > 0 names
        // the missing code instead of writing into a row that does not exist.
        const int r = fila(codigo, desde);
        ASSERT_GT(r, 0) << codigo.toStdString();
        g1.setTextMatrix(r, G::cCantidad, cantidad);
        // A default (null) lote leaves the loaded lot cell untouched. An empty but non-null string
        // would overwrite the cell with nothing.
        if (!lote.isNull())
            g1.setTextMatrix(r, G::cNroLote, lote);
    }

    // Scans from row 1 for the row whose cNumero equals the order id. Returns -1 when no row
    // matches, and callers pass the result straight to tipea as desde.
    int cabecera(const QString& id) const
    {
        for (int r = 1; r < g1.Rows(); ++r)
            if (g1.TextMatrix(r, G::cNumero) == id)
                return r;
        return -1;
    }

    // Two orders: the first misses its gloves entirely, the second gets 150 of 200 screws.
    void tipeaRecepcion()
    {
        const int o1 = cabecera(QStringLiteral("000100000101X"));
        const int o2 = cabecera(QStringLiteral("000100000102X"));
        tipea(QStringLiteral("ADHE-001"), o1, QStringLiteral("24"), QStringLiteral("20271231"));
        tipea(QStringLiteral("CLAV-200"), o1, QStringLiteral("50"));
        tipea(QStringLiteral("TORN-001"), o1, QStringLiteral("100"));
        tipea(QStringLiteral("ADHE-001"), o2, QStringLiteral("12"), QStringLiteral("20271231"));
        tipea(QStringLiteral("TORN-001"), o2, QStringLiteral("150"));
    }

    // Raises the saving flag before running the report validation and never lowers it afterwards.
    bool valida()
    {
        *ctx.mGrabando = true;
        return ValidacionInforme(ctx, campo).Datosvalidos();
    }

    QVariant v(const QString& sql) { return valor(sql); }

    // Saves the report, leaving the orders received short open; true when saved.
    bool grabaSinCerrar()
    {
        // Answers are queued before the save starts. The first goes to the box showing the report
        // number, the second to the question about finishing the short orders. A No there keeps
        // the orders open while the report itself is stored.
        op->respondeMsgBox(vb::vbYes);   // the number
        op->respondeMsgBox(vb::vbNo);    // the short orders stay open
        GrabacionInforme(ctx).ActualizarDatos();
        EXPECT_FALSE(*ctx.mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        // Returns the same flag it just checked, so callers can ASSERT on it. The EXPECT above has
        // already listed every message shown, joined by " / ".
        return !*ctx.mError;
    }

    // Built with ctx when the fixture is constructed, which happens before SetUp runs, so SetUp
    // can hand it to ctx.CampoValida.
    ValidacionCampo campo{ctx};
};

// Two short orders are received and closed. Everything the batch writes is checked against the
// typed quantities.
TEST_F(Grabacion, InformeCompletoConDosOrdenesCortas)
{
    cargaDosOrdenes();
    tipeaRecepcion();
    ASSERT_TRUE(valida()) << op->ultimoMensaje().toStdString();
    // Read before saving, because the reception date written to the orders is compared against
    // this text further down.
    const QString hoy = ctx.Texto(QStringLiteral("FECHA"));
    // Three answers, one for each of the three boxes recorded below: the number's confirmation,
    // the list of short orders, and one more Yes/No question. NoAFinalizarDejaLasOrdenesAbiertas
    // answers No to the third and both orders stay open.
    op->respondeMsgBox(vb::vbYes);   // the number
    op->respondeMsgBox(vb::vbYes);   // close the short orders
    op->respondeMsgBox(vb::vbYes);   // confirm
    GrabacionInforme g(ctx);
    g.ActualizarDatos();
    EXPECT_FALSE(*ctx.mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_FALSE(*ctx.mNumeroDuplicado);
    // With sinRespuesta empty, no queued answer was left over after the save.
    EXPECT_TRUE(op->sinRespuesta().isEmpty());
    // A stored report counts one print. The failure tests that check impresiones expect it to stay
    // at 0.
    EXPECT_EQ(impresiones, 1);
    const QStringList m = op->mensajes();
    ASSERT_EQ(m.size(), 3);
    // The displayed number splits the stored id 000100000002X into sucursal 0001, number 00000002
    // and letter X. This is the 4 + 8 + 1 layout that FormatoDeLaNumeracion enforces.
    EXPECT_EQ(m[0], QStringLiteral("¿Está seguro que desea Grabar el IR (Informe de Recepción): 0001-00000002-X ?"));
    EXPECT_EQ(m[1], QStringLiteral("Las siguientes Ordenes de Compra quedaron con Pendientes: \r\n000100000101X\r\n"
                                   "000100000102X\r\n¿Desea Finalizarlas?"));
    // Both questions of the short orders: Esc answers No, which leaves them pending.
    const auto cajas = op->llamadasDe(OperadorGuionado::Tipo::MsgBox);
    // Index 0 is the number's confirmation. Only indices 1 and 2 are checked for the combined
    // style vbYesNo + vbQuestion + vbEscapeNo.
    for (int i : {1, 2})
        EXPECT_EQ(cajas[i].estilo, vb::vbYesNo + vb::vbQuestion + vb::vbEscapeNo) << cajas[i].texto.toStdString();

    // Stock rows of the report, one complement per order.
    EXPECT_EQ(v(QStringLiteral("SELECT SUM(Cantidad) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = "
                               "'000100000002X' AND IdArticulo = 'TORN-001'"))
                  .toDouble(),
              250.0);
    // One complement per order: the report's rows hold exactly two distinct IdComplemento values.
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(DISTINCT IdComplemento) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante "
                               "= '000100000002X'"))
                  .toInt(),
              2);
    // Rows that come from 102X carry complement 2, matching 102X being the second order loaded.
    EXPECT_EQ(v(QStringLiteral("SELECT IdComplemento FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = "
                               "'000100000002X' AND IdComprobante_Origen = '000100000102X' LIMIT 1"))
                  .toInt(),
              2);
    // The order's comment reaches the stock rows unchanged, single quotes included. That only
    // works if the generated UPDATE doubled the quotes.
    EXPECT_EQ(v(QStringLiteral("SELECT ControladoPor FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = "
                               "'000100000002X' AND IdComprobante_Origen = '000100000102X' LIMIT 1"))
                  .toString(),
              QStringLiteral("Obra Sarandí: 'fijaciones' y adhesivos"));
    // The group's cost, not the first line's amount: 150 + 50 screws ordered on two lines.
    EXPECT_DOUBLE_EQ(v(QStringLiteral("SELECT PrecioVenta FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = "
                                      "'000100000002X' AND IdComprobante_Origen = '000100000102X' AND IdArticulo = "
                                      "'TORN-001'"))
                         .toDouble(),
                     2500.0);
    // 2500 is the amount of the screws ordered on 102X's two lines. Spread over 150 + 50 = 200
    // screws, it gives a unit cost of 12.5.
    EXPECT_DOUBLE_EQ(v(QStringLiteral("SELECT Costo FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = "
                                      "'000100000002X' AND IdComprobante_Origen = '000100000102X' AND IdArticulo = "
                                      "'TORN-001'"))
                         .toDouble(),
                     12.5);

    // Order lines: state and received quantity (the second line of 102X gets nothing: 150 fill the first).
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE IN ('000100000101X', "
                               "'000100000102X') AND CONTROLADOPOR = 'RECEPCIONADO|000100000002X'"))
                  .toInt(),
              7);
    // The 150 typed screws are laid over 102X's screw lines in sequence order. The first line
    // takes all 150, so the second is left with 0.
    EXPECT_DOUBLE_EQ(v(QStringLiteral("SELECT RECEPCIONADO FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                      "'000100000102X' AND SECUENCIA = 1"))
                         .toDouble(),
                     150.0);
    EXPECT_DOUBLE_EQ(v(QStringLiteral("SELECT RECEPCIONADO FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                      "'000100000102X' AND SECUENCIA = 2"))
                         .toDouble(),
                     0.0);
    // CLAV-200 receives exactly the 50 typed.
    EXPECT_DOUBLE_EQ(v(QStringLiteral("SELECT RECEPCIONADO FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                      "'000100000101X' AND IDARTICULO = 'CLAV-200'"))
                         .toDouble(),
                     50.0);

    // Orders: depot, date, closed; the one with nothing on its first short line is marked.
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE IDCOMPROBANTE IN ('000100000101X', "
                               "'000100000102X') AND CERRADA = 1 AND IDDEPOSITORECEPCION = '1'"))
                  .toInt(),
              2);
    // Only 101X gets ' ** SIN RECEPCION' appended to its comment. 102X keeps its comment even
    // though its second screw line received 0.
    EXPECT_EQ(v(QStringLiteral("SELECT COMENTARIOS FROM C_MV_CPTE WHERE IDCOMPROBANTE = '000100000101X'")).toString(),
              QStringLiteral("Reposición mensual bulonería ** SIN RECEPCION"));
    EXPECT_EQ(v(QStringLiteral("SELECT COMENTARIOS FROM C_MV_CPTE WHERE IDCOMPROBANTE = '000100000102X'")).toString(),
              QStringLiteral("Obra Sarandí: 'fijaciones' y adhesivos"));
    // The first 10 characters of the stored reception date are compared, as yyyy-MM-dd, with the
    // FECHA text parsed by vb::CDate.
    EXPECT_EQ(v(QStringLiteral("SELECT substr(FECHARECEPCION, 1, 10) FROM C_MV_CPTE WHERE IDCOMPROBANTE = "
                               "'000100000101X'"))
                  .toString(),
              vb::CDate(hoy).date().toString(QStringLiteral("yyyy-MM-dd")));

    // Numbering: the number used is recorded, the book moves on.
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE rtrim(TC) = 'IR' AND NUMERO = "
                               "'00000002'"))
                  .toInt(),
              1);
    // A stored report leaves no row in AUX_ERR.
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")).toInt(), 0);
    // The stock view shows the goods.
    EXPECT_GE(v(QStringLiteral("SELECT SUM(STOCK) FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'ADHE-001'")).toDouble(),
              36.0);
}

// A NULL comment is handled like an empty one when the order is closed: the mark is appended to
// nothing, leaving ' ** SIN RECEPCION' with its leading space.
TEST_F(Grabacion, CierreDeOrdenConComentarioNulo)
{
    // The comment is nulled before loading, so the save works from a NULL comment.
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET COMENTARIOS = NULL WHERE IDCOMPROBANTE = '000100000101X'")));
    cargaDosOrdenes();
    tipeaRecepcion();
    ASSERT_TRUE(valida());
    // Yes to all three boxes, so the orders close and 101X gets its mark.
    for (int i = 0; i < 3; ++i)
        op->respondeMsgBox(vb::vbYes);
    GrabacionInforme(ctx).ActualizarDatos();
    ASSERT_FALSE(*ctx.mError);
    EXPECT_EQ(v(QStringLiteral("SELECT COMENTARIOS FROM C_MV_CPTE WHERE IDCOMPROBANTE = '000100000101X'")).toString(),
              QStringLiteral(" ** SIN RECEPCION"));
}

// Yes to the number and to the list of short orders, then No to the last question. Both orders
// stay open, yet the report's stock rows are still written.
TEST_F(Grabacion, NoAFinalizarDejaLasOrdenesAbiertas)
{
    cargaDosOrdenes();
    tipeaRecepcion();
    ASSERT_TRUE(valida());
    op->respondeMsgBox(vb::vbYes);
    op->respondeMsgBox(vb::vbYes);
    op->respondeMsgBox(vb::vbNo);
    GrabacionInforme(ctx).ActualizarDatos();
    ASSERT_FALSE(*ctx.mError);
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE IDCOMPROBANTE IN ('000100000101X', "
                               "'000100000102X') AND CERRADA = 0"))
                  .toInt(),
              2);
    EXPECT_GT(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '000100000002X'"))
                  .toInt(),
              0);
}

// A No to the number's confirmation ends the save before anything is written.
TEST_F(Grabacion, NoALaConfirmacionNoGrabaNada)
{
    cargaDosOrdenes();
    tipeaRecepcion();
    ASSERT_TRUE(valida());
    op->respondeMsgBox(vb::vbNo);
    // Seven rows planted in the stock grid show whether the save got as far as laying it out.
    // Still 7 afterwards means it stopped first.
    stock.setRows(7);
    GrabacionInforme(ctx).ActualizarDatos();
    EXPECT_TRUE(*ctx.mError);
    EXPECT_EQ(stock.Rows(), 7);   // not laid out
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '000100000002X'"))
                  .toInt(),
              0);
}

// Each case fills sucursal, number and letter, then expects its message to be the last one shown.
// The cases are: a non-numeric sucursal, a non-numeric number, a one-digit sucursal against the
// required 4, and an empty letter against the required 1.
TEST_F(Grabacion, FormatoDeLaNumeracion)
{
    struct Caso {
        const char* suc;
        const char* nro;
        const char* letra;
        const char* mensaje;
    } casos[] = {
        {"A1", "00000002", "X", "EL CAMPO SUCURSAL DEBE SER NUMERICO"},
        {"0001", "x2", "X", "EL CAMPO NUMERO DEBE SER NUMERICO"},
        {"1", "00000001", "A", "ERROR EN FORMATO DE LA NUMERACION, DEBE SER: SsssNnnnnnnnL\r\n4 digitos para Sucursal, "
                                "8 para Numero y 1 para Letra"},
        {"0001", "00000002", "", "ERROR EN FORMATO DE LA NUMERACION, DEBE SER: SsssNnnnnnnnL\r\n4 digitos para "
                                 "Sucursal, 8 para Numero y 1 para Letra"},
    };
    for (const Caso& c : casos) {
        header(QStringLiteral("SUCURSAL"), QString::fromLatin1(c.suc));
        header(QStringLiteral("NUMERO"), QString::fromLatin1(c.nro));
        header(QStringLiteral("LETRA"), QString::fromLatin1(c.letra));
        *ctx.mError = false;
        GrabacionInforme(ctx).ActualizarDatos();
        EXPECT_TRUE(*ctx.mError);
        EXPECT_EQ(op->ultimoMensaje(), QString::fromUtf8(c.mensaje));
    }
}

// A row for IR 0001-00000002-X is inserted after validation, so the number is already taken when
// the save runs.
TEST_F(Grabacion, NumeroDuplicadoNoGrabaYQuedaEnAuxErr)
{
    cargaDosOrdenes();
    tipeaRecepcion();
    ASSERT_TRUE(valida());
    // Another workstation takes the number meanwhile.
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES "
                                       "('IR  ', '0001', '00000002', 'X', 'OTRO')")));
    for (int i = 0; i < 3; ++i)
        op->respondeMsgBox(vb::vbYes);
    GrabacionInforme g(ctx);
    g.ActualizarDatos();
    EXPECT_TRUE(*ctx.mError);
    EXPECT_TRUE(*ctx.mNumeroDuplicado);
    // Three messages means only the answered questions were shown. The duplicate is reported
    // through mNumeroDuplicado alone.
    EXPECT_EQ(op->mensajes().size(), 3);   // no message about the duplicate
    // Nothing of the batch survives: there are no stock rows and no marked lines, and 101X is
    // still open.
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '000100000002X'"))
                  .toInt(),
              0);
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE CONTROLADOPOR LIKE 'RECEPCIONADO|0001000000"
                               "02X'"))
                  .toInt(),
              0);
    EXPECT_EQ(v(QStringLiteral("SELECT CERRADA FROM C_MV_CPTE WHERE IDCOMPROBANTE = '000100000101X'")).toInt(), 0);
    // AUX_ERR keeps the error code, and its SQL column holds the whole batch text returned by
    // UltimoLote, which opens with BEGIN TRANSACTION.
    EXPECT_EQ(v(QStringLiteral("SELECT Error FROM AUX_ERR")).toInt(), 2627);
    EXPECT_EQ(v(QStringLiteral("SELECT SQL FROM AUX_ERR")).toString(), g.UltimoLote());
    EXPECT_TRUE(g.UltimoLote().startsWith(QStringLiteral("BEGIN TRANSACTION ")));
    // No print for a report that was not stored.
    EXPECT_EQ(impresiones, 0);
}

TEST_F(Grabacion, OtroErrorDelServidorSeMuestra)
{
    cargaDosOrdenes();
    tipeaRecepcion();
    ASSERT_TRUE(valida());
    // A failing statement inside the batch: the stock rows' trigger refuses.
    ASSERT_TRUE(ejecuta(QStringLiteral("CREATE TRIGGER TR_FALLA BEFORE UPDATE ON C_MV_CPTE BEGIN SELECT RAISE(ABORT, "
                                       "'fallo de prueba'); END;")));
    for (int i = 0; i < 3; ++i)
        op->respondeMsgBox(vb::vbYes);
    // The trigger aborts every UPDATE of C_MV_CPTE, so a statement inside the batch fails after
    // the number has been accepted, and mNumeroDuplicado stays false.
    GrabacionInforme(ctx).ActualizarDatos();
    EXPECT_TRUE(*ctx.mError);
    EXPECT_FALSE(*ctx.mNumeroDuplicado);
    // Unlike the duplicate, this error is shown to the operator under the title 'Aviso al
    // operador'. It is also logged once in AUX_ERR, and the batch leaves no stock rows.
    EXPECT_EQ(op->llamadas().last().titulo, QStringLiteral("Aviso al operador"));
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")).toInt(), 1);
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '000100000002X'"))
                  .toInt(),
              0);
}

TEST_F(Grabacion, CommitRechazadoNoCuentaComoGrabado)
{
    cargaDosOrdenes();
    tipeaRecepcion();
    ASSERT_TRUE(valida());
    // A check the database makes only at COMMIT (a deferred foreign key).
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "CREATE TABLE T_PADRE (ID INTEGER PRIMARY KEY); "
        "CREATE TABLE T_HIJO (PADRE INTEGER REFERENCES T_PADRE(ID) DEFERRABLE INITIALLY DEFERRED); "
        "CREATE TRIGGER TR_DIFERIDO AFTER UPDATE OF CERRADA ON C_MV_CPTE BEGIN INSERT INTO T_HIJO VALUES (99); END;")));
    // The trigger inserts a child row that points at a missing parent. Because the key is declared
    // DEFERRABLE INITIALLY DEFERRED, it is checked only at COMMIT.
    for (int i = 0; i < 3; ++i)
        op->respondeMsgBox(vb::vbYes);
    GrabacionInforme(ctx).ActualizarDatos();
    // A refused COMMIT counts as a failed save: the error flag is set, nothing is printed, and one
    // AUX_ERR row is written. Neither stock rows nor T_HIJO rows remain, so the whole transaction
    // was rolled back.
    EXPECT_TRUE(*ctx.mError);
    EXPECT_EQ(impresiones, 0);
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")).toInt(), 1);
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '000100000002X'"))
                  .toInt(),
              0);
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM T_HIJO")).toInt(), 0);
}

TEST_F(Grabacion, KilosSobreLoPedidoTambienPidenLotes)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET USALOTE = 1 WHERE IDARTICULO = 'CLAV-200'")));
    orden(QStringLiteral("000100000101X"));
    G::FormateaGrillas(g1, g2, false);
    ASSERT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
    const int clavo = fila(QStringLiteral("CLAV-200"));
    // 60 is above the 50 ordered, so validation fails and the lots dialog has been opened once.
    g1.setTextMatrix(clavo, G::cCantidad, QStringLiteral("60"));   // above the 50 ordered
    EXPECT_FALSE(valida());
    EXPECT_EQ(lotes->abiertos, 1);
    // From here on, the dialog answers with two lots, and a quantity of 2 in KG passes validation.
    lotes->alMostrar = [](LotesDePrueba& d) { d.Lotes = QStringLiteral("|A|B|"); };
    g1.setTextMatrix(clavo, G::cCantidad, QStringLiteral("2"));
    g1.setTextMatrix(clavo, G::cUD, QStringLiteral("KG"));
    EXPECT_TRUE(valida()) << op->ultimoMensaje().toStdString();
}

TEST_F(Grabacion, ServidorCentralQueFallaSeInformaYSeAnota)
{
    DB_Dll central;
    // The central connection opens the same SQLite file as the main one. Replaying the saved
    // report there runs into the rows the main save has already written.
    central.gCnn.Open(QStringLiteral("PROVIDER=SQLite;Data Source=") + rutaBase() + QStringLiteral(";"));
    central.gOpenFlag = true;
    central.gEsAdmin = true;
    // The lambda returns the local central by reference, and its connection is closed at the end
    // of the test.
    ctx.mDBCentral = [&]() -> DB_Dll& { return central; };
    cargaDosOrdenes();
    tipeaRecepcion();
    ASSERT_TRUE(valida());
    for (int i = 0; i < 3; ++i)
        op->respondeMsgBox(vb::vbYes);
    GrabacionInforme(ctx).ActualizarDatos();
    // Saved on the main server; the replay on the same data collides and is told.
    EXPECT_FALSE(*ctx.mError);
    // The failure on the central server does not undo the main save: mError stays false, and the
    // label and a message tell the operator. AUX_ERR gets one row, and the report is still
    // printed.
    EXPECT_EQ(LblMsj.text(), QStringLiteral("Servidor: ERROR AL ACTUALIZAR"));
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("El Informe de Recepción se grabó, pero no pudo")));
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")).toInt(), 1);
    EXPECT_EQ(impresiones, 1);
    EXPECT_GT(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '000100000002X'"))
                  .toInt(),
              0);
    central.gCnn.Close();
}

TEST_F(Grabacion, SegundaGrabacionMientrasCorreSeRechaza)
{
    cargaDosOrdenes();
    tipeaRecepcion();
    ASSERT_TRUE(valida());
    for (int i = 0; i < 3; ++i)
        op->respondeMsgBox(vb::vbYes);
    GrabacionInforme g(ctx);
    int anidadas = 0;
    // The hook runs whenever the save processes events. Only its first call starts a second save
    // on the same object, and that save must be refused at once.
    op->alProcesarEventos([&] {
        if (anidadas++ == 0) {
            // mError is reset inside the hook, so the EXPECT_FALSE after the outer save checks
            // only the outer save's result.
            g.ActualizarDatos();
            EXPECT_TRUE(*ctx.mError);
            *ctx.mError = false;
        }
    });
    // The outer save still stores the full report with both complements after the nested attempt
    // was turned away. The hook is cleared right afterwards.
    g.ActualizarDatos();
    op->alProcesarEventos(nullptr);
    EXPECT_FALSE(*ctx.mError);
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(DISTINCT IdComplemento) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante "
                               "= '000100000002X'"))
                  .toInt(),
              2);
}

TEST_F(Grabacion, ScriptPorOrden)
{
    cargaDosOrdenes();
    tipeaRecepcion();
    // The stock grid is passed as the second grid with type IR, so the script builds each order's
    // stock rows there.
    ctx.mCmnCptes().InicializaGrids(nullptr, &stock, nullptr, nullptr, nullptr, nullptr, nullptr, QStringLiteral("IR"));
    ScriptRecepcion s(ctx);
    ASSERT_TRUE(s.ArmaScriptRecepcion());
    // Five statements per order, ten for two: reception depot, stock rows, reception date, line
    // mark, and concept on the stock rows. The sixth statement starts 102X.
    ASSERT_EQ(s.Sentencias.size(), 10);
    // The depot is written padded to four characters, '1   '.
    EXPECT_TRUE(s.Sentencias[0].startsWith(QStringLiteral("UPDATE C_MV_CPTE SET IDDEPOSITORECEPCION = '1   ' WHERE TC = "
                                                          "'OC' AND IDCOMPROBANTE ='000100000101X'")));
    EXPECT_TRUE(s.Sentencias[1].contains(QStringLiteral("V_MV_STOCK")));
    EXPECT_TRUE(s.Sentencias[2].startsWith(QStringLiteral("UPDATE C_MV_CPTE SET fecharecepcion=CONVERT(DATETIME, '2026-12-14")));
    EXPECT_EQ(s.Sentencias[3], QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = 'RECEPCIONADO|000100000002X' "
                                              "WHERE TC = 'OC' AND IDCOMPROBANTE = '000100000101X' "));
    EXPECT_EQ(s.Sentencias[4], QStringLiteral("UPDATE V_MV_STOCK SET CONTROLADOPOR = 'Reposición mensual bulonería' WHERE "
                                              "TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN ='000100000101X'"));
    EXPECT_TRUE(s.Sentencias[5].contains(QStringLiteral("000100000102X")));
    // Each entry holds one leading character ahead of the order id. ExisteOrdenEnLista still finds
    // 102X when asked with a lowercase letter, and rejects an order that is not in the list.
    EXPECT_EQ(s.OrdenesCortas, (QStringList{QStringLiteral("0000100000101X"), QStringLiteral("1000100000102X")}));
    EXPECT_TRUE(s.Faltante);
    // The stock grid is back to 2 rows after building, so it does not carry one order's rows into
    // the next.
    EXPECT_EQ(stock.Rows(), 2);   // emptied after each order
    EXPECT_TRUE(ScriptRecepcion::ExisteOrdenEnLista(s.OrdenesCortas, QStringLiteral("000100000102x")));
    EXPECT_FALSE(ScriptRecepcion::ExisteOrdenEnLista(s.OrdenesCortas, QStringLiteral("000100000103A")));
}

// The depot box keeps what was typed; the order records the depot its
// validation accepted, the one its stock rows go to.
TEST_F(Grabacion, DepositoConBlancosComoLoAceptoLaValidacion)
{
    // The three spellings carry leading and trailing blanks, yet all of them produce the same '1
    // ' in the depot statement: trimmed, then padded to four.
    for (const char* texto : {"1", " 1", "  1 "}) {
        SCOPED_TRACE(texto);
        // Cleared each round, so every load starts from an empty order list.
        LvwOC.ListItemsClear();
        cargaDosOrdenes();
        header(QStringLiteral("IdDeposito"), QString::fromLatin1(texto));
        ASSERT_TRUE(valida()) << op->ultimoMensaje().toStdString();
        ctx.mCmnCptes().InicializaGrids(nullptr, &stock, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        QStringLiteral("IR"));
        ScriptRecepcion s(ctx);
        ASSERT_TRUE(s.ArmaScriptRecepcion());
        EXPECT_TRUE(s.Sentencias.value(0).startsWith(QStringLiteral("UPDATE C_MV_CPTE SET IDDEPOSITORECEPCION = '1   ' "
                                                                    "WHERE")))
            << s.Sentencias.value(0).toStdString();
    }
    // The last round, with '  1 ', is the one that gets typed and saved.
    tipeaRecepcion();
    ASSERT_TRUE(grabaSinCerrar());
    // Five stock rows result: ADHE, CLAV and TORN on 101X plus ADHE and TORN on 102X. Each has
    // depot '1   ', the same value stored on its order.
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK s JOIN C_MV_CPTE o ON o.TC = 'OC' AND o.IDCOMPROBANTE = "
                               "s.IdComprobante_Origen WHERE s.TC = 'IR' AND s.IdComprobante = '000100000002X' AND "
                               "s.IdDeposito = '1   ' AND o.IDDEPOSITORECEPCION = '1   '"))
                  .toInt(),
              5);
}

// The order's own concept goes on its stock rows, whichever road loaded it
// (the list of orders never holds those kept in the collector), cut to 50;
// an order without concept leaves the stored ones alone.
TEST_F(Grabacion, ConceptoDeLaOrdenComoEstaGuardado)
{
    // The text runs past 50 characters. left(50) keeps the 17-character prefix and 33 c's, and
    // only then is the apostrophe doubled, so the expected literal is 51 characters long.
    const QString largo = QStringLiteral("Obra de O'Brien: ") + QString(50, QLatin1Char('c'));
    const struct {
        QString comentarios;   // C_MV_CPTE.COMENTARIOS as a literal
        QString sentencia;     // the concept statement ("" when none)
    } casos[] = {
        {QStringLiteral("'Reposición mensual bulonería'"),
         QStringLiteral("UPDATE V_MV_STOCK SET CONTROLADOPOR = 'Reposición mensual bulonería' WHERE TC_ORIGEN = 'OC' "
                        "AND IDCOMPROBANTE_ORIGEN ='000100000101X'")},
        {QStringLiteral("'Obra de O''Brien: ") + QString(50, QLatin1Char('c')) + QStringLiteral("'"),
         QStringLiteral("UPDATE V_MV_STOCK SET CONTROLADOPOR = '") + largo.left(50).replace(QStringLiteral("'"), QStringLiteral("''"))
             + QStringLiteral("' WHERE TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN ='000100000101X'")},
        {QStringLiteral("NULL"), QString()},
        {QStringLiteral("''"), QString()},
        {QStringLiteral("'   '"), QString()},
    };
    // The orders are loaded once, and each case only changes the stored comment.
    cargaDosOrdenes();
    LvwOC.ListItemsClear();   // as after a collector import
    // The script is rebuilt for each stored form. NULL, empty and blank-only comments produce no
    // concept statement for 101X; the other forms produce exactly one.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.comentarios.toStdString());
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET COMENTARIOS = %1 WHERE IDCOMPROBANTE = '000100000101X'")
                                .arg(c.comentarios)));
        ctx.mCmnCptes().InicializaGrids(nullptr, &stock, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        QStringLiteral("IR"));
        ScriptRecepcion s(ctx);
        ASSERT_TRUE(s.ArmaScriptRecepcion());
        QStringList conceptos;
        // Concept statements are picked out by their prefix and by naming 101X, which leaves
        // 102X's statement aside.
        for (const QString& sentencia : std::as_const(s.Sentencias))
            if (sentencia.startsWith(QStringLiteral("UPDATE V_MV_STOCK SET CONTROLADOPOR"))
                && sentencia.contains(QStringLiteral("000100000101X")))
                conceptos << sentencia;
        EXPECT_EQ(conceptos, c.sentencia.isEmpty() ? QStringList() : QStringList{c.sentencia});
    }
    // An unknown order id yields an empty concept.
    EXPECT_TRUE(ScriptRecepcion::ConceptoDeOrden(QStringLiteral("000100000999X")).isEmpty());
}

// A reception of an order no longer in the list keeps the concept on the
// rows of earlier reports; an order whose concept was removed leaves them.
TEST_F(Grabacion, ConceptoDeRecepcionesAnterioresSeConserva)
{
    const QString concepto = QStringLiteral("Reposición mensual bulonería");
    // Each call saves one more report of 101X under a new number. The list is emptied before and
    // after loading, and the orders are left open.
    const auto graba = [&](const QString& numero, const QString& tornillos) {
        LvwOC.ListItemsClear();
        header(QStringLiteral("NUMERO"), numero);
        cargaDosOrdenes();
        LvwOC.ListItemsClear();   // the collector's road: the order is not listed
        tipea(QStringLiteral("TORN-001"), cabecera(QStringLiteral("000100000101X")), tornillos);
        grabaSinCerrar();
    };
    // One 'id=concept' entry per report, in id order. The third entry appearing at all shows its
    // ControladoPor is an empty string: a NULL would make the whole concatenation NULL, and
    // group_concat skips NULLs.
    const auto conceptos = [&] {
        return v(QStringLiteral("SELECT group_concat(f, '|') FROM (SELECT IdComprobante || '=' || ControladoPor AS f "
                                "FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante_Origen = '000100000101X' ORDER BY "
                                "IdComprobante)"))
            .toString()
            .split(QLatin1Char('|'));
    };
    graba(QStringLiteral("00000002"), QStringLiteral("40"));
    graba(QStringLiteral("00000003"), QStringLiteral("30"));
    // After the second save, both reports carry the concept.
    EXPECT_EQ(conceptos(), (QStringList{QStringLiteral("000100000002X=") + concepto,
                                        QStringLiteral("000100000003X=") + concepto}));
    // With the concept removed, the rows of report 00000004 get an empty ControladoPor. 002X and
    // 003X keep their concept because no concept statement is emitted to rewrite them.
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET COMENTARIOS = NULL WHERE IDCOMPROBANTE = '000100000101X'")));
    graba(QStringLiteral("00000004"), QStringLiteral("20"));
    EXPECT_EQ(conceptos(), (QStringList{QStringLiteral("000100000002X=") + concepto,
                                        QStringLiteral("000100000003X=") + concepto,
                                        QStringLiteral("000100000004X=")}));
}

TEST_F(Grabacion, OrdenSinArticulosIgualDejaSusSentencias)
{
    orden(QStringLiteral("000100000101X"));
    G::FormateaGrillas(g1, g2, false);
    // Row 1 is filled by hand as the order's header line. There are no article lines under it, and
    // CargaDetalleOC is not called.
    g1.setTextMatrix(1, G::cTipo, QStringLiteral("CPTE"));
    g1.setTextMatrix(1, G::cTC, QStringLiteral("OC"));
    g1.setTextMatrix(1, G::cNumero, QStringLiteral("000100000101X"));
    // An order without article lines still gets its own statements...
    ctx.mCmnCptes().InicializaGrids(nullptr, &stock, nullptr, nullptr, nullptr, nullptr, nullptr, QStringLiteral("IR"));
    ScriptRecepcion s(ctx);
    ASSERT_TRUE(s.ArmaScriptRecepcion());
    // There are still five statements, but Movimientos stays false. A save made of only these is
    // refused with the 'no movements' message after the number's Yes.
    EXPECT_EQ(s.Sentencias.size(), 5);
    EXPECT_FALSE(s.Movimientos);
    // ... but a report of them alone would store nothing.
    op->respondeMsgBox(vb::vbYes);
    GrabacionInforme(ctx).ActualizarDatos();
    EXPECT_TRUE(*ctx.mError);
    EXPECT_EQ(op->ultimoMensaje(),
              QStringLiteral("No se detectaron movimientos.\r\nImposible generar el Informe de Recepción."));
}

// A save that would store neither a stock movement nor the closing of an
// order left short is refused: its number stays free. Lines received as 0 on
// an order the operator then closes are a report on purpose.
TEST_F(Grabacion, SinMovimientoNiCierreNoSeGraba)
{
    const QString nada = QStringLiteral("No se detectaron movimientos.\r\nImposible generar el Informe de Recepción.");
    struct Caso {
        const char* nombre;
        bool grillaVacia;        // as after an import that placed no line
        const char* cantidad;    // typed on every line of 101X (nullptr: nothing typed)
        QList<int> respuestas;   // after the number's confirmation
        bool graba;
    } casos[] = {
        {"grilla vacía", true, nullptr, {}, false},
        {"nada tipeado, no cierra", false, nullptr, {vb::vbNo}, false},
        {"todo en cero, cierra y no confirma", false, "0", {vb::vbYes, vb::vbNo}, false},
        {"un tornillo, no cierra", false, nullptr, {vb::vbNo}, true},
        {"todo en cero, cierra", false, "0", {vb::vbYes, vb::vbYes}, true},
    };
    // Starts at 2 and advances only after a stored report, so a refused save leaves its number
    // free for the next case. The two saving cases use 00000002 and 00000003.
    int numero = 2;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        LvwOC.ListItemsClear();
        // Padded to eight digits: 2 becomes '00000002'.
        header(QStringLiteral("NUMERO"), QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0')));
        header(QStringLiteral("Cuenta"), QStringLiteral("PRV001"));
        orden(QStringLiteral("000100000101X"));
        G::FormateaGrillas(g1, g2, false);
        // The empty-grid case skips the load, so the grid has no lines at all.
        if (!c.grillaVacia) {
            ASSERT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
            // When the case gives a quantity, every article row of 101X gets it.
            for (int r = 1; r < g1.Rows(); ++r)
                if (g1.TextMatrix(r, G::cTipo) == QLatin1String("A") && c.cantidad)
                    g1.setTextMatrix(r, G::cCantidad, QString::fromLatin1(c.cantidad));
            // 'un tornillo' types a single screw and nothing else.
            if (QLatin1String(c.nombre).startsWith(QLatin1String("un tornillo")))
                g1.setTextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad, QStringLiteral("1"));
        }
        // Called at the start of every case, before its answers are queued.
        op->olvida();
        op->respondeMsgBox(vb::vbYes);   // the number
        for (int r : c.respuestas)
            op->respondeMsgBox(r);
        GrabacionInforme(ctx).ActualizarDatos();
        EXPECT_EQ(*ctx.mError, !c.graba) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(op->sinRespuesta().isEmpty());
        // The number is recorded only for the cases that store. Refused cases also show the 'no
        // movements' message as their last one.
        EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE rtrim(TC) = 'IR' AND NUMERO = '%1'")
                        .arg(numero, 8, 10, QLatin1Char('0')))
                      .toInt(),
                  c.graba ? 1 : 0);
        if (c.graba)
            ++numero;
        else
            EXPECT_EQ(op->ultimoMensaje(), nada);
    }
    // Only the last case closes 101X, so the mark is appended once. The third case answered Yes to
    // closing but No to the last question, and stored nothing.
    EXPECT_EQ(v(QStringLiteral("SELECT COMENTARIOS FROM C_MV_CPTE WHERE IDCOMPROBANTE = '000100000101X'")).toString(),
              QStringLiteral("Reposición mensual bulonería ** SIN RECEPCION"));
}

// A lot article received in boxes of 10 units: each lot row carries the
// units of its box, so the rows add up to the line's quantity in units.
TEST_F(Grabacion, LotesEnCajasLlevanSusUnidades)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET USALOTE = 1 WHERE IDARTICULO = 'LAMP-LED'")));
    header(QStringLiteral("Cuenta"), QStringLiteral("PRV003"));
    orden(QStringLiteral("000200000202B"));
    G::FormateaGrillas(g1, g2, false);
    ASSERT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
    const int r = fila(QStringLiteral("LAMP-LED"));
    ASSERT_GT(r, 0);
    // The dialog answers with two lots.
    lotes->alMostrar = [](LotesDePrueba& d) { d.Lotes = QStringLiteral("|L-1|L-2|"); };
    // Edits the quantity the way the editor does, through txtEdit1 and CampoValida, and then
    // writes the same 2 into the cell.
    g1.MueveA(r, G::cCantidad);
    txtEdit1.setDataField(QStringLiteral("Cantidad"));
    txtEdit1.setText(QStringLiteral("2"));
    campo.CampoValida(txtEdit1);
    ASSERT_FALSE(*ctx.mError) << op->ultimoMensaje().toStdString();
    g1.setTextMatrix(r, G::cCantidad, QStringLiteral("2"));
    // 2 boxes of 10 units give 20 in cCantUdVta.
    ASSERT_EQ(Utilidades::ACurrency(g1.TextMatrix(r, G::cCantUdVta)), Moneda(20));
    ASSERT_TRUE(valida()) << op->ultimoMensaje().toStdString();
    ASSERT_TRUE(grabaSinCerrar());
    // Each lot row reads 1 CAJ = 10 UN, so the two rows add up to the line's 20 units.
    EXPECT_EQ(v(QStringLiteral("SELECT group_concat(f, '|') FROM (SELECT rtrim(NroLote) || ' ' || Cantidad || ' ' || "
                               "rtrim(IdUnidad) || ' = ' || CantidadUD || ' ' || rtrim(IdUnidadBase) AS f FROM "
                               "V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '000100000002X' ORDER BY Secuencia)"))
                  .toString(),
              QStringLiteral("L-1 1 CAJ = 10 UN|L-2 1 CAJ = 10 UN"));
}

TEST_F(Grabacion, MilLineasSinCostoCuadratico)
{
    // The same report at 500 and at 1000 lines: the database's work (statements, steps,
    // full-scan steps, its triggers included) may double, never quadruple. Time is left to bench/.
    const auto graba = [&](const QString& idOrden, int desde, int lineas, const QString& numero) {
        ContadorSqlite::Cuenta cuenta;
        // The lines run from desde to desde + lineas - 1: 1 to 500 on the first call, and 501 to
        // 1500 for the second call's 1000 lines.
        const QString n = QString::number(desde + lineas - 1);
        const QString d = QString::number(desde);
        // substr pads each article id with blanks to 25 characters. Each article gets an order
        // line at sequence 10 + i, with 5 ordered, amount 50 and cost 10.
        EXPECT_TRUE(ejecuta(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO) "
            "SELECT substr('ART-' || printf('%04d', i) || '                         ', 1, 25), 'Artículo ' || i, 'UN  ', "
            "10 FROM n;").arg(d, n)));
        EXPECT_TRUE(ejecuta(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
            "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
            "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO, IMPORTE, COSTO) "
            "SELECT 'OC  ', '%3', 10 + i, 'PRV001', substr('ART-' || printf('%04d', i) || '                         ', 1, "
            "25), 'Artículo ' || i, 'UN  ', 'UN  ', 1, 5, 0, 50, 10 FROM n;").arg(d, n, idOrden)));
        LvwOC.ListItemsClear();
        orden(idOrden);
        header(QStringLiteral("NUMERO"), numero);
        G::FormateaGrillas(g1, g2, false);
        EXPECT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
        // Only the generated ART lines get 5, their full ordered quantity; the orders' other lines
        // stay untyped.
        for (int r = 1; r < g1.Rows(); ++r)
            if (g1.TextMatrix(r, G::cTipo) == QLatin1String("A")
                && g1.TextMatrix(r, G::cCodigo).startsWith(QLatin1String("ART")))
                g1.setTextMatrix(r, G::cCantidad, QStringLiteral("5"));
        // Yes to the number, No to closing the short orders.
        op->respondeMsgBox(vb::vbYes);
        op->respondeMsgBox(vb::vbNo);
        {
            // The counter wraps only ActualizarDatos and is destroyed at the end of the block, so
            // the queries of the checks below are not counted.
            ContadorSqlite contador(ModGlobal::gDB().gCnn);
            EXPECT_TRUE(contador.activo());
            GrabacionInforme(ctx).ActualizarDatos();
            cuenta = contador.cuenta();
        }
        EXPECT_FALSE(*ctx.mError) << op->ultimoMensaje().toStdString();
        // One stock row per generated line: 500, then 1000.
        EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '0001%1X'")
                        .arg(numero))
                      .toInt(),
                  lineas);
        return cuenta;
    };
    const ContadorSqlite::Cuenta chica = graba(QStringLiteral("000100000101X"), 1, 500, QStringLiteral("00000002"));
    const ContadorSqlite::Cuenta grande = graba(QStringLiteral("000100000102X"), 501, 1000, QStringLiteral("00000003"));
    // RecordProperty adds the large run's figures to the test report.
    RecordProperty("sentencias", int(grande.sentencias));
    RecordProperty("pasos", int(grande.pasos));
    // Twice the lines may cost about twice the work, with a 2.5x factor or a fixed allowance on
    // top. A save whose work grew with the square of the lines would need about four times as much
    // and fail these bounds.
    EXPECT_LE(grande.sentencias, 2 * chica.sentencias + 50);
    EXPECT_LE(grande.pasos, 5 * chica.pasos / 2);
    EXPECT_LE(grande.recorridos, 5 * chica.recorridos / 2 + 100);
}

namespace {
// The SELECTs naming the table that ran before the first BEGIN.
int LecturasAntesDelLote(const QStringList& textos, const QString& tabla)
{
    const QRegularExpression nombre(QStringLiteral("\\b%1\\b").arg(tabla), QRegularExpression::CaseInsensitiveOption);
    int n = 0;
    for (const QString& s : textos) {
        const QString t = s.trimmed();
        // Everything from the first statement that starts with BEGIN onward belongs to the batch
        // and is not counted.
        if (t.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive))
            break;
        // Only SELECTs are counted, ignoring case in both the keyword and the table name.
        if (t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) && t.contains(nombre))
            ++n;
    }
    return n;
}
} // namespace

// The save reads its orders' supplier accounts and concepts once for the
// report, and each order's lines with their articles' base units in one
// statement: a report of one order and one of two read the orders as often.
TEST_F(Grabacion, LasLecturasDeLasOrdenesNoCrecenConLasOrdenes)
{
    struct Caso {
        QStringList ordenes;
    };
    for (const Caso& caso : {Caso{{QStringLiteral("000100000101X")}},
                             Caso{{QStringLiteral("000100000101X"), QStringLiteral("000100000102X")}}}) {
        SCOPED_TRACE(caso.ordenes.join(QLatin1Char(' ')).toStdString());
        // The fixture is restarted, so each case begins from a fresh SetUp.
        TearDown();
        SetUp();
        header(QStringLiteral("Cuenta"), QStringLiteral("PRV001"));
        for (const QString& id : caso.ordenes)
            orden(id);
        G::FormateaGrillas(g1, g2, false);
        ASSERT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
        for (const QString& id : caso.ordenes)
            tipea(QStringLiteral("TORN-001"), cabecera(id), QStringLiteral("100"));
        op->respondeMsgBox(vb::vbYes);   // the number
        op->respondeMsgBox(vb::vbNo);    // the short orders stay open
        QStringList textos;
        {
            ContadorSqlite contador(ModGlobal::gDB().gCnn);
            ASSERT_TRUE(contador.activo());
            GrabacionInforme(ctx).ActualizarDatos();
            textos = contador.textos();
        }
        ASSERT_FALSE(*ctx.mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        // One read of C_MV_CPTE serves every order, while C_MV_CPTEINSUMOS is read once per order.
        // That gives 1 and 1 for one order, and 1 and 2 for two.
        EXPECT_EQ(LecturasAntesDelLote(textos, QStringLiteral("C_MV_CPTE")), 1);   // accounts and concepts
        EXPECT_EQ(LecturasAntesDelLote(textos, QStringLiteral("C_MV_CPTEINSUMOS")), caso.ordenes.size());
        // Each order adds its own origin to the report's stock rows. IdInforme supplies the report
        // id built from the header.
        EXPECT_EQ(v(QStringLiteral("SELECT COUNT(DISTINCT IdComprobante_Origen) FROM V_MV_STOCK WHERE TC = 'IR' AND "
                                   "IdComprobante = '%1'")
                        .arg(ScriptRecepcion(ctx).IdInforme()))
                      .toInt(),
                  int(caso.ordenes.size()));
    }
}

// The embedded database always learns its COMMIT's outcome, so the save writes nothing of its
// own into AUX_ERR: whatever that table is (missing, a trigger that refuses rows coming in or
// going out, a column narrower than a row would need), the report is stored whole and told
// stored, with no box but the save's questions, and nothing is left there.
TEST_F(Grabacion, AuxErrNoEstorbaLaGrabacion)
{
    struct Caso {
        const char* nombre;
        const char* esquema;
    } casos[] = {
        {"sin AUX_ERR", "DROP TABLE AUX_ERR;"},
        {"un disparador rechaza sus altas",
         "CREATE TRIGGER TR_AUX_ALTA BEFORE INSERT ON AUX_ERR BEGIN SELECT RAISE(ABORT, 'no se admiten filas'); END;"},
        {"Descripcion más angosta",
         "DROP TABLE AUX_ERR; CREATE TABLE AUX_ERR (ID INTEGER PRIMARY KEY AUTOINCREMENT, Proceso VARCHAR(100), Fecha "
         "VARCHAR(20), Error INTEGER, Descripcion VARCHAR(60), SQL TEXT, PC VARCHAR(50), Usuario VARCHAR(50), "
         "CONSTRAINT trunc_AUX_ERR_Descripcion CHECK (length(Descripcion) <= 60));"},
        {"un disparador rechaza sus bajas",
         "CREATE TRIGGER TR_AUX_BAJA BEFORE DELETE ON AUX_ERR BEGIN SELECT RAISE(ABORT, 'no se borran filas'); END;"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        TearDown();
        SetUp();
        // Each case starts from a new fixture and then alters AUX_ERR: it is dropped, made to
        // refuse inserts, narrowed to a 60-character Descripcion with a CHECK, or made to refuse
        // deletes.
        ASSERT_TRUE(ejecuta(QString::fromUtf8(caso.esquema)));
        cargaDosOrdenes();
        tipeaRecepcion();
        for (int i = 0; i < 3; ++i)
            op->respondeMsgBox(vb::vbYes);
        QStringList textos;
        // Prints are measured as a difference from the count before this save.
        const int antes = impresiones;
        {
            ContadorSqlite contador(ModGlobal::gDB().gCnn);
            ASSERT_TRUE(contador.activo());
            GrabacionInforme(ctx).ActualizarDatos();
            textos = contador.textos();
        }
        // Whatever AUX_ERR looks like, the save stores the report and reports success. It prints
        // once and shows only its three questions.
        EXPECT_FALSE(*ctx.mError);
        EXPECT_FALSE(*ctx.mNumeroDuplicado);
        EXPECT_EQ(impresiones, antes + 1);
        const QStringList m = op->mensajes();
        EXPECT_EQ(m.size(), 3) << m.join(QStringLiteral(" / ")).toStdString();
        // No statement the save ran mentions AUX_ERR at all.
        for (const QString& t : textos)
            EXPECT_FALSE(t.contains(QLatin1String("AUX_ERR"), Qt::CaseInsensitive)) << t.toStdString();
        // The stored quantities match the main test: TORN-001 250, ADHE-001 36, CLAV-200 50.
        for (const auto& [articulo, cantidad] : {std::pair{"TORN-001", 250.0}, std::pair{"ADHE-001", 36.0},
                                                  std::pair{"CLAV-200", 50.0}})
            EXPECT_EQ(v(QStringLiteral("SELECT SUM(Cantidad) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = "
                                       "'000100000002X' AND IdArticulo = '%1'")
                            .arg(QLatin1String(articulo)))
                          .toDouble(),
                      cantidad)
                << articulo;
        EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE rtrim(TC) = 'IR' AND NUMERO = '00000002'"))
                      .toInt(),
                  1);
        EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTE WHERE IDCOMPROBANTE IN ('000100000101X', "
                                   "'000100000102X') AND CERRADA = 1"))
                      .toInt(),
                  2);
        // In the case that drops it, the table no longer exists, so the emptiness check runs only
        // when sqlite_master lists AUX_ERR.
        if (v(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'AUX_ERR'")).toInt() == 1) {
            EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")).toInt(), 0);
        }
    }
}
