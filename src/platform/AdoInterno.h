#pragma once
// Internals shared by AdoConnection and AdoRecordset (not for the program's code):
// the state behind a connection handle and behind a recordset handle.
#include "platform/AdoConnection.h"
#include "platform/AdoRecordset.h"
#include "platform/SqliteDialect.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

struct sqlite3;
struct DiagnosticoOdbc;
class ConexionOdbc;
struct sqlite3_stmt;
class QSqlQuery;
class QSqlError;

// How a column's stored value becomes the value ADO would give.
enum class LecturaColumna { Tal, Entero, EnteroLargo, Logico, Real, Fecha, TextoFijo, Texto };

// What the columns of a SQLite result read as (AdoRecordset.cpp).
struct DisposicionSqlite;

// A SELECT prepared for one translated shape, and what its columns read as
// (worked out at its first result, again whenever SQLite prepares it anew).
// `st` is null once the connection has finalized it.
struct ConsultaPreparada {
    sqlite3_stmt* st = nullptr;
    int repreparada = 0;
    std::shared_ptr<DisposicionSqlite> disposicion;
};

struct AdoField::Datos {
    int estado = ado::adStateClosed;
    QStringList nombres;
    QList<int> tipos;
    QList<long long> tamanos;
    QList<LecturaColumna> lecturas;   // shared by the results of one shape
    QHash<QString, int> indice;   // lower-case name → column
    mutable QHash<QString, int> exacto;   // name as the query gives it, or as a reader spelt it → column
    // Names readers asked for, by the very text they passed (a literal's text stays where
    // it is), shared by the results of one shape: a load that reads a few fields of each
    // of thousands of one-row results finds them without hashing or folding.
    using Vistos = std::vector<std::pair<QString, int>>;
    std::shared_ptr<Vistos> vistos;
    int ncols = 0;
    std::vector<QVariant> valores; // row after row
    long long nfilas = 0;
    long long pos = 0;             // -1 before the first row, nfilas after the last

    // Editing.
    int editMode = ado::adEditNone;
    std::vector<QVariant> copia;   // the row as it was before the edit
    std::vector<bool> cambiado;
    long long posAntesDeAgregar = 0;
    bool actualizable = false;
    QString tabla;
    std::vector<long long> rowids; // SQLite: the row id of each row
    QStringList claves;            // other databases: the table's primary key columns

    AdoConnection conexion{AdoConnection::Ninguna{}};   // made when asked for before any open
    QString source;
    int cursorType = ado::adOpenForwardOnly;
    int lockType = ado::adLockReadOnly;

    void preparaColumnas();        // builds `indice` from `nombres`
    QVariant& celda(long long fila, int col) { return valores[static_cast<size_t>(fila * ncols + col)]; }
    int columna(const QString& nombre) const;   // -1 when missing
    int columnaPorNombre(const QString& nombre) const;

    // Reads the whole result of a stepped statement (the first row already in `rc`).
    // `ocultaRowid`: the column of that name holds row ids, kept apart from the fields.
    // `recordada`: the statement's column layout as worked out before (null: work it out
    // and keep it there).
    int leeSqlite(sqlite3_stmt* st, int rc, const QString& ocultaRowid,
                  std::shared_ptr<DisposicionSqlite>* recordada = nullptr);
    void leeQt(QSqlQuery& q);
    // A column as an ODBC driver describes it (SQL type; Qt's meta type when known, else 0).
    void agregaColumnaOdbc(const QString& nombre, int tipoSql, int metaTipo, long long largo);
    static QVariant valorSqlite(sqlite3_stmt* st, int col, LecturaColumna lectura, long long ancho);
    static void tipoDeclarado(const QString& declarado, int& tipo, long long& tamano, LecturaColumna& lectura);
};

struct AdoConnection::Impl {
    QString cadena;              // as the connection reports it
    // ConnectionString() as last built, and the parts it was built from.
    QString reportada, reportadaDe, reportadaProveedor;
    static QString ArmaCadenaReportada(const QString& cadena, const QString& proveedor);
    QString proveedor;
    int estado = ado::adStateClosed;
    int commandTimeout = 30;
    int connectionTimeout = 5;
    int cursorLocation = ado::adUseServer;
    int isolationLevel = ado::adXactReadCommitted;
    QString defaultDatabase;
    AdoErrors errores;
    ado::Dialecto dialecto = ado::Dialecto::SqlServer;
    QString nombreQt;
    // A server reached through the ODBC API (SQL Server, or an ODBC text that is not
    // SQLite's): every statement, the layer's own included, goes there as a plain batch
    // with the command time-out.
    std::unique_ptr<ConexionOdbc> odbc;
    // The isolation level the open transaction began with, when it is not the server's
    // default: the transaction's end puts READ COMMITTED back (0: none).
    int nivelEnCurso = 0;
    // A text that opens a transaction of its own ("BEGIN TRANSACTION", the suite's saves and
    // scripts) was sent on `odbc` and no text that ends it has succeeded since: Close rolls
    // it back.
    bool transaccionDeTexto = false;
    // Why the layer dropped `odbc` (told, in brackets, by every operation after it).
    QString motivoCierre;
    // `odbc` was lost (the server, the network, a time-out that took the link) or dropped on
    // purpose (Suelta): the next use opens it again first (reabreSiSoltada), `reabriendo` while
    // it does.
    bool soltada = false;
    bool reabriendo = false;
    // The handle's own object, to hand the owner's reopening a handle of this connection.
    std::weak_ptr<Impl> propio;
    // The user given to Open apart from the text (its password is `clave`), for a reopening.
    QString usuario;
    // The link (or the embedded file) was lost while a transaction was open, which went with
    // it: what the operator is told. Until the caller ends that transaction (RollbackTrans or
    // a ROLLBACK text; a COMMIT is refused) every statement is refused with it, sending
    // nothing: one that went out on a new connection would be stored on its own. It outlives
    // the reconnection the data class makes (Close and Open).
    QString transaccionPerdida;
    // Why the last BeginTrans failed (its error), told by a COMMIT or ROLLBACK that then finds
    // no transaction open; cleared by a BeginTrans that succeeds.
    QString inicioFallido;
    QString archivo;             // SQLite: the database file
    QString archivoNativoDe;     // the name `archivoNativo` was encoded from
    QByteArray archivoNativo;
    QString clave;               // the password used, to keep it out of messages
    sqlite3* lite = nullptr;     // SQLite through the embedded driver
    bool traduce = false;        // statements go through SqliteDialect
    bool conFunciones = false;   // the layer's functions and collation are registered
    int nivelTransaccion = 0;
    qint64 limiteMs = 0;         // while a command runs: when CommandTimeout expires (monotonic ms), 0 = none
    // INSERT … VALUES statements prepared once per shape (values lifted out as
    // parameters): a report of thousands of lines compiles its insert, and the
    // triggers it fires, once.
    QHash<QByteArray, sqlite3_stmt*> preparadas;
    // ExecuteLote: an INSERT's shape as the program writes it (values marked by
    // kind) → its translated shape with parameters; empty: translate each one.
    QHash<QString, QByteArray> formasRapidas;
    // SELECT statements prepared once per shape: the quoted texts after the
    // first FROM bound as parameters (the select list keeps its own, so the
    // columns keep their names). A load of many orders reads many rows this way.
    QHash<QByteArray, std::shared_ptr<ConsultaPreparada>> consultas;
    // A lone SELECT's shape as the program writes it → its translated shape (empty: translate
    // each one), and the statement prepared for it, so a known shape is looked up once.
    struct Traduccion {
        QByteArray forma;
        std::shared_ptr<ConsultaPreparada> preparada;
    };
    QHash<QByteArray, Traduccion> traducciones;

    ~Impl();
    void cierraBase();
    void olvidaPreparadas();

    // Runs a batch; the rows of its last query (or nullptr). Errors are collected in
    // `errores`, and the first one is thrown as ErrVB at the end.
    std::shared_ptr<AdoField::Datos> ejecuta(const QString& texto, long long& afectadas, bool esConsulta,
                                             const QString& ocultaRowid = QString());
    void ejecutaLote(const QList<QStringView>& piezas, long long& afectadas);
    void inicia();
    void iniciaPrimera();   // the BEGIN itself, on each road
    // The refusal of a COMMIT (3902) or ROLLBACK (3903) without a transaction open.
    [[noreturn]] void fallaSinTransaccion(bool confirmar);
    void confirma();
    void deshace();
    void terminaOdbc(const QString& paso);
    // After a transaction's step (its BEGIN or its end) that failed on `odbc` (the failure in
    // `errores`): the server is brought to no transaction, or the connection is dropped; the
    // counts are cleared and `errores` holds the failure again.
    void acuerdaFinOdbc();
    // Drops `odbc` (its handles freed, the object kept): what follows fails at once with
    // "Se perdió la comunicación con el servidor." and `motivo`.
    void cierraOdbc(const QString& motivo);
    // Connects `odbc` within what is left of `plazo`, the connection time-out of `espera`
    // seconds; a failure is told in Spanish, naming `servidor`, before the driver's own
    // records, and thrown.
    void abreOdbc(const QString& texto, int espera, const QString& servidor, const QDeadlineTimer& plazo);
    // What a text sent on `odbc` is to the transaction open there: a statement inside it (or
    // outside any), a step that begins or rolls it back, or its COMMIT.
    enum class Orden { Sentencia, Paso, Confirma };
    // One of the layer's own statements on `odbc` (transaction steps, USE, catalogue
    // reads, an updatable recordset's writes): its rows or null; errors are added to
    // `errores` and the first is thrown. A link lost at a statement inside a transaction
    // loses the transaction (`transaccionPerdida`); lost at its COMMIT, the outcome is unknown.
    std::shared_ptr<AdoField::Datos> ordenOdbc(const QString& sql, long long* afectadas = nullptr,
                                               Orden orden = Orden::Sentencia);
    // The failure of an operation on a connection the layer dropped: nothing is sent.
    [[noreturn]] void fallaSinEnlace();
    // A session lost or dropped is opened again before the operation that uses it, by its
    // owner (AdoConnection::ReabreSesion) or by itself; one that stays unopened fails as lost.
    // Nothing is done for a transaction lost with its link: its refusal sends nothing.
    void reabreSiSoltada();
    // A transaction lost with its link refuses the statement at once (`transaccionPerdida`).
    void exigeTransaccionViva();
    // Ends a transaction lost with its link, quietly: true when there was one.
    bool olvidaTransaccionPerdida();
    // The primary key columns of a table (for an updatable recordset on a server).
    QStringList clavePrimaria(const QString& tabla);
    void exigeAbierta() const;
    void verificaArchivo();

    // Provider errors: record, and throw ErrVB for the first one.
    [[noreturn]] void falla(const AdoError& e);
    AdoError errorSqlite(int rc, const QString& mensaje, const QString& sentencia) const;
    // The main file's last read met EIO (SQLite tells it as SQLITE_CORRUPT).
    bool LecturaDeDiscoFallida() const;
    QString tablaDeIndice(const QString& indice) const;
    AdoError errorQt(const QSqlError& e, const QString& sentencia) const;
    // `enlacePerdido`: the record tells a link that is gone (EnlacePerdido), a lost connection.
    AdoError errorOdbc(const DiagnosticoOdbc& x, bool enlacePerdido = false) const;
    QString sinClave(QString texto) const;
    QString fuente() const;
    void grabaFila(AdoField::Datos& d);
    // Into the statement record: what the connection sends on its own behalf, or what
    // the server would be sent for what the embedded road does (RegistroSentencias).
    void anota(const QString& sql) const;
};
