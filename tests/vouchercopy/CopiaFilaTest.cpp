// The article row fill: amounts and letter, master data, prices and lists.
#include "PruebaCopia.h"

namespace {

// Fixture that adds one helper to PruebaCopia: reading an articles-grid cell by article code
// instead of by row.
class CopiaFila : public PruebaCopia {
protected:
    // Finds the row through filaDe, so each check holds whatever row order the copy writes the
    // lines in.
    QString celda(const QString& codigo, int columna) { return articulos->TextMatrix(filaDe(codigo), columna); }
};

// A header with VAT condition 5 and the loan flag, under final prices and a deposit per voucher,
// holding one taxed line and one exempt line.
TEST_F(CopiaFila, ImportesLetraBComodatoYDeposito)
{
    // Both settings are stored before the header and lines are built, so the later copia call
    // reads them.
    configura(QStringLiteral("PRECIOSFINALES"), QStringLiteral("SI"));
    configura(QStringLiteral("PIDEDEPOSITOENCPTES"), QStringLiteral("SI"));
    // CondicionIva = 5 is the letter B case that the check on column 27 relies on, and EnComodato
    // = 1 is the flag expected as 1 in column 88.
    cabeceraVenta(QStringLiteral("NP"), QStringLiteral("000100000970X"), QStringLiteral("0"),
                  QStringLiteral("CondicionIva = 5, EnComodato = 1"));
    // Taxes of 21 make column 14 (121) and column 27 (100) differ by exactly 21. The padded codes
    // 'MIN ' and '3   ' are expected trimmed in columns 2 and 6, and the discount 5 goes to column
    // 11.
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000970X"), 1, QStringLiteral("TORN-001"), QStringLiteral("2"),
               QStringLiteral("IMPUESTOS = 21, PORCDTO = 5, IDLISTA = 'MIN ', IDDEPOSITO = '3   '"));
    // An exempt line leaves column 27 empty and gets -1 in column 16, where the taxed line gets 0.
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000970X"), 2, QStringLiteral("ADHE-001"), QStringLiteral("1"),
               QStringLiteral("EXENTO = 1"));
    Copia c;
    c.sucNroLetra = QStringLiteral("000100000970X");
    copia(c);
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 27), QStringLiteral("100"));   // letter B: final price less taxes
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 14), QStringLiteral("121"));
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 88), QStringLiteral("1"));
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 6), QStringLiteral("3"));
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 11), QStringLiteral("5"));
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 2), QStringLiteral("MIN"));
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 16), QStringLiteral("0"));
    EXPECT_EQ(celda(QStringLiteral("ADHE-001"), 27), QString());              // exempt
    EXPECT_EQ(celda(QStringLiteral("ADHE-001"), 16), QStringLiteral("-1"));
}

// The same voucher is copied twice, first as stored and then with convertir set, against a header
// whose exchange rate is 2.
TEST_F(CopiaFila, SinIvaParaResponsablesYConversion)
{
    cabeceraVenta(QStringLiteral("NP"), QStringLiteral("000100000971X"), QStringLiteral("0"), QStringLiteral("Cotizacion = 2"));
    // A total of 363 over 3 units is 121 per unit. With the taxes of 21 taken out, that is the 100
    // expected unconverted in column 14.
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000971X"), 1, QStringLiteral("TORN-001"), QStringLiteral("3"),
               QStringLiteral("COSTO = 7.5, IMPUESTOS = 21, ITC = 1.25, TOTAL = 363"));
    Copia c;
    c.sucNroLetra = QStringLiteral("000100000971X");
    copia(c);
    EXPECT_EQ(articulos->TextMatrix(1, 14), QStringLiteral("100"));   // condition 1, without VAT
    EXPECT_EQ(articulos->TextMatrix(1, 27), QString());              // letter A
    // Amounts come back as text with a decimal comma, so 7.5 reads "7,5".
    EXPECT_EQ(articulos->TextMatrix(1, 38), QStringLiteral("7,5"));

    // The grids are prepared again so the converted copy is checked on fresh rows rather than over
    // the first copy.
    preparaGrillas();
    // Copies the request and changes only convertir, so every difference below comes from the rate
    // 2.
    Copia k = c;
    k.convertir = true;
    copia(k);
    // Each converted cell is the unconverted one times 2. For example, 121 becomes 242, 7,5
    // becomes 15, 21 becomes 42, 1,25 becomes 2,5, 363 becomes 726, and column 17 gets 100 × 2 =
    // 200.
    EXPECT_EQ(articulos->TextMatrix(1, 14), QStringLiteral("242"));
    EXPECT_EQ(articulos->TextMatrix(1, 38), QStringLiteral("15"));
    EXPECT_EQ(articulos->TextMatrix(1, 17), QStringLiteral("200"));
    EXPECT_EQ(articulos->TextMatrix(1, 40), QStringLiteral("42"));
    EXPECT_EQ(articulos->TextMatrix(1, 93), QStringLiteral("2,5"));
    EXPECT_EQ(articulos->TextMatrix(1, 15), QStringLiteral("726"));
    EXPECT_EQ(articulos->TextMatrix(1, 78), QStringLiteral("100"));   // never converted
    EXPECT_EQ(articulos->TextMatrix(1, 18), QStringLiteral("859,5"));  // 726 + (42 + 2,5) × 3
}

// Master data reaches the row for a known article, for an article absent from the master, and for
// a line with its own unit and presentation.
TEST_F(CopiaFila, DatosDelMaestro)
{
    // The setting and the global flag are both set for automatic lots. Column 20 is then -1 on
    // TORN-001 and PINT-020 and empty on NO-EXISTE.
    configura(QStringLiteral("ASIGNACIONAUTOMATICADELOTEING"), QStringLiteral("SI"));
    ModGlobal::gAsignacionAutomaticaDeLoteING = true;
    // A zero master rate still shows the general 21 in column 33. The master presentation is
    // expected in column 60 and the equivalence flag as -1 in column 94.
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET TASAIVA = 0, PRESENTACION = 'Caja x 100', "
                                       "PIDEEQUIVALENCIA = 1 WHERE IDARTICULO = 'TORN-001'")));
    cabeceraVenta(QStringLiteral("NP"), QStringLiteral("000100000972X"));
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000972X"), 1, QStringLiteral("TORN-001"), QStringLiteral("1"),
               QStringLiteral("ALICIVA = 0"));
    // The code is absent from the master and the base unit is null, so every master column checked
    // stays empty. Only the line's own unit reaches column 41, trimmed.
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000972X"), 2, QStringLiteral("NO-EXISTE"), QStringLiteral("1"),
               QStringLiteral("IDUNIDADBASE = NULL, PRESENTACION = '', IDUNIDAD = 'CAJ ', CANTIDADUD = 12, ALICIVA = 0"));
    // The line's quantity per unit of 4 is expected in column 8, and its presentation 'Lata' in
    // column 60.
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000972X"), 3, QStringLiteral("PINT-020"), QStringLiteral("1"),
               QStringLiteral("IDUNIDAD = 'CAJ ', CANTIDADUD = 4, PRESENTACION = 'Lata'"));
    Copia c;
    c.sucNroLetra = QStringLiteral("000100000972X");
    copia(c);
    const int t = filaDe(QStringLiteral("TORN-001"));
    EXPECT_EQ(articulos->TextMatrix(t, 33), QStringLiteral("21"));   // the general rate
    EXPECT_EQ(articulos->TextMatrix(t, 20), QStringLiteral("-1"));   // automatic lots
    EXPECT_EQ(articulos->TextMatrix(t, 60), QStringLiteral("Caja x 100"));
    EXPECT_EQ(articulos->TextMatrix(t, 94), QStringLiteral("-1"));
    EXPECT_EQ(articulos->TextMatrix(t, 8), QStringLiteral("1"));
    EXPECT_EQ(articulos->TextMatrix(t, 30), QStringLiteral("*"));
    EXPECT_EQ(articulos->TextMatrix(t, 39), QStringLiteral("1.1.05.001"));
    const int n = filaDe(QStringLiteral("NO-EXISTE"));
    // Every listed column is filled from the master. The streamed column number names the one that
    // failed.
    for (int col : {19, 20, 30, 33, 39, 46, 59, 61, 76, 77, 78, 94, 97})
        EXPECT_EQ(articulos->TextMatrix(n, col), QString()) << col;
    EXPECT_EQ(articulos->TextMatrix(n, 8), QString());   // units equal to nothing: no equivalence
    EXPECT_EQ(articulos->TextMatrix(n, 41), QStringLiteral("CAJ"));
    EXPECT_EQ(articulos->TextMatrix(n, 60), QString());
    const int p = filaDe(QStringLiteral("PINT-020"));
    EXPECT_EQ(articulos->TextMatrix(p, 8), QStringLiteral("4"));
    EXPECT_EQ(articulos->TextMatrix(p, 60), QStringLiteral("Lata"));
    EXPECT_EQ(articulos->TextMatrix(p, 20), QStringLiteral("-1"));
}

// Final prices with a list-price row, for the same three lines in an order and in an invoice.
TEST_F(CopiaFila, PreciosFinalesYListas)
{
    configura(QStringLiteral("PRECIOSFINALES"), QStringLiteral("SI"));
    // Only TORN-001 gets a row on list 'MIN ', with CONIVA = 1. The code is padded like every
    // other article insert here, and ADHE-001 has no such row, hence its 0 in column 26.
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MA_PRECIOS (IDARTICULO, IDLISTA, TIPOLISTA, PRECIO, CONIVA) VALUES "
                                       "('TORN-001                 ', 'MIN ', 'V', 10, 1)")));
    // The invoice copy of the lines is built here so the credit-note copy below has a source.
    for (const QString& tc : {QStringLiteral("NP"), QStringLiteral("FC")}) {
        const QString id = tc == QLatin1String("NP") ? QStringLiteral("000100000973X") : QStringLiteral("000100000973A");
        cabeceraVenta(tc, id);
        // A final total of 484 over 4 units is 121, written "121,00" in column 14. Columns 15 and
        // 18 both take 484.
        lineaVenta(tc, id, 1, QStringLiteral("TORN-001"), QStringLiteral("4"),
                   QStringLiteral("IMPORTE = 100, IMPORTE_S_IVA = 100, TOTAL = 400, TOTALFINAL = 484, IDLISTA = 'MIN '"));
        // IMPORTE is 121 against IMPORTE_S_IVA of 100, so column 15 is expected to take TOTAL 400
        // rather than the final 484.
        lineaVenta(tc, id, 2, QStringLiteral("ADHE-001"), QStringLiteral("4"),
                   QStringLiteral("IMPORTE = 121, IMPORTE_S_IVA = 100, TOTAL = 400, TOTALFINAL = 484, IDLISTA = 'MIN '"));
        // With discount 10, total 100 and final 121 over 3 units, both column 14 and column 15 are
        // expected as 121. The final total is therefore not divided by the 3 units.
        lineaVenta(tc, id, 3, QStringLiteral("GUAN-010"), QStringLiteral("3"),
                   QStringLiteral("TOTAL = 100, TOTALFINAL = 121, PORCDTO = 10"));
    }
    Copia c;
    c.sucNroLetra = QStringLiteral("000100000973X");
    copia(c);
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 26), QStringLiteral("-1"));
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 15), QStringLiteral("484"));
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 14), QStringLiteral("121,00"));
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 18), QStringLiteral("484"));
    EXPECT_EQ(celda(QStringLiteral("ADHE-001"), 26), QStringLiteral("0"));   // no list row
    EXPECT_EQ(celda(QStringLiteral("ADHE-001"), 15), QStringLiteral("400"));   // amounts with VAT apart
    EXPECT_EQ(celda(QStringLiteral("GUAN-010"), 15), QStringLiteral("121"));
    EXPECT_EQ(celda(QStringLiteral("GUAN-010"), 14), QStringLiteral("121"));   // a discount keeps the price

    // An invoice into a credit note: the list flag, no rework.
    preparaGrillas(QStringLiteral("NC"));
    // The invoice copied into a letter A credit note keeps -1 in column 26. Columns 15 and 14 show
    // 400 and 100, the amounts before VAT, and column 21 stays empty.
    Copia nc;
    nc.tc = QStringLiteral("FC");
    nc.sucNroLetra = QStringLiteral("000100000973A");
    nc.destino = QStringLiteral("NC");
    nc.letra = QStringLiteral("A");
    copia(nc);
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 26), QStringLiteral("-1"));
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 15), QStringLiteral("400"));
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 14), QStringLiteral("100"));
    EXPECT_EQ(celda(QStringLiteral("TORN-001"), 21), QString());   // stored without lot
}

} // namespace
