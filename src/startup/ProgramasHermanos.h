#pragma once
// Other programs of the suite that some shared rules recognise by the running
// program's executable name (compared without regard to case). Each name is a
// setting with a fixed default; a deployment (or a test) may change it. This
// program is none of them.
//
//   Primero: the delivery program (pending quantities in the voucher copy).
//   Segundo: the delivery-note invoicing program (applied quantities, trips).
//   Tercero: the order-entry program (zero VAT rates kept on orders).
//   UnidadNegocio: the programs whose article lookup checks the business unit.
#include <QString>
#include <QStringList>

namespace ProgramasHermanos {

QString Primero();
QString Segundo();
QString Tercero();
QStringList UnidadNegocio();

void FijaPrimero(const QString& nombre);
void FijaSegundo(const QString& nombre);
void FijaTercero(const QString& nombre);
void FijaUnidadNegocio(const QStringList& nombres);
// Back to the fixed defaults.
void Restablece();

// Whether the running program is the one named.
bool EsEste(const QString& nombre);
bool EsPrimero();
bool EsSegundo();
bool EsTercero();
bool ControlaUnidadNegocio();

} // namespace ProgramasHermanos
