#pragma once
// A list told in a message box: its first items, one a line, and "... y N más."
// for the rest, so a box stays on the screen however many items there are.
// Only the items shown are kept: adding costs the same for the millionth item.
#include <QString>
#include <QStringList>

class ListaAcotada {
public:
    static constexpr int Maximo = 15;

    void Agrega(const QString& item)
    {
        if (mPrimeros.size() < Maximo)
            mPrimeros << item;
        ++mTotal;
    }
    bool isEmpty() const { return mTotal == 0; }
    qsizetype Total() const { return mTotal; }
    // The items shown, each on its own line, then the count of the others.
    QString Texto() const;

    // The same for a list already built.
    static QString De(const QStringList& items);

private:
    QStringList mPrimeros;
    qsizetype mTotal = 0;
};
