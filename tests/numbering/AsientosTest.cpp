/*
 * Checks the next entry number that Stock::ObtieneNroAsiento computes for a month, register type
 * and period. It also checks the register type that Stock::ObtieneTipoRegCont finds for a kind,
 * and the lookup of a voucher's entry by ast::ComprobanteTieneAsiento. Entries go in through the
 * fixture's asiento helper and through costo, which writes cost-centre rows in MV_ASIENTOSCCOSTO.
 * Since the number is read fresh on each call, the tests interleave inserts and calls and compare
 * each result.
 */
#include "PruebaNumeracion.h"

#include "numbering/Stock.h"
#include "numbering/ast.h"
#include "platform/VB.h"

namespace {

class AsientosTest : public PruebaNumeracion {
protected:
    // The entry number column name contains a space, so it is bracketed in the SQL.
    void costo(int mes, int numero, const QString& tipo = QStringLiteral("DV"), int periodo = 2026)
    {
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOSCCOSTO (MES_OPERATIVO, TIPO_REG, PERIODO, "
                                           "[NUMERO ASIENTO]) VALUES (%1, '%2', %3, %4)")
                                .arg(mes)
                                .arg(tipo)
                                .arg(periodo)
                                .arg(numero)));
    }
    // Defaults to month 5, type DV, period 2026, with no numbers taken in a pending batch.
    int siguiente(int mes = 5, const QString& tipo = QStringLiteral("DV"), int periodo = 2026, int enLote = 0)
    {
        return Stock::ObtieneNroAsiento(mes, periodo, tipo, enLote);
    }
};

// The next entry number looks at both entry tables.
TEST_F(AsientosTest, NumeroDeAsientoEnAmbasTablas)
{
    EXPECT_EQ(siguiente(), 1);
    asiento(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000001"), QStringLiteral("X"), 5, 57,
            QStringLiteral("DV"));
    asiento(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000002"), QStringLiteral("X"), 5, 90,
            QStringLiteral("OT"));   // another register type
    asiento(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000003"), QStringLiteral("X"), 6, 91,
            QStringLiteral("DV"));   // another month
    asiento(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000004"), QStringLiteral("X"), 5, 92,
            QStringLiteral("DV"), 2025);  // another period
    // Only entry 57 matches month 5, DV and 2026, so the next number is 58.
    EXPECT_EQ(siguiente(), 58);
    costo(5, 70);
    EXPECT_EQ(siguiente(), 58);  // the cost-centre lines do not use 58
    costo(5, 58);
    costo(5, 60);
    EXPECT_EQ(siguiente(), 71);  // 58 is taken there: past their highest
}

// Read on every call: an entry stored in between is seen, and the numbers the
// caller took for its pending batch are skipped.
TEST_F(AsientosTest, SeLeeEnCadaLlamadaYCuentaLoTomadoEnElLote)
{
    EXPECT_EQ(siguiente(), 1);
    // Numbers the caller already took for a batch are skipped: with 1 taken the result is 2, and
    // with 2 taken it is 3.
    EXPECT_EQ(siguiente(5, QStringLiteral("DV"), 2026, 1), 2);
    EXPECT_EQ(siguiente(5, QStringLiteral("DV"), 2026, 2), 3);
    asiento(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000001"), QStringLiteral("X"), 5, 10,
            QStringLiteral("DV"));
    EXPECT_EQ(siguiente(), 11);
    // Once entry 10 is stored, 11 comes back whether 0 or 3 were taken in the batch.
    EXPECT_EQ(siguiente(5, QStringLiteral("DV"), 2026, 3), 11);
}

TEST_F(AsientosTest, TipoDeRegistroVacio)
{
    asiento(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000001"), QStringLiteral("X"), 5, 20,
            QStringLiteral("    "));
    asiento(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000002"), QStringLiteral("X"), 5, 30,
            vb::Chr(255) + QStringLiteral("RS"));
    // A blank type of four spaces and an empty type both see entries 20 and 30. The entry whose
    // type starts with vb::Chr(255) is counted with the blank ones, while DV finds none and starts
    // at 1.
    EXPECT_EQ(siguiente(5, QStringLiteral("    ")), 31);
    EXPECT_EQ(siguiente(5, QString()), 31);
    EXPECT_EQ(siguiente(5, QStringLiteral("DV")), 1);
}

TEST_F(AsientosTest, TipoDeRegistroDelComprobante)
{
    // The type stays four blanks until the voucher's subdiary link and the subdiary itself both
    // exist.
    EXPECT_EQ(Stock::ObtieneTipoRegCont(QStringLiteral("IR")), QStringLiteral("    "));
    ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('IR  ', 'DV')"));
    EXPECT_EQ(Stock::ObtieneTipoRegCont(QStringLiteral("IR")), QStringLiteral("    "));  // register missing
    ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOS (CODIGO) VALUES ('DV')"));
    EXPECT_EQ(Stock::ObtieneTipoRegCont(QStringLiteral("IR")), QStringLiteral("DV"));
}

TEST_F(AsientosTest, ComprobanteTieneAsiento)
{
    QString nro = QStringLiteral("sin");
    // Without an entry the call returns false and leaves nro as it was.
    EXPECT_FALSE(ast::ComprobanteTieneAsiento(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000045"),
                                              QStringLiteral("X"), nro));
    EXPECT_EQ(nro, QStringLiteral("sin"));
    asiento(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000045"), QStringLiteral("X"), 3, 45);
    EXPECT_TRUE(ast::ComprobanteTieneAsiento(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000045"),
                                             QStringLiteral("X"), nro, QString(), true));
    // With the last argument true, nro is the month and number: month 3, number 45 gives "03 -
    // 000045".
    EXPECT_EQ(nro, QStringLiteral("03 - 000045"));
    EXPECT_FALSE(ast::ComprobanteTieneAsiento(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000045"),
                                              QStringLiteral("X"), nro, QStringLiteral("OTRA")));
    asiento(QStringLiteral("OC"), QStringLiteral("0001"), QStringLiteral("00000045"), QStringLiteral("X"));
    // The kind is matched as written: "oc" does not find the entry stored under OC.
    EXPECT_FALSE(ast::ComprobanteTieneAsiento(QStringLiteral("oc"), QStringLiteral("0001"), QStringLiteral("00000045"),
                                              QStringLiteral("X"), nro));
}

} // namespace
