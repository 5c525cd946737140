#pragma once
// The codec of the pipe lists that carry the lots, serial numbers, positions
// and sizes of a voucher line: items each followed by "|", one optional
// leading "|". The text is trimmed of blanks before it is read; items compare
// without regard to case. Stateless: every member works on its arguments.
//
// The "split array" (Descompone) is zero-based, holds the n items trimmed and
// one more, empty element. Counts follow the readers (Items, Extrae), so a
// caller never counts an item it cannot read.
#include <QString>
#include <QStringList>

class ListaPipe {
public:
    // Character 255 separates the lot from the serial inside an item.
    static const QChar Chr255;

    // Blanks (space characters only) removed from both ends.
    static QString Recorta(const QString& texto);
    // Trimmed, and one leading "|" dropped.
    static QString Prepara(const QString& lista);

    // The split array: items trimmed, plus a trailing empty element.
    // A final item without its bar is taken when the text is longer than one
    // character and holds a bar, and always when it holds no bar at all.
    static QStringList Descompone(const QString& lista);

    // Item count as Items reads them (duplicates and empty items counted; a
    // final item without its bar after an earlier bar is not); 0 for the
    // empty text.
    static int Cantidad(const QString& lista);

    // The items as they stand between their bars (not trimmed), in order, as
    // Extrae reaches them: a final item without its bar after an earlier bar
    // is not reached. Extrae(l, k) == Items(l).value(k - 1).
    static QStringList Items(const QString& lista);

    // Item at position (from 1) as it stands between its bars; "" when absent.
    static QString Extrae(const QString& lista, int posicion);

    // Position (from 1) of the first item equal to `item` (both trimmed, case
    // ignored); the item count plus one when absent; 0 for a list without bars.
    static int Busca(const QString& lista, const QString& item);

    // The distinct items for display, each preceded by one blank; "" for a
    // text without bars.
    static QString ParaMostrar(const QString& lista);

    // Number of sub-lines, over the items as Items reads them: with serials
    // the lots play no part. With sinConsolidar the item count; otherwise the
    // distinct items, empty ones left out.
    static int Cuenta(const QString& series, const QString& lotes, bool sinConsolidar = false);

    // Number of sub-lines of two parallel lists read item by item (a lot list
    // and its quantities): the item count of the longer one. Unlike Cuenta,
    // nothing is consolidated, since each item carries its own quantity.
    static int CuentaPares(const QString& primera, const QString& segunda);

    // A plain lot list written with its leading bar as a lot-and-serial list
    // with empty serials: |A|B| → |Aÿ|Bÿ|.
    static QString InsertaChr255(const QString& lista);

    // Splits a position*quantity list and its parallel lot list into three
    // arrays of the same shape as Descompone (each with a trailing empty
    // element). An item without "*" is a position with an empty quantity.
    static void DescomponePosicionCantidad(const QString& posiciones, const QString& lotes,
                                           QStringList& arrPosiciones, QStringList& arrCantidades,
                                           QStringList& arrLotes);

    // Case-insensitive equality used for items.
    static bool Iguales(const QString& a, const QString& b);

private:
    // Walks the items of a prepared list the way the readers do.
    template <typename F>
    static void Recorre(QString lista, bool completaFinal, F&& porItem);
};
