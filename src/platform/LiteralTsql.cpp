#include "platform/LiteralTsql.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>

namespace LiteralTsql {

QString Valor(const QVariant& v)
{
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
        if (!std::isfinite(d))
            return QStringLiteral("NULL");
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QMetaType::QDateTime:
        return u'\'' + v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'\'';
    case QMetaType::QDate:
        return u'\'' + v.toDate().toString(QStringLiteral("yyyyMMdd")) + u'\'';
    case QMetaType::QTime:
        return u'\'' + v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")) + u'\'';
    case QMetaType::QByteArray:
        return QStringLiteral("0x") + QString::fromLatin1(v.toByteArray().toHex());
    default:
        return QStringLiteral("N'") + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    }
}

QString Nombre(const QString& nombre)
{
    QStringList partes;
    for (const QString& p : nombre.split(u'.')) {
        const QString t = p.trimmed();
        partes << (t.startsWith(u'[') ? t : u'[' + QString(t).replace(u']', QStringLiteral("]]")) + u']');
    }
    return partes.join(u'.');
}

} // namespace LiteralTsql
