#pragma once
// The reception state of a purchase-order line (column CONTROLADOPOR of
// C_MV_CPTEINSUMOS): empty (pending), "EN COLECTORA|branch-letter|depot"
// (exported to the handheld collector) or "RECEPCIONADO|SsssNnnnnnnnL"
// (covered by a posted receiving report). Writers and readers of the state
// build and parse it only here.
#include "collector/SesionColector.h"
#include "platform/ErrVB.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class EstadoLineaOC {
public:
    static QString PrefijoColectora();     // "EN COLECTORA|"
    static QString PrefijoRecepcionado();  // "RECEPCIONADO|"

    // The line is held in the collector: its state begins "EN COLECTORA",
    // letter case ignored. Null counts as pending.
    static bool EnColectora(const QVariant& ControladoPor);
    // An order is held in the collector when any of its lines is.
    static bool AlgunaEnColectora(const QList<QVariant>& Estados);

    // "EN COLECTORA|" + branch + "-" + letter + "|" + depot, as given.
    static QString TextoEnColectora(const QString& Sucursal, const QString& Letra, const QString& Deposito);
    // "RECEPCIONADO|" + branch + number + letter, as given.
    static QString TextoRecepcionado(const QString& Sucursal, const QString& Numero, const QString& Letra);
    // The depot of a collector state: the text after its last "|" (the whole
    // text when it holds none).
    static QString DepositoDe(const QVariant& ControladoPor);

    // The same test in SQL, on the column CONTROLADOPOR (true only for a held
    // line; a Null state is not held).
    static QString CondicionEnColectora();

    // The command that takes an order out of the collector: every line the
    // state test sees held goes back to pending; a received line keeps its
    // link to the report.
    static QString SentenciaLiberacion(const QString& IdOrden);
    // How many of the order's lines the release is to clear (the same lines as its command).
    static QString SentenciaRetenidas(const QString& IdOrden);

    // What one release did. The release is one transaction: the lines held are counted, cleared
    // and counted again; committed only when none is left held, otherwise rolled back whole.
    struct Liberacion {
        // A COMMIT whose answer was lost (`DB_Dll::ConfirmacionIncierta`) may have run: the order's
        // held lines are read again on the connection's new session, and that decides.
        enum class Confirmacion : unsigned char {
            Respondida,   // the COMMIT answered, or was never sent
            Hecha,        // answer lost; read again: none of its lines held
            NoHecha,      // answer lost; read again: lines still held (`quedan`)
            Desconocida,  // answer lost, and the lines could not be read again
        };
        qint64 retenidas = 0;   // held before
        qint64 quedan = 0;      // still held after the command, without an error: the database did not
                                // take the release (a trigger that ignores it); rolled back. After a lost
                                // answer: held when read again
        std::optional<ErrVB> fallo;   // the database's error (`EnBloqueo()`: left at the lock's box); none
                                      // once a lost answer was read again as released
        Confirmacion confirmacion = Confirmacion::Respondida;
        // Why the COMMIT's answer was lost (`confirmacion` other than Respondida): the link, or
        // the server's time-out.
        SesionColector::SinRespuesta sinRespuesta;
        bool liberada() const { return !fallo && quedan == 0 && retenidas > 0; }
        bool noTomada() const { return !fallo && quedan > 0; }
        // Neither released nor known not to be: nothing may be said of it but that.
        bool desconocida() const { return confirmacion == Confirmacion::Desconocida; }
        // Read again after a lost answer with only some of the lines it held still held: the order
        // is neither out of the collector nor whole in it.
        bool aMedias() const { return confirmacion == Confirmacion::NoHecha && quedan > 0 && quedan < retenidas; }
    };
    // Runs it on the main database, the lock's box offering Reintentar (each attempt a transaction
    // of its own). A COMMIT whose answer was lost is told as of unknown outcome and then read again
    // (`SesionColector::Verifica`, the lines counted by the release's own count); no other box.
    static Liberacion Quita(const QString& IdOrden);
    // Why the database did not take it, for the operator ("" when it did); with how many of its
    // lines it left held when only some (as read in its transaction, or read again after a lost
    // answer).
    static QString Motivo(const Liberacion& l);

    // Quita, and the box of a failure: true once the order is out of the collector. The database
    // held by another program offers the lock's box (Reintentar runs it again); any other failure,
    // a release the database skipped without an error included, is told ("No se pudo quitar la OC
    // … del colector."). False when the order stays held or its state is not known: never told as
    // released. A lost answer read again as released is told so, and true.
    static bool Libera(const QString& IdOrden);
};
