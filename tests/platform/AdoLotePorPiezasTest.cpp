// A batch handed over as its pieces (AdoConnection::ExecuteLote) leaves the
// database exactly as the joined text run by Execute does: same rows, same
// errors, same transaction steps; a piece the dialect refuses runs nothing.
#include "../common/BaseDePrueba.h"
#include "platform/AdoConnection.h"
#include "platform/AdoErrors.h"
#include "platform/AdoInterno.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"

#include <gtest/gtest.h>
#include <cstring>
#include <sqlite3.h>

namespace {

// Fixture for both tests. Each test gets a fresh PRUEBA_LOTE table, created through the base's
// ejecuta before cn opens with cadenaConexion(). All later work in the test goes through cn.
class LotePorPiezas : public BaseDePruebaDemo {
protected:
    void SetUp() override
    {
        BaseDePruebaDemo::SetUp();
        // ASSERT_TRUE stops the test here if the table cannot be created, so no comparison runs
        // against a missing table.
        ASSERT_TRUE(ejecuta(QStringLiteral("CREATE TABLE PRUEBA_LOTE (ID INTEGER PRIMARY KEY, TEXTO VARCHAR(60), "
                                           "NUMERO MONEY, CUANDO DATETIME)")));
        // cn is opened only after the table exists. Both runs in ambos and the trace in
        // MilesDeFilasDeUnaForma use this one connection.
        cn.Open(cadenaConexion());
    }

    // texto and numero are pasted in as raw SQL, not quoted, so callers supply their own quotes.
    // Insert(5, "NULL", "NULL") stores two nulls, and Insert(6, "'a' + 'b'", "3 * 2") stores
    // expressions. CUANDO is the same CONVERT expression in every row.
    static QString Insert(int id, const char* texto, const char* numero)
    {
        return QStringLiteral("INSERT INTO PRUEBA_LOTE (ID, TEXTO, NUMERO, CUANDO) VALUES (%1, %2, %3, "
                              "CONVERT(DATETIME, '2026-12-14 10:30:00', 120))")
            .arg(id)
            .arg(QString::fromUtf8(texto), QString::fromUtf8(numero));
    }

    // Every row, column by column, with SQLite's own type of each value (typeof: SQLite's
    // on purpose).
    QString filas()
    {
        QString r;
        // A scoped object that lives until filas returns, around the query that uses SQLite's own
        // typeof.
        const SqliteDialect::AdmiteSqlite dialectoDeSqlite;
        AdoRecordset rs = cn.Execute(QStringLiteral(
            "SELECT ID, typeof(TEXTO), TEXTO, typeof(NUMERO), NUMERO, CUANDO FROM PRUEBA_LOTE ORDER BY ID"));
        while (!rs.EOF_()) {
            for (int c = 0; c < 6; ++c)
                r += rs.Valor(c).toString() + u'|';
            r += u'\n';
            rs.MoveNext();
        }
        return r;
    }

    // What one run left behind. errores holds a thrown ErrVB first, then each entry of cn.Errors()
    // as Number/NativeError, in order.
    struct Resultado {
        QString filas;
        QStringList errores;
        long long afectadas = 0;
        bool enTransaccion = false;
    };

    // The pieces run once joined (Execute) and once as pieces (ExecuteLote), from the same start.
    std::pair<Resultado, Resultado> ambos(const QStringList& piezas)
    {
        std::pair<Resultado, Resultado> r;
        for (int vez = 0; vez < 2; ++vez) {
            Resultado& x = vez == 0 ? r.first : r.second;
            try {
                if (vez == 0) {
                    cn.Execute(piezas.join(QLatin1Char('\r')), x.afectadas);
                } else {
                    // The views borrow the strings in piezas, which the caller keeps alive for the
                    // whole call.
                    QList<QStringView> vistas;
                    for (const QString& p : piezas)
                        vistas << QStringView(p);
                    cn.ExecuteLote(vistas, x.afectadas);
                }
            } catch (const ErrVB& e) {
                x.errores << QStringLiteral("ErrVB %1").arg(e.Number);
            }
            for (int i = 0; i < cn.Errors().Count(); ++i)
                x.errores << QStringLiteral("%1/%2").arg(cn.Errors().Item(i).Number).arg(cn.Errors().Item(i).NativeError);
            // The open transaction is recorded before the commit. The commit lets the next run and
            // the DELETE start outside any transaction; the second case begins one and never
            // commits.
            x.enTransaccion = cn.EnTransaccion();
            if (cn.EnTransaccion())
                cn.CommitTrans();
            x.filas = filas();
            cn.Execute(QStringLiteral("DELETE FROM PRUEBA_LOTE"));
        }
        return r;
    }

    AdoConnection cn;
};

TEST_F(LotePorPiezas, QuedaLaMismaBaseQueConElTextoUnido)
{
    // One piece holding four statements separated by '\r'. The UPDATE comes after two INSERTs and
    // takes row 20's NUMERO from 1 to 101.
    const QString varias = Insert(20, "'uno'", "1") + QStringLiteral("\r") + Insert(21, "'dos'", "2")
        + QStringLiteral("\rUPDATE PRUEBA_LOTE SET NUMERO = NUMERO + 100 WHERE ID = 20\r") + Insert(22, "'tres'", "3");
    // Each case gives a name, the pieces, and how many rows must remain afterwards.
    const struct Caso {
        const char* nombre;
        QStringList piezas;
        int filas;
    } casos[] = {
        {"values of every kind",
         {QStringLiteral("BEGIN TRANSACTION "), Insert(1, "'simple'", "1"), Insert(2, "'con ''apóstrofo'' y ñ'", "-2.5"),
          Insert(3, "'signos ? ; : @ -- /* no son nada'", "0.0001"), Insert(4, "''", "123456789012345678"),
          Insert(5, "NULL", "NULL"), Insert(6, "'a' + 'b'", "3 * 2"), Insert(7, "'1e3'", "1e3"),
          Insert(8, "'x'", "12345678901234567890"), Insert(9, "N'ancho'", "7"), Insert(10, "'punto y coma'", "8") + u';',
          Insert(11, "'sin decimales'", "12."), Insert(12, "'décimo'", "0.1"), Insert(13, "'ceros'", "007"),
          QStringLiteral("COMMIT TRANSACTION")},
         13},
        {"statements after INSERTs in one piece, a condition, a repeated key",
         {QStringLiteral("BEGIN TRANSACTION "), varias, Insert(20, "'repetida'", "9"),
          QStringLiteral("IF EXISTS (SELECT 1 FROM PRUEBA_LOTE WHERE ID = 21) ") + Insert(30, "'si'", "1") +
              QStringLiteral(" ELSE ") + Insert(31, "'no'", "1"),
          Insert(32, "'después'", "5")},
         5},
        {"a piece the dialect refuses: nothing runs",
         {Insert(40, "'antes'", "1"), QStringLiteral("EXEC sp_algo"), Insert(41, "'después'", "1")},
         0},
    };
    // In the second case, 5 rows remain: 20, 21 and 22 from varias, then 30 (because 21 exists),
    // then 32. The repeated key 20 fails without stopping the pieces after it.
    for (const Caso& c : casos) {
        const auto [unido, piezas] = ambos(c.piezas);
        EXPECT_EQ(piezas.filas, unido.filas) << c.nombre;
        // The third case expects 0 rows, so even row 40, whose piece comes before the refused one,
        // is not written.
        EXPECT_EQ(piezas.filas.count(u'\n'), c.filas) << c.nombre;
        EXPECT_EQ(piezas.errores, unido.errores) << c.nombre;
        EXPECT_EQ(piezas.afectadas, unido.afectadas) << c.nombre;
        EXPECT_EQ(piezas.enTransaccion, unido.enTransaccion) << c.nombre;
    }
}

// Thousands of INSERTs of one shape: the shape is translated once, whatever the values.
TEST_F(LotePorPiezas, MilesDeFilasDeUnaForma)
{
    // There are three pieces: BEGIN, one piece holding all 3000 INSERTs each preceded by '\r', and
    // COMMIT.
    QStringList piezas{QStringLiteral("BEGIN TRANSACTION ")};
    QString orden;
    // Every 7th row gets the text with doubled apostrophes, which is floor(3000/7) = 428 rows. Odd
    // ids get 1.5 and even ids 2, so the sum is 1500*1.5 + 1500*2 = 5250.
    for (int i = 1; i <= 3000; ++i)
        orden += u'\r' + Insert(i, i % 7 ? "'fila'" : "'fila ''siete'''", i % 2 ? "1.5" : "2");
    piezas << orden << QStringLiteral("COMMIT TRANSACTION");
    QList<QStringView> vistas;
    for (const QString& p : piezas)
        vistas << QStringView(p);
    // Each INSERT runs as the one statement prepared for its shape, its values bound.
    int ligadas = 0;
    // SQLITE_TRACE_STMT calls back as each statement starts. sqlite3_sql returns the prepared text
    // with its '?' placeholders, so only INSERTs run with bound parameters are counted.
    sqlite3_trace_v2(
        cn.impl()->lite, SQLITE_TRACE_STMT,
        [](unsigned, void* n, void* st, void*) {
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(st));
            if (sql && qstrncmp(sql, "INSERT INTO PRUEBA_LOTE", 23) == 0 && std::strchr(sql, '?'))
                ++*static_cast<int*>(n);
            return 0;
        },
        &ligadas);
    long long afectadas = 0;
    cn.ExecuteLote(vistas, afectadas);
    // The callback is removed so it no longer writes through a pointer to ligadas during later
    // statements.
    sqlite3_trace_v2(cn.impl()->lite, 0, nullptr, nullptr);
    EXPECT_EQ(ligadas, 3000);
    EXPECT_EQ(afectadas, 3000);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM PRUEBA_LOTE WHERE TEXTO = 'fila ''siete'''")).toInt(), 428);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT SUM(NUMERO) FROM PRUEBA_LOTE")).toDouble(), 1500 * 1.5 + 1500 * 2);
    // The COMMIT piece must have closed the transaction that the BEGIN piece opened.
    EXPECT_FALSE(cn.EnTransaccion());
}

} // namespace
