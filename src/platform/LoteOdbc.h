#pragma once
// Runs one batch on an ODBC connection and walks every result it gives, as the
// OLE DB provider does. With ODBC an error raised by the second or a later
// statement of a batch reaches the client only while the results are walked
// (SQLMoreResults); a walk that stops early loses it and the caller commits a
// partial batch.
#include "platform/AdoInterno.h"

#include <QList>
#include <QString>
#include <memory>

struct DiagnosticoOdbc {
    QString estado;   // SQLSTATE
    int nativo = 0;
    QString texto;
};

struct ResultadoLoteOdbc {
    QList<DiagnosticoOdbc> errores;         // every error record, first to last
    long long afectadas = -1;               // rows changed by the batch's statements, -1 when none reported
    std::shared_ptr<AdoField::Datos> ultimo;  // the rows of the batch's last result set
    bool ejecutado = false;                 // false: no statement handle could be had
    bool conexionMuerta = false;            // the driver counts the connection as gone
};

// Every diagnostic record of an ODBC handle (SQL_HANDLE_ENV, _DBC or _STMT), first to last.
void LeeDiagnosticosOdbc(short tipoManejador, void* manejador, QList<DiagnosticoOdbc>& destino);

// The record says the link to the server is gone: a communication state (08…), or, on a
// connection the driver counts as dead (SQL_ATTR_CONNECTION_DEAD), one of FreeTDS's
// network errors ("Unexpected EOF from the server", a failed read or write) or the
// driver's own general error ("Unknown error", HY000 with no native number), as a
// statement on a socket the server closed gets. The same general error on a live
// connection, a server's error, a time-out or a cancel are not.
bool EnlacePerdido(const DiagnosticoOdbc& registro, bool conexionMuerta);

// The record is a server's error after which SQL Server ends the session: one of severity 20
// or more, or its shutdown. FreeTDS hands the ODBC client no severity, so they are known by
// number: 596 (the session killed), 2745 (a process terminated for a user error of severity
// 20 or more), 6005 (the server shutting down).
bool FinDeSesion(const DiagnosticoOdbc& registro);

// `hdbc`: an ODBC connection handle (ConexionOdbc, or the Qt ODBC driver's QSqlDriver::handle()).
// `segundos`: the command time-out (0 = none).
ResultadoLoteOdbc EjecutaLoteOdbc(void* hdbc, const QString& texto, int segundos);
