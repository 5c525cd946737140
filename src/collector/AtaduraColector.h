#pragma once
// The tie of an export's detail rows to the order lines each stands for: a
// file of the export's own in the collector folder, beside its pair
// ("OCDETA.DAT.~velmora-atadura~"), written, put in place, set aside, put
// back and removed with the pair (`ParColector`). The collector software
// reads only "OCCABE.DAT" and "OCDETA.DAT".
//
// It records the export's identity; what proves it is the tie of the pair
// beside it (the size and SHA-256 of "OCCABE.DAT" as written, which the
// collector never rewrites, and each row's written text); each row's place
// and order; the order lines it stands for, as the marking's transaction read
// them (with each line's unit and equivalence); and the supplier each order's
// lines were read of, and the order's other lines as they stood. The import
// places by the tie of the folder it reads, and only for that pair. A tie an
// earlier version wrote (no units, or no other lines) is none.
#include "platform/Moneda.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

class AdoRecordset;

class AtaduraColector {
public:
    // An order line a row stands for, as the export read it: its unit and equivalence too, in
    // which the collector's count is received.
    struct Linea {
        QString id, articulo, cuenta;
        Moneda cantidad, recibido;
        QString unidad, unidadBase;   // trimmed
        Moneda equivalencia;          // Equiv_UdBase
        // As the database compares them: the article and the supplier by the collation, the units
        // without regard to case.
        bool operator==(const Linea& otra) const;
        // Whether `otra` (the line now) is received in the same unit and equivalence.
        bool MismaUnidad(const Linea& otra) const;
        // "UN", "CJ x 12" (with the base unit when `conBase`), as the operator is told a line's unit.
        QString Unidad(bool conBase = false) const;
        // How the unit of this line (as written) differs from `ahora`'s: "UN → CJ x 12", with the
        // base units where only they tell the two apart ("UN (unidad base UN) → UN (sin unidad base)").
        QString CambioDeUnidad(const Linea& ahora) const;
    };
    // The line of a read of order lines (`ID`, `IDARTICULO`, `CUENTA`, `CANTIDAD`, `RECIBIDO`,
    // `IDUNIDAD`, `IdUnidadBase`, `Equiv_UdBase`): the export's, and the import's of the lines now.
    static Linea DeLaLectura(const AdoRecordset& Rs);
    // That read, of the lines `Condicion` selects (with their group's columns, and `Columnas`).
    static QString Lectura(const QString& Condicion, const QString& Columnas = QString(), bool SinEsperar = false);
    struct Fila {
        QString orden;
        QString texto;   // what the export wrote of the row, as the file reads it back
        QList<Linea> lineas;   // none: not known when it was written
    };

    QString exportacion;
    qint64 tamanoCabecera = -1;
    QByteArray hashCabecera;        // hexadecimal SHA-256 of "OCCABE.DAT" as written
    QMap<int, Fila> filas;          // by the row's place in "OCDETA.DAT", from 1
    QHash<QString, QString> cuentas;   // order (as written) → the supplier its lines were read of ("" every line)
    // Order (as written) → its lines the export did not read (another supplier's, or none), as they
    // stood: what is received of an article and unit fills the order's lines in line order, theirs too.
    QHash<QString, QList<Linea>> ajenas;
    // The key those lines take among an order's groups where the export reads them (no group's key).
    static QString ClaveAjenas() { return QString(QChar(0x1E)); }

    static QString Nombre() { return QStringLiteral("OCDETA.DAT.~velmora-atadura~"); }
    // Larger than any tie of a file the import reads.
    static constexpr qint64 TamanoMaximo = 256 * 1024 * 1024;

    // Records the header as written.
    void DeCabecera(const QByteArray& Cabecera);
    QByteArray Codifica() const;
    // The tie a file holds, or why it is none (damaged, cut, not a tie).
    static std::optional<AtaduraColector> Decodifica(const QByteArray& Bytes, QString* Motivo = nullptr);
    // Why it is not the tie of the pair beside it ("" when it is): another
    // header, or a line of the detail file the export did not write.
    QString Ajena(const QByteArray& Cabecera, const QStringList& Detalle) const;
    // Whether the header is the one its export wrote: its bytes, or its lines
    // compared as the detail's rows are (`FormatoColector::Lineas` and
    // `SinRelleno`; blank lines are none), every order number still there.
    bool DeLaCabecera(const QByteArray& Cabecera) const;
    // What identifies a row the export wrote, as a collector gives it back:
    // its written part but the bar code (a collector may write another bar
    // code of the article), without trailing blanks, in capitals.
    static QString Escrito(const QString& Linea);
};
