// The statement record sees everything the data layer sends, also what it sends on
// its own (transactions, catalogue queries) and the writes of updatable recordsets,
// as the server would be sent them.
#include "platform/AdoConnection.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"
#include "platform/RegistroSentencias.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RegistroDeSentencias : public ::testing::Test {
protected:
    // Creates an empty database file, opens it through the SQLite provider and creates the two
    // tables under a Pausa. Nothing set up here shows in the tests' captures.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString ruta = dir.filePath(QStringLiteral("registro.db"));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        cn.Open(QStringLiteral("PROVIDER=SQLite;Data Source=%1;").arg(ruta));
        const RegistroSentencias::Pausa sinRegistro;
        // One batch with statements separated by CR LF. CON_CLAVE has a primary key declared as
        // (B, A), SIN_CLAVE has none, and each table starts with one row.
        cn.Execute(QStringLiteral("CREATE TABLE CON_CLAVE (A CHAR(2), B INT, V VARCHAR(10), W INT, PRIMARY KEY (B, A))\r\n"
                                  "CREATE TABLE SIN_CLAVE (X INT, Y VARCHAR(10))\r\n"
                                  "INSERT INTO CON_CLAVE (A, B, V, W) VALUES ('a', 1, 'uno', 0)\r\n"
                                  "INSERT INTO SIN_CLAVE (X, Y) VALUES (1, 'uno')"));
    }

    // Runs a query without recording it. Returns the first column of the first row, or a null
    // QString when there is no row.
    QString valor(const QString& sql)
    {
        const RegistroSentencias::Pausa sinRegistro;
        AdoRecordset rs = cn.Execute(sql);
        return rs.EOF_() ? QString() : rs.Valor(0).toString();
    }

    QTemporaryDir dir;
    AdoConnection cn;
};

TEST_F(RegistroDeSentencias, LasTransaccionesDeLaConexionSeAnotanComoLasRecibeElServidor)
{
    // The capture records what is sent while it lives.
    const RegistroSentencias::Captura captura;
    cn.BeginTrans();
    cn.BeginTrans();   // nested: nothing more is sent
    // The inner commit sends nothing; only the outer one sends COMMIT TRANSACTION.
    cn.CommitTrans();
    cn.CommitTrans();
    cn.BeginTrans();
    cn.RollbackTrans();
    cn.BeginTrans();
    cn.Close();        // with the transaction open
    // Closing with a transaction open sends the guarded rollback, which is the sixth entry.
    EXPECT_EQ(captura.sentencias(),
              QStringList({"BEGIN TRANSACTION", "COMMIT TRANSACTION", "BEGIN TRANSACTION", "ROLLBACK TRANSACTION",
                           "BEGIN TRANSACTION", "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"}));
}

TEST_F(RegistroDeSentencias, LasEscriturasDeUnRecordsetSeAnotanConLaClaveEnElWhere)
{
    // Each case opens a query, changes one column and checks the single statement that Update
    // records.
    struct Caso {
        const char* consulta;
        const char* columna;
        const char* valor;
        bool agrega;
        const char* esperada;
    } casos[] = {
        {"SELECT * FROM CON_CLAVE WHERE B = 1", "V", "otro", false,
         "UPDATE [CON_CLAVE] SET [V] = @P1 WHERE [B] = @P2 AND [A] = @P3"},
        {"SELECT * FROM CON_CLAVE", "W", "7", true, "INSERT INTO [CON_CLAVE] ([A], [B], [W]) VALUES (@P1, @P2, @P3)"},
        {"SELECT * FROM SIN_CLAVE", "Y", "dos", false, "UPDATE [SIN_CLAVE] SET [Y] = @P1 WHERE [X] = @P2 AND [Y] = @P3"},
    };
    // Key B of the row the second case adds, read back at the end.
    int nuevo = 2;
    // With a key, the WHERE uses the key columns in declared key order, B then A. AddNew names
    // only the assigned columns A, B and W, leaving V out. Without a key, the WHERE compares every
    // column, with Y at its value before the change.
    for (const Caso& c : casos) {
        AdoRecordset rs;
        rs.Open(QString::fromUtf8(c.consulta), cn, ado::adOpenDynamic, ado::adLockOptimistic);
        // The capture starts after Open, so only the write is recorded.
        const RegistroSentencias::Captura captura;
        if (c.agrega) {
            rs.AddNew();
            rs.Fields().Item(QStringLiteral("A")).setValue(QStringLiteral("b"));
            rs.Fields().Item(QStringLiteral("B")).setValue(nuevo);
        }
        rs.Fields().Item(QString::fromUtf8(c.columna)).setValue(QString::fromUtf8(c.valor));
        rs.Update();
        EXPECT_EQ(captura.sentencias(), QStringList(QString::fromUtf8(c.esperada))) << c.consulta;
    }
    // What the record says was written, was.
    EXPECT_EQ(valor(QStringLiteral("SELECT V FROM CON_CLAVE WHERE B = 1")), QStringLiteral("otro"));
    // Row B = 2 is the one the second case inserted, with W = 7.
    EXPECT_EQ(valor(QStringLiteral("SELECT W FROM CON_CLAVE WHERE B = %1").arg(nuevo)), QStringLiteral("7"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Y FROM SIN_CLAVE")), QStringLiteral("dos"));
}

TEST_F(RegistroDeSentencias, LasConsultasDelCatalogoSonLasDeInformationSchema)
{
    const RegistroSentencias::Captura captura;
    // ADO column-schema restrictions run catalogue, schema, table; only the table name is given
    // here.
    cn.OpenSchema(ado::adSchemaColumns, {QVariant(), QVariant(), QStringLiteral("CON_CLAVE")});
    const QStringList s = captura.sentencias();
    // Two statements: the TABLES query first, then the COLUMNS one with table name and schema as
    // parameters.
    ASSERT_EQ(s.size(), 2) << s.join(u'\n').toStdString();
    EXPECT_TRUE(s[0].contains(QStringLiteral("FROM INFORMATION_SCHEMA.TABLES"))) << s[0].toStdString();
    EXPECT_TRUE(s[1].contains(QStringLiteral("FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = @P1 AND "
                                             "TABLE_SCHEMA = @P2")))
        << s[1].toStdString();
}

TEST_F(RegistroDeSentencias, UnaPausaNoAnotaNada)
{
    const RegistroSentencias::Captura captura;
    {
        // Inside this scope nothing is recorded, transaction statements included, even though the
        // capture is alive.
        const RegistroSentencias::Pausa sinRegistro;
        cn.Execute(QStringLiteral("SELECT COUNT(*) FROM CON_CLAVE"));
        cn.BeginTrans();
        cn.RollbackTrans();
    }
    // Once the Pausa ends, recording resumes, so only this query appears.
    cn.Execute(QStringLiteral("SELECT COUNT(*) FROM SIN_CLAVE"));
    EXPECT_EQ(captura.sentencias(), QStringList(QStringLiteral("SELECT COUNT(*) FROM SIN_CLAVE")));
}

// On a server connection what the connection sends on its own is recorded as sent.
TEST(RegistroDeSentenciasServidor, LoQueLaConexionEnviaPorSuCuenta)
{
    // Connection text for a test server; without it the test is skipped.
    const QString texto = qEnvironmentVariable("VELMORA_PRUEBA_ODBC");
    if (texto.isEmpty())
        GTEST_SKIP() << "sin servidor ODBC de prueba (scripts/test.sh lo inicia)";
    const RegistroSentencias::Captura captura;
    AdoConnection cn;
    // The level is set before Open and shows up joined to the BEGIN batch checked below.
    cn.setIsolationLevel(ado::adXactReadUncommitted);
    cn.Open(texto);
    cn.OpenSchema(ado::adSchemaTables);
    try {
        cn.BeginTrans();   // this server does not know BEGIN TRANSACTION: what was sent is what counts
        cn.RollbackTrans();
    } catch (const ErrVB&) {
    }
    const QStringList s = captura.sentencias();
    const std::string todas = s.join(u'\n').toStdString();
    // The level goes with the transaction it is for, in the batch that begins it.
    EXPECT_TRUE(s.contains(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\nBEGIN TRANSACTION")))
        << todas;
    // A BEGIN that failed is ended as agreed, with the server's default level back.
    EXPECT_TRUE(s.contains(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION\r\nSET TRANSACTION ISOLATION LEVEL "
                                          "READ COMMITTED")))
        << todas;
    // Checked on the joined text, since the catalogue statement holds more than this fragment.
    EXPECT_TRUE(s.join(u'\n').contains(QStringLiteral("FROM INFORMATION_SCHEMA.TABLES"))) << todas;
}

} // namespace
