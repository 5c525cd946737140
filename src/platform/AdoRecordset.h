#pragma once
// The program's small ADO-like recordset. A handle: copies share one recordset.
// Opening reads the whole result into memory (a client cursor): navigation, counts
// and field reads never go back to the database. Single-table queries opened with a
// lock type other than read-only can add and change rows (AddNew / setValue / Update).
//
// C's <stdio.h> defines EOF as a macro, so ADO's EOF property is EOF_() here.
#include "platform/AdoConstantes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

class AdoConnection;
class AdoRecordset;

// One column of the recordset, read at the current row.
class AdoField {
public:
    QString Name() const;
    int Type() const;                // ado::DataTypeEnum from the column's declared type
    long long DefinedSize() const;   // declared width of texts (char(25) → 25), else the type's size
    // The value at the current row; Null is a null QVariant. 3021 at BOF/EOF.
    QVariant Value() const;
    // Changes the value at the current row (recordset opened updatable); written by Update().
    void setValue(const QVariant& valor);
    int Index() const { return mIndice; }

    struct Datos;
    AdoField(std::shared_ptr<Datos> datos, int indice) : d(std::move(datos)), mIndice(indice) {}

private:
    std::shared_ptr<Datos> d;
    int mIndice;
};

class AdoFields {
public:
    int Count() const;
    // By position (0-based) or by name without regard to case; 3265 when there is none.
    AdoField Item(int indice) const;
    AdoField Item(const QString& nombre) const;
    AdoField operator[](int indice) const { return Item(indice); }
    AdoField operator[](const QString& nombre) const { return Item(nombre); }
    AdoField operator[](const char* nombre) const { return Item(QString::fromUtf8(nombre)); }
    // -1 when there is no such column.
    int IndiceDe(const QString& nombre) const;

    explicit AdoFields(std::shared_ptr<AdoField::Datos> datos) : d(std::move(datos)) {}

private:
    std::shared_ptr<AdoField::Datos> d;
};

class AdoRecordset {
public:
    AdoRecordset();
    ~AdoRecordset();
    AdoRecordset(const AdoRecordset&);
    AdoRecordset& operator=(const AdoRecordset&);

    // Opens a query on the connection (SQL Server text; translated on SQLite). Throws
    // ErrVB and leaves the provider errors in the connection's Errors(); 3705 when open.
    void Open(const QString& Source, AdoConnection& ActiveConnection, int CursorType = -1,
              int LockType = -1, long long Options = -1);
    // 3704 when already closed; 3219 while an edit is pending (CancelUpdate first).
    void Close();
    int State() const;

    bool BOF() const;
    bool EOF_() const;
    // Errors: 3704 when closed, 3021 past either end.
    void MoveFirst();
    void MoveNext();
    void MovePrevious();
    void MoveLast();
    void Move(long long NumRecords);
    long long RecordCount() const;     // every row read on open; -1 when closed
    long long AbsolutePosition() const; // 1-based; -2 at BOF, -3 at EOF (ADO's values)

    AdoFields Fields() const;
    // Value of a column at the current row (Fields().Item(nombre).Value()).
    QVariant Valor(const QString& nombre) const;
    QVariant Valor(int indice) const;
    QVariant operator[](const QString& nombre) const { return Valor(nombre); }
    QVariant operator[](const char* nombre) const { return Valor(QString::fromUtf8(nombre)); }
    QVariant operator[](int indice) const { return Valor(indice); }

    // Editing (single-table queries, lock type not read-only; 3219 otherwise).
    void AddNew();
    void Update();
    void CancelUpdate();
    int EditMode() const;              // ado::EditModeEnum

    // From the current row to the end (or Rows rows): each element is one row's values
    // in column order. Leaves the recordset at EOF (or after the last row read); 3021 when
    // there is no current row.
    QList<QVariantList> GetRows(long long Rows = -1);

    QString Source() const;
    int CursorType() const;
    int LockType() const;
    AdoConnection ActiveConnection() const;

    // Builds an open, read-only recordset from given columns and rows (schema catalogues,
    // tests). Types are ado::DataTypeEnum values; sizes may be empty.
    static AdoRecordset DesdeDatos(const QStringList& nombres, const QList<int>& tipos,
                                   const QList<long long>& tamanos, QList<QVariantList> filas);

    bool operator==(const AdoRecordset& o) const { return d == o.d; }

private:
    std::shared_ptr<AdoField::Datos> d;
    friend class AdoConnection;
};
