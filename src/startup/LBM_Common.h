#pragma once
// The suite's shared module for the connection list "BASES.TXT": where it
// lies and how a new connection is appended to it.
#include "platform/ErrVB.h"

#include <QString>

namespace LBM_Common {

// Path of the list file; computed on first use (program folder + "BASES.TXT").
inline QString gArchivoBases;
// Port text written after the server (the registration sets it).
inline QString gPuertoBases;

// Why a connection did not go into the list; the description says it to the
// operator, in a box of its own.
class ConexionNoRegistrada : public ErrVB {
public:
    enum class Motivo {
        Contenido,  // an item the list cannot hold and read back as it is
        Tamano,     // the file would pass what the list's reader takes
        Escritura,  // the file could not be written
    };
    ConexionNoRegistrada(Motivo motivo, const QString& Descripcion);
    Motivo motivo;
};

// The list file's path in the program folder.
QString RutaArchivoBases();

// Appends one line: name, database, user, an empty password field (no
// password is ever stored) and the server with "#" for Oracle and its
// alternate server or port, each trimmed, in double quotes when it holds a
// comma; always on a line of its own (after a last line left without its end,
// a line end first) and in the encoding the file's byte-order mark names.
// Raises ConexionNoRegistrada, the file as it was, when an item would not be
// read back as it is (a double quote, a line break, a character the file's
// encoding lacks) or the line would carry the file past what its reader
// takes; and when the file cannot be written.
void RegistraBaseEnLista(const QString& Nombre, const QString& DbName, const QString& Usuario,
                         const QString& Password, const QString& Servidor, const QString& Alternativo,
                         bool EsOracle);

} // namespace LBM_Common
