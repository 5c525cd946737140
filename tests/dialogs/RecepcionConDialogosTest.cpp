// The reception window end to end with the real line dialogs: an order that
// holds a lot article, a serial article, a lot-and-serial article, a
// perishable article and a size article, received and saved.
#include "../reception/PruebaVentana.h"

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

#include <QSqlQuery>
#include <QTabWidget>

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
        ventana->cmdCargar_Click();
        ASSERT_EQ(ventana->LvwOC->ListItemsCount(), 1);
        ventana->LvwOC->ListItems(1)->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
    }
    int fila(const QString& codigo) const
    {
        MSFlexGrid& g = *ventana->MSFlexGrid1;
        for (int r = 1; r < g.Rows(); ++r)
            if (vb::Trim(g.TextMatrix(r, G::cCodigo)) == codigo)
                return r;
        return -1;
    }
    void tipea(const QString& codigo, const QString& texto)
    {
        MSFlexGrid& g = *ventana->MSFlexGrid1;
        const int r = fila(codigo);
        ASSERT_GT(r, 0) << codigo.toStdString();
        g.MueveA(r, G::cCantidad);
        int ascii = texto.at(0).unicode();
        emit ventana->VistaGrilla1->KeyPress(ascii);
        CajaTexto* e = ventana->txtEdit1;
        ASSERT_FALSE(e->isHidden());
        e->setText(texto);
        int k = 13;
        int s = 0;
        emit e->KeyDown(k, s);
        ASSERT_FALSE(ventana->mError) << codigo.toStdString() << ": " << op->ultimoMensaje().toStdString();
    }
    // The expiry dialog answered with the date.
    void vencimiento(const QString& fecha)
    {
        op->registraModal(QStringLiteral("FrmDespacho"), [fecha](QDialog& dlg) {
            auto& d = dynamic_cast<FrmDespacho&>(dlg);
            d.Campo(QStringLiteral("Despacho"))->setText(fecha);
            d.CmdAceptar_Click();
            return d.result();
        });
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
        d.CmdAceptar_Click();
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
        d.CmdAceptar_Click();
        return d.result();
    });

    ASSERT_NO_FATAL_FAILURE(cargaOrden("1"));

    tipea(QStringLiteral("PINT-020"), QStringLiteral("4"));
    tipea(QStringLiteral("TALA-500"), QStringLiteral("3"));
    tipea(QStringLiteral("MOTO-350"), QStringLiteral("2"));
    tipea(QStringLiteral("ADHE-001"), QStringLiteral("12"));
    tipea(QStringLiteral("GUAN-010"), QStringLiteral("6"));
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
        d.CmdAceptar_Click();
        return d.result();
    });
    QStringList fechas;
    op->registraModal(QStringLiteral("FrmDespacho"), [&](QDialog& dlg) {
        auto& d = dynamic_cast<FrmDespacho&>(dlg);
        fechas << d.Campo(QStringLiteral("Despacho"))->Text();
        d.Campo(QStringLiteral("Despacho"))->setText(QStringLiteral("30/06/2027"));
        d.CmdAceptar_Click();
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
        d.CmdCancelar_Click();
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
            d.CmdCancelar_Click();
        } else {
            d.Campo(QStringLiteral("Despacho"))->setText(r);
            d.CmdAceptar_Click();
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

// The lot and serial dialog's title names the depot the goods come into, the
// header's as it was accepted, typed and again when the save asks for a list.
TEST_F(RecepcionConDialogos, ElDialogoDeLotesNombraElDeposito)
{
    QStringList titulos;
    op->registraModal(QStringLiteral("FrmCargaLotesySeries"), [&](QDialog& dlg) {
        auto& d = dynamic_cast<FrmCargaLotesySeries&>(dlg);
        titulos << d.windowTitle();
        d.CmdCancelar_Click();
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
