#pragma once
// What the parts of AdoConnection (AdoConnection*.cpp) share: how the connection raises
// and passes on errors, and the watch on CommandTimeout.
#include "platform/Accion.h"
#include "platform/AdoInterno.h"
#include "platform/ErrVB.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace ado_conexion {

// A statement, a transaction's step or a connection about to be asked is the running action's
// work: from here the storekeeper waits for it under the wait pointer.
inline void trabaja() { Accion::Trabaja(); }

[[noreturn]] inline void errorAdo(long numero, const QString& texto)
{
    throw ErrVB(numero, texto, QStringLiteral("ADODB.Connection"));
}

// A command that runs longer than the connection's CommandTimeout is stopped, as the
// server's query time-out does.
inline int vigilaTiempo(void* datos)
{
    const qint64 limite = static_cast<AdoConnection::Impl*>(datos)->limiteMs;
    return limite > 0 && QDeadlineTimer::current().deadline() > limite ? 1 : 0;
}

// A driver's message without the "[vendor][driver]" marks ODBC puts before it: the
// server's own words, as the OLE DB provider gives them.
inline QString sinMarcas(const QString& texto)
{
    static const QRegularExpression marcas(QStringLiteral("^(\\[[^\\]]*\\])+"));
    return QString(texto).remove(marcas).trimmed();
}

// Why SQLite could not open, read or write the database, in the operator's
// words, from its extended result code (SQLite's own message is English).
QString motivoSqlite(int rc);

// The busy wait of the embedded database: its CommandTimeout, a day for none.
inline int esperaBloqueoMs(int segundos) { return segundos > 0 ? segundos * 1000 : 86400000; }

// A provider's error as ADO raises it. One that tells the transaction was lost with its link
// (its words are `transaccionPerdida`), at the loss or at a refusal after it, is not got past
// by running the step again: only ending the transaction does.
inline ErrVB comoErrVB(const AdoError& e, const QString& transaccionPerdida)
{
    ErrVB err(e.Number, e.Description, e.Source);
    err.SinReintento = !transaccionPerdida.isEmpty() && e.Description == transaccionPerdida;
    return err;
}

// The first error a command left, thrown as ADO raises it.
inline void lanzaPrimerError(const AdoErrors& errores, const QString& transaccionPerdida)
{
    if (!errores.isEmpty())
        throw comoErrVB(errores.Item(0), transaccionPerdida);
}

} // namespace ado_conexion
