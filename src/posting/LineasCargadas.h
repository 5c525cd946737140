#pragma once
// The order lines the per-order grid stands for, as the detail's load read
// them: for each order, its groups of lines (`ScriptRecepcion::ClaveLineaOrden`,
// the grid's article rows) with how many lines each held and their ordered
// and received quantities. What later sends those rows elsewhere (the
// collector export) compares the database with this, never with itself.
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

class AdoRecordset;

class LineasCargadas {
public:
    struct Grupo {
        qint64 lineas = 0;
        QString cantidad;       // sum of the ordered quantities (`Suma`)
        QString recepcionado;   // sum of the received ones
        bool operator==(const Grupo&) const = default;
    };
    // An order's groups, by key.
    using Grupos = QHash<QString, Grupo>;

    // Nothing loaded.
    void Vacia() { mOrdenes.clear(); }
    // The load starts reading an order's lines, of the supplier `Cuenta` as
    // typed (blank: every line): what it held of it goes.
    void Empieza(const QString& Orden, const QString& Cuenta = QString());
    // One row of the load's grouped read of the order's lines (the group's
    // columns, LINEAS, CANTIDAD and RECEPCIONADO).
    void Anota(const QString& Orden, const AdoRecordset& Rs);
    // Every line of the order was read (the read neither gone past nor left half-way).
    void Completa(const QString& Orden);
    // The groups of an order whose lines were all read; nullptr otherwise.
    const Grupos* DeOrden(const QString& Orden) const;
    // The supplier the load read an order's lines of (`CargaOrdenesDetalle::CondicionLineas`);
    // nullopt when it did not start reading them.
    std::optional<QString> Cuenta(const QString& Orden) const;

    // A row of a grouped read of order lines, as `Anota` keeps it.
    static Grupo DeFila(const AdoRecordset& Rs);
    // A sum as compared: to 15 significant digits, so that two reads adding
    // the same lines in another order agree (empty: Null).
    static QString Suma(const QVariant& Valor);

private:
    static QString Clave(const QString& Orden);
    struct Orden {
        Grupos grupos;
        QString cuenta;
        bool completa = false;
    };
    QHash<QString, Orden> mOrdenes;
};
