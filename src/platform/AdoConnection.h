#pragma once
// The program's small ADO-like connection over Qt Sql. A handle: copies share one
// connection, as ADO object references do; a default-constructed handle is a fresh,
// closed connection.
//
// Connection texts (keys case-insensitive, blanks around "=" tolerated):
//   "PROVIDER=SQLOLEDB;Server=srv[,port|\instance];Database =db;UId=u;Pwd=p;"  SQL Server (ODBC, FreeTDS)
//   "Provider=OraOLEDB.Oracle.1;Data Source=…;User Id=…;Password=…;"           Oracle (QOCI when present)
//   "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =<file>;…" (and 3.51)        the file, as embedded SQLite
//   "PROVIDER=SQLite;Data Source=<file>;"                                      the embedded database
//   "DRIVER={…};…" or "DSN=…;…"                                                ODBC, passed through
//
// Failures throw ErrVB (src/platform/VB.h) and leave their provider errors in Errors().
#include "platform/AdoConstantes.h"
#include "platform/AdoErrors.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

class QSqlDatabase;
class AdoRecordset;

class AdoConnection {
public:
    AdoConnection();
    ~AdoConnection();
    AdoConnection(const AdoConnection&);
    AdoConnection& operator=(const AdoConnection&);

    // Opens with ConnectionString (or the text set before through setConnectionString
    // when empty). UserID/Password, when given, win over the text's own.
    void Open(const QString& ConnectionString = QString(), const QString& UserID = QString(),
              const QString& Password = QString(), long long Options = -1);
    // Error 3704 when already closed. Rolls back an open transaction.
    void Close();
    // Drops a server session that must not be used again (one left with a setting it must not
    // keep), sending nothing. Whoever uses the connection next (a statement, a recordset, a
    // transaction, a row write, a schema read) gets a new session, opened first through
    // ReabreSesion; a transaction open on the dropped session is lost with it.
    void Suelta(const QString& motivo);
    bool Soltada() const;

    // How a dropped session is opened again at the connection's next use. The connection's owner
    // (the data class, which asks the operator while the server is away or refuses the login)
    // reopens it on the same connection and answers Reabierta, or Dejada when it could not; an
    // owner that does not know the connection answers SinDueno, and the connection then opens
    // itself again with its own text, without a word. Unset: as SinDueno.
    enum class Reapertura { SinDueno, Reabierta, Dejada };
    static inline std::function<Reapertura(AdoConnection& Conexion)> ReabreSesion;
    int State() const;   // ado::adStateClosed / adStateOpen

    // The text as the connection reports it, "Provider=…" first. It keeps the password
    // (the data class reconnects from it): never show or log it; use ConnectionStringSinClave().
    QString ConnectionString() const;
    void setConnectionString(const QString& texto);
    // The same text with any password value replaced by "***", for messages and logs.
    QString ConnectionStringSinClave() const;
    // The provider name as given in the text ("SQLOLEDB", "SQLite", "MSDASQL" for ODBC texts).
    QString Provider() const;
    // A value to write into a connection text after "Key=" so that Open reads it back
    // whole: braced, with "}" doubled, when a ";", brace, "=", opening quote or
    // surrounding blank would end or change it; as it is otherwise.
    static QString ValorDeTexto(const QString& Valor);

    int CommandTimeout() const;            // seconds; 30 by default; 0 = no limit
    void setCommandTimeout(int segundos);
    int ConnectionTimeout() const;         // seconds; 5 by default
    void setConnectionTimeout(int segundos);
    int CursorLocation() const;            // ado::adUseServer (2) by default
    void setCursorLocation(int valor);
    // ado::adXactReadCommitted by default. As ADO applies it: a server transaction opened
    // by the next BeginTrans runs at this level, and its end puts READ COMMITTED back.
    int IsolationLevel() const;
    void setIsolationLevel(int valor);
    QString DefaultDatabase() const;
    void setDefaultDatabase(const QString& nombre);

    // Runs a statement or a batch. A query gives back its rows (a batch: the rows of its
    // last query); otherwise a closed recordset. RecordsAffected is the sum of the rows
    // changed by every INSERT/UPDATE/DELETE of the text (-1 when the text ran none).
    // On the embedded database a key or constraint failure ends its own statement only
    // and the batch goes on, as on the server; every failure is in Errors() and the first
    // one is thrown once the batch has ended.
    AdoRecordset Execute(const QString& CommandText, long long& RecordsAffected, long long Options = -1);
    AdoRecordset Execute(const QString& CommandText);
    // A batch handed over as its pieces, in order: each a whole statement or
    // whole statements, the batch being the pieces joined by line breaks. The
    // embedded database runs its INSERT … VALUES statements of plain values
    // straight from the pieces, each shape translated and prepared once; the
    // rest as Execute does. Other connections run the joined text.
    void ExecuteLote(const QList<QStringView>& Piezas, long long& RecordsAffected);

    // Transactions; BeginTrans gives the nesting level (1). Errors: 3704 when closed,
    // 3219-style errors when committing without a transaction.
    int BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    // A transaction opened through this layer (BeginTrans, or a batch's BEGIN TRANSACTION on
    // the embedded database) is still open. A SQL Server batch's own BEGIN TRANSACTION
    // runs on the server and is not counted here.
    bool EnTransaccion() const;
    // The ODBC link was lost and dropped by this layer: nothing more can reach the server on it
    // until it is opened again.
    bool EnlaceCaido() const;

    AdoErrors& Errors();
    const AdoErrors& Errors() const;

    // adSchemaTables: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE ("TABLE"/"VIEW").
    // adSchemaColumns: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION,
    //   COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE (ado::DataTypeEnum), CHARACTER_MAXIMUM_LENGTH,
    //   NUMERIC_PRECISION, NUMERIC_SCALE.
    // Restrictions follow ADO's order: {catalog, schema, table, type|column}; an empty/null
    // entry does not restrict. Table and column names compare without case.
    AdoRecordset OpenSchema(int Schema, const QVariantList& Restrictions = QVariantList());

    // Why the embedded database cannot take writes, in the operator's words
    // ("" when it can, when another program is writing in it, or when this is
    // not an open embedded file): a write tried in a transaction rolled back
    // at once (a read-only file, a folder where its journal cannot be made).
    QString MotivoSinEscritura();

    ado::Dialecto Dialecto() const;
    // The Qt connection underneath, for the project's own code (closed when not open).
    QSqlDatabase BaseQt() const;
    QString NombreConexionQt() const;

    // True when both handles share one connection.
    bool operator==(const AdoConnection& o) const { return d == o.d; }

    struct Impl;
    Impl* impl() const { return d.get(); }

    // No object behind the handle yet (impl() is null): a recordset's state holds one
    // until it is opened, since results are built by the thousand.
    struct Ninguna {};
    explicit AdoConnection(Ninguna) noexcept {}

private:
    explicit AdoConnection(std::shared_ptr<Impl> impl) noexcept : d(std::move(impl)) {}
    std::shared_ptr<Impl> d;
};
