#pragma once
// The record selection a window hands the report engine, in the report
// designer's form:
//
//   {v_mv_stock.Idcomprobante} ='000100000123A' and {v_mv_stock.tc} = 'IR'
//
// Only equalities on fields, joined by "and", are understood; values are texts
// between apostrophes (an inner apostrophe doubled) or between double quotes
// (an inner quote doubled), or plain numbers. Anything else is refused with an
// ErrVB that says where the text stops making sense, so a selection never
// reaches the database as text: each condition keeps its value apart and the
// statement is written with the value as a literal of DB_Dll::SQLValue.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class FormulaSeleccion {
public:
    struct Condicion {
        QString Tabla;   // as written, without braces
        QString Campo;   // as written
        QVariant Valor;  // QString for texts, double for numbers
    };

    // The error number of a selection the engine cannot read.
    static constexpr long ErrorFormula = 30501;

    // Reads the selection; throws ErrVB(ErrorFormula) when it is not of the form above
    // or when it is empty.
    static FormulaSeleccion Analiza(const QString& Formula);

    const QList<Condicion>& Condiciones() const { return mCondiciones; }

    // The WHERE condition (without "WHERE") over the columns of one table: every
    // condition must name that table (letter case ignored) and a column of
    // Columnas, written with the given alias prefix ("s." or empty). Values are
    // SQLValue literals. Throws ErrVB(ErrorFormula) for another table or an
    // unknown column.
    QString CondicionSQL(const QString& Tabla, const QStringList& Columnas, const QString& Alias = QString()) const;

private:
    QList<Condicion> mCondiciones;
};
