/*
 * Checks the Spanish collation against the server's rules, first through its plain functions and
 * then installed on SQLite. Compara is tested on a table of pairs taken in both orders, Como as a
 * LIKE matcher with wildcards, sets, ranges, bracket escapes and ESCAPE, and both ignore case and
 * trailing blanks of the value. After Registra, a column declared with MODERN_SPANISH_CI_AS
 * compares, orders and keeps a unique key by those rules, and LIKE with and without ESCAPE follows
 * Como. Each SQLite test opens its own in-memory database in SetUp and closes it in TearDown.
 */
#include "platform/ColacionEspanol.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Only the sign of Compara is checked, so results are reduced to -1, 0 or 1; a result of 37
// becomes 1 and is matched against a table value of 1.
int Signo(int n)
{
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

struct CasoComparacion
{
    const char* a;
    const char* b;
    int esperado;
};

class ComparacionTest : public ::testing::TestWithParam<CasoComparacion>
{
};

// Each pair is run both ways: swapping the operands must negate the sign, so a row of -1 also
// proves the reverse gives 1, and a row of 0 proves the order does not matter.
TEST_P(ComparacionTest, ComparaComoElServidor)
{
    const CasoComparacion& c = GetParam();
    EXPECT_EQ(Signo(ColacionEspanol::Compara(QString::fromUtf8(c.a), QString::fromUtf8(c.b))), c.esperado)
        << c.a << " vs " << c.b;
    EXPECT_EQ(Signo(ColacionEspanol::Compara(QString::fromUtf8(c.b), QString::fromUtf8(c.a))), -c.esperado)
        << c.b << " vs " << c.a;
}

// In the last pair the texts first differ at the '5' against the '2', so the left one is greater
// and the expected sign is 1; "á" against "ab" giving -1 shows the accent weighs less than a
// letter that follows it.
INSTANTIATE_TEST_SUITE_P(
    Tabla, ComparacionTest,
    ::testing::Values(
        // Case never counts, for any letter.
        CasoComparacion{"ir", "IR", 0}, CasoComparacion{"año", "AÑO", 0}, CasoComparacion{"ñ", "Ñ", 0},
        CasoComparacion{"Álvarez", "álvarez", 0}, CasoComparacion{"ÉXITO", "éxito", 0},
        CasoComparacion{"PINGÜINO", "pingüino", 0}, CasoComparacion{"Çedilla", "çedilla", 0},
        // Accents do.
        CasoComparacion{"a", "á", -1}, CasoComparacion{"camion", "camión", -1}, CasoComparacion{"n", "ñ", -1},
        // Trailing blanks are ignored, leading ones are not.
        CasoComparacion{"IR", "IR  ", 0}, CasoComparacion{"UN  ", "un", 0}, CasoComparacion{"", "    ", 0},
        CasoComparacion{" IR", "IR", -1},
        // Spanish order: ñ after n and before o; accents sort next to their letter.
        CasoComparacion{"nz", "ña", -1}, CasoComparacion{"ñz", "oa", -1}, CasoComparacion{"cana", "caña", -1},
        CasoComparacion{"caña", "cano", 1}, CasoComparacion{"ál", "b", -1}, CasoComparacion{"á", "ab", -1},
        CasoComparacion{"z", "á", 1},
        // Digits and punctuation before letters; shorter prefix first.
        CasoComparacion{"1", "a", -1}, CasoComparacion{"-", "0", -1}, CasoComparacion{"AB", "ABC", -1},
        CasoComparacion{"000100000150X", "000100000120X", 1}));

TEST(ColacionEspanol, TextoNoUtf8NoRompeLaComparacion)
{
    // These bytes are not valid UTF-8, yet the overload taking pointers and lengths must still
    // tell them apart from "Ano" and find them equal to themselves.
    const char latin1[] = "A\xF1o";  // Latin-1 bytes, not UTF-8
    EXPECT_NE(ColacionEspanol::Compara(latin1, 3, "Ano", 3), 0);
    EXPECT_EQ(ColacionEspanol::Compara(latin1, 3, latin1, 3), 0);
}

struct CasoComo
{
    const char* texto;
    const char* patron;
    char escape;
    bool esperado;
};

class ComoTest : public ::testing::TestWithParam<CasoComo>
{
};

TEST_P(ComoTest, LikeDelServidor)
{
    const CasoComo& c = GetParam();
    // A zero escape in the table becomes a null QChar, which stands for a pattern with no ESCAPE
    // character.
    EXPECT_EQ(ColacionEspanol::Como(QString::fromUtf8(c.texto), QString::fromUtf8(c.patron),
                                    c.escape ? QChar(QLatin1Char(c.escape)) : QChar()),
              c.esperado)
        << c.texto << " LIKE " << c.patron;
}

INSTANTIATE_TEST_SUITE_P(
    Tabla, ComoTest,
    ::testing::Values(
        CasoComo{"EN COLECTORA|0001-X|1   ", "en colectora%", 0, true},
        CasoComo{"Caño de PVC", "%CAÑO%", 0, true}, CasoComo{"ÁNGEL", "ángel", 0, true},
        CasoComo{"angel", "ángel", 0, false}, CasoComo{"abc", "a_c", 0, true}, CasoComo{"ac", "a_c", 0, false},
        CasoComo{"añc", "a_c", 0, true}, CasoComo{"", "%", 0, true}, CasoComo{"", "_", 0, false},
        CasoComo{"abc", "%%%c", 0, true}, CasoComo{"abcbc", "%bc", 0, true}, CasoComo{"abcbd", "%bc", 0, false},
        // Sets, ranges and negation.
        CasoComo{"b1", "[abc]1", 0, true}, CasoComo{"d1", "[abc]1", 0, false}, CasoComo{"B1", "[a-c]1", 0, true},
        CasoComo{"d1", "[^abc]1", 0, true}, CasoComo{"a1", "[^abc]1", 0, false},
        CasoComo{"ñ", "[m-o]", 0, true}, CasoComo{"Ñ", "[ñ]", 0, true}, CasoComo{"x", "[a", 0, false},
        CasoComo{"[a", "[a", 0, true},
        // Escapes: brackets and ESCAPE.
        CasoComo{"10%", "10[%]", 0, true}, CasoComo{"100", "10[%]", 0, false}, CasoComo{"A_B", "A[_]B", 0, true},
        CasoComo{"AXB", "A[_]B", 0, false}, CasoComo{"50%", "50!%", '!', true}, CasoComo{"500", "50!%", '!', false},
        CasoComo{"a!b", "a!!b", '!', true},
        // Trailing blanks of the value are ignored, those of the pattern are not.
        CasoComo{"IR  ", "IR", 0, true}, CasoComo{"IR", "IR ", 0, false}, CasoComo{"IR  ", "IR ", 0, true}));

class ColacionSqliteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh in-memory database per test keeps tables from one test out of the next; Registra
        // must succeed before any statement names the collation or uses LIKE.
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        ASSERT_TRUE(ColacionEspanol::Registra(db));
    }
    void TearDown() override { sqlite3_close(db); }

    // Returns the first column of the first row, or -1 when no row comes back; a failed prepare is
    // recorded as a failure and leaves st null, and finalizing a null statement does nothing.
    long long Entero(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        long long r = -1;
        if (st && sqlite3_step(st) == SQLITE_ROW)
            r = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return r;
    }

    sqlite3* db = nullptr;
};

TEST_F(ColacionSqliteTest, ColumnaConLaColacionComparaYOrdena)
{
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE t (c VARCHAR(10) COLLATE MODERN_SPANISH_CI_AS);"
                           "INSERT INTO t VALUES ('oso'),('Ñandú'),('nube'),('IR  '),('árbol'),('Zorro');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The stored 'IR  ' equals 'ir' because case and trailing blanks are ignored, while 'arbol'
    // finds nothing because the accent of 'árbol' counts.
    EXPECT_EQ(Entero("SELECT COUNT(*) FROM t WHERE c = 'ir'"), 1);
    EXPECT_EQ(Entero("SELECT COUNT(*) FROM t WHERE c = 'ÑANDÚ'"), 1);
    EXPECT_EQ(Entero("SELECT COUNT(*) FROM t WHERE c = 'arbol'"), 0);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT c FROM t ORDER BY c", -1, &st, nullptr), SQLITE_OK);
    QStringList orden;
    while (sqlite3_step(st) == SQLITE_ROW)
        orden << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))).trimmed();
    sqlite3_finalize(st);
    // 'árbol' sorts with the a's, IR falls before nube since case is ignored, Ñandú comes after
    // nube and before oso, and Zorro comes last.
    EXPECT_EQ(orden, (QStringList{"árbol", "IR", "nube", "Ñandú", "oso", "Zorro"}));
}

TEST_F(ColacionSqliteTest, LikeReemplazadoConSusTresFormas)
{
    EXPECT_EQ(Entero("SELECT 'CAÑO' LIKE 'caño'"), 1);
    EXPECT_EQ(Entero("SELECT 'a%b' LIKE 'a[%]b'"), 1);
    EXPECT_EQ(Entero("SELECT 'a_b' LIKE 'a#_b' ESCAPE '#'"), 1);
    EXPECT_EQ(Entero("SELECT 'axb' LIKE 'a#_b' ESCAPE '#'"), 0);
    EXPECT_EQ(Entero("SELECT 'ÁRBOL' NOT LIKE 'arbol'"), 1);
    // A NULL operand gives NULL, not 0.
    EXPECT_EQ(Entero("SELECT (NULL LIKE 'a') IS NULL"), 1);
    sqlite3_stmt* st = nullptr;
    // An ESCAPE of two characters still prepares; the error only shows up when the statement is
    // stepped.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT 'a' LIKE 'a' ESCAPE 'xy'", -1, &st, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(st), SQLITE_ERROR);
    sqlite3_finalize(st);
}

TEST_F(ColacionSqliteTest, IndiceUnicoConLaColacionTomaIgualesMayusculasYBlancos)
{
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE k (c CHAR(4) COLLATE MODERN_SPANISH_CI_AS PRIMARY KEY);"
                           "INSERT INTO k VALUES ('UN  ');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // 'un' equals the stored 'UN  ' under the collation, so the insert breaks the primary key.
    EXPECT_NE(sqlite3_exec(db, "INSERT INTO k VALUES ('un')", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_extended_errcode(db), SQLITE_CONSTRAINT_PRIMARYKEY);
}

} // namespace
