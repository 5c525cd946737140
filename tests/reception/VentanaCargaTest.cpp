// The window's load, reset and branch and letter filters.
#include "PruebaVentana.h"

#include "platform/ComboVB.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "reception/UtilMir.h"
#include "platform/Despacho.h"

#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QTabWidget>
#include <QTest>

namespace {
// Copies the combo's entries in list order through ListCount and List, so whole lists can be
// compared.
QStringList Items(const ComboVB* c)
{
    QStringList l;
    for (int i = 0; i < c->ListCount(); ++i)
        l << c->List(i);
    return l;
}
} // namespace

class VentanaCarga : public PruebaVentana {};

TEST_F(VentanaCarga, AbreEnBlancoConElMotivoEnElTituloYLosFiltrosDeLasOrdenesGuardadas)
{
    Frm_Velmora& v = abre();
    EXPECT_TRUE(v.windowTitle().startsWith(QStringLiteral("Recepción de Ordenes de Compra -> Motivo Stock: ")));
    EXPECT_EQ(v.mTabla, QStringLiteral("C_MV_CPTE"));
    // Demo orders: branch 0001 letter X has the most of them.
    EXPECT_EQ(v.cboSuc->Text(), QStringLiteral("0001"));
    EXPECT_EQ(v.cboLetra->Text(), QStringLiteral("X"));
    EXPECT_TRUE(Items(v.cboSuc).contains(QStringLiteral("0002")));
    // The text is set without selecting an entry, so ListIndex stays at -1.
    EXPECT_EQ(v.cboSuc->ListIndex(), -1);
    // Blank report: today's date, a proposed number, empty lists, detail tabs off.
    EXPECT_EQ(caja("FECHA")->Text(), Utilidades::NzTexto(QDate::currentDate()));
    // The proposed branch has four characters and the number has eight.
    EXPECT_EQ(caja("SUCURSAL")->Text().size(), 4);
    EXPECT_EQ(caja("NUMERO")->Text().size(), 8);
    EXPECT_EQ(v.LvwOC->ListItemsCount(), 0);
    EXPECT_FALSE(v.SSTab1->isTabEnabled(1));
    EXPECT_FALSE(v.SSTab1->isTabVisible(3));
    EXPECT_TRUE(v.chkFiltroDep->isChecked());
    EXPECT_EQ(v.lblProv->text(), QStringLiteral("..."));
    EXPECT_EQ(v.LblMsj->text(), QStringLiteral("Servidor: NO CONECTADO"));
    EXPECT_TRUE(v.UtilMir1->NuevoEnabled());
    EXPECT_FALSE(v.UtilMir1->GrabarEnabled());
    EXPECT_FALSE(v.UtilMir1->CancelarEnabled());
    EXPECT_TRUE(v.UtilMir1->CerrarEnabled());
    // op records every prompt that had no scripted answer; opening must raise none, and on failure
    // the prompts are printed.
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join('\n').toStdString();
}

TEST_F(VentanaCarga, FiltrosPreseleccionanElParConMasOrdenes)
{
    // The detail rows are deleted before their headers, leaving no stored orders.
    ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS; DELETE FROM C_MV_CPTE;")));
    auto agrega = [&](const char* suc, const char* letra, int cuantas) {
        for (int i = 0; i < cuantas; ++i)
            orden(QStringLiteral("%1%2%3").arg(QString::fromLatin1(suc)).arg(i + 1, 8, 10, QChar('0')).arg(QString::fromLatin1(letra)));
    };
    agrega("0001", "A", 5);
    agrega("0002", "A", 9);
    agrega("0001", "B", 2);
    agrega("9990", "C", 12);  // branch 9990 is left out
    // This order on branch 0003 is cancelled (ANULADA = 1), so neither 0003 nor Z is offered.
    orden(QStringLiteral("000300000001Z"), QStringLiteral("PRV001"), QStringLiteral("ANULADA = 1"));
    Frm_Velmora& v = abre();
    EXPECT_EQ(Items(v.cboSuc), (QStringList{QStringLiteral("0001"), QStringLiteral("0002")}));
    EXPECT_EQ(Items(v.cboLetra), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    // The pair 0002/A has 9 orders, more than 0001/A with 5 and 0001/B with 2, so it is
    // preselected even though 0001 is listed first.
    EXPECT_EQ(v.cboSuc->Text(), QStringLiteral("0002"));
    EXPECT_EQ(v.cboLetra->Text(), QStringLiteral("A"));
    // Setting the texts loads nothing.
    EXPECT_EQ(v.LvwOC->ColumnHeadersCount(), 0);
}

TEST_F(VentanaCarga, SinOrdenesLosFiltrosQuedanVacios)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM C_MV_CPTEINSUMOS; DELETE FROM C_MV_CPTE;")));
    Frm_Velmora& v = abre();
    // With no orders, both combos stay empty and their texts blank.
    EXPECT_EQ(v.cboSuc->ListCount(), 0);
    EXPECT_EQ(v.cboSuc->Text(), QString());
    EXPECT_EQ(v.cboLetra->Text(), QString());
}

TEST_F(VentanaCarga, LasTeclasNoEscribenEnLosFiltros)
{
    Frm_Velmora& v = abre();
    int ascii = 'Z';
    // Despacho::Evento runs the handler as an event; KeyPress zeroes the character so typing never
    // reaches the combo.
    Despacho::Evento([&] { v.cboSuc_KeyPress(ascii); });
    EXPECT_EQ(ascii, 0);
    // 46 is Delete and 40 is Down: Delete is cleared to 0, while Down passes through unchanged so
    // the list can still be moved through.
    int suprimir = 46, shift = 0, abajo = 40;
    Despacho::Evento([&] { v.cboLetra_KeyDown(suprimir, shift); });
    Despacho::Evento([&] { v.cboLetra_KeyDown(abajo, shift); });
    EXPECT_EQ(suprimir, 0);
    EXPECT_EQ(abajo, 40);
}

TEST_F(VentanaCarga, ElMotivoPorDefectoCuandoNoHayUnoPropio)
{
    // Removes the window's own reason and sets the shared default to AJU, so the default must be
    // used.
    ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'MotivoStockVelmora';"
                                       "DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'MotivoStockDefault';"
                                       "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MotivoStockDefault', 'AJU')")));
    Frm_Velmora& v = abre();
    // The description is trimmed before it is compared with the end of the title.
    const QString descripcion = valor(QStringLiteral("SELECT DESCRIPCION FROM V_TA_MOTIVOSTOCK WHERE IDMOTIVOSTOCK = 'AJU'")).toString().trimmed();
    EXPECT_EQ(v.mMotivoStock.trimmed(), QStringLiteral("AJU"));
    EXPECT_TRUE(v.windowTitle().endsWith(QStringLiteral(" -> Motivo Stock: ") + descripcion));
}

TEST_F(VentanaCarga, ElReinicioVuelveATildarElFiltroYRecargaUnaVez)
{
    Frm_Velmora& v = abre();
    v.chkFiltroDep->setChecked(false);  // raises its click: one load
    escribe("IdDeposito", QStringLiteral("1"));
    // Clears the recorded calls so only the reset's progress notices are counted.
    op->olvida();
    QString nuevo = QStringLiteral("NUEVO");   // the toolbar word that resets the window
    Despacho::Evento([&] { v.UtilMir1_click(nuevo); });
    EXPECT_TRUE(v.chkFiltroDep->isChecked());
    // The reload of the re-ticked filter ran once (one progress notice).
    EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::ProgresoMuestra).size(), 1);
    op->olvida();
    // The filter is already ticked this time, so the reset must not reload anything.
    Despacho::Evento([&] { v.UtilMir1_click(nuevo); });
    EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::ProgresoMuestra).size(), 0);
    EXPECT_EQ(v.LvwOC->ListItemsCount(), 0);
}

TEST_F(VentanaCarga, CerrarTerminaElProgramaConLaSalidaAnotada)
{
    Frm_Velmora& v = abre();
    // The access id is captured before CERRAR, so the exit can then be looked up in
    // Control_Acceso.
    const long long id = ModGlobal::gIdControlAcceso;
    QString palabra = QStringLiteral("CERRAR");
    Despacho::Evento([&] { v.UtilMir1_click(palabra); });
    // finales counts how many times the program was asked to end.
    EXPECT_EQ(finales, 1);
    ASSERT_GT(id, 0);
    EXPECT_FALSE(valor(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE id = %1").arg(id)).toString().trimmed().isEmpty());
}

// Every letter of the stored orders is offered and can be picked: opening the
// list loads nothing and keeps it open, picking "A" lists the supplier's
// letter-A order.
TEST_F(VentanaCarga, LaLetraSeEligeDeLaListaAbierta)
{
    Frm_Velmora& v = abre();
    // Entering the supplier account fills the letter combo with that supplier's letters A, B and
    // X.
    escribe("Cuenta", QStringLiteral("PRV002"));
    enter("Cuenta");
    EXPECT_EQ(Items(v.cboLetra), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("X")}));
    v.show();
    // The popup only takes keys once the window is active, so the test waits for that first.
    QApplication::setActiveWindow(&v);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    v.cboLetra->setFocus();
    v.cboLetra->showPopup();
    QApplication::processEvents();
    EXPECT_EQ(v.LvwOC->ColumnHeadersCount(), 0);   // nothing loaded
    EXPECT_EQ(v.cboLetra->Text(), QStringLiteral("X"));
    // Selects A in the open popup and presses Return, which commits the pick and triggers the
    // load.
    v.cboLetra->view()->setCurrentIndex(v.cboLetra->model()->index(Items(v.cboLetra).indexOf(QStringLiteral("A")), 0));
    QTest::keyClick(v.cboLetra->view(), Qt::Key_Return);
    EXPECT_EQ(v.cboLetra->Text(), QStringLiteral("A"));
    ASSERT_EQ(v.LvwOC->ListItemsCount(), 1);
    // SubItems(2) holds the order id: branch 0001, number 00000103 and letter A.
    EXPECT_EQ(v.LvwOC->ListItems(1)->SubItems(2), QStringLiteral("000100000103A"));
}
