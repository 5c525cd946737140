#pragma once
// Saves the receiving report the window holds as one batch in one
// transaction on the main connection: the per-order statements of the walk,
// the numbering update and, when the operator agrees, the closing of the
// orders received short. Only a committed report counts as saved; the
// committed batch is then replayed on the central server when one is open.
//
// Outcome in the window's flags: mError false only after a good commit;
// mNumeroDuplicado when the server refused the number as already used. A save
// whose outcome could not be learnt holds the detail (DetalleCargado::Retiene):
// it may be stored, so it is neither saved again nor renumbered.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct ContextoRecepcion;
class DB_Dll;

class GrabacionInforme {
public:
    explicit GrabacionInforme(ContextoRecepcion& ctx) : c(ctx) {}

    void ActualizarDatos();

    // A save is under way (a second one is refused while it lasts).
    bool EnCurso() const { return mEnCurso; }

    // The batch of the last run (for the failed-script row and tests).
    const QString& UltimoLote() const { return mLote; }

    // The statement that closes an order left short ("0": nothing received
    // on its first short line, which also marks the comment).
    static QString SentenciaCierre(const QString& entrada);

private:
    // Steps up to the finished batch; false: stop (mError set, already told).
    bool Ejecuta();
    // What a run left on the database.
    enum class Desenlace {
        Grabado,     // committed
        NoGrabado,   // refused, failed or rolled back: nothing of it stored (told)
        Incierto,    // its COMMIT may have been carried out: nobody can tell from here (told)
    };
    // Runs the batch and commits it.
    Desenlace Corre();
    // Opens the transaction, checks the orders under its lock and runs the batch; false when
    // it was refused or failed (rolled back, told).
    bool CorreLote(DB_Dll& db);
    // True when the connection reported errors (rolled back, recorded, told).
    bool Falla(DB_Dll& db, const QString& lote);
    // Inside the batch's transaction: true when, with what other workstations
    // stored since the orders were loaded, an article would be received above
    // its order (rolled back, told).
    bool Excedida(DB_Dll& db);
    // Inside the batch's transaction, before it writes: true when another
    // workstation closed, annulled, finalized or blocked one of the report's
    // orders (or removed it) since it was loaded (rolled back, told).
    bool NoPendiente(DB_Dll& db);
    // Inside the batch's transaction, before it writes: true when the order lines a collector
    // import placed its counts on are no longer as it found them (another report received them,
    // or they left the collector), or could not be read again (rolled back, told). Their read holds
    // them until the COMMIT.
    bool CambiadasTrasImportar(DB_Dll& db);
    // Rolls the batch back and tells why the report was refused; true.
    bool Rechaza(DB_Dll& db, const QString& mensaje);
    void Central(const QString& lote);
    // The central batch's failed-script row in the local AUX_ERR, for a later replay; where that
    // row could not be written, the batch goes whole to DVERR.LOG. Empty when kept in AUX_ERR,
    // else what the operator must read of where it is.
    QString GuardaParaReenviar(const QString& lote, long long nativo, const QString& descripcion);
    // After a COMMIT whose answer was lost: says so, reconnects, looks whether this attempt's
    // row was stored and tells the operator which (found: it counts as saved). Without the row,
    // or without a reading, it can only say that the outcome is unknown.
    Desenlace Verifica(DB_Dll& db, const QString& copia, bool conFila);

    // What writing the attempt's row left.
    enum class Intento {
        Anotado,    // written, as the server counted it (mIdIntento holds its key when the table gives one)
        SinFila,    // refused, or not written as far as the server tells: the transaction goes on
                    // without it (why is in DVERR.LOG)
        Deshecho,   // its refusal ended the transaction or left it unable to commit: rolled back
        Perdido,    // the link was lost with the transaction: rolled back and told, as the batch's
    };
    // Inside the transaction, last, on a server (only there can a COMMIT's answer be lost): the
    // row that tells this attempt from any other stored under the same number. Best effort,
    // behind a savepoint.
    Intento AnotaIntento(DB_Dll& db);
    // Removes that row once the COMMIT is known: a moment's wait at most; its failure is
    // passed over (logged): the row says what it means if it stays.
    void BorraIntento(DB_Dll& db);
    // The condition that finds the attempt's row: by its key (`clave`, a T-SQL expression; empty:
    // none) and its text. The row's read-back in its own batch and the check after a lost COMMIT
    // both use it.
    QString CondicionIntento(const QString& clave) const;
    // That condition with the key the server gave, when it gave one.
    QString DondeIntento() const;

    ContextoRecepcion& c;
    bool mEnCurso = false;
    QString mLote;
    QList<QPair<qsizetype, qsizetype>> mPiezas;   // its statements: where each starts in it, and its length
    QString mIdInforme;
    QStringList mOrdenes;   // the orders of the batch
    QString mIntento;   // the description of this attempt's row (unique to it)
    long long mIdIntento = 0;   // its key (ID), 0 when the table gave none
};
