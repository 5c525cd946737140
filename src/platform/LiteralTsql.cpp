/*
 * Turns values into T-SQL source text: a QVariant into a literal, a dotted name into bracketed
 * parts. It also cuts texts to a width counted both in UTF-16 units and UTF-8 bytes, and to a
 * count of units, without leaving half a surrogate pair.
 */
#include "platform/LiteralTsql.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace LiteralTsql {

QString Valor(const QVariant& v)
{
    // Null and invalid variants become the NULL keyword.
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int: case QMetaType::Short: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::Char: case QMetaType::SChar:
        return QString::number(v.toLongLong());
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::UChar:
        return QString::number(v.toULongLong());
    case QMetaType::Double: case QMetaType::Float: {
        const double d = v.toDouble();
        // NaN and infinity have no T-SQL literal and become NULL.
        if (!std::isfinite(d))
            return QStringLiteral("NULL");
        // The shortest digits that read back as the same double: 0.1 stays 0.1.
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDateTime:
        // The ISO form with T and milliseconds for date-times, and yyyyMMdd for dates, read the
        // same whatever the server's language and date format.
        return u'\'' + v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'\'';
    case QMetaType::QDate:
        return u'\'' + v.toDate().toString(QStringLiteral("yyyyMMdd")) + u'\'';
    case QMetaType::QTime:
        return u'\'' + v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")) + u'\'';
    case QMetaType::QByteArray:
        // Bytes become a hexadecimal binary literal: the bytes 0x01 and 0xAB give 0x01ab.
        return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex());
    default:
        // Anything else becomes a Unicode string with each quote doubled: it's gives N'it''s'.
        return QStringLiteral("N'") + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    }
}

QString Nombre(const QString& nombre)
{
    QStringList partes;
    for (const QString& p : nombre.split(u'.')) {
        const QString t = p.trimmed();
        // A part that already starts with [ is kept as it is; otherwise each ] is doubled and the
        // part is bracketed: dbo.my]t gives [dbo].[my]]t].
        partes << (t.startsWith(u'[') ? t : u'[' + QString(t).replace(u']', QStringLiteral("]]")) + u']');
    }
    return partes.join(u'.');
}

QString CabeEn(const QString& texto, int ancho)
{
    qsizetype unidades = 0;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < texto.size();) {
        const bool par = texto.at(i).isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate();
        const char32_t cp = par ? QChar::surrogateToUcs4(texto.at(i), texto.at(i + 1)) : texto.at(i).unicode();
        const int u = par ? 2 : 1;
        // A character must fit both counts: with ancho 4, "aé€" takes 3 units but 1+2+3 = 6 bytes,
        // so only "aé" (3 bytes) is kept.
        const int b = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        if (unidades + u > ancho || bytes + b > ancho)
            return texto.left(i);
        unidades += u;
        bytes += b;
        i += u;
    }
    return texto;
}

QString PrimerosCaracteres(const QString& texto, int cantidad)
{
    // The count is in UTF-16 units; zero or less gives an empty string.
    if (cantidad <= 0)
        return QString();
    if (texto.size() <= cantidad)
        return texto;
    // A pair cut in two would leave half a character at the end.
    return texto.left(texto.at(cantidad - 1).isHighSurrogate() && texto.at(cantidad).isLowSurrogate() ? cantidad - 1
                                                                                                       : cantidad);
}

} // namespace LiteralTsql
