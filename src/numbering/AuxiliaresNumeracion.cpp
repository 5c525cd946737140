/*
 * Gathers helpers shared by the numbering routines. They quote literals, compare ignoring case,
 * format whole numbers and read dates from columns or texts. They also supply error handlers for
 * PasoConReintento steps, which send a failed step to the data class's error handling. Cierre
 * closes a routine's recordsets when its scope ends.
 */
#include "numbering/AuxiliaresNumeracion.h"

#include "data/DB_Dll.h"
#include "engine/CamposInsert.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QDateTime>
#include <cmath>

namespace AuxiliaresNumeracion {

DB_Dll& db() { return ModGlobal::gDB(); }

// What DB_Dll::SQLValue(texto, "'") gives, written at once (statements quote codes by the thousand).
QString Q(const QString& texto)
{
    QString r;
    // Two more characters for the quotes around the text.
    r.reserve(texto.size() + 2);
    AgregaCitado(r, texto);
    return r;
}

QString Nz(const QVariant& v) { return Utilidades::NzTexto(v); }

QString Rellena(const QString& codigo, int ancho) { return Utilidades::RellenaCodigo(codigo, ancho); }

QString Formatea(double v, const char* mascara)
{
    // llround rounds halves away from zero before the mask is applied: 12.5 with "0000" gives
    // "0013".
    return vb::Format(QVariant(static_cast<long long>(std::llround(v))), QString::fromLatin1(mascara));
}

bool Igual(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool EnLista(const QString& tc, std::initializer_list<const char*> lista)
{
    for (const char* e : lista)
        if (Igual(tc, QString::fromLatin1(e)))
            return true;
    return false;
}

std::optional<QDate> ADate(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    // Typed dates are taken first. A text is then tried by its first ten characters as an ISO
    // date, ignoring any time after them, and last by the suite's own date reading.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = vb::Trim(v.toString());
    if (t.isEmpty())
        return std::nullopt;
    const QDate iso = QDate::fromString(t.left(10), Qt::ISODate);
    if (iso.isValid())
        return iso;
    if (auto f = vb::LeeFecha(t))
        return f->date();
    throw ErrVB(ErrVB::TiposNoCoinciden, ErrVB::DescripcionEstandar(ErrVB::TiposNoCoinciden));
}

PasoConReintento::Manejador Manejador(const char* rutina)
{
    const QString nombre = QString::fromLatin1(rutina);
    return [nombre](const ErrVB& e) {
        // Left at the lock's box: the operator answered there, the routine ends without a box of its own.
        if (e.EnBloqueo())
            return int(vb::vbCancel);
        return db().TratamientoErrores(e, QVariant(), nombre);
    };
}

PasoConReintento::Manejador Manejador(const char* rutina, std::optional<ErrVB>& Fallo)
{
    // Fallo is captured by reference, so it must outlive the returned handler. Only the first
    // error answered other than retry is kept.
    return [&Fallo, manejador = Manejador(rutina)](const ErrVB& e) {
        const int respuesta = manejador(e);
        if (respuesta != vb::vbRetry && !Fallo)
            Fallo = e;
        return respuesta;
    };
}

Cierre::~Cierre()
{
    for (AdoRecordset* r : rs) {
        // Each close swallows its own errors. A throw from a destructor while another error
        // unwinds would end the program, and one failed close must not skip the rest.
        try {
            db().CierraRecordset(*r);
        } catch (...) {
        }
    }
}

} // namespace AuxiliaresNumeracion
