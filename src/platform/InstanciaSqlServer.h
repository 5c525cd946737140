#pragma once
// The TCP port of a named SQL Server instance ("host\INSTANCIA"), asked of the
// server's instance lookup service (SQL Server Browser, UDP 1434) within the
// connection's time-out. The driver's own lookup tries sixteen times a second
// apart whatever the time-out is; a server that does not answer must not hold
// the connect longer than the operator was promised.
#include <QString>

namespace InstanciaSqlServer {

// 0 when no answer came within `segundos` (at least 1); `error` then says why, in Spanish.
int Puerto(const QString& servidor, const QString& instancia, int segundos, QString& error);

// The UDP port asked (1434); tests point it at their own listener.
void FijaPuertoDeBusqueda(int puerto);

} // namespace InstanciaSqlServer
