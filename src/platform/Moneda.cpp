/*
 * Implements the four-decimal fixed-point amount. Each value is kept as a count of 1/10000 units.
 * Products and scaled digit strings are widened to __int128 and narrowed back through ajusta,
 * which throws the overflow error when the result leaves the long long range. Real numbers are
 * read first as their exact shortest text, and otherwise as the 15-significant-digit text that
 * desdeInvariante parses. Every rounding here, whether of texts, products, aEntero or redondea,
 * sends halves to the even neighbour. Text output is built from the raw count without floating
 * point.
 */
#include "platform/Moneda.h"

#include "platform/ConfiguracionRegional.h"
#include "platform/ErrVB.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

using i128 = __int128;

[[noreturn]] void desborda() { throw ErrVB(ErrVB::Desbordamiento); }

// Narrows a wide intermediate to long long, throwing overflow instead of letting the value wrap.
long long ajusta(i128 v)
{
    if (v > std::numeric_limits<long long>::max() || v < std::numeric_limits<long long>::min())
        desborda();
    return static_cast<long long>(v);
}

// n / d rounded to the nearest, halves to even (d > 0).
i128 divideParEven(i128 n, i128 d)
{
    i128 q = n / d;
    i128 r = n % d;
    if (r < 0) { r = -r; }
    const i128 doble = r * 2;
    // C++ division truncates toward zero, so comparing twice the remainder's magnitude with d
    // settles the rounding. 25/10 stays 2 because 2 is even, 35/10 becomes 4, and -35/10 becomes
    // -4.
    if (doble > d || (doble == d && (q % 2 != 0))) {
        q += (n < 0) ? -1 : 1;
    }
    return q;
}

// The amount of a real number whose shortest round-trip text (no exponent)
// has at most 15 significant digits, rounded to four decimals halves to even,
// as the 15-digit reading gives it; nullopt for any other number.
std::optional<Moneda> desdeCifrasCortas(double valor)
{
    char cifras[64];
    // With no precision given, fixed to_chars writes the shortest text that reads back as the same
    // double, so 0.1 gives "0.1". A text longer than 64 characters (very small magnitudes) makes
    // it fail, and the caller then falls back to the 15-digit path.
    const auto r = std::to_chars(cifras, cifras + sizeof cifras, valor, std::chars_format::fixed);
    if (r.ec != std::errc())
        return std::nullopt;
    const char* p = cifras;
    const bool negativo = *p == '-';
    if (negativo)
        ++p;
    long long entero = 0;
    int significativas = 0;
    // Leading zeros of the integer part are not counted; every digit after the first nonzero one
    // is.
    for (; p < r.ptr && *p != '.'; ++p) {
        entero = entero * 10 + (*p - '0');
        if (entero != 0)
            ++significativas;
    }
    long long fraccion = 0;
    int decimales = 0;
    bool sube = false;
    if (p < r.ptr && *p == '.') {
        ++p;
        const char* quinta = nullptr;
        for (; p < r.ptr; ++p) {
            // Zeros right after the point of a number below one are not significant, so 0.05
            // counts one digit.
            if (entero != 0 || significativas > 0 || *p != '0')
                ++significativas;
            // The first four decimals become the units kept; only the position of the fifth is
            // saved, for rounding.
            if (decimales < 4) {
                fraccion = fraccion * 10 + (*p - '0');
                ++decimales;
            } else if (!quinta) {
                quinta = p;
            }
        }
        if (quinta) {
            bool restoNoNulo = false;
            for (const char* q = quinta + 1; q < r.ptr; ++q)
                restoNoNulo = restoNoNulo || *q != '0';
            // Half to even on the kept units: "2.00005" keeps 0 (even) and stays 2.0000, while
            // "2.00015" has 1 (odd) and becomes 2.0002.
            sube = *quinta > '5' || (*quinta == '5' && (restoNoNulo || (fraccion % 2) != 0));
        }
    }
    // More digits than 15 means the exact text is not the 15-digit reading; nullopt sends the
    // caller to the 'g' 15 path.
    if (significativas > 15)
        return std::nullopt;
    for (; decimales < 4; ++decimales)
        fraccion *= 10;
    // The caller only comes here below 9e14, so entero × 10000 stays under 9e18 and inside long
    // long.
    long long crudo = entero * Moneda::Escala + fraccion + (sube ? 1 : 0);
    return Moneda::desdeCrudo(negativo ? -crudo : crudo);
}

} // namespace

Moneda Moneda::desdeDouble(double valor)
{
    if (std::isnan(valor) || std::isinf(valor))
        desborda();
    // 1e15 × 10000 is 1e19, which is past the long long maximum of about 9.22e18.
    if (std::fabs(valor) >= 1e15)
        desborda();
    // A whole number needs no rounding to digits (most quantities are).
    if (valor == std::trunc(valor))
        return desdeEntero(static_cast<long long>(valor));
    // 15 significant digits keep 0,1 as 0,1 and 2,00005 as written. A number
    // whose shortest exact text has no more digits is that text already.
    if (std::fabs(valor) < 9e14) {
        // 0.1 + 0.2 has the shortest text 0.30000000000000004, which has 17 significant digits.
        // That gives nullopt here, and the 'g' 15 text "0.3" below gives a raw count of 3000.
        if (const auto m = desdeCifrasCortas(valor))
            return *m;
    }
    // The 'g' form may carry an exponent, such as "1.5e-05", which desdeInvariante accepts.
    const auto m = desdeInvariante(QString::number(valor, 'g', 15));
    if (!m)
        desborda();
    return *m;
}

Moneda Moneda::desdeEntero(long long entero)
{
    // The value is widened before multiplying, so an entero near the limits throws instead of
    // wrapping.
    return desdeCrudo(ajusta(static_cast<i128>(entero) * Escala));
}

std::optional<Moneda> Moneda::desdeInvariante(const QString& textoOriginal)
{
    const QString texto = textoOriginal.trimmed();
    qsizetype i = 0;
    const qsizetype n = texto.size();
    bool negativo = false;
    if (i < n && (texto[i] == QChar('-') || texto[i] == QChar('+'))) {
        negativo = texto[i] == QChar('-');
        ++i;
    }
    QString digitos;     // every significant digit, integer and fraction together
    int decimales = 0;   // how many of them stand after the point
    bool hayDigito = false;
    // isDigit also accepts non-ASCII digits; the unicode() < 128 test keeps only 0–9.
    while (i < n && texto[i].isDigit() && texto[i].unicode() < 128) {
        digitos += texto[i++];
        hayDigito = true;
    }
    if (i < n && texto[i] == QChar('.')) {
        ++i;
        while (i < n && texto[i].isDigit() && texto[i].unicode() < 128) {
            digitos += texto[i++];
            ++decimales;
            hayDigito = true;
        }
    }
    // A text with only a sign or a point is rejected; "5." and ".5" are accepted.
    if (!hayDigito)
        return std::nullopt;
    long long exponente = 0;
    if (i < n && (texto[i] == QChar('e') || texto[i] == QChar('E'))) {
        ++i;
        bool expNegativo = false;
        if (i < n && (texto[i] == QChar('-') || texto[i] == QChar('+'))) {
            expNegativo = texto[i] == QChar('-');
            ++i;
        }
        bool hayExp = false;
        while (i < n && texto[i].isDigit() && texto[i].unicode() < 128) {
            exponente = exponente * 10 + texto[i++].digitValue();
            hayExp = true;
            // The cap keeps the exponent from overflowing. An exponent of 1000 already either
            // overflows below or rounds the amount to zero.
            if (exponente > 1000)
                exponente = 1000;
        }
        if (!hayExp)
            return std::nullopt;
        if (expNegativo)
            exponente = -exponente;
    }
    // Any text left after the number, such as a currency sign, makes the whole text invalid.
    if (i != n)
        return std::nullopt;

    // Drop leading zeros so the length check below counts real digits only.
    qsizetype primero = 0;
    // Only integer-part zeros are dropped, because fraction zeros hold places: "007.50" gives
    // digitos "00750" and decimales 2, which becomes "750".
    while (primero < digitos.size() - decimales && digitos[primero] == QChar('0'))
        ++primero;
    digitos = digitos.mid(primero);

    // value = digitos × 10^(exponente − decimales); we want it × 10^4.
    const long long escalaDiez = exponente - decimales + 4;
    i128 valor = 0;
    if (escalaDiez >= 0) {
        for (QChar c : digitos) {
            valor = valor * 10 + c.digitValue();
            // Anything past 2^100 is already far outside long long, and the check keeps i128
            // itself from overflowing.
            if (valor > (static_cast<i128>(1) << 100))
                desborda();
        }
        // Stopping at zero lets "0e1000" give zero instead of running the loop a thousand times.
        for (long long k = 0; k < escalaDiez && valor != 0; ++k) {
            valor *= 10;
            if (valor > (static_cast<i128>(1) << 100))
                desborda();
        }
    } else {
        // Keep the digits down to the fourth decimal, decide the rest by half-to-even.
        const long long corte = digitos.size() + escalaDiez; // digits that stay
        QString quedan = corte > 0 ? digitos.left(corte) : QString();
        // For "2.00005", escalaDiez is -1 and corte 5, so quedan is "20000" and resto "5". For
        // "5e-6", corte is -1 and resto is "05", which rounds to 0.
        QString resto = corte >= 0 ? digitos.mid(corte) : QString(-corte, QChar('0')) + digitos;
        for (QChar c : quedan) {
            valor = valor * 10 + c.digitValue();
            if (valor > (static_cast<i128>(1) << 100))
                desborda();
        }
        if (!resto.isEmpty()) {
            const int primeroResto = resto[0].digitValue();
            bool masDeMedio = false;
            for (qsizetype k = 1; k < resto.size(); ++k)
                if (resto[k] != QChar('0')) { masDeMedio = true; break; }
            // "2.00015" keeps 20001, which is odd, so the half in resto raises it to 20002.
            if (primeroResto > 5 || (primeroResto == 5 && (masDeMedio || (valor % 2 != 0))))
                valor += 1;
        }
    }
    // The sign is applied after rounding the magnitude; half to even gives the same result either
    // way.
    if (negativo)
        valor = -valor;
    return desdeCrudo(ajusta(valor));
}

long long Moneda::aEntero() const
{
    // 25000 raw (2.5) gives 2, and 35000 (3.5) gives 4.
    return static_cast<long long>(divideParEven(mCrudo, Escala));
}

Moneda Moneda::redondea(int decimales) const
{
    if (decimales >= 4)
        return *this;
    if (decimales < 0)
        decimales = 0;
    i128 paso = 1;
    // paso is 10^(4−decimales). With one decimal it is 1000, so 123456 (12.3456) gives 123 × 1000
    // = 123000, which is 12.3.
    for (int k = decimales; k < 4; ++k)
        paso *= 10;
    return desdeCrudo(ajusta(divideParEven(mCrudo, paso) * paso));
}

QString Moneda::aInvariante() const
{
    QString r;
    agregaInvarianteA(r);
    return r;
}

void Moneda::agregaInvarianteA(QString& destino) const
{
    // Written digit by digit: amounts are formatted once per written row.
    const bool negativo = mCrudo < 0;
    // Unsigned subtraction gives the magnitude even for the long long minimum, whose negation
    // would overflow.
    const unsigned long long abs = negativo ? 0ULL - static_cast<unsigned long long>(mCrudo)
                                            : static_cast<unsigned long long>(mCrudo);
    // At most 19 integer digits, a point, 4 decimals and a sign are written, which fits in 32
    // places.
    char16_t buf[32];
    char16_t* fin = buf + 32;
    char16_t* p = fin;
    unsigned long long frac = abs % Escala;
    if (frac != 0) {
        int cifras = 4;
        // Trailing zeros are dropped: a frac of 5000 becomes 5 with one digit, written as ".5".
        while (frac % 10 == 0) {
            frac /= 10;
            --cifras;
        }
        for (int i = 0; i < cifras; ++i) {
            *--p = char16_t(u'0' + frac % 10);
            frac /= 10;
        }
        *--p = u'.';
    }
    unsigned long long entero = abs / Escala;
    // do–while writes at least one digit, so -1 raw gives "-0.0001".
    do {
        *--p = char16_t(u'0' + entero % 10);
        entero /= 10;
    } while (entero != 0);
    if (negativo)
        *--p = u'-';
    destino.append(reinterpret_cast<const QChar*>(p), fin - p);
}

QString Moneda::aTexto() const
{
    QString texto = aInvariante();
    // Only the decimal point needs replacing, because aInvariante never writes a thousands sign.
    const QChar decimal = ConfiguracionRegional::actual().SeparadorDecimal();
    if (decimal != QChar('.'))
        texto.replace(QChar('.'), decimal);
    return texto;
}

Moneda Moneda::operator-() const
{
    // The long long minimum has no positive counterpart.
    if (mCrudo == std::numeric_limits<long long>::min())
        desborda();
    return desdeCrudo(-mCrudo);
}

Moneda& Moneda::operator+=(Moneda otra)
{
    long long r;
    // The compiler builtin reports overflow instead of wrapping.
    if (__builtin_add_overflow(mCrudo, otra.mCrudo, &r))
        desborda();
    mCrudo = r;
    return *this;
}

Moneda& Moneda::operator-=(Moneda otra)
{
    long long r;
    if (__builtin_sub_overflow(mCrudo, otra.mCrudo, &r))
        desborda();
    mCrudo = r;
    return *this;
}

Moneda& Moneda::operator*=(Moneda otra)
{
    // The product of two raw counts is in units of 10^-8. Dividing by Escala brings it back, half
    // to even: 15000 × 15000 / 10000 gives 22500 (1.5 × 1.5 = 2.25).
    mCrudo = ajusta(divideParEven(static_cast<i128>(mCrudo) * otra.mCrudo, Escala));
    return *this;
}

double operator/(Moneda a, Moneda b)
{
    if (b.crudo() == 0)
        throw ErrVB(ErrVB::DivisionPorCero);
    // Both counts share the same scale, so dividing them directly gives the real quotient.
    return static_cast<double>(a.crudo()) / static_cast<double>(b.crudo());
}
