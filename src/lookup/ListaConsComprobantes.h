#pragma once
// The rules of the voucher search list, without a window: aliases and modes,
// column headers per kind, the icon of a voucher, one list row from one record,
// sorting, and the outputs of an acceptance.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <initializer_list>
#include <optional>

class AdoRecordset;

struct ColumnaCons {
    enum Tipo { Texto, Fecha, Numero, Moneda };
    QString texto;
    int equis = 0;          // width: as many capital X letters in the window's font
    Tipo tipo = Texto;      // how the column sorts
};

// A kind asked for, after its alias: the kind listed, the kind of the headers
// ("RM-T" for the transport list) and the two modes.
struct ModoConsulta {
    QString TC;
    QString TCCabeceras;
    bool Pendientes = false;
    bool Transporte = false;
};

// One list row: the text (first column), the cells 1, 2, …, the icon (index in
// the image list from 1; 0 none) and the sort keys of date columns (by column
// from 0; a null key sorts by the text).
struct FilaCons {
    QString texto;
    QStringList celdas;
    int imagen = 0;
    QVector<QVariant> claves;

    QString Celda(int columna) const   // 0: the text
    {
        return columna == 0 ? texto : celdas.value(columna - 1);
    }
};

// What an acceptance writes; an unset optional leaves that output as it was.
struct SalidaCons {
    QString NroComprobante;
    std::optional<QString> IdComplemento;
    std::optional<QString> Proveedor;
};

namespace ListaConsComprobantes {

// Kinds compare trimmed and without regard to letter case.
bool Igual(const QString& a, const QString& b);
bool EsUno(const QString& tc, std::initializer_list<const char*> kinds);
// The purchase kinds, listed from the suppliers' vouchers.
bool EsCompra(const QString& tc);

ModoConsulta ResuelveAlias(const QString& TC);
// True when TC is one of the aliases ResuelveAlias turns into a kind.
bool EsAlias(const QString& TC);

QList<ColumnaCons> Cabeceras(const QString& TC);

// The image list's tags, index order from 1.
const QStringList& Etiquetas();
// Index from 1 of the image with that tag (trimmed, case ignored); "Generico" when none has it.
int ObtieneIndiceImagen(const QString& TC);

// Row order by a column: dates as dates, numbers and amounts as numbers, the rest
// as text without case.
bool Menor(const FilaCons& a, const FilaCons& b, int columna, ColumnaCons::Tipo tipo);

// The outputs of accepting: seleccionada is the selected row's index (-1: none),
// marcadas the ticked rows' indexes in list order.
SalidaCons Aceptar(const QString& TC, const QVector<FilaCons>& filas, int seleccionada,
                   const QList<int>& marcadas);

// Turns the records of the kind's statement into list rows.
class Llenado {
public:
    explicit Llenado(const ModoConsulta& modo);

    // Takes the statement's column names; returns the columns the kind reads that
    // the statement lacks (read as empty; to be reported once). Columns some
    // statements of a kind leave out by design are not listed.
    QStringList Columnas(const QStringList& nombres);

    // The distinct values whose lookups the rows need: supplier accounts (NCPE,
    // NDPR) and order numbers (OC); empty for other kinds.
    QStringList CuentasProveedor(const QList<QVariantList>& registros) const;
    QStringList Ordenes(const QList<QVariantList>& registros) const;
    // Their answers, keyed by the trimmed value in upper case.
    QHash<QString, QString> NombresProveedor;
    QHash<QString, QString> InformesRecepcion;
    static QString ClaveBusqueda(const QString& valor);

    // The row of one record; none when the record is not listed.
    std::optional<FilaCons> Fila(const QVariantList& valores) const;

private:
    QVariant V(const QVariantList& valores, const char* nombre) const;
    QString T(const QVariantList& valores, const char* nombre) const;
    bool B(const QVariantList& valores, const char* nombre) const;
    QString FechaCorta(const QVariant& v) const;
    QStringList Necesarias() const;

    ModoConsulta mModo;
    QHash<QString, int> mIndice;   // column name in upper case → position
};

// Batched lookups of the supplier names and receiving reports on ModGlobal::gDB
// (IN lists of at most 400 values).
QHash<QString, QString> LeeNombresProveedor(const QStringList& cuentas);
QHash<QString, QString> LeeInformesRecepcion(const QStringList& ordenes);

} // namespace ListaConsComprobantes
