#pragma once
// Voucher numbering: the current numbering book, the voucher letter from the
// IVA conditions, the next-number proposal, the branch and number checks and
// the recording of the number used.
#include "platform/ErrVB.h"

#include <QString>
#include <optional>
#include <QVariant>

namespace ast {

// TALONARIO of the current numbering book: set by a book choice or a number
// check, read by the number check. 0 when the program starts.
inline int gTalonarioActual = 0;

// Voucher letter from the company's and the counterpart's IVA condition codes.
QString LetraComprobante(QString& CondicionEmpresa, QString& CondicionTercero);

// Proposes branch ("0000"), number ("00000000") and letter of the next voucher
// of a kind, moved past what is already stored when ControlaUsados is set.
// Auxiliar is not read. TC comes back as it was passed.
// Fallo (when given) receives the first failed read answered other than Reintentar: the number
// given back was not read then, and is none.
void Obtener_Nro_Comprobante(const QString& TC, QString& Sucursal, QString& Numero, QString& Letra,
                             bool& ModificaNumeracion, bool ControlaUsados = true,
                             const QString& Auxiliar = QString(), const QString& UNegocio = QString(),
                             bool SinRedireccion = false, std::optional<ErrVB>* Fallo = nullptr);

// True when the branch may be used for the kind (and the operator's business
// unit); proposes in Numero the next number of the book found.
bool ValidaPuntoVenta(const QString& TC, const QString& Sucursal, const QString& Letra, QString& Numero,
                      int ControlaAsiento = 0, const QString& UNegocio = QString());

// True when the number may be used: letter, book of the branch whose range
// holds it (made current), expiry and limits. Mensaje gets the reason on False.
bool ValidaNumeroComprobante(const QString& TC, const QString& Sucursal, const QString& Numero, QString& Letra,
                             QString& Mensaje, const QString& Fecha = QString());

// Records that a number was used: Numero is the new next free number (the
// number used plus one). Text mode (GeneraSentenciaSQL) hands back the book
// update and the control row in SentenciaSQL for the caller's batch; otherwise
// the book row is written at once. False when the number could not be recorded
// (no book of the kind for that branch, or no book at all).
bool ActualizaNumeracionComprobante(QString& TC, const QString& Sistema, const QString& Sucursal,
                                    const QString& Numero, QString& Letra, bool GeneraSentenciaSQL,
                                    QString& SentenciaSQL, bool ForzarControl = false,
                                    bool SinActualizarTalonario = false);

// True when an accounting entry line of the voucher exists; Asiento gets
// "mm - nnnnnn" (month and entry number) of the first line.
bool ComprobanteTieneAsiento(const QString& TC, const QString& Sucursal, const QString& Numero,
                             const QString& Letra, QString& Asiento, const QString& Cuenta = QString(),
                             const QVariant& UsaNoLock = QVariant(false));

} // namespace ast
