/*
 * Opens and closes one ODBC connection through the driver manager's C API, keeping the environment
 * and connection handles as untyped pointers. Abre always starts from Cierra, allocates an ODBC 3
 * environment, then a connection handle, and connects without prompting; every failure path
 * collects diagnostics and calls Cierra again, so a failed open leaves no handle behind.
 * mConectada tells Cierra whether a disconnect must come before freeing.
 */
#include "platform/ConexionOdbc.h"

#include <sql.h>
#include <sqlext.h>
#include <string>

// Frees whatever handles are still held, so an open connection is disconnected when the object
// goes.
ConexionOdbc::~ConexionOdbc() { Cierra(); }

namespace {
// Whether the driver manager lists a driver of that name (its own enumeration, not its messages).
bool Registrado(SQLHENV env, const QString& nombre)
{
    SQLCHAR descripcion[512];
    SQLCHAR atributos[2048];
    SQLSMALLINT largoDescripcion = 0;
    SQLSMALLINT largoAtributos = 0;
    // The first call asks for the first registered driver; later calls walk on until SQLDrivers
    // stops succeeding at the end of the list.
    SQLUSMALLINT direccion = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDrivers(env, direccion, descripcion, sizeof descripcion, &largoDescripcion, atributos,
                                    sizeof atributos, &largoAtributos))) {
        if (QString::fromLocal8Bit(reinterpret_cast<const char*>(descripcion)).compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
        direccion = SQL_FETCH_NEXT;
    }
    return false;
}
} // namespace

bool ConexionOdbc::Abre(const QString& texto, int segundos, QList<DiagnosticoOdbc>& diagnosticos)
{
    // Reopening releases the previous connection first.
    Cierra();
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
        diagnosticos.append({QStringLiteral("HY001"), 0, QStringLiteral("No se pudo iniciar el gestor de ODBC.")});
        return false;
    }
    // Stored at once so that the Cierra calls on later failures free the environment too.
    mEnv = env;
    // ODBC requires the version on the environment before a connection handle is allocated from
    // it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        LeeDiagnosticosOdbc(SQL_HANDLE_ENV, env, diagnosticos);
        Cierra();
        return false;
    }
    mDbc = dbc;
    // Zero or a negative count becomes 1 second.
    const SQLULEN espera = static_cast<SQLULEN>(segundos > 0 ? segundos : 1);
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(espera), 0);
    std::u16string t = texto.toStdU16String();
    // The length passed is in UTF-16 code units, matching the converted string.
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, reinterpret_cast<SQLWCHAR*>(t.data()),
                                           static_cast<SQLSMALLINT>(t.size()), nullptr, 0, nullptr,
                                           SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // A driver the manager does not know is told as such, before what the manager said of it.
        if (texto.contains(QStringLiteral("DRIVER={%1}").arg(QLatin1String(Controlador)), Qt::CaseInsensitive)
            && !Registrado(env, QLatin1String(Controlador)))
            diagnosticos.append({QLatin1String(EstadoSinControlador), 0, QString()});
        LeeDiagnosticosOdbc(SQL_HANDLE_DBC, dbc, diagnosticos);
        // Keeps the promise of at least one diagnostic on a failed open.
        if (diagnosticos.isEmpty())
            diagnosticos.append({QStringLiteral("08001"), 0, QStringLiteral("El controlador no pudo conectar.")});
        Cierra();
        return false;
    }
    // Only now does Cierra know to call SQLDisconnect.
    mConectada = true;
    return true;
}

void ConexionOdbc::Cierra()
{
    if (mDbc) {
        if (mConectada)
            SQLDisconnect(static_cast<SQLHDBC>(mDbc));
        SQLFreeHandle(SQL_HANDLE_DBC, static_cast<SQLHDBC>(mDbc));
    }
    if (mEnv)
        SQLFreeHandle(SQL_HANDLE_ENV, static_cast<SQLHENV>(mEnv));
    mDbc = nullptr;
    mEnv = nullptr;
    mConectada = false;
}
