/*
 * Turns a voucher letter into book column names only after LetraValida finds it in ListaLetras,
 * and composes the fixed-width voucher identifier from branch, number and letter.
 */
#include "numbering/Talonario.h"

#include "platform/ErrVB.h"
#include "platform/VB.h"

bool Talonario::LetraValida(const QString& Letra)
{
    const QString l = vb::Trim(Letra);
    // The comma test is needed because ListaLetras itself holds commas, so a lone "," would
    // otherwise be found in it.
    return l.size() == 1 && l != QLatin1String(",") && ListaLetras.contains(l, Qt::CaseInsensitive);
}

QString Talonario::Columna(const QString& Letra, const QString& Sufijo)
{
    if (!LetraValida(Letra))
        throw ErrVB(ErrVB::ElementoNoEncontrado,
                    QStringLiteral("No se encontró el elemento en la colección que corresponde con el nombre "
                                   "o el ordinal solicitado."),
                    QStringLiteral("Talonario"));
    // Trimmed and upper-cased, so " b" with "_NRO_DESDE" gives "B_NRO_DESDE".
    return vb::Trim(Letra).toUpper() + Sufijo;
}

QString Talonario::ColumnaVence(const QString& Letra)
{
    return QStringLiteral("Vence") + Columna(Letra, QString());
}

QString Talonario::SucNroLetra(const QString& Sucursal, const QString& Numero, const QString& Letra)
{
    QString letra = vb::Trim(Letra);
    if (letra.isEmpty())
        letra = QStringLiteral("X");
    // Val and then the cast drop any decimals: "12.7" gives branch "0012".
    return vb::Format(static_cast<long long>(vb::Val(Sucursal)), QStringLiteral("0000"))
           + vb::Format(static_cast<long long>(vb::Val(Numero)), QStringLiteral("00000000")) + letra;
}
