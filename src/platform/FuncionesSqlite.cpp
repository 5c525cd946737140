/*
 * Implements the server's date, text and conversion functions as SQLite scalar functions and
 * registers them on a connection. Each callback reads its arguments from sqlite3_value, converts
 * dates through LeeFecha, and writes its result back as UTF-8 text or an integer. Dates are
 * written as ISO text by EscribeFecha. For most functions, a NULL argument gives a NULL result. A
 * date that cannot be read, or a date part that is not recognised, sets an SQLite error instead of
 * a result. vm_fecha keeps a per-thread memory of the last text it converted. Registra must run on
 * each connection before translated statements that call these names are prepared.
 */
#include "platform/FuncionesSqlite.h"

#include <QByteArray>
#include <QTimeZone>
#include "platform/ApiSqlite.h"

namespace {

// Maps each SQLite storage class to the matching QVariant type. A NULL value, or any other class,
// becomes an invalid QVariant, which LeeFecha and ATexto treat as null.
QVariant valorDe(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                          sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

// The byte count is taken after sqlite3_value_text, so the length matches the UTF-8 form of the
// value, including numbers converted to text.
QString textoDe(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void devuelveTexto(sqlite3_context* c, const QString& s)
{
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because `b` is destroyed when this function
    // returns.
    sqlite3_result_text(c, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// Any NULL argument makes the caller return NULL, as the server does for these functions.
bool algunoNulo(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// Day zero of the server's day counts, 1900-01-01 00:00. It is built once and shared by LeeFecha
// and the hour, minute and second counts in DATEDIFF.
const QDateTime& ceroDelServidor()
{
    static const QDateTime cero(QDate(1900, 1, 1), QTime(0, 0));
    return cero;
}

// Canonical datepart names: year, quarter, month, dayofyear, day, week, weekday, hour, minute, second, millisecond.
QString parte(const QString& p)
{
    // Unknown names return an empty string, which none of the comparisons below match, so each
    // caller reports its own "not recognised" error.
    const QString s = p.trimmed().toLower();
    if (s == u"year" || s == u"yy" || s == u"yyyy") return QStringLiteral("year");
    if (s == u"quarter" || s == u"qq" || s == u"q") return QStringLiteral("quarter");
    if (s == u"month" || s == u"mm" || s == u"m") return QStringLiteral("month");
    if (s == u"dayofyear" || s == u"dy" || s == u"y") return QStringLiteral("dayofyear");
    if (s == u"day" || s == u"dd" || s == u"d") return QStringLiteral("day");
    if (s == u"week" || s == u"wk" || s == u"ww") return QStringLiteral("week");
    if (s == u"weekday" || s == u"dw" || s == u"w") return QStringLiteral("weekday");
    if (s == u"hour" || s == u"hh") return QStringLiteral("hour");
    if (s == u"minute" || s == u"mi" || s == u"n") return QStringLiteral("minute");
    if (s == u"second" || s == u"ss" || s == u"s") return QStringLiteral("second");
    if (s == u"millisecond" || s == u"ms") return QStringLiteral("millisecond");
    return QString();
}

// On failure the error is already set on the context, so the caller must return without setting
// another result.
bool fechaArg(sqlite3_context* c, sqlite3_value* v, QDateTime& f)
{
    f = FuncionesSqlite::LeeFecha(valorDe(v));
    if (!f.isValid()) {
        sqlite3_result_error(c, "Conversion failed when converting date and/or time from character string.", -1);
        return false;
    }
    return true;
}

void fnAnio(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (algunoNulo(argc, argv)) { sqlite3_result_null(c); return; }
    QDateTime f;
    if (fechaArg(c, argv[0], f))
        sqlite3_result_int(c, f.date().year());
}
void fnMes(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (algunoNulo(argc, argv)) { sqlite3_result_null(c); return; }
    QDateTime f;
    if (fechaArg(c, argv[0], f))
        sqlite3_result_int(c, f.date().month());
}
void fnDia(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (algunoNulo(argc, argv)) { sqlite3_result_null(c); return; }
    QDateTime f;
    if (fechaArg(c, argv[0], f))
        sqlite3_result_int(c, f.date().day());
}

void fnDateAdd(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (algunoNulo(argc, argv)) { sqlite3_result_null(c); return; }
    const QString p = parte(textoDe(argv[0]));
    // The count is read as a double and truncated toward zero, so DATEADD(day, 1.9, d) adds one
    // day.
    const qint64 n = static_cast<qint64>(sqlite3_value_double(argv[1]));
    QDateTime f;
    if (!fechaArg(c, argv[2], f))
        return;
    // Day, dayofyear and weekday all add whole days. Week adds seven days per unit and quarter
    // adds three months per unit.
    if (p == u"year") f = f.addYears(static_cast<int>(n));
    else if (p == u"quarter") f = f.addMonths(static_cast<int>(n * 3));
    else if (p == u"month") f = f.addMonths(static_cast<int>(n));
    else if (p == u"day" || p == u"dayofyear" || p == u"weekday") f = f.addDays(n);
    else if (p == u"week") f = f.addDays(n * 7);
    else if (p == u"hour") f = f.addSecs(n * 3600);
    else if (p == u"minute") f = f.addSecs(n * 60);
    else if (p == u"second") f = f.addSecs(n);
    else if (p == u"millisecond") f = f.addMSecs(n);
    else { sqlite3_result_error(c, "DATEADD: parte de fecha no reconocida", -1); return; }
    // The result is ISO text, not a date value, because dates are stored as text.
    devuelveTexto(c, FuncionesSqlite::EscribeFecha(f));
}

void fnDateDiff(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (algunoNulo(argc, argv)) { sqlite3_result_null(c); return; }
    const QString p = parte(textoDe(argv[0]));
    QDateTime a, b;
    if (!fechaArg(c, argv[1], a) || !fechaArg(c, argv[2], b))
        return;
    // The server counts the boundaries crossed, not whole intervals.
    qint64 r = 0;
    // Year, quarter and month compare calendar fields only. For example, 2023-12-31 to 2024-01-01
    // counts 1 year. From March to April of the same year it counts (3/3)-(2/3) = 1 quarter.
    const QDate da = a.date(), db = b.date();
    auto segundos = [](const QDateTime& f) {
        // Seconds since day zero, truncated, so that dividing by 3600 or 60 finds the boundary
        // each instant falls after. For example, 10:59:59 to 11:00:00 counts 1 hour.
        return ceroDelServidor().daysTo(f) * 86400LL + f.time().msecsSinceStartOfDay() / 1000;
    };
    if (p == u"year") r = db.year() - da.year();
    else if (p == u"quarter") r = (db.year() - da.year()) * 4 + (db.month() - 1) / 3 - (da.month() - 1) / 3;
    else if (p == u"month") r = (db.year() - da.year()) * 12 + db.month() - da.month();
    else if (p == u"day" || p == u"dayofyear" || p == u"weekday") r = da.daysTo(db);
    else if (p == u"week") {
        // Weeks start on Sunday for this count, as on the server.
        auto domingo = [](const QDate& d) { return d.addDays(-(d.dayOfWeek() % 7)); };
        // dayOfWeek gives Sunday as 7, and taking it modulo 7 gives 0, so each date moves back to
        // its Sunday. For example, Saturday 2024-03-09 to Sunday 2024-03-10 counts 1 week.
        r = domingo(da).daysTo(domingo(db)) / 7;
    } else if (p == u"hour") r = segundos(b) / 3600 - segundos(a) / 3600;
    else if (p == u"minute") r = segundos(b) / 60 - segundos(a) / 60;
    else if (p == u"second") r = segundos(b) - segundos(a);
    else if (p == u"millisecond") r = a.msecsTo(b);
    else { sqlite3_result_error(c, "DATEDIFF: parte de fecha no reconocida", -1); return; }
    sqlite3_result_int64(c, r);
}

// Returns the numeric value of a canonical part. `*ok` becomes false for an empty or unknown part,
// and 0 is then returned.
int valorParte(const QString& p, const QDateTime& f, bool* ok)
{
    *ok = true;
    const QDate d = f.date();
    const QTime t = f.time();
    if (p == u"year") return d.year();
    if (p == u"quarter") return (d.month() - 1) / 3 + 1;
    if (p == u"month") return d.month();
    if (p == u"dayofyear") return d.dayOfYear();
    if (p == u"day") return d.day();
    if (p == u"week") {
        const QDate primero(d.year(), 1, 1);
        // Week of the year with weeks starting on Sunday, and January 1 in week 1. In 2024,
        // January 1 is a Monday (dayOfWeek 1). Saturday the 6th gives (5+1)/7+1 = 1, and Sunday
        // the 7th gives (6+1)/7+1 = 2.
        return (d.dayOfYear() - 1 + primero.dayOfWeek() % 7) / 7 + 1;
    }
    if (p == u"weekday") return d.dayOfWeek();   // Monday = 1, as the server in Spanish
    if (p == u"hour") return t.hour();
    if (p == u"minute") return t.minute();
    if (p == u"second") return t.second();
    if (p == u"millisecond") return t.msec();
    *ok = false;
    return 0;
}

void fnDatePart(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (algunoNulo(argc, argv)) { sqlite3_result_null(c); return; }
    QDateTime f;
    if (!fechaArg(c, argv[1], f))
        return;
    bool ok = false;
    const int v = valorParte(parte(textoDe(argv[0])), f, &ok);
    if (!ok) { sqlite3_result_error(c, "DATEPART: parte de fecha no reconocida", -1); return; }
    sqlite3_result_int(c, v);
}

void fnDateName(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (algunoNulo(argc, argv)) { sqlite3_result_null(c); return; }
    QDateTime f;
    if (!fechaArg(c, argv[1], f))
        return;
    const QString p = parte(textoDe(argv[0]));
    // Month and weekday are returned as Spanish names. Every other part is returned as its number
    // in text form.
    static const char* meses[] = {"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio", "Agosto",
                                  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    static const char* dias[] = {"Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
    if (p == u"month") { devuelveTexto(c, QString::fromUtf8(meses[f.date().month() - 1])); return; }
    // dayOfWeek runs from 1 (Monday) to 7, so subtracting one indexes the array, which starts at
    // Lunes.
    if (p == u"weekday") { devuelveTexto(c, QString::fromUtf8(dias[f.date().dayOfWeek() - 1])); return; }
    bool ok = false;
    const int v = valorParte(p, f, &ok);
    if (!ok) { sqlite3_result_error(c, "DATENAME: parte de fecha no reconocida", -1); return; }
    devuelveTexto(c, QString::number(v));
}

void fnSpace(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (algunoNulo(argc, argv)) { sqlite3_result_null(c); return; }
    const sqlite3_int64 n = sqlite3_value_int64(argv[0]);
    // Counts below zero or above 8000 return NULL rather than an error.
    if (n < 0 || n > 8000) { sqlite3_result_null(c); return; }
    devuelveTexto(c, QString(static_cast<int>(n), u' '));
}

void fnReplicate(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (algunoNulo(argc, argv)) { sqlite3_result_null(c); return; }
    const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    const QString s = textoDe(argv[0]);
    // Repeating is limited to one million characters in total. For example, "ab" repeated 600000
    // times gives 1200000 characters, so the result is NULL.
    if (n < 0 || n * s.size() > 1000000) { sqlite3_result_null(c); return; }
    devuelveTexto(c, s.repeated(static_cast<int>(n)));
}

void fnLeft(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (algunoNulo(argc, argv)) { sqlite3_result_null(c); return; }
    const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    if (n < 0) { sqlite3_result_error(c, "Invalid length parameter passed to the left function.", -1); return; }
    // The length is capped at 2^30 so the cast to int cannot overflow. A length beyond the text
    // returns the whole text.
    devuelveTexto(c, textoDe(argv[0]).left(static_cast<int>(qMin<sqlite3_int64>(n, 1 << 30))));
}

void fnRight(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (algunoNulo(argc, argv)) { sqlite3_result_null(c); return; }
    const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    if (n < 0) { sqlite3_result_error(c, "Invalid length parameter passed to the right function.", -1); return; }
    devuelveTexto(c, textoDe(argv[0]).right(static_cast<int>(qMin<sqlite3_int64>(n, 1 << 30))));
}

void fnCharIndex(sqlite3_context* c, int argc, sqlite3_value** argv)
{
    if (algunoNulo(argc, argv)) { sqlite3_result_null(c); return; }
    const QString buscado = textoDe(argv[0]);
    const QString texto = textoDe(argv[1]);
    // The start position is 1-based, and anything below 1 is treated as 1. When the third argument
    // is absent, the search starts at 1.
    sqlite3_int64 desde = argc > 2 ? sqlite3_value_int64(argv[2]) : 1;
    if (desde < 1)
        desde = 1;
    // A start past the end, or an empty search text, returns 0, the server's "not found".
    if (desde > texto.size() + 1 || buscado.isEmpty()) { sqlite3_result_int(c, 0); return; }
    // The search ignores case, and the result is 1-based, with -1 plus 1 giving 0. For example,
    // CHARINDEX('B', 'abcb', 3) searches from index 2, finds index 3, and returns 4.
    sqlite3_result_int64(c, texto.indexOf(buscado, static_cast<int>(desde - 1), Qt::CaseInsensitive) + 1);
}

void fnConvertir(sqlite3_context* c, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
    // Arguments: value, style (NULL means no style), length (NULL means no cut), and a flag that
    // pads a shorter text with spaces to that length. For example, length 5 with the flag turns
    // "abc" into "abc  ".
    const int estilo = sqlite3_value_type(argv[1]) == SQLITE_NULL ? -1 : sqlite3_value_int(argv[1]);
    QString s = FuncionesSqlite::ATexto(valorDe(argv[0]), estilo);
    if (sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const int largo = sqlite3_value_int(argv[2]);
        if (largo >= 0) {
            s.truncate(largo);
            if (sqlite3_value_int(argv[3]) != 0 && s.size() < largo)
                s = s.leftJustified(largo, u' ');
        }
    }
    devuelveTexto(c, s);
}

void fnFecha(sqlite3_context* c, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
    const int estilo = sqlite3_value_type(argv[1]) == SQLITE_NULL ? -1 : sqlite3_value_int(argv[1]);
    // A report converts the same date text on each of its rows: the last text
    // read (and its style) is remembered with its result.
    struct Ultima {
        QByteArray texto;
        int estilo = 0;
        QByteArray resultado;
    };
    // The memory is per thread, so connections used from different threads do not share it. A null
    // `resultado` means nothing has been remembered yet.
    thread_local Ultima ultima;
    const bool esTexto = sqlite3_value_type(argv[0]) == SQLITE_TEXT;
    QByteArray texto;
    if (esTexto) {
        texto = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
        // A hit needs both the same text and the same style, because the style changes how day and
        // month are read.
        if (!ultima.resultado.isNull() && ultima.estilo == estilo && ultima.texto == texto) {
            sqlite3_result_text(c, ultima.resultado.constData(), static_cast<int>(ultima.resultado.size()),
                                SQLITE_TRANSIENT);
            return;
        }
    }
    const QDateTime f = FuncionesSqlite::LeeFecha(valorDe(argv[0]), estilo);
    if (!f.isValid()) {
        sqlite3_result_error(c, "Conversion failed when converting date and/or time from character string.", -1);
        return;
    }
    const QByteArray b = FuncionesSqlite::EscribeFecha(f).toUtf8();
    if (esTexto) {
        ultima.texto = texto;
        ultima.estilo = estilo;
        // The result is stored as a non-null array so that an empty result still counts as
        // remembered.
        ultima.resultado = b.isNull() ? QByteArray("") : b;
    }
    sqlite3_result_text(c, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
}

void fnMayusculas(sqlite3_context* c, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
    // QString folds every Unicode letter, unlike SQLite's built-in UPPER and LOWER.
    devuelveTexto(c, textoDe(argv[0]).toUpper());
}

void fnMinusculas(sqlite3_context* c, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(c); return; }
    devuelveTexto(c, textoDe(argv[0]).toLower());
}

} // namespace

QDateTime FuncionesSqlite::LeeFecha(const QVariant& valor, int estilo)
{
    if (valor.isNull())
        return QDateTime();
    const int tipo = valor.typeId();
    if (tipo == QMetaType::QDateTime)
        return valor.toDateTime();
    if (tipo == QMetaType::QDate)
        return QDateTime(valor.toDate(), QTime(0, 0));
    if (tipo == QMetaType::LongLong || tipo == QMetaType::Int || tipo == QMetaType::Double) {
        const double dias = valor.toDouble();
        // A number is a count of days from day zero, rounded half away from zero to whole
        // milliseconds. For example, 1.5 gives 1900-01-02 12:00.
        return ceroDelServidor().addMSecs(static_cast<qint64>(dias * 86400000.0 + (dias >= 0 ? 0.5 : -0.5)));
    }
    const QString s = valor.toString().trimmed();
    // Empty or blank text reads as day zero, not as an invalid date.
    if (s.isEmpty())
        return ceroDelServidor();
    QDate d;
    QString resto;
    auto num = [](const QString& x, int a, int n, bool* ok) { return x.mid(a, n).toInt(ok); };
    bool ok1 = false, ok2 = false, ok3 = false;
    // ISO "yyyy-mm-dd" with optional time, as in "2024-03-05 10:20:30". The date takes the first
    // ten characters, and the rest is read as time.
    if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-') {
        d = QDate(num(s, 0, 4, &ok1), num(s, 5, 2, &ok2), num(s, 8, 2, &ok3));
        resto = s.mid(10);
    } else if (s.size() >= 8 && s.left(8).toInt(&ok1) > 0 && ok1 && (s.size() == 8 || s[8] == u' ')) {
        d = QDate(num(s, 0, 4, &ok1), num(s, 4, 2, &ok2), num(s, 6, 2, &ok3));
        resto = s.mid(8);
    } else {
        // d/m/y (the regional order) or m/d/y for style 101; separators / - .
        const int fin = s.indexOf(u' ');
        const QString fecha = fin < 0 ? s : s.left(fin);
        resto = fin < 0 ? QString() : s.mid(fin);
        QStringList partes;
        QString actual;
        for (QChar ch : fecha) {
            if (ch == u'/' || ch == u'-' || ch == u'.') { partes << actual; actual.clear(); }
            else actual += ch;
        }
        partes << actual;
        if (partes.size() != 3)
            return QDateTime();
        // A two-digit year below 50 lands in the 2000s, otherwise in the 1900s. For example,
        // "05/03/24" gives 2024-03-05, or May 3 under style 1 or 101.
        int a = partes[2].toInt(&ok3);
        if (partes[2].size() <= 2)
            a += a < 50 ? 2000 : 1900;
        if (estilo == 101 || estilo == 1)
            d = QDate(a, partes[0].toInt(&ok1), partes[1].toInt(&ok2));
        else
            d = QDate(a, partes[1].toInt(&ok2), partes[0].toInt(&ok1));
    }
    // Any part that fails to parse as a number, or a date that does not exist such as 31/02, makes
    // the whole value invalid.
    if (!ok1 || !ok2 || !ok3 || !d.isValid())
        return QDateTime();
    resto = resto.trimmed();
    // A "T" between the date and the time is accepted, as in "2024-03-05T10:20:30".
    if (resto.startsWith(u'T'))
        resto = resto.mid(1);
    QTime t(0, 0);
    // The stored form "HH:mm:ss[.zzz]" is read by hand: a list of many orders reads thousands of dates.
    const auto dig = [&resto](int i) { return resto[i] >= u'0' && resto[i] <= u'9' ? resto[i].unicode() - u'0' : -1; };
    const auto dos = [&dig](int i) { return dig(i) < 0 || dig(i + 1) < 0 ? -1 : dig(i) * 10 + dig(i + 1); };
    if ((resto.size() == 8 || (resto.size() == 12 && resto[8] == u'.')) && resto[2] == u':' && resto[5] == u':'
        && dos(0) >= 0 && dos(3) >= 0 && dos(6) >= 0) {
        int ms = 0;
        // Twelve characters means ".zzz" is present. For example, "10:20:30.123" gives 123 ms.
        if (resto.size() == 12)
            ms = dig(9) < 0 || dos(10) < 0 ? -1 : dig(9) * 100 + dos(10);
        if (ms >= 0 && QTime::isValid(dos(0), dos(3), dos(6), ms)) {
            t = QTime(dos(0), dos(3), dos(6), ms);
            resto.clear();
        }
    }
    // Anything the fast path did not accept is tried against the listed formats, on at most its
    // first twelve characters. No match makes the whole date invalid.
    if (!resto.isEmpty()) {
        static const char* formatos[] = {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"};
        t = QTime();
        for (const char* f : formatos) {
            t = QTime::fromString(resto.left(12), QLatin1String(f));
            if (t.isValid())
                break;
        }
        if (!t.isValid() && resto.size() > 12)
            t = QTime::fromString(resto.left(12), QStringLiteral("HH:mm:ss.zzz"));
        if (!t.isValid())
            return QDateTime();
    }
    return QDateTime(d, t);
}

QString FuncionesSqlite::EscribeFecha(const QDateTime& fecha)
{
    // Milliseconds are written only when they are not zero, so whole seconds keep the shorter
    // stored form.
    if (fecha.time().msec() != 0)
        return fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString FuncionesSqlite::ATexto(const QVariant& valor, int estilo)
{
    if (valor.isNull())
        return QString();
    const int tipo = valor.typeId();
    const bool numero = tipo == QMetaType::LongLong || tipo == QMetaType::Int || tipo == QMetaType::Double;
    // Numbers never take a date style: CONVERT of 45000 with style 103 returns the number's text.
    if (estilo >= 0 && !numero) {
        const QDateTime f = LeeFecha(valor);
        if (f.isValid()) {
            // Styles not listed fall through to the plain text of the value.
            switch (estilo) {
            case 1: return f.toString(QStringLiteral("MM/dd/yy"));
            case 3: return f.toString(QStringLiteral("dd/MM/yy"));
            case 8: case 108: return f.toString(QStringLiteral("HH:mm:ss"));
            case 23: return f.toString(QStringLiteral("yyyy-MM-dd"));
            case 101: return f.toString(QStringLiteral("MM/dd/yyyy"));
            case 103: return f.toString(QStringLiteral("dd/MM/yyyy"));
            case 104: return f.toString(QStringLiteral("dd.MM.yyyy"));
            case 105: return f.toString(QStringLiteral("dd-MM-yyyy"));
            case 112: return f.toString(QStringLiteral("yyyyMMdd"));
            case 120: return f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            case 121: return f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            default: break;
            }
        }
    }
    if (tipo == QMetaType::Double) {
        const double d = valor.toDouble();
        // Fifteen significant digits, so 0.1 is written as "0.1" and not with binary noise.
        return QString::number(d, 'g', 15);
    }
    return valor.toString();
}

bool FuncionesSqlite::Registra(sqlite3* db)
{
    if (!db)
        return false;
    // Marked deterministic, so SQLite may treat equal arguments as giving equal results, including
    // use in indexes and constant folding.
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct Def {
        const char* nombre;
        int args;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    static const Def defs[] = {
        {"YEAR", 1, fnAnio}, {"MONTH", 1, fnMes}, {"DAY", 1, fnDia},
        {"DATEADD", 3, fnDateAdd}, {"DATEDIFF", 3, fnDateDiff}, {"DATEPART", 2, fnDatePart},
        {"DATENAME", 2, fnDateName}, {"SPACE", 1, fnSpace}, {"REPLICATE", 2, fnReplicate},
        {"vm_left", 2, fnLeft}, {"vm_right", 2, fnRight}, {"vm_charindex", 3, fnCharIndex},
        {"vm_convertir", 4, fnConvertir}, {"vm_fecha", 2, fnFecha},
        {"upper", 1, fnMayusculas}, {"lower", 1, fnMinusculas},
    };
    bool ok = true;
    // The call comes before `&& ok`, so every function is registered even after an earlier one
    // fails. The result reports whether all of them succeeded.
    for (const Def& d : defs)
        ok = sqlite3_create_function_v2(db, d.nombre, d.args, det, nullptr, d.fn, nullptr, nullptr, nullptr)
                == SQLITE_OK
            && ok;
    return ok;
}
