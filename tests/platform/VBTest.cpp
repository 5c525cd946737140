// Runtime semantics under the Argentine regional settings fixed by the test main.
#include "platform/VB.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace vb;

namespace {

// Scoped default locale. The anterior member is built first, capturing the current default, before
// the constructor body replaces it; the destructor puts it back on every exit from the scope.
struct LocaleFijo {
    QLocale anterior;
    explicit LocaleFijo(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleFijo() { QLocale::setDefault(anterior); }
};

} // namespace

// With the C locale as default the settings stay Argentine. A real locale such as en_US replaces
// them with a dot decimal and month-day order.
TEST(ConfiguracionRegionalTest, ArgentinaYPosix)
{
    const auto reg = ConfiguracionRegional::actual();
    EXPECT_EQ(reg.SeparadorDecimal(), QChar(','));
    EXPECT_EQ(reg.SeparadorMiles(), QChar('.'));
    EXPECT_EQ(reg.SeparadorFecha(), QChar('/'));
    EXPECT_EQ(reg.Orden(), ConfiguracionRegional::OrdenFecha::DiaMesAnio);
    EXPECT_EQ(reg.MascaraFechaCorta(), "dd/mm/yyyy");
    EXPECT_EQ(reg.DigitosMoneda(), 2);
    {
        LocaleFijo c(QLocale::c());
        EXPECT_EQ(ConfiguracionRegional::actual().SeparadorDecimal(), QChar(','));
        EXPECT_EQ(ConfiguracionRegional::actual().MascaraFechaCorta(), "dd/mm/yyyy");
    }
    {
        LocaleFijo us(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(ConfiguracionRegional::actual().SeparadorDecimal(), QChar('.'));
        EXPECT_EQ(ConfiguracionRegional::actual().Orden(), ConfiguracionRegional::OrdenFecha::MesDiaAnio);
    }
}

// ---- Moneda ------------------------------------------------------------------

TEST(MonedaTest, DesdeDoubleRedondeaAlPar)
{
    // Ties at the fourth decimal go to even: 2.00005 → 2.0000, while 2.00015 and 2.00025 both →
    // 2.0002. Values under half a ten-thousandth, of either sign, become 0.
    struct Caso { double valor; long long crudo; };
    const Caso casos[] = {
        {0.1, 1000}, {2.00005, 20000}, {2.00015, 20002}, {2.00025, 20002}, {-2.00015, -20002},
        {0.00005, 0}, {0.00015, 2}, {1.23456, 12346}, {-0.00004, 0}, {123456789.1234, 1234567891234},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Moneda::desdeDouble(c.valor).crudo(), c.crudo) << c.valor;
}

TEST(MonedaTest, DesdeInvarianteYTexto)
{
    // Only a dot decimal is read; blanks are trimmed, and an exponent and a leading dot are
    // accepted. A comma or no number gives no value. 2.000050000001 is just above the tie, so it
    // rounds up to 20001.
    EXPECT_EQ(Moneda::desdeInvariante("12.5")->crudo(), 125000);
    EXPECT_EQ(Moneda::desdeInvariante(" -0.00005 ")->crudo(), 0);
    EXPECT_EQ(Moneda::desdeInvariante("1.5e3")->crudo(), 15000000);
    EXPECT_EQ(Moneda::desdeInvariante(".25")->crudo(), 2500);
    EXPECT_EQ(Moneda::desdeInvariante("2.000050000001")->crudo(), 20001);
    EXPECT_FALSE(Moneda::desdeInvariante("abc").has_value());
    EXPECT_FALSE(Moneda::desdeInvariante("1,5").has_value());
    EXPECT_FALSE(Moneda::desdeInvariante("").has_value());
    // aTexto writes the regional comma and drops trailing zeros; aInvariante writes a dot.
    EXPECT_EQ(Moneda::desdeCrudo(125000).aTexto(), "12,5");
    EXPECT_EQ(Moneda::desdeCrudo(-1).aTexto(), "-0,0001");
    EXPECT_EQ(Moneda(3).aTexto(), "3");
    EXPECT_EQ(Moneda::desdeCrudo(125000).aInvariante(), "12.5");
}

TEST(MonedaTest, AritmeticaYDesbordamiento)
{
    const Moneda a = *Moneda::desdeInvariante("1.0001");
    const Moneda b = *Moneda::desdeInvariante("0.5");
    EXPECT_EQ((a + b).aInvariante(), "1.5001");
    EXPECT_EQ((a - b).aInvariante(), "0.5001");
    EXPECT_EQ((a * b).aInvariante(), "0.5");         // 0.50005 → 0.5000 (even)
    EXPECT_EQ((*Moneda::desdeInvariante("1.0003") * b).aInvariante(), "0.5002");  // 0.50015 → 0.5002
    // Division yields a double, not a Moneda.
    EXPECT_DOUBLE_EQ(Moneda(3) / Moneda(2), 1.5);
    EXPECT_LT(b, a);
    EXPECT_EQ(Moneda(2), *Moneda::desdeInvariante("2.0000"));
    // Adding to the largest raw value must throw ErrVB with the overflow number rather than wrap.
    const Moneda maximo = Moneda::desdeCrudo(std::numeric_limits<long long>::max());
    try {
        (void)(maximo + Moneda(1));
        FAIL() << "se esperaba desbordamiento";
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, ErrVB::Desbordamiento);
    }
    // 1e16 scaled by 10000 is 1e20, beyond the long long range, so it throws; dividing by zero
    // throws as well.
    EXPECT_THROW(Moneda::desdeDouble(1e16), ErrVB);
    EXPECT_THROW((void)(Moneda(1) / Moneda(0)), ErrVB);
}

TEST(MonedaTest, RedondeaYEntero)
{
    // aEntero rounds ties to even, negatives included (-2.5 → -2). redondea(n) does the same at n
    // decimals: 1.125 → 1.12, 1.135 → 1.14.
    EXPECT_EQ(Moneda::desdeInvariante("2.5")->aEntero(), 2);
    EXPECT_EQ(Moneda::desdeInvariante("3.5")->aEntero(), 4);
    EXPECT_EQ(Moneda::desdeInvariante("-2.5")->aEntero(), -2);
    EXPECT_EQ(Moneda::desdeInvariante("2.51")->aEntero(), 3);
    EXPECT_EQ(Moneda::desdeInvariante("1.125")->redondea(2).aInvariante(), "1.12");
    EXPECT_EQ(Moneda::desdeInvariante("1.135")->redondea(2).aInvariante(), "1.14");
    EXPECT_EQ(Moneda::desdeInvariante("1234.5")->redondea(0).aInvariante(), "1234");
}

// ---- Val, CInt, CLng, CDbl, IsNumeric --------------------------------------------

TEST(VBTest, Val)
{
    // Val reads a dot decimal from the start and stops at the first unusable character, so "12,5"
    // gives 12 and "5-3" gives 5. Blanks, tabs and newlines inside the number are skipped ("1 000"
    // → 1000, "\t4\n2" → 42). An exponent without digits is ignored and a doubled sign gives 0.
    struct Caso { const char* texto; double valor; };
    const Caso casos[] = {
        {"12,5", 12}, {"12.5", 12.5}, {"  -3.25abc", -3.25}, {"1 000", 1000}, {"abc", 0}, {"", 0},
        {".5", 0.5}, {"1.2.3", 1.2}, {"1e3", 1000}, {"1e", 1}, {"--5", 0}, {"+7", 7}, {"\t4\n2", 42},
        {"0000012", 12}, {"5-3", 5},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(Val(c.texto), c.valor) << c.texto;
}

TEST(VBTest, CIntRedondeaAlParYControlaElRango)
{
    // CInt rounds ties to even and reads text with the regional settings, so "1.234" is 1234
    // through the dot thousands separator; true is -1.
    struct Caso { QVariant v; int r; };
    const Caso casos[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {QString("2,5"), 2}, {QString("3,5"), 4},
        {QString(" 7 "), 7}, {true, -1}, {32767, 32767}, {QString("1.234"), 1234},
    };
    for (const auto& c : casos)
        EXPECT_EQ(CInt(c.v), c.r) << c.v.toString().toStdString();
    // The limit applies after rounding: 32767.5 rounds to 32768 and overflows; -32769 and "40000"
    // overflow too.
    for (const QVariant& v : {QVariant(32767.5), QVariant(-32769), QVariant(QString("40000"))}) {
        try {
            CInt(v);
            ADD_FAILURE() << "sin desbordamiento: " << v.toString().toStdString();
        } catch (const ErrVB& e) {
            EXPECT_EQ(e.Number, ErrVB::Desbordamiento);
        }
    }
    // Non-numeric text and null raise different error numbers.
    try {
        CInt(QString("abc"));
        ADD_FAILURE();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, ErrVB::TiposNoCoinciden);
    }
    try {
        CInt(QVariant());
        ADD_FAILURE();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, ErrVB::UsoNoValidoDeNull);
    }
    // CLng also rounds ties to even (40000.5 → 40000) and stops at 2147483647.
    EXPECT_EQ(CLng(40000.5), 40000);
    EXPECT_EQ(CLng(QString("2147483647")), 2147483647);
    EXPECT_THROW(CLng(2147483648.0), ErrVB);
}

TEST(VBTest, IsNumericConLaConfiguracionRegional)
{
    // Dot groups of thousands pass, but a dot used as decimal point fails ("12.5", "1.2",
    // "0.500"). A trailing sign, a currency sign, blanks and an exponent are accepted.
    struct Caso { const char* texto; bool numerico; };
    const Caso casos[] = {
        {"12,5", true}, {"1.234,5", true}, {"1.234.567", true}, {"-3", true}, {"3-", true}, {" 4 ", true},
        {"$ 10", true}, {"1e3", true}, {",5", true}, {"12.5", false}, {"1.2", false}, {"12,5,3", false},
        {"", false}, {"abc", false}, {"12abc", false}, {"-", false}, {",", false}, {"0.500", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(IsNumeric(QString(c.texto)), c.numerico) << c.texto;
    EXPECT_TRUE(IsNumeric(5));
    EXPECT_FALSE(IsNumeric(QVariant()));
    EXPECT_DOUBLE_EQ(CDbl(QString("1.234,5")), 1234.5);
    // CDbl raises an error on text IsNumeric rejects; CCur rounds 0,00015 to the even raw 2.
    EXPECT_THROW(CDbl(QString("12.5")), ErrVB);
    EXPECT_EQ(CCur(QString("0,00015")).crudo(), 2);
    // A Moneda inside a QVariant counts as numeric and converts like a number, CInt rounding 2.5
    // to 2.
    const QVariant m = QVariant::fromValue(*Moneda::desdeInvariante("2.5"));
    EXPECT_TRUE(IsNumeric(m));
    EXPECT_EQ(CInt(m), 2);
    EXPECT_DOUBLE_EQ(CDbl(m), 2.5);
    EXPECT_EQ(CStr(m), "2,5");
    EXPECT_EQ(Format(m, "0.00"), "2,50");
}

TEST(VBTest, CStrEscribeComoElRuntime)
{
    // Doubles are written with the regional comma in shortest form, switching to E notation at
    // 1e20. Booleans come out in Spanish, dates as dd/mm/yyyy, and null is refused.
    EXPECT_EQ(CStr(12.5), "12,5");
    EXPECT_EQ(CStr(0.1), "0,1");
    EXPECT_EQ(CStr(-3.0), "-3");
    EXPECT_EQ(CStr(100000000.0), "100000000");
    EXPECT_EQ(CStr(1e20), "1E+20");
    EXPECT_EQ(CStr(42), "42");
    EXPECT_EQ(CStr(true), "Verdadero");
    EXPECT_EQ(CStr(QDate(2024, 3, 15)), "15/03/2024");
    EXPECT_EQ(CStr(QDateTime(QDate(2024, 3, 15), QTime(10, 5, 9))), "15/03/2024 10:05:09");
    EXPECT_THROW(CStr(QVariant()), ErrVB);
}

// ---- Format ---------------------------------------------------------------------------

TEST(VBTest, FormatMascarasNumericas)
{
    // Format rounds ties away from zero, unlike CInt: 2.5 → "3", -2.5 → "-3", and 0.005 and 1.005
    // gain the ",01". A result rounding to zero loses its sign. "#" prints nothing for a zero
    // digit, so 0.5 with "#####.00" gives ",50" and 0 with "###,###" gives empty. Non-numeric text
    // comes back as is, null as empty, and ';' separates positive, negative and zero sections.
    struct Caso { QVariant v; const char* mascara; const char* r; };
    const Caso casos[] = {
        {5, "0000", "0005"},
        {QString("12"), "0000", "0012"},
        {QString("12345"), "0000", "12345"},
        {QString("abc"), "0000", "abc"},
        {QString(""), "0000", ""},
        {123, "00000000", "00000123"},
        {1234.5, "############0.00", "1234,50"},
        {1234.5, "#,##0.00", "1.234,50"},
        {1234567.891, "###,###,###,###0.00", "1.234.567,89"},
        {2.0, "############0.", "2,"},
        {0.005, "0.00", "0,01"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {1.005, "0.00", "1,01"},
        {-0.001, "0.00", "0,00"},
        {2, "#####00", "02"},
        {125, "#####00", "125"},
        {0.5, "#####.00", ",50"},
        {1.5, "#####.00", "1,50"},
        {0, "###,###", ""},
        {1234, "###,###", "1.234"},
        {1, "########0.0", "1,0"},
        {1.5, "0.######", "1,5"},
        {12.5, "000.00", "012,50"},
        {7, "000000", "000007"},
        {-5, "0000", "-0005"},
        {-5, "0;(0)", "(5)"},
        {0, "0.00;-0.00;\"cero\"", "cero"},
        {QString("1,5"), "0.00", "1,50"},
        {QVariant(), "0000", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Format(c.v, c.mascara), QString(c.r)) << c.v.toString().toStdString() << " / " << c.mascara;
    // Moneda values get the same away-from-zero rounding.
    EXPECT_EQ(Format(*Moneda::desdeInvariante("2.005"), "0.00"), "2,01");
    EXPECT_EQ(Format(*Moneda::desdeInvariante("-1234.5"), "#,##0.00"), "-1.234,50");
}

TEST(VBTest, FormatMascarasDeFecha)
{
    // After hh, mm means minutes, elsewhere the month, and nn gives minutes. AM/PM switches to a
    // 12-hour clock and mmmm gives the month name in Spanish.
    const QDateTime f(QDate(2024, 3, 5), QTime(14, 7, 9));
    struct Caso { const char* mascara; const char* r; };
    const Caso casos[] = {
        {"dd/mm/yyyy", "05/03/2024"},
        {"dd/mm/yy hh:mm", "05/03/24 14:07"},
        {"hh:mm", "14:07"},
        {"hh:nn:ss", "14:07:09"},
        {"yyyymmdd", "20240305"},
        {"yyyy/mm/dd", "2024/03/05"},
        {"dd/mm/yyyy hh:mm:ss", "05/03/2024 14:07:09"},
        {"d/m/yy", "5/3/24"},
        {"hh:mm AM/PM", "02:07 PM"},
        {"mm-dd-yyyy", "03-05-2024"},
        {"mmmm", "marzo"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Format(f, c.mascara), QString(c.r)) << c.mascara;
    // Text that reads as a date is formatted; any other text is returned unchanged.
    EXPECT_EQ(Format(QString("15/03/2024"), "yyyymmdd"), "20240315");
    EXPECT_EQ(Format(QDate(2024, 3, 15), "dd/mm/yyyy"), "15/03/2024");
    EXPECT_EQ(Format(QString("no es fecha"), "dd/mm/yyyy"), "no es fecha");
}

// ---- dates ------------------------------------------------------------------------------

TEST(VBTest, IsDateYCDateConLaConfiguracionRegional)
{
    // Dates are read day-month-year. Impossible days, month-first text, an hour past 23 and lone
    // numbers fail, while ISO dates and time-only text pass.
    struct Caso { const char* texto; bool fecha; };
    const Caso casos[] = {
        {"15/03/2024", true}, {"15/3/24", true}, {"1-4-2024", true}, {"2024-03-15", true},
        {"15/03/2024 10:30", true}, {"15/03/2024 10:30:15", true}, {"10:30", true}, {"10:30 PM", true},
        {"31/02/2024", false}, {"29/02/2023", false}, {"03/15/2024", false}, {"", false}, {"abc", false},
        {"15/03/2024 25:00", false}, {"15", false}, {"12,5", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(IsDate(QString(c.texto)), c.fecha) << c.texto;
    // Two-digit years: 24 reads as 2024, 45 as 1945.
    EXPECT_EQ(CDate(QString("15/3/24")).date(), QDate(2024, 3, 15));
    EXPECT_EQ(CDate(QString("1/1/45")).date(), QDate(1945, 1, 1));
    EXPECT_EQ(CDate(QString("15/03/2024 22:30")).time(), QTime(22, 30));
    EXPECT_EQ(CDate(QString("2024-03-15 10:30:05.000")), QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
    EXPECT_EQ(CDate(QString("2024-03-15T10:30:05")), QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
    // A number is a day serial with the fraction as time of day: serial 45000 is 15/03/2023, and
    // noon adds 0.5.
    EXPECT_EQ(CDate(45000).date(), QDate(2023, 3, 15));
    EXPECT_DOUBLE_EQ(SerieDeFecha(QDateTime(QDate(2023, 3, 15), QTime(12, 0))), 45000.5);
    EXPECT_THROW(CDate(QString("31/02/2024")), ErrVB);
    {
        // Month-first text parses once the default locale is en_US; the previous default is
        // restored by hand at the end.
        QLocale anterior;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        EXPECT_EQ(CDate(QString("03/15/2024")).date(), QDate(2024, 3, 15));
        QLocale::setDefault(anterior);
    }
}

// ---- texts ----------------------------------------------------------------------------

TEST(VBTest, TextosComoElRuntime)
{
    // Positions count from 1 and 0 means not found. The two-argument form ignores case, accented
    // capitals included, and a start past the end gives 0.
    EXPECT_EQ(InStr("Recepcion EN COLECTORA|", "en colectora"), 11);
    EXPECT_EQ(InStr("abc", "x"), 0);
    EXPECT_EQ(InStr(3, "abcabc", "A"), 4);
    EXPECT_EQ(InStr(2, "abc", "A", false), 0);
    EXPECT_EQ(InStr(10, "abc", "a"), 0);
    EXPECT_EQ(InStr("ÑANDÚ", "ñan"), 1);
    // Only spaces are trimmed, so the tab stays.
    EXPECT_EQ(Trim("  a b \t "), "a b \t");
    EXPECT_EQ(LTrim("  x "), "x ");
    EXPECT_EQ(RTrim("  x "), "  x");
    // Lengths past the end clip instead of failing, but a start of 0 or a negative length raises
    // ErrVB.
    EXPECT_EQ(Left("ab", 5), "ab");
    EXPECT_EQ(Right("ab", 5), "ab");
    EXPECT_EQ(Mid("abc", 5), "");
    EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Mid("abcdef", 5, 10), "ef");
    EXPECT_THROW(Mid("abc", 0), ErrVB);
    EXPECT_THROW(Left("abc", -1), ErrVB);
    EXPECT_EQ(UCase("ñandú"), "ÑANDÚ");
    EXPECT_EQ(Space(3), "   ");
}

TEST(VBTest, PaginaDeCodigos1252)
{
    // Chr and Asc use code page 1252, so 128 is the euro sign rather than U+0080.
    EXPECT_EQ(Chr(255), QString(QChar(0x00FF)));
    EXPECT_EQ(Chr(128), QString(QChar(0x20AC)));
    EXPECT_EQ(Asc(Chr(255)), 255);
    EXPECT_EQ(Asc("€"), 128);
    EXPECT_EQ(Asc("A"), 65);
    // AAnsi writes one byte per character, placing Chr(255) as 0xFF at index 4, and DeAnsi
    // restores the text.
    const QString texto = QStringLiteral("LOTE") + Chr(255) + QStringLiteral("SERIE ñÑáé€");
    const QByteArray bytes = AAnsi(texto);
    EXPECT_EQ(bytes.size(), texto.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 0xFF);
    EXPECT_EQ(DeAnsi(bytes), texto);
    // every byte survives the round trip
    QByteArray todos;
    for (int b = 0; b < 256; ++b)
        todos += static_cast<char>(b);
    // All 256 byte values must survive decoding and re-encoding; a character outside the page
    // becomes "?".
    EXPECT_EQ(AAnsi(DeAnsi(todos)), todos);
    EXPECT_EQ(AAnsi(QStringLiteral("日")), QByteArray("?"));
}

TEST(VBTest, LineasAnsiConYSinRetornoFinal)
{
    // Lines end at CRLF or LF and bytes decode as 1252, 0xF1 giving ñ. A final terminator adds no
    // empty line, but an empty line between others is kept.
    EXPECT_EQ(LineasAnsi("uno\r\ndos\nrese\xF1" "a\r\n"),
              QStringList({QStringLiteral("uno"), QStringLiteral("dos"), QStringLiteral("reseña")}));
    EXPECT_EQ(LineasAnsi("uno\r\n\r\nfin"), QStringList({QStringLiteral("uno"), QString(), QStringLiteral("fin")}));
    EXPECT_TRUE(LineasAnsi(QByteArray()).isEmpty());
}

TEST(ErrVBTest, NumeroDescripcionYOrigen)
{
    // A number alone gets its Spanish description, and what() writes the number followed by the
    // description.
    const ErrVB e(ErrVB::TiposNoCoinciden);
    EXPECT_EQ(e.Description, "No coinciden los tipos");
    const ErrVB propia(-2147467259, "Falla", "Microsoft OLE DB Provider");
    EXPECT_EQ(propia.Number, -2147467259);
    EXPECT_EQ(propia.Source, "Microsoft OLE DB Provider");
    EXPECT_STREQ(ErrVB(13).what(), "(13) No coinciden los tipos");
    // The library's words are no description (FallaInternaTest).
    const ErrVB otra = ErrVB::desde(std::runtime_error("roto"));
    EXPECT_EQ(otra.Number, ErrVB::ErrorInterno);
    EXPECT_EQ(otra.Interna, FallaInterna::Otra);
    EXPECT_FALSE(otra.Description.contains(QStringLiteral("roto")));
}
