#pragma once
// Helpers shared by the files of ModGlobal (not for the program's code): the
// error protocol, values read from the database and the settings file, and
// quoting for statements.
#include "data/DB_Dll.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"
#include "platform/Lectura.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QString>
#include <QVariant>
#include <cmath>
#include <exception>
#include <functional>
#include <utility>

namespace ModGlobal::interno {

using vb::Trim;

inline const QString kCR = QStringLiteral("\r");
inline const QString kCRLF = QStringLiteral("\r\n");

inline ErrVB comoErrVB(const std::exception& e)
{
    if (auto p = dynamic_cast<const ErrVB*>(&e))
        return *p;
    return ErrVB::desde(e);
}

// "On Error Resume Next": the step's failure is passed over.
template <typename F>
void ignora(F&& paso)
{
    try {
        paso();
    } catch (const std::exception& e) {
        // Not a failed read of an action: that one ends the action.
        if (LecturasDeAccion::EsFallida(e))
            throw;
    }
}

// One step under the program's error protocol (4 again, 5 next, other: leave).
template <typename F>
bool paso(F&& cuerpo, const PasoConReintento::Manejador& manejador)
{
    PasoConReintento r(manejador);
    return r.Ejecuta({PasoConReintento::Paso(std::forward<F>(cuerpo))});
}

inline std::function<int(const ErrVB&)> conManejoError(const QString& rutina)
{
    return [rutina](const ErrVB& e) { return ManejoError(e, QVariant(), rutina); };
}

inline QString texto(const QVariant& v) { return Utilidades::NzTexto(v); }
inline QString literal(const QString& valor) { return DB_Dll::SQLValue(valor, QStringLiteral("'")); }
inline QString ajusta(const QString& codigo, int ancho) { return Utilidades::RellenaCodigo(codigo, ancho); }

inline bool igualSinMayusculas(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Text that may hold a connection text: password values are masked before
// they reach a box, a log or the failed-script table.
inline QString ocultaClaves(const QString& t) { return Utilidades::OcultaClaves(t); }

inline void cierra(AdoRecordset& rs)
{
    ignora([&] {
        if (rs.State() != 0)
            rs.Close();
    });
}

// The leading number of a configuration text ("." decimal point, 0 when none).
inline double valorNumerico(const QString& t) { return vb::Val(t); }

// A number of a settings file (each is read once per run), read as Val reads
// it; one too large for any number is told naming the file and key, and the
// default is used.
double numeroIni(const QString& archivo, const QString& seccion, const QString& clave, const QString& defecto);

// Nearest whole number, halves to even, inside the 16-bit range (0 otherwise).
inline int entero16(double v, bool* desborda = nullptr)
{
    const double r = std::nearbyint(v);
    if (r < -32768.0 || r > 32767.0) {
        if (desborda)
            *desborda = true;
        return 0;
    }
    return static_cast<int>(r);
}

} // namespace ModGlobal::interno
