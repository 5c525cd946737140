// The size, colour and sex dialog.
#include "PruebaDialogos.h"

#include "dialogs/DialogosReales.h"
#include "dialogs/EditorGrillaDialogo.h"
#include "dialogs/FrmTalle.h"
#include "platform/AvisoError.h"
#include "platform/ComboVB.h"
#include "platform/MSFlexGridVista.h"
#include "platform/Despacho.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// Fixture for FrmTalle: its helpers open a dialog already loaded with an order, and add rows the
// way the quantity field does.
class Talles : public PruebaDialogos {
protected:
    // The order fields are set on Reglas() before Form_Load runs inside abre, because the load
    // reads them to fill the lists, restore a previous breakdown and prefill the quantity. The
    // article defaults to GUAN-010.
    std::unique_ptr<FrmTalle> talle(double pedida, const QString& claves = QString(),
                                    const QString& cantidades = QString(), const QString& articulo = QStringLiteral("GUAN-010"))
    {
        auto d = std::make_unique<FrmTalle>();
        d->Reglas().CantidadPedida = pedida;
        d->Reglas().TalleColorSexo = claves;
        d->Reglas().Cantidades = cantidades;
        d->Reglas().eIdArticulo = articulo;
        abre([&] { d->Form_Load(); });
        return d;
    }
    // Picks the size, colour and sex by list index and types the quantity. Rows reach the grid
    // only through txtCantidad_Enter, so it is fired as an event.
    static void Agrega(FrmTalle& d, int talle, int color, int sexo, const QString& cantidad)
    {
        d.dpdTalle->setListIndex(talle);
        d.dpdColor->setListIndex(color);
        d.dpdSexo->setListIndex(sexo);
        d.txtCantidad->setText(cantidad);
        evento(d.txtCantidad, [&] { d.txtCantidad_Enter(); });
    }
};

// Traces a 10-unit order. Four sizes are listed, GRIS is colour 2, and the quantity starts at the
// full 10.
TEST_F(Talles, ListasYProrrateoDeLoQueFalta)
{
    auto d = talle(10);
    EXPECT_EQ(d->dpdTalle->ListCount(), 4);
    EXPECT_EQ(d->dpdColor->List(2), QStringLiteral("GRIS"));
    EXPECT_EQ(d->txtCantidad->Text(), QStringLiteral("10"));
    // Indices 1, 0, 1 make the key M-NEGRO-M (size-colour-sex). Adding 4 leaves 10-4=6 to place.
    Agrega(*d, 1, 0, 1, QStringLiteral("4"));
    EXPECT_EQ(d->txtCantidad->Text(), QStringLiteral("6"));
    // The same key again merges into its row (4+2=6) instead of adding one, so the grid keeps one
    // data row under the header and 4 remain.
    Agrega(*d, 1, 0, 1, QStringLiteral("2"));
    EXPECT_EQ(d->MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(d->MSFlexGrid1->TextMatrix(1, 0), QStringLiteral("M-NEGRO-M"));
    EXPECT_EQ(d->MSFlexGrid1->TextMatrix(1, 1), QStringLiteral("6"));
    EXPECT_EQ(d->txtCantidad->Text(), QStringLiteral("4"));
    // L-AZUL-H takes the last 4, so a third row appears and nothing is left.
    Agrega(*d, 2, 1, 0, QStringLiteral("4"));
    EXPECT_EQ(d->MSFlexGrid1->Rows(), 3);
    EXPECT_EQ(d->txtCantidad->Text(), QStringLiteral("0"));
    Despacho::Evento([&] { d->CmdAceptar_Click(); });
    // Accepting joins the keys and the quantities in grid order, each list opened and closed by a
    // bar.
    EXPECT_EQ(d->Reglas().TalleColorSexo, QStringLiteral("|M-NEGRO-M|L-AZUL-H|"));
    EXPECT_EQ(d->Reglas().Cantidades, QStringLiteral("|6|4|"));
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(Talles, EnterEnAceptarTrasCompletarLaCantidadAcepta)
{
    auto d = talle(6);
    d->show();
    d->txtCantidad->setText(QStringLiteral("6"));
    QTest::keyClick(d->txtCantidad, Qt::Key_Return);  // nothing left to add: the focus goes on to Aceptar
    // Return on Aceptar, after the quantity row was added, accepts with the single quantity 6.
    QTest::keyClick(d->CmdAceptar, Qt::Key_Return);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->Reglas().Cantidades, QStringLiteral("|6|"));
}

TEST_F(Talles, TotalDistintoSeRechaza)
{
    auto d = talle(10);
    // Twelve against 10 asked: the shown remainder stays at 0 rather than -2.
    Agrega(*d, 0, 0, 0, QStringLiteral("12"));
    EXPECT_EQ(d->txtCantidad->Text(), QStringLiteral("0"));
    Despacho::Evento([&] { d->CmdAceptar_Click(); });
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("Las Cantidades informadas superan a las pedidas")));
    // The refusal states both totals, each on its own line.
    EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("Cantidad Pedida= 10\r\nCantidad Informada= 12")));
    EXPECT_NE(d->result(), QDialog::Accepted);

    // Three asked and nothing added is refused as too little.
    auto e = talle(3);
    Despacho::Evento([&] { e->CmdAceptar_Click(); });
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("Las Cantidades informadas son inferiores")));

    // An order of 0 accepts with both lists empty.
    auto cero = talle(0);
    Despacho::Evento([&] { cero->CmdAceptar_Click(); });
    EXPECT_EQ(cero->Reglas().TalleColorSexo, QString());
    EXPECT_EQ(cero->Reglas().Cantidades, QString());
}

TEST_F(Talles, CancelarBorra)
{
    // Cancel discards a restored breakdown: the keys become empty but Cantidades becomes "0", not
    // empty.
    auto d = talle(2, QStringLiteral("|S-NEGRO-H|"), QStringLiteral("|2|"));
    Despacho::Evento([&] { d->CmdCancelar_Click(); });
    EXPECT_EQ(d->Reglas().TalleColorSexo, QString());
    EXPECT_EQ(d->Reglas().Cantidades, QStringLiteral("0"));
}

TEST_F(Talles, DesgloseAnteriorYValoresPorDefecto)
{
    // The article's defaults are stored; the sex is lowercase 'm'.
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET TALLEDEFAULT = 'L', COLORDEFAULT = 'GRIS', "
                                       "SEXODEFAULT = 'm' WHERE IDARTICULO = 'GUAN-010'")));
    // Duplicated keys add up (S-NEGRO-H: 1+4=5), XXL-AZUL-M and M-ROJO-U do not reappear, and
    // L-GRIS-Q keeps 2. Since 5+2 covers the 7 asked, the remainder is 0.
    auto d = talle(7, QStringLiteral(" |S-NEGRO-H|XXL-AZUL-M|M-ROJO-U|S-NEGRO-H|L-GRIS-Q| "),
                   QStringLiteral("|1|2|3|4|2|"));
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 0), (QStringList{"S-NEGRO-H", "L-GRIS-Q"}));
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 1), (QStringList{"5", "2"}));
    EXPECT_EQ(d->dpdTalle->Text(), QStringLiteral("L"));
    EXPECT_EQ(d->dpdColor->Text(), QStringLiteral("GRIS"));
    // The lowercase default still selects the "M - MUJER" entry.
    EXPECT_EQ(d->dpdSexo->Text(), QStringLiteral("M - MUJER"));
    EXPECT_EQ(d->txtCantidad->Text(), QStringLiteral("0"));
}

// Only a list cut by bars is a breakdown: a single key without any bar restores nothing.
TEST_F(Talles, DesgloseAnteriorSegunSusBarras)
{
    struct Caso {
        const char* claves;
        const char* cantidades;
        QStringList filas;
    };
    // Without any bar (the first two cases) the grid holds one empty row. A trailing bar alone is
    // enough, and a leading bar is optional.
    for (const Caso& c : {Caso{"S-NEGRO-H", "|3|", {""}}, Caso{" S-NEGRO-H ", "3", {""}},
                          Caso{"S-NEGRO-H|", "|3|", {"S-NEGRO-H"}},
                          Caso{"S-NEGRO-H|L-GRIS-Q|", "|3|4|", {"S-NEGRO-H", "L-GRIS-Q"}},
                          Caso{"|S-NEGRO-H|", "|3|", {"S-NEGRO-H"}}}) {
        auto d = talle(7, QString::fromLatin1(c.claves), QString::fromLatin1(c.cantidades));
        EXPECT_EQ(Columna(*d->MSFlexGrid1, 0), c.filas) << c.claves;
        // None of the inputs, even unbarred quantities, raises a message.
        EXPECT_TRUE(op->mensajes().isEmpty()) << c.claves;
    }
    // Since nothing was restored, the whole 7 is still to place.
    EXPECT_EQ(talle(7, QStringLiteral("S-NEGRO-H"), QStringLiteral("|3|"))->txtCantidad->Text(), QStringLiteral("7"));
}

TEST_F(Talles, SinValoresHabilitadosOfreceSinDefinir)
{
    // An empty sizes setting and a missing colours row are both handled.
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '' WHERE CLAVE = 'TALLESHABILITADOS'")));
    ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'COLORESHABILITADOS'")));
    auto d = talle(1);
    // Either one yields a single SIN DEFINIR entry.
    EXPECT_EQ(d->dpdTalle->ListCount(), 1);
    EXPECT_EQ(d->dpdTalle->List(0), QStringLiteral("SIN DEFINIR"));
    EXPECT_EQ(d->dpdColor->List(0), QStringLiteral("SIN DEFINIR"));
}

TEST_F(Talles, EdicionEnLaGrilla)
{
    // Restores 4+6=10 against 10 asked, so editing a cell changes the remainder directly.
    auto d = talle(10, QStringLiteral("|S-NEGRO-H|M-AZUL-M|"), QStringLiteral("|4|6|"));
    EditorGrillaDialogo& e = d->Editor();
    // A negative quantity is refused and the editor stays.
    d->MSFlexGrid1->MueveA(1, 1);
    // The editor is opened by typing '-' on the quantity cell. Its text is then replaced, and 13
    // is the Enter key code.
    edita(e, '-');
    d->txtEdit->setText(QStringLiteral("-3"));
    teclaEditor(e, 13);
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("La cantidad no puede ser menor a 0.")));
    // The refused value leaves the editor open so it can be corrected.
    EXPECT_TRUE(e.Editando());
    d->txtEdit->setText(QStringLiteral("abc"));
    teclaEditor(e, 13);
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Debe Ingresar un Valor Numérico."));
    // A decimal quantity in the regional format reads back whole.
    d->txtEdit->setText(QStringLiteral("3,5"));
    teclaEditor(e, 13);
    EXPECT_EQ(d->MSFlexGrid1->TextMatrix(1, 1), QStringLiteral("3,5"));
    // The cell keeps "3,5", and the remainder becomes 10-(3,5+6)=0,5 in the same decimal comma.
    EXPECT_EQ(d->txtCantidad->Text(), QStringLiteral("0,5"));
    // 0 removes the row.
    d->MSFlexGrid1->MueveA(2, 1);
    // Zero on row 2 removes that row, so the remainder grows back to 10-3,5=6,5.
    edita(e, '0');
    teclaEditor(e, 13);
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 0), (QStringList{"S-NEGRO-H"}));
    EXPECT_EQ(d->txtCantidad->Text(), QStringLiteral("6,5"));
    // The key column refuses; on the last row it adds a row.
    d->MSFlexGrid1->MueveA(1, 0);
    // Typing on the key column does not open the editor. Because row 1 was the last data row, Rows
    // goes from 2 to 3.
    edita(e, 'x');
    EXPECT_FALSE(e.Editando());
    EXPECT_EQ(d->MSFlexGrid1->Rows(), 3);
    // Delete on the only data row empties it.
    d->MSFlexGrid1->setRows(2);
    d->MSFlexGrid1->setRow(1);
    // 46 is the Delete key code. MsflexKey takes the code as a modifiable int.
    int tecla = 46;
    d->Reglas().MsflexKey(tecla);
    // Delete on the only data row keeps the row and clears its key.
    EXPECT_EQ(d->MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(d->MSFlexGrid1->TextMatrix(1, 0), QString());
}

// Sizes, colours and sexes are chosen from their lists, never typed.
TEST_F(Talles, LasListasNoAceptanTextoLibre)
{
    auto d = talle(2);
    d->show();
    for (ComboVB* lista : {d->dpdTalle, d->dpdColor, d->dpdSexo}) {
        const QString antes = lista->Text();
        // A date-like string is typed into each combo.
        QTest::keyClicks(lista, QStringLiteral("01/02/2028"));
        // Whatever text remains must be one of the list's own entries.
        EXPECT_EQ(lista->findText(lista->Text()) >= 0, true) << lista->objectName().toStdString();
        EXPECT_NE(lista->Text(), QStringLiteral("01/02/2028"));
        EXPECT_FALSE(antes.isEmpty());
    }
    // Return adds the prefilled 2 as a row; the size part of the key before the first '-' must be
    // a listed size.
    QTest::keyClick(d->txtCantidad, Qt::Key_Return);
    EXPECT_TRUE(d->dpdTalle->findText(d->MSFlexGrid1->TextMatrix(1, 0).section(QLatin1Char('-'), 0, 0)) >= 0);
}

// The editor opens over the cell it edits, not over the row below it.
TEST_F(Talles, ElEditorCubreSuCelda)
{
    auto d = talle(10, QStringLiteral("|S-NEGRO-H|M-AZUL-M|"), QStringLiteral("|4|6|"));
    d->show();
    d->MSFlexGrid1->MueveA(1, 1);
    edita(d->Editor(), '7');
    ASSERT_TRUE(d->txtEdit->isVisible());
    QTableView* vista = d->VistaGrilla;
    // Grid row 1 is model row 0, so the editor is compared with that cell and kept above model row
    // 1.
    const QRect celda = vista->visualRect(vista->model()->index(0, 1));
    const QRect editor = d->txtEdit->geometry();
    EXPECT_EQ(editor.topLeft(), celda.topLeft());
    EXPECT_LT(editor.top(), vista->visualRect(vista->model()->index(1, 1)).top());
}

TEST_F(Talles, AceptarConLaCantidadAbiertaLaTomaEnCuenta)
{
    auto d = talle(5, QStringLiteral("|S-NEGRO-H|"), QStringLiteral("|4|"));
    d->MSFlexGrid1->MueveA(1, 1);
    // The typed 5 is still in the open editor when Aceptar is pressed.
    edita(d->Editor(), '5');
    Despacho::Evento([&] { d->CmdAceptar_Click(); });
    // It replaces the 4 without an Enter, matching the 5 asked.
    EXPECT_EQ(d->Reglas().Cantidades, QStringLiteral("|5|"));
}

TEST_F(Talles, CambiarLaCantidadDelFormularioCuandoSePermite)
{
    auto d = talle(5);
    d->Reglas().ePermiteModificarCantidades = true;
    Agrega(*d, 0, 0, 0, QStringLiteral("7"));
    // Seven against 5 with changes allowed asks first. The No answer keeps the dialog open.
    op->respondeMsgBox(vb::vbNo);
    Despacho::Evento([&] { d->CmdAceptar_Click(); });
    EXPECT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Desea modificar las cantidades del formulario?")));
    EXPECT_NE(d->result(), QDialog::Accepted);
    op->respondeMsgBox(vb::vbYes);
    Despacho::Evento([&] { d->CmdAceptar_Click(); });
    // Yes raises the order to the informed total and accepts it.
    EXPECT_EQ(d->Reglas().CantidadPedida, 7);
    EXPECT_EQ(d->Reglas().Cantidades, QStringLiteral("|7|"));
}

// A list or a default the dialog could not read is not offered as "SIN
// DEFINIR" or as no default: the load ends at the read's own box, and so does
// the action that was opening the dialog.
TEST_F(Talles, LecturaQueFallaNoSeOfreceComoSinDefinir)
{
    struct Caso {
        const char* tabla;
        const char* columna;
        const char* condicion;
    };
    for (const Caso& c : {Caso{"TA_CONFIGURACION", "VALOR", "CLAVE = 'TallesHabilitados'"},
                          Caso{"TA_CONFIGURACION", "VALOR", "CLAVE = 'ColoresHabilitados'"},
                          Caso{"V_MA_ARTICULOS", "UsaTalle", "IDARTICULO = 'GUAN-010'"}}) {
        SCOPED_TRACE(c.condicion);
        const QString tabla = QString::fromLatin1(c.tabla);
        // Each case breaks one read the load depends on.
        ASSERT_TRUE(rompeLectura(tabla, QString::fromLatin1(c.columna), QString::fromLatin1(c.condicion)));
        op->olvida();
        // The Abort answer goes to the data access error box, not to the dialog.
        op->respondeMsgBox(vb::vbAbort);   // the data access's
        FrmTalle d;
        d.Reglas().CantidadPedida = 4;
        d.Reglas().eIdArticulo = QStringLiteral("GUAN-010");
        // The load ends as a failed read instead of filling the lists.
        EXPECT_EQ(abre([&] { d.Form_Load(); }), Despacho::Fin::LecturaFallida)
            << "se cargó ofreciendo " << d.dpdTalle->List(0).toStdString();
        EXPECT_FALSE(d.dpdTalle->ListCount() > 0 && d.dpdTalle->List(0).contains(QStringLiteral("SIN DEFINIR")));
        // Every scripted answer was used, and exactly one box was shown.
        EXPECT_EQ(op->pendientes(), 0);
        EXPECT_EQ(op->mensajes().size(), 1);
        // The table must read again before the next case.
        ASSERT_TRUE(lecturaSana(tabla));
    }
}

// The article the sizes are for, in the band the other line dialogs show it
// in: as the caller names it, or its code alone; through the line dialogs'
// seam as the reception opens it.
TEST_F(Talles, NombraSuArticulo)
{
    FrmTalle nombrado;
    nombrado.Articulo = QStringLiteral("GUAN-010 - Guante de trabajo nitrilo");
    nombrado.Reglas().eIdArticulo = QStringLiteral("GUAN-010");
    abre([&] { nombrado.Form_Load(); });
    // When the caller sets Articulo, the band shows that text as given.
    ASSERT_NE(nombrado.lblArticulo, nullptr);
    EXPECT_TRUE(nombrado.lblArticulo->isVisibleTo(&nombrado));
    EXPECT_EQ(nombrado.lblArticulo->text(), QStringLiteral("GUAN-010 - Guante de trabajo nitrilo"));
    // Nothing the dialog shows lies under the band.
    for (QWidget* w : {static_cast<QWidget*>(nombrado.dpdTalle->parentWidget()),
                       static_cast<QWidget*>(nombrado.VistaGrilla)})
        EXPECT_GE(w->geometry().top(), nombrado.lblArticulo->geometry().bottom());

    // Without Articulo, the band falls back to the article code.
    auto soloCodigo = talle(2);
    EXPECT_EQ(soloCodigo->lblArticulo->text(), QStringLiteral("GUAN-010"));

    DialogosLineaReales linea;
    QString visto;
    // Intercepts the modal FrmTalle opened by the line dialogs: it records the band's text and
    // then cancels.
    op->registraModal(QStringLiteral("FrmTalle"), [&](QDialog& dlg) {
        auto& d = static_cast<FrmTalle&>(dlg);
        visto = d.lblArticulo->text();
        Despacho::Evento([&] { d.CmdCancelar_Click(); });
        return d.result();
    });
    QString claves, cantidades;
    abre([&] {
        // Order of 2 for GUAN-010 with a caller-supplied name; the fifth argument is false.
        linea.Talles(claves, cantidades, 2, QStringLiteral("GUAN-010"), false, QStringLiteral("GUAN-010 - Guante"));
    });
    EXPECT_EQ(visto, QStringLiteral("GUAN-010 - Guante"));
    // The cancel inside is passed back through the seam as Cantidades "0".
    EXPECT_EQ(cantidades, QStringLiteral("0"));
}

// Sizes and colours offered by the settings lose the blanks and line ends
// typed around them; one holding a bar would corrupt the line's lists: the
// accept refuses it naming it and its row, and gives back nothing.
TEST_F(Talles, ValoresConfiguradosSinBlancosYSinBarras)
{
    // Commas split the setting and the blanks and line ends around each value are trimmed, leaving
    // "S", "M|L" and "XL". The bar inside a value is kept.
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = ' S , M|L,\r\nXL ' WHERE CLAVE = "
                                       "'TallesHabilitados'")));
    auto d = talle(2);
    ASSERT_EQ(d->dpdTalle->ListCount(), 3);
    EXPECT_EQ(d->dpdTalle->List(0), QStringLiteral("S"));
    EXPECT_EQ(d->dpdTalle->List(1), QStringLiteral("M|L"));
    EXPECT_EQ(d->dpdTalle->List(2), QStringLiteral("XL"));
    // XL goes in first and M|L second, so the offending key M|L-NEGRO-H sits on row 2.
    Agrega(*d, 2, 0, 0, QStringLiteral("1"));
    Agrega(*d, 1, 0, 0, QStringLiteral("1"));
    // Earlier messages are cleared so that exactly one box can be counted.
    op->olvida();
    Despacho::Evento([&] { d->CmdAceptar_Click(); });
    EXPECT_NE(d->result(), QDialog::Accepted);
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("El talle \"M|L-NEGRO-H\" de la fila 2 contiene \"|\".")))
        << op->ultimoMensaje().toStdString();
    // The refusal returns no keys at all.
    EXPECT_EQ(d->Reglas().TalleColorSexo, QString());
}
