// The pending-order list and the orders held in the collector.
#include "PruebaVentana.h"

#include "platform/ComboVB.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "reception/LayoutListaOC.h"
#include "reception/UtilMir.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

#include "../common/AzarDePrueba.h"
#include "../common/ContadorSqlite.h"
#include "platform/AdoRecordset.h"
#include "reception/ConsultaOrdenesOC.h"
#include "reception/EstadoLineaOC.h"
#include "startup/ModGlobal.h"
#include "platform/Despacho.h"

namespace {
QStringList Numeros(const ListView* l)
{
    QStringList n;
    for (int i = 1; i <= l->ListItemsCount(); ++i)
        n << l->ListItems(i)->SubItems(LayoutListaOC::colNumero);
    return n;
}
// Every item as the operator sees it: its ten texts and its tick, one line each.
std::vector<std::string> Filas(const ListView* l)
{
    std::vector<std::string> filas;
    for (int i = 1; i <= l->ListItemsCount(); ++i) {
        const ListItem* item = l->ListItems(i);
        QStringList f{item->Text()};
        for (int c = 1; c < l->ColumnHeadersCount(); ++c)
            f << item->SubItems(c);
        f << (item->Checked() ? QStringLiteral("tildada") : QStringLiteral("sin tilde"));
        filas.push_back(f.join(QStringLiteral(" | ")).toStdString());
    }
    return filas;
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
    // Orders 0001<desde>X onwards, each with one line pending, in one transaction.
    void ordenesDeUnaLinea(int desde, int cuantas)
    {
        EXPECT_TRUE(ejecuta(QStringLiteral("BEGIN")));
        for (int i = 0; i < cuantas; ++i) {
            const QString id = QStringLiteral("0001%1X").arg(desde + i, 8, 10, QLatin1Char('0'));
            orden(id);
            linea(id, 1, QStringLiteral("1"), QStringLiteral("0"));
        }
        EXPECT_TRUE(ejecuta(QStringLiteral("COMMIT")));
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

    Despacho::Evento([&] { v.cmdCargar_Click(); });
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

// A read of the loader that failed is not an order without lines, nor a list: the
// data access's box is the one box, whatever it is answered the load ends there with
// nothing listed and the detail tabs closed (a list on screen is one read whole).
TEST_F(ListaOrdenes, LecturaQueFallaNoDejaFueraUnaOrdenEnSilencio)
{
    struct Caso {
        const char* nombre;
        const char* tabla;
        const char* columna;
        const char* condicion;
        std::vector<int> respuestas;   // the data access's box
        QStringList lista;
        bool detalle;                  // the load ended: detail tabs open
    };
    const Caso casos[] = {
        {"lineas, Ignorar", "C_MV_CPTEINSUMOS", "CONTROLADOPOR", "IDCOMPROBANTE = '000100000021X'", {vb::vbIgnore}, {},
         false},
        {"lineas, Anular", "C_MV_CPTEINSUMOS", "CONTROLADOPOR", "IDCOMPROBANTE = '000100000021X'", {vb::vbAbort}, {},
         false},
        {"ordenes, Anular", "C_MV_CPTE", "NOMBRE", "IDCOMPROBANTE = '000100000022X'", {vb::vbAbort}, {}, false},
        {"ordenes, Ignorar", "C_MV_CPTE", "NOMBRE", "IDCOMPROBANTE = '000100000022X'", {vb::vbIgnore}, {}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TearDown();
        SetUp();
        Frm_Velmora& v = abreSinOrdenes();
        for (const char* id : {"000100000020X", "000100000021X", "000100000022X"}) {
            orden(QString::fromLatin1(id));
            linea(QString::fromLatin1(id), 1, QStringLiteral("5"), QStringLiteral("0"));
        }
        ASSERT_TRUE(rompeLectura(QString::fromLatin1(c.tabla), QString::fromLatin1(c.columna),
                                 QString::fromLatin1(c.condicion)));
        op->olvida();
        for (int r : c.respuestas)
            op->respondeMsgBox(r);
        Despacho::Evento([&] { v.cmdCargar_Click(); });
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(op->pendientes(), 0);
        EXPECT_EQ(Numeros(v.LvwOC), c.lista);
        EXPECT_EQ(v.SSTab1->isTabEnabled(1), c.detalle);
        EXPECT_FALSE(op->progresoAbierto());
    }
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

    Despacho::Evento([&] { v.cmdCargar_Click(); });
    EXPECT_EQ(Numeros(v.LvwOC), QStringList{QStringLiteral("000100000022X")});
    EXPECT_EQ(v.lblTab1->text().count(QStringLiteral("Con registros en Colectora")), 1);
    EXPECT_TRUE(v.lblTab1->text().endsWith(QStringLiteral(" (Con registros en Colectora)")));

    Despacho::Evento([&] { v.cmdColector_Click(); });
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
    Despacho::Evento([&] { v.cmdCargar_Click(); });
    EXPECT_EQ(v.LvwOC->ListItemsCount(), 0);
    Despacho::Evento([&] { v.cmdColector_Click(); });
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
    Despacho::Evento([&] { v.cmdCargar_Click(); });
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
    Despacho::Evento([&] { v.cmdCargar_Click(); });
    ASSERT_EQ(v.LvwOC->ListItemsCount(), 2);
    escribe("SUC", QStringLiteral("1"));
    escribe("NRO", QStringLiteral("51"));
    escribe("LTR", QStringLiteral("X"));
    Despacho::Evento([&] { v.cmdCargarOC_Click(); });
    EXPECT_EQ(v.LvwOC->ListItemsCount(), 2);
    EXPECT_TRUE(v.LvwOC->ListItems(2)->Checked());
    EXPECT_FALSE(v.LvwOC->ListItems(1)->Checked());

    orden(QStringLiteral("000100000052X"));
    linea(QStringLiteral("000100000052X"), 1, QStringLiteral("1"), QStringLiteral("0"));
    escribe("NRO", QStringLiteral("52"));
    Despacho::Evento([&] { v.cmdCargarOC_Click(); });
    EXPECT_EQ(Numeros(v.LvwOC).last(), QStringLiteral("000100000052X"));
    EXPECT_TRUE(v.LvwOC->ListItems(3)->Checked());
}

TEST_F(ListaOrdenes, UnPedidoDeDetenerConservaLoListado)
{
    // The notice is updated on the first order and then once every so many:
    // the third update comes with order 1 + 2 x OrdenesPorAviso (the orders
    // after the second update were not in the list yet).
    Frm_Velmora& v = abreSinOrdenes();
    constexpr int cada = LayoutListaOC::OrdenesPorAviso;
    ordenesDeUnaLinea(600, 2 * cada + 4);
    op->detenProgresoEnLlamada(3);
    Despacho::Evento([&] { v.cmdCargar_Click(); });
    EXPECT_EQ(v.LvwOC->ListItemsCount(), 2 * cada + 1);
    EXPECT_EQ(v.LvwOC->ListItems(2 * cada + 1)->SubItems(LayoutListaOC::colNumero),
              QStringLiteral("0001%1X").arg(600 + 2 * cada, 8, 10, QLatin1Char('0')));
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
            Despacho::Evento([&] { v.UtilMir1_click(palabra); });
        }
    });
    Despacho::Evento([&] { v.cmdCargar_Click(); });
    // Refused at the door: no box but the load's own (none), and the reset did not run in the middle.
    EXPECT_EQ(op->mensajes(), QStringList());
    EXPECT_EQ(v.LvwOC->ListItemsCount(), 1);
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
        Despacho::Evento([&] { v.Form_KeyDown(f9, shift); });
    });
    int f9 = 120, shift = 0;
    Despacho::Evento([&] { v.Form_KeyDown(f9, shift); });
    cargas = op->llamadasDe(OperadorGuionado::Tipo::ProgresoMuestra).size();
    EXPECT_EQ(cargas, 1);
    op->alProcesarEventos(nullptr);
    op->olvida();
    Despacho::Evento([&] { v.Form_KeyDown(f9, shift); });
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
        Despacho::Evento([&] { v.cmdColector_Click(); });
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
    Despacho::Evento([&] { v.LvwOC2_ItemCheck(item); });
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
    Despacho::Evento([&] { v.LvwOC2_ItemCheck(item); });
    EXPECT_TRUE(item->Checked());
    EXPECT_EQ(estados(), (QStringList{QStringLiteral("RECEPCIONADO|000100000009X"), QStringLiteral("EN COLECTORA|0001-X|1")}));
}

TEST_F(ListaOrdenes, TildarYPasarAlDetalleLlegaALaSolapaDeDetalle)
{
    Frm_Velmora& v = abreSinOrdenes();
    orden(QStringLiteral("000100000090X"));
    linea(QStringLiteral("000100000090X"), 1, QStringLiteral("5"), QStringLiteral("0"));
    Despacho::Evento([&] { v.cmdCargar_Click(); });
    ASSERT_EQ(v.LvwOC->ListItemsCount(), 1);
    v.LvwOC->ListItems(1)->setChecked(true);
    v.SSTab1->setCurrentIndex(1);
    EXPECT_EQ(v.SSTab1->currentIndex(), 1);
    EXPECT_FALSE(v.SSTab1->isTabEnabled(0));
    EXPECT_TRUE(v.UtilMir1->GrabarEnabled());
    EXPECT_FALSE(v.FrmEnc->isEnabled());

    // A new report brings the order tab back, usable.
    QString palabra = QStringLiteral("NUEVO");
    Despacho::Evento([&] { v.UtilMir1_click(palabra); });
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
    Despacho::Evento([&] { v.cmdCargar_Click(); });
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
        long long n = 0;
        {
            ContadorSqlite contador(ModGlobal::gDB().gCnn);
            EXPECT_TRUE(contador.activo());
            Despacho::Evento([&] { v.cmdCargar_Click(); });
            n = contador.cuenta().sentencias;
        }
        EXPECT_EQ(v.LvwOC->ListItemsCount(), ordenes / 2);
        return n;
    };
    const long long pocas = sentencias(4);
    EXPECT_EQ(sentencias(40), pocas);
}

// The branch's listing against the plain road: every candidate's lines read on
// their own, every item added to the list at once and filled with nothing
// looked up in advance; with more orders than one batch, and sorted.
TEST_F(ListaOrdenes, LaListaDeUnaSucursalEsLaMismaQueOrdenPorOrden)
{
    Frm_Velmora& v = abreSinOrdenes();
    const int ordenes = LayoutListaOC::OrdenesPorAviso + 60;
    EXPECT_TRUE(ejecuta(QStringLiteral("BEGIN")));
    for (int i = 0; i < ordenes; ++i) {
        const QString id = QStringLiteral("0001%1X").arg(2000 + i, 8, 10, QLatin1Char('0'));
        const QString motivo = i % 4 == 0 ? QStringLiteral("'OBR '") : i % 4 == 1 ? QStringLiteral("'IMP '")
                             : i % 4 == 2 ? QStringLiteral("'REP '") : QStringLiteral("NULL");
        orden(id, i % 3 ? QStringLiteral("PRV001") : QStringLiteral("PRV002"),
              QStringLiteral("NOMBRE = 'Razón %1', FECHA = '2026-%2-%3 %4:15:00', VENCIMIENTO = %5, "
                             "IMPORTE = %6, IDMOTIVOCPRAVTA = %7, COMENTARIOS = %8")
                  .arg(i % 5)
                  .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                  .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                  .arg(i % 3 ? QStringLiteral("00") : QStringLiteral("10"))
                  .arg(i % 6 ? QStringLiteral("'2026-12-%1 00:00:00'").arg(1 + i % 20, 2, 10, QLatin1Char('0'))
                             : QStringLiteral("NULL"))
                  .arg(i % 7 ? QString::number(1000 + i * 37.25, 'f', 2) : QStringLiteral("0"))
                  .arg(motivo)
                  .arg(i % 9 ? QStringLiteral("'Concepto %1'").arg(i) : QStringLiteral("NULL")));
        switch (i % 6) {
        case 0:  // one line pending of two
            linea(id, 1, QStringLiteral("4"), QStringLiteral("4"));
            linea(id, 2, QStringLiteral("6"), QStringLiteral("5.9999"));
            break;
        case 1:  // received in full
            linea(id, 1, QStringLiteral("4"), QStringLiteral("4"));
            break;
        case 2:  // a line in the collector
            linea(id, 1, QStringLiteral("4"), QStringLiteral("0"));
            linea(id, 2, QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("'En Colectora|0001-X|1'"));
            break;
        case 3:  // no lines
            break;
        case 4:  // Null quantities, then a received line and a pending one
            linea(id, 1, QStringLiteral("NULL"), QStringLiteral("NULL"));
            linea(id, 2, QStringLiteral("2"), QStringLiteral("2"), QStringLiteral("'RECEPCIONADO|000100000009X'"));
            linea(id, 3, QStringLiteral("2"), QStringLiteral("NULL"));
            break;
        default:  // over-received
            linea(id, 1, QStringLiteral("3"), QStringLiteral("5"));
            break;
        }
    }
    EXPECT_TRUE(ejecuta(QStringLiteral("COMMIT")));

    const auto ordenAOrden = [&] {
        const LecturasVigiladas::EntradaPropia modelo;   // the test's own road, not the window's
        DB_Dll& db = ModGlobal::gDB();
        ConsultaOrdenesOC::Filtro f;
        f.Sucursal = QStringLiteral("0001");
        f.Letra = QStringLiteral("X");
        f.FiltrarDeposito = v.chkFiltroDep->isChecked();
        f.Deposito = QStringLiteral("1");
        f.FechaServidor = ModGlobal::FechaServidor();
        ListView lista;
        lista.setCheckboxes(true);
        LayoutListaOC::ConfiguraColumnas(lista);
        AdoRecordset candidatas;
        db.AbrirRecordset(ConsultaOrdenesOC::SentenciaCandidatas(f), candidatas, &db.gCnn);
        for (; !candidatas.EOF_(); candidatas.MoveNext()) {
            AdoRecordset lineas;
            db.AbrirRecordset(ConsultaOrdenesOC::SentenciaLineas(QStringLiteral("OC"),
                                                                 candidatas.Valor(QStringLiteral("IDCOMPROBANTE")).toString()),
                              lineas, &db.gCnn);
            if (lineas.EOF_() || EstadoLineaOC::AlgunaEnColectora(ConsultaOrdenesOC::EstadosDeLineas(lineas)))
                continue;
            lineas.MoveFirst();
            if (!ConsultaOrdenesOC::HayLineaPendiente(lineas))
                continue;
            ListItem* item = lista.ListItemsAdd();
            LayoutListaOC::LlenaItem(*item, candidatas, false);
            item->setChecked(false);
        }
        // Every item in its place once its texts are there.
        lista.setSortKey(v.LvwOC->SortKey());
        lista.setSortOrder(v.LvwOC->SortOrder());
        lista.setSorted(v.LvwOC->Sorted());
        return Filas(&lista);
    };

    Despacho::Evento([&] { v.cmdCargar_Click(); });
    const std::vector<std::string> esperadas = ordenAOrden();
    int pendientes = 0;
    for (int i = 0; i < ordenes; ++i)
        pendientes += i % 6 == 0 || i % 6 == 4;
    ASSERT_EQ(int(esperadas.size()), pendientes);
    EXPECT_EQ(Filas(v.LvwOC), esperadas);
    EXPECT_EQ(v.lblTab1->text().count(QStringLiteral("Con registros en Colectora")), 1);

    // Sorted by the amount's text descending, then by date ascending: every item,
    // the last one too, in its place, ties in the order they came in.
    Despacho::Evento([&] { v.LvwOC_ColumnClick(LayoutListaOC::colImporte + 1); });
    Despacho::Evento([&] { v.cmdCargar_Click(); });
    ASSERT_EQ(v.LvwOC->SortOrder(), lvw::lvwDescending);
    EXPECT_EQ(Filas(v.LvwOC), ordenAOrden());
    Despacho::Evento([&] { v.LvwOC_ColumnClick(LayoutListaOC::colFecha + 1); });
    Despacho::Evento([&] { v.cmdCargar_Click(); });
    ASSERT_EQ(v.LvwOC->SortOrder(), lvw::lvwAscending);
    EXPECT_EQ(Filas(v.LvwOC), ordenAOrden());
}

// The progress notice costs more than an order: a long listing updates it (and
// lets events run) on its first order and then once every so many orders.
TEST_F(ListaOrdenes, UnaListaLargaAvisaUnaVezCadaTantasOrdenes)
{
    Frm_Velmora& v = abreSinOrdenes();
    constexpr int cada = LayoutListaOC::OrdenesPorAviso;
    ordenesDeUnaLinea(3000, 2 * cada + 2);
    op->olvida();
    const int eventos = op->eventosProcesados();
    Despacho::Evento([&] { v.cmdCargar_Click(); });  // the list of a previous listing is emptied first
    QSignalSpy inserciones(v.LvwOC->model(), &QAbstractItemModel::rowsInserted);
    Despacho::Evento([&] { v.cmdCargar_Click(); });
    EXPECT_EQ(v.LvwOC->ListItemsCount(), 2 * cada + 2);
    // Items join the list when they double it: 257, then the last 257.
    EXPECT_EQ(inserciones.count(), 2);
    QStringList mostradas;
    for (const auto& l : op->llamadasDe(OperadorGuionado::Tipo::ProgresoActualiza))
        mostradas << l.texto;
    const auto id = [](int i) { return QStringLiteral("0001%1X").arg(3000 + i, 8, 10, QLatin1Char('0')); };
    EXPECT_EQ(mostradas, (QStringList{id(0), id(cada), id(2 * cada), id(0), id(cada), id(2 * cada)}));
    EXPECT_EQ(op->eventosProcesados() - eventos, 6);
    EXPECT_FALSE(op->progresoAbierto());
}

// The lines of many orders, in any order: each order's flags gather all its
// lines, whether they come together or interleaved, its id in any letter case.
TEST_F(ListaOrdenes, LasLineasDeVariasOrdenesSeAgrupanPorOrden)
{
    abreSinOrdenes();
    EXPECT_TRUE(ejecuta(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS")));
    linea(QStringLiteral("000100000500X"), 1, QStringLiteral("4"), QStringLiteral("4"));
    linea(QStringLiteral("000100000501X"), 2, QStringLiteral("4"), QStringLiteral("4"));
    linea(QStringLiteral("000100000500x"), 3, QStringLiteral("4"), QStringLiteral("3.5"));
    linea(QStringLiteral("000100000501X"), 4, QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("'EN COLECTORA|0001-X|1'"));
    linea(QStringLiteral("000100000501X"), 5, QStringLiteral("4"), QStringLiteral("4"));
    linea(QStringLiteral("OTRA-ORDEN"), 6, QStringLiteral("1"), QStringLiteral("0"));
    linea(QStringLiteral("otra-orden"), 7, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("'en colectora|x'"));
    const LecturasVigiladas::EntradaPropia propia;   // the grouping itself, fed by the test
    DB_Dll& db = ModGlobal::gDB();
    AdoRecordset lineas;
    db.AbrirRecordset(QStringLiteral("SELECT IDCOMPROBANTE, CANTIDAD, RECEPCIONADO, CONTROLADOPOR FROM C_MV_CPTEINSUMOS "
                                     "ORDER BY SECUENCIA"),
                      lineas, &db.gCnn);
    const ConsultaOrdenesOC::LineasPorOrden porOrden(lineas);
    const auto flags = [&](const char* id) {
        const ConsultaOrdenesOC::LineasDeOrden* l = porOrden.Busca(QString::fromLatin1(id));
        return l ? QStringLiteral("%1%2").arg(l->pendiente ? "pendiente" : "recibida", l->enColectora ? "+colectora" : "")
                 : QStringLiteral("sin lineas");
    };
    EXPECT_EQ(flags("000100000500X"), QStringLiteral("pendiente"));
    EXPECT_EQ(flags("000100000500x "), QStringLiteral("pendiente"));
    EXPECT_EQ(flags("000100000501X"), QStringLiteral("recibida+colectora"));
    EXPECT_EQ(flags("Otra-Orden"), QStringLiteral("pendiente+colectora"));
    EXPECT_EQ(flags("000100000502X"), QStringLiteral("sin lineas"));
}

// ---- "Ver OC en Colector" ----

namespace {
// The notice's lines of every update, in order.
QStringList Avisos(const OperadorGuionado& op)
{
    QStringList a;
    for (const auto& l : op.llamadasDe(OperadorGuionado::Tipo::ProgresoActualiza))
        a << l.extra.section(QLatin1Char('|'), 0, 0);
    return a;
}
} // namespace

class ListaColectora : public ListaOrdenes {
protected:
    static QString Id(int i) { return QStringLiteral("0001%1X").arg(4000 + i, 8, 10, QLatin1Char('0')); }
    // Orders Id(0) onwards, each with a line pending; every `cada`-th holds a second line in the
    // collector, of supplier PRV002 when its number is even.
    QStringList ordenes(int cuantas, int cada)
    {
        QStringList retenidas;
        EXPECT_TRUE(ejecuta(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS; DELETE FROM C_MV_CPTE; BEGIN;")));
        for (int i = 0; i < cuantas; ++i) {
            orden(Id(i), i % 2 ? QStringLiteral("PRV001") : QStringLiteral("PRV002"));
            linea(Id(i), 1, QStringLiteral("1"), QStringLiteral("0"));
            if (i % cada == 0) {
                linea(Id(i), 2, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("'EN COLECTORA|0001-X|1'"));
                retenidas << Id(i);
            }
        }
        EXPECT_TRUE(ejecuta(QStringLiteral("COMMIT")));
        return retenidas;
    }
    void verEnColector() { Despacho::Evento([&] { ventana->cmdColector_Click(); }); }
};

// The orders and their lines are read once, and what the listed orders share (the supplier's name,
// the reason) once per listing: a few thousand orders send the statements four do. The notice and
// the event loop come on the first order and then once every so many orders.
TEST_F(ListaColectora, NoLeeOrdenPorOrdenYAvisaUnaVezCadaTantas)
{
    Frm_Velmora& v = abreSinOrdenes();
    constexpr int cada = LayoutListaOC::OrdenesPorAviso;
    long long sentencias[2] = {};
    const int casos[2] = {4, 10 * cada + 3};
    for (int c = 0; c < 2; ++c) {
        const int n = casos[c];
        SCOPED_TRACE(n);
        const QStringList retenidas = ordenes(n, 3);
        op->olvida();
        const int eventos = op->eventosProcesados();
        {
            ContadorSqlite contador(ModGlobal::gDB().gCnn);
            ASSERT_TRUE(contador.activo());
            verEnColector();
            sentencias[c] = contador.cuenta().sentencias;
        }
        EXPECT_EQ(Numeros(v.LvwOC2), retenidas);
        QStringList avisos{QStringLiteral("Ordenes 0001 Letra X")};
        for (int i = 0; i < n; i += cada)
            avisos << QStringLiteral("Orden ") + Id(i);
        EXPECT_EQ(Avisos(*op), avisos);
        EXPECT_EQ(op->eventosProcesados() - eventos, (n + cada - 1) / cada);
        EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::ProgresoMuestra).size(), 1);
        EXPECT_FALSE(op->progresoAbierto());
        EXPECT_TRUE(v.UtilMir1->Enabled());
    }
    EXPECT_EQ(sentencias[1], sentencias[0]);
}

// The list against the road order by order it replaced: each candidate's own lines read with the
// database's ordinary locking, the order listed when any of them is held, its item filled with
// nothing looked up in advance. Lines of one order held and not, in upper and lower case, the held
// one first or last, under the order's id in another letter case; closed, expired and other depots'
// orders; with the depot filter and without; more orders than one turn of the notice.
TEST_F(ListaColectora, EsLaMismaQueOrdenPorOrden)
{
    Frm_Velmora& v = abreSinOrdenes();
    const int n = LayoutListaOC::OrdenesPorAviso + 50;
    const QString retenida = QStringLiteral("'EN COLECTORA|0001-X|1'");
    EXPECT_TRUE(ejecuta(QStringLiteral("BEGIN")));
    for (int i = 0; i < n; ++i) {
        const QString id = Id(i);
        const QString motivo = i % 4 == 0 ? QStringLiteral("'OBR '") : i % 4 == 1 ? QStringLiteral("'IMP '")
                             : i % 4 == 2 ? QStringLiteral("'REP '") : QStringLiteral("NULL");
        orden(id, i % 3 ? QStringLiteral("PRV001") : QStringLiteral("PRV002"),
              QStringLiteral("IDMOTIVOCPRAVTA = %1, IMPORTE = %2, IDDEPOSITODESTINO = '%3', FECHA_A_VENCER = '%4', "
                             "CERRADA = %5")
                  .arg(motivo)
                  .arg(1000 + i * 37.25, 0, 'f', 2)
                  .arg(i % 5 == 0 ? QStringLiteral("2   ") : QStringLiteral("1   "))
                  .arg(i % 7 == 0 ? QStringLiteral("2020-01-01 00:00:00") : QStringLiteral("2030-12-31 00:00:00"))
                  .arg(i % 11 == 0 ? QStringLiteral("1") : i % 11 == 1 ? QStringLiteral("NULL") : QStringLiteral("0")));
        switch (i % 8) {
        case 0:  // held first, then a line that is not
            linea(id, 1, QStringLiteral("4"), QStringLiteral("0"), retenida);
            linea(id, 2, QStringLiteral("4"), QStringLiteral("0"));
            break;
        case 1:  // held last, in lower case
            linea(id, 1, QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("'RECEPCIONADO|000100000009X'"));
            linea(id, 2, QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("''"));
            linea(id, 3, QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("'en colectora|0001-X|1'"));
            break;
        case 2:  // its one line held, in mixed case, with no depot
            linea(id, 1, QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("'En Colectora'"));
            break;
        case 3:  // nothing held: received, Null, empty
            linea(id, 1, QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("'RECEPCIONADO|000100000009X'"));
            linea(id, 2, QStringLiteral("NULL"), QStringLiteral("NULL"));
            linea(id, 3, QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("''"));
            break;
        case 4:  // no lines
            break;
        case 5:  // held under the id in lower case
            linea(id, 1, QStringLiteral("4"), QStringLiteral("0"));
            linea(id.toLower(), 2, QStringLiteral("4"), QStringLiteral("0"), retenida);
            break;
        case 6:  // almost held: a blank before, a word cut short
            linea(id, 1, QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("' EN COLECTORA|0001-X|1'"));
            linea(id, 2, QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("'EN COLECTOR|0001-X|1'"));
            break;
        default:  // held in the middle
            linea(id, 1, QStringLiteral("4"), QStringLiteral("0"));
            linea(id, 2, QStringLiteral("4"), QStringLiteral("0"), retenida);
            linea(id, 3, QStringLiteral("4"), QStringLiteral("0"));
            break;
        }
    }
    EXPECT_TRUE(ejecuta(QStringLiteral("COMMIT")));

    const auto ordenAOrden = [&](bool filtra) {
        const LecturasVigiladas::EntradaPropia modelo;   // the test's own road, not the window's
        DB_Dll& db = ModGlobal::gDB();
        ListView lista;
        lista.setCheckboxes(true);
        LayoutListaOC::ConfiguraColumnas(lista);
        AdoRecordset candidatas;
        db.AbrirRecordset(ConsultaOrdenesOC::SentenciaColectora(QStringLiteral("0001"), QStringLiteral("X"), filtra,
                                                                QStringLiteral("1")),
                          candidatas, &db.gCnn);
        for (; !candidatas.EOF_(); candidatas.MoveNext()) {
            AdoRecordset lineas;
            db.AbrirRecordset(ConsultaOrdenesOC::SentenciaLineas(candidatas.Valor(QStringLiteral("TC")).toString(),
                                                                 candidatas.Valor(QStringLiteral("IDCOMPROBANTE")).toString(),
                                                                 false),
                              lineas, &db.gCnn);
            if (!EstadoLineaOC::AlgunaEnColectora(ConsultaOrdenesOC::EstadosDeLineas(lineas)))
                continue;
            ListItem* item = lista.ListItemsAdd();
            LayoutListaOC::LlenaItem(*item, candidatas, true);
            item->setChecked(true);
        }
        return Filas(&lista);
    };
    for (bool filtra : {true, false}) {
        SCOPED_TRACE(filtra ? "filtrando por depósito" : "sin filtrar");
        v.chkFiltroDep->setChecked(filtra);
        verEnColector();
        const std::vector<std::string> esperadas = ordenAOrden(filtra);
        int retenidas = 0;
        for (int i = 0; i < n; ++i)
            retenidas += (i % 8 == 0 || i % 8 == 1 || i % 8 == 2 || i % 8 == 5 || i % 8 == 7) && i % 11 != 0
                         && (!filtra || i % 5 != 0);
        ASSERT_EQ(int(esperadas.size()), retenidas);
        EXPECT_EQ(Filas(v.LvwOC2), esperadas);
    }
}

// A stop asked at the notice ends the list with the orders listed so far; the first update, which
// names the branch and letter, is not asked.
TEST_F(ListaColectora, UnPedidoDeDetenerConservaLoListado)
{
    constexpr int cada = LayoutListaOC::OrdenesPorAviso;
    const struct {
        int llamada;   // the update that asks to stop
        int listadas;
    } casos[] = {{1, 2 * cada + 4}, {2, 0}, {3, cada}, {4, 2 * cada}};
    Frm_Velmora& v = abreSinOrdenes();
    ordenes(2 * cada + 4, 1);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.llamada);
        op->olvida();
        op->detenProgresoEnLlamada(c.llamada);
        verEnColector();
        const QStringList listadas = Numeros(v.LvwOC2);
        EXPECT_EQ(listadas.size(), c.listadas);
        if (!listadas.isEmpty()) {
            EXPECT_EQ(listadas.last(), Id(int(listadas.size()) - 1));
        }
        EXPECT_FALSE(op->progresoAbierto());
        EXPECT_TRUE(v.UtilMir1->Enabled());
        EXPECT_TRUE(op->mensajes().isEmpty());
    }
}

// A read of the list that fails, before or in the middle of it, lists nothing: the data access's
// box is the one box, whatever it is answered.
TEST_F(ListaColectora, LecturaQueFallaNoListaNada)
{
    constexpr int cada = LayoutListaOC::OrdenesPorAviso;
    struct Caso {
        const char* nombre;
        const char* tabla;
        const char* columna;
        QString condicion;
        int respuesta;
    };
    const Caso casos[] = {
        {"las órdenes", "C_MV_CPTE", "NOMBRE", QStringLiteral("IDCOMPROBANTE = '%1'").arg(Id(cada + 10)), vb::vbAbort},
        {"las líneas", "C_MV_CPTEINSUMOS", "CONTROLADOPOR", QStringLiteral("IDCOMPROBANTE = '%1'").arg(Id(cada + 10)),
         vb::vbIgnore},
        // Every order of PRV001 listed before, the first of PRV002 after the notice's second turn.
        {"el proveedor a mitad de la lista, Ignorar", "MA_PROVEEDORES", "RAZON_SOCIAL", QStringLiteral("CODIGO = 'PRV002'"),
         vb::vbIgnore},
        {"el proveedor a mitad de la lista, Anular", "MA_PROVEEDORES", "RAZON_SOCIAL", QStringLiteral("CODIGO = 'PRV002'"),
         vb::vbAbort},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TearDown();
        SetUp();
        Frm_Velmora& v = abreSinOrdenes();
        EXPECT_TRUE(ejecuta(QStringLiteral("BEGIN")));
        for (int i = 0; i < cada + 20; ++i) {
            orden(Id(i), i < cada + 10 ? QStringLiteral("PRV001") : QStringLiteral("PRV002"));
            linea(Id(i), 1, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("'EN COLECTORA|0001-X|1'"));
        }
        EXPECT_TRUE(ejecuta(QStringLiteral("COMMIT")));
        // Listed whole first: the failure takes away what the list had listed by then.
        verEnColector();
        ASSERT_EQ(v.LvwOC2->ListItemsCount(), cada + 20);
        ASSERT_TRUE(rompeLectura(QString::fromLatin1(c.tabla), QString::fromLatin1(c.columna), c.condicion));
        op->olvida();
        op->respondeMsgBox(c.respuesta);
        verEnColector();
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(op->pendientes(), 0);
        EXPECT_EQ(op->mensajes().size(), 1) << op->mensajes().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(v.LvwOC2->ListItemsCount(), 0);
        EXPECT_FALSE(op->progresoAbierto());
        EXPECT_TRUE(v.UtilMir1->Enabled());
    }
}

// The list's law against a model of its own: an order of the branch and letter chosen, open (closed,
// blocked and finished each 0 or Null), bound for the header's depot when the filter is ticked, is
// listed, ticked, exactly when some line of kind OC under its id (in any letter case) has a state
// whose first twelve characters are "EN COLECTORA" in any case; no other order is. Random orders,
// lines, states and filters.
TEST_F(ListaColectora, LeyAlAzar)
{
    Frm_Velmora& v = abreSinOrdenes();
    AzarDePrueba azar("VELMORA_CASOS_LISTA_COLECTORA", 300);
    const QStringList estados = {QString(), QStringLiteral(""), QStringLiteral("EN COLECTORA|0001-X|1"),
                                 QStringLiteral("en colectora|0002-Y|2"), QStringLiteral("En Colectora"),
                                 QStringLiteral("EN COLECTORA"), QStringLiteral("RECEPCIONADO|000100000009X"),
                                 QStringLiteral(" EN COLECTORA|0001-X|1"), QStringLiteral("EN COLECTOR"),
                                 QStringLiteral("EN  COLECTORA|0001-X|1")};
    const QStringList banderas = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("NULL"), QStringLiteral("1")};
    const auto sql = [](const QString& v) { return v.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + v + QLatin1Char('\''); };
    for (int caso = 0; caso < azar.casos && !HasFailure(); ++caso) {
        const QString sucursal = azar.entre(0, 1) ? QStringLiteral("0001") : QStringLiteral("0002");
        const QString letra = azar.entre(0, 1) ? QStringLiteral("X") : QStringLiteral("Y");
        const QString deposito = azar.entre(0, 1) ? QStringLiteral("1") : QStringLiteral("2");
        const bool filtra = azar.entre(0, 1);
        QString datos = QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS; DELETE FROM C_MV_CPTE; BEGIN;");
        QStringList esperadas;
        const int n = azar.entre(0, 12);
        for (int i = 0; i < n; ++i) {
            const QString suc = azar.entre(0, 3) ? sucursal : QStringLiteral("0003");
            const QString ltr = azar.entre(0, 3) ? letra : QStringLiteral("Z");
            const QString id = suc + QStringLiteral("%1").arg(100 + i, 8, 10, QLatin1Char('0')) + ltr;
            const QString dep = azar.entre(0, 1) ? QStringLiteral("1   ") : QStringLiteral("2   ");
            const QString cerrada = banderas[azar.entre(0, 3)], bloqueado = banderas[azar.entre(0, 3)],
                          finalizado = banderas[azar.entre(0, 3)];
            datos += QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, FECHA_A_VENCER, CERRADA, "
                                    "BLOQUEADO, FINALIZADO, IDDEPOSITODESTINO) VALUES ('OC  ', '%1', 'PRV001', "
                                    "'2026-11-01 00:00:00', '2020-12-31 00:00:00', %2, %3, %4, '%5');")
                         .arg(id, cerrada, bloqueado, finalizado, dep);
            bool retenida = false;
            const int lineas = azar.entre(0, 4);
            for (int l = 0; l < lineas; ++l) {
                const bool deOC = azar.entre(0, 5) > 0;
                const QString estado = estados[azar.entre(0, int(estados.size()) - 1)];
                datos += QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO, CANTIDAD, "
                                        "RECEPCIONADO, CONTROLADOPOR) VALUES ('%1', '%2', %3, 'TORN-001', 1, 0, %4);")
                             .arg(deOC ? QStringLiteral("OC  ") : QStringLiteral("RM  "),
                                  azar.entre(0, 1) ? id : id.toLower())
                             .arg(l + 1)
                             .arg(sql(estado));
                retenida = retenida || (deOC && estado.toUpper().startsWith(QStringLiteral("EN COLECTORA")));
            }
            const bool abierta = cerrada != QLatin1String("1") && bloqueado != QLatin1String("1")
                                 && finalizado != QLatin1String("1");
            if (suc == sucursal && ltr == letra && abierta && (!filtra || dep.trimmed() == deposito) && retenida)
                esperadas << id;
        }
        ASSERT_TRUE(ejecuta(datos + QStringLiteral("COMMIT;")));
        v.cboSuc->setText(sucursal);
        v.cboLetra->setText(letra);
        escribe("IdDeposito", deposito);
        v.chkFiltroDep->setChecked(filtra);
        op->olvida();
        verEnColector();
        SCOPED_TRACE(testing::Message() << "caso " << caso);
        QStringList listadas = Numeros(v.LvwOC2);
        listadas.sort();
        EXPECT_EQ(listadas, esperadas) << "sucursal " << sucursal.toStdString() << " letra " << letra.toStdString()
                                       << " depósito " << deposito.toStdString() << (filtra ? " filtrando" : "");
        for (int i = 1; i <= v.LvwOC2->ListItemsCount(); ++i)
            EXPECT_TRUE(v.LvwOC2->ListItems(i)->Checked());
        EXPECT_TRUE(op->mensajes().isEmpty());
        EXPECT_FALSE(op->progresoAbierto());
    }
}
