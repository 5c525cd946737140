// The voucher search list's rules without a window: aliases, headers, icons,
// rows, sorting and accepting.
#include "lookup/ListaConsComprobantes.h"
#include "lookup/ModeloConsComprobantes.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace ListaConsComprobantes;

namespace {
// Collects each column's label in order, so the header tests compare only the texts and not the
// widths or types.
QStringList Textos(const QList<ColumnaCons>& columnas)
{
    QStringList r;
    for (const ColumnaCons& c : columnas)
        r << c.texto;
    return r;
}

// Parses ISO 8601 text into a QDateTime inside a QVariant, which stands for a date column in the
// records below.
QVariant F(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// Builds a row with the given text and cells, image 0 and an empty last member; the accept test
// reads only text and cells.
FilaCons Fila(const QString& texto, const QStringList& celdas) { return FilaCons{texto, celdas, 0, {}}; }
} // namespace

TEST(ListaConsComprobantes, IndiceDeImagenPorEtiqueta)
{
    // Tags are matched ignoring case and surrounding spaces (" OCG " gives 11), while "",
    // "Generico", "FP" and "lt" all fall back to 8, the same index as "RM".
    const std::pair<const char*, int> casos[] = {
        {"oc", 10}, {" OCG ", 11}, {"RM", 8}, {"", 8}, {"PR", 1}, {"anulado", 2}, {"Aprobado", 3},
        {"FC", 4},  {"NC", 5},     {"ND", 6}, {"OT", 7}, {"Generico", 8}, {"T3", 9}, {"FP", 8}, {"lt", 8},
    };
    for (const auto& [tag, indice] : casos)
        EXPECT_EQ(ObtieneIndiceImagen(QString::fromLatin1(tag)), indice) << tag;
    EXPECT_EQ(Etiquetas().size(), 11);
}

TEST(ListaConsComprobantes, CabecerasPorClase)
{
    // Header sets are chosen by class ignoring case, so "rmc" and "fp" get the RMC and FP headers.
    EXPECT_EQ(Textos(Cabeceras("rmc")),
              (QStringList{"FECHA", "COMPROBANTE", "PROVEEDOR", "NOMBRE", "CONCEPTO", "IMPORTE"}));
    EXPECT_EQ(Textos(Cabeceras("RM-T")), (QStringList{"ID", "COMPROBANTE", "COMPLEMENTO", "FECHA", "CUENTA"}));
    EXPECT_EQ(Textos(Cabeceras("AJP")), (QStringList{"FECHA", "COMPROBANTE", "CUENTA", "NOMBRE", "CONCEPTO", "IMPORTE"}));
    EXPECT_EQ(Textos(Cabeceras("fp")), (QStringList{"FECHA", "COMPROBANTE", "ID", "NOMBRE", "Referencia", "IMPORTE"}));
    EXPECT_EQ(Textos(Cabeceras("PR")), (QStringList{"FECHA", "COMPROBANTE", "NOMBRE", "ID", "Referencia", "IMPORTE"}));
    EXPECT_EQ(Textos(Cabeceras("T3")), (QStringList{"Nº Int.", "FECHA", "COMPROBANTE", "ID", "FH Envio", "FH Recep"}));
    EXPECT_EQ(Textos(Cabeceras("OC")),
              (QStringList{"FECHA", "PROVEEDOR", "COMPROBANTE", "IMPORTE", "COMENTARIOS", "Inf. Recepción"}));
    // Each column also carries a width in equis and a type, so OC's third column is 17 wide, its
    // first is a date and its fourth a currency.
    const auto oc = Cabeceras("OC");
    EXPECT_EQ(oc.at(2).equis, 17);
    EXPECT_EQ(oc.at(0).tipo, ColumnaCons::Fecha);
    EXPECT_EQ(oc.at(3).tipo, ColumnaCons::Moneda);
    EXPECT_EQ(Cabeceras("FC").at(0).equis, 20);
}

TEST(ListaConsComprobantes, Alias)
{
    struct Caso { const char* dado; const char* tc; const char* cabeceras; bool pendientes; bool transporte; };
    // "/PENDIENTES" sets the pending flag for RM, NP, OT and PR but not for FP;
    // RM/PENDIENTES_COMPRAS becomes RMC, and RM/TRANSPORTE keeps RM as the kind but takes the RM-T
    // headers and the transport flag.
    const Caso casos[] = {
        {"rm/pendientes", "RM", "RM", true, false},       {"NP/PENDIENTES", "NP", "NP", true, false},
        {"OT/PENDIENTES", "OT", "OT", true, false},       {"RM/PENDIENTES_COMPRAS", "RMC", "RMC", true, false},
        {"PR/PENDIENTES", "PR", "PR", true, false},       {"FC/ANTICIPOS", "FC", "FC", false, false},
        {"RM/TRANSPORTE", "RM", "RM-T", false, true},     {"FP/PENDIENTES", "FP", "FP", false, false},
        {"OC", "OC", "OC", false, false},
    };
    for (const Caso& c : casos) {
        const ModoConsulta m = ResuelveAlias(QString::fromLatin1(c.dado));
        EXPECT_EQ(m.TC, c.tc) << c.dado;
        EXPECT_EQ(m.TCCabeceras, c.cabeceras) << c.dado;
        EXPECT_EQ(m.Pendientes, c.pendientes) << c.dado;
        EXPECT_EQ(m.Transporte, c.transporte) << c.dado;
    }
    // Alias recognition ignores case, and a bare kind code is not an alias.
    EXPECT_TRUE(EsAlias("rm/transporte"));
    EXPECT_FALSE(EsAlias("RM"));
}

TEST(ListaConsComprobantes, OrdenesDeCompra)
{
    // The four values follow the ModoConsulta fields checked above: kind, header class, pending
    // and transport.
    Llenado l({"OC", "OC", false, false});
    // Columnas returns the needed columns the statement lacks; an empty list means "Importe" and
    // "comentarios" were matched despite their case.
    EXPECT_TRUE(l.Columnas({"FECHA", "CUENTA", "NOMBRE", "ANULADA", "APROBADO", "TC", "IDCOMPROBANTE", "ID",
                            "Importe", "comentarios", "Garantia"})
                    .isEmpty());
    // Maps an order's number to its reception report number, which fills the last cell.
    l.InformesRecepcion.insert("000100000080X", "000100000001X");
    const auto fila = [&](int anulada, int garantia, const char* nro) {
        return *l.Fila({F("2026-10-05T00:00:00"), "PRV001", "Bulonera", anulada, 1, "OC  ", nro, 9, 605.0,
                        "Orden recibida", garantia});
    };
    const FilaCons f = fila(0, 0, "000100000080X");
    EXPECT_EQ(f.texto, "05/10/26");
    // Account and name share one cell joined by a space, 605.0 is shown as "605", and the row text
    // is the date as dd/MM/yy.
    EXPECT_EQ(f.celdas, (QStringList{"PRV001 Bulonera", "000100000080X", "605", "Orden recibida", "000100000001X"}));
    EXPECT_EQ(f.imagen, 10);
    // A set guarantee moves the icon from the OC image 10 to the OCG image 11.
    EXPECT_EQ(fila(0, 1, "X").imagen, 11);
    // Annulled wins over the guarantee.
    EXPECT_EQ(fila(1, 1, "X").imagen, 2);
    // A number without a reception report leaves the last cell empty.
    EXPECT_EQ(fila(0, 0, "000100000101X").celdas.at(4), "");
    // "A" and "a " count as the same order, so only the first spelling is returned.
    EXPECT_EQ(l.Ordenes({{QVariant(), "", "", 0, 1, "OC", "A"}, {QVariant(), "", "", 0, 1, "OC", "a "}}),
              QStringList{"A"});
}

TEST(ListaConsComprobantes, ListaGeneralYValoresEnSuColumna)
{
    const QStringList columnas{"ID", "TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "CUENTA", "NOMBRE", "FECHA", "IMPORTE",
                               "ANULADA", "APROBADO", "OBSERVACIONES", "FechaHora_Grabacion"};
    const auto registro = [](const char* tc, int anulada, int aprobado, QVariant grabacion) {
        return QVariantList{1, tc, "000100000874B", 3, "CLI002", "Herrería", F("2026-12-07T00:00:00"), 11949.36,
                            anulada, aprobado, "Nota", grabacion};
    };
    Llenado fc({"FC", "FC", false, false});
    EXPECT_TRUE(fc.Columnas(columnas).isEmpty());
    // With a recording time the row text is the full date and time, the amount uses a decimal
    // comma, and an approved voucher takes the "Aprobado" image 3.
    FilaCons f = *fc.Fila(registro("FC", 0, 1, F("2026-12-07T17:30:05")));
    EXPECT_EQ(f.texto, "07/12/2026 17:30:05");
    EXPECT_EQ(f.celdas, (QStringList{"000100000874B", "3", "Herrería", "Nota", "11949,36"}));
    EXPECT_EQ(f.imagen, 3);
    EXPECT_EQ(fc.Fila(registro("FC", 1, 1, QVariant()))->imagen, 2);
    // Without a recording time the text falls back to the short date, and an unapproved FC takes
    // its own tag's image 4.
    EXPECT_EQ(fc.Fila(registro("FC", 0, 0, QVariant()))->texto, "07/12/26");
    EXPECT_EQ(fc.Fila(registro("FC", 0, 0, QVariant()))->imagen, 4);

    // A kind without complement or observations still puts the amount under IMPORTE.
    Llenado nd({"ND", "ND", false, false});
    nd.Columnas(columnas);
    f = *nd.Fila(registro("ND", 0, 0, QVariant()));
    EXPECT_EQ(f.celdas, (QStringList{"000100000874B", "", "Herrería", "", "11949,36"}));
    EXPECT_EQ(f.imagen, 6);
    Llenado fp({"FP", "FP", false, false});
    fp.Columnas(columnas);
    // FP has no image of its own, so it gets the fallback 8.
    EXPECT_EQ(fp.Fila(registro("FP", 0, 0, QVariant()))->imagen, 8);
}

TEST(ListaConsComprobantes, PedidosPendientesSinPrepararNoSeListan)
{
    Llenado l({"NP", "NP", true, false});
    const QStringList columnas{"CUENTA", "ANULADA", "Nombre", "APROBADO", "TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "ID",
                               "FECHA", "Importe", "FechaPreparacion", "fechahora_grabacion", "IdPalm",
                               "Observaciones"};
    EXPECT_TRUE(l.Columnas(columnas).isEmpty());
    const auto registro = [](QVariant preparado) {
        return QVariantList{"CLI001", 0, "Dock", 0, "NP  ", "000100000451X", 0, 7, F("2026-12-08T00:00:00"), 100.0,
                            preparado, QVariant(), QVariant(), "Lunes"};
    };
    // A pending order whose preparation date is null yields no row at all.
    EXPECT_FALSE(l.Fila(registro(QVariant())).has_value());
    const auto f = l.Fila(registro(F("2026-12-09T14:00:00")));
    ASSERT_TRUE(f.has_value());
    // A prepared pending order shows image 3 and its observations in cell 3.
    EXPECT_EQ(f->imagen, 3);
    EXPECT_EQ(f->celdas.at(3), "Lunes");
}

TEST(ListaConsComprobantes, ComprasTransporteYAsientos)
{
    Llenado compras({"FCC", "FCC", false, false});
    compras.Columnas({"TC", "IDCOMPROBANTE", "CUENTA", "NOMBRE", "FECHA", "IMPORTE", "ANULADA"});
    // The kind arrives with a trailing space, as a fixed-width column would; annulled still gives
    // image 2 and the observations cell stays empty.
    FilaCons f = *compras.Fila({"FCC ", "000300004410A", "PRV002", "Pinturas", F("2026-11-30T00:00:00"), 1049174.06, 1});
    EXPECT_EQ(f.celdas, (QStringList{"000300004410A", "PRV002", "Pinturas", "", "1049174,06"}));
    EXPECT_EQ(f.imagen, 2);

    Llenado transporte({"RM", "RM-T", false, true});
    EXPECT_TRUE(transporte.Columnas({"TC", "IDCOMPROBANTE", "IDCOMPLEMENTO", "FECHA", "CUENTAPROVEEDOR"}).isEmpty());
    // In transport mode the row text is empty, the image is 0, the date moves into a cell as
    // dd/MM/yy and a complement of 0 is shown as "0".
    f = *transporte.Fila({"RM  ", "000100000311R", 0, F("2026-12-01T00:00:00"), "CLI001"});
    EXPECT_EQ(f.texto, "");
    EXPECT_EQ(f.imagen, 0);
    EXPECT_EQ(f.celdas, (QStringList{"000100000311R", "0", "01/12/26", "CLI001"}));

    Llenado asientos({"NCPE", "NCPE", false, false});
    asientos.Columnas({"Cuenta", "Fecha", "Detalle", "TC", "SUCURSAL", "NUMERO", "LETRA", "Importe"});
    const QList<QVariantList> registros{
        {"PRV002", F("2025-12-15T00:00:00"), "Bonificación", "NCPE", "0003", "00000012", "A", 25000.0},
        {" prv002", F("2025-12-16T00:00:00"), "Otra", "NCPE", "0003", "00000013", "A", 10.0}};
    // Accounts are gathered once each ignoring case and spaces, keeping the first spelling.
    EXPECT_EQ(asientos.CuentasProveedor(registros), QStringList{"PRV002"});
    asientos.NombresProveedor.insert("PRV002", "Pinturas y Herramientas Oeste S.A.");
    f = *asientos.Fila(registros.at(1));
    // The number is branch, number and letter joined ("0003" + "00000013" + "A"), the account
    // keeps its own spelling, and the name is still found under "PRV002".
    EXPECT_EQ(f.celdas, (QStringList{"00030000001" "3A", " prv002", "Pinturas y Herramientas Oeste S.A.", "Otra", "10"}));
    EXPECT_EQ(f.imagen, 8);
}

TEST(ListaConsComprobantes, ColumnasQueLaSentenciaNoTrae)
{
    // Pending delivery notes of the cash-sale view have no recording time nor observations:
    // the row text falls back to the date, and nothing is reported.
    Llenado rm({"RM", "RM", true, false});
    // The statement lacks the recording time and observations, yet nothing is reported for RM
    // pending.
    EXPECT_TRUE(rm.Columnas({"CUENTA", "ANULADA", "Nombre", "APROBADO", "TC", "IDCOMPROBANTE", "ID", "FECHA", "Importe"})
                    .isEmpty());
    const FilaCons f = *rm.Fila({"CLI001", 0, "Dock", 1, "RM  ", "000100000311R", 4, F("2026-12-01T00:00:00"), 5.0});
    EXPECT_EQ(f.texto, "01/12/26");
    EXPECT_EQ(f.celdas.at(3), "");
    // A column the kind needs is listed once, and reads as empty.
    Llenado oc({"OC", "OC", false, false});
    // Of the OC columns only "Importe" is missing, and it is listed once.
    EXPECT_EQ(oc.Columnas({"FECHA", "CUENTA", "NOMBRE", "IDCOMPROBANTE", "comentarios", "Garantia", "ANULADA"}),
              QStringList{"Importe"});
    // The missing amount reads as an empty third cell, which is IMPORTE under the OC headers.
    EXPECT_EQ(oc.Fila({F("2026-12-01T00:00:00"), "P", "N", "1", "c", 0, 0})->celdas.at(2), "");
}

TEST(ListaConsComprobantes, Aceptar)
{
    const QVector<FilaCons> filas{Fila("t1", {"n1", "c1", "d1"}), Fila("t2", {"n2", "c2", "d2"}),
                                  Fila("t3", {"n3", "c3", "d3"})};
    // The arguments are the kind, the rows, the current row and the ticked rows; for OC the ticked
    // rows' cell 1 values are joined with commas and the complement is "0".
    SalidaCons s = Aceptar("OC", filas, 1, {0, 2});
    EXPECT_EQ(s.NroComprobante, "c1,c3");
    EXPECT_EQ(s.IdComplemento, "0");
    EXPECT_FALSE(s.Proveedor.has_value());
    // Lowercase "oc" is accepted, and with no ticks the current row alone gives the number.
    EXPECT_EQ(Aceptar("oc", filas, 1, {}).NroComprobante, "c2");
    // No selected row: empty, ticks not looked at.
    s = Aceptar("OC", filas, -1, {0, 2});
    EXPECT_EQ(s.NroComprobante, "");
    EXPECT_FALSE(s.IdComplemento.has_value());

    // FC returns cell 0 as the number and cell 1 as the complement.
    s = Aceptar("FC", filas, 0, {});
    EXPECT_EQ(s.NroComprobante, "n1");
    EXPECT_EQ(s.IdComplemento, "c1");
    // RMC returns cell 1 as the provider instead of a complement.
    s = Aceptar("RMC", filas, 2, {});
    EXPECT_EQ(s.NroComprobante, "n3");
    EXPECT_EQ(s.Proveedor, "c3");
    EXPECT_FALSE(s.IdComplemento.has_value());
    s = Aceptar("PR", filas, 0, {});
    EXPECT_EQ(s.NroComprobante, "n1");
    EXPECT_EQ(s.IdComplemento, "0");
    // T3 returns the row text rather than a cell.
    s = Aceptar("T3", filas, 1, {});
    EXPECT_EQ(s.NroComprobante, "t2");
    s = Aceptar("AJP", filas, 1, {});
    EXPECT_EQ(s.NroComprobante, "n2");
    EXPECT_FALSE(s.IdComplemento.has_value());
}

TEST(ListaConsComprobantes, FechasEImportesOrdenanComoTales)
{
    ModeloConsComprobantes m;
    m.DefineColumnas(Cabeceras("FC"), {});
    // The last member holds the real date, which column 0 sorts by instead of the dd/MM/yy text.
    FilaCons a{"02/01/21", {"000100000002A", "0", "B", "", "9875,5"}, 0, {QDateTime(QDate(2021, 1, 2), QTime())}};
    FilaCons b{"10/12/20", {"000100000001A", "0", "a", "", "61710"}, 0, {QDateTime(QDate(2020, 12, 10), QTime())}};
    FilaCons c{"", {"000100000003A", "0", "c", "", ""}, 0, {QVariant()}};
    m.setCheckboxes(true);
    m.Agrega({a, b, c});
    // Row a is ticked, so the assertions below can follow the tick through each sort.
    m.setMarcada(0, true);
    const auto columna = [&](int col) {
        QStringList r;
        for (const FilaCons& f : m.Filas())
            r << f.Celda(col);
        return r;
    };
    // As dates, 10/12/2020 comes before 02/01/2021 (as texts it would not).
    m.sort(0, Qt::AscendingOrder);
    // The null date of row c sorts first, and a's tick follows it to row 2.
    EXPECT_EQ(columna(0), (QStringList{"", "10/12/20", "02/01/21"}));
    EXPECT_EQ(m.Marcadas(), QList<int>{2});
    m.sort(5, Qt::DescendingOrder);
    // Amounts compare as numbers, so 61710 beats 9875,5 and the empty amount goes last.
    EXPECT_EQ(columna(5), (QStringList{"61710", "9875,5", ""}));
    m.sort(3, Qt::AscendingOrder);
    // Names compare ignoring case, putting "a" before "B", and the tick now sits on row 1.
    EXPECT_EQ(columna(3), (QStringList{"a", "B", "c"}));
    EXPECT_EQ(m.Marcadas(), QList<int>{1});
    EXPECT_EQ(m.data(m.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
}
