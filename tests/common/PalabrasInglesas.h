#pragma once
// The English words a box may have taken from a driver or a database: what the storekeeper
// reads is Spanish.
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Words the drivers and the databases write; none is Spanish.
inline const char* const kPalabrasInglesas[] = {
    "error",     "server",  "timeout",    "time",      "expired",   "unexpected", "unknown",   "malformed",
    "lock",      "request", "connection", "failed",    "the",       "from",       "constraint", "violation",
    "duplicate", "key",     "statement",  "conflicted", "database", "locked",     "syntax",    "near",
    "invalid",   "object",  "column",     "login",     "user",      "permission", "denied",    "deadlock",
    "exceeded",  "period",  "json",       "such",      "cannot",    "insert",     "into",      "with",
};

// The English words of a box. The program's own Spanish forms that hold the word "Error" (the
// error box's "Ha ocurrido el Siguiente Error (" number ") ", the connection box's "Numero de
// Error: ") are left out: only what they hold is looked at.
inline QStringList PalabrasInglesas(QString texto)
{
    static const QRegularExpression formas(
        QStringLiteral("^Ha ocurrido el Siguiente Error \\(-?\\d+\\) |Numero de Error: "));
    texto.remove(formas);
    QStringList halladas;
    for (const char* p : kPalabrasInglesas) {
        const QRegularExpression palabra(QStringLiteral("\\b%1\\b").arg(QLatin1String(p)),
                                         QRegularExpression::CaseInsensitiveOption);
        if (palabra.match(texto).hasMatch())
            halladas << QLatin1String(p);
    }
    return halladas;
}

