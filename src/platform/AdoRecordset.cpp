/*
 * Holds a recordset's rows in memory as one flat array of values and gives them to the program the
 * way ADO's Recordset, Fields and Field would. A connection's ejecuta returns a filled Datos, and
 * Open moves it into the handle's shared Datos, so every copy of the handle sees it; AdoFields and
 * AdoField hold the same shared pointer plus a column index. SQLite results are read through a
 * DisposicionSqlite, worked out once per shape of column names and declared types, and untyped
 * columns are typed from their values. ODBC and Qt results describe their columns through
 * agregaColumnaOdbc. Edits change cells in place and keep a copy of the row; they are written
 * through the connection's grabaFila on Update or before any move.
 */
#include "platform/AdoRecordset.h"

#include "platform/AdoConnection.h"
#include "platform/AdoInterno.h"
#include "platform/ErrVB.h"
#include "platform/FuncionesSqlite.h"

#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <limits>
#include <string>
#include <sqlite3.h>

namespace {

// The Source of every error that errorAdo throws.
const char* const kFuente = "ADODB.Recordset";

// Throws ErrVB with the given number. The recordset's own codes get a fixed Spanish text and any
// other number gets ErrVB's standard description. It never returns, so callers use it as a guard
// with no else branch.
[[noreturn]] void errorAdo(long numero)
{
    QString texto;
    switch (numero) {
    case ado::adErrNoCurrentRecord:
        texto = QStringLiteral("BOF o EOF es True, o el actual registro se eliminó; la operación solicitada "
                               "requiere un registro actual.");
        break;
    case ado::adErrItemNotFound:
        texto = QStringLiteral("No se encontró el elemento en la colección que corresponde al nombre o al "
                               "ordinal solicitado.");
        break;
    case ado::adErrObjectClosed:
        texto = QStringLiteral("No se permite realizar esta operación si el objeto está cerrado.");
        break;
    case ado::adErrObjectOpen:
        texto = QStringLiteral("No se permite realizar esta operación si el objeto está abierto.");
        break;
    case ado::adErrIllegalOperation:
        texto = QStringLiteral("No se permite realizar la operación en este contexto.");
        break;
    case 3251:
        texto = QStringLiteral("El proveedor o el tipo de bloqueo elegido no admite la operación solicitada.");
        break;
    default:
        texto = ErrVB::DescripcionEstandar(numero);
        break;
    }
    throw ErrVB(numero, texto, QString::fromLatin1(kFuente));
}

using Datos = AdoField::Datos;

// A null pointer counts as closed, so a field made without data fails the same way as a closed
// recordset.
void exigeAbierto(const std::shared_ptr<Datos>& d)
{
    if (!d || d->estado != ado::adStateOpen)
        errorAdo(ado::adErrObjectClosed);
}

// An empty result is at both BOF and EOF at once. Otherwise pos runs from -1 to nfilas: for three
// rows, pos -1 is BOF, 0 to 2 are rows and 3 is EOF.
bool enBOF(const Datos& d) { return d.nfilas == 0 || d.pos < 0; }
bool enEOF(const Datos& d) { return d.nfilas == 0 || d.pos >= d.nfilas; }

// ODBC SQL types (as the ODBC driver reports them) → ADO types.
int tipoOdbc(int odbc, int metaTipo)
{
    // The driver's SQL type decides first. Only a code not listed falls through to the Qt meta
    // type, and anything neither switch knows reads as adVarWChar.
    switch (odbc) {
    case 1: return ado::adChar;
    case 12: return ado::adVarChar;
    case -1: return ado::adLongVarChar;
    case -8: return ado::adWChar;
    case -9: return ado::adVarWChar;
    case -10: return ado::adLongVarWChar;
    case 4: return ado::adInteger;
    case 5: return ado::adSmallInt;
    case -6: return ado::adUnsignedTinyInt;
    case -5: return ado::adBigInt;
    case -7: return ado::adBoolean;
    // Both numeric codes map to adNumeric, whose size agregaColumnaOdbc later takes from the
    // fixed-type table (19).
    case 2: case 3: return ado::adNumeric;
    case 6: case 8: return ado::adDouble;
    case 7: return ado::adSingle;
    // Each date, time and timestamp kind appears under two codes, and either code maps to the same
    // ADO type.
    case 9: case 91: return ado::adDBDate;
    case 10: case 92: return ado::adDBTime;
    case 11: case 93: return ado::adDBTimeStamp;
    case -2: return ado::adBinary;
    case -3: return ado::adVarBinary;
    case -4: return ado::adLongVarBinary;
    case -11: return ado::adGUID;
    default: break;
    }
    switch (metaTipo) {
    case QMetaType::Int: return ado::adInteger;
    case QMetaType::LongLong: return ado::adBigInt;
    case QMetaType::Double: return ado::adDouble;
    case QMetaType::Bool: return ado::adBoolean;
    case QMetaType::QDate: return ado::adDBDate;
    case QMetaType::QTime: return ado::adDBTime;
    case QMetaType::QDateTime: return ado::adDBTimeStamp;
    case QMetaType::QByteArray: return ado::adLongVarBinary;
    default: return ado::adVarWChar;
    }
}

} // namespace

// ---- Datos -------------------------------------------------------------------

void Datos::preparaColumnas()
{
    // Dropping vistos sends columna straight to the hashes until a shared list is set again, as
    // leeSqlite does.
    ncols = static_cast<int>(nombres.size());
    vistos.reset();
    indice.clear();
    exacto.clear();
    // Walking from the last column to the first lets the lowest index overwrite any later
    // duplicate. For names ID, Nombre, id, the lower-case key id maps to 0.
    for (int i = ncols - 1; i >= 0; --i) {
        indice.insert(nombres[i].toLower(), i);   // the first of equal names wins
        exacto.insert(nombres[i], i);
    }
}

// A name is looked up by the identity of its text first. A reader that passes the same QString
// each time (same data pointer and length) hits the cached column without hashing or folding.
int Datos::columna(const QString& nombre) const
{
    // A held copy keeps its text alive, so the same address and length is the same name.
    if (vistos && !nombre.isEmpty()) {
        const QChar* texto = nombre.constData();
        const qsizetype largo = nombre.size();
        for (const auto& [visto, col] : *vistos)
            if (visto.constData() == texto && visto.size() == largo)
                return col;
        // A miss is resolved by name and remembered, even when the result is -1, so a missing name
        // is not searched again for the same text. The shared list stops growing at 64 entries.
        const int col = columnaPorNombre(nombre);
        if (vistos->size() < 64)
            vistos->emplace_back(nombre, col);
        return col;
    }
    // Empty names and results without a shared list skip the cache. That covers results built by
    // preparaColumnas, leeQt and DesdeDatos.
    return columnaPorNombre(nombre);
}

// Tries the exact spelling, then the lower-case one, then the trimmed lower-case one. A name with
// surrounding blanks such as ' Total ' is found only by the last step; -1 means no column.
int Datos::columnaPorNombre(const QString& nombre) const
{
    const auto e = exacto.constFind(nombre);
    if (e != exacto.constEnd())
        return e.value();
    const auto it = indice.constFind(nombre.toLower());
    // A case-folded hit is added to the mutable exacto only for results of more than 32 rows. It
    // is also added only while exacto holds fewer than four times the column count plus 16 entries
    // (36 for 5 columns), which bounds its growth.
    if (it != indice.constEnd()) {
        // A reader keeps its spelling from row to row: in a result of many rows the
        // next reading is found without folding (the names are shared by the
        // results of one shape; a result of a few rows does not copy them).
        if (nfilas > 32 && exacto.size() < 4 * indice.size() + 16)
            exacto.insert(nombre, it.value());
        return it.value();
    }
    // This last step is for names with surrounding blanks. It caches nothing, so such a name is
    // folded on every read unless columna's identity list caught it.
    const QString limpio = nombre.trimmed().toLower();
    const auto it2 = indice.constFind(limpio);
    return it2 != indice.constEnd() ? it2.value() : -1;
}

namespace {
// Declared types whose ADO type, size and reading do not depend on a length.
struct TipoFijo {
    const char16_t* nombre;
    int tipo;
    long long tamano;
    LecturaColumna lectura;
};

// The size reported for long texts and binaries: the largest 32-bit signed value.
constexpr long long kLargo = 2147483647;
// Matched against the declared type's first word after upper-casing and stripping any length, so
// 'int' and 'DECIMAL(10,2)' find INT and DECIMAL. TamanoDeTipo also walks this table and takes the
// first entry of a given ADO type.
const TipoFijo kTiposFijos[] = {
        {u"TEXT", ado::adLongVarChar, kLargo, LecturaColumna::Texto},
        {u"CLOB", ado::adLongVarChar, kLargo, LecturaColumna::Texto},
        {u"NTEXT", ado::adLongVarWChar, kLargo, LecturaColumna::Texto},
        {u"INT", ado::adInteger, 4, LecturaColumna::Entero},
        {u"INTEGER", ado::adInteger, 4, LecturaColumna::Entero},
        {u"MEDIUMINT", ado::adInteger, 4, LecturaColumna::Entero},
        {u"SMALLINT", ado::adSmallInt, 2, LecturaColumna::Entero},
        {u"TINYINT", ado::adUnsignedTinyInt, 1, LecturaColumna::Entero},
        {u"BIGINT", ado::adBigInt, 8, LecturaColumna::EnteroLargo},
        {u"BIT", ado::adBoolean, 2, LecturaColumna::Logico},
        {u"BOOLEAN", ado::adBoolean, 2, LecturaColumna::Logico},
        {u"MONEY", ado::adCurrency, 8, LecturaColumna::Real},
        {u"SMALLMONEY", ado::adCurrency, 8, LecturaColumna::Real},
        {u"DECIMAL", ado::adNumeric, 19, LecturaColumna::Real},
        {u"NUMERIC", ado::adNumeric, 19, LecturaColumna::Real},
        {u"FLOAT", ado::adDouble, 8, LecturaColumna::Real},
        {u"DOUBLE", ado::adDouble, 8, LecturaColumna::Real},
        {u"REAL", ado::adSingle, 4, LecturaColumna::Real},
        {u"DATETIME", ado::adDBTimeStamp, 16, LecturaColumna::Fecha},
        {u"SMALLDATETIME", ado::adDBTimeStamp, 16, LecturaColumna::Fecha},
        {u"DATETIME2", ado::adDBTimeStamp, 16, LecturaColumna::Fecha},
        {u"TIMESTAMP", ado::adDBTimeStamp, 16, LecturaColumna::Fecha},
        {u"DATE", ado::adDBDate, 6, LecturaColumna::Fecha},
        {u"TIME", ado::adDBTime, 6, LecturaColumna::Texto},
        {u"UNIQUEIDENTIFIER", ado::adGUID, 16, LecturaColumna::Texto},
};

// A linear search. The comparison is exact, so the caller must pass an upper-case base word with
// no length.
const TipoFijo* TipoFijoDe(const QString& base)
{
    for (const TipoFijo& t : kTiposFijos)
        if (base == QStringView(t.nombre))
            return &t;
    return nullptr;
}

// The size ADO gives a column of an ADO type that is neither text nor binary (its
// declared type's, as above); 0 for texts and binaries, whose size is their width.
long long TamanoDeTipo(int tipo)
{
    // Text and binary types return 0 before the table is searched, because adLongVarChar and
    // adLongVarWChar appear in the table with the long size. Any other type not in the table also
    // gives 0.
    switch (tipo) {
    case ado::adChar: case ado::adVarChar: case ado::adLongVarChar:
    case ado::adWChar: case ado::adVarWChar: case ado::adLongVarWChar:
    case ado::adBinary: case ado::adVarBinary: case ado::adLongVarBinary:
        return 0;
    default:
        break;
    }
    for (const TipoFijo& t : kTiposFijos)
        if (t.tipo == tipo)
            return t.tamano;
    return 0;
}
} // namespace

// Splits a declared type such as 'nvarchar(50) not null' into the base word NVARCHAR and the
// length 50, then picks the ADO type, size and reading. An empty or unknown type leaves tipo -1,
// size 0 and reading Tal, which leeSqlite later replaces from the values.
void Datos::tipoDeclarado(const QString& declarado, int& tipo, long long& tamano, LecturaColumna& lectura)
{
    QString d = declarado.trimmed().toUpper();
    int largo = -1;
    bool maximo = false;
    const int p = d.indexOf(u'(');
    if (p >= 0) {
        // Only the first number inside the brackets counts: DECIMAL(10,2) gives 10, and MAX marks
        // the long form. A text that is not a number gives 0, which the branches below treat as no
        // length.
        const QString dentro = d.mid(p + 1, d.indexOf(u')', p) - p - 1).section(u',', 0, 0).trimmed();
        if (dentro == u"MAX")
            maximo = true;
        else
            largo = dentro.toInt();
        d = d.left(p).trimmed();
    }
    // Only the word before the first blank is the base, so trailing words such as NOT NULL are
    // ignored.
    const QString base = d.section(u' ', 0, 0);
    constexpr long long kLargo = 2147483647;
    tipo = -1;
    tamano = 0;
    lectura = LecturaColumna::Tal;
    if (base == u"NCHAR" || base == u"CHAR" || base == u"CHARACTER") {
        tipo = base == u"NCHAR" ? ado::adWChar : ado::adChar;
        // A fixed text without a length is one character wide: CHAR gives size 1, NCHAR(10) gives
        // 10.
        tamano = largo > 0 ? largo : 1;
        lectura = LecturaColumna::TextoFijo;
    } else if (base == u"NVARCHAR" || base == u"VARCHAR" || base == u"SYSNAME" || base == u"VARYING") {
        const bool n = base == u"NVARCHAR" || base == u"SYSNAME";
        // MAX turns a variable text into its long type with the largest size. Otherwise SYSNAME
        // without a length is 128 wide and the others are 1 wide.
        if (maximo) {
            tipo = n ? ado::adLongVarWChar : ado::adLongVarChar;
            tamano = kLargo;
        } else {
            tipo = n ? ado::adVarWChar : ado::adVarChar;
            tamano = largo > 0 ? largo : (base == u"SYSNAME" ? 128 : 1);
        }
        lectura = LecturaColumna::Texto;
    } else if (const TipoFijo* f = TipoFijoDe(base)) {
        tipo = f->tipo;
        tamano = f->tamano;
        lectura = f->lectura;
    } else if (base == u"BLOB" || base == u"IMAGE") {
        tipo = ado::adLongVarBinary;
        tamano = kLargo;
    } else if (base == u"VARBINARY") {
        tipo = ado::adVarBinary;
        tamano = largo > 0 ? largo : kLargo;
    } else if (base == u"BINARY") {
        tipo = ado::adBinary;
        tamano = largo > 0 ? largo : 1;
    }
}

// Converts the current row's cell according to its reading, trying the storage classes that
// reading knows. Any class a case does not handle breaks out to the plain conversion at the end,
// which follows the storage class alone. A NULL is always an empty QVariant.
QVariant Datos::valorSqlite(sqlite3_stmt* st, int col, LecturaColumna lectura, long long ancho)
{
    const int clase = sqlite3_column_type(st, col);
    if (clase == SQLITE_NULL)
        return QVariant();
    auto texto = [&]() {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                 sqlite3_column_bytes(st, col));
    };
    // Integers that fit in an int come back as int and larger ones as qlonglong: 5 reads as int,
    // 3000000000 as long long.
    auto entero = [&]() -> QVariant {
        const sqlite3_int64 v = sqlite3_column_int64(st, col);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return QVariant(static_cast<int>(v));
        return QVariant(static_cast<qlonglong>(v));
    };
    switch (lectura) {
    case LecturaColumna::Tal:
        break;
    case LecturaColumna::Entero:
        if (clase == SQLITE_INTEGER)
            return entero();
        // A whole float such as 12.0 in an integer column becomes qlonglong 12, not int. A
        // fractional one such as 12.5 stays a double.
        if (clase == SQLITE_FLOAT) {
            const double d = sqlite3_column_double(st, col);
            if (d == static_cast<double>(static_cast<qlonglong>(d)))
                return QVariant(static_cast<qlonglong>(d));
            return QVariant(d);
        }
        break;
    // Integer storage always comes back as qlonglong here, even for small values. Other classes
    // fall to the plain conversion.
    case LecturaColumna::EnteroLargo:
        if (clase == SQLITE_INTEGER)
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, col)));
        break;
    case LecturaColumna::Logico:
        // Any non-zero number is true. Text counts only as true or false, in any letter case;
        // other text such as 'yes' falls through to a plain string.
        if (clase == SQLITE_INTEGER || clase == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(st, col) != 0.0);
        if (clase == SQLITE_TEXT) {
            const QString s = texto().trimmed();
            if (s.compare(u"true", Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (s.compare(u"false", Qt::CaseInsensitive) == 0)
                return QVariant(false);
        }
        break;
    case LecturaColumna::Real:
        if (clase == SQLITE_INTEGER || clase == SQLITE_FLOAT)
            return QVariant(sqlite3_column_double(st, col));
        // A number stored as text, such as ' 3.5', is parsed after trimming. Text that does not
        // parse stays a string.
        if (clase == SQLITE_TEXT) {
            bool ok = false;
            const double d = texto().trimmed().toDouble(&ok);
            if (ok)
                return QVariant(d);
        }
        break;
    case LecturaColumna::Fecha:
        if (clase == SQLITE_TEXT) {
            const QString s = texto();
            // Rows of one reading repeat their dates; a date is built once per text.
            thread_local QHash<QString, QVariant> leidas;
            const auto hecha = leidas.constFind(s);
            if (hecha != leidas.constEnd())
                return *hecha;
            // A text LeeFecha cannot read is returned and cached as the text itself, so an odd
            // value is not parsed again.
            const QDateTime f = FuncionesSqlite::LeeFecha(QVariant(s));
            const QVariant v = f.isValid() ? QVariant(f) : QVariant(s);
            // The cache is per thread and is emptied whole once it reaches 256 texts, which keeps
            // its memory bounded.
            if (leidas.size() >= 256)
                leidas.clear();
            leidas.insert(s, v);
            return v;
        }
        // Numeric storage is passed to LeeFecha as a double.
        if (clase == SQLITE_INTEGER || clase == SQLITE_FLOAT)
            return QVariant(FuncionesSqlite::LeeFecha(QVariant(sqlite3_column_double(st, col))));
        break;
    case LecturaColumna::TextoFijo:
    case LecturaColumna::Texto: {
        // The fast path needs text strictly shorter than the width with every byte below 0x80, so
        // each byte is one UTF-16 unit. 'AB' in a CHAR(5) becomes 'AB   ' with one allocation.
        // Widths over 8000, non-ASCII text and text already at full width take the general path.
        if (clase == SQLITE_TEXT && lectura == LecturaColumna::TextoFijo && ancho > 0 && ancho <= 8000) {
            // A plain ASCII code is widened and filled in one go (codes are read by the thousand).
            const auto* p = reinterpret_cast<const unsigned char*>(sqlite3_column_text(st, col));
            const int n = sqlite3_column_bytes(st, col);
            bool ascii = n < ancho;
            for (int k = 0; k < n && ascii; ++k)
                ascii = p[k] < 0x80;
            if (ascii) {
                QString s(static_cast<qsizetype>(ancho), Qt::Uninitialized);
                char16_t* d = reinterpret_cast<char16_t*>(s.data());
                for (int k = 0; k < n; ++k)
                    d[k] = p[k];
                for (qsizetype k = n; k < ancho; ++k)
                    d[k] = u' ';
                return QVariant(s);
            }
        }
        // Numbers stored in a text column are turned into text, a float with up to 15 significant
        // digits. A blob breaks out to the plain conversion and comes back as bytes.
        QString s;
        if (clase == SQLITE_TEXT)
            s = texto();
        else if (clase == SQLITE_INTEGER)
            s = QString::number(sqlite3_column_int64(st, col));
        else if (clase == SQLITE_FLOAT)
            s = QString::number(sqlite3_column_double(st, col), 'g', 15);
        else
            break;
        // Fixed-width text columns come back filled with blanks to their width.
        if (lectura == LecturaColumna::TextoFijo && ancho > 0 && s.size() < ancho)
            s = s.leftJustified(static_cast<int>(ancho), u' ');
        return QVariant(s);
    }
    }
    // Reached by Tal and by any reading that did not match the storage class. The result is an
    // integer, a double, a string, or bytes for a blob.
    switch (clase) {
    case SQLITE_INTEGER:
        return entero();
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, col));
    case SQLITE_TEXT:
        return QVariant(texto());
    default:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, col)),
                                   sqlite3_column_bytes(st, col)));
    }
}

// What the columns of a result read as: it depends only on their names and
// declared types, and the program opens the same shapes thousands of times,
// so each shape is worked out once.
struct DisposicionSqlite {
    QStringList nombres;
    QList<int> tipos;
    QList<long long> tamanos;
    QList<LecturaColumna> lecturas;
    // leeSqlite compares each result's computed types with these lists. When they are equal it
    // hands these lists out, so results of one shape share them.
    QList<int> ultimosTipos;            // the types and sizes the shape's last result took
    QList<long long> ultimosTamanos;
    QHash<QString, int> indice;
    QHash<QString, int> exacto;
    // origen skips the hidden row-id column, so visible column 2 may be statement column 3.
    std::vector<int> origen;   // visible column → statement column
    // The statement column that holds row ids, or -1 when none is hidden.
    int colRowid = -1;
    // One cache of looked-up names per shape, handed to each Datos read with this layout, so
    // columna's remembered positions carry over from result to result.
    std::shared_ptr<Datos::Vistos> vistos = std::make_shared<Datos::Vistos>();
};

namespace {

// The layout of a stepped statement's columns, shared by every statement of the
// same names and declared types.
std::shared_ptr<DisposicionSqlite> disposicionDe(sqlite3_stmt* st, const QString& ocultaRowid)
{
    const int total = sqlite3_column_count(st);
    // The key is built in a buffer kept from call to call: thousands of small results
    // of a few shapes would otherwise allocate it each time. It is Qt's own array: the
    // hash reads a short key in one 16-byte load that may begin before its first byte,
    // inside the array's header (a bare buffer would be read outside its block).
    thread_local QByteArray clave;
    clave.truncate(0);
    // The key is the hidden column's name, then each column's name and declared type between
    // separator bytes. Two statements with the same names and types share one layout, whatever
    // their SQL.
    if (!ocultaRowid.isEmpty())
        clave += ocultaRowid.toUtf8();
    clave += '\x01';
    for (int c = 0; c < total; ++c) {
        const char* nombre = sqlite3_column_name(st, c);
        const char* decl = sqlite3_column_decltype(st, c);
        if (nombre)
            clave += nombre;
        clave += '\x02';
        if (decl)
            clave += decl;
        clave += '\x03';
    }
    const QByteArray& forma = clave;
    // Layouts are cached per thread. On a miss the layout is built, and the whole cache is emptied
    // once it holds 512 shapes.
    thread_local QHash<QByteArray, std::shared_ptr<DisposicionSqlite>> formas;
    auto it = formas.find(forma);
    if (it == formas.end()) {
        auto nueva = std::make_shared<DisposicionSqlite>();
        DisposicionSqlite& d = *nueva;
        for (int c = 0; c < total; ++c) {
            const QString nombre = QString::fromUtf8(sqlite3_column_name(st, c));
            // The column named by ocultaRowid is left out of the fields and remembered as
            // colRowid.
            if (!ocultaRowid.isEmpty() && nombre == ocultaRowid) {
                d.colRowid = c;
                continue;
            }
            d.origen.push_back(c);
            d.nombres << nombre;
            int tipo;
            long long tamano;
            LecturaColumna lectura;
            const char* decl = sqlite3_column_decltype(st, c);
            Datos::tipoDeclarado(decl ? QString::fromUtf8(decl) : QString(), tipo, tamano, lectura);
            d.tipos << tipo;
            d.tamanos << tamano;
            d.lecturas.push_back(lectura);
        }
        // A scratch Datos builds the name hashes exactly as any result does, so layouts and other
        // results resolve duplicate names alike.
        Datos columnas;
        columnas.nombres = d.nombres;
        columnas.preparaColumnas();
        d.indice = columnas.indice;
        d.exacto = columnas.exacto;
        if (formas.size() >= 512)
            formas.clear();
        // The key is copied out of the reused buffer, because the next call truncates and refills
        // clave.
        it = formas.insert(QByteArray(clave.data(), qsizetype(clave.size())), nueva);
    }
    return *it;
}

} // namespace

// Takes the layout from recordada, or works it out and stores it there. It copies the layout's
// lists into this Datos, then steps st until it stops returning rows, appending one value per
// visible column plus the hidden row id. Cells are appended to whatever valores already holds.
// Returns the final step code, so the caller sees SQLITE_DONE or the error.
int Datos::leeSqlite(sqlite3_stmt* st, int rc, const QString& ocultaRowid, std::shared_ptr<DisposicionSqlite>* recordada)
{
    std::shared_ptr<DisposicionSqlite> dp = recordada ? *recordada : nullptr;
    if (!dp) {
        dp = disposicionDe(st, ocultaRowid);
        if (recordada)
            *recordada = dp;
    }
    DisposicionSqlite& d = *dp;
    const std::vector<int>& origen = d.origen;
    const int colRowid = d.colRowid;
    nombres = d.nombres;
    tipos = d.tipos;
    tamanos = d.tamanos;
    lecturas = d.lecturas;
    indice = d.indice;
    exacto = d.exacto;
    vistos = d.vistos;
    ncols = static_cast<int>(nombres.size());
    const int n = ncols;
    if (rc == SQLITE_ROW)
        valores.reserve(valores.size() + size_t(n));
    // Each pass reads the row st is on, then steps. For 3 columns, the reserve below adds
    // max(current size, 48) cells, so room roughly doubles once past sixteen rows.
    while (rc == SQLITE_ROW) {
        // A result of several rows grows by sixteen rows at least: fewer moves of its values.
        if (valores.capacity() - valores.size() < size_t(n))
            valores.reserve(valores.size() + std::max(valores.size(), size_t(n) * 16));
        for (int c = 0; c < n; ++c)
            valores.push_back(valorSqlite(st, origen[c], d.lecturas.at(c), d.tamanos.at(c)));
        // rowids gets one entry per row only when a row-id column was hidden. Open checks that
        // count against nfilas before allowing edits.
        if (colRowid >= 0)
            rowids.push_back(sqlite3_column_int64(st, colRowid));
        ++nfilas;
        rc = sqlite3_step(st);
    }
    // Columns without a declared type (expressions) take the type of their values.
    // Worked out first apart: a result typed as the shape's last one shares its lists.
    thread_local std::vector<std::pair<int, long long>> calculados;
    calculados.clear();
    // Declared columns keep the layout's type. For an untyped column, the first non-null value
    // picks the type. If that type is text, the scan goes on over every row and takes the longest
    // string as the size; for any other type it stops there.
    for (int c = 0; c < n; ++c) {
        if (d.tipos.at(c) >= 0) {
            calculados.emplace_back(d.tipos.at(c), d.tamanos.at(c));
            continue;
        }
        // A column that holds only nulls, or has no rows, stays adVarWChar with size 0.
        int tipo = ado::adVarWChar;
        long long tamano = 0;
        bool visto = false;
        for (long long f = 0; f < nfilas; ++f) {
            const QVariant& v = celda(f, c);
            if (v.isNull())
                continue;
            const int id = v.typeId();
            if (!visto) {
                tipo = id == QMetaType::Int ? ado::adInteger
                    : id == QMetaType::LongLong ? ado::adBigInt
                    : id == QMetaType::Double ? ado::adDouble
                    : id == QMetaType::QByteArray ? ado::adLongVarBinary
                                                  : ado::adVarWChar;
                visto = true;
            }
            if (tipo == ado::adInteger && id == QMetaType::LongLong)
                tipo = ado::adBigInt;
            if (tipo == ado::adVarWChar)
                tamano = qMax<long long>(tamano, v.toString().size());
            else if (tipo != ado::adVarWChar)
                break;
        }
        // Numeric and binary results get fixed sizes. A text keeps its longest length: values 'ab'
        // and 'abcde' give 5.
        if (tipo == ado::adInteger) tamano = 4;
        else if (tipo == ado::adBigInt) tamano = 8;
        else if (tipo == ado::adDouble) tamano = 8;
        else if (tipo == ado::adLongVarBinary) tamano = 2147483647;
        calculados.emplace_back(tipo, tamano);
    }
    // When every type and size equals the shape's last result, this result takes the layout's
    // stored lists and returns without writing its own.
    bool comoElUltimo = d.ultimosTipos.size() == n;
    for (int c = 0; c < n && comoElUltimo; ++c)
        comoElUltimo = d.ultimosTipos.at(c) == calculados[size_t(c)].first
            && d.ultimosTamanos.at(c) == calculados[size_t(c)].second;
    if (comoElUltimo) {
        tipos = d.ultimosTipos;
        tamanos = d.ultimosTamanos;
        return rc;
    }
    // Otherwise only the differing entries are written into this Datos's lists. These lists then
    // become the shape's last result for the next comparison.
    for (int c = 0; c < n; ++c) {
        if (tipos.at(c) != calculados[size_t(c)].first)
            tipos[c] = calculados[size_t(c)].first;
        if (tamanos.at(c) != calculados[size_t(c)].second)
            tamanos[c] = calculados[size_t(c)].second;
    }
    d.ultimosTipos = tipos;
    d.ultimosTamanos = tamanos;
    return rc;
}

// Appends one column's name, type and size with the reading Tal. It does not rebuild the name
// hashes, so the caller must call preparaColumnas after the last column, as leeQt does.
void Datos::agregaColumnaOdbc(const QString& nombre, int tipoSql, int metaTipo, long long largo)
{
    nombres << nombre;
    const int tipo = tipoOdbc(tipoSql, metaTipo);
    tipos << tipo;
    // A driver describes the width a value is displayed in (int 10, float 53, datetime 23);
    // ADO gives the type's size, as the embedded road does.
    if (const long long propio = TamanoDeTipo(tipo))
        largo = propio;
    // Texts and binaries keep the driver's length, since TamanoDeTipo gives them 0.
    tamanos << largo;
    lecturas.push_back(LecturaColumna::Tal);
}

// Describes the columns from the query's record, passing each field's type ID as the SQL type,
// then reads every row that next() yields into valores.
void Datos::leeQt(QSqlQuery& q)
{
    const QSqlRecord r = q.record();
    for (int c = 0; c < r.count(); ++c) {
        const QSqlField f = r.field(c);
        agregaColumnaOdbc(f.name(), f.typeID(), f.metaType().id(), f.length());
    }
    preparaColumnas();
    while (q.next()) {
        for (int c = 0; c < ncols; ++c) {
            QVariant v = q.value(c);
            // A null is stored as an empty QVariant rather than the driver's typed null, so it
            // reads the same as a null from SQLite.
            valores.push_back(v.isNull() ? QVariant() : std::move(v));
        }
        ++nfilas;
    }
}

// ---- AdoField / AdoFields ---------------------------------------------------------

QString AdoField::Name() const { return d->nombres.value(mIndice); }
// An index out of range gives 0 or an empty name instead of throwing, and these reads also work on
// a closed recordset.
int AdoField::Type() const { return d->tipos.value(mIndice); }
long long AdoField::DefinedSize() const { return d->tamanos.value(mIndice); }

// Reads the cell at the current row of the shared Datos, so a field object taken once follows
// later moves of the recordset.
QVariant AdoField::Value() const
{
    exigeAbierto(d);
    if (enBOF(*d) || enEOF(*d))
        errorAdo(ado::adErrNoCurrentRecord);
    return d->celda(d->pos, mIndice);
}

// The first change to a row copies it into copia and starts adEditInProgress, so CancelUpdate can
// restore it. The cell is changed in place and marked in cambiado for grabaFila. During an AddNew
// no copy is taken, because AddNew has already set up cambiado.
void AdoField::setValue(const QVariant& valor)
{
    exigeAbierto(d);
    if (!d->actualizable)
        errorAdo(3251);
    if (enBOF(*d) || enEOF(*d))
        errorAdo(ado::adErrNoCurrentRecord);
    if (d->editMode == ado::adEditNone) {
        d->copia.assign(d->valores.begin() + d->pos * d->ncols, d->valores.begin() + (d->pos + 1) * d->ncols);
        d->cambiado.assign(d->ncols, false);
        d->editMode = ado::adEditInProgress;
    }
    // A null of any type is stored as an empty QVariant, the way the readers store nulls.
    d->celda(d->pos, mIndice) = valor.isNull() ? QVariant() : valor;
    d->cambiado[mIndice] = true;
}

// A closed or missing recordset reports no fields rather than throwing.
int AdoFields::Count() const { return d && d->estado == ado::adStateOpen ? d->ncols : 0; }

AdoField AdoFields::Item(int indice) const
{
    // A null Datos reports item not found, as does any index outside 0 to ncols-1.
    if (!d || indice < 0 || indice >= d->ncols)
        errorAdo(ado::adErrItemNotFound);
    return AdoField(d, indice);
}

AdoField AdoFields::Item(const QString& nombre) const
{
    const int i = IndiceDe(nombre);
    if (i < 0)
        errorAdo(ado::adErrItemNotFound);
    return AdoField(d, i);
}

// Resolves through columna, so a repeated name text benefits from the shape's cache. Returns -1
// when the name is missing or there is no data.
int AdoFields::IndiceDe(const QString& nombre) const
{
    return d ? d->columna(nombre) : -1;
}

// ---- AdoRecordset --------------------------------------------------------------

AdoRecordset::AdoRecordset() : d(std::make_shared<Datos>()) {}
AdoRecordset::~AdoRecordset() = default;
// Copies share the same Datos, so a copied handle sees Open, Close and moves made through the
// other.
AdoRecordset::AdoRecordset(const AdoRecordset&) = default;
AdoRecordset& AdoRecordset::operator=(const AdoRecordset&) = default;

// Runs the source on the connection as a query. When the lock type allows edits on SQLite, it
// passes vm$rowid as the hidden row-id column. It then fills the returned Datos with the handle's
// settings and moves it into the existing Datos.
void AdoRecordset::Open(const QString& Source, AdoConnection& ActiveConnection, int CursorType, int LockType,
                        long long Options)
{
    if (d->estado == ado::adStateOpen)
        errorAdo(ado::adErrObjectOpen);
    AdoConnection::Impl* c = ActiveConnection.impl();
    c->exigeAbierta();
    const bool actualizable = LockType == ado::adLockPessimistic || LockType == ado::adLockOptimistic
        || LockType == ado::adLockBatchOptimistic;
    QString texto = Source;
    // adCmdTable without adCmdText turns a bare table name into SELECT * FROM that name. A
    // negative Options counts as none.
    if (Options >= 0 && (Options & ado::adCmdTable) && !(Options & ado::adCmdText))
        texto = QStringLiteral("SELECT * FROM ") + Source;
    long long afectadas = 0;
    const QString rowid = actualizable && c->lite ? QStringLiteral("vm$rowid") : QString();
    std::shared_ptr<Datos> nuevo = c->ejecuta(texto, afectadas, true, rowid);
    if (!nuevo) {
        // A command that returns no rows leaves the recordset closed, as ADO does.
        d = std::make_shared<Datos>();
        return;
    }
    nuevo->conexion = ActiveConnection;
    nuevo->source = Source;
    // Negative cursor and lock types fall back to forward-only and read-only.
    nuevo->cursorType = CursorType < 0 ? ado::adOpenForwardOnly : CursorType;
    nuevo->lockType = LockType < 0 ? ado::adLockReadOnly : LockType;
    if (actualizable) {
        // On SQLite the recordset is editable only when ejecuta found a table and returned one row
        // id per row. Otherwise the lock type is kept, but edits fail with 3251.
        if (c->lite) {
            nuevo->actualizable = !nuevo->tabla.isEmpty() && nuevo->rowids.size() == static_cast<size_t>(nuevo->nfilas);
        } else {
            QString tabla;
            // On a server, a non-empty result from AgregaRowid is taken as the source naming a
            // table. Its rewritten text is not used, only the table name it reports, whose primary
            // key is read for writing rows back.
            if (!SqliteDialect::AgregaRowid(Source, QStringLiteral("x"), &tabla).isEmpty()) {
                nuevo->tabla = tabla;
                nuevo->claves = c->clavePrimaria(tabla);
                nuevo->actualizable = true;
            }
        }
    }
    nuevo->estado = ado::adStateOpen;
    // The cursor starts on the first row. For an empty result that is also EOF, since nfilas is 0.
    nuevo->pos = 0;
    // The handle keeps its identity: copies of it see the new rows.
    *d = std::move(*nuevo);
}

// Refuses while an edit is pending, then resets the shared Datos to a fresh one, so every copy of
// the handle sees it closed.
void AdoRecordset::Close()
{
    exigeAbierto(d);
    if (d->editMode != ado::adEditNone)
        errorAdo(ado::adErrIllegalOperation);
    Datos vacio;
    *d = std::move(vacio);
}

int AdoRecordset::State() const { return d->estado; }

bool AdoRecordset::BOF() const
{
    exigeAbierto(d);
    return enBOF(*d);
}

bool AdoRecordset::EOF_() const
{
    exigeAbierto(d);
    return enEOF(*d);
}

namespace {
// Writes a pending edit or addition through Update before the cursor leaves the row. If grabaFila
// throws, the exception propagates and the move does not happen.
void grabaPendiente(AdoRecordset& rs, Datos& d)
{
    if (d.editMode != ado::adEditNone)
        rs.Update();
}
} // namespace

void AdoRecordset::MoveFirst()
{
    exigeAbierto(d);
    grabaPendiente(*this, *d);
    // Sets pos to 0 even on an empty result, which is then both BOF and EOF.
    d->pos = 0;
}

void AdoRecordset::MoveNext()
{
    exigeAbierto(d);
    if (enEOF(*d))
        errorAdo(ado::adErrNoCurrentRecord);
    grabaPendiente(*this, *d);
    // Moving past the last row reaches pos nfilas, which is EOF; one more MoveNext throws.
    ++d->pos;
}

void AdoRecordset::MovePrevious()
{
    exigeAbierto(d);
    if (enBOF(*d))
        errorAdo(ado::adErrNoCurrentRecord);
    grabaPendiente(*this, *d);
    --d->pos;
}

void AdoRecordset::MoveLast()
{
    exigeAbierto(d);
    grabaPendiente(*this, *d);
    // On an empty result pos stays 0, which enEOF treats as EOF because nfilas is 0.
    d->pos = d->nfilas > 0 ? d->nfilas - 1 : 0;
}

void AdoRecordset::Move(long long NumRecords)
{
    exigeAbierto(d);
    if (NumRecords == 0)
        return;
    if ((NumRecords > 0 && enEOF(*d)) || (NumRecords < 0 && enBOF(*d)))
        errorAdo(ado::adErrNoCurrentRecord);
    grabaPendiente(*this, *d);
    // The new position is clamped to the range -1 to nfilas. With 5 rows at pos 2, Move(10) lands
    // on 5 (EOF) and Move(-10) on -1 (BOF).
    d->pos = qBound<long long>(-1, d->pos + NumRecords, d->nfilas);
}

long long AdoRecordset::RecordCount() const
{
    // -1 when closed. Otherwise it is the number of rows held, including one being added.
    return d->estado == ado::adStateOpen ? d->nfilas : -1;
}

// Returns the 1-based position, -2 before the first row and -3 at EOF. An empty result gives -3,
// because the BOF case is checked only when rows exist.
long long AdoRecordset::AbsolutePosition() const
{
    exigeAbierto(d);
    if (enBOF(*d) && d->nfilas > 0)
        return -2;
    if (enEOF(*d))
        return -3;
    return d->pos + 1;
}

AdoFields AdoRecordset::Fields() const { return AdoFields(d); }

QVariant AdoRecordset::Valor(const QString& nombre) const
{
    // The name is checked before the current row, so a missing field throws item not found even at
    // EOF.
    exigeAbierto(d);
    const int i = d->columna(nombre);
    if (i < 0)
        errorAdo(ado::adErrItemNotFound);
    if (enBOF(*d) || enEOF(*d))
        errorAdo(ado::adErrNoCurrentRecord);
    return d->celda(d->pos, i);
}

QVariant AdoRecordset::Valor(int indice) const
{
    exigeAbierto(d);
    if (indice < 0 || indice >= d->ncols)
        errorAdo(ado::adErrItemNotFound);
    if (enBOF(*d) || enEOF(*d))
        errorAdo(ado::adErrNoCurrentRecord);
    return d->celda(d->pos, indice);
}

// Writes any pending edit first, then appends an empty row at the end and makes it current.
// posAntesDeAgregar lets CancelUpdate return to the row the cursor was on.
void AdoRecordset::AddNew()
{
    exigeAbierto(d);
    if (!d->actualizable)
        errorAdo(3251);
    grabaPendiente(*this, *d);
    d->posAntesDeAgregar = d->pos;
    d->valores.resize(d->valores.size() + d->ncols);
    // Keeps rowids at one entry per row on SQLite.
    if (d->conexion.impl() && d->conexion.impl()->lite)
        d->rowids.push_back(-1);
    ++d->nfilas;
    d->pos = d->nfilas - 1;
    d->cambiado.assign(d->ncols, false);
    d->copia.clear();
    d->editMode = ado::adEditAdd;
}

// Returns quietly when nothing is pending. Otherwise grabaFila writes the row through the
// connection, and the edit state is cleared only after it returns, so a failed write leaves the
// edit pending.
void AdoRecordset::Update()
{
    exigeAbierto(d);
    if (d->editMode == ado::adEditNone)
        return;
    AdoConnection::Impl* c = d->conexion.impl();
    c->grabaFila(*d);
    d->editMode = ado::adEditNone;
    d->copia.clear();
    d->cambiado.clear();
}

// An addition removes the appended row and its row id and returns to the former position, capped
// at nfilas: from pos 3 of 4 rows, adding then cancelling returns to 3. An edit copies the saved
// row back. With nothing pending, only the state is cleared.
void AdoRecordset::CancelUpdate()
{
    exigeAbierto(d);
    if (d->editMode == ado::adEditAdd) {
        d->valores.resize(d->valores.size() - d->ncols);
        if (!d->rowids.empty())
            d->rowids.pop_back();
        --d->nfilas;
        d->pos = qMin(d->posAntesDeAgregar, d->nfilas);
    } else if (d->editMode == ado::adEditInProgress) {
        std::copy(d->copia.begin(), d->copia.end(), d->valores.begin() + d->pos * d->ncols);
    }
    d->editMode = ado::adEditNone;
    d->copia.clear();
    d->cambiado.clear();
}

int AdoRecordset::EditMode() const
{
    exigeAbierto(d);
    return d->editMode;
}

// Copies rows from the current one onward: at most Rows of them, or all the rest when Rows is
// negative. pos is left after the last row copied, so 10 rows at pos 2 with Rows 3 return rows 2
// to 4 and leave pos at 5.
QList<QVariantList> AdoRecordset::GetRows(long long Rows)
{
    exigeAbierto(d);
    if (enEOF(*d) || enBOF(*d))
        errorAdo(ado::adErrNoCurrentRecord);
    grabaPendiente(*this, *d);
    QList<QVariantList> r;
    const long long hasta = Rows < 0 ? d->nfilas : qMin(d->nfilas, d->pos + Rows);
    r.reserve(static_cast<qsizetype>(hasta - d->pos));
    for (; d->pos < hasta; ++d->pos) {
        QVariantList fila;
        fila.reserve(d->ncols);
        for (int c = 0; c < d->ncols; ++c)
            fila.append(d->celda(d->pos, c));
        r.append(std::move(fila));
    }
    return r;
}

QString AdoRecordset::Source() const { return d->source; }
int AdoRecordset::CursorType() const { return d->cursorType; }
int AdoRecordset::LockType() const { return d->lockType; }
AdoConnection AdoRecordset::ActiveConnection() const
{
    // The first call on a recordset that has no connection makes a default AdoConnection and keeps
    // it, so later calls return the same one.
    if (!d->conexion.impl())
        d->conexion = AdoConnection();
    return d->conexion;
}

// Builds an open, static, read-only recordset from rows in memory. Missing types default to
// adVarWChar and missing sizes to 0. Short rows are filled with nulls, cells beyond the named
// columns are dropped, and values are moved out of the by-value list.
AdoRecordset AdoRecordset::DesdeDatos(const QStringList& nombres, const QList<int>& tipos,
                                      const QList<long long>& tamanos, QList<QVariantList> filas)
{
    AdoRecordset rs;
    Datos& d = *rs.d;
    d.nombres = nombres;
    d.preparaColumnas();
    for (int c = 0; c < d.ncols; ++c) {
        d.tipos << tipos.value(c, ado::adVarWChar);
        d.tamanos << tamanos.value(c, 0);
        d.lecturas.push_back(LecturaColumna::Tal);
    }
    d.valores.reserve(static_cast<size_t>(filas.size()) * d.ncols);
    for (QVariantList& f : filas) {
        for (int c = 0; c < d.ncols; ++c)
            d.valores.push_back(c < f.size() ? std::move(f[c]) : QVariant());
        ++d.nfilas;
    }
    d.estado = ado::adStateOpen;
    d.pos = 0;
    d.cursorType = ado::adOpenStatic;
    d.lockType = ado::adLockReadOnly;
    return rs;
}
