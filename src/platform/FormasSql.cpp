// The literal scanner of the embedded road's prepared statements (see FormasSql.h).
#include "platform/FormasSql.h"

#include <charconv>
#include <cstring>
#include <sqlite3.h>

namespace formas_sql {

// "INSERT INTO t (…) VALUES (…)" with its quoted texts and plain numbers after
// VALUES turned into "?" (the shape) and the values listed in order. False for
// anything else (more than one statement, comments, parameters, numbers with
// exponents or hex, other statements): those are prepared as written.
bool FormaDeInsert(const QByteArray& sql, QByteArray& forma, QList<Literal>& valores)
{
    const char* p = sql.constData();
    const int n = sql.size();
    int i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\r' || p[i] == '\n'))
        ++i;
    if (qstrnicmp(p + i, "INSERT INTO ", 12) != 0)
        return false;
    forma.clear();
    forma.reserve(n);
    valores.clear();
    bool enValores = false;
    int tramo = 0;   // the text from here on goes into the shape as written
    auto levanta = [&](int desde, int hasta, const Literal& v) {
        forma.append(p + tramo, desde - tramo);
        forma += '?';
        tramo = hasta;
        valores << v;
    };
    while (i < n) {
        const char ch = p[i];
        if (ch == '\'') {
            bool doble = false;
            const int k = CierreDeTexto(p, i, n, doble);
            if (k < 0)
                return false;
            if (enValores) {
                QByteArray t(p + i + 1, k - i - 1);
                if (doble)
                    t.replace("''", "'");
                levanta(i, k + 1, Literal{Literal::Texto, t});
            }
            i = k + 1;
            continue;
        }
        if (ch == '"' || ch == '[' || ch == '`') {
            const int k = CierreDeNombre(p, i, n);
            if (k < 0)
                return false;
            i = k + 1;
            continue;
        }
        if (NoPreparable(p, i, n))
            return false;
        if (ch == ';') {
            if (!SoloBlancos(p, i + 1, n))
                return false;
            forma.append(p + tramo, i - tramo);
            tramo = n;
            break;
        }
        if (esIdent(ch) && !(ch >= '0' && ch <= '9')) {
            int k = i;
            while (k < n && esIdent(p[k]))
                ++k;
            if (k - i == 6 && qstrnicmp(p + i, "VALUES", 6) == 0)
                enValores = true;
            else if (enValores && ((k - i == 6 && qstrnicmp(p + i, "SELECT", 6) == 0)
                                   || (k - i == 9 && qstrnicmp(p + i, "RETURNING", 9) == 0)))
                return false;
            i = k;
            continue;
        }
        if (ch >= '0' && ch <= '9') {
            int k = i;
            while (k < n && p[k] >= '0' && p[k] <= '9')
                ++k;
            bool real = false;
            if (k < n && p[k] == '.') {
                real = true;
                ++k;
                while (k < n && p[k] >= '0' && p[k] <= '9')
                    ++k;
            }
            if (k < n && (esIdent(p[k]) || p[k] == '.'))
                return false;
            if (enValores) {
                const QByteArray numero(p + i, k - i);
                Literal v{real ? Literal::Real : Literal::Entero, QByteArray()};
                bool ok = false;
                if (real)
                    v.real = numero.toDouble(&ok);
                else if (numero.size() <= 18)
                    v.entero = numero.toLongLong(&ok);
                if (!ok)
                    return false;
                levanta(i, k, v);
            }
            i = k;
            continue;
        }
        if (ch == '.' && i + 1 < n && p[i + 1] >= '0' && p[i + 1] <= '9')
            return false;
        ++i;
    }
    if (tramo < n)
        forma.append(p + tramo, n - tramo);
    return enValores && !valores.isEmpty();
}

void TextosDeConsulta::liga(sqlite3_stmt* st) const
{
    for (int k = 0; k < vistas.size(); ++k)
        sqlite3_bind_text(st, k + 1, vistas[k].data(), static_cast<int>(vistas[k].size()), SQLITE_STATIC);
}

// "SELECT … FROM …" with the quoted texts after its first FROM (outside
// parentheses) turned into "?" and listed in order. False for anything else
// (several statements, comments, parameters, a text right after AS): those
// are prepared as written. The texts are views into `sql` (or into their own
// copy when doubled quotes were undone): `sql` must outlive them.
// With esConsulta false, the same for "UPDATE …": all its quoted texts (the
// table's name comes before any of them); false when it has none.
bool FormaConTextos(const QByteArray& sql, QByteArray& forma, TextosDeConsulta& textos, bool esConsulta)
{
    const char* p = sql.constData();
    const int n = sql.size();
    int i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t' || p[i] == '\r' || p[i] == '\n'))
        ++i;
    if (n - i < 7 || qstrnicmp(p + i, esConsulta ? "SELECT" : "UPDATE", 6) != 0 || esIdent(p[i + 6]))
        return false;
    // The shape is never longer than the text (a quoted text becomes one "?"): written
    // straight into room taken at once.
    forma.resize(n);
    char* const salida = forma.data();
    qsizetype largo = 0;
    auto copia = [&](int desde, int hasta) {
        std::memcpy(salida + largo, p + desde, size_t(hasta - desde));
        largo += hasta - desde;
    };
    textos.vistas.clear();
    textos.propios.clear();
    int nivel = 0;
    bool desdeFrom = !esConsulta;   // where texts are bound from
    bool trasAs = false;
    int tramo = 0;
    while (i < n) {
        const char ch = p[i];
        if (ch == '\'') {
            bool doble = false;
            const int k = CierreDeTexto(p, i, n, doble);
            if (k < 0)
                return false;
            if (trasAs)
                return false;
            if (desdeFrom) {
                if (doble) {
                    textos.propios.append(QByteArray(p + i + 1, k - i - 1).replace("''", "'"));
                    textos.vistas.append(QByteArrayView(textos.propios.last()));
                } else {
                    textos.vistas.append(QByteArrayView(p + i + 1, k - i - 1));
                }
                copia(tramo, i);
                salida[largo++] = '?';
                tramo = k + 1;
            }
            i = k + 1;
            continue;
        }
        if (ch == '"' || ch == '[' || ch == '`') {
            const int k = CierreDeNombre(p, i, n);
            if (k < 0)
                return false;
            i = k + 1;
            trasAs = false;
            continue;
        }
        if (NoPreparable(p, i, n))
            return false;
        if (ch == ';') {
            if (!SoloBlancos(p, i + 1, n))
                return false;
            copia(tramo, i);
            tramo = n;
            break;
        }
        if (esIdent(ch)) {
            int k = i;
            while (k < n && esIdent(p[k]))
                ++k;
            trasAs = k - i == 2 && qstrnicmp(p + i, "AS", 2) == 0;
            if (nivel == 0 && k - i == 4 && qstrnicmp(p + i, "FROM", 4) == 0)
                desdeFrom = true;
            i = k;
            continue;
        }
        if (ch == '(')
            ++nivel;
        else if (ch == ')')
            --nivel;
        if (!(ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'))
            trasAs = false;
        ++i;
    }
    if (tramo < n)
        copia(tramo, n);
    forma.truncate(largo);
    return esConsulta ? desdeFrom : textos.size() > 0;
}

bool FormaDeConsulta(const QByteArray& sql, QByteArray& forma, TextosDeConsulta& textos)
{
    return FormaConTextos(sql, forma, textos, true);
}

// "INSERT INTO t (…) VALUES (…)" at `pos` of `t` with plain values only (quoted
// texts, numbers, and names and calls around them, as NULL or a date's
// conversion): `fin` past it (and its ";"), `clave` its shape with each value
// replaced by a mark of its kind, `valores` the values. False for anything
// else (other statements, INSERT … SELECT, several rows, comments, variables).
// Without `clave` only the values are read (the shape is already known);
// `valoresEn`, when given, is where its values start (past "VALUES"), as the
// first statement of its shape said in `valoresEn` when asked with clave.
bool InsertRapido(QStringView t, qsizetype pos, qsizetype& fin, QString* clave, QList<ValorRapido>& valores,
                  qsizetype* valoresEn)
{
    const qsizetype n = t.size();
    if (n - pos < 12 || t.mid(pos, 12).compare(u"INSERT INTO ", Qt::CaseInsensitive) != 0)
        return false;
    if (clave)
        clave->resize(0);   // keeps its room for the next statement
    valores.resize(0);
    qsizetype i = pos;
    qsizetype tramo = pos;
    const auto es = [](QStringView palabra, const char16_t* w, qsizetype largo) {
        return palabra.size() == largo && palabra.compare(QStringView(w, largo), Qt::CaseInsensitive) == 0;
    };
    if (!clave && valoresEn && *valoresEn > 0 && pos + *valoresEn < n && t[pos + *valoresEn] == u'(') {
        i = pos + *valoresEn;
    } else {
        // Up to VALUES: names, lists and blanks, no quoted texts.
        for (;;) {
            if (i >= n)
                return false;
            const QChar ch = t[i];
            if (ch == u'\'' || ch == u';' || ch == u'@' || ch == u'?' || ch == u'-' || ch == u'/')
                return false;
            if (esIdent16(ch)) {
                qsizetype k = i;
                while (k < n && esIdent16(t[k]))
                    ++k;
                const QStringView palabra = t.mid(i, k - i);
                i = k;
                if (es(palabra, u"VALUES", 6))
                    break;
                if (es(palabra, u"SELECT", 6) || es(palabra, u"EXEC", 4))
                    return false;
                continue;
            }
            ++i;
        }
        while (i < n && esBlanco16(t[i]))
            ++i;
        if (i >= n || t[i] != u'(')
            return false;
        if (clave && valoresEn)
            *valoresEn = i - pos;
    }
    int nivel = 0;
    auto saca = [&](qsizetype desde, qsizetype hasta, char16_t marca, const ValorRapido& v) {
        if (clave) {
            clave->append(t.mid(tramo, desde - tramo));
            clave->append(QChar(marca));
        }
        tramo = hasta;
        valores.append(v);
    };
    for (;;) {
        if (i >= n)
            return false;
        const QChar ch = t[i];
        if (ch == u'(') {
            ++nivel;
            ++i;
        } else if (ch == u')') {
            ++i;
            if (--nivel == 0)
                break;
        } else if (ch == u'\'') {
            bool doble = false;
            const qsizetype k = CierreDeTexto(t, i, n, doble);
            if (k < 0)
                return false;
            saca(i, k + 1, u'\x01', ValorRapido{Literal::Texto, t.mid(i + 1, k - i - 1), doble});
            i = k + 1;
        } else if (ch >= u'0' && ch <= u'9') {
            qsizetype k = i;
            while (k < n && t[k] >= u'0' && t[k] <= u'9')
                ++k;
            bool real = false;
            if (k < n && t[k] == u'.') {
                real = true;
                ++k;
                while (k < n && t[k] >= u'0' && t[k] <= u'9')
                    ++k;
            }
            if (k < n && (esIdent16(t[k]) || t[k] == u'.'))
                return false;
            if (!real && k - i > 18)
                return false;
            saca(i, k, real ? u'\x03' : u'\x02', ValorRapido{real ? Literal::Real : Literal::Entero, t.mid(i, k - i)});
            i = k;
        } else if (esIdent16(ch)) {
            qsizetype k = i;
            while (k < n && esIdent16(t[k]))
                ++k;
            if (es(t.mid(i, k - i), u"SELECT", 6))
                return false;
            i = k;
        } else if (ch == u',' || ch == u'+' || ch == u'*' || esBlanco16(ch)) {
            ++i;
        } else if (ch == u'-' || ch == u'/') {
            if (i + 1 < n && (t[i + 1] == u'-' || t[i + 1] == u'*'))
                return false;
            ++i;
        } else {
            return false;   // variables, parameters, quoted names, anything unusual
        }
    }
    if (clave)
        clave->append(t.mid(tramo, i - tramo));
    qsizetype k = i;
    while (k < n && esBlanco16(t[k]))
        ++k;
    if (k < n && t[k] == u',')
        return false;   // several rows
    if (k < n && t[k] == u';')
        i = k + 1;
    fin = i;
    return !valores.isEmpty();
}

// Digits with a decimal point, as the reader took them: read as QString::toDouble does.
double LeeReal(QStringView texto)
{
    char cifras[64];
    if (texto.size() >= qsizetype(sizeof cifras))
        return texto.toDouble();
    for (qsizetype k = 0; k < texto.size(); ++k)
        cifras[k] = char(texto[k].unicode());
    double d = 0;
    const auto r = std::from_chars(cifras, cifras + texto.size(), d);
    if (r.ec != std::errc() || r.ptr != cifras + texto.size())
        return texto.toDouble();
    return d;
}

bool MismoValor(const ValorRapido& v, const Literal& l)
{
    if (v.tipo != l.tipo)
        return false;
    if (v.tipo == Literal::Texto) {
        QString s = v.texto.toString();
        if (v.doble)
            s.replace(QStringLiteral("''"), QStringLiteral("'"));
        return s.toUtf8() == l.texto;
    }
    bool ok = false;
    if (v.tipo == Literal::Entero)
        return v.texto.toLongLong(&ok) == l.entero && ok;
    return v.texto.toDouble(&ok) == l.real && ok;
}

} // namespace formas_sql
