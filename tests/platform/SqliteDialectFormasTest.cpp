// A batch of INSERTs that differ only in their values translates each one as
// it would be translated alone.
#include "platform/SqliteDialect.h"

#include <gtest/gtest.h>

namespace {

TEST(SqliteDialectFormas, CadaInsertDelLoteSeTraduceComoSolo)
{
    // Ten INSERTs of one shape. The first and fifth are the same text, and the seventh and eighth
    // differ only inside SUBSTRING. The last two change the shape with INSERT ... SELECT and two
    // value rows.
    const QStringList sentencias = {
        "INSERT T (a, b, c) VALUES ('x', 1, CONVERT(DATETIME, '2026-12-01 00:00:00', 120))",
        "INSERT T (a, b, c) VALUES ('y''s', -2.5, CONVERT(DATETIME, '2026-12-02 00:00:00', 120))",
        "INSERT T (a, b, c) VALUES ('z' + 'w', 3, GETDATE())",
        "INSERT T (a, b, c) VALUES (N'ñandú', 4, NULL)",
        "INSERT T (a, b, c) VALUES ('x', 1, CONVERT(DATETIME, '2026-12-01 00:00:00', 120))",
        "INSERT INTO dbo.T (a, b, c) VALUES (ISNULL('q', ''), 5, LEN('abc'))",
        "INSERT T (a, b, c) VALUES ('sólo', 6, SUBSTRING('abcdef', 2, 3))",
        "INSERT T (a, b, c) VALUES ('sólo', 7, SUBSTRING('abcdef', 3, 3))",
        "INSERT T (a, b, c) SELECT 'x', 1, 2 FROM U WHERE d = 'e'",
        "INSERT T (a, b, c) VALUES (1, 'a', 2), (3, 'b', 4)",
    };
    const SqliteDialect d;
    // Joined with line feeds into one batch. Each piece must come out equal to its own
    // translation, and must keep its source text in original.
    const auto lote = d.TraduceLote(sentencias.join(u'\n'));
    ASSERT_TRUE(lote.ok()) << lote.error.toStdString();
    ASSERT_EQ(lote.sentencias.size(), sentencias.size());
    for (int i = 0; i < sentencias.size(); ++i) {
        QString error;
        const QString sola = d.Traduce(sentencias[i], &error);
        ASSERT_TRUE(error.isEmpty()) << sentencias[i].toStdString();
        EXPECT_EQ(lote.sentencias[i].sql, sola) << sentencias[i].toStdString();
        EXPECT_EQ(lote.sentencias[i].original, sentencias[i]);
    }
    // The values reach the translation, not only the shape.
    EXPECT_TRUE(lote.sentencias[1].sql.contains(QStringLiteral("'y''s', -2.5")));
    EXPECT_TRUE(lote.sentencias[2].sql.contains(QStringLiteral("'z' || 'w'")));
    EXPECT_TRUE(lote.sentencias[3].sql.contains(QStringLiteral("'ñandú', 4")));
}

} // namespace
