#pragma once
// One ODBC connection held through the ODBC API itself. Qt's ODBC driver sends
// statements of its own when it connects (a type query, and SET QUOTED_IDENTIFIER
// through a scrollable cursor, which FreeTDS turns into a server cursor) and
// gives them no time-out; a connection opened here sends nothing but the login,
// and every statement goes through EjecutaLoteOdbc with the command time-out.
#include "platform/LoteOdbc.h"

#include <QList>
#include <QString>

class ConexionOdbc {
public:
    // The ODBC driver the SQL Server road connects through, by its registered name.
    static constexpr const char* Controlador = "FreeTDS";
    // The diagnostic state a failed open carries first when the driver manager has no
    // driver of the connection's name registered (ODBC's own "driver not found").
    static constexpr const char* EstadoSinControlador = "IM002";

    ConexionOdbc() = default;
    ~ConexionOdbc();
    ConexionOdbc(const ConexionOdbc&) = delete;
    ConexionOdbc& operator=(const ConexionOdbc&) = delete;

    // `segundos`: the login time-out (at least 1). False with the driver's
    // diagnostics, first to last.
    bool Abre(const QString& texto, int segundos, QList<DiagnosticoOdbc>& diagnosticos);
    void Cierra();
    void* hdbc() const { return mDbc; }

private:
    void* mEnv = nullptr;
    void* mDbc = nullptr;
    bool mConectada = false;
};
