// The floating editor's moves, the field lookup, the order-list splitter and
// the received quantity the database keeps.
#include "PruebaRecepcion.h"

#include "posting/CargaOrdenesDetalle.h"
#include "posting/ConsultaCampo.h"
#include "posting/DivisorListas.h"
#include "posting/EditorCelda.h"
#include "posting/ValidacionCampo.h"

using G = GrillasDetalle;

// Formats the grids for editing with seven rows, of which only rows 2, 4 and 6 have an editable
// quantity. CampoValida is replaced by a counter, so key handling is checked without the field
// rules.
class Editor : public PruebaRecepcion {
protected:
    void SetUp() override
    {
        PruebaRecepcion::SetUp();
        G::FormateaGrillas(g1, g2, false);
        g1.setRows(7);
        for (int r : {2, 4, 6})
            G::Pinta(g1, r, G::cCantidad, G::ColorEditables);
        ctx.CampoValida = [this](CajaTexto&) { ++validaciones; };
        txtEdit1.hide();   // as the window lays it out
    }
    int validaciones = 0;
    EditorCelda editor{ctx};
};

// Columns 18 and 19 each map to their own field; every other column tried maps to Cantidad.
TEST_F(Editor, CampoPorColumna)
{
    EXPECT_EQ(EditorCelda::CampoDeColumna(18), QStringLiteral("AuxCoeficiente"));
    EXPECT_EQ(EditorCelda::CampoDeColumna(19), QStringLiteral("CantidadUds"));
    EXPECT_EQ(EditorCelda::CampoDeColumna(6), QStringLiteral("Cantidad"));
    EXPECT_EQ(EditorCelda::CampoDeColumna(3), QStringLiteral("Cantidad"));
    txtEdit1.setMaxLength(5);
    // For column 19, TextPropiedades sets the box's field to CantidadUds and its MaxLength to 0,
    // replacing the 5 set just before.
    EditorCelda::TextPropiedades(txtEdit1, 19);
    EXPECT_EQ(txtEdit1.MaxLength(), 0);
    EXPECT_EQ(txtEdit1.DataField(), QStringLiteral("CantidadUds"));
}

TEST_F(Editor, AbreSoloEnCeldaEditableYSiembra)
{
    g1.setTextMatrix(2, G::cCantidad, QStringLiteral("12"));
    g1.MueveA(3, G::cCantidad);
    // A key on a cell without the editable colour (row 3) keeps the editor hidden. On an editable
    // cell the editor opens seeded with the typed character, with the caret after it.
    editor.MsflexGridEdt(g1, txtEdit1, '4');
    EXPECT_TRUE(txtEdit1.isHidden());
    g1.MueveA(2, G::cCantidad);
    editor.MsflexGridEdt(g1, txtEdit1, '4');
    EXPECT_FALSE(txtEdit1.isHidden());
    EXPECT_EQ(txtEdit1.Text(), QStringLiteral("4"));
    EXPECT_EQ(txtEdit1.SelStart(), 1);
    txtEdit1.hide();
    // Code 8, backspace, is not typed into the box: the editor opens on the cell's own text, with
    // the caret at its end, 2 for "12".
    editor.MsflexGridEdt(g1, txtEdit1, 8);
    EXPECT_EQ(txtEdit1.Text(), QStringLiteral("12"));
    EXPECT_EQ(txtEdit1.SelStart(), 2);
}

TEST_F(Editor, EnterSaltaAlSiguienteEditableYConfirma)
{
    g1.MueveA(2, G::cCantidad);
    editor.MsflexGridEdt(g1, txtEdit1, '7');
    // Enter validates once, writes the box into the cell, hides the editor and moves to the next
    // editable row, 4, skipping row 3.
    editor.EditorKeyDown(g1, txtEdit1, 13);
    EXPECT_EQ(validaciones, 1);
    EXPECT_EQ(g1.TextMatrix(2, G::cCantidad), QStringLiteral("7"));
    EXPECT_TRUE(txtEdit1.isHidden());
    EXPECT_EQ(g1.Row(), 4);
    // Enter on the last row stays there.
    g1.MueveA(6, G::cCantidad);
    editor.MsflexGridEdt(g1, txtEdit1, '1');
    // Row 6 is the last editable row, so Enter leaves the cursor on it.
    editor.EditorKeyDown(g1, txtEdit1, 13);
    EXPECT_EQ(g1.Row(), 6);
    EXPECT_EQ(g1.TextMatrix(6, G::cCantidad), QStringLiteral("1"));
    // Up and Down move one row whatever it is; Up stops at the first row.
    editor.EditKeyCode(g1, txtEdit1, 38, 0);
    EXPECT_EQ(g1.Row(), 5);
    g1.MueveA(1, G::cCantidad);
    editor.EditKeyCode(g1, txtEdit1, 38, 0);
    EXPECT_EQ(g1.Row(), 1);
    editor.EditKeyCode(g1, txtEdit1, 40, 0);
    EXPECT_EQ(g1.Row(), 2);
}

TEST_F(Editor, EscDescartaYUnaNegativaDejaAbierto)
{
    g1.setTextMatrix(4, G::cCantidad, QStringLiteral("3"));
    g1.MueveA(4, G::cCantidad);
    editor.MsflexGridEdt(g1, txtEdit1, '9');
    // Esc (27) hides the editor, and the cell keeps its 3.
    editor.EditorKeyDown(g1, txtEdit1, 27);
    EXPECT_TRUE(txtEdit1.isHidden());
    EXPECT_EQ(g1.TextMatrix(4, G::cCantidad), QStringLiteral("3"));

    // A validation that sets mError keeps the editor open and the cursor on row 4.
    ctx.CampoValida = [this](CajaTexto&) { *ctx.mError = true; };
    editor.MsflexGridEdt(g1, txtEdit1, '9');
    editor.EditorKeyDown(g1, txtEdit1, 13);
    EXPECT_FALSE(txtEdit1.isHidden());
    EXPECT_EQ(g1.Row(), 4);
    // Not a navigation key: nothing.
    *ctx.mError = false;
    editor.EditorKeyDown(g1, txtEdit1, 'A');
    EXPECT_FALSE(txtEdit1.isHidden());
}

TEST_F(Editor, TeclasDelEditor)
{
    g1.MueveA(2, G::cCantidad);
    int k = 13;
    // EditorKeyPress takes the key by reference: Enter and letters are swallowed by setting it to
    // 0, a digit passes unchanged, and ctx.propio.mTexto is left pointing at the editor box.
    editor.EditorKeyPress(g1, txtEdit1, k);
    EXPECT_EQ(k, 0);
    k = 'x';
    editor.EditorKeyPress(g1, txtEdit1, k);
    EXPECT_EQ(k, 0);   // a quantity takes no letters
    k = '5';
    editor.EditorKeyPress(g1, txtEdit1, k);
    EXPECT_EQ(k, '5');
    EXPECT_EQ(ctx.propio.mTexto, &txtEdit1);
}

// The editor over loaded orders, with the quantity rule.
class EditorSobreOrdenes : public PruebaRecepcion {
protected:
    // Loads three ticked orders with an empty supplier box and the real field validation, so typed
    // quantities run the quantity rules. The load must succeed before any test runs.
    void SetUp() override
    {
        PruebaRecepcion::SetUp();
        ctx.CampoValida = [this](CajaTexto& t) { campo.CampoValida(t); };
        txtEdit1.hide();
        header(QStringLiteral("Cuenta"), QString());
        for (const char* id : {"000100000101X", "000100000103A", "000200000202B"})
            orden(QString::fromLatin1(id));
        G::FormateaGrillas(g1, g2, false);
        ASSERT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
    }
    // Types a quantity on the row's cell and ends it with the key.
    void tipea(int r, const QString& texto, int tecla)
    {
        // Opens the editor on row r's quantity cell with the first character, overwrites the box
        // with the whole text and ends with the given key (13 Enter, 27 Esc).
        g1.MueveA(r, G::cCantidad);
        editor.MsflexGridEdt(g1, txtEdit1, texto.at(0).unicode());
        txtEdit1.setText(texto);
        editor.EditorKeyDown(g1, txtEdit1, tecla);
    }
    // The row's cells, and the consolidated quantities, as one text each.
    std::string celdas(int r) const
    {
        // Snapshot of the whole row joined by '|', for comparing before and after.
        QStringList l;
        for (int c = 0; c < g1.Cols(); ++c)
            l << g1.TextMatrix(r, c);
        return l.join(QLatin1Char('|')).toStdString();
    }
    std::string consolidadas() const
    {
        // Consolidated quantities from row 1 down, joined the same way.
        QStringList l;
        for (int r = 1; r < g2.Rows(); ++r)
            l << g2.TextMatrix(r, G::kCantidad);
        return l.join(QLatin1Char('|')).toStdString();
    }
    ValidacionCampo campo{ctx};
    EditorCelda editor{ctx};
};

// Esc on a retyped quantity drops it with all its validation wrote: the line
// keeps the sale units, lots and consolidated quantity of the quantity the
// cell keeps.
TEST_F(EditorSobreOrdenes, EscNoDejaRastroDeLaCantidadDescartada)
{
    // Each case types a first quantity ending in Enter, takes snapshots, then types a second
    // quantity ending in Esc; both snapshots must hold afterwards. For example, 50 of CLAV-200 in
    // blocks of 25 shows 2,00 sale units.
    const struct {
        const char* articulo;
        const char* primera;
        const char* lotesPrimera;   // the lot dialog's answer (nullptr: no dialog)
        const char* segunda;
        const char* lotesSegunda;
        const char* udsVenta;       // column 19 after the first
    } casos[] = {
        {"CLAV-200", "50", nullptr, "100", nullptr, "2,00"},   // kilograms, boxes of 25 kg, above the order
        {"TORN-001", "10", nullptr, "20", nullptr, "10"},
        {"LAMP-LED", "2", nullptr, "4", nullptr, "20,00"},
        {"PINT-020", "2", "|A|B|", "3", "|A|B|C|", "2"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.articulo);
        const int r = fila(QString::fromLatin1(c.articulo));
        ASSERT_GT(r, 0);
        // Clears the lot dialog's handler, then sets it to fill Lotes only when the case gives an
        // answer.
        const auto responde = [this](const char* l) {
            lotes->alMostrar = nullptr;
            if (l) {
                const QString respuesta = QString::fromLatin1(l);
                lotes->alMostrar = [respuesta](LotesDePrueba& d) { d.Lotes = respuesta; };
            }
        };
        responde(c.lotesPrimera);
        tipea(r, QString::fromLatin1(c.primera), 13);
        // The first quantity must pass validation; if it fails, the last message is printed.
        ASSERT_FALSE(*ctx.mError) << op->ultimoMensaje().toStdString();
        ASSERT_EQ(g1.TextMatrix(r, G::cCantidad).toStdString(), c.primera);
        EXPECT_EQ(g1.TextMatrix(r, G::cCantUdVta).toStdString(), c.udsVenta);
        const std::string fila = celdas(r);
        const std::string consolidado = consolidadas();

        responde(c.lotesSegunda);
        // Esc after a different quantity, and for PINT-020 a third lot in the dialog's answer:
        // none of it may reach the row or g2.
        tipea(r, QString::fromLatin1(c.segunda), 27);
        EXPECT_FALSE(*ctx.mError);
        EXPECT_TRUE(txtEdit1.isHidden());
        EXPECT_EQ(celdas(r), fila);
        EXPECT_EQ(consolidadas(), consolidado);
    }
    // No message box may appear in any case.
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
}

// ---- lookup ----

class Consulta : public PruebaRecepcion {
protected:
    void SetUp() override
    {
        PruebaRecepcion::SetUp();
        // enters records the index of each box that the lookup commits.
        ctx.TxtFields_KeyDown = [this](int i) { enters << i; };
    }
    void TearDown() override
    {
        // Busqueda is static, so it is reset here to keep one test's stub out of the next.
        ConsultaCampo::Busqueda = nullptr;
        PruebaRecepcion::TearDown();
    }
    QList<int> enters;
    ConsultaCampo consulta{ctx};
};

TEST_F(Consulta, SinTagNoHaceNada)
{
    *ctx.mTexto = ctx.Caja(QStringLiteral("NUMERO"));
    // NUMERO and the floating editor have no lookup: nothing is requested or committed.
    consulta.CmdConsultar();
    *ctx.mTexto = &txtEdit1;
    consulta.CmdConsultar();
    EXPECT_TRUE(enters.isEmpty());
}

TEST_F(Consulta, ProveedorYDepositoPorSuTabla)
{
    QStringList pedidos;
    // The stub records each table/field request. It returns a padded code only for the supplier
    // list; the empty answer for the depot stands for a list closed without a choice.
    ConsultaCampo::Busqueda = [&](const QString& sql, const QString& campo) {
        pedidos << sql + QLatin1Char('/') + campo;
        return sql == QLatin1String("VT_PROVEEDORES") ? QStringLiteral(" PRV002 ") : QString();
    };
    *ctx.mTexto = ctx.Caja(QStringLiteral("Cuenta"));
    consulta.CmdConsultar();
    // The supplier is written trimmed and committed once, with index 0; the depot keeps its 1 and
    // is not committed.
    EXPECT_EQ(ctx.Texto(QStringLiteral("Cuenta")), QStringLiteral("PRV002"));
    // The depot list closed without a choice: the box keeps its value and is not committed.
    ctx.setTexto(QStringLiteral("IdDeposito"), QStringLiteral("1"));
    *ctx.mTexto = ctx.Caja(QStringLiteral("IdDeposito"));
    consulta.CmdConsultar();
    EXPECT_EQ(ctx.Texto(QStringLiteral("IdDeposito")), QStringLiteral("1"));
    EXPECT_EQ(pedidos, (QStringList{QStringLiteral("VT_PROVEEDORES/CODIGO"), QStringLiteral("V_TA_DEPOSITO/IDDEPOSITO")}));
    EXPECT_EQ(enters, (QList<int>{0}));
}

// Every lookup by its tag: a choice is written trimmed and committed; a list
// closed without one (nothing, or only blanks, given back) changes nothing.
TEST_F(Consulta, CerradaSinElegirNoCambiaNada)
{
    struct Caso {
        const char* tag;
        const char* pedido;
    };
    // The expected table and field for each tag. The first two tags are written in a different
    // case from the table in their expected request.
    const Caso casos[] = {
        {"vt_proveedores", "VT_PROVEEDORES/CODIGO"},     {"V_TA_Deposito", "V_TA_DEPOSITO/IDDEPOSITO"},
        {"V_TA_MotivoStock", "V_TA_MotivoStock/IDMOTIVOSTOCK"}, {"MV_INVENTARIOS", "MV_INVENTARIOS/IdInventario"},
    };
    CajaTexto* caja = ctx.Caja(QStringLiteral("Cuenta"));
    for (const Caso& c : casos) {
        // An empty or all-blank answer counts as no choice: the box keeps ANTES and nothing is
        // committed.
        for (const QString& devuelto : {QString(), QStringLiteral("   ")}) {
            SCOPED_TRACE(std::string(c.tag) + " '" + devuelto.toStdString() + "'");
            QStringList pedidos;
            ConsultaCampo::Busqueda = [&](const QString& sql, const QString& campo) {
                pedidos << sql + QLatin1Char('/') + campo;
                return devuelto;
            };
            enters.clear();
            caja->setTag(QString::fromLatin1(c.tag));
            caja->setText(QStringLiteral("ANTES"));
            *ctx.mTexto = caja;
            consulta.CmdConsultar();
            EXPECT_EQ(pedidos, QStringList{QString::fromLatin1(c.pedido)});
            EXPECT_EQ(caja->Text(), QStringLiteral("ANTES"));
            EXPECT_TRUE(enters.isEmpty());
        }
        // A padded choice is written trimmed and commits the box's own index.
        ConsultaCampo::Busqueda = [](const QString&, const QString&) { return QStringLiteral(" ELEGIDO "); };
        enters.clear();
        consulta.CmdConsultar();
        EXPECT_EQ(caja->Text(), QStringLiteral("ELEGIDO"));
        EXPECT_EQ(enters, QList<int>{caja->Index()});
    }
    // The calendar cancelled: the date stays, nothing is committed.
    CajaTexto* fecha = ctx.Caja(QStringLiteral("FECHA"));
    fecha->setText(QStringLiteral("01/12/2026"));
    // cancelaCalendario makes the calendar close without a date.
    op->cancelaCalendario();
    enters.clear();
    *ctx.mTexto = fecha;
    consulta.CmdConsultar();
    EXPECT_EQ(fecha->Text(), QStringLiteral("01/12/2026"));
    EXPECT_TRUE(enters.isEmpty());
}

TEST_F(Consulta, OrdenLlenaLasTresCajas)
{
    QString sentencia;
    ConsultaCampo::Busqueda = [&](const QString& sql, const QString&) {
        sentencia = sql;
        return QStringLiteral("000100001234X");
    };
    *ctx.mTexto = ctx.Caja(QStringLiteral("NRO"));
    // The order lookup lists the latest 1000 OC vouchers. The chosen 13-character id is split
    // 4-8-1 into SUC, NRO and LTR, and box 7 is committed.
    consulta.CmdConsultar();
    EXPECT_EQ(sentencia, QStringLiteral("SELECT TOP 1000 FECHA, TC, IDCOMPROBANTE, CUENTA FROM C_MV_CPTE  with(nolock) "
                                        "WHERE TC ='OC' ORDER BY IDCOMPROBANTE DESC"));
    EXPECT_EQ(ctx.Texto(QStringLiteral("SUC")), QStringLiteral("0001"));
    EXPECT_EQ(ctx.Texto(QStringLiteral("NRO")), QStringLiteral("00001234"));
    EXPECT_EQ(ctx.Texto(QStringLiteral("LTR")), QStringLiteral("X"));
    EXPECT_EQ(enters, QList<int>{7});
    // Closed without a choice: the boxes keep their texts, and are not committed.
    ConsultaCampo::Busqueda = [](const QString&, const QString&) { return QString(); };
    // An empty answer leaves all three boxes unchanged, and enters gains nothing.
    consulta.CmdConsultar();
    EXPECT_EQ(ctx.Texto(QStringLiteral("NRO")), QStringLiteral("00001234"));
    EXPECT_EQ(enters.size(), 1);
}

TEST_F(Consulta, FechaDelCalendario)
{
    op->respondeCalendario(QDate(2026, 12, 1));
    *ctx.mTexto = ctx.Caja(QStringLiteral("FECHA"));
    // The chosen date is written as dd/MM/yyyy and box 3 is committed.
    consulta.CmdConsultar();
    EXPECT_EQ(ctx.Texto(QStringLiteral("FECHA")), QStringLiteral("01/12/2026"));
    EXPECT_EQ(enters, QList<int>{3});
}

// ---- splitter ----

TEST(DivisorListas, LimitesYDisposicion)
{
    // The expected figures fit top = 2835 + y, kept between 1500 and altoTab - 1500, with the
    // lower bound winning, as the 2800 case shows. List 1 is top - 600, the title and button sit
    // at top - 250, the bar at top - 350, and list 2 is altoTab - top - 350.
    struct Caso {
        double altoTab;
        float y;
        double top, alto1, alto2, titulo, barra;
    } casos[] = {
        {5445, 300, 3135, 2535, 1960, 2885, 2785},
        {5445, 10000, 3945, 3345, 1150, 3695, 3595},
        {5445, -10000, 1500, 900, 3595, 1250, 1150},
        {2800, 0, 1500, 900, 950, 1250, 1150},
    };
    for (const Caso& c : casos) {
        DivisorListas d;
        DivisorListas::Medidas m;
        m.altoTab = c.altoTab;
        m.anchoTab = 13335;
        m.anchoTitulo1 = 13235;
        m.topLista2 = 2835;
        d.MouseDown();
        EXPECT_TRUE(d.MouseUp(m, c.y));
        EXPECT_EQ(m.topLista2, c.top);
        EXPECT_EQ(m.altoLista1, c.alto1);
        EXPECT_EQ(m.altoLista2, c.alto2);
        EXPECT_EQ(m.topTitulo2, c.titulo);
        EXPECT_EQ(m.topBoton, c.titulo);
        EXPECT_EQ(m.topBarra, c.barra);
        // The bar and the lower title both take the upper title's width, 13235.
        EXPECT_EQ(m.anchoBarra, 13235);
        EXPECT_EQ(m.anchoTitulo2, 13235);
        // The release ends the move, so MoviendoNivel is false again.
        EXPECT_FALSE(d.MoviendoNivel());
    }
    // A tab lower than 1850 twips: the lower list's height cannot be negative.
    DivisorListas d;
    DivisorListas::Medidas m;
    m.altoTab = 1800;
    m.topLista2 = 2835;
    m.altoLista2 = 777;
    d.MouseDown();
    // With altoTab 1800 the top becomes 1500, and list 2 would get 1800 - 1500 - 350 = -50. So
    // alto2Valido is false and altoLista2 keeps 777.
    d.MouseUp(m, 0);
    EXPECT_FALSE(m.alto2Valido);
    EXPECT_EQ(m.altoLista2, 777);
    // A release without a press changes nothing.
    DivisorListas sinPresion;
    DivisorListas::Medidas n;
    n.topLista2 = 2835;
    // MouseUp without a MouseDown returns false and leaves the measures as they were.
    EXPECT_FALSE(sinPresion.MouseUp(n, 300));
    EXPECT_EQ(n.topLista2, 2835);
}

// ---- the received quantity kept by the database ----

class Recepcionado : public PruebaRecepcion {};

// RECEPCIONADO on the order lines follows the stock rows whose origin is the order, through
// inserts, cancellations and deletes.
TEST_F(Recepcionado, SigueALasFilasDeStockDeLaOrden)
{
    // Reads RECEPCIONADO of one line of order 102X, chosen by SECUENCIA.
    auto recibido = [&](int secuencia) {
        return valor(QStringLiteral("SELECT RECEPCIONADO FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000102X' AND "
                                    "SECUENCIA = %1")
                         .arg(secuencia))
            .toDouble();
    };
    const QString alta = QStringLiteral(
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, IdUnidad, Cantidad, "
        "Tc_Origen, IdComprobante_Origen, Anulado) VALUES ('IR  ', '%1', 1, 1, 'TORN-001', 'UN', %2, 'OC', "
        "'000100000102X', 0)");
    ASSERT_TRUE(ejecuta(alta.arg(QStringLiteral("000100000007X")).arg(170)));
    EXPECT_EQ(recibido(1), 150.0);
    EXPECT_EQ(recibido(2), 20.0);
    ASSERT_TRUE(ejecuta(alta.arg(QStringLiteral("000100000008X")).arg(40)));
    EXPECT_EQ(recibido(2), 60.0);   // the last line takes the excess
    // Marking the second report Anulado takes its 40 off again.
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MV_STOCK SET Anulado = 1 WHERE IdComprobante = '000100000008X'")));
    EXPECT_EQ(recibido(2), 20.0);
    // Deleting the first report's row brings both lines back to 0.
    ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdComprobante = '000100000007X'")));
    EXPECT_EQ(recibido(1), 0.0);
    EXPECT_EQ(recibido(2), 0.0);
    // Rows of other kinds or origins do not count.
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, IdArticulo, "
                                       "IdUnidad, Cantidad, Tc_Origen, IdComprobante_Origen) VALUES ('AJP ', "
                                       "'000100000009X', 1, 1, 'TORN-001', 'UN', 5, 'OC', '000100000102X')")));
    EXPECT_EQ(recibido(1), 0.0);
}
