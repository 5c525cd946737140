#pragma once
// One INSERT under construction: column names and their literals, in order.
// The engine builds thousands of rows per posting, so the texts are appended
// in place rather than kept as lists, and a row naming the same columns as
// the previous one (the same name literals, compared by address) reuses its
// list of names.
#include "platform/Moneda.h"

#include <QString>
#include <QVarLengthArray>

// Appends v quoted as a SQL text ('' for each quote).
inline void AgregaCitado(QString& destino, QStringView v)
{
    destino += QLatin1Char('\'');
    if (v.contains(QLatin1Char('\''))) {
        for (const QChar ch : v) {
            destino += ch;
            if (ch == QLatin1Char('\''))
                destino += ch;
        }
    } else {
        destino += v;
    }
    destino += QLatin1Char('\'');
}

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
        Nombre(campo);
        mValores += valor;
    }
    // The value quoted as a SQL text ('' for each quote), written in place.
    void AgregaLiteral(QStringView campo, QStringView valor)
    {
        Nombre(campo);
        AgregaCitado(mValores, valor);
    }
    // An amount in the invariant form ("12.5"), written in place.
    void AgregaNumero(QStringView campo, Moneda valor)
    {
        Nombre(campo);
        valor.agregaInvarianteA(mValores);
    }

    void Agrega(QLatin1StringView campo, const QString& valor)
    {
        Escribe();
        mReutilizable = false;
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
        if (!mReutilizable) {
            mPrevios.clear();
            mNombresPrevios.clear();
        } else if (mEscritos) {
            mPrevios = mLiterales;
            mNombresPrevios = mNombres;
        }
        mNombres.resize(0);
        mValores.resize(0);
        mCantidad = 0;
        mLiterales.clear();
        mEscritos = false;
        mReutilizable = true;
    }

    // Appends "(names) VALUES (values)" to texto, as the statement builders do.
    void AgregaA(QString& texto) const
    {
        texto += QLatin1Char('(');
        texto += Nombres();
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
        s.reserve(encabezado.size() + Nombres().size() + mValores.size() + 16);
        s += encabezado;
        AgregaA(s);
        return s;
    }

private:
    void Nombre(QStringView campo)
    {
        const qsizetype k = mCantidad++;
        if (k > 0)
            mValores += QLatin1Char(',');
        mLiterales.append(campo);
        if (mEscritos) {
            if (k > 0)
                mNombres += QLatin1Char(',');
            mNombres += campo;
        } else if (k >= mPrevios.size() || mPrevios[k].data() != campo.data() || mPrevios[k].size() != campo.size()) {
            Escribe();
        }
    }

    // This row's names as a list: the previous row's when they are the same.
    const QString& Nombres() const
    {
        if (!mEscritos && mCantidad == mPrevios.size())
            return mNombresPrevios;
        Escribe();
        return mNombres;
    }

    // Writes out the names noted so far; from here on each is written as it comes.
    void Escribe() const
    {
        if (mEscritos)
            return;
        mEscritos = true;
        mNombres.resize(0);
        for (qsizetype k = 0; k < mLiterales.size(); ++k) {
            if (k > 0)
                mNombres += QLatin1Char(',');
            mNombres += mLiterales[k];
        }
    }

    mutable QString mNombres;
    QString mValores;
    int mCantidad = 0;
    QVarLengthArray<QStringView, 64> mLiterales;   // this row's names (literals)
    QVarLengthArray<QStringView, 64> mPrevios;     // the previous row's
    QString mNombresPrevios;                       // and their list
    mutable bool mEscritos = false;                // this row's list is in mNombres
    bool mReutilizable = true;                     // every name of this row is a literal
};
