// AdoConnection's handle: its properties, and the calls it hands to the roads and the transactions.
#include "platform/AdoConnection.h"

#include "platform/AdoConnectionInterno.h"
#include "platform/ConexionOdbc.h"
#include "platform/RegistroSentencias.h"

#include <QSqlDatabase>
#include <sqlite3.h>

using namespace ado_conexion;

// ---- Impl ---------------------------------------------------------------------------

AdoConnection::Impl::~Impl()
{
    cierraBase();
}

void AdoConnection::Impl::exigeAbierta() const
{
    // Any state but adStateOpen, including a connection still opening, goes to errorAdo with
    // adErrInvalidConnection, so callers can check this before using the base.
    if (estado != ado::adStateOpen)
        errorAdo(ado::adErrInvalidConnection,
                 QStringLiteral("No se puede usar la conexión para realizar esta operación. Está cerrada o no "
                                "es válida en este contexto."));
}

void AdoConnection::Impl::anota(const QString& sql) const
{
    // Statements are logged only while RegistroSentencias is active, and never for an Oracle
    // connection.
    if (dialecto != ado::Dialecto::Oracle && RegistroSentencias::activo())
        RegistroSentencias::anota(sql);
}

// ---- AdoConnection --------------------------------------------------------------------

AdoConnection::AdoConnection() : d(std::make_shared<Impl>()) { d->propio = d; }
AdoConnection::~AdoConnection() = default;
// Copies share one Impl: a copy is the same connection, and its state, timeouts and errors are
// seen through every copy.
AdoConnection::AdoConnection(const AdoConnection&) = default;
AdoConnection& AdoConnection::operator=(const AdoConnection&) = default;

int AdoConnection::State() const { return d->estado; }

// A closed connection never counts as let go, even if `soltada` is still set.
bool AdoConnection::Soltada() const { return d->soltada && d->estado == ado::adStateOpen; }

int AdoConnection::CommandTimeout() const { return d->commandTimeout; }
void AdoConnection::setCommandTimeout(int segundos)
{
    // A negative value becomes 0 (-5 → 0); with a SQLite handle open, its busy wait is reset at
    // once from these seconds.
    d->commandTimeout = segundos < 0 ? 0 : segundos;
    if (d->lite)
        sqlite3_busy_timeout(d->lite, ado_conexion::esperaBloqueoMs(d->commandTimeout));
}
int AdoConnection::ConnectionTimeout() const { return d->connectionTimeout; }
void AdoConnection::setConnectionTimeout(int segundos) { d->connectionTimeout = segundos < 0 ? 0 : segundos; }
int AdoConnection::CursorLocation() const { return d->cursorLocation; }
void AdoConnection::setCursorLocation(int valor) { d->cursorLocation = valor; }
int AdoConnection::IsolationLevel() const { return d->isolationLevel; }

// As ADO: the level takes effect at the next BeginTrans and ends with that transaction.
void AdoConnection::setIsolationLevel(int valor) { d->isolationLevel = valor; }

QString AdoConnection::DefaultDatabase() const { return d->defaultDatabase; }

void AdoConnection::setDefaultDatabase(const QString& nombre)
{
    // The trimmed name is stored anyway; it reaches the server only over an open ODBC connection,
    // and an empty name is never sent.
    d->defaultDatabase = nombre.trimmed();
    if (d->estado != ado::adStateOpen || !d->odbc || d->defaultDatabase.isEmpty())
        return;
    // A new session starts in the database just set.
    if (d->soltada && !d->reabriendo) {
        d->reabreSiSoltada();
        return;
    }
    // Errors are cleared first, so afterwards they hold only this USE's; each "]" is doubled
    // inside the brackets, so "a]b" becomes "USE [a]]b]".
    d->errores.Clear();
    d->ordenOdbc(QStringLiteral("USE [%1]").arg(QString(d->defaultDatabase).replace(QStringLiteral("]"), QStringLiteral("]]"))));
}

AdoRecordset AdoConnection::Execute(const QString& CommandText, long long& RecordsAffected, long long Options)
{
    // Options is not read.
    Q_UNUSED(Options);
    AdoRecordset rs;
    std::shared_ptr<AdoField::Datos> filas = d->ejecuta(CommandText, RecordsAffected, false);
    // Rows come back as an open, forward-only, read-only recordset at its first row, tied to this
    // connection and its command text.
    if (filas) {
        filas->conexion = *this;
        filas->source = CommandText;
        filas->estado = ado::adStateOpen;
        filas->pos = 0;
        filas->cursorType = ado::adOpenForwardOnly;
        filas->lockType = ado::adLockReadOnly;
        AdoRecordset r = AdoRecordset::DesdeDatos({}, {}, {}, {});
        *r.d = std::move(*filas);
        return r;
    }
    // With no rows from `ejecuta`, the caller gets a closed recordset.
    rs.d->estado = ado::adStateClosed;
    return rs;
}

void AdoConnection::ExecuteLote(const QList<QStringView>& Piezas, long long& RecordsAffected)
{
    d->ejecutaLote(Piezas, RecordsAffected);
}

AdoRecordset AdoConnection::Execute(const QString& CommandText)
{
    // The affected count is dropped.
    long long n = 0;
    return Execute(CommandText, n);
}

AdoErrors& AdoConnection::Errors() { return d->errores; }
const AdoErrors& AdoConnection::Errors() const { return d->errores; }

ado::Dialecto AdoConnection::Dialecto() const { return d->dialecto; }

QSqlDatabase AdoConnection::BaseQt() const
{
    if (d->nombreQt.isEmpty())
        return QSqlDatabase();
    // An empty Qt name gives an invalid QSqlDatabase; with a name, the database is looked up
    // without being opened.
    return QSqlDatabase::database(d->nombreQt, false);
}

QString AdoConnection::NombreConexionQt() const { return d->nombreQt; }
