// Unit equivalences are looked up once per load: a later load of the same
// loader sees the table as it is then.
#include "PruebaRecepcion.h"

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
