/*
 * Implements text-to-number, number-to-text and date conversions, type tests, the Format function
 * and string helpers over QVariant, driven by the current ConfiguracionRegional. Numeric text is
 * first normalized under the regional decimal and thousands signs into an invariant form: an
 * optional '-', digits, an optional '.' fraction and an optional 'E' exponent. That form then
 * feeds Moneda, double parsing, or the Decimal digit string that the number masks format. Dates
 * are QDateTime values whose serial number counts days from 1899-12-30; FechaDeSerie and
 * SerieDeFecha convert each way. Failures throw ErrVB with a type mismatch, invalid Null, overflow
 * or invalid call code.
 */
#include "platform/VB.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <limits>

namespace vb {

namespace {

// Accepts only ASCII '0' to '9'. QChar::isDigit would also accept other Unicode digits, which the
// invariant text must not carry.
bool esDigito(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// ---- numbers written under the regional settings ---------------------------

std::optional<QString> normaliza(const QString& original, QChar decimal, QChar miles)
{
    // Digits, with a decimal part or without, as grids and recordsets hold quantities
    // and amounts: the same text as below, without taking it apart.
    {
        const QChar* p = original.constData();
        const qsizetype largo = original.size();
        qsizetype k = 0;
        // Counts the leading digits. Text made only of digits, such as "1250", is returned
        // untouched.
        while (k < largo && esDigito(p[k]))
            ++k;
        if (k > 0 && k == largo)
            return original;
        // Handles digits, one decimal sign, then at least one digit to the end. With ',' as the
        // decimal sign, "12,50" becomes "12.50". Signs, spaces, thousands signs or a trailing
        // decimal sign fall through to the full parse below.
        if (k > 0 && p[k] == decimal && k + 1 < largo) {
            qsizetype j = k + 1;
            while (j < largo && esDigito(p[j]))
                ++j;
            if (j == largo) {
                QString r = original;
                r[k] = QChar('.');
                return r;
            }
        }
    }
    // Surrounding whitespace is ignored; text that is blank after trimming is not a number.
    QString t = original.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negativo = false;
    bool signo = false;
    // Accepts at most one sign in the whole text. A second sign returns false and stays in the
    // text, so the final check on the position rejects it.
    auto tomaSigno = [&](QChar c) {
        if (signo || (c != QChar('-') && c != QChar('+')))
            return false;
        signo = true;
        negativo = c == QChar('-');
        return true;
    };
    // A sign may come before or after a leading '$', or at the end before a trailing '$'. "-$12",
    // "$-12", "12-" and "12$-" all give "-12", while "12-$" is rejected because the sign is tested
    // before the '$'.
    if (tomaSigno(t.front()))
        t = t.mid(1).trimmed();
    if (t.startsWith(QChar('$')))
        t = t.mid(1).trimmed();
    if (!t.isEmpty() && tomaSigno(t.front()))
        t = t.mid(1).trimmed();
    if (!t.isEmpty() && tomaSigno(t.back()))
        t = t.chopped(1).trimmed();
    if (t.endsWith(QChar('$')))
        t = t.chopped(1).trimmed();
    if (t.isEmpty())
        return std::nullopt;

    const qsizetype n = t.size();
    qsizetype i = 0;
    QString entero;
    QList<int> grupos;  // lengths of the digit runs between thousands signs
    int corrida = 0;
    // Collects integer digits without the thousands signs and records the length of each run. With
    // '.' as the thousands sign, "1.234.567" gives entero "1234567" and grupos [1,3,3]. Grouping
    // is off when both signs are the same character.
    while (i < n && (esDigito(t[i]) || (t[i] == miles && miles != decimal))) {
        if (t[i] == miles) {
            grupos.append(corrida);
            corrida = 0;
        } else {
            entero += t[i];
            ++corrida;
        }
        ++i;
    }
    // Only here is the last run known, so it is appended before validation. A trailing or doubled
    // thousands sign leaves a zero-length run and is rejected, for example "1.234." or "1..234".
    if (!grupos.isEmpty()) {
        grupos.append(corrida);
        // A grouped number neither starts with a zero nor has a short group ("0.500" is not 500).
        if (grupos.first() < 1 || grupos.first() > 3 || entero.startsWith(QChar('0')))
            return std::nullopt;
        for (qsizetype k = 1; k < grupos.size(); ++k)
            if (grupos[k] != 3)
                return std::nullopt;
    }
    QString fraccion;
    bool hayPunto = false;
    // A decimal sign may have no digits after it: "5," yields "5", because the point is written
    // only when a fraction exists. ",5" yields "0.5" through the "0" put in for an empty integer
    // part.
    if (i < n && t[i] == decimal) {
        hayPunto = true;
        ++i;
        while (i < n && esDigito(t[i]))
            fraccion += t[i++];
    }
    // Rejects text that held only a sign, a '$' or a separator.
    if (entero.isEmpty() && fraccion.isEmpty())
        return std::nullopt;
    QString exponente;
    // Accepts 'E' or 'D' in either case as the exponent letter and always writes "E". "1,5D3"
    // becomes "1.5E3". An exponent letter with no digits rejects the whole text.
    if (i < n && (t[i] == QChar('E') || t[i] == QChar('e') || t[i] == QChar('D') || t[i] == QChar('d'))) {
        ++i;
        QString e;
        if (i < n && (t[i] == QChar('+') || t[i] == QChar('-')))
            e += t[i++];
        QString cifras;
        while (i < n && esDigito(t[i]))
            cifras += t[i++];
        if (cifras.isEmpty())
            return std::nullopt;
        exponente = QStringLiteral("E") + e + cifras;
    }
    // Any character left over, such as letters, inner spaces or a second decimal sign, rejects the
    // text.
    if (i != n)
        return std::nullopt;
    QString r = negativo ? QStringLiteral("-") : QString();
    r += entero.isEmpty() ? QStringLiteral("0") : entero;
    if (hayPunto && !fraccion.isEmpty())
        r += QChar('.') + fraccion;
    r += exponente;
    return r;
}

// [[noreturn]] lets callers use these as the last statement of a branch without a return value.
[[noreturn]] void tiposNoCoinciden() { throw ErrVB(ErrVB::TiposNoCoinciden); }
[[noreturn]] void usoDeNull() { throw ErrVB(ErrVB::UsoNoValidoDeNull); }

// Bool is left out on purpose. Callers handle it first so that True becomes -1 rather than 1.
bool esNumeroNativo(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool esMoneda(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<Moneda>();
}

bool esFechaNativa(const QVariant& v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QTime;
}

// A bare QDate becomes midnight of that day. A bare QTime lands on 1899-12-30, the day whose
// serial number is 0 in SerieDeFecha, so its serial is just the fraction of the day.
QDateTime fechaNativa(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    return v.toDateTime();
}

// Rounds a whole value to the nearest, halves to even, checking the range.
long long redondeaParEnRango(double d, long long minimo, long long maximo)
{
    // NaN cannot be rounded and reports overflow. Infinity fails the range test below.
    if (std::isnan(d))
        throw ErrVB(ErrVB::Desbordamiento);
    const double r = std::nearbyint(d);  // default rounding mode: halves to even
    // The range test runs after rounding, so with the CInt range 32767.4 gives 32767 but 32767.5
    // rounds to 32768 and overflows. Halves go to even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2.
    if (r < static_cast<double>(minimo) || r > static_cast<double>(maximo))
        throw ErrVB(ErrVB::Desbordamiento);
    return static_cast<long long>(r);
}

// The order of tests sets the result. Null raises an error, Moneda uses its own integer
// conversion, Bool gives -1 or 0 with no range check, and Int or LongLong are only range-checked.
// Strings without an exponent go through exact decimal parsing. Everything else, including
// unsigned types, doubles, dates and strings with an exponent, goes through CDbl and half-to-even
// rounding.
long long enteroVB(const QVariant& v, long long minimo, long long maximo)
{
    if (v.isNull())
        usoDeNull();
    if (esMoneda(v)) {
        const long long n = v.value<Moneda>().aEntero();
        if (n < minimo || n > maximo)
            throw ErrVB(ErrVB::Desbordamiento);
        return n;
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1 : 0;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
        const long long n = v.toLongLong();
        if (n < minimo || n > maximo)
            throw ErrVB(ErrVB::Desbordamiento);
        return n;
    }
    if (v.typeId() == QMetaType::QString) {
        // Exact decimal rounding for texts (2,5 → 2 even when 2,5 is not exact in binary).
        const auto inv = NumeroRegionalAInvariante(v.toString());
        if (!inv)
            tiposNoCoinciden();
        // Texts with an exponent skip the exact path. If desdeInvariante gives no value, the text
        // also falls through to CDbl below.
        if (!inv->contains(QChar('E'))) {
            const auto m = Moneda::desdeInvariante(*inv);  // overflow raises 6
            if (m) {
                const long long n = m->aEntero();
                if (n < minimo || n > maximo)
                    throw ErrVB(ErrVB::Desbordamiento);
                return n;
            }
        }
    }
    return redondeaParEnRango(CDbl(v), minimo, maximo);
}

// ---- Windows-1252 ---------------------------------------------------------

const char16_t kAlto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes 0x80 to 0x9F are looked up in kAlto. Every other byte maps to the code point with the same
// value.
QChar charDe1252(unsigned char b)
{
    if (b >= 0x80 && b <= 0x9F)
        return QChar(kAlto[b - 0x80]);
    return QChar(static_cast<char16_t>(b));
}

// Works in reverse of charDe1252. Code points below 0x80 and from 0xA0 to 0xFF map to themselves;
// others need a linear search of the 32 table entries. It returns -1 when the character has no
// byte, and callers turn that into '?'.
int codigo1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int k = 0; k < 32; ++k)
        if (kAlto[k] == u)
            return 0x80 + k;
    return -1;
}

// ---- Format: numbers --------------------------------------------------------

struct Decimal {
    // A decimal value held as digit strings, so that rounding and masking never go through binary
    // floating point.
    bool negativo = false;
    QString entero;    // without leading zeros ("" for zero)
    // May keep trailing zeros. formateaSeccion trims them to what the mask allows.
    QString fraccion;  // every digit after the point
};

// Moves the point by the exponent. "1.25E-3" gives digits "125" and a point position of 1-3=-2;
// padding makes "00125", so entero is "" and fraccion "00125". "1.5E3" pads "15" to "1500" with an
// empty fraction.
Decimal decimalDeInvariante(const QString& texto)
{
    Decimal d;
    QString t = texto.trimmed();
    if (t.startsWith(QChar('-'))) {
        d.negativo = true;
        t = t.mid(1);
    } else if (t.startsWith(QChar('+'))) {
        t = t.mid(1);
    }
    int exponente = 0;
    const qsizetype e = t.indexOf(QChar('E'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        exponente = t.mid(e + 1).toInt();
        t = t.left(e);
    }
    QString ent = t;
    QString frac;
    const qsizetype p = t.indexOf(QChar('.'));
    if (p >= 0) {
        ent = t.left(p);
        frac = t.mid(p + 1);
    }
    QString digitos = ent + frac;
    // posPunto is the number of digits left of the point once the exponent is applied; the two
    // branches below pad with zeros when it falls outside the digits.
    qsizetype posPunto = ent.size() + exponente;
    if (posPunto < 0) {
        digitos = QString(-posPunto, QChar('0')) + digitos;
        posPunto = 0;
    }
    if (posPunto > digitos.size())
        digitos += QString(posPunto - digitos.size(), QChar('0'));
    d.entero = digitos.left(posPunto);
    d.fraccion = digitos.mid(posPunto);
    qsizetype k = 0;
    while (k < d.entero.size() && d.entero[k] == QChar('0'))
        ++k;
    d.entero = d.entero.mid(k);
    return d;
}

// 0.1 becomes "1.00000000000000e-01", which gives an empty entero and fraccion "100000000000000".
// Rounding noise beyond 15 digits never reaches the mask.
Decimal decimalDeDouble(double v)
{
    // 15 significant digits, as the runtime converts before it formats.
    return decimalDeInvariante(QString::number(v, 'e', 14));
}

// The sign is ignored, and empty strings count as zero, so a Decimal{} is zero.
bool esCero(const Decimal& d)
{
    for (QChar c : d.entero)
        if (c != QChar('0')) return false;
    for (QChar c : d.fraccion)
        if (c != QChar('0')) return false;
    return true;
}

// Rounds to n decimals, halves away from zero.
Decimal redondeaLejosDeCero(Decimal d, int n)
{
    // Returns the value unpadded when it already has n decimals or fewer; formateaSeccion pads it.
    if (d.fraccion.size() <= n)
        return d;
    // Only digit n decides, so the magnitude rounds up on 5 or more and the sign is kept. The
    // result is halves away from zero for both signs.
    const bool sube = d.fraccion[n].digitValue() >= 5;
    d.fraccion = d.fraccion.left(n);
    if (!sube)
        return d;
    // Adds one to the last kept digit of the joined integer and fraction digits, carrying through
    // nines. 9.995 with n=2 keeps "99", so "999" carries to "000" with i<0 and becomes "1000",
    // which splits into entero "10" and fraccion "00".
    QString todo = d.entero + d.fraccion;
    qsizetype i = todo.size() - 1;
    while (i >= 0) {
        if (todo[i] == QChar('9')) {
            todo[i] = QChar('0');
            --i;
        } else {
            todo[i] = QChar(todo[i].unicode() + 1);
            break;
        }
    }
    if (i < 0)
        todo.prepend(QChar('1'));
    d.entero = todo.left(todo.size() - n);
    d.fraccion = todo.right(n);
    qsizetype k = 0;
    while (k < d.entero.size() && d.entero[k] == QChar('0'))
        ++k;
    d.entero = d.entero.mid(k);
    return d;
}

// A mask item: a digit placeholder, the decimal point, a thousands sign or a literal text.
struct Pieza {
    enum Tipo { Cero, Numeral, Punto, Coma, Literal } tipo;
    // Used only by Literal pieces: the escaped character or the quoted text without its quotes.
    QString texto;
};

// Only '0', '#', '.' and ',' have meaning. A backslash escapes the next character and a
// double-quoted run becomes one literal. An unterminated quote takes the rest of the mask. Any
// other character, a lone trailing backslash included, is copied as a literal.
QList<Pieza> piezasNumericas(const QString& mascara)
{
    QList<Pieza> r;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara[i];
        if (c == QChar('0')) r.append(Pieza{Pieza::Cero, QString()});
        else if (c == QChar('#')) r.append(Pieza{Pieza::Numeral, QString()});
        else if (c == QChar('.')) r.append(Pieza{Pieza::Punto, QString()});
        else if (c == QChar(',')) r.append(Pieza{Pieza::Coma, QString()});
        else if (c == QChar('\\') && i + 1 < mascara.size()) r.append(Pieza{Pieza::Literal, QString(mascara[++i])});
        else if (c == QChar('"')) {
            const qsizetype fin = mascara.indexOf(QChar('"'), i + 1);
            const qsizetype hasta = fin < 0 ? mascara.size() : fin;
            r.append(Pieza{Pieza::Literal, mascara.mid(i + 1, hasta - i - 1)});
            // Setting i to the closing quote lets the loop's ++i step past it.
            i = hasta;
        } else r.append(Pieza{Pieza::Literal, QString(c)});
    }
    return r;
}

// Splits on ';' only outside quotes and when not escaped. Escapes are kept with their backslash so
// piezasNumericas still sees them. An empty mask yields one empty section, and "0;(0);\"cero\""
// yields three.
QStringList secciones(const QString& mascara)
{
    QStringList r;
    QString actual;
    bool enComillas = false;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara[i];
        if (c == QChar('"')) enComillas = !enComillas;
        if (!enComillas && c == QChar('\\') && i + 1 < mascara.size()) {
            actual += c;
            actual += mascara[++i];
            continue;
        }
        if (!enComillas && c == QChar(';')) {
            r.append(actual);
            actual.clear();
            continue;
        }
        actual += c;
    }
    r.append(actual);
    return r;
}

// Uses the first '.' as the decimal point. Later '.' and any ',' on the decimal side produce
// nothing. The value is rounded to the decimal placeholders, then the integer digits are laid into
// the integer placeholders with the regional separators.
QString formateaSeccion(Decimal d, const QString& mascara, bool conSigno)
{
    const ConfiguracionRegional& reg = ConfiguracionRegional::actual();
    const QList<Pieza> piezas = piezasNumericas(mascara);
    qsizetype punto = -1;
    for (qsizetype k = 0; k < piezas.size(); ++k)
        if (piezas[k].tipo == Pieza::Punto) { punto = k; break; }
    const qsizetype finEntero = punto < 0 ? piezas.size() : punto;

    // Integer side: placeholders, grouping, minimum digits.
    int placeholdersEnteros = 0;
    // Counts placeholders from the first '0' onward, so "#0#" demands at least 2 integer digits
    // and "##" demands none.
    int minimoEntero = 0;
    bool agrupa = false;
    bool vistoCero = false;
    qsizetype primerPh = -1, ultimoPh = -1;
    for (qsizetype k = 0; k < finEntero; ++k) {
        const auto t = piezas[k].tipo;
        if (t == Pieza::Cero || t == Pieza::Numeral) {
            if (primerPh < 0) primerPh = k;
            ultimoPh = k;
            ++placeholdersEnteros;
            if (t == Pieza::Cero) vistoCero = true;
            if (vistoCero) ++minimoEntero;
        }
    }
    // Grouping applies only when a ',' sits strictly between the first and last integer
    // placeholders, as in "#,##0". Commas elsewhere, as in "0," or ",0", are dropped without
    // effect.
    for (qsizetype k = 0; k < finEntero; ++k)
        if (piezas[k].tipo == Pieza::Coma && primerPh >= 0 && k > primerPh && k < ultimoPh)
            agrupa = true;

    // Decimal side.
    int maximoDecimal = 0, minimoDecimal = 0;
    if (punto >= 0) {
        for (qsizetype k = punto + 1; k < piezas.size(); ++k) {
            const auto t = piezas[k].tipo;
            if (t == Pieza::Cero || t == Pieza::Numeral) {
                ++maximoDecimal;
                // The minimum is the position of the last '0'. "0.0#" allows 2 decimals and keeps
                // at least 1, and "0.#0" keeps both.
                if (t == Pieza::Cero) minimoDecimal = maximoDecimal;
            }
        }
    }

    // 3.1 has fraccion "10000000000000". With "0.0#" it rounds to "10", pads to 2 digits, then
    // trims down to the minimum of 1, giving "3" and "1", shown as "3,1" under a ',' decimal sign.
    d = redondeaLejosDeCero(d, maximoDecimal);
    QString frac = d.fraccion.leftJustified(maximoDecimal, QChar('0'));
    while (frac.size() > minimoDecimal && frac.endsWith(QChar('0')))
        frac.chop(1);
    QString ent = d.entero;
    // Zero has an empty entero. With "0.00" it gains its "0" here, but with "#.##" it shows no
    // integer digits at all.
    if (ent.size() < minimoEntero)
        ent = QString(minimoEntero - ent.size(), QChar('0')) + ent;

    QString parteEntera;
    if (agrupa) {
        QString agrupado;
        for (qsizetype k = 0; k < ent.size(); ++k) {
            // Puts the regional thousands sign before every digit whose distance from the right
            // end is a multiple of 3, so "1234567" becomes "1.234.567" with '.' as the sign.
            if (k > 0 && (ent.size() - k) % 3 == 0)
                agrupado += reg.SeparadorMiles();
            agrupado += ent[k];
        }
        // All grouped digits go at the first placeholder, and every integer-side literal is
        // emitted in mask order around them. A literal between placeholders therefore comes after
        // the digits.
        for (qsizetype k = 0; k < finEntero; ++k) {
            if (k == primerPh) parteEntera += agrupado;
            if (piezas[k].tipo == Pieza::Literal) parteEntera += piezas[k].texto;
        }
        if (primerPh < 0) parteEntera += agrupado;
    } else {
        // Right to left: each placeholder takes a digit; the leftmost takes what is left.
        QString salida;
        // With "0-00" and "12345", the two right placeholders take "5" and "4", the '-' literal is
        // kept, and the leftmost placeholder takes "123", giving "123-45". With "##-##" and "5",
        // the result is "-5".
        qsizetype quedan = ent.size();
        for (qsizetype k = finEntero - 1; k >= 0; --k) {
            const auto& p = piezas[k];
            if (p.tipo == Pieza::Cero || p.tipo == Pieza::Numeral) {
                if (k == primerPh) {
                    salida.prepend(ent.left(quedan));
                    quedan = 0;
                } else if (quedan > 0) {
                    salida.prepend(ent[--quedan]);
                }
            } else if (p.tipo == Pieza::Literal) {
                salida.prepend(p.texto);
            }
        }
        // With no placeholders at all, the digits go before every literal.
        if (primerPh < 0)
            salida.prepend(ent);
        parteEntera = salida;
    }

    QString parteDecimal;
    if (punto >= 0) {
        // The regional decimal sign is always written when the mask has a '.', even if no digit
        // follows it, so 5 with "#.##" gives "5.".
        parteDecimal += reg.SeparadorDecimal();
        qsizetype usados = 0;
        for (qsizetype k = punto + 1; k < piezas.size(); ++k) {
            const auto& p = piezas[k];
            if (p.tipo == Pieza::Cero || p.tipo == Pieza::Numeral) {
                if (usados < frac.size())
                    parteDecimal += frac[usados];
                ++usados;
            } else if (p.tipo == Pieza::Literal) {
                parteDecimal += p.texto;
            }
        }
    }
    d.fraccion = frac;
    // Tested after rounding, so -0.004 with "0.00" shows "0.00" without a minus.
    const bool negativo = conSigno && d.negativo && !esCero(d);
    return (negativo ? QStringLiteral("-") : QString()) + parteEntera + parteDecimal;
}

// The third section wins when the value is zero at 15 decimals, so it is checked before the sign.
// The second section gets the absolute value without a '-', which lets it add its own markers such
// as parentheses. An empty section falls back to the first, which shows a '-'.
QString formateaNumero(const Decimal& d, const QString& mascara)
{
    const QStringList secs = secciones(mascara);
    if (secs.size() >= 3 && esCero(redondeaLejosDeCero(d, 15)) && !secs[2].isEmpty())
        return formateaSeccion(Decimal{}, secs[2], false);
    if (d.negativo && secs.size() >= 2 && !secs[1].isEmpty()) {
        Decimal abs = d;
        abs.negativo = false;
        return formateaSeccion(abs, secs[1], false);
    }
    return formateaSeccion(d, secs[0], true);
}

// ---- Format: dates ----------------------------------------------------------

bool esMascaraDeFecha(const QString& mascara)
{
    bool enComillas = false;
    for (qsizetype i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara[i];
        if (c == QChar('"')) { enComillas = !enComillas; continue; }
        if (enComillas) continue;
        if (c == QChar('\\')) { ++i; continue; }
        switch (c.toLower().unicode()) {
        case 'd': case 'm': case 'y': case 'h': case 'n': case 's': return true;
        default: break;
        }
    }
    return false;
}

// Tokenizes first, then resolves which 'm' runs mean minutes, then renders. Names come from the
// regional QLocale, and '/' and ':' become the regional date and time separators.
QString formateaFecha(const QDateTime& f, const QString& mascara)
{
    const ConfiguracionRegional& reg = ConfiguracionRegional::actual();
    const QLocale& loc = reg.Locale();
    const QDate fecha = f.date();
    const QTime hora = f.time();

    struct Tok { QChar letra; int n; QString literal; };
    QList<Tok> toks;
    for (qsizetype i = 0; i < mascara.size();) {
        const QChar c = mascara[i];
        const QChar l = c.toLower();
        if (c == QChar('"')) {
            const qsizetype fin = mascara.indexOf(QChar('"'), i + 1);
            const qsizetype hasta = fin < 0 ? mascara.size() : fin;
            toks.append({QChar(), 0, mascara.mid(i + 1, hasta - i - 1)});
            // Moves past the closing quote; an unterminated quote ends the mask.
            i = hasta + 1;
        } else if (c == QChar('\\') && i + 1 < mascara.size()) {
            toks.append({QChar(), 0, QString(mascara[i + 1])});
            i += 2;
        } else if (mascara.mid(i, 5).compare(QStringLiteral("AM/PM"), Qt::CaseInsensitive) == 0) {
            toks.append({QChar('A'), 5, mascara.mid(i, 5)});
            i += 5;
        } else if (mascara.mid(i, 3).compare(QStringLiteral("A/P"), Qt::CaseInsensitive) == 0) {
            toks.append({QChar('A'), 3, mascara.mid(i, 3)});
            i += 3;
        } else if (l == QChar('d') || l == QChar('m') || l == QChar('y') || l == QChar('h') || l == QChar('n')
                   || l == QChar('s')) {
            int n = 0;
            // Consecutive letters of the same kind in either case form one token whose count picks
            // the form, so "Dd" counts as "dd".
            while (i < mascara.size() && mascara[i].toLower() == l) { ++n; ++i; }
            toks.append({l, n, {}});
        } else if (c == QChar('/')) {
            toks.append({QChar(), 0, QString(reg.SeparadorFecha())});
            ++i;
        } else if (c == QChar(':')) {
            toks.append({QChar(), 0, QString(reg.SeparadorHora())});
            ++i;
        } else {
            toks.append({QChar(), 0, QString(c)});
            ++i;
        }
    }
    // Any AM/PM or A/P token anywhere in the mask switches every hour token to a 12-hour clock.
    bool doceHoras = false;
    for (const Tok& t : toks)
        if (t.letra == QChar('A')) doceHoras = true;
    // "m" right after an hour, or right before a second, is the minute.
    for (qsizetype k = 0; k < toks.size(); ++k) {
        // Only runs of one or two letters can become minutes. The nearest non-literal token is
        // checked, so "hh:mm" gives minutes and "mm/dd" gives a month.
        if (toks[k].letra != QChar('m') || toks[k].n > 2) continue;
        bool minuto = false;
        for (qsizetype j = k - 1; j >= 0; --j) {
            if (toks[j].letra.isNull()) continue;
            minuto = toks[j].letra == QChar('h');
            break;
        }
        if (!minuto) {
            for (qsizetype j = k + 1; j < toks.size(); ++j) {
                if (toks[j].letra.isNull()) continue;
                minuto = toks[j].letra == QChar('s');
                break;
            }
        }
        if (minuto) toks[k].letra = QChar('n');
    }
    // Runs of two or more letters get zero-padded to two digits; a single letter writes the plain
    // number.
    auto dos = [](int v, int n) { return n >= 2 ? QStringLiteral("%1").arg(v, 2, 10, QChar('0')) : QString::number(v); };
    QString r;
    for (const Tok& t : toks) {
        const char16_t l = t.letra.unicode();
        if (t.letra.isNull()) { r += t.literal; continue; }
        switch (l) {
        case 'd':
            // "d" and "dd" give the day number and "ddd" and "dddd" the short and long weekday
            // names. Five or more d's insert the whole regional short date, formatted by a
            // recursive call.
            if (t.n <= 2) r += dos(fecha.day(), t.n);
            else if (t.n == 3) r += loc.dayName(fecha.dayOfWeek(), QLocale::ShortFormat);
            else if (t.n == 4) r += loc.dayName(fecha.dayOfWeek(), QLocale::LongFormat);
            else r += formateaFecha(f, reg.MascaraFechaCorta());
            break;
        case 'm':
            if (t.n <= 2) r += dos(fecha.month(), t.n);
            else if (t.n == 3) r += loc.monthName(fecha.month(), QLocale::ShortFormat);
            else r += loc.monthName(fecha.month(), QLocale::LongFormat);
            break;
        case 'y':
            // One or two y's give the year modulo 100 padded to two digits, and three or more give
            // four digits.
            if (t.n <= 2) r += QStringLiteral("%1").arg(fecha.year() % 100, 2, 10, QChar('0'));
            else r += QStringLiteral("%1").arg(fecha.year(), 4, 10, QChar('0'));
            break;
        case 'h': {
            int h = hora.hour();
            // On the 12-hour clock 0 becomes 12 and 13 becomes 1.
            if (doceHoras) { h %= 12; if (h == 0) h = 12; }
            r += dos(h, t.n);
            break;
        }
        case 'n': r += dos(hora.minute(), t.n); break;
        case 's': r += dos(hora.second(), t.n); break;
        case 'A': {
            // Hour 12 counts as PM.
            const bool pm = hora.hour() >= 12;
            // The case comes from the mask's first letter, so "am/pm" writes "pm" and "AM/PM" or
            // "Am/pm" writes "PM".
            const bool mayus = t.literal.at(0).isUpper();
            QString s = t.n == 5 ? (pm ? QStringLiteral("PM") : QStringLiteral("AM"))
                                 : (pm ? QStringLiteral("P") : QStringLiteral("A"));
            r += mayus ? s : s.toLower();
            break;
        }
        default: break;
        }
    }
    return r;
}

} // namespace

// ---- type tests and conversions -------------------------------------------

std::optional<QString> NumeroRegionalAInvariante(const QString& texto)
{
    // Reads the current regional separators on every call, so a change of regional settings takes
    // effect at once.
    const ConfiguracionRegional& reg = ConfiguracionRegional::actual();
    return normaliza(texto, reg.SeparadorDecimal(), reg.SeparadorMiles());
}

bool IsNumeric(const QVariant& v)
{
    // Null is not numeric. Native dates are not numeric either, although CDbl accepts them.
    if (v.isNull())
        return false;
    if (esNumeroNativo(v) || esMoneda(v) || v.typeId() == QMetaType::Bool)
        return true;
    if (esFechaNativa(v))
        return false;
    // Other types go through toString. One that cannot convert gives an empty string, which
    // normaliza rejects.
    return NumeroRegionalAInvariante(v.toString()).has_value();
}

double CDbl(const QVariant& v)
{
    if (v.isNull())
        usoDeNull();
    // Bool is tested before the native numbers, so True converts to -1.0.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0;
    if (esNumeroNativo(v))
        return v.toDouble();
    if (esMoneda(v))
        return v.value<Moneda>().aDouble();
    // A date converts to its serial number: days since 1899-12-30 plus the fraction of the day.
    if (esFechaNativa(v))
        return SerieDeFecha(fechaNativa(v));
    const auto inv = NumeroRegionalAInvariante(v.toString());
    if (!inv)
        tiposNoCoinciden();
    bool ok = false;
    const double d = inv->toDouble(&ok);
    if (!ok || std::isinf(d))
        throw ErrVB(ErrVB::Desbordamiento);
    return d;
}

Moneda CCur(const QVariant& v)
{
    if (v.isNull())
        usoDeNull();
    if (esMoneda(v))
        return v.value<Moneda>();
    // Strings are parsed straight into Moneda from the invariant text, without passing through
    // double. Text that is not a number, or that desdeInvariante refuses, is a type mismatch.
    if (v.typeId() == QMetaType::QString) {
        const auto inv = NumeroRegionalAInvariante(v.toString());
        if (!inv)
            tiposNoCoinciden();
        const auto m = Moneda::desdeInvariante(*inv);
        if (!m)
            tiposNoCoinciden();
        return *m;
    }
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return Moneda::desdeEntero(v.toLongLong());
    // Bool, dates, doubles and other types go through CDbl, so True becomes -1 and a date becomes
    // its serial.
    return Moneda::desdeDouble(CDbl(v));
}

int CInt(const QVariant& v)
{
    // The range is that of a 16-bit signed value; the result is held in an int.
    return static_cast<int>(enteroVB(v, -32768, 32767));
}

int CLng(const QVariant& v)
{
    // The range is the full int range.
    return static_cast<int>(enteroVB(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString TextoDeDouble(double v)
{
    // -0.0 also compares equal to 0.0 and prints "0".
    if (v == 0.0)
        return QStringLiteral("0");
    // A whole number of up to 15 digits is written as it is by 15 significant
    // digits too: no separator, no exponent (read on every quantity and amount).
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return QString::number(static_cast<qlonglong>(v));
    // Other values get up to 15 significant digits with trailing zeros dropped. 0.1 gives "0.1",
    // shown as "0,1" under a ',' decimal sign, and 1e20 gives "1E+20".
    QString t = QString::number(v, 'g', 15);
    t.replace(QChar('e'), QChar('E'));
    const QChar decimal = ConfiguracionRegional::actual().SeparadorDecimal();
    if (decimal != QChar('.'))
        t.replace(QChar('.'), decimal);
    return t;
}

QString CStr(const QVariant& v)
{
    if (v.isNull())
        usoDeNull();
    if (esMoneda(v))
        return v.value<Moneda>().aTexto();
    switch (v.typeId()) {
    case QMetaType::Bool:
        // The words for True and False are fixed and do not follow the regional settings.
        return v.toBool() ? QStringLiteral("Verdadero") : QStringLiteral("Falso");
    case QMetaType::Double:
    case QMetaType::Float:
        return TextoDeDouble(v.toDouble());
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: {
        const QDateTime f = fechaNativa(v);
        const ConfiguracionRegional& reg = ConfiguracionRegional::actual();
        // Midnight means date only. A time on 1899-12-30 that is not midnight means time only.
        // Midnight on 1899-12-30 itself prints as that date.
        const bool sinHora = f.time() == QTime(0, 0);
        const bool sinFecha = f.date() == QDate(1899, 12, 30) && !sinHora;
        if (sinFecha)
            return formateaFecha(f, QStringLiteral("hh:nn:ss"));
        if (sinHora)
            return formateaFecha(f, reg.MascaraFechaCorta());
        return formateaFecha(f, reg.MascaraFechaCorta() + QStringLiteral(" hh:nn:ss"));
    }
    case QMetaType::QByteArray:
        // Byte arrays are decoded as UTF-8, not with the Windows-1252 mapping used by DeAnsi.
        return QString::fromUtf8(v.toByteArray());
    default:
        // Integers and strings take QVariant::toString, so a string is returned as it is.
        return v.toString();
    }
}

// Ignores the regional settings: only '.' is a decimal point and ',' stops the number. Reading
// stops at the first other character, so "12.5abc" gives 12.5, "1,5" gives 1, "-.5" gives -0.5,
// and text with no digits gives 0.
double Val(const QString& texto)
{
    QString limpio;
    limpio.reserve(texto.size());
    // Spaces, tabs and line breaks are removed anywhere, so "1 2 3" reads as 123.
    for (QChar c : texto)
        if (c != QChar(' ') && c != QChar('\t') && c != QChar('\n') && c != QChar('\r'))
            limpio += c;
    qsizetype i = 0;
    const qsizetype n = limpio.size();
    QString numero;
    if (i < n && (limpio[i] == QChar('-') || limpio[i] == QChar('+')))
        numero += limpio[i++];
    bool hayDigito = false;
    while (i < n && esDigito(limpio[i])) { numero += limpio[i++]; hayDigito = true; }
    if (i < n && limpio[i] == QChar('.')) {
        numero += limpio[i++];
        while (i < n && esDigito(limpio[i])) { numero += limpio[i++]; hayDigito = true; }
    }
    if (!hayDigito)
        return 0.0;
    // An 'E' or 'D' counts as an exponent only if digits follow; "3e" reads as 3.
    if (i < n && (limpio[i] == QChar('E') || limpio[i] == QChar('e') || limpio[i] == QChar('D')
                  || limpio[i] == QChar('d'))) {
        QString exp = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < n && (limpio[j] == QChar('-') || limpio[j] == QChar('+')))
            exp += limpio[j++];
        bool hayExp = false;
        while (j < n && esDigito(limpio[j])) { exp += limpio[j++]; hayExp = true; }
        if (hayExp)
            numero += exp;
    }
    // Drops a bare trailing point such as "7." before parsing.
    if (numero.endsWith(QChar('.')))
        numero.chop(1);
    bool ok = false;
    const double d = numero.toDouble(&ok);
    if (!ok || std::isinf(d))
        throw ErrVB(ErrVB::Desbordamiento);
    return d;
}

// ---- dates ------------------------------------------------------------------

std::optional<QDateTime> LeeFecha(const QString& texto)
{
    // The date part is anchored at the start only, so a time may follow. The \2 backreference
    // makes both separators the same character: "3/5/2024" matches fully, while "3/5-2024" matches
    // only "3/5".
    static const QRegularExpression reFecha(
        QStringLiteral("^(\\d{1,4})\\s*([/\\-.])\\s*(\\d{1,2})(?:\\s*\\2\\s*(\\d{1,4}))?"));
    // The time must run to the end of the text. Fractional seconds are matched but discarded, and
    // a marker like "p", "PM" or "a.m." sets the half of the day.
    static const QRegularExpression reHora(
        QStringLiteral("^[Tt]?(\\d{1,2})\\s*:\\s*(\\d{1,2})(?:\\s*:\\s*(\\d{1,2})(?:\\.\\d{1,7})?)?\\s*(?:([AaPp])\\.?\\s*[Mm]?\\.?)?$"));
    const ConfiguracionRegional& reg = ConfiguracionRegional::actual();
    QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;

    // A time given without a date lands on 1899-12-30, whose serial number is 0.
    QDate fecha(1899, 12, 30);
    bool hayFecha = false;
    const auto mf = reFecha.match(t);
    if (mf.hasMatch()) {
        const QString a = mf.captured(1), b = mf.captured(3), c = mf.captured(4);
        int dia = 0, mes = 0, anio = 0;
        bool anioDado = !c.isEmpty();
        // A first part of three or four digits is always year-month-day, and it then needs a day
        // of at most two digits.
        if (a.size() >= 3) {  // y-m-d whatever the regional order
            if (!anioDado) return std::nullopt;
            anio = a.toInt(); mes = b.toInt(); dia = c.toInt();
            if (c.size() > 2) return std::nullopt;
        } else {
            // Short first parts follow the regional order. Under AnioMesDia, three parts are
            // year-month-day and two parts are month-day.
            switch (reg.Orden()) {
            case ConfiguracionRegional::OrdenFecha::MesDiaAnio: mes = a.toInt(); dia = b.toInt(); break;
            case ConfiguracionRegional::OrdenFecha::AnioMesDia:
                if (anioDado) { anio = a.toInt(); mes = b.toInt(); dia = c.toInt(); anioDado = true; break; }
                mes = a.toInt(); dia = b.toInt(); break;
            case ConfiguracionRegional::OrdenFecha::DiaMesAnio: dia = a.toInt(); mes = b.toInt(); break;
            }
            if (anioDado && reg.Orden() != ConfiguracionRegional::OrdenFecha::AnioMesDia) {
                anio = c.toInt();
                // Two-digit years below 30 go to the 2000s and others to the 1900s, so "5/3/29"
                // gives 2029 and "5/3/30" gives 1930.
                if (c.size() <= 2)
                    anio += anio < 30 ? 2000 : 1900;
            } else if (!anioDado) {
                // A date with no year takes the current year.
                anio = QDate::currentDate().year();
            }
        }
        // Years outside 100 to 9999 are rejected. QDate then rejects impossible days such as
        // February 31.
        if (anio < 100 || anio > 9999)
            return std::nullopt;
        fecha = QDate(anio, mes, dia);
        if (!fecha.isValid())
            return std::nullopt;
        hayFecha = true;
        // Whatever follows the date must parse as a time, so "3/5/2024 foo" is rejected.
        t = t.mid(mf.capturedLength()).trimmed();
        if (t.isEmpty())
            return QDateTime(fecha, QTime(0, 0));
    }
    const auto mh = reHora.match(t);
    if (!mh.hasMatch())
        return std::nullopt;
    int h = mh.captured(1).toInt();
    const int mi = mh.captured(2).toInt();
    const int s = mh.captured(3).isEmpty() ? 0 : mh.captured(3).toInt();
    const QString ampm = mh.captured(4).toUpper();
    if (!ampm.isEmpty()) {
        // With a marker the hour must be 1 to 12. 12 AM becomes 0 and 1 PM becomes 13; without a
        // marker, QTime allows hours up to 23.
        if (h < 1 || h > 12) return std::nullopt;
        if (ampm == QStringLiteral("P") && h != 12) h += 12;
        if (ampm == QStringLiteral("A") && h == 12) h = 0;
    }
    const QTime hora(h, mi, s);
    if (!hora.isValid())
        return std::nullopt;
    Q_UNUSED(hayFecha);
    return QDateTime(fecha, hora);
}

bool IsDate(const QVariant& v)
{
    if (v.isNull())
        return false;
    if (esFechaNativa(v))
        return true;
    // Only strings are parsed. Numbers are not dates here, although CDate accepts them.
    if (v.typeId() != QMetaType::QString)
        return false;
    return LeeFecha(v.toString()).has_value();
}

QDateTime FechaDeSerie(double serie)
{
    // The integer part counts days from the base. The fraction is used by absolute value, so -1.25
    // gives 1899-12-29 at 06:00, not 1899-12-28 at 18:00.
    const QDateTime base(QDate(1899, 12, 30), QTime(0, 0));
    const double dias = std::trunc(serie);
    const double fraccion = std::fabs(serie - dias);
    // Rounds to whole seconds. 0.5 gives 43200 s, which is 12:00. A fraction that rounds to 86400
    // s rolls into the next midnight through addMSecs.
    const qint64 ms = static_cast<qint64>(std::llround(fraccion * 86400000.0 / 1000.0) * 1000);
    return base.addDays(static_cast<qint64>(dias)).addMSecs(ms);
}

double SerieDeFecha(const QDateTime& fecha)
{
    const QDate base(1899, 12, 30);
    const double dias = static_cast<double>(base.daysTo(fecha.date()));
    const double fraccion = fecha.time().msecsSinceStartOfDay() / 86400000.0;
    // Before the base, the time of day is subtracted, so 1899-12-29 06:00 gives -1.25. This
    // matches how FechaDeSerie reads negative serials.
    return dias >= 0 ? dias + fraccion : dias - fraccion;
}

QDateTime CDate(const QVariant& v)
{
    if (v.isNull())
        usoDeNull();
    if (esFechaNativa(v))
        return fechaNativa(v);
    // Native numbers are serials. Bool and other types go through their toString text and must
    // parse as a date.
    if (esNumeroNativo(v))
        return FechaDeSerie(v.toDouble());
    const auto f = LeeFecha(v.toString());
    if (!f)
        tiposNoCoinciden();
    return *f;
}

// ---- Format -------------------------------------------------------------------

QString Format(const QVariant& valor, const QString& mascara)
{
    // Null formats as an empty string rather than raising an error.
    if (valor.isNull())
        return QString();
    if (esMoneda(valor))
        return Format(valor.value<Moneda>(), mascara);
    if (mascara.isEmpty())
        return CStr(valor);
    // Whether the mask is a date mask is decided once from the mask alone. Dates with a number
    // mask are formatted as their serial, and numbers with a date mask as the date of that serial.
    const bool deFecha = esMascaraDeFecha(mascara);
    if (esFechaNativa(valor)) {
        if (deFecha)
            return formateaFecha(fechaNativa(valor), mascara);
        return formateaNumero(decimalDeDouble(SerieDeFecha(fechaNativa(valor))), mascara);
    }
    if (valor.typeId() == QMetaType::Bool)
        return deFecha ? formateaFecha(FechaDeSerie(valor.toBool() ? -1 : 0), mascara)
                       : formateaNumero(decimalDeInvariante(valor.toBool() ? QStringLiteral("-1") : QStringLiteral("0")), mascara);
    if (esNumeroNativo(valor)) {
        if (deFecha)
            return formateaFecha(FechaDeSerie(valor.toDouble()), mascara);
        // Doubles go through the 15-digit Decimal, while integer types use their exact digits.
        if (valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Float)
            return formateaNumero(decimalDeDouble(valor.toDouble()), mascara);
        return formateaNumero(decimalDeInvariante(QString::number(valor.toLongLong())), mascara);
    }
    const QString texto = valor.toString();
    if (texto.isEmpty())
        return texto;
    // Under a date mask, text is tried first as a date, then as a number read as a serial. Text
    // that is neither is returned unchanged.
    if (deFecha) {
        if (const auto f = LeeFecha(texto))
            return formateaFecha(*f, mascara);
        if (const auto inv = NumeroRegionalAInvariante(texto))
            return formateaFecha(FechaDeSerie(inv->toDouble()), mascara);
        return texto;
    }
    if (const auto inv = NumeroRegionalAInvariante(texto))
        return formateaNumero(decimalDeInvariante(*inv), mascara);
    return texto;
}

QString Format(Moneda valor, const QString& mascara)
{
    if (mascara.isEmpty())
        return valor.aTexto();
    // Uses the exact invariant digits of the amount, so no double rounding enters the output.
    return formateaNumero(decimalDeInvariante(valor.aInvariante()), mascara);
}

// ---- texts ----------------------------------------------------------------------

int InStr(const QString& texto, const QString& buscado)
{
    // The two-argument form starts at position 1 and ignores case.
    return InStr(1, texto, buscado, true);
}

// Positions are 1-based and 0 means not found. InStr(2, "abcabc", "a") searches from index 1,
// finds index 3, and returns 4.
int InStr(int inicio, const QString& texto, const QString& buscado, bool sinMayusculas)
{
    if (inicio < 1)
        throw ErrVB(ErrVB::LlamadaNoValida);
    // A start beyond the end returns 0, even when the sought text is empty.
    if (inicio > texto.size())
        return 0;
    if (buscado.isEmpty())
        return inicio;
    const qsizetype p = texto.indexOf(buscado, inicio - 1, sinMayusculas ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return p < 0 ? 0 : static_cast<int>(p + 1);
}

QString LTrim(const QString& s)
{
    // Only the space character is trimmed; tabs and line breaks stay, and RTrim works the same
    // way.
    qsizetype i = 0;
    while (i < s.size() && s[i] == QChar(' '))
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QChar(' '))
        --n;
    return s.left(n);
}

QString Trim(const QString& s)
{
    return LTrim(RTrim(s));
}

QString Left(const QString& s, int n)
{
    if (n < 0)
        throw ErrVB(ErrVB::LlamadaNoValida);
    return s.left(n);
}

QString Right(const QString& s, int n)
{
    if (n < 0)
        throw ErrVB(ErrVB::LlamadaNoValida);
    return s.right(n);
}

QString Mid(const QString& s, int inicio, int largo)
{
    if (inicio < 1)
        throw ErrVB(ErrVB::LlamadaNoValida);
    // A largo of -1 means the rest of the string.
    if (largo < -1)
        throw ErrVB(ErrVB::LlamadaNoValida);
    // A start beyond the end gives an empty string, not an error.
    if (inicio > s.size())
        return QString();
    return largo < 0 ? s.mid(inicio - 1) : s.mid(inicio - 1, largo);
}

QString UCase(const QString& s) { return s.toUpper(); }
QString LCase(const QString& s) { return s.toLower(); }

QString Space(int n)
{
    if (n < 0)
        throw ErrVB(ErrVB::LlamadaNoValida);
    return QString(n, QChar(' '));
}

QString Chr(int codigo)
{
    // Codes 0 to 255 are mapped through the Windows-1252 table.
    if (codigo < 0 || codigo > 255)
        throw ErrVB(ErrVB::LlamadaNoValida);
    return QString(charDe1252(static_cast<unsigned char>(codigo)));
}

int Asc(const QString& s)
{
    if (s.isEmpty())
        throw ErrVB(ErrVB::LlamadaNoValida);
    // Only the first character is used. A character with no Windows-1252 byte returns the code of
    // '?'.
    const int c = codigo1252(s[0]);
    return c < 0 ? '?' : c;
}

QString DeAnsi(const QByteArray& bytes)
{
    QString r;
    r.reserve(bytes.size());
    // Each byte becomes exactly one character.
    for (char b : bytes)
        r += charDe1252(static_cast<unsigned char>(b));
    return r;
}

QStringList LineasAnsi(const QByteArray& bytes)
{
    QStringList lineas = DeAnsi(bytes).split(QLatin1Char('\n'));
    // A single trailing empty piece is dropped so a final newline adds no extra line. Empty input
    // therefore yields an empty list.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    // Strips a carriage return from each line so CRLF and LF files read the same.
    for (QString& l : lineas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    return lineas;
}

QByteArray AAnsi(const QString& texto)
{
    QByteArray r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        const int b = codigo1252(c);
        // One byte per QChar; characters with no Windows-1252 byte become '?'.
        r += static_cast<char>(b < 0 ? '?' : b);
    }
    return r;
}

} // namespace vb
