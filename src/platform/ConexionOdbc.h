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
