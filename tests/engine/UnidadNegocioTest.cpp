// The business unit on every row a posting writes: stock, journal and
// production-input rows of one voucher carry it fitted the same way.
#include "PruebaMotor.h"

namespace {

// Before each test the global business unit is set, stock postings are switched on to produce
// journal entries, and the "RV" stock motive is configured and inserted with an account.
class UnidadNegocio : public PruebaMotor {
protected:
    void SetUp() override
    {
        PruebaMotor::SetUp();
        // The stored unit is checked as "1   ", so the leading blanks of "   1" are expected to
        // end up as trailing ones, still four characters long.
        ModGlobal::gUNegocio = QStringLiteral("   1");   // the start-up default, blanks in front
        configura(QStringLiteral("AsientosXStock"), QStringLiteral("SI"));
        configura(QStringLiteral("MotivoStockVelmora"), QStringLiteral("RV"));
        // Inside SetUp a failed ASSERT stops the test before the posting runs, so a missing motive
        // row cannot pass for a posting fault.
        ASSERT_TRUE(ejecuta("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) "
                            "VALUES ('RV  ', 'Recepción de mercadería', '2.1.01')"));
    }
};

TEST_F(UnidadNegocio, StockYAsientoConElMismoAjuste)
{
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{17, QStringLiteral("10")}});
    Posteo p;
    postea(g, p);
    ASSERT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
    ASSERT_TRUE(ejecutaLote(p.sql)) << mErrorLote.toStdString();
    // At least one journal row must exist; otherwise the equal counts checked below would hold
    // with nothing posted.
    ASSERT_GT(valor("SELECT COUNT(*) FROM MV_ASIENTOS").toInt(), 0);
    EXPECT_EQ(texto("SELECT DISTINCT UNEGOCIO FROM V_MV_STOCK"), QStringLiteral("1   "));
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT Unegocio) FROM MV_ASIENTOS").toInt(), 1);
    // Every journal row must carry the same unit as the stock rows: the count of matching rows has
    // to equal the total count.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MV_ASIENTOS a WHERE a.Unegocio = (SELECT UNEGOCIO FROM V_MV_STOCK LIMIT 1)")
                  .toInt(),
              valor("SELECT COUNT(*) FROM MV_ASIENTOS").toInt());
}

TEST_F(UnidadNegocio, InsumosDeProduccionConElMismoAjuste)
{
    // ASSERT_NO_FATAL_FAILURE stops this test when the production setup itself failed.
    ASSERT_NO_FATAL_FAILURE(produccion());
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("P1"), QStringLiteral("3"));
    Posteo p;
    postea(g, p);
    ASSERT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
    ASSERT_TRUE(ejecutaLote(p.sql)) << mErrorLote.toStdString();
    // Rows of type 'PE' must exist, so the check below covers those rows as well as the line's own
    // row.
    ASSERT_GT(valor("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'PE'").toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT UNEGOCIO) FROM V_MV_STOCK").toInt(), 1);
    EXPECT_EQ(texto("SELECT DISTINCT UNEGOCIO FROM V_MV_STOCK"), QStringLiteral("1   "));
}

} // namespace
