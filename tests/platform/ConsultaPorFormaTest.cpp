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

class ConsultaPorForma : public BaseDePruebaDemo {
protected:
    void SetUp() override
    {
        BaseDePruebaDemo::SetUp();
        ASSERT_TRUE(ejecuta(QStringLiteral("CREATE TABLE PRUEBA_SEL (ID INTEGER PRIMARY KEY, CODIGO CHAR(6) COLLATE MODERN_SPANISH_CI_AS, NOMBRE "
                                           "VARCHAR(40) COLLATE MODERN_SPANISH_CI_AS); INSERT INTO PRUEBA_SEL VALUES (1, 'AB', 'Ñandú'), (2, 'ab ', "
                                           "'O''Hara'), (3, 'CD', 'Cañería'), (4, '12', 'doce');")));
        cn.Open(cadenaConexion());
    }

    // The first row as "name=value|…", or "-" when there is none.
    QString fila(const QString& sql)
    {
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
    for (const char* codigo : {"AB", "CD", "12", "ab"})
        cn.Execute(QStringLiteral("SELECT NOMBRE FROM PRUEBA_SEL WHERE CODIGO = '%1'").arg(QString::fromLatin1(codigo)));
    sqlite3_trace_v2(cn.impl()->lite, 0, nullptr, nullptr);
    EXPECT_EQ(ligadas, 4);
}

// A prepared shape keeps what its columns read as until SQLite prepares it anew:
// after the table changes, the same shape gives the new columns and their types.
TEST_F(ConsultaPorForma, UnaFormaPreparadaSigueAlEsquemaQueCambia)
{
    const QString sql = QStringLiteral("SELECT * FROM PRUEBA_SEL WHERE CODIGO = '%1'");
    EXPECT_EQ(fila(sql.arg(QStringLiteral("AB"))), QStringLiteral("ID=1|CODIGO=AB    |NOMBRE=Ñandú|"));
    EXPECT_EQ(fila(sql.arg(QStringLiteral("CD"))), QStringLiteral("ID=3|CODIGO=CD    |NOMBRE=Cañería|"));
    cn.Execute(QStringLiteral("ALTER TABLE PRUEBA_SEL ADD COLUMN EXTRA CHAR(3)"));
    cn.Execute(QStringLiteral("UPDATE PRUEBA_SEL SET EXTRA = 'x' WHERE ID = 3"));
    EXPECT_EQ(fila(sql.arg(QStringLiteral("CD"))), QStringLiteral("ID=3|CODIGO=CD    |NOMBRE=Cañería|EXTRA=x  |"));
    AdoRecordset rs = cn.Execute(sql.arg(QStringLiteral("12")));
    ASSERT_EQ(rs.Fields().Count(), 4);
    EXPECT_EQ(rs.Fields().Item(3).Name(), QStringLiteral("EXTRA"));
    EXPECT_EQ(rs.Fields().Item(3).DefinedSize(), 3);
    EXPECT_TRUE(rs.Valor(QStringLiteral("EXTRA")).isNull());
}

} // namespace
