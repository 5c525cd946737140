#pragma once
// The two files the handheld collector exchanges with the reception:
// "OCCABE.DAT" (one 9-character line per order) and "OCDETA.DAT" (one
// 70-character line per article row). Fixed widths, no separators, one byte
// per character in Windows-1252, CR LF after every line. The collector's own
// software reads them, so the layout never changes.
//
//   detail line   1-6 order  7-8 "-0"  9-22 bar code  23-35 description
//                 36 depot flag  37-42 article code  43-48 quantity ordered
//                 49-56 sale units  57-62 counted quantity  63-70 counted sale units
#include "platform/Moneda.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class FormatoColector {
public:
    static constexpr int AnchoCabecera = 9;
    static constexpr int AnchoDetalle = 70;
    static constexpr int AnchoCodigo = 6;
    // What the export writes of a detail line: the collector fills the rest.
    static constexpr int AnchoEscrito = 56;
    // No collector writes a larger file: 16 MiB hold over 200,000 detail lines
    // (a handheld collector holds a few thousand). The import refuses a larger
    // file and the export does not write one.
    static constexpr qint64 TamanoMaximo = 16 * 1024 * 1024;

    static QString NombreCabecera() { return QStringLiteral("OCCABE.DAT"); }
    static QString NombreDetalle() { return QStringLiteral("OCDETA.DAT"); }

    // The 6 digits of an order id the collector carries: under a letter box
    // ending in "C" (either case) digits 2-7 of the number, otherwise its last six.
    static QString NumeroColector(const QString& SucNroLetra, const QString& LetraCaja);

    // "OCCABE.DAT": the order's collector number and "-00".
    static QString LineaCabecera(const QString& SucNroLetra, const QString& LetraCaja);

    // What one article row of the per-order grid gives a detail line.
    struct Fila {
        QString numeroColector;   // of the order block the row stands in
        QString codigoBarra;      // already chosen (see CodigoBarra)
        QString descripcion;      // the cell as it stands
        QString deposito;         // the header's depot box
        QString codigo;           // the article code cell
        QString pedido;           // "Pedido" cell, workstation number format
        QString cantUdVta;        // "Cant.Ud.Vta" cell
    };
    // The detail line, always 70 characters. `pedidoAcortado` tells whether the
    // quantity ordered had to be shortened to fit its 6 positions, and
    // `udsAcortadas` the same for the 8 positions of the sale units.
    static QString LineaDetalle(const Fila& fila, bool* pedidoAcortado = nullptr, bool* udsAcortadas = nullptr);

    // Bar code field: the DUN code, else the bar code, else the article code
    // (each trimmed, first 14 characters), zeros on the left to 14.
    static QString CodigoBarra(const QString& CodigoBarraDun, const QString& CodigoBarra, const QString& Codigo);
    // An article as the bar code rule sees it.
    struct Barras {
        QString codigo;   // the article code
        QString dun;      // CODIGOBARRADUN, the box code
        QString unidad;   // CODIGOBARRA, the unit code
    };
    // The articles, among those of one order that share the six characters a
    // line carries, that a bar code read back names: those whose bar code as
    // written (CodigoBarra) it is; only when it is none's, those whose box or
    // unit code it is. Leading zeros are ignored; a blank bar code names none.
    // The export warns about an article whose written bar code names more than
    // one, and the import places a line only when its bar code names one.
    static QStringList ArticulosDeLaBarra(const QList<Barras>& Articulos, const QString& Barra);
    // The same rule over many bar codes read back of one set of articles: each answered at once.
    class IndiceBarras {
    public:
        IndiceBarras() = default;
        explicit IndiceBarras(const QList<Barras>& Articulos);
        QStringList Nombrados(const QString& Barra) const;
        qsizetype Articulos() const { return mArticulos; }

    private:
        QHash<QString, QStringList> mEscrita;   // the bar code as written, without leading zeros → its articles
        QHash<QString, QStringList> mOtra;      // a box or unit code, likewise
        qsizetype mArticulos = 0;
    };
    // "2" for the depot "cd60" (any case), "1" otherwise.
    static QString MarcaDeposito(const QString& Deposito);
    // Quantity ordered in 6 positions: "000.00" when the cell holds a decimal
    // sign, "000000" otherwise; a value those masks cannot hold is written with
    // fewer decimals or capped, and `acortado` is set.
    static QString CantidadPedida(const QString& Pedido, bool* acortado = nullptr);
    // Sale units in 8 positions, rounded to a whole number ("00000000").
    static QString CantidadUdVta(const QString& CantUdVta, bool* acortado = nullptr);

    // One detail line cut by its positions, each field whatever it holds: a
    // line shorter than 70 characters gives short or empty fields, one longer
    // keeps its first 70.
    struct Detalle {
        QString numeroColector;   // 1-6
        QString separador;        // 7-8
        QString codigoBarra;      // 9-22
        QString descripcion;      // 23-35
        QString marcaDeposito;    // 36
        QString codigo;           // 37-42
        QString pedido;           // 43-48
        QString udsVta;           // 49-56
        QString contado;          // 57-62
        QString contadoUds;       // 63-70
        // Each counted field is blank (a count of 0) or a number not below 0
        // that fits an amount (`LeeCuenta`); other text is a damaged count.
        bool cuentasValidas() const { return cantidadValida() && cantidadUdsValida(); }
        bool cantidadValida() const { return EstadoCuenta(contado) == Cuenta::Valida; }
        bool cantidadUdsValida() const { return EstadoCuenta(contadoUds) == Cuenta::Valida; }
        Moneda cantidad() const;
        Moneda cantidadUds() const;
    };
    // A counted field read: the point is the collector's decimal sign, never a
    // thousands sign ("12.500" is 12.5, whatever the workstation's settings),
    // and so is a comma; blanks around, a sign and an exponent are taken. A
    // blank field is 0; nullopt when it is not a number or does not fit an amount.
    static std::optional<Moneda> LeeCuenta(const QString& Campo);
    enum class Cuenta { Valida, NoNumero, Negativa };
    static Cuenta EstadoCuenta(const QString& Campo);
    static Detalle CortaDetalle(const QString& linea);

    // Whether the letter box asks for the "C" cut.
    static bool ReglaC(const QString& LetraCaja);

    // Lines to bytes (Windows-1252, CR LF after each) and back: CR LF, a lone
    // CR or a lone LF ends a line; after a UTF-8 or UTF-16 byte-order mark the
    // text is read in that encoding. What follows the line end of the last
    // line holding anything but blanks, tabs, line ends, Ctrl-Z and NUL is the
    // file's end and yields no line (the end-of-file mark some copies add, one
    // Ctrl-Z or a record padded with them; NULs a copy pads with; blank
    // lines). That line reads as it would anywhere else: up to its line end,
    // whatever it holds; without one, up to the end-of-file mark (Ctrl-Z), its
    // trailing blanks and its NULs within its width `Ancho` its own.
    // Before it, every line is kept as it stands.
    static QByteArray Codifica(const QStringList& lineas);
    static QStringList Lineas(const QByteArray& contenido, int Ancho = AnchoDetalle);
    // Whether a line holds a control character (a tab aside: below 0x20, or
    // 0x7F): no collector writes one, so it is no record.
    static bool ConControl(const QString& Linea);
    // A line read back as it is compared with the line written: without the
    // blanks a copy pads it with ("" for a blank line).
    static QString SinRelleno(const QString& linea);
};
