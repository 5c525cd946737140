/*
 * Tests SqliteDialect, which rewrites SQL Server text into SQLite text. Traduce handles one
 * statement and returns empty text plus an error when it cannot. TraduceLote cuts a batch into
 * entries, typing transaction commands, IF and BEGIN ... END with nested entonces and sino lists,
 * and fails as a whole while naming the offending statement. The first constructor flag adds a
 * collation to function results compared with text; with the second false, constructs that need
 * the program's own functions are refused. AgregaRowid adds a rowid column to single-table
 * queries.
 */
#include "platform/SqliteDialect.h"

#include <gtest/gtest.h>

namespace {

// Collapses runs of whitespace so cases compare without regard to the spacing the translation
// leaves.
QString simple(const QString& s) { return s.simplified(); }

// Input text and expected result. In PropioDeSqlite, esperado is instead the text the error must
// name.
struct Caso {
    const char* entrada;
    const char* esperado;
};

// Also covered below: owner and database prefixes and lock hints are removed, DELETE and INSERT
// get FROM and INTO, and TRUNCATE becomes DELETE FROM. Brackets become double quotes,
// INFORMATION_SCHEMA.TABLES is renamed with an underscore and N prefixes are dropped. Quoted
// texts, LIKE patterns and comments are left alone.
class Traduccion : public ::testing::TestWithParam<Caso> {};

TEST_P(Traduccion, DaElTextoDeSqlite)
{
    const Caso c = GetParam();
    // No collation; the program's own functions are allowed.
    const SqliteDialect d(false, true);
    QString error;
    const QString r = d.Traduce(QString::fromUtf8(c.entrada), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(simple(r).toStdString(), simple(QString::fromUtf8(c.esperado)).toStdString()) << c.entrada;
}

// TOP n becomes LIMIT n at the end of its own SELECT, inside a subquery too. TOP 100 PERCENT is
// dropped, and a limited member of a UNION is wrapped as SELECT * FROM (...). LEN keeps ignoring
// trailing spaces through length(rtrim()). CONVERT to a text type without a length uses 30. MONEY
// rounds to 4 places and DECIMAL(18,2) to 2. + becomes || only when an operand is text, so numeric
// and unary + stay. LEFT as a function is rewritten, but LEFT JOIN is not.
INSTANTIATE_TEST_SUITE_P(
    Reglas, Traduccion,
    ::testing::Values(
        // Lock hints in any spacing and case.
        Caso{"SELECT * FROM T with(nolock) WHERE A = 1", "SELECT * FROM T WHERE A = 1"},
        Caso{"SELECT * FROM T  WITH ( NOLOCK )  WHERE A = 1", "SELECT * FROM T WHERE A = 1"},
        Caso{"SELECT * FROM T (NOLOCK) WHERE A = 1", "SELECT * FROM T WHERE A = 1"},
        Caso{"SELECT a.x FROM T a WITH (NOLOCK, INDEX(IX_T)) JOIN U b with(rowlock) ON a.x=b.x",
             "SELECT a.x FROM T a JOIN U b ON a.x=b.x"},
        // Row limits.
        Caso{"SELECT TOP 5 * FROM T WHERE A = 1", "SELECT * FROM T WHERE A = 1 LIMIT 5"},
        Caso{"select top 1 * from T order by B desc", "select * from T order by B desc LIMIT 1"},
        Caso{"SELECT TOP (3) a FROM T", "SELECT a FROM T LIMIT 3"},
        Caso{"SELECT DISTINCT TOP 2 a FROM T", "SELECT DISTINCT a FROM T LIMIT 2"},
        Caso{"SELECT     TOP 100 PERCENT IdFamilia, Descripcion FROM F ORDER BY IdFamilia",
             "SELECT IdFamilia, Descripcion FROM F ORDER BY IdFamilia"},
        Caso{"SELECT a FROM T WHERE a IN (SELECT TOP 1 b FROM U ORDER BY b DESC) AND c = 2",
             "SELECT a FROM T WHERE a IN (SELECT b FROM U ORDER BY b DESC LIMIT 1) AND c = 2"},
        Caso{"SELECT TOP 2 a FROM T UNION SELECT b FROM U",
             "SELECT * FROM (SELECT a FROM T LIMIT 2) UNION SELECT b FROM U"},
        Caso{"SELECT a FROM T UNION ALL SELECT TOP 1 b FROM U ORDER BY 1",
             "SELECT a FROM T UNION ALL SELECT * FROM (SELECT b FROM U LIMIT 1) ORDER BY 1"},
        // Functions.
        Caso{"SELECT ISNULL(a, 0) FROM T", "SELECT IFNULL(a, 0) FROM T"},
        Caso{"select  getDate() as fecha", "select datetime('now','localtime') as fecha"},
        Caso{"SELECT SUBSTRING(IDCOMPROBANTE,1,4) AS S FROM T", "SELECT substr(IDCOMPROBANTE,1,4) AS S FROM T"},
        Caso{"SELECT LEN(a) FROM T", "SELECT length(rtrim(a)) FROM T"},
        Caso{"WHERE Len(LTrim(RTrim(a.Id))) < Len(b.Id)", "WHERE length(rtrim(LTrim(RTrim(a.Id)))) < length(rtrim(b.Id))"},
        Caso{"SELECT CONVERT(NVARCHAR, FECHA, 103) FROM T", "SELECT vm_convertir(FECHA, 103, 30, 0) FROM T"},
        Caso{"SELECT CONVERT(VARCHAR(10), FECHA, 103) FROM T", "SELECT vm_convertir(FECHA, 103, 10, 0) FROM T"},
        Caso{"SELECT CONVERT(INT, a) FROM T", "SELECT CAST(a AS INTEGER) FROM T"},
        Caso{"SELECT CHARINDEX('x', a) FROM T", "SELECT instr(a, 'x') FROM T"},
        Caso{"SELECT CAST(a AS MONEY), CAST(b AS DECIMAL(18,2)), CAST(c AS INT) FROM T",
             "SELECT ROUND(CAST(a AS REAL), 4), ROUND(CAST(b AS REAL), 2), CAST(c AS INTEGER) FROM T"},
        Caso{"SELECT CAST(a AS VARCHAR(10)), CAST(b AS DATETIME) FROM T",
             "SELECT vm_convertir(a, NULL, 10, 0), vm_fecha(b, NULL) FROM T"},
        Caso{"SELECT DATEADD(day, 1, f), DATEDIFF(month, a, b), YEAR(f), MONTH(f), DAY(f) FROM T",
             "SELECT DATEADD('day', 1, f), DATEDIFF('month', a, b), YEAR(f), MONTH(f), DAY(f) FROM T"},
        Caso{"SELECT UPPER(a), LOWER(b), RTRIM(c), LTRIM(d), ROUND(e, 2), ABS(f) FROM T",
             "SELECT UPPER(a), LOWER(b), RTRIM(c), LTRIM(d), ROUND(e, 2), ABS(f) FROM T"},
        Caso{"SELECT LEFT(a, 2), RIGHT(b, 3) FROM T LEFT JOIN U ON T.x = U.x",
             "SELECT vm_left(a, 2), vm_right(b, 3) FROM T LEFT JOIN U ON T.x = U.x"},
        // Text concatenation.
        Caso{"SELECT 'a' + b FROM T", "SELECT 'a' || b FROM T"},
        Caso{"SELECT b + 'a' + c FROM T", "SELECT b || 'a' || c FROM T"},
        Caso{"UPDATE C SET COMENTARIOS = rtrim(ltrim(substring(COMENTARIOS,1,80))) + ' ** SIN RECEPCION' WHERE TC = 'OC'",
             "UPDATE C SET COMENTARIOS = rtrim(ltrim(substr(COMENTARIOS,1,80))) || ' ** SIN RECEPCION' WHERE TC = 'OC'"},
        Caso{"SELECT RTRIM(a) + LTRIM(b) FROM T", "SELECT RTRIM(a) || LTRIM(b) FROM T"},
        Caso{"SELECT a + 1, b + c FROM T WHERE d = +2", "SELECT a + 1, b + c FROM T WHERE d = +2"},
        Caso{"SELECT CASE WHEN a = 1 THEN 'x' + b ELSE c + 1 END FROM T",
             "SELECT CASE WHEN a = 1 THEN 'x' || b ELSE c + 1 END FROM T"},
        // Statements and names.
        Caso{"DELETE T WHERE a = 1", "DELETE FROM T WHERE a = 1"},
        Caso{"DELETE FROM T WHERE a = 1", "DELETE FROM T WHERE a = 1"},
        Caso{"DELETE dbo.T WHERE a = 1", "DELETE FROM T WHERE a = 1"},
        Caso{"INSERT T (a) VALUES (1)", "INSERT INTO T (a) VALUES (1)"},
        Caso{"TRUNCATE TABLE dbo.AUX_X", "DELETE FROM AUX_X"},
        Caso{"SELECT * FROM dbo.T INNER JOIN Base.dbo.U ON T.a = U.a", "SELECT * FROM T INNER JOIN U ON T.a = U.a"},
        Caso{"SELECT [Nro Asiento] FROM [dbo].[Mi Tabla]", "SELECT \"Nro Asiento\" FROM \"Mi Tabla\""},
        Caso{"ALTER TABLE dbo.ART ADD PESO decimal(18,4) Null  CONSTRAINT DF_ART_PESO DEFAULT (0)",
             "ALTER TABLE ART ADD PESO decimal(18,4) Null CONSTRAINT DF_ART_PESO DEFAULT (0)"},
        Caso{"CREATE TABLE X (A INT, F DATETIME DEFAULT GETDATE())",
             "CREATE TABLE X (A INT, F DATETIME DEFAULT (datetime('now','localtime')))"},
        Caso{"SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES", "SELECT TABLE_NAME FROM INFORMATION_SCHEMA_TABLES"},
        Caso{"SELECT N'ñandú', 'O''Brien'", "SELECT 'ñandú', 'O''Brien'"},
        Caso{"SELECT @@IDENTITY", "SELECT last_insert_rowid()"},
        // Quoted texts, LIKE patterns and comments stay as they are.
        Caso{"SELECT 'TOP 5 with(nolock) + ISNULL(' AS x FROM T", "SELECT 'TOP 5 with(nolock) + ISNULL(' AS x FROM T"},
        Caso{"SELECT * FROM T WHERE a LIKE '[a]%' AND b LIKE '%[%]%' AND c LIKE '[_]x'",
             "SELECT * FROM T WHERE a LIKE '[a]%' AND b LIKE '%[%]%' AND c LIKE '[_]x'"},
        Caso{"SELECT a /* TOP 3 */ FROM T -- with(nolock)", "SELECT a /* TOP 3 */ FROM T -- with(nolock)"},
        Caso{"SELECT \"dbo\".x FROM T", "SELECT x FROM T"}));

// With the first flag, the text returned by substr and IFNULL gets the collation before it is
// compared with the literal.
TEST(SqliteDialect, ConColacionLosTextosDeFuncionesCompararanComoLasColumnas)
{
    const SqliteDialect d(true, true);
    EXPECT_EQ(d.Traduce("SELECT 1 FROM T WHERE SUBSTRING(a,1,1) = ' '").simplified(),
              QStringLiteral("SELECT 1 FROM T WHERE substr(a,1,1) COLLATE MODERN_SPANISH_CI_AS = ' '"));
    EXPECT_EQ(d.Traduce("SELECT 1 FROM T WHERE ISNULL(a,'') = 'x'").simplified(),
              QStringLiteral("SELECT 1 FROM T WHERE IFNULL(a,'') COLLATE MODERN_SPANISH_CI_AS = 'x'"));
}

TEST(SqliteDialect, UnLoteSeCortaEnSentenciasComoLoLeeElServidor)
{
    using S = SqliteDialect::Sentencia;
    const SqliteDialect d(false, true);
    // Seven statements in the source; SET NOCOUNT ON leaves no entry, so six remain. Breaks are
    // CR, blank lines and a semicolon, but the semicolon inside 'a;b' does not cut. The three-line
    // UPDATE stays one statement, and a line starting with SELECT continues INSERT INTO U (a).
    const auto r = d.TraduceLote(
        "SET NOCOUNT ON\rBEGIN TRANSACTION \r\r\rINSERT INTO T VALUES ('a;b')\rUPDATE T\r SET a = 2\r WHERE b = 1;"
        "DELETE T WHERE c = 3\rINSERT INTO U (a)\rSELECT a FROM T\rCOMMIT TRANSACTION\r");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.sentencias.size(), 6);
    // Transaction commands become typed entries rather than SQL.
    EXPECT_EQ(r.sentencias[0].tipo, S::Inicio);
    EXPECT_EQ(r.sentencias[1].sql, QStringLiteral("INSERT INTO T VALUES ('a;b')"));
    EXPECT_EQ(r.sentencias[2].sql.simplified(), QStringLiteral("UPDATE T SET a = 2 WHERE b = 1"));
    EXPECT_EQ(r.sentencias[3].sql, QStringLiteral("DELETE FROM T WHERE c = 3"));
    EXPECT_EQ(r.sentencias[4].sql.simplified(), QStringLiteral("INSERT INTO U (a) SELECT a FROM T"));
    EXPECT_EQ(r.sentencias[5].tipo, S::Confirma);
}

TEST(SqliteDialect, TransaccionesEnTodasSusFormas)
{
    using S = SqliteDialect::Sentencia;
    const SqliteDialect d(false, true);
    // TRAN or TRANSACTION, and a bare COMMIT, map to Inicio, Confirma and Deshace.
    const auto r = d.TraduceLote("BEGIN TRAN\nCOMMIT\nBEGIN TRANSACTION\nROLLBACK TRAN\nROLLBACK TRANSACTION");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.sentencias.size(), 5);
    EXPECT_EQ(r.sentencias[0].tipo, S::Inicio);
    EXPECT_EQ(r.sentencias[1].tipo, S::Confirma);
    EXPECT_EQ(r.sentencias[2].tipo, S::Inicio);
    EXPECT_EQ(r.sentencias[3].tipo, S::Deshace);
    EXPECT_EQ(r.sentencias[4].tipo, S::Deshace);
}

TEST(SqliteDialect, IfExistsEsUnPasoGuardado)
{
    using S = SqliteDialect::Sentencia;
    const SqliteDialect d(false, true);
    // The IF's condition becomes a query returning 1 or 0, with its lock hint removed, and the
    // guarded UPDATE goes to entonces.
    const auto r = d.TraduceLote(
        "if exists(select * from c_mv_cpte  with(nolock)  where TC='OC' and fecharecepcion is null)  "
        "UPDATE c_mv_cpte set FechaRecepcion='2026-12-01' where TC='OC'");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.sentencias.size(), 1);
    const S& s = r.sentencias[0];
    EXPECT_EQ(s.tipo, S::Si);
    EXPECT_EQ(s.sql.simplified(),
              QStringLiteral("SELECT CASE WHEN exists(select * from c_mv_cpte where TC='OC' and fecharecepcion is "
                             "null) THEN 1 ELSE 0 END"));
    ASSERT_EQ(s.entonces.size(), 1);
    EXPECT_TRUE(s.entonces[0].sql.startsWith(QStringLiteral("UPDATE c_mv_cpte")));
    EXPECT_TRUE(s.sino.isEmpty());

    // With ELSE, the second branch fills sino. The INSERT after it becomes a second top-level
    // entry, not part of the ELSE.
    const auto r2 = d.TraduceLote("IF NOT EXISTS (SELECT 1 FROM T WHERE a = 1) INSERT INTO T VALUES (1) "
                                  "ELSE UPDATE T SET b = b + 1 WHERE a = 1\nINSERT INTO U VALUES (2)");
    ASSERT_TRUE(r2.ok()) << r2.error.toStdString();
    ASSERT_EQ(r2.sentencias.size(), 2);
    EXPECT_EQ(r2.sentencias[0].entonces.size(), 1);
    ASSERT_EQ(r2.sentencias[0].sino.size(), 1);
    EXPECT_TRUE(r2.sentencias[0].sino[0].sql.startsWith(QStringLiteral("UPDATE T")));
    EXPECT_EQ(r2.sentencias[1].sql, QStringLiteral("INSERT INTO U VALUES (2)"));
}

TEST(SqliteDialect, BloqueBeginEndBajoUnIf)
{
    using S = SqliteDialect::Sentencia;
    const SqliteDialect d(false, true);
    // The CASE ... END inside the UPDATE does not close the block; the following END does. So the
    // block holds UPDATE and DELETE, and the INSERT after it is top level.
    const auto r = d.TraduceLote("IF (SELECT COUNT(*) FROM T) > 0 BEGIN UPDATE T SET a = CASE WHEN b = 1 THEN 2 "
                                 "ELSE 3 END DELETE T WHERE a = 9 END INSERT INTO U VALUES (1)");
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.sentencias.size(), 2);
    ASSERT_EQ(r.sentencias[0].entonces.size(), 1);
    const S& bloque = r.sentencias[0].entonces[0];
    EXPECT_EQ(bloque.tipo, S::Bloque);
    ASSERT_EQ(bloque.entonces.size(), 2);
    EXPECT_EQ(bloque.entonces[1].sql, QStringLiteral("DELETE FROM T WHERE a = 9"));
}

TEST(SqliteDialect, LoQueNoSePuedeTraducirDaUnErrorQueNombraLaSentencia)
{
    const SqliteDialect d(false, true);
    // One untranslatable statement fails the whole batch. No entries come back, not even for the
    // INSERT before it.
    const auto r = d.TraduceLote("INSERT INTO T VALUES (1)\nDECLARE @x INT\nSELECT @x");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.sentencias.isEmpty());
    EXPECT_TRUE(r.sentenciaConError.contains(QStringLiteral("DECLARE @x INT"))) << r.sentenciaConError.toStdString();

    // Each is refused alone: TOP 10 PERCENT (unlike 100), WITH TIES, an unclosed quote or
    // parenthesis, EXEC and CONVERT to XML.
    for (const char* s : {"SELECT TOP 10 PERCENT * FROM T", "SELECT TOP 5 WITH TIES * FROM T ORDER BY a",
                          "SELECT 'sin cerrar FROM T", "SELECT (a FROM T", "EXEC sp_algo 1",
                          "SELECT CONVERT(XML, a) FROM T"}) {
        QString error;
        EXPECT_TRUE(d.Traduce(s, &error).isEmpty()) << s;
        EXPECT_FALSE(error.isEmpty()) << s;
    }
}

TEST(SqliteDialect, SinLasFuncionesPropiasRechazaLoQueLasNecesita)
{
    // Without the program's own functions, DATEADD is refused. Rewrites that need none still
    // apply: IFNULL, LIMIT and dropping the hint.
    const SqliteDialect d(false, false);
    QString error;
    EXPECT_TRUE(d.Traduce("SELECT DATEADD(day, 1, f) FROM T", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(d.Traduce("SELECT TOP 1 ISNULL(a,0) FROM T with(nolock)", &error).simplified(),
              QStringLiteral("SELECT IFNULL(a,0) FROM T LIMIT 1"));
}

// SQLite's own SQL in the program's text: refused with a reason that names it, so the
// statement fails where it is written instead of running only on the embedded database.
class PropioDeSqlite : public ::testing::TestWithParam<Caso> {};

TEST_P(PropioDeSqlite, SeRechazaNombrandoLoQueEsDeSqlite)
{
    const Caso c = GetParam();
    const SqliteDialect d;
    // The accepted INSERT comes first, so the error must point at the second statement, by its
    // simplified text.
    const auto r = d.TraduceLote(QStringLiteral("INSERT INTO U VALUES (1)\r") + QString::fromUtf8(c.entrada));
    EXPECT_FALSE(r.ok()) << c.entrada;
    EXPECT_TRUE(r.sentencias.isEmpty());
    // The error text is matched regardless of case.
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.esperado), Qt::CaseInsensitive)) << r.error.toStdString();
    EXPECT_EQ(r.sentenciaConError, QString::fromUtf8(c.entrada).simplified());

    // A test's fixture may write it on purpose, saying so.
    const SqliteDialect::AdmiteSqlite admite;
    EXPECT_TRUE(d.TraduceLote(QString::fromUtf8(c.entrada)).ok()) << c.entrada;
}

// Each case pairs a SQLite-only construct with the name its error must contain: SQLite functions,
// true and false used as values, and ADD COLUMN.
INSTANTIATE_TEST_SUITE_P(
    Lista, PropioDeSqlite,
    ::testing::Values(Caso{"SELECT a FROM T WHERE f > date('now')", "date()"},
                      Caso{"SELECT datetime(f, '+1 day') FROM T", "datetime()"},
                      Caso{"SELECT strftime('%Y', f) FROM T", "strftime()"},
                      Caso{"SELECT IFNULL(a, 0) FROM T", "ifnull()"},
                      Caso{"UPDATE T SET a = substr(a, 1, 2)", "substr()"},
                      Caso{"SELECT a FROM T WHERE length(a) > 2", "length()"},
                      Caso{"SELECT group_concat(a) FROM T", "group_concat()"},
                      Caso{"SELECT last_insert_rowid() AS ID", "last_insert_rowid()"},
                      Caso{"SELECT instr(a, '-') FROM T", "instr()"},
                      Caso{"SELECT printf('%05d', a) FROM T", "printf()"},
                      Caso{"SELECT a FROM T WHERE activo = true", "true"},
                      Caso{"SELECT a FROM T WHERE activo IS NOT FALSE", "false"},
                      Caso{"UPDATE T SET b = CASE WHEN a = 1 THEN TRUE ELSE 0 END", "true"},
                      Caso{"ALTER TABLE T ADD COLUMN PESO DECIMAL(18,4)", "ADD COLUMN"}));

TEST(SqliteDialect, LoQueSeParecePeroEsDeSqlServerPasa)
{
    const SqliteDialect d(false, true);
    // Server text that resembles SQLite's. It covers the same names owner-qualified, bracketed or
    // double-quoted, SQLite words inside a string or comment, ADD without COLUMN, and DATE and
    // TIME types. Each must translate without error.
    for (const char* s :
         {"SELECT LEN(a), SUBSTRING(a, 1, 2), CHARINDEX('-', a), ISNULL(b, 0), GETDATE() FROM T",
          "SELECT CONVERT(VARCHAR(10), f, 103), CAST(f AS DATE), CONVERT(DATETIME, a, 103) FROM T",
          "SELECT dbo.length(a), [length], [true] FROM T WHERE \"Nro Asiento\" = 1 AND T.\"true\" = 0",
          "SELECT a FROM T WHERE b = 'date(''now'') = true' -- ifnull(a, 0)",
          "ALTER TABLE dbo.ART ADD PESO decimal(18,4) Null CONSTRAINT DF_ART_PESO DEFAULT (0)",
          "CREATE TABLE X (F DATETIME DEFAULT GETDATE(), D DATE, H TIME(7))", "SELECT @@IDENTITY AS ID"}) {
        QString error;
        EXPECT_FALSE(d.Traduce(QString::fromUtf8(s), &error).isEmpty()) << s;
        EXPECT_TRUE(error.isEmpty()) << s << ": " << error.toStdString();
    }
}

TEST(SqliteDialect, LoQueLaTraduccionEscribeNoSeRechaza)
{
    // The translation gives SQLite's ifnull and substr; a query of its own is read again
    // to carry row ids.
    const SqliteDialect d(false, true);
    const QString traducida = d.Traduce("SELECT ISNULL(a, 0), SUBSTRING(b, 1, 2) FROM T WHERE LEN(b) > 1");
    ASSERT_TRUE(traducida.contains(QStringLiteral("IFNULL"))) << traducida.toStdString();
    // AgregaRowid receives already translated text containing IFNULL and must still accept it.
    EXPECT_FALSE(SqliteDialect::AgregaRowid(traducida, "r", nullptr).isEmpty());
}

TEST(SqliteDialect, AgregaRowidSoloAConsultasDeUnaTabla)
{
    QString tabla;
    // For a single table, the rowid is added after the select list under the given alias, and the
    // table name goes to the out parameter.
    EXPECT_EQ(SqliteDialect::AgregaRowid("SELECT * FROM T WHERE a = 1", "r", &tabla).simplified(),
              QStringLiteral("SELECT *, rowid AS \"r\" FROM T WHERE a = 1"));
    EXPECT_EQ(tabla, QStringLiteral("T"));
    // Joins, comma lists and GROUP BY give an empty result.
    EXPECT_TRUE(SqliteDialect::AgregaRowid("SELECT * FROM T JOIN U ON T.a = U.a", "r", &tabla).isEmpty());
    EXPECT_TRUE(SqliteDialect::AgregaRowid("SELECT * FROM T, U", "r", &tabla).isEmpty());
    EXPECT_TRUE(SqliteDialect::AgregaRowid("SELECT a, COUNT(*) FROM T GROUP BY a", "r", &tabla).isEmpty());
    // A join inside a WHERE subquery does not count, because the outer query still reads one
    // table.
    EXPECT_FALSE(SqliteDialect::AgregaRowid("SELECT * FROM T WHERE a IN (SELECT b FROM U JOIN V ON 1=1)", "r", &tabla)
                     .isEmpty());
}

// The table an updatable recordset writes to, read from the SELECT as the program
// wrote it: the whole name, owner and database included, each part without brackets.
TEST(SqliteDialect, AgregaRowidDaLaTablaConSuPropietario)
{
    // The last case has spaces around the dot and an alias after the name, and still yields dbo.T.
    const struct {
        const char* consulta;
        const char* tabla;
    } casos[] = {
        {"SELECT * FROM T", "T"},
        {"SELECT * FROM dbo.T", "dbo.T"},
        {"SELECT * FROM [dbo].[T] WHERE a = 1", "dbo.T"},
        {"SELECT * FROM Base.dbo.T", "Base.dbo.T"},
        {"SELECT a FROM dbo.T WITH (NOLOCK) WHERE a = 1", "dbo.T"},
        {"SELECT a FROM [T] WITH (NOLOCK)", "T"},
        {"SELECT a FROM dbo . T x", "dbo.T"},
    };
    for (const auto& c : casos) {
        QString tabla;
        EXPECT_FALSE(SqliteDialect::AgregaRowid(QString::fromUtf8(c.consulta), "r", &tabla).isEmpty()) << c.consulta;
        EXPECT_EQ(tabla.toStdString(), c.tabla) << c.consulta;
    }
}

} // namespace

namespace {

// Every cut of real statements either translates or is refused with a reason: never a crash.
TEST(SqliteDialect, TextosCortadosEnCualquierPuntoNoRompenNada)
{
    // A batch mixing most rules: hints, TOP in an IF and in a UNION, N and doubled quotes,
    // concatenation with CONVERT, BEGIN ... END under ELSE, CASE, CAST to MONEY and trailing
    // comments.
    const QString lote = QStringLiteral(
        "SET NOCOUNT ON\rBEGIN TRANSACTION \r\rIF NOT EXISTS (SELECT TOP 1 * FROM dbo.T with(nolock) WHERE a = N'x''y') "
        "INSERT T (a, b) VALUES ('a' + CONVERT(VARCHAR(10), GETDATE(), 103), LEN(ISNULL(c, '')))\rELSE BEGIN UPDATE [T] "
        "SET b = CASE WHEN b > 0 THEN SUBSTRING(b, 1, 2) ELSE CAST(b AS MONEY) END WHERE CHARINDEX('-', a) > 0 "
        "DELETE T WHERE a IN (SELECT TOP (2) a FROM U UNION SELECT a FROM V) END /* fin */ -- ya\rCOMMIT TRAN");
    const SqliteDialect d;
    // The whole batch must translate, so any failure below comes only from cutting it.
    ASSERT_TRUE(d.TraduceLote(lote).ok()) << d.TraduceLote(lote).error.toStdString();
    // n runs from 0 to the full length, translating each prefix and each suffix: lote.size() + 1
    // cuts, two translations each.
    for (int n = 0; n <= lote.size(); ++n) {
        const auto r = d.TraduceLote(lote.left(n));
        // Either ok or an error with text; a failure with an empty error counts as a miss.
        EXPECT_TRUE(r.ok() || !r.error.isEmpty());
        const auto r2 = d.TraduceLote(lote.mid(n));
        EXPECT_TRUE(r2.ok() || !r2.error.isEmpty());
    }
}

} // namespace
