// Toolbar actions, the save sequence with its renumbering, viewing a stored
// report and the order-state button.
#include "PruebaVentana.h"

#include "platform/ListView.h"
#include "reception/UtilMir.h"
#include "platform/Despacho.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>

namespace {
// A window whose save is refused as a taken number a given number of times.
class VentanaDuplicada : public Frm_Velmora {
public:
    // How many of the first save attempts are refused as a taken number; with 1000 every attempt
    // is refused, and with the default 0 the first attempt stores.
    int rechazos = 0;
    // Counts every call of ActualizarDatos, refused or not, so a test can see how many attempts
    // the save sequence made before it stopped.
    int grabaciones = 0;
    // The NUMERO field's text at each attempt, in order, so a test can compare the number first
    // tried with the one tried after renumbering.
    QStringList numeros;
    // Always accepts the data and clears mError, so the save sequence reaches ActualizarDatos with
    // no field check in the way.
    bool Datosvalidos() override
    {
        mError = false;
        return true;
    }
    // Stores nothing: it records the attempt and, while grabaciones is at most rechazos, reports
    // the number as taken through mError and mNumeroDuplicado. With rechazos = 1 the first call
    // sets both flags and the second clears them.
    void ActualizarDatos() override
    {
        ++grabaciones;
        numeros << Campo(QStringLiteral("NUMERO"))->Text();
        if (grabaciones <= rechazos) {
            mError = true;
            mNumeroDuplicado = true;
            return;
        }
        // Both flags are cleared on an accepted attempt, so a refusal from an earlier attempt does
        // not remain set after a later one succeeds.
        mError = false;
        mNumeroDuplicado = false;
    }
};
} // namespace

// Fixture with no members of its own; the tests open the window through PruebaVentana's abre and
// script the operator's answers through op, whose recorded calls they then inspect.
class BarraYGrabacion : public PruebaVentana {};

TEST_F(BarraYGrabacion, VeintiunRechazosSeguidosDetienenLaGrabacion)
{
    auto& v = abre<VentanaDuplicada>();
    // More refusals than the sequence will ever try, so the sequence's own bound is what ends it;
    // that bound shows as 21 attempts.
    v.rechazos = 1000;
    // Clears the operator's record of the calls made while opening, so the checks below see only
    // what this save showed.
    op->olvida();
    QString palabra = QStringLiteral("GRABAR");
    // The toolbar click arrives as its word, here GRABAR, dispatched through Despacho::Evento as
    // an event from the toolbar would be.
    Despacho::Evento([&] { v.UtilMir1_click(palabra); });
    EXPECT_EQ(v.grabaciones, 21);
    EXPECT_EQ(op->mensajes(), QStringList{QStringLiteral("Se ha detectado la numeracion duplicada!\r\n"
                                                         "Cambie la misma y vuelva a intentarlo!")});
    EXPECT_EQ(op->llamadas().last().titulo, QStringLiteral("Atención"));
    // After giving up, the window must be out of the saving state with the toolbar and its Grabar
    // action enabled, so the operator can change the number and press Grabar again.
    EXPECT_FALSE(v.mGrabando);
    EXPECT_TRUE(v.UtilMir1->Enabled());
    EXPECT_TRUE(v.UtilMir1->GrabarEnabled());
}

TEST_F(BarraYGrabacion, UnNumeroTomadoSeRenumeraYSeAvisaElUsado)
{
    auto& v = abre<VentanaDuplicada>();
    v.rechazos = 1;
    // Another workstation took the proposed number meanwhile.
    const QString propuesto = caja("NUMERO")->Text();
    // Stores a report row under the proposed number, its id built as SUCURSAL + NUMERO + LETRA, so
    // that number is taken when the renumbering after the first refusal looks for another one.
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Tc_Origen) VALUES ('IR  ', '%1', 1, 'OC')")
                            .arg(caja("SUCURSAL")->Text() + propuesto + caja("LETRA")->Text())));
    escribe("IdDeposito", QStringLiteral("3"));  // a depot without positions: no question
    op->olvida();
    QString palabra = QStringLiteral("GRABAR");
    Despacho::Evento([&] { v.UtilMir1_click(palabra); });
    // One refused attempt and one that stores: numeros[0] holds the proposed number and numeros[1]
    // the one tried after renumbering, which must differ.
    ASSERT_EQ(v.grabaciones, 2);
    EXPECT_NE(v.numeros[1], v.numeros[0]);
    ASSERT_EQ(op->mensajes().size(), 1);
    // The operator is told the number actually used; it must appear after a blank, as a word of
    // its own in the message.
    EXPECT_TRUE(op->mensajes().first().startsWith(QStringLiteral("El numero asignado es: ")));
    EXPECT_TRUE(op->mensajes().first().contains(QLatin1Char(' ') + v.numeros[1]));
    EXPECT_TRUE(v.mNumeroAsignado.isEmpty());
    EXPECT_FALSE(v.mGrabando);
}

TEST_F(BarraYGrabacion, UnNumeroLibreSeGrabaUnaVezSinAviso)
{
    auto& v = abre<VentanaDuplicada>();
    // Depot 3 has no positions, so no positions question is asked and any message here could come
    // only from the save itself.
    escribe("IdDeposito", QStringLiteral("3"));
    op->olvida();
    QString palabra = QStringLiteral("GRABAR");
    Despacho::Evento([&] { v.UtilMir1_click(palabra); });
    EXPECT_EQ(v.grabaciones, 1);
    EXPECT_TRUE(op->mensajes().isEmpty());
}

TEST_F(BarraYGrabacion, UnDepositoConPosicionesOfreceAsignarlas)
{
    auto& v = abre<VentanaDuplicada>();
    // Leaves one position, A-01, in depot '1   ', the depot code padded to four characters as
    // stored, so the save offers to assign positions.
    ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM MA_POSICIONES; INSERT INTO MA_POSICIONES (IDDEPOSITO, IDPOSICION) VALUES ('1   ', 'A-01')")));
    escribe("IdDeposito", QStringLiteral("1"));
    op->olvida();
    // The answer is queued before the click, since the question is asked in the middle of the
    // save.
    op->respondeMsgBox(vb::vbNo);
    QString palabra = QStringLiteral("GRABAR");
    Despacho::Evento([&] { v.UtilMir1_click(palabra); });
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_EQ(op->mensajes().first(), QStringLiteral("Desea Asignar Posiciones ?"));
    EXPECT_EQ(op->llamadas().last().titulo, QStringLiteral("Atención!"));
    // Esc answers No: nothing is asked of the positions program.
    EXPECT_EQ(op->llamadas().last().estilo, vb::vbYesNo + vb::vbQuestion + vb::vbEscapeNo);
}

// The offer of positions after a save is optional: a depot whose positions
// could not be read gets none (after the lookup's own box), and the saved
// report still leaves the window blank.
TEST_F(BarraYGrabacion, PosicionesQueNoSePudieronLeerNoSeOfrecen)
{
    // Each of the two answers the lookup's error box can get is tried in turn; TearDown and SetUp
    // restart the fixture so each round begins from its own setup.
    for (const int respuesta : {int(vb::vbAbort), int(vb::vbIgnore)}) {
        SCOPED_TRACE(respuesta);
        TearDown();
        SetUp();
        auto& v = abre<VentanaDuplicada>();
        escribe("Cuenta", QStringLiteral("PRV001"));
        escribe("IdDeposito", QStringLiteral("1"));
        // Makes reads of MA_POSICIONES fail, so the positions lookup after the save shows its own
        // error box.
        ASSERT_TRUE(rompeLectura(QStringLiteral("MA_POSICIONES")));
        op->olvida();
        op->respondeMsgBox(respuesta);
        QString palabra = QStringLiteral("GRABAR");
        Despacho::Evento([&] { v.UtilMir1_click(palabra); });
        EXPECT_EQ(v.grabaciones, 1);
        // No queued answer left over: the one error box was shown and took the scripted answer.
        EXPECT_EQ(op->pendientes(), 0);
        ASSERT_EQ(op->mensajes().size(), 1);
        // The one message is the lookup's error naming the table; no positions offer follows it.
        EXPECT_TRUE(op->mensajes().first().contains(QStringLiteral("MA_POSICIONES"), Qt::CaseInsensitive))
            << op->mensajes().first().toStdString();
        // The save itself went through: the form was cleared for a new report and Grabar stays
        // enabled.
        EXPECT_EQ(caja("Cuenta")->Text(), QString());
        EXPECT_TRUE(v.UtilMir1->GrabarEnabled());
    }
}

TEST_F(BarraYGrabacion, CancelarPreguntaYSoloConSiReinicia)
{
    Frm_Velmora& v = abre();
    escribe("Cuenta", QStringLiteral("PRV001"));
    op->olvida();
    // The first answer is No; the question uses vbDefaultButton2, so No is also what Enter gives,
    // and the data must stay as typed.
    op->respondeMsgBox(vb::vbNo);
    QString palabra = QStringLiteral("CANCELAR");
    Despacho::Evento([&] { v.UtilMir1_click(palabra); });
    EXPECT_EQ(caja("Cuenta")->Text(), QStringLiteral("PRV001"));
    EXPECT_EQ(op->llamadas().last().estilo, vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2);
    // Only Yes clears the form.
    op->respondeMsgBox(vb::vbYes);
    Despacho::Evento([&] { v.UtilMir1_click(palabra); });
    EXPECT_EQ(caja("Cuenta")->Text(), QString());
    EXPECT_TRUE(v.UtilMir1->GrabarEnabled());  // any action leaves Grabar on
}

TEST_F(BarraYGrabacion, UnaTeclaDeLaBarraLlegaComoPalabra)
{
    Frm_Velmora& v = abre();
    escribe("Cuenta", QStringLiteral("PRV001"));
    // 114 is the key code of F3, the key the toolbar maps to NUEVO; shift 0 means no modifier.
    int f3 = 114, shift = 0;
    v.Form_KeyDown(f3, shift);  // NUEVO: a blank report
    EXPECT_EQ(caja("Cuenta")->Text(), QString());
    // f3 is checked afterwards: handling the key must leave the key code as it was.
    EXPECT_EQ(f3, 114);
}

TEST_F(BarraYGrabacion, VerUnaOrdenInexistenteSoloAvisa)
{
    Frm_Velmora& v = abre();
    escribe("SUC", QStringLiteral("1"));
    escribe("NRO", QStringLiteral("999"));
    escribe("LTR", QStringLiteral("X"));
    op->olvida();
    // cmdVer looks up order 1-999-X; none exists, so the only result is the notice and no modal
    // state view.
    Despacho::Evento([&] { v.cmdVer_Click(); });
    EXPECT_EQ(op->mensajes(), QStringList{QStringLiteral("La Orden de Compra ingresada es inexistente")});
    EXPECT_EQ(op->llamadas().last().titulo, QStringLiteral("Aviso al usuario"));
    EXPECT_TRUE(op->llamadasDe(OperadorGuionado::Tipo::MuestraModal).isEmpty());
}

// An order whose row could not be read is not "inexistente": the lookup's own
// box told why, and no state view opens.
TEST_F(BarraYGrabacion, VerUnaOrdenQueNoSePudoLeerNoEsInexistente)
{
    for (const int respuesta : {int(vb::vbAbort), int(vb::vbIgnore)}) {
        SCOPED_TRACE(respuesta);
        TearDown();
        SetUp();
        Frm_Velmora& v = abre();
        escribe("SUC", QStringLiteral("1"));
        escribe("NRO", QStringLiteral("104"));
        escribe("LTR", QStringLiteral("X"));
        // Reads of C_MV_CPTE fail, so the lookup reports the error itself instead of the order
        // being taken as missing.
        ASSERT_TRUE(rompeLectura(QStringLiteral("C_MV_CPTE")));
        op->olvida();
        op->respondeMsgBox(respuesta);
        Despacho::Evento([&] { v.cmdVer_Click(); });
        EXPECT_EQ(op->pendientes(), 0);
        ASSERT_EQ(op->mensajes().size(), 1);
        EXPECT_TRUE(op->mensajes().first().contains(QStringLiteral("C_MV_CPTE")))
            << op->mensajes().first().toStdString();
        // The first box is the data access's own, titled Aviso al Operador, not the Aviso al
        // usuario of the inexistente notice.
        EXPECT_EQ(op->llamadas().first().titulo, QStringLiteral("Aviso al Operador"));
        EXPECT_TRUE(op->llamadasDe(OperadorGuionado::Tipo::MuestraModal).isEmpty());
    }
}

TEST_F(BarraYGrabacion, VerUnaOrdenExistenteAbreSuEstado)
{
    Frm_Velmora& v = abre();
    escribe("SUC", QStringLiteral("1"));
    escribe("NRO", QStringLiteral("104"));
    // The letter is typed in lower case while the expected heading shows X; branch 1 and number
    // 104 likewise show zero-padded as 0001 and 00000104.
    escribe("LTR", QStringLiteral("x"));
    QString titulo;
    QString barra;
    bool enColector = false;
    // registraModal answers the FrmOcView dialog by running this lambda while it is open: it reads
    // the heading label, the window title and whether the collector button is enabled, then closes
    // it as Accepted.
    op->registraModal(QStringLiteral("FrmOcView"), [&](QDialog& d) {
        titulo = d.findChild<QLabel*>(QStringLiteral("lblTitulo"))->text();
        barra = d.windowTitle();
        enColector = d.findChild<QPushButton*>(QStringLiteral("cmdColector"))->isEnabled();
        return int(QDialog::Accepted);
    });
    Despacho::Evento([&] { v.cmdVer_Click(); });
    EXPECT_EQ(titulo, QStringLiteral("OC 0001-00000104 X"));
    EXPECT_EQ(barra, titulo) << "the title bar names the order as the heading does";
    EXPECT_TRUE(enColector);
}

TEST_F(BarraYGrabacion, UnInformeDeOtroModuloNoSeVisualiza)
{
    Frm_Velmora& v = abre();
    // Report 0001-00000777-X stored with Tc_Origen 'RM  ' rather than the 'OC' of an order
    // reception, so loading it for viewing must be refused.
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdDeposito, Tc_Origen) "
                                       "VALUES ('IR  ', '000100000777X', 1, '2026-10-01 00:00:00', '2   ', 'RM  ')")));
    caja("SUCURSAL")->setText(QStringLiteral("0001"));
    caja("NUMERO")->setText(QStringLiteral("00000777"));
    caja("LETRA")->setText(QStringLiteral("X"));
    const QString deposito = caja("IdDeposito")->Text();
    op->olvida();
    // Yes to loading the existing report for viewing; the refusal then follows as the second
    // message.
    op->respondeMsgBox(vb::vbYes);
    // Validating LETRA completes the number, which is what checks it against the stored reports.
    Despacho::Evento([&] { v.CampoValida(caja("LETRA")); });
    ASSERT_EQ(op->mensajes().size(), 2);
    EXPECT_EQ(op->mensajes()[0], QStringLiteral("El Comprobante ya existe.\r\n¿Desea cargar los datos para su visualización?"));
    EXPECT_EQ(op->mensajes()[1], QStringLiteral("El informe de recepción seleccionado no corresponde con el módulo actual del "
                                                "sistema.\r\nImposible cargar para visualizar"));
    EXPECT_EQ(op->llamadas().last().titulo, QStringLiteral("Aviso al Usuario"));
    // Refused: the window stays out of the viewing state with the validation marked failed, keeps
    // its depot, and leaves the header and the export button available.
    EXPECT_FALSE(v.mConsulta);
    EXPECT_TRUE(v.mError);
    EXPECT_EQ(caja("IdDeposito")->Text(), deposito);
    EXPECT_TRUE(v.FrmEnc->isEnabled());
    EXPECT_FALSE(v.cmdExportar->isHidden());
}

// A stored report whose rows could not be read is neither refused nor viewed:
// the data access's box is the one box, and the window stays out of the viewing
// state. The same for an order behind it that could not be read: no list, and
// no header of the report over it (the window as it was).
TEST_F(BarraYGrabacion, UnInformeQueNoSePudoLeerNoSeVisualiza)
{
    // Each case breaks one read by table, column and row condition: the second stock row's Fecha,
    // or the NOMBRE of the order the report came from.
    struct Caso {
        const char* tabla;
        const char* columna;
        const char* condicion;
    };
    for (const Caso& c : {Caso{"V_MV_STOCK", "Fecha", "Secuencia = 2"},
                          Caso{"C_MV_CPTE", "NOMBRE", "IDCOMPROBANTE = '000100000080X'"}}) {
        SCOPED_TRACE(c.tabla);
        TearDown();
        SetUp();
        Frm_Velmora& v = abre();
        // A second row of the demo's report 0001-00000001-X: the existence test reads its first row only.
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, "
                                           "IdDeposito, IdArticulo, Cantidad, Tc_Origen, IdComprobante_Origen) SELECT TC, "
                                           "IdComprobante, IdComplemento, 2, Fecha, IdDeposito, IdArticulo, 1, Tc_Origen, "
                                           "IdComprobante_Origen FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = "
                                           "'000100000001X'")));
        // With a column and a condition, the break is meant to hit the rows inserted or named
        // above, so the existence test on the first row passes and the failure comes while
        // loading.
        ASSERT_TRUE(rompeLectura(QString::fromLatin1(c.tabla), QString::fromLatin1(c.columna),
                                 QString::fromLatin1(c.condicion)));
        caja("SUCURSAL")->setText(QStringLiteral("0001"));
        caja("NUMERO")->setText(QStringLiteral("00000001"));
        caja("LETRA")->setText(QStringLiteral("X"));
        op->olvida();
        op->respondeMsgBox(vb::vbYes);     // view it
        op->respondeMsgBox(vb::vbAbort);   // the data access's: the one box, the validation ends there
        Despacho::Evento([&] { v.CampoValida(caja("LETRA")); });
        // Every box shown had a scripted answer, and both queued answers were used.
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(op->pendientes(), 0);
        EXPECT_FALSE(v.mConsulta);
        EXPECT_EQ(caja("Cuenta")->Text(), QString());
        EXPECT_TRUE(v.FrmEnc->isEnabled());
        EXPECT_TRUE(v.cmdCargar->isEnabled());
        EXPECT_TRUE(v.mError);   // the validation ended at the read that failed
        // Neither the order list nor the detail tab was filled: the load stopped at the failed
        // read.
        EXPECT_EQ(v.LvwOC->ListItemsCount(), 0);
        EXPECT_FALSE(v.SSTab1->isTabEnabled(1));
    }
}

TEST_F(BarraYGrabacion, UnInformeDeOrdenesSeVisualizaYNuevoLoDeshace)
{
    Frm_Velmora& v = abre();
    // The demo's report 0001-00000001-X was received from order 000100000080X.
    caja("SUCURSAL")->setText(QStringLiteral("0001"));
    caja("NUMERO")->setText(QStringLiteral("00000001"));
    caja("LETRA")->setText(QStringLiteral("X"));
    // Yes to loading the stored report for viewing.
    op->respondeMsgBox(vb::vbYes);
    Despacho::Evento([&] { v.CampoValida(caja("LETRA")); });
    EXPECT_FALSE(v.mError);
    EXPECT_TRUE(v.mConsulta);
    EXPECT_EQ(caja("IdDeposito")->Text(), QStringLiteral("1"));
    EXPECT_FALSE(v.FrmEnc->isEnabled());
    EXPECT_FALSE(v.cmdReporte->isHidden());
    EXPECT_TRUE(v.cmdExportar->isHidden());
    // In the viewing state the order list has no checkboxes and holds the one order the report
    // came from, with its supplier's name in column 4.
    EXPECT_FALSE(v.LvwOC->Checkboxes());
    ASSERT_EQ(v.LvwOC->ListItemsCount(), 1);
    EXPECT_EQ(v.LvwOC->ListItems(1)->SubItems(2), QStringLiteral("000100000080X"));
    EXPECT_EQ(v.LvwOC->ListItems(1)->SubItems(4), QStringLiteral("Bulonera Quilmes S.R.L."));

    // NUEVO undoes the viewing state: checkboxes, report and export buttons and the header return
    // to their editing settings.
    QString palabra = QStringLiteral("NUEVO");
    Despacho::Evento([&] { v.UtilMir1_click(palabra); });
    EXPECT_FALSE(v.mConsulta);
    EXPECT_TRUE(v.LvwOC->Checkboxes());
    EXPECT_TRUE(v.cmdReporte->isHidden());
    EXPECT_FALSE(v.cmdExportar->isHidden());
    EXPECT_TRUE(v.FrmEnc->isEnabled());
}

TEST_F(BarraYGrabacion, F11ViendoUnInformeLoImprime)
{
    Frm_Velmora& v = abre();
    caja("SUCURSAL")->setText(QStringLiteral("0001"));
    caja("NUMERO")->setText(QStringLiteral("00000001"));
    caja("LETRA")->setText(QStringLiteral("X"));
    op->respondeMsgBox(vb::vbYes);
    Despacho::Evento([&] { v.CampoValida(caja("LETRA")); });
    // Cleared after the report is loaded, so the messages checked below hold only F11's question.
    op->olvida();
    op->respondeMsgBox(vb::vbNo);
    // 122 is F11's key code; while a report is viewed it offers the stored-information report,
    // answered No here.
    int f11 = 122, shift = 0;
    Despacho::Evento([&] { v.Form_KeyDown(f11, shift); });
    EXPECT_EQ(op->mensajes(), QStringList{QStringLiteral("¿Desea visualizar un reporte con la información Almacenada?")});
}

TEST_F(BarraYGrabacion, LaLeyendaSeMuestraYSeOculta)
{
    Frm_Velmora& v = abre();
    EXPECT_TRUE(v.FrmHelp->isHidden());
    // Each click flips the legend's visibility: shown after the first, hidden again after the
    // second.
    Despacho::Evento([&] { v.ImgHelp_Click(); });
    EXPECT_FALSE(v.FrmHelp->isHidden());
    Despacho::Evento([&] { v.ImgHelp_Click(); });
    EXPECT_TRUE(v.FrmHelp->isHidden());
}

TEST_F(BarraYGrabacion, SinServidorCentralNoHayPreguntaNiConexion)
{
    // With no TPV settings there is no central server configured: opening asks nothing and leaves
    // the central connection closed.
    ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'TPV%'")));
    Frm_Velmora& v = abre();
    EXPECT_TRUE(op->llamadasDe(OperadorGuionado::Tipo::InputBox).isEmpty());
    EXPECT_FALSE(v.DBCentral().gOpenFlag);
    EXPECT_EQ(v.LblMsj->text(), QStringLiteral("Servidor: NO CONECTADO"));
}

TEST_F(BarraYGrabacion, ElPuntoDeVentaSePreguntaYSeGuardaConCeros)
{
    // A central server name that cannot be reached, and no point of sale stored.
    ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'TPV%';"
                                       "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TPV_SERVER', 'CENTRAL-INEXISTENTE')")));
    // Queued before abre because the point-of-sale question comes while the window opens; the
    // answer 5 is stored zero-padded to four digits, 0005.
    op->respondeInputBox(QStringLiteral("5"));
    Frm_Velmora& v = abre();
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TPV_SUCURSAL'")).toString(),
              QStringLiteral("0005"));
    // The failed connection falls back to local mode with a notice, and the label says so.
    EXPECT_TRUE(op->mensajes().contains(
        QStringLiteral("No se pudo conectar al servidor central, se encuentra trabajando en modo local.")));
    EXPECT_EQ(v.LblMsj->text(), QStringLiteral("Servidor: NO CONECTADO"));
}

// After Yes, the operator is always told why no positions program started.
TEST_F(BarraYGrabacion, PosicionesQueNoPuedenPedirseSeInforman)
{
    auto& v = abre<VentanaDuplicada>();
    // Positions exist for depots 'D.1 ' and '1   ', so either depot gets the offer after the save.
    ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM MA_POSICIONES; INSERT INTO MA_POSICIONES (IDDEPOSITO, IDPOSICION) "
                                       "VALUES ('D.1 ', 'A-01'), ('1   ', 'A-02')")));
    // A depot that is not a plain code.
    escribe("IdDeposito", QStringLiteral("D.1"));
    op->olvida();
    // Yes to the offer; the second message then tells why no program started.
    op->respondeMsgBox(vb::vbYes);
    QString palabra = QStringLiteral("GRABAR");
    Despacho::Evento([&] { v.UtilMir1_click(palabra); });
    ASSERT_EQ(op->mensajes().size(), 2) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    // 'D.1' holds a dot, outside letters, digits, '-' and '_', so it is refused before any program
    // is looked for.
    EXPECT_EQ(op->mensajes()[1], QStringLiteral("No se pueden asignar posiciones: el depósito \"D.1\" no es un código "
                                                "de depósito válido para el programa de posiciones (hasta 4 letras, "
                                                "números, \"-\" o \"_\")."));

    // A positions program that is not installed: one message naming it.
    escribe("IdDeposito", QStringLiteral("1"));
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    Despacho::Evento([&] { v.UtilMir1_click(palabra); });
    ASSERT_EQ(op->mensajes().size(), 2) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(op->mensajes()[1].startsWith(QStringLiteral("El programa de posiciones UBICA_INGRESO no está instalado")))
        << op->mensajes()[1].toStdString();
    // Every box in both rounds had a scripted answer.
    EXPECT_TRUE(op->sinRespuesta().isEmpty());
}

// The program folder's name holds a blank: the positions program installed
// there is found and started after the save.
TEST_F(BarraYGrabacion, PosicionesDesdeUnaCarpetaConBlancos)
{
    auto& v = abre<VentanaDuplicada>();
    ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM MA_POSICIONES; INSERT INTO MA_POSICIONES (IDDEPOSITO, IDPOSICION) "
                                       "VALUES ('1   ', 'A-02')")));
    // The program goes into a folder named with a blank, under the fixture's folder.
    const QString conBlanco = QDir(carpeta()).filePath(QStringLiteral("Mi Empresa"));
    ASSERT_TRUE(QDir().mkpath(conBlanco));
    QFile programa(QDir(conBlanco).filePath(QStringLiteral("UBICA_INGRESO")));
    ASSERT_TRUE(programa.open(QIODevice::WriteOnly));
    // The script writes its first argument to pedido.tmp and then renames it, so pedido.txt
    // appears only when complete and the polling below never reads half a file.
    programa.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/pedido.tmp\"\n"
                   "mv \"$(dirname \"$0\")/pedido.tmp\" \"$(dirname \"$0\")/pedido.txt\"\n");
    programa.close();
    // Owner-executable, so the window can start it.
    programa.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // VELMORA_CARPETA points the window at the folder with the blank, where UBICA_INGRESO is to be
    // found.
    qputenv("VELMORA_CARPETA", QDir::toNativeSeparators(conBlanco).toLocal8Bit());

    escribe("IdDeposito", QStringLiteral("1"));
    // The report number is read before the save clears the form.
    const QString informe = numeroInforme();
    op->olvida();
    op->respondeMsgBox(vb::vbYes);
    QString palabra = QStringLiteral("GRABAR");
    Despacho::Evento([&] { v.UtilMir1_click(palabra); });
    // Only the offer of positions is shown; a successful start adds no message.
    ASSERT_EQ(op->mensajes().size(), 1) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    QFile pedido(QDir(conBlanco).filePath(QStringLiteral("pedido.txt")));
    QElapsedTimer espera;
    espera.start();
    // The program runs apart from the test, so it waits up to 60 seconds, checking every 20 ms,
    // for the file to appear.
    while (!pedido.exists() && espera.elapsed() < 60000)
        QThread::msleep(20);
    ASSERT_TRUE(pedido.open(QIODevice::ReadOnly));
    // The argument given to the program is '@IR=' followed by the report number read before
    // saving.
    EXPECT_EQ(QString::fromUtf8(pedido.readAll()), QStringLiteral("@IR=") + informe);
}
