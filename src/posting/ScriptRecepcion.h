#pragma once
// Builds the body of a receiving report's posting batch: walks the per-order
// grid, copies each order's article lines into the hidden stock grid, lets
// the stock engine turn them into statements (nothing is run) and adds the
// order's own statements: reception depot, reception date, line state and
// the order's concept on its stock rows. Notes the orders received short.
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class AdoRecordset;
struct ContextoRecepcion;

class ScriptRecepcion {
public:
    explicit ScriptRecepcion(ContextoRecepcion& ctx) : c(ctx) {}

    // False when the stock engine refused an order (mError set, already told).
    bool ArmaScriptRecepcion();

    // The results of the walk.
    QStringList Sentencias;    // in the order they must run (empty when written to Destino)
    // When set, each statement is written straight after Destino's text,
    // following a "\r", as joining Sentencias would, and where it starts and
    // its length are added to DestinoPiezas: a report of thousands of rows is
    // then held once.
    QString* Destino = nullptr;
    QList<QPair<qsizetype, qsizetype>>* DestinoPiezas = nullptr;
    QStringList OrdenesCortas; // "0"/"1" + order id
    bool Faltante = false;
    // The stock engine wrote a statement for some order (a stock movement).
    bool Movimientos = false;

    // The report's 13-character id from the header boxes.
    QString IdInforme() const;

    static bool ExisteOrdenEnLista(const QStringList& Lista, const QString& IdOrden);
    // The order's own concept as stored ("" when it has none).
    static QString ConceptoDeOrden(const QString& IdOrden);

    // The date of the header as the server's date literal ("NULL" when it is not a date).
    static QString LiteralFecha(const QString& fecha);

    // The key the detail loader groups an order's lines by (article,
    // description, unit, serial, lot, base unit, equivalence), read from the
    // current row of a recordset holding those fields; compared as the
    // database compares them (letter case and trailing blanks ignored).
    static QString ClaveLineaOrden(const AdoRecordset& rs);
    // The key of a posted line among its order's lines when the loader did not
    // record one: article, description, unit and base unit, trimmed, upper-cased.
    static QString ClaveLinea(const QString& articulo, const QString& descripcion, const QString& unidad,
                              const QString& unidadBase);

    // The orders walked, in walk order.
    QStringList Ordenes;

private:
    struct Importes {
        double importe = 0;
        double impuestos = 0;
        double sinIvaPorCantidad = 0;
        double costoPorCantidad = 0;
        double cantidad = 0;
        double sinIvaUltimo = 0;
        double costoUltimo = 0;
        int lineas = 0;
    };

    // An order's supplier account and concept, read for all the report's orders at once.
    struct DatosOrden {
        QString cuenta;     // the supplier's account, as stored
        QString concepto;   // COMENTARIOS, as stored
    };
    // The orders of the per-order grid, each once, in walk order.
    QStringList OrdenesDeLaGrilla() const;
    // An order id as the reads key it (trimmed, upper-cased).
    static QString ClaveOrden(const QString& id);
    static QHash<QString, DatosOrden> LeeOrdenes(const QStringList& ids);

    void Agrega(const QString& sentencia);
    void SentenciaDeposito();
    void CopiaFilaAStock(int fila);
    bool GrabaOrden();
    void LayoutStock();
    void CargaLineasOrden();
    QString UnidadBase(const QString& codigo);

    ContextoRecepcion& c;
    QString mOrden;
    QString mTcOrden;
    QString mComplemento;
    QString mIdInforme;
    QString mDeposito;
    QHash<QString, Importes> mLineas;       // the current order's lines by article, description and units
    QHash<QString, Importes> mGrupos;       // the same lines by the loader's group key
    // The current order's lines held in the collector, and the lines its rows
    // received (by group key, or by article, description and units for a row
    // the loader did not record): a save takes out of the collector only the
    // lines it received, the others stay to be imported.
    struct LineaRetenida {
        QString id;
        QString grupo;
        QString clave;
    };
    QList<LineaRetenida> mRetenidas;
    QSet<QString> mGruposRecibidos;
    QSet<QString> mClavesRecibidas;
    QHash<QString, QString> mUnidadesBase;  // article base units met in this walk
    QHash<QString, DatosOrden> mDatosOrdenes;  // by ClaveOrden
};
