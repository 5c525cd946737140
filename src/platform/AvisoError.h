#pragma once
// What the operator reads of a driver's or a database's failure: what happened and what to
// do, in Spanish, chosen by the typed reason (SQLState, the server's native number, SQLite's
// result code), never by the driver's words. Those words go to DVERR.LOG, where support
// reads them.
#include <QString>

struct AdoError;

class AvisoError {
public:
    enum class Motivo {
        EnlacePerdido,     // the link to the server was lost
        TiempoAgotado,     // the server did not answer within the command's time-out
        EsperaDeBloqueo,   // 1222: rows another session holds were not let go in time
        Interbloqueo,      // 1205: chosen as the deadlock's victim
        Duplicado,         // 2627, 2601
        Restriccion,       // 547 and other constraints
        FaltaDato,         // 515
        TextoLargo,        // 8152
        SinPermiso,        // 229, 230, 262, 297
        IngresoRechazado,  // 18456 and other refused logins
        DiscoLleno,        // SQLITE_FULL; 1105, 9002 on a server
        FallaDeDisco,      // SQLITE_IOERR
        BaseDanada,        // SQLITE_CORRUPT, SQLITE_NOTADB
        BaseBloqueada,     // SQLITE_BUSY, SQLITE_LOCKED
        SinMemoria,        // SQLITE_NOMEM; 701 on a server
        ConsultaNoValida,  // a name, column or syntax the database does not know
        SinTransaccion,    // 3903: a ROLLBACK that found no transaction open, ended on the server already
                           // (after a COMMIT that timed out, say, and the layer's own rollback)
        TerminadaEnTrigger,  // 3609: a trigger of the database ended the transaction (its ROLLBACK)
                             // and the batch with it: nothing of it was stored
        Desconocido,
    };

    static Motivo DeServidor(const QString& SQLState, int Nativo);
    static Motivo DeSqlite(int Codigo);
    // The sentence the operator reads. `Segundos`: the command's time-out, for TiempoAgotado;
    // `Objeto`: the table, view, column or function a ConsultaNoValida names (a name, not words).
    static QString Texto(Motivo M, int Segundos = 0, const QString& Objeto = QString());
    // Appends the error's `Detalle` with its codes, beside what the operator reads of it, to
    // DVERR.LOG of the program folder. Never raises.
    static void Anota(const AdoError& Error);
};
