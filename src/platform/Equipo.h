#pragma once
// The workstation: its name, the login user's name and the temporary folder.

#include <QString>

class Equipo {
public:
    // The host name (NombreDePrueba instead, when a test gave one).
    static QString NombrePC();
    static inline QString NombreDePrueba;
    // The login user of the session (USERNAME, USER or LOGNAME; "" when none is set).
    static QString UsuarioWindows();
    // The temporary folder, ending in "/".
    static QString CarpetaTemporal();
};
