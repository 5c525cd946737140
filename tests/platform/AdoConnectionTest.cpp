/*
 * Exercises AdoConnection against real SQLite files, through statements written in the server's
 * own dialect. The AdoSqlite fixture makes a fresh database file and two tables for each test. Its
 * helpers run a query and read one value, or run a statement that must fail and return the ErrVB
 * it threw. Each test opens, executes, or reads the schema, then checks the thrown number, the
 * connection's Errors collection (native number, SQLState, the Spanish Description and the
 * server-worded Detalle), its State and its transaction flag. A second group of tests needs no
 * fixture and covers provider texts, missing drivers, and a disk whose reads fail.
 */
#include "../common/DiscoQueFalla.h"
#include "../common/SinPermisoDeEscritura.h"

#include "platform/AdoConnection.h"
#include "platform/RegistroSentencias.h"
#include "platform/SqliteDialect.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A fresh SQLite file with small tables of the test's own.
class AdoSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ruta = dir.filePath(QStringLiteral("prueba.db"));
        // The empty file has to exist before Open, because opening a path with no file fails and
        // creates nothing.
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        cn.Open(cadena());
        long long n = 0;
        // SQLite's own table definitions: not statements the program sends.
        const SqliteDialect::AdmiteSqlite dialectoDeSqlite;
        // The CHECK on length(C) is what makes an over-long code fail as a truncation. The
        // REFERENCES clause makes an unknown code in H fail. The collations let the comparison
        // test ignore case and trailing blanks.
        cn.Execute(QStringLiteral(
                       "CREATE TABLE T (C CHAR(4) COLLATE MODERN_SPANISH_CI_AS PRIMARY KEY, N INT, "
                       "D VARCHAR(20) COLLATE MODERN_SPANISH_CI_AS, CONSTRAINT trunc_T_C CHECK (length(C) <= 4));\n"
                       "CREATE TABLE H (ID INTEGER PRIMARY KEY AUTOINCREMENT, C CHAR(4) COLLATE MODERN_SPANISH_CI_AS "
                       "REFERENCES T(C), F DATETIME DEFAULT GETDATE(), CANT INT DEFAULT 7)"),
                   n);
    }

    QString cadena() const { return QStringLiteral("PROVIDER=SQLite;Data Source=%1;").arg(ruta); }

    // Returns the first column of the current row, read as a number, so it suits single-value
    // queries such as COUNT or SUM.
    long long cuenta(const QString& sql)
    {
        long long n = 0;
        AdoRecordset rs = cn.Execute(sql, n);
        return rs.Valor(0).toLongLong();
    }

    // Runs a statement that must fail; returns the ErrVB it raised.
    ErrVB falla(const QString& sql)
    {
        long long n = 0;
        try {
            cn.Execute(sql, n);
        } catch (const ErrVB& e) {
            return e;
        }
        // Records the failure but keeps the test running. The default ErrVB it returns lets later
        // checks report their own mismatches.
        ADD_FAILURE() << "no falló: " << sql.toStdString();
        return ErrVB();
    }

    // Each test gets its own temporary folder, so every test starts from an empty database.
    QTemporaryDir dir;
    QString ruta;
    AdoConnection cn;
};

TEST_F(AdoSqlite, AbreConElProveedorEmbebido)
{
    EXPECT_EQ(cn.State(), ado::adStateOpen);
    EXPECT_EQ(cn.Dialecto(), ado::Dialecto::Sqlite);
    EXPECT_EQ(cn.Provider(), QStringLiteral("SQLite"));
    // The stored connection string is rebuilt in a normalized form, so the fixture's "PROVIDER="
    // reads back as "Provider=SQLite;".
    EXPECT_TRUE(cn.ConnectionString().startsWith(QStringLiteral("Provider=SQLite;")));
    EXPECT_FALSE(cn.ConnectionString().contains(QStringLiteral("ORACLE"), Qt::CaseInsensitive));
    EXPECT_TRUE(cn.BaseQt().isOpen());
    cn.Close();
    EXPECT_EQ(cn.State(), ado::adStateClosed);
    // Closing a connection that is already closed throws instead of being ignored.
    try {
        cn.Close();
        FAIL();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, 3704);
    }
}

TEST_F(AdoSqlite, AbrirDosVecesEs3705YElProveedorJetAbreElArchivo)
{
    try {
        cn.Open(cadena());
        FAIL();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, 3705);
    }
    // A second connection opened with a different provider name, on the same file, is still
    // treated as the SQLite dialect.
    AdoConnection jet;
    jet.Open(QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =%1;UId=admin;Pwd=;").arg(ruta));
    EXPECT_EQ(jet.Dialecto(), ado::Dialecto::Sqlite);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T"), 0);
}

TEST_F(AdoSqlite, LoteConTransaccionQueFallaNoDejaNadaTrasElRollback)
{
    long long n = 0;
    try {
        // A bare carriage return separates statements, and empty lines are skipped. 'a  ' collides
        // with 'A' because keys compare without case or trailing blanks, so the third insert
        // breaks the primary key.
        cn.Execute(QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO T (C, N) VALUES ('A', 1)\r"
                                  "INSERT INTO T (C, N) VALUES ('B', 2)\rINSERT INTO T (C, N) VALUES ('a  ', 3)\r"),
                   n);
        FAIL() << "el duplicado no falló";
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, ado::DB_E_INTEGRITYVIOLATION);
    }
    // Two errors are recorded for the one failure. The first carries the constraint's native
    // number and SQLState, the second a follow-up native number.
    ASSERT_EQ(cn.Errors().Count(), 2);
    EXPECT_EQ(cn.Errors().Item(0).NativeError, 2627);
    EXPECT_EQ(cn.Errors().Item(0).SQLState, QStringLiteral("23000"));
    // The server's form of the words is support's (DVERR.LOG); the operator reads Spanish.
    EXPECT_TRUE(cn.Errors().Item(0).Detalle.startsWith(QStringLiteral("Violation of PRIMARY KEY constraint")));
    EXPECT_TRUE(cn.Errors().Item(0).Description.startsWith(QStringLiteral("Ya existe un registro con la misma clave")));
    EXPECT_EQ(cn.Errors()[1].NativeError, 3621);
    // The failure leaves the batch's transaction open; only the explicit rollback ends it and
    // clears Errors.
    EXPECT_TRUE(cn.EnTransaccion());
    cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"), n);
    EXPECT_EQ(cn.Errors().Count(), 0);
    EXPECT_FALSE(cn.EnTransaccion());
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T"), 0);
}

TEST_F(AdoSqlite, LoteQueConfirmaEnOtraLlamadaYCuentaLasFilas)
{
    long long n = 0;
    // A semicolon and a carriage return both split statements. n adds up the rows each statement
    // touched: three inserts plus an update of two rows gives 5, and SET NOCOUNT and BEGIN add
    // nothing.
    cn.Execute(QStringLiteral("SET NOCOUNT ON\rBEGIN TRANSACTION \rINSERT INTO T (C, N) VALUES ('A', 1)\r"
                              "INSERT INTO T (C, N) VALUES ('B', 2); INSERT INTO T (C, N) VALUES ('C', 3)\r"
                              "UPDATE T SET N = N + 10 WHERE C IN ('A','B')"),
               n);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(cn.Errors().Count(), 0);
    cn.Execute(QStringLiteral("COMMIT TRANSACTION"), n);
    EXPECT_FALSE(cn.EnTransaccion());
    AdoConnection otra;
    // A separate connection sees the data only because it was committed. The sum is (1+10) +
    // (2+10) + 3 = 26, and a SELECT reports -1 rows affected.
    otra.Open(cadena());
    long long m = 0;
    EXPECT_EQ(otra.Execute(QStringLiteral("SELECT SUM(N) FROM T"), m).Valor(0).toInt(), 26);
    EXPECT_EQ(m, -1);
}

TEST_F(AdoSqlite, RollbackSinTransaccionEsUnErrorDelProveedor)
{
    // A ROLLBACK with no open transaction is refused like any other failed statement, with its own
    // native number.
    const ErrVB e = falla(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(e.Number, ado::DB_E_ERRORSINCOMMAND);
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors()[0].NativeError, 3903);
}

TEST_F(AdoSqlite, TransaccionesDeLaConexion)
{
    // The first BeginTrans returns 1. Rollback and commit are checked by counting the rows
    // afterwards.
    EXPECT_EQ(cn.BeginTrans(), 1);
    long long n = 0;
    cn.Execute(QStringLiteral("INSERT INTO T (C, N) VALUES ('A', 1)"), n);
    cn.RollbackTrans();
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T"), 0);
    cn.BeginTrans();
    cn.Execute(QStringLiteral("INSERT INTO T (C, N) VALUES ('A', 1)"), n);
    cn.CommitTrans();
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T"), 1);
}

TEST_F(AdoSqlite, ComparacionesSinMayusculasNiBlancosFinales)
{
    long long n = 0;
    // 'AB  ' is stored with trailing blanks and 'Ñandú' with accents. The queries below show which
    // of these differences the comparisons ignore.
    cn.Execute(QStringLiteral("INSERT INTO T (C, N, D) VALUES ('AB  ', 1, 'Ñandú'); INSERT INTO T (C, N, D) VALUES ('ac', 2, 'x')"), n);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T WHERE C = 'ab'"), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T with(nolock) WHERE C = 'AC  '"), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T WHERE D = 'ñANDÚ'"), 1);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T WHERE D = 'ñandu'"), 0);   // accents count
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T WHERE LTRIM(RTRIM(C)) = 'aB'"), 1);
    // SUBSTRING starts counting at 1, so it takes the first letter; 'A' and 'a' both equal 'a', so
    // both rows count.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T WHERE SUBSTRING(C, 1, 1) = 'a'"), 2);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T WHERE UPPER(D) = 'ÑANDÚ'"), 1);
    // LEN leaves out trailing blanks, so 'AB  ' gives 2.
    EXPECT_EQ(cuenta("SELECT LEN(C) FROM T WHERE N = 1"), 2);
}

TEST_F(AdoSqlite, IfExistsEjecutaLaSentenciaSoloCuandoSeCumple)
{
    long long n = 0;
    cn.Execute(QStringLiteral("INSERT INTO T (C, N) VALUES ('A', 1)"), n);
    // The IF EXISTS guard runs the UPDATE only when the subquery finds a row; here it does, so one
    // row is affected.
    cn.Execute(QStringLiteral("if exists(select * from T  with(nolock)  where C='A' and D is null)  "
                              "UPDATE T set D='uno' where C='A'"),
               n);
    EXPECT_EQ(n, 1);
    // When the condition is false nothing runs, and n reports -1 instead of 0.
    cn.Execute(QStringLiteral("if exists(select * from T  with(nolock)  where C='Z')  UPDATE T set D='dos' where C='A'"), n);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(cn.Execute(QStringLiteral("SELECT D FROM T WHERE C = 'A'")).Valor("d").toString(), QStringLiteral("uno"));
    // Run twice: the first run inserts B with N = 2, and the second takes the ELSE branch and
    // raises it to 3.
    cn.Execute(QStringLiteral("IF NOT EXISTS (SELECT 1 FROM T WHERE C = 'B') INSERT INTO T (C, N) VALUES ('B', 2) "
                              "ELSE UPDATE T SET N = N + 1 WHERE C = 'B'"),
               n);
    cn.Execute(QStringLiteral("IF NOT EXISTS (SELECT 1 FROM T WHERE C = 'B') INSERT INTO T (C, N) VALUES ('B', 2) "
                              "ELSE UPDATE T SET N = N + 1 WHERE C = 'B'"),
               n);
    EXPECT_EQ(cuenta("SELECT N FROM T WHERE C = 'B'"), 3);
}

TEST_F(AdoSqlite, ErroresNativosDelServidor)
{
    long long n = 0;
    cn.Execute(QStringLiteral("INSERT INTO T (C, N) VALUES ('A', 1)"), n);

    // Five characters in CHAR(4) trip the table's CHECK. This is reported as truncation, and the
    // Detalle keeps SQLite's own text after the server wording.
    ErrVB e = falla(QStringLiteral("INSERT INTO T (C, N) VALUES ('ABCDE', 1)"));
    EXPECT_EQ(e.Number, ado::DB_E_INTEGRITYVIOLATION);
    EXPECT_EQ(cn.Errors()[0].NativeError, 8152);
    EXPECT_TRUE(cn.Errors()[0].Detalle.startsWith(QStringLiteral("String or binary data would be truncated. (SQLite")))
        << cn.Errors()[0].Detalle.toStdString();
    EXPECT_EQ(cn.Errors().Count(), 2);

    // 'ZZZ' has no parent row in T, so the foreign key refuses the insert.
    e = falla(QStringLiteral("INSERT INTO H (C) VALUES ('ZZZ')"));
    EXPECT_EQ(cn.Errors()[0].NativeError, 547);

    e = falla(QStringLiteral("SELECT * FROM NOEXISTE"));
    EXPECT_EQ(e.Number, ado::DB_E_NOTABLE);
    EXPECT_EQ(cn.Errors()[0].NativeError, 208);
    EXPECT_TRUE(cn.Errors()[0].Detalle.startsWith(QStringLiteral("Invalid object name 'NOEXISTE'. (SQLite 1: no such table")))
        << cn.Errors()[0].Detalle.toStdString();

    {
        // Deliberate syntax errors stay out of the dialect check's record.
        const RegistroSentencias::Pausa sinRegistro;
        e = falla(QStringLiteral("SELEC * FROM T"));
        EXPECT_EQ(e.Number, ado::DB_E_ERRORSINCOMMAND);
        EXPECT_EQ(cn.Errors()[0].NativeError, 102);

        e = falla(QStringLiteral("SELECT * FROM T WHERE"));
    }
    EXPECT_EQ(e.Number, ado::DB_E_ERRORSINCOMMAND);
    // An incomplete WHERE may be reported with either syntax-error native number, so both are
    // accepted.
    EXPECT_TRUE(cn.Errors()[0].NativeError == 102 || cn.Errors()[0].NativeError == 156);

    // A constraint failure ends its statement only; the batch goes on, as on the server.
    e = falla(QStringLiteral("INSERT INTO T (C, N) VALUES ('A', 5)\rINSERT INTO T (C, N) VALUES ('B', 6)"));
    EXPECT_EQ(cn.Errors()[0].NativeError, 2627);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T"), 2);
    // Errors stay until the next operation.
    cn.Execute(QStringLiteral("SELECT 1"), n);
    EXPECT_EQ(cn.Errors().Count(), 0);
}

TEST_F(AdoSqlite, SentenciaQueNoSePuedeTraducir)
{
    // A variable declaration cannot be translated for SQLite. The error's Description quotes the
    // statement, and the connection stays open.
    const ErrVB e = falla(QStringLiteral("DECLARE @n INT\nSET @n = 1"));
    EXPECT_EQ(e.Number, ado::DB_E_ERRORSINCOMMAND);
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_TRUE(cn.Errors()[0].Description.contains(QStringLiteral("DECLARE @n INT")))
        << cn.Errors()[0].Description.toStdString();
    EXPECT_EQ(cn.State(), ado::adStateOpen);
}

TEST_F(AdoSqlite, LoQueSoloEsDeSqliteFallaComoEnElServidor)
{
    // Deliberate errors: kept out of the dialect check's record.
    const RegistroSentencias::Pausa sinRegistro;
    // SQLite's own function: refused before anything of the batch runs, naming the statement.
    ErrVB e = falla(QStringLiteral("INSERT INTO T (C, N) VALUES ('Z', 1)\rUPDATE T SET D = ifnull(D, 'x')"));
    EXPECT_EQ(e.Number, ado::DB_E_ERRORSINCOMMAND);
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_TRUE(cn.Errors()[0].Description.contains(QStringLiteral("UPDATE T SET D = ifnull(D, 'x')")))
        << cn.Errors()[0].Description.toStdString();
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T WHERE C = 'Z'"), 0);
    // Let through on purpose once, it is not let through again by its shape.
    {
        // While this guard lives, SQLite-only functions such as length() and substr() are let
        // through. Once it ends they are refused again, even for texts of the same shape.
        const SqliteDialect::AdmiteSqlite dialectoDeSqlite;
        long long n = 0;
        cn.Execute(QStringLiteral("SELECT length(D) FROM T WHERE C = 'A'"), n);
        cn.ExecuteLote({u"INSERT INTO T (C, D) VALUES ('Y', substr('xyz', 1, 1))"}, n);
    }
    falla(QStringLiteral("SELECT length(D) FROM T WHERE C = 'B'"));
    EXPECT_TRUE(cn.Errors()[0].Description.contains(QStringLiteral("length()"))) << cn.Errors()[0].Description.toStdString();
    long long n = 0;
    try {
        cn.ExecuteLote({u"INSERT INTO T (C, D) VALUES ('W', substr('xyz', 1, 1))"}, n);
        ADD_FAILURE() << "substr() pasó por la forma de un texto admitido antes";
    } catch (const ErrVB&) {
    }
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T WHERE C = 'W'"), 0);

    // A double-quoted word is a name, as on the server: where no column has it, the
    // server's error, not a text.
    e = falla(QStringLiteral("SELECT COUNT(*) FROM T WHERE D = \"abc\""));
    EXPECT_EQ(e.Number, ado::DB_E_ERRORSINCOMMAND);
    EXPECT_EQ(cn.Errors()[0].NativeError, 207);
    EXPECT_TRUE(cn.Errors()[0].Detalle.startsWith(QStringLiteral("Invalid column name 'abc'."))) << cn.Errors()[0].Detalle.toStdString();
    e = falla(QStringLiteral("INSERT INTO T (C, D) VALUES ('Z', \"abc\")"));
    EXPECT_EQ(cn.Errors()[0].NativeError, 207);
    // Quoted names that do exist work as columns: "D" = "C" compares two columns, and no row
    // matches.
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T WHERE \"C\" = 'Z' OR \"D\" = \"C\""), 0);
}

TEST_F(AdoSqlite, ArchivoQueFaltaEsElError3024)
{
    AdoConnection otra;
    try {
        // The missing file makes Open fail with SQLState 3024, and the connection leaves no file
        // behind.
        otra.Open(QStringLiteral("PROVIDER=SQLite;Data Source=%1;").arg(dir.filePath(QStringLiteral("no.db"))));
        FAIL();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, ado::E_FAIL);
    }
    ASSERT_EQ(otra.Errors().Count(), 1);
    EXPECT_EQ(otra.Errors()[0].SQLState, QStringLiteral("3024"));
    EXPECT_EQ(otra.State(), ado::adStateClosed);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("no.db"))));
}

TEST_F(AdoSqlite, ArchivoQueNoEsUnaBase)
{
    const QString basura = dir.filePath(QStringLiteral("basura.db"));
    QFile f(basura);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' make a file that SQLite cannot read as a database.
    f.write(QByteArray(4096, 'x'));
    f.close();
    AdoConnection otra;
    EXPECT_THROW(otra.Open(QStringLiteral("PROVIDER=SQLite;Data Source=%1;").arg(basura)), ErrVB);
    EXPECT_EQ(otra.Errors().Count(), 1);
    EXPECT_EQ(otra.State(), ado::adStateClosed);
    // Said in Spanish, naming the file: SQLite's own words are English.
    EXPECT_EQ(otra.Errors()[0].Description,
              QStringLiteral("No se puede abrir el archivo '%1': no es una base de datos.").arg(basura));
}

// Whether the embedded database takes writes, asked of the file itself: a
// read-only file, or a folder where its journal cannot be made, is told in
// Spanish; the database is left as it was.
TEST_F(AdoSqlite, UnaBaseQueNoAdmiteEscriturasDiceElMotivo)
{
    // This Execute overload takes no row count. A writable file reports an empty reason.
    cn.Execute(QStringLiteral("INSERT INTO T (C, N) VALUES ('A', 1)"));
    EXPECT_TRUE(cn.MotivoSinEscritura().isEmpty());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM T")), 1);
    // The connection is closed before its file or folder is made read-only.
    cn.Close();
    const struct {
        BaseSinEscritura::Que que;
        const char* motivo;
    } casos[] = {
        {BaseSinEscritura::ArchivoSoloLectura, "es de solo lectura, y el programa necesita grabar en él"},
        {BaseSinEscritura::CarpetaSoloLectura,
         "la carpeta que lo contiene no permite crear archivos, y el programa los necesita para grabar"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.motivo);
        BaseSinEscritura base(ruta, caso.que);
        ASSERT_FALSE(base.Ruta().isEmpty());
        ComoUsuarioComun comun;
        // Where the file permissions cannot take effect (for example, when running with rights
        // that ignore them), the test is skipped instead of failing.
        if (!comun.Aplica())
            GTEST_SKIP() << "los permisos de archivo no se pueden aplicar a esta prueba";
        AdoConnection otra;
        otra.Open(QStringLiteral("PROVIDER=SQLite;Data Source=%1;").arg(base.Ruta()));
        EXPECT_EQ(otra.MotivoSinEscritura(), QString::fromUtf8(caso.motivo));
        // It still reads.
        AdoRecordset rs = otra.Execute(QStringLiteral("SELECT COUNT(*) FROM T"));
        EXPECT_EQ(rs.Valor(0).toInt(), 1);
        otra.Close();
    }
}

TEST_F(AdoSqlite, BaseQueSePierdeDa80004005ConSuError)
{
    // The file is deleted under an open connection. The next query fails generically and records
    // one error.
    ASSERT_TRUE(QFile::remove(ruta));
    const ErrVB e = falla(QStringLiteral("SELECT * FROM T"));
    EXPECT_EQ(e.Number, ado::E_FAIL);
    EXPECT_EQ(cn.Errors().Count(), 1);
    // Reopening with the connection's own text fails cleanly while the file is missing.
    cn.Close();
    // Reopening with the stored connection string gives the same 3024 as opening a missing file.
    EXPECT_THROW(cn.Open(cn.ConnectionString()), ErrVB);
    EXPECT_EQ(cn.Errors()[0].SQLState, QStringLiteral("3024"));
}

TEST_F(AdoSqlite, DosProgramasSobreUnArchivoEsperanYLuegoFallanLimpio)
{
    long long n = 0;
    // The first connection leaves a write transaction open, which holds the file's write lock.
    cn.Execute(QStringLiteral("BEGIN TRANSACTION\rINSERT INTO T (C, N) VALUES ('A', 1)"), n);
    AdoConnection otra;
    // The time-out has to be set before Open for the second connection to wait only about one
    // second for the lock.
    otra.setCommandTimeout(1);
    otra.Open(cadena());
    QElapsedTimer reloj;
    reloj.start();
    try {
        otra.Execute(QStringLiteral("INSERT INTO T (C, N) VALUES ('B', 1)"), n);
        FAIL();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, ado::E_FAIL);
    }
    // It waits its time-out (1 s), and then fails: only a generous upper bound.
    EXPECT_GE(reloj.elapsed(), 900);
    EXPECT_LT(reloj.elapsed(), 60000);
    // Once the commit releases the lock, the same insert from the second connection succeeds,
    // giving two rows.
    cn.Execute(QStringLiteral("COMMIT TRANSACTION"), n);
    otra.Execute(QStringLiteral("INSERT INTO T (C, N) VALUES ('B', 1)"), n);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T"), 2);
}

TEST_F(AdoSqlite, UnComandoQuePasaElTiempoDeEsperaSeDetiene)
{
    cn.setCommandTimeout(1);
    QElapsedTimer reloj;
    reloj.start();
    // The recursive count would run to two thousand million rows, far longer than the time-out
    // allows, so the command is interrupted.
    const ErrVB e = falla(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000000000) "
                                         "SELECT COUNT(*) FROM n"));
    EXPECT_EQ(e.Number, static_cast<int>(0x80040E31u));
    // Stopped by its 1 s time-out, far before the count would end: a generous bound only.
    EXPECT_LT(reloj.elapsed(), 60000);
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors()[0].Description,
              QStringLiteral("Se agotó el tiempo de espera: la base de datos no respondió. Vuelva a intentarlo."));
    EXPECT_TRUE(cn.Errors()[0].Detalle.startsWith(QStringLiteral("Query timeout expired")))
        << cn.Errors()[0].Detalle.toStdString();
    // The time-out is raised again so the closing query runs under a normal limit on the same,
    // still usable, connection.
    cn.setCommandTimeout(30);
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM T"), 0);
}

TEST_F(AdoSqlite, FuncionesRegistradas)
{
    long long n = 0;
    // F is given explicitly, so the date functions below work on a known value and do not use the
    // column default.
    cn.Execute(QStringLiteral("INSERT INTO H (C, F) VALUES (NULL, '2026-02-27 10:30:00')"), n);
    AdoRecordset rs = cn.Execute(QStringLiteral(
        "SELECT YEAR(F) AS A, MONTH(F) AS M, DAY(F) AS D, DATEADD(day, 2, F) AS MAS2, DATEDIFF(day, F, '2026-03-01') AS DIF, "
        "CONVERT(NVARCHAR, F, 103) AS TXT, CONVERT(VARCHAR(5), F, 103) AS CORTO, SPACE(3) + 'x' AS ESP, "
        "REPLICATE('ab', 2) AS REP, LEFT('abcdef', 2) AS IZQ, RIGHT('abcdef', 2) AS DER, "
        "CHARINDEX('c', 'abcabc', 4) AS POS, CAST('12.345' AS DECIMAL(18,2)) AS DEC, UPPER('ñu') AS MAY "
        "FROM H"));
    EXPECT_EQ(rs["A"].toInt(), 2026);
    EXPECT_EQ(rs["M"].toInt(), 2);
    EXPECT_EQ(rs["D"].toInt(), 27);
    // DATEADD returns text in the same date-and-time form as the input, with the time unchanged.
    EXPECT_EQ(rs["MAS2"].toString(), QStringLiteral("2026-03-01 10:30:00"));
    EXPECT_EQ(rs["DIF"].toInt(), 2);
    EXPECT_EQ(rs["TXT"].toString(), QStringLiteral("27/02/2026"));
    // CONVERT into VARCHAR(5) cuts the day/month/year text to its first five characters.
    EXPECT_EQ(rs["CORTO"].toString(), QStringLiteral("27/02"));
    EXPECT_EQ(rs["ESP"].toString(), QStringLiteral("   x"));
    EXPECT_EQ(rs["REP"].toString(), QStringLiteral("abab"));
    EXPECT_EQ(rs["IZQ"].toString(), QStringLiteral("ab"));
    EXPECT_EQ(rs["DER"].toString(), QStringLiteral("ef"));
    // The search starts at position 4 of 'abcabc', so the first 'c' it finds is at position 6
    // (counting from 1).
    EXPECT_EQ(rs["POS"].toInt(), 6);
    // Casting to DECIMAL(18,2) rounds 12.345 to 12.35.
    EXPECT_DOUBLE_EQ(rs["DEC"].toDouble(), 12.35);
    EXPECT_EQ(rs["MAY"].toString(), QStringLiteral("ÑU"));
}

TEST_F(AdoSqlite, OpenSchemaDeTablasYColumnas)
{
    AdoRecordset t = cn.OpenSchema(ado::adSchemaTables);
    QStringList nombres;
    while (!t.EOF_()) {
        nombres << t["TABLE_NAME"].toString() + u'/' + t["TABLE_TYPE"].toString();
        t.MoveNext();
    }
    EXPECT_TRUE(nombres.contains(QStringLiteral("T/TABLE")));
    EXPECT_TRUE(nombres.contains(QStringLiteral("H/TABLE")));
    // SQLite's internal tables are kept out of the table list.
    EXPECT_FALSE(nombres.join(u',').contains(QStringLiteral("sqlite_")));

    // The restrictions follow the order catalog, schema, table, column. The lowercase "t" still
    // selects T, whose three columns come back in declared order: C, then N.
    AdoRecordset c = cn.OpenSchema(ado::adSchemaColumns, {QVariant(), QVariant(), QStringLiteral("t")});
    ASSERT_EQ(c.RecordCount(), 3);
    EXPECT_EQ(c["COLUMN_NAME"].toString(), QStringLiteral("C"));
    EXPECT_EQ(c["DATA_TYPE"].toInt(), ado::adChar);
    EXPECT_EQ(c["CHARACTER_MAXIMUM_LENGTH"].toInt(), 4);
    c.MoveNext();
    EXPECT_EQ(c["DATA_TYPE"].toInt(), ado::adInteger);

    // A catalog value filters nothing here. The column name is matched without regard to case and
    // comes back as it was declared.
    AdoRecordset una = cn.OpenSchema(ado::adSchemaColumns, {QStringLiteral("cualquiera"), QVariant(), QStringLiteral("H"),
                                                            QStringLiteral("cant")});
    ASSERT_EQ(una.RecordCount(), 1);
    EXPECT_EQ(una["COLUMN_NAME"].toString(), QStringLiteral("CANT"));
}

TEST_F(AdoSqlite, ClavesSinMayusculasYBlancosAlrededorDelIgual)
{
    AdoConnection otra;
    // Keys are matched without regard to case, blanks around names and '=' are trimmed, and an
    // extra Mode key is accepted.
    otra.Open(QStringLiteral("  provider = sqlite ;  DATA SOURCE  =  %1 ; Mode=Share Deny None;").arg(ruta));
    EXPECT_EQ(otra.State(), ado::adStateOpen);
    AdoConnection llaves;
    // A value wrapped in braces is read as the plain path.
    llaves.Open(QStringLiteral("Provider=SQLite;Data Source={%1};").arg(ruta));
    EXPECT_EQ(llaves.State(), ado::adStateOpen);
    AdoConnection despues;
    // The string can be set first and then opened by Open() with no argument.
    despues.setConnectionString(cadena());
    despues.Open();
    EXPECT_EQ(despues.State(), ado::adStateOpen);
    long long n = 0;
    despues.Execute(QStringLiteral("UPDATE T SET N = 1 WHERE C = 'nada'"), n);
    // An UPDATE that matches nothing reports 0 rows, unlike the -1 for statements that report no
    // count.
    EXPECT_EQ(n, 0);
}

TEST(AdoConexion, TextoSinProveedor)
{
    AdoConnection cn;
    // Without a provider or driver key, Open fails with one error, and the connection stays
    // unusable for Execute.
    EXPECT_THROW(cn.Open(QStringLiteral("Data Source=x;")), ErrVB);
    EXPECT_EQ(cn.Errors().Count(), 1);
    EXPECT_THROW(cn.Execute(QStringLiteral("SELECT 1")), ErrVB);
}

TEST(AdoConexion, ProveedorDesconocido)
{
    AdoConnection cn;
    try {
        cn.Open(QStringLiteral("Provider=Foo.Bar.1;Data Source=x;"));
        FAIL();
    } catch (const ErrVB& e) {
        // An unknown provider gives the provider-not-found number, and its Description names the
        // provider text.
        EXPECT_EQ(e.Number, ado::adErrProviderNotFound);
        EXPECT_TRUE(e.Description.contains(QStringLiteral("Foo.Bar.1")));
    }
    EXPECT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.State(), ado::adStateClosed);
}

TEST(AdoConexion, OracleSinSuControladorDaUnErrorClaro)
{
    // The check only makes sense where Qt's QOCI driver is absent.
    if (QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI")))
        GTEST_SKIP() << "este equipo tiene el controlador de Oracle";
    AdoConnection cn;
    try {
        cn.Open(QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u;Password=p;"));
        FAIL();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Description, QStringLiteral("Proveedor no disponible en este equipo: OraOLEDB.Oracle.1"));
    }
    EXPECT_EQ(cn.Errors().Count(), 1);
}

TEST(AdoConexion, ServidorQueNoRespondeFallaEnPocosSegundosSinMostrarLaClave)
{
    AdoConnection cn;
    QElapsedTimer reloj;
    reloj.start();
    try {
        // The password is followed by an unbraced ';' and a further fragment. The checks below
        // make sure neither shows up in errors or in the password-free string.
        cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=127.0.0.1,1;Database =BASE;UId=sa;Pwd=Secreto;987;"));
        FAIL();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, ado::E_FAIL);
        EXPECT_FALSE(e.Description.contains(QStringLiteral("Secreto")));
    }
    // The login time-out (5 s by default) ends it: a generous bound only.
    EXPECT_LT(reloj.elapsed(), 60000);
    ASSERT_GE(cn.Errors().Count(), 1);
    EXPECT_FALSE(cn.Errors()[0].Description.contains(QStringLiteral("Secreto")));
    EXPECT_EQ(cn.State(), ado::adStateClosed);
    EXPECT_FALSE(cn.ConnectionStringSinClave().contains(QStringLiteral("Secreto")));
    // "987" can only be the rest of a password with a ";" written unbraced.
    EXPECT_FALSE(cn.ConnectionStringSinClave().contains(QStringLiteral("987")));
    // The dialect comes from the provider name, so it is set even though the open failed.
    EXPECT_EQ(cn.Dialecto(), ado::Dialecto::SqlServer);
}

TEST(AdoConexion, OdbcConElControladorDeSqlite)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("odbc.db"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    AdoConnection cn;
    try {
        // The ODBC driver may not be installed; in that case the test is skipped, not failed.
        cn.Open(QStringLiteral("DRIVER={SQLite3};Database=%1;").arg(ruta));
    } catch (const ErrVB& e) {
        GTEST_SKIP() << "sin el controlador ODBC de SQLite: " << e.Description.toStdString();
    }
    EXPECT_EQ(cn.Dialecto(), ado::Dialecto::Sqlite);
    long long n = 0;
    cn.Execute(QStringLiteral("CREATE TABLE P (A VARCHAR(10), B INT)"), n);
    // n counts the two inserts; BEGIN adds nothing.
    cn.Execute(QStringLiteral("BEGIN TRANSACTION\rINSERT INTO P VALUES ('x', 1)\rINSERT INTO P VALUES ('y', 2)"), n);
    EXPECT_EQ(n, 2);
    cn.Execute(QStringLiteral("COMMIT TRANSACTION"), n);
    // TOP, ISNULL, the dbo. prefix and with(nolock) are translated. Ordering by B descending puts
    // 'y' first, and fields can then be read by name in any case.
    AdoRecordset rs = cn.Execute(QStringLiteral("SELECT TOP 1 A, ISNULL(B, 0) AS B FROM dbo.P with(nolock) ORDER BY B DESC"));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs["A"].toString(), QStringLiteral("y"));
    EXPECT_EQ(rs["b"].toInt(), 2);
    EXPECT_THROW(cn.Execute(QStringLiteral("SELECT * FROM NOEXISTE"), n), ErrVB);
    EXPECT_GE(cn.Errors().Count(), 1);
}

} // namespace

namespace {

// A disk read that fails, at each read of a query over many pages, the way the VFS answers it
// (SQLITE_IOERR_READ) and the way the system's SQLite gives an EIO of the default VFS's read
// (SQLITE_CORRUPT on most page reads): told as a failed disk read, never as a damaged database.
TEST(AdoDiscoQueFalla, UnaLecturaQueFallaEnElDiscoNuncaSeDiceDanada)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath(QStringLiteral("disco.db"));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    DiscoQueFalla disco;
    {
        AdoConnection cn;
        cn.Open(QStringLiteral("PROVIDER=SQLite;Data Source=%1;").arg(ruta));
        const SqliteDialect::AdmiteSqlite dialectoDeSqlite;
        long long n = 0;
        // The 3000 rows of 160-character hex text spread the table over many pages, so a single
        // query needs many separate reads.
        cn.Execute(QStringLiteral("CREATE TABLE G (ID INTEGER PRIMARY KEY, T VARCHAR(200));\n"
                                  "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000) "
                                  "INSERT INTO G SELECT x, hex(randomblob(80)) FROM c"),
                   n);
        cn.Close();
    }
    for (const auto como : {DiscoQueFalla::Falla::Vfs, DiscoQueFalla::Falla::Sistema}) {
        int dichas = 0;
        // Each pass makes the k-th read fail. Once a pass reaches past the last read the query
        // makes, nothing fails any more and the loop stops.
        for (int k = 1; k <= 40; ++k) {
            SCOPED_TRACE((como == DiscoQueFalla::Falla::Vfs ? "VFS, lectura " : "sistema, lectura ")
                         + std::to_string(k));
            AdoConnection cn;
            cn.Open(QStringLiteral("PROVIDER=SQLite;Data Source=%1;").arg(ruta));
            // A fresh connection is opened for each pass before the fault is armed, so the failing
            // read falls on the query and not on Open.
            disco.fallaEnLectura(k, false, como);
            const int antes = disco.fallidas();
            QString descripcion;
            try {
                long long n = 0;
                cn.Execute(QStringLiteral("SELECT COUNT(*), SUM(LEN(T)) FROM G"), n);
            } catch (const ErrVB& e) {
                descripcion = e.Description;
            }
            // Reads are made healthy again before the checks, so that nothing later touches the
            // faulty disk.
            disco.sana();
            if (disco.fallidas() == antes)
                break;
            ASSERT_FALSE(descripcion.isEmpty());
            EXPECT_FALSE(descripcion.contains(QStringLiteral("dañada"))) << descripcion.toStdString();
            EXPECT_TRUE(descripcion.contains(QStringLiteral("falló la lectura o la escritura del disco")))
                << descripcion.toStdString();
            ++dichas;
        }
        // More than three failing reads in each mode must have been reported as a disk failure and
        // not as a damaged database.
        EXPECT_GT(dichas, 3);
    }
}

} // namespace
