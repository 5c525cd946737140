// A field read as a number skips writing its text only when the text would
// give the same number back: the result is ADouble(NzTexto(v)) bit for bit.
#include "platform/Utilidades.h"

#include <QLocale>
#include <QVariant>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace {

// Bitwise comparison, so 0.0 and -0.0 count as different where == would call them equal.
bool MismosBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Values at the edges of double precision (15–17 significant digits; 9007199254740993 is 2^53+1,
// beyond an exact double), integers, strings, a null QVariant and 12000 pseudo-random doubles.
QList<QVariant> Valores()
{
    QList<QVariant> v;
    for (double d : {0.0, -0.0, 1.0, -1.0, 0.1, 0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0 * 100, 12.34, -12.34, 1e-4, 1.5e-4,
                     9.9e-5, 1e-7, 123456789012345.0, 999999999999999.0, 1e15, 1e15 + 2, 1234567890123456.0, 1e20,
                     12345.678901234567, 0.30000000000000004, 100000.0, 2.5e14, -7.0000000000000009})
        v << QVariant(d);
    for (long long n : {0LL, 7LL, -7LL, 999999999999999LL, 1000000000000000LL, -1000000000000000LL, 9007199254740993LL})
        v << QVariant(n);
    v << QVariant(42) << QVariant(QStringLiteral("12,5")) << QVariant(QStringLiteral(" 3 ")) << QVariant()
      << QVariant(QStringLiteral("x"));
    // Fixed seed, so every run checks the same values.
    std::mt19937_64 azar(16);
    std::uniform_real_distribution<double> mantisa(-1, 1);
    std::uniform_int_distribution<int> exponente(-6, 16);
    for (int i = 0; i < 4000; ++i) {
        const double d = mantisa(azar) * std::pow(10.0, exponente(azar));
        // Each random value is also checked rounded to 2 and 4 decimals.
        v << QVariant(d) << QVariant(std::round(d * 100) / 100) << QVariant(std::round(d * 10000) / 10000);
    }
    return v;
}

} // namespace

TEST(ADoubleComoTexto, IgualQueLeerSuTexto)
{
    // Saves the process-wide default locale so it can be restored at the end.
    const QLocale antes;
    for (const QLocale& regional : {QLocale(QLocale::Spanish, QLocale::Argentina), QLocale(QLocale::English,
                                                                                         QLocale::UnitedStates)}) {
        // Both locales, because Spanish (Argentina) writes the decimal comma and US English the
        // point.
        QLocale::setDefault(regional);
        for (const QVariant& v : Valores()) {
            // Expected value comes from a real round trip through the text.
            const double esperado = Utilidades::ADouble(Utilidades::NzTexto(v));
            const double leido = Utilidades::ADoubleComoTexto(v);
            EXPECT_TRUE(MismosBits(esperado, leido))
                << regional.name().toStdString() << " " << v.toString().toStdString() << ": " << esperado << " / "
                << leido;
        }
    }
    QLocale::setDefault(antes);
}
