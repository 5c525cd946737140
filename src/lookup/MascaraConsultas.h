#pragma once
// The lookup mask file "consultas.dvk": fixed records of 1202 bytes (title,
// table, bar-separated columns, filter, CR LF), written at start-up and read
// by the lookup driver for bare table names.
#include <QString>
#include <optional>

struct RegistroMascara {
    static constexpr int Largo = 1202;
    QString Titulo;
    QString Tabla;
    QString Campos;
    QString Filtro;
};

class MascaraConsultas {
public:
    // The largest mask file read (some 3,500 masks); a larger one is not the suite's.
    static constexpr qint64 TamanoMaximo = 4 * 1024 * 1024;

    // What the driver takes from the first record whose key is the table.
    struct Mascara {
        QString Tabla;     // the key as stored, cleaned of characters 0 and 255 and trimmed
        QString Columnas;  // "A,B,C"; "*" when the record names none
        QString Filtro;    // cleaned and trimmed; empty when there is none
    };

    // The first record whose key matches the table (case ignored); none when
    // the file has no such record or cannot be read (a pipe, a device, a folder
    // or a file larger than TamanoMaximo is not read).
    static std::optional<Mascara> Busca(const QString& ruta, const QString& tabla);

    // The column list of a stored Campos: bars become commas, one leading and
    // one trailing comma go, nothing left means every column.
    static QString Columnas(const QString& campos);

    // One record as it is stored (each field padded with blanks or cut to its width).
    static QByteArray Registro(const RegistroMascara& r);
    static RegistroMascara LeeRegistro(const QByteArray& bytes);
};
