// The voucher screens' grid utilities: line limit, item counts, status-bar
// details, control totals, painting and repeated codes.
#include "PruebaCopia.h"

#include "platform/BarraEstado.h"
#include "platform/Pestanas.h"

namespace {

class LineasGrilla : public PruebaCopia {
protected:
    // Sizes the grid to the code count plus two rows, so row 0 stays a header and the last row
    // stays blank, and writes each code in column 0 from row 1. For example, three codes give five
    // rows, with the codes in rows 1 to 3 and row 4 empty.
    static void llena(MSFlexGrid& g, const QStringList& codigos, int columnas = 8)
    {
        g.setCols(columnas);
        g.setRows(int(codigos.size()) + 2);
        for (int i = 0; i < codigos.size(); ++i)
            g.setTextMatrix(i + 1, 0, codigos[i]);
    }
};

// Checks ValidaCantidadLineasCpte: how it reads the line limit for a voucher kind and letter,
// counts the lines in use across the three grids, and decides whether more lines fit.
TEST_F(LineasGrilla, LimiteDeLineasImpresas)
{
    // The cases expect 20 for ND, so 20 is the row of the two ND/A rows that is taken. NDX is
    // stored with 0 to show that a limit of zero means no limit.
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTLINEAS) VALUES "
                                       "('ND', 'A', 20), ('ND', 'A', 7), ('NDX', 'A', 0)")));
    MSFlexGrid t, a, o;
    // The third task code is blank, so that row is not counted. Only T1 and T2 make the two tasks
    // of the fifteen lines.
    llena(t, {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("   ")});
    llena(a, {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4"),
              QStringLiteral("A5"), QStringLiteral("A6"), QStringLiteral("A7"), QStringLiteral("A8"),
              QStringLiteral("A9"), QStringLiteral("A10")});
    // Row 11 is the trailing row of the articles grid. It has text in column 3 but no code, and
    // the total of 15 shows it is not counted.
    a.setTextMatrix(11, 3, QStringLiteral("texto sin código"));
    llena(o, {QStringLiteral("Flete"), QStringLiteral("Embalaje"), QStringLiteral("Seguro")});

    // The limit goes in as cantLineas and comes back as limite. When anteriores is -1, the limit
    // passed in is used as already read. When it is 0, the limit is looked up in
    // TA_CONFIG_IMP_CPTE.
    struct Caso {
        const char* nombre;
        QString tc;
        int cantLineas;
        int anteriores;
        long long agregar;
        bool esperado;
        int limite;
        long long usadas;
    };
    // 15 lines in use (2 tasks, 10 articles, 3 other concepts).
    const Caso casos[] = {
        {"cabe justo", QStringLiteral("ND"), 0, 0, 5, true, 20, 15},
        {"no cabe", QStringLiteral("ND"), 0, 0, 6, false, 20, 15},
        {"sin configurar", QStringLiteral("NP"), 9, 0, 100, true, 0, -1},
        {"cero es sin limite", QStringLiteral("NDX"), 9, 0, 100, true, 0, -1},
        {"limite ya leido", QStringLiteral("NP"), 15, -1, 0, true, 15, 15},
        {"limite ya leido, excedido", QStringLiteral("NP"), 15, -1, 1, false, 15, 15},
        {"limite ya leido en cero", QStringLiteral("ND"), 0, -1, 1000, true, 0, -1},
    };
    for (const Caso& c : casos) {
        int limite = c.cantLineas;
        // usadas starts at -1 so that each case shows whether any counting took place.
        long long usadas = -1;
        EXPECT_EQ(motor().ValidaCantidadLineasCpte(c.tc, QStringLiteral("A"), &t, &a, &o, limite, usadas, c.agregar,
                                                   c.anteriores),
                  c.esperado)
            << c.nombre;
        EXPECT_EQ(limite, c.limite) << c.nombre;
        EXPECT_EQ(usadas, c.usadas) << c.nombre;
    }

    // No grids: nothing used.
    int limite = 0;
    // With null grids, the limit 20 is still read, but the lines in use are 0, so 0 plus 20 fits.
    long long usadas = -1;
    EXPECT_TRUE(motor().ValidaCantidadLineasCpte(QStringLiteral("ND"), QStringLiteral("A"), nullptr, nullptr, nullptr,
                                                 limite, usadas, 20, 0));
    EXPECT_EQ(usadas, 0);

    // Electronic vouchers have no limit and count nothing.
    motor().esElectronica = true;
    limite = 5;
    usadas = 99;
    EXPECT_TRUE(motor().ValidaCantidadLineasCpte(QStringLiteral("ND"), QStringLiteral("A"), &t, &a, &o, limite, usadas,
                                                 1000, 0));
    // The limit is forced to 0 and usadas keeps its 99, so the count is skipped entirely.
    EXPECT_EQ(limite, 0);
    EXPECT_EQ(usadas, 99);
    EXPECT_TRUE(op->mensajes().isEmpty());
}

// Uses 40000 article rows, beyond the 32767 a signed 16-bit count could hold. The limit is 50000,
// so adding 10000 reaches exactly 50000 and fits, while adding 10001 goes one over and fails.
TEST_F(LineasGrilla, LineasUsadasMasAllaDeDieciseisBits)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTLINEAS) VALUES ('ND', 'A', 50000)")));
    MSFlexGrid a;
    a.setCols(8);
    // 40002 rows are the header, the 40000 filled rows and a trailing blank row.
    a.setRows(40002);
    for (int r = 1; r <= 40000; ++r)
        a.setTextMatrix(r, 0, QStringLiteral("A"));
    int limite = 0;
    long long usadas = 0;
    EXPECT_TRUE(motor().ValidaCantidadLineasCpte(QStringLiteral("ND"), QStringLiteral("A"), nullptr, &a, nullptr,
                                                 limite, usadas, 10000, 0));
    EXPECT_EQ(usadas, 40000);
    EXPECT_FALSE(motor().ValidaCantidadLineasCpte(QStringLiteral("ND"), QStringLiteral("A"), nullptr, &a, nullptr,
                                                  limite, usadas, 10001, 0));
}

// CuentaItems returns the total of the task, article and other-concept counts, which here is 3 + 4
// + 0 = 7. It also sums the quantities in column 7 of the articles grid into unidades.
TEST_F(LineasGrilla, CuentaItems)
{
    MSFlexGrid t, a, o;
    llena(t, {QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3")});
    llena(a, {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4")});
    a.setTextMatrix(1, 7, QStringLiteral("1,5"));
    a.setTextMatrix(2, 7, QStringLiteral("2"));
    a.setTextMatrix(3, 7, QString());
    // 0,00004 rounds to 0 at four decimals, so it adds nothing. The empty cell also adds nothing,
    // and the total is 1.5 + 2 = 3.5.
    a.setTextMatrix(4, 7, QStringLiteral("0,00004"));
    llena(o, {});
    long long ct = -1, ca = -1, co = -1;
    double unidades = -1;
    EXPECT_EQ(motor().CuentaItems(&t, &a, &o, ct, ca, co, unidades), 7);
    EXPECT_EQ(ct, 3);
    EXPECT_EQ(ca, 4);
    EXPECT_EQ(co, 0);
    EXPECT_DOUBLE_EQ(unidades, 3.5);   // four decimals at each step
    // With null grids, each out count and the units are reset to 0 rather than keeping the values
    // from the previous call.
    EXPECT_EQ(motor().CuentaItems(nullptr, nullptr, nullptr, ct, ca, co, unidades), 0);
    EXPECT_EQ(ct + ca + co, 0);
    EXPECT_DOUBLE_EQ(unidades, 0);
}

// The three repeated-code lookups must agree. Each compares codes trimmed and case-insensitively,
// skips the row given as ignorar, and writes the matching row to fila only on a match.
TEST_F(LineasGrilla, BuscaCodigosRepetidos)
{
    MSFlexGrid g;
    llena(g, {QStringLiteral("X1"), QStringLiteral("ab01"), QStringLiteral("X3"), QStringLiteral(" AB01 "),
              QStringLiteral("Y")});
    // The header cell holds a code-like text, to show that row 0 is never searched.
    g.setTextMatrix(0, 0, QStringLiteral("Código"));
    struct Caso {
        QString codigo;
        long long ignorar;
        bool esperado;
        long long fila;
    };
    // " x3 " with ignorar 3 has its only match in the skipped row, so it returns false. "X3" with
    // ignorar 0 still finds row 3, because row 0 is the header and holds no data.
    const Caso casos[] = {
        {QStringLiteral("AB01"), 2, true, 4},  {QStringLiteral("ab01"), 4, true, 2},
        {QStringLiteral(" x3 "), 3, false, -7}, {QStringLiteral("X3"), 0, true, 3},
        {QStringLiteral("código"), 0, false, -7}, {QStringLiteral("Z"), 0, false, -7},
    };
    for (const Caso& c : casos) {
        // -7 is a marker: when no match is found, fila must come back unchanged.
        long long fila = -7;
        EXPECT_EQ(motor().ArticuloRepetido(g, c.codigo, c.ignorar, fila), c.esperado) << c.codigo.toStdString();
        EXPECT_EQ(fila, c.fila) << c.codigo.toStdString();
        long long f2 = -7, f3 = -7;
        EXPECT_EQ(motor().TareaRepetida(g, c.codigo, c.ignorar, f2), c.esperado);
        EXPECT_EQ(motor().OtrosConceptosRepetidos(g, c.codigo, c.ignorar, f3), c.esperado);
        EXPECT_EQ(f2, c.fila);
        EXPECT_EQ(f3, c.fila);
    }
    // Only data rows: the title of column 0 is not a code in the grid.
    EXPECT_FALSE(motor().ExisteEnGrid(g, QStringLiteral("código")));
    // The padded, lower-case "  x1 " matches X1, so ExisteEnGrid also trims and ignores case.
    EXPECT_TRUE(motor().ExisteEnGrid(g, QStringLiteral("  x1 ")));
    EXPECT_FALSE(motor().ExisteEnGrid(g, QStringLiteral("Q")));
    MSFlexGrid vacia;
    llena(vacia, {});
    EXPECT_FALSE(motor().ExisteEnGrid(vacia, QStringLiteral("X")));
}

// NumeroEsFraccion takes numbers or strings. Strings use a comma as the decimal separator, so
// "2,5" counts as a fraction. 40000 and 40000.5 check values past the 16-bit range. A null
// QVariant raises ErrVB.
TEST_F(LineasGrilla, NumeroEsFraccion)
{
    const struct {
        QVariant numero;
        bool fraccion;
    } casos[] = {
        {2.5, true},       {-0.25, true},     {7.01, true},
        {3, false},        {-12, false},      {32767, false},
        {40000, false},    {40000.5, true},   {QStringLiteral("2,5"), true},
        {QStringLiteral("12"), false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(motor().NumeroEsFraccion(c.numero), c.fraccion) << c.numero.toString().toStdString();
    EXPECT_THROW(motor().NumeroEsFraccion(QVariant()), ErrVB);
}

TEST_F(LineasGrilla, PintaFilasYColumnas)
{
    MSFlexGrid g;
    g.setCols(5);
    g.setRows(6);
    g.MueveA(2, 3);
    // After PintarFila, the current row is left on the painted row 4 and the column goes back to
    // 3.
    motor().PintarFila(4, g, 0xC0FFFF);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(g.colorFondo(4, c), 0xC0FFFF) << c;
    EXPECT_EQ(g.colorFondo(3, 0), 0);
    EXPECT_EQ(g.Row(), 4);
    EXPECT_EQ(g.Col(), 3);

    MSFlexGrid h;
    h.setCols(4);
    h.setRows(5);
    h.MueveA(1, 0);
    // Rows 1 to 3 are painted inclusive. Afterwards the column is left on the painted column 2 and
    // the row goes back to 1.
    motor().PintarColuma(2, h, 1, 3, 0xFF);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(h.colorFondo(r, 2), r >= 1 && r <= 3 ? 0xFF : 0) << r;
    EXPECT_EQ(h.Row(), 1);
    EXPECT_EQ(h.Col(), 2);

    h.MueveA(2, 1);
    // Because the start row 3 is after the end row 2, nothing is painted and the cursor stays at
    // row 2, column 1.
    motor().PintarColuma(3, h, 3, 2, 0xAA);   // nothing to paint
    EXPECT_EQ(h.Row(), 2);
    EXPECT_EQ(h.Col(), 1);
    // A range of -1 to -1 paints the whole column, header row 0 included.
    motor().PintarColuma(0, h, -1, -1, 0xBB);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(h.colorFondo(r, 0), 0xBB) << r;
    // Out of range: skipped, no error.
    EXPECT_NO_THROW(motor().PintarColuma(9, h, 0, 7, 0xCC));
    // A column out of range is skipped without error, but a row out of range (h has 5 rows) raises
    // ErrVB.
    EXPECT_THROW(motor().PintarFila(9, h, 0xCC), ErrVB);
}

TEST_F(LineasGrilla, DetalleEnLaBarraDeEstado)
{
    BarraEstado barra;
    for (int i = 0; i < 5; ++i)
        barra.Panels().Add();
    // Two panels carry keys that differ only in case. The checks below show that only panel 2,
    // keyed STOCK, gets the stock text, and panel 5, keyed Stock, stays empty.
    barra.Panels()(2).Key = QStringLiteral("STOCK");
    barra.Panels()(5).Key = QStringLiteral("Stock");
    MSFlexGrid t;
    llena(t, {QStringLiteral(" T1 "), QStringLiteral("T2")});
    t.setTextMatrix(1, 1, QStringLiteral("Montaje "));
    t.setRow(1);
    // The task detail goes to panel 4 as trimmed code, " - " and trimmed description. " T1 " and
    // "Montaje " become "T1 - Montaje".
    motor().MuestraDetalleTareas(t, barra);
    EXPECT_EQ(barra.Panels()(4).Text, QStringLiteral("T1 - Montaje"));
    t.setRow(2);
    motor().MuestraDetalleTareas(t, barra);
    EXPECT_EQ(barra.Panels()(4).Text, QStringLiteral("T2 - "));

    MSFlexGrid a;
    llena(a, {QStringLiteral("A1"), QStringLiteral("A2")}, 40);
    a.setTextMatrix(1, 1, QStringLiteral("Tornillo"));
    a.setTextMatrix(1, 31, QStringLiteral("12,5"));
    a.setRow(1);
    // The article detail goes to the panel number passed in (3 here). The stock is read from
    // column 31, which is why this grid has 40 columns.
    motor().MuestraDetalleArticulos(a, barra, 3);
    EXPECT_EQ(barra.Panels()(3).Text, QStringLiteral("A1 - Tornillo"));
    EXPECT_EQ(barra.Panels()(2).Text, QStringLiteral("Stock: 12,5"));
    EXPECT_EQ(barra.Panels()(5).Text, QString());
    a.setRow(2);
    motor().MuestraDetalleArticulos(a, barra, 9);   // no panel 9: that step is skipped
    // An empty stock cell is shown as 0.
    EXPECT_EQ(barra.Panels()(2).Text, QStringLiteral("Stock: 0"));
    MSFlexGrid corta;
    llena(corta, {QStringLiteral("C1")}, 10);
    corta.setRow(1);
    motor().MuestraDetalleArticulos(corta, barra, 3);   // no stock column: that step is skipped
    EXPECT_EQ(barra.Panels()(3).Text, QStringLiteral("C1 - "));
    EXPECT_EQ(barra.Panels()(2).Text, QStringLiteral("Stock: 0"));
    EXPECT_EQ(barra.Panels()(5).Text, QString());

    MSFlexGrid o;
    llena(o, {QStringLiteral("  Flete a obra ")});
    o.setRow(1);
    motor().MuestraDetalleOtrosConceptos(o, barra);
    // For other concepts, only the trimmed code is shown, with no description part.
    EXPECT_EQ(barra.Panels()(4).Text, QStringLiteral("Flete a obra"));
    EXPECT_THROW(motor().MuestraDetalle(QStringLiteral("x"), barra, 6), ErrVB);
}

// Checks TotalizadorControl: it rebuilds the totals grid from the visible tabs, with a row per
// visible grid giving its count and total, then the article groups, then a blue closing row. Each
// run first clears the text of the previous run.
TEST_F(LineasGrilla, TotalesDeControl)
{
    preparaGrillas(QStringLiteral("FC"));
    MSFlexGrid& t = *tareas;
    MSFlexGrid& a = *articulos;
    MSFlexGrid& o = *otros;
    MSFlexGrid& g4 = *totales;
    Pestanas tabs;
    tabs.setTabCaption(0, QStringLiteral("Tareas"));
    tabs.setTabCaption(1, QStringLiteral("Artículos"));
    tabs.setTabCaption(2, QStringLiteral("Otros conceptos"));

    // No tab visible: only the blue closing row.
    for (int i = 0; i < 3; ++i)
        tabs.setTabVisible(i, false);
    g4.setTextMatrix(1, 2, QStringLiteral("viejo"));
    motor().TotalizadorControl(t, a, o, g4, tabs, 0, 0);
    EXPECT_EQ(g4.Rows(), 2);
    EXPECT_EQ(g4.colorFondo(1, 0), 0xFF0000);
    EXPECT_EQ(g4.TextMatrix(1, 2), QString());   // last run's text goes

    // Tasks and articles, by rubro: the example of a screen.
    t.setRows(5);
    t.setTextMatrix(1, 0, QStringLiteral("INST"));
    t.setTextMatrix(1, 2, QStringLiteral("01:30"));
    t.setTextMatrix(2, 0, QStringLiteral("FLET"));
    t.setTextMatrix(2, 2, QStringLiteral("00:45"));
    t.setTextMatrix(3, 0, QStringLiteral("INST"));
    t.setTextMatrix(3, 2, QStringLiteral("02:00"));
    a.setRows(5);
    // The rubros FER and fer are grouped together, so their quantities 2 + 1 = 3 make a single FER
    // row, with its name taken from the database.
    const char* filas[][3] = {{"TORN-001", "FER", "2"}, {"ADHE-001", "fer", "1"}, {"PINT-020", "PIN", "4"}};
    for (int i = 0; i < 3; ++i) {
        a.setTextMatrix(i + 1, 0, QString::fromUtf8(filas[i][0]));
        a.setTextMatrix(i + 1, 25, QString::fromUtf8(filas[i][1]));
        a.setTextMatrix(i + 1, 7, QString::fromUtf8(filas[i][2]));
    }
    tabs.setTabVisible(0, true);
    tabs.setTabVisible(1, true);
    motor().TotalizadorControl(t, a, o, g4, tabs, -1, 0);
    ASSERT_EQ(g4.Rows(), 7);
    EXPECT_EQ(g4.TextMatrix(1, 0), QStringLiteral("Tareas"));
    EXPECT_EQ(g4.TextMatrix(1, 1), QStringLiteral("3"));
    EXPECT_EQ(g4.TextMatrix(1, 2), QStringLiteral("4:15"));   // 3 h 75 min carried
    EXPECT_EQ(g4.colorFondo(1, 2), 0xC0FFFF);
    EXPECT_EQ(g4.TextMatrix(2, 0), QStringLiteral("Artículos"));
    EXPECT_EQ(g4.TextMatrix(2, 1), QStringLiteral("3"));
    EXPECT_EQ(g4.TextMatrix(2, 2), QStringLiteral("7"));
    EXPECT_EQ(g4.TextMatrix(3, 0), QStringLiteral("-"));
    EXPECT_EQ(g4.TextMatrix(3, 2), QString());
    EXPECT_EQ(g4.TextMatrix(4, 0), QStringLiteral("FER-Ferretería"));
    EXPECT_EQ(g4.TextMatrix(4, 2), QStringLiteral("3"));
    EXPECT_EQ(g4.TextMatrix(5, 0), QStringLiteral("PIN-Pinturería"));
    EXPECT_EQ(g4.TextMatrix(5, 2), QStringLiteral("4"));
    EXPECT_EQ(g4.colorFondo(4, 0), 0xC0E0FF);
    EXPECT_EQ(g4.TextMatrix(6, 0), QString());
    EXPECT_EQ(g4.colorFondo(6, 1), 0xFF0000);
    // After this run the search list holds three entries, and the second one is FER.
    ASSERT_EQ(ModGlobal::gListaBusqueda.size(), 3);
    EXPECT_EQ(ModGlobal::gListaBusqueda[1].Campo, QStringLiteral("FER"));

    // Hours cells without a colon count as hours; by type; other concepts alone.
    t.setTextMatrix(1, 2, QStringLiteral("7"));
    t.setTextMatrix(2, 2, QStringLiteral("1:5"));
    t.setTextMatrix(3, 2, QString());
    a.setTextMatrix(1, 24, QStringLiteral("MER"));
    // These arguments group the articles by the type in column 24. Only row 1 has a type (MER).
    // The quantities of rows 2 and 3, 1 + 4 = 5, land on the "-" row.
    motor().TotalizadorControl(t, a, o, g4, tabs, 0, -1);
    EXPECT_EQ(g4.TextMatrix(1, 2), QStringLiteral("8:05"));
    EXPECT_EQ(g4.TextMatrix(3, 0), QStringLiteral("-"));
    EXPECT_EQ(g4.TextMatrix(3, 2), QStringLiteral("5"));
    EXPECT_EQ(g4.TextMatrix(4, 0), QStringLiteral("MER-Mercadería"));

    tabs.setTabVisible(0, false);
    tabs.setTabVisible(1, false);
    tabs.setTabVisible(2, true);
    o.setRows(4);
    o.setTextMatrix(1, 0, QStringLiteral("Flete"));
    o.setTextMatrix(2, 0, QStringLiteral("Seguro"));
    // With only other concepts visible, the totals are a title row and the closing row. Other
    // concepts have a count but no total.
    motor().TotalizadorControl(t, a, o, g4, tabs, 0, 0);
    ASSERT_EQ(g4.Rows(), 3);
    EXPECT_EQ(g4.TextMatrix(1, 0), QStringLiteral("Otros conceptos"));
    EXPECT_EQ(g4.TextMatrix(1, 1), QStringLiteral("2"));
    EXPECT_EQ(g4.TextMatrix(1, 2), QString());
    EXPECT_EQ(g4.colorFondo(2, 0), 0xFF0000);
}

// Negative hours keep their sign, while the minutes are added to the signed hours. -1:30 is -60 +
// 30 = -30 minutes, shown as -0:30. -2:30 is -120 + 30 = -90, shown as -1:30. -1:00 + 0:01 is -59
// minutes.
TEST_F(LineasGrilla, TotalDeHorasNegativoConservaElSigno)
{
    preparaGrillas(QStringLiteral("FC"));
    Pestanas tabs;
    tabs.setTabCaption(0, QStringLiteral("Tareas"));
    tabs.setTabVisible(0, true);
    tabs.setTabVisible(1, false);
    tabs.setTabVisible(2, false);
    struct Caso {
        QStringList horas;
        const char* total;
    };
    const Caso casos[] = {
        {{QStringLiteral("-1:30")}, "-0:30"},
        {{QStringLiteral("0:-1")}, "-0:01"},
        {{QStringLiteral("-1:00"), QStringLiteral("0:01")}, "-0:59"},
        {{QStringLiteral("-1:00")}, "-1:00"},
        {{QStringLiteral("-2:30")}, "-1:30"},
        {{QStringLiteral("1:00"), QStringLiteral("-1:00")}, "0:00"},
        {{QStringLiteral("0:30")}, "0:30"},
    };
    for (const Caso& k : casos) {
        MSFlexGrid& t = *tareas;
        t.setRows(1);   // nothing of the last case stays
        t.setRows(static_cast<int>(k.horas.size()) + 2);
        for (int i = 0; i < k.horas.size(); ++i) {
            t.setTextMatrix(i + 1, 0, QStringLiteral("INST"));
            t.setTextMatrix(i + 1, 2, k.horas[i]);
        }
        motor().TotalizadorControl(t, *articulos, *otros, *totales, tabs, 0, 0);
        EXPECT_EQ(totales->TextMatrix(1, 2), QString::fromLatin1(k.total)) << k.horas.join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
