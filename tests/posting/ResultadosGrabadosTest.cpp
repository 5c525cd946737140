// What a saved receiving report stores: quantities, amounts and business unit
// of its rows, whatever the order lines carry besides the articles.
#include "PruebaRecepcion.h"
#include "platform/AvisoError.h"

#include "posting/CargaOrdenesDetalle.h"
#include "posting/EditorCelda.h"
#include "posting/GrabacionInforme.h"
#include "posting/ScriptRecepcion.h"
#include "posting/ValidacionCampo.h"
#include "posting/ValidacionInforme.h"

#include "platform/VB.h"

using G = GrillasDetalle;

class ResultadosGrabados : public PruebaRecepcion {
protected:
    void carga(const QString& idOrden)
    {
        header(QStringLiteral("Cuenta"), QString());
        orden(idOrden);
        G::FormateaGrillas(g1, g2, false);
        ASSERT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
    }

    // Saves the report, leaving short orders open.
    void graba()
    {
        op->respondeMsgBox(vb::vbYes);   // the number
        op->respondeMsgBox(vb::vbNo);    // finalize the short orders?
        GrabacionInforme(ctx).ActualizarDatos();
        ASSERT_FALSE(*ctx.mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    }

    QVariant v(const QString& sql) { return valor(sql); }
    double d(const QString& sql) { return valor(sql).toDouble(); }

    static QString informe() { return QStringLiteral(" rtrim(TC) = 'IR' AND IdComprobante = '000100000002X' "); }
};

// A base quantity whose unit equivalence could not be read is not stored in
// the line's unit: the save stops at its own box and stores nothing.
TEST_F(ResultadosGrabados, EquivalenciaQueNoSePudoLeerNoSeGraba)
{
    carga(QStringLiteral("000200000202B"));
    const int r = fila(QStringLiteral("LAMP-LED"));
    ASSERT_GT(r, 0);
    g1.setTextMatrix(r, G::cCantidad, QStringLiteral("2"));   // boxes, stored in units
    ASSERT_TRUE(rompeLectura(QStringLiteral("S_TA_EQUIV"), QStringLiteral("Coeficiente"),
                             QStringLiteral("IdArticulo = 'LAMP-LED'")));
    op->respondeMsgBox(vb::vbYes);     // the number
    op->respondeMsgBox(vb::vbAbort);   // the data access's
    op->respondeMsgBox(vb::vbAbort);   // the equivalence lookup's
    op->respondeMsgBox(vb::vbAbort);   // the save's
    GrabacionInforme(ctx).ActualizarDatos();
    EXPECT_TRUE(*ctx.mError);
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(op->pendientes(), 0);
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE") + informe()).toInt(), 0);
    EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT RECEPCIONADO FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000200000202B'")),
                     0.0);
}

// A line's base unit that could not be read is not stored empty: the save
// stops at its own box and stores nothing. (The orders' accounts are one read
// of the save, below.)
TEST_F(ResultadosGrabados, DatoQueNoSePudoLeerNoSeGraba)
{
    const struct {
        const char* que;
        const char* antes;     // run before the load
        const char* tabla;     // then made unreadable
        const char* columna;
        const char* condicion;
    } casos[] = {
        // A code with a leading blank escapes the order's one read of base units.
        {"la unidad base del artículo LAMP-LED",
         "UPDATE C_MV_CPTEINSUMOS SET IDARTICULO = ' LAMP-LED' WHERE IDCOMPROBANTE = '000200000202B'", "V_MA_ARTICULOS",
         "DESCRIPCION", "IDARTICULO = 'LAMP-LED'"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.que);
        TearDown();
        SetUp();
        if (*caso.antes) {
            ASSERT_TRUE(ejecuta(QString::fromUtf8(caso.antes)));
        }
        carga(QStringLiteral("000200000202B"));
        const int r = fila(QStringLiteral("LAMP-LED"));
        ASSERT_GT(r, 0);
        g1.setTextMatrix(r, G::cCantidad, QStringLiteral("2"));
        ASSERT_TRUE(rompeLectura(QString::fromLatin1(caso.tabla), QString::fromLatin1(caso.columna),
                                 QString::fromLatin1(caso.condicion)));
        op->respondeMsgBox(vb::vbYes);     // the number
        op->respondeMsgBox(vb::vbAbort);   // the data access's
        op->respondeMsgBox(vb::vbAbort);   // the lookup's
        op->respondeMsgBox(vb::vbAbort);   // the save's
        GrabacionInforme(ctx).ActualizarDatos();
        EXPECT_TRUE(*ctx.mError);
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(op->pendientes(), 0);
        EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("No se pudo leer ") + QString::fromUtf8(caso.que)))
            << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE") + informe()).toInt(), 0);
    }
}

// A read of the save that did not open stops the save at its own box, which
// names the read's cause (never "objeto está cerrado"), and nothing is stored.
TEST_F(ResultadosGrabados, LecturaDeLaGrabacionQueFallaNombraSuCausa)
{
    const struct {
        const char* tabla;
        const char* columna;
    } casos[] = {
        {"C_MV_CPTEINSUMOS", "Costo"},       // the orders' lines
        {"V_MA_ARTICULOS", "IdUnidad"},      // the articles' base units
        {"C_MV_CPTE", "CUENTA"},             // the orders' supplier accounts and concepts
        {"C_MV_CPTE", "COMENTARIOS"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.tabla) + "." + caso.columna);
        TearDown();
        SetUp();
        LvwOC.ListItemsClear();
        carga(QStringLiteral("000200000202B"));
        const int r = fila(QStringLiteral("LAMP-LED"));
        ASSERT_GT(r, 0);
        g1.setTextMatrix(r, G::cCantidad, QStringLiteral("2"));
        ASSERT_TRUE(rompeLectura(QString::fromLatin1(caso.tabla), QString::fromLatin1(caso.columna),
                                 caso.tabla == std::string("V_MA_ARTICULOS")
                                     ? QStringLiteral("IDARTICULO = 'LAMP-LED'")
                                     : QStringLiteral("IDCOMPROBANTE = '000200000202B'")));
        op->respondeMsgBox(vb::vbYes);   // the number
        for (int i = 0; i < 4; ++i)
            op->respondeMsgBox(vb::vbAbort);   // the data access's, a lookup's, the save's
        GrabacionInforme(ctx).ActualizarDatos();
        EXPECT_TRUE(*ctx.mError);
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
        for (const QString& m : op->mensajes())
            EXPECT_FALSE(m.contains(QStringLiteral("cerrado"))) << m.toStdString();
        EXPECT_TRUE(op->ultimoMensaje().contains(AvisoError::Texto(AvisoError::Motivo::Desconocido))
                    || op->ultimoMensaje().contains(QStringLiteral("No se pudo leer")))
            << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE") + informe()).toInt(), 0);
    }

    // One order's concept, as the window reads it.
    TearDown();
    SetUp();
    ASSERT_TRUE(rompeLectura(QStringLiteral("C_MV_CPTE"), QStringLiteral("COMENTARIOS"),
                             QStringLiteral("IDCOMPROBANTE = '000200000202B'")));
    op->respondeMsgBox(vb::vbAbort);   // the data access's
    try {
        const QString concepto = ScriptRecepcion::ConceptoDeOrden(QStringLiteral("000200000202B"));
        ADD_FAILURE() << "concepto leído: " << concepto.toStdString();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Description, AvisoError::Texto(AvisoError::Motivo::Desconocido)) << e.Description.toStdString();
    }
    EXPECT_EQ(op->pendientes(), 0);
}

// A plain article whose order line carries a serial or lot text is received
// whole: the text is no serial number or lot the operator gave.
TEST_F(ResultadosGrabados, SerieOLoteDeLaOrdenNoPartenUnArticuloSinEllos)
{
    const struct {
        const char* serie;
        const char* lote;
    } casos[] = {{"'A12-70'", "NULL"}, {"NULL", "'L-77'"}, {"'A12-70'", "'L-77'"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.serie) + " / " + caso.lote);
        TearDown();
        SetUp();
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET nro_serie = %1, nro_lote = %2 "
                                           "WHERE IDCOMPROBANTE = '000100000101X' AND IDARTICULO = 'TORN-001'")
                                .arg(QLatin1String(caso.serie), QLatin1String(caso.lote))));
        carga(QStringLiteral("000100000101X"));
        const int r = fila(QStringLiteral("TORN-001"));
        ASSERT_GT(r, 0);
        g1.setTextMatrix(r, G::cCantidad, QStringLiteral("100"));
        graba();
        const QString torn = informe() + QStringLiteral(" AND IdArticulo = 'TORN-001'");
        EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE") + torn).toInt(), 1);
        EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT Cantidad FROM V_MV_STOCK WHERE") + torn), 100.0);
        EXPECT_TRUE(v(QStringLiteral("SELECT NroSerie FROM V_MV_STOCK WHERE") + torn).isNull());
        EXPECT_TRUE(v(QStringLiteral("SELECT NroLote FROM V_MV_STOCK WHERE") + torn).isNull());
        EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT RECEPCIONADO FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                          "'000100000101X' AND IDARTICULO = 'TORN-001'")),
                         100.0);
    }
}

// An article's order line may carry lot and serial texts: only the list the
// article asks for is posted, as the check before saving reads the line. A
// lot article posts its lots, one row per lot, with no serial; a serial
// article its serials with no lot; a perishable one its date with no serial.
TEST_F(ResultadosGrabados, SoloSePostaLaListaQueElArticuloPide)
{
    const struct {
        const char* orden;
        const char* articulo;
        const char* lote;       // the order line's nro_lote
        const char* serie;      // and nro_serie
        const char* cantidad;
        const char* columna11;  // typed into the line (nullptr: as loaded)
        const char* columna12;
        int filas;
        const char* lotes;      // stored, in order ("" none)
        const char* series;
    } casos[] = {
        {"000100000103A", "PINT-020", "'|L-1|L-2|'", "'A12-70'", "2", nullptr, nullptr, 2, "L-1,L-2", ""},
        {"000100000103A", "TALA-500", "'L-77'", "NULL", "2", nullptr, "|S1|S2|", 2, "", "S1,S2"},
        {"000100000101X", "ADHE-001", "NULL", "'A12-70'", "5", "20271231", nullptr, 1, "20271231", ""},
    };
    for (const auto& c : casos)
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET nro_lote = %1, nro_serie = %2 "
                                           "WHERE IDCOMPROBANTE = '%3' AND IDARTICULO = '%4'")
                                .arg(QLatin1String(c.lote), QLatin1String(c.serie), QLatin1String(c.orden),
                                     QLatin1String(c.articulo))));
    orden(QStringLiteral("000100000101X"));
    carga(QStringLiteral("000100000103A"));
    for (const auto& c : casos) {
        const int r = fila(QString::fromLatin1(c.articulo));
        ASSERT_GT(r, 0) << c.articulo;
        g1.setTextMatrix(r, G::cCantidad, QString::fromLatin1(c.cantidad));
        if (c.columna11)
            g1.setTextMatrix(r, G::cNroLote, QString::fromLatin1(c.columna11));
        if (c.columna12)
            g1.setTextMatrix(r, G::cNroSerie, QString::fromLatin1(c.columna12));
    }
    // The check passes the lines as they stand.
    *ctx.mGrabando = true;
    ValidacionCampo campo(ctx);
    ASSERT_TRUE(ValidacionInforme(ctx, campo).Datosvalidos()) << op->ultimoMensaje().toStdString();
    EXPECT_EQ(lotes->abiertos, 0);
    graba();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.articulo);
        const QString filas = QStringLiteral(" FROM V_MV_STOCK WHERE") + informe() + QStringLiteral(" AND IdArticulo = '")
                              + QString::fromLatin1(c.articulo) + QStringLiteral("'");
        EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*)") + filas).toInt(), c.filas);
        EXPECT_EQ(v(QStringLiteral("SELECT COALESCE(group_concat(rtrim(NroLote), ','), '') FROM (SELECT NroLote")
                    + filas + QStringLiteral(" ORDER BY Secuencia)"))
                      .toString()
                      .toStdString(),
                  c.lotes);
        EXPECT_EQ(v(QStringLiteral("SELECT COALESCE(group_concat(rtrim(NroSerie), ','), '') FROM (SELECT NroSerie")
                    + filas + QStringLiteral(" ORDER BY Secuencia)"))
                      .toString()
                      .toStdString(),
                  c.series);
        EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT SUM(Cantidad)") + filas), vb::CDbl(QString::fromLatin1(c.cantidad)));
    }
}

// Esc on a retyped quantity: the report stores the quantity the cell keeps
// with its own sale units (50 KG = 2 boxes of 25 kg, not the 4 of the 100 dropped).
TEST_F(ResultadosGrabados, EscGrabaLasUnidadesDeVentaDeLaCantidadQueQueda)
{
    carga(QStringLiteral("000100000101X"));
    const int r = fila(QStringLiteral("CLAV-200"));
    ASSERT_GT(r, 0);
    ValidacionCampo campo(ctx);
    ctx.CampoValida = [&](CajaTexto& t) { campo.CampoValida(t); };
    EditorCelda editor(ctx);
    txtEdit1.hide();
    for (const auto& [texto, tecla] : {std::pair{"50", 13}, std::pair{"100", 27}}) {
        g1.MueveA(r, G::cCantidad);
        editor.MsflexGridEdt(g1, txtEdit1, texto[0]);
        txtEdit1.setText(QString::fromLatin1(texto));
        editor.EditorKeyDown(g1, txtEdit1, tecla);
    }
    ASSERT_EQ(g1.TextMatrix(r, G::cCantidad), QStringLiteral("50"));
    graba();
    const QString clavo = informe() + QStringLiteral(" AND IdArticulo = 'CLAV-200'");
    EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT Cantidad FROM V_MV_STOCK WHERE") + clavo), 50.0);
    EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT CantidadUD FROM V_MV_STOCK WHERE") + clavo), 2.0);
    EXPECT_EQ(v(QStringLiteral("SELECT rtrim(IdUnidadBase) FROM V_MV_STOCK WHERE") + clavo).toString(),
              QStringLiteral("CAJ"));
}

// A quantity that reaches the cell without being accepted (refused while the
// focus moved away, or still in the editor when Grabar is pressed) is stored
// with its own sale units: 50 KG = 2 boxes of 25 kg, not the 1,6 of the 40
// typed before it, and the consolidated quantity is that of the cell.
class CantidadSinAceptar : public ResultadosGrabados, public ::testing::WithParamInterface<bool> {};

TEST_P(CantidadSinAceptar, GrabaSusUnidadesDeVenta)
{
    const bool FocoAfueraRechazada = GetParam();
    {
        // A perishable line whose date is already given: a cancelled date refuses the new quantity.
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PERECEDERO = 1 WHERE rtrim(IDARTICULO) = 'CLAV-200'")));
        carga(QStringLiteral("000100000101X"));
        const int r = fila(QStringLiteral("CLAV-200"));
        ASSERT_GT(r, 0);
        ValidacionCampo campo(ctx);
        ctx.CampoValida = [&](CajaTexto& t) { campo.CampoValida(t); };
        EditorCelda editor(ctx);
        // The window commits the editor when the grid's cell is left.
        QObject::connect(&g1, &MSFlexGrid::LeaveCell, &g1, [this] { EditorCelda::Confirma(g1, txtEdit1); });
        txtEdit1.hide();
        dialogos->vencimientos = {QStringLiteral("31/12/2027")};
        g1.MueveA(r, G::cCantidad);
        editor.MsflexGridEdt(g1, txtEdit1, '4');
        txtEdit1.setText(QStringLiteral("40"));
        editor.EditorKeyDown(g1, txtEdit1, 13);
        ASSERT_EQ(g1.TextMatrix(r, G::cCantUdVta), QStringLiteral("1,60"));

        g1.MueveA(r, G::cCantidad);
        editor.MsflexGridEdt(g1, txtEdit1, '5');
        txtEdit1.setText(QStringLiteral("50"));
        if (FocoAfueraRechazada) {
            // The box's Validate as the focus leaves it, then the grid's focus commit.
            campo.CampoValida(txtEdit1);
            ASSERT_TRUE(*ctx.mError);
            EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("Fecha de Vencimiento incorrecta"));
            EditorCelda::Confirma(g1, txtEdit1);
            ASSERT_EQ(g1.TextMatrix(r, G::cCantidad), QStringLiteral("50"));
        }
        *ctx.mGrabando = true;
        ASSERT_TRUE(ValidacionInforme(ctx, campo).Datosvalidos()) << op->ultimoMensaje().toStdString();
        EXPECT_EQ(g1.TextMatrix(r, G::cCantidad), QStringLiteral("50"));
        EXPECT_EQ(g1.TextMatrix(r, G::cCantUdVta), QStringLiteral("2,00"));
        const int k = [&] {
            for (int i = 1; i < g2.Rows(); ++i)
                if (vb::Trim(g2.TextMatrix(i, G::kCodigo)) == QLatin1String("CLAV-200"))
                    return i;
            return -1;
        }();
        ASSERT_GT(k, 0);
        EXPECT_EQ(g2.TextMatrix(k, G::kCantidad), QStringLiteral("50"));
        graba();
        const QString clavo = informe() + QStringLiteral(" AND IdArticulo = 'CLAV-200'");
        EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT Cantidad FROM V_MV_STOCK WHERE") + clavo), 50.0);
        EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT CantidadUD FROM V_MV_STOCK WHERE") + clavo), 2.0);
    }
}
// Refused while the focus moved away, or still in the editor when Grabar is pressed.
INSTANTIATE_TEST_SUITE_P(Caminos, CantidadSinAceptar, ::testing::Values(true, false));

// Sale units typed on a weighed line and refused as the focus moved away
// reach the cell too: the check before saving refuses them as their rule
// does, before anything is posted.
TEST_F(ResultadosGrabados, UnidadesDeVentaRechazadasNoSeGraban)
{
    carga(QStringLiteral("000100000101X"));
    const int r = fila(QStringLiteral("CLAV-200"));
    ASSERT_GT(r, 0);
    ValidacionCampo campo(ctx);
    ctx.CampoValida = [&](CajaTexto& t) { campo.CampoValida(t); };
    EditorCelda editor(ctx);
    const struct {
        int columna;
        const char* texto;
        int tecla;   // 0: the focus moves away, the grid then takes it back
    } pasos[] = {{G::cCantidad, "40", 13}, {G::cCantUdVta, "-5", 0}};
    for (const auto& p : pasos) {
        g1.MueveA(r, p.columna);
        editor.MsflexGridEdt(g1, txtEdit1, p.texto[0]);
        txtEdit1.setText(QString::fromLatin1(p.texto));
        if (p.tecla) {
            editor.EditorKeyDown(g1, txtEdit1, p.tecla);
        } else {
            campo.CampoValida(txtEdit1);
            EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("La cantidad debe ser mayor a 0."));
            EditorCelda::Confirma(g1, txtEdit1);
        }
    }
    ASSERT_EQ(g1.TextMatrix(r, G::cCantUdVta), QStringLiteral("-5"));
    *ctx.mGrabando = true;
    const qsizetype antes = op->mensajes().size();
    EXPECT_FALSE(ValidacionInforme(ctx, campo).Datosvalidos());
    EXPECT_EQ(op->mensajes().mid(antes), QStringList{QStringLiteral("La cantidad debe ser mayor a 0.\r\nCLAV-200 - "
                                                                    "Clavo punta París 2\" a granel (Orden de Compra "
                                                                    "000100000101X)")});
    EXPECT_EQ(g1.Row(), r);
}

// Two lines of one article that the loader keeps apart (here by lot) each
// carry their own line's amounts; together the order's.
TEST_F(ResultadosGrabados, LineasSeparadasPorLaCargaLlevanSusImportes)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET nro_lote = 'L-' || SECUENCIA WHERE IDCOMPROBANTE = "
                                       "'000100000102X' AND IDARTICULO = 'TORN-001'")));
    carga(QStringLiteral("000100000102X"));
    const int a = fila(QStringLiteral("TORN-001"));
    const int b = fila(QStringLiteral("TORN-001"), a);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    g1.setTextMatrix(a, G::cCantidad, g1.TextMatrix(a, G::cPedido));
    g1.setTextMatrix(b, G::cCantidad, g1.TextMatrix(b, G::cPedido));
    graba();
    const QString torn = QStringLiteral(" AND IdArticulo = 'TORN-001'");
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE") + informe() + torn).toInt(), 2);
    EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT PrecioVenta FROM V_MV_STOCK WHERE") + informe() + torn
                       + QStringLiteral(" AND Cantidad = 150")),
                     1875.0);
    EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT PrecioVenta FROM V_MV_STOCK WHERE") + informe() + torn
                       + QStringLiteral(" AND Cantidad = 50")),
                     625.0);
    EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT SUM(Impuestos) FROM V_MV_STOCK WHERE") + informe() + torn), 525.0);
}

// A line cut into serial rows: each row its share, the rows the line's amount.
TEST_F(ResultadosGrabados, SubLineasLlevanSuParteDelImporte)
{
    carga(QStringLiteral("000100000103A"));
    const int r = fila(QStringLiteral("TALA-500"));
    ASSERT_GT(r, 0);
    g1.setTextMatrix(r, G::cCantidad, QStringLiteral("3"));
    g1.setTextMatrix(r, G::cNroSerie, QStringLiteral("|S1|S2|S3|"));
    g1.setTextMatrix(r, G::cNroLote, QString());
    graba();
    const QString tala = QStringLiteral(" AND IdArticulo = 'TALA-500'");
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE") + informe() + tala).toInt(), 3);
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE") + informe() + tala
                + QStringLiteral(" AND PrecioVenta = 45200 AND Impuestos = 9492 AND Cantidad = 1"))
                  .toInt(),
              3);
    EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT SUM(PrecioVenta) FROM V_MV_STOCK WHERE") + informe() + tala), 135600.0);
}

// Shares that do not divide evenly still add up to the line.
TEST_F(ResultadosGrabados, PartesInexactasSumanElImporteDeLaLinea)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET IMPORTE = 100, IMPUESTOS = 21 WHERE IDCOMPROBANTE "
                                       "= '000100000103A' AND IDARTICULO = 'TALA-500'")));
    carga(QStringLiteral("000100000103A"));
    const int r = fila(QStringLiteral("TALA-500"));
    ASSERT_GT(r, 0);
    g1.setTextMatrix(r, G::cCantidad, QStringLiteral("3"));
    g1.setTextMatrix(r, G::cNroSerie, QStringLiteral("|S1|S2|S3|"));
    graba();
    const QString tala = QStringLiteral(" AND IdArticulo = 'TALA-500'");
    EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT SUM(PrecioVenta) FROM V_MV_STOCK WHERE") + informe() + tala), 100.0);
    EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT SUM(Impuestos) FROM V_MV_STOCK WHERE") + informe() + tala), 21.0);
    EXPECT_NEAR(d(QStringLiteral("SELECT MAX(PrecioVenta) FROM V_MV_STOCK WHERE") + informe() + tala), 33.3333, 0.0002);
}

// An article with lots keeps posting one row per lot, as the operator gave them.
TEST_F(ResultadosGrabados, ArticuloConLotesUnaFilaPorLote)
{
    carga(QStringLiteral("000100000103A"));
    const int r = fila(QStringLiteral("PINT-020"));
    ASSERT_GT(r, 0);
    g1.setTextMatrix(r, G::cCantidad, QStringLiteral("3"));
    g1.setTextMatrix(r, G::cNroLote, QStringLiteral("|A|B|C|"));
    g1.setTextMatrix(r, G::cNroSerie, QString());
    graba();
    const QString pint = informe() + QStringLiteral(" AND IdArticulo = 'PINT-020'");
    EXPECT_EQ(v(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE") + pint + QStringLiteral(" AND Cantidad = 1"))
                  .toInt(),
              3);
    EXPECT_EQ(v(QStringLiteral("SELECT group_concat(rtrim(NroLote), ',') FROM (SELECT NroLote FROM V_MV_STOCK WHERE")
                + pint + QStringLiteral(" ORDER BY NroLote)"))
                  .toString(),
              QStringLiteral("A,B,C"));
    EXPECT_DOUBLE_EQ(d(QStringLiteral("SELECT SUM(PrecioVenta) FROM V_MV_STOCK WHERE") + pint), 385000.0);
}
