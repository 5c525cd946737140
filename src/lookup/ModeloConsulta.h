#pragma once
// The rows of the lookup list: texts per column, a tick, a text colour and
// bold per row. A plain table model, so that a list at the row limit types,
// searches and sorts without one widget item per row.
#include "lookup/ModeloOrdenable.h"

#include <QColor>
#include <QList>
#include <QStringList>

class ModeloConsulta : public ModeloOrdenable {
    Q_OBJECT
public:
    struct Fila {
        QStringList celdas;
        bool marcada = false;
        QColor color;        // invalid: the list's own colour
        bool negrita = false;
    };

    explicit ModeloConsulta(QObject* parent = nullptr) : ModeloOrdenable(parent) {}

    void setCabeceras(const QStringList& cabeceras);
    const QStringList& Cabeceras() const { return mCabeceras; }
    void setCheckBoxes(bool con);
    bool CheckBoxes() const { return mChecks; }

    void Limpia();
    void Agrega(QList<Fila> filas);
    int Filas() const { return mFilas.size(); }
    const Fila& FilaEn(int i) const { return mFilas[i]; }
    // Column 0 is the row's text; missing cells read as "".
    QString Texto(int fila, int columna) const;
    void setTexto(int fila, int columna, const QString& texto);
    void setMarcada(int fila, bool marcada);
    QStringList Columna(int columna) const;

    // Stable sort by the column's text (case ignored).
    void Ordena(int columna, Qt::SortOrder orden);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override { Ordena(column, order); }

private:
    QStringList mCabeceras;
    QList<Fila> mFilas;
    bool mChecks = false;
};
