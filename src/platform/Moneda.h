#pragma once
// Money and quantities as the suite keeps them: a 64-bit fixed-point number
// with four decimals. Conversions from real numbers and from texts with more
// decimals round half to even (2,00005 → 2,0000; 2,00015 → 2,0002); a result
// outside the range raises overflow (ErrVB 6).

#include <QString>
#include <compare>
#include <concepts>
#include <optional>

class Moneda {
public:
    static constexpr long long Escala = 10000;

    constexpr Moneda() = default;
    // Only an int converts by itself (Moneda m = 0); other numbers go through desdeDouble/desdeEntero.
    template <typename T>
        requires std::same_as<T, int>
    constexpr Moneda(T entero) : mCrudo(static_cast<long long>(entero) * Escala) {}

    // From the stored units of 1/10000.
    static constexpr Moneda desdeCrudo(long long crudo) { Moneda m; m.mCrudo = crudo; return m; }
    // A real number, first taken to 15 significant digits as the runtime does.
    static Moneda desdeDouble(double valor);
    static Moneda desdeEntero(long long entero);
    // A number in the invariant form: optional sign, digits, "." and decimals,
    // optional exponent (E or e). Blanks around are allowed. nullopt when the
    // text is not such a number; ErrVB 6 when it does not fit.
    static std::optional<Moneda> desdeInvariante(const QString& texto);

    constexpr long long crudo() const { return mCrudo; }
    double aDouble() const { return static_cast<double>(mCrudo) / Escala; }
    // Nearest whole number, halves to even.
    long long aEntero() const;
    // Rounded to 0..4 decimals, halves to even.
    Moneda redondea(int decimales) const;

    // As the runtime writes it: regional decimal sign, no thousands sign,
    // no trailing zeros ("12,5", "-0,0001", "3").
    QString aTexto() const;
    // With "." as decimal point, no trailing zeros ("12.5").
    QString aInvariante() const;
    // The same, appended to destino (statements are built in place).
    void agregaInvarianteA(QString& destino) const;

    Moneda operator-() const;
    Moneda& operator+=(Moneda otra);
    Moneda& operator-=(Moneda otra);
    Moneda& operator*=(Moneda otra);
    friend Moneda operator+(Moneda a, Moneda b) { return a += b; }
    friend Moneda operator-(Moneda a, Moneda b) { return a -= b; }
    // Product rounded to four decimals, halves to even.
    friend Moneda operator*(Moneda a, Moneda b) { return a *= b; }
    // Quotient as a real number (the runtime's Currency / Currency is a Double); ErrVB 11 on zero.
    friend double operator/(Moneda a, Moneda b);

    friend constexpr bool operator==(Moneda a, Moneda b) = default;
    friend constexpr std::strong_ordering operator<=>(Moneda a, Moneda b) = default;

private:
    long long mCrudo = 0;
};
