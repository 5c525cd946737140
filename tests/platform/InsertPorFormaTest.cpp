// INSERT … VALUES statements of one shape run on SQLite with their values bound
// to one prepared statement: the rows must be exactly those the texts describe.
#include "../common/BaseDePrueba.h"
#include "platform/AdoConnection.h"
#include "platform/AdoErrors.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"

#include <gtest/gtest.h>

namespace {

// The fixture adds table PRUEBA_INS to the demo base and opens cn with the same connection string,
// so each test writes through cn and reads back through valor.
class InsertPorForma : public BaseDePruebaDemo {
protected:
    void SetUp() override
    {
        BaseDePruebaDemo::SetUp();
        // The columns use T-SQL type names (MONEY, DATETIME); the typeof checks below show which
        // SQLite storage class each inserted value ends up in.
        ASSERT_TRUE(ejecuta(QStringLiteral("CREATE TABLE PRUEBA_INS (ID INTEGER PRIMARY KEY, TEXTO VARCHAR(60), "
                                           "NUMERO MONEY, CUANDO DATETIME)")));
        cn.Open(cadenaConexion());
    }

    // Every row uses one statement shape: only ID, TEXTO and NUMERO change, pasted in as raw SQL
    // text, and CUANDO is always the same CONVERT expression. The two-argument arg fills %2 and %3
    // in one pass, so a '%' inside texto is not substituted again.
    QString insert(int id, const QString& texto, const QString& numero)
    {
        return QStringLiteral("INSERT INTO PRUEBA_INS (ID, TEXTO, NUMERO, CUANDO) VALUES (%1, %2, %3, "
                              "CONVERT(DATETIME, '2026-12-14 10:30:00', 120))")
            .arg(id)
            .arg(texto, numero);
    }

    AdoConnection cn;
};

TEST_F(InsertPorForma, LosValoresLleganTalCualEstanEscritos)
{
    // Each case pairs the SQL text for TEXTO and NUMERO with the values expected back; for example
    // "'a' + 'b'" must read "ab", "3 * 2" must be stored as integer 6, and a number beyond 64 bits
    // as real.
    struct Caso {
        const char* texto;   // as written in the statement
        const char* numero;
        QVariant textoLeido;
        QVariant numeroLeido;
        const char* tipoNumero;   // SQLite's typeof()
    } casos[] = {
        {"'simple'", "1", QStringLiteral("simple"), 1, "integer"},
        {"'con ''apóstrofo'' y ñ'", "-2.5", QStringLiteral("con 'apóstrofo' y ñ"), -2.5, "real"},
        {"'signos ? ; : @ -- /* no son nada'", "0.0001", QStringLiteral("signos ? ; : @ -- /* no son nada"), 0.0001,
         "real"},
        {"''", "123456789012345678", QString(""), 123456789012345678LL, "integer"},
        {"NULL", "NULL", QVariant(), QVariant(), "null"},
        {"'a' + 'b'", "3 * 2", QStringLiteral("ab"), 6, "integer"},
        {"'1e3'", "1e3", QStringLiteral("1e3"), 1000, "integer"},
        {"'x'", "12345678901234567890", QStringLiteral("x"), 12345678901234567890.0, "real"},
    };
    // All eight inserts go into one batch inside a transaction, and the affected count must be
    // exactly 8, with BEGIN and COMMIT adding nothing.
    int id = 1;
    QString lote = QStringLiteral("BEGIN TRANSACTION ");
    for (const Caso& c : casos)
        lote += insert(id++, QString::fromUtf8(c.texto), QString::fromUtf8(c.numero)) + u' ';
    lote += QStringLiteral("COMMIT TRANSACTION");
    long long afectadas = 0;
    cn.Execute(lote, afectadas);
    EXPECT_EQ(afectadas, static_cast<long long>(std::size(casos)));

    // Ids restart at 1 so that row i is checked against case i.
    id = 1;
    for (const Caso& c : casos) {
        const QString donde = QStringLiteral(" FROM PRUEBA_INS WHERE ID = %1").arg(id++);
        const QVariant texto = valor(QStringLiteral("SELECT TEXTO") + donde);
        // Nullness is compared on its own because a NULL and an empty string both turn into an
        // empty QString: this check is what tells the NULL case from the '' case.
        EXPECT_EQ(texto.isNull(), c.textoLeido.isNull()) << c.texto;
        EXPECT_EQ(texto.toString(), c.textoLeido.toString()) << c.texto;
        EXPECT_EQ(valor(QStringLiteral("SELECT typeof(NUMERO)") + donde).toString(), QLatin1String(c.tipoNumero))
            << c.numero;
        // NULL is checked with isNull, since a null QVariant would compare as 0.0 against a stored
        // 0.
        if (c.numeroLeido.isNull())
            EXPECT_TRUE(valor(QStringLiteral("SELECT NUMERO") + donde).isNull());
        else
            EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT NUMERO") + donde).toDouble(), c.numeroLeido.toDouble())
                << c.numero;
        // CUANDO must come back in style 120's text form on every row, whatever the other values
        // were.
        EXPECT_EQ(valor(QStringLiteral("SELECT CUANDO") + donde).toString(), QStringLiteral("2026-12-14 10:30:00"));
    }
}

TEST_F(InsertPorForma, UnaClaveRepetidaTerminaSoloSuSentencia)
{
    QString lote;
    // Ids 1, 2, 2, 3 one per line with no transaction: only the second insert of 2 should fail.
    for (int id : {1, 2, 2, 3})
        lote += insert(id, QStringLiteral("'fila %1'").arg(id), QString::number(id)) + u'\n';
    long long afectadas = 0;
    // Execute must throw ErrVB; reaching ADD_FAILURE means the duplicate went unnoticed.
    try {
        cn.Execute(lote, afectadas);
        ADD_FAILURE() << "la clave repetida no dio error";
    } catch (const ErrVB&) {
    }
    // At least two errors are expected, and the last one in the collection must carry native code
    // 3621.
    ASSERT_GE(cn.Errors().Count(), 2);
    EXPECT_EQ(cn.Errors().Item(cn.Errors().Count() - 1).NativeError, 3621);
    // Three rows (1, the first 2, and 3) show that the batch carried on past the failed statement
    // and that the first row 2 kept its text.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PRUEBA_INS")).toInt(), 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT TEXTO FROM PRUEBA_INS WHERE ID = 2")).toString(), QStringLiteral("fila 2"));
    // The statement is reusable after its failure.
    cn.Execute(insert(4, QStringLiteral("'fila 4'"), QStringLiteral("4")), afectadas);
    EXPECT_EQ(afectadas, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT NUMERO FROM PRUEBA_INS WHERE ID = 4")).toInt(), 4);
}

// Between batches of the same shape the table gains a column: the next insert must fill it with
// its default.
TEST_F(InsertPorForma, LaTablaCambiadaEntreDosLotesSeRespeta)
{
    long long afectadas = 0;
    cn.Execute(insert(1, QStringLiteral("'antes'"), QStringLiteral("1")), afectadas);
    cn.Execute(QStringLiteral("ALTER TABLE PRUEBA_INS ADD EXTRA VARCHAR(10) DEFAULT 'nuevo'"), afectadas);
    cn.Execute(insert(2, QStringLiteral("'después'"), QStringLiteral("2")), afectadas);
    EXPECT_EQ(valor(QStringLiteral("SELECT EXTRA FROM PRUEBA_INS WHERE ID = 2")).toString(), QStringLiteral("nuevo"));
    // Closing and reopening checks that the same shape of insert still runs on a new connection.
    cn.Close();
    cn.Open(cadenaConexion());
    cn.Execute(insert(3, QStringLiteral("'reabierta'"), QStringLiteral("3")), afectadas);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PRUEBA_INS")).toInt(), 3);
}

} // namespace
