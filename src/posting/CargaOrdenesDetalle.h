#pragma once
// Loads the purchase orders ticked in the order list into the per-order and
// the consolidated detail grids: order header, article lines (with their
// flags, pending quantity and unit equivalence), task lines and observations.
#include "platform/Moneda.h"
#include "posting/IndiceConsolidado.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

class AdoRecordset;
struct ContextoRecepcion;

class CargaOrdenesDetalle {
public:
    explicit CargaOrdenesDetalle(ContextoRecepcion& ctx) : c(ctx) {}

    // Loads the ticked orders. False when none was ticked (after its message)
    // or the load did not finish (the operator left it at a box, the lock's
    // included): nothing of what it read may then be posted, and the caller
    // lays the grids out again. The grids must be laid out before.
    bool CargaDetalleOC();

    // The supplier filter of the statements (" AND CUENTA = '…' " or ""),
    // of the supplier box's text now.
    QString FiltroProveedor() const;
    // The supplier filter of an account as typed in the supplier box: none
    // when it is blank.
    static QString FiltroCuenta(const QString& Cuenta);
    // Which lines of an order the load reads: the order's article lines of
    // the supplier `Cuenta` (all of them when blank), as
    // "TC = 'OC' AND IDCOMPROBANTE = '…' " and the supplier filter. Whatever
    // must stand for what the load read (the collector's marking and its
    // checks) selects the lines by it.
    static QString CondicionLineas(const QString& IdOrden, const QString& Cuenta);
    // The grouped read of an order's lines the load makes its article rows
    // from (`CondicionLineas`, `AgrupaYOrdenaFilas`): the row's columns,
    // IMPORTE, CANTIDAD, RECEPCIONADO and LINEAS, then `Columnas` (", …").
    // `SinEsperar`: read past other sessions' locks (the load's with(nolock));
    // a check inside a transaction reads without it.
    static QString LecturaLineas(const QString& IdOrden, const QString& Cuenta, const QString& Columnas = QString(),
                                 bool SinEsperar = true);

    // How an order's lines make its article rows and in which order the rows
    // come: " GROUP BY" the row's columns " ORDER BY" the description, then
    // those columns, so that rows tied on the description come back in one
    // order whatever plan the database picks.
    static QString AgrupaYOrdenaFilas();

    // The "Pedido" of an article row: what its lines still expect (ordered
    // less received), never below 0. A weighed article sold in another unit
    // shows its unit's sums instead.
    static Moneda Pendiente(const Moneda& Cantidad, const Moneda& Recibido);
    // The two reads of that "Pedido" of a weighed article `Articulo25` in the
    // unit `Unidad4` (padded codes): ordered of the order's lines (`CondicionLineas`,
    // the supplier filter `Filtro` as `FiltroCuenta` gives it) in column
    // "Pedidos", and received of it in that unit in column "Recibido". The
    // collector import tells the row the export wrote by the same figure.
    static QString LecturaPedidosPesable(const QString& IdOrden, const QString& Filtro, const QString& Articulo25,
                                         const QString& Unidad4);
    static QString LecturaRecibidoPesable(const QString& IdOrden, const QString& Articulo25, const QString& Unidad4);

private:
    // One order's passes; false: the operator left the load.
    bool PasoDetalle(const QString& idOrden, const QString& cuenta);
    bool PasoConsolidado(const QString& idOrden, const QString& filtro);
    void FilaArticulo(AdoRecordset& rs, const QString& idOrden, const QString& filtro);
    // Runs one step under the load's error protocol; false: leave the load.
    bool Paso(const std::function<void()>& paso);
    // Opens one read of the load as a step of its own: Reintentar reads it
    // again; `leida` false when the operator went past it (no rows from it).
    bool Lee(const QString& sql, AdoRecordset& rs, bool& leida);
    // Reads `sql` through Lee and hands each row to `fila` within one step;
    // `fila` false, or the operator leaving, ends the load (false). `entera`:
    // every row was handed (none left after a failure the operator went past).
    bool Recorre(const QString& sql, bool& leida, const std::function<bool(AdoRecordset&)>& fila,
                 bool* entera = nullptr);
    // The key of an order line in the consolidated grid: code, description
    // and unit, as the consolidated read groups them.
    static QString ClaveConsolidada(const AdoRecordset& rs);

    ContextoRecepcion& c;
    // What the detail pass of the current order left out of the per-order grid.
    struct Omisiones {
        bool articulos = false;       // reads the operator went past
        bool tareas = false;
        bool observaciones = false;
        QHash<QString, Moneda> pendientes;   // lines left out: ordered less received, by key
        QSet<QString> cargadas;              // keys with a line in the grid
    };
    Omisiones mOmitidas;
    IndiceConsolidado mIndice;   // the consolidated grid's rows, for one load
    // Unit equivalences already looked up in this load, by article, unit and
    // base unit: every order that carries the article asks the same.
    struct Equivalencia {
        bool tiene = false;
        QString operador;
        double coeficiente = 0;
    };
    struct ClaveEquivalencia {
        ClaveEquivalencia(const QString& a, const QString& u, const QString& b)
            : articulo(a), unidad(u), base(b), hash(qHashMulti(0, a, u, b))
        {
        }
        bool operator==(const ClaveEquivalencia& o) const
        {
            return hash == o.hash && articulo == o.articulo && unidad == o.unidad && base == o.base;
        }
        friend size_t qHash(const ClaveEquivalencia& c, size_t seed) { return c.hash ^ seed; }
        QString articulo, unidad, base;
        size_t hash;   // worked out once: the table grows through the load
    };
    QHash<ClaveEquivalencia, Equivalencia> mEquivalencias;
};
