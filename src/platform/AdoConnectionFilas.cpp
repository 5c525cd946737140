// AdoConnection's writes of an updatable recordset's row, and the keys they find the row by.
#include "platform/AdoConnection.h"

#include "platform/AdoConnectionInterno.h"
#include "platform/FuncionesSqlite.h"
#include "platform/LiteralTsql.h"
#include "platform/RegistroSentencias.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

using namespace ado_conexion;

namespace {

using Datos = AdoField::Datos;

// Binds v to parameter i, counting from 1, by its Qt type. Every text and blob is bound with
// SQLITE_TRANSIENT, because the QByteArray holding it is local and goes out of scope on return.
void enlaza(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    // Bool and every integer type are bound as a 64-bit integer, so true is stored as 1.
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(st, i, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(st, i, v.toDouble());
        return;
    case QMetaType::QDateTime:
        break;
    // A date is written by EscribeFecha as the date at midnight, in the same form as a full date
    // and time.
    case QMetaType::QDate: {
        const QByteArray b = FuncionesSqlite::EscribeFecha(QDateTime(v.toDate(), QTime(0, 0))).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QString:
    case QMetaType::QChar: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        return;
    }
    default:
        // Any other type that converts to double but not to a string is bound as a number.
        if (v.canConvert<double>() && !v.canConvert<QString>()) {
            sqlite3_bind_double(st, i, v.toDouble());
            return;
        }
        break;
    }
    // QDateTime leaves the switch on purpose and is written here as text by EscribeFecha.
    if (v.typeId() == QMetaType::QDateTime) {
        const QByteArray b = FuncionesSqlite::EscribeFecha(v.toDateTime()).toUtf8();
        sqlite3_bind_text(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
        return;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && !v.canConvert<QString>()) {
        sqlite3_bind_double(st, i, d);
        return;
    }
    // Whatever is left is bound as its UTF-8 string form.
    const QByteArray b = v.toString().toUtf8();
    sqlite3_bind_text(st, i, b.constData(), b.size(), SQLITE_TRANSIENT);
}

// Quotes the name as an SQLite identifier, doubling inner quotes: a"b becomes "a""b".
QString comillas(const QString& nombre) { return u'"' + QString(nombre).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"'; }

} // namespace

QStringList AdoConnection::Impl::clavePrimaria(const QString& tabla)
{
    QStringList claves;
    // Without ODBC, Qt's primary index of the table gives the key columns.
    if (!odbc) {
        const QSqlRecord r = QSqlDatabase::database(nombreQt, false).primaryIndex(tabla);
        for (int i = 0; i < r.count(); ++i)
            claves << r.fieldName(i);
        return claves;
    }
    // "esquema.tabla" or "tabla", brackets aside.
    QStringList partes = tabla.split(u'.');
    // Each part is trimmed, and brackets are stripped with "]]" unescaped. For example,
    // "[dbo].[Ped]]x]" gives the schema dbo and the table Ped]x.
    for (QString& p : partes) {
        p = p.trimmed();
        if (p.startsWith(u'[') && p.endsWith(u']'))
            p = p.mid(1, p.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
    }
    QString sql = QStringLiteral(
                      "SELECT k.COLUMN_NAME FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS c JOIN "
                      "INFORMATION_SCHEMA.KEY_COLUMN_USAGE k ON k.CONSTRAINT_NAME = c.CONSTRAINT_NAME AND "
                      "k.TABLE_SCHEMA = c.TABLE_SCHEMA AND k.TABLE_NAME = c.TABLE_NAME WHERE c.CONSTRAINT_TYPE = "
                      "'PRIMARY KEY' AND c.TABLE_NAME = %1")
                      .arg(LiteralTsql::Valor(partes.last()));
    // The schema is only constrained when the name is qualified. The part before the table name is
    // taken as the schema.
    if (partes.size() > 1)
        sql += QStringLiteral(" AND c.TABLE_SCHEMA = %1").arg(LiteralTsql::Valor(partes[partes.size() - 2]));
    sql += QStringLiteral(" ORDER BY k.ORDINAL_POSITION");
    exigeTransaccionViva();
    const std::shared_ptr<AdoField::Datos> d = ordenOdbc(sql);
    // ORDER BY ORDINAL_POSITION keeps the key columns in key order. A null or columnless result
    // gives an empty list.
    for (long long f = 0; d && d->ncols > 0 && f < d->nfilas; ++f)
        claves << d->celda(f, 0).toString().trimmed();
    return claves;
}

namespace {

// The primary key of a table of the embedded database, in key order.
QStringList claveSqlite(sqlite3* db, const QString& tabla)
{
    QStringList r;
    sqlite3_stmt* st = nullptr;
    if (!db || sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk", -1, &st,
                                  nullptr)
            != SQLITE_OK)
        return r;
    const QByteArray nombre = tabla.toUtf8();
    sqlite3_bind_text(st, 1, nombre.constData(), nombre.size(), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return r;
}

// The write of an updatable recordset's row as a SQL Server client sends it: the new
// row's columns, or the changed ones with the row found by its key (by every column
// read when the table has none); values as parameters.
QString escrituraDeFila(const Datos& d, const QStringList& columnas, bool agrega, const QStringList& clave)
{
    // Markers are numbered in the order they are written: first the SET values, then the WHERE key
    // values. For example, columns {Nombre} with key {Id} give "UPDATE T SET Nombre = @P1 WHERE Id
    // = @P2", with names as LiteralTsql::Nombre writes them.
    int n = 0;
    const auto marca = [&n] { return QStringLiteral("@P") + QString::number(++n); };
    if (agrega) {
        // A new row with no changed columns is inserted with every column at its default.
        if (columnas.isEmpty())
            return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(LiteralTsql::Nombre(d.tabla));
        QStringList nombres, marcas;
        for (const QString& c : columnas) {
            nombres << LiteralTsql::Nombre(c);
            marcas << marca();
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(LiteralTsql::Nombre(d.tabla), nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    }
    QStringList asignaciones, condiciones;
    for (const QString& c : columnas)
        asignaciones << LiteralTsql::Nombre(c) + QStringLiteral(" = ") + marca();
    // With no key, every column the recordset read becomes a condition.
    for (const QString& k : clave.isEmpty() ? d.nombres : clave)
        condiciones << LiteralTsql::Nombre(k) + QStringLiteral(" = ") + marca();
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3")
        .arg(LiteralTsql::Nombre(d.tabla), asignaciones.join(QStringLiteral(", ")), condiciones.join(QStringLiteral(" AND ")));
}

} // namespace

void AdoConnection::Impl::grabaFila(AdoField::Datos& d)
{
    trabaja();
    reabreSiSoltada();
    exigeAbierta();
    errores.Clear();
    exigeTransaccionViva();
    verificaArchivo();
    QStringList columnas;
    QVariantList valores;
    // A column is written only if its flag in cambiado is set. Columns past the end of cambiado
    // count as unchanged. Values come from the current row d.pos.
    for (int c = 0; c < d.ncols; ++c) {
        if (d.cambiado.size() > static_cast<size_t>(c) && d.cambiado[c]) {
            columnas << d.nombres[c];
            valores << d.celda(d.pos, c);
        }
    }
    const bool agrega = d.editMode == ado::adEditAdd;
    // An update with nothing changed sends nothing. An insert always goes ahead, with DEFAULT
    // VALUES if needed.
    if (!agrega && columnas.isEmpty())
        return;
    // A server row without a key is not written (below): nothing is sent.
    if (!odbc && RegistroSentencias::activo() && (lite || agrega || !d.claves.isEmpty()))
        anota(escrituraDeFila(d, columnas, agrega, lite && !agrega ? claveSqlite(lite, d.tabla) : d.claves));
    // Raises this connection's "row not found" error through falla. It is used when an update
    // touches no row or its key cannot be found.
    auto filaNoEncontrada = [&]() {
        AdoError e;
        e.Number = static_cast<int>(0x80040E38u);
        e.SQLState = QStringLiteral("01001");
        e.Source = fuente();
        e.Description = QStringLiteral("No se encuentra la fila para actualizarla. Puede que algunos valores se "
                                       "hayan modificado desde que se leyó por última vez.");
        falla(e);
    };
    if (lite) {
        QString sql;
        if (agrega) {
            QStringList nombres, marcas;
            for (const QString& c : columnas) {
                nombres << comillas(c);
                marcas << QStringLiteral("?");
            }
            sql = columnas.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(comillas(d.tabla))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(comillas(d.tabla), nombres.join(u", "), marcas.join(u", "));
        } else {
            QStringList asignaciones;
            for (const QString& c : columnas)
                asignaciones << comillas(c) + QStringLiteral(" = ?");
            // The row is found by the rowid kept for it when it was read, so no key is needed.
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(comillas(d.tabla), asignaciones.join(u", "));
        }
        const QByteArray b = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(lite, b.constData(), b.size(), &st, nullptr);
        if (rc != SQLITE_OK)
            falla(errorSqlite(sqlite3_extended_errcode(lite), QString::fromUtf8(sqlite3_errmsg(lite)), sql));
        for (int i = 0; i < valores.size(); ++i)
            enlaza(st, i + 1, valores[i]);
        // The rowid follows the values. With two changed columns, the values are parameters 1 and
        // 2 and the rowid is parameter 3.
        if (!agrega)
            sqlite3_bind_int64(st, static_cast<int>(valores.size()) + 1, d.rowids[static_cast<size_t>(d.pos)]);
        rc = sqlite3_step(st);
        if (rc != SQLITE_DONE) {
            // The error is read while the statement still exists, then the statement is finalized
            // before falla.
            const AdoError e = errorSqlite(sqlite3_extended_errcode(lite), QString::fromUtf8(sqlite3_errmsg(lite)), sql);
            sqlite3_finalize(st);
            falla(e);
        }
        sqlite3_finalize(st);
        // No changed row means the row was deleted since it was read.
        if (!agrega && sqlite3_changes(lite) == 0)
            filaNoEncontrada();
        if (agrega) {
            const sqlite3_int64 id = sqlite3_last_insert_rowid(lite);
            // The new rowid is stored so later updates of this row can find it.
            d.rowids[static_cast<size_t>(d.pos)] = id;
            // Read the row back so defaults and generated keys show in the fields.
            const QByteArray rel = QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(comillas(d.tabla)).toUtf8();
            if (sqlite3_prepare_v2(lite, rel.constData(), rel.size(), &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_int64(st, 1, id);
                if (sqlite3_step(st) == SQLITE_ROW) {
                    for (int c = 0; c < sqlite3_column_count(st); ++c) {
                        // Columns of the table that the recordset doesn't hold are skipped. A
                        // failed read-back leaves the fields as they were.
                        const int col = d.columna(QString::fromUtf8(sqlite3_column_name(st, c)));
                        if (col >= 0)
                            d.celda(d.pos, col) = Datos::valorSqlite(st, c, d.lecturas.at(col), d.tamanos.at(col));
                    }
                }
                sqlite3_finalize(st);
            }
        }
        return;
    }
    // Other databases: by the table's primary key. A server gets the write as one plain
    // statement with its values written as literals, as every other statement of the layer.
    if (odbc) {
        QString sql;
        if (agrega) {
            QStringList nombres, literales;
            for (int i = 0; i < columnas.size(); ++i) {
                nombres << LiteralTsql::Nombre(columnas[i]);
                literales << LiteralTsql::Valor(valores[i]);
            }
            sql = columnas.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(LiteralTsql::Nombre(d.tabla))
                                     : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                           .arg(LiteralTsql::Nombre(d.tabla), nombres.join(u", "), literales.join(u", "));
        } else {
            // An update on the server needs the primary key.
            if (d.claves.isEmpty())
                filaNoEncontrada();
            QStringList asignaciones, condiciones;
            for (int i = 0; i < columnas.size(); ++i)
                asignaciones << LiteralTsql::Nombre(columnas[i]) + QStringLiteral(" = ") + LiteralTsql::Valor(valores[i]);
            for (const QString& k : d.claves) {
                const int col = d.columna(k);
                if (col < 0)
                    filaNoEncontrada();
                // The key is matched on the row's values as first read, taken from copia when it
                // exists, so a key that was just edited still finds its row. A null key value is
                // matched with IS NULL, since "= NULL" matches nothing.
                const QVariant v = d.copia.empty() ? d.celda(d.pos, col) : d.copia[static_cast<size_t>(col)];
                condiciones << LiteralTsql::Nombre(k)
                        + (v.isNull() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ") + LiteralTsql::Valor(v));
            }
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(LiteralTsql::Nombre(d.tabla), asignaciones.join(u", "), condiciones.join(QStringLiteral(" AND ")));
        }
        // n starts at -1 so that an unknown count is not taken as zero rows.
        long long n = -1;
        ordenOdbc(sql, &n);
        if (!agrega && n == 0)
            filaNoEncontrada();
        return;
    }
    // Other Qt drivers write with "?" markers and bound values.
    QSqlDatabase db = QSqlDatabase::database(nombreQt, false);
    QSqlQuery q(db);
    if (agrega) {
        QStringList marcas;
        for (int i = 0; i < columnas.size(); ++i)
            marcas << QStringLiteral("?");
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(comillas(d.tabla), columnas.join(u", "), marcas.join(u", ")));
        for (const QVariant& v : valores)
            q.addBindValue(v);
    } else {
        if (d.claves.isEmpty())
            filaNoEncontrada();
        QStringList asignaciones, condiciones;
        for (const QString& c : columnas)
            asignaciones << comillas(c) + QStringLiteral(" = ?");
        for (const QString& k : d.claves)
            condiciones << comillas(k) + QStringLiteral(" = ?");
        q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(comillas(d.tabla), asignaciones.join(u", "), condiciones.join(QStringLiteral(" AND "))));
        // The bind order matches the markers: the SET values first, then one original value per
        // key column.
        for (const QVariant& v : valores)
            q.addBindValue(v);
        for (const QString& k : d.claves) {
            const int col = d.columna(k);
            if (col < 0)
                filaNoEncontrada();
            q.addBindValue(d.copia.empty() ? d.celda(d.pos, col) : d.copia[static_cast<size_t>(col)]);
        }
    }
    if (!q.exec())
        falla(errorQt(q.lastError(), q.lastQuery()));
    // As on the other paths, an update that changed no rows is reported as a row not found.
    if (!agrega && q.numRowsAffected() == 0)
        filaNoEncontrada();
}
