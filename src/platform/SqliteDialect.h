#pragma once
// Translates the SQL Server text the program writes into statements SQLite runs.
// Works on tokens (quoted texts, quoted identifiers and comments are never touched),
// splits a batch into statements the way the server reads it, and turns the batch's
// transaction statements and IF guards into steps the connection runs itself.
#include "platform/RegistroSentencias.h"

#include <QList>
#include <QString>

class SqliteDialect {
public:
    struct Sentencia {
        enum Tipo {
            Sql,        // `sql` is one SQLite statement
            Inicio,     // BEGIN TRAN[SACTION]
            Confirma,   // COMMIT [TRAN[SACTION]]
            Deshace,    // ROLLBACK [TRAN[SACTION]]
            Si,         // IF: `sql` answers 1 or 0; then `entonces`, else `sino`
            Bloque,     // BEGIN … END: `entonces` in order
        };
        Tipo tipo = Sql;
        QString sql;
        QString original;   // the statement as the program wrote it, for messages
        QList<Sentencia> entonces;
        QList<Sentencia> sino;
    };

    struct Resultado {
        QList<Sentencia> sentencias;
        QString error;              // empty when the whole text was translated
        QString sentenciaConError;  // the statement that could not be translated
        bool ok() const { return error.isEmpty(); }
    };

    // conColacion: function results that are texts get the Spanish collation, so
    // that comparing them behaves like comparing the columns they come from.
    // conFunciones: the connection has the layer's own functions registered
    // (FuncionesSqlite); without them constructs that need one are refused.
    explicit SqliteDialect(bool conColacion = true, bool conFunciones = true);

    // A whole batch: statements separated by ";" or simply following each other.
    Resultado TraduceLote(const QString& texto) const;

    // One statement (or a batch of plain statements joined by "; "); on failure returns
    // an empty text and fills `error`.
    QString Traduce(const QString& sentencia, QString* error = nullptr) const;

    // Adds ", rowid AS "<nombre>"" to the select list of a single-table query so rows
    // can be written back; empty when the query is not one (joins, grouping, unions…).
    // `tabla` receives the whole table name ("Base.dbo.T"), each part without brackets.
    static QString AgregaRowid(const QString& sqlite, const QString& nombre, QString* tabla);

    // The text given is SQL Server's: SQLite's own functions (ifnull, substr, length,
    // datetime…), its logical constants (`= true`) and ADD COLUMN are refused, so a
    // statement that would only run here fails where it is written. While one of these
    // lives on this thread they pass as written, and nothing is recorded: for a test's
    // fixture that builds or fills a database in SQLite's dialect on purpose.
    class AdmiteSqlite {
    public:
        AdmiteSqlite();
        ~AdmiteSqlite();
        AdmiteSqlite(const AdmiteSqlite&) = delete;
        AdmiteSqlite& operator=(const AdmiteSqlite&) = delete;
        // One lives on this thread: what is translated now is not kept for later texts.
        static bool Vigente();

    private:
        RegistroSentencias::Pausa mPausa;
    };

private:
    bool mColacion;
    bool mFunciones;
};
