// The copy's rules on sources of each kind, and the faults it must not have.
#include "PruebaCopia.h"

namespace {

// Uses PruebaCopia unchanged. Each test builds its own source voucher or copies the seeded demo
// data.
class CopiaReglas : public PruebaCopia {};

// Purchases source: an order copied with the purchases flag, a provider and an FCC destination,
// passing idReparto 7.
TEST_F(CopiaReglas, OrigenDeCompras)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET PRECIO_LISTA = 14.75, CODIGOARTPROVEEDOR = 'BQ-TH1420' "
                                       "WHERE IDCOMPROBANTE = '000100000101X' AND SECUENCIA = 1")));
    Copia c;
    c.tc = QStringLiteral("OC");
    c.sucNroLetra = QStringLiteral("000100000101X");
    c.compras = true;
    c.proveedor = QStringLiteral("PRV001");
    c.destino = QStringLiteral("FCC");
    c.idReparto = 7;
    copia(c);
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(QLatin1Char('|')).toStdString();
    // The line count is read from the table itself, so the check follows the seed data rather than
    // a fixed number.
    const int n = valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000101X'")).toInt();
    EXPECT_EQ(llenas(*articulos), n);
    const int f = filaDe(QStringLiteral("TORN-001"));
    ASSERT_GT(f, 0);
    EXPECT_EQ(articulos->TextMatrix(f, 7), QStringLiteral("100"));     // the whole quantity
    EXPECT_EQ(articulos->TextMatrix(f, 38), QStringLiteral("12,5"));   // the master's cost
    EXPECT_EQ(articulos->TextMatrix(f, 79), QStringLiteral("14,75"));
    EXPECT_EQ(articulos->TextMatrix(f, 75).trimmed(), QStringLiteral("BQ-TH1420"));
    EXPECT_EQ(articulos->TextMatrix(f, 2), QString());                 // sales-side cells untouched
    EXPECT_EQ(articulos->TextMatrix(f, 88), QString());
    EXPECT_EQ(c.idReparto, 7);   // a purchases kind keeps what was passed
    EXPECT_EQ(tareas->Rows(), 2);
    ASSERT_EQ(otros->Rows(), 3);
    EXPECT_EQ(otros->TextMatrix(1, 0), QStringLiteral("Entregar por portón de Av. Mitre, de 8 a 16 h"));
}

// The kilogram rule on order lines, and lots carried only from a delivery note.
TEST_F(CopiaReglas, ReglaDelKilogramoYLotes)
{
    cabeceraVenta(QStringLiteral("NP"), QStringLiteral("000100000601X"));
    // Two boxes with a kilogram base and 12.5 kg. Columns 5 and 9 become KG, the quantity becomes
    // 12,5, and the box unit moves to column 67.
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000601X"), 1, QStringLiteral("CLAV-200"), QStringLiteral("2"),
               QStringLiteral("IDUNIDAD = 'CAJ ', IDUNIDADBASE = 'KG  ', CANT_KG = 12.5, NRO_LOTE = 'L-1'"));
    // The unit is already kilograms, so the quantity stays 3 though CANT_KG is 9.
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000601X"), 2, QStringLiteral("TORN-001"), QStringLiteral("3"),
               QStringLiteral("IDUNIDAD = 'KG  ', IDUNIDADBASE = 'KG  ', CANT_KG = 9"));
    cabeceraVenta(QStringLiteral("RM"), QStringLiteral("000100000701R"));
    // The padded lot ' L-77 ' and origin 'CHN ' are expected trimmed in columns 21 and 36. The
    // series and controlling document go to columns 22 and 37.
    lineaVenta(QStringLiteral("RM"), QStringLiteral("000100000701R"), 1, QStringLiteral("PINT-020"), QStringLiteral("4"),
               QStringLiteral("NRO_LOTE = ' L-77 ', NRO_SERIE = 'S-1', CONTROLADOPOR = 'DESP-2026-01', IDORIGEN = 'CHN '"));

    Copia c;
    c.sucNroLetra = QStringLiteral("000100000601X");
    c.destino = QStringLiteral("FP");
    copia(c);
    EXPECT_EQ(articulos->TextMatrix(1, 5), QStringLiteral("KG"));
    EXPECT_EQ(articulos->TextMatrix(1, 7), QStringLiteral("12,5"));
    EXPECT_EQ(articulos->TextMatrix(1, 9), QStringLiteral("KG"));
    EXPECT_EQ(articulos->TextMatrix(1, 67), QStringLiteral("CAJ"));
    EXPECT_EQ(articulos->TextMatrix(1, 21), QString());   // an order carries no lots
    EXPECT_EQ(articulos->TextMatrix(2, 5), QStringLiteral("KG"));
    EXPECT_EQ(articulos->TextMatrix(2, 7), QStringLiteral("3"));

    // A second copy into the same grids. The row is found by code, wherever PINT-020 lands.
    Copia r;
    r.tc = QStringLiteral("RM");
    r.sucNroLetra = QStringLiteral("000100000701R");
    r.destino = QStringLiteral("FP");
    copia(r);
    const int f = filaDe(QStringLiteral("PINT-020"));
    ASSERT_GT(f, 0);
    EXPECT_EQ(articulos->TextMatrix(f, 21), QStringLiteral("L-77"));
    EXPECT_EQ(articulos->TextMatrix(f, 22), QStringLiteral("S-1"));
    EXPECT_EQ(articulos->TextMatrix(f, 37), QStringLiteral("DESP-2026-01"));
    EXPECT_EQ(articulos->TextMatrix(f, 36), QStringLiteral("CHN"));
    EXPECT_EQ(articulos->TextMatrix(f, 20), QStringLiteral("-1"));   // the article asks for lots
}

// A perishable lot is read from stock for a purchases delivery note.
TEST_F(CopiaReglas, LotePerecederoDeCompras)
{
    // The note has two lines, but only sequence 1, ADHE-001, has a non-annulled stock row with lot
    // LV-2027. TORN-001 has none.
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, IDREPARTO, COTIZACION) VALUES ('RMC ', '000100000009R', 'PRV001', NULL, 1);"
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, "
        "CANTIDAD, IMPORTE, IMPORTE_S_IVA, TOTAL) VALUES "
        "('RMC ', '000100000009R', 1, 'PRV001', 'ADHE-001                 ', 'Adhesivo', 'UN  ', 'UN  ', 10, 100, 100, 1000),"
        "('RMC ', '000100000009R', 2, 'PRV001', 'TORN-001                 ', 'Tornillo', 'UN  ', 'UN  ', 5, 10, 10, 50);"
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, IdDeposito, IdArticulo, NroLote, IdUnidad, "
        "Cantidad, Anulado) VALUES ('RMC ', '000100000009R', 0, 1, '1   ', 'ADHE-001                 ', 'LV-2027', 'UN  ', 10, 0)")));
    Copia c;
    c.tc = QStringLiteral("RMC");
    c.sucNroLetra = QStringLiteral("000100000009R");
    c.compras = true;
    c.proveedor = QStringLiteral("PRV001");
    c.destino = QStringLiteral("FCC");
    copia(c);
    EXPECT_EQ(articulos->TextMatrix(filaDe(QStringLiteral("ADHE-001")), 21).trimmed(), QStringLiteral("LV-2027"));
    EXPECT_EQ(articulos->TextMatrix(filaDe(QStringLiteral("TORN-001")), 21), QString());   // not perishable
}

// The hours text of tasks under each separator, and the fields a purchases task copy fills.
TEST_F(CopiaReglas, HorasDeTareasYComprasSoloPideLoBasico)
{
    // With "." the demo order's 90 and 45 minutes read 1.50 and .75. With ":" they read 01:30 and
    // 00:45.
    configura(QStringLiteral("SEPARADORHORA"), QStringLiteral("."));
    Copia c;
    copia(c);
    // The start-up's hours text with the "." separator keeps its decimal point.
    EXPECT_EQ(tareas->TextMatrix(1, 2), QStringLiteral("1.50"));
    EXPECT_EQ(tareas->TextMatrix(2, 2), QStringLiteral(".75"));

    // A purchases task of 135 minutes at an hourly value of 150. Its additional description is
    // expected to stay out of column 7.
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO C_MV_CPTETAREAS (TC, IDCOMPROBANTE, CUENTA, IDTAREA, DESCRIPCION, DESCRIPCIONADICIONAL, HORAS, "
        "VALORHORA, VALORHORA_S_IVA, TOTAL) VALUES ('OC  ', '000100000101X', 'PRV001', 'FLET', 'Flete', 'no se copia', "
        "135, 150, 124, 337.5)")));
    // The ":" separator is set back before the purchases copy.
    configura(QStringLiteral("SEPARADORHORA"), QStringLiteral(":"));
    preparaGrillas(QStringLiteral("FCC"));
    Copia k;
    k.tc = QStringLiteral("OC");
    k.sucNroLetra = QStringLiteral("000100000101X");
    k.compras = true;
    k.proveedor = QStringLiteral("PRV001");
    k.destino = QStringLiteral("FCC");
    k.convertir = true;
    // Rate 2 goes on the purchases header before copia, so 150 × 2 = 300,00 in column 3, and 135
    // minutes read 02:15.
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET COTIZACION = 2 WHERE IDCOMPROBANTE = '000100000101X'")));
    copia(k);
    ASSERT_EQ(tareas->Rows(), 3);
    EXPECT_EQ(tareas->TextMatrix(1, 2), QStringLiteral("02:15"));
    EXPECT_EQ(tareas->TextMatrix(1, 3), QStringLiteral("300,00"));
    EXPECT_EQ(tareas->TextMatrix(1, 7), QString());
    EXPECT_EQ(tareas->TextMatrix(1, 16), QString());
    EXPECT_EQ(tareas->TextMatrix(1, 11), QStringLiteral("FLET"));
}

// How the account at the start of an other-concept text is read, and conversion of its amounts.
TEST_F(CopiaReglas, OtrosConceptosYSusCuentas)
{
    cabeceraVenta(QStringLiteral("NP"), QStringLiteral("000100000801X"), QStringLiteral("0"), QStringLiteral("Cotizacion = 2"));
    // Five texts for the account lookup: leading blanks, a one-digit title account, no space at
    // all, an unknown code, and a valid code.
    const char* textos[] = {"  flete transporte propio", "4 Ingresos varios", "sinespacio", "9.9.99 Cuenta que no existe",
                            "4.1.02.001 Flete"};
    // i makes IMPORTE 12 to 16 across the five inserts, while IMPORTE_S_IVA stays 10. At rate 2
    // the first row gives 24,00 and 20,00.
    int i = 0;
    for (const char* t : textos)
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, OBSERVACION, "
                                           "IMPORTE, IMPORTE_S_IVA, TIPO_OBS) VALUES ('NP  ', '000100000801X', 0, '%1', "
                                           "%2, 10, 'OC')")
                                .arg(QString::fromUtf8(t), QString::number(12 + i++))));
    Copia c;
    c.sucNroLetra = QStringLiteral("000100000801X");
    c.convertir = true;
    copia(c);
    // Five concepts give 5 + 2 = 7 rows, the same n + 2 count the other grids show here.
    ASSERT_EQ(otros->Rows(), 7);
    EXPECT_EQ(otros->TextMatrix(1, 0), QStringLiteral("flete transporte propio"));
    EXPECT_EQ(otros->TextMatrix(1, 3), QStringLiteral("4.1.02.001"));   // by its optional code
    EXPECT_EQ(otros->TextMatrix(1, 2), QStringLiteral("24,00"));
    EXPECT_EQ(otros->TextMatrix(1, 1), QStringLiteral("20,00"));
    EXPECT_EQ(otros->TextMatrix(2, 3), QString());   // a title account
    // Neither the text without a space nor the unknown 9.9.99 code yields an account.
    EXPECT_EQ(otros->TextMatrix(3, 3), QString());
    EXPECT_EQ(otros->TextMatrix(4, 3), QString());
    EXPECT_EQ(otros->TextMatrix(5, 3), QStringLiteral("4.1.02.001"));
    EXPECT_EQ(articulos->Rows(), 2);   // no article lines: untouched
    EXPECT_EQ(tareas->Rows(), 2);
}

// Lines of one article with equal measures are grouped into one row that holds averages and sums.
TEST_F(CopiaReglas, LineasIgualesSeAgrupan)
{
    // gMaderera is on and CAÑO-110 asks for measures, so its measures take part in the grouping.
    ModGlobal::gMaderera = true;
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET PIDEMEDIDAS = 'SI' WHERE IDARTICULO = 'CAÑO-110'")));
    cabeceraVenta(QStringLiteral("NP"), QStringLiteral("000100000901X"));
    // The template sets thickness 2 and width 4. %1 is the equivalence, %2 the cost, %3 both
    // amounts and %4 the total.
    const QString medidas = QStringLiteral("IDUNIDAD = 'TIR ', IDUNIDADBASE = 'TIR ', ESPESOR = 2, ANCHO = 4, UD_PR = 'M2', "
                                           "IMPORTE_UD = 30, EQUIV_UDBASE = %1, COSTO = %2, IMPORTE = %3, IMPORTE_S_IVA = %3, TOTAL = %4");
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000901X"), 1, QStringLiteral("CAÑO-110"), QStringLiteral("2"),
               medidas.arg(QStringLiteral("1.5"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("200")));
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000901X"), 2, QStringLiteral("TORN-001"), QStringLiteral("1"));
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000901X"), 3, QStringLiteral("caño-110"), QStringLiteral("3"),
               medidas.arg(QStringLiteral("2"), QStringLiteral("20"), QStringLiteral("150"), QStringLiteral("450")));
    // Thickness 3 keeps this line out of the group.
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000901X"), 4, QStringLiteral("CAÑO-110"), QStringLiteral("5"),
               QStringLiteral("IDUNIDAD = 'TIR ', IDUNIDADBASE = 'TIR ', ESPESOR = 3, ANCHO = 4, IMPORTE_UD = 30"));
    Copia c;
    c.sucNroLetra = QStringLiteral("000100000901X");
    c.destino = QStringLiteral("FP");
    copia(c);
    ASSERT_EQ(llenas(*articulos), 3);
    MSFlexGrid& a = *articulos;
    EXPECT_EQ(a.TextMatrix(1, 7), QStringLiteral("5"));
    // The equivalence is weighted by quantity: (1.5 × 2 + 2 × 3) / 5 = 1,8.
    EXPECT_EQ(a.TextMatrix(1, 8), QStringLiteral("1,8"));
    EXPECT_EQ(a.TextMatrix(1, 84), QStringLiteral("1,8"));
    EXPECT_EQ(a.TextMatrix(1, 14), QStringLiteral("130"));    // (100×2 + 150×3) / 5
    EXPECT_EQ(a.TextMatrix(1, 17), QStringLiteral("130"));
    // The totals add: 200 + 450 = 650.
    EXPECT_EQ(a.TextMatrix(1, 15), QStringLiteral("650"));
    // The cost is weighted the same way: (10 × 2 + 20 × 3) / 5 = 16.
    EXPECT_EQ(a.TextMatrix(1, 38), QStringLiteral("16"));
    // Column 83 is 1 on the grouped row and 0 on TORN-001.
    EXPECT_EQ(a.TextMatrix(1, 83), QStringLiteral("1"));
    EXPECT_EQ(a.TextMatrix(1, 3), QStringLiteral("2"));
    EXPECT_EQ(a.TextMatrix(2, 0), QStringLiteral("TORN-001"));
    EXPECT_EQ(a.TextMatrix(2, 83), QStringLiteral("0"));
    // The row without measures shows its column 3 text as 0xFFFFFF.
    EXPECT_EQ(a.colorTexto(2, 3), 0xFFFFFF);
    EXPECT_EQ(a.TextMatrix(3, 3), QStringLiteral("3"));        // another thickness stays apart
    EXPECT_EQ(a.TextMatrix(3, 7), QStringLiteral("5"));
}

// A positive and a negative line of one article on a delivery note net to zero units.
TEST_F(CopiaReglas, LineasQueSeAnulanConservanSusPromedios)
{
    ModGlobal::gMaderera = true;
    // A delivery note's negative line of which nothing was applied keeps its quantity.
    cabeceraVenta(QStringLiteral("RM"), QStringLiteral("000100000902R"));
    // The lines are 2 at 100 with cost 7, and -2 at 90 with cost 9. The row keeps the positive
    // line's 100 and 7.
    lineaVenta(QStringLiteral("RM"), QStringLiteral("000100000902R"), 1, QStringLiteral("TORN-001"), QStringLiteral("2"),
               QStringLiteral("IMPORTE = 100, IMPORTE_S_IVA = 100, TOTAL = 200, COSTO = 7"));
    lineaVenta(QStringLiteral("RM"), QStringLiteral("000100000902R"), 2, QStringLiteral("TORN-001"), QStringLiteral("-2"),
               QStringLiteral("IMPORTE = 90, IMPORTE_S_IVA = 90, TOTAL = -180, COSTO = 9"));
    Copia c;
    c.tc = QStringLiteral("RM");
    c.sucNroLetra = QStringLiteral("000100000902R");
    c.destino = QStringLiteral("FP");
    copia(c);
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(llenas(*articulos), 1);
    EXPECT_EQ(articulos->TextMatrix(1, 7), QStringLiteral("0"));
    EXPECT_EQ(articulos->TextMatrix(1, 14), QStringLiteral("100"));
    EXPECT_EQ(articulos->TextMatrix(1, 38), QStringLiteral("7"));
    // Column 15 is the sum of the totals: 200 - 180 = 20.
    EXPECT_EQ(articulos->TextMatrix(1, 15), QStringLiteral("20"));
}

// With final prices, a zero-quantity line still gets a price, with no error message.
TEST_F(CopiaReglas, PrecioFinalConCantidadCeroConservaElPrecio)
{
    configura(QStringLiteral("PRECIOSFINALES"), QStringLiteral("SI"));
    cabeceraVenta(QStringLiteral("NP"), QStringLiteral("000100000903X"));
    // With zero units the final 121 goes to both columns 14 and 15.
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000903X"), 1, QStringLiteral("TORN-001"), QStringLiteral("0"),
               QStringLiteral("TOTAL = 100, TOTALFINAL = 121"));
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000903X"), 2, QStringLiteral("ADHE-001"), QStringLiteral("4"),
               QStringLiteral("TOTAL = 100, TOTALFINAL = 121"));
    Copia c;
    c.sucNroLetra = QStringLiteral("000100000903X");
    copia(c);
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(articulos->TextMatrix(1, 14), QStringLiteral("121"));
    EXPECT_EQ(articulos->TextMatrix(1, 15), QStringLiteral("121"));
    // ADHE-001 over 4 units gives 100 / 4 = 25,00.
    EXPECT_EQ(articulos->TextMatrix(2, 14), QStringLiteral("25,00"));
}

// The taxes of a copied line are corrected from the master only on the sales side, and only on the
// copied voucher's rows.
TEST_F(CopiaReglas, CorreccionDeImpuestosSoloEnVentas)
{
    // The master taxes become 5. Sales row 5000 belongs to the sales header, sales row 5001 to
    // another voucher, and a purchases row also uses ID 5001.
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "UPDATE V_MA_ARTICULOS SET IMPUESTOS = 5 WHERE IDARTICULO = 'TORN-001';"
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IdReparto, CondicionIva) VALUES "
        "('NP  ', '999900000001X', 0, 'CLI001', '0', 1);"
        "INSERT INTO V_MV_CPTEINSUMOS (ID, TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, CANTIDAD, IMPUESTOS) VALUES "
        "(5000, 'NP  ', '999900000001X', 0, 'TORN-001                 ', 1, 0),"
        "(5001, 'NP  ', '000100000999X', 0, 'TORN-001                 ', 1, 0);"
        "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA) VALUES ('NP  ', '999900000002X', 'PRV001');"
        "INSERT INTO C_MV_CPTEINSUMOS (ID, TC, IDCOMPROBANTE, CUENTA, IDARTICULO, CANTIDAD, IMPUESTOS) VALUES "
        "(5001, 'NP  ', '999900000002X', 'PRV001', 'TORN-001                 ', 1, 0)")));
    Copia compras;
    compras.sucNroLetra = QStringLiteral("999900000002X");
    compras.compras = true;
    compras.proveedor = QStringLiteral("PRV001");
    compras.destino = QStringLiteral("FCC");
    copia(compras);
    // The purchases copy leaves sales row 5001 at 0, though its ID matches the purchases row.
    EXPECT_EQ(valor(QStringLiteral("SELECT IMPUESTOS FROM V_MV_CPTEINSUMOS WHERE ID = 5001")).toDouble(), 0);

    Copia ventas;
    ventas.sucNroLetra = QStringLiteral("999900000001X");
    // With the lower-case kind 'np', the sales copy still corrects row 5000 to the master's 5.
    ventas.tc = QStringLiteral("np");
    copia(ventas);
    EXPECT_EQ(valor(QStringLiteral("SELECT IMPUESTOS FROM V_MV_CPTEINSUMOS WHERE ID = 5000")).toDouble(), 5);
    EXPECT_EQ(valor(QStringLiteral("SELECT IMPUESTOS FROM V_MV_CPTEINSUMOS WHERE ID = 5001")).toDouble(), 0);
}

// A number with no header: one message, and no grid grows.
TEST_F(CopiaReglas, SinCabeceraNoSeCopiaNada)
{
    preparaGrillas();
    // A marker goes into row 1 before the copy. The checks that follow look only at row counts.
    articulos->setTextMatrix(1, 0, QStringLiteral("PREVIA"));
    Copia c;
    c.sucNroLetra = QStringLiteral("000199999999X");
    AdoRecordset cabecera;
    // A recordset is passed for the header. With nothing found it stays closed, and idReparto
    // stays 0.
    c.cabecera = &cabecera;
    copia(c);
    EXPECT_EQ(op->mensajes(),
              QStringList{QStringLiteral("No se encontró el comprobante NP 000199999999X: no se copió ninguna línea.")});
    EXPECT_EQ(tareas->Rows(), 2);
    EXPECT_EQ(articulos->Rows(), 2);
    EXPECT_EQ(otros->Rows(), 2);
    EXPECT_EQ(cabecera.State(), ado::adStateClosed);
    EXPECT_EQ(c.idReparto, 0);
}

// Only vouchers whose origin kind matches the note's count as applied.
TEST_F(CopiaReglas, CantidadAplicadaDelPropioTipo)
{
    // The delivery note's TORN-001 line (50): an invoice applied 20 from it;
    // an order with the same number applied 5, which is not this note's.
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, TCORIGEN, COMPROBANTEORIGEN) VALUES "
        "('FC  ', '000100000011A', 0, 'CLI001', 'RM  ', '000100000301R'),"
        "('FC  ', '000100000012A', 0, 'CLI001', 'NP  ', '000100000301R');"
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, CANTIDAD) VALUES "
        "('FC  ', '000100000011A', 0, 'TORN-001                 ', 20),"
        "('FC  ', '000100000012A', 0, 'TORN-001                 ', 5)")));
    Copia c;
    c.tc = QStringLiteral("RM");
    c.sucNroLetra = QStringLiteral("000100000301R");
    c.destino = QStringLiteral("FC");
    copia(c);
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(QLatin1Char('|')).toStdString();
    // 50 less invoice 11's 20 is 30. Invoice 12's 5 has origin NP and is not subtracted.
    EXPECT_EQ(articulos->TextMatrix(filaDe(QStringLiteral("TORN-001")), 7), QStringLiteral("30"));
    EXPECT_EQ(articulos->TextMatrix(filaDe(QStringLiteral("TORN-001")), 23), QStringLiteral("30"));
    EXPECT_EQ(articulos->TextMatrix(filaDe(QStringLiteral("GUAN-010")), 7), QStringLiteral("6"));   // never applied
    // LAMP-LED shows -2, since none of its negative line was applied.
    EXPECT_EQ(articulos->TextMatrix(filaDe(QStringLiteral("LAMP-LED")), 7), QStringLiteral("-2"));
}

// A delivery note copied into a credit note, with applied quantities subtracted before negating.
TEST_F(CopiaReglas, NotaDeCreditoDeUnRemito)
{
    // The invoice applied 60 of TORN-001, whose line holds 50, and 4 of GUAN-010, whose line holds
    // 6.
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, TCORIGEN, COMPROBANTEORIGEN) VALUES "
        "('FC  ', '000100000011A', 0, 'CLI001', 'RM  ', '000100000301R');"
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, CANTIDAD) VALUES "
        "('FC  ', '000100000011A', 0, 'TORN-001                 ', 60),"
        "('FC  ', '000100000011A', 0, 'GUAN-010                 ', 4)")));
    Copia c;
    c.tc = QStringLiteral("RM");
    c.sucNroLetra = QStringLiteral("000100000301R");
    c.destino = QStringLiteral("NC");
    c.letra = QStringLiteral("A");
    copia(c);
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(QLatin1Char('|')).toStdString();
    // More applied than the line holds: nothing to credit, the row stays.
    EXPECT_EQ(articulos->TextMatrix(filaDe(QStringLiteral("TORN-001")), 7), QStringLiteral("0"));
    // 6 less 4 applied is 2, credited as -2.
    EXPECT_EQ(articulos->TextMatrix(filaDe(QStringLiteral("GUAN-010")), 7), QStringLiteral("-2"));
    // A negative line of which nothing was applied keeps its quantity.
    EXPECT_EQ(articulos->TextMatrix(filaDe(QStringLiteral("LAMP-LED")), 7), QStringLiteral("2"));
}

TEST_F(CopiaReglas, CopiaNegadaDeUnPedido)
{
    // An order copied with negated quantities: each line credits what was not
    // applied of it, a negative line positive; only more applied than a
    // positive line holds gives 0.
    struct Caso {
        const char* articulo;
        const char* cantidad;
        const char* aplicada;   // by an earlier voucher made from this order; null: none
        const char* columna7;
    };
    // Worked cases: -(-3 - (-1)) = 2, -(10 - 4) = -6, and PINT-020's 12 applied over 10 gives 0.
    const Caso casos[] = {
        {"TORN-001", "4", nullptr, "-4"},
        {"ADHE-001", "-3", nullptr, "3"},
        {"GUAN-010", "-3", "-1", "2"},
        {"LAMP-LED", "10", "4", "-6"},
        {"PINT-020", "10", "12", "0"},
    };
    const QString id = QStringLiteral("000100000905X");
    cabeceraVenta(QStringLiteral("NP"), id);
    // A credit note made from the order. Its lines hold the applied quantities at matching
    // sequences.
    cabeceraVenta(QStringLiteral("NC"), QStringLiteral("000100000905A"), QStringLiteral("0"),
                  QStringLiteral("TCORIGEN = 'NP  ', COMPROBANTEORIGEN = '000100000905X'"));
    int secuencia = 0;
    for (const Caso& k : casos) {
        ++secuencia;
        lineaVenta(QStringLiteral("NP"), id, secuencia, QString::fromLatin1(k.articulo), QString::fromLatin1(k.cantidad));
        if (k.aplicada)
            lineaVenta(QStringLiteral("NC"), QStringLiteral("000100000905A"), secuencia, QString::fromLatin1(k.articulo),
                       QString::fromLatin1(k.aplicada));
    }
    Copia c;
    c.sucNroLetra = id;
    // -98 gives the negated copy, as in RepartoLargoYCabeceraDevuelta.
    c.idReparto = -98;
    c.destino = QStringLiteral("NC");
    c.letra = QStringLiteral("A");
    copia(c);
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(QLatin1Char('|')).toStdString();
    for (const Caso& k : casos) {
        const int f = filaDe(QString::fromLatin1(k.articulo));
        ASSERT_GT(f, 0) << k.articulo;
        EXPECT_EQ(articulos->TextMatrix(f, 7), QString::fromLatin1(k.columna7)) << k.articulo;
    }
    // Column 23 keeps the source's -3 while column 7 shows 3.
    EXPECT_EQ(articulos->TextMatrix(filaDe(QStringLiteral("ADHE-001")), 23), QStringLiteral("-3"));
}

// A limit of 9999 lines for FC letter A gives no message, all 14 lines, and an empty NPP_Cliente.
// A limit of 2 on RM drops and reports a line.
TEST_F(CopiaReglas, LimiteSinConfigurarYAvisoDeLineasOmitidas)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE TA_CONFIG_IMP_CPTE SET CANTLINEAS = 9999 WHERE TC = 'FC' AND LETRA = 'A';"
                                       "UPDATE TA_CONFIG_IMP_CPTE SET CANTLINEAS = 2 WHERE TC = 'RM'")));
    Copia c;
    copia(c);
    EXPECT_TRUE(op->mensajes().isEmpty());
    EXPECT_EQ(llenas(*articulos), 14);
    EXPECT_EQ(motor().NPP_Cliente, QString());

    preparaGrillas(QStringLiteral("RM"));
    Copia r;
    r.tc = QStringLiteral("RM");
    r.sucNroLetra = QStringLiteral("000100000301R");
    r.destino = QStringLiteral("RM");
    r.letra = QStringLiteral("R");
    copia(r);
    EXPECT_EQ(llenas(*articulos), 2);
    // Of the note's 3 lines, 2 fit and 1 is reported as not copied.
    EXPECT_EQ(op->mensajes().join(QLatin1Char('|')).toStdString(),
              "El comprobante RM admite 2 líneas por hoja: no se copiaron 1 de las 3 líneas del comprobante RM "
              "000100000301R.");
}

// A second copy started while one runs is refused, and the flag clears afterwards.
TEST_F(CopiaReglas, UnaCopiaALaVez)
{
    // Separate grids for the nested copy, so its refusal can be seen apart from the first copy's
    // grids.
    MSFlexGrid t, a, o;
    t.setRows(2);
    a.setRows(2);
    o.setRows(2);
    a.setCols(101);
    bool probado = false;
    // Starts the nested copy from the first copy's event processing. probado keeps it to once, so
    // the nested call's own events do not start another.
    op->alProcesarEventos([&] {
        if (probado)
            return;
        probado = true;
        EXPECT_TRUE(ClsCmnCptes::CopiaEnCurso());
        ClsCmnCptes otra;
        otra.AsignarDatosComprobante(QStringLiteral("NP"), QStringLiteral("000100000501X"), QStringLiteral("0"), t, a,
                                     o);
    });
    Copia c;
    c.tc = QStringLiteral("RM");
    c.sucNroLetra = QStringLiteral("000100000301R");
    copia(c);
    EXPECT_TRUE(probado);
    EXPECT_EQ(op->mensajes(), QStringList{QStringLiteral("Ya se está copiando un comprobante. Espere a que termine la "
                                                         "copia en curso.")});
    // The nested grids are untouched, while the first copy still fills its 3 lines.
    EXPECT_EQ(a.Rows(), 2);
    EXPECT_EQ(a.TextMatrix(1, 0), QString());
    EXPECT_EQ(llenas(*articulos), 3);
    EXPECT_FALSE(ClsCmnCptes::CopiaEnCurso());
}

// A run number above four digits comes back whole in idReparto, and the header recordset comes
// back open.
TEST_F(CopiaReglas, RepartoLargoYCabeceraDevuelta)
{
    cabeceraVenta(QStringLiteral("NP"), QStringLiteral("000100000904X"), QStringLiteral("1234567"));
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000904X"), 1, QStringLiteral("TORN-001"), QStringLiteral("4"));
    AdoRecordset cabecera;
    Copia c;
    c.sucNroLetra = QStringLiteral("000100000904X");
    c.cabecera = &cabecera;
    c.idReparto = -98;   // negated quantities
    copia(c);
    EXPECT_EQ(c.idReparto, 1234567);
    ASSERT_EQ(cabecera.State(), ado::adStateOpen);
    EXPECT_EQ(cabecera.Valor(QStringLiteral("CUENTA")).toString(), QStringLiteral("CLI002"));
    EXPECT_EQ(articulos->TextMatrix(1, 7), QStringLiteral("-4"));
}

} // namespace

namespace {

// A header with a null exchange rate, copied with convertir set, raises the errors these tests
// answer.
class CopiaErrores : public PruebaCopia {
protected:
    void SetUp() override
    {
        PruebaCopia::SetUp();
        // Stops adding data if the base SetUp failed fatally.
        if (HasFatalFailure())
            return;
        cabeceraVenta(QStringLiteral("NP"), QStringLiteral("000100000980X"), QStringLiteral("0"),
                      QStringLiteral("Cotizacion = NULL"));
        lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000980X"), 1, QStringLiteral("TORN-001"), QStringLiteral("2"));
        // 60 minutes, expected as 01:00 when the copy goes on.
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDTAREA, "
                                           "DESCRIPCION, HORAS, VALORHORA, VALORHORA_S_IVA, TOTAL) VALUES "
                                           "('NP  ', '000100000980X', 0, 'INST', 'Instalación', 60, 100, 80, 100)")));
    }
    // The request both tests copy: a pro-forma with conversion on.
    Copia c()
    {
        Copia k;
        k.sucNroLetra = QStringLiteral("000100000980X");
        k.destino = QStringLiteral("FP");
        k.convertir = true;
        return k;
    }
};

TEST_F(CopiaErrores, AbandonarTerminaLaCopia)
{
    Copia k = c();
    AdoRecordset cabecera;
    k.cabecera = &cabecera;
    copia(k);   // unanswered: the error box's default leaves
    // One box whose title names AsignarDatosComprobante. Task row 1 keeps its code but no amount,
    // the article grid stays untouched, and the header recordset stays closed.
    ASSERT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).size(), 1);
    EXPECT_TRUE(op->llamadasDe(OperadorGuionado::Tipo::MsgBox)[0].titulo.contains(
        QStringLiteral("AsignarDatosComprobante")));
    EXPECT_EQ(tareas->TextMatrix(1, 0), QStringLiteral("INST"));
    EXPECT_EQ(tareas->TextMatrix(1, 3), QString());
    EXPECT_EQ(tareas->Rows(), 2);
    EXPECT_EQ(articulos->Rows(), 2);
    EXPECT_EQ(articulos->TextMatrix(1, 0), QString());
    EXPECT_EQ(cabecera.State(), ado::adStateClosed);   // nothing handed back
}

TEST_F(CopiaErrores, SeguirDejaLaCeldaYContinua)
{
    // Queues the same answer 30 times, enough for every box this copy raises.
    for (int i = 0; i < 30; ++i)
        op->respondeMsgBox(5);
    Copia k = c();
    copia(k);
    // Each box leaves its cell empty and the copy goes on: 01:00 in hours, and the TORN-001 row
    // with quantity 2 but no price.
    EXPECT_GT(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).size(), 3);
    EXPECT_EQ(tareas->Rows(), 3);
    EXPECT_EQ(tareas->TextMatrix(1, 2), QStringLiteral("01:00"));
    EXPECT_EQ(tareas->TextMatrix(1, 3), QString());
    EXPECT_EQ(articulos->Rows(), 3);
    EXPECT_EQ(articulos->TextMatrix(1, 0), QStringLiteral("TORN-001"));
    EXPECT_EQ(articulos->TextMatrix(1, 7), QStringLiteral("2"));
    EXPECT_EQ(articulos->TextMatrix(1, 14), QString());
    EXPECT_EQ(articulos->TextMatrix(1, 69), QStringLiteral("000100000980X"));
}

} // namespace

namespace {

class CopiaPreparados : public PruebaCopia {};

// Prepared orders: an invoice copies what is to be invoiced, ordered by pallets. A delivery note
// copies every line, leaving the prepared part out.
TEST_F(CopiaPreparados, PedidoPreparadoEnFacturaPorPallets)
{
    configura(QStringLiteral("FACTURANPPREPARADAS"), QStringLiteral("SI"));
    configura(QStringLiteral("ENTREGAPARCIALREMITO"), QStringLiteral("NO"));
    cabeceraVenta(QStringLiteral("NP"), QStringLiteral("000100000990X"));
    // ADHE-001 has nothing to invoice and is left out. GUAN-010 with 1 pallet comes before
    // TORN-001 with 2.
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000990X"), 1, QStringLiteral("TORN-001"), QStringLiteral("10"),
               QStringLiteral("CANTIDADPREPARADA = 4, CANTIDADAFACTURAR = 3, PALLETS = 2"));
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000990X"), 2, QStringLiteral("ADHE-001"), QStringLiteral("5"),
               QStringLiteral("CANTIDADPREPARADA = 5, CANTIDADAFACTURAR = 0, PALLETS = 1"));
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000990X"), 3, QStringLiteral("GUAN-010"), QStringLiteral("8"),
               QStringLiteral("CANTIDADPREPARADA = 2, CANTIDADAFACTURAR = 6, PALLETS = 1"));
    Copia c;
    c.sucNroLetra = QStringLiteral("000100000990X");
    copia(c);
    ASSERT_EQ(llenas(*articulos), 2);
    EXPECT_EQ(articulos->TextMatrix(1, 0), QStringLiteral("GUAN-010"));   // by pallet
    EXPECT_EQ(articulos->TextMatrix(1, 7), QStringLiteral("6"));          // what is to be invoiced
    EXPECT_EQ(articulos->TextMatrix(2, 0), QStringLiteral("TORN-001"));
    EXPECT_EQ(articulos->TextMatrix(2, 7), QStringLiteral("3"));
    EXPECT_EQ(articulos->TextMatrix(2, 23), QStringLiteral("3"));

    // Into a delivery note: every line, the prepared part left out.
    configura(QStringLiteral("FACTURANPPREPARADAS"), QStringLiteral("NO"));
    // Ordering by code for the delivery note puts ADHE-001 first and TORN-001 third.
    configura(QStringLiteral("ORDENAPORCODIGO"), QStringLiteral("SI"));
    preparaGrillas(QStringLiteral("RM"));
    Copia r = c;
    r.destino = QStringLiteral("RM");
    copia(r);
    // ADHE-001 had all 5 prepared, leaving 0.
    ASSERT_EQ(llenas(*articulos), 3);   // the fully prepared line leaves 0, and is still copied
    EXPECT_EQ(articulos->TextMatrix(1, 0), QStringLiteral("ADHE-001"));   // by code
    EXPECT_EQ(articulos->TextMatrix(1, 7), QStringLiteral("0"));
    EXPECT_EQ(articulos->TextMatrix(3, 0), QStringLiteral("TORN-001"));
    EXPECT_EQ(articulos->TextMatrix(3, 7), QStringLiteral("3"));
}

} // namespace
