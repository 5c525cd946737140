#pragma once
// What the detail grids hold, and so what "Grabar" would post. Laying the
// grids out empties it (every load starts so; the window's reset and each
// load of the pending-order list do it too); the per-order load fills it with
// the orders ticked for it, the collector import with the lines it places;
// a save that commits marks it stored, one whose outcome could not be learnt
// holds it. Only lines loaded for the orders ticked now, or placed by an
// import, neither stored nor held, are a report.
#include <QString>
#include <QStringList>

class DetalleCargado {
public:
    // Why what the grids hold is not posted; Ninguno: it is.
    enum class Motivo {
        Ninguno,
        SinOrdenes,     // nothing loaded since the grids were laid out
        OtrasOrdenes,   // loaded for other orders than those ticked now
        Grabado,        // stored already (by the save itself, or a report being viewed)
        Incierto,       // a save of it may have been stored: its outcome could not be learnt
    };

    // The grids were laid out: they hold nothing.
    void Vacia();
    // The grids hold the lines of these orders, ticked when they were loaded.
    void CargaOrdenes(const QStringList& ordenes);
    // The grids hold the lines a collector import places (orders of its file, not of the list).
    void CargaColectora();
    // What the grids hold was stored as this report ("000100000002X").
    void Graba(const QString& informe);
    // A save of it as this report may have been stored: it is held, not posted again (under
    // this number or the next) until the grids are laid out or loaded again.
    void Retiene(const QString& informe);

    bool Grabado() const { return mOrigen == Origen::Grabado; }
    bool Retenido() const { return mOrigen == Origen::Retenido; }
    const QString& Informe() const { return mInforme; }

    // Why the grids are not to be posted with `marcadas` ticked now; `viendo`:
    // a stored report is being viewed.
    Motivo NoSeGraba(const QStringList& marcadas, bool viendo) const;
    // The box that tells it, naming the report stored (or viewed).
    static QString Mensaje(Motivo motivo, const QString& informe);
    // After a save of unknown outcome: how to learn it, and how to start over if it was not stored.
    static QString ComoSeguirIncierto(const QString& informe);
    // "0001-00000002-X" of "000100000002X", as the boxes name a report.
    static QString NumeroVisible(const QString& id);
    // What a failed read after a save's COMMIT tells first: the report is stored.
    static QString QuedoGrabado(const QString& informe);
    // And what the window does then: it goes on to a blank report, whatever it could not read for it.
    static QString SigueEnBlanco();

private:
    // The orders as compared: trimmed, upper case, sorted, once each.
    static QStringList Normaliza(const QStringList& ordenes);
    // " 0001-00000002-X" to follow a word in a box; empty for a number not whole.
    static QString NumeroEnTexto(const QString& informe);

    enum class Origen { Nada, Ordenes, Colectora, Grabado, Retenido };
    Origen mOrigen = Origen::Nada;
    QStringList mOrdenes;
    QString mInforme;
};
