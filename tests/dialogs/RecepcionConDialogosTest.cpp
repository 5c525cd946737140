// The reception window end to end with the real line dialogs: an order that
// holds a lot article, a serial article, a lot-and-serial article, a
// perishable article and a size article, received and saved.
#include "../reception/PruebaVentana.h"

#include "../common/VentanaActiva.h"

#include "dialogs/DialogosReales.h"
#include "engine/ClsCmnCptes.h"
#include "dialogs/EditorGrillaDialogo.h"
#include "dialogs/FrmCargaLotesySeries.h"
#include "dialogs/FrmDespacho.h"
#include "dialogs/FrmTalle.h"
#include "platform/ComboVB.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGridVista.h"
#include "posting/GrillasDetalle.h"

#include "platform/VB.h"
#include "platform/Despacho.h"

#include <QApplication>
#include <QLabel>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

using G = GrillasDetalle;

class RecepcionConDialogos : public PruebaVentana {
protected:
    void SetUp() override
    {
        PruebaVentana::SetUp();
        if (HasFatalFailure())
            return;
        DialogosReales::Instala();
    }
    void TearDown() override
    {
        DialogosMotor::instala(nullptr);
        DialogosLinea::instala(nullptr);
        PruebaVentana::TearDown();
    }
    // Saves the receipt, answering yes to the three confirmations and no to
    // the three offers after it; the receipt's number.
    QString graba()
    {
        const QString numero = numeroInforme();
        grabaConfirmando();
        return numero;
    }
    // The window opened on supplier PRV004 (and the depot, when given), its
    // only order loaded, on the lines' tab.
    void cargaOrden(const char* deposito = nullptr)
    {
        abre();
        escribe("Cuenta", QStringLiteral("PRV004"));
        enter("Cuenta");
        if (deposito) {
            escribe("IdDeposito", QString::fromLatin1(deposito));
            enter("IdDeposito");
        }
        Despacho::Evento([&] { ventana->cmdCargar_Click(); });
        ASSERT_EQ(ventana->LvwOC->ListItemsCount(), 1);
        ventana->LvwOC->ListItems(1)->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
    }
    // The expiry dialog answered with the date.
    void vencimiento(const QString& fecha)
    {
        op->registraModal(QStringLiteral("FrmDespacho"), [fecha](QDialog& dlg) {
            auto& d = dynamic_cast<FrmDespacho&>(dlg);
            d.Campo(QStringLiteral("Despacho"))->setText(fecha);
            Despacho::Evento([&] { d.CmdAceptar_Click(); });
            return d.result();
        });
    }
    // The line dialogs of order 000100000105X answered: a lot for PINT-020,
    // three serials for TALA-500, a lot and two serials for MOTO-350, the
    // expiry date of ADHE-001 and two sizes of GUAN-010.
    void respondeCadaClase()
    {
        op->registraModal(QStringLiteral("FrmCargaLotesySeries"), [](QDialog& dlg) {
            auto& d = dynamic_cast<FrmCargaLotesySeries&>(dlg);
            const QString articulo = vb::Trim(d.lblArticulo());
            d.MSFlexGrid1->MueveA(1, 1);
            if (articulo == QLatin1String("PINT-020")) {
                Lee(d, 1, QStringLiteral("L-2412"));
            } else if (articulo == QLatin1String("TALA-500")) {
                for (int i = 1; i <= 3; ++i)
                    Lee(d, 1, QStringLiteral("SN-TP-%1").arg(i));
            } else if (articulo == QLatin1String("MOTO-350")) {
                Lee(d, 1, QStringLiteral("L-MS-7"));
                Lee(d, 2, QStringLiteral("MS35-0001"));
                Lee(d, 2, QStringLiteral("MS35-0002"));
            }
            Despacho::Evento([&] { d.CmdAceptar_Click(); });
            return d.result();
        });
        vencimiento(QStringLiteral("31/12/2027"));
        op->registraModal(QStringLiteral("FrmTalle"), [](QDialog& dlg) {
            auto& d = dynamic_cast<FrmTalle&>(dlg);
            d.dpdTalle->setListIndex(1);
            d.dpdColor->setListIndex(0);
            d.dpdSexo->setListIndex(0);
            d.txtCantidad->setText(QStringLiteral("4"));
            d.txtCantidad_Enter();
            d.dpdTalle->setListIndex(2);
            d.dpdColor->setListIndex(1);
            d.dpdSexo->setListIndex(1);
            d.txtCantidad_Enter();
            Despacho::Evento([&] { d.CmdAceptar_Click(); });
            return d.result();
        });
    }
    // Types every line of order 000100000105X; received and saved, the report's number.
    void tipeaCadaClase()
    {
        tipea(QStringLiteral("PINT-020"), QStringLiteral("4"));
        tipea(QStringLiteral("TALA-500"), QStringLiteral("3"));
        tipea(QStringLiteral("MOTO-350"), QStringLiteral("2"));
        tipea(QStringLiteral("ADHE-001"), QStringLiteral("12"));
        tipea(QStringLiteral("GUAN-010"), QStringLiteral("6"));
    }
    QString recibeCadaClase()
    {
        respondeCadaClase();
        cargaOrden("1");
        tipeaCadaClase();
        op->olvida();
        return graba();
    }
    // A serial typed as a barcode reader does: text, Enter.
    static void Lee(FrmCargaLotesySeries& d, int col, const QString& texto)
    {
        d.MSFlexGrid1->setCol(col);
        d.Editor().MsflexGridEdt(texto.at(0).unicode());
        d.TxtEdit->setText(texto);
        d.Editor().TeclaEditor(13);
    }
};

TEST_F(RecepcionConDialogos, CadaClaseDeArticuloLlegaAlStock)
{
    respondeCadaClase();
    ASSERT_NO_FATAL_FAILURE(cargaOrden("1"));
    tipeaCadaClase();
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("PINT-020")), G::cNroLote), QStringLiteral("|L-2412|L-2412|L-2412|L-2412|"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("MOTO-350")), G::cNroLote), QStringLiteral("|L-MS-7|L-MS-7|"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("MOTO-350")), G::cNroSerie), QStringLiteral("|MS35-0001|MS35-0002|"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("ADHE-001")), G::cNroLote), QStringLiteral("20271231"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("GUAN-010")), G::cNroLote), QStringLiteral("|M-NEGRO-H|L-AZUL-M|"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("GUAN-010")), G::cNroSerie), QStringLiteral("|4|2|"));

    op->olvida();
    const QString numero = graba();
    const QString mensajes = op->mensajes().join(QStringLiteral(" / "));
    ASSERT_FALSE(ventana->mError) << mensajes.toStdString();

    auto filas = [&](const QString& articulo) {
        QStringList r;
        QSqlQuery q(conexion());
        q.exec(QStringLiteral("SELECT rtrim(NroLote), rtrim(NroSerie), Cantidad FROM V_MV_STOCK WHERE TC = 'IR' AND "
                              "IdComprobante = '%1' AND rtrim(IdArticulo) = '%2' ORDER BY Secuencia")
                   .arg(numero, articulo));
        while (q.next())
            r << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString() + QLatin1Char('/')
                     + QString::number(q.value(2).toDouble());
        return r;
    };
    EXPECT_EQ(filas(QStringLiteral("PINT-020")), (QStringList{"L-2412//1", "L-2412//1", "L-2412//1", "L-2412//1"}));
    EXPECT_EQ(filas(QStringLiteral("TALA-500")),
              (QStringList{"/SN-TP-1/1", "/SN-TP-2/1", "/SN-TP-3/1"}));
    EXPECT_EQ(filas(QStringLiteral("MOTO-350")), (QStringList{"L-MS-7/MS35-0001/1", "L-MS-7/MS35-0002/1"}));
    EXPECT_EQ(filas(QStringLiteral("ADHE-001")), QStringList{QStringLiteral("20271231//12")});
    EXPECT_EQ(filas(QStringLiteral("GUAN-010")), (QStringList{"M-NEGRO-H//4", "L-AZUL-M//2"}));
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE rtrim(IDARTICULO) = 'MOTO-350' "
                                          "AND rtrim(NROSERIE) = 'MS35-0002' AND rtrim(NROLOTE) = 'L-MS-7'"))
                         .toDouble(),
                     1.0);
}

// A perishable article with lots keeps both: each stock row's lot carries the expiry date.
TEST_F(RecepcionConDialogos, PerecederoConLotesGuardaAmbos)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET USALOTE = 1 WHERE IDARTICULO = 'ADHE-001'")));
    QStringList anteriores;
    op->registraModal(QStringLiteral("FrmCargaLotesySeries"), [&](QDialog& dlg) {
        auto& d = dynamic_cast<FrmCargaLotesySeries&>(dlg);
        anteriores << d.LotesAnteriores;
        d.MSFlexGrid1->MueveA(1, 1);
        Lee(d, 1, QStringLiteral("EP-88"));
        Despacho::Evento([&] { d.CmdAceptar_Click(); });
        return d.result();
    });
    QStringList fechas;
    op->registraModal(QStringLiteral("FrmDespacho"), [&](QDialog& dlg) {
        auto& d = dynamic_cast<FrmDespacho&>(dlg);
        fechas << d.Campo(QStringLiteral("Despacho"))->Text();
        d.Campo(QStringLiteral("Despacho"))->setText(QStringLiteral("30/06/2027"));
        Despacho::Evento([&] { d.CmdAceptar_Click(); });
        return d.result();
    });
    ASSERT_NO_FATAL_FAILURE(cargaOrden());
    tipea(QStringLiteral("ADHE-001"), QStringLiteral("3"));
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("ADHE-001")), G::cNroLote),
              QStringLiteral("|EP-88/20270630|EP-88/20270630|EP-88/20270630|"));
    // Typed again: the dialogs show the date and the lots apart.
    tipea(QStringLiteral("ADHE-001"), QStringLiteral("3"));
    EXPECT_EQ(fechas.value(1), QStringLiteral("30/06/2027"));
    EXPECT_EQ(anteriores.value(1), QStringLiteral("|EP-88|EP-88|EP-88|"));

    const QString numero = graba();
    ASSERT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE rtrim(IDARTICULO) = "
                                          "'ADHE-001' AND rtrim(NROLOTE) = 'EP-88/20270630'"))
                         .toDouble(),
                     3.0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '%1'").arg(numero))
                  .toInt(),
              3);
}

// A perishable lot article whose lots were cancelled keeps only its expiry
// date: the save asks for the lots again and, cancelled, stores nothing.
TEST_F(RecepcionConDialogos, PerecederoConLotesCanceladosNoSeGraba)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PERECEDERO = 1 WHERE IDARTICULO = 'PINT-020'")));
    int pedidos = 0;
    op->registraModal(QStringLiteral("FrmCargaLotesySeries"), [&](QDialog& dlg) {
        auto& d = dynamic_cast<FrmCargaLotesySeries&>(dlg);
        ++pedidos;
        Despacho::Evento([&] { d.CmdCancelar_Click(); });
        return d.result();
    });
    vencimiento(QStringLiteral("31/12/2027"));
    ASSERT_NO_FATAL_FAILURE(cargaOrden());
    tipea(QStringLiteral("PINT-020"), QStringLiteral("1"));
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("PINT-020")), G::cNroLote), QStringLiteral("20271231"));

    op->olvida();
    grabaConfirmando();
    EXPECT_TRUE(ventana->mError);
    EXPECT_EQ(pedidos, 2);
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("No se grabó el Informe de Recepción: faltan los lotes "
                                                              "de PINT-020")))
        << op->ultimoMensaje().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND rtrim(IdArticulo) = 'PINT-020' "
                                   "AND IdComprobante_Origen = '000100000105X'"))
                  .toInt(),
              0);
}

// The expiry dialog cancelled, or given a date that does not exist: the line
// validation refuses the quantity and the line keeps its earlier date.
TEST_F(RecepcionConDialogos, VencimientoCanceladoOInvalido)
{
    QStringList respuestas{QString(), QStringLiteral("31/02/2027"), QStringLiteral("15/03/2027")};
    op->registraModal(QStringLiteral("FrmDespacho"), [&](QDialog& dlg) {
        auto& d = dynamic_cast<FrmDespacho&>(dlg);
        const QString r = respuestas.takeFirst();
        if (r.isEmpty()) {
            Despacho::Evento([&] { d.CmdCancelar_Click(); });
        } else {
            d.Campo(QStringLiteral("Despacho"))->setText(r);
            Despacho::Evento([&] { d.CmdAceptar_Click(); });
        }
        return d.result();
    });
    ASSERT_NO_FATAL_FAILURE(cargaOrden());
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    const int r = fila(QStringLiteral("ADHE-001"));
    for (int i = 0; i < 2; ++i) {
        g.MueveA(r, G::cCantidad);
        int ascii = '5';
        emit ventana->VistaGrilla1->KeyPress(ascii);
        ventana->txtEdit1->setText(QStringLiteral("5"));
        int k = 13, s = 0;
        emit ventana->txtEdit1->KeyDown(k, s);
        EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Fecha de Vencimiento incorrecta")) << i;
        EXPECT_EQ(g.TextMatrix(r, G::cNroLote), QString()) << i;
        ventana->txtEdit1->hide();
        ventana->mError = false;
    }
    tipea(QStringLiteral("ADHE-001"), QStringLiteral("5"));
    EXPECT_EQ(g.TextMatrix(r, G::cNroLote), QStringLiteral("20270315"));
}

// A quantity of 0 opens no lot dialog.
TEST_F(RecepcionConDialogos, CantidadCeroNoAbreElDialogo)
{
    ClsCmnCptes motor;
    QString series = QStringLiteral("x"), lotes = QStringLiteral("y");
    motor.PideSerieLote(QStringLiteral("PINT-020"), 0, QStringLiteral("|A|"), QStringLiteral("|B|"), series, lotes,
                        false, true, false);
    EXPECT_TRUE(series.isEmpty());
    EXPECT_TRUE(lotes.isEmpty());
    EXPECT_TRUE(op->llamadasDe(OperadorGuionado::Tipo::MuestraModal).isEmpty());
}

// Sizes that could not be read are not offered as "SIN DEFINIR": the size
// dialog does not open, the quantity rule's error box follows the data
// access's, and the quantity is not taken.
TEST_F(RecepcionConDialogos, TallesQueNoSePudieronLeerNoAbrenElDialogo)
{
    bool abierto = false;
    op->registraModal(QStringLiteral("FrmTalle"), [&](QDialog&) {
        abierto = true;
        return int(QDialog::Rejected);
    });
    ASSERT_NO_FATAL_FAILURE(cargaOrden("1"));
    ASSERT_TRUE(rompeLectura(QStringLiteral("TA_CONFIGURACION"), QStringLiteral("VALOR"),
                             QStringLiteral("CLAVE = 'TallesHabilitados'")));
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    const int r = fila(QStringLiteral("GUAN-010"));
    ASSERT_GT(r, 0);
    g.MueveA(r, G::cCantidad);
    int ascii = '6';
    emit ventana->VistaGrilla1->KeyPress(ascii);
    CajaTexto* e = ventana->txtEdit1;
    ASSERT_FALSE(e->isHidden());
    e->setText(QStringLiteral("6"));
    op->olvida();
    // The data access's box is the one box: the key is an event that holds its reads, so the
    // quantity rule does not tell the same failure again.
    op->respondeMsgBox(vb::vbAbort);
    int k = 13, s = 0;
    emit e->KeyDown(k, s);
    EXPECT_FALSE(abierto);
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(op->pendientes(), 0);
    ASSERT_EQ(op->llamadas().size(), 1);
    EXPECT_TRUE(g.TextMatrix(r, G::cNroLote).isEmpty());
}

// The serials of TALA-500 accepted in their dialog while the window is
// inactive: the editor's commit gives the grid the focus then, and the window
// only becomes active again afterwards (a window manager that answers late).
// Saved, the window resets: a click into the supplier box reopens nothing of
// the saved report, nor does one after "Nuevo"; no editor is left open.
TEST_F(RecepcionConDialogos, TrasGrabarNadaDeLaEdicionAnteriorVuelve)
{
    int dialogos = 0;
    op->registraModal(QStringLiteral("FrmCargaLotesySeries"), [&](QDialog& dlg) {
        ++dialogos;
        auto& d = dynamic_cast<FrmCargaLotesySeries&>(dlg);
        d.show();
        QApplication::setActiveWindow(&d);
        d.MSFlexGrid1->MueveA(1, 1);
        for (int i = 1; i <= 3; ++i)
            Lee(d, 1, QStringLiteral("SN-TP-%1").arg(i));
        Despacho::Evento([&] { d.CmdAceptar_Click(); });
        return d.result();
    });
    ASSERT_NO_FATAL_FAILURE(cargaOrden("1"));
    ASSERT_NO_FATAL_FAILURE(Activa(ventana.get()));

    tipea(QStringLiteral("TALA-500"), QStringLiteral("3"));
    ASSERT_EQ(dialogos, 1);
    QApplication::setActiveWindow(ventana.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana.get()));
    EXPECT_EQ(ventana->MSFlexGrid1->Row(), fila(QStringLiteral("TALA-500")));

    graba();
    ASSERT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    CajaTexto* cuenta = caja("Cuenta");
    ASSERT_TRUE(cuenta->hasFocus());
    EXPECT_TRUE(ventana->txtEdit1->isHidden());

    auto clic = [&](QWidget* w) {
        QTest::mouseClick(ventana->windowHandle(), Qt::LeftButton, {}, w->mapTo(ventana.get(), w->rect().center()));
    };
    clic(cuenta);
    clic(cuenta);
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(cuenta->hasFocus());
    QString nuevo = QStringLiteral("NUEVO");
    Despacho::Evento([&] { ventana->UtilMir1_click(nuevo); });
    clic(caja("IdDeposito"));
    clic(cuenta);
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(cuenta->hasFocus());
}

// "Nuevo" and "Cancelar" while a quantity is still being typed: the editor
// closes with its text dropped, and the next load's grid gets none of it.
TEST_F(RecepcionConDialogos, NuevoOCancelarCierranElEditorAbierto)
{
    ASSERT_NO_FATAL_FAILURE(cargaOrden("1"));
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    for (const char* accion : {"NUEVO", "CANCELAR"}) {
        SCOPED_TRACE(accion);
        g.MueveA(fila(QStringLiteral("ADHE-001")), G::cCantidad);
        int ascii = '7';
        emit ventana->VistaGrilla1->KeyPress(ascii);
        ASSERT_FALSE(ventana->txtEdit1->isHidden());
        ventana->mTexto = ventana->txtEdit1;   // as its GotFocus leaves it

        QString tag = QString::fromLatin1(accion);
        if (tag == QLatin1String("CANCELAR"))
            op->respondeMsgBox(vb::vbYes);
        Despacho::Evento([&] { ventana->UtilMir1_click(tag); });
        EXPECT_TRUE(ventana->txtEdit1->isHidden());
        EXPECT_TRUE(ventana->txtEdit1->Text().isEmpty());
        EXPECT_EQ(ventana->mTexto.data(), nullptr);

        escribe("Cuenta", QStringLiteral("PRV004"));
        enter("Cuenta");
        Despacho::Evento([&] { ventana->cmdCargar_Click(); });
        ASSERT_EQ(ventana->LvwOC->ListItemsCount(), 1);
        ventana->LvwOC->ListItems(1)->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
        EXPECT_TRUE(g.TextMatrix(fila(QStringLiteral("ADHE-001")), G::cCantidad).isEmpty());
        EXPECT_TRUE(ventana->txtEdit1->isHidden());
    }
}

// The stored report of every line kind, viewed from the blank window without
// typing its supplier: the header names it, the per-order tab lists one row
// per stored row (per lot, serial or size) under the order, the consolidated
// tab one row per article with the sum.
TEST_F(RecepcionConDialogos, InformeDeCadaClaseSeVeConSusLineas)
{
    const QString numero = recibeCadaClase();
    ASSERT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    ASSERT_NO_FATAL_FAILURE(veInforme(numero));
    EXPECT_EQ(caja("Cuenta")->Text(), QStringLiteral("PRV004"));
    EXPECT_EQ(ventana->lblProv->text(), QStringLiteral("Distribuidora del Sur S.A."));
    EXPECT_EQ(porOrden(), QStringList{QStringLiteral("000100000105X: ADHE-001=12 GUAN-010=4 GUAN-010=2 MOTO-350=1 "
                                                     "MOTO-350=1 PINT-020=1 PINT-020=1 PINT-020=1 PINT-020=1 "
                                                     "TALA-500=1 TALA-500=1 TALA-500=1")});
    EXPECT_EQ(consolidado(), (QStringList{QStringLiteral("ADHE-001=12"), QStringLiteral("GUAN-010=6"),
                                          QStringLiteral("MOTO-350=2"), QStringLiteral("PINT-020=4"),
                                          QStringLiteral("TALA-500=3")}));
}

// The lot and serial dialog's title names the depot the goods come into, the
// header's as it was accepted, typed and again when the save asks for a list.
TEST_F(RecepcionConDialogos, ElDialogoDeLotesNombraElDeposito)
{
    QStringList titulos;
    op->registraModal(QStringLiteral("FrmCargaLotesySeries"), [&](QDialog& dlg) {
        auto& d = dynamic_cast<FrmCargaLotesySeries&>(dlg);
        titulos << d.windowTitle();
        Despacho::Evento([&] { d.CmdCancelar_Click(); });
        return d.result();
    });
    ASSERT_NO_FATAL_FAILURE(cargaOrden(" 1"));
    tipea(QStringLiteral("PINT-020"), QStringLiteral("1"));
    tipea(QStringLiteral("TALA-500"), QStringLiteral("1"));
    tipea(QStringLiteral("MOTO-350"), QStringLiteral("1"));
    EXPECT_EQ(titulos.join(QStringLiteral(" / ")).toStdString(),
              "Números de Lote (Deposito: 1) / Números de Serie (Deposito: 1) / Números de Lote y Serie (Deposito: 1)");
    titulos.clear();
    op->olvida();
    grabaConfirmando();
    EXPECT_TRUE(ventana->mError);
    // Asked again for the first line whose list is missing (the chain saw, first in the grid).
    EXPECT_EQ(titulos.join(QStringLiteral(" / ")).toStdString(), "Números de Lote y Serie (Deposito: 1)");
}

// A quantity typed into a line that asks for lots, serials, an expiry date or
// sizes, then Esc answered No to "¿Realmente desea abandonar la carga de
// datos?": the load goes on, the value is dropped and no dialog of the line
// opens for it (its answer would be dropped with it). Typed again and
// committed with Enter, the dialog opens once and what it gave stays.
TEST_F(RecepcionConDialogos, EscRespondidoNoNoAbreLosDialogosDeLaLinea)
{
    respondeCadaClase();
    ASSERT_NO_FATAL_FAILURE(cargaOrden("1"));
    ASSERT_NO_FATAL_FAILURE(Activa(ventana.get()));
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    CajaTexto* e = ventana->txtEdit1;
    const QString pregunta = QStringLiteral("¿Realmente desea abandonar la carga de datos?");
    const auto dialogos = [&] {
        QStringList r;
        for (const auto& l : op->llamadasDe(OperadorGuionado::Tipo::MuestraModal))
            r << l.texto;
        return r;
    };
    const auto linea = [&](int r) {
        return QStringList{g.TextMatrix(r, G::cCantidad), g.TextMatrix(r, G::cNroLote), g.TextMatrix(r, G::cNroSerie),
                           g.TextMatrix(r, G::cCantUdVta)};
    };
    const auto tipeaConTeclas = [&](int r, const QString& cantidad) {
        g.MueveA(r, G::cCantidad);
        ventana->VistaGrilla1->setFocus();
        QTest::keyClick(ventana->VistaGrilla1, cantidad.at(0).toLatin1());
        ASSERT_FALSE(e->isHidden());
        ASSERT_EQ(QApplication::focusWidget(), e);
        QTest::keyClicks(e, cantidad.mid(1));
        ASSERT_EQ(e->Text(), cantidad);
    };
    struct Caso {
        const char* codigo;
        const char* cantidad;
        const char* dialogo;
        const char* lotes;   // what the dialog leaves in the lot column
    };
    const Caso casos[] = {
        {"PINT-020", "4", "FrmCargaLotesySeries", "|L-2412|L-2412|L-2412|L-2412|"},
        {"TALA-500", "3", "FrmCargaLotesySeries", ""},
        {"ADHE-001", "12", "FrmDespacho", "20271231"},
        {"GUAN-010", "6", "FrmTalle", "|M-NEGRO-H|L-AZUL-M|"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.codigo);
        const int r = fila(QString::fromLatin1(caso.codigo));
        ASSERT_GT(r, 0);
        const QStringList antes = linea(r);
        const QString cantidad = QString::fromLatin1(caso.cantidad);

        op->olvida();
        op->respondeMsgBox(vb::vbNo);
        ASSERT_NO_FATAL_FAILURE(tipeaConTeclas(r, cantidad));
        QTest::keyClick(e, Qt::Key_Escape);
        EXPECT_EQ(op->mensajes(), QStringList{pregunta});
        EXPECT_EQ(dialogos(), QStringList());
        EXPECT_FALSE(ventana->mError);
        EXPECT_TRUE(e->isHidden());
        EXPECT_EQ(linea(r), antes);
        EXPECT_EQ(ventana->SSTab1->currentIndex(), 1);   // the load goes on
        EXPECT_EQ(op->pendientes(), 0);

        op->olvida();
        ASSERT_NO_FATAL_FAILURE(tipeaConTeclas(r, cantidad));
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_FALSE(ventana->mError) << op->ultimoMensaje().toStdString();
        EXPECT_EQ(dialogos(), QStringList{QString::fromLatin1(caso.dialogo)});
        EXPECT_EQ(g.TextMatrix(r, G::cCantidad), cantidad);
        EXPECT_EQ(g.TextMatrix(r, G::cNroLote), QString::fromLatin1(caso.lotes));
    }
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("TALA-500")), G::cNroSerie),
              QStringLiteral("|SN-TP-1|SN-TP-2|SN-TP-3|"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("GUAN-010")), G::cNroSerie), QStringLiteral("|4|2|"));

    // Answered Yes, the load is abandoned: no dialog opens for the value either.
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    ASSERT_NO_FATAL_FAILURE(tipeaConTeclas(fila(QStringLiteral("PINT-020")), QStringLiteral("2")));
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_EQ(op->mensajes(), QStringList{pregunta});
    EXPECT_EQ(dialogos(), QStringList());
    EXPECT_TRUE(e->isHidden());
    EXPECT_EQ(ventana->SSTab1->currentIndex(), 0);
}

// A wrong expiry date typed into the dialog the quantity opened keeps it open
// on the date: the right one typed next is the line's, without confirming
// the quantity again.
TEST_F(RecepcionConDialogos, FechaIncorrectaSeCorrigeEnElMismoDialogo)
{
    QStringList vistos;
    op->registraModal(QStringLiteral("FrmDespacho"), [&](QDialog& dlg) {
        auto& d = dynamic_cast<FrmDespacho&>(dlg);
        Activa(&d);
        CajaTexto* fecha = d.Campo(QStringLiteral("Despacho"));
        EXPECT_EQ(QApplication::focusWidget(), fecha);
        QTest::keyClicks(fecha, QStringLiteral("31/02/2027"));
        QTest::keyClick(fecha, Qt::Key_F2);
        vistos << op->ultimoMensaje();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), fecha);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("15/03/2027"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        return d.result();
    });
    ASSERT_NO_FATAL_FAILURE(cargaOrden("1"));
    ASSERT_NO_FATAL_FAILURE(Activa(ventana.get()));
    op->olvida();
    tipea(QStringLiteral("ADHE-001"), QStringLiteral("5"));
    EXPECT_EQ(vistos, QStringList{QStringLiteral("Fecha de Vencimiento incorrecta")});
    EXPECT_EQ(op->mensajes(), vistos);   // the line took the date: no refusal of its own
    EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MuestraModal).size(), 1);
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("ADHE-001")), G::cNroLote), QStringLiteral("20270315"));
    EXPECT_EQ(g.TextMatrix(fila(QStringLiteral("ADHE-001")), G::cCantidad), QStringLiteral("5"));
}
