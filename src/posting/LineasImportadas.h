#pragma once
// The order lines the collector import placed its counts on, as the import
// found them: for each order, the group (`ScriptRecepcion::ClaveLineaOrden`)
// of each row it placed, with each line's id, state (CONTROLADOPOR) and
// received quantity. Another workstation may import the same folder and save
// first; the save reads those lines again under its lock, by the same read,
// and stores nothing when they are no longer what the import found.
#include "platform/Moneda.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class AdoRecordset;

class LineasImportadas {
public:
    struct Linea {
        std::optional<QString> estado;   // CONTROLADOPOR as stored (Null apart from an empty text)
        Moneda recibido;                 // RECEPCIONADO (Null as 0)
        bool operator==(const Linea&) const = default;
    };
    // A group's lines, by id.
    using Grupo = QMap<QString, Linea>;
    // What one read found: by order (trimmed, in capitals), then by group key.
    using Lectura = QHash<QString, QHash<QString, Grupo>>;

    // The read of every line of `Ordenes`: its id, order, state, received quantity and its
    // group's columns. `Retiene`: inside the save's transaction, holding what it read until the
    // COMMIT on a server (the embedded database's open transaction already holds the file);
    // otherwise without waiting, as the import's other reads.
    static QString Sentencia(const QStringList& Ordenes, bool Retiene);
    // That read for any number of orders: one statement per `PorSentencia` of them, as the other
    // reads of many orders go.
    static QStringList Sentencias(const QStringList& Ordenes, bool Retiene);
    static constexpr int PorSentencia = 400;
    // The rows of that read, to its end (added to `En`).
    static Lectura Lee(AdoRecordset& Rs);
    static void Lee(AdoRecordset& Rs, Lectura& En);

    // Nothing placed by an import.
    void Vacia() { mVistas.clear(); mOrdenes.clear(); }
    // A row took a count (or was placed for typing by hand) on the group `Grupo` of `Orden`,
    // whose lines the import read as `Leidas` holds them.
    void Anota(const QString& Orden, const QString& Grupo, const Lectura& Leidas);
    // The orders of the rows noted, each once, in the order first noted.
    const QStringList& Ordenes() const { return mOrdenes; }

    // What became of an order's noted lines since the import.
    enum class Cambio {
        Ninguno,     // each group's lines as the import found them, held in the collector
        Recibidas,   // a line of them received, or marked received, since
        Cambiadas,   // taken out of the collector otherwise (released, exported again), a line removed
                     // or added to one of its groups
    };
    // `Ahora`: the same read, made again.
    Cambio Compara(const QString& Orden, const Lectura& Ahora) const;

private:
    static QString Clave(const QString& Orden);
    Lectura mVistas;      // only the groups noted
    QStringList mOrdenes;
};
