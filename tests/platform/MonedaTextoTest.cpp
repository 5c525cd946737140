// The invariant text of an amount: digits, a point and at most four decimals
// with no trailing zeros, a minus sign in front.
#include "platform/Moneda.h"

#include <gtest/gtest.h>
#include <limits>

TEST(MonedaTexto, InvarianteDeCadaForma)
{
    const struct {
        long long crudo;
        const char* texto;
    } casos[] = {
        {0, "0"},
        {1, "0.0001"},
        {-1, "-0.0001"},
        {10, "0.001"},
        {500, "0.05"},
        {5000, "0.5"},
        {10000, "1"},
        {-10000, "-1"},
        {10050, "1.005"},
        {-125000, "-12.5"},
        {123456789, "12345.6789"},
        {1000000000000, "100000000"},
        {std::numeric_limits<long long>::max(), "922337203685477.5807"},
        {std::numeric_limits<long long>::min(), "-922337203685477.5808"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Moneda::desdeCrudo(c.crudo).aInvariante(), QString::fromLatin1(c.texto)) << c.crudo;
}
