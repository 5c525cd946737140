#pragma once
// A record of every statement text the data layer sends, before any translation,
// so the test command can check that all of it is SQL Server's dialect. Switched on
// by VELMORA_REGISTRO_SQL=<folder>: each process appends its distinct texts to
// <folder>/sentencias-<pid>.jsonl, one {"origen", "sql"} object a line. Off, it costs
// one test of a flag.
#include <QString>
#include <QStringList>

namespace RegistroSentencias {

// The record is on, or a Captura lives.
bool activo();
void anota(const QString& sql);
// Who is running now (a test's name), written beside each new text.
void setOrigen(const QString& origen);

// While one lives, nothing is recorded: for statements a test writes on purpose in
// another dialect or with a deliberate syntax error.
class Pausa {
public:
    Pausa();
    ~Pausa();
    Pausa(const Pausa&) = delete;
    Pausa& operator=(const Pausa&) = delete;
};

// While one lives, every text given to the record is also kept here, in order and
// repeats included, whether the record is on or not: for tests of what is sent.
class Captura {
public:
    Captura();
    ~Captura();
    Captura(const Captura&) = delete;
    Captura& operator=(const Captura&) = delete;
    QStringList sentencias() const;

private:
    Captura* anterior;
    QStringList* anteriores;
    QStringList lista;
};

} // namespace RegistroSentencias
