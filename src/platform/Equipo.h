#pragma once
// The workstation: its name, the login user's name and the temporary folder.

#include <QString>

#include <optional>

class Equipo {
public:
    // The host name (NombreDePrueba instead, when a test gave one).
    static QString NombrePC();
    static inline QString NombreDePrueba;
    // What tells this workstation from every other one sharing a folder, the
    // same on every start: 16 hexadecimal digits of the SHA-256 of the
    // machine's own id (IdMaquina), its full host name and the system's
    // process numbering (two containers of one machine number apart).
    static QString Huella();
    // The machine's own id ("/etc/machine-id", else "/var/lib/dbus/machine-id");
    // "" when it has none that can be read (IdMaquinaDePrueba instead, when a test gave one).
    static QString IdMaquina();
    static inline std::optional<QString> IdMaquinaDePrueba;
    // The login user of the session (USERNAME, USER or LOGNAME; "" when none is set).
    static QString UsuarioWindows();
    // The temporary folder, ending in "/".
    static QString CarpetaTemporal();
};
