#pragma once
// The suite's shared module for the connection list "BASES.TXT": where it
// lies and how a new connection is appended to it.
#include <QString>

namespace LBM_Common {

// Path of the list file; computed on first use (program folder + "BASES.TXT").
inline QString gArchivoBases;
// Port text written after the server (the registration sets it).
inline QString gPuertoBases;

// The list file's path in the program folder.
QString RutaArchivoBases();

// Appends one line: name, database, user, an empty password field (no
// password is ever stored) and the server with "#" for Oracle and its
// alternate server or port; always on a line of its own (after a last line
// left without its end, a line end first) and in the encoding the file's
// byte-order mark names. Raises ErrVB when the file cannot be written.
void RegistraBaseEnLista(const QString& Nombre, const QString& DbName, const QString& Usuario,
                         const QString& Password, const QString& Servidor, const QString& Alternativo,
                         bool EsOracle);

} // namespace LBM_Common
