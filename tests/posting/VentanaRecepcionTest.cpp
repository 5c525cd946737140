// The reception window end to end on the demo data: supplier and depot,
// two ticked orders, quantities typed through the floating editor, GRABAR.
#include "../reception/PruebaVentana.h"

#include "engine/DialogosMotor.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/MSFlexGridVista.h"
#include "posting/DetalleRecepcion.h"
#include "posting/DialogosLinea.h"
#include "posting/GrillasDetalle.h"
#include "reception/UtilMir.h"
#include "platform/Despacho.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QTest>

using G = GrillasDetalle;

namespace {
// Answers every expiry-date request with the same fixed date and ignores both arguments, so tests
// that type quantities never depend on a date being chosen.
class Vencimientos : public DialogosLinea {
public:
    QString Vencimiento(const QString&, const QString&) override { return QStringLiteral("31/12/2027"); }
};

} // namespace

// Window fixture for the reception tests. SetUp and TearDown install and remove the fixed expiry
// answer, and the helpers drive the header, the order load and the quantity entry.
class VentanaRecepcion : public PruebaVentana {
protected:
    void SetUp() override
    {
        // The base SetUp runs first. If it failed fatally the window is not usable, so the expiry
        // answer is not installed.
        PruebaVentana::SetUp();
        if (HasFatalFailure())
            return;
        // Ownership of the answerer passes to DialogosLinea through the unique_ptr.
        DialogosLinea::instala(std::make_unique<Vencimientos>());
    }
    void TearDown() override
    {
        // Removed before the base teardown, in the reverse order of SetUp, so no later test
        // inherits the fixed date.
        DialogosLinea::instala(nullptr);
        PruebaVentana::TearDown();
    }

    // Finds the grid row whose order-number column holds the given order id. The scan starts at
    // row 1 and returns the first match, or -1 when no row matches. Callers pass the result
    // straight to fila without checking it.
    int cabecera(const QString& id) const
    {
        MSFlexGrid& g = *ventana->MSFlexGrid1;
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, G::cNumero) == id)
                return r;
        return -1;
    }

    // Types a quantity into a row through the floating editor and Enter.
    void tipea(int r, const QString& texto)
    {
        PruebaVentana::tipea(r, texto);
        // If the base typing failed fatally, the checks below would only repeat that failure.
        if (HasFatalFailure())
            return;
        // After Enter the floating editor must be hidden and the cell must hold the typed text
        // unchanged.
        EXPECT_TRUE(ventana->txtEdit1->isHidden());
        EXPECT_EQ(ventana->MSFlexGrid1->TextMatrix(r, G::cCantidad), texto);
    }

    // Builds the reception that most tests start from: supplier PRV001, depot 1, both of its
    // orders ticked, and five quantities typed on the detail tab. Order 101X gets 24 + 50 + 100 =
    // 174 and order 102X gets 12 + 150 = 162, for 336 in all. By article that is ADHE-001 36,
    // CLAV-200 50 and TORN-001 250.
    void preparaRecepcion()
    {
        abre();
        escribe("Cuenta", QStringLiteral("PRV001"));
        // Enter after each value runs the field's validation, as the clerk's key would.
        enter("Cuenta");
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        Despacho::Evento([&] { ventana->cmdCargar_Click(); });
        ASSERT_NE(item(QStringLiteral("000100000101X")), nullptr);
        ASSERT_NE(item(QStringLiteral("000100000102X")), nullptr);
        item(QStringLiteral("000100000101X"))->setChecked(true);
        item(QStringLiteral("000100000102X"))->setChecked(true);
        // Switching to tab 1 is what loads the detail of the ticked orders.
        ventana->SSTab1->setCurrentIndex(1);
        // More than five rows means the two order header rows plus their article lines are laid
        // out.
        ASSERT_GT(ventana->MSFlexGrid1->Rows(), 5);

        // ADHE-001 and TORN-001 appear under both orders, so each quantity is typed with its
        // order's header row to pick the right line.
        const int o1 = cabecera(QStringLiteral("000100000101X"));
        const int o2 = cabecera(QStringLiteral("000100000102X"));
        tipea(fila(QStringLiteral("ADHE-001"), o1), QStringLiteral("24"));
        tipea(fila(QStringLiteral("CLAV-200"), o1), QStringLiteral("50"));
        tipea(fila(QStringLiteral("TORN-001"), o1), QStringLiteral("100"));
        tipea(fila(QStringLiteral("ADHE-001"), o2), QStringLiteral("12"));
        tipea(fila(QStringLiteral("TORN-001"), o2), QStringLiteral("150"));
    }

    // Clicks the toolbar's GRABAR and returns every message recorded so far, joined with " / ". It
    // does not clear earlier messages, so callers call olvida first.
    QString graba()
    {
        QString tag = QStringLiteral("GRABAR");
        Despacho::Evento([&] { ventana->UtilMir1_click(tag); });
        return op->mensajes().join(QStringLiteral(" / "));
    }

};

// With no depot, leaving the order tab is refused with a message and the window stays on tab 0.
TEST_F(VentanaRecepcion, SinDepositoNoPasaAlDetalle)
{
    abre();
    escribe("IdDeposito", QString());
    ventana->SSTab1->setCurrentIndex(1);
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Debe ingresar un depósito."));
    EXPECT_EQ(ventana->SSTab1->currentIndex(), 0);
}

// A depot is given but no order is loaded or ticked. The tab change is refused, loading stays
// available and exporting stays disabled.
TEST_F(VentanaRecepcion, NadaMarcadoVuelveALasOrdenes)
{
    abre();
    escribe("IdDeposito", QStringLiteral("1"));
    ventana->SSTab1->setCurrentIndex(1);
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("No se han encontrado Ordenes de Compras seleccionadas")));
    EXPECT_EQ(ventana->SSTab1->currentIndex(), 0);
    EXPECT_TRUE(ventana->cmdCargar->isEnabled());
    EXPECT_FALSE(ventana->cmdExportar->isEnabled());
}

TEST_F(VentanaRecepcion, RecepcionCompleta)
{
    preparaRecepcion();
    const QString numero = numeroInforme();
    // The report number is branch, number and letter joined. For example "0001" + "00000001" + "X"
    // gives 13 characters, the same form the SQL below rebuilds with SUCURSAL || NUMERO || LETRA.
    ASSERT_EQ(numero.size(), 13);
    EXPECT_EQ(ventana->MSFlexGrid2->TextMatrix(2, G::kCodigo).isEmpty(), false);
    // The order's list item at SubItems(8) holds the text that the stock rows later carry in
    // ControladoPor, cut to 50 characters.
    const QString concepto = item(QStringLiteral("000100000101X"))->SubItems(8);
    EXPECT_FALSE(concepto.isEmpty());

    // Drops the messages of the preparation so only the save's messages are checked.
    op->olvida();
    grabaConfirmando();
    const QString mensajes = op->mensajes().join(QStringLiteral(" / "));
    EXPECT_FALSE(ventana->mError) << mensajes.toStdString();
    EXPECT_TRUE(mensajes.contains(QStringLiteral("Las siguientes Ordenes de Compra quedaron con Pendientes")))
        << mensajes.toStdString();

    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE CONTROLADOPOR = 'RECEPCIONADO|%1'")
                        .arg(numero))
                  .toInt(),
              7);
    // 336 is the sum of the five typed quantities: 24 + 50 + 100 + 12 + 150.
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT SUM(Cantidad) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '%1'")
                               .arg(numero))
                         .toDouble(),
                     336.0);
    // At least 100 + 150 for TORN-001. The check is a lower bound because the article may already
    // hold stock.
    EXPECT_GE(valor(QStringLiteral("SELECT SUM(STOCK) FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'TORN-001'")).toDouble(),
              250.0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COMENTARIOS FROM C_MV_CPTE WHERE IDCOMPROBANTE = '000100000101X'")).toString(),
              QStringLiteral("Reposición mensual bulonería ** SIN RECEPCION"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DISTINCT ControladoPor FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND "
                                   "IdComprobante_Origen = '000100000101X'"))
                  .toString(),
              concepto.left(50));
    EXPECT_EQ(valor(QStringLiteral("SELECT CERRADA FROM C_MV_CPTE WHERE IDCOMPROBANTE = '000100000102X'")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE rtrim(TC) = 'IR' AND SUCURSAL || NUMERO "
                                   "|| LETRA = '%1'")
                        .arg(numero))
                  .toInt(),
              1);

    // The window is blank again and the orders are no longer pending.
    EXPECT_EQ(ventana->SSTab1->currentIndex(), 0);
    // Loading PRV001 again must no longer list either order once it has been received.
    escribe("Cuenta", QStringLiteral("PRV001"));
    enter("Cuenta");
    Despacho::Evento([&] { ventana->cmdCargar_Click(); });
    EXPECT_EQ(item(QStringLiteral("000100000101X")), nullptr);
    EXPECT_EQ(item(QStringLiteral("000100000102X")), nullptr);
}

TEST_F(VentanaRecepcion, GrabarEnLaVentanaEnBlancoNoRepiteElInforme)
{
    // After an abandoned load (and after a save) the grids still hold the last
    // lines until the next load lays them out again: they are no report's.
    const auto informes = [&] {
        // Counts distinct reception reports in stock, so the test can show that a save on the
        // blank window adds none.
        return valor(QStringLiteral("SELECT COUNT(DISTINCT IdComprobante) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR'"))
            .toInt();
    };
    const int antes = informes();
    preparaRecepcion();
    op->olvida();
    // Answers are queued before the click that raises the boxes. This Yes answers the question
    // that CANCELAR asks.
    op->respondeMsgBox(vb::vbYes);
    QString tag = QStringLiteral("CANCELAR");
    Despacho::Evento([&] { ventana->UtilMir1_click(tag); });
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    // A save on the blank window must refuse before its confirmation question and post nothing.
    QString mensajes = graba();
    EXPECT_TRUE(mensajes.contains(QStringLiteral("No hay Ordenes de Compra cargadas en el detalle")))
        << mensajes.toStdString();
    EXPECT_FALSE(mensajes.contains(QStringLiteral("¿Está seguro que desea Grabar"))) << mensajes.toStdString();
    EXPECT_EQ(informes(), antes);

    // After a real save adds one report, a second GRABAR on the now blank window must also refuse
    // and leave the count at one more.
    preparaRecepcion();
    op->olvida();
    grabaConfirmando();
    ASSERT_FALSE(ventana->mError);
    EXPECT_EQ(informes(), antes + 1);
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    op->respondeMsgBox(vb::vbYes);
    mensajes = graba();
    EXPECT_TRUE(mensajes.contains(QStringLiteral("No hay Ordenes de Compra cargadas en el detalle")))
        << mensajes.toStdString();
    EXPECT_FALSE(mensajes.contains(QStringLiteral("¿Está seguro que desea Grabar"))) << mensajes.toStdString();
    EXPECT_EQ(informes(), antes + 1);
}

TEST_F(VentanaRecepcion, NumeroDuplicadoSeRenumera)
{
    preparaRecepcion();
    // The branch and number the header proposes are read now so that the same number can be taken
    // from outside.
    const QString suc = caja("SUCURSAL")->Text();
    const QString nro = caja("NUMERO")->Text();
    // Another workstation takes the proposed number while the report is typed.
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES "
                                       "('IR  ', '%1', '%2', 'X', 'OTRO')")
                            .arg(suc, nro)));
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = X_ULTIMO_NRO + 1 WHERE rtrim(CODIGO) = 'IR'; "
                                       "UPDATE TA_COMPROBANTES SET X_ULTIMO_NRO = X_ULTIMO_NRO + 1 WHERE rtrim(CODIGO) = "
                                       "'IR';")));
    op->olvida();
    // Twelve answers in order: three Yes, six Yes for the retry that asks the short orders again,
    // then three No.
    for (int i = 0; i < 3; ++i)
        op->respondeMsgBox(vb::vbYes);
    for (int i = 0; i < 6; ++i)
        op->respondeMsgBox(vb::vbYes);   // the retry asks the short orders again
    for (int i = 0; i < 3; ++i)
        op->respondeMsgBox(vb::vbNo);
    const QString mensajes = graba();
    EXPECT_FALSE(ventana->mError) << mensajes.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT Error FROM AUX_ERR")).toInt(), 2627);
    EXPECT_TRUE(mensajes.contains(QStringLiteral("El numero asignado es: "))) << mensajes.toStdString();
    // Nothing is posted under the number that was taken. The next check shows the order was still
    // received under the reassigned number.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '%1'")
                        .arg(suc + nro + QStringLiteral("X")))
                  .toInt(),
              0);
    EXPECT_GT(valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE CONTROLADOPOR LIKE 'RECEPCIONADO|%' AND "
                                   "IDCOMPROBANTE = '000100000101X'"))
                  .toInt(),
              0);
}

TEST_F(VentanaRecepcion, EditorSoloEnCeldasEditablesYEscSinCambios)
{
    preparaRecepcion();
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    CajaTexto* e = ventana->txtEdit1;
    // An order header row opens nothing.
    g.MueveA(1, G::cCantidad);
    int ascii = '5';
    emit ventana->VistaGrilla1->KeyPress(ascii);
    EXPECT_TRUE(e->isHidden());
    // Space opens with the cell's text; Esc drops the edit.
    const int r = fila(QStringLiteral("TORN-001"));
    g.MueveA(r, G::cCantidad);
    // 32 is the space character. It opens the editor holding the cell's current text, bound to the
    // Cantidad field.
    ascii = 32;
    emit ventana->VistaGrilla1->KeyPress(ascii);
    ASSERT_FALSE(e->isHidden());
    EXPECT_EQ(e->Text(), QStringLiteral("100"));
    EXPECT_EQ(e->DataField(), QStringLiteral("Cantidad"));
    e->setText(QStringLiteral("7"));
    // 27 is Esc with no shift state. The typed "7" is dropped and the cell keeps 100.
    int k = 27;
    int s = 0;
    emit e->KeyDown(k, s);
    EXPECT_TRUE(e->isHidden());
    EXPECT_EQ(g.TextMatrix(r, G::cCantidad), QStringLiteral("100"));
    // A refused value keeps the editor open.
    ascii = '9';
    emit ventana->VistaGrilla1->KeyPress(ascii);
    e->setText(QStringLiteral("999"));
    // 13 is Enter. On refusal mError is set, the editor stays open and the current row does not
    // move.
    k = 13;
    emit e->KeyDown(k, s);
    EXPECT_TRUE(ventana->mError);
    EXPECT_FALSE(e->isHidden());
    EXPECT_EQ(g.Row(), r);
}

TEST_F(VentanaRecepcion, LoteCanceladoAlGrabarNoGuardaNada)
{
    abre();
    escribe("Cuenta", QStringLiteral("PRV002"));
    enter("Cuenta");
    escribe("IdDeposito", QStringLiteral("1"));
    enter("IdDeposito");
    // The order is loaded by typed branch, number and letter through cmdCargarOC instead of by
    // supplier.
    escribe("SUC", QStringLiteral("0001"));
    escribe("NRO", QStringLiteral("00000103"));
    escribe("LTR", QStringLiteral("A"));
    Despacho::Evento([&] { ventana->cmdCargarOC_Click(); });
    ListItem* it = item(QStringLiteral("000100000103A"));
    ASSERT_NE(it, nullptr);
    it->setChecked(true);
    ventana->SSTab1->setCurrentIndex(1);
    const int pint = fila(QStringLiteral("PINT-020"));
    ASSERT_GT(pint, 0);
    // Typed without its lots (the lot dialog is cancelled as it opens).
    tipea(pint, QStringLiteral("5"));
    // The lot column stays empty because the lots were never given.
    EXPECT_TRUE(ventana->MSFlexGrid1->TextMatrix(pint, G::cNroLote).isEmpty());
    op->olvida();
    // The joined text is not used here. The recorded list is checked directly, and it must hold
    // exactly the two explanations.
    graba();
    EXPECT_TRUE(ventana->mError);
    // No confirmation, nothing was going to be saved: the operator is told
    // why the lot dialog opens again, and why nothing is saved.
    ASSERT_EQ(op->mensajes().size(), 2);
    EXPECT_TRUE(op->mensajes().first().startsWith(QStringLiteral("Se vuelven a pedir los lotes de PINT-020")))
        << op->mensajes().first().toStdString();
    EXPECT_TRUE(op->mensajes().last().startsWith(QStringLiteral("No se grabó el Informe de Recepción: faltan los lotes "
                                                                "de PINT-020")))
        << op->mensajes().last().toStdString();
    // Neither stock rows nor received marks exist for the order, so nothing was partly saved.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND IdComprobante_Origen = "
                                   "'000100000103A'"))
                  .toInt(),
              0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000103A' AND "
                                   "CONTROLADOPOR LIKE 'RECEPCIONADO|%'"))
                  .toInt(),
              0);
}

TEST_F(VentanaRecepcion, InformeExistenteSeMuestraSoloLectura)
{
    abre();
    escribe("Cuenta", QStringLiteral("PRV001"));
    // The report number boxes are enabled by hand so that escribe can fill them.
    caja("SUCURSAL")->setEnabled(true);
    caja("NUMERO")->setEnabled(true);
    caja("LETRA")->setEnabled(true);
    escribe("SUCURSAL", QStringLiteral("0001"));
    escribe("NUMERO", QStringLiteral("00000001"));
    escribe("LETRA", QStringLiteral("X"));
    // The Yes is queued for the box that validating LETRA raises. Validation must then leave the
    // window in consultation mode.
    op->respondeMsgBox(vb::vbYes);
    Despacho::Evento([&] { ventana->CampoValida(caja("LETRA")); });
    ASSERT_FALSE(ventana->mError) << op->ultimoMensaje().toStdString();
    ASSERT_TRUE(ventana->mConsulta);
    ventana->SSTab1->setCurrentIndex(1);
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    const int r = fila(QStringLiteral("TORN-001"));
    ASSERT_GT(r, 0);
    // 40 is the stored quantity of the existing report, and the ordered column is hidden with
    // width 0.
    EXPECT_EQ(g.TextMatrix(r, G::cCantidad), QStringLiteral("40"));
    EXPECT_EQ(g.ColWidth(G::cPedido), 0);
    // Nothing is editable.
    g.MueveA(r, G::cCantidad);
    // In consultation no key opens the editor, even on the quantity column.
    int ascii = '1';
    emit ventana->VistaGrilla1->KeyPress(ascii);
    EXPECT_TRUE(ventana->txtEdit1->isHidden());
}

// A stored report of two orders, its number typed into the blank window with
// no supplier: the header names the report's supplier, and both tabs show
// the stored lines under each order.
TEST_F(VentanaRecepcion, InformeDeDosOrdenesSeVeSinTipearElProveedor)
{
    preparaRecepcion();
    const QString numero = numeroInforme();
    op->olvida();
    grabaConfirmando();
    ASSERT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    // After the save the supplier box is blank, so the header can only come from the report.
    ASSERT_TRUE(caja("Cuenta")->Text().isEmpty());

    ASSERT_NO_FATAL_FAILURE(veInforme(numero));
    EXPECT_EQ(caja("Cuenta")->Text(), QStringLiteral("PRV001"));
    EXPECT_EQ(ventana->lblProv->text(), QStringLiteral("Bulonera Quilmes S.R.L."));
    EXPECT_TRUE(ventana->lblTab1->text().endsWith(QStringLiteral("PRV001 - Bulonera Quilmes S.R.L.")))
        << ventana->lblTab1->text().toStdString();
    EXPECT_TRUE(ventana->chkTodos->isHidden());
    EXPECT_EQ(porOrden(), (QStringList{QStringLiteral("000100000101X: ADHE-001=24 CLAV-200=50 TORN-001=100"),
                                       QStringLiteral("000100000102X: ADHE-001=12 TORN-001=150")}));
    // The consolidated tab sums by article across orders: ADHE-001 24 + 12 = 36 and TORN-001 100 +
    // 150 = 250.
    EXPECT_EQ(consolidado(), (QStringList{QStringLiteral("ADHE-001=36"), QStringLiteral("CLAV-200=50"),
                                          QStringLiteral("TORN-001=250")}));
}

// A report received from orders of two suppliers (loaded by branch and
// letter, no supplier chosen): each order shows its own lines; the header
// names no single supplier.
TEST_F(VentanaRecepcion, InformeDeOrdenesDeDosProveedoresMuestraCadaOrden)
{
    // No supplier is typed, so the load lists orders of more than one supplier, among them 101X
    // and 105X.
    abre();
    escribe("IdDeposito", QStringLiteral("1"));
    enter("IdDeposito");
    Despacho::Evento([&] { ventana->cmdCargar_Click(); });
    ASSERT_NE(item(QStringLiteral("000100000101X")), nullptr);
    ASSERT_NE(item(QStringLiteral("000100000105X")), nullptr);
    item(QStringLiteral("000100000101X"))->setChecked(true);
    item(QStringLiteral("000100000105X"))->setChecked(true);
    ventana->SSTab1->setCurrentIndex(1);
    tipea(fila(QStringLiteral("TORN-001"), cabecera(QStringLiteral("000100000101X"))), QStringLiteral("100"));
    tipea(fila(QStringLiteral("ADHE-001"), cabecera(QStringLiteral("000100000105X"))), QStringLiteral("12"));
    const QString numero = numeroInforme();
    op->olvida();
    grabaConfirmando();
    ASSERT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();

    // Whatever supplier was typed before, the report's header names none of its two.
    escribe("Cuenta", QStringLiteral("PRV002"));
    ASSERT_NO_FATAL_FAILURE(veInforme(numero));
    EXPECT_TRUE(caja("Cuenta")->Text().isEmpty());
    EXPECT_EQ(porOrden(), (QStringList{QStringLiteral("000100000101X: TORN-001=100"),
                                       QStringLiteral("000100000105X: ADHE-001=12")}));
    EXPECT_EQ(consolidado(), (QStringList{QStringLiteral("ADHE-001=12"), QStringLiteral("TORN-001=100")}));
}

// One Esc is one question, pressed in a cell's editor or on the grid: the
// key the editor acted on does not go on to the grid the editor hands the
// focus to. Likewise an arrow in the editor moves one row, not two.
TEST_F(VentanaRecepcion, UnaEscUnaPregunta)
{
    preparaRecepcion();
    // The window is shown and made active so that real key clicks reach the widget that has the
    // focus.
    ventana->show();
    QApplication::setActiveWindow(ventana.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    CajaTexto* e = ventana->txtEdit1;
    const QString pregunta = QStringLiteral("¿Realmente desea abandonar la carga de datos?");
    const int r = fila(QStringLiteral("TORN-001"));
    g.MueveA(r, G::cCantidad);
    ventana->VistaGrilla1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), ventana->VistaGrilla1);
    // Space on the grid opens the editor over the cell and gives it the focus.
    QTest::keyClick(ventana->VistaGrilla1, Qt::Key_Space);   // the editor over the cell
    ASSERT_FALSE(e->isHidden());
    ASSERT_EQ(QApplication::focusWidget(), e);

    auto preguntas = [&] { return op->mensajes().count(pregunta); };
    // Three No answers are queued so that any question Esc raises is declined and the detail
    // stays.
    for (int i = 0; i < 3; ++i)
        op->respondeMsgBox(vb::vbNo);
    op->olvida();
    // Esc goes to the focused editor. It must raise exactly one question, hide the editor, keep
    // 100 and hand the focus back to the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(preguntas(), 1);
    EXPECT_TRUE(e->isHidden());
    EXPECT_EQ(g.TextMatrix(r, G::cCantidad), QStringLiteral("100"));
    EXPECT_EQ(QApplication::focusWidget(), ventana->VistaGrilla1);

    // Messages are cleared again, so this second Esc, now pressed on the grid, must also raise
    // exactly one question, and the row must stay put.
    op->olvida();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(preguntas(), 1);
    EXPECT_EQ(g.Row(), r);

    // Down in the editor: one row.
    if (e->isHidden())
        QTest::keyClick(ventana->VistaGrilla1, Qt::Key_Space);
    ASSERT_FALSE(e->isHidden());
    op->olvida();
    // Down pressed in the editor moves exactly one row and asks nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(g.Row(), r + 1);
    EXPECT_EQ(preguntas(), 0);
}
