// The accounting entry of a stock movement.
#include "PruebaMotor.h"

#include <QSqlQuery>

namespace {

// Fixture for the stock-entry tests. Entries are switched on, and the configured reason RV is
// given account 2.1.01. Most tests then expect 2.1.01 as the counter-account of a reception. The
// grid test MSFlexGridDif and the executing-mode tests use the reason they are given instead.
class AsientoStock : public PruebaMotor {
protected:
    void SetUp() override
    {
        PruebaMotor::SetUp();
        // The value must be exactly SI. ApagadoNoProduceNada writes "SI " with a trailing space
        // and gets no entry at all.
        configura(QStringLiteral("AsientosXStock"), QStringLiteral("SI"));
        // EjemploDeRecepcion shows that the entry names this reason (CABNombre RV, CABCuenta
        // 2.1.01), even though asiento passes reason 1.
        configura(QStringLiteral("MotivoStockVelmora"), QStringLiteral("RV"));
        // The reason id is stored padded to four characters, as every reason inserted in these
        // tests is. A failed insert stops SetUp, so the test body does not run on a half-built
        // fixture.
        ASSERT_TRUE(ejecuta("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) "
                            "VALUES ('RV  ', 'Recepción de mercadería', '2.1.01')"));
    }

    // The entry of the whole grid as the posting run asks for it (kind 5).
    QString asiento(MSFlexGrid& g, int& secuencia, int tipoMov = 5, const QString& tc = QStringLiteral("IR"))
    {
        // Every argument but the grid and secuencia is a fixed voucher: branch 0001, number
        // 00000123, letter R. asiento therefore always describes the same voucher, which
        // ComprobanteConAsientoNoSeRepite relies on.
        QString motivo = QStringLiteral("1");
        QString t = tc;
        QString suc = QStringLiteral("0001");
        QString nro = QStringLiteral("00000123");
        QString letra = QStringLiteral("R");
        bool esDebito = true;
        // Returns the entry as SQL text without storing it. The text is empty when no entry
        // applies. secuencia is advanced by one for each line the text writes: two lines from 1
        // leave it at 3.
        return motor().GeneraAsientoStock(g, motivo, t, suc, nro, letra, QStringLiteral("14/12/2026"), esDebito,
                                          tipoMov, 0, secuencia);
    }

    // An adjustment kind and its reason, for postings run at once.
    void preparaAjuste()
    {
        // Kind AJP with E, plus reason AJ on account 5.1.01. The executing-mode tests expect
        // 5.1.01 as the counter-account of AJP postings.
        tipo(QStringLiteral("AJP"), QStringLiteral("STOCK"), QStringLiteral("E"));
        ASSERT_TRUE(ejecuta("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) "
                            "VALUES ('AJ  ', 'Ajuste', '5.1.01')"));
    }

    // The grid posted at once (each row with its entry) under reason AJ.
    void posteaEjecutando(MSFlexGrid& g, Posteo& p)
    {
        // Reason AJ, no origin, and genera false. ConservacionMotor maps genera false to executing
        // mode, where postea stores rows and entries itself instead of leaving a script to run.
        p.motivo = QStringLiteral("AJ");
        p.tcOrigen.clear();
        p.origen.clear();
        p.genera = false;
        postea(g, p);
    }

    // The lines stored for the voucher, as "account side amount sequence".
    QStringList lineas()
    {
        QStringList r;
        QSqlQuery q(conexion());
        // Each line reads "account side amount sequence CABImporte", in insertion order.
        // CABImporte is the same on every line of one entry in the tests below.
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
    // The script opens with CR LF before its first INSERT, so it can be appended to other script
    // text.
    ASSERT_TRUE(sql.startsWith(QStringLiteral("\r\nINSERT INTO MV_ASIENTOS ")));
    ASSERT_TRUE(ejecutaLote(sql)) << mErrorLote.toStdString();
    EXPECT_EQ(lineas(), (QStringList{"2.1.01 H 50 1 50", "1.3.05 D 50 2 50"}));
    // The header fields carry the reason (RV), its account, and the voucher kind passed in (IR).
    EXPECT_EQ(texto(QStringLiteral("SELECT DISTINCT CABNombre FROM MV_ASIENTOS")), QStringLiteral("RV"));
    EXPECT_EQ(texto(QStringLiteral("SELECT DISTINCT CABCuenta FROM MV_ASIENTOS")), QStringLiteral("2.1.01"));
    EXPECT_EQ(texto(QStringLiteral("SELECT DISTINCT TC FROM MV_ASIENTOS")), QStringLiteral("IR"));
}

// The whole posting path: postea with a default Posteo yields a script holding one stock row and
// the entry. The entry is 2 × 10 = 20, debited on 1.3.05 and credited on 2.1.01.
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

// A1 (1 × 10) and A2 (2 × 5) share account 1.3.05, so they merge into one debit of 20. A3 has no
// account, so its 4 × 100 = 400 reaches neither the article side nor the counter-account.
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

// A1 gives 8 × 10 = 80 as a debit on 1.3.05. A2 gives −3 × 10 = −30, which is written as a credit
// of 30 on 1.3.09. The counter-account takes the net 50 as a credit, so debits 80 equal credits 50
// + 30. CABImporte holds the net 50 on every line.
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

// A net of −5 × 10 = −50 swaps both sides: the counter-account is debited 50 and the article
// account is credited 50.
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
    // 3 × 10 on 1.3.05 cancels −3 × 10 on 1.3.09, so the counter-account's net is 0 and its line
    // is dropped. Its sequence 1 is still used up: the article lines are numbered 2 and 3,
    // secuencia ends at 4, and CABImporte is 0.
    EXPECT_EQ(lineas(), (QStringList{"1.3.05 D 30 2 0", "1.3.09 H 30 3 0"}));
    EXPECT_EQ(secuencia, 4);
}

// With the value in cell 17 at 0, the entry text is empty and secuencia is untouched. The table
// count confirms that nothing was written either.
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

// The setting is compared as written, so a trailing space counts as off.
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

// With movement kind 0, the kinds FC, NC, FCC and NDC produce no entry. Each kind starts from a
// fresh secuencia.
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

// The grid named MSFlexGridDif takes the reason passed to the call (1, account 5.1.01) instead of
// RV. It also inverts the sides: 2 × 10 = 20 is debited on 5.1.01 and credited on the article's
// 1.3.05.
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

// Once the voucher's entry is stored, generating it again for the same voucher gives an empty
// text.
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

// Two vouchers of one batch, both generated before either is stored. The second still gets entry
// number 2, so running both scripts together stores entries 1 and 2.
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

// In executing mode, two A1 lines (2 and 1, at 10 in cell 38) make two AJP stock rows but a single
// entry, number 1. The second line adds to the lines already written: Importe reaches 30 on both
// sides, while CABImporte stays at the first line's 20.
TEST_F(AsientoStock, ModoRenglonSumaAlRenglonExistente)
{
    preparaAjuste();
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    MSFlexGrid g;
    preparaGrilla(g, QStringLiteral("AJP"));
    linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{38, QStringLiteral("10")}});
    linea(g, QStringLiteral("A1"), QStringLiteral("1"), {{38, QStringLiteral("10")}});
    Posteo p;
    p.tc = QStringLiteral("AJP");
    posteaEjecutando(g, p);
    ASSERT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'AJP'").toInt(), 2);
    EXPECT_EQ(lineas(), (QStringList{"5.1.01 H 30 1 20", "1.3.05 D 30 2 20"}));
    EXPECT_EQ(texto(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT [Numero Asiento]) FROM MV_ASIENTOS")),
              QStringLiteral("1"));
}

// Posted at once, a line worth 20 is valued once in the entry however many
// stock rows it makes: two lot rows, or the two passes of a transfer.
TEST_F(AsientoStock, ModoRenglonValuaCadaLineaUnaVez)
{
    preparaAjuste();
    tipo(QStringLiteral("TR"), QStringLiteral("STOCK"), QString());
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    // One case per way a single grid line becomes two stock rows.
    struct Caso {
        const char* nombre;
        const char* tc;
        QMap<int, QString> celdas;
        bool transferencia;
    };
    // A lot list of two items (|A|B|) with cell 19 set, or a transfer to depot 7. Either way the
    // line's 2 × 10 = 20 must be valued once.
    const Caso casos[] = {
        {"dos lotes", "AJP", {{19, QStringLiteral("1")}, {21, QStringLiteral("|A|B|")}}, false},
        {"transferencia", "TR", {{6, QStringLiteral("3")}, {19, QStringLiteral("0")}}, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Both tables are emptied so that the row count and the entry of each case are its own.
        ASSERT_TRUE(ejecuta("DELETE FROM MV_ASIENTOS"));
        ASSERT_TRUE(ejecuta("DELETE FROM V_MV_STOCK"));
        MSFlexGrid g;
        preparaGrilla(g, QString::fromLatin1(caso.tc));
        QMap<int, QString> celdas = caso.celdas;
        celdas[38] = QStringLiteral("10");
        linea(g, QStringLiteral("A1"), QStringLiteral("2"), celdas);
        Posteo p;
        p.tc = QString::fromLatin1(caso.tc);
        p.transferencia = caso.transferencia;
        p.destino = caso.transferencia ? QStringLiteral("7") : QString();
        posteaEjecutando(g, p);
        ASSERT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
        EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_STOCK").toInt(), 2);
        EXPECT_EQ(lineas(), (QStringList{"5.1.01 H 20 1 20", "1.3.05 D 20 2 20"}));
    }
}

// Posted at once, a voucher whose first grid row is not posted still takes an
// entry number of its own, not the one the previous voucher took.
TEST_F(AsientoStock, ModoRenglonNoReusaElNumeroDeOtroComprobante)
{
    preparaAjuste();
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    // Two ways of leaving the second voucher's first row unposted: cells 7 and 74 set to 0, or
    // cell 0 emptied. Each is run with two fresh voucher numbers.
    const QMap<int, QString> saltos[] = {{{7, QStringLiteral("0")}, {74, QStringLiteral("0")}}, {{0, QString()}}};
    int numero = 123;
    for (const QMap<int, QString>& salto : saltos) {
        QStringList comprobantes;
        for (int k = 0; k < 2; ++k) {
            // Branch 0001, an eight-digit number and letter R. numero runs 123, 124 for the first
            // variant and 125, 126 for the second. mid(4, 8) takes out the number to match the
            // NUMERO column.
            const QString sucNroLetra = QStringLiteral("0001%1R").arg(numero++, 8, 10, QLatin1Char('0'));
            comprobantes << sucNroLetra.mid(4, 8);
            MSFlexGrid g;
            preparaGrilla(g, QStringLiteral("AJP"));
            if (k == 1) {
                // The second voucher's first row is not posted.
                QMap<int, QString> celdas = salto;
                celdas[38] = QStringLiteral("10");
                linea(g, QStringLiteral("A1"), QStringLiteral("2"), celdas);
            }
            linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{38, QStringLiteral("10")}});
            Posteo p;
            p.tc = QStringLiteral("AJP");
            p.sucNroLetra = sucNroLetra;
            posteaEjecutando(g, p);
            ASSERT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
        }
        const QString primero = texto(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT [Numero Asiento]) FROM MV_ASIENTOS "
                                                     "WHERE NUMERO = '%1'").arg(comprobantes.at(0)));
        const QString segundo = texto(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT [Numero Asiento]) FROM MV_ASIENTOS "
                                                     "WHERE NUMERO = '%1'").arg(comprobantes.at(1)));
        // Both vouchers have an entry. The second voucher's rows carry one number only, different
        // from the first's, and that number holds no other voucher.
        EXPECT_FALSE(primero.isEmpty());
        EXPECT_FALSE(segundo.isEmpty());
        EXPECT_FALSE(segundo.contains(QLatin1Char(','))) << segundo.toStdString();
        EXPECT_NE(primero, segundo);
        EXPECT_EQ(texto(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT NUMERO) FROM MV_ASIENTOS WHERE [Numero Asiento] = "
                                       "'%1'").arg(segundo)),
                  comprobantes.at(1));
    }
}

// Posted at once, a production order takes one entry number whichever of its
// rows is valued first (its first pass values the product, row 2), and a
// later posting of the same voucher joins that entry: it stays balanced.
TEST_F(AsientoStock, ModoRenglonUnNumeroPorComprobante)
{
    preparaAjuste();
    tipo(QStringLiteral("OP"), QStringLiteral("STOCK"), QString());
    articulo(QStringLiteral("I1"), QStringLiteral("0"), QStringLiteral("1.3.01"));
    articulo(QStringLiteral("P1"), QStringLiteral("0"), QStringLiteral("1.3.02"));
    articulo(QStringLiteral("I2"), QStringLiteral("0"), QStringLiteral("1.3.03"));
    // Stored lines as "account side amount #entry", in insertion order, joined into one string for
    // the message.
    const auto guardadas = [&] {
        QStringList r;
        QSqlQuery q(conexion());
        q.exec("SELECT Cuenta, [DEBE-HABER], Importe, [Numero Asiento] FROM MV_ASIENTOS ORDER BY ID");
        while (q.next())
            r << QStringLiteral("%1 %2 %3 #%4")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        return r.join(QLatin1String(" / ")).toStdString();
    };
    {
        MSFlexGrid g;
        preparaGrilla(g, QStringLiteral("OP"));
        // Cell 28 at 0 marks I1 as an input and −1 marks P1 as the product, as ConservacionMotor
        // writes them. P1 (1 × 10) is valued first on 1.3.02, then I1 (2 × 5) on 1.3.01. Both are
        // debits, against a credit of 20 on 5.1.01.
        linea(g, QStringLiteral("I1"), QStringLiteral("2"), {{38, QStringLiteral("5")}, {28, QStringLiteral("0")}});
        linea(g, QStringLiteral("P1"), QStringLiteral("1"), {{38, QStringLiteral("10")}, {28, QStringLiteral("-1")}});
        Posteo p;
        p.tc = QStringLiteral("OP");
        posteaEjecutando(g, p);
        ASSERT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
    }
    EXPECT_EQ(guardadas(), "5.1.01 H 20 #1 / 1.3.02 D 10 #1 / 1.3.01 D 10 #1");
    {
        MSFlexGrid g;
        preparaGrilla(g, QStringLiteral("OP"));
        // A later posting of the same OP voucher, I2 at 1 × 5. It joins entry 1: 1.3.03 is debited
        // 5 and the counter-account grows from 20 to 25.
        linea(g, QStringLiteral("I2"), QStringLiteral("1"), {{38, QStringLiteral("5")}, {28, QStringLiteral("0")}});
        Posteo p;
        p.tc = QStringLiteral("OP");
        posteaEjecutando(g, p);
        ASSERT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
    }
    EXPECT_EQ(guardadas(), "5.1.01 H 25 #1 / 1.3.02 D 10 #1 / 1.3.01 D 10 #1 / 1.3.03 D 5 #1");
}

// A voucher's later posting finds only its own entry of the same month,
// period and register type. Posted at once it joins that entry; in another
// month (or period) it takes its own number there, never the number another
// voucher holds. Saved as a script, an entry of another month does not stand
// for this month's. Every entry is one voucher's and balances.
struct CasoOtroMes {
    // Case name, the mode (true is executing), and the expected rows joined by "; ".
    const char* nombre;
    bool ejecutando;
    const char* esperado;
};

// Lets gtest print a parameter by its name instead of its bytes.
void PrintTo(const CasoOtroMes& caso, std::ostream* os) { *os << caso.nombre; }

class AsientoDeCadaMes : public AsientoStock, public ::testing::WithParamInterface<CasoOtroMes> {};

TEST_P(AsientoDeCadaMes, SoloElDelComprobanteYDelMes)
{
    tipo(QStringLiteral("AJP"), QStringLiteral("STOCK"), QStringLiteral("E"));
    ASSERT_TRUE(ejecuta("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) "
                        "VALUES ('M1  ', 'Movimiento', '5.1.01')"));
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.01"));
    articulo(QStringLiteral("A2"), QStringLiteral("0"), QStringLiteral("1.3.02"));
    struct Posteada {
        const char* numero;
        const char* complemento;
        const char* fecha;
        int periodo;
        const char* articulo;
    };
    // Voucher 1 is posted in November (complements 1 and 3) and in December (complement 2).
    // Voucher 2 is posted in December of both periods. Each posting is one A1 or A2 line of 2 × 10
    // = 20.
    const Posteada posteadas[] = {
        {"00000001", "1", "03/11/2026", 2026, "A1"},
        {"00000002", "1", "14/12/2026", 2026, "A1"},
        {"00000001", "2", "14/12/2026", 2026, "A2"},
        // The same voucher again in November: its own entry there.
        {"00000001", "3", "20/11/2026", 2026, "A2"},
        // December of another period: a number of that period.
        {"00000002", "2", "15/12/2026", 2027, "A2"},
    };
    for (const Posteada& d : posteadas) {
        MSFlexGrid g;
        preparaGrilla(g, QStringLiteral("AJP"));
        linea(g, QString::fromLatin1(d.articulo), QStringLiteral("2"), {{38, QStringLiteral("10")}});
        Posteo p;
        p.tc = QStringLiteral("AJP");
        // Letter X, and the period set globally before each posting, because postea reads
        // gPeriodo.
        p.sucNroLetra = QStringLiteral("0001") + QLatin1String(d.numero) + QLatin1Char('X');
        p.complemento = QString::fromLatin1(d.complemento);
        p.fecha = QString::fromLatin1(d.fecha);
        p.motivo = QStringLiteral("M1");
        p.tcOrigen.clear();
        p.origen.clear();
        p.genera = !GetParam().ejecutando;
        ModGlobal::gPeriodo = d.periodo;
        postea(g, p);
        ASSERT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
        // Each posting saved on its own.
        if (!GetParam().ejecutando) {
            ASSERT_TRUE(ejecutaLote(p.sql)) << mErrorLote.toStdString();
        }
    }
    // gPeriodo is set back to the value the other tests post under.
    ModGlobal::gPeriodo = 2026;
    QStringList r;
    QSqlQuery q(conexion());
    // Each row is "last digit of NUMERO, period, m + month, # + entry number, account, side,
    // amount", ordered so the text is stable.
    q.exec("SELECT NUMERO, PERIODO, Mes_Operativo, [Numero Asiento], Cuenta, [DEBE-HABER], Importe FROM MV_ASIENTOS "
           "ORDER BY PERIODO, Mes_Operativo, [Numero Asiento], ID");
    while (q.next())
        r << QStringLiteral("%1 %2 m%3 #%4 %5 %6 %7")
                 .arg(q.value(0).toString().right(1), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).toString(), q.value(4).toString(), q.value(5).toString(), q.value(6).toString());
    EXPECT_EQ(r.join(QLatin1String("; ")).toStdString(), GetParam().esperado);
    // Every entry, keyed by period, month, register type and number, must hold one voucher and sum
    // to zero with debits positive.
    ASSERT_TRUE(q.exec("SELECT PERIODO, Mes_Operativo, [Numero Asiento], COUNT(DISTINCT NUMERO), "
                       "SUM(CASE WHEN [DEBE-HABER] = 'D' THEN Importe ELSE -Importe END) FROM MV_ASIENTOS "
                       "GROUP BY PERIODO, Mes_Operativo, Tipo_Reg, [Numero Asiento]"));
    while (q.next()) {
        EXPECT_EQ(q.value(3).toInt(), 1) << q.value(1).toString().toStdString();
        EXPECT_EQ(q.value(4).toDouble(), 0) << q.value(1).toString().toStdString();
    }
}

// Executing: voucher 1's two November postings share entry 1 (credit 40, 20 on each article
// account). December of the first period numbers voucher 2 as 1 and voucher 1 as 2, and the later
// period starts again at 1. Script mode differs only in November: complement 3 stores no entry
// lines.
INSTANTIATE_TEST_SUITE_P(
    Modos, AsientoDeCadaMes,
    ::testing::Values(
        CasoOtroMes{"ejecutando", true,
                    "1 2026 m11 #1 5.1.01 H 40; 1 2026 m11 #1 1.3.01 D 20; 1 2026 m11 #1 1.3.02 D 20; "
                    "2 2026 m12 #1 5.1.01 H 20; 2 2026 m12 #1 1.3.01 D 20; "
                    "1 2026 m12 #2 5.1.01 H 20; 1 2026 m12 #2 1.3.02 D 20; "
                    "2 2027 m12 #1 5.1.01 H 20; 2 2027 m12 #1 1.3.02 D 20"},
        // A voucher that has its entry of the month is not given a second one.
        CasoOtroMes{"guion", false,
                    "1 2026 m11 #1 5.1.01 H 20; 1 2026 m11 #1 1.3.01 D 20; "
                    "2 2026 m12 #1 5.1.01 H 20; 2 2026 m12 #1 1.3.01 D 20; "
                    "1 2026 m12 #2 5.1.01 H 20; 1 2026 m12 #2 1.3.02 D 20; "
                    "2 2027 m12 #1 5.1.01 H 20; 2 2027 m12 #1 1.3.02 D 20"}),
    [](const ::testing::TestParamInfo<CasoOtroMes>& info) { return std::string(info.param.nombre); });

// A voucher stores the same entry whichever mode posts it: the accounting
// kind the run chooses (delivery note, loan, reception of an order) holds
// when each row is valued at once too.
struct CasoModos {
    // Case name, voucher kind, origin kind, extra cells of the first line, and the expected entry.
    const char* nombre;
    const char* tc;
    const char* tcOrigen;
    QMap<int, QString> celdas;   // of the first line
    QStringList lineas;          // the entry, "account side amount", in account order
};

class AsientoEnAmbosModos : public AsientoStock, public ::testing::WithParamInterface<CasoModos> {};

// Each case is posted twice, as a script and then executing. Both runs must store the same entry,
// even though the caller's reason is AJ in both.
TEST_P(AsientoEnAmbosModos, Iguales)
{
    const CasoModos& caso = GetParam();
    preparaAjuste();
    tipo(QStringLiteral("RM"), QStringLiteral("STOCK"), QStringLiteral("S"));
    // Remitos take reason MR (5.2.01), and those with cell 88 set to 1 take MC (5.3.01), so the
    // kind chooses the counter-account, not the caller's AJ.
    configura(QStringLiteral("MotivoStockRemito"), QStringLiteral("MR"));
    configura(QStringLiteral("MotivoStockComodato"), QStringLiteral("MC"));
    ASSERT_TRUE(ejecuta("INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) VALUES "
                        "('MR  ', 'Remitos', '5.2.01'), ('MC  ', 'Comodatos', '5.3.01')"));
    articulo(QStringLiteral("A1"), QStringLiteral("0"), QStringLiteral("1.3.05"));
    articulo(QStringLiteral("A2"), QStringLiteral("0"), QStringLiteral("1.3.06"));
    // Empties both tables, posts A1 (2) and A2 (3) with 10 in cell 38 and 8 in cell 17, runs the
    // script when in script mode, and returns the stored lines.
    const auto entrada = [&](bool ejecutando) {
        ejecuta("DELETE FROM MV_ASIENTOS");
        ejecuta("DELETE FROM V_MV_STOCK");
        MSFlexGrid g;
        preparaGrilla(g, QString::fromLatin1(caso.tc));
        QMap<int, QString> celdas = caso.celdas;
        celdas[38] = QStringLiteral("10");
        celdas[17] = QStringLiteral("8");
        linea(g, QStringLiteral("A1"), QStringLiteral("2"), celdas);
        linea(g, QStringLiteral("A2"), QStringLiteral("3"), {{38, QStringLiteral("10")}, {17, QStringLiteral("8")}});
        Posteo p;
        p.tc = QString::fromLatin1(caso.tc);
        p.motivo = QStringLiteral("AJ");
        p.tcOrigen = QString::fromLatin1(caso.tcOrigen);
        p.genera = !ejecutando;
        postea(g, p);
        EXPECT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
        if (!ejecutando) {
            EXPECT_TRUE(ejecutaLote(p.sql)) << mErrorLote.toStdString();
        }
        QStringList r;
        QSqlQuery q(conexion());
        // Ordered by account, so the two modes compare equal whatever order they insert in.
        q.exec("SELECT Cuenta, [DEBE-HABER], Importe FROM MV_ASIENTOS ORDER BY Cuenta");
        while (q.next())
            r << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return r.join(QLatin1String(" / ")).toStdString();
    };
    const std::string esperado = caso.lineas.join(QLatin1String(" / ")).toStdString();
    EXPECT_EQ(entrada(false), esperado);
    EXPECT_EQ(entrada(true), esperado);
}

// Remitos value at cell 38: 2 × 10 = 20 and 3 × 10 = 30 are credited, against a debit of 50. The
// reception of an order (IR from OC) values at cell 17: 2 × 8 = 16 and 3 × 8 = 24 are debited,
// against a credit of 40 on 2.1.01.
INSTANTIATE_TEST_SUITE_P(
    Tabla, AsientoEnAmbosModos,
    ::testing::Values(
        CasoModos{"remito", "RM", "", {}, {"1.3.05 H 20", "1.3.06 H 30", "5.2.01 D 50"}},
        CasoModos{"remito en comodato", "RM", "", {{88, QStringLiteral("1")}},
                  {"1.3.05 H 20", "1.3.06 H 30", "5.3.01 D 50"}},
        CasoModos{"recepción de una orden", "IR", "OC", {}, {"1.3.05 D 16", "1.3.06 D 24", "2.1.01 H 40"}}));

} // namespace
