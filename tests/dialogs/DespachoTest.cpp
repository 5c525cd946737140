// The dispatch dialog (customs and expiry modes) and the stand-alone expiry prompt.
#include "PruebaDialogos.h"

#include "../common/VentanaActiva.h"

#include "dialogs/DialogosReales.h"
#include "dialogs/FrmDespacho.h"
#include "dialogs/FrmPerecedero.h"
#include "lookup/Lib_FrmCons3.h"
#include "posting/ConsultaCampo.h"
#include "platform/Despacho.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

// Fixture for the dispatch and expiry dialogs: it seeds the origin table before each test and
// clears the lookup hook after each one.
class Despachos : public PruebaDialogos {
protected:
    void SetUp() override
    {
        PruebaDialogos::SetUp();
        // Origin codes are stored padded with a trailing space, and the doubled quote is SQL's
        // escape, so the second row's code is O'X plus a space. ModoAduana reads both rows back by
        // their unpadded codes. INSERT OR REPLACE lets the seeding run again over rows that are
        // already there.
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT OR REPLACE INTO TA_ORIGEN (IdOrigen, Descripcion) VALUES "
                                           "('CHN ', 'China'), ('O''X ', 'Origen con apóstrofo')")));
    }
    void TearDown() override
    {
        // The lookup hook is static, so a value set by one test would still be there in the next;
        // it is cleared before the base teardown.
        ConsultaCampo::Busqueda = nullptr;
        PruebaDialogos::TearDown();
    }
};

TEST_F(Despachos, ModoVencimiento)
{
    // Both spellings must turn on expiry mode, so the test on Aduana has to ignore case.
    for (const char* aduana : {"PERECEDERO", "perecedero"}) {
        FrmDespacho d;
        d.Aduana = QString::fromLatin1(aduana);
        d.Despacho = QStringLiteral("31/12/2024");
        abre([&] { d.Form_Load(); });
        EXPECT_TRUE(d.ModoVencimiento());
        EXPECT_EQ(d.LblDespacho->text(), QStringLiteral("Vencimiento"));
        EXPECT_TRUE(d.CmdConsultar->isHidden());
        EXPECT_EQ(d.Campo(QStringLiteral("Despacho"))->Text(), QStringLiteral("31/12/2024"));
        EXPECT_EQ(d.Campo(QStringLiteral("Despacho"))->Tag(), QStringLiteral("FECHA"));
        d.Campo(QStringLiteral("Despacho"))->setText(QStringLiteral("1/2/2025"));
        // Accepting in expiry mode empties Aduana and stores the typed date in Despacho, replacing
        // the 31/12/2024 the dialog was loaded with.
        Despacho::Evento([&] { d.CmdAceptar_Click(); });
        EXPECT_EQ(d.Despacho, QStringLiteral("1/2/2025"));
        EXPECT_EQ(d.Aduana, QString());
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    // The article the date is for, in the band of the line dialogs; none named, no band.
    FrmDespacho nombrado;
    nombrado.Aduana = QStringLiteral("PERECEDERO");
    nombrado.Articulo = QStringLiteral("ADHE-001 - Adhesivo epoxi bicomponente 24 ml");
    abre([&] { nombrado.Form_Load(); });
    EXPECT_TRUE(nombrado.lblArticulo->isVisibleTo(&nombrado));
    EXPECT_EQ(nombrado.lblArticulo->text(), QStringLiteral("ADHE-001 - Adhesivo epoxi bicomponente 24 ml"));
    FrmDespacho vacio;
    vacio.Aduana = QStringLiteral("PERECEDERO");
    abre([&] { vacio.Form_Load(); });
    EXPECT_FALSE(vacio.lblArticulo->isVisibleTo(&vacio));
    // With no date, Aceptar shows its box and does not accept; Cancelar afterwards leaves Despacho
    // empty.
    Despacho::Evento([&] { vacio.CmdAceptar_Click(); });
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Debe completar la fecha de vencimiento"));
    EXPECT_NE(vacio.result(), QDialog::Accepted);
    Despacho::Evento([&] { vacio.CmdCancelar_Click(); });
    EXPECT_EQ(vacio.Despacho, QString());
}

// After "Debe completar la fecha de vencimiento" the date typed next goes
// into the date box, not to the button that was pressed.
TEST_F(Despachos, SinFechaElFocoVuelveALaFecha)
{
    FrmDespacho d;
    d.Aduana = QStringLiteral("PERECEDERO");
    abre([&] { d.Form_Load(); });
    d.show();
    // Focus only moves inside an active window, so the test stops here rather than checking focus
    // on a window that never became active.
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.CmdAceptar->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), d.CmdAceptar);
    QTest::keyClick(d.CmdAceptar, Qt::Key_Space);   // Aceptar pressed from the keyboard
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Debe completar la fecha de vencimiento"));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), d.Campo(QStringLiteral("Despacho")));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("31/12/2027"));
    EXPECT_EQ(d.Campo(QStringLiteral("Despacho"))->Text(), QStringLiteral("31/12/2027"));
}

// A date that is not one ("31/02/2027") keeps the expiry dialog open with
// the focus on the date, its text selected for the next one typed; a good
// date then accepts. The stand-alone prompt keeps the focus on its date too.
TEST_F(Despachos, FechaIncorrectaNoCierraElDialogo)
{
    FrmDespacho d;
    d.Aduana = QStringLiteral("PERECEDERO");
    d.Articulo = QStringLiteral("ADHE-001 - Adhesivo epoxi bicomponente 24 ml");
    abre([&] { d.Form_Load(); });
    ASSERT_NO_FATAL_FAILURE(Activa(&d));
    CajaTexto* fecha = d.Campo(QStringLiteral("Despacho"));
    fecha->setFocus();
    QTest::keyClicks(fecha, QStringLiteral("31/02/2027"));
    ASSERT_EQ(fecha->Text(), QStringLiteral("31/02/2027"));
    // The bad date must be refused the same way whether F2 is pressed in the date box or Space is
    // pressed on Aceptar.
    for (QWidget* desde : {static_cast<QWidget*>(fecha), static_cast<QWidget*>(d.CmdAceptar)}) {
        SCOPED_TRACE(desde->objectName().toStdString());
        desde->setFocus();
        // The boxes are cleared before each try, so the check below can ask for exactly one box
        // per press.
        op->olvida();
        if (desde == fecha)
            QTest::keyClick(fecha, Qt::Key_F2);
        else
            QTest::keyClick(d.CmdAceptar, Qt::Key_Space);
        EXPECT_EQ(op->mensajes(), QStringList{QStringLiteral("Fecha de Vencimiento incorrecta")});
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(QApplication::focusWidget(), fecha);
        // The bad date is left selected, so the date typed next replaces it instead of being
        // appended to it.
        EXPECT_EQ(fecha->selectedText(), QStringLiteral("31/02/2027"));
    }
    // Because the old text was selected, typing leaves exactly 28/02/2027 in the box, and F2 then
    // accepts it.
    QTest::keyClicks(fecha, QStringLiteral("28/02/2027"));
    QTest::keyClick(fecha, Qt::Key_F2);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Despacho, QStringLiteral("28/02/2027"));

    // The stand-alone prompt refuses the same date with its own message, and its date box also
    // keeps the focus.
    FrmPerecedero p;
    ASSERT_NO_FATAL_FAILURE(Activa(&p));
    p.txtFecha->setFocus();
    QTest::keyClicks(p.txtFecha, QStringLiteral("31/02/2027"));
    p.cmdAceptar->setFocus();
    QTest::keyClick(p.cmdAceptar, Qt::Key_Space);
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Formato de fecha no válido."));
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), p.txtFecha);
}

TEST_F(Despachos, ModoAduana)
{
    FrmDespacho d;
    d.Origen = QStringLiteral("CHN");
    d.Articulo = QStringLiteral("ADHE-001");
    // Origen CHN finds the padded 'CHN ' row, so the description shows China and no article band
    // is shown in customs mode.
    abre([&] { d.Form_Load(); });
    EXPECT_FALSE(d.ModoVencimiento());
    EXPECT_FALSE(d.lblArticulo->isVisibleTo(&d));
    EXPECT_EQ(d.LblDesc->text(), QStringLiteral("China"));
    EXPECT_EQ(d.LblDespacho->text(), QStringLiteral("Despacho Nro."));
    d.Campo(QStringLiteral("Despacho"))->setText(QStringLiteral("D-1"));
    // Only the dispatch number is filled in, so Aceptar refuses with its box.
    Despacho::Evento([&] { d.CmdAceptar_Click(); });
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Debe completar todos los campos"));
    // An origin that does not exist is accepted with an empty description;
    // a typed apostrophe reaches the query as a literal.
    d.Campo(QStringLiteral("Aduana"))->setText(QStringLiteral("Buenos Aires"));
    d.Campo(QStringLiteral("Origen"))->setText(QStringLiteral("O'X"));
    // Validation runs inside evento, as it would inside the field's own event, and the typed
    // apostrophe reaches the query as part of the literal.
    evento(d.Campo(QStringLiteral("Origen")), [&] { d.CampoValida(d.Campo(QStringLiteral("Origen"))); });
    EXPECT_EQ(d.LblDesc->text(), QStringLiteral("Origen con apóstrofo"));
    // ZZZ has no row: Aceptar still accepts, clears the description and stores the code exactly as
    // it was typed.
    d.Campo(QStringLiteral("Origen"))->setText(QStringLiteral("ZZZ"));
    Despacho::Evento([&] { d.CmdAceptar_Click(); });
    EXPECT_EQ(d.LblDesc->text(), QString());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Origen, QStringLiteral("ZZZ"));
}

TEST_F(Despachos, ConsultaDeOrigen)
{
    // The quick lookup of the origin table: the code picked in the list comes back trimmed.
    QString sentencia;
    // Stands in for the lookup window. Busqueda's result is one more than the row SeleccionaFila
    // expects, hence the minus one; the SQL it was given is kept so the test can check which table
    // it queries.
    op->registraModal(QStringLiteral("Lib_FrmCons3"), [&](QDialog& d) {
        auto& l = static_cast<Lib_FrmCons3&>(d);
        sentencia = l.SQL;
        l.SeleccionaFila(l.Busqueda(0, QStringLiteral("Brasil")) - 1);
        Despacho::Evento([&] { l.CmdAceptar_Click(); });
        return int(QDialog::Accepted);
    });
    FrmDespacho d;
    abre([&] { d.Form_Load(); });
    Despacho::Evento([&] { d.CmdConsultar_Click(); });
    EXPECT_TRUE(sentencia.contains(QLatin1String("v_ta_origen"), Qt::CaseInsensitive)) << sentencia.toStdString();
    EXPECT_EQ(d.Campo(QStringLiteral("Origen"))->Text(), QStringLiteral("BRA"));
    // A second registration replaces the first, so the next lookup closes without a choice.
    op->registraModal(QStringLiteral("Lib_FrmCons3"), [](QDialog& d) {
        static_cast<Lib_FrmCons3&>(d).CmdCancelar_Click();
        return int(QDialog::Rejected);
    });
    // Closed without a choice: the code and its description stay.
    const QString descripcion = d.LblDesc->text();
    EXPECT_FALSE(descripcion.isEmpty());
    Despacho::Evento([&] { d.CmdConsultar_Click(); });
    EXPECT_EQ(d.Campo(QStringLiteral("Origen"))->Text(), QStringLiteral("BRA"));
    EXPECT_EQ(d.LblDesc->text(), descripcion);
}

// The expiry date through the seam the quantity rule uses.
TEST_F(Despachos, VencimientoPorLaCosturaDeLinea)
{
    // Vencimiento opens FrmDespacho through the registered modal. It passes the current date and
    // article in, and returns what the dialog leaves in Despacho.
    DialogosLineaReales linea;
    QString visto;
    QString articulo;
    op->registraModal(QStringLiteral("FrmDespacho"), [&](QDialog& dlg) {
        auto& d = static_cast<FrmDespacho&>(dlg);
        visto = d.Campo(QStringLiteral("Despacho"))->Text();
        articulo = d.lblArticulo->isVisibleTo(&d) ? d.lblArticulo->text() : QString();
        d.Campo(QStringLiteral("Despacho"))->setText(QStringLiteral("01/02/2025"));
        Despacho::Evento([&] { d.CmdAceptar_Click(); });
        return d.result();
    });
    EXPECT_EQ(linea.Vencimiento(QStringLiteral("31/12/2024"), QStringLiteral("ADHE-001 - Adhesivo")),
              QStringLiteral("01/02/2025"));
    EXPECT_EQ(visto, QStringLiteral("31/12/2024"));
    EXPECT_EQ(articulo, QStringLiteral("ADHE-001 - Adhesivo"));
    // Cancelar returns an empty date, while the close box below returns the date that was passed
    // in. Callers can tell the two apart this way.
    op->registraModal(QStringLiteral("FrmDespacho"), [](QDialog& dlg) {
        static_cast<FrmDespacho&>(dlg).CmdCancelar_Click();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(linea.Vencimiento(QStringLiteral("31/12/2024"), QString()), QString());
    // Closed with the close box: the caller gets back the date it passed.
    op->registraModal(QStringLiteral("FrmDespacho"), [](QDialog& dlg) {
        dlg.reject();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(linea.Vencimiento(QStringLiteral("31/12/2024"), QString()), QStringLiteral("31/12/2024"));
}

TEST_F(Despachos, Perecedero)
{
    // An impossible date shows the format box and leaves Fecha empty. 1/2/2025 is read day first
    // and stored as year, month, day: 20250201. Cancelar then empties Fecha again.
    FrmPerecedero p;
    p.txtFecha->setText(QStringLiteral("31/02/2025"));
    Despacho::Evento([&] { p.cmdAceptar_Click(); });
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Formato de fecha no válido."));
    EXPECT_EQ(p.Fecha, QString());
    p.txtFecha->setText(QStringLiteral("1/2/2025"));
    Despacho::Evento([&] { p.cmdAceptar_Click(); });
    EXPECT_EQ(p.Fecha, QStringLiteral("20250201"));
    Despacho::Evento([&] { p.cmdCancelar_Click(); });
    EXPECT_EQ(p.Fecha, QString());
}

// Esc does nothing in the expiry prompt, whatever has the focus.
TEST_F(Despachos, PerecederoIgnoraEsc)
{
    // Fecha is preset because Cancelar empties it; if it is unchanged at the end, Esc never
    // reached the cancel path.
    FrmPerecedero p;
    p.Fecha = QStringLiteral("20250201");
    p.show();
    QApplication::setActiveWindow(&p);
    for (QWidget* destino : {static_cast<QWidget*>(p.txtFecha), static_cast<QWidget*>(p.cmdAceptar),
                             static_cast<QWidget*>(&p)}) {
        destino->setFocus();
        // Esc is sent straight to each widget, so the check covers the date box, the button and
        // the dialog itself.
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(destino, &esc);
        EXPECT_TRUE(p.isVisible()) << destino->objectName().toStdString();
        EXPECT_EQ(p.result(), 0);
    }
    EXPECT_EQ(p.Fecha, QStringLiteral("20250201"));
    // Its title is not cut: the prompt is wider than the title drawn in bold.
    QFont negrita = p.font();
    negrita.setBold(true);
    EXPECT_GT(p.width(), QFontMetrics(negrita).horizontalAdvance(p.windowTitle()) + 100);
}

// Esc does nothing in the dispatch dialog; F2 accepts from any box.
TEST_F(Despachos, TeclasDelDialogo)
{
    // In expiry mode, F2 in the date box accepts the date the dialog was loaded with, unchanged,
    // while Esc sent to the same box leaves the dialog open.
    FrmDespacho d;
    d.Aduana = QStringLiteral("PERECEDERO");
    d.Despacho = QStringLiteral("01/01/2026");
    abre([&] { d.Form_Load(); });
    d.show();
    QApplication::setActiveWindow(&d);
    CajaTexto* caja = d.Campo(QStringLiteral("Despacho"));
    caja->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), caja);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(caja, &esc);
    EXPECT_TRUE(d.isVisible());
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(caja, &f2);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Despacho, QStringLiteral("01/01/2026"));
}
