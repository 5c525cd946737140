// The accounting entry of a stock movement.
#include "PruebaMotor.h"

#include <QSqlQuery>

namespace {

class AsientoStock : public PruebaMotor {
protected:
    void SetUp() override
    {
        PruebaMotor::SetUp();
        configura(QStringLiteral("AsientosXStock"), QStringLiteral("SI"));
        configura(QStringLiteral("MotivoStockVelmora"), QStringLiteral("RV"));
        ASSERT_TRUE(ejecuta("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) "
                            "VALUES ('RV  ', 'Recepción de mercadería', '2.1.01')"));
    }

    // The entry of the whole grid as the posting run asks for it (kind 5).
    QString asiento(MSFlexGrid& g, int& secuencia, int tipoMov = 5, const QString& tc = QStringLiteral("IR"))
    {
        QString motivo = QStringLiteral("1");
        QString t = tc;
        QString suc = QStringLiteral("0001");
        QString nro = QStringLiteral("00000123");
        QString letra = QStringLiteral("R");
        bool esDebito = true;
        return motor().GeneraAsientoStock(g, motivo, t, suc, nro, letra, QStringLiteral("14/12/2026"), esDebito,
                                          tipoMov, 0, secuencia);
    }

    // The lines stored for the voucher, as "account side amount sequence".
    QStringList lineas()
    {
        QStringList r;
        QSqlQuery q(conexion());
        q.exec("SELECT Cuenta, [DEBE-HABER], Importe, Secuencia, CABImporte, [Numero Asiento] FROM MV_ASIENTOS "
               "ORDER BY ID");
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString());
        return r;
    }
};

TEST_F(AsientoStock, EjemploDeRecepcion)
{
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{17, QStringLiteral("10")}});
    linea(g, QStringLiteral("A1"), QStringLiteral("3"), {{17, QStringLiteral("10")}});
    int secuencia = 1;
    const QString sql = asiento(g, secuencia);
    EXPECT_EQ(secuencia, 3);
    ASSERT_TRUE(sql.startsWith(QStringLiteral("\r\nINSERT INTO MV_ASIENTOS ")));
    ASSERT_TRUE(ejecutaLote(sql)) << mErrorLote.toStdString();
    EXPECT_EQ(lineas(), (QStringList{"2.1.01 H 50 1 50", "1.3.05 D 50 2 50"}));
    EXPECT_EQ(texto(QStringLiteral("SELECT DISTINCT CABNombre FROM MV_ASIENTOS")), QStringLiteral("RV"));
    EXPECT_EQ(texto(QStringLiteral("SELECT DISTINCT CABCuenta FROM MV_ASIENTOS")), QStringLiteral("2.1.01"));
    EXPECT_EQ(texto(QStringLiteral("SELECT DISTINCT TC FROM MV_ASIENTOS")), QStringLiteral("IR"));
}

TEST_F(AsientoStock, PosteoDeRecepcionAgregaElAsiento)
{
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{17, QStringLiteral("10")}});
    Posteo p;
    postea(g, p);
    ASSERT_FALSE(p.hayError);
    ASSERT_TRUE(ejecutaLote(p.sql)) << mErrorLote.toStdString();
    EXPECT_EQ(lineas(), (QStringList{"2.1.01 H 20 1 20", "1.3.05 D 20 2 20"}));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_STOCK").toInt(), 1);
}

TEST_F(AsientoStock, CuentasAgrupadasYArticulosSinCuenta)
{
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    articulo(QStringLiteral("A2"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    articulo(QStringLiteral("A3"), QStringLiteral("0"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("1"), {{17, QStringLiteral("10")}});
    linea(g, QStringLiteral("A2"), QStringLiteral("2"), {{17, QStringLiteral("5")}});
    linea(g, QStringLiteral("A3"), QStringLiteral("4"), {{17, QStringLiteral("100")}});
    int secuencia = 1;
    ASSERT_TRUE(ejecutaLote(asiento(g, secuencia))) << mErrorLote.toStdString();
    EXPECT_EQ(lineas(), (QStringList{"2.1.01 H 20 1 20", "1.3.05 D 20 2 20"}));
}

TEST_F(AsientoStock, CuentaNegativaPasaAlLadoDeLaContrapartida)
{
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    articulo(QStringLiteral("A2"), QStringLiteral("0"), QStringLiteral("1.3.09"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("8"), {{17, QStringLiteral("10")}});
    linea(g, QStringLiteral("A2"), QStringLiteral("-3"), {{17, QStringLiteral("10")}});
    int secuencia = 1;
    ASSERT_TRUE(ejecutaLote(asiento(g, secuencia))) << mErrorLote.toStdString();
    const QStringList l = lineas();
    EXPECT_EQ(l, (QStringList{"2.1.01 H 50 1 50", "1.3.05 D 80 2 50", "1.3.09 H 30 3 50"}));
    // Balanced: debits equal credits.
    EXPECT_EQ(valor("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE -Importe END) FROM MV_ASIENTOS")
                  .toDouble(),
              0.0);
}

TEST_F(AsientoStock, TotalNegativoQuedaBalanceado)
{
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("-5"), {{17, QStringLiteral("10")}});
    int secuencia = 1;
    ASSERT_TRUE(ejecutaLote(asiento(g, secuencia))) << mErrorLote.toStdString();
    EXPECT_EQ(lineas(), (QStringList{"2.1.01 D 50 1 50", "1.3.05 H 50 2 50"}));
}

// Accounts that cancel out: only the zero counter-account line is left out.
TEST_F(AsientoStock, TotalCeroDejaLasLineasDeLasCuentas)
{
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    articulo(QStringLiteral("A2"), QStringLiteral("0"), QStringLiteral("1.3.09"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("3"), {{17, QStringLiteral("10")}});
    linea(g, QStringLiteral("A2"), QStringLiteral("-3"), {{17, QStringLiteral("10")}});
    int secuencia = 1;
    ASSERT_TRUE(ejecutaLote(asiento(g, secuencia))) << mErrorLote.toStdString();
    EXPECT_EQ(lineas(), (QStringList{"1.3.05 D 30 2 0", "1.3.09 H 30 3 0"}));
    EXPECT_EQ(secuencia, 4);
}

TEST_F(AsientoStock, SinImportesNoEscribeAsiento)
{
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("3"), {{17, QStringLiteral("0")}});
    int secuencia = 1;
    EXPECT_EQ(asiento(g, secuencia), QString());
    EXPECT_EQ(secuencia, 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM MV_ASIENTOS").toInt(), 0);
}

TEST_F(AsientoStock, ApagadoNoProduceNada)
{
    configura(QStringLiteral("AsientosXStock"), QStringLiteral("SI "));
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{17, QStringLiteral("10")}});
    int secuencia = 1;
    EXPECT_EQ(asiento(g, secuencia), QString());
    EXPECT_EQ(secuencia, 1);
}

TEST_F(AsientoStock, TiposExcluidos)
{
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{17, QStringLiteral("10")}});
    for (const char* tc : {"FC", "NC", "FCC", "NDC"}) {
        int secuencia = 1;
        EXPECT_EQ(asiento(g, secuencia, 0, QString::fromLatin1(tc)), QString()) << tc;
    }
}

TEST_F(AsientoStock, GrillaDeDiferenciasUsaElMotivoDadoYInvierteElLado)
{
    ASSERT_TRUE(ejecuta("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) "
                        "VALUES ('1   ', 'Ajuste', '5.1.01')"));
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    MSFlexGrid g;
    g.setObjectName(QStringLiteral("MSFlexGridDif"));
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{17, QStringLiteral("10")}});
    int secuencia = 1;
    ASSERT_TRUE(ejecutaLote(asiento(g, secuencia))) << mErrorLote.toStdString();
    EXPECT_EQ(lineas(), (QStringList{"5.1.01 D 20 1 20", "1.3.05 H 20 2 20"}));
}

TEST_F(AsientoStock, ComprobanteConAsientoNoSeRepite)
{
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{17, QStringLiteral("10")}});
    int secuencia = 1;
    ASSERT_TRUE(ejecutaLote(asiento(g, secuencia)));
    secuencia = 1;
    EXPECT_EQ(asiento(g, secuencia), QString());
}

TEST_F(AsientoStock, SegundoAsientoTomaElNumeroSiguiente)
{
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{17, QStringLiteral("10")}});
    int secuencia = 1;
    const QString primero = asiento(g, secuencia);
    // A second order of the same batch, not stored yet.
    QString motivo = QStringLiteral("1");
    QString tc = QStringLiteral("IR");
    QString suc = QStringLiteral("0001");
    QString nro = QStringLiteral("00000124");
    QString letra = QStringLiteral("R");
    bool esDebito = true;
    secuencia = 1;
    const QString segundo = motor().GeneraAsientoStock(g, motivo, tc, suc, nro, letra, QStringLiteral("14/12/2026"),
                                                       esDebito, 5, 0, secuencia);
    ASSERT_TRUE(ejecutaLote(primero + segundo)) << mErrorLote.toStdString();
    EXPECT_EQ(texto(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT [Numero Asiento]) FROM MV_ASIENTOS")),
              QStringLiteral("1,2"));
}

TEST_F(AsientoStock, ModoRenglonSumaAlRenglonExistente)
{
    tipo(QStringLiteral("AJP"), QStringLiteral("STOCK"), QStringLiteral("E"));
    ASSERT_TRUE(ejecuta("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) "
                        "VALUES ('AJ  ', 'Ajuste', '5.1.01')"));
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    MSFlexGrid g;
    preparaGrilla(g, QStringLiteral("AJP"));
    linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{38, QStringLiteral("10")}});
    linea(g, QStringLiteral("A1"), QStringLiteral("1"), {{38, QStringLiteral("10")}});
    Posteo p;
    p.tc = QStringLiteral("AJP");
    p.motivo = QStringLiteral("AJ");
    p.tcOrigen.clear();
    p.origen.clear();
    p.genera = false;
    postea(g, p);
    ASSERT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'AJP'").toInt(), 2);
    EXPECT_EQ(lineas(), (QStringList{"5.1.01 H 30 1 20", "1.3.05 D 30 2 20"}));
    EXPECT_EQ(texto(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT [Numero Asiento]) FROM MV_ASIENTOS")),
              QStringLiteral("1"));
}

} // namespace
