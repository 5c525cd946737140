#pragma once
// One run of a collector command on the reception window: the command
// buttons' frame stays disabled and the command marked as running from the
// start to every way out. The wait pointer is the door's (`Accion`): over the
// windows whose input waits while the command serves the loop, never over its
// notice or its boxes.
#include "platform/AvisoError.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class AdoRecordset;
class Frm_Velmora;

class SesionColector {
public:
    SesionColector(Frm_Velmora& ventana, bool& enCurso);
    ~SesionColector();
    SesionColector(const SesionColector&) = delete;
    SesionColector& operator=(const SesionColector&) = delete;

    // A list for a message box: one item a line, the first 15 and how many more.
    static QString Lista(const QStringList& items);

    // Opens a read of a collector command on the main connection. A failure
    // throws the read's own error, for the command's one box (retry, ignore or
    // abort) to show and to name: the data access's own box would be a second
    // one, whose answer the command never sees, and would leave the record set
    // closed. A lost connection is recovered and the read made again, a
    // bounded number of times in a row (`DB_Dll::ReconexionesSeguidas`: a
    // server that drops every new session ends in the box); never when
    // `Reconecta` is false (a read inside a transaction, which the new session
    // would not hold).
    static void Abre(const QString& sql, AdoRecordset& rs, bool Reconecta = true);

    // Why a collector command's COMMIT left no answer (`DB_Dll::ConfirmacionSinRespuesta`): the
    // link was lost at it, or the server did not answer within the command's time-out (`segundos`)
    // and the session may well have stayed. Either way the COMMIT may have run; the words differ.
    struct SinRespuesta {
        AvisoError::Motivo motivo = AvisoError::Motivo::EnlacePerdido;
        int segundos = 0;
        // Of the main connection's COMMIT that just failed; none when it failed otherwise.
        static std::optional<SinRespuesta> DeLaConfirmacion();
        // As a sentence goes on: "la comunicación con el servidor se perdió al confirmar <Que>",
        // or "se agotó el tiempo de espera (30 s) al confirmar <Que>".
        QString AlConfirmar(const QString& Que) const;
        // The box before the check: what was lost while confirming `Que`, and that `NoSeSabe`
        // ("si quedó fuera de él") is not known.
        QString Aviso(const QString& Que, const QString& NoSeSabe) const;
    };

    // What the check after a lost answer found.
    struct Verificacion {
        std::optional<bool> hecha;   // none: it could not be read
        // Why not, by the typed reason of the read's failure (`EnlacePerdido` too when no session
        // could be opened again), with the read's command time-out and the error as the data
        // layer reported it (its own words and codes).
        AvisoError::Motivo porQue = AvisoError::Motivo::Desconocido;
        int segundos = 0;
        QString detalle;
        // Why it could not be read, in words, for DVERR.LOG.
        QString PorQue() const;
    };
    // A COMMIT of a collector command whose answer was lost (`DB_Dll::ConfirmacionIncierta`) may
    // have run: the operator is told it is not known (`Aviso`: what was being confirmed and what is
    // not known), and at his Aceptar the connection is opened again (`DB_Dll::RecuperaConexion`)
    // and `Lee` reads what the database holds now, through `Abre` (a lost link recovered,
    // bounded). No `hecha`: it could not be read (no connection, `Lee` returned none, or threw).
    static Verificacion Verifica(const QString& Aviso, const std::function<std::optional<bool>()>& Lee);

private:
    Frm_Velmora& w;
    bool& mEnCurso;
};
