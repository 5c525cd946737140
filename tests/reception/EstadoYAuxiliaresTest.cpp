// The order-line state, the positions request and the window's auxiliary members.
#include "PruebaVentana.h"

#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "reception/EstadoLineaOC.h"
#include "reception/PedidoPosiciones.h"

#include "platform/ComboVB.h"
#include "platform/Despacho.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTest>

// The collector form joins its three arguments as `|first-second|third`, while the received form
// glues the report id's three parts with no separator; DepositoDe gives back the field the
// collector form put last.
TEST(EstadoLineaOC, FormasDelEstado)
{
    EXPECT_EQ(EstadoLineaOC::TextoEnColectora("0001", "X", "0002"), QStringLiteral("EN COLECTORA|0001-X|0002"));
    EXPECT_EQ(EstadoLineaOC::TextoRecepcionado("0001", "00000123", "X"), QStringLiteral("RECEPCIONADO|000100000123X"));
    // The length is 13 for `RECEPCIONADO|` plus 4 + 8 + 1 for the id's parts, so 26 in all.
    EXPECT_EQ(EstadoLineaOC::TextoRecepcionado("0001", "00000123", "X").size(), 26);
    EXPECT_EQ(EstadoLineaOC::DepositoDe(QStringLiteral("EN COLECTORA|0001-X|12")), QStringLiteral("12"));
    // A state with no bar comes back whole, and a null variant gives an empty string rather than
    // failing.
    EXPECT_EQ(EstadoLineaOC::DepositoDe(QStringLiteral("DEP7")), QStringLiteral("DEP7"));
    EXPECT_EQ(EstadoLineaOC::DepositoDe(QVariant()), QString());
}

TEST(EstadoLineaOC, EnColectoraSinMirarMayusculas)
{
    // Each case pairs a stored state with whether it must count as in the collector.
    const struct {
        QVariant estado;
        bool enColectora;
    } casos[] = {
        {QStringLiteral("EN COLECTORA|0001-X|1"), true}, {QStringLiteral("en colectora|0001-X|1"), true},
        {QStringLiteral("EN COLECTORA"), true},          {QStringLiteral("RECEPCIONADO|000100000001X"), false},
        {QString(), false},                              {QVariant(), false},
        {QStringLiteral("EN COLECTOR"), false},
    };
    // The match ignores case and accepts the bare words without the bar fields, but `EN COLECTOR`,
    // one letter short, does not match. An empty string and a null variant are both false.
    for (const auto& c : casos)
        EXPECT_EQ(EstadoLineaOC::EnColectora(c.estado), c.enColectora) << c.estado.toString().toStdString();
    // One line in the collector is enough even beside a null state; an empty list gives false.
    EXPECT_TRUE(EstadoLineaOC::AlgunaEnColectora({QVariant(), QStringLiteral("EN COLECTORA|0001-X|1")}));
    EXPECT_FALSE(EstadoLineaOC::AlgunaEnColectora({}));
}

// What the box says of a release the database did not take, by how many lines it left held.
TEST(EstadoLineaOC, ElMotivoDeUnaLiberacionNoTomadaCuentaSusLineas)
{
    // `retenidas` is how many lines the release tried to free, `quedan` how many it left held.
    const struct {
        qint64 retenidas, quedan;
        const char* dice;
    } casos[] = {
        {1, 1, "dejó su línea en el colector"},
        {3, 3, "dejó sus 3 líneas en el colector"},
        {4, 1, "dejó 1 de sus 4 líneas en el colector"},
        {4, 2, "dejó 2 de sus 4 líneas en el colector"},
        {2, 0, ""},
    };
    // The wording follows the counts: 1 of 1 is singular, all held gives `sus N líneas`, and a
    // part gives `Q de sus N`. With none left the motive is empty.
    for (const auto& c : casos) {
        EstadoLineaOC::Liberacion l;
        l.retenidas = c.retenidas;
        l.quedan = c.quedan;
        const QString motivo = EstadoLineaOC::Motivo(l);
        // An empty `dice` marks the case that expects no motive. The others check only the ending,
        // so the text before it may change freely.
        if (*c.dice)
            EXPECT_TRUE(motivo.endsWith(QString::fromUtf8(c.dice))) << motivo.toStdString();
        else
            EXPECT_TRUE(motivo.isEmpty()) << motivo.toStdString();
    }
}

TEST(EstadoLineaOC, LaLiberacionSoloTocaLasLineasEnColectoraYCitaElId)
{
    // The id carries a quote, which the statement doubles inside its literal. The update is
    // limited to lines whose state begins with the collector words, so received lines are left as
    // they are.
    const QString s = EstadoLineaOC::SentenciaLiberacion(QStringLiteral("0001'0000001X"));
    EXPECT_TRUE(s.contains(QStringLiteral("IDCOMPROBANTE = '0001''0000001X'")));
    EXPECT_TRUE(s.contains(QStringLiteral("CONTROLADOPOR LIKE 'EN COLECTORA%'")));
}

TEST(PedidoPosiciones, ElDepositoViajaComoCodigoLimpio)
{
    // The depot's surrounding blanks are trimmed, so `" D-2 "` travels as `D-2`.
    EXPECT_EQ(PedidoPosiciones::Pedido(QStringLiteral("000100000005X"), QStringLiteral("1")),
              QStringLiteral("SHELL:UBICA_INGRESO @IR=000100000005X @DEPOSITO=1"));
    EXPECT_EQ(PedidoPosiciones::Pedido(QStringLiteral("000100000005X"), QStringLiteral(" D-2 ")),
              QStringLiteral("SHELL:UBICA_INGRESO @IR=000100000005X @DEPOSITO=D-2"));
    // Each of these depots, including the empty one, makes Pedido return an empty request instead
    // of passing the text on to the shell command.
    for (const char* malo : {"1 ; rm", "1\"", "12345", "", "1,2", "a b"})
        EXPECT_TRUE(PedidoPosiciones::Pedido(QStringLiteral("000100000005X"), QString::fromLatin1(malo)).isEmpty()) << malo;
    // An id with a blank inside is refused the same way as a bad depot.
    EXPECT_TRUE(PedidoPosiciones::Pedido(QStringLiteral("0001 0005X"), QStringLiteral("1")).isEmpty());
}

TEST(Auxiliares, EspaciosHTML)
{
    EXPECT_EQ(Frm_Velmora::EspaciosHTML(1), QStringLiteral("&nbsp"));
    EXPECT_EQ(Frm_Velmora::EspaciosHTML(2), QStringLiteral("&nbsp;&nbsp;"));
    // Zero and negative counts give an empty string rather than a malformed entity.
    EXPECT_EQ(Frm_Velmora::EspaciosHTML(0), QString());
    EXPECT_EQ(Frm_Velmora::EspaciosHTML(-3), QString());
}

TEST(Auxiliares, AltaDeComprobanteSegunSistemaYCodigo)
{
    // The same statement shape serves both systems. The ventas code gets the `H` side, `E` and the
    // `ABX` letters; the compras code below gets `D`, an empty ES, only `X` and different trailing
    // flags.
    const QString nc = Frm_Velmora::SentenciaAltaComprobante("nc", "Nota de crédito", "0001", "ventas");
    EXPECT_TRUE(nc.startsWith(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO,DESCRIPCION,Sistema,DEBEHABER,ES,")));
    EXPECT_TRUE(nc.endsWith(QStringLiteral(" VALUES('nc','Nota de crédito','ventas','H','E',0,0,'ABX',1,1,99999999,"
                                           "1,1,99999999,1,1,99999999,1,1,1,-1,0,NULL)")))
        << nc.toStdString();
    const QString cc = Frm_Velmora::SentenciaAltaComprobante("CC", "Cta'Cte", "", "COMPRAS");
    // The quote in the description is doubled inside its literal.
    EXPECT_TRUE(cc.contains(QStringLiteral("'Cta''Cte','COMPRAS','D','',0,0,'X'")));
    EXPECT_TRUE(cc.contains(QStringLiteral(",0,0,0,-1,0,NULL)")));
}

class AuxiliaresVentana : public PruebaVentana {};

TEST_F(AuxiliaresVentana, GrillaAHTML)
{
    Frm_Velmora& v = abre();
    // A grid of its own, outside the window: ExportaGrillaHTML writes whichever grid it is given.
    // The size is set before any cell is written.
    MSFlexGrid g;
    g.setCols(2);
    g.setRows(2);
    g.setTextMatrix(0, 0, QStringLiteral(" Código "));
    g.setTextMatrix(0, 1, QStringLiteral("Cantidad"));
    g.setTextMatrix(1, 0, QStringLiteral("TORN-001"));
    const QString ruta = carpeta() + QStringLiteral("/grilla.html");
    v.ExportaGrillaHTML(ruta, g);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(f.readAll());
    // The file is read as Latin-1, and each piece ends in CRLF.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("<html>\r\n\r\n</head>\r\n\r\n<body background=\"")));
    // Header cells are yellow TH cells padded with `&nbsp;`. Only the prefix up to the heading's
    // first letter is checked.
    EXPECT_TRUE(texto.contains(QStringLiteral("<TH bgcolor = \"yellow\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;C")));
    // Cell (1,1), never written, comes out as a single `&nbsp`.
    EXPECT_TRUE(texto.contains(QStringLiteral("<TR> <TD>TORN-001<TD>&nbsp\r\n")));
    EXPECT_TRUE(texto.endsWith(QStringLiteral("</TABLE>\r\n</BODY>\r\n</HTML>\r\n")));
}

TEST_F(AuxiliaresVentana, SinCajaSQLLaValidacionFallaConError)
{
    Frm_Velmora& v = abre();
    // With no SQL box in the window, the validation raises ErrVB rather than returning a result.
    EXPECT_THROW(v.ValidaSentenciaSQL(), ErrVB);
}

class EncabezadoVentana : public PruebaVentana {};

TEST_F(EncabezadoVentana, EnterConProveedorInexistenteSeQuedaEnLaCaja)
{
    Frm_Velmora& v = abre();
    v.show();
    QApplication::setActiveWindow(&v);
    CajaTexto* cuenta = caja("Cuenta");
    cuenta->setFocus();
    QApplication::processEvents();
    // The focused box takes its own BackColor, and it is checked again at 0x00FFFFFF once the
    // focus has left.
    EXPECT_EQ(cuenta->BackColor(), 0x00FFFF00);
    cuenta->setText(QStringLiteral("NOEXISTE"));
    QTest::keyClick(cuenta, Qt::Key_Return);
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("El proveedor ingresado no existe!!!"));
    EXPECT_TRUE(cuenta->hasFocus());
    // The supplier label keeps its placeholder while the code is unknown.
    EXPECT_EQ(v.lblProv->text(), QStringLiteral("..."));

    // The recorded messages are cleared so the check below sees only what the second Enter
    // produced.
    op->olvida();
    cuenta->setText(QStringLiteral("PRV002"));
    QTest::keyClick(cuenta, Qt::Key_Return);
    EXPECT_TRUE(op->mensajes().isEmpty());
    EXPECT_EQ(v.lblProv->text(), QStringLiteral("Pinturas y Herramientas Oeste S.A."));
    EXPECT_FALSE(cuenta->hasFocus());
    EXPECT_EQ(cuenta->BackColor(), 0x00FFFFFF);
    // After a valid Enter, validation is switched off, which is why the Tab test below sees no
    // second message.
    EXPECT_FALSE(cuenta->CausesValidation());
}

TEST_F(EncabezadoVentana, ElClicDerechoEnLaFechaAbreElCalendario)
{
    Frm_Velmora& v = abre();
    // The calendar's answer is scripted before the click. Button 2 on a box whose Tag asks for the
    // calendar opens it, and the box shows the date as dd/mm/yyyy.
    op->respondeCalendario(QDate(2026, 12, 1));
    v.TxtFields_MouseDown(caja("FECHA")->Index(), 2, 0, 0, 0);
    EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::Calendario).size(), 1);
    EXPECT_EQ(caja("FECHA")->Text(), QStringLiteral("01/12/2026"));
    // A box without Tag only becomes the box last clicked.
    v.TxtFields_MouseDown(caja("NUMERO")->Index(), 2, 0, 0, 0);
    // `mTexto` follows the last box clicked; the calendar count stays at 1.
    EXPECT_EQ(v.mTexto.data(), caja("NUMERO"));
    EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::Calendario).size(), 1);
}

TEST_F(EncabezadoVentana, LaVentanaMaximizadaReparteLasListas)
{
    Frm_Velmora& v = abre();
    v.showMaximized();
    QApplication::processEvents();
    // Form_Resize is called directly after the maximize has been processed, so the lists are laid
    // out for the final size: equal widths, with the second 20 shorter.
    v.Form_Resize();
    EXPECT_TRUE(v.isMaximized());
    EXPECT_EQ(v.LvwOC->width(), v.LvwOC2->width());
    EXPECT_EQ(v.LvwOC2->height(), v.LvwOC->height() - 20);
}

TEST_F(EncabezadoVentana, TabTrasValidarConEnterNoValidaOtraVez)
{
    Frm_Velmora& v = abre();
    v.show();
    QApplication::setActiveWindow(&v);
    CajaTexto* cuenta = caja("Cuenta");
    cuenta->setFocus();
    QApplication::processEvents();
    cuenta->setText(QStringLiteral("NOEXISTE"));
    QTest::keyClick(cuenta, Qt::Key_Return);
    ASSERT_EQ(op->mensajes().size(), 1);
    ASSERT_TRUE(cuenta->hasFocus());
    // Tab after a failed Enter leaves the box without validating it again, so there is still one
    // message.
    QTest::keyClick(cuenta, Qt::Key_Tab);
    EXPECT_EQ(op->mensajes().size(), 1);
    EXPECT_FALSE(cuenta->hasFocus());
    // Left with the mouse or Tab without Enter, the box is validated once and the focus moves on.
    CajaTexto* deposito = caja("IdDeposito");
    deposito->setFocus();
    QApplication::processEvents();
    deposito->setText(QStringLiteral("ZZ"));
    QTest::keyClick(deposito, Qt::Key_Tab);
    // A wrong depot still lets the focus move on after its one message.
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("El depósito ingresado no existe!!!"));
    EXPECT_EQ(op->mensajes().size(), 2);
    EXPECT_FALSE(deposito->hasFocus());
}

TEST_F(EncabezadoVentana, TrasUnaNuevaCargaElProveedorTipeadoYTabMuestraSuNombre)
{
    Frm_Velmora& v = abre();
    v.show();
    QApplication::setActiveWindow(&v);
    // The previous report: every header box committed with Enter.
    for (int i = 0; i < v.TxtFields.size(); ++i) {
        v.TxtFields[i]->setFocus();
        QApplication::processEvents();
        QTest::keyClick(v.TxtFields[i], Qt::Key_Return);
    }
    QString nuevo = QStringLiteral("NUEVO");
    Despacho::Evento([&] { v.UtilMir1_click(nuevo); });
    CajaTexto* cuenta = caja("Cuenta");
    cuenta->setFocus();
    QApplication::processEvents();
    // keyClicks types each character, unlike setText, so the box sees real typing before the Tab.
    QTest::keyClicks(cuenta, QStringLiteral("PRV004"));
    QTest::keyClick(cuenta, Qt::Key_Tab);
    EXPECT_FALSE(cuenta->hasFocus());
    EXPECT_EQ(v.lblProv->text(), QStringLiteral("Distribuidora del Sur S.A."));
}

TEST_F(EncabezadoVentana, UnaCargaEnBlancoNoNombraAlProveedorAnterior)
{
    Frm_Velmora& v = abre();
    escribe("Cuenta", QStringLiteral("PRV004"));
    // The load runs inside Despacho::Evento, as a button click would run it.
    Despacho::Evento([&] { v.cmdCargar_Click(); });
    ASSERT_TRUE(v.lblTab1->text().contains(QStringLiteral("PRV004 - Distribuidora del Sur S.A.")));
    QString nuevo = QStringLiteral("NUEVO");
    Despacho::Evento([&] { v.UtilMir1_click(nuevo); });
    EXPECT_EQ(v.LvwOC->ListItemsCount(), 0);
    // NUEVO empties both the order list and the tab label that named PRV004.
    EXPECT_EQ(v.lblTab1->text(), QString());
}

// A code copied from a list or a mail and pasted into a header or filter box
// (Ctrl+V, Shift+Ins, the text area's menu) loses the blanks, tabs and line
// ends around it before the box's length cuts it; the code is then found.
TEST_F(EncabezadoVentana, UnCodigoPegadoPierdeLosBlancosYSaltosDeLinea)
{
    Frm_Velmora& v = abre();
    v.show();
    QApplication::setActiveWindow(&v);
    // Focus and keyboard shortcuts reach the boxes only once the window is active, so the test
    // waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    // Focused, the box's text is selected: the paste takes its place.
    auto pega = [](QWidget* w, const QString& texto, QKeyCombination teclas) {
        QApplication::clipboard()->setText(texto);
        w->setFocus();
        QApplication::processEvents();
        // A combo's edit line is selected by hand so the paste replaces its text too.
        if (auto* combo = qobject_cast<ComboVB*>(w))
            combo->lineEdit()->selectAll();
        QTest::keyClick(w, teclas.key(), teclas.keyboardModifiers());
    };
    const QKeyCombination ctrlV(Qt::ControlModifier, Qt::Key_V);
    struct Caso {
        const char* campo;
        const char* pegado;
        const char* queda;
    };
    // Each case pairs a box, the pasted text with blanks, tabs or line ends, and the trimmed code
    // it must keep.
    for (const Caso& c : {Caso{"Cuenta", "PRV001\n", "PRV001"}, Caso{"Cuenta", " \tPRV002 \r\n", "PRV002"},
                          Caso{"IdDeposito", "1\r\n", "1"}, Caso{"SUC", "0001\n", "0001"},
                          Caso{"NRO", "  00000101\r\n", "00000101"}, Caso{"LTR", "\tX\n", "X"},
                          Caso{"SUCURSAL", "0001\r\n", "0001"}, Caso{"NUMERO", " 00000077\n", "00000077"},
                          Caso{"LETRA", "X \n", "X"}}) {
        CajaTexto* cuadro = caja(c.campo);
        // The box is emptied first so nothing left from the previous case mixes into the result.
        cuadro->setText(QString());
        pega(cuadro, QString::fromUtf8(c.pegado), ctrlV);
        EXPECT_EQ(cuadro->Text().toStdString(), c.queda) << c.campo;
    }
    // Into what is already typed, at the cursor, and over a selection.
    CajaTexto* cuenta = caja("Cuenta");
    cuenta->setText(QStringLiteral("PRV"));
    cuenta->setFocus();
    QApplication::processEvents();
    // `end(false)` puts the cursor after `PRV` without selecting it, so the paste inserts there
    // and its leading blank is dropped: `PRV` + `001` = `PRV001`.
    cuenta->end(false);
    QApplication::clipboard()->setText(QStringLiteral(" 001\n"));
    QTest::keyClick(cuenta, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cuenta->Text(), QStringLiteral("PRV001"));
    cuenta->selectAll();
    // Shift+Insert over a full selection replaces it, just as Ctrl+V does.
    pega(cuenta, QStringLiteral("PRV004\r\n"), QKeyCombination(Qt::ShiftModifier, Qt::Key_Insert));
    EXPECT_EQ(cuenta->Text(), QStringLiteral("PRV004"));

    // What a storekeeper meets: the pasted supplier is found with Enter.
    cuenta->setText(QString());
    op->olvida();
    pega(cuenta, QStringLiteral("PRV001\n"), ctrlV);
    QTest::keyClick(cuenta, Qt::Key_Return);
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->ultimoMensaje().toStdString();
    // The supplier label leaving its placeholder shows the pasted code was looked up and found.
    EXPECT_NE(v.lblProv->text(), QStringLiteral("..."));

    // The branch and letter filters, by keys and by the text area's menu.
    pega(v.cboLetra, QStringLiteral("A\r\n"), ctrlV);
    EXPECT_EQ(v.cboLetra->Text(), QStringLiteral("A"));
    pega(v.cboSuc, QStringLiteral(" 0001\n"), ctrlV);
    EXPECT_EQ(v.cboSuc->Text(), QStringLiteral("0001"));
    v.cboSuc->setText(QString());
    QApplication::clipboard()->setText(QStringLiteral("0002\r\n"));
    // A mouse context event at (4,4) opens the text area's own menu as the active popup.
    QContextMenuEvent clic(QContextMenuEvent::Mouse, QPoint(4, 4), v.cboSuc->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(v.cboSuc, &clic);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    bool pegado = false;
    for (QAction* a : menu->actions())
        if (a->text().endsWith(QStringLiteral("\tCtrl+V"))) {
            a->trigger();
            pegado = true;
        }
    // Closing the menu keeps the popup from staying open over the rest of the run.
    menu->close();
    EXPECT_TRUE(pegado);
    EXPECT_EQ(v.cboSuc->Text(), QStringLiteral("0002"));
}
