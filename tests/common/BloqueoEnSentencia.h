#pragma once
// Another program takes the embedded database (BEGIN EXCLUSIVE on a connection of its own)
// right before the k-th statement the program's connection starts from now on, and holds it
// until the test lets it go. While it is held the program's connection does not wait for it
// (no busy wait), so the lock's box comes at once; the wait the connection had is put back
// for the statements after the lock is let go.
//
// If the program itself holds the file at the k-th statement (inside its own transaction, or
// with a read still open), the lock cannot be taken there: it is taken before the first later
// statement where it can (`tomadoEn` tells which). With `tambienEnTransacciones`, inside the
// program's own transaction the other program holds a read of its own there instead, which keeps
// the program's COMMIT from ending it: a statement inside one meets the lock at that COMMIT.
//
// Statements run by triggers are not counted: only those the program sends.
#include "platform/AdoConnection.h"
#include "platform/AdoConnectionInterno.h"
#include "platform/AdoInterno.h"

#include <QString>
#include <QStringList>
#include <sqlite3.h>

class BloqueoEnSentencia {
public:
    // k counts from 1; 0 never takes the lock (it only counts the statements).
    BloqueoEnSentencia(const AdoConnection& cn, const QString& rutaBase, int k)
        : mCn(cn), mDb(cn.impl() ? cn.impl()->lite : nullptr), mRuta(rutaBase), mK(k)
    {
        if (mDb)
            sqlite3_trace_v2(mDb, SQLITE_TRACE_STMT, &BloqueoEnSentencia::alEmpezar, this);
    }
    ~BloqueoEnSentencia()
    {
        libera();
        if (mDb && mCn.impl() && mCn.impl()->lite == mDb)
            sqlite3_trace_v2(mDb, 0, nullptr, nullptr);
    }
    BloqueoEnSentencia(const BloqueoEnSentencia&) = delete;
    BloqueoEnSentencia& operator=(const BloqueoEnSentencia&) = delete;

    // The lock is held inside the program's own transactions too (a read that holds its COMMIT).
    void tambienEnTransacciones() { mLectura = true; }
    // The lock is taken before the first statement from now whose text starts with `comienzo`
    // (letter case ignored), whatever its number.
    void anteLaPrimera(const QString& comienzo) { mComienzo = comienzo; }

    bool activo() const { return mDb != nullptr; }
    // Statements the program started since (triggers' not counted).
    int sentencias() const { return mSentencias; }
    // The statement the lock was taken before (0: not taken).
    int tomadoEn() const { return mTomadoEn; }
    bool tomado() const { return mTomadoEn > 0; }
    bool retenido() const { return mOtro != nullptr; }
    // The text of the statement the lock was taken before.
    const QString& sentenciaBloqueada() const { return mTexto; }
    // The statements started, in order.
    const QStringList& textos() const { return mTextos; }

    // The other program lets the database go (COMMIT); the next statements wait as before.
    void libera()
    {
        if (!mOtro)
            return;
        sqlite3_exec(mOtro, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close_v2(mOtro);
        mOtro = nullptr;
        if (mDb && mCn.impl() && mCn.impl()->lite == mDb)
            sqlite3_busy_timeout(mDb, ado_conexion::esperaBloqueoMs(mCn.CommandTimeout()));
    }

private:
    static int alEmpezar(unsigned tipo, void* yo, void* p, void* x)
    {
        if (tipo != SQLITE_TRACE_STMT)
            return 0;
        auto* b = static_cast<BloqueoEnSentencia*>(yo);
        const char* sql = static_cast<const char*>(x);
        // A trigger's statements come as "-- " comments of their text.
        if (sql && sql[0] == '-' && sql[1] == '-')
            return 0;
        ++b->mSentencias;
        const QString texto = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(p)));
        b->mTextos << texto;
        if (!b->mOtro && b->mTomadoEn == 0
            && ((b->mK > 0 && b->mSentencias >= b->mK)
                || (!b->mComienzo.isEmpty() && texto.startsWith(b->mComienzo, Qt::CaseInsensitive))))
            b->toma(texto);
        // The program's own wait is set again at each open and time-out change: while the
        // other program holds the file, it does not wait.
        if (b->mOtro)
            sqlite3_busy_timeout(b->mDb, 0);
        return 0;
    }

    void toma(const QString& texto)
    {
        sqlite3* otro = nullptr;
        if (sqlite3_open_v2(mRuta.toUtf8().constData(), &otro, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(otro);
            return;
        }
        sqlite3_busy_timeout(otro, 0);
        if (sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK
            && (!mLectura || sqlite3_get_autocommit(mDb)
                || sqlite3_exec(otro, "BEGIN; SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr)
                    != SQLITE_OK)) {
            sqlite3_close_v2(otro);
            return;
        }
        mOtro = otro;
        mTomadoEn = mSentencias;
        mTexto = texto;
    }

    const AdoConnection& mCn;
    sqlite3* mDb;
    QString mRuta;
    int mK;
    bool mLectura = false;
    QString mComienzo;
    int mSentencias = 0;
    int mTomadoEn = 0;
    QString mTexto;
    QStringList mTextos;
    sqlite3* mOtro = nullptr;
};
