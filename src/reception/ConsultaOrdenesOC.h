#pragma once
// The statements behind the order lists of the reception window: candidate
// purchase orders in each selection mode, their lines, the orders behind a
// stored receiving report and the orders that may sit in the collector; and
// the pending test over an order's lines. Every value typed by the operator
// or read from the database enters the text as a quoted literal.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class AdoRecordset;

class ConsultaOrdenesOC {
public:
    enum class Modo { SucursalLetra, Proveedor, UnaOrden, UnaOrdenProveedor };

    struct Filtro {
        QString Proveedor;        // the header's supplier code, as typed
        QString IdOrden;          // one order (13 characters) or empty
        QString Sucursal;         // text of the branch combo
        QString Letra;            // text of the letter combo
        bool FiltrarDeposito = false;
        QString Deposito;         // the header depot as typed
        QDateTime FechaServidor;  // the server's current date and time
    };

    static Modo ModoDe(const Filtro& f);
    // Candidate orders of a pending-order load: open, unexpired, not closed,
    // blocked or finished; at most 100 in the supplier modes.
    static QString SentenciaCandidatas(const Filtro& f);
    // What the pending test reads of the lines of every candidate order, in
    // one statement; empty when the mode lists few orders (at most 100), whose
    // lines are read order by order.
    static QString SentenciaLineasDeCandidatas(const Filtro& f);
    // All lines of one voucher.
    static QString SentenciaLineas(const QString& TC, const QString& IdComprobante, bool SinBloqueo = true);
    // The first rows of a stored receiving report (one per source order).
    static QString SentenciaOrdenesDeInforme(const QString& IdInforme);
    // The suppliers a stored receiving report's rows name.
    static QString SentenciaProveedoresDeInforme(const QString& IdInforme);
    // One purchase order by its id, whatever its state.
    static QString SentenciaOrden(const QString& IdOrden);
    // Orders of a branch and letter that may be held in the collector: not
    // closed, blocked or finished, no date condition; the columns the list shows.
    static QString SentenciaColectora(const QString& Sucursal, const QString& Letra, bool FiltrarDeposito,
                                      const QString& Deposito);
    // What the collector list reads of the lines of every order SentenciaColectora reads, in one
    // statement (the columns LineasPorOrden groups).
    static QString SentenciaLineasColectora(const QString& Sucursal, const QString& Letra, bool FiltrarDeposito,
                                            const QString& Deposito);

    // A date as a literal both the server and the embedded database read the same way.
    static QString LiteralFecha(const QDateTime& Fecha);

    // The line is pending: Cantidad minus recepcionado, in fixed point, above 0.
    static bool LineaPendiente(const QVariant& Cantidad, const QVariant& Recepcionado);
    // Walks the lines from the current row until one is pending.
    static bool HayLineaPendiente(AdoRecordset& Lineas);
    // The lines of many orders (IDCOMPROBANTE, CANTIDAD, RECEPCIONADO,
    // CONTROLADOPOR), grouped by order, letter case and blanks around the id
    // aside. Of each order only what the list asks is kept: a hundred
    // thousand orders must not hold their lines.
    struct LineasDeOrden {
        bool enColectora = false;  // some line is held in the collector (EstadoLineaOC::AlgunaEnColectora)
        bool pendiente = false;    // some line is pending
        // One more line of the order: every reading of an order's lines keeps them by this.
        void Suma(const QVariant& Cantidad, const QVariant& Recepcionado, const QVariant& ControladoPor);
    };
    class LineasPorOrden {
    public:
        explicit LineasPorOrden(AdoRecordset& Lineas);
        const LineasDeOrden* Busca(const QString& IdComprobante) const;

    private:
        // A branch holds a hundred thousand orders: ids of 12 digits and a
        // letter are kept as numbers, any other id by its text.
        static bool Numero(const QString& id, qint64& n);
        QHash<qint64, LineasDeOrden> mPorNumero;
        QHash<QString, LineasDeOrden> mPorTexto;
    };
    // What a load keeps of one order's lines (all columns, as SentenciaLineas reads them), from the
    // current row; the recordset is left at its end.
    static LineasDeOrden ResumenDeLineas(AdoRecordset& Lineas);
    // The CONTROLADOPOR of every line, from the current row (the recordset is left at its end).
    static QList<QVariant> EstadosDeLineas(AdoRecordset& Lineas);
};
