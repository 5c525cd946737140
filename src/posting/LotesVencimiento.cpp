/*
 * Joins each lot item of a pipe list with an expiry date after a slash, and takes such columns
 * apart again into the date, the lot list or a count of lots given. It also checks that a lot with
 * its date fits 25 characters. Every function trims items and tests dates with EsFecha, so a part
 * counts as a date only when it is exactly eight characters and a valid yyyyMMdd.
 */
#include "posting/LotesVencimiento.h"

#include "engine/ListaPipe.h"
#include "platform/VB.h"

#include <QDate>

namespace {
constexpr int kLargoLote = 25;
const QLatin1Char kSeparador('/');
}

bool LotesVencimiento::EsFecha(const QString& Texto)
{
    const QString t = vb::Trim(Texto);
    // For example, "20270230" has eight characters but is no valid date, so it is refused.
    return t.size() == 8 && QDate::fromString(t, QStringLiteral("yyyyMMdd")).isValid();
}

QString LotesVencimiento::Combina(const QString& Lotes, const QString& Fecha)
{
    if (vb::Trim(Lotes).isEmpty())
        return Fecha;
    QString r = QStringLiteral("|");
    for (const QString& item : ListaPipe::Items(Lotes)) {
        const QString t = vb::Trim(item);
        // An empty or "-" item becomes the date alone. For example, items L1 and "-" with 20271231
        // give "|L1/20271231|20271231|".
        r += (t.isEmpty() || t == QLatin1String("-")) ? Fecha : t + kSeparador + Fecha;
        r += QLatin1Char('|');
    }
    return r;
}

QString LotesVencimiento::Fecha(const QString& Columna)
{
    const QString t = vb::Trim(Columna);
    if (EsFecha(t))
        return t;
    // Otherwise the date comes from the first item only, after its last slash; an item with no
    // slash is tested whole.
    const QString primero = vb::Trim(ListaPipe::Items(t).value(0));
    const QString fecha = primero.mid(primero.lastIndexOf(kSeparador) + 1);
    return EsFecha(fecha) ? fecha : QString();
}

QString LotesVencimiento::Lotes(const QString& Columna)
{
    const QString t = vb::Trim(Columna);
    if (t.isEmpty() || EsFecha(t))
        return QString();
    QString r = QStringLiteral("|");
    for (const QString& item : ListaPipe::Items(t)) {
        QString lote = vb::Trim(item);
        const qsizetype p = lote.lastIndexOf(kSeparador);
        // A bare date item becomes "-", and an item ending in a slash and a date loses both. Any
        // other item is kept as it stands, slashes included.
        if (EsFecha(lote))
            lote = QStringLiteral("-");
        else if (p >= 0 && EsFecha(lote.mid(p + 1)))
            lote = lote.left(p);
        r += lote + QLatin1Char('|');
    }
    return r;
}

QString LotesVencimiento::LoteLargo(const QString& Lotes)
{
    for (const QString& item : ListaPipe::Items(Lotes)) {
        const QString t = vb::Trim(item);
        // The 9 is the slash plus the eight date digits, so any lot longer than 16 characters is
        // too long. "-" items take the date alone and are not checked.
        if (t != QLatin1String("-") && t.size() + 9 > kLargoLote)
            return t;
    }
    return QString();
}

QString LotesVencimiento::AvisoLoteLargo(const QString& Lotes)
{
    const QString largo = LoteLargo(Lotes);
    if (largo.isEmpty())
        return QString();
    return QStringLiteral("El lote ") + largo
           + QStringLiteral(" con su fecha de vencimiento supera los 25 caracteres de un lote.");
}

int LotesVencimiento::LotesDados(const QString& Columna, bool Perecedero)
{
    if (vb::Trim(Columna).isEmpty())
        return 0;
    // Counted as the stock engine reads the column, item by item.
    int n = 0;
    for (const QString& item : ListaPipe::Items(Columna)) {
        QString lote = vb::Trim(item);
        if (Perecedero) {
            // In a perishable line, a bare date is no lot, and a trailing date is cut before the
            // item is counted. In any other line, a date item counts as a lot.
            if (EsFecha(lote))
                continue;
            const qsizetype p = lote.lastIndexOf(kSeparador);
            if (p >= 0 && EsFecha(lote.mid(p + 1)))
                lote = vb::Trim(lote.left(p));
        }
        if (!lote.isEmpty() && lote != QLatin1String("-"))
            ++n;
    }
    return n;
}
