// AdoConnection::OpenSchema: the tables and columns of the database, as ADO's schema rowsets.
#include "platform/AdoConnection.h"

#include "platform/AdoConnectionInterno.h"
#include "platform/LiteralTsql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace ado_conexion;

namespace {

using Datos = AdoField::Datos;

// The catalogue queries OpenSchema sends to the server (written out where it sends
// them), for the record; on the embedded database SQLite's catalogue answers them.
const QString& esquemaTablas()
{
    // Built once on first call and shared by every later call, so the reference returned stays
    // valid; OpenSchema hands it to anota on non-ODBC connections.
    static const QString s = QStringLiteral(
        "SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE FROM INFORMATION_SCHEMA.TABLES "
        "ORDER BY TABLE_TYPE, TABLE_NAME");
    return s;
}

// The column query has "?" markers for TABLE_NAME and TABLE_SCHEMA; OpenSchema records it through
// conMarcasDelServidor, so the record shows @P1 and @P2.
const QString& esquemaColumnas()
{
    static const QString s = QStringLiteral(
        "SELECT COLUMN_NAME, ORDINAL_POSITION, COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, "
        "NUMERIC_PRECISION, NUMERIC_SCALE FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = ? AND "
        "TABLE_SCHEMA = ? ORDER BY ORDINAL_POSITION");
    return s;
}

// A statement with ODBC's "?" markers as the server receives it: @P1, @P2…
QString conMarcasDelServidor(const QString& sql)
{
    QString r;
    r.reserve(sql.size() + 16);
    int n = 0;
    QChar dentro;   // the quote or bracket being read, if any
    // Each "?" outside quotes or brackets becomes the next @Pn. For example, "a = ? AND b = '?'
    // AND [c?] = ?" becomes "a = @P1 AND b = '?' AND [c?] = @P2". A doubled quote inside a literal
    // closes the literal and opens it again, so the text stays inside it.
    for (const QChar c : sql) {
        if (!dentro.isNull()) {
            if (c == dentro)
                dentro = QChar();
        } else if (c == u'\'' || c == u'"') {
            dentro = c;
        } else if (c == u'[') {
            dentro = u']';
        } else if (c == u'?') {
            r += QStringLiteral("@P") + QString::number(++n);
            continue;
        }
        r += c;
    }
    return r;
}

} // namespace

namespace {

// Restriction i matches any value when it is missing, null or blank. Otherwise both sides are
// trimmed and compared without regard to case. For example, {null, null, " clientes"} keeps the
// table "Clientes" whatever its catalogue or schema.
bool coincide(const QVariantList& r, int i, const QString& valor)
{
    if (i >= r.size() || r[i].isNull())
        return true;
    const QString x = r[i].toString().trimmed();
    return x.isEmpty() || x.compare(valor.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

AdoRecordset AdoConnection::OpenSchema(int Schema, const QVariantList& Restrictions)
{
    // The connection is readied and checked before the schema number is checked. Only
    // adSchemaTables and adSchemaColumns get past errorAdo.
    trabaja();
    d->reabreSiSoltada();
    d->exigeAbierta();
    if (Schema != ado::adSchemaTables && Schema != ado::adSchemaColumns)
        errorAdo(ado::adErrInvalidArgument, QStringLiteral("El esquema pedido no está disponible."));
    d->errores.Clear();
    d->exigeTransaccionViva();
    d->verificaArchivo();
    const bool sqlite = d->dialecto == ado::Dialecto::Sqlite;
    // The catalogue reported is defaultDatabase when it is set. Otherwise it is "main" on SQLite,
    // or the name of the Qt connection's database.
    const QString catalogo = d->defaultDatabase.isEmpty()
        ? (sqlite ? QStringLiteral("main") : QSqlDatabase::database(d->nombreQt, false).databaseName())
        : d->defaultDatabase;

    // The catalogue queries are fixed texts; restrictions are applied here, never in SQL.
    auto consulta = [&](const QString& sql) {
        QList<QVariantList> filas;
        // On ODBC the whole result set from ordenOdbc is copied into rows. A null result gives no
        // rows.
        if (d->odbc) {
            const std::shared_ptr<Datos> r = d->ordenOdbc(sql);
            for (long long f = 0; r && f < r->nfilas; ++f) {
                QVariantList fila;
                for (int c = 0; c < r->ncols; ++c)
                    fila << r->celda(f, c);
                filas << fila;
            }
            return filas;
        }
        // Forward-only is enough because each row is read once into the list. A failed exec goes
        // to falla with the text that failed.
        QSqlQuery q(QSqlDatabase::database(d->nombreQt, false));
        q.setForwardOnly(true);
        if (!q.exec(sql))
            d->falla(d->errorQt(q.lastError(), sql));
        const int columnas = q.record().count();
        while (q.next()) {
            QVariantList f;
            f.reserve(columnas);
            for (int i = 0; i < columnas; ++i)
                f << q.value(i);
            filas << f;
        }
        return filas;
    };

    struct Tabla {
        QString catalogo, esquema, nombre, tipo;
    };
    // Only the fixed catalogue texts are recorded, not the queries sent below. The restrictions
    // never reach SQL.
    if (!d->odbc) {
        d->anota(esquemaTablas());
        if (Schema == ado::adSchemaColumns)
            d->anota(conMarcasDelServidor(esquemaColumnas()));
    }
    QList<Tabla> tablas;
    // sqlite_master gives tables and views by name, leaving out names that match 'sqlite_%'.
    // SQLite has no schema, so the schema is empty and the catalogue is the value worked out
    // above. Any type other than "view" is reported as TABLE.
    if (sqlite) {
        for (const QVariantList& f : consulta(QStringLiteral(
                 "SELECT name, type FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE 'sqlite_%' "
                 "ORDER BY type, name")))
            tablas << Tabla{catalogo, QString(), f[0].toString(),
                            f[1].toString() == u"view" ? QStringLiteral("VIEW") : QStringLiteral("TABLE")};
    } else {
        for (const QVariantList& f : consulta(QStringLiteral(
                 "SELECT TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE FROM INFORMATION_SCHEMA.TABLES "
                 "ORDER BY TABLE_TYPE, TABLE_NAME")))
            tablas << Tabla{f[0].toString(), f[1].toString(), f[2].toString(),
                            f[3].toString() == u"VIEW" ? QStringLiteral("VIEW") : QStringLiteral("TABLE")};
    }

    if (Schema == ado::adSchemaTables) {
        QList<QVariantList> filas;
        for (const Tabla& t : tablas) {
            // Restriction 0 is skipped on SQLite. The empty schema there only matches a blank or
            // missing restriction 1.
            if ((!sqlite && !coincide(Restrictions, 0, t.catalogo)) || !coincide(Restrictions, 1, t.esquema)
                || !coincide(Restrictions, 2, t.nombre) || !coincide(Restrictions, 3, t.tipo))
                continue;
            // An empty schema is returned as null, and DESCRIPTION is always null.
            filas << QVariantList{t.catalogo, t.esquema.isEmpty() ? QVariant() : QVariant(t.esquema), t.nombre,
                                  t.tipo, QVariant()};
        }
        AdoRecordset rs = AdoRecordset::DesdeDatos(
            {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE", "DESCRIPTION"},
            {ado::adVarWChar, ado::adVarWChar, ado::adVarWChar, ado::adVarWChar, ado::adVarWChar},
            {128, 128, 128, 32, 255}, filas);
        // The recordset is tied to this connection.
        rs.d->conexion = *this;
        return rs;
    }

    QList<QVariantList> filas;
    for (const Tabla& t : tablas) {
        // Restrictions 0 to 2 pick the tables here. Restriction 3, the column name, is applied to
        // each table's columns further down.
        if ((!sqlite && !coincide(Restrictions, 0, t.catalogo)) || !coincide(Restrictions, 1, t.esquema)
            || !coincide(Restrictions, 2, t.nombre))
            continue;
        QList<QVariantList> cols;
        if (sqlite) {
            QString nombre = t.nombre;
            // The name goes inside a single-quoted literal, so its quotes are doubled: O'Brien
            // becomes 'O''Brien'.
            nombre.replace(u'\'', QStringLiteral("''"));
            for (const QVariantList& f : consulta(QStringLiteral("SELECT cid, name, type, \"notnull\", dflt_value "
                                                                 "FROM pragma_table_info('%1') ORDER BY cid").arg(nombre))) {
                int tipo;
                long long tamano;
                LecturaColumna lectura;
                // tipoDeclarado maps the declared type to an ADO type, a size and a way of reading
                // it. A negative type falls back to adVarWChar.
                Datos::tipoDeclarado(f[2].toString(), tipo, tamano, lectura);
                if (tipo < 0)
                    tipo = ado::adVarWChar;
                const QString decl = f[2].toString().toUpper();
                QVariant precision, escala;
                if (tipo == ado::adNumeric) {
                    // Precision and scale come from the parentheses. "DECIMAL(10,2)" gives "10,2",
                    // so precision 10 and scale 2. "DECIMAL(10)" gives 10 and 0. Plain "NUMERIC"
                    // has nothing inside, so it gives 18 and 0.
                    const QString dentro = decl.section(u'(', 1).section(u')', 0, 0);
                    precision = dentro.isEmpty() ? 18 : dentro.section(u',', 0, 0).trimmed().toInt();
                    escala = dentro.section(u',', 1, 1).trimmed().toInt();
                }
                const bool texto = lectura == LecturaColumna::Texto || lectura == LecturaColumna::TextoFijo;
                cols << QVariantList{t.catalogo, QVariant(), t.nombre, f[1].toString(), f[0].toInt() + 1,
                                     !f[4].isNull(), f[4], f[3].toInt() == 0, tipo,
                                     texto ? QVariant(tamano) : QVariant(), precision, escala};
            }
        } else {
            // The names come from the catalogue, written as literals.
            for (const QVariantList& f : consulta(
                     QStringLiteral("SELECT COLUMN_NAME, ORDINAL_POSITION, COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE, "
                                    "CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE FROM "
                                    "INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = %1 AND TABLE_SCHEMA = %2 ORDER BY "
                                    "ORDINAL_POSITION")
                         .arg(LiteralTsql::Valor(t.nombre), LiteralTsql::Valor(t.esquema)))) {
                // Rows with fewer than the eight columns asked for are skipped, since f[7] is read
                // below.
                if (f.size() < 8)
                    continue;
                int tipo;
                long long tamano;
                LecturaColumna lectura;
                const QVariant largo = f[5];
                // The length is added to the type so that tipoDeclarado sees, for example,
                // "nvarchar(50)". A negative length, as the catalogue reports for unbounded
                // columns, becomes "nvarchar(MAX)".
                Datos::tipoDeclarado(f[4].toString() + (largo.isNull() ? QString()
                                                                        : QStringLiteral("(%1)").arg(largo.toLongLong() < 0 ? QStringLiteral("MAX") : largo.toString())),
                                     tipo, tamano, lectura);
                if (tipo < 0)
                    tipo = ado::adVarWChar;
                // On the server, nullability is the catalogue's 'YES' or 'NO'. Length, precision
                // and scale are passed through as read.
                cols << QVariantList{t.catalogo, t.esquema, t.nombre, f[0].toString(), f[1].toInt(),
                                     !f[2].isNull(), f[2], f[3].toString() == u"YES", tipo,
                                     largo, f[6], f[7]};
            }
        }
        for (QVariantList& c : cols)
            if (coincide(Restrictions, 3, c[3].toString()))
                filas << c;
    }
    // The twelve column names, types and sizes match the order of each row built above.
    AdoRecordset rs = AdoRecordset::DesdeDatos(
        {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME", "ORDINAL_POSITION", "COLUMN_HASDEFAULT",
         "COLUMN_DEFAULT", "IS_NULLABLE", "DATA_TYPE", "CHARACTER_MAXIMUM_LENGTH", "NUMERIC_PRECISION", "NUMERIC_SCALE"},
        {ado::adVarWChar, ado::adVarWChar, ado::adVarWChar, ado::adVarWChar, ado::adInteger, ado::adBoolean,
         ado::adVarWChar, ado::adBoolean, ado::adSmallInt, ado::adInteger, ado::adInteger, ado::adSmallInt},
        {128, 128, 128, 128, 4, 2, 255, 2, 2, 4, 4, 2}, filas);
    rs.d->conexion = *this;
    return rs;
}
