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
