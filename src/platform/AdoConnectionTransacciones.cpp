// AdoConnection's transactions on every road, with the isolation level set at BeginTrans.
#include "platform/AdoConnection.h"

#include "platform/AdoConnectionInterno.h"
#include "platform/ConexionOdbc.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

using namespace ado_conexion;

namespace {

// The level of SET TRANSACTION ISOLATION LEVEL for an ADO isolation level; empty for
// the server's default (READ COMMITTED) and for the levels SQL Server has no word for.
QString nombreDeNivel(int nivel)
{
    switch (nivel) {
    case ado::adXactReadUncommitted: return QStringLiteral("READ UNCOMMITTED");
    case ado::adXactRepeatableRead: return QStringLiteral("REPEATABLE READ");
    case ado::adXactSerializable: return QStringLiteral("SERIALIZABLE");
    default: return QString();
    }
}

} // namespace

void AdoConnection::Impl::exigeTransaccionViva()
{
    if (transaccionPerdida.isEmpty())
        return;
    // 25S03: the transaction was rolled back; told apart from a lost link, so that the
    // data class does not reconnect again for it.
    AdoError e;
    e.Number = ado::E_FAIL;
    e.SQLState = QStringLiteral("25S03");
    e.Source = fuente();
    e.Description = transaccionPerdida;
    falla(e);
}

bool AdoConnection::Impl::olvidaTransaccionPerdida()
{
    if (transaccionPerdida.isEmpty())
        return false;
    transaccionPerdida.clear();
    errores.Clear();
    // An embedded file that came back before any reconnection still holds the transaction.
    if (lite && sqlite3_get_autocommit(lite) == 0)
        sqlite3_exec(lite, "ROLLBACK", nullptr, nullptr, nullptr);
    nivelTransaccion = 0;
    nivelEnCurso = 0;
    transaccionDeTexto = false;
    return true;
}

void AdoConnection::Impl::inicia()
{
    exigeTransaccionViva();
    if (nivelTransaccion == 0) {
        try {
            iniciaPrimera();
        } catch (const ErrVB& e) {
            inicioFallido = e.Description;
            throw;
        }
        inicioFallido.clear();
    }
    ++nivelTransaccion;
}

void AdoConnection::Impl::iniciaPrimera()
{
    if (!odbc)
        anota(QStringLiteral("BEGIN TRANSACTION"));
    if (lite) {
        if (sqlite3_get_autocommit(lite) != 0) {
            // IMMEDIATE takes the write lock now, so a second program waits here
            // (busy time-out) instead of failing half-way through the batch.
            const int rc = sqlite3_exec(lite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                falla(errorSqlite(sqlite3_extended_errcode(lite), QString::fromUtf8(sqlite3_errmsg(lite)),
                                  QStringLiteral("BEGIN TRANSACTION")));
        }
    } else if (odbc) {
        // The isolation level holds for this transaction only, as ADO applies it.
        const QString nivel = nombreDeNivel(isolationLevel);
        const QString paso = QStringLiteral("BEGIN TRANSACTION");
        try {
            ordenOdbc(nivel.isEmpty() ? paso : QStringLiteral("SET TRANSACTION ISOLATION LEVEL ") + nivel
                                                   + QStringLiteral("\r\n") + paso,
                      nullptr, Orden::Paso);
        } catch (const ErrVB&) {
            // A BEGIN that timed out may have run before its cancel: it is agreed as a
            // failed end is, so nothing that follows runs inside it or at its level.
            nivelEnCurso = nivel.isEmpty() ? 0 : isolationLevel;
            acuerdaFinOdbc();
            throw;
        }
        if (!nivel.isEmpty())
            nivelEnCurso = isolationLevel;
    } else {
        QSqlQuery q(QSqlDatabase::database(nombreQt, false));
        const QString sql = traduce ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN TRANSACTION");
        if (!q.exec(sql))
            falla(errorQt(q.lastError(), sql));
    }
}

namespace {
// What puts the server's default level back after a transaction begun at another.
QString NivelAlTerminar(int nivelEnCurso)
{
    return nivelEnCurso != 0 ? QStringLiteral("\r\nSET TRANSACTION ISOLATION LEVEL READ COMMITTED") : QString();
}
} // namespace

// The end of a transaction on `odbc`, and the server's default level back when the
// transaction began with another. The transaction counts as ended only once the server
// has ended it too.
void AdoConnection::Impl::terminaOdbc(const QString& paso)
{
    const QString nivel = NivelAlTerminar(nivelEnCurso);
    try {
        ordenOdbc(paso + nivel, nullptr, paso.startsWith(QLatin1String("COMMIT")) ? Orden::Confirma : Orden::Paso);
    } catch (const ErrVB&) {
        acuerdaFinOdbc();
        throw;
    }
    nivelTransaccion = 0;
    nivelEnCurso = 0;
}

void AdoConnection::Impl::acuerdaFinOdbc()
{
    // A step that timed out and was cancelled never ran: the server may still hold the
    // transaction, or may have ended it just before the cancel (or begun one, for a BEGIN).
    // Whichever it is, it ends here, so nothing the caller sends next runs inside it. When
    // that is not answered either, the connection is dropped: the server rolls back at its
    // end, and the next operation fails at once as on a lost connection (the data class
    // reconnects).
    const QString nivel = NivelAlTerminar(nivelEnCurso);
    const AdoErrors fallo = errores;
    bool perdida = false;
    for (int i = 0; i < fallo.Count() && !perdida; ++i)
        perdida = fallo.Item(i).SQLState.startsWith(QLatin1String("08"));
    if (!perdida) {
        errores.Clear();
        try {
            ordenOdbc(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION") + nivel, nullptr, Orden::Paso);
        } catch (const ErrVB&) {
            perdida = true;
        }
    }
    // A link already lost was dropped with its own reason.
    if (perdida && odbc && odbc->hdbc())
        cierraOdbc(QStringLiteral("La transacción no pudo terminarse y la conexión se cerró; el servidor la "
                                  "deshace."));
    errores = fallo;
    nivelTransaccion = 0;
    nivelEnCurso = 0;
    transaccionDeTexto = false;
}

void AdoConnection::Impl::fallaSinTransaccion(bool confirmar)
{
    // The server's numbers, in Spanish; after a BEGIN that failed (and that the layer ended, or
    // whose link it dropped) the reason is the BEGIN's.
    AdoError e;
    e.Number = ado::DB_E_ERRORSINCOMMAND;
    e.SQLState = QStringLiteral("25000");
    e.NativeError = confirmar ? 3902 : 3903;
    e.Source = fuente();
    e.Description = confirmar ? QStringLiteral("No hay una transacción abierta que confirmar.")
                              : QStringLiteral("No hay una transacción abierta que deshacer.");
    if (!inicioFallido.isEmpty())
        e.Description = e.Description.chopped(1) + QStringLiteral(": no pudo iniciarse. (%1)").arg(inicioFallido);
    falla(e);
}

void AdoConnection::Impl::confirma()
{
    // A transaction lost with its link cannot be committed; on a link the layer dropped, the
    // COMMIT fails as every operation does (not as one without a transaction), and no new
    // session is opened for a transaction that was not on it.
    exigeTransaccionViva();
    if (odbc && !odbc->hdbc())
        fallaSinEnlace();
    if (lite && nivelTransaccion > 0 && sqlite3_get_autocommit(lite) != 0)
        nivelTransaccion = 0;   // SQLite already undid it after a fatal error
    if (nivelTransaccion == 0)
        fallaSinTransaccion(true);
    if (nivelTransaccion > 1) {
        --nivelTransaccion;
        return;
    }
    if (!odbc) {
        nivelTransaccion = 0;
        anota(QStringLiteral("COMMIT TRANSACTION"));
    }
    if (lite) {
        const int rc = sqlite3_exec(lite, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (sqlite3_get_autocommit(lite) == 0)
                nivelTransaccion = 1;
            falla(errorSqlite(sqlite3_extended_errcode(lite), QString::fromUtf8(sqlite3_errmsg(lite)),
                              QStringLiteral("COMMIT TRANSACTION")));
        }
    } else if (odbc) {
        terminaOdbc(QStringLiteral("COMMIT TRANSACTION"));
    } else {
        QSqlQuery q(QSqlDatabase::database(nombreQt, false));
        const QString sql = traduce ? QStringLiteral("COMMIT") : QStringLiteral("COMMIT TRANSACTION");
        if (!q.exec(sql))
            falla(errorQt(q.lastError(), sql));
    }
}

void AdoConnection::Impl::deshace()
{
    // The server undid it as the session ended: ending it here sends nothing.
    if (olvidaTransaccionPerdida())
        return;
    if (odbc && !odbc->hdbc())
        fallaSinEnlace();
    if (lite && nivelTransaccion > 0 && sqlite3_get_autocommit(lite) != 0)
        nivelTransaccion = 0;
    if (nivelTransaccion == 0)
        fallaSinTransaccion(false);
    if (!odbc) {
        nivelTransaccion = 0;
        anota(QStringLiteral("ROLLBACK TRANSACTION"));
    }
    if (lite) {
        const int rc = sqlite3_exec(lite, "ROLLBACK", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && sqlite3_get_autocommit(lite) == 0)
            falla(errorSqlite(sqlite3_extended_errcode(lite), QString::fromUtf8(sqlite3_errmsg(lite)),
                              QStringLiteral("ROLLBACK TRANSACTION")));
    } else if (odbc) {
        terminaOdbc(QStringLiteral("ROLLBACK TRANSACTION"));
    } else {
        QSqlQuery q(QSqlDatabase::database(nombreQt, false));
        const QString sql = traduce ? QStringLiteral("ROLLBACK") : QStringLiteral("ROLLBACK TRANSACTION");
        if (!q.exec(sql))
            falla(errorQt(q.lastError(), sql));
    }
}

int AdoConnection::BeginTrans()
{
    trabaja();
    d->reabreSiSoltada();
    d->exigeAbierta();
    d->errores.Clear();
    d->inicia();
    return d->nivelTransaccion;
}

void AdoConnection::CommitTrans()
{
    trabaja();
    d->exigeAbierta();
    d->errores.Clear();
    d->confirma();
}

void AdoConnection::RollbackTrans()
{
    trabaja();
    d->exigeAbierta();
    d->errores.Clear();
    d->deshace();
}

bool AdoConnection::EnTransaccion() const
{
    // A transaction lost with its link is the caller's until it ends it.
    if (!d->transaccionPerdida.isEmpty())
        return true;
    if (d->lite && d->nivelTransaccion > 0 && sqlite3_get_autocommit(d->lite) != 0)
        d->nivelTransaccion = 0;
    return d->nivelTransaccion > 0;
}
