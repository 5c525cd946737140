#pragma once
// The scripted TDS listener the test command starts (scripts/servidor-tds.py): it
// answers FreeTDS's login and replays answers shaped like SQL Server's, as a
// scenario asks, and records what reaches the wire. VELMORA_PRUEBA_TDS holds its
// address ("127.0.0.1,port"), VELMORA_PRUEBA_TDS_DIR its folder; without them
// the tests that need it are skipped.
//
// Each test names its own database: the listener takes the scenario of that name
// and keeps that database's record apart from every other test's.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

class DB_Dll;

class ServidorTdsPrueba {
public:
    static bool Disponible();

    // The rules (JSON, comma-separated) a report's save needs of a server besides its batch and
    // its orders: the failed-script table, what its attempt row's INSERT wrote (rows, key) and
    // the transaction's state after a refusal.
    static const char* const ReglasDeLaGrabacion;

    // A database name of this test's own (and this process's).
    explicit ServidorTdsPrueba(const QString& sufijo = QString());

    // The scenario (the JSON text scripts/servidor-tds.py describes), before connecting.
    void Escena(const QString& json) const;

    QString Base() const { return mBase; }
    QString Servidor() const;        // "127.0.0.1,port"
    QString ServidorMudo() const;    // accepts and never answers
    int PuertoNavegador() const;     // UDP: instance VELMORA → Servidor(), MUDA → ServidorMudo()
    // The connection text the data class builds for SQL Server, on this test's database.
    QString Conexion(const QString& servidor = QString()) const;
    // `Db` opened on this test's database as the start-up opens a server, its statements timing out
    // after `Espera` seconds; a failure to open fails the test.
    void Conecta(DB_Dll& Db, int Espera) const;

    // Closes, as a server restart does, the sessions of this test's database that wait for
    // a request; sessions that log in afterwards are kept. False when the listener did not
    // report `sesiones` of them closed.
    bool CierraSesiones(int sesiones = 1) const;

    // While on, every login to this test's database is refused (18456), as by a server that
    // takes no new sessions for a while; the logins refused so far.
    void RechazaIngresos(bool rechaza) const;
    int Rechazos() const;
    // While on, every login to this test's database is closed unanswered, as by a server that is
    // down; the logins so lost.
    void Apaga(bool apagado) const;
    int Caidas() const;

    // What reached the wire, in order: every request as the listener recorded it.
    QList<QJsonObject> Registro() const;
    // The logins this test's database received.
    int Ingresos() const;
    // The COMMITs that took effect on it.
    int Confirmaciones() const;
    // The text of each SQL batch, in order.
    QStringList Lotes() const;
    // The text of each SQL batch, per session in the order they logged in.
    QList<QStringList> LotesPorSesion() const;
    // The requests that were not SQL batches ("rpc sp_cursoropen", "atencion"...).
    QStringList OtrosPedidos() const;
    // Each statement of the batches, with the isolation level and the open transactions it met.
    struct Sentencia {
        QString sql;
        QString nivel;
        int transacciones = 0;
    };
    QList<Sentencia> Sentencias() const;

private:
    QString mBase;
};
