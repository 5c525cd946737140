#pragma once
// What the engine needs of the voucher search dialog. The base class stands
// in as a dialog that is never available (showing it cancels: the outputs
// keep what they held).
#include <QString>

class DialogoConsComprobantes {
public:
    virtual ~DialogoConsComprobantes() = default;

    QString TC;
    QString filtro;
    QString NroComprobante;
    QString IdComplemento;
    QString Proveedor;

    // Shows the dialog modally; returns when it hides itself.
    virtual void Muestra() {}
};
