// The loadable extension lets the sqlite3 tool read the embedded database: the
// stock views, the collation and the functions give what the program reads.
#include "../common/BaseDePrueba.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

namespace {

// Fixture on the demo database. Each test runs the sqlite3 tool on the same file as rutaBase(),
// and may compare its text with what the program's own connection reads.
class ExtensionSqliteTest : public BaseDePruebaDemo
{
protected:
    // What the tool prints for one statement (rows of '|'-separated values).
    QString Herramienta(const QString& sql, bool conExtension, int* salida = nullptr)
    {
        QStringList args;
        // Without the `.load` the tool has no MODERN_SPANISH_CI_AS collation, so a view that uses
        // it fails; the first test relies on exactly that.
        if (conExtension)
            args << QStringLiteral("-cmd") << QStringLiteral(".load %1").arg(QStringLiteral(VELMORA_EXTENSION_SQLITE_RUTA));
        // `-bail` stops at the first error, so a failed statement gives the nonzero exit code the
        // tests check.
        args << QStringLiteral("-bail") << rutaBase() << sql;
        QProcess p;
        p.start(mSqlite, args);
        EXPECT_TRUE(p.waitForFinished(-1));
        if (salida)
            *salida = p.exitCode();
        // Error text is joined to the rows so a failure's message, such as the unknown collation's
        // name, shows up. Trimming drops the final newline so the text can equal Programa's.
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    }

    // The same rows read on the program's own connection.
    QString Programa(const QString& sql)
    {
        QSqlQuery q(conexion());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList filas;
        while (q.next()) {
            QStringList campos;
            // Fields joined by '|' and rows by '\n', the tool's default output; a row of 2026 and
            // 12 gives "2026|12".
            for (int i = 0; i < q.record().count(); ++i)
                campos << q.value(i).toString();
            filas << campos.join(QLatin1Char('|'));
        }
        return filas.join(QLatin1Char('\n'));
    }

    void SetUp() override
    {
        BaseDePruebaDemo::SetUp();
        mSqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        // GTEST_SKIP in SetUp skips the test body when the tool is missing.
        if (mSqlite.isEmpty())
            GTEST_SKIP() << "sqlite3 no está instalado";
    }

    QString mSqlite;
};

TEST_F(ExtensionSqliteTest, SinLaExtensionLaHerramientaNoConoceLaColacion)
{
    int salida = 0;
    const QString texto = Herramienta(QStringLiteral("SELECT COUNT(*) FROM AC_SALDOSLAYOUT;"), false, &salida);
    EXPECT_NE(salida, 0);
    EXPECT_TRUE(texto.contains(QStringLiteral("MODERN_SPANISH_CI_AS"))) << texto.toStdString();
}

TEST_F(ExtensionSqliteTest, LasVistasDeStockSeLeenComoEnElPrograma)
{
    // Stock must have rows, or an empty view would not show a difference between the two readers.
    ASSERT_GT(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK")).toInt(), 0);
    const char* vistas[] = {"STK_SERIES_Y_LOTES", "STK_SALDOS_UNIDADES", "STK_STOCK_UDKG", "AC_SALDOSLAYOUT",
                            "VT_V_MV_Stock_Cons"};
    for (const char* vista : vistas) {
        // Ordering by the first three columns gives both readers the same row order; each view
        // needs at least three columns.
        const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3;").arg(QLatin1String(vista));
        int salida = 0;
        const QString herramienta = Herramienta(sql, true, &salida);
        EXPECT_EQ(salida, 0) << vista << ": " << herramienta.toStdString();
        EXPECT_FALSE(herramienta.isEmpty()) << vista;
        EXPECT_EQ(herramienta, Programa(sql)) << vista;
    }
}

TEST_F(ExtensionSqliteTest, LaColacionYLasFuncionesSonLasDelPrograma)
{
    struct Caso {
        const char* sql;
        const char* esperado;
    } casos[] = {
        {"SELECT 'ñandú' = 'ÑANDÚ  ' COLLATE MODERN_SPANISH_CI_AS;", "1"},
        {"SELECT 'nandu' = 'ñandú' COLLATE MODERN_SPANISH_CI_AS;", "0"},
        {"SELECT 'PEÑA' LIKE 'peñ%';", "1"},
        {"SELECT YEAR('2026-12-14 10:00:00'), DATEPART('month', '2026-12-14 10:00:00');", "2026|12"},
        {"SELECT DATEADD('day', 20, '2026-12-14 00:00:00');", "2027-01-03 00:00:00"},
        {"SELECT upper('ñandú');", "ÑANDÚ"},
    };
    for (const Caso& c : casos) {
        int salida = 0;
        // The DATEADD case adds 20 days to 2026-12-14, crossing into 2027-01-03.
        EXPECT_EQ(Herramienta(QString::fromUtf8(c.sql), true, &salida), QString::fromUtf8(c.esperado)) << c.sql;
        EXPECT_EQ(salida, 0) << c.sql;
    }
}

} // namespace
