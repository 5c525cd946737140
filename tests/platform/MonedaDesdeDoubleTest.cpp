// A whole double becomes money without going through its digits: the result is
// the one the 15-digit reading gives, overflow included.
#include "platform/ErrVB.h"
#include "platform/Moneda.h"

#include <QList>
#include <gtest/gtest.h>
#include <cmath>
#include <optional>
#include <random>

namespace {

// desdeDouble gives what the 15-digit text of v reads as, or overflows as that reading does.
void ComoSusQuinceCifras(double v)
{
    std::optional<Moneda> porDigitos;
    try {
        porDigitos = Moneda::desdeInvariante(QString::number(v, 'g', 15));
    } catch (const ErrVB&) {
    }
    if (!porDigitos) {
        EXPECT_THROW(Moneda::desdeDouble(v), ErrVB) << v;
        return;
    }
    EXPECT_EQ(Moneda::desdeDouble(v).crudo(), porDigitos->crudo()) << QString::number(v, 'g', 17).toStdString();
}

} // namespace

TEST(MonedaDesdeDouble, EnterosComoSusDigitos)
{
    for (double v : {0.0, -0.0, 1.0, -3.0, 10000.0, 123456789012345.0, 922337203685477.0, -922337203685477.0, 2.5,
                     0.1, -2.00005, 1e-5, 922337203685478.0, 999999999999999.0}) {
        ComoSusQuinceCifras(v);
    }
}

TEST(MonedaDesdeDouble, RealesComoSusQuinceCifras)
{
    // Any real number gives what its 15-digit text gives, halves to even included.
    QList<double> valores{0.1, -0.1, 2.00005, 2.00015, -2.00025, 0.00005, 0.00015, 1.23456789012345, 123456.78905,
                          899999999999999.5, -899999999999999.5, 0.30000000000000004, 1.0 / 3.0, -2.0 / 3.0, 1e-5,
                          5e-5, 1.5e-4, 12345678.123456789, 0.99999, 0.999995, 9.99995, -9.99995};
    std::mt19937_64 azar(11);
    std::uniform_real_distribution<double> mantisa(-1, 1);
    std::uniform_int_distribution<int> exponente(-6, 15);
    std::uniform_int_distribution<int> decimales(0, 7);
    for (int i = 0; i < 20000; ++i) {
        const double d = mantisa(azar) * std::pow(10.0, exponente(azar));
        const double escala = std::pow(10.0, decimales(azar));
        valores << d << std::round(d * escala) / escala << std::round(d * escala) / escala + 0.5 / escala;
    }
    for (double v : valores) {
        ComoSusQuinceCifras(v);
    }
}
