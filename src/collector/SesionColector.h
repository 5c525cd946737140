#pragma once
// One run of a collector command on the reception window: the command
// buttons' frame stays disabled and the command marked as running from the
// start to every way out, and the hourglass shows while it works.
#include <QString>
#include <QStringList>

class AdoRecordset;
class Frm_Velmora;

class SesionColector {
public:
    SesionColector(Frm_Velmora& ventana, bool& enCurso);
    ~SesionColector();
    SesionColector(const SesionColector&) = delete;
    SesionColector& operator=(const SesionColector&) = delete;

    // The hourglass on / back to the default pointer.
    void Ocupado();
    void Libera();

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

private:
    Frm_Velmora& w;
    bool& mEnCurso;
    bool mOcupado = false;
};
