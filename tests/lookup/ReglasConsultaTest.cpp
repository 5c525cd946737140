// A code quoted for LIKE names itself alone: its '%', '_' and '[' are no
// wildcards, on the embedded database's LIKE as on the server's (the collector
// import looks the catalogue's articles sharing a file's six characters up so).
#include "lookup/ReglasConsulta.h"
#include "platform/ColacionEspanol.h"

#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

TEST(ReglasConsulta, UnCodigoEntreComodinesSoloSeNombraASiMismo)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_TRUE(ColacionEspanol::Registra(db));
    auto como = [&](const QString& codigo, const QString& patron) {
        const QByteArray sql = (QStringLiteral("SELECT '") + QString(codigo).replace(QLatin1Char('\''), QStringLiteral("''"))
                                + QStringLiteral("' LIKE '") + ReglasConsulta::LiteralLike(patron) + QStringLiteral("%'"))
                                   .toUtf8();
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sql.constData();
        int r = -1;
        if (st && sqlite3_step(st) == SQLITE_ROW)
            r = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        return r;
    };
    const struct {
        const char* codigo;
        const char* patron;
        int como;
    } casos[] = {
        {"TORN_1-001", "TORN_1", 1}, {"TORNX1-001", "TORN_1", 0}, {"%ABC", "%", 1}, {"TORN-001", "%", 0},
        {"[A]B01", "[A]B", 1},       {"AB01", "[A]B", 0},         {"O'NE01", "O'NE", 1}, {"torn_1", "TORN_1", 1},
    };
    for (const auto& c : casos)
        EXPECT_EQ(como(QString::fromLatin1(c.codigo), QString::fromLatin1(c.patron)), c.como) << c.codigo << " / " << c.patron;
    sqlite3_close(db);
}
