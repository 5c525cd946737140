#pragma once
// One INSERT under construction: column names and their literals, in order.
// The engine builds thousands of rows per posting, so the texts are appended
// in place rather than kept as lists.
#include <QString>

class CamposInsert {
public:
    explicit CamposInsert(qsizetype reserva = 1024)
    {
        mNombres.reserve(reserva / 2);
        mValores.reserve(reserva);
    }

    // Names as UTF-16 literals (u"IdArticulo") go in without a conversion.
    void Agrega(QStringView campo, const QString& valor)
    {
        if (mCantidad++ > 0) {
            mNombres += QLatin1Char(',');
            mValores += QLatin1Char(',');
        }
        mNombres += campo;
        mValores += valor;
    }

    void Agrega(QLatin1StringView campo, const QString& valor)
    {
        if (mCantidad++ > 0) {
            mNombres += QLatin1Char(',');
            mValores += QLatin1Char(',');
        }
        mNombres += campo;
        mValores += valor;
    }

    int Cantidad() const { return mCantidad; }

    // Empties it for the next row, keeping the room already taken.
    void Limpia()
    {
        mNombres.resize(0);
        mValores.resize(0);
        mCantidad = 0;
    }

    // Appends "(names) VALUES (values)" to texto, as the statement builders do.
    void AgregaA(QString& texto) const
    {
        texto += QLatin1Char('(');
        texto += mNombres;
        texto += QLatin1String(") VALUES (");
        texto += mValores;
        texto += QLatin1Char(')');
    }

    // Appends the whole INSERT to texto (a batch, say) without an interim copy.
    void AgregaInsertA(QString& texto, QLatin1StringView encabezado) const
    {
        texto += encabezado;
        AgregaA(texto);
    }

    QString Insert(QLatin1StringView encabezado) const
    {
        QString s;
        s.reserve(encabezado.size() + mNombres.size() + mValores.size() + 16);
        s += encabezado;
        AgregaA(s);
        return s;
    }

private:
    QString mNombres;
    QString mValores;
    int mCantidad = 0;
};
