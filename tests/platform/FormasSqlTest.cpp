// The literal scanner behind the embedded road's prepared statements: for each
// statement, the shape and the values lifted out of it, or the refusal. A value
// lifted wrongly would be bound silently in place of what the text says.
#include "platform/FormasSql.h"

#include <gtest/gtest.h>

using namespace formas_sql;

namespace {

// Values as a line: T'text' (the text as bound), E12 (whole), R2.5 (real).
QString describe(const QList<Literal>& valores)
{
    QStringList r;
    for (const Literal& v : valores) {
        if (v.tipo == Literal::Texto)
            r << u'T' + (u'\'' + QString::fromUtf8(v.texto) + u'\'');
        else if (v.tipo == Literal::Entero)
            r << u'E' + QString::number(v.entero);
        else
            r << u'R' + QString::number(v.real, 'g', 17);
    }
    return r.join(u' ');
}

QString describe(const TextosDeConsulta& textos)
{
    QStringList r;
    for (const QByteArrayView& v : textos.vistas)
        r << u'\'' + QString::fromUtf8(v) + u'\'';
    return r.join(u' ');
}

// As read from a batch: T'text as written' (* when it holds doubled quotes), E…, R….
QString describe(const QList<ValorRapido>& valores)
{
    QStringList r;
    for (const ValorRapido& v : valores) {
        const QChar tipo = v.tipo == Literal::Texto ? u'T' : v.tipo == Literal::Entero ? u'E' : u'R';
        r << (v.tipo == Literal::Texto ? tipo + (u'\'' + v.texto.toString() + u'\'') : tipo + v.texto.toString())
                + (v.doble ? QStringLiteral("*") : QString());
    }
    return r.join(u' ');
}

// The key's marks made readable.
QString marcas(QString clave)
{
    return clave.replace(u'\x01', QStringLiteral("{T}"))
        .replace(u'\x02', QStringLiteral("{E}"))
        .replace(u'\x03', QStringLiteral("{R}"));
}

struct Caso {
    const char* sql;
    const char* forma;     // nullptr: refused
    const char* valores;
};

TEST(FormasSql, InsertDeUnaTraduccion)
{
    const Caso casos[] = {
        {"INSERT INTO t (a, b) VALUES ('x', 5)", "INSERT INTO t (a, b) VALUES (?, ?)", "T'x' E5"},
        {"insert into t values (1)", "insert into t values (?)", "E1"},
        // quotes doubled, a text of one quote, empty texts
        {"INSERT INTO t (a) VALUES ('O''Brien')", "INSERT INTO t (a) VALUES (?)", "T'O'Brien'"},
        {"INSERT INTO t (a, b) VALUES ('''', '')", "INSERT INTO t (a, b) VALUES (?, ?)", "T''' T''"},
        {"INSERT INTO t (a, b) VALUES ('', '''x''')", "INSERT INTO t (a, b) VALUES (?, ?)", "T'' T''x''"},
        // a prefix stays in the shape (SQLite would not prepare it: run as written)
        {"INSERT INTO t (a) VALUES (N'año')", "INSERT INTO t (a) VALUES (N?)", "T'año'"},
        // names, bracketed or double-quoted, are never values, whatever they hold
        {"INSERT INTO [t x] ([a'b], \"c'd\", e1) VALUES ('v', 2)", "INSERT INTO [t x] ([a'b], \"c'd\", e1) VALUES (?, ?)",
         "T'v' E2"},
        {"INSERT INTO \"t\"\"q\" (a) VALUES ('v')", "INSERT INTO \"t\"\"q\" (a) VALUES (?)", "T'v'"},
        {"INSERT INTO [t]]x] (a) VALUES ('v')", "INSERT INTO [t]]x] (a) VALUES (?)", "T'v'"},
        {"INSERT INTO [t (a) VALUES (1)", nullptr, ""},
        // comments refuse; the same marks inside a text are text
        {"INSERT INTO t (a) VALUES (1) -- nota", nullptr, ""},
        {"INSERT INTO t (a) VALUES (/* nota */ 1)", nullptr, ""},
        {"INSERT INTO t (a, b) VALUES ('a -- b', '/* c */')", "INSERT INTO t (a, b) VALUES (?, ?)",
         "T'a -- b' T'/* c */'"},
        // numbers: exponents, hex, a bare point and too many digits refuse
        {"INSERT INTO t (a) VALUES (1e5)", nullptr, ""},
        {"INSERT INTO t (a) VALUES (1.5E-3)", nullptr, ""},
        {"INSERT INTO t (a) VALUES (0x1F)", nullptr, ""},
        {"INSERT INTO t (a) VALUES (.5)", nullptr, ""},
        {"INSERT INTO t (a) VALUES (1.2.3)", nullptr, ""},
        {"INSERT INTO t (a) VALUES (1234567890123456789)", nullptr, ""},
        {"INSERT INTO t (a, b, c) VALUES (123456789012345678, 0.0001, 7.)", "INSERT INTO t (a, b, c) VALUES (?, ?, ?)",
         "E123456789012345678 R0.0001 R7"},
        // the sign stays in the shape, the number is the value
        {"INSERT INTO t (a, b) VALUES (-5, -2.5)", "INSERT INTO t (a, b) VALUES (-?, -?)", "E5 R2.5"},
        {"INSERT INTO t (a, b) VALUES (NULL, 'x')", "INSERT INTO t (a, b) VALUES (NULL, ?)", "T'x'"},
        {"INSERT INTO t (a) VALUES (NULL)", nullptr, ""},
        // keywords inside texts are text
        {"INSERT INTO t (a) VALUES ('SELECT 1; VALUES (2) RETURNING x')", "INSERT INTO t (a) VALUES (?)",
         "T'SELECT 1; VALUES (2) RETURNING x'"},
        {"INSERT INTO t (a) SELECT 'VALUES (1)'", nullptr, ""},
        {"INSERT INTO t (a) VALUES ((SELECT 1))", nullptr, ""},
        {"INSERT INTO t (a) VALUES (1) RETURNING a", nullptr, ""},
        // ";" in a text, a closing ";", a second statement
        {"INSERT INTO t (a) VALUES ('a;b')", "INSERT INTO t (a) VALUES (?)", "T'a;b'"},
        {"INSERT INTO t (a) VALUES (1);  \r\n", "INSERT INTO t (a) VALUES (?)", "E1"},
        {"INSERT INTO t (a) VALUES (1); INSERT INTO t (a) VALUES (2)", nullptr, ""},
        // parameters and variables refuse; in a text they are text
        {"INSERT INTO t (a) VALUES (?)", nullptr, ""},
        {"INSERT INTO t (a) VALUES (:a)", nullptr, ""},
        {"INSERT INTO t (a) VALUES (@a)", nullptr, ""},
        {"INSERT INTO t (a) VALUES ($a)", nullptr, ""},
        {"INSERT INTO t (a) VALUES ('? :a @a $a')", "INSERT INTO t (a) VALUES (?)", "T'? :a @a $a'"},
        // unterminated text, other statements
        {"INSERT INTO t (a) VALUES ('x)", nullptr, ""},
        {"UPDATE t SET a = 'x'", nullptr, ""},
        // calls and several rows keep their shape around the values
        {"INSERT INTO t (a, b) VALUES (vm_fecha('2026-12-14', 120), upper('x'))",
         "INSERT INTO t (a, b) VALUES (vm_fecha(?, ?), upper(?))", "T'2026-12-14' E120 T'x'"},
        {"INSERT INTO t (a) VALUES (1), (2)", "INSERT INTO t (a) VALUES (?), (?)", "E1 E2"},
        {"INSERT INTO t (a) VALUES ('a' || 'b')", "INSERT INTO t (a) VALUES (? || ?)", "T'a' T'b'"},
        {"INSERT INTO t (a) VALUES (1abc)", nullptr, ""},
    };
    for (const Caso& c : casos) {
        QByteArray forma;
        QList<Literal> valores;
        const bool ok = FormaDeInsert(QByteArray(c.sql), forma, valores);
        SCOPED_TRACE(c.sql);
        ASSERT_EQ(ok, c.forma != nullptr);
        if (!ok)
            continue;
        EXPECT_EQ(forma, QByteArray(c.forma));
        EXPECT_EQ(describe(valores), QString::fromUtf8(c.valores));
    }
}

TEST(FormasSql, ConsultaYActualizacion)
{
    struct CasoTextos {
        bool esConsulta;
        const char* sql;
        const char* forma;   // nullptr: refused
        const char* textos;
    } casos[] = {
        {true, "SELECT * FROM t WHERE a = 'x'", "SELECT * FROM t WHERE a = ?", "'x'"},
        // the select list keeps its texts (the column names must not change); a
        // FROM inside parentheses does not count
        {true, "SELECT 'k' AS c, (SELECT MAX(b) FROM u WHERE c = 'z') AS m FROM t WHERE d = 'w'",
         "SELECT 'k' AS c, (SELECT MAX(b) FROM u WHERE c = 'z') AS m FROM t WHERE d = ?", "'w'"},
        {true, "SELECT 'FROM' AS k FROM t WHERE a = 'FROM x'", "SELECT 'FROM' AS k FROM t WHERE a = ?", "'FROM x'"},
        // quotes doubled are undone, an empty text is a text
        {true, "SELECT a FROM t WHERE b = 'O''Brien' AND c = ''", "SELECT a FROM t WHERE b = ? AND c = ?",
         "'O'Brien' ''"},
        {true, "SELECT a FROM t WHERE b = N'año'", "SELECT a FROM t WHERE b = N?", "'año'"},
        {true, "SELECT [a'b] FROM [t] WHERE \"c'd\" = 'x' AND [e] IN ('1', '2')",
         "SELECT [a'b] FROM [t] WHERE \"c'd\" = ? AND [e] IN (?, ?)", "'x' '1' '2'"},
        {true, "SELECT [a]]b] FROM t WHERE c = 'x'", "SELECT [a]]b] FROM t WHERE c = ?", "'x'"},
        // a text right after AS is a name: refused
        {true, "SELECT * FROM (SELECT a AS 'x' FROM t) s", nullptr, ""},
        {true, "SELECT * FROM t WHERE a = 'x' -- nota", nullptr, ""},
        {true, "SELECT * FROM t /* nota */ WHERE a = 'x'", nullptr, ""},
        {true, "SELECT * FROM t WHERE a = '-- x /* y'", "SELECT * FROM t WHERE a = ?", "'-- x /* y'"},
        {true, "SELECT * FROM t WHERE a = 'a;b';\n", "SELECT * FROM t WHERE a = ?", "'a;b'"},
        {true, "SELECT * FROM t WHERE a = 'x'; SELECT 1", nullptr, ""},
        // numbers are never lifted from a query
        {true, "SELECT * FROM t WHERE a = -5 AND b = 1e5 LIMIT 10", "SELECT * FROM t WHERE a = -5 AND b = 1e5 LIMIT 10",
         ""},
        {true, "SELECT * FROM t WHERE a = ?", nullptr, ""},
        {true, "SELECT * FROM t WHERE a = @a", nullptr, ""},
        {true, "SELECT 'x'", nullptr, ""},
        {true, "SELECTa FROM t", nullptr, ""},
        {true, "SELECT * FROM t WHERE a = 'x", nullptr, ""},
        {true, "UPDATE t SET a = 'x'", nullptr, ""},
        // an UPDATE lifts all its texts; without any it is refused
        {false, "UPDATE t SET a = 'x', b = 'it''s' WHERE c = 'y'", "UPDATE t SET a = ?, b = ? WHERE c = ?",
         "'x' 'it's' 'y'"},
        {false, "UPDATE t SET a = 1 WHERE b = 2", nullptr, ""},
        {false, "UPDATE [t] SET [a'] = 'v;w' WHERE b = '-- c'", "UPDATE [t] SET [a'] = ? WHERE b = ?", "'v;w' '-- c'"},
        {false, "UPDATE t SET a = 'x' -- nota", nullptr, ""},
        {false, "SELECT * FROM t WHERE a = 'x'", nullptr, ""},
    };
    for (const CasoTextos& c : casos) {
        QByteArray forma;
        TextosDeConsulta textos;
        const QByteArray sql(c.sql);
        const bool ok = FormaConTextos(sql, forma, textos, c.esConsulta);
        SCOPED_TRACE(c.sql);
        ASSERT_EQ(ok, c.forma != nullptr);
        if (!ok)
            continue;
        EXPECT_EQ(forma, QByteArray(c.forma));
        EXPECT_EQ(describe(textos), QString::fromUtf8(c.textos));
    }
}

// Two queries of one shape are equal in their texts only when every text is.
TEST(FormasSql, TextosIgualesSoloSiTodosLoSon)
{
    const QByteArray a("SELECT * FROM t WHERE a = 'x' AND b = 'y'");
    const QByteArray b("SELECT * FROM t WHERE a = 'x' AND b = 'z'");
    const QByteArray c("SELECT * FROM t WHERE a = 'x' AND b = 'y'");
    QByteArray fa, fb, fc;
    TextosDeConsulta ta, tb, tc;
    ASSERT_TRUE(FormaDeConsulta(a, fa, ta));
    ASSERT_TRUE(FormaDeConsulta(b, fb, tb));
    ASSERT_TRUE(FormaDeConsulta(c, fc, tc));
    EXPECT_EQ(fa, fb);
    EXPECT_FALSE(ta == tb);
    EXPECT_TRUE(ta == tc);
}

TEST(FormasSql, InsertLeidoDelLote)
{
    struct CasoLote {
        const char* sql;
        const char* clave;   // nullptr: refused
        const char* valores;
        const char* resto;   // what follows the statement
    } casos[] = {
        {"INSERT INTO t (a, b) VALUES ('x', 5)", "INSERT INTO t (a, b) VALUES ({T}, {E})", "T'x' E5", ""},
        // texts as written: doubled quotes are marked to be undone at binding
        {"INSERT INTO t (a) VALUES ('O''Brien')", "INSERT INTO t (a) VALUES ({T})", "T'O''Brien'*", ""},
        {"INSERT INTO t (a, b) VALUES ('', '''')", "INSERT INTO t (a, b) VALUES ({T}, {T})", "T'' T''''*", ""},
        {"INSERT INTO t (a) VALUES (N'año')", "INSERT INTO t (a) VALUES (N{T})", "T'año'", ""},
        // brackets are names before VALUES, refused among the values
        {"INSERT INTO [t x] ([a b]) VALUES (1)", "INSERT INTO [t x] ([a b]) VALUES ({E})", "E1", ""},
        {"INSERT INTO t (a) VALUES ([b])", nullptr, "", ""},
        {"INSERT INTO t ([it's]) VALUES (1)", nullptr, "", ""},
        {"INSERT INTO t ([a-b]) VALUES (1)", nullptr, "", ""},
        // comments refuse; in a text they are text
        {"INSERT INTO t (a) VALUES (1 -- nota\n)", nullptr, "", ""},
        {"INSERT INTO t (a) VALUES (/* nota */ 1)", nullptr, "", ""},
        {"INSERT INTO t (a) VALUES ('-- x /* y')", "INSERT INTO t (a) VALUES ({T})", "T'-- x /* y'", ""},
        // numbers
        {"INSERT INTO t (a) VALUES (1e5)", nullptr, "", ""},
        {"INSERT INTO t (a) VALUES (0x1F)", nullptr, "", ""},
        {"INSERT INTO t (a) VALUES (.5)", nullptr, "", ""},
        {"INSERT INTO t (a) VALUES (1234567890123456789)", nullptr, "", ""},
        {"INSERT INTO t (a, b) VALUES (123456789012345678, 1.50)", "INSERT INTO t (a, b) VALUES ({E}, {R})",
         "E123456789012345678 R1.50", ""},
        {"INSERT INTO t (a, b) VALUES (-5, -2.5)", "INSERT INTO t (a, b) VALUES (-{E}, -{R})", "E5 R2.5", ""},
        {"INSERT INTO t (a, b) VALUES (NULL, 'x')", "INSERT INTO t (a, b) VALUES (NULL, {T})", "T'x'", ""},
        {"INSERT INTO t (a) VALUES (NULL)", nullptr, "", ""},
        // keywords inside texts are text; a text before VALUES refuses
        {"INSERT INTO t (a) VALUES ('SELECT 1; EXEC x')", "INSERT INTO t (a) VALUES ({T})", "T'SELECT 1; EXEC x'", ""},
        {"INSERT INTO t (a) SELECT 'VALUES (1)'", nullptr, "", ""},
        {"INSERT INTO t (a) VALUES ((SELECT 1))", nullptr, "", ""},
        {"INSERT INTO t (a) EXEC p", nullptr, "", ""},
        // ";" inside a text, a closing ";", the next statement
        {"INSERT INTO t (a) VALUES ('a;b'); INSERT INTO t (a) VALUES ('c')", "INSERT INTO t (a) VALUES ({T})",
         "T'a;b'", " INSERT INTO t (a) VALUES ('c')"},
        {"INSERT INTO t (a) VALUES (1)\r\nUPDATE u SET b = 2", "INSERT INTO t (a) VALUES ({E})", "E1",
         "\r\nUPDATE u SET b = 2"},
        // several rows, variables, operators it does not know
        {"INSERT INTO t (a) VALUES (1), (2)", nullptr, "", ""},
        {"INSERT INTO t (a) VALUES (@a)", nullptr, "", ""},
        {"INSERT INTO @t (a) VALUES (1)", nullptr, "", ""},
        {"INSERT INTO t (a) VALUES (1 % 2)", nullptr, "", ""},
        {"INSERT INTO t (a) VALUES ('x)", nullptr, "", ""},
        {"INSERT INTO t (a, b) VALUES ('a' + 'b', CONVERT(DATETIME, '2026-12-14 10:30:00', 120))",
         "INSERT INTO t (a, b) VALUES ({T} + {T}, CONVERT(DATETIME, {T}, {E}))", "T'a' T'b' T'2026-12-14 10:30:00' E120",
         ""},
        {"INSERT t (a) VALUES (1)", nullptr, "", ""},
    };
    for (const CasoLote& c : casos) {
        const QString t = QString::fromUtf8(c.sql);
        SCOPED_TRACE(c.sql);
        qsizetype fin = 0;
        QString clave;
        QList<ValorRapido> valores;
        qsizetype valoresEn = 0;
        const bool ok = InsertRapido(t, 0, fin, &clave, valores, &valoresEn);
        ASSERT_EQ(ok, c.clave != nullptr);
        if (!ok)
            continue;
        EXPECT_EQ(marcas(clave), QString::fromUtf8(c.clave));
        EXPECT_EQ(describe(valores), QString::fromUtf8(c.valores));
        EXPECT_EQ(t.mid(fin), QString::fromUtf8(c.resto));
        // Read again from where its values start, as the run does: the same values.
        qsizetype fin2 = 0;
        QList<ValorRapido> otra;
        ASSERT_TRUE(InsertRapido(t, 0, fin2, nullptr, otra, &valoresEn));
        EXPECT_EQ(fin2, fin);
        EXPECT_EQ(describe(otra), describe(valores));
    }
}

// A statement further into the batch is read from its own position.
TEST(FormasSql, InsertLeidoEnMedioDelLote)
{
    const QString t = QStringLiteral("INSERT INTO t (a) VALUES ('x');\nINSERT INTO t (a) VALUES ('y')");
    qsizetype fin = 0;
    QString clave;
    QList<ValorRapido> valores;
    ASSERT_TRUE(InsertRapido(t, 0, fin, &clave, valores));
    qsizetype i = fin;
    while (i < t.size() && esBlanco16(t[i]))
        ++i;
    QString clave2;
    ASSERT_TRUE(InsertRapido(t, i, fin, &clave2, valores));
    EXPECT_EQ(clave2, clave);
    EXPECT_EQ(describe(valores), QStringLiteral("T'y'"));
    EXPECT_EQ(fin, t.size());
}

// The values read from the batch against those lifted from the translation:
// equal only in kind and value, doubled quotes undone.
TEST(FormasSql, MismoValorDelLoteYDeLaTraduccion)
{
    const QString lote = QStringLiteral("INSERT INTO t (a, b, c, d) VALUES ('it''s', 5, 2.50, N'año')");
    qsizetype fin = 0;
    QString clave;
    QList<ValorRapido> leidos;
    ASSERT_TRUE(InsertRapido(lote, 0, fin, &clave, leidos));
    QByteArray forma;
    QList<Literal> traducidos;
    ASSERT_TRUE(FormaDeInsert(QByteArrayLiteral("INSERT INTO t (a, b, c, d) VALUES ('it''s', 5, 2.5, 'año')"), forma,
                              traducidos));
    ASSERT_EQ(leidos.size(), traducidos.size());
    for (int k = 0; k < leidos.size(); ++k)
        EXPECT_TRUE(MismoValor(leidos[k], traducidos[k])) << k;

    QList<Literal> otros;
    ASSERT_TRUE(FormaDeInsert(QByteArrayLiteral("INSERT INTO t (a, b, c, d) VALUES ('it''s ', '5', 2.51, 'ano')"),
                              forma, otros));
    for (int k = 0; k < leidos.size(); ++k)
        EXPECT_FALSE(MismoValor(leidos[k], otros[k])) << k;
}

TEST(FormasSql, LeeRealComoLoLeeQt)
{
    for (const char* t : {"1.5", "0.1", "2.50", "7.", "123456789.123456789", "0.0001",
                          "1234567890123456789012345678901234567890123456789012345678901234567890.5"}) {
        const QString s = QString::fromLatin1(t);
        EXPECT_EQ(LeeReal(s), s.toDouble()) << t;
    }
}

} // namespace
