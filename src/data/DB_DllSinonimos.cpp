// DB_Dll: confidential tables redirected to their SS_ views for users who are
// not administrators, and the "@Admin_" prefix that reaches a base table.
#include "data/DB_Dll.h"

#include "data/DB_DllTexto.h"
#include "startup/ModGlobal.h"

using namespace db_dll_texto;

namespace {

struct Sinonimo {
    const char* tabla;
    const char* vista;
};

// In the order they are processed.
const Sinonimo kSinonimos[] = {
    {"MA_CUENTAS", "SS_MA_CUENTAS"},
    {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO"},
    {"MV_ASIENTOS", "SS_MV_ASIENTOS"},
    {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS"},
    {"V_TA_CAJAS", "SS_V_TA_CAJAS"},
    {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO"},
    {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO"},
};

// A name is recognised only between these marks (before, after).
const char* const kEntornos[][2] = {
    {" ", " "}, {"(", " "}, {" ", "."}, {"(", "."}, {",", "."},
};

} // namespace

QString DB_Dll::SS_TSinonimos(const QString& SQL)
{
    QString s = SQL;
    const bool redirige = !gEsAdmin
        && !(Contiene(s, QStringLiteral("MV_ASIENTOS")) && !ModGlobal::gSSConfidencialidad);
    if (redirige) {
        for (const Sinonimo& sn : kSinonimos) {
            const QString tabla = QLatin1String(sn.tabla);
            // Every text replaced below holds the table's name.
            if (!s.contains(tabla, Qt::CaseInsensitive))
                continue;
            const QString vista = QLatin1String(sn.vista);
            for (const auto& e : kEntornos) {
                const QString antes = QLatin1String(e[0]);
                const QString despues = QLatin1String(e[1]);
                s = Reemplaza(s, antes + tabla + despues, antes + vista + despues);
            }
            if (tabla == QLatin1String("MA_CUENTAS")) {
                s = Reemplaza(s, QStringLiteral("{MA_CUENTAS."), QStringLiteral("{SS_MA_CUENTAS."));
                s = Reemplaza(s, QStringLiteral("@Admin_MA_CUENTAS"), QStringLiteral("MA_CUENTAS"));
            }
        }
    }
    // Most statements hold no "@" at all: nothing to look for.
    if (!s.contains(u'@'))
        return s;
    return Reemplaza(s, QStringLiteral("@Admin_"), QString());
}
