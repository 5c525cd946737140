#pragma once
// Sends the orders loaded in the reception window to the handheld collector:
// writes "OCCABE.DAT" and "OCDETA.DAT" into the folder the operator picks,
// with the tie of their rows to the order lines beside them
// (`AtaduraColector`), marks the exported order lines
// "EN COLECTORA|<branch>-<letter>|<depot>" in one transaction and resets the
// window.
//
// The two files are put in place as one pair with their tie (`ParColector`): a pair that
// could not be put in place whole marks nothing and leaves the folder as it
// was; the earlier pair is given up only once the lines are marked, and a
// marking that fails puts it back. A detail file the import would refuse as too large is not written.
// One export runs at a time in the program, and one at a time in a folder
// (`BloqueoColector`), from its files to its marking: another that finds the
// folder held waits a moment, then says so and marks nothing.
#include "collector/AtaduraColector.h"
#include "collector/SesionColector.h"
#include "platform/ErrVB.h"
#include "posting/LineasCargadas.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class BloqueoColector;
class ParColector;
class Frm_Velmora;

class ExportacionColector {
public:
    explicit ExportacionColector(Frm_Velmora& ventana) : w(ventana) {}

    // The whole command, from the confirmation to the reset of the window.
    void Ejecuta();

    // The supplier each order's lines were loaded of (by the order as
    // written; blank or absent: every line of the order).
    using Cuentas = QHash<QString, QString>;
    // Each order's lines (by the order as written), by the group of order
    // lines each detail line stands for (`ScriptRecepcion::ClaveLineaOrden`), in line order.
    using Atadas = QHash<QString, QHash<QString, QList<AtaduraColector::Linea>>>;

    // What the window's lists and grid give the two files and the marking.
    struct Contenido {
        QStringList cabecera;      // lines of "OCCABE.DAT"
        QStringList detalle;       // lines of "OCDETA.DAT"
        QStringList sentencias;    // one marking statement per detail line
        QStringList codigosLargos; // "order: code" of codes the collector cannot carry back
        QStringList acortadas;     // "order: code" of lines with a shortened quantity
        QList<std::pair<QString, QString>> lineas;   // order and article key of each line marked, once
        // Each detail line written: its order and the group of order lines
        // it was loaded from (`ScriptRecepcion::ClaveLineaOrden`; empty when
        // not known).
        QList<std::pair<QString, QString>> escritas;
        // The order lines each order with a line written stood for at the
        // detail's load (`LineasCargadas`, by the order as written); an order
        // whose lines the load did not read whole is not here.
        QHash<QString, LineasCargadas::Grupos> cargadas;
        // The supplier the load read each order's lines of: the marking and its checks select the same lines.
        Cuentas cuentas;
        // The lines of each order with a line written, read before the files
        // are written (`LeeAtadas`): the tie records them, and the marking's
        // transaction finds them the same or marks nothing.
        Atadas atadas;
        // The orders with a line written, in the order first written: the
        // orders whose lines the tie reads, before the files and in the marking.
        QStringList Ordenes() const;
    };
    Contenido Arma() const;

    // The cells of one article row of the per-order grid the detail line is written from.
    struct Celdas {
        QString descripcion, codigo, pedido, cantUdVta;
    };
    // The detail line the export writes for an article row of order `Orden`
    // under the letter box `Letra` and the header's depot `Deposito`, the
    // article's bar codes `Dun` and `Barra`: what the import tells rows apart
    // by when it has no tie (the line a row loaded today would be written as).
    static QString LineaDe(const QString& Orden, const QString& Letra, const QString& Deposito, const QString& Dun,
                           const QString& Barra, const Celdas& Fila, bool* PedidoAcortado = nullptr,
                           bool* UdsAcortadas = nullptr);

    // The marking text of the window's boxes.
    QString Marca() const;

    // The folder of a name chosen in the file dialog (the suite's "\" accepted).
    static QString Carpeta(const QString& ArchivoElegido);

    static bool EnCurso();

    // What an export's mark in the folder says it marks: the marking text,
    // its lines and the supplier of each order's; `Previas`: every one of
    // them held that text already.
    static QByteArray Registro(const QString& Marca, const QList<std::pair<QString, QString>>& Lineas,
                               const Cuentas& DeOrden, bool Previas);
    // Whether every line holds the marking text (nullopt: it could not be read,
    // `Fallo` the read's error).
    static std::optional<bool> Marcadas(const QString& Marca, const QList<std::pair<QString, QString>>& Lineas,
                                        const Cuentas& DeOrden, std::optional<ErrVB>* Fallo = nullptr);
    // The orders some of whose lines do not hold the marking text (nullopt:
    // it could not be read, `Fallo` the read's error: `EnBloqueo()` when it was
    // left at the lock's box). `Reconecta`: a lost link is recovered and the
    // read made again (never inside a transaction).
    static std::optional<QStringList> SinMarcar(const QString& Marca, const QList<std::pair<QString, QString>>& Lineas,
                                                const Cuentas& DeOrden, bool Reconecta,
                                                std::optional<ErrVB>* Fallo = nullptr);
    // The lines of these orders the detail's load reads (the same read,
    // `CargaOrdenesDetalle::LecturaLineas`, of each order's supplier), by
    // order, grouped as the load groups them (`LineasCargadas`), and how many
    // of each order's groups hold `Marca` (by order and group key). Read on
    // the marking's own session (never reconnecting); an error thrown as `ErrVB`.
    struct Leidas {
        LineasCargadas lineas;
        QHash<QString, QHash<QString, qint64>> marcadas;
    };
    static Leidas Lee(const QStringList& Ordenes, const Cuentas& DeOrden, const QString& Marca);
    // Inside the marking's transaction: the orders some of whose exported
    // lines the database left unmarked, those whose lines are no longer the
    // ones the grid was loaded from or the tie records (another workstation
    // changed, removed or added some since the detail's load), and those
    // whose lines the load did not read whole. nullopt: they could not be
    // read (`Error` tells why).
    struct Cotejo {
        QStringList sinMarcar;
        QStringList cambiadas;
        QStringList incompletas;
    };
    static std::optional<Cotejo> Coteja(const Contenido& C, const QString& Marca, QString* Error = nullptr);
    // The lines of these orders, of the supplier each was read of, with
    // their ID, article, supplier and ordered and received quantities, by
    // the group each detail line stands for: what the tie records, read once
    // before the files are written and again inside the marking's
    // transaction (`Reconecta` false there), where the two must agree. An
    // error thrown as `ErrVB`.
    static Atadas LeeAtadas(const QStringList& Ordenes, const Cuentas& DeOrden, bool Reconecta);
    // The tie of the rows written to the lines they stand for
    // (`AtaduraColector`), of the export `Exportacion` and the header `Cabecera`.
    static QByteArray Atadura(const Contenido& C, const QByteArray& Cabecera, const QString& Exportacion);
    // A stopped export judged by this database: its lines marked by it. One
    // whose lines held the text before it ran is undone (nothing tells).
    static std::optional<bool> Juzga(const QByteArray& Registro);

    // Called with the files in place and the folder still held, right before
    // the lines are marked (tests and the test workstation look there).
    static inline std::function<void()> AntesDeMarcar;
    // Called inside the marking's transaction, its lines counted and the
    // folder checked, right before its COMMIT (tests).
    static inline std::function<void()> AntesDeConfirmar;

private:
    // Why the files cannot be written: one would be larger than the import
    // reads. Empty when both fit.
    static QString Excede(const QString& carpeta, const Contenido& c, const QByteArray& cabecera,
                          const QByteArray& detalle);
    // Puts both files and their tie in place, the folder held (`bloqueo`,
    // still held when it answers true); false (after the operator's answer)
    // when they could not be.
    bool Escribe(const QString& carpeta, const Contenido& c, const QByteArray& cabecera, const QByteArray& detalle,
                 const QByteArray& registro, std::unique_ptr<BloqueoColector>& bloqueo,
                 std::unique_ptr<ParColector>& par) const;
    // How the marking's transaction ended.
    struct Marcado {
        enum class Fin {
            Hecho,      // committed
            Fallido,    // rolled back: the database refused it or did not mark every line (noted)
            Ajena,      // rolled back: another program holds the folder
            Cambiada,   // rolled back: the pair's names no longer hold this export's files
            Incierto,   // the link was lost at the COMMIT itself, which the server may have run (not noted)
        };
        Fin fin = Fin::Fallido;
        QString descripcion;   // Fallido, Incierto: the database's words
        SesionColector::SinRespuesta sinRespuesta;   // Incierto: the link, or the server's time-out
    };
    // The folder still held and the pair's names holding this export's files
    // (Hecho), or which of them is no longer so.
    static Marcado::Fin Revisa(BloqueoColector& bloqueo, ParColector& par);
    // Marks the lines in one transaction; inside it, before the COMMIT, it
    // counts the lines marked and checks the hold and the files.
    Marcado Marcar(const Contenido& c, const QString& marca, BloqueoColector& bloqueo, ParColector& par) const;
    // Once its lines are marked, the pair's names hold no longer this
    // export's files: says so, names the orders that stay held and offers to
    // release them.
    void Perdida(const Contenido& c, const QString& estado) const;
    // A marking that did not take: noted in the failed-script table.
    void AnotaFalla(const QStringList& sentencias, const QString& descripcion) const;
    void Advierte(const Contenido& c) const;

    Frm_Velmora& w;
};
