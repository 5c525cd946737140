#pragma once
// The connection's error collection: what the last failing operation reported,
// provider errors first-to-last. Callers read Count() and Item(0).NativeError to
// decide between commit and rollback, as they did with ADO.
#include <QList>
#include <QString>

struct AdoError {
    int Number = 0;          // as VB sees it: 0x80040E2F, 0x80040E14, 0x80004005 …
    QString Description;
    QString SQLState;
    int NativeError = 0;     // the server's own code: 2627, 547, 8152, 208 …
    QString Source;
    // The embedded database is held by another connection (SQLITE_BUSY or SQLITE_LOCKED after the
    // busy wait): nothing was lost, the statement may run again once it is let go.
    bool Bloqueo = false;
    // The driver's or the database's own words, with their codes: DVERR.LOG receives them
    // when the error is listed. `Description` is what the operator reads.
    QString Detalle;
};

class AdoErrors {
public:
    int Count() const { return static_cast<int>(mErrores.size()); }
    // Index 0 is the first error. An index out of range throws ErrVB 3265.
    const AdoError& Item(int i) const;
    const AdoError& operator[](int i) const { return Item(i); }
    void Clear() { mErrores.clear(); }

    // For the layer itself. An error with a `Detalle` is logged as it is listed.
    void Add(const AdoError& e);
    bool isEmpty() const { return mErrores.isEmpty(); }

private:
    QList<AdoError> mErrores;
};
