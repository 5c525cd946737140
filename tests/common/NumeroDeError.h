#pragma once
// Whether a box's text names the error number `numero` as a number of its own: a server's
// port ("127.0.0.1,43709"), a database named after the process ("…_13709_2") or any longer
// figure that holds its digits does not.
#include <QRegularExpression>
#include <QString>

inline bool NombraElError(const QString& texto, int numero)
{
    const QRegularExpression numeroSolo(QStringLiteral("(?<![\\w,.])%1(?!\\w)").arg(numero));
    return numeroSolo.match(texto).hasMatch();
}
