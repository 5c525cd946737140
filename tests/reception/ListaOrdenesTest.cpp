// The pending-order list and the orders held in the collector.
#include "PruebaVentana.h"

#include "platform/ComboVB.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "reception/LayoutListaOC.h"
#include "reception/UtilMir.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSqlQuery>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include "platform/AdoInterno.h"
#include "startup/ModGlobal.h"

#include <sqlite3.h>

namespace {
QStringList Numeros(const ListView* l)
{
    QStringList n;
    for (int i = 1; i <= l->ListItemsCount(); ++i)
        n << l->ListItems(i)->SubItems(LayoutListaOC::colNumero);
    return n;
}
} // namespace

class ListaOrdenes : public PruebaVentana {
protected:
    // Only the orders of each test, branch 0001 letter X, depot 1.
    Frm_Velmora& abreSinOrdenes()
    {
        EXPECT_TRUE(ejecuta(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS; DELETE FROM C_MV_CPTE;")));
        orden(QStringLiteral("000100000001X"));  // keeps branch 0001 and letter X in the filters
        Frm_Velmora& v = abre();
        EXPECT_TRUE(ejecuta(QStringLiteral("DELETE FROM C_MV_CPTE")));
        v.cboSuc->setText(QStringLiteral("0001"));
        v.cboLetra->setText(QStringLiteral("X"));
        escribe("IdDeposito", QStringLiteral("1"));
        return v;
    }
};

TEST_F(ListaOrdenes, UnaLineaConAlgoPendienteAlcanzaParaListarLaOrden)
{
    Frm_Velmora& v = abreSinOrdenes();
    orden(QStringLiteral("000100000010X"));
    linea(QStringLiteral("000100000010X"), 1, QStringLiteral("10"), QStringLiteral("10"));
    linea(QStringLiteral("000100000010X"), 2, QStringLiteral("10"), QStringLiteral("9.5"));
    orden(QStringLiteral("000100000011X"));  // fully received
    linea(QStringLiteral("000100000011X"), 1, QStringLiteral("4"), QStringLiteral("4"));
    linea(QStringLiteral("000100000011X"), 2, QStringLiteral("4"), QStringLiteral("6"));
    orden(QStringLiteral("000100000012X"));  // Null quantities count as 0
    linea(QStringLiteral("000100000012X"), 1, QStringLiteral("NULL"), QStringLiteral("NULL"));
    orden(QStringLiteral("000100000013X"));  // no lines at all
    orden(QStringLiteral("000100000014X"), QStringLiteral("PRV001"), QStringLiteral("CERRADA = 1"));
    linea(QStringLiteral("000100000014X"), 1, QStringLiteral("5"), QStringLiteral("0"));
    orden(QStringLiteral("000100000015X"), QStringLiteral("PRV001"), QStringLiteral("FECHA_A_VENCER = '2020-01-01 00:00:00'"));
    linea(QStringLiteral("000100000015X"), 1, QStringLiteral("5"), QStringLiteral("0"));
    orden(QStringLiteral("000100000016X"), QStringLiteral("PRV001"), QStringLiteral("IDDEPOSITODESTINO = '2   '"));
    linea(QStringLiteral("000100000016X"), 1, QStringLiteral("5"), QStringLiteral("0"));

    v.cmdCargar_Click();
    EXPECT_EQ(Numeros(v.LvwOC), QStringList{QStringLiteral("000100000010X")});
    ListItem* item = v.LvwOC->ListItems(1);
    EXPECT_EQ(item->SubItems(LayoutListaOC::colTC).trimmed(), QStringLiteral("OC"));
    EXPECT_EQ(item->SubItems(LayoutListaOC::colRazonSocial), QStringLiteral("Proveedor de prueba"));
    EXPECT_EQ(item->SubItems(LayoutListaOC::colConcepto), QStringLiteral("Concepto 000100000010X"));
    EXPECT_FALSE(item->Checked());  // no supplier: chkTodos unticked and hidden
    EXPECT_TRUE(v.chkTodos->isHidden());
    EXPECT_EQ(v.LvwOC->ColumnHeadersCount(), 10);
    EXPECT_EQ(v.LvwOC->ColumnHeaderText(3), QStringLiteral("Número"));
    EXPECT_TRUE(v.SSTab1->isTabEnabled(1));  // DetalleOn(True)
    EXPECT_TRUE(v.UtilMir1->CancelarEnabled());
    EXPECT_FALSE(op->progresoAbierto());

    // Without the depot filter the order of depot 2 is listed too.
    v.chkFiltroDep->setChecked(false);
    EXPECT_EQ(Numeros(v.LvwOC), (QStringList{QStringLiteral("000100000010X"), QStringLiteral("000100000016X")}));
}

TEST_F(ListaOrdenes, UnaOrdenEnColectoraVaALaListaDelColectorYElTituloLoDiceUnaVez)
{
    Frm_Velmora& v = abreSinOrdenes();
    orden(QStringLiteral("000100000020X"));
    linea(QStringLiteral("000100000020X"), 1, QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("'EN COLECTORA|0001-X|1'"));
    linea(QStringLiteral("000100000020X"), 2, QStringLiteral("10"), QStringLiteral("0"));
    orden(QStringLiteral("000100000021X"));
    linea(QStringLiteral("000100000021X"), 1, QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("'en colectora|0001-X|1'"));
    orden(QStringLiteral("000100000022X"));
    linea(QStringLiteral("000100000022X"), 1, QStringLiteral("3"), QStringLiteral("0"));

    v.cmdCargar_Click();
    EXPECT_EQ(Numeros(v.LvwOC), QStringList{QStringLiteral("000100000022X")});
    EXPECT_EQ(v.lblTab1->text().count(QStringLiteral("Con registros en Colectora")), 1);
    EXPECT_TRUE(v.lblTab1->text().endsWith(QStringLiteral(" (Con registros en Colectora)")));

    v.cmdColector_Click();
    EXPECT_EQ(Numeros(v.LvwOC2), (QStringList{QStringLiteral("000100000020X"), QStringLiteral("000100000021X")}));
    EXPECT_TRUE(v.LvwOC2->ListItems(1)->Checked());
    EXPECT_EQ(v.LvwOC2->ListItems(1)->SubItems(LayoutListaOC::colRazonSocial),
              QStringLiteral("Bulonera Quilmes S.R.L."));
}

TEST_F(ListaOrdenes, UnaOrdenConCualquierLineaEnColectoraNoSeRecibeAMano)
{
    Frm_Velmora& v = abreSinOrdenes();
    orden(QStringLiteral("000100000030X"));
    linea(QStringLiteral("000100000030X"), 1, QStringLiteral("10"), QStringLiteral("0"));
    linea(QStringLiteral("000100000030X"), 2, QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("'EN COLECTORA|0001-X|1'"));
    v.cmdCargar_Click();
    EXPECT_EQ(v.LvwOC->ListItemsCount(), 0);
    v.cmdColector_Click();
    EXPECT_EQ(Numeros(v.LvwOC2), QStringList{QStringLiteral("000100000030X")});
}

TEST_F(ListaOrdenes, ConProveedorYTodasTildadasLlegaTodoTildado)
{
    Frm_Velmora& v = abreSinOrdenes();
    for (int i = 40; i < 43; ++i) {
        const QString id = QStringLiteral("0001000000%1X").arg(i);
        orden(id, i == 42 ? QStringLiteral("PRV002") : QStringLiteral("PRV001"));
        linea(id, 1, QStringLiteral("1"), QStringLiteral("0"));
    }
    escribe("Cuenta", QStringLiteral("PRV001"));
    v.chkTodos->setChecked(true);
    v.cmdCargar_Click();
    EXPECT_EQ(Numeros(v.LvwOC), (QStringList{QStringLiteral("000100000040X"), QStringLiteral("000100000041X")}));
    EXPECT_TRUE(v.LvwOC->ListItems(1)->Checked());
    EXPECT_TRUE(v.LvwOC->ListItems(2)->Checked());
    EXPECT_TRUE(v.lblTab1->text().startsWith(
        QStringLiteral("   Ordenes de Compra Pendientes del proveedor: PRV001 - Bulonera Quilmes S.R.L.")));
    v.chkTodos->setChecked(false);
    EXPECT_FALSE(v.LvwOC->ListItems(1)->Checked());
}

TEST_F(ListaOrdenes, UnaOrdenTipeadaSeAgregaTildadaOSeTildaSiYaEstaba)
{
    Frm_Velmora& v = abreSinOrdenes();
    for (int i = 50; i < 52; ++i) {
        const QString id = QStringLiteral("0001000000%1X").arg(i);
        orden(id);
        linea(id, 1, QStringLiteral("1"), QStringLiteral("0"));
    }
    v.cmdCargar_Click();
    ASSERT_EQ(v.LvwOC->ListItemsCount(), 2);
    escribe("SUC", QStringLiteral("1"));
    escribe("NRO", QStringLiteral("51"));
    escribe("LTR", QStringLiteral("X"));
    v.cmdCargarOC_Click();
    EXPECT_EQ(v.LvwOC->ListItemsCount(), 2);
    EXPECT_TRUE(v.LvwOC->ListItems(2)->Checked());
    EXPECT_FALSE(v.LvwOC->ListItems(1)->Checked());

    orden(QStringLiteral("000100000052X"));
    linea(QStringLiteral("000100000052X"), 1, QStringLiteral("1"), QStringLiteral("0"));
    escribe("NRO", QStringLiteral("52"));
    v.cmdCargarOC_Click();
    EXPECT_EQ(Numeros(v.LvwOC).last(), QStringLiteral("000100000052X"));
    EXPECT_TRUE(v.LvwOC->ListItems(3)->Checked());
}

TEST_F(ListaOrdenes, UnPedidoDeDetenerConservaLoListado)
{
    Frm_Velmora& v = abreSinOrdenes();
    for (int i = 60; i < 64; ++i) {
        const QString id = QStringLiteral("0001000000%1X").arg(i);
        orden(id);
        linea(id, 1, QStringLiteral("1"), QStringLiteral("0"));
    }
    op->detenProgresoEnLlamada(2);
    v.cmdCargar_Click();
    EXPECT_EQ(v.LvwOC->ListItemsCount(), 2);
    EXPECT_TRUE(v.SSTab1->isTabEnabled(1));
    EXPECT_FALSE(op->progresoAbierto());
    EXPECT_TRUE(v.UtilMir1->Enabled());
}

TEST_F(ListaOrdenes, UnaAccionDeLaBarraNoArrancaMientrasSeCargaLaLista)
{
    Frm_Velmora& v = abreSinOrdenes();
    orden(QStringLiteral("000100000070X"));
    linea(QStringLiteral("000100000070X"), 1, QStringLiteral("1"), QStringLiteral("0"));
    int intentos = 0;
    op->alProcesarEventos([&] {
        if (intentos++ == 0) {
            QString palabra = QStringLiteral("NUEVO");
            v.UtilMir1_click(palabra);
        }
    });
    v.cmdCargar_Click();
    EXPECT_EQ(op->mensajes(), QStringList{QStringLiteral("PROCESANDO ESPERE...!")});
    EXPECT_EQ(v.LvwOC->ListItemsCount(), 1);  // the reset did not run in the middle
    EXPECT_TRUE(v.UtilMir1->Enabled());
}

TEST_F(ListaOrdenes, F9DeNuevoMientrasCargaSeIgnora)
{
    Frm_Velmora& v = abreSinOrdenes();
    orden(QStringLiteral("000100000071X"));
    linea(QStringLiteral("000100000071X"), 1, QStringLiteral("1"), QStringLiteral("0"));
    int cargas = 0;
    op->alProcesarEventos([&] {
        int f9 = 120, shift = 0;
        v.Form_KeyDown(f9, shift);
    });
    int f9 = 120, shift = 0;
    v.Form_KeyDown(f9, shift);
    cargas = op->llamadasDe(OperadorGuionado::Tipo::ProgresoMuestra).size();
    EXPECT_EQ(cargas, 1);
    op->alProcesarEventos(nullptr);
    op->olvida();
    v.Form_KeyDown(f9, shift);
    EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::ProgresoMuestra).size(), 1);
}

class LiberaColectora : public ListaOrdenes {
protected:
    Frm_Velmora& preparaYLista()
    {
        Frm_Velmora& v = abreSinOrdenes();
        orden(QStringLiteral("000100000080X"));
        linea(QStringLiteral("000100000080X"), 1, QStringLiteral("10"), QStringLiteral("4"),
              QStringLiteral("'RECEPCIONADO|000100000009X'"));
        linea(QStringLiteral("000100000080X"), 2, QStringLiteral("10"), QStringLiteral("0"),
              QStringLiteral("'EN COLECTORA|0001-X|1'"));
        v.cmdColector_Click();
        EXPECT_EQ(v.LvwOC2->ListItemsCount(), 1);
        return v;
    }
    QStringList estados()
    {
        QStringList e;
        QSqlQuery q(conexion());
        q.exec(QStringLiteral("SELECT IFNULL(CONTROLADOPOR, '') FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000080X' "
                              "ORDER BY SECUENCIA"));
        while (q.next())
            e << q.value(0).toString();
        return e;
    }
};

TEST_F(LiberaColectora, AceptarLiberaSoloLasLineasEnColectora)
{
    Frm_Velmora& v = preparaYLista();
    op->respondeMsgBox(vb::vbYes);
    ListItem* item = v.LvwOC2->ListItems(1);
    item->setChecked(false);
    v.LvwOC2_ItemCheck(item);
    ASSERT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).size(), 1);
    const auto pregunta = op->llamadasDe(OperadorGuionado::Tipo::MsgBox).first();
    EXPECT_EQ(pregunta.texto, QStringLiteral("Con esta acción quitará la OC 000100000080X del colector y volverá a quedar "
                                             "en estado pendiente de recepción.\r\n¿Confirma?"));
    EXPECT_EQ(pregunta.titulo, QStringLiteral("ATENCIÓN"));
    EXPECT_EQ(pregunta.estilo, vb::vbYesNo + vb::vbQuestion);
    EXPECT_EQ(estados(), (QStringList{QStringLiteral("RECEPCIONADO|000100000009X"), QString()}));
    // The order is open and pending again: listed; the collector list keeps it unticked.
    EXPECT_EQ(Numeros(v.LvwOC), QStringList{QStringLiteral("000100000080X")});
    EXPECT_EQ(v.LvwOC2->ListItemsCount(), 1);
    EXPECT_FALSE(v.LvwOC2->ListItems(1)->Checked());
}

TEST_F(LiberaColectora, RehusarVuelveATildarYNoCambiaNada)
{
    Frm_Velmora& v = preparaYLista();
    op->respondeMsgBox(vb::vbNo);
    ListItem* item = v.LvwOC2->ListItems(1);
    item->setChecked(false);
    v.LvwOC2_ItemCheck(item);
    EXPECT_TRUE(item->Checked());
    EXPECT_EQ(estados(), (QStringList{QStringLiteral("RECEPCIONADO|000100000009X"), QStringLiteral("EN COLECTORA|0001-X|1")}));
}

TEST_F(ListaOrdenes, TildarYPasarAlDetalleLlegaALaSolapaDeDetalle)
{
    Frm_Velmora& v = abreSinOrdenes();
    orden(QStringLiteral("000100000090X"));
    linea(QStringLiteral("000100000090X"), 1, QStringLiteral("5"), QStringLiteral("0"));
    v.cmdCargar_Click();
    ASSERT_EQ(v.LvwOC->ListItemsCount(), 1);
    v.LvwOC->ListItems(1)->setChecked(true);
    v.SSTab1->setCurrentIndex(1);
    EXPECT_EQ(v.SSTab1->currentIndex(), 1);
    EXPECT_FALSE(v.SSTab1->isTabEnabled(0));
    EXPECT_TRUE(v.UtilMir1->GrabarEnabled());
    EXPECT_FALSE(v.FrmEnc->isEnabled());

    // A new report brings the order tab back, usable.
    QString palabra = QStringLiteral("NUEVO");
    v.UtilMir1_click(palabra);
    EXPECT_EQ(v.SSTab1->currentIndex(), 0);
    EXPECT_TRUE(v.SSTab1->isTabEnabled(0));
    EXPECT_TRUE(v.LvwOC->isEnabledTo(v.SSTab1));
    EXPECT_FALSE(v.SSTab1->isTabEnabled(1));
    EXPECT_TRUE(v.FrmEnc->isEnabled());
}

TEST_F(ListaOrdenes, SinDepositoNoSeSaleDeLaPrimeraSolapa)
{
    Frm_Velmora& v = abreSinOrdenes();
    orden(QStringLiteral("000100000091X"));
    linea(QStringLiteral("000100000091X"), 1, QStringLiteral("5"), QStringLiteral("0"));
    v.cmdCargar_Click();
    escribe("IdDeposito", QString());
    v.SSTab1->setCurrentIndex(1);
    EXPECT_EQ(v.SSTab1->currentIndex(), 0);
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Debe ingresar un depósito."));
}

// A branch's listing reads its orders' lines, and what orders share (reason,
// dates, amounts), once per listing: ten times the orders, the same statements.
TEST_F(ListaOrdenes, LaListaDeUnaSucursalNoLeeOrdenPorOrden)
{
    Frm_Velmora& v = abreSinOrdenes();
    const auto sentencias = [&](int ordenes) {
        EXPECT_TRUE(ejecuta(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS; DELETE FROM C_MV_CPTE;")));
        for (int i = 0; i < ordenes; ++i) {
            const QString id = QStringLiteral("0001%1X").arg(100 + i, 8, 10, QLatin1Char('0'));
            orden(id);
            linea(id, 1, QStringLiteral("5"), i % 2 ? QStringLiteral("5") : QStringLiteral("1"));
        }
        int n = 0;
        sqlite3_trace_v2(
            ModGlobal::gDB().gCnn.impl()->lite, SQLITE_TRACE_STMT,
            [](unsigned, void* c, void*, void* x) {
                const char* texto = static_cast<const char*>(x);
                if (!(texto && texto[0] == '-' && texto[1] == '-'))
                    ++*static_cast<int*>(c);
                return 0;
            },
            &n);
        v.cmdCargar_Click();
        sqlite3_trace_v2(ModGlobal::gDB().gCnn.impl()->lite, 0, nullptr, nullptr);
        EXPECT_EQ(v.LvwOC->ListItemsCount(), ordenes / 2);
        return n;
    };
    const int pocas = sentencias(4);
    EXPECT_EQ(sentencias(40), pocas);
}
