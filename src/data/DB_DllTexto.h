#pragma once
// Small text routines the data-access class uses for its rewriting: searches
// and replacements without regard to case, VB's blank-only trimming and the
// leading number of a text. Kept private to src/data.
#include <QString>

namespace db_dll_texto {

inline bool Contiene(const QString& texto, const QString& buscado)
{
    return texto.contains(buscado, Qt::CaseInsensitive);
}

// 1-based position of the first occurrence at or after `desde` (1-based), 0 when none.
inline int InStr(const QString& texto, const QString& buscado, int desde = 1)
{
    if (desde < 1)
        desde = 1;
    const int p = texto.indexOf(buscado, desde - 1, Qt::CaseInsensitive);
    return p < 0 ? 0 : p + 1;
}

// Every occurrence, left to right, without overlap, written as `nuevo`.
inline QString Reemplaza(const QString& texto, const QString& viejo, const QString& nuevo)
{
    if (viejo.isEmpty())
        return texto;
    QString r = texto;
    return r.replace(viejo, nuevo, Qt::CaseInsensitive);
}

// VB's Trim/LTrim/RTrim: blanks only (tabs and line breaks stay).
inline QString LTrim(const QString& t)
{
    int i = 0;
    while (i < t.size() && t.at(i) == QLatin1Char(' '))
        ++i;
    return t.mid(i);
}

inline QString RTrim(const QString& t)
{
    int n = t.size();
    while (n > 0 && t.at(n - 1) == QLatin1Char(' '))
        --n;
    return t.left(n);
}

inline QString Trim(const QString& t) { return LTrim(RTrim(t)); }

// A number written for a SQL statement: a point as decimal separator, no
// thousands separators, no exponent for ordinary amounts.
inline QString NumeroSQL(double v)
{
    QString s = QString::number(v, 'f', 10);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

// Hides the value of every password key of a connection text or of a message
// quoting one ("Pwd=…;", "Password=…;").
QString SinClaves(const QString& texto);

} // namespace db_dll_texto
