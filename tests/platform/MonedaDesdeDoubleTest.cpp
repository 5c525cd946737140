// A whole double becomes money without going through its digits: the result is
// the one the 15-digit reading gives, overflow included.
#include "platform/ErrVB.h"
#include "platform/Moneda.h"

#include <gtest/gtest.h>
#include <optional>

TEST(MonedaDesdeDouble, EnterosComoSusDigitos)
{
    for (double v : {0.0, -0.0, 1.0, -3.0, 10000.0, 123456789012345.0, 922337203685477.0, -922337203685477.0, 2.5,
                     0.1, -2.00005, 1e-5, 922337203685478.0, 999999999999999.0}) {
        std::optional<Moneda> porDigitos;
        try {
            porDigitos = Moneda::desdeInvariante(QString::number(v, 'g', 15));
        } catch (const ErrVB&) {
        }
        if (!porDigitos) {
            EXPECT_THROW(Moneda::desdeDouble(v), ErrVB) << v;
            continue;
        }
        EXPECT_EQ(Moneda::desdeDouble(v).crudo(), porDigitos->crudo()) << v;
    }
}
