// The Oracle dialect: the rewrite chain, rule by rule, and the cutting of a
// script into statements.
#include "data/DB_Dll.h"
#include "platform/ErrVB.h"

#include <gtest/gtest.h>

namespace {

struct CasoOracle {
    const char* entrada;
    const char* salida;
};

class OracleDicc : public ::testing::TestWithParam<CasoOracle> {};

// A provider naming Oracle in gConnString is what turns the translation on for ORACLE_Dicc.
TEST_P(OracleDicc, Traduce)
{
    DB_Dll db;
    db.gConnString = "Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u;Password=p;";
    const CasoOracle& c = GetParam();
    EXPECT_EQ(db.ORACLE_Dicc(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida));
}

INSTANTIATE_TEST_SUITE_P(
    DB_Dll, OracleDicc,
    ::testing::Values(
        // A: row limit
        CasoOracle{"SELECT TOP 10 * FROM T WHERE A=1 ORDER BY B",
                   "SELECT  * FROM T WHERE A=1    AND ROWNUM <= 10  ORDER BY B"},
        CasoOracle{"SELECT TOP 5 * FROM T", "SELECT  * FROM T  WHERE ROWNUM <= 5  "},
        CasoOracle{"SELECT TOP 5 A, COUNT(*) FROM T GROUP BY A ORDER BY A",
                   "SELECT  A, COUNT(*) FROM T    WHERE ROWNUM <= 5  GROUP BY A ORDER BY A "},
        // The first "top" counts, also inside a longer word.
        CasoOracle{"SELECT STOPX, TOP 5 A FROM T", "SELECT S TOP 5 A FROM T  WHERE ROWNUM <= X,  "},
        // B: length
        CasoOracle{"SELECT LEN(A) FROM T", "SELECT LENGTH(A) FROM T"},
        CasoOracle{"SELECT LEN    (A) FROM T", "SELECT LENGTH(A) FROM T"},
        // C: brackets
        CasoOracle{"SELECT [NRO_ASIENTO] FROM T", "SELECT \"NRO_ASIENTO\" FROM T"},
        // D: date literals
        CasoOracle{"WHERE FECHA >= '01/12/2026'", "WHERE FECHA >= TO_DATE('01/12/2026','DD/MM/YYYY')"},
        CasoOracle{"WHERE A='01/12/2026' OR B='01/12/2026'",
                   "WHERE A=TO_DATE('01/12/2026','DD/MM/YYYY') OR B=TO_DATE('01/12/2026','DD/MM/YYYY')"},
        CasoOracle{"WHERE A='1/2/2026'", "WHERE A=TO_DATE('01/02/2026','DD/MM/YYYY')"},
        CasoOracle{"WHERE A='hola' AND B='2'", "WHERE A='hola' AND B='2'"},
        CasoOracle{"WHERE H = '12:30'", "WHERE H = TO_DATE('30/12/1899','DD/MM/YYYY')"},
        // E: position
        CasoOracle{"SELECT CHARINDEX('a', X) FROM T", "SELECT InStr('a', X) FROM T"},
        // F and H: conversions and the date style
        CasoOracle{"CONVERT(NVARCHAR, FECHA, 103)", "TO_CHAR( FECHA, 'DD/MM/YYYY')"},
        CasoOracle{"SELECT CONVERT(INT, C), 103 FROM T", "SELECT TO_NUMBER( C), 103 FROM T"},
        // G: empty text after WHERE
        CasoOracle{"SELECT A = '' FROM T WHERE A = '' AND B>= ''",
                   "SELECT A = '' FROM T WHERE A  IS NULL  AND B> IS NULL "},
        CasoOracle{"SELECT * FROM T WHERE A=''", "SELECT * FROM T WHERE A IS NULL "},
        // I, J
        CasoOracle{"SELECT SUBSTRING(A,1,2), ISNULL(B,0) FROM T", "SELECT SUBSTR(A,1,2), NVL(B,0) FROM T"},
        // one word
        CasoOracle{"len", "LENGTH"},
        CasoOracle{"MA_CUENTAS", "MA_CUENTAS"}));

// With a SQL Server provider ORACLE_Dicc returns its input unchanged, lower case included.
TEST(DB_DllOracle, UnaConexionSqlServerNoTraduce)
{
    DB_Dll db;
    db.gConnString = "PROVIDER=SQLOLEDB;Server=S;Database =D;UId=u;Pwd=;";
    const QString s = "SELECT TOP 10 ISNULL(A,0) FROM [T] WHERE F='01/12/2026'";
    EXPECT_EQ(db.ORACLE_Dicc(s), s);
    EXPECT_EQ(db.ORACLE_Dicc("len"), QString("len"));
}

// Both malformed inputs throw ErrVB number 5: TOP with no count after it, and a quote never
// closed.
TEST(DB_DllOracle, ErroresDeArgumento)
{
    DB_Dll db;
    db.gConnString = "Provider=OraOLEDB.Oracle.1;Data Source=X;";
    try {
        db.ORACLE_Dicc("SELECT TOP 5");
        FAIL() << "TOP como última palabra";
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, 5);
    }
    try {
        db.ORACLE_Dicc("SELECT * FROM T WHERE A='abierto");
        FAIL() << "texto sin cerrar";
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, 5);
    }
}

// ---- cutting a script ----

struct CasoCorte {
    const char* script;
    std::vector<const char*> piezas;
};

class CorteOracle : public ::testing::TestWithParam<CasoCorte> {};

// CortaScriptOracle splits a script at statement keywords found outside quotes, brackets and
// double-quoted names. BEGIN becomes SET TRANSACTION, and COMMIT or ROLLBACK lose their
// TRANSACTION word.
TEST_P(CorteOracle, CortaFueraDeLosTextos)
{
    const CasoCorte& c = GetParam();
    QStringList esperadas;
    for (const char* p : c.piezas)
        esperadas << QString::fromUtf8(p);
    EXPECT_EQ(DB_Dll::CortaScriptOracle(QString::fromUtf8(c.script)), esperadas);
}

INSTANTIATE_TEST_SUITE_P(
    DB_Dll, CorteOracle,
    ::testing::Values(
        CasoCorte{"BEGIN TRANSACTION\r\nINSERT INTO T VALUES (1,'DELETE ME')\r\nUPDATE T SET A=2\r\nCOMMIT TRANSACTION",
                  {"SET TRANSACTION", "INSERT INTO T VALUES (1,'DELETE ME')", "UPDATE T SET A=2", "COMMIT"}},
        // A value's line break and words are data.
        CasoCorte{"SET NOCOUNT ON INSERT INTO T VALUES ('linea\r\nCOMMIT TRANSACTION; DROP TABLE T')",
                  {"INSERT INTO T VALUES ('linea\r\nCOMMIT TRANSACTION; DROP TABLE T')"}},
        CasoCorte{"UPDATE OC SET CONCEPTO = 'Pedido urgente: INSERT  y GRANT  ' WHERE ID = 'O''Brien UPDATE '",
                  {"UPDATE OC SET CONCEPTO = 'Pedido urgente: INSERT  y GRANT  ' WHERE ID = 'O''Brien UPDATE '"}},
        // A longer name does not cut.
        CasoCorte{"SET TRANSACTION ISOLATION LEVEL READ COMMITTED", {"SET TRANSACTION ISOLATION LEVEL READ COMMITTED"}},
        CasoCorte{"UPDATE T SET ROLLBACK_FLAG = 1, XDELETE = 2", {"UPDATE T SET ROLLBACK_FLAG = 1, XDELETE = 2"}},
        // Text before the first keyword never runs.
        CasoCorte{"SELECT 1", {}},
        CasoCorte{"UPDATE T SET [ORDEN DELETE ] = 1, \"GRANT \" = 2", {"UPDATE T SET [ORDEN DELETE ] = 1, \"GRANT \" = 2"}},
        CasoCorte{"IF NOT EXISTS (SELECT * FROM T WHERE A='x') INSERT INTO T VALUES ('x')",
                  {"IF NOT EXISTS (SELECT * FROM T WHERE A='x')", "INSERT INTO T VALUES ('x')"}},
        CasoCorte{"BEGIN TRANS\r\nGO\r\nDELETE FROM T\r\nROLLBACK TRANS", {"SET TRANSACTION", "DELETE FROM T", "ROLLBACK"}}));

} // namespace
