// The stock movement row of a reception line and the cutting of lines into
// lot and serial sub-lines.
#include "PruebaMotor.h"

#include "engine/ListaPipe.h"

#include <QRegularExpression>

namespace {

// The character with code 0xFF, used inside an item of a lot list to put a lot before it and a
// serial after it; "|L1" + Y + "S1|" gives lot L1 and serial S1, and a trailing Y with nothing
// after it gives no serial.
const QString Y = QString(QChar(0x00FF));

// The INSERT statements of a script, in order.
QStringList Inserts(const QString& script)
{
    QStringList r;
    // The script separates statements with carriage returns and also starts and ends with one, so
    // SkipEmptyParts drops the empty pieces those leave.
    for (const QString& s : script.split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
        const QString t = s.trimmed();
        // Only stock movement rows are kept, in script order; statements for any other table are
        // ignored.
        if (t.startsWith(QLatin1String("INSERT INTO V_MV_STOCK")))
            r << t;
    }
    return r;
}

// Column names and literals of one INSERT.
struct Fila {
    // Names as written between the parentheses of the INSERT, split at plain commas and not
    // trimmed, so comparisons against expected names are exact.
    QStringList columnas;
    // Literals in the same order as columnas, kept with their quotes and padding, for example "'IR
    // '" or "NULL".
    QStringList valores;
    // indexOf gives -1 for a column the INSERT lacks, and value(-1) gives an empty string, so a
    // missing column reads as "" rather than failing; with columnas {"TC","Cantidad"} and valores
    // {"'IR  '","5"}, de("Cantidad") gives "5".
    QString de(const QString& columna) const { return valores.value(columnas.indexOf(columna)); }
};

// Splits at commas outside quoted texts and parentheses.
QStringList Parte(const QString& lista)
{
    QStringList r;
    QString actual;
    // Toggled by each quote, so a doubled quote inside a literal such as 'X''Y' flips twice and
    // the comma scan stays inside the text.
    bool comillas = false;
    // Parenthesis depth, counted only outside quotes, so a comma inside a function call does not
    // end a value.
    int nivel = 0;
    for (QChar ch : lista) {
        if (ch == QLatin1Char('\''))
            comillas = !comillas;
        if (!comillas && ch == QLatin1Char('('))
            ++nivel;
        if (!comillas && ch == QLatin1Char(')'))
            --nivel;
        // For "'a,b',f(1,2),3" this cuts only at the second and fourth commas, giving "'a,b'",
        // "f(1,2)" and "3".
        if (ch == QLatin1Char(',') && !comillas && nivel == 0) {
            r << actual;
            actual.clear();
        } else {
            actual += ch;
        }
    }
    // The last value has no comma after it, so it is pushed here; an empty list still yields one
    // empty element.
    r << actual;
    return r;
}

// Parses one INSERT into its column names and literals; if the text does not have the INSERT ...
// (...) VALUES (...) shape, the returned Fila is empty and every de() gives "".
Fila Lee(const QString& insert)
{
    // The lazy first group stops at the first ") VALUES (", and the greedy second one runs to the
    // closing parenthesis at the end; DotMatchesEverything lets literals span line breaks. Static,
    // so the pattern is built once.
    static const QRegularExpression re(QStringLiteral("^INSERT INTO \\w+ ?\\((.*?)\\) VALUES \\((.*)\\)$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(insert);
    Fila f;
    if (!m.hasMatch())
        return f;
    // Column names hold no quotes or parentheses, so a plain comma split is enough here, unlike
    // the values.
    f.columnas = m.captured(1).split(QLatin1Char(','));
    f.valores = Parte(m.captured(2));
    return f;
}

// Fixture for single tests of the posting engine; it adds only the transfer setup on top of
// PruebaMotor.
class MovimientoStock : public PruebaMotor {
protected:
    // A transfer of kind "TR" into depot 7, posted into a script.
    void posteaTransferencia(MSFlexGrid& g, Posteo& p)
    {
        // The kind, destination depot and transfer flag are set on the arguments before posting;
        // the tests that use this register kind TR first.
        p.tc = QStringLiteral("TR");
        p.destino = QStringLiteral("7");
        p.transferencia = true;
        postea(g, p);
    }
};

// One reception line of 5 units of A1 must produce exactly one stock row whose columns, padding
// and NULLs match the list below, and that row must run and update the balances.
TEST_F(MovimientoStock, FilaDeUnaLineaDeRecepcion)
{
    articulo(QStringLiteral("A1"), QStringLiteral("12.5"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("5"));
    Posteo p;
    postea(g, p);
    ASSERT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();

    // Each posted line with no lot or serial list gives one row.
    const QStringList inserts = Inserts(p.sql);
    ASSERT_EQ(inserts.size(), 1) << p.sql.toStdString();
    const Fila f = Lee(inserts.first());
    // The full column list in the order the script writes it; a change of order or a new column
    // breaks this comparison.
    const QStringList esperadas{
        "TC", "IdComprobante", "IdComplemento", "Secuencia", "Fecha", "IdCaja", "IdDeposito", "IdPosicion",
        "IdArticulo", "Descripcion", "NroLote", "ControladoPor", "IdOrigen", "NroSerie", "IdUnidad", "Cantidad",
        "CantidadUD", "IdUnidadBase", "CuentaProveedor", "IdMotivoStock", "PrecioVenta", "Importe_S_Iva", "Costo",
        "Impuestos", "DtoItem", "Tc_Origen", "IdComprobante_Origen", "Id_Origen", "IVARI", "IVARNI", "EQUIV_UDBASE",
        "IDINSERT", "IDCOMPULSA", "Oferta", "IdVendedor", "Importe_Ud", "Ud_Pr", "UNEGOCIO", "ARTMONEDA",
        "ARTCOTIZACION", "EnComodato", "CANT_BL", "CANT_KG", "CANT_M3"};
    EXPECT_EQ(f.columnas, esperadas);
    // Equal counts show the values were split where the columns were, with no literal cut at an
    // inner comma.
    ASSERT_EQ(f.valores.size(), esperadas.size());
    // Text codes come padded inside the quotes, kinds and depots to four characters, while
    // ARTMONEDA is padded on the left.
    EXPECT_EQ(f.de("TC"), QStringLiteral("'IR  '"));
    EXPECT_EQ(f.de("IdComprobante"), QStringLiteral("'000100000123R'"));
    EXPECT_EQ(f.de("IdComplemento"), QStringLiteral("1"));
    EXPECT_EQ(f.de("Secuencia"), QStringLiteral("1"));
    EXPECT_EQ(f.de("IdDeposito"), QStringLiteral("'1   '"));
    // Missing lot, serial and origin are written as bare NULL, whereas a missing controller is an
    // empty quoted text.
    EXPECT_EQ(f.de("NroLote"), QStringLiteral("NULL"));
    EXPECT_EQ(f.de("NroSerie"), QStringLiteral("NULL"));
    EXPECT_EQ(f.de("IdOrigen"), QStringLiteral("NULL"));
    EXPECT_EQ(f.de("ControladoPor"), QStringLiteral("''"));
    EXPECT_EQ(f.de("Cantidad"), QStringLiteral("5"));
    EXPECT_EQ(f.de("CantidadUD"), QStringLiteral("5"));
    EXPECT_EQ(f.de("IdUnidadBase"), QStringLiteral("'UN  '"));
    EXPECT_EQ(f.de("CuentaProveedor"), QStringLiteral("'PROV01'"));
    EXPECT_EQ(f.de("IdMotivoStock"), QStringLiteral("'1   '"));
    EXPECT_EQ(f.de("Costo"), QStringLiteral("50"));
    EXPECT_EQ(f.de("Tc_Origen"), QStringLiteral("'OC  '"));
    EXPECT_EQ(f.de("IdComprobante_Origen"), QStringLiteral("'000100000045X'"));
    EXPECT_EQ(f.de("ARTMONEDA"), QStringLiteral("'   1'"));
    EXPECT_EQ(f.de("CANT_BL"), QStringLiteral("0"));

    // The arguments come back prepared, as the reception relies on.
    EXPECT_EQ(p.tcOrigen, QStringLiteral("OC  "));
    // The origin comes back already quoted and the kind and motive padded, ready for the caller to
    // reuse.
    EXPECT_EQ(p.origen, QStringLiteral("'000100000045X'"));
    EXPECT_EQ(p.motivo, QStringLiteral("1   "));
    // Accounting entries are off: the script ends with a bare carriage return.
    EXPECT_TRUE(p.sql.endsWith(QLatin1Char('\r')));
    EXPECT_TRUE(p.sql.startsWith(QLatin1Char('\r')));

    // The script runs as one batch and the row shows in the stock views.
    ASSERT_TRUE(ejecutaLote(p.sql)) << mErrorLote.toStdString();
    EXPECT_EQ(valor("SELECT Cantidad FROM V_MV_STOCK WHERE TC = 'IR'").toDouble(), 5.0);
    EXPECT_TRUE(valor("SELECT NroLote FROM V_MV_STOCK WHERE TC = 'IR'").isNull());
    EXPECT_TRUE(valor("SELECT NroSerie FROM V_MV_STOCK WHERE TC = 'IR'").isNull());
    // One row of 5 with no lot gives a depot balance of 5 and a lot and serial balance of 5 for
    // the article.
    EXPECT_EQ(valor("SELECT STOCK FROM STK_SALDOS_UNIDADES WHERE IDARTICULO = 'A1' AND IDDEPOSITO = '1'").toDouble(),
              5.0);
    EXPECT_EQ(valor("SELECT CANTIDAD FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = 'A1'").toDouble(), 5.0);
}

// Cell 38 set to "0" gives the line no cost, so the row takes the cost of the article.
TEST_F(MovimientoStock, CostoDelArticuloCuandoLaLineaNoLoTrae)
{
    articulo(QStringLiteral("A1"), QStringLiteral("12.5"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("1"), {{38, QStringLiteral("0")}});
    // ZZ has no article registered by this test, so its row gets cost 0 instead of an error.
    linea(g, QStringLiteral("ZZ"), QStringLiteral("1"), {{38, QStringLiteral("0")}});
    Posteo p;
    postea(g, p);
    const QStringList inserts = Inserts(p.sql);
    ASSERT_EQ(inserts.size(), 2);
    EXPECT_EQ(Lee(inserts.at(0)).de("Costo"), QStringLiteral("12.5"));
    EXPECT_EQ(Lee(inserts.at(1)).de("Costo"), QStringLiteral("0"));
    // Secuencia numbers rows across the whole voucher, so the second line's row is 2.
    EXPECT_EQ(Lee(inserts.at(1)).de("Secuencia"), QStringLiteral("2"));
}

TEST_F(MovimientoStock, SinUnidadDeNegocioNoEscribeNada)
{
    // A business unit of blanks counts as none.
    ModGlobal::gUNegocio = QStringLiteral("   ");
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("5"));
    Posteo p;
    // The script is preset so the test can see that a failing post neither clears nor appends to
    // it.
    p.sql = QStringLiteral("PREVIO");
    postea(g, p);
    EXPECT_TRUE(p.hayError);
    EXPECT_EQ(p.sql, QStringLiteral("PREVIO"));
    // Exactly one message box is shown for this failure.
    ASSERT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).size(), 1);
    const auto llamada = op->llamadasDe(OperadorGuionado::Tipo::MsgBox).first();
    EXPECT_EQ(llamada.texto, QStringLiteral("ERROR EN ASIGNACION DE UNIDAD DE NEGOCIO\r\n"
                                            "Verifique si el usuario tiene asignado una unidad de negocio"));
    EXPECT_EQ(llamada.titulo, QStringLiteral("Atencion!"));
    // 0x70 masks the icon bits of a VB message box style, so only the critical icon is checked,
    // whatever buttons are set.
    EXPECT_EQ(llamada.estilo & 0x70, int(vb::vbCritical));
}

TEST_F(MovimientoStock, TipoInexistenteDetieneElPosteo)
{
    MSFlexGrid g;
    // Both the grid and the arguments use a kind the tables do not hold.
    preparaGrilla(g, QStringLiteral("ZZ"));
    linea(g, QStringLiteral("A1"), QStringLiteral("5"));
    Posteo p;
    p.tc = QStringLiteral("ZZ");
    postea(g, p);
    EXPECT_TRUE(p.hayError);
    // The kind is checked before any line is posted, so no stock row is written.
    EXPECT_TRUE(Inserts(p.sql).isEmpty());
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de comprobantes"));
}

TEST_F(MovimientoStock, LineasSinCodigoOSinCantidadNoSePostean)
{
    MSFlexGrid g;
    preparaGrilla(g);
    // Quantity 0 with no packages is skipped.
    linea(g, QStringLiteral("A1"), QStringLiteral("0"));
    // A line with no article code is skipped even with a quantity.
    linea(g, QString(), QStringLiteral("3"));
    // Quantity 0 is still posted when cell 63 holds packages, and the row carries them in CANT_BL.
    linea(g, QStringLiteral("A2"), QStringLiteral("0"), {{63, QStringLiteral("2")}});
    // Negative quantities are posted as they are, not skipped.
    linea(g, QStringLiteral("A3"), QStringLiteral("-2"));
    Posteo p;
    postea(g, p);
    const QStringList inserts = Inserts(p.sql);
    ASSERT_EQ(inserts.size(), 2);
    // The article code is padded to 25 characters inside the quotes; trimmed() only removes blanks
    // outside them.
    EXPECT_EQ(Lee(inserts.at(0)).de("IdArticulo").trimmed(), QStringLiteral("'A2                       '"));
    EXPECT_EQ(Lee(inserts.at(0)).de("CANT_BL"), QStringLiteral("2"));
    EXPECT_EQ(Lee(inserts.at(1)).de("Cantidad"), QStringLiteral("-2"));
}

// ---- the sub-line cutting table ----

struct CasoCorte {
    // Printed with every failure so the table row that failed can be found.
    const char* nombre;
    // 0 posts an entry; -1 posts an exit, and the expected quantities then turn negative.
    int signo;                    // SignoRemota
    QMap<int, QString> celdas;    // flags and lists
    // The line's quantity as grid text.
    const char* cantidad;
    QStringList lotes;            // expected NroLote per row ("NULL" for none)
    QStringList series;           // expected NroSerie per row
    QStringList cantidades;       // expected Cantidad per row
    QStringList precios = {};     // expected PrecioVenta per row (the line's is 100), when given
    // Passed to the posting as the lot for list items whose lot is empty; empty means none.
    const char* loteFijo = "";    // the caller's fixed lot
};

// Runs the same check once for each CasoCorte in the table below.
class CorteSubLineas : public PruebaMotor, public ::testing::WithParamInterface<CasoCorte> {};

// Builds the literal the script writes for a lot or serial: "NULL" stays bare, any other value is
// padded on the right to 25 characters and quoted, so "A" becomes 'A' followed by 24 blanks.
QString LoteLit(const QString& v)
{
    return v == QLatin1String("NULL") ? v : QLatin1Char('\'') + v.leftJustified(25, QLatin1Char(' ')) + QLatin1Char('\'');
}

TEST_P(CorteSubLineas, Filas)
{
    const CasoCorte& caso = GetParam();
    // Cells 19, 20, 46 and 61 are given "0" and handed to posteaLinea along with the case's own
    // cells, quantity, sign and fixed lot.
    const Posteo p = posteaLinea({{19, QStringLiteral("0")}, {20, QStringLiteral("0")}, {46, QStringLiteral("0")},
                                  {61, QStringLiteral("0")}},
                                 caso.celdas, QString::fromUtf8(caso.cantidad), caso.signo,
                                 QString::fromUtf8(caso.loteFijo));
    ASSERT_FALSE(p.hayError) << caso.nombre;
    const QStringList inserts = Inserts(p.sql);
    // The number of rows must equal the number of expected quantities; the lot and serial lists
    // must be at least as long, since at() is used for each row.
    ASSERT_EQ(inserts.size(), caso.cantidades.size()) << caso.nombre << "\n" << p.sql.toStdString();
    for (int i = 0; i < inserts.size(); ++i) {
        const Fila f = Lee(inserts.at(i));
        EXPECT_EQ(f.de("NroLote"), LoteLit(caso.lotes.at(i))) << caso.nombre << " fila " << i;
        EXPECT_EQ(f.de("NroSerie"), LoteLit(caso.series.at(i))) << caso.nombre << " fila " << i;
        EXPECT_EQ(f.de("Cantidad"), caso.cantidades.at(i)) << caso.nombre << " fila " << i;
        // The sub-lines of one line are numbered 1, 2, 3 in the order the lists give them.
        EXPECT_EQ(f.de("Secuencia"), QString::number(i + 1)) << caso.nombre << " fila " << i;
        // Prices are only compared for cases that list them.
        if (!caso.precios.isEmpty()) {
            EXPECT_EQ(f.de("PrecioVenta"), caso.precios.at(i)) << caso.nombre << " fila " << i;
        }
    }
}

// Items count only when closed by a bar: "|S1|S2|S3" gives two rows. Without flag 19, column 22
// holds lot quantities and the line price 100 is shared by quantity: lots of 3 and 2 out of 5 get
// 100*3/5=60 and 100*2/5=40. A lot with quantity 0 gets no row and numbering stays 1, 2. An empty
// lot item takes the fixed lot. A repeated lot gets one row per item. With quantity 0 the lot
// cells give no row at all.
INSTANTIATE_TEST_SUITE_P(
    Tabla, CorteSubLineas,
    ::testing::Values(
        CasoCorte{"sin listas", 0, {}, "4", {"NULL"}, {"NULL"}, {"4"}},
        CasoCorte{"banderas vacías", 0,
                  {{19, QString()}, {20, QString()}, {61, QString()}}, "4", {"NULL"}, {"NULL"}, {"4"}},
        CasoCorte{"series", 0,
                  {{19, QStringLiteral("1")}, {22, QStringLiteral("|S1|S2|S3|")}}, "3",
                  {"NULL", "NULL", "NULL"}, {"S1", "S2", "S3"}, {"1", "1", "1"}},
        CasoCorte{"lote y serie en un item", 0,
                  {{19, QStringLiteral("1")}, {22, QStringLiteral("|L1") + Y + QStringLiteral("S1|")}}, "1",
                  {"L1"}, {"S1"}, {"1"}},
        CasoCorte{"series sin barra final", 0,
                  {{19, QStringLiteral("1")}, {22, QStringLiteral("|S1|S2|S3")}}, "3",
                  {"NULL", "NULL"}, {"S1", "S2"}, {"1", "1"}},
        CasoCorte{"lotes sin barra final", 0,
                  {{21, QStringLiteral("|A|B")}, {22, QStringLiteral("|1|1")}}, "2", {"A"}, {"NULL"}, {"2"}},
        // Without the serial flag column 22 holds each lot's quantity.
        CasoCorte{"lotes con cantidades", 0,
                  {{20, QStringLiteral("1")}, {21, QStringLiteral("|A|B|")}, {22, QStringLiteral("|1|1|")}}, "2",
                  {"A", "B"}, {"NULL", "NULL"}, {"1", "1"}, {"50", "50"}},
        CasoCorte{"lotes de 3 y 2", 0,
                  {{20, QStringLiteral("1")}, {21, QStringLiteral("|A|B|")}, {22, QStringLiteral("|3|2|")}}, "5",
                  {"A", "B"}, {"NULL", "NULL"}, {"3", "2"}, {"60", "40"}},
        CasoCorte{"un lote dos veces", 0,
                  {{20, QStringLiteral("1")}, {21, QStringLiteral("|A|A|")}, {22, QStringLiteral("|3|2|")}}, "5",
                  {"A", "A"}, {"NULL", "NULL"}, {"3", "2"}, {"60", "40"}},
        CasoCorte{"lotes con cantidades sin bandera de lote", 0,
                  {{21, QStringLiteral("|A|B|")}, {22, QStringLiteral("|3|2|")}}, "5",
                  {"A", "B"}, {"NULL", "NULL"}, {"3", "2"}, {"60", "40"}},
        CasoCorte{"lotes con cantidades y lote fijo", 0,
                  {{20, QStringLiteral("1")}, {21, QStringLiteral("|A||")}, {22, QStringLiteral("|3|2|")}}, "5",
                  {"A", "F1"}, {"NULL", "NULL"}, {"3", "2"}, {"60", "40"}, "F1"},
        CasoCorte{"lote con cantidad cero", 0,
                  {{20, QStringLiteral("1")}, {21, QStringLiteral("|A|B|C|")}, {22, QStringLiteral("|3|0|2|")}}, "5",
                  {"A", "C"}, {"NULL", "NULL"}, {"3", "2"}, {"60", "40"}},
        CasoCorte{"un lote con su cantidad", 0,
                  {{20, QStringLiteral("1")}, {21, QStringLiteral("|A|")}, {22, QStringLiteral("|4|")}}, "4",
                  {"A"}, {"NULL"}, {"4"}},
        CasoCorte{"lotes sin cantidades", 0,
                  {{20, QStringLiteral("1")}, {21, QStringLiteral("|A|B|")}}, "2", {"A"}, {"NULL"}, {"1"}},
        CasoCorte{"un solo lote", 0,
                  {{20, QStringLiteral("1")}, {21, QStringLiteral("|A|")}}, "7", {"A"}, {"NULL"}, {"7"}},
        CasoCorte{"lote con chr255 final", 0,
                  {{21, QStringLiteral("|L9") + Y + QStringLiteral("|")}}, "3", {"L9"}, {"NULL"}, {"3"}},
        // Going out, an empty size flag is no flag: the line is posted.
        CasoCorte{"salida con banderas vacías", -1,
                  {{19, QString()}, {20, QString()}, {61, QString()}}, "4", {"NULL"}, {"NULL"}, {"-4"}},
        CasoCorte{"salida con cantidades", -1,
                  {{21, QStringLiteral("|L1|L2|")}, {22, QStringLiteral("|5|0|")}}, "5", {"L1"}, {"NULL"}, {"-5"}},
        CasoCorte{"salida lote y serie", -1,
                  {{21, QStringLiteral("|L1") + Y + QStringLiteral("S1|L2") + Y + QStringLiteral("S2|")},
                   {22, QStringLiteral("|1|2|")}},
                  "3", {"L1", "L2"}, {"S1", "S2"}, {"-1", "-2"}},
        CasoCorte{"cantidad cero con bultos", 0,
                  {{20, QStringLiteral("1")}, {21, QStringLiteral("|A|B|")}, {63, QStringLiteral("2")}}, "0", {},
                  {}, {}}));

// ---- the base quantity of lot and serial rows ----

// A line in one unit whose base quantity (column 74) is in another: each of
// its lot or serial rows carries its share, so the rows add up to the line,
// coming in or going out.
struct CasoBase {
    // Printed with each failure to name the table row.
    const char* nombre;
    int signo;                     // SignoRemota
    QMap<int, QString> celdas;
    const char* cantidad;
    // Expected CantidadUD of each row, in row order; the list length is the expected row count.
    QStringList cantidadesUD;      // CantidadUD per row
    // Left empty when only the base quantities matter.
    QStringList cantidades = {};   // Cantidad per row, when given
    // Expected base unit of every row, before padding.
    const char* unidadBase = "UN";
    // When set, the run turns on the ConfirmaUDEquiv setting before posting.
    bool confirmaEquivalencia = false;
};

// Runs the base quantity check once per CasoBase.
class BaseDeLotesYSeries : public PruebaMotor, public ::testing::WithParamInterface<CasoBase> {};

TEST_P(BaseDeLotesYSeries, Filas)
{
    const CasoBase& caso = GetParam();
    // The setting must be in place before posting, since the engine reads it while building rows.
    if (caso.confirmaEquivalencia)
        configura(QStringLiteral("ConfirmaUDEquiv"), QStringLiteral("SI"));
    // As the reception copies a line: flags 19/20 empty, 2 boxes of 10 units.
    const Posteo p = posteaLinea({{19, QString()}, {20, QString()}, {5, QStringLiteral("CAJ")},
                                  {41, QStringLiteral("UN")}, {74, QStringLiteral("20")}, {8, QStringLiteral("10")},
                                  {30, QStringLiteral("*")}},
                                 caso.celdas, QString::fromLatin1(caso.cantidad), caso.signo);
    ASSERT_FALSE(p.hayError) << caso.nombre;
    QStringList ud, cantidades;
    for (const QString& i : Inserts(p.sql)) {
        const Fila f = Lee(i);
        ud << f.de(QStringLiteral("CantidadUD"));
        cantidades << f.de(QStringLiteral("Cantidad"));
        // Each row's base unit must be the case's unit padded to four characters and quoted: "UN"
        // gives 'UN  '.
        EXPECT_EQ(f.de(QStringLiteral("IdUnidadBase")),
                  QLatin1Char('\'') + QString::fromLatin1(caso.unidadBase).leftJustified(4) + QLatin1Char('\''))
            << caso.nombre;
    }
    // Comparing whole lists checks both the number of rows and each share.
    EXPECT_EQ(ud, caso.cantidadesUD) << caso.nombre;
    // Row quantities are checked only where the case gives them.
    if (!caso.cantidades.isEmpty()) {
        EXPECT_EQ(cantidades, caso.cantidades) << caso.nombre;
    }
}

// Shares follow the line's base: base 20 over two lots gives 10 each; base 10 over three serials
// gives 3.3333, 3.3334 and 3.3333, adding up to 10. Comma decimals are read: "7,5" over two lots
// gives 3.75. With base 0 each row gets 1. Going out, base 50 for 5 units gives 10 per unit, so
// lots of 2 and 3 give -20 and -30; 6.075 for 12 units gives -2.025 and -4.05 for lots of 4 and 8.
// With the equivalence confirmed, 40 in column 10 for 4 units makes 1 and 3 give -10 and -30 in
// KG.
INSTANTIATE_TEST_SUITE_P(
    Tabla, BaseDeLotesYSeries,
    ::testing::Values(
        CasoBase{"dos lotes", 0, {{21, "|A|B|"}}, "2", {"10", "10"}},
        CasoBase{"un lote repetido", 0, {{21, "|A|A|"}}, "2", {"10", "10"}},
        CasoBase{"un solo lote", 0, {{21, "|A|"}}, "2", {"20"}},
        CasoBase{"series en tercios", 0, {{19, "1"}, {22, "|S1|S2|S3|"}, {74, "10"}}, "3",
                 {"3.3333", "3.3334", "3.3333"}},
        CasoBase{"pesable con lotes", 0, {{76, "1"}, {21, "|A|B|"}, {74, "7,5"}}, "2", {"3.75", "3.75"}},
        CasoBase{"lotes en la unidad base", 0, {{5, "UN"}, {74, "2"}, {8, "1"}, {21, "|A|B|"}}, "2", {"1", "1"}},
        CasoBase{"sin cantidad en la base", 0, {{74, "0"}, {21, "|A|B|"}}, "2", {"1", "1"}},
        CasoBase{"salida con cantidades", -1, {{5, "UN"}, {8, "1"}, {74, "3"}, {21, "|L1|L2|"}, {22, "|1|2|"}}, "3",
                 {"-1", "-2"}},
        // Going out, each row carries its own quantity and its share of the
        // line's base quantity, weight or equivalent quantity.
        CasoBase{"salida de series en cajas", -1,
                 {{19, "1"}, {74, "50"}, {22, "|1|1|1|1|1|"},
                  {21, "|L1" + Y + "S1|L1" + Y + "S2|L1" + Y + "S3|L1" + Y + "S4|L1" + Y + "S5|"}},
                 "5", {"-10", "-10", "-10", "-10", "-10"}, {"-1", "-1", "-1", "-1", "-1"}},
        CasoBase{"salida de lotes en cajas", -1, {{74, "50"}, {21, "|L1|L2|"}, {22, "|2|3|"}}, "5", {"-20", "-30"},
                 {"-2", "-3"}},
        CasoBase{"salida pesable", -1, {{5, "UN"}, {8, "1"}, {41, "KG"}, {76, "1"}, {74, "6,075"}}, "12",
                 {"-6.075"}, {"-12"}, "KG"},
        CasoBase{"salida pesable con lotes", -1,
                 {{5, "UN"}, {8, "1"}, {41, "KG"}, {76, "1"}, {74, "6,075"}, {21, "|L1|L2|"}, {22, "|4|8|"}}, "12",
                 {"-2.025", "-4.05"}, {"-4", "-8"}, "KG"},
        CasoBase{"salida con equivalencia confirmada", -1,
                 {{5, "UN"}, {8, "1"}, {74, "4"}, {9, "KG"}, {10, "40"}, {21, "|L1|L2|"}, {22, "|1|3|"}}, "4",
                 {"-10", "-30"}, {"-1", "-3"}, "KG", true}));

// An exit whose column 61 is empty writes "0" back into that cell of the grid.
TEST_F(MovimientoStock, SalidaEscribeCeroEnTallesVacio)
{
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{61, QString()}, {19, QStringLiteral("0")}});
    Posteo p;
    p.signoRemota = -1;
    postea(g, p);
    ASSERT_FALSE(p.hayError);
    // Posting changes the grid itself, not only the script.
    EXPECT_EQ(g.TextMatrix(1, 61), QStringLiteral("0"));
}

TEST_F(MovimientoStock, LoteAutomaticoParaLineasSinLote)
{
    // The automatic lot applies only when this setting is on.
    configura(QStringLiteral("AsignacionAutomaticaDeLoteING"), QStringLiteral("SI"));
    // Earlier automatic lots 9, 10 and 123 (blanks in front) and a typed lot.
    for (const char* lote : {"9", "10", "123"})
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, "
                                           "NroLote) VALUES ('AJP', 'X%1', 1, 1, '%2')")
                                .arg(QLatin1String(lote), QString::fromLatin1(lote).rightJustified(25))));
    // A lot that is not a number does not count when looking for the next automatic lot.
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, NroLote) "
                                       "VALUES ('AJP', 'Y', 1, 1, 'Z999')")));
    // The next lot is the highest numeric one plus one: 123 + 1 = 124.
    EXPECT_EQ(motor().ObtieneLoteAutomatico(), QStringLiteral("124"));

    MSFlexGrid g;
    preparaGrilla(g);
    // A line asking for a lot but with no list gets the automatic lot.
    linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{20, QStringLiteral("1")}, {19, QStringLiteral("0")}});
    // A line with its own lot keeps it; the automatic lot is not used for it.
    linea(g, QStringLiteral("A2"), QStringLiteral("1"),
          {{20, QStringLiteral("1")}, {19, QStringLiteral("0")}, {21, QStringLiteral("|PROPIO|")}});
    Posteo p;
    postea(g, p);
    ASSERT_FALSE(p.hayError);
    // The lot given is returned to the caller in loteFijo.
    EXPECT_EQ(p.loteFijo, QStringLiteral("124"));
    const QStringList inserts = Inserts(p.sql);
    ASSERT_EQ(inserts.size(), 2);
    // The automatic lot is padded with blanks in front, like the earlier automatic lots, while
    // typed lots are padded behind.
    EXPECT_EQ(Lee(inserts.at(0)).de("NroLote"), QLatin1Char('\'') + QStringLiteral("124").rightJustified(25) + QLatin1Char('\''));
    EXPECT_EQ(Lee(inserts.at(1)).de("NroLote"), LoteLit(QStringLiteral("PROPIO")));
    ASSERT_TRUE(ejecutaLote(p.sql)) << mErrorLote.toStdString();
    // The stored automatic lot is found by the next request.
    EXPECT_EQ(motor().ObtieneLoteAutomatico(), QStringLiteral("125"));
}

// With no automatic lot stored, numbering starts at 1.
TEST_F(MovimientoStock, SinLotesAutomaticosEmpiezaEnUno)
{
    EXPECT_EQ(motor().ObtieneLoteAutomatico(), QStringLiteral("1"));
}

TEST_F(MovimientoStock, DespachoDelLoteDaControlYOrigen)
{
    // A dispatch row for lot L1 gives the controller and origin for any row with that lot.
    ASSERT_TRUE(ejecuta("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) "
                        "VALUES ('L1', 'ADUANA BA', 'Despacho 1', 'CH')"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("1"), {{19, QStringLiteral("0")}, {21, QStringLiteral("|L1|")}});
    linea(g, QStringLiteral("A2"), QStringLiteral("1"), {{19, QStringLiteral("0")}});
    Posteo p;
    postea(g, p);
    const QStringList inserts = Inserts(p.sql);
    ASSERT_EQ(inserts.size(), 2);
    // The controller is taken from the dispatch as is, and the origin is padded to four
    // characters.
    EXPECT_EQ(Lee(inserts.at(0)).de("ControladoPor"), QStringLiteral("'ADUANA BA'"));
    EXPECT_EQ(Lee(inserts.at(0)).de("IdOrigen"), QStringLiteral("'CH  '"));
    // A row with no lot gets an empty controller and a NULL origin.
    EXPECT_EQ(Lee(inserts.at(1)).de("ControladoPor"), QStringLiteral("''"));
    EXPECT_EQ(Lee(inserts.at(1)).de("IdOrigen"), QStringLiteral("NULL"));
}

TEST_F(MovimientoStock, CuentaPorDefaultYTecnico)
{
    // A1 is given PROV9 as its provider account; A2 is given none.
    articulo(QStringLiteral("A1"), QStringLiteral("1"), QString(), QStringLiteral("PROV9"));
    articulo(QStringLiteral("A2"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("1"));
    linea(g, QStringLiteral("A2"), QStringLiteral("1"));
    Posteo p;
    // "pordefault" makes each row take the provider account of its own article.
    p.cuenta = QStringLiteral("pordefault");
    // The technician goes into IdTecnico, padded to four characters.
    p.tecnico = QStringLiteral("T1");
    postea(g, p);
    const QStringList inserts = Inserts(p.sql);
    ASSERT_EQ(inserts.size(), 2);
    EXPECT_EQ(Lee(inserts.at(0)).de("CuentaProveedor"), QStringLiteral("'PROV9'"));
    EXPECT_EQ(Lee(inserts.at(0)).de("IdTecnico"), QStringLiteral("'T1  '"));
    // When the article has no account, the column is left out of that row.
    EXPECT_FALSE(Lee(inserts.at(1)).columnas.contains(QStringLiteral("CuentaProveedor")));
}

TEST_F(MovimientoStock, TransferenciaPosteaDosPasadas)
{
    tipo(QStringLiteral("TR"), QStringLiteral("STOCK"), QString());
    MSFlexGrid g;
    preparaGrilla(g, QStringLiteral("TR"));
    // Cell 6 gives the source depot 3.
    linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{6, QStringLiteral("3")}, {19, QStringLiteral("0")}});
    Posteo p;
    posteaTransferencia(g, p);
    ASSERT_FALSE(p.hayError);
    const QStringList inserts = Inserts(p.sql);
    // A transfer gives one row for the exit and one for the entry.
    ASSERT_EQ(inserts.size(), 2);
    const Fila a = Lee(inserts.at(0));
    const Fila b = Lee(inserts.at(1));
    // The exit comes first: -2 from depot 3 towards 7, then +2 into 7 from 3, each row naming the
    // other depot.
    EXPECT_EQ(a.de("Cantidad"), QStringLiteral("-2"));
    EXPECT_EQ(a.de("IdDeposito"), QStringLiteral("'3   '"));
    EXPECT_EQ(a.de("IDDEPOSITO_DESTINO"), QStringLiteral("'7   '"));
    EXPECT_EQ(b.de("Cantidad"), QStringLiteral("2"));
    EXPECT_EQ(b.de("IdDeposito"), QStringLiteral("'7   '"));
    EXPECT_EQ(b.de("IDDEPOSITO_DESTINO"), QStringLiteral("'3   '"));
}

// A transfer of lots with their quantities brings in what it took out,
// whether or not the line asks for serials.
TEST_F(MovimientoStock, TransferenciaDeLotesConCantidades)
{
    tipo(QStringLiteral("TR"), QStringLiteral("STOCK"), QString());
    // The serial flag 0 and then 1 must give the same rows, since column 22 holds lot quantities
    // here.
    for (const char* pideSerie : {"0", "1"}) {
        // Labels any failure with the flag value that caused it.
        SCOPED_TRACE(pideSerie);
        MSFlexGrid g;
        preparaGrilla(g, QStringLiteral("TR"));
        linea(g, QStringLiteral("A1"), QStringLiteral("8"),
              {{6, QStringLiteral("3")}, {19, QString::fromLatin1(pideSerie)}, {20, QStringLiteral("1")},
               {21, QStringLiteral("|L1|L2|")}, {22, QStringLiteral("|5|3|")}});
        Posteo p;
        posteaTransferencia(g, p);
        ASSERT_FALSE(p.hayError);
        const QStringList inserts = Inserts(p.sql);
        // Two lots in two passes give four rows.
        ASSERT_EQ(inserts.size(), 4) << p.sql.toStdString();
        QStringList filas;
        for (const QString& insert : inserts) {
            const Fila f = Lee(insert);
            // Blanks inside the lot literal are removed so the row reads 'L1' whatever its
            // padding.
            filas << f.de("IdDeposito") + QLatin1Char(' ') + f.de("NroLote").trimmed().remove(QLatin1Char(' '))
                    + QLatin1Char(' ') + f.de("NroSerie") + QLatin1Char(' ') + f.de("Cantidad");
        }
        // All exit rows come first, in list order, then all entry rows in the same order.
        EXPECT_EQ(filas.join(QLatin1String(" / ")).toStdString(),
                  "'3   ' 'L1' NULL -5 / '3   ' 'L2' NULL -3 / '7   ' 'L1' NULL 5 / '7   ' 'L2' NULL 3");
    }
}

} // namespace

namespace {

struct CasoColumna {
    const char* nombre;
    QMap<int, QString> celdas;
    // 0 for entry, -1 for exit.
    int signo;               // SignoRemota
    // The column the case checks.
    const char* columna;
    const char* esperado;    // nullptr: the column is left out
};

// Runs the single column check once for each CasoColumna.
class ColumnasDeLaFila : public PruebaMotor, public ::testing::WithParamInterface<CasoColumna> {};

TEST_P(ColumnasDeLaFila, Valor)
{
    const CasoColumna& caso = GetParam();
    // A VAT rate of 21 for rows whose own rate is 0.
    configura(QStringLiteral("PIVA"), QStringLiteral("21"));
    MSFlexGrid g;
    preparaGrilla(g);
    // Cell 19 starts as "0", and a case that sets it replaces that value through the map
    // assignment.
    QMap<int, QString> celdas{{19, QStringLiteral("0")}};
    for (auto it = caso.celdas.cbegin(); it != caso.celdas.cend(); ++it)
        celdas[it.key()] = it.value();
    linea(g, QStringLiteral("A1"), QStringLiteral("3"), celdas);
    Posteo p;
    p.signoRemota = caso.signo;
    postea(g, p);
    const QStringList inserts = Inserts(p.sql);
    ASSERT_EQ(inserts.size(), 1) << caso.nombre;
    const Fila f = Lee(inserts.first());
    // A null expected value means the column must not be in the INSERT at all.
    if (caso.esperado)
        EXPECT_EQ(f.de(QString::fromLatin1(caso.columna)), QString::fromUtf8(caso.esperado)) << caso.nombre;
    else
        EXPECT_FALSE(f.columnas.contains(QString::fromLatin1(caso.columna))) << caso.nombre;
}

// VAT 0 takes the rate 21 unless column 16 is -1, which gives 0. "10,5" becomes 10.5. Packages
// round half to even and keep the sign: 2.5 out gives -2, 3.5 in gives 4. An empty coefficient
// gives 1. Impuestos adds columns 40 and 93: 1.5+2=3.5. Column 37's quote is dropped, column 87
// wins over 37 and its quote is doubled. The origin keeps its case, padded to four. A blank unit
// is NULL; the position is trimmed, without quote or padding. Destination and technician are left
// out when unused.
INSTANTIATE_TEST_SUITE_P(
    Reglas, ColumnasDeLaFila,
    ::testing::Values(
        CasoColumna{"IVA del ajuste", {{33, "0"}, {16, "0"}}, 0, "IVARI", "21"},
        CasoColumna{"exento", {{33, "0"}, {16, "-1"}}, 0, "IVARI", "0"},
        CasoColumna{"IVA de la línea", {{33, "10,5"}}, 0, "IVARI", "10.5"},
        CasoColumna{"bultos redondeo par salida", {{63, "2,5"}}, -1, "CANT_BL", "-2"},
        CasoColumna{"bultos redondeo par entrada", {{63, "3,5"}}, 0, "CANT_BL", "4"},
        CasoColumna{"coeficiente vacío", {{8, ""}}, 0, "EQUIV_UDBASE", "1"},
        CasoColumna{"impuestos suman ITC", {{40, "1,5"}, {93, "2"}}, 0, "Impuestos", "3.5"},
        CasoColumna{"aduana de la línea", {{37, "AD'U"}}, 0, "ControladoPor", "'ADU'"},
        CasoColumna{"control de la columna 87", {{87, "X'Y"}, {37, "AD"}}, 0, "ControladoPor", "'X''Y'"},
        CasoColumna{"origen de la línea", {{36, "ch"}}, 0, "IdOrigen", "'ch  '"},
        CasoColumna{"sin unidad", {{5, "  "}}, 0, "IdUnidad", "NULL"},
        CasoColumna{"posición", {{4, " P'1 "}}, 0, "IdPosicion", "'P1'"},
        CasoColumna{"sin destino fuera de transferencia", {}, 0, "IDDEPOSITO_DESTINO", nullptr},
        CasoColumna{"sin técnico", {}, 0, "IdTecnico", nullptr},
        CasoColumna{"pesable", {{76, "1"}, {74, "7,25"}}, 0, "CantidadUD", "7.25"}));

TEST_F(MovimientoStock, CajaVaciaYArgumentosDeLaGrilla)
{
    // A cash box of blanks leaves IdCaja out of the row.
    ModGlobal::gCaja = QStringLiteral("  ");
    tipo(QStringLiteral("AJP"), QStringLiteral("STOCK"), QStringLiteral("E"));
    MSFlexGrid g;
    preparaGrilla(g, QStringLiteral("AJP"));
    linea(g, QStringLiteral("A1"), QStringLiteral("1"),
          {{19, QStringLiteral("0")}, {86, QStringLiteral("M2")}, {34, QStringLiteral("RM  000100000007X")}});
    Posteo p;
    p.tc = QStringLiteral("AJP");
    // ELDELGRID makes the posting take the motive and origin from the line's grid cells.
    p.motivo = ClsCmnCptes::ELDELGRID;
    p.tcOrigen = ClsCmnCptes::ELDELGRID;
    p.origen = ClsCmnCptes::ELDELGRID;
    postea(g, p);
    ASSERT_FALSE(p.hayError);
    const Fila f = Lee(Inserts(p.sql).value(0));
    EXPECT_FALSE(f.columnas.contains(QStringLiteral("IdCaja")));
    EXPECT_EQ(f.de("IdMotivoStock"), QStringLiteral("'M2  '"));
    // The origin kind comes out trimmed, and its number is the rest of column 34.
    EXPECT_EQ(f.de("Tc_Origen"), QStringLiteral("'RM'"));
    EXPECT_EQ(f.de("IdComprobante_Origen"), QStringLiteral("'000100000007X'"));
    // The values read from the grid come back in the arguments, the motive padded and the kind
    // trimmed.
    EXPECT_EQ(p.motivo, QStringLiteral("M2  "));
    EXPECT_EQ(p.tcOrigen, QStringLiteral("RM"));
}

} // namespace

