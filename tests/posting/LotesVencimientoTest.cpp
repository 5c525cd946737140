// The lots of a perishable line keep its expiry date.
#include "posting/LotesVencimiento.h"

#include <gtest/gtest.h>

TEST(LotesVencimiento, CombinaYSepara)
{
    const QString f = QStringLiteral("20271231");
    EXPECT_EQ(LotesVencimiento::Combina(QStringLiteral("|L1|-|L2|"), f),
              QStringLiteral("|L1/20271231|20271231|L2/20271231|"));
    EXPECT_EQ(LotesVencimiento::Combina(QString(), f), f);
    EXPECT_EQ(LotesVencimiento::Fecha(QStringLiteral("|L1/20271231|L2/20271231|")), f);
    EXPECT_EQ(LotesVencimiento::Fecha(f), f);
    EXPECT_EQ(LotesVencimiento::Fecha(QStringLiteral("|L1|L2|")), QString());
    EXPECT_EQ(LotesVencimiento::Fecha(QString()), QString());
    EXPECT_EQ(LotesVencimiento::Lotes(QStringLiteral("|L/24/20271231|20271231|")), QStringLiteral("|L/24|-|"));
    EXPECT_EQ(LotesVencimiento::Lotes(f), QString());
    EXPECT_EQ(LotesVencimiento::LoteLargo(QStringLiteral("|1234567890123456|")), QString());
    EXPECT_EQ(LotesVencimiento::LoteLargo(QStringLiteral("|12345678901234567|")), QStringLiteral("12345678901234567"));
}

// A lot line counts the lots the operator gave, as the stock engine reads the
// column: not a row left without lot, nor, on a perishable line, the expiry
// date standing alone.
TEST(LotesVencimiento, LotesDados)
{
    struct Caso {
        const char* columna;
        bool perecedero;
        int lotes;
    } casos[] = {
        {"", false, 0},
        {"|A|B|C|", false, 3},
        {"|A|-|C|", false, 2},
        {"|-|-|", false, 0},
        {"|A|B", false, 1},   // the engine never reads a last item without its bar
        {"20271231", false, 1},   // a lot number that looks like a date
        {"20271231", true, 0},
        {"|20271231|", true, 0},
        {"|L1/20271231|20271231|", true, 1},
        {"|L1/20271231|L2/20271231|", true, 2},
        {"|20271231/20271231|", true, 1},
        {"|L/24/20271231|", true, 1},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LotesVencimiento::LotesDados(QString::fromLatin1(c.columna), c.perecedero), c.lotes)
            << c.columna << (c.perecedero ? " perecedero" : "");
}
