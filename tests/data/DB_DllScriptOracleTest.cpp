// The Oracle script runner, run for real: a connection whose text holds the
// word ORACLE is taken for an Oracle one. Here it is the embedded database in a
// file named so, which lets the runner's cutting, guards, transactions and
// row counts run on a database (the statements used read the same in both dialects).
#include "BaseDll.h"

#include "platform/ErrVB.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class ScriptOracleTest : public BaseDll {
protected:
    void SetUp() override
    {
        BaseDll::SetUp();
        mRuta = carpeta() + "/base_oracle.db";
        ASSERT_TRUE(QFile::copy(rutaBase(), mRuta));
        db().gCnn.Close();
        db().OpenServerADODB(false, 3, textoConexion(mRuta), false, false);
        ASSERT_TRUE(db().gOpenFlag);
        ASSERT_TRUE(db().gCnn.ConnectionString().contains("oracle", Qt::CaseInsensitive));
        db().gCnn.Execute("CREATE TABLE PRUEBA (A INTEGER, B VARCHAR(50))");
    }

    int cuenta(const QString& condicion = "1=1")
    {
        AdoRecordset rs;
        db().AbrirRecordset("SELECT COUNT(*) AS N FROM PRUEBA WHERE " + condicion, rs, nullptr, 0, 1, -1, false);
        return rs.State() == ado::adStateOpen ? rs.Valor("N").toInt() : -1;
    }

    QString mRuta;
};

TEST_F(ScriptOracleTest, SumaLasFilasDeCadaSentencia)
{
    QString script = "SET NOCOUNT ON\r\n"
                     "INSERT INTO PRUEBA (A, B) VALUES (1, 'DELETE ME')\r\n"
                     "INSERT INTO PRUEBA (A, B) SELECT 2, 'x' UNION ALL SELECT 3, 'y'\r\n"
                     "INSERT INTO PRUEBA (A, B) SELECT A + 10, B FROM PRUEBA\r\n";
    long long filas = 10;
    db().EjecutaConsultaSQL(script, filas);
    EXPECT_EQ(db().gCnn.Errors().Count(), 0);
    EXPECT_EQ(filas, 16);
    EXPECT_EQ(cuenta(), 6);
    // The value stayed inside its statement.
    EXPECT_EQ(cuenta("B = 'DELETE ME'"), 2);
}

TEST_F(ScriptOracleTest, UnaGuardaDecideSiCorreLaSentencia)
{
    QString script = "IF NOT EXISTS (SELECT * FROM PRUEBA WHERE A = 1) INSERT INTO PRUEBA (A, B) VALUES (1, 'a')";
    long long filas = 0;
    for (int i = 0; i < 3; ++i) {
        QString copia = script;
        db().EjecutaConsultaSQL(copia, filas);
        EXPECT_EQ(db().gCnn.Errors().Count(), 0);
    }
    EXPECT_EQ(cuenta(), 1);
    QString borra = "IF EXISTS (SELECT * FROM PRUEBA WHERE A = 7) DELETE FROM PRUEBA";
    db().EjecutaConsultaSQL(borra, filas);
    EXPECT_EQ(cuenta(), 1);
    borra = "IF EXISTS (SELECT * FROM PRUEBA WHERE A = 1) DELETE FROM PRUEBA";
    db().EjecutaConsultaSQL(borra, filas);
    EXPECT_EQ(cuenta(), 0);
}

TEST_F(ScriptOracleTest, LasTransaccionesDelLoteVanALaConexion)
{
    QString script = "BEGIN TRANSACTION\r\nINSERT INTO PRUEBA (A, B) VALUES (1, 'COMMIT TRANSACTION')\r\n"
                     "ROLLBACK TRANSACTION";
    long long filas = 0;
    db().EjecutaConsultaSQL(script, filas);
    EXPECT_EQ(db().gCnn.Errors().Count(), 0);
    EXPECT_EQ(cuenta(), 0);
    script = "BEGIN TRANSACTION\r\nINSERT INTO PRUEBA (A, B) VALUES (1, 'ROLLBACK')\r\nCOMMIT TRANSACTION";
    db().EjecutaConsultaSQL(script, filas);
    EXPECT_EQ(cuenta("B = 'ROLLBACK'"), 1);
    // The caller keeps the statement it sent.
    EXPECT_TRUE(script.startsWith("BEGIN TRANSACTION"));
}

TEST_F(ScriptOracleTest, UnaSentenciaQueFallaDetieneElRestoYQuedaEnLaColeccion)
{
    QString script = "INSERT INTO PRUEBA (A, B) VALUES (1, 'a')\r\nINSERT INTO NO_EXISTE VALUES (1)\r\n"
                     "INSERT INTO PRUEBA (A, B) VALUES (2, 'b')";
    long long filas = 0;
    db().EjecutaConsultaSQL(script, filas);
    EXPECT_GE(db().gCnn.Errors().Count(), 1);
    EXPECT_EQ(cuenta(), 1);
}

TEST_F(ScriptOracleTest, AbrirRecordsetTraduceSoloConConvOracle)
{
    ASSERT_TRUE(db().gCnn.State() == ado::adStateOpen);
    QString sql = "SELECT ISNULL(A, 0) AS V FROM PRUEBA";
    AdoRecordset rs;
    db().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, false);
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    // Translated, the text reads NVL, which the embedded database does not know: the
    // error dialog shows, and the caller's variable keeps the SQL Server form.
    op->respondeMsgBox(vb::vbAbort);
    db().AbrirRecordset(sql, rs, nullptr, 0, 1, -1, true);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    EXPECT_EQ(sql, QString("SELECT ISNULL(A, 0) AS V FROM PRUEBA"));
    EXPECT_EQ(op->llamadas().size(), 1);
}

// Whether the connection is Oracle's follows its text from one statement to the next.
TEST_F(ScriptOracleTest, AbrirRecordsetSigueALaConexionQueCambia)
{
    const QString sql = "SELECT ISNULL(A, 0) AS V FROM PRUEBA";
    auto abre = [&] {
        QString texto = sql;
        AdoRecordset rs;
        db().AbrirRecordset(texto, rs, nullptr, 0, 1, -1, true);
        return rs.State() == ado::adStateOpen;
    };
    op->respondeMsgBox(vb::vbAbort);
    EXPECT_FALSE(abre());
    db().gCnn.Close();
    db().OpenServerADODB(false, 3, textoConexion(rutaBase()), false, false);
    ASSERT_FALSE(db().gCnn.ConnectionString().contains("oracle", Qt::CaseInsensitive));
    db().gCnn.Execute("CREATE TABLE PRUEBA (A INTEGER, B VARCHAR(50))");
    EXPECT_TRUE(abre());
    EXPECT_TRUE(abre());
    db().gCnn.Close();
    db().OpenServerADODB(false, 3, textoConexion(mRuta), false, false);
    op->respondeMsgBox(vb::vbAbort);
    EXPECT_FALSE(abre());
    EXPECT_EQ(op->llamadas().size(), 2);
}

} // namespace
