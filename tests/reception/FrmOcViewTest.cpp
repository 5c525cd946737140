// The state view of one purchase order.
#include "PruebaVentana.h"

#include "dialogs/FrmOcView.h"

#include <QCheckBox>
#include <QLabel>

#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/Despacho.h"
#include <QPushButton>

class VistaOrden : public PruebaVentana {};

TEST_F(VistaOrden, EstadosYLiberacionDelColector)
{
    abre();
    orden(QStringLiteral("000100000300X"));
    linea(QStringLiteral("000100000300X"), 1, QStringLiteral("5"), QStringLiteral("5"),
          QStringLiteral("'RECEPCIONADO|000100000009X'"));
    linea(QStringLiteral("000100000300X"), 2, QStringLiteral("5"), QStringLiteral("0"),
          QStringLiteral("'EN COLECTORA|0001-X|1'"));
    FrmOcView vista;
    vista.suc = QStringLiteral("0001");
    vista.Nro = QStringLiteral("00000300");
    vista.Ltr = QStringLiteral("X");
    Despacho::Evento([&] { vista.Form_Load(); });   // as "Ver OC" loads it, inside its event
    EXPECT_EQ(vista.lblTitulo->text(), QStringLiteral("OC 0001-00000300 X"));
    EXPECT_TRUE(vista.chkEnColector->isChecked());
    EXPECT_TRUE(vista.cmdColector->isEnabled());
    EXPECT_FALSE(vista.chkAnulada->isChecked());

    // The confirmation is answered Yes before the click.
    op->respondeMsgBox(vb::vbYes);
    Despacho::Evento([&] { vista.cmdColector_Click(); });
    EXPECT_EQ(valor(QStringLiteral("SELECT CONTROLADOPOR FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000300X' "
                                   "AND SECUENCIA = 1")).toString(),
              QStringLiteral("RECEPCIONADO|000100000009X"));
    // Only the held line is released; the received line keeps its state.
    EXPECT_EQ(valor(QStringLiteral("SELECT CONTROLADOPOR FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000300X' "
                                   "AND SECUENCIA = 2")).toString(),
              QString());
    EXPECT_FALSE(vista.chkEnColector->isChecked());
    EXPECT_FALSE(vista.cmdColector->isEnabled());
    // After the release the view reloads: nothing is left in the collector, the button is disabled
    // and the order shows as pending.
    EXPECT_TRUE(vista.chkPendiente->isChecked());
}

TEST_F(VistaOrden, UnaOrdenRecibidaMuestraSuInforme)
{
    abre();
    // Order 00000080 comes already received and closed in the fixture data, with one report listed
    // by its type and id.
    FrmOcView vista;
    vista.suc = QStringLiteral("0001");
    vista.Nro = QStringLiteral("00000080");
    vista.Ltr = QStringLiteral("X");
    Despacho::Evento([&] { vista.Form_Load(); });   // as "Ver OC" loads it, inside its event
    EXPECT_TRUE(vista.chkRecepcionada->isChecked());
    EXPECT_TRUE(vista.chkCerrada->isChecked());
    ASSERT_EQ(vista.LvwIRs->ListItemsCount(), 1);
    EXPECT_EQ(vista.LvwIRs->ListItems(1)->SubItems(1), QStringLiteral("IR"));
    EXPECT_EQ(vista.LvwIRs->ListItems(1)->SubItems(2), QStringLiteral("000100000001X"));
}

TEST_F(VistaOrden, QuitarDelColectorLiberaTodaLineaQueLaVistaVeEnElColector)
{
    // States the view reads as held by their first twelve characters, though
    // not in the form the export writes.
    abre();
    orden(QStringLiteral("000100000301X"));
    linea(QStringLiteral("000100000301X"), 1, QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("'EN COLECTORA'"));
    linea(QStringLiteral("000100000301X"), 2, QStringLiteral("5"), QStringLiteral("0"),
          QStringLiteral("'en colectora 0001-X 1'"));
    linea(QStringLiteral("000100000301X"), 3, QStringLiteral("5"), QStringLiteral("5"),
          QStringLiteral("'RECEPCIONADO|000100000009X'"));
    FrmOcView vista;
    vista.suc = QStringLiteral("0001");
    vista.Nro = QStringLiteral("00000301");
    vista.Ltr = QStringLiteral("X");
    Despacho::Evento([&] { vista.Form_Load(); });   // as "Ver OC" loads it, inside its event
    ASSERT_TRUE(vista.chkEnColector->isChecked());

    op->respondeMsgBox(vb::vbYes);
    Despacho::Evento([&] { vista.cmdColector_Click(); });
    EXPECT_FALSE(vista.chkEnColector->isChecked());
    EXPECT_FALSE(vista.cmdColector->isEnabled());
    // Both held lines now hold an empty string rather than NULL, since `= ''` counts them.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000301X' AND "
                                   "CONTROLADOPOR = ''"))
                  .toInt(),
              2);
    EXPECT_EQ(valor(QStringLiteral("SELECT CONTROLADOPOR FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000301X' "
                                   "AND SECUENCIA = 3"))
                  .toString(),
              QStringLiteral("RECEPCIONADO|000100000009X"));
}
