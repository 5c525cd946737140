// The received quantity of an order line follows every counting stock row of
// its order, those already stored when the database was built included, row
// by row as a long report goes in.
#include "PruebaRecepcion.h"

namespace {

class RecepcionadoTotal : public PruebaRecepcion {
protected:
    double recibido(const QString& orden, int secuencia)
    {
        return valor(QStringLiteral("SELECT RECEPCIONADO FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '%1' AND "
                                    "SECUENCIA = %2")
                         .arg(orden)
                         .arg(secuencia))
            .toDouble();
    }
    bool alta(const QString& informe, int secuencia, const QString& orden, const QString& cantidad,
              int anulado = 0)
    {
        return ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, "
                                      "IdArticulo, IdUnidad, Cantidad, Tc_Origen, IdComprobante_Origen, Anulado) "
                                      "VALUES ('IR  ', '%1', 1, %2, 'torn-001', 'un', %3, 'OC', '%4', %5)")
                           .arg(informe)
                           .arg(secuencia)
                           .arg(cantidad, orden)
                           .arg(anulado));
    }
};

TEST_F(RecepcionadoTotal, CuentaLasFilasQueYaEstabanEnLaBase)
{
    // The demo's order 80 already has 40 received by a stored report.
    ASSERT_TRUE(alta(QStringLiteral("000100000050X"), 1, QStringLiteral("000100000080X"), QStringLiteral("5")));
    EXPECT_EQ(recibido(QStringLiteral("000100000080X"), 1), 45.0);
    ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdComprobante = '000100000050X'")));
    EXPECT_EQ(recibido(QStringLiteral("000100000080X"), 1), 40.0);
}

TEST_F(RecepcionadoTotal, MuchasFilasDecimalesYCambiosDeOrden)
{
    const QString orden = QStringLiteral("000100000102X");   // lines of 150 and 50
    // 1,000 rows of 0.1 (case and blanks of the codes aside): 100 received, no drift.
    ASSERT_TRUE(ejecuta(QStringLiteral("BEGIN")));
    for (int i = 1; i <= 1000; ++i)
        ASSERT_TRUE(alta(QStringLiteral("000100000060X"), i, orden, QStringLiteral("0.1")));
    ASSERT_TRUE(ejecuta(QStringLiteral("COMMIT")));
    EXPECT_EQ(recibido(orden, 1), 100.0);
    EXPECT_EQ(recibido(orden, 2), 0.0);
    // An annulled row and a negative one.
    ASSERT_TRUE(alta(QStringLiteral("000100000061X"), 1, orden, QStringLiteral("500"), 1));
    EXPECT_EQ(recibido(orden, 1), 100.0);
    ASSERT_TRUE(alta(QStringLiteral("000100000062X"), 1, orden, QStringLiteral("-30")));
    EXPECT_EQ(recibido(orden, 1), 70.0);
    // A row moved to another order leaves the first and counts for the second.
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MV_STOCK SET IdComprobante_Origen = '000100000101X', Cantidad = 2 "
                                       "WHERE IdComprobante = '000100000062X'")));
    EXPECT_EQ(recibido(orden, 1), 100.0);
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(RECEPCIONADO) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                   "'000100000101X' AND IDARTICULO = 'TORN-001'"))
                  .toDouble(),
              2.0);
    // Below zero the lines show nothing, and the total still counts what comes back.
    ASSERT_TRUE(alta(QStringLiteral("000100000063X"), 1, orden, QStringLiteral("-150")));
    EXPECT_EQ(recibido(orden, 1), 0.0);
    ASSERT_TRUE(alta(QStringLiteral("000100000064X"), 1, orden, QStringLiteral("60")));
    EXPECT_EQ(recibido(orden, 1), 10.0);
}

} // namespace
