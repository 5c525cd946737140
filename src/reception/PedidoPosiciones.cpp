/*
 * Builds the shell request that assigns warehouse positions to a receiving report. It returns an
 * empty text unless the untrimmed id is 1 to 13 letters or digits and the trimmed depot is a 1 to
 * 4 character code.
 */
#include "reception/PedidoPosiciones.h"

#include <QRegularExpression>

bool PedidoPosiciones::EsCodigoDeposito(const QString& Deposito)
{
    static const QRegularExpression codigo(QStringLiteral("^[A-Za-z0-9_-]{1,4}$"));
    return codigo.match(Deposito.trimmed()).hasMatch();
}

QString PedidoPosiciones::Pedido(const QString& IdInforme, const QString& Deposito)
{
    static const QRegularExpression id(QStringLiteral("^[A-Za-z0-9]{1,13}$"));
    if (!EsCodigoDeposito(Deposito) || !id.match(IdInforme).hasMatch())
        return QString();
    return QStringLiteral("SHELL:UBICA_INGRESO @IR=") + IdInforme + QStringLiteral(" @DEPOSITO=") + Deposito.trimmed();
}
