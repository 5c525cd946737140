#include "ColacionEspanol.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include "platform/ApiSqlite.h"

namespace {

using uchar8 = unsigned char;

// Next code point of a UTF-8 text; a stray byte stands for itself (Latin-1),
// so a text written by an older client still compares sensibly.
inline char32_t Decodifica(const uchar8* s, int n, int& i)
{
    const uchar8 b = s[i];
    if (b < 0x80) {
        ++i;
        return b;
    }
    int largo = 0;
    char32_t c = 0;
    if ((b & 0xE0) == 0xC0) {
        largo = 2;
        c = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        largo = 3;
        c = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        largo = 4;
        c = b & 0x07;
    } else {
        ++i;
        return b;
    }
    if (i + largo > n) {
        ++i;
        return b;
    }
    for (int k = 1; k < largo; ++k) {
        const uchar8 x = s[i + k];
        if ((x & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        c = (c << 6) | (x & 0x3F);
    }
    i += largo;
    return c;
}

// Lower case of the letters the suite's texts use (Latin-1 and Latin Extended-A).
inline char32_t Pliega(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c >= 0x100 && c < 0x180) {
        if (c == 0x130)
            return 'i';
        if (c == 0x178)
            return 0xFF;
        if ((c <= 0x137) || (c >= 0x14A && c <= 0x177))
            return (c % 2 == 0) ? c + 1 : c;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c % 2 == 1) ? c + 1 : c;
    }
    return c;
}

// Base letter of the folded Latin-1 letters from U+00DF; 0 = not a letter.
constexpr char kBase[0x100 - 0xDF] = {
    's',                                // ß
    'a', 'a', 'a', 'a', 'a', 'a', 'a',  // à á â ã ä å æ
    'c',                                // ç
    'e', 'e', 'e', 'e',                 // è é ê ë
    'i', 'i', 'i', 'i',                 // ì í î ï
    'd',                                // ð
    'n',                                // ñ (own letter, see Peso)
    'o', 'o', 'o', 'o', 'o',            // ò ó ô õ ö
    0,                                  // ÷
    'o',                                // ø
    'u', 'u', 'u', 'u',                 // ù ú û ü
    'y', 't', 'y'                       // ý þ ÿ
};

constexpr uint32_t kLetras = 0x200;

struct Peso
{
    uint32_t primario;
    uint32_t secundario; // 0 for an unaccented letter or any non-letter
};

// Primary weight: punctuation and digits keep their code (below the letters),
// letters follow the Spanish alphabet (ñ between n and o), anything else after.
inline Peso PesoDe(char32_t c)
{
    c = Pliega(c);
    if (c >= 'a' && c <= 'z')
        return {kLetras + uint32_t(c - 'a') * 4, 0};
    if (c >= 0xDF && c <= 0xFF) {
        if (c == 0xF1)
            return {kLetras + uint32_t('n' - 'a') * 4 + 2, 0};
        const char base = kBase[c - 0xDF];
        if (base)
            return {kLetras + uint32_t(base - 'a') * 4, uint32_t(c)};
    }
    if (c < kLetras)
        return {uint32_t(c), 0};
    return {uint32_t(c) + 0x1000, 0};
}

inline int SinBlancosFinales(const uchar8* s, int n)
{
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return n;
}

int ComparaBytes(const uchar8* a, int na, const uchar8* b, int nb)
{
    na = SinBlancosFinales(a, na);
    nb = SinBlancosFinales(b, nb);
    int i = 0, j = 0;
    int acentos = 0;
    while (i < na && j < nb) {
        const uchar8 x = a[i], y = b[j];
        if (x < 0x80 && y < 0x80) {
            // ASCII fast path: the only difference that can be equal is the case.
            ++i;
            ++j;
            if (x == y)
                continue;
            const Peso px = PesoDe(x), py = PesoDe(y);
            if (px.primario != py.primario)
                return px.primario < py.primario ? -1 : 1;
            continue;
        }
        const Peso px = PesoDe(Decodifica(a, na, i));
        const Peso py = PesoDe(Decodifica(b, nb, j));
        if (px.primario != py.primario)
            return px.primario < py.primario ? -1 : 1;
        if (acentos == 0 && px.secundario != py.secundario)
            acentos = px.secundario < py.secundario ? -1 : 1;
    }
    if (i < na)
        return 1;
    if (j < nb)
        return -1;
    return acentos;
}

int CompCaracter(char32_t x, char32_t y)
{
    const Peso px = PesoDe(x), py = PesoDe(y);
    if (px.primario != py.primario)
        return px.primario < py.primario ? -1 : 1;
    if (px.secundario != py.secundario)
        return px.secundario < py.secundario ? -1 : 1;
    return 0;
}

// One element of a LIKE pattern.
struct Ficha
{
    enum Tipo { Literal, Cualquiera, Porcentaje, Conjunto } tipo;
    char32_t caracter = 0;
    int desde = 0; // set items: byte range inside the pattern
    int hasta = 0;
    bool negado = false;
};

Ficha LeeFicha(const uchar8* p, int np, int& i, char32_t escape)
{
    Ficha f{Ficha::Literal};
    const char32_t c = Decodifica(p, np, i);
    if (escape && c == escape) {
        f.caracter = i < np ? Decodifica(p, np, i) : c;
        return f;
    }
    if (c == '%') {
        f.tipo = Ficha::Porcentaje;
        return f;
    }
    if (c == '_') {
        f.tipo = Ficha::Cualquiera;
        return f;
    }
    if (c == '[') {
        int k = i;
        bool negado = false;
        if (k < np && p[k] == '^') {
            negado = true;
            ++k;
        }
        const int desde = k;
        // The first character of a set may be ']' itself ("[]]").
        if (k < np && p[k] == ']')
            ++k;
        while (k < np && p[k] != ']') {
            const char32_t x = Decodifica(p, np, k);
            if (escape && x == escape && k < np)
                Decodifica(p, np, k);
        }
        if (k < np) {
            f.tipo = Ficha::Conjunto;
            f.desde = desde;
            f.hasta = k;
            f.negado = negado;
            i = k + 1;
            return f;
        }
        // No closing bracket: an ordinary character.
    }
    f.caracter = c;
    return f;
}

bool EnConjunto(const uchar8* p, const Ficha& f, char32_t c, char32_t escape)
{
    int k = f.desde;
    bool hay = false;
    while (k < f.hasta && !hay) {
        char32_t x = Decodifica(p, f.hasta, k);
        if (escape && x == escape && k < f.hasta)
            x = Decodifica(p, f.hasta, k);
        if (k + 1 < f.hasta && p[k] == '-') {
            int m = k + 1;
            char32_t y = Decodifica(p, f.hasta, m);
            if (escape && y == escape && m < f.hasta)
                y = Decodifica(p, f.hasta, m);
            k = m;
            hay = CompCaracter(x, c) <= 0 && CompCaracter(c, y) <= 0;
        } else {
            hay = Pliega(x) == Pliega(c);
        }
    }
    return hay != f.negado;
}

bool CoincideFicha(const uchar8* p, const Ficha& f, char32_t c, char32_t escape)
{
    switch (f.tipo) {
    case Ficha::Cualquiera:
        return true;
    case Ficha::Literal:
        return f.caracter == c || Pliega(f.caracter) == Pliega(c);
    case Ficha::Conjunto:
        return EnConjunto(p, f, c, escape);
    case Ficha::Porcentaje:
        break;
    }
    return false;
}

// Greedy match with backtracking to the last '%': linear for the usual
// patterns and never recursive.
bool CoincideBytes(const uchar8* t, int nt, const uchar8* p, int np, char32_t escape)
{
    int pi = 0, ti = 0;
    int estrellaP = -1, estrellaT = -1;
    while (ti < nt) {
        if (pi < np) {
            int siguiente = pi;
            const Ficha f = LeeFicha(p, np, siguiente, escape);
            if (f.tipo == Ficha::Porcentaje) {
                estrellaP = siguiente;
                estrellaT = ti;
                pi = siguiente;
                continue;
            }
            int tsig = ti;
            const char32_t c = Decodifica(t, nt, tsig);
            if (CoincideFicha(p, f, c, escape)) {
                pi = siguiente;
                ti = tsig;
                continue;
            }
        }
        if (estrellaP < 0)
            return false;
        Decodifica(t, nt, estrellaT);
        ti = estrellaT;
        pi = estrellaP;
    }
    while (pi < np) {
        const Ficha f = LeeFicha(p, np, pi, escape);
        if (f.tipo != Ficha::Porcentaje)
            return false;
    }
    return true;
}

bool ComoBytes(const uchar8* t, int nt, const uchar8* p, int np, char32_t escape)
{
    if (CoincideBytes(t, nt, p, np, escape))
        return true;
    // The server ignores the blanks that end the compared value, not the pattern's,
    // so the value may match with any number of them left out.
    const int recortado = SinBlancosFinales(t, nt);
    for (int n = nt - 1; n >= recortado; --n) {
        if (CoincideBytes(t, n, p, np, escape))
            return true;
    }
    return false;
}

int ColacionSqlite(void*, int na, const void* a, int nb, const void* b)
{
    return ComparaBytes(static_cast<const uchar8*>(a), na, static_cast<const uchar8*>(b), nb);
}

void LikeSqlite(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // SQLite calls like(pattern, text[, escape]) for "text LIKE pattern".
    for (int k = 0; k < argc; ++k) {
        if (sqlite3_value_type(argv[k]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    char32_t escape = 0;
    if (argc == 3) {
        const uchar8* e = sqlite3_value_text(argv[2]);
        const int ne = sqlite3_value_bytes(argv[2]);
        int i = 0;
        if (e && ne > 0)
            escape = Decodifica(e, ne, i);
        if (!e || ne == 0 || i != ne) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    const uchar8* patron = sqlite3_value_text(argv[0]);
    const int np = sqlite3_value_bytes(argv[0]);
    const uchar8* texto = sqlite3_value_text(argv[1]);
    const int nt = sqlite3_value_bytes(argv[1]);
    if (!patron || !texto) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, ComoBytes(texto, nt, patron, np, escape) ? 1 : 0);
}

} // namespace

bool ColacionEspanol::Registra(sqlite3* db)
{
    if (!db)
        return false;
    if (sqlite3_create_collation(db, Nombre, SQLITE_UTF8, nullptr, &ColacionSqlite) != SQLITE_OK)
        return false;
#ifdef SQLITE_INNOCUOUS
    // Innocuous: views and triggers may use LIKE even when the schema is not trusted.
    const int banderas = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
#else
    const int banderas = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
#endif
    if (sqlite3_create_function(db, "like", 2, banderas, nullptr, &LikeSqlite, nullptr, nullptr) != SQLITE_OK)
        return false;
    return sqlite3_create_function(db, "like", 3, banderas, nullptr, &LikeSqlite, nullptr, nullptr) == SQLITE_OK;
}

bool ColacionEspanol::Registra(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return false;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* h = *static_cast<sqlite3* const*>(v.constData());
    return Registra(h);
}

int ColacionEspanol::Compara(const char* a, int na, const char* b, int nb)
{
    return ComparaBytes(reinterpret_cast<const uchar8*>(a), na, reinterpret_cast<const uchar8*>(b), nb);
}

int ColacionEspanol::Compara(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return Compara(x.constData(), int(x.size()), y.constData(), int(y.size()));
}

bool ColacionEspanol::Como(const char* texto, int nt, const char* patron, int np, char32_t escape)
{
    return ComoBytes(reinterpret_cast<const uchar8*>(texto), nt, reinterpret_cast<const uchar8*>(patron), np,
                     escape);
}

bool ColacionEspanol::Como(const QString& texto, const QString& patron, QChar escape)
{
    const QByteArray t = texto.toUtf8(), p = patron.toUtf8();
    return Como(t.constData(), int(t.size()), p.constData(), int(p.size()), escape.isNull() ? 0 : escape.unicode());
}
