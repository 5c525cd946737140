#pragma once
// The workstation's regional settings as the program reads them: number and
// date separators, the order of day, month and year, the currency digits.
// They come from the locale in force (QLocale's default); where that is the
// C/POSIX locale the program behaves as an Argentine workstation (decimal
// comma, thousands point, dd/mm/yyyy).

#include <QChar>
#include <QLocale>
#include <QString>

class ConfiguracionRegional {
public:
    enum class OrdenFecha { DiaMesAnio, MesDiaAnio, AnioMesDia };

    // The settings in force now (read from the default locale on every call:
    // cheap, and a test that changes the locale sees the change at once).
    static const ConfiguracionRegional& actual();

    const QLocale& Locale() const { return mLocale; }
    QChar SeparadorDecimal() const { return mDecimal; }
    QChar SeparadorMiles() const { return mMiles; }
    QChar SeparadorFecha() const { return mFecha; }
    QChar SeparadorHora() const { return mHora; }
    OrdenFecha Orden() const { return mOrden; }
    // Digits after the decimal sign of money amounts (the locale's currency digits).
    int DigitosMoneda() const { return mDigitosMoneda; }
    // The short-date mask in Format's terms ("dd/mm/yyyy" on an Argentine workstation).
    QString MascaraFechaCorta() const;

private:
    explicit ConfiguracionRegional(const QLocale& locale);

    QLocale mLocale;
    QChar mDecimal;
    QChar mMiles;
    QChar mFecha;
    QChar mHora;
    OrdenFecha mOrden;
    int mDigitosMoneda;
};
