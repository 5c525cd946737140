// Unit equivalences are looked up once per load: a later load of the same
// loader sees the table as it is then.
#include "PruebaRecepcion.h"
#include "platform/AvisoError.h"

#include "posting/CargaOrdenesDetalle.h"

using G = GrillasDetalle;

class EquivalenciasPorCarga : public PruebaRecepcion {};

TEST_F(EquivalenciasPorCarga, OtraCargaLeeLaTablaDeNuevo)
{
    header(QStringLiteral("Cuenta"), QStringLiteral("PRV001"));
    orden(QStringLiteral("000100000101X"));
    CargaOrdenesDetalle carga(ctx);
    G::FormateaGrillas(g1, g2, false);
    ASSERT_TRUE(carga.CargaDetalleOC());
    ASSERT_GT(fila(QStringLiteral("CLAV-200")), 0);
    EXPECT_EQ(g1.TextMatrix(fila(QStringLiteral("CLAV-200")), G::cUdsXBl), QStringLiteral("25"));
    EXPECT_EQ(g1.TextMatrix(fila(QStringLiteral("CLAV-200")), G::cTipoCoeficiente), QStringLiteral("/"));

    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE S_TA_EQUIV SET Coeficiente = 30 WHERE IdArticulo = 'CLAV-200'")));
    G::FormateaGrillas(g1, g2, false);
    ASSERT_TRUE(carga.CargaDetalleOC());
    EXPECT_EQ(g1.TextMatrix(fila(QStringLiteral("CLAV-200")), G::cUdsXBl), QStringLiteral("30"));

    // The same article in a second order of one load takes the same answer.
    orden(QStringLiteral("000100000101X"));
    G::FormateaGrillas(g1, g2, false);
    ASSERT_TRUE(carga.CargaDetalleOC());
    const int primera = fila(QStringLiteral("CLAV-200"));
    const int segunda = fila(QStringLiteral("CLAV-200"), primera);
    ASSERT_GT(segunda, primera);
    EXPECT_EQ(g1.TextMatrix(segunda, G::cUdsXBl), QStringLiteral("30"));
    EXPECT_EQ(g1.TextMatrix(segunda, G::cTipoCoeficiente), QStringLiteral("/"));
}

// A line whose unit equivalence could not be read is not loaded as if it had
// none (in the wrong unit, without a word): after the data access's and the
// lookup's boxes the load's own box names the article and the line is left
// out; Ignorar goes on with the next lines, Anular ends the load.
TEST_F(EquivalenciasPorCarga, LaQueNoSePudoLeerNoCargaLaLinea)
{
    header(QStringLiteral("Cuenta"), QStringLiteral("PRV001"));
    orden(QStringLiteral("000100000101X"));
    ASSERT_TRUE(rompeLectura(QStringLiteral("S_TA_EQUIV"), QStringLiteral("Coeficiente"),
                             QStringLiteral("IdArticulo = 'CLAV-200'")));
    struct Caso {
        int respuesta;   // at the load's box
        bool siguen;     // the lines after the nail are loaded
    };
    for (const Caso& c : {Caso{vb::vbIgnore, true}, Caso{vb::vbAbort, false}}) {
        SCOPED_TRACE(c.respuesta);
        CargaOrdenesDetalle carga(ctx);
        G::FormateaGrillas(g1, g2, false);
        op->olvida();
        op->respondeMsgBox(vb::vbAbort);   // the data access's
        op->respondeMsgBox(vb::vbAbort);   // the equivalence lookup's
        op->respondeMsgBox(c.respuesta);
        carga.CargaDetalleOC();
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(op->pendientes(), 0);
        EXPECT_TRUE(op->ultimoMensaje().contains(
            QStringLiteral("No se pudo leer la equivalencia de unidades del artículo CLAV-200 (")))
            << op->ultimoMensaje().toStdString();
        EXPECT_TRUE(op->ultimoMensaje().endsWith(AvisoError::Texto(AvisoError::Motivo::Desconocido).chopped(1)
                                                 + QStringLiteral("); la línea no se cargó.")))
            << op->ultimoMensaje().toStdString();
        EXPECT_EQ(fila(QStringLiteral("CLAV-200")), -1);
        // The consolidated grid holds only what the per-order grid holds.
        EXPECT_EQ(filaConsolidada(QStringLiteral("CLAV-200")), -1);
        EXPECT_EQ(filaConsolidada(QStringLiteral("GUAN-010")) > 0, c.siguen);
        EXPECT_GT(fila(QStringLiteral("ADHE-001")), 0);
        EXPECT_EQ(fila(QStringLiteral("GUAN-010")) > 0, c.siguen);
        EXPECT_EQ(fila(QStringLiteral("TORN-001")) > 0, c.siguen);
        EXPECT_TRUE(ctx.ClavesCarga.size() == (c.siguen ? 3 : 1)) << ctx.ClavesCarga.size();
    }

    // Reintentar, once the table reads again, loads the line with its equivalence.
    ASSERT_TRUE(lecturaSana(QStringLiteral("S_TA_EQUIV")));
    CargaOrdenesDetalle carga(ctx);
    G::FormateaGrillas(g1, g2, false);
    ASSERT_TRUE(carga.CargaDetalleOC());
    const int clavo = fila(QStringLiteral("CLAV-200"));
    ASSERT_GT(clavo, 0);
    EXPECT_EQ(g1.TextMatrix(clavo, G::cUdsXBl), QStringLiteral("25"));
}

// Of two lines of one article and unit, the one left out for its equivalence
// is left out of the consolidated row too: the row stands for the line the
// per-order grid holds, with that line's pending quantity.
TEST_F(EquivalenciasPorCarga, LaLineaQueNoSeCargoNoCuentaEnElConsolidado)
{
    header(QStringLiteral("Cuenta"), QStringLiteral("PRV001"));
    // A second line of the nails, in kilograms too, whose base unit is the kilogram.
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
        "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO, IMPORTE, IMPUESTOS, IMPORTE_S_IVA, COSTO) SELECT TC, "
        "IDCOMPROBANTE, 5, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, 'KG  ', 1, 10, 4, 31000, 6510, 3100, 3100 FROM "
        "C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000101X' AND SECUENCIA = 4")));
    orden(QStringLiteral("000100000101X"));
    // Only the equivalence of the line in boxes (CAJ per KG) cannot be read.
    ASSERT_TRUE(rompeLectura(QStringLiteral("S_TA_EQUIV"), QStringLiteral("Coeficiente"),
                             QStringLiteral("IdArticulo = 'CLAV-200'")));
    CargaOrdenesDetalle carga(ctx);
    G::FormateaGrillas(g1, g2, false);
    op->respondeMsgBox(vb::vbAbort);    // the data access's
    op->respondeMsgBox(vb::vbAbort);    // the equivalence lookup's
    op->respondeMsgBox(vb::vbIgnore);   // the load's: go on without the line
    ASSERT_TRUE(carga.CargaDetalleOC());
    EXPECT_EQ(op->pendientes(), 0);
    const int linea = fila(QStringLiteral("CLAV-200"));
    ASSERT_GT(linea, 0);
    EXPECT_EQ(fila(QStringLiteral("CLAV-200"), linea), -1);
    EXPECT_EQ(g1.TextMatrix(linea, G::cPedido), QStringLiteral("6"));
    const int consolidada = filaConsolidada(QStringLiteral("CLAV-200"));
    ASSERT_GT(consolidada, 0);
    EXPECT_EQ(g2.TextMatrix(consolidada, G::kPedido), QStringLiteral("6"));
}
