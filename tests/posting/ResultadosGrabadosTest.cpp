// What a saved receiving report stores: quantities, amounts and business unit
// of its rows, whatever the order lines carry besides the articles.
#include "PruebaRecepcion.h"

#include "posting/CargaOrdenesDetalle.h"
#include "posting/GrabacionInforme.h"
#include "posting/ScriptRecepcion.h"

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
        EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("JSON"))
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
        EXPECT_TRUE(e.Description.contains(QStringLiteral("JSON"))) << e.Description.toStdString();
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
