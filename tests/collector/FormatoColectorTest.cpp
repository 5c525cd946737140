// The collector files' layout: order numbers, header and detail lines byte
// for byte, the bar code, depot flag and quantity fields, and the reader's cut.
#include "collector/FormatoColector.h"
#include "../common/AzarDePrueba.h"

#include <QLocale>

#include <gtest/gtest.h>

using F = FormatoColector;

// The letter decides which six characters of the order number become the collector number: "C", in
// either case, takes "001234" from "000100012345C", while "X" or an empty letter takes "012345",
// the last six digits before the letter.
TEST(FormatoColector, NumeroColectorSegunLaCajaDeLetra)
{
    EXPECT_EQ(F::NumeroColector(QStringLiteral("000100012345C"), QStringLiteral("C")), QStringLiteral("001234"));
    EXPECT_EQ(F::NumeroColector(QStringLiteral("000100012345C"), QStringLiteral("c")), QStringLiteral("001234"));
    EXPECT_EQ(F::NumeroColector(QStringLiteral("000100012345X"), QStringLiteral("X")), QStringLiteral("012345"));
    EXPECT_EQ(F::NumeroColector(QStringLiteral("000100012345X"), QString()), QStringLiteral("012345"));
    // The header line is the collector number followed by "-00", nine characters in all.
    EXPECT_EQ(F::LineaCabecera(QStringLiteral("000100012345X"), QStringLiteral("X")), QStringLiteral("012345-00"));
}

// A detail line is 70 characters of fixed fields: number 6, "-0" 2, bar code 14, description 13,
// depot mark 1, code 6, ordered 6, units ordered 8, count 6 and units counted 8, which sum 8, 22,
// 35, 36, 42, 48, 56, 62, 70.
TEST(FormatoColector, LineaDeDetalleByteABytes)
{
    F::Fila f;
    f.numeroColector = QStringLiteral("012345");
    // There is no DUN here, so the 12-digit bar code is padded to 14 as "00779123456789".
    f.codigoBarra = F::CodigoBarra(QString(), QStringLiteral("779123456789"), QStringLiteral("A12"));
    // The description is cut to its 13 places, so "Caño de PVC 110 mm" is written as "Caño de PVC
    // 1".
    f.descripcion = QStringLiteral("Caño de PVC 110 mm");
    f.deposito = QStringLiteral("CD60");
    // The code is trimmed and padded on the right, so " A12 " becomes "A12   ".
    f.codigo = QStringLiteral(" A12 ");
    // The ordered "12,5" takes its comma as the decimal sign and is written with a point and two
    // decimals as "012.50".
    f.pedido = QStringLiteral("12,5");
    f.cantUdVta = QStringLiteral("0");
    const QString linea = F::LineaDetalle(f);
    // The two counted fields are always written as zeros, whatever the row holds.
    EXPECT_EQ(linea, QStringLiteral("012345") + QStringLiteral("-0") + QStringLiteral("00779123456789")
                         + QStringLiteral("Caño de PVC 1") + QStringLiteral("2") + QStringLiteral("A12   ")
                         + QStringLiteral("012.50") + QStringLiteral("00000000") + QStringLiteral("000000")
                         + QStringLiteral("00000000"));
    // Each line is followed by CR LF, so the header takes 9 + 2 bytes and the detail 70 + 2.
    const QByteArray bytes = F::Codifica({F::LineaCabecera(QStringLiteral("000100012345X"), QStringLiteral("X")), linea});
    ASSERT_EQ(bytes.size(), 9 + 2 + 70 + 2);
    // The ñ is written as the single byte 0xF1, so every character takes exactly one byte.
    EXPECT_TRUE(bytes.startsWith("012345-00\r\n012345-000779123456789Ca\xF1o de PVC 12A12   012.50"));
    EXPECT_TRUE(bytes.endsWith("00000000000000000000\r\n"));
    // Reading the bytes back gives the same two lines, which shows the encoding and line cut
    // invert Codifica.
    EXPECT_EQ(F::Lineas(bytes), QStringList({QStringLiteral("012345-00"), linea}));
}

// A non-blank DUN wins. Otherwise the bar code is zero-padded on the left to 14, and with neither
// the article's own code is padded instead. Anything longer than 14 keeps only its first 14
// characters.
TEST(FormatoColector, CodigoDeBarras)
{
    const struct {
        const char* dun;
        const char* barra;
        const char* codigo;
        const char* esperado;
    } casos[] = {
        {"17790001000018", "7790001000011", "TORN-001", "17790001000018"},
        {"", "7790004000042", "ADHE-001", "07790004000042"},
        {"  ", "779123456789", "A12", "00779123456789"},    // 12 digits: two zeros in front
        {"", "", "A12", "00000000000A12"},                  // no bar code: the code itself
        {"123456789012345678", "", "X", "12345678901234"},  // cut to 14
    };
    for (const auto& c : casos)
        EXPECT_EQ(F::CodigoBarra(QString::fromLatin1(c.dun), QString::fromLatin1(c.barra), QString::fromLatin1(c.codigo)),
                  QString::fromLatin1(c.esperado))
            << c.codigo;
}

// The depot mark is "2" only for CD60, in any case, and "1" for every other depot.
TEST(FormatoColector, MarcaDeDepositoYAnchoDelCodigo)
{
    EXPECT_EQ(F::MarcaDeposito(QStringLiteral("CD60")), QStringLiteral("2"));
    EXPECT_EQ(F::MarcaDeposito(QStringLiteral("cd60")), QStringLiteral("2"));
    EXPECT_EQ(F::MarcaDeposito(QStringLiteral("cd61")), QStringLiteral("1"));
    // Fields left unset still give a full 70-character line: the code is cut to its six places and
    // "7" is padded to "000007".
    F::Fila f;
    f.numeroColector = QStringLiteral("000101");
    f.codigo = QStringLiteral("TORN-001");
    f.pedido = QStringLiteral("7");
    const QString linea = F::LineaDetalle(f);
    EXPECT_EQ(linea.mid(36, 6), QStringLiteral("TORN-0"));
    EXPECT_EQ(linea.mid(42, 6), QStringLiteral("000007"));
    EXPECT_EQ(linea.size(), 70);
}

// The ordered quantity always fills six places. It uses two decimals when they fit and fewer when
// they do not; a number too big is written as "999999", and a minus sign takes the first place.
// The flag is raised only when digits are lost to the width. Rounding "12,345" to "012.35" does
// not raise it, but "1234,56" to "1234.6" or "99999,5" to "100000" does.
TEST(FormatoColector, CantidadPedidaSiempreEnSeisPosiciones)
{
    const struct {
        const char* pedido;
        const char* escrito;
        bool acortado;
    } casos[] = {
        {"12,5", "012.50", false},   {"7", "000007", false},       {"0", "000000", false},
        {"999,99", "999.99", false}, {"123456", "123456", false},  {"12,345", "012.35", false},
        {"1234,56", "1234.6", true}, {"1234,5", "1234.5", false},  {"99999,5", "100000", true},
        {"1234567", "999999", true}, {"1234567,8", "999999", true}, {"-0,5", "-00.50", false},
        {"-7", "-00007", false},     {"", "000000", false},
    };
    for (const auto& c : casos) {
        // The flag starts out opposite to what is expected, so each case proves the call sets it
        // either way instead of leaving it as it was.
        bool acortado = !c.acortado;
        const QString s = F::CantidadPedida(QString::fromUtf8(c.pedido), &acortado);
        EXPECT_EQ(s, QString::fromLatin1(c.escrito)) << c.pedido;
        EXPECT_EQ(s.size(), 6) << c.pedido;
        EXPECT_EQ(acortado, c.acortado) << c.pedido;
    }
    bool corto = false;
    // Units ordered are written as a whole number in eight digits: 2,5 rounds to 3, and anything
    // above 99999999 is held at that value with the flag raised.
    EXPECT_EQ(F::CantidadUdVta(QStringLiteral("0")), QStringLiteral("00000000"));
    EXPECT_EQ(F::CantidadUdVta(QStringLiteral("2,5")), QStringLiteral("00000003"));
    EXPECT_EQ(F::CantidadUdVta(QStringLiteral("123456789"), &corto), QStringLiteral("99999999"));
    EXPECT_TRUE(corto);
}

TEST(FormatoColector, TodaLineaTieneSetentaCaracteres)
{
    F::Fila f;
    f.numeroColector = QStringLiteral("1");
    // The CR LF inside the description must not reach the line, or one record would split into two
    // when read back.
    f.descripcion = QStringLiteral("Descripción\r\ncon saltos");
    f.codigo = QStringLiteral("ABCDEFGHIJ");
    f.pedido = QStringLiteral("123456789,123");
    f.cantUdVta = QStringLiteral("987654321");
    bool pedido = false;
    bool uds = false;
    // Both flags come back raised because the ordered and unit quantities overflow their widths;
    // the line is still exactly 70 characters.
    const QString linea = F::LineaDetalle(f, &pedido, &uds);
    EXPECT_EQ(linea.size(), 70);
    EXPECT_FALSE(linea.contains(QLatin1Char('\n')));
    EXPECT_TRUE(pedido);
    EXPECT_TRUE(uds);
}

// CortaDetalle takes each field by its fixed position, with the counts at 56..61 and 62..69, and
// turns the count text into amounts.
TEST(FormatoColector, CorteDeLaLineaLeida)
{
    const QString linea = QStringLiteral("012345") + QStringLiteral("-0") + QStringLiteral("07790001000011")
                          + QStringLiteral("Tornillo hexa") + QStringLiteral("1") + QStringLiteral("TORN-0")
                          + QStringLiteral("000001") + QStringLiteral("00000000") + QStringLiteral("0012.5")
                          + QStringLiteral("00000003");
    ASSERT_EQ(linea.size(), 70);
    const F::Detalle d = F::CortaDetalle(linea);
    EXPECT_EQ(d.numeroColector, QStringLiteral("012345"));
    EXPECT_EQ(d.codigoBarra, QStringLiteral("07790001000011"));
    EXPECT_EQ(d.descripcion, QStringLiteral("Tornillo hexa"));
    EXPECT_EQ(d.marcaDeposito, QStringLiteral("1"));
    EXPECT_EQ(d.codigo, QStringLiteral("TORN-0"));
    EXPECT_EQ(d.contado, QStringLiteral("0012.5"));
    EXPECT_EQ(d.contadoUds, QStringLiteral("00000003"));
    EXPECT_TRUE(d.cuentasValidas());
    EXPECT_EQ(d.cantidad(), Moneda::desdeDouble(12.5));
    EXPECT_EQ(d.cantidadUds(), Moneda(3));

    // Each field by its position, whatever the line's length: a short line
    // gives short or empty fields.
    const F::Detalle corta = F::CortaDetalle(linea.left(60));
    EXPECT_EQ(corta.contado, QStringLiteral("0012"));
    EXPECT_TRUE(corta.contadoUds.isEmpty());
    EXPECT_TRUE(corta.cuentasValidas());
    EXPECT_EQ(corta.cantidad(), Moneda(12));
    EXPECT_EQ(corta.cantidadUds(), Moneda(0));
    // A count that is not a number makes the counts invalid, as does a negative one in the next
    // line.
    EXPECT_FALSE(F::CortaDetalle(linea.left(56) + QStringLiteral("  x   00000000")).cuentasValidas());
    EXPECT_FALSE(F::CortaDetalle(linea.left(56) + QStringLiteral("-00001") + QStringLiteral("00000000")).cuentasValidas());
}

// Collectors write the last 14 characters in several ways: missing, shorter or longer, blank,
// left-aligned or with decimals. Each shape reads as the counts shown, and a blank or absent field
// reads as 0.
TEST(FormatoColector, LasCuentasComoLasEscribaLaColectora)
{
    // This line is the 56 characters up to and including units ordered, so the cases add only the
    // two counted fields.
    const QString base = QStringLiteral("012345-007790001000011Tornillo hexa1TORN-000000100000000");
    ASSERT_EQ(base.size(), 56);
    const struct {
        const char* caso;
        QString linea;
        double cantidad;
        double uds;
    } casos[] = {
        {"completa", base + QStringLiteral("00001200000003"), 12, 3},
        {"sin unidades de venta (62)", base + QStringLiteral("000012"), 12, 0},
        {"unidades de venta en blanco", base + QStringLiteral("000012        "), 12, 0},
        {"un blanco al final (71)", base + QStringLiteral("00001200000003 "), 12, 3},
        {"cuenta a la izquierda, línea recortada", base + QStringLiteral("12"), 12, 0},
        {"cuenta con decimales", base + QStringLiteral("0012.5"), 12.5, 0},
        {"cuenta en blanco", base + QStringLiteral("      00000003"), 0, 3},
        {"hasta el código", base.left(42), 0, 0},
    };
    for (const auto& c : casos) {
        const F::Detalle d = F::CortaDetalle(c.linea);
        EXPECT_EQ(d.codigo, QStringLiteral("TORN-0")) << c.caso;
        EXPECT_TRUE(d.cuentasValidas()) << c.caso;
        EXPECT_EQ(d.cantidad(), Moneda::desdeDouble(c.cantidad)) << c.caso;
        EXPECT_EQ(d.cantidadUds(), Moneda::desdeDouble(c.uds)) << c.caso;
    }
}

// Lines may end in CR LF, LF or a lone CR, mixed, or the last may have no end. A UTF-8 or UTF-16
// byte order mark picks the decoding, and without one a byte 0xF1 reads as ñ. Trailing Ctrl-Z
// marks are dropped.
TEST(FormatoColector, LineasConCualquierFinYMarcaDeOrden)
{
    const QStringList dos{QStringLiteral("Caño 1"), QStringLiteral("B")};
    const struct {
        const char* caso;
        QByteArray bytes;
    } casos[] = {
        {"CR LF", QByteArray("Ca\xF1o 1\r\nB\r\n")},
        {"LF", QByteArray("Ca\xF1o 1\nB\n")},
        {"CR solo", QByteArray("Ca\xF1o 1\rB\r")},
        {"sin fin en la última", QByteArray("Ca\xF1o 1\r\nB")},
        {"mezclados", QByteArray("Ca\xF1o 1\rB\n")},
        {"UTF-8 con marca", QByteArray("\xEF\xBB\xBF" "Ca\xC3\xB1o 1\r\nB\r\n")},
        {"UTF-16 con marca", QByteArray("\xFF\xFE" "C\0a\0\xF1\0o\0 \0" "1\0\r\0\n\0B\0", 20)},
        {"Ctrl-Z al final", QByteArray("Ca\xF1o 1\r\nB\r\n\x1A")},
        {"Ctrl-Z al final de la última", QByteArray("Ca\xF1o 1\r\nB\x1A")},
        {"dos Ctrl-Z al final", QByteArray("Ca\xF1o 1\r\nB\r\n\x1A\x1A")},
        // Old copy tools fill the last 128-byte record with them.
        {"un registro lleno de Ctrl-Z", QByteArray("Ca\xF1o 1\r\nB\r\n") + QByteArray(128 - 11, '\x1A')},
        {"Ctrl-Z tras la última sin fin", QByteArray("Ca\xF1o 1\r\nB\x1A\x1A\x1A")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(F::Lineas(c.bytes), dos) << c.caso;
    // A blank line between records is kept as an empty line, so line positions still match the
    // file.
    EXPECT_EQ(F::Lineas(QByteArray("A\r\n\r\nB\r\n")), QStringList({QStringLiteral("A"), QString(), QStringLiteral("B")}));
    EXPECT_TRUE(F::Lineas(QByteArray()).isEmpty());
    // Only the file's end mark: one inside a line is its text.
    EXPECT_EQ(F::Lineas(QByteArray("A\x1A\r\nB\r\n")), QStringList({QStringLiteral("A\x1A"), QStringLiteral("B")}));
    // A file of nothing but end marks has no lines at all.
    EXPECT_EQ(F::Lineas(QByteArray("\x1A")), QStringList());
    EXPECT_EQ(F::Lineas(QByteArray(128, '\x1A')), QStringList());
    // Ctrl-Z inside a line before its end stays as text, but after the last line's text it is
    // dropped.
    EXPECT_EQ(F::Lineas(QByteArray("A\x1A\x1A\r\nB\x1A\x1A")), QStringList({QStringLiteral("A\x1A\x1A"), QStringLiteral("B")}));
}

// What follows the last record is the file's end: the end-of-file mark, the NULs a copy or a
// transfer pads with, blank lines. The last record keeps its own characters, its trailing blanks
// included (a collector may leave a count blank); a line before it is kept whatever it holds.
TEST(FormatoColector, LoQueSigueAlUltimoRegistroEsElFinDelArchivo)
{
    // Both records are built at the full detail width, the second with its 14 count characters
    // blank.
    const QString primera = QStringLiteral("012345-0" "17790001000018" "Tornillo hexa" "1" "TORN-0" "000100" "00000000"
                                           "000003" "00000000");
    // Its counts left blank.
    const QString ultima = QStringLiteral("012345-0" "07790004000042" "Adhesivo epox" "1" "ADHE-0" "000012" "00000000")
                           + QString(14, QLatin1Char(' '));
    ASSERT_EQ(primera.size(), F::AnchoDetalle);
    ASSERT_EQ(ultima.size(), F::AnchoDetalle);
    const QByteArray dos = F::Codifica({primera, ultima});
    // Dropping the final CR LF leaves the last record ending at its width.
    const QByteArray sinFinal = dos.left(dos.size() - 2);
    const QByteArray nul(1, '\0');
    const QString z(QChar(0x1A));
    const QString cero(QChar(0));
    // In the expected lines, padding after the last record disappears, while the same bytes before
    // it stay as lines or text. Without a line end, the last record keeps 70 characters and
    // anything after them is padding. Blanks directly after it stay, as in "un blanco de más".
    const struct {
        const char* caso;
        QByteArray bytes;
        QStringList lineas;
    } casos[] = {
        {"Ctrl-Z y CR LF", dos + "\x1A\r\n", {primera, ultima}},
        {"Ctrl-Z y NUL", dos + "\x1A" + QByteArray(200, '\0'), {primera, ultima}},
        {"NUL solos", dos + QByteArray(512 - dos.size(), '\0'), {primera, ultima}},
        {"un registro de 128 bytes lleno de Ctrl-Z", dos + QByteArray(128, '\x1A'), {primera, ultima}},
        {"la última completada a 128 bytes con Ctrl-Z", dos + QByteArray(256 - dos.size(), '\x1A'), {primera, ultima}},
        {"líneas en blanco", dos + "\r\n   \r\n\t\r\n\r\n", {primera, ultima}},
        {"blancos, Ctrl-Z y NUL mezclados", dos + "\x1A \r\n" + nul + "\t\x1A\n" + nul, {primera, ultima}},
        {"la última sin CR LF", sinFinal, {primera, ultima}},
        {"NUL pegados a la última", sinFinal + QByteArray(9, '\0'), {primera, ultima}},
        {"Ctrl-Z pegado a la última", sinFinal + "\x1A\x1A", {primera, ultima}},
        {"la última con un blanco de más", sinFinal + " \x1A", {primera, ultima + QLatin1Char(' ')}},
        {"solo relleno", QByteArray("\x1A\r\n") + nul + "  \r\n\t", {}},
        // Not after the last record: lines.
        {"Ctrl-Z en medio", F::Codifica({primera}) + "\x1A\r\n" + F::Codifica({ultima}) + "\x1A",
         {primera, z, ultima}},
        {"NUL en medio", F::Codifica({primera}) + nul + nul + "\r\n" + F::Codifica({ultima}) + nul,
         {primera, cero + cero, ultima}},
        {"línea en blanco en medio", F::Codifica({primera}) + "\r\n" + F::Codifica({ultima}), {primera, QString(), ultima}},
        {"Ctrl-Z dentro de la última", F::Codifica({primera}) + "0123\x1A" + "5-0\r\n\x1A",
         {primera, QStringLiteral("0123") + z + QStringLiteral("5-0")}},
        {"NUL tras el número de la última", F::Codifica({primera}) + "012345" + nul + "-0\r\n",
         {primera, QStringLiteral("012345") + cero + QStringLiteral("-0")}},
        // Its counts NULs: before its line end they are its own, as they would be in the middle.
        {"NUL en las cuentas de la última", F::Codifica({primera}) + ultima.left(56).toLatin1() + QByteArray(14, '\0') + "\r\n",
         {primera, ultima.left(56) + QString(14, QChar(0))}},
        {"NUL en las cuentas de la última y relleno",
         F::Codifica({primera}) + ultima.left(56).toLatin1() + QByteArray(14, '\0') + "\r\n\x1A" + QByteArray(9, '\0'),
         {primera, ultima.left(56) + QString(14, QChar(0))}},
        // Without a line end the record keeps its width whatever it holds; the padding follows it.
        {"NUL en las cuentas de la última sin CR LF", F::Codifica({primera}) + ultima.left(56).toLatin1() + QByteArray(30, '\0'),
         {primera, ultima.left(56) + QString(14, QChar(0))}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(F::Lineas(c.bytes), c.lineas) << c.caso;
}

// A record reads the same wherever it stands: in the middle of the file, last with its line end,
// or last without one (then its width tells where it ends), whatever control characters it holds
// and whatever padding follows the file's last record.
TEST(FormatoColector, UnRegistroSeLeeIgualDondeEste)
{
    // The number of cases and the seed come from the test's random helper; the trace on each case
    // names both so any failure can be repeated.
    AzarDePrueba azar("VELMORA_CASOS_REGISTRO", 500);
    const QString primera = QStringLiteral("012345-0" "17790001000018" "Tornillo hexa" "1" "TORN-0" "000100" "00000000"
                                           "000003" "00000000");
    const char relleno[] = {' ', '\t', '\r', '\n', '\x1A', '\0'};
    const char raros[] = {'\0', '\x1A', '\x01', '\x7F', '\t', ' '};
    for (int caso = 0; caso < azar.casos; ++caso) {
        SCOPED_TRACE("semilla " + std::to_string(azar.semilla) + ", caso " + std::to_string(caso));
        // A record of up to its width, with blanks and control characters drawn anywhere in it.
        QByteArray registro = primera.toLatin1().left(azar.entre(1, F::AnchoDetalle));
        // Up to four positions are overwritten with NUL, Ctrl-Z, other control characters, tabs or
        // blanks. None of these is a line break, so the record stays one line.
        for (int k = azar.entre(0, 4); k > 0; --k)
            registro[azar.entre(0, int(registro.size()) - 1)] = raros[azar.entre(0, 5)];
        // Not a blank record: that one is no line anywhere.
        registro[0] = '0';
        QByteArray tras;
        // Up to eight padding bytes may follow the record, line breaks among them.
        for (int k = azar.entre(0, 8); k > 0; --k)
            tras += relleno[azar.entre(0, 5)];
        const QByteArray antes = F::Codifica({primera});
        // Placed between two full records, the record is read as a middle line; that reading is
        // the one every other placement must match.
        const QStringList enMedio = F::Lineas(antes + registro + "\r\n" + antes);
        ASSERT_EQ(enMedio.size(), 3);
        const QString suyo = enMedio[1];
        // As the last record with CR LF or LF, whatever padding follows, the file yields the same
        // two lines.
        EXPECT_EQ(F::Lineas(antes + registro + "\r\n" + tras), (QStringList{primera, suyo}));
        EXPECT_EQ(F::Lineas(antes + registro + "\n" + tras), (QStringList{primera, suyo}));
        // Without its line end: a record of its full width is told from what follows it, but where
        // its own last characters could be the end-of-file mark (a Ctrl-Z after its last record).
        qsizetype propio = registro.size();
        // This counts the record's own characters without its trailing blanks, tabs, Ctrl-Z and
        // NUL; the NUL is added with append because the literal ends at one.
        while (propio > 0 && QByteArray(" \t\x1A", 3).append('\0').contains(registro[propio - 1]))
            --propio;
        // Without a line end, only a full-width record whose trailing run holds no Ctrl-Z,
        // followed by padding with no line break, is checked. In any other case its end cannot be
        // told from the padding.
        if (registro.size() == F::AnchoDetalle && !registro.mid(propio).contains('\x1A') && !tras.contains('\r')
            && !tras.contains('\n')) {
            // Blanks and tabs directly after a full-width record are kept as its own characters,
            // up to the first other padding byte.
            QString esperado = suyo;
            for (const char c : tras) {
                if (c != ' ' && c != '\t')
                    break;
                esperado += QLatin1Char(c);
            }
            EXPECT_EQ(F::Lineas(antes + registro + tras), (QStringList{primera, esperado}));
        }
    }
}

// A line holding a control character (a tab aside) is no record a collector writes.
TEST(FormatoColector, UnaLineaConCaracteresDeControlNoEsUnRegistro)
{
    // Text and a tab are not control characters, and an empty line holds none.
    EXPECT_FALSE(F::ConControl(QStringLiteral("012345-0Caño 1")));
    EXPECT_FALSE(F::ConControl(QStringLiteral("012345-0\tCaño")));
    EXPECT_FALSE(F::ConControl(QString()));
    // NUL, other C0 controls, CR, LF, Ctrl-Z and DEL each mark the line as holding a control
    // character.
    for (const ushort control : {0x00, 0x01, 0x0A, 0x0D, 0x1A, 0x1F, 0x7F})
        EXPECT_TRUE(F::ConControl(QStringLiteral("012345-0") + QChar(control) + QStringLiteral("Caño"))) << control;
}

// A count is a number that fits an amount; one that does not is damaged, like "12X".
TEST(FormatoColector, CuentasQueNoCabenEnUnImporte)
{
    // Counts may use exponent notation in either case of "e". They are valid only while the amount
    // fits: 9.2E+14 does and 9.3E+14 or 1E+15 do not.
    const QString base = QStringLiteral("012345-007790001000011Tornillo hexa1TORN-000000100000000");
    const struct {
        const char* contado;   // 57-62
        const char* uds;       // 63-70
        bool valida;
        double cantidad;
        double cantidadUds;
    } casos[] = {
        {"12X   ", "00000000", false, 0, 0},
        {"1E+15 ", "00000000", false, 0, 0},
        {"9E+99 ", "00000000", false, 0, 0},
        {"000012", "9E+99   ", false, 0, 0},
        {"000012", "9.3E+14 ", false, 0, 0},   // just above the largest amount
        {"1E+03 ", "00000000", true, 1000, 0},
        {"1.5E2 ", "00000000", true, 150, 0},
        {"25E-1 ", "00000000", true, 2.5, 0},
        {"1e2   ", "1E+02   ", true, 100, 100},
        {"1E+14 ", "9.2E+14 ", true, 1e14, 9.2e14},
    };
    for (const auto& c : casos) {
        const F::Detalle d = F::CortaDetalle(base + QString::fromLatin1(c.contado) + QString::fromLatin1(c.uds));
        EXPECT_EQ(d.cuentasValidas(), c.valida) << c.contado << "/" << c.uds;
        // Amounts are compared only for valid counts, since an invalid one has no defined reading.
        if (c.valida) {
            EXPECT_EQ(d.cantidad(), Moneda::desdeDouble(c.cantidad)) << c.contado;
            EXPECT_EQ(d.cantidadUds(), Moneda::desdeDouble(c.cantidadUds)) << c.uds;
        }
    }
}

// The count field's point is the collector's decimal sign, never a thousands
// sign, whatever the workstation's settings; a negative count is told as such.
TEST(FormatoColector, LaCuentaLlevaElPuntoComoSignoDecimal)
{
    using C = F::Cuenta;
    // Point and comma both read as the decimal sign, so "1.000" is 1. A field with two separators,
    // of either kind, is not a number. Blanks read as 0, and a minus gives Negativa.
    const struct {
        const char* campo;
        C estado;
        double valor;
    } casos[] = {
        {"12.500", C::Valida, 12.5},  {"1.250 ", C::Valida, 1.25},   {"1.000 ", C::Valida, 1},
        {"012.50", C::Valida, 12.5},  {"12,500", C::Valida, 12.5},   {"  0.5 ", C::Valida, 0.5},
        {"000012", C::Valida, 12},    {"      ", C::Valida, 0},      {"1.250,5", C::NoNumero, 0},
        {"12.5.0", C::NoNumero, 0},   {"1,250.5", C::NoNumero, 0},   {"-5    ", C::Negativa, -5},
        {"-0.5  ", C::Negativa, -0.5},
    };
    // The default locale is saved so it can be restored at the end for the tests that follow.
    const QLocale antes;
    for (const QLocale& l : {QLocale(QLocale::Spanish, QLocale::Argentina), QLocale::c(),
                             QLocale(QLocale::English, QLocale::UnitedStates)}) {
        // Each case runs under Spanish, C and US English defaults, so the reading cannot depend on
        // the workstation's locale.
        QLocale::setDefault(l);
        for (const auto& c : casos) {
            const QString campo = QString::fromLatin1(c.campo);
            EXPECT_EQ(F::EstadoCuenta(campo), c.estado) << c.campo << " " << l.name().toStdString();
            // A negative count still has a value; only a field that is not a number has none.
            if (c.estado != C::NoNumero) {
                ASSERT_TRUE(F::LeeCuenta(campo).has_value()) << c.campo;
                EXPECT_EQ(*F::LeeCuenta(campo), Moneda::desdeDouble(c.valor)) << c.campo << " " << l.name().toStdString();
            }
            // As a line's counted fields.
            const F::Detalle d = F::CortaDetalle(QStringLiteral("012345-007790001000011Tornillo hexa1TORN-000000100000000")
                                                 + campo.leftJustified(6) + campo.leftJustified(8));
            EXPECT_EQ(d.cuentasValidas(), c.estado == C::Valida) << c.campo;
            if (c.estado == C::Valida) {
                EXPECT_EQ(d.cantidad(), Moneda::desdeDouble(c.valor)) << c.campo << " " << l.name().toStdString();
                EXPECT_EQ(d.cantidadUds(), Moneda::desdeDouble(c.valor)) << c.campo << " " << l.name().toStdString();
            }
        }
    }
    QLocale::setDefault(antes);
}

// The one rule by which the export warns and the import places: the bar code
// as written first, the box and unit codes only when no article carries it.
TEST(FormatoColector, ArticulosQueNombraUnCodigoDeBarras)
{
    // Each article's written bar code is what CodigoBarra would write for it: adhe1 gives
    // "07790004000042" and adhe2 its first bar code, "17790004000049". Its third value, the unit
    // code, matters only when nothing written matches.
    const F::Barras adhe1{QStringLiteral("ADHE-001"), QString(), QStringLiteral("7790004000042")};
    const F::Barras adhe2{QStringLiteral("ADHE-002"), QStringLiteral("17790004000049"), QStringLiteral("7790004000042")};
    const F::Barras mismo{QStringLiteral("ADHE-003"), QStringLiteral("7790004000042"), QString()};
    const F::Barras sinBarras{QStringLiteral("ADHE-004"), QString(), QString()};
    const F::Barras caja{QStringLiteral("ADHE-005"), QStringLiteral("111"), QStringLiteral("555")};
    const F::Barras otraCaja{QStringLiteral("ADHE-006"), QStringLiteral("333"), QStringLiteral("555")};
    const struct {
        const char* caso;
        QList<F::Barras> articulos;
        const char* barra;
        QStringList nombrados;
    } casos[] = {
        {"la escrita de uno, unidad del otro", {adhe1, adhe2}, "07790004000042", {"ADHE-001"}},
        {"la escrita sin ceros", {adhe1, adhe2}, "7790004000042", {"ADHE-001"}},
        {"la caja escrita del otro", {adhe2, adhe1}, "17790004000049", {"ADHE-002"}},
        {"la misma escrita en dos", {adhe1, mismo}, "07790004000042", {"ADHE-001", "ADHE-003"}},
        {"sin códigos: el propio código", {adhe1, sinBarras}, "00000000ADHE-004", {"ADHE-004"}},
        {"ninguna escrita: la unidad", {caja, adhe1}, "555", {"ADHE-005"}},
        {"ninguna escrita: la unidad de dos", {caja, otraCaja}, "00000000000555", {"ADHE-005", "ADHE-006"}},
        {"de ninguno", {adhe1, adhe2}, "99", {}},
        {"en blanco", {adhe1, adhe2}, "              ", {}},
    };
    // Bar codes match without their leading zeros, and the named articles come in the list's
    // order. A written match excludes any unit match, so adhe2 is left out in the first case;
    // blank or unknown codes name nothing.
    for (const auto& c : casos)
        EXPECT_EQ(F::ArticulosDeLaBarra(c.articulos, QString::fromLatin1(c.barra)), c.nombrados) << c.caso;
}
