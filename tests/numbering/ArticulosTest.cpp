/*
 * Checks the article helpers in Stock against tables filled by the fixture. It covers lot
 * allocation, an article's inputs, unit conversions from S_TA_EQUIV pairs, the base-unit lookup,
 * the unit quantity columns of a grid, and the stock balance. Results come back as
 * RegCodigoCantidad entries: a code fixed at 25 characters, a unit fixed at 4, and a quantity.
 * lista turns those entries into "code=quantity" text with trimmed codes so each case compares as
 * one string. Some tests also set and clear ModGlobal unit settings.
 */
#include "PruebaNumeracion.h"

#include "numbering/Stock.h"
#include "platform/MSFlexGrid.h"

#include <cmath>

namespace {

class ArticulosTest : public PruebaNumeracion {
protected:
    // Inserts one IR stock movement in unit UN. A null lot becomes SQL NULL.
    void lote(const QString& articulo, const QString& deposito, const QString& lote, double cantidad)
    {
        // The static counter gives every inserted movement its own Secuencia, across all tests run
        // in the process.
        static int secuencia = 0;
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, "
                                           "IdArticulo, IdDeposito, NroLote, IdUnidad, Cantidad) VALUES ('IR', "
                                           "'000100000001X', 1, %1, '%2', '%3', %4, 'UN', %5)")
                                .arg(++secuencia)
                                .arg(articulo, deposito,
                                     lote.isNull() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(lote))
                                .arg(cantidad)));
    }
    // Stores one equivalence: the article, a unit, the unit it converts to, and the coefficient.
    void equivalencia(const QString& articulo, const QString& u, const QString& e, double c)
    {
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) "
                                           "VALUES ('%1', '%2', '%3', %4)")
                                .arg(articulo, u, e)
                                .arg(c)));
    }
    // Joins entries as "code=quantity" separated by spaces. Blank codes come out empty, so an
    // unassigned remainder shows as "=3".
    static QString lista(const QList<RegCodigoCantidad>& l)
    {
        QStringList partes;
        for (const RegCodigoCantidad& r : l)
            partes << QStringLiteral("%1=%2").arg(r.Codigo.trimmed()).arg(r.Cantidad);
        return partes.join(QLatin1Char(' '));
    }
};

// First in, first out by lot number.
TEST_F(ArticulosTest, RepartoDeLotes)
{
    // In depot D1, lots L1, L2 and L3 hold 3, 4 and 5 units, and L9 nets to zero. The D2 row and
    // the row with no lot are not counted.
    lote(QStringLiteral("ART1"), QStringLiteral("D1"), QStringLiteral("L3"), 5);
    lote(QStringLiteral("ART1"), QStringLiteral("D1"), QStringLiteral("L1"), 3);
    lote(QStringLiteral("ART1"), QStringLiteral("D1"), QStringLiteral("L2"), 4);
    lote(QStringLiteral("ART1"), QStringLiteral("D2"), QStringLiteral("L0"), 9);   // another depot
    lote(QStringLiteral("ART1"), QStringLiteral("D1"), QString(), 9);              // no lot
    lote(QStringLiteral("ART1"), QStringLiteral("D1"), QStringLiteral("L9"), 2);
    lote(QStringLiteral("ART1"), QStringLiteral("D1"), QStringLiteral("L9"), -2);  // used up
    struct Caso {
        double pedido;
        const char* esperado;
    };
    // Lots are taken by number, each used up before the next. A request of 5 takes all of L1 (3)
    // and then 2 from L2. A request of 15 exceeds the 12 in lots, so the remaining 3 goes to a
    // blank-coded entry. A request of 0 still returns L1 with 0.
    const Caso casos[] = {
        {5, "L1=3 L2=2"}, {7, "L1=3 L2=4"}, {15, "L1=3 L2=4 L3=5 =3"},
        {12, "L1=3 L2=4 L3=5"}, {2, "L1=2"}, {0, "L1=0"},
    };
    for (const Caso& c : casos) {
        QList<RegCodigoCantidad> lotes;
        EXPECT_TRUE(Stock::ArticuloTieneLotes(QStringLiteral("ART1"), QStringLiteral("D1"), lotes, c.pedido));
        EXPECT_EQ(lista(lotes), QString::fromLatin1(c.esperado)) << c.pedido;
        for (const RegCodigoCantidad& r : lotes) {
            // Every lot code is padded to 25 characters, and the unit is four blanks.
            EXPECT_EQ(r.Codigo.size(), 25);
            EXPECT_EQ(r.Unidad, QStringLiteral("    "));
        }
    }
}

TEST_F(ArticulosTest, SinLotesYDepositoDeLaGrilla)
{
    QList<RegCodigoCantidad> lotes;
    // Without lots the call returns false and yields one blank-coded entry carrying the whole
    // request of 6.
    EXPECT_FALSE(Stock::ArticuloTieneLotes(QStringLiteral("ART1"), QStringLiteral("D1"), lotes, 6));
    ASSERT_EQ(lotes.size(), 1);
    EXPECT_EQ(lotes[0].Codigo, QString(25, QLatin1Char(' ')));
    EXPECT_EQ(lotes[0].Cantidad, 6);
    // For depot "eldelgrid" the call returns false and leaves the list as the previous call left
    // it.
    EXPECT_FALSE(Stock::ArticuloTieneLotes(QStringLiteral("ART1"), QStringLiteral("eldelgrid"), lotes, 1));
    EXPECT_EQ(lotes.size(), 1);
    EXPECT_EQ(lotes[0].Cantidad, 6);  // untouched
}

TEST_F(ArticulosTest, LoteLargoSeCorta)
{
    RegCodigoCantidad r;
    // A fresh entry's code is 25 NUL characters. AsignaCodigo cuts longer text to 25, and
    // AsignaUnidad pads to 4 with blanks.
    EXPECT_EQ(r.Codigo, QString(25, QChar(0)));
    r.AsignaCodigo(QString(30, QLatin1Char('Z')));
    EXPECT_EQ(r.Codigo, QString(25, QLatin1Char('Z')));
    r.AsignaUnidad(QStringLiteral("K"));
    EXPECT_EQ(r.Unidad, QStringLiteral("K   "));
}

TEST_F(ArticulosTest, Insumos)
{
    ejecuta(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES "
                           "('PROD', 'HARINA', 'KG', 0.5), ('PROD', 'SAL', 'GR', 10)"));
    QList<RegCodigoCantidad> insumos;
    EXPECT_TRUE(Stock::IdArticuloTieneInsumos(QStringLiteral("PROD"), insumos));
    // The two inputs are followed by a third entry with a default NUL code.
    ASSERT_EQ(insumos.size(), 3);
    EXPECT_EQ(lista(insumos.mid(0, 2)), QStringLiteral("HARINA=0.5 SAL=10"));
    EXPECT_EQ(insumos[0].Unidad, QStringLiteral("KG  "));
    EXPECT_EQ(insumos[2].Codigo, QString(25, QChar(0)));
    // With the extra flag true the list holds a single entry. Then an article with no inputs
    // returns false and leaves that entry in place.
    EXPECT_TRUE(Stock::IdArticuloTieneInsumos(QStringLiteral("PROD"), insumos, true));
    EXPECT_EQ(insumos.size(), 1);
    EXPECT_FALSE(Stock::IdArticuloTieneInsumos(QStringLiteral("OTRO"), insumos));
    EXPECT_EQ(insumos.size(), 1);
}

TEST_F(ArticulosTest, ConversionesDeUnidades)
{
    equivalencia(QStringLiteral("ART1"), QStringLiteral("CAJ"), QStringLiteral("UN"), 12);
    equivalencia(QStringLiteral("ART2"), QStringLiteral("UN"), QStringLiteral("CAJ"), 3);
    struct Caso {
        const char* articulo;
        const char* unidad;
        double q;
        const char* otra;
        bool aUnidad;  // ConvierteCantidadAUnidad, else ConvierteCantidadDesdeUnidad
        double esperado;
    };
    // ART1's pair CAJ to UN is 12: 2 CAJ in UN is 24, and 30 UN in CAJ is 2.5. The from-unit cases
    // mirror these. ART2's pair runs UN to CAJ by 3, so 1 CAJ to UN gives 0.3333, rounded to four
    // places, while the from-unit direction gives an unrounded 1/3. Units compare
    // case-insensitively. With no pair, the to-unit direction gives 0 and the from-unit direction
    // returns the quantity unchanged.
    const Caso casos[] = {
        {"ART1", "CAJ", 2, "UN", true, 24},
        {"ART1", "UN", 30, "CAJ", true, 2.5},
        {"ART1", "CAJ", 30, "UN", false, 2.5},
        {"ART1", "UN", 2, "CAJ", false, 24},
        {"ART2", "CAJ", 1, "UN", true, 0.3333},
        {"ART2", "UN", 1, "CAJ", false, 1.0 / 3.0},
        {"ART1", "CAJ", 0, "UN", true, 0},
        {"ART1", "caj", 7, "CAJ", true, 7},
        {"ART1", "KG", 7, "UN", true, 0},    // no pair
        {"ART1", "KG", 7, "UN", false, 7},
    };
    for (const Caso& c : casos) {
        QString unidad = QString::fromLatin1(c.unidad);
        const double r = c.aUnidad
                             ? Stock::ConvierteCantidadAUnidad(QString::fromLatin1(c.articulo), unidad, c.q,
                                                               QString::fromLatin1(c.otra))
                             : Stock::ConvierteCantidadDesdeUnidad(QString::fromLatin1(c.articulo), unidad, c.q,
                                                                   QString::fromLatin1(c.otra));
        EXPECT_DOUBLE_EQ(r, c.esperado) << c.articulo << " " << c.unidad << " " << c.q << " " << c.otra;
    }
}

TEST_F(ArticulosTest, UnidadBaseDelArticulo)
{
    // ART1's base unit is CAJ. Asked for UN, the result is operator "/" with coefficient 12 from
    // the CAJ to UN row; the reverse row's 5 is not used.
    ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, IDUNIDAD) VALUES ('ART1', 'CAJ')"));
    equivalencia(QStringLiteral("ART1"), QStringLiteral("CAJ"), QStringLiteral("UN"), 12);
    equivalencia(QStringLiteral("ART1"), QStringLiteral("UN"), QStringLiteral("CAJ"), 5);  // the direct pair wins
    QString operador = QStringLiteral("?"), unidad;
    double coef = -1;
    bool sinUnidad = true;
    bool fallo = true;
    EXPECT_TRUE(Stock::IdArticuloTieneEquivalencias(QStringLiteral("ART1"), QStringLiteral("UN"), operador, unidad,
                                                    coef, sinUnidad, &fallo));
    EXPECT_FALSE(fallo);
    EXPECT_EQ(unidad.trimmed(), QStringLiteral("CAJ"));
    EXPECT_EQ(operador, QStringLiteral("/"));
    EXPECT_EQ(coef, 12);
    EXPECT_FALSE(sinUnidad);
    // ART3 has no base unit: the call returns false, sets sinUnidad and coef to 0, and leaves the
    // operator and unit as passed.
    ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, IDUNIDAD) VALUES ('ART3', NULL)"));
    unidad.clear();
    operador = QStringLiteral("?");
    EXPECT_FALSE(Stock::IdArticuloTieneEquivalencias(QStringLiteral("ART3"), QStringLiteral("UN"), operador, unidad,
                                                     coef, sinUnidad));
    EXPECT_TRUE(sinUnidad);
    EXPECT_TRUE(unidad.isEmpty());
    EXPECT_EQ(operador, QStringLiteral("?"));
    EXPECT_EQ(coef, 0);
}

// The article's code is found bare, filled to its width, or with blanks around it.
TEST_F(ArticulosTest, EquivalenciaConElCodigoEnCualquierAncho)
{
    equivalencia(QStringLiteral("ART1"), QStringLiteral("CAJ"), QStringLiteral("UN"), 12);
    // The code is found whether it is bare, padded to 25, or has blanks before or after it.
    const QString codigos[] = {
        QStringLiteral("ART1"),
        QStringLiteral("ART1").leftJustified(25),
        QStringLiteral(" ART1").leftJustified(25),
        QStringLiteral("  ART1  "),
    };
    for (const QString& codigo : codigos) {
        QString operador, unidad = QStringLiteral("CAJ");
        double coef = -1;
        bool sinUnidad = true;
        EXPECT_TRUE(Stock::IdArticuloTieneEquivalencias(codigo, QStringLiteral("UN"), operador, unidad, coef, sinUnidad))
            << qPrintable(codigo);
        EXPECT_EQ(operador, QStringLiteral("/")) << qPrintable(codigo);
        EXPECT_EQ(coef, 12) << qPrintable(codigo);
    }
    QString operador, unidad = QStringLiteral("CAJ");
    double coef = -1;
    bool sinUnidad = true;
    // ART12 padded to 25 does not match ART1's pair.
    EXPECT_FALSE(Stock::IdArticuloTieneEquivalencias(QStringLiteral("ART12").leftJustified(25), QStringLiteral("UN"),
                                                     operador, unidad, coef, sinUnidad));
}

TEST_F(ArticulosTest, CantidadesEnUnidadesConfiguradas)
{
    // Only the CAJ to KG pair exists, at 2.5, and KG, M3 and BL are the configured units.
    equivalencia(QStringLiteral("ART1"), QStringLiteral("CAJ"), QStringLiteral("KG"), 2.5);
    ModGlobal::gUnidadDeMedidaKG = QStringLiteral("KG");
    ModGlobal::gUnidadDeMedidaM3 = QStringLiteral("M3");
    ModGlobal::gUnidadDeMedidaBL = QStringLiteral("BL");
    MSFlexGrid grilla;
    grilla.setRows(3);
    grilla.setCols(101);
    grilla.setRow(2);
    // Row 2 holds the article in column 0, its unit in 5, its quantity in 7, a second unit in 9
    // and that unit's quantity in 10, written with a decimal comma.
    grilla.setTextMatrix(2, 0, QStringLiteral("ART1"));
    grilla.setTextMatrix(2, 5, QStringLiteral("CAJ "));
    grilla.setTextMatrix(2, 7, QStringLiteral("4"));
    grilla.setTextMatrix(2, 9, QStringLiteral("M3"));
    grilla.setTextMatrix(2, 10, QStringLiteral("0,8"));
    Stock::ActualizaCantidadesUnidades(grilla);
    // 4 CAJ times 2.5 gives 10 in column 64.
    EXPECT_EQ(grilla.TextMatrix(2, 64), QStringLiteral("10"));   // 4 CAJ in KG
    EXPECT_EQ(grilla.TextMatrix(2, 62), QStringLiteral("0,8"));  // the equivalence unit's own quantity
    EXPECT_EQ(grilla.TextMatrix(2, 63), QStringLiteral("0"));    // no pair for BL
    // With column 94 set to -1 and column 9 changed to CAJ, a second pass leaves column 63 as
    // written.
    grilla.setTextMatrix(2, 94, QStringLiteral("-1"));
    grilla.setTextMatrix(2, 63, QStringLiteral("sin tocar"));
    grilla.setTextMatrix(2, 9, QStringLiteral("CAJ "));
    Stock::ActualizaCantidadesUnidades(grilla);
    EXPECT_EQ(grilla.TextMatrix(2, 63), QStringLiteral("sin tocar"));
    // The unit settings are globals, so they are cleared for the tests that follow.
    ModGlobal::gUnidadDeMedidaKG.clear();
    ModGlobal::gUnidadDeMedidaM3.clear();
    ModGlobal::gUnidadDeMedidaBL.clear();
}

TEST_F(ArticulosTest, SaldoDeStock)
{
    lote(QStringLiteral("ART1"), QStringLiteral("D1"), QStringLiteral("L1"), 5);
    lote(QStringLiteral("ART1"), QStringLiteral("D2"), QStringLiteral("L1"), 7);
    double stock = -1;
    // A blank article leaves stock at its previous -1.
    Stock::ControlStock(QStringLiteral("D1"), QStringLiteral("  "), QStringLiteral("UN"), stock);
    EXPECT_EQ(stock, -1);
    Stock::ControlStock(QStringLiteral("D1"), QStringLiteral("ART1"), QStringLiteral("UN"), stock);
    EXPECT_EQ(stock, 5);
    // An empty depot sums every depot: 5 + 7 = 12. In KG there is no pair, which gives 0, and
    // depot D3 has no rows, which also gives 0.
    Stock::ControlStock(QString(), QStringLiteral("ART1"), QStringLiteral("UN"), stock);
    EXPECT_EQ(stock, 12);
    Stock::ControlStock(QString(), QStringLiteral("ART1"), QStringLiteral("KG"), stock);
    EXPECT_EQ(stock, 0);
    Stock::ControlStock(QStringLiteral("D3"), QStringLiteral("ART1"), QStringLiteral("UN"), stock);
    EXPECT_EQ(stock, 0);
    // With this setting on, D2's 7 UN is reported as 7 when asked in KG.
    ModGlobal::gUsaStkStockUdKg = true;
    Stock::ControlStock(QStringLiteral("D2"), QStringLiteral("ART1"), QStringLiteral("KG"), stock);
    EXPECT_EQ(stock, 7);
    ModGlobal::gUsaStkStockUdKg = false;
}

} // namespace
