// The pipe-list codec: splitting, counting, searching and rewriting the lists
// that carry lots, serials, positions and sizes.
#include "engine/ListaPipe.h"

#include <gtest/gtest.h>

namespace {

// The 0xFF character that InsertaChr255 puts before bars.
const QString Y = QString(QChar(0x00FF));

struct CasoDescompone {
    const char* lista;
    // Every result ends with one empty element, even for an empty or blank list.
    QStringList esperado;   // the items, then the trailing empty element
};

class DescomponeTest : public ::testing::TestWithParam<CasoDescompone> {};

TEST_P(DescomponeTest, PartiendoLaLista)
{
    const auto& caso = GetParam();
    EXPECT_EQ(ListaPipe::Descompone(QString::fromUtf8(caso.lista)), caso.esperado) << caso.lista;
}

// A leading bar is dropped and items are trimmed ("| a |" gives "a"); a missing final bar still
// adds the trailing element, while "||A|" keeps an empty first item.
INSTANTIATE_TEST_SUITE_P(
    Listas, DescomponeTest,
    ::testing::Values(CasoDescompone{"", {""}}, CasoDescompone{"|", {""}}, CasoDescompone{"   ", {""}},
                      CasoDescompone{"|A|B|", {"A", "B", ""}}, CasoDescompone{"A|B|", {"A", "B", ""}},
                      CasoDescompone{"A|B", {"A", "B", ""}}, CasoDescompone{"  A|B|  ", {"A", "B", ""}},
                      CasoDescompone{"A", {"A", ""}}, CasoDescompone{"||A|", {"", "A", ""}},
                      CasoDescompone{"A||B|", {"A", "", "B", ""}}, CasoDescompone{"| a | b |", {"a", "b", ""}}));

// Empty items and repeats count; an empty, bar-only or blank list counts 0.
TEST(ListaPipe, CantidadCuentaItemsVaciosYDuplicados)
{
    EXPECT_EQ(ListaPipe::Cantidad(QString()), 0);
    EXPECT_EQ(ListaPipe::Cantidad(QStringLiteral("|")), 0);
    EXPECT_EQ(ListaPipe::Cantidad(QStringLiteral("   ")), 0);
    EXPECT_EQ(ListaPipe::Cantidad(QStringLiteral("||A|")), 2);
    EXPECT_EQ(ListaPipe::Cantidad(QStringLiteral("A||B|")), 3);
    EXPECT_EQ(ListaPipe::Cantidad(QStringLiteral("|A|A|")), 2);
    EXPECT_EQ(ListaPipe::Cantidad(QStringLiteral("A")), 1);
}

// Positions are 1-based, and items come back untrimmed; 0 or past the end gives empty.
TEST(ListaPipe, ExtraeDevuelveElItemSinRecortar)
{
    EXPECT_EQ(ListaPipe::Extrae(QStringLiteral("| A |B|"), 1), QStringLiteral(" A "));
    EXPECT_EQ(ListaPipe::Extrae(QStringLiteral("|A|B|"), 2), QStringLiteral("B"));
    EXPECT_EQ(ListaPipe::Extrae(QStringLiteral("|A|B|"), 0), QString());
    EXPECT_EQ(ListaPipe::Extrae(QStringLiteral("|A|B|"), 3), QString());
    // B follows a bar and lacks its own closing bar, so it is not read; a lone "A" without any bar
    // is.
    EXPECT_EQ(ListaPipe::Extrae(QStringLiteral("A|B"), 2), QString());
    EXPECT_EQ(ListaPipe::Extrae(QStringLiteral("A"), 1), QStringLiteral("A"));
    for (const char* vacia : {"", "|", "   "})
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(ListaPipe::Extrae(QString::fromUtf8(vacia), k), QString());
}

TEST(ListaPipe, ItemsCoincideConExtrae)
{
    for (const char* l : {"|A|B|", "A|B", " | x |y||z| ", "A", "", "|"}) {
        const QString lista = QString::fromUtf8(l);
        const QStringList items = ListaPipe::Items(lista);
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(items.value(k - 1), ListaPipe::Extrae(lista, k)) << l << " " << k;
    }
}

// Returns the 1-based position of the first case-blind match; an absent item on a two-item list
// gives 3, one past the end; a list without a bar, or with no items, gives 0.
TEST(ListaPipe, BuscaPosicionSinMayusculas)
{
    EXPECT_EQ(ListaPipe::Busca(QStringLiteral("|A|B|"), QStringLiteral("b")), 2);
    EXPECT_EQ(ListaPipe::Busca(QStringLiteral("|A|B|"), QStringLiteral("C")), 3);
    EXPECT_EQ(ListaPipe::Busca(QStringLiteral("|A|A|"), QStringLiteral("A")), 1);
    EXPECT_EQ(ListaPipe::Busca(QStringLiteral("A"), QStringLiteral("A")), 0);
    EXPECT_EQ(ListaPipe::Busca(QString(), QStringLiteral("A")), 0);
    EXPECT_EQ(ListaPipe::Busca(QStringLiteral("|"), QStringLiteral("A")), 0);
    EXPECT_EQ(ListaPipe::Busca(QStringLiteral("A|B"), QStringLiteral("B")), 2);
}

TEST(ListaPipe, ParaMostrarDejaLosDistintos)
{
    // The first spelling of each case-blind distinct item is kept, each preceded by a space; empty
    // items are dropped.
    EXPECT_EQ(ListaPipe::ParaMostrar(QStringLiteral("|A|b|a|B|")), QStringLiteral(" A b"));
    EXPECT_EQ(ListaPipe::ParaMostrar(QStringLiteral("|A||b|B|")), ListaPipe::ParaMostrar(QStringLiteral("|A|b|")));
    // A list with no bar gives an empty display.
    EXPECT_EQ(ListaPipe::ParaMostrar(QStringLiteral("A")), QString());
    EXPECT_EQ(ListaPipe::ParaMostrar(QString()), QString());
}

struct CasoCuenta {
    const char* series;
    const char* lotes;
    bool sinConsolidar;
    int esperado;
};

class CuentaTest : public ::testing::TestWithParam<CasoCuenta> {};

// With sinConsolidar false, distinct serials count case-blind and take precedence over lots;
// without serials, distinct lots count; with true, every item counts.
TEST_P(CuentaTest, SubLineas)
{
    const auto& c = GetParam();
    EXPECT_EQ(ListaPipe::Cuenta(QString::fromUtf8(c.series), QString::fromUtf8(c.lotes), c.sinConsolidar), c.esperado)
        << c.series << " / " << c.lotes;
}

INSTANTIATE_TEST_SUITE_P(Listas, CuentaTest,
                         ::testing::Values(CasoCuenta{"|a|A|", "", false, 1}, CasoCuenta{"|a|A|", "", true, 2},
                                           CasoCuenta{"|S1|S1|", "|L1|L2|", false, 1},
                                           CasoCuenta{"", "|L1|L2|L1|", false, 2},
                                           CasoCuenta{"", "|L1|L2|L1|", true, 3}, CasoCuenta{"", "", false, 0},
                                           CasoCuenta{"", "", true, 0}, CasoCuenta{"   ", "|L1|L2|", false, 0}));

// Every count agrees with the readers (Items, Extrae): a final item without
// its bar after an earlier bar is neither read nor counted.
struct CasoComoSeLee {
    const char* lista;
    int items;
};

class ComoSeLeeTest : public ::testing::TestWithParam<CasoComoSeLee> {};

// All six counting routes must agree with what Items reads.
TEST_P(ComoSeLeeTest, CuentaLosItemsQueSeLeen)
{
    const auto& caso = GetParam();
    const QString lista = QString::fromUtf8(caso.lista);
    EXPECT_EQ(ListaPipe::Items(lista).size(), caso.items) << caso.lista;
    EXPECT_EQ(ListaPipe::Cantidad(lista), caso.items) << caso.lista;
    EXPECT_EQ(ListaPipe::Cuenta(lista, QString(), true), caso.items) << caso.lista;
    EXPECT_EQ(ListaPipe::Cuenta(QString(), lista, true), caso.items) << caso.lista;
    EXPECT_EQ(ListaPipe::CuentaPares(lista, QString()), caso.items) << caso.lista;
    EXPECT_EQ(ListaPipe::CuentaPares(QString(), lista), caso.items) << caso.lista;
    // The last item counted is one the reader reaches.
    if (caso.items > 0) {
        EXPECT_EQ(ListaPipe::Extrae(lista, caso.items), ListaPipe::Items(lista).last()) << caso.lista;
    }
    EXPECT_EQ(ListaPipe::Extrae(lista, caso.items + 1), QString()) << caso.lista;
}

// "|S1|S2|S3" counts 2 because S3 has no closing bar; "A|B" counts 1 for the same reason.
INSTANTIATE_TEST_SUITE_P(
    Listas, ComoSeLeeTest,
    ::testing::Values(CasoComoSeLee{"|S1|S2|S3", 2}, CasoComoSeLee{"S1|S2|S3", 2}, CasoComoSeLee{"A|B", 1},
                      CasoComoSeLee{"|S1|S2|S3  ", 2}, CasoComoSeLee{"|A|B|", 2}, CasoComoSeLee{"A", 1},
                      CasoComoSeLee{"", 0}, CasoComoSeLee{"|", 0}, CasoComoSeLee{"   ", 0},
                      CasoComoSeLee{"||A|", 2}, CasoComoSeLee{"A||B|", 3}));

TEST(ListaPipe, CuentaConsolidadaSobreLosItemsQueSeLeen)
{
    // "|a|A|b" reads a and A: one distinct serial, not two.
    EXPECT_EQ(ListaPipe::Cuenta(QStringLiteral("|a|A|b"), QString(), false), 1);
    // L3 lacks its closing bar, so two distinct lots are counted.
    EXPECT_EQ(ListaPipe::Cuenta(QString(), QStringLiteral("|L1|L2|L3"), false), 2);
}

// The count follows the longer of the two lists, item by item: "|3|2|" against "|A|" gives 2.
TEST(ListaPipe, CuentaParesCuentaLotesConSusCantidades)
{
    EXPECT_EQ(ListaPipe::CuentaPares(QStringLiteral("|1|1|"), QStringLiteral("|A|B|")), 2);
    EXPECT_EQ(ListaPipe::CuentaPares(QString(), QStringLiteral("|A|B|")), 2);
    // Item by item: a lot given twice, each time with its own quantity, is two sub-lines.
    EXPECT_EQ(ListaPipe::CuentaPares(QStringLiteral("|3|2|"), QStringLiteral("|A|A|")), 2);
    EXPECT_EQ(ListaPipe::CuentaPares(QStringLiteral("|S1|S2|S1|"), QString()), 3);
    EXPECT_EQ(ListaPipe::CuentaPares(QStringLiteral("|3|2|"), QStringLiteral("|A|")), 2);
    EXPECT_EQ(ListaPipe::CuentaPares(QString(), QString()), 0);
}

TEST(ListaPipe, InsertaChr255AntesDeCadaBarra)
{
    // "|A|B|" becomes "|Aÿ|Bÿ|", with the marker before every bar that closes an item.
    EXPECT_EQ(ListaPipe::InsertaChr255(QStringLiteral("|A|B|")),
              QStringLiteral("|A") + Y + QStringLiteral("|B") + Y + QStringLiteral("|"));
}

TEST(ListaPipe, DescomponePosicionCantidad)
{
    QStringList pos, cant, lotes;
    // Each position item splits at its first '*': "P01*5" gives P01 and 5, while "*3" gives an
    // empty position and 3; each output ends with the trailing empty element.
    ListaPipe::DescomponePosicionCantidad(QStringLiteral("|P01*5|*3|"), QStringLiteral("|L1|L2|"), pos, cant, lotes);
    EXPECT_EQ(pos, (QStringList{"P01", "", ""}));
    EXPECT_EQ(cant, (QStringList{"5", "3", ""}));
    EXPECT_EQ(lotes, (QStringList{"L1", "L2", ""}));

    // Only the first '*' splits, so "P*01*5" leaves "01*5" as the quantity.
    ListaPipe::DescomponePosicionCantidad(QStringLiteral("|P*01*5|"), QString(), pos, cant, lotes);
    EXPECT_EQ(pos.value(0), QStringLiteral("P"));
    EXPECT_EQ(cant.value(0), QStringLiteral("01*5"));
    EXPECT_EQ(lotes, QStringList{QString()});

    ListaPipe::DescomponePosicionCantidad(QString(), QStringLiteral("|L1|"), pos, cant, lotes);
    EXPECT_EQ(pos, QStringList{QString()});
    EXPECT_EQ(cant, QStringList{QString()});
    EXPECT_EQ(lotes, (QStringList{"L1", ""}));
}

// Twenty thousand serials still count fully, and the reader reaches the last one.
TEST(ListaPipe, MilesDeSeriesSinDemora)
{
    QString lista = QStringLiteral("|");
    for (int i = 0; i < 20000; ++i)
        lista += QStringLiteral("SERIE%1|").arg(i);
    EXPECT_EQ(ListaPipe::Cantidad(lista), 20000);
    EXPECT_EQ(ListaPipe::Cuenta(lista, QString(), false), 20000);
    EXPECT_EQ(ListaPipe::Items(lista).size(), 20000);
    EXPECT_EQ(ListaPipe::Extrae(lista, 20000), QStringLiteral("SERIE19999"));
}

} // namespace
