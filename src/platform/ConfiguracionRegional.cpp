#include "platform/ConfiguracionRegional.h"

#include <optional>

const ConfiguracionRegional& ConfiguracionRegional::actual()
{
    // Conversions ask for the settings on every cell; rebuild them only when
    // the locale in force changes.
    thread_local std::optional<QLocale> deQueLocale;
    thread_local std::optional<ConfiguracionRegional> enCache;
    const QLocale porDefecto;
    if (!enCache || !deQueLocale || *deQueLocale != porDefecto) {
        QLocale locale = porDefecto;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::Spanish, QLocale::Argentina);
        enCache = ConfiguracionRegional(locale);
        deQueLocale = porDefecto;
    }
    return *enCache;
}

ConfiguracionRegional::ConfiguracionRegional(const QLocale& locale) : mLocale(locale)
{
    const QString dec = locale.decimalPoint();
    const QString grp = locale.groupSeparator();
    mDecimal = dec.isEmpty() ? QChar(',') : dec.at(0);
    // Some locales group with a no-break space; a plain text typed on the
    // keyboard carries the ordinary one, so both are read as the same.
    mMiles = grp.isEmpty() ? QChar('.') : grp.at(0);
    if (mMiles == mDecimal)
        mMiles = (mDecimal == QChar(',')) ? QChar('.') : QChar(',');

    // Order and separator from the locale's short date pattern (d/M/yy, M/d/yy, y-MM-dd...).
    const QString patron = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = patron.indexOf(QChar('d'));
    const qsizetype m = patron.indexOf(QChar('M'));
    const qsizetype y = patron.indexOf(QChar('y'));
    if (y >= 0 && d >= 0 && m >= 0 && y < m && y < d)
        mOrden = OrdenFecha::AnioMesDia;
    else if (m >= 0 && d >= 0 && m < d)
        mOrden = OrdenFecha::MesDiaAnio;
    else
        mOrden = OrdenFecha::DiaMesAnio;
    mFecha = QChar('/');
    for (QChar c : patron) {
        if (!c.isLetter() && !c.isSpace()) {
            mFecha = c;
            break;
        }
    }
    mHora = QChar(':');

    mDigitosMoneda = 2;
    const QString moneda = locale.toCurrencyString(1.0, QStringLiteral(" "));
    const qsizetype punto = moneda.lastIndexOf(mDecimal);
    if (punto < 0) {
        mDigitosMoneda = 0;
    } else {
        int n = 0;
        for (qsizetype i = punto + 1; i < moneda.size() && moneda.at(i).isDigit(); ++i)
            ++n;
        mDigitosMoneda = n;
    }
}

QString ConfiguracionRegional::MascaraFechaCorta() const
{
    const QString s(mFecha);
    switch (mOrden) {
    case OrdenFecha::MesDiaAnio: return QStringLiteral("mm") + s + QStringLiteral("dd") + s + QStringLiteral("yyyy");
    case OrdenFecha::AnioMesDia: return QStringLiteral("yyyy") + s + QStringLiteral("mm") + s + QStringLiteral("dd");
    case OrdenFecha::DiaMesAnio: break;
    }
    return QStringLiteral("dd") + s + QStringLiteral("mm") + s + QStringLiteral("yyyy");
}
