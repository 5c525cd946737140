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
};

// Every diagnostic record of an ODBC handle (SQL_HANDLE_ENV, _DBC or _STMT), first to last.
void LeeDiagnosticosOdbc(short tipoManejador, void* manejador, QList<DiagnosticoOdbc>& destino);

// `hdbc`: an ODBC connection handle (ConexionOdbc, or the Qt ODBC driver's QSqlDriver::handle()).
// `segundos`: the command time-out (0 = none).
ResultadoLoteOdbc EjecutaLoteOdbc(void* hdbc, const QString& texto, int segundos);
