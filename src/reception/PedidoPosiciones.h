#pragma once
// The request that starts the sibling program assigning warehouse positions
// to a stored receiving report. The depot travels as one argument of the
// program, so only a plain depot code is accepted in it.
#include <QString>

class PedidoPosiciones {
public:
    // "SHELL:UBICA_INGRESO @IR=<report> @DEPOSITO=<depot>"; empty when the
    // report id or the depot is not a plain code (letters, digits, "-", "_";
    // the depot at most 4 characters after trimming).
    static QString Pedido(const QString& IdInforme, const QString& Deposito);
    static bool EsCodigoDeposito(const QString& Deposito);
};
