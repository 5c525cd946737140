/*
 * Translates SQL Server batches into SQLite text. tokeniza cuts the text into tokens that cover it
 * end to end. Traductor pairs the parentheses and splits the batch into statements: transaction
 * steps, BEGIN blocks, IF/ELSE and plain SQL. Plain statements are rewritten token by token
 * through emite, emiteNombre, emiteSimbolo and emiteSelect. Every refusal is a thrown
 * FalloTraduccion, which TraduceLote turns into a message before retranslating the statements one
 * at a time to name the failing one. A thread-local counter set by AdmiteSqlite decides whether
 * SQLite's own words are refused, and AgregaRowid reuses the tokenizer on SQLite text.
 */
#include "platform/SqliteDialect.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <vector>

namespace {

// Tokens follow each other with no gaps, so the `pos` of the first token of a range and the `pos`
// plus `texto` length of its last token bound that range in the source text.
struct Token {
    enum Tipo { Blanco, Comentario, Palabra, Numero, Texto, Identificador, Variable, Simbolo };
    Tipo tipo = Blanco;
    QString texto;   // as written
    QString valor;   // Palabra: upper case; Texto: contents without quotes; Identificador: the name
    bool nuevaLinea = false;  // Blanco holding a line break
    int pos = 0;              // where `texto` starts in the translated text
};

// Thrown for malformed input and for every construct that is refused; caught in TraduceLote,
// AgregaRowid and the type probes of esLlamadaDeTexto.
struct FalloTraduccion {
    QString motivo;
};

// A one-character symbol token: a length test and one comparison.
bool EsCaracter(const QString& v, char16_t c) { return v.size() == 1 && v.front() == c; }

// '#' and '$' count as letters, so names such as #T stay one word; '@' is not one, because it
// starts a Variable token.
bool esLetra(QChar c) { return c.isLetter() || c == u'_' || c == u'#' || c == u'$'; }
bool esLetraODigito(QChar c) { return esLetra(c) || c.isDigit(); }

// Batches run to thousands of statements: the one-character tokens (blanks,
// commas, parentheses) share one string each instead of allocating their own.
const QString& UnCaracter(QChar c)
{
    // Covers codes 0 to 127 only; Trozo checks the code before using it, so other characters are
    // cut with mid instead.
    static const std::vector<QString> tabla = [] {
        std::vector<QString> t(128);
        for (int i = 0; i < 128; ++i)
            t[i] = QString(QChar(i));
        return t;
    }();
    static const QString vacio;
    return c.unicode() < 128 ? tabla[c.unicode()] : vacio;
}

QString Trozo(const QString& s, int ini, int largo)
{
    if (largo == 1 && s[ini].unicode() < 128)
        return UnCaracter(s[ini]);
    return s.mid(ini, largo);
}

// Upper case of a word; plain ASCII words (nearly all of them) skip the Unicode tables.
QString Mayusculas(const QString& s)
{
    // First pass: any non-ASCII character sends the whole word to the Unicode upper case, and a
    // word with no lower-case letter comes back as it is.
    bool minuscula = false;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return s.toUpper();
        if (u >= u'a' && u <= u'z')
            minuscula = true;
    }
    if (!minuscula)
        return s;
    QString r(s.size(), Qt::Uninitialized);
    QChar* d = r.data();
    // Second pass subtracts 32 from each a..z and copies everything else, e.g. "Sel_1" gives
    // "SEL_1".
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        *d++ = QChar(u >= u'a' && u <= u'z' ? char16_t(u - 32) : u);
    }
    return r;
}

// Every branch moves i forward at least one character, so the loop always ends and the tokens
// cover the text; only an unclosed comment, text or delimited name throws.
std::vector<Token> tokeniza(const QString& s)
{
    std::vector<Token> v;
    // One token per three characters is only a starting guess; the vector still grows when a text
    // holds more.
    v.reserve(static_cast<size_t>(s.size() / 3));
    const int n = s.size();
    int i = 0;
    while (i < n) {
        const QChar c = s[i];
        Token t;
        const int ini = i;
        // A run of whitespace is one Blanco; nuevaLinea records whether a line break was inside
        // it.
        if (c.isSpace()) {
            while (i < n && s[i].isSpace()) {
                if (s[i] == u'\n' || s[i] == u'\r')
                    t.nuevaLinea = true;
                ++i;
            }
            t.tipo = Token::Blanco;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            // A -- comment runs to the end of its line; the break itself is left to the following
            // Blanco.
            while (i < n && s[i] != u'\n' && s[i] != u'\r')
                ++i;
            t.tipo = Token::Comentario;
        } else if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            int nivel = 0;
            while (i < n) {
                if (s[i] == u'/' && i + 1 < n && s[i + 1] == u'*') { ++nivel; i += 2; continue; }
                if (s[i] == u'*' && i + 1 < n && s[i + 1] == u'/') {
                    i += 2;
                    if (--nivel == 0)
                        break;
                    continue;
                }
                ++i;
            }
            if (nivel != 0)
                throw FalloTraduccion{QStringLiteral("comentario sin cerrar")};
            t.tipo = Token::Comentario;
        } else if (c == u'\'' || ((c == u'N' || c == u'n') && i + 1 < n && s[i + 1] == u'\'')) {
            // N'…' and '…' both become Texto; the N prefix stays in texto but not in valor.
            if (c != u'\'')
                ++i;
            ++i;
            QString contenido;
            bool cerrado = false;
            int tramo = i;
            while (i < n) {
                // A doubled quote stands for one: the span up to and including the first quote of
                // the pair is appended and the second is skipped, so 'it''s' gives valor it's.
                // When no pair came before, the closing quote's span is copied straight with mid.
                if (s[i] == u'\'') {
                    if (i + 1 < n && s[i + 1] == u'\'') {
                        contenido += QStringView(s).mid(tramo, i + 1 - tramo);
                        i += 2;
                        tramo = i;
                        continue;
                    }
                    if (i > tramo) {
                        if (contenido.isEmpty())
                            contenido = s.mid(tramo, i - tramo);
                        else
                            contenido += QStringView(s).mid(tramo, i - tramo);
                    }
                    ++i;
                    cerrado = true;
                    break;
                }
                ++i;
            }
            if (!cerrado)
                throw FalloTraduccion{QStringLiteral("texto entre apóstrofos sin cerrar")};
            t.tipo = Token::Texto;
            t.valor = contenido;
        } else if (c == u'"' || c == u'[') {
            // Double-quoted and bracketed names: a doubled closer is one literal closer, e.g.
            // [a]]b] gives the name a]b.
            const QChar cierre = c == u'"' ? u'"' : u']';
            ++i;
            QString nombre;
            bool cerrado = false;
            while (i < n) {
                if (s[i] == cierre) {
                    if (i + 1 < n && s[i + 1] == cierre) { nombre += cierre; i += 2; continue; }
                    ++i;
                    cerrado = true;
                    break;
                }
                nombre += s[i++];
            }
            if (!cerrado)
                throw FalloTraduccion{QStringLiteral("nombre entre delimitadores sin cerrar")};
            t.tipo = Token::Identificador;
            t.valor = nombre;
        } else if (c == u'@') {
            // A variable takes every following '@', letter or digit, so @@IDENTITY is one token;
            // valor is upper case so that emite can compare it.
            ++i;
            while (i < n && (s[i] == u'@' || esLetraODigito(s[i])))
                ++i;
            t.tipo = Token::Variable;
            t.valor = s.mid(ini, i - ini).toUpper();
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && s[i + 1].isDigit())) {
            // Hex literals take hex digits after 0x. Other numbers take digits and dots, then an
            // exponent only when a digit follows the e and its optional sign, so "1e" is the
            // number 1 followed by the word e.
            if (c == u'0' && i + 1 < n && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
                i += 2;
                while (i < n && (s[i].isDigit() || QStringLiteral("abcdefABCDEF").contains(s[i])))
                    ++i;
            } else {
                while (i < n && (s[i].isDigit() || s[i] == u'.'))
                    ++i;
                if (i < n && (s[i] == u'e' || s[i] == u'E')) {
                    int j = i + 1;
                    if (j < n && (s[j] == u'+' || s[j] == u'-'))
                        ++j;
                    if (j < n && s[j].isDigit()) {
                        i = j;
                        while (i < n && s[i].isDigit())
                            ++i;
                    }
                }
            }
            t.tipo = Token::Numero;
        } else if (esLetra(c)) {
            while (i < n && esLetraODigito(s[i]))
                ++i;
            t.tipo = Token::Palabra;
            t.texto = Trozo(s, ini, i - ini);
            t.valor = Mayusculas(t.texto);
            t.pos = ini;
            v.push_back(std::move(t));
            continue;
        } else {
            // Any other character is a one-character symbol, except the two-character operators
            // listed: "<=" is one token, while '<' followed by a blank is one on its own.
            ++i;
            if (i < n && (c == u'<' || c == u'>' || c == u'!' || c == u'|')) {
                const QStringView dos = QStringView(s).mid(ini, 2);
                if (dos == u"<>" || dos == u"<=" || dos == u">=" || dos == u"!=" || dos == u"!<"
                    || dos == u"!>" || dos == u"||")
                    ++i;
            }
            t.tipo = Token::Simbolo;
            t.texto = Trozo(s, ini, i - ini);
            t.valor = t.texto;
            t.pos = ini;
            v.push_back(std::move(t));
            continue;
        }
        // Shared tail for blanks, comments, texts, identifiers, variables and numbers: texto is
        // the exact source slice; words and symbols push their own tokens above.
        t.texto = Trozo(s, ini, i - ini);
        t.pos = ini;
        v.push_back(std::move(t));
    }
    return v;
}

// Table hint words, accepted inside WITH (…) or an old-style (…) after a table name;
// soloSugerencias uses them to decide whether a group is dropped from the output.
const QSet<QString>& sugerenciasDeTabla()
{
    static const QSet<QString> s{
        "NOLOCK", "ROWLOCK", "UPDLOCK", "HOLDLOCK", "READUNCOMMITTED", "READCOMMITTED", "READPAST",
        "TABLOCK", "TABLOCKX", "PAGLOCK", "XLOCK", "NOWAIT", "SERIALIZABLE", "REPEATABLEREAD",
        "READCOMMITTEDLOCK", "NOEXPAND", "FASTFIRSTROW"};
    return s;
}

// A SET of one of these words is dropped without output (una returns false), and finDeSentencia
// ends the statement before it, except for SET TRANSACTION.
const QSet<QString>& opcionesDeSesion()
{
    static const QSet<QString> s{
        "NOCOUNT", "ANSI_NULLS", "ANSI_WARNINGS", "ANSI_PADDING", "ANSI_NULL_DFLT_ON",
        "QUOTED_IDENTIFIER", "XACT_ABORT", "ARITHABORT", "ARITHIGNORE", "DATEFORMAT", "LANGUAGE",
        "CONCAT_NULL_YIELDS_NULL", "NUMERIC_ROUNDABORT", "TRANSACTION", "LOCK_TIMEOUT",
        "DEADLOCK_PRIORITY", "TEXTSIZE", "DATEFIRST", "FMTONLY", "NOEXEC", "STATISTICS"};
    return s;
}

// Words that begin a new statement when met outside parentheses.
const QSet<QString>& inicioDeSentencia()
{
    static const QSet<QString> s{
        "INSERT", "UPDATE", "DELETE", "IF", "BEGIN", "COMMIT", "ROLLBACK", "DECLARE", "CREATE", "DROP",
        "ALTER", "TRUNCATE", "EXEC", "EXECUTE", "PRINT", "WHILE", "RETURN", "RAISERROR", "GO", "USE",
        "SAVE", "GRANT", "REVOKE"};
    return s;
}

// Functions whose result is a text: their "+" is a concatenation, and on SQLite their
// result is given the column collation.
const QSet<QString>& funcionesDeTexto()
{
    static const QSet<QString> s{
        "SUBSTRING", "SUBSTR", "RTRIM", "LTRIM", "UPPER", "LOWER", "LEFT", "RIGHT", "REPLACE", "SPACE",
        "REPLICATE", "CHAR", "NCHAR", "STR", "TRIM"};
    return s;
}

// A word in this set ends the current "+" chain in marcaConcatenaciones; any other word counts as
// an operand, such as a column name or a call.
const QSet<QString>& palabrasQueCortanExpresion()
{
    static const QSet<QString> s{
        "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "ON", "AS", "SET", "VALUES", "WHEN", "THEN", "ELSE",
        "END", "CASE", "IS", "IN", "LIKE", "BETWEEN", "ORDER", "GROUP", "BY", "HAVING", "UNION", "ALL",
        "DISTINCT", "TOP", "INTO", "JOIN", "INNER", "OUTER", "CROSS", "FULL", "ESCAPE", "COLLATE", "ASC",
        "DESC", "EXISTS", "UPDATE", "INSERT", "DELETE", "EXCEPT", "INTERSECT", "LIMIT", "DEFAULT", "WITH",
        "PERCENT", "IF", "BEGIN", "ANY", "SOME"};
    return s;
}

// SQLite's own functions, which SQL Server does not know: refused in the program's
// text (the translation itself writes some of them), with the server's way when it
// has one.
const QHash<QString, const char*>& funcionesDeSqlite()
{
    // A null suggestion means the message names no replacement.
    static const QHash<QString, const char*> s{
        {"DATE", "CONVERT o GETDATE"}, {"DATETIME", "GETDATE o CONVERT(DATETIME, …)"},
        {"JULIANDAY", "DATEDIFF"}, {"UNIXEPOCH", "DATEDIFF"}, {"STRFTIME", "CONVERT con estilo o DATEPART"},
        {"IFNULL", "ISNULL"}, {"SUBSTR", "SUBSTRING"}, {"LENGTH", "LEN"}, {"INSTR", "CHARINDEX"},
        {"GROUP_CONCAT", nullptr}, {"LAST_INSERT_ROWID", "@@IDENTITY"}, {"PRINTF", "CONVERT o STR"},
        {"CHANGES", "@@ROWCOUNT"}, {"TOTAL_CHANGES", nullptr}, {"TYPEOF", nullptr}, {"RANDOM", "RAND"},
        {"RANDOMBLOB", nullptr}, {"ZEROBLOB", nullptr}, {"HEX", nullptr}, {"QUOTE", nullptr},
        {"SQLITE_VERSION", nullptr}, {"TOTAL", "SUM"}, {"GLOB", "LIKE"}, {"LIKELY", nullptr},
        {"UNLIKELY", nullptr}, {"LIKELIHOOD", nullptr}};
    return s;
}

// Counted per thread, so an AdmiteSqlite on one thread does not lift the refusal on another.
thread_local int tAdmitidas = 0;   // SqliteDialect::AdmiteSqlite alive on this thread

enum class ClaseTipo { Texto, Entero, Decimal, Real, Fecha, Otro };

// Filled by tipoEn from the type written in a CONVERT or CAST; convierte chooses its SQLite
// expression by clase and reads the other fields for texts and decimals.
struct TipoSql {
    ClaseTipo clase = ClaseTipo::Otro;
    QString nombre;
    int largo = -1;    // texts: width; -1 when not given
    int escala = -1;   // decimals
    bool fijo = false; // CHAR/NCHAR pad to their width
    bool maximo = false;
};

// Holds one batch's tokens and the partner of every parenthesis. All range methods take half-open
// token index ranges [a, b). The constructor throws on unbalanced parentheses, so the rest of the
// class reads pareja for any '(' or ')' without a check.
class Traductor {
public:
    // rechazaSqlite: the text is the program's, so SQLite's own words in it are refused.
    Traductor(const QString& texto, bool colacion, bool funciones, bool rechazaSqlite)
        : mTexto(texto), mColacion(colacion), mFunciones(funciones), mRechazaSqlite(rechazaSqlite)
    {
        t = tokeniza(texto);
        // A stack pairs each ')' with the last open '(' and pareja stores the partner both ways,
        // -1 for other tokens: for "(a(b))", tokens 0 to 5, pareja[0] is 5 and pareja[2] is 4.
        // Parentheses inside texts or comments are not Simbolo tokens, so they never count.
        pareja.assign(t.size(), -1);
        std::vector<int> pila;
        for (int i = 0; i < static_cast<int>(t.size()); ++i) {
            if (t[i].tipo != Token::Simbolo)
                continue;
            if (t[i].valor == u"(") {
                pila.push_back(i);
            } else if (t[i].valor == u")") {
                if (pila.empty())
                    throw FalloTraduccion{QStringLiteral("paréntesis de cierre sin apertura")};
                pareja[i] = pila.back();
                pareja[pila.back()] = i;
                pila.pop_back();
            }
        }
        if (!pila.empty())
            throw FalloTraduccion{QStringLiteral("paréntesis sin cerrar")};
    }

    int tamano() const { return static_cast<int>(t.size()); }

    // ---- token helpers ---------------------------------------------------
    bool significativo(int i) const
    {
        return t[i].tipo != Token::Blanco && t[i].tipo != Token::Comentario;
    }
    // siguiente and primero answer `fin` when nothing significant is left, so callers test "<
    // fin"; anterior answers -1, which the range checks of esPalabra, esSimbolo and esNombre
    // reject.
    int siguiente(int i, int fin) const
    {
        for (++i; i < fin; ++i)
            if (significativo(i))
                return i;
        return fin;
    }
    int primero(int i, int fin) const
    {
        for (; i < fin; ++i)
            if (significativo(i))
                return i;
        return fin;
    }
    int anterior(int i, int ini) const
    {
        for (--i; i >= ini; --i)
            if (significativo(i))
                return i;
        return -1;
    }
    // The range checks let callers pass -1 or an index at `fin` straight from siguiente or
    // anterior.
    bool esPalabra(int i, const char* w) const
    {
        return i >= 0 && i < tamano() && t[i].tipo == Token::Palabra && t[i].valor == QLatin1String(w);
    }
    bool esSimbolo(int i, const char* s) const
    {
        return i >= 0 && i < tamano() && t[i].tipo == Token::Simbolo && t[i].valor == QLatin1String(s);
    }
    bool esNombre(int i) const
    {
        return i >= 0 && i < tamano() && (t[i].tipo == Token::Palabra || t[i].tipo == Token::Identificador);
    }
    int pareja_(int i) const { return pareja[i]; }
    // nombreDe gives a comparable upper-case form for words and delimited names alike, so [dbo]
    // and DBO match; nombreOriginal keeps the case as written.
    QString nombreOriginal(int i) const { return t[i].tipo == Token::Identificador ? t[i].valor : t[i].texto; }
    QString nombreDe(int i) const { return t[i].tipo == Token::Identificador ? t[i].valor.toUpper() : t[i].valor; }
    // Returns the source text of tokens [a, b), trimmed, with the blanks and comments inside kept
    // as written.
    QString original(int a, int b) const
    {
        // Tokens cover the text end to end, each `texto` as written.
        if (a >= b)
            return QString();
        const int desde = t[a].pos;
        const int hasta = t[b - 1].pos + static_cast<int>(t[b - 1].texto.size());
        return QStringView(mTexto).mid(desde, hasta - desde).trimmed().toString();
    }
    // Splits the inside of a parenthesis group at its top-level commas.
    QList<QPair<int, int>> argumentos(int abre) const
    {
        // Nested groups are jumped over through pareja, so only top-level commas split. An empty
        // "()" gives no argument, but "(,)" gives two empty ones because a comma was met. E.g.
        // "f(a, g(b, c))" gives the ranges of "a" and " g(b, c)".
        QList<QPair<int, int>> r;
        const int cierra = pareja[abre];
        int ini = abre + 1;
        for (int i = abre + 1; i < cierra; ++i) {
            if (esSimbolo(i, "(")) { i = pareja[i]; continue; }
            if (esSimbolo(i, ",")) { r.append({ini, i}); ini = i + 1; }
        }
        if (primero(ini, cierra) < cierra || !r.isEmpty())
            r.append({ini, cierra});
        return r;
    }

    // Removes the whitespace at the end of the output, so that dropping a hint group leaves "FROM
    // T" with no trailing blank.
    static QString quitaBlancosFinales(QString& s)
    {
        int k = s.size();
        while (k > 0 && s[k - 1].isSpace())
            --k;
        QString cola = s.mid(k);
        s.truncate(k);
        return cola;
    }

    // ---- types ------------------------------------------------------------
    TipoSql tipoEn(int a, int b) const
    {
        // The first significant token must be a name; "DOUBLE PRECISION" steps over its second
        // word. A following group gives the width (or MAX) and the scale, e.g. "DECIMAL(10, 2)"
        // gives largo 10 and escala 2; a width that is not a number becomes 0 through toInt.
        TipoSql r;
        int i = primero(a, b);
        if (i >= b || !esNombre(i))
            throw FalloTraduccion{QStringLiteral("tipo de dato no reconocido")};
        r.nombre = nombreDe(i);
        int j = siguiente(i, b);
        if (j < b && esNombre(j) && r.nombre == u"DOUBLE") { j = siguiente(j, b); }
        if (j < b && esSimbolo(j, "(")) {
            const auto args = argumentos(j);
            if (!args.isEmpty()) {
                const QString l = original(args[0].first, args[0].second);
                if (l.compare(u"MAX", Qt::CaseInsensitive) == 0)
                    r.maximo = true;
                else
                    r.largo = l.toInt();
            }
            if (args.size() > 1)
                r.escala = original(args[1].first, args[1].second).toInt();
        }
        static const QSet<QString> textos{"VARCHAR", "NVARCHAR", "CHAR", "NCHAR", "TEXT", "NTEXT",
                                          "SYSNAME", "CHARACTER"};
        static const QSet<QString> enteros{"INT", "INTEGER", "BIGINT", "SMALLINT", "TINYINT", "BIT"};
        static const QSet<QString> decimales{"DECIMAL", "NUMERIC", "MONEY", "SMALLMONEY"};
        static const QSet<QString> reales{"FLOAT", "REAL", "DOUBLE"};
        static const QSet<QString> fechas{"DATETIME", "SMALLDATETIME", "DATE", "DATETIME2", "TIME"};
        if (textos.contains(r.nombre)) {
            r.clase = ClaseTipo::Texto;
            r.fijo = r.nombre == u"CHAR" || r.nombre == u"NCHAR" || r.nombre == u"CHARACTER";
        } else if (enteros.contains(r.nombre)) {
            r.clase = ClaseTipo::Entero;
        } else if (decimales.contains(r.nombre)) {
            r.clase = ClaseTipo::Decimal;
            // MONEY and SMALLMONEY always get scale 4, other decimals default to 0; a name in none
            // of the sets keeps clase Otro, which convierte refuses.
            if (r.nombre.endsWith(u"MONEY"))
                r.escala = 4;
            else if (r.escala < 0)
                r.escala = 0;
        } else if (reales.contains(r.nombre)) {
            r.clase = ClaseTipo::Real;
        } else if (fechas.contains(r.nombre)) {
            r.clase = ClaseTipo::Fecha;
        }
        return r;
    }

    // Throws when the translation may not rely on the vm_ helper functions (conFunciones false);
    // the message names the construct that needed them.
    void exigeFunciones(const char* que) const
    {
        if (!mFunciones)
            throw FalloTraduccion{QStringLiteral("%1 necesita las funciones propias de la base embebida")
                                      .arg(QLatin1String(que))};
    }

    // The collation clause is added only when the dialect was built with it; text results from
    // calls and conversions all pass through here.
    QString colacion(const QString& expr) const
    {
        return mColacion ? expr + QStringLiteral(" COLLATE MODERN_SPANISH_CI_AS") : expr;
    }

    // Conversion of an already translated expression to a type.
    QString convierte(const QString& expr, const TipoSql& tipo, const QString& estilo) const
    {
        // A text goes out as a plain CAST to TEXT only without a style, without padding, without a
        // width and when not VARCHAR or NVARCHAR. Everything else goes through vm_convertir with
        // the style, the width (NULL for MAX) and a padding flag, e.g. CONVERT(CHAR(5), x) gives
        // vm_convertir(x, NULL, 5, 1).
        switch (tipo.clase) {
        case ClaseTipo::Texto: {
            if (estilo.isEmpty() && !tipo.fijo && (tipo.largo < 0 || tipo.maximo)
                && tipo.nombre != u"VARCHAR" && tipo.nombre != u"NVARCHAR")
                return colacion(QStringLiteral("CAST(%1 AS TEXT)").arg(expr));
            exigeFunciones("CONVERT");
            // The server's default width for a conversion without one is 30.
            const int largo = tipo.maximo ? -1 : (tipo.largo < 0 ? 30 : tipo.largo);
            return colacion(QStringLiteral("vm_convertir(%1, %2, %3, %4)")
                                .arg(expr, estilo.isEmpty() ? QStringLiteral("NULL") : estilo,
                                     largo < 0 ? QStringLiteral("NULL") : QString::number(largo),
                                     tipo.fijo ? QStringLiteral("1") : QStringLiteral("0")));
        }
        // BIT becomes a comparison with zero, so any non-zero value gives 1; other integers are a
        // plain CAST to INTEGER.
        case ClaseTipo::Entero:
            if (tipo.nombre == u"BIT")
                return QStringLiteral("(CAST(%1 AS REAL) <> 0)").arg(expr);
            return QStringLiteral("CAST(%1 AS INTEGER)").arg(expr);
        case ClaseTipo::Decimal:
            // Decimals round a REAL to their scale, e.g. DECIMAL(10, 2) gives ROUND(CAST(x AS
            // REAL), 2) and MONEY gives a scale of 4.
            return QStringLiteral("ROUND(CAST(%1 AS REAL), %2)").arg(expr).arg(tipo.escala);
        case ClaseTipo::Real:
            return QStringLiteral("CAST(%1 AS REAL)").arg(expr);
        case ClaseTipo::Fecha:
            exigeFunciones("la conversión a fecha");
            return QStringLiteral("vm_fecha(%1, %2)").arg(expr, estilo.isEmpty() ? QStringLiteral("NULL") : estilo);
        case ClaseTipo::Otro:
            break;
        }
        throw FalloTraduccion{QStringLiteral("conversión al tipo %1 no admitida").arg(tipo.nombre)};
    }

    // True for a word followed by '(' that is a text function, or a CONVERT or CAST whose target
    // type is a text. A type that cannot be read answers false here instead of throwing, so the
    // error comes from translating the call itself.
    bool esLlamadaDeTexto(int nombre, int fin) const
    {
        if (t[nombre].tipo != Token::Palabra)
            return false;
        const int abre = siguiente(nombre, fin);
        if (abre >= fin || !esSimbolo(abre, "("))
            return false;
        const QString& w = t[nombre].valor;
        if (funcionesDeTexto().contains(w))
            return true;
        if (w == u"CONVERT") {
            const auto args = argumentos(abre);
            try {
                return !args.isEmpty() && tipoEn(args[0].first, args[0].second).clase == ClaseTipo::Texto;
            } catch (const FalloTraduccion&) {
                return false;
            }
        }
        if (w == u"CAST") {
            const int cierra = pareja[abre];
            for (int i = abre + 1; i < cierra; ++i) {
                if (esSimbolo(i, "(")) { i = pareja[i]; continue; }
                if (esPalabra(i, "AS")) {
                    try {
                        return tipoEn(i + 1, cierra).clase == ClaseTipo::Texto;
                    } catch (const FalloTraduccion&) {
                        return false;
                    }
                }
            }
        }
        return false;
    }

    // Marks the "+" of [a, b) (outside parentheses) that join texts. A chain of
    // operands and arithmetic operators is a text expression when one of its operands
    // is a text literal or a call to a function that gives a text; then every "+" of
    // the chain joins texts, as the server reads it left to right.
    void marcaConcatenaciones(int a, int b)
    {
        // ultimoOperando keeps only a "+" that follows an operand, so a unary plus is never
        // marked. Calls and groups count as one operand and are jumped over; their inner "+" are
        // marked when emite runs on their inside. E.g. in "a + 'x' + b, c + 1" the first chain
        // holds a literal, so both "+" join texts, while the comma closes it and "c + 1" stays a
        // sum.
        QList<int> mas;
        bool texto = false;
        bool ultimoOperando = false;
        auto cierraCadena = [&]() {
            if (texto)
                for (int m : mas)
                    concatena.insert(m);
            mas.clear();
            texto = false;
            ultimoOperando = false;
        };
        // Only significant tokens are read, so blanks and comments between operands do not break a
        // chain.
        for (int i = primero(a, b); i < b; i = siguiente(i, b)) {
            const Token& k = t[i];
            if (k.tipo == Token::Texto) {
                texto = true;
                ultimoOperando = true;
            } else if (k.tipo == Token::Numero || k.tipo == Token::Identificador || k.tipo == Token::Variable) {
                ultimoOperando = true;
            } else if (k.tipo == Token::Palabra) {
                if (palabrasQueCortanExpresion().contains(k.valor)) {
                    cierraCadena();
                    continue;
                }
                if (esLlamadaDeTexto(i, b))
                    texto = true;
                const int s = siguiente(i, b);
                if (s < b && esSimbolo(s, "("))
                    i = pareja[s];
                ultimoOperando = true;
            } else if (k.tipo == Token::Simbolo) {
                if (EsCaracter(k.valor, u'(')) {
                    i = pareja[i];
                    ultimoOperando = true;
                } else if (EsCaracter(k.valor, u'+')) {
                    // A '.' also clears ultimoOperando, so in "t.a + 'x'" the "+" follows the
                    // operand a and is kept.
                    if (ultimoOperando)
                        mas.append(i);
                    ultimoOperando = false;
                } else if (EsCaracter(k.valor, u'-') || EsCaracter(k.valor, u'*') || EsCaracter(k.valor, u'/')
                           || EsCaracter(k.valor, u'%')) {
                    ultimoOperando = false;
                } else if (EsCaracter(k.valor, u'.')) {
                    ultimoOperando = false;
                } else {
                    cierraCadena();
                }
            }
        }
        cierraCadena();
    }

    // ---- the rewriting ------------------------------------------------------
    QString emite(int a, int b)
    {
        // The range's concatenations are marked first. Symbol and name handlers return the index
        // after what they consumed, so one step can take a whole call or parenthesised group.
        marcaConcatenaciones(a, b);
        QString out;
        int i = a;
        while (i < b) {
            const Token& k = t[i];
            switch (k.tipo) {
            case Token::Blanco:
            case Token::Comentario:
                out += k.texto;
                ++i;
                continue;
            case Token::Numero:
            case Token::Texto:
                // While a shape is translated, the lifted values go out as the marker, which
                // emiteSentencia later splits on; otherwise literals go out through emiteLiteral.
                if (mMarcas && mMarcas->contains(i))
                    out += kMarca;
                else
                    emiteLiteral(k, out);
                ++i;
                continue;
            case Token::Variable:
                // Only @@IDENTITY and @@ROWCOUNT have SQLite counterparts; every other variable
                // throws.
                if (k.valor == u"@@IDENTITY") { out += QStringLiteral("last_insert_rowid()"); ++i; continue; }
                if (k.valor == u"@@ROWCOUNT") { out += QStringLiteral("changes()"); ++i; continue; }
                throw FalloTraduccion{QStringLiteral("variables (%1) no admitidas").arg(k.texto)};
            case Token::Simbolo:
                i = emiteSimbolo(i, b, out);
                continue;
            case Token::Identificador:
            case Token::Palabra:
                i = emiteNombre(i, b, out);
                continue;
            }
        }
        return out;
    }

    // Numbers and plain '…' literals holding no quote go out as written. N'…' literals and ones
    // with doubled quotes are rebuilt from valor with quotes doubled again, so N'it''s' gives
    // 'it''s' without the N.
    static void emiteLiteral(const Token& k, QString& out)
    {
        if (k.tipo == Token::Numero || (k.texto.startsWith(u'\'') && !k.valor.contains(u'\''))) {
            out += k.texto;
        } else {
            out += u'\'';
            out += QString(k.valor).replace(QStringLiteral("'"), QStringLiteral("''"));
            out += u'\'';
        }
    }

    // INSERT … VALUES (…): the values that stand alone between the commas of
    // the list (a text or a number, nothing around it) take no part in any
    // rewriting, so statements that differ only in them translate alike.
    // Their tokens, in order; empty when the statement is not such an INSERT.
    std::vector<int> valoresSueltos(int ini, int fin) const
    {
        // Finds the first '(' right after VALUES at the statement's level, jumping other groups
        // such as the column list whole. It then keeps each text or number whose neighbours are
        // the group's bounds or commas: VALUES (1, 'a', -2, f(3)) gives the tokens of 1 and 'a',
        // because -2 has '-' before it and 3 lies inside f(…).
        std::vector<int> r;
        if (!esPalabra(ini, "INSERT"))
            return r;
        int abre = -1;
        for (int i = siguiente(ini, fin); i < fin; i = siguiente(i, fin)) {
            if (esSimbolo(i, "(")) {
                if (i > ini && esPalabra(anterior(i, ini), "VALUES")) {
                    abre = i;
                    break;
                }
                i = pareja[i];
                continue;
            }
        }
        if (abre < 0)
            return r;
        const int cierra = pareja[abre];
        // Nested groups are jumped, so a value inside a call or subquery is never lifted.
        for (int i = siguiente(abre, cierra); i < cierra; i = siguiente(i, cierra)) {
            if (esSimbolo(i, "(")) {
                i = pareja[i];
                continue;
            }
            if (t[i].tipo != Token::Texto && t[i].tipo != Token::Numero)
                continue;
            const int a = anterior(i, abre);
            const int d = siguiente(i, cierra);
            if ((a == abre || esSimbolo(a, ",")) && (d == cierra || esSimbolo(d, ",")))
                r.push_back(i);
        }
        return r;
    }

    // The statement from ini to fin, translated once per shape within the batch.
    QString emiteSentencia(int ini, int fin)
    {
        // With no lifted value, the statement is translated directly and nothing is cached.
        const std::vector<int> sueltos = valoresSueltos(ini, fin);
        if (sueltos.empty())
            return emite(ini, fin).trimmed();
        const int desde = t[ini].pos;
        const int hasta = t[fin - 1].pos + static_cast<int>(t[fin - 1].texto.size());
        const QStringView fuente = QStringView(mTexto).mid(desde, hasta - desde);
        // A source that already holds the marker could not be split back apart, so it is
        // translated directly.
        if (fuente.contains(kMarca))
            return emite(ini, fin).trimmed();
        // The key is the source with each lifted value replaced by the marker and T or N for its
        // kind, so VALUES (1, 'a') and VALUES (2, 'b') share one key and one translation.
        QString clave;
        clave.reserve(fuente.size());
        int p = desde;
        for (const int k : sueltos) {
            clave += QStringView(mTexto).mid(p, t[k].pos - p);
            clave += kMarca;
            clave += t[k].tipo == Token::Texto ? u'T' : u'N';
            p = t[k].pos + static_cast<int>(t[k].texto.size());
        }
        clave += QStringView(mTexto).mid(p, hasta - p);

        auto hallada = mFormas.constFind(clave);
        if (hallada == mFormas.constEnd()) {
            QSet<int> marcas(sueltos.begin(), sueltos.end());
            mMarcas = &marcas;
            QString forma;
            try {
                forma = emite(ini, fin).trimmed();
            } catch (...) {
                // mMarcas points at a local set, so it is cleared before rethrowing and no later
                // emite can read it after this call returns.
                mMarcas = nullptr;
                throw;
            }
            mMarcas = nullptr;
            QStringList trozos = forma.split(kMarca);
            // The piece count proves that each marker came out exactly once; otherwise the direct
            // translation is used and nothing is cached.
            if (trozos.size() != static_cast<int>(sueltos.size()) + 1)
                return emite(ini, fin).trimmed();
            // The cache is bounded by clearing it whole once it reaches 256 shapes.
            if (mFormas.size() >= 256)
                mFormas.clear();
            hallada = mFormas.insert(clave, trozos);
        }
        // The cached pieces alternate with the statement's own literals, each written by
        // emiteLiteral as in a direct translation.
        const QStringList& trozos = *hallada;
        QString out;
        out.reserve(fuente.size() + 64);
        for (size_t n = 0; n < sueltos.size(); ++n) {
            out += trozos[static_cast<int>(n)];
            emiteLiteral(t[sueltos[n]], out);
        }
        out += trozos.back();
        return out;
    }

    // Returns the index after what it consumed, as emiteNombre does, so emite's loop moves on by
    // that.
    int emiteSimbolo(int i, int /*b*/, QString& out)
    {
        const Token& k = t[i];
        // A group after a name that holds only hints is dropped together with the blanks before
        // it; any other group is emitted by recursion, which marks its own concatenations.
        if (EsCaracter(k.valor, u'(')) {
            const int c = pareja[i];
            // An old-style hint after a table name: "FROM T (NOLOCK)".
            const int p = anterior(i, 0);
            if (p >= 0 && esNombre(p) && soloSugerencias(i)) {
                quitaBlancosFinales(out);
                return c + 1;
            }
            out += u'(' + emite(i + 1, c) + u')';
            return c + 1;
        }
        // A "+" marked by marcaConcatenaciones becomes SQLite's "||".
        if (EsCaracter(k.valor, u'+') && concatena.contains(i)) {
            out += QStringLiteral("||");
            return i + 1;
        }
        out += k.texto;
        return i + 1;
    }

    // True only when the group holds at least one hint word and nothing but hint words, commas,
    // INDEX(…) or INDEX = x; so "()" and "(NOLOCK, x)" answer false.
    bool soloSugerencias(int abre) const
    {
        const int cierra = pareja[abre];
        bool alguna = false;
        for (int i = primero(abre + 1, cierra); i < cierra; i = siguiente(i, cierra)) {
            if (esSimbolo(i, ","))
                continue;
            if (t[i].tipo == Token::Palabra && sugerenciasDeTabla().contains(t[i].valor)) {
                alguna = true;
                continue;
            }
            if (t[i].tipo == Token::Palabra && t[i].valor == u"INDEX") {
                const int s = siguiente(i, cierra);
                if (s < cierra && esSimbolo(s, "(")) { i = pareja[s]; alguna = true; continue; }
                if (s < cierra && esSimbolo(s, "=")) { i = siguiente(s, cierra); alguna = true; continue; }
            }
            return false;
        }
        return alguna;
    }

    static bool esComparacion(const Token& k)
    {
        if (k.tipo != Token::Simbolo)
            return false;
        const QString& v = k.valor;
        return v == u"=" || v == u"<>" || v == u"!=" || v == u"<" || v == u">" || v == u"<=" || v == u">=";
    }

    // TRUE or FALSE at `i` standing as a value compared or chosen (`= true`, `IS NOT
    // FALSE`, `THEN true`): SQLite's logical constants there, a column's name nowhere
    // the program writes one.
    bool esLogicoComparado(int i, int b) const
    {
        // Only the nearest significant token on each side decides: one after IS, NOT, THEN, ELSE
        // or a comparison, or one before a comparison.
        const int a = anterior(i, 0);
        const int d = siguiente(i, b);
        if (a >= 0 && (esComparacion(t[a]) || esPalabra(a, "IS") || esPalabra(a, "NOT") || esPalabra(a, "THEN")
                       || esPalabra(a, "ELSE")))
            return true;
        return d < b && esComparacion(t[d]);
    }

    // Handles words and delimited names: strips owner prefixes, quotes delimited names, rewrites
    // statement words and known calls, and returns the index after what it consumed.
    int emiteNombre(int i, int b, QString& out)
    {
        const Token& k = t[i];
        const int s1 = siguiente(i, b);
        // Owner and database prefixes: dbo.T, [dbo].[T], Base.dbo.T, Base..T.
        if (esNombre(i) && esSimbolo(s1, ".")) {
            // Each prefix form returns the index of the final name, which emite's next turn
            // writes: dbo.T and Base.dbo.T keep T, Base..T keeps T, INFORMATION_SCHEMA.X becomes
            // the single name INFORMATION_SCHEMA_X. Any other prefix stays as written.
            const int s2 = siguiente(s1, b);
            if (nombreDe(i) == u"DBO" && s2 < b && esNombre(s2))
                return s2;
            if (s2 < b && esNombre(s2) && nombreDe(s2) == u"DBO" && esSimbolo(siguiente(s2, b), ".")) {
                const int s4 = siguiente(siguiente(s2, b), b);
                if (s4 < b && esNombre(s4))
                    return s4;
            }
            if (s2 < b && esSimbolo(s2, ".")) {
                const int s3 = siguiente(s2, b);
                if (s3 < b && esNombre(s3))
                    return s3;
            }
            if (nombreDe(i) == u"INFORMATION_SCHEMA" && s2 < b && esNombre(s2)) {
                out += QStringLiteral("INFORMATION_SCHEMA_") + nombreDe(s2);
                return s2 + 1;
            }
        }
        // Delimited names go out in double quotes with inner double quotes doubled, so [Mi Tabla]
        // gives "Mi Tabla".
        if (k.tipo == Token::Identificador) {
            out += u'"' + QString(k.valor).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
            return i + 1;
        }
        const QString& w = k.valor;
        const bool llamada = s1 < b && esSimbolo(s1, "(");
        // Most words are column and table names that go out as written.
        static const QSet<QString> conReglaSinLlamada{"SELECT", "DELETE", "INSERT", "TRUNCATE", "UPDATE", "TOP"};
        // A word not followed by '(' passes through unchanged unless it is one of the statement
        // words listed, which need rewriting even without a call.
        if (!llamada && !conReglaSinLlamada.contains(w)) {
            // The length test avoids the string comparisons for most words; TRUE and FALSE are
            // refused only where esLogicoComparado finds them used as values, so the same word as
            // a column name elsewhere passes.
            if (mRechazaSqlite && (w.size() == 4 || w.size() == 5) && (w == u"TRUE" || w == u"FALSE")
                && esLogicoComparado(i, b))
                throw FalloTraduccion{QStringLiteral("%1 es un valor lógico de SQLite; SQL Server no lo tiene "
                                                     "(use 1 o 0)").arg(k.texto)};
            out += k.texto;
            return i + 1;
        }
        // A call whose name follows '.' is a qualified name and is left out of the SQLite-function
        // refusal.
        if (llamada && mRechazaSqlite && !esSimbolo(anterior(i, 0), ".")) {
            const auto propia = funcionesDeSqlite().constFind(w);
            if (propia != funcionesDeSqlite().constEnd())
                throw FalloTraduccion{*propia ? QStringLiteral("%1() es de SQLite, no de SQL Server (use %2)")
                                                    .arg(k.texto, QString::fromUtf8(*propia))
                                              : QStringLiteral("%1() es de SQLite, no de SQL Server").arg(k.texto)};
        }

        // WITH followed by a hint-only group is removed whole; a WITH that starts a common table
        // expression has no such group and goes on.
        if (w == u"WITH" && llamada && soloSugerencias(s1)) {
            quitaBlancosFinales(out);
            return pareja[s1] + 1;
        }
        if (w == u"SELECT")
            return emiteSelect(i, b, out);
        // DELETE and INSERT gain the FROM or INTO that SQLite requires: "DELETE Clientes WHERE …"
        // becomes "DELETE FROM Clientes WHERE …".
        if (w == u"DELETE") {
            out += k.texto;
            if (esPalabra(s1, "TOP"))
                throw FalloTraduccion{QStringLiteral("DELETE TOP no admitido")};
            if (s1 < b && esNombre(s1) && !esPalabra(s1, "FROM"))
                out += QStringLiteral(" FROM");
            return i + 1;
        }
        if (w == u"INSERT") {
            out += k.texto;
            if (esPalabra(s1, "TOP"))
                throw FalloTraduccion{QStringLiteral("INSERT TOP no admitido")};
            if (s1 < b && esNombre(s1) && !esPalabra(s1, "INTO"))
                out += QStringLiteral(" INTO");
            return i + 1;
        }
        // TRUNCATE TABLE T becomes DELETE FROM T; the returned index steps over TABLE.
        if (w == u"TRUNCATE" && esPalabra(s1, "TABLE")) {
            out += QStringLiteral("DELETE FROM");
            return s1 + 1;
        }
        if (w == u"UPDATE" && esPalabra(s1, "TOP"))
            throw FalloTraduccion{QStringLiteral("UPDATE TOP no admitido")};
        // A TOP right after SELECT, DISTINCT or ALL is consumed by emiteSelect, so a TOP that
        // reaches here stands elsewhere.
        if (w == u"TOP")
            throw FalloTraduccion{QStringLiteral("TOP fuera de un SELECT")};

        if (llamada && soloSugerencias(s1)) {
            // An old-style hint right after a table name: "FROM T (NOLOCK)".
            out += k.texto;
            return pareja[s1] + 1;
        }
        if (llamada) {
            const int abre = s1;
            const int cierra = pareja[abre];
            const auto args = argumentos(abre);
            // arg translates one argument range, so each argument gets its own concatenation
            // marks; cuenta throws when the argument count falls outside the given bounds.
            auto arg = [&](int n) { return emite(args[n].first, args[n].second).trimmed(); };
            auto cuenta = [&](int minimo, int maximo) {
                if (args.size() < minimo || args.size() > maximo)
                    throw FalloTraduccion{QStringLiteral("%1 con %2 argumentos").arg(k.texto).arg(args.size())};
            };
            // ISNULL and SUBSTRING translate their whole argument list as one range under the
            // SQLite name, with the collation.
            if (w == u"ISNULL") {
                out += colacion(QStringLiteral("IFNULL(") + emite(abre + 1, cierra) + u')');
                return cierra + 1;
            }
            if (w == u"SUBSTRING") {
                out += colacion(QStringLiteral("substr(") + emite(abre + 1, cierra) + u')');
                return cierra + 1;
            }
            if (w == u"LEN") {
                cuenta(1, 1);
                // LEN(x) becomes length(rtrim(x)), so trailing blanks are not counted.
                out += QStringLiteral("length(rtrim(") + emite(abre + 1, cierra) + QStringLiteral("))");
                return cierra + 1;
            }
            if (w == u"GETDATE") {
                cuenta(0, 0);
                const QString f = QStringLiteral("datetime('now','localtime')");
                // After DEFAULT the call is parenthesised, because a column default in SQLite
                // takes an expression only inside parentheses.
                out += esPalabra(anterior(i, 0), "DEFAULT") ? u'(' + f + u')' : f;
                return cierra + 1;
            }
            if (w == u"CHARINDEX") {
                cuenta(2, 3);
                // CHARINDEX(find, where) swaps its arguments into instr(where, find), e.g.
                // CHARINDEX('a', x) gives instr(x, 'a'); with a start position, vm_charindex keeps
                // the server's order.
                if (args.size() == 2) {
                    out += QStringLiteral("instr(%1, %2)").arg(arg(1), arg(0));
                } else {
                    exigeFunciones("CHARINDEX con posición");
                    out += QStringLiteral("vm_charindex(%1, %2, %3)").arg(arg(0), arg(1), arg(2));
                }
                return cierra + 1;
            }
            if (w == u"CONVERT") {
                cuenta(2, 3);
                // CONVERT(type, expr[, style]): the type range is read as a type, while the
                // expression and the style are translated.
                const TipoSql tipo = tipoEn(args[0].first, args[0].second);
                out += convierte(arg(1), tipo, args.size() == 3 ? arg(2) : QString());
                return cierra + 1;
            }
            if (w == u"CAST") {
                // The last AS at the group's own level splits the expression from the type; an AS
                // inside a nested group is jumped over.
                int as = -1;
                for (int j = abre + 1; j < cierra; ++j) {
                    if (esSimbolo(j, "(")) { j = pareja[j]; continue; }
                    if (esPalabra(j, "AS")) as = j;
                }
                if (as < 0)
                    throw FalloTraduccion{QStringLiteral("CAST sin AS")};
                out += convierte(emite(abre + 1, as).trimmed(), tipoEn(as + 1, cierra), QString());
                return cierra + 1;
            }
            if (w == u"DATEADD" || w == u"DATEDIFF" || w == u"DATEPART" || w == u"DATENAME") {
                exigeFunciones(w.toLatin1().constData());
                cuenta(w == u"DATEPART" || w == u"DATENAME" ? 2 : 3, w == u"DATEPART" || w == u"DATENAME" ? 2 : 3);
                QStringList partes;
                // The date part goes as a quoted lower-case text, e.g. DATEADD(Day, 1, f) gives
                // DATEADD('day', 1, f); the function name is written in upper case because w is
                // the upper-case form.
                partes << u'\'' + original(args[0].first, args[0].second).toLower().remove(u'\'') + u'\'';
                for (int n = 1; n < args.size(); ++n)
                    partes << arg(n);
                out += w + u'(' + partes.join(QStringLiteral(", ")) + u')';
                return cierra + 1;
            }
            // YEAR, MONTH, DAY, SPACE and REPLICATE only require the helper functions; they then
            // reach the generic call below and keep their name.
            if (w == u"YEAR" || w == u"MONTH" || w == u"DAY" || w == u"SPACE" || w == u"REPLICATE") {
                exigeFunciones(w.toLatin1().constData());
            }
            if (w == u"LEFT" || w == u"RIGHT") {
                exigeFunciones(w.toLatin1().constData());
                cuenta(2, 2);
                // LEFT(x, n) becomes vm_left(x, n) and RIGHT becomes vm_right, both followed by
                // the collation.
                out += colacion(QStringLiteral("vm_%1(%2, %3)").arg(w.toLower(), arg(0), arg(1)));
                return cierra + 1;
            }
            // Any other call keeps its name; texts get the collation.
            QString llamadaTxt = k.texto + emiteEntre(i + 1, abre) + u'(' + emite(abre + 1, cierra) + u')';
            if (funcionesDeTexto().contains(w))
                llamadaTxt = colacion(llamadaTxt);
            out += llamadaTxt;
            return cierra + 1;
        }
        out += k.texto;
        return i + 1;
    }

    QString emiteEntre(int a, int b) const
    {
        QString s;
        for (int i = a; i < b; ++i)
            s += t[i].texto;
        return s;
    }

    // SELECT [DISTINCT|ALL] [TOP n [PERCENT]] …: the row limit goes to the end of this
    // SELECT as LIMIT; a limited part of a UNION is wrapped so that the limit stays its own.
    int emiteSelect(int i, int b, QString& out)
    {
        // Only a SELECT with TOP is rewritten: "SELECT DISTINCT TOP 5 a FROM T" gives "SELECT
        // DISTINCT a FROM T LIMIT 5". TOP (expr) translates its expression; TOP n PERCENT is
        // accepted only at 100 or more, where it drops the limit.
        int j = siguiente(i, b);
        QString cabeza = t[i].texto;
        if (esPalabra(j, "DISTINCT") || esPalabra(j, "ALL")) {
            cabeza += u' ' + t[j].texto;
            j = siguiente(j, b);
        }
        if (!esPalabra(j, "TOP")) {
            out += t[i].texto;
            return i + 1;
        }
        int k = siguiente(j, b);
        QString limite;
        if (k < b && t[k].tipo == Token::Numero) {
            limite = t[k].texto;
            k = siguiente(k, b);
        } else if (k < b && esSimbolo(k, "(")) {
            limite = emite(k + 1, pareja[k]).trimmed();
            k = siguiente(pareja[k], b);
        } else {
            throw FalloTraduccion{QStringLiteral("TOP sin cantidad")};
        }
        if (esPalabra(k, "PERCENT")) {
            bool ok = false;
            if (limite.toDouble(&ok) < 100 || !ok)
                throw FalloTraduccion{QStringLiteral("TOP %1 PERCENT no admitido").arg(limite)};
            limite.clear();
            k = siguiente(k, b);
        }
        if (esPalabra(k, "WITH") && esPalabra(siguiente(k, b), "TIES"))
            throw FalloTraduccion{QStringLiteral("TOP ... WITH TIES no admitido")};

        // End of this SELECT: a set operator at this level, or the end of the range.
        int fin = b;
        // The SELECT ends at the first UNION, EXCEPT or INTERSECT outside parentheses; the search
        // starts after TOP's count.
        for (int m = k; m < b; m = siguiente(m, b)) {
            if (esSimbolo(m, "(")) { m = pareja[m]; continue; }
            if (esPalabra(m, "UNION") || esPalabra(m, "EXCEPT") || esPalabra(m, "INTERSECT")) {
                fin = m;
                break;
            }
        }
        // A SELECT after a set operator, or followed by one, is part of a compound; its limited
        // form is wrapped, e.g. "SELECT TOP 1 a FROM T UNION SELECT b FROM U" gives "SELECT * FROM
        // (SELECT a FROM T LIMIT 1) UNION SELECT b FROM U".
        const int previo = anterior(i, 0);
        const bool trasOperador = esPalabra(previo, "UNION") || esPalabra(previo, "ALL")
            || esPalabra(previo, "EXCEPT") || esPalabra(previo, "INTERSECT");
        const bool compuesto = fin < b || trasOperador;
        // In the last part of a compound, a final ORDER BY orders the whole compound.
        int orden = fin;
        // In the last part, the ORDER BY is cut off here and written after the wrapper, so it
        // orders the whole compound instead of the limited part.
        if (compuesto && fin == b && trasOperador) {
            for (int m = k; m < fin; m = siguiente(m, fin)) {
                if (esSimbolo(m, "(")) { m = pareja[m]; continue; }
                if (esPalabra(m, "ORDER")) { orden = m; break; }
            }
        }
        QString cuerpo = cabeza + u' ' + emite(k, orden).trimmed();
        if (limite.isEmpty()) {
            out += cuerpo;
        } else if (compuesto) {
            out += QStringLiteral("SELECT * FROM (") + cuerpo + QStringLiteral(" LIMIT ") + limite + u')';
            if (fin < b)
                out += u' ';
        } else {
            // A SELECT that is not part of a compound gets LIMIT after everything up to the end of
            // the range, ORDER BY included: "SELECT TOP 3 a FROM T ORDER BY a" gives "SELECT a
            // FROM T ORDER BY a LIMIT 3".
            QString cola = emite(orden, fin);
            out += cuerpo + QStringLiteral(" LIMIT ") + limite;
            out += cola;
            return fin;
        }
        if (orden < fin)
            out += u' ' + emite(orden, fin).trimmed();
        return fin;
    }

    // ---- statements ---------------------------------------------------------
    QList<SqliteDialect::Sentencia> lote()
    {
        int i = 0;
        auto r = sentencias(i, tamano(), false);
        return r;
    }

    // Statements from i up to `fin`, or up to the END of a block when enBloque.
    QList<SqliteDialect::Sentencia> sentencias(int& i, int fin, bool enBloque)
    {
        // Empty statements made of ';' or GO are passed over. Inside a block, the end of the range
        // throws, and END closes the block with i moved past it; at top level an END goes to una,
        // which refuses it.
        QList<SqliteDialect::Sentencia> r;
        for (;;) {
            i = primero(i, fin);
            while (i < fin && (esSimbolo(i, ";") || esPalabra(i, "GO")))
                i = siguiente(i, fin);
            if (i >= fin) {
                if (enBloque)
                    throw FalloTraduccion{QStringLiteral("BEGIN sin END")};
                return r;
            }
            if (enBloque && esPalabra(i, "END")) {
                i = siguiente(i, fin);
                return r;
            }
            SqliteDialect::Sentencia s;
            if (una(i, fin, s))
                r.append(s);
        }
    }

    // One statement starting at i (significant); i moves past it. False when the
    // statement turns into nothing (SET NOCOUNT ON…).
    bool una(int& i, int fin, SqliteDialect::Sentencia& s)
    {
        using S = SqliteDialect::Sentencia;
        // Each branch leaves i after what it read; the loop in sentencias relies on this to move
        // forward.
        const int ini = i;
        const QString w = t[i].tipo == Token::Palabra ? t[i].valor : QString();
        const int s1 = siguiente(i, fin);
        if (w == u"BEGIN") {
            // BEGIN TRAN, TRANSACTION or DISTRIBUTED is a transaction start; a bare BEGIN opens a
            // block whose statements run until its END.
            if (esPalabra(s1, "TRAN") || esPalabra(s1, "TRANSACTION") || esPalabra(s1, "DISTRIBUTED")) {
                i = finDeTransaccion(s1, fin);
                s.tipo = S::Inicio;
                s.original = original(ini, i);
                return true;
            }
            if (esPalabra(s1, "TRY") || esPalabra(s1, "CATCH"))
                throw FalloTraduccion{QStringLiteral("BEGIN TRY no admitido")};
            i = s1;
            s.tipo = S::Bloque;
            s.entonces = sentencias(i, fin, true);
            s.original = original(ini, i);
            return true;
        }
        if (w == u"COMMIT" || w == u"ROLLBACK") {
            i = finDeTransaccion(i, fin);
            s.tipo = w == u"COMMIT" ? S::Confirma : S::Deshace;
            s.original = original(ini, i);
            return true;
        }
        // The condition runs to the first word at its own level, outside CASE … END, that starts a
        // statement, SELECT or SET included. E.g. "IF EXISTS (SELECT 1 FROM T) DELETE FROM T"
        // splits at DELETE, since the SELECT inside the parentheses is jumped.
        if (w == u"IF") {
            int c = s1;
            int casos = 0;
            for (; c < fin; c = siguiente(c, fin)) {
                if (esSimbolo(c, "(")) { c = pareja[c]; continue; }
                if (esPalabra(c, "CASE")) ++casos;
                if (esPalabra(c, "END") && casos > 0) { --casos; continue; }
                if (casos == 0 && t[c].tipo == Token::Palabra
                    && (inicioDeSentencia().contains(t[c].valor) || t[c].valor == u"SELECT"
                        || t[c].valor == u"SET"))
                    break;
            }
            // A condition with no statement after it, or with nothing between IF and that
            // statement, throws.
            if (c >= fin || s1 >= c)
                throw FalloTraduccion{QStringLiteral("IF sin sentencia")};
            s.tipo = S::Si;
            s.sql = QStringLiteral("SELECT CASE WHEN ") + emite(s1, c).trimmed() + QStringLiteral(" THEN 1 ELSE 0 END");
            i = c;
            S entonces;
            // The branch is a single statement, a BEGIN block counting as one; a branch that turns
            // into nothing leaves entonces empty.
            if (una(i, fin, entonces))
                s.entonces.append(entonces);
            // Semicolons before ELSE are passed over, so "IF c X; ELSE Y" keeps its ELSE.
            int e = primero(i, fin);
            while (e < fin && esSimbolo(e, ";"))
                e = siguiente(e, fin);
            if (esPalabra(e, "ELSE")) {
                i = siguiente(e, fin);
                if (i >= fin)
                    throw FalloTraduccion{QStringLiteral("ELSE sin sentencia")};
                S sino;
                if (una(i, fin, sino))
                    s.sino.append(sino);
            }
            s.original = original(ini, i);
            return true;
        }
        // The session option's statement is consumed without output; finDeSentencia still finds
        // its end so the next statement starts in the right place.
        if (w == u"SET" && s1 < fin && t[s1].tipo == Token::Palabra && opcionesDeSesion().contains(t[s1].valor)) {
            i = finDeSentencia(ini, fin);
            return false;
        }
        if (w == u"SET" || w == u"DECLARE" || w == u"WHILE" || w == u"EXEC" || w == u"EXECUTE"
            || w == u"PRINT" || w == u"RAISERROR" || w == u"RETURN" || w == u"GOTO" || w == u"SAVE"
            || w == u"USE" || w == u"GRANT" || w == u"REVOKE") {
            i = finDeSentencia(ini, fin);
            throw FalloTraduccion{QStringLiteral("%1 no admitido en la base embebida").arg(w)};
        }
        if (w == u"ELSE" || w == u"END")
            throw FalloTraduccion{QStringLiteral("%1 sin IF o BEGIN").arg(w)};
        i = finDeSentencia(ini, fin);
        // ALTER … ADD COLUMN is refused only while SQLite's own words are refused.
        if (mRechazaSqlite && w == u"ALTER")
            for (int k = s1; k < i; k = siguiente(k, i))
                if (esPalabra(k, "ADD") && esPalabra(siguiente(k, i), "COLUMN"))
                    throw FalloTraduccion{QStringLiteral("ADD COLUMN es de SQLite; SQL Server escribe ALTER TABLE … "
                                                         "ADD columna tipo")};
        s.tipo = S::Sql;
        s.original = original(ini, i);
        // original keeps the source text of the statement; sql holds its translation.
        s.sql = emiteSentencia(ini, i);
        return true;
    }

    // After BEGIN TRAN / COMMIT / ROLLBACK [TRAN|TRANSACTION|WORK] [name].
    int finDeTransaccion(int i, int fin)
    {
        // For BEGIN, i is the word after it; for COMMIT or ROLLBACK, the word itself. A name is
        // taken only when the statement's end, ';' or a word follows it: "COMMIT TRAN t1" takes
        // t1, while "COMMIT UPDATE …" stops before UPDATE.
        int j = siguiente(i, fin);
        if (esPalabra(j, "TRAN") || esPalabra(j, "TRANSACTION") || esPalabra(j, "WORK"))
            j = siguiente(j, fin);
        if (esPalabra(i, "DISTRIBUTED")) {
            j = siguiente(j, fin);
        }
        // An optional transaction name, when it is not the start of the next statement.
        if (j < fin && (t[j].tipo == Token::Identificador
                        || (t[j].tipo == Token::Palabra && !inicioDeSentencia().contains(t[j].valor)
                            && t[j].valor != u"SELECT" && t[j].valor != u"SET" && t[j].valor != u"END"
                            && t[j].valor != u"ELSE"))) {
            // Only a name standing alone on the statement (the server allows one).
            const int k = siguiente(j, fin);
            if (k >= fin || esSimbolo(k, ";") || t[k].tipo == Token::Palabra)
                j = k;
        }
        return j;
    }

    // Where the statement that begins at `ini` ends (exclusive).
    int finDeSentencia(int ini, int fin)
    {
        // Walks top-level tokens, jumping groups, and stops at ';' (returning its index), at END
        // or ELSE outside CASE, at a SET of a session option, or at a word that starts a
        // statement. The flags let a statement's own words pass once: "INSERT INTO T SELECT a FROM
        // U DELETE FROM V" ends before DELETE.
        const QString primera = t[ini].tipo == Token::Palabra ? t[ini].valor : QString();
        bool fuenteInsert = false;   // INSERT has met its VALUES or SELECT
        bool selectVista = false;    // CREATE … AS SELECT has met its SELECT
        bool cuerpoWith = false;     // WITH … has met the statement its names serve
        QString primeraReal;
        int casos = 0;
        int previo = ini;
        for (int i = siguiente(ini, fin); i < fin; previo = i, i = siguiente(i, fin)) {
            if (esSimbolo(i, "(")) { i = pareja[i]; continue; }
            if (esSimbolo(i, ";"))
                return i;
            if (t[i].tipo != Token::Palabra)
                continue;
            const QString& w = t[i].valor;
            if (w == u"CASE") { ++casos; continue; }
            if (w == u"END") {
                if (casos > 0) { --casos; continue; }
                return i;
            }
            if (casos > 0)
                continue;
            if (w == u"ELSE")
                return i;
            if (w == u"VALUES" && primera == u"INSERT") { fuenteInsert = true; continue; }
            if (primera == u"WITH" && !cuerpoWith
                && (w == u"SELECT" || w == u"INSERT" || w == u"UPDATE" || w == u"DELETE")) {
                cuerpoWith = true;
                if (w == u"INSERT")
                    primeraReal = QStringLiteral("INSERT");
                continue;
            }
            if (w == u"SELECT" && primeraReal == u"INSERT" && !fuenteInsert) { fuenteInsert = true; continue; }
            // A statement word right after ON, FOR, OF, AFTER or a comma belongs to the current
            // statement, as in "AFTER INSERT, UPDATE" or "ON DELETE"; ON does not count in a SET
            // statement.
            const bool trasOn = (primera != u"SET" && esPalabra(previo, "ON")) || esPalabra(previo, "FOR") || esPalabra(previo, "OF")
                || esSimbolo(previo, ",") || esPalabra(previo, "AFTER");
            // A SELECT after a set operator or AS continues the statement, and a WITH statement
            // never ends at a SELECT.
            if (w == u"SELECT") {
                if (esPalabra(previo, "UNION") || esPalabra(previo, "ALL") || esPalabra(previo, "EXCEPT")
                    || esPalabra(previo, "INTERSECT") || esPalabra(previo, "AS"))
                    continue;
                if (primera == u"INSERT" && !fuenteInsert) { fuenteInsert = true; continue; }
                if (primera == u"CREATE" && !selectVista) { selectVista = true; continue; }
                if (primera == u"WITH")
                    continue;
                return i;
            }
            if (w == u"SET") {
                const int s = siguiente(i, fin);
                if (s < fin && t[s].tipo == Token::Palabra && opcionesDeSesion().contains(t[s].valor)
                    && t[s].valor != u"TRANSACTION")
                    return i;
                continue;
            }
            if (inicioDeSentencia().contains(w) && !trasOn) {
                // CREATE … BEGIN keeps its body in the same statement.
                if (w == u"BEGIN" && primera == u"CREATE")
                    continue;
                return i;
            }
        }
        return fin;
    }

    // Indices of "+" tokens that join texts: filled by marcaConcatenaciones, read by emiteSimbolo;
    // an index is only ever added, and token indices stay fixed for one Traductor.
    QSet<int> concatena;

private:
    // Stands for a lifted value in a translated shape (a noncharacter: no
    // statement text holds one; one that does is translated as it is).
    static constexpr QChar kMarca = QChar(0xFDD0);

    QString mTexto;
    std::vector<Token> t;
    std::vector<int> pareja;
    const QSet<int>* mMarcas = nullptr;      // while translating a shape
    QHash<QString, QStringList> mFormas;     // shape → translation split at the lifted values
    bool mColacion;
    bool mFunciones;
    bool mRechazaSqlite;
};

// Collapses whitespace runs and cuts the text to 300 characters, 297 of them plus three dots.
QString unaLinea(QString s)
{
    s = s.simplified();
    if (s.size() > 300)
        s = s.left(297) + QStringLiteral("...");
    return s;
}

// Collects the translated text of plain statements, descending into blocks; any other kind of
// statement clears soloSql.
void aplana(const QList<SqliteDialect::Sentencia>& l, QStringList& textos, bool& soloSql)
{
    for (const auto& s : l) {
        if (s.tipo == SqliteDialect::Sentencia::Sql)
            textos << s.sql;
        else if (s.tipo == SqliteDialect::Sentencia::Bloque)
            aplana(s.entonces, textos, soloSql);
        else
            soloSql = false;
    }
}

} // namespace

SqliteDialect::SqliteDialect(bool conColacion, bool conFunciones)
    : mColacion(conColacion), mFunciones(conFunciones)
{
}

// Nesting adds up: the refusal comes back only when the last AdmiteSqlite on the thread is gone.
SqliteDialect::AdmiteSqlite::AdmiteSqlite() { ++tAdmitidas; }
SqliteDialect::AdmiteSqlite::~AdmiteSqlite() { --tAdmitidas; }
bool SqliteDialect::AdmiteSqlite::Vigente() { return tAdmitidas > 0; }

SqliteDialect::Resultado SqliteDialect::TraduceLote(const QString& texto) const
{
    Resultado r;
    // The refusal is decided once for the whole batch, from this thread's counter.
    const bool rechaza = tAdmitidas == 0;
    try {
        Traductor tr(texto, mColacion, mFunciones, rechaza);
        r.sentencias = tr.lote();
    } catch (const FalloTraduccion& f) {
        r.sentencias.clear();
        r.error = f.motivo;
        r.sentenciaConError = unaLinea(texto);
        // Name the statement that failed when the batch holds several.
        try {
            Traductor tr(texto, false, true, false);
            int i = 0;
            const int fin = tr.tamano();
            while ((i = tr.primero(i, fin)) < fin) {
                while (i < fin && (tr.esSimbolo(i, ";") || tr.esPalabra(i, "GO")))
                    i = tr.siguiente(i, fin);
                if (i >= fin)
                    break;
                const int ini = i;
                const int f = tr.finDeSentencia(ini, fin);
                QString parcial = tr.original(ini, f);
                try {
                    Traductor una(parcial, mColacion, mFunciones, rechaza);
                    una.lote();
                } catch (const FalloTraduccion&) {
                    r.sentenciaConError = unaLinea(parcial);
                    break;
                }
                i = f > ini ? f : tr.siguiente(ini, fin);
            }
        } catch (const FalloTraduccion&) {
        }
    }
    return r;
}

// A batch of plain statements comes back joined by "; "; one holding a transaction step or a
// condition gives an empty string and a message. On success *error is cleared.
QString SqliteDialect::Traduce(const QString& sentencia, QString* error) const
{
    const Resultado r = TraduceLote(sentencia);
    if (!r.ok()) {
        if (error)
            *error = r.error;
        return QString();
    }
    QStringList textos;
    bool soloSql = true;
    aplana(r.sentencias, textos, soloSql);
    if (!soloSql) {
        if (error)
            *error = QStringLiteral("la sentencia lleva pasos de transacción o condiciones");
        return QString();
    }
    if (error)
        error->clear();
    return textos.join(QStringLiteral("; "));
}

// Works on SQLite text and answers an empty string for anything but a single-table SELECT:
// DISTINCT, UNION, GROUP, JOIN, EXCEPT, INTERSECT, HAVING, INTO or a top-level comma after FROM
// all give up. The column goes right before FROM, e.g. "SELECT a FROM T WHERE x" with nombre k
// gives "SELECT a, rowid AS "k" FROM T WHERE x".
QString SqliteDialect::AgregaRowid(const QString& sqlite, const QString& nombre, QString* tabla)
{
    try {
        Traductor tr(sqlite, false, true, false);
        const int fin = tr.tamano();
        int i = tr.primero(0, fin);
        if (!tr.esPalabra(i, "SELECT"))
            return QString();
        int desde = -1;
        int n = 0;
        for (int k = tr.siguiente(i, fin); k < fin; k = tr.siguiente(k, fin)) {
            if (tr.esSimbolo(k, "(")) { k = tr.pareja_(k); continue; }
            if (tr.esPalabra(k, "DISTINCT") || tr.esPalabra(k, "UNION") || tr.esPalabra(k, "GROUP")
                || tr.esPalabra(k, "JOIN") || tr.esPalabra(k, "EXCEPT") || tr.esPalabra(k, "INTERSECT")
                || tr.esPalabra(k, "HAVING") || tr.esPalabra(k, "INTO"))
                return QString();
            if (desde < 0 && tr.esPalabra(k, "FROM")) {
                desde = k;
                continue;
            }
            if (desde >= 0) {
                if (tr.esSimbolo(k, ","))
                    return QString();
                if (n == 0) {
                    if (!tr.esNombre(k))
                        return QString();
                    if (tabla) {
                        // "dbo.T", "[dbo].[T]", "Base.dbo.T": the whole name, not its first part.
                        *tabla = tr.nombreOriginal(k);
                        for (int p = tr.siguiente(k, fin); tr.esSimbolo(p, ".") && tr.esNombre(tr.siguiente(p, fin));
                             p = tr.siguiente(k, fin)) {
                            k = tr.siguiente(p, fin);
                            *tabla += u'.' + tr.nombreOriginal(k);
                        }
                    }
                }
                // n counts the significant tokens after FROM; a FROM with nothing after it gives
                // up.
                ++n;
            }
        }
        if (desde < 0 || n == 0)
            return QString();
        return tr.emiteEntre(0, desde).trimmed() + QStringLiteral(", rowid AS \"") + nombre + QStringLiteral("\" ")
            + tr.emiteEntre(desde, fin);
    } catch (const FalloTraduccion&) {
        // A text the tokenizer or the parenthesis check rejects gets no rowid either.
        return QString();
    }
}
