#pragma once
// The literal scanner of the embedded road's prepared statements: the shape
// of a statement (its quoted texts and plain numbers turned into "?" or into
// a mark of their kind) and the values lifted out of it, in order; or a
// refusal (false) where one shape cannot serve every statement written so.
// The shapes key the connection's prepared statements and translations
// (AdoConnectionEmbebida.cpp); a value lifted wrongly would be bound wrongly, so every
// doubt refuses.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

struct sqlite3_stmt;

namespace formas_sql {

// A value lifted out of an INSERT's VALUES list.
struct Literal {
    enum Tipo { Texto, Entero, Real } tipo;
    QByteArray texto;
    qint64 entero = 0;
    double real = 0;
};

inline bool esIdent(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '$'
        || static_cast<unsigned char>(ch) >= 0x80;
}

// Where a statement's shape cannot be prepared once for all its values: a
// parameter, a variable or a comment starting at `i`.
inline bool NoPreparable(const char* p, int i, int n)
{
    const char ch = p[i];
    if (ch == '?' || ch == ':' || ch == '@' || ch == '#' || (ch == '$' && (i == 0 || !esIdent(p[i - 1]))))
        return true;
    return (ch == '-' && i + 1 < n && p[i + 1] == '-') || (ch == '/' && i + 1 < n && p[i + 1] == '*');
}

// Only blanks from `desde` to the end.
inline bool SoloBlancos(const char* p, int desde, int n)
{
    for (int k = desde; k < n; ++k)
        if (!(p[k] == ' ' || p[k] == '\t' || p[k] == '\r' || p[k] == '\n'))
            return false;
    return true;
}

// The closing mark of a quoted name ("…", […], `…`) that opens at `i`; -1 when it does not end.
inline int CierreDeNombre(const char* p, int i, int n)
{
    const char cierre = p[i] == '[' ? ']' : p[i];
    int k = i + 1;
    while (k < n && p[k] != cierre)
        ++k;
    return k < n ? k : -1;
}

// The closing quote of the quoted text that opens at `i` (-1 when the text does
// not end); `doble`: the text holds a doubled quote.
template <typename Texto, typename Indice>
Indice CierreDeTexto(const Texto& p, Indice i, Indice n, bool& doble)
{
    doble = false;
    Indice k = i + 1;
    for (;;) {
        if (k >= n)
            return -1;
        if (p[k] == '\'') {
            if (k + 1 < n && p[k + 1] == '\'') {
                doble = true;
                k += 2;
                continue;
            }
            return k;
        }
        ++k;
    }
}

// "INSERT INTO t (…) VALUES (…)": its shape, texts and plain numbers after
// VALUES lifted into `valores`.
bool FormaDeInsert(const QByteArray& sql, QByteArray& forma, QList<Literal>& valores);

// The texts lifted out of a SELECT or an UPDATE: views into the statement's
// text (or into their own copy when doubled quotes were undone), which must
// outlive them.
struct TextosDeConsulta {
    QVarLengthArray<QByteArrayView, 8> vistas;
    QVarLengthArray<QByteArray, 2> propios;

    qsizetype size() const { return vistas.size(); }
    // Bound as views: the texts must outlive the statement's step.
    void liga(sqlite3_stmt* st) const;
    bool operator==(const TextosDeConsulta& o) const
    {
        if (vistas.size() != o.vistas.size())
            return false;
        for (qsizetype k = 0; k < vistas.size(); ++k)
            if (vistas[k] != o.vistas[k])
                return false;
        return true;
    }
};

// "SELECT … FROM …" (esConsulta) or "UPDATE …": its shape, the quoted texts
// after the first top-level FROM (of an UPDATE: all of them) lifted into `textos`.
bool FormaConTextos(const QByteArray& sql, QByteArray& forma, TextosDeConsulta& textos, bool esConsulta);
bool FormaDeConsulta(const QByteArray& sql, QByteArray& forma, TextosDeConsulta& textos);

// A value of an INSERT read straight from the batch text.
struct ValorRapido {
    Literal::Tipo tipo;
    QStringView texto;   // without its quotes
    bool doble = false;  // holds '' for a quote
};

inline bool esIdent16(QChar ch)
{
    const char16_t u = ch.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_' || u == '$'
        || u >= 0x80;
}

inline bool esBlanco16(QChar ch)
{
    const char16_t u = ch.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\n';
}

// "INSERT INTO t (…) VALUES (…)" of a batch read where it stands (T-SQL as
// written): its key (values marked by kind) and its values.
bool InsertRapido(QStringView t, qsizetype pos, qsizetype& fin, QString* clave, QList<ValorRapido>& valores,
                  qsizetype* valoresEn = nullptr);
double LeeReal(QStringView texto);
// The value read from the batch is the one lifted from its translation.
bool MismoValor(const ValorRapido& v, const Literal& l);

} // namespace formas_sql
