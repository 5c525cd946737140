#pragma once
// Text comparison of the suite's default Spanish collation for the embedded
// SQLite database: every letter case-insensitive (ñ/Ñ and accented capitals
// included), accents significant, trailing blanks ignored, ñ sorted after n.
// Registers the collation "MODERN_SPANISH_CI_AS" and replaces SQLite's LIKE
// (which only folds ASCII) with one that follows the server's: '%', '_',
// '[abc]', '[a-c]', '[^abc]', '[%]' and an optional ESCAPE character.
#include <QString>

struct sqlite3;
class QSqlDatabase;

class ColacionEspanol
{
public:
    static constexpr const char* Nombre = "MODERN_SPANISH_CI_AS";

    // Registers the collation and the LIKE functions on one connection.
    static bool Registra(sqlite3* db);
    // The same on a connection opened with the QSQLITE driver (must be open).
    static bool Registra(const QSqlDatabase& db);

    // <0, 0, >0 as the collation orders two UTF-8 texts.
    static int Compara(const char* a, int na, const char* b, int nb);
    static int Compara(const QString& a, const QString& b);

    // Server-style LIKE of `texto` against `patron`; escape 0 = none.
    static bool Como(const char* texto, int nt, const char* patron, int np, char32_t escape = 0);
    static bool Como(const QString& texto, const QString& patron, QChar escape = QChar());
};
