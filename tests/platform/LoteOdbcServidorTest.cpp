// Batches on a real ODBC server that, like SQL Server, reports the error of a later
// statement only while the batch's results are walked. The test command starts the
// server and names it in VELMORA_PRUEBA_ODBC; without it these tests are skipped.
#include <gtest/gtest.h>

#include "platform/AdoConnection.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"

#include <QDateTime>

namespace {

class LoteOdbcServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString texto = qEnvironmentVariable("VELMORA_PRUEBA_ODBC");
        if (texto.isEmpty())
            GTEST_SKIP() << "sin servidor ODBC de prueba (scripts/test.sh lo inicia)";
        cn.Open(texto);
        tabla = QStringLiteral("t_%1").arg(QString::fromLatin1(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()).toLower());
        cn.Execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(tabla));
        cn.Execute(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, nombre VARCHAR(40), importe DECIMAL(12,4), "
                                  "fecha DATETIME NULL)").arg(tabla));
    }

    long long filas()
    {
        AdoRecordset rs = cn.Execute(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla));
        return rs.Fields().Item(0).Value().toLongLong();
    }

    AdoConnection cn;
    QString tabla;
};

TEST_F(LoteOdbcServidor, ElErrorDeUnaSentenciaPosteriorLlegaAErrors)
{
    // The first INSERT succeeds at execute; the duplicate key only shows while walking.
    const QString lote = QStringLiteral("INSERT INTO %1 (id, nombre) VALUES (1, 'uno');\r\n"
                                        "INSERT INTO %1 (id, nombre) VALUES (1, 'otra vez uno');\r\n"
                                        "INSERT INTO %1 (id, nombre) VALUES (2, 'dos')").arg(tabla);
    long long afectadas = 0;
    EXPECT_THROW(cn.Execute(lote, afectadas), ErrVB) << "un lote que falló no puede parecer exitoso";
    // This driver reports the error as a general one (HY000, no native code); what
    // matters is that it reaches the collection the caller reads before COMMIT.
    ASSERT_EQ(cn.Errors().Count(), 1);
    // The driver's words are support's (DVERR.LOG).
    EXPECT_TRUE(cn.Errors().Item(0).Detalle.contains(QLatin1String("Duplicate entry"), Qt::CaseInsensitive))
        << cn.Errors().Item(0).Detalle.toStdString();
    EXPECT_FALSE(cn.Errors().Item(0).SQLState.isEmpty());
    EXPECT_EQ(filas(), 1);
}

// MariaDB's connector reports this error when the batch is executed, so this holds
// without the result walk too; an error met only while walking past a result set, or
// while its rows are read, is shown through FreeTDS (CaminoSqlServerTest).
TEST_F(LoteOdbcServidor, UnErrorDespuesDeUnaConsultaTambienSeInforma)
{
    cn.Execute(QStringLiteral("INSERT INTO %1 (id) VALUES (1)").arg(tabla));
    const QString lote = QStringLiteral("SELECT id FROM %1;\r\nUPDATE %1 SET id = 1 WHERE id = 1;\r\n"
                                        "INSERT INTO %1 (id) VALUES (1)").arg(tabla);
    EXPECT_THROW(cn.Execute(lote), ErrVB);
    ASSERT_EQ(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors().Item(0).Number, ado::DB_E_INTEGRITYVIOLATION);
}

TEST_F(LoteOdbcServidor, UnLoteSanoSumaLasFilasYDevuelveLaUltimaConsulta)
{
    const QString lote = QStringLiteral("INSERT INTO %1 (id, nombre, importe, fecha) VALUES "
                                        "(1, 'Ñandú', 12.5, '2026-12-14 10:30:00'), (2, NULL, 0, NULL);\r\n"
                                        "SELECT COUNT(*) FROM %1;\r\n"
                                        "UPDATE %1 SET importe = importe + 1 WHERE id = 1;\r\n"
                                        "UPDATE %1 SET importe = 0 WHERE id = 99;\r\n"
                                        "SELECT id, nombre, importe, fecha FROM %1 ORDER BY id").arg(tabla);
    long long afectadas = -1;
    AdoRecordset rs = cn.Execute(lote, afectadas);
    EXPECT_EQ(afectadas, 3);
    EXPECT_EQ(cn.Errors().Count(), 0);
    ASSERT_EQ(rs.Fields().Count(), 4);
    ASSERT_FALSE(rs.EOF_());
    EXPECT_EQ(rs.Fields().Item(QStringLiteral("nombre")).Value().toString(), QStringLiteral("Ñandú"));
    EXPECT_DOUBLE_EQ(rs.Fields().Item(QStringLiteral("importe")).Value().toDouble(), 13.5);
    EXPECT_EQ(rs.Fields().Item(QStringLiteral("fecha")).Value().toDateTime(),
              QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    rs.MoveNext();
    ASSERT_FALSE(rs.EOF_());
    EXPECT_TRUE(rs.Fields().Item(QStringLiteral("nombre")).Value().isNull());
    EXPECT_TRUE(rs.Fields().Item(QStringLiteral("fecha")).Value().isNull());
    rs.MoveNext();
    EXPECT_TRUE(rs.EOF_());
}

// This driver's display sizes differ from FreeTDS's; the sizes are the types' all the same.
TEST_F(LoteOdbcServidor, ElTamanoDeUnaColumnaEsElDeSuTipo)
{
    AdoRecordset rs = cn.Execute(QStringLiteral("SELECT id, nombre, importe, fecha FROM %1").arg(tabla));
    const struct {
        const char* campo;
        long long tamano;
    } esperados[] = {{"id", 4}, {"nombre", 40}, {"importe", 19}, {"fecha", 16}};
    for (const auto& e : esperados)
        EXPECT_EQ(rs.Fields().Item(QString::fromLatin1(e.campo)).DefinedSize(), e.tamano) << e.campo;
}

TEST_F(LoteOdbcServidor, UnErrorEnLaPrimeraSentenciaSeInformaComoAntes)
{
    EXPECT_THROW(cn.Execute(QStringLiteral("INSERT INTO tabla_que_no_existe (id) VALUES (1)")), ErrVB);
    ASSERT_GE(cn.Errors().Count(), 1);
    EXPECT_EQ(cn.Errors().Item(0).SQLState, QStringLiteral("42S02"));
    EXPECT_EQ(cn.Errors().Item(0).Number, ado::DB_E_NOTABLE);
    // The connection stays usable.
    EXPECT_EQ(filas(), 0);
}

} // namespace
