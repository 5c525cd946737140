#pragma once
// Counts the work an embedded connection does while it lives: statements
// run, virtual-machine steps and full-scan steps (triggers included). Tests
// that guard against cost growing with the square of the input compare these
// counts, which do not depend on how busy the machine is.
#include "platform/AdoConnection.h"
#include "platform/AdoInterno.h"

#include <QStringList>
#include <sqlite3.h>

class ContadorSqlite {
public:
    explicit ContadorSqlite(const AdoConnection& cn) : mDb(cn.impl() ? cn.impl()->lite : nullptr)
    {
        if (mDb)
            sqlite3_trace_v2(mDb, SQLITE_TRACE_PROFILE, &ContadorSqlite::alTerminar, this);
    }
    ~ContadorSqlite()
    {
        if (mDb)
            sqlite3_trace_v2(mDb, 0, nullptr, nullptr);
    }
    ContadorSqlite(const ContadorSqlite&) = delete;
    ContadorSqlite& operator=(const ContadorSqlite&) = delete;

    struct Cuenta {
        long long sentencias = 0;
        long long pasos = 0;        // virtual-machine steps
        long long recorridos = 0;   // steps of full table scans
    };

    bool activo() const { return mDb != nullptr; }
    Cuenta cuenta() const { return mCuenta; }
    // The statements run, in order, as SQLite ran them.
    const QStringList& textos() const { return mTextos; }

private:
    static int alTerminar(unsigned tipo, void* yo, void* p, void*)
    {
        if (tipo != SQLITE_TRACE_PROFILE)
            return 0;
        auto* c = static_cast<ContadorSqlite*>(yo);
        auto* st = static_cast<sqlite3_stmt*>(p);
        ++c->mCuenta.sentencias;
        c->mTextos << QString::fromUtf8(sqlite3_sql(st));
        c->mCuenta.pasos += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1);
        c->mCuenta.recorridos += sqlite3_stmt_status(st, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
        return 0;
    }

    sqlite3* mDb;
    Cuenta mCuenta;
    QStringList mTextos;
};
