#pragma once
// The embedded suite database: a SQLite file created from the schema and demo
// scripts that travel as resources (":/db/schema.sql", ":/db/demo.sql").
// Every connection opened here has the Spanish collation and LIKE registered.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class BaseEmbebida
{
public:
    // File name of the embedded database inside the program folder.
    static constexpr const char* ArchivoPorDefecto = "velmora.db";

    // Creates a new database file at `ruta` with the schema and, when `demo`,
    // the demo data, all in one transaction. An existing file is never
    // overwritten. On failure the half-made file is removed and `error` tells why.
    static bool Crea(const QString& ruta, bool demo, QString* error = nullptr);

    static bool Existe(const QString& ruta);

    // Opens `ruta` (which must exist) under the connection name `nombre`
    // (a unique one is made up when empty) and registers the collation.
    // The result is invalid/closed on failure, with `error` filled in.
    static QSqlDatabase Abre(const QString& ruta, const QString& nombre = QString(), QString* error = nullptr);
    // Closes and removes a connection opened by Abre.
    static void Cierra(const QString& nombre);

    // Runs a whole script (statements ending in ";", triggers included) on an
    // open SQLite connection, stopping at the first failure.
    static bool EjecutaScript(const QSqlDatabase& db, const QString& script, QString* error = nullptr);

    // Splits a script into complete statements (quoted texts, comments and
    // BEGIN ... END bodies of triggers kept whole), for callers that run them one by one.
    static QStringList Sentencias(const QString& script);

    // Text of one of the bundled scripts: "schema.sql" or "demo.sql".
    static QString Script(const QString& nombre, QString* error = nullptr);
};
