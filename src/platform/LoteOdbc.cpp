#include "platform/LoteOdbc.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace {

// unixODBC's SQLWCHAR is UTF-16, as QString's storage.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t));

QString textoDe(const SQLWCHAR* p, qsizetype n)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(p), n);
}

} // namespace

void LeeDiagnosticosOdbc(short tipoManejador, void* h, QList<DiagnosticoOdbc>& destino)
{
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR estado[6] = {};
        SQLINTEGER nativo = 0;
        std::vector<SQLWCHAR> texto(1024);
        SQLSMALLINT largo = 0;
        SQLRETURN rc = SQLGetDiagRecW(tipoManejador, h, i, estado, &nativo, texto.data(),
                                      static_cast<SQLSMALLINT>(texto.size()), &largo);
        if (rc == SQL_SUCCESS_WITH_INFO && largo >= static_cast<SQLSMALLINT>(texto.size())) {
            texto.resize(static_cast<size_t>(largo) + 1);
            rc = SQLGetDiagRecW(tipoManejador, h, i, estado, &nativo, texto.data(),
                                static_cast<SQLSMALLINT>(texto.size()), &largo);
        }
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            return;
        DiagnosticoOdbc d;
        d.estado = textoDe(estado, 5);
        d.nativo = static_cast<int>(nativo);
        d.texto = textoDe(texto.data(), qMin<qsizetype>(largo, static_cast<qsizetype>(texto.size()) - 1)).trimmed();
        destino.append(d);
    }
}

namespace {

void leeDiagnosticos(SQLHSTMT h, QList<DiagnosticoOdbc>& destino)
{
    LeeDiagnosticosOdbc(SQL_HANDLE_STMT, h, destino);
}

// After a call that failed: its records, or one that says so when the driver left none, so
// that a failed batch or a cut read is never taken for one that ended well. HY000 with no
// native number is the driver's general error: on a dead connection, a lost link.
// Answers whether the driver left records of its own.
bool leeDiagnosticosDeFalla(SQLHSTMT h, QList<DiagnosticoOdbc>& destino)
{
    const qsizetype antes = destino.size();
    leeDiagnosticos(h, destino);
    if (destino.size() > antes)
        return true;
    destino.append({QStringLiteral("HY000"), 0,
                    QStringLiteral("El controlador ODBC informó una falla sin describirla.")});
    return false;
}

// The meta type each SQL type is read as (the Qt ODBC driver's choices, decimals as doubles).
int metaTipoDe(SQLSMALLINT tipo)
{
    switch (tipo) {
    case SQL_INTEGER: case SQL_SMALLINT: case SQL_TINYINT: return QMetaType::Int;
    case SQL_BIGINT: return QMetaType::LongLong;
    case SQL_BIT: return QMetaType::Bool;
    case SQL_DECIMAL: case SQL_NUMERIC: case SQL_FLOAT: case SQL_DOUBLE: case SQL_REAL: return QMetaType::Double;
    case SQL_TYPE_DATE: case SQL_DATE: return QMetaType::QDate;
    case SQL_TYPE_TIME: case SQL_TIME: return QMetaType::QTime;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: return QMetaType::QDateTime;
    case SQL_BINARY: case SQL_VARBINARY: case SQL_LONGVARBINARY: return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}

// Reads a text or binary value in pieces (long columns report their length only at the end).
template <typename T>
bool leePorPartes(SQLHSTMT h, SQLUSMALLINT col, SQLSMALLINT tipoC, std::vector<T>& destino)
{
    destino.clear();
    T trozo[2048];
    for (;;) {
        SQLLEN indicador = 0;
        const SQLRETURN rc = SQLGetData(h, col, tipoC, trozo, sizeof(trozo), &indicador);
        if (rc == SQL_NO_DATA)
            return true;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            return false;
        if (indicador == SQL_NULL_DATA)
            return false;
        const size_t cabe = sizeof(trozo) / sizeof(T) - (tipoC == SQL_C_WCHAR ? 1 : 0);
        size_t n = cabe;
        if (indicador != SQL_NO_TOTAL && static_cast<size_t>(indicador) / sizeof(T) < cabe)
            n = static_cast<size_t>(indicador) / sizeof(T);
        destino.insert(destino.end(), trozo, trozo + n);
        if (rc == SQL_SUCCESS)
            return true;
    }
}

QVariant leeValor(SQLHSTMT h, SQLUSMALLINT col, int metaTipo, bool& fallo)
{
    SQLLEN indicador = 0;
    SQLRETURN rc = SQL_SUCCESS;
    switch (metaTipo) {
    case QMetaType::Int: {
        SQLINTEGER v = 0;
        rc = SQLGetData(h, col, SQL_C_SLONG, &v, 0, &indicador);
        if (SQL_SUCCEEDED(rc) && indicador != SQL_NULL_DATA)
            return QVariant(static_cast<int>(v));
        break;
    }
    case QMetaType::LongLong: {
        SQLBIGINT v = 0;
        rc = SQLGetData(h, col, SQL_C_SBIGINT, &v, 0, &indicador);
        if (SQL_SUCCEEDED(rc) && indicador != SQL_NULL_DATA)
            return QVariant(static_cast<qlonglong>(v));
        break;
    }
    case QMetaType::Bool: {
        unsigned char v = 0;
        rc = SQLGetData(h, col, SQL_C_BIT, &v, 0, &indicador);
        if (SQL_SUCCEEDED(rc) && indicador != SQL_NULL_DATA)
            return QVariant(v != 0);
        break;
    }
    case QMetaType::Double: {
        double v = 0;
        rc = SQLGetData(h, col, SQL_C_DOUBLE, &v, 0, &indicador);
        if (SQL_SUCCEEDED(rc) && indicador != SQL_NULL_DATA)
            return QVariant(v);
        break;
    }
    case QMetaType::QDate: {
        SQL_DATE_STRUCT v{};
        rc = SQLGetData(h, col, SQL_C_TYPE_DATE, &v, 0, &indicador);
        if (SQL_SUCCEEDED(rc) && indicador != SQL_NULL_DATA)
            return QVariant(QDate(v.year, v.month, v.day));
        break;
    }
    case QMetaType::QTime: {
        SQL_TIME_STRUCT v{};
        rc = SQLGetData(h, col, SQL_C_TYPE_TIME, &v, 0, &indicador);
        if (SQL_SUCCEEDED(rc) && indicador != SQL_NULL_DATA)
            return QVariant(QTime(v.hour, v.minute, v.second));
        break;
    }
    case QMetaType::QDateTime: {
        SQL_TIMESTAMP_STRUCT v{};
        rc = SQLGetData(h, col, SQL_C_TYPE_TIMESTAMP, &v, 0, &indicador);
        if (SQL_SUCCEEDED(rc) && indicador != SQL_NULL_DATA)
            return QVariant(QDateTime(QDate(v.year, v.month, v.day),
                                      QTime(v.hour, v.minute, v.second, static_cast<int>(v.fraction / 1000000))));
        break;
    }
    case QMetaType::QByteArray: {
        std::vector<char> b;
        if (leePorPartes(h, col, SQL_C_BINARY, b))
            return QVariant(QByteArray(b.data(), static_cast<qsizetype>(b.size())));
        return QVariant();
    }
    default: {
        std::vector<SQLWCHAR> t;
        if (leePorPartes(h, col, SQL_C_WCHAR, t))
            return QVariant(textoDe(t.data(), static_cast<qsizetype>(t.size())));
        return QVariant();
    }
    }
    if (!SQL_SUCCEEDED(rc))
        fallo = true;
    return QVariant();
}

std::shared_ptr<AdoField::Datos> leeFilas(SQLHSTMT h, SQLSMALLINT columnas, QList<DiagnosticoOdbc>& errores)
{
    auto d = std::make_shared<AdoField::Datos>();
    std::vector<int> metas;
    for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columnas); ++c) {
        SQLWCHAR nombre[256] = {};
        SQLSMALLINT largoNombre = 0, tipo = 0, decimales = 0, nulos = 0;
        SQLULEN tamano = 0;
        SQLDescribeColW(h, c, nombre, 256, &largoNombre, &tipo, &tamano, &decimales, &nulos);
        const int meta = metaTipoDe(tipo);
        metas.push_back(meta);
        d->agregaColumnaOdbc(textoDe(nombre, qMin<SQLSMALLINT>(largoNombre, 255)), tipo, meta,
                             static_cast<long long>(tamano));
    }
    d->preparaColumnas();
    for (;;) {
        const SQLRETURN rc = SQLFetch(h);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc)) {
            leeDiagnosticosDeFalla(h, errores);
            break;
        }
        bool fallo = false;
        for (SQLUSMALLINT c = 1; c <= static_cast<SQLUSMALLINT>(columnas); ++c)
            d->valores.push_back(leeValor(h, c, metas[c - 1], fallo));
        ++d->nfilas;
        if (fallo) {
            leeDiagnosticosDeFalla(h, errores);
            break;
        }
    }
    return d;
}

// Asked of the driver, not of the server: nothing goes on the wire.
bool conexionMuerta(SQLHDBC hdbc)
{
    SQLUINTEGER muerta = SQL_CD_FALSE;
    return SQL_SUCCEEDED(SQLGetConnectAttr(hdbc, SQL_ATTR_CONNECTION_DEAD, &muerta, 0, nullptr))
        && muerta == SQL_CD_TRUE;
}

// A time-out, a cancel or a lost connection among the records from `desde` on ends the
// walk: the driver answers every later call with an error of its own ("Unknown error"),
// so only the first such record and those before it are kept; it explains the rest.
bool terminaElRecorrido(QList<DiagnosticoOdbc>& errores, qsizetype desde, bool muerta)
{
    for (qsizetype i = desde; i < errores.size(); ++i) {
        const QString& e = errores[i].estado;
        if (e.startsWith(QLatin1String("HYT")) || e == QLatin1String("HY008") || EnlacePerdido(errores[i], muerta)) {
            errores.resize(i + 1);
            return true;
        }
    }
    return false;
}

// Among the warnings a call left, the first that says the link is gone, added to `errores`.
template <typename Muerta>
bool avisoDeEnlacePerdido(SQLHSTMT h, QList<DiagnosticoOdbc>& errores, Muerta&& muerta)
{
    QList<DiagnosticoOdbc> avisos;
    leeDiagnosticos(h, avisos);
    if (avisos.isEmpty())
        return false;
    const bool perdida = muerta();
    for (const DiagnosticoOdbc& x : std::as_const(avisos))
        if (EnlacePerdido(x, perdida)) {
            errores.append(x);
            return true;
        }
    return false;
}

} // namespace

bool EnlacePerdido(const DiagnosticoOdbc& registro, bool conexionMuerta)
{
    if (registro.estado.startsWith(QLatin1String("08")))
        return true;
    // Only on a connection the driver gave up: the server's own messages share the numbers
    // (its replication messages) and the general state with a live connection's errors.
    if (!conexionMuerta)
        return false;
    // FreeTDS: read from the server failed, write to it failed, unexpected end of the stream.
    if (registro.nativo == 20004 || registro.nativo == 20006 || registro.nativo == 20017)
        return true;
    return registro.nativo == 0
        && (registro.estado == QLatin1String("HY000") || registro.estado == QLatin1String("S1000"));
}

bool FinDeSesion(const DiagnosticoOdbc& registro)
{
    return registro.nativo == 596 || registro.nativo == 2745 || registro.nativo == 6005;
}

ResultadoLoteOdbc EjecutaLoteOdbc(void* hdbc, const QString& texto, int segundos)
{
    ResultadoLoteOdbc r;
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!hdbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(hdbc), &h)))
        return r;
    r.ejecutado = true;
    if (segundos > 0)
        SQLSetStmtAttr(h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(segundos)), 0);
    std::u16string sql = texto.toStdU16String();
    SQLRETURN rc = SQLExecDirectW(h, reinterpret_cast<SQLWCHAR*>(sql.data()), static_cast<SQLINTEGER>(sql.size()));
    // A driver that keeps answering errors without moving on must not hold the walk forever.
    int erroresSeguidos = 0;
    // After an error: whether the driver now counts the connection as gone.
    const auto muerta = [&] {
        r.conexionMuerta = r.conexionMuerta || conexionMuerta(static_cast<SQLHDBC>(hdbc));
        return r.conexionMuerta;
    };
    for (;;) {
        if (rc == SQL_ERROR) {
            const qsizetype antes = r.errores.size();
            const bool descrita = leeDiagnosticosDeFalla(h, r.errores);
            const bool perdida = muerta();
            // Without records of its own the driver has nothing more to say of the batch.
            if (terminaElRecorrido(r.errores, antes, perdida) || !descrita || ++erroresSeguidos > 1000)
                break;
        } else if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA) {
            // SQL_NO_DATA here is a statement that touched no row, not the end of the batch.
            erroresSeguidos = 0;
            // FreeTDS tells an end of the stream between two results as a warning ("Unexpected
            // EOF from the server", 01000): the link is gone, and that record explains the rest.
            if (rc == SQL_SUCCESS_WITH_INFO && avisoDeEnlacePerdido(h, r.errores, muerta))
                break;
            SQLSMALLINT columnas = 0;
            if (rc != SQL_NO_DATA)
                SQLNumResultCols(h, &columnas);
            if (columnas > 0) {
                const qsizetype antes = r.errores.size();
                r.ultimo = leeFilas(h, columnas, r.errores);
                if (r.errores.size() > antes && terminaElRecorrido(r.errores, antes, muerta()))
                    break;
            } else {
                SQLLEN n = -1;
                if (SQL_SUCCEEDED(SQLRowCount(h, &n)) && n >= 0)
                    r.afectadas = (r.afectadas < 0 ? 0 : r.afectadas) + n;
            }
        } else {
            // SQL_INVALID_HANDLE, SQL_NEED_DATA, SQL_STILL_EXECUTING: nothing more can be walked.
            leeDiagnosticosDeFalla(h, r.errores);
            muerta();
            break;
        }
        rc = SQLMoreResults(h);
        if (rc == SQL_NO_DATA)
            break;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, h);
    return r;
}
