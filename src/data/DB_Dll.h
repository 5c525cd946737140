#pragma once
// The program's one database class. Each object owns one connection and
// everything needed to open it again; every query and command of the program
// goes through one of these objects, which rewrites the statement for the
// confidentiality views and for Oracle on the way, recovers a lost connection
// and reports errors through its own dialog and the "DVERR.LOG" line.
//
// Dialect: a SQL Server connection gets every statement unchanged, an Oracle
// one the text of ORACLE_Dicc; on the embedded SQLite database the connection
// layer itself translates the SQL Server text.
//
// Values enter statements only as SQLValue literals (or bound parameters).
#include "platform/AdoConnection.h"
#include "platform/AdoRecordset.h"
#include "platform/AvisoError.h"
#include "platform/ErrVB.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class DialogoComun;

class DB_Dll {
public:
    DB_Dll();
    ~DB_Dll();
    DB_Dll(const DB_Dll&) = delete;
    DB_Dll& operator=(const DB_Dll&) = delete;

    // ---- public variables, in their declaration order ----
    std::shared_ptr<DialogoComun> CmdDlg;  // open-file dialog of OpenLocalADODB; created on first use
    bool gOpenFlag = false;          // the connection is usable
    QVariant gIgnoraPassWord;        // True: a Jet password request is answered with gUserPassWord
    AdoConnection gCnn;              // the connection (a fresh, closed one until a member opens it)
    AdoRecordset glrcs;              // declared; unused
    QVariant gCursorLocation;        // declared; unused
    QString gProveedor;              // "SQLOLEDB" (default), "OraOLEDB.Oracle.1", a Jet name, "SQLite"
    QString gDsn;                    // declared; unused
    QString gServidor;               // server text; a "#" marks an Oracle connection
    QString gDBName;                 // catalog; Oracle data source; Jet/embedded file path
    QString gUsuario;                // login user
    bool gEsAdmin = false;           // False: the confidentiality rewriting applies
    QString gUserPassWord;           // login password (never shown or logged)
    QString gConnString;             // the connection text last given or built (may hold the password)
    QString gExtended;               // appended to the SQL Server and Jet texts the object builds
    QString gLogErr;                 // error-log path behind ArchivoErrores; empty = program folder
    bool ParametrosSQL = false;      // declared; unused
    int gDVTimeOut = 0;              // declared; unused

    // ---- the connection dialog hook (step A of OpenServerADODB) ----
    // What the connection dialog shows and gives back. Plataforma: 0 "SQL Server",
    // 1 "ORACLE", 2 the embedded database (DBName then holds the database file).
    struct DatosAcceso {
        QString DBName;
        QString Servidor;
        QString Usuario;
        QString Password;
        int Plataforma = 0;
    };
    // The start-up installs the connection dialog here; it receives the object's
    // values, lets the operator change them and returns true for "Aceptar".
    // When nothing is installed the dialog counts as cancelled. The values given
    // back enter the connection text as values only (one holding ";" is quoted).
    using PedidoAcceso = std::function<bool(DB_Dll& db, DatosAcceso& datos)>;
    static inline PedidoAcceso PedirAcceso;

    // Ends the program at once when the operator gives up a lost connection
    // ("Elija NO para cerrar la aplicacion"). Empty: std::exit(0). Tests install
    // their own; when it returns, the failing call ends with its recordset closed.
    static inline std::function<void()> TerminaPrograma;
    // Runs first when the operator ends the program at the lost connection's question (the
    // login-log row's exit time).
    static inline std::function<void()> AntesDeTerminar;

    // ---- the interface, in its fixed order ----
    // 1, 2: maximum/minimum of a column. Condicion, when given, may come back extended
    // (articles beginning with "0" are left out of V_MA_ARTICULOS' maximum). Errors reach the caller.
    QVariant BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo, QString& Condicion);
    QVariant BuscaMaximo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = QVariant());
    QVariant BuscaMinimo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo = QVariant(),
                         const QVariant& Condicion = QVariant());
    // 3: opens gCnn from the object's variables or from ConnString; the caller reads gOpenFlag.
    void OpenServerADODB(bool PideParametrosSQL, long long lCursor, const QString& ConnString, bool ValidaAdmin,
                         bool MuestraError);
    // 4: reopens gCnn with the text the connection reports; gOpenFlag tells the outcome.
    void ReintentaConectar();
    // The main connection was lost: reconnects, asking the operator while it
    // fails; false when the operator chose to end the program (after the end
    // hook, which only a test's hook returns from).
    bool RecuperaConexion();
    // How many times in a row a read reconnects and runs again on its own: a
    // server that takes each new login and drops it at once ends in a box.
    static constexpr int ReconexionesSeguidas = 3;
    // The error is the connection (or the embedded file) lost. A database held by another
    // program is not (BaseBloqueada).
    bool ConexionPerdida(const ErrVB& err);
    // Why the failure the connection just reported happened (the database another program holds,
    // the link or the database file lost, the disk, another), from the typed reason of its first
    // error, never its text. Whoever shows the failure's box sets it on the failure it tells.
    MotivoLectura MotivoDe(const ErrVB& err);
    // The failure of the last read of the data layer (AbrirRecordset and its kin, DatosTabla, the
    // lookups), told in its box there and carrying why (`ErrVB::Motivo`); none when it answered.
    // What a read that gives a value and no error object failed with.
    const std::optional<ErrVB>& UltimoFallo() const { return mUltimoFallo; }
    // How many times in a row a statement is offered again on one lock before only Cancelar is left.
    static constexpr int ReintentosDeBloqueo = 10;
    // The lock's box: the database named, "otro programa lo tiene bloqueado", Reintentar and
    // Cancelar (Cancelar alone once `Veces` reached ReintentosDeBloqueo). Returns vb::vbRetry or
    // vb::vbCancel, counts the box in `Veces` and logs it in "DVERR.LOG" with its answer.
    int CajaDeBloqueo(const ErrVB& err, int& Veces, const QString& Rutina);
    // Why the COMMIT that just failed may have been carried out all the same: the link was lost
    // at the COMMIT itself (08007, `EnlacePerdido`), or a server's COMMIT timed out
    // (`TiempoAgotado`, whether its session stayed or not). None when it failed otherwise.
    std::optional<AvisoError::Motivo> ConfirmacionSinRespuesta() const;
    bool ConfirmacionIncierta() const { return ConfirmacionSinRespuesta().has_value(); }
    // 5: opens a local database file (Jet provider names open the embedded database).
    void OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD);
    // 6, 7: True when a row exists. Lrcs (nullptr = not given) receives the query and stays open.
    // Tipodato: ADO type number of ValorBuscado (8 text; null = not given).
    bool ExisteEnTablaST(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                         AdoRecordset* Lrcs = nullptr, const QVariant& Tipodato = QVariant(),
                         const QString& Condicion = QString(), bool SoloLectura = false);
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                       AdoRecordset* Lrcs = nullptr, const QVariant& Tipodato = QVariant(),
                       const QString& Condicion = QString(), bool SoloLectura = false);
    bool ExisteEnTabla(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, AdoRecordset& Lrcs,
                       const QVariant& Tipodato = QVariant(), const QString& Condicion = QString(),
                       bool SoloLectura = false);
    // ExisteEnTabla for a test whose answer a check or an offer depends on: when the
    // query did not answer (the operator left it, or went past it, at the lookup's
    // box) the query's own error is raised to the caller's routine, whose error box
    // decides, instead of False, which would read as "no such row".
    bool ExisteLeido(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                     AdoRecordset* Lrcs = nullptr, const QVariant& Tipodato = QVariant(),
                     const QString& Condicion = QString(), bool SoloLectura = false);
    bool ExisteLeido(const QString& Tabla, const QString& ValorBuscado, const QString& Campo, AdoRecordset& Lrcs,
                     const QVariant& Tipodato = QVariant(), const QString& Condicion = QString(),
                     bool SoloLectura = false);
    // 8: text of CampoDevuelto of the first matching row; "" when none; a null QVariant
    // (Empty) when gOpenFlag is False after the query.
    QVariant DatosTabla(const QString& Tabla, const QString& ValorBuscado, const QString& CampoDevuelto,
                        const QString& Campo, const QVariant& Tipodato, const QString& Condicion, bool UsaTrim,
                        bool IgnoraError);
    // A DatosTabla result that a check or a write depends on, as text: Empty (the
    // lookup failed past its error box, or the connection is down) raises "No se
    // pudo leer " + QueSeLeia instead of reading as the empty text of a missing row.
    static QString DatoLeido(const QVariant& Dato, const QString& QueSeLeia);
    // 9-14: ADO type tests.
    bool adodate(int Qtype) const;
    QString ADOComilla(int Qtype) const;
    bool ADOText(int Qtype) const;
    bool ADONumeric(int Qtype) const;
    bool ADOCurrency(int Qtype) const;
    bool ADOBoolean(int Qtype) const;
    // 15: closes the recordset when it is open.
    void CierraRecordset(AdoRecordset& LrcsTemp);
    // 16, 17: empty procedures.
    void QConsulta(const QVariant& TB, const QVariant& Rsp, const QVariant& Cl1, const QVariant& Cl2,
                   const QVariant& CmpDisplay, const QVariant& SQLWHERE);
    void QGridConsulta(const QVariant& Sentencia, const QVariant& CampoDevuelto1, const QVariant& gCnnString,
                       const QVariant& CampoDevuelto2, const QVariant& CampoDevuelto3);
    // 18-23: object-name routines (stSTF and StripOwner may rewrite their argument).
    QString stSTF(QString& rsName, bool rnPart);
    QString AddBrackets(const QString& rObjName) const;
    QString StripConnect(const QString& rsTblName) const;
    QString StripBrackets(const QString& rsObjName) const;
    QString StripOwner(QString& rsTblName);
    QString StripFileName(const QString& rsFileName) const;
    // 24: runs a command or batch; reports nothing: errors stay in gCnn.Errors() (a
    // truncation, native 8152, included; a failure the provider did not list is added),
    // so a caller that commits only on an empty collection never commits a failed write.
    // SentenciaSQL comes back rewritten. Lrcs (when given) receives the command's recordset.
    void EjecutaConsultaSQL(QString& SentenciaSQL, long long& RecordsAffected, AdoRecordset* Lrcs = nullptr);
    void EjecutaConsultaSQL(QString& SentenciaSQL, long long& RecordsAffected, AdoRecordset& Lrcs);
    // The same for a statement whose rewritten text and count the caller does not need.
    void EjecutaConsultaSQL(const QString& SentenciaSQL);
    // A batch of many statements: `Texto` from `Desde` on is the text every server receives;
    // `Piezas` (views into it, whole statements each) let the embedded
    // database run it without translating or copying the text again.
    void EjecutaLoteSQL(const QString& Texto, qsizetype Desde, const QList<QStringView>& Piezas,
                        long long& RecordsAffected);
    // 25: the same, but unexpected errors are shown.
    void EjecutaConsultaRSQL(QString& SentenciaSQL, long long& RecordsAffected, AdoRecordset* Lrcs = nullptr);
    void EjecutaConsultaRSQL(QString& SentenciaSQL, long long& RecordsAffected, AdoRecordset& Lrcs);
    // 26: closes Lrcs, rewrites SentenciaSQL in the caller's variable, opens Lrcs on it
    // (on Conexionactiva when given, else gCnn). Errors go to the error dialog.
    void AbrirRecordset(QString& SentenciaSQL, AdoRecordset& Lrcs, AdoConnection* Conexionactiva = nullptr,
                        int CursorType = ado::adOpenForwardOnly, int LockType = ado::adLockReadOnly,
                        long long Options = -1, bool ConvOracle = true);
    // The same for a statement text the caller does not keep (a temporary or a constant).
    void AbrirRecordset(const QString& SentenciaSQL, AdoRecordset& Lrcs, AdoConnection* Conexionactiva = nullptr,
                        int CursorType = ado::adOpenForwardOnly, int LockType = ado::adLockReadOnly,
                        long long Options = -1, bool ConvOracle = true);
    // The same for a read whose rows decide a check or what is stored: when the
    // recordset did not open (the operator left the failed open, or went past it,
    // at the error dialog) the open's own error is raised to the caller, whose
    // routine then takes its own failure handling. A failed read never reads as
    // a query without rows.
    void AbrirLectura(const QString& SentenciaSQL, AdoRecordset& Lrcs, AdoConnection* Conexionactiva = nullptr,
                      int CursorType = ado::adOpenForwardOnly, int LockType = ado::adLockReadOnly,
                      long long Options = -1, bool ConvOracle = true);
    // 27: the statement in Oracle's dialect (unchanged unless gConnString holds ORACLE).
    QString ORACLE_Dicc(const QString& Valor);
    // 28
    QVariant BuscaUltimoCodigo(const QString& QueTabla, const QString& QueCampo, const QVariant& Tipo,
                               const QString& Condicion);
    // 29-31: provider names.
    QString pJETOLEDB40() const;
    QString pJETOLEDB35() const;
    QString pSQLOLEDB() const;
    // 32: the SQL literal of a value. Tipo "@": number with a point, Null → 0;
    // "'": quoted text, inner apostrophes doubled, Null → NULL; other: the text, Null → NULL.
    static QString SQLValue(const QVariant& Valor, const QString& Tipo);
    // 33-36: schema checks.
    void AddField(const QString& Tabla, const QString& Campo, const QString& Tipo, bool PermiteNulos,
                  const QVariant& ValorDefault = QVariant());
    bool ExisteTablaDB(const QString& Tabla);
    bool ExisteCampoDB(const QString& Tabla, const QString& Campo);
    bool VerCampoDB(const QString& Tabla, const QString& Campo, bool Agregar, const QString& Tipo,
                    bool PermiteNulos, const QVariant& ValorDefault);
    // 37: the statement with confidential tables redirected to their SS_ views
    // (non-administrators) and every "@Admin_" prefix removed.
    QString SS_TSinonimos(const QString& SQL);
    // 38, 39: the error-log path (empty: "DVERR.LOG" in the program folder).
    QVariant ArchivoErrores() const;
    void setArchivoErrores(const QVariant& vNewValue);
    // 40: shows the error (Botones: message-box style, 18 when not given; Rutina: routine
    // name, a null QVariant when not given), appends the "DVERR.LOG" line and returns the
    // answer (vb::Respuesta; 0 for an error number 0).
    int TratamientoErrores(const ErrVB& CodErr, const QVariant& Botones = QVariant(),
                           const QVariant& Rutina = QVariant());
    // The "DVERR.LOG" line of what a routine passed over without a box (Mensaje as written, no
    // answer word), so that what the operator was not shown is still on record.
    void AnotaEnRegistro(const QString& Rutina, const QString& Mensaje);
    // A batch kept nowhere else (its failed-script row could not be written): the "DVERR.LOG"
    // line of Mensaje, then the batch whole, as sent, between two lines that mark where it
    // starts and ends. The log's path; empty when the log could not take it (Motivo: why).
    QString AnotaLoteEnRegistro(const QString& Rutina, const QString& Mensaje, const QString& Lote,
                                QString* Motivo = nullptr);
    // Where "DVERR.LOG" is written.
    QString RutaDelRegistro() const;

    // ---- the project's own helpers ----
    // Whether the embedded database's user is one of the suite's users, and why not.
    enum class UsuarioEmbebido { Existe, SinNombre, Desconocido, Ilegible };
    // The statements of an Oracle script, as the script runner cuts them (for tests).
    static QStringList CortaScriptOracle(const QString& Script);

private:
    // Appends one "DVERR.LOG" line (failures of its own are passed over).
    void EscribeRegistro(const QString& ParteRutina, const QString& Mensaje, const QString& Respuesta);
    // One attempt of OpenServerADODB (dialog, text, open, administrator flag).
    // With ArchivoRechazado, an embedded file that fails to open is not told
    // as a server's connection error: why it failed is left there.
    void AbreConexion(bool PideParametrosSQL, long long lCursor, const QString& ConnString, bool ValidaAdmin,
                      bool MuestraError, QString* ArchivoRechazado = nullptr);
    // The embedded file open on gCnn: "" when it holds the tables the start-up
    // reads, else what is wrong with it (for the operator).
    QString EsquemaQueFalta();
    // Motivo receives why the users could not be read (Ilegible).
    UsuarioEmbebido UsuarioDelSistema(QString& Motivo);
    void CierraSinError();
    // The session its connection dropped (AdoConnection::Suelta), opened again on the connection's
    // next use by whoever: without a word when the server takes the login, else through the lost
    // connection's question; the session's command time-out kept. False when the operator chose
    // to end the program.
    bool ReabreSesion();
    // AdoConnection::ReabreSesion: the object whose gCnn the connection is reopens it.
    static AdoConnection::Reapertura ReabreDeSuDueno(AdoConnection& Conexion);

    // ExisteEnTabla's body; Fallo receives the error the lookup was left with
    // when its query did not answer.
    bool BuscaExistencia(const QString& Tabla, const QString& ValorBuscado, const QString& Campo,
                         AdoRecordset* Lrcs, const QVariant& Tipodato, const QString& Condicion, bool SoloLectura,
                         std::optional<ErrVB>& Fallo);

    // AbrirRecordset's body: the error the call was left with when Lrcs did not open.
    std::optional<ErrVB> AbreRecordset(QString& SentenciaSQL, AdoRecordset& Lrcs, AdoConnection* Conexionactiva,
                                       int CursorType, int LockType, long long Options, bool ConvOracle);

    // The command runners' shared body: the error a command raised, if any (its
    // entries stay in gCnn.Errors()).
    std::optional<ErrVB> EjecutaComando(QString& SentenciaSQL, long long& RecordsAffected, AdoRecordset* Lrcs);
    QString FiltraSentenciaOracle(QString& Sentencia);
    QString EjecutaScriptOracle(QString& Script, long long& RecordsAffected);

    // The last failure was the embedded database held by another program (a typed reason of
    // the connection's first error, not its text).
    bool BaseBloqueada() const;

    // The operator chose to end the program at a dropped session's reopening (ReabreSesion).
    bool mFinElegido = false;
    // UltimoFallo.
    std::optional<ErrVB> mUltimoFallo;

    struct Impl;
    std::unique_ptr<Impl> d;
};
