#pragma once
// The runtime semantics the program relies on, in one place: conversions
// under the regional settings, VB's Val, banker's rounding of CInt/CLng,
// Format masks, dates, blank-only trimming, safe Left/Mid/Right,
// case-insensitive InStr and the Windows-1252 code page of the suite's files.
//
// Numbers typed or stored as text follow the regional settings
// (ConfiguracionRegional): decimal comma and thousands point on an Argentine
// workstation. A thousands sign is accepted only where it groups three digits
// ("1.234,5"), so "12.5" is not read as 125. A QVariant may hold a Moneda
// (QVariant::fromValue); every conversion below takes it as the number it is.

#include "platform/ConfiguracionRegional.h"
#include "platform/ErrVB.h"
#include "platform/Moneda.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace vb {

// ---- Null and type tests -------------------------------------------------
inline bool IsNull(const QVariant& v) { return v.isNull(); }
// A number, or a text that is one under the regional settings.
bool IsNumeric(const QVariant& v);
// A date value, or a text that reads as a date (or time) under the regional settings.
bool IsDate(const QVariant& v);

// ---- Conversions (ErrVB 13 for a text that is not a number/date, 94 for Null, 6 on overflow)
double CDbl(const QVariant& v);
Moneda CCur(const QVariant& v);
// Nearest whole number, halves to even (2,5 → 2; 3,5 → 4); 16-bit range.
int CInt(const QVariant& v);
// The same with the 32-bit range.
int CLng(const QVariant& v);
// The text of a value as the runtime writes it; Null raises 94.
QString CStr(const QVariant& v);
QDateTime CDate(const QVariant& v);

// A real number as the runtime writes it: up to 15 significant digits,
// regional decimal sign, no thousands sign ("12,5", "0,1", "1E+20").
QString TextoDeDouble(double v);
// The leading number of a text: "." is always the decimal point, blanks,
// tabs and line ends are skipped anywhere, the first other character ends
// it; no number gives 0 ("12,5" → 12; "1 000" → 1000; "abc" → 0).
double Val(const QString& texto);

// A number written under the regional settings turned into the invariant
// form "-1234.5" (nullopt when the text is not such a number).
std::optional<QString> NumeroRegionalAInvariante(const QString& texto);
// A text read as a date (and time) under the regional settings.
std::optional<QDateTime> LeeFecha(const QString& texto);
// Days since 30/12/1899 (the runtime's date serial) and back.
QDateTime FechaDeSerie(double serie);
double SerieDeFecha(const QDateTime& fecha);

// ---- Format ----------------------------------------------------------------
// Number masks: 0 # . , and literals; up to three sections separated by ";"
// (positive; negative; zero). Halves round away from zero, as Format does.
// Date masks: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss AM/PM A/P;
// "m" after an hour or before a second is the minute; "/" and ":" give the
// regional separators. A text that is not a number (or a date, for a date
// mask) comes back unchanged; Null gives "".
QString Format(const QVariant& valor, const QString& mascara = QString());
QString Format(Moneda valor, const QString& mascara);

// ---- Texts -----------------------------------------------------------------
// 1-based position of buscado in texto from inicio, letter case ignored; 0 when absent.
int InStr(const QString& texto, const QString& buscado);
int InStr(int inicio, const QString& texto, const QString& buscado, bool sinMayusculas = true);
// Blanks (the space character) only, as the runtime trims.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);
// Never fail on a text shorter than asked; a negative length or a start
// below 1 is an invalid call (ErrVB 5), as in the runtime.
QString Left(const QString& s, int n);
QString Right(const QString& s, int n);
QString Mid(const QString& s, int inicio, int largo = -1);
QString UCase(const QString& s);
QString LCase(const QString& s);
QString Space(int n);
// Characters of the Windows-1252 code page: Chr(255) is "ÿ", Chr(128) "€".
QString Chr(int codigo);
// Code of the first character in Windows-1252 ("?" for a character outside it); ErrVB 5 on "".
int Asc(const QString& s);

// ---- Files in the suite's code page (Windows-1252) ------------------------
QString DeAnsi(const QByteArray& bytes);
// The lines of such a file: each ends at LF or CR LF, the last one's end is optional.
QStringList LineasAnsi(const QByteArray& bytes);
// Characters outside the code page become "?".
QByteArray AAnsi(const QString& texto);

} // namespace vb
