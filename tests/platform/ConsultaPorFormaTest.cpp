// SELECT statements run on SQLite prepared once per shape, the texts after
// FROM bound: the rows, their columns and their names are those of the text.
#include "../common/BaseDePrueba.h"
#include "platform/AdoConnection.h"
#include "platform/AdoInterno.h"
#include "platform/AdoRecordset.h"

#include <gtest/gtest.h>
#include <cstring>
#include <sqlite3.h>

namespace {

// BaseDePruebaDemo::SetUp gives each test a fresh demo database, so the table is created anew and
// the changes made by one test never reach another.
class ConsultaPorForma : public BaseDePruebaDemo {
protected:
    void SetUp() override
    {
        BaseDePruebaDemo::SetUp();
        // Row 2's 'ab ' differs from row 1's 'AB' only by case and a trailing blank, so under the
        // collation both match 'ab'; "O''Hara" tries a literal that holds a quote.
        ASSERT_TRUE(ejecuta(QStringLiteral("CREATE TABLE PRUEBA_SEL (ID INTEGER PRIMARY KEY, CODIGO CHAR(6) COLLATE MODERN_SPANISH_CI_AS, NOMBRE "
                                           "VARCHAR(40) COLLATE MODERN_SPANISH_CI_AS); INSERT INTO PRUEBA_SEL VALUES (1, 'AB', 'Ñandú'), (2, 'ab ', "
                                           "'O''Hara'), (3, 'CD', 'Cañería'), (4, '12', 'doce');")));
        cn.Open(cadenaConexion());
    }

    // The first row as "name=value|…", or "-" when there is none.
    QString fila(const QString& sql)
    {
        // Values are turned into text with toString and each one is followed by '|', so the first
        // case gives "ID=1|NOMBRE=Ñandú|"; only the first row is read, although rows 1 and 2 both
        // match.
        AdoRecordset rs = cn.Execute(sql);
        if (rs.EOF_())
            return QStringLiteral("-");
        QString r;
        for (int c = 0; c < rs.Fields().Count(); ++c)
            r += rs.Fields().Item(c).Name() + u'=' + rs.Valor(c).toString() + u'|';
        return r;
    }

    AdoConnection cn;
};

TEST_F(ConsultaPorForma, LasFilasSonLasDelTexto)
{
    const struct Caso {
        const char* sql;
        const char* esperado;
    } casos[] = {
        {"SELECT ID, NOMBRE FROM PRUEBA_SEL WHERE CODIGO = 'ab'", "ID=1|NOMBRE=Ñandú|"},
        {"SELECT ID, NOMBRE FROM PRUEBA_SEL WHERE CODIGO = 'cd'", "ID=3|NOMBRE=Cañería|"},
        {"SELECT ID FROM PRUEBA_SEL WHERE NOMBRE = 'O''Hara'", "ID=2|"},
        {"SELECT ID FROM PRUEBA_SEL WHERE CODIGO = 'ZZ'", "-"},
        {"SELECT 'fijo', ID FROM PRUEBA_SEL WHERE CODIGO = '12'", "'fijo'=fijo|ID=4|"},
        {"SELECT ID AS 'Número' FROM PRUEBA_SEL WHERE ID = 3", "Número=3|"},
        {"SELECT ID FROM PRUEBA_SEL WHERE ID = '4'", "ID=4|"},
        {"SELECT COUNT(*) AS N FROM PRUEBA_SEL WHERE CODIGO IN ('AB', 'CD') AND NOMBRE LIKE 'Ñ%'", "N=1|"},
        {"SELECT TOP 1 ID FROM PRUEBA_SEL WHERE CODIGO <> 'AB' ORDER BY 1 DESC", "ID=4|"},
    };
    // Twice: the second time every shape is already prepared.
    for (int vez = 0; vez < 2; ++vez)
        for (const Caso& c : casos)
            EXPECT_EQ(fila(QString::fromUtf8(c.sql)), QString::fromUtf8(c.esperado)) << c.sql << " (" << vez << ")";
}

// The trace callback counts statements that name PRUEBA_SEL and hold a '?', that is, those run
// with their texts bound. It has to be captureless to serve as a function pointer, so the counter
// is passed through the context pointer.
TEST_F(ConsultaPorForma, UnaFormaSePreparaUnaVez)
{
    int ligadas = 0;
    sqlite3_trace_v2(
        cn.impl()->lite, SQLITE_TRACE_STMT,
        [](unsigned, void* n, void* st, void*) {
            const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(st));
            if (sql && std::strstr(sql, "PRUEBA_SEL") && std::strchr(sql, '?'))
                ++*static_cast<int*>(n);
            return 0;
        },
        &ligadas);
    // The four codes differ only in the literal, so all four statements share one shape; "ab"
    // matches row 2 as well as row 1.
    for (const char* codigo : {"AB", "CD", "12", "ab"})
        cn.Execute(QStringLiteral("SELECT NOMBRE FROM PRUEBA_SEL WHERE CODIGO = '%1'").arg(QString::fromLatin1(codigo)));
    // The trace is removed before the local counter goes out of scope, so later statements cannot
    // write through a dangling pointer.
    sqlite3_trace_v2(cn.impl()->lite, 0, nullptr, nullptr);
    EXPECT_EQ(ligadas, 4);
}

TEST_F(ConsultaPorForma, UnaActualizacionDejaLoQueDiceSuTexto)
{
    // UPDATEs prepared once per shape, their texts bound: the rows changed and
    // their count are those of the text, errors included.
    const struct Caso {
        const char* sql;
        long long afectadas;
        const char* consulta;
        const char* esperado;
    } casos[] = {
        {"UPDATE PRUEBA_SEL SET NOMBRE = 'uno' WHERE CODIGO = 'ab'", 2, "SELECT COUNT(*) AS N FROM PRUEBA_SEL WHERE NOMBRE = 'UNO'", "N=2|"},
        {"UPDATE PRUEBA_SEL SET NOMBRE = 'D''Ángelo' WHERE CODIGO = 'CD'", 1, "SELECT NOMBRE FROM PRUEBA_SEL WHERE ID = 3", "NOMBRE=D'Ángelo|"},
        {"UPDATE PRUEBA_SEL SET NOMBRE = (SELECT NOMBRE FROM PRUEBA_SEL WHERE CODIGO = 'cd') WHERE CODIGO = '12'", 1,
         "SELECT NOMBRE FROM PRUEBA_SEL WHERE ID = 4", "NOMBRE=D'Ángelo|"},
        {"UPDATE PRUEBA_SEL SET NOMBRE = 'nadie' WHERE CODIGO = 'ZZ'", 0, "SELECT COUNT(*) AS N FROM PRUEBA_SEL WHERE NOMBRE = 'nadie'", "N=0|"},
        {"UPDATE PRUEBA_SEL SET ID = 9, NOMBRE = 'nueve' WHERE CODIGO = '12';", 1, "SELECT NOMBRE FROM PRUEBA_SEL WHERE ID = 9", "NOMBRE=nueve|"},
    };
    // Two passes of the same cases. The last case moves row 4 to ID 9, so the fixed statement at
    // the end of each pass puts it back and the second pass expects the same counts.
    for (int vez = 0; vez < 2; ++vez) {
        for (const Caso& c : casos) {
            long long afectadas = -1;
            // The count starts at -1, so an out-parameter that Execute never sets fails the check.
            cn.Execute(QString::fromUtf8(c.sql), afectadas);
            EXPECT_EQ(afectadas, c.afectadas) << c.sql;
            EXPECT_EQ(fila(QString::fromUtf8(c.consulta)), QString::fromUtf8(c.esperado)) << c.sql;
        }
        ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE PRUEBA_SEL SET ID = 4, NOMBRE = 'doce' WHERE ID = 9")));
    }
    // A repeated key is refused as written.
    EXPECT_ANY_THROW(cn.Execute(QStringLiteral("UPDATE PRUEBA_SEL SET ID = 1 WHERE CODIGO = 'CD'")));
    ASSERT_GE(cn.Errors().Count(), 1);
    EXPECT_EQ(fila(QStringLiteral("SELECT COUNT(*) AS N FROM PRUEBA_SEL WHERE ID = 3")), QStringLiteral("N=1|"));
}

// A prepared shape keeps what its columns read as until SQLite prepares it anew:
// after the table changes, the same shape gives the new columns and their types.
TEST_F(ConsultaPorForma, UnaFormaPreparadaSigueAlEsquemaQueCambia)
{
    // Every argument gives the same shape. CHAR values come back padded to their size, so 'AB'
    // reads as "AB" followed by four blanks.
    const QString sql = QStringLiteral("SELECT * FROM PRUEBA_SEL WHERE CODIGO = '%1'");
    EXPECT_EQ(fila(sql.arg(QStringLiteral("AB"))), QStringLiteral("ID=1|CODIGO=AB    |NOMBRE=Ñandú|"));
    EXPECT_EQ(fila(sql.arg(QStringLiteral("CD"))), QStringLiteral("ID=3|CODIGO=CD    |NOMBRE=Cañería|"));
    // Adding a column must reach the shape already prepared, so the next run shows four columns.
    cn.Execute(QStringLiteral("ALTER TABLE PRUEBA_SEL ADD EXTRA CHAR(3)"));
    cn.Execute(QStringLiteral("UPDATE PRUEBA_SEL SET EXTRA = 'x' WHERE ID = 3"));
    EXPECT_EQ(fila(sql.arg(QStringLiteral("CD"))), QStringLiteral("ID=3|CODIGO=CD    |NOMBRE=Cañería|EXTRA=x  |"));
    AdoRecordset rs = cn.Execute(sql.arg(QStringLiteral("12")));
    ASSERT_EQ(rs.Fields().Count(), 4);
    EXPECT_EQ(rs.Fields().Item(3).Name(), QStringLiteral("EXTRA"));
    // DefinedSize comes from CHAR(3); row 4 never got EXTRA, so its value is null.
    EXPECT_EQ(rs.Fields().Item(3).DefinedSize(), 3);
    EXPECT_TRUE(rs.Valor(QStringLiteral("EXTRA")).isNull());
}

} // namespace
