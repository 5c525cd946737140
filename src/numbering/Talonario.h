#pragma once
// A numbering book of a voucher kind: one row of V_TA_CPTE (or TA_COMPROBANTES)
// per kind and book number, with a group of columns per letter it serves
// (A_SUC_DEFAULT, A_NRO_DESDE, A_NRO_HASTA, A_ULTIMO_NRO, VenceA…).
//
// Column names are built from a letter at run time. A letter only becomes part
// of a name after it is found among the letters the books have columns for, so
// no typed or stored text can change what a statement does.
#include <QString>

class Talonario {
public:
    // The letters a voucher may carry; the number check searches this very text.
    static inline const QString ListaLetras = QStringLiteral("A,B,C,E,R,X,M");

    // True when the trimmed text is one of the letters of ListaLetras (any case).
    static bool LetraValida(const QString& Letra);

    // "<L><Sufijo>" ("R" + "_ULTIMO_NRO" → "R_ULTIMO_NRO") for a valid letter.
    // Any other text raises the error a missing column gives (3265), so the caller
    // handles it as the failed read it would have been.
    static QString Columna(const QString& Letra, const QString& Sufijo);
    // "Vence<L>" under the same rule.
    static QString ColumnaVence(const QString& Letra);

    // The 13-character identifier of a voucher: branch "0000", number "00000000"
    // and the letter ("X" when blank): 1, 123, "B" → "000100000123B".
    static QString SucNroLetra(const QString& Sucursal, const QString& Numero, const QString& Letra);
};
