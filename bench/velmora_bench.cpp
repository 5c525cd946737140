// Timing program of the reception's heavy paths on a generated data set, each
// figure beside an honest floor measured in the same run:
//   - posting reports of 250 to 5,000 lines and of 1,000 to 50,000 serials.
//     Floor: the exact statements the program's batch ran (recorded with
//     SQLite's statement trace, values included) through SQLite's C API, one
//     prepared statement per distinct shape with its values bound, in one
//     transaction, on a fresh copy of the same data (same collation, functions
//     and triggers). Both databases must end identical (a hash of every table
//     the batch or its triggers touch). Both runs start from a trimmed heap.
//   - loading 12/25/50 ticked orders of 100 lines into the detail grids. Floor:
//     the same selects, prepared once per shape, their rows placed in a grid.
//   - listing the pending orders of a supplier (10,000 open) and of a branch and
//     letter (100,000 open, no supplier).
//   - "Ver OC en Colector" of the same branch and letter, every hundredth order
//     held in the collector.
//   - on screen: the detail's load of 12/25/50 orders, F9's branch list and the
//     collector list in the reception window shown at 1366x768 (the offscreen
//     platform lays out and paints), with the real notice and event loop,
//     through the window's own road (F9, the tab picked, the button). Floor:
//     the same road with the window hidden, runs alternating; target within 1.5x.
// Median and spread of N runs (a posting's program and floor runs alternate),
// CPU time beside wall time, growth per line and per serial, peak memory of
// each posting above the size of its SQL text.
// Exits 1 when a target is missed.
//
//   velmora_bench [--runs N] [--keep] [--no-trigger] [--only posting|serials|loading|listing]
#include "data/DB_Dll.h"
#include "engine/ClsCmnCptes.h"
#include "platform/AdoConnection.h"
#include "platform/AdoInterno.h"
#include "platform/BaseEmbebida.h"
#include "platform/CajaTexto.h"
#include "platform/ComboVB.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/ErrVB.h"
#include "platform/OperadorGuionado.h"
#include "OperadorEnPantalla.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/CargaOrdenesDetalle.h"
#include "posting/ContextoRecepcion.h"
#include "posting/GrabacionInforme.h"
#include "posting/GrillasDetalle.h"
#include "reception/Frm_Velmora.h"
#include "startup/ModGlobal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QCryptographicHash>
#include <QWidget>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <ctime>
#include <malloc.h>

using G = GrillasDetalle;

namespace {

// ---------------------------------------------------------------- data set

const QString IdInforme = QStringLiteral("000100000002X");
constexpr int OrdenesPosteo = 100;
constexpr int LineasPorOrdenPosteo = 50;
constexpr int SeriesCasos[] = {1000, 10000, 50000};
constexpr int OrdenesCarga = 50;
constexpr int LineasPorOrdenCarga = 100;
constexpr int OrdenesLista = 100000;
constexpr int OrdenesListaProveedor = 10000;   // of the listing orders, the first ones carry the supplier
constexpr int OrdenesEnColectora = OrdenesLista / 100;   // of the listing orders, every hundredth (collector rows)
constexpr int OrdenesEnColectoraDemo = 1;                 // the demo data's order held in the collector
constexpr int Articulos = 5000;

QString Orden(int numero) { return QStringLiteral("0001%1X").arg(numero, 8, 10, QLatin1Char('0')); }
QString OrdenPosteo(int i) { return Orden(10001 + i); }
QString OrdenSerie(int caso) { return Orden(10200 + caso); }
QString OrdenCarga(int i) { return Orden(20001 + i); }
QString OrdenLista(int i) { return Orden(300001 + i); }
QString Articulo(int i) { return QStringLiteral("BA-%1").arg(i % Articulos, 5, 10, QLatin1Char('0')).leftJustified(25); }
const QString ArticuloSerie = QStringLiteral("BS-SERIE").leftJustified(25);

bool Falla(const QString& que)
{
    std::fprintf(stderr, "velmora_bench: %s\n", qPrintable(que));
    return false;
}

bool Corre(QSqlQuery& q)
{
    if (!q.exec())
        return Falla(q.lastError().text() + QStringLiteral(" / ") + q.lastQuery());
    return true;
}

// Builds the data set: the demo database (without the received-quantity
// trigger of new stock rows when asked, to see the cost without it) and the generated articles, suppliers, orders and lines, in one transaction.
bool GeneraBase(const QString& ruta, bool sinDisparador)
{
    QString error;
    if (!BaseEmbebida::Crea(ruta, true, &error))
        return Falla(error);
    const QString nombre = QStringLiteral("bench_generacion");
    bool ok = false;
    {
        QSqlDatabase db = BaseEmbebida::Abre(ruta, nombre, &error);
        if (!db.isOpen())
            return Falla(error);
        if (sinDisparador) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("DROP TRIGGER TR_V_MV_STOCK_RECEPCIONADO_ALTA"));
        }
        ok = [&] {
            db.transaction();
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO MA_PROVEEDORES (CODIGO, RAZON_SOCIAL, CONDICIONIVA, DADA_DE_BAJA) "
                                     "VALUES (?, ?, 1, 0)"));
            for (const char* p : {"BNC-POST", "BNC-SERIE", "BNC-CARGA", "BNC-LISTA"}) {
                q.addBindValue(QString::fromLatin1(p));
                q.addBindValue(QStringLiteral("Proveedor de banco ") + QString::fromLatin1(p));
                if (!Corre(q))
                    return false;
            }
            q.prepare(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CUENTAPROVEEDOR, "
                                     "COSTO, PROCEDENCIA, USASERIE) VALUES (?, ?, 'UN  ', 'BNC-POST', ?, 'NACIONAL', ?)"));
            for (int i = 0; i <= Articulos; ++i) {
                const bool serie = i == Articulos;
                q.addBindValue(serie ? ArticuloSerie : Articulo(i));
                q.addBindValue(serie ? QStringLiteral("Equipo con número de serie")
                                     : QStringLiteral("Artículo de banco %1").arg(i, 5, 10, QLatin1Char('0')));
                q.addBindValue(10 + i % 90);
                q.addBindValue(serie ? 1 : 0);
                if (!Corre(q))
                    return false;
            }

            QSqlQuery cab(db);
            cab.prepare(QStringLiteral(
                "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, FECHA, VENCIMIENTO, "
                "FECHA_A_VENCER, IDMOTIVOCPRAVTA, COMENTARIOS, IMPORTE, ANULADA, CERRADA, BLOQUEADO, FINALIZADO, "
                "APROBADO, IDDEPOSITODESTINO, UNEGOCIO, FECHAHORA_GRABACION, USUARIO) VALUES ('OC  ', ?, '0001', ?, "
                "'X', ?, ?, '2026-11-20 00:00:00', '2026-11-20 00:00:00', '2030-12-31 00:00:00', 'REP ', ?, 1000, 0, "
                "0, 0, 0, 1, '1   ', 'CEN ', '2026-11-20 09:30:00', 'SUPERVISOR')"));
            QSqlQuery lin(db);
            lin.prepare(QStringLiteral(
                "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
                "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO, IMPORTE, IMPUESTOS, IMPORTE_S_IVA, COSTO) VALUES "
                "('OC  ', ?, ?, ?, ?, ?, 'UN  ', 'UN  ', 1, ?, ?, ?, ?, ?, ?)"));
            auto orden = [&](const QString& id, const QString& cuenta) {
                cab.addBindValue(id);
                cab.addBindValue(id.mid(4, 8));
                cab.addBindValue(cuenta);
                cab.addBindValue(QStringLiteral("Proveedor de banco ") + cuenta);
                cab.addBindValue(QStringLiteral("Orden de banco ") + id);
                return Corre(cab);
            };
            auto linea = [&](const QString& id, int secuencia, const QString& cuenta, const QString& articulo,
                             const QString& descripcion, double cantidad, double recibido) {
                const double costo = 10 + secuencia % 90;
                lin.addBindValue(id);
                lin.addBindValue(secuencia);
                lin.addBindValue(cuenta);
                lin.addBindValue(articulo);
                lin.addBindValue(descripcion);
                lin.addBindValue(cantidad);
                lin.addBindValue(recibido);
                lin.addBindValue(costo * cantidad * 1.21);
                lin.addBindValue(costo * cantidad * 0.21);
                lin.addBindValue(costo);
                lin.addBindValue(costo);
                return Corre(lin);
            };
            auto descripcion = [](int a) {
                return QStringLiteral("Artículo de banco %1").arg(a % Articulos, 5, 10, QLatin1Char('0'));
            };

            // Posting: 20 orders of 50 lines, every line its own article.
            for (int o = 0; o < OrdenesPosteo; ++o) {
                if (!orden(OrdenPosteo(o), QStringLiteral("BNC-POST")))
                    return false;
                for (int l = 0; l < LineasPorOrdenPosteo; ++l) {
                    const int a = o * LineasPorOrdenPosteo + l;
                    if (!linea(OrdenPosteo(o), l + 1, QStringLiteral("BNC-POST"), Articulo(a), descripcion(a), 10, 0))
                        return false;
                }
            }
            // One order of the serial-tracked article per serial case.
            for (int caso = 0; caso < int(std::size(SeriesCasos)); ++caso)
                if (!orden(OrdenSerie(caso), QStringLiteral("BNC-SERIE"))
                    || !linea(OrdenSerie(caso), 1, QStringLiteral("BNC-SERIE"), ArticuloSerie,
                              QStringLiteral("Equipo con número de serie"), SeriesCasos[caso], 0))
                    return false;
            // Loading: 50 orders of 100 lines, half of each order's articles shared with the next order,
            // a task and an observation each.
            QSqlQuery tarea(db);
            tarea.prepare(QStringLiteral("INSERT INTO C_MV_CPTETAREAS (TC, IDCOMPROBANTE, CUENTA, IDTAREA, DESCRIPCION, "
                                         "HORAS, VALORHORA) VALUES ('OC  ', ?, 'BNC-CARGA', 'FLET', 'Flete', 90, 18000)"));
            QSqlQuery obs(db);
            obs.prepare(QStringLiteral("INSERT INTO C_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, CUENTA, OBSERVACION, IMPORTE, "
                                       "TIPO_OBS) VALUES ('OC  ', ?, 'BNC-CARGA', 'Entregar por el portón de atrás', 0, "
                                       "'OC')"));
            for (int o = 0; o < OrdenesCarga; ++o) {
                if (!orden(OrdenCarga(o), QStringLiteral("BNC-CARGA")))
                    return false;
                for (int l = 0; l < LineasPorOrdenCarga; ++l) {
                    const int a = 1000 + o * (LineasPorOrdenCarga / 2) + l;
                    if (!linea(OrdenCarga(o), l + 1, QStringLiteral("BNC-CARGA"), Articulo(a), descripcion(a), 5, l % 4))
                        return false;
                }
                tarea.addBindValue(OrdenCarga(o));
                obs.addBindValue(OrdenCarga(o));
                if (!Corre(tarea) || !Corre(obs))
                    return false;
            }
            // Listing: 100,000 open orders of the branch and letter, the first 10,000 of one supplier;
            // the first line of each is received in full.
            for (int o = 0; o < OrdenesLista; ++o) {
                const QString cuenta = o < OrdenesListaProveedor ? QStringLiteral("BNC-LISTA") : QStringLiteral("BNC-POST");
                if (!orden(OrdenLista(o), cuenta))
                    return false;
                for (int l = 0; l < 3; ++l) {
                    const int a = o * 3 + l;
                    if (!linea(OrdenLista(o), l + 1, cuenta, Articulo(a), descripcion(a),
                               l == 0 ? 4 : 6, l == 0 ? 4 : 0))
                        return false;
                }
            }
            if (!db.commit())
                return Falla(db.lastError().text());
            return true;
        }();
        if (!ok)
            db.rollback();
    }
    BaseEmbebida::Cierra(nombre);
    return ok;
}

bool CopiaBase(const QString& origen, const QString& destino)
{
    QFile::remove(destino);
    if (!QFile::copy(origen, destino))
        return Falla(QStringLiteral("no se copia ") + origen);
    return true;
}

// Every hundredth listing order held in the collector, as an export leaves it: one of its three
// lines marked, the first, second or third in turn, every other one in lower case.
bool MarcaEnColectora(const QString& ruta)
{
    const QString nombre = QStringLiteral("bench_colectora");
    QString error;
    bool ok = false;
    {
        QSqlDatabase db = BaseEmbebida::Abre(ruta, nombre, &error);
        if (!db.isOpen())
            return Falla(error);
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = ? WHERE TC = 'OC' AND IDCOMPROBANTE = ? "
                                 "AND SECUENCIA = ?"));
        ok = true;
        for (int i = 0; i < OrdenesEnColectora && ok; ++i) {
            q.addBindValue(i % 2 ? QStringLiteral("en colectora|0001-X|1") : QStringLiteral("EN COLECTORA|0001-X|1"));
            q.addBindValue(OrdenLista(i * (OrdenesLista / OrdenesEnColectora)));
            q.addBindValue(1 + i % 3);
            ok = Corre(q) && q.numRowsAffected() == 1;
        }
        ok = ok && db.commit();
        if (!ok)
            db.rollback();
    }
    BaseEmbebida::Cierra(nombre);
    return ok || Falla(QStringLiteral("no se marcan las órdenes en colectora"));
}

// ---------------------------------------------------------------- SQLite trace

struct Traza {
    QList<QString> sentencias;
    QList<qint64> ns;   // since the trace started
    QElapsedTimer reloj;
    sqlite3* db = nullptr;

    static int alTrazar(unsigned tipo, void* contexto, void* p, void* x)
    {
        if (tipo != SQLITE_TRACE_STMT)
            return 0;
        auto* t = static_cast<Traza*>(contexto);
        const char* texto = static_cast<const char*>(x);
        if (texto && texto[0] == '-' && texto[1] == '-')
            return 0;   // a trigger's body: it runs again with its statement
        char* expandida = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
        t->sentencias.append(QString::fromUtf8(expandida ? expandida : texto));
        t->ns.append(t->reloj.nsecsElapsed());
        sqlite3_free(expandida);
        return 0;
    }
    void inicia(sqlite3* handle)
    {
        db = handle;
        sentencias.clear();
        ns.clear();
        reloj.start();
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Traza::alTrazar, this);
    }
    void termina()
    {
        if (db)
            sqlite3_trace_v2(db, 0, nullptr, nullptr);
        db = nullptr;
    }
};

sqlite3* Handle(const AdoConnection& c) { return c.impl() ? c.impl()->lite : nullptr; }

long long Cuenta(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    long long n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

double Ms(qint64 ns) { return double(ns) / 1e6; }

qint64 CpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// ---------------------------------------------------------------- memory

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
long long Estado(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray clave = QByteArray(campo) + ':';
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(clave))
            return linea.mid(clave.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Returns freed memory to the system and restarts the peak: what follows is
// measured from the resident size at this point.
long long IniciaPico()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return Estado("VmRSS");
}

// ---------------------------------------------------------------- the floor

// A statement of the floor: its shape (values lifted out as "?") and its values.
struct Valor {
    enum Tipo { Texto, Entero, Real } tipo = Texto;
    QByteArray texto;
    qint64 entero = 0;
    double real = 0;
};
struct Paso {
    int forma = 0;
    QList<Valor> valores;
};
struct Guion {
    QList<QByteArray> formas;
    QList<Paso> pasos;
};

inline bool Ident(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '$'
        || static_cast<unsigned char>(ch) >= 0x80;
}

// Lifts the values out of one statement: quoted texts everywhere, plain
// numbers too after an INSERT's VALUES. False: keep the statement as written.
bool Levanta(const QByteArray& sql, QByteArray& forma, QList<Valor>& valores)
{
    const char* p = sql.constData();
    const int n = int(sql.size());
    const bool insert = qstrnicmp(sql.trimmed().constData(), "INSERT", 6) == 0;
    bool enValores = false;
    int tramo = 0;
    forma.clear();
    valores.clear();
    auto saca = [&](int desde, int hasta, const Valor& v) {
        forma.append(p + tramo, desde - tramo);
        forma += '?';
        tramo = hasta;
        valores << v;
    };
    int i = 0;
    while (i < n) {
        const char ch = p[i];
        if (ch == '\'') {
            int k = i + 1;
            bool doble = false;
            for (;;) {
                if (k >= n)
                    return false;
                if (p[k] == '\'') {
                    if (k + 1 < n && p[k + 1] == '\'') {
                        doble = true;
                        k += 2;
                        continue;
                    }
                    break;
                }
                ++k;
            }
            QByteArray t(p + i + 1, k - i - 1);
            if (doble)
                t.replace("''", "'");
            Valor v;
            v.texto = t;
            saca(i, k + 1, v);
            i = k + 1;
            continue;
        }
        if (ch == '"' || ch == '[') {
            const char cierre = ch == '[' ? ']' : ch;
            int k = i + 1;
            while (k < n && p[k] != cierre)
                ++k;
            i = k + 1;
            continue;
        }
        if (ch == '?' || (ch == '-' && i + 1 < n && p[i + 1] == '-') || (ch == '/' && i + 1 < n && p[i + 1] == '*'))
            return false;
        if (Ident(ch) && !(ch >= '0' && ch <= '9')) {
            int k = i;
            while (k < n && Ident(p[k]))
                ++k;
            if (insert && k - i == 6 && qstrnicmp(p + i, "VALUES", 6) == 0)
                enValores = true;
            i = k;
            continue;
        }
        if (ch >= '0' && ch <= '9') {
            int k = i;
            while (k < n && ((p[k] >= '0' && p[k] <= '9') || p[k] == '.'))
                ++k;
            if (enValores && !(k < n && Ident(p[k]))) {
                const QByteArray numero(p + i, k - i);
                Valor v;
                bool ok = false;
                if (numero.contains('.')) {
                    v.tipo = Valor::Real;
                    v.real = numero.toDouble(&ok);
                } else {
                    v.tipo = Valor::Entero;
                    v.entero = numero.toLongLong(&ok);
                }
                if (ok)
                    saca(i, k, v);
            }
            i = k;
            continue;
        }
        ++i;
    }
    forma.append(p + tramo, n - tramo);
    return true;
}

// The statements as shapes and values; a shape SQLite does not take with its
// values bound (checked on `db`) stays as written.
Guion ArmaGuion(sqlite3* db, const QList<QString>& sentencias)
{
    Guion g;
    QHash<QByteArray, int> indice;
    QHash<QByteArray, bool> valida;
    for (const QString& s : sentencias) {
        const QByteArray b = s.toUtf8();
        Paso paso;
        QByteArray forma;
        if (!Levanta(b, forma, paso.valores))
            forma = b, paso.valores.clear();
        auto v = valida.constFind(forma);
        if (v == valida.constEnd()) {
            sqlite3_stmt* st = nullptr;
            const char* cola = nullptr;
            const bool ok = sqlite3_prepare_v2(db, forma.constData(), int(forma.size()), &st, &cola) == SQLITE_OK
                && st && sqlite3_bind_parameter_count(st) == paso.valores.size() && !(cola && *cola);
            sqlite3_finalize(st);
            v = valida.insert(forma, ok);
        }
        if (!*v)
            forma = b, paso.valores.clear();
        auto it = indice.constFind(forma);
        if (it == indice.constEnd()) {
            it = indice.insert(forma, int(g.formas.size()));
            g.formas << forma;
        }
        paso.forma = *it;
        g.pasos << paso;
    }
    return g;
}

struct Piso {
    qint64 ns = 0;
    qint64 cpu = 0;
    long long filas = 0;
    int fallas = 0;
    QString primerError;
};

// Runs the statements on `db`, each shape prepared once, reading every value of
// every row (placed in `grilla` when given, as a loader fills its grid).
Piso CorrePiso(sqlite3* db, const Guion& g, MSFlexGrid* grilla = nullptr)
{
    Piso r;
    std::vector<sqlite3_stmt*> preparadas(g.formas.size(), nullptr);
    const qint64 cpu0 = CpuNs();
    QElapsedTimer t;
    t.start();
    for (const Paso& paso : g.pasos) {
        sqlite3_stmt*& st = preparadas[paso.forma];
        const QByteArray& forma = g.formas[paso.forma];
        if (!st && sqlite3_prepare_v2(db, forma.constData(), int(forma.size()), &st, nullptr) != SQLITE_OK) {
            if (++r.fallas == 1)
                r.primerError = QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" / ") + QString::fromUtf8(forma);
            continue;
        }
        if (!st)
            continue;
        for (int k = 0; k < paso.valores.size(); ++k) {
            const Valor& v = paso.valores[k];
            if (v.tipo == Valor::Texto)
                sqlite3_bind_text(st, k + 1, v.texto.constData(), int(v.texto.size()), SQLITE_STATIC);
            else if (v.tipo == Valor::Entero)
                sqlite3_bind_int64(st, k + 1, v.entero);
            else
                sqlite3_bind_double(st, k + 1, v.real);
        }
        const int n = sqlite3_column_count(st);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++r.filas;
            int fila = 0;
            if (grilla) {
                fila = grilla->Rows();
                grilla->setRows(fila + 1);
            }
            for (int c = 0; c < n; ++c) {
                const unsigned char* txt = sqlite3_column_text(st, c);
                if (grilla && c < grilla->Cols())
                    grilla->setTextMatrix(fila, c, QString::fromUtf8(reinterpret_cast<const char*>(txt)));
            }
        }
        if (rc != SQLITE_DONE && ++r.fallas == 1)
            r.primerError = QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" / ") + QString::fromUtf8(forma);
        sqlite3_reset(st);
    }
    r.ns = t.nsecsElapsed();
    r.cpu = CpuNs() - cpu0;
    for (sqlite3_stmt* st : preparadas)
        sqlite3_finalize(st);
    return r;
}

// ---------------------------------------------------------------- identical end databases

// The tables the statements write, and the tables their triggers write, on and on.
QStringList TablasTocadas(sqlite3* db, const QList<QString>& sentencias)
{
    static const QRegularExpression escribe(
        QStringLiteral("\\b(?:INSERT\\s+(?:OR\\s+\\w+\\s+)?INTO|UPDATE|DELETE\\s+FROM|REPLACE\\s+INTO)\\s+[\"\\[]?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    QSet<QString> tablas;
    auto agrega = [&](const QString& sql) {
        for (const QRegularExpressionMatch& m : escribe.globalMatch(sql))
            tablas.insert(m.captured(1).toUpper());
    };
    for (const QString& s : sentencias)
        agrega(s);
    // Triggers: "CREATE TRIGGER … ON table … BEGIN … END".
    QList<QPair<QString, QString>> disparadores;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT upper(tbl_name), sql FROM sqlite_master WHERE type = 'trigger'", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        disparadores.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                             QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))});
    sqlite3_finalize(st);
    for (qsizetype antes = -1; antes != tablas.size();) {
        antes = tablas.size();
        for (const auto& d : disparadores)
            if (tablas.contains(d.first)) {
                const qsizetype cuerpo = d.second.indexOf(QLatin1String("BEGIN"), 0, Qt::CaseInsensitive);
                agrega(d.second.mid(cuerpo));
            }
    }
    // Views are written through their triggers; only tables hold rows.
    QStringList r;
    for (const QString& t : tablas) {
        const QByteArray sql = "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND upper(name) = '" + t.toUtf8() + "'";
        if (Cuenta(db, sql.constData()) == 1)
            r << t;
    }
    r.sort();
    return r;
}

// A hash of the rows of the tables, in row-id order.
QByteArray HashTablas(sqlite3* db, const QStringList& tablas)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString& t : tablas) {
        h.addData(t.toUtf8());
        const QByteArray sql = "SELECT * FROM \"" + t.toUtf8() + "\" ORDER BY rowid";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            continue;
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                const char tipo = char('0' + sqlite3_column_type(st, c));
                h.addData(QByteArrayView(&tipo, 1));
                const int largo = sqlite3_column_bytes(st, c);
                const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                h.addData(QByteArrayView(v ? v : "", v ? largo : 0));
                h.addData(QByteArrayView("\x1f", 1));
            }
            h.addData(QByteArrayView("\x1e", 1));
        }
        sqlite3_finalize(st);
    }
    return h.result().toHex().left(16);
}

// ---------------------------------------------------------------- the program's side

QString CadenaConexion(const QString& ruta) { return QStringLiteral("PROVIDER=SQLite;Data Source=") + ruta + QStringLiteral(";"); }

// The main connection on a database file, as the start-up leaves it.
void AbreConexionPrincipal(const QString& ruta)
{
    DB_Dll& db = ModGlobal::gDB();
    db.gCnn = AdoConnection();
    db.gCnn.Open(CadenaConexion(ruta));
    db.gOpenFlag = true;
    db.gEsAdmin = true;
    db.gConnString = CadenaConexion(ruta);
    ModGlobal::gUNegocio = QStringLiteral("CEN ");
    ModGlobal::gUsuarioLogeado = QStringLiteral("SUPERVISOR");
    ModGlobal::gCaja = QStringLiteral("1");
    ModGlobal::gPeriodo = QDate::currentDate().year();
    ModGlobal::gUnidadDeMedidaKG = QStringLiteral("KG");
    ModGlobal::gTopDefault = QStringLiteral("1000");
    ModGlobal::gCamposSQL.clear();
}

void CierraConexionPrincipal()
{
    DB_Dll& db = ModGlobal::gDB();
    if (db.gCnn.State() == ado::adStateOpen) {
        if (db.gCnn.EnTransaccion())
            db.gCnn.RollbackTrans();
        db.gCnn.Close();
    }
    db.gCnn = AdoConnection();
    db.gOpenFlag = false;
}

// The reception's grids, header boxes and order list without a window.
struct Recepcion {
    QWidget padre;
    ContextoRecepcion ctx;
    MSFlexGrid g1;
    MSFlexGrid g2;
    MSFlexGrid stock;
    QLineEdit txtEditStock;
    CajaTexto txtEdit1{&padre};
    CajaTexto txtEdit2{&padre};
    ListView LvwOC;
    QLabel lblProv;
    QLabel LblDescDeposito;
    QLabel LblMsj;
    std::unique_ptr<ClsCmnCptes> motor;

    Recepcion()
    {
        g1.setObjectName(QStringLiteral("MSFlexGrid1"));
        g2.setObjectName(QStringLiteral("MSFlexGrid2"));
        txtEdit1.setObjectName(QStringLiteral("txtEdit1"));
        txtEdit2.setObjectName(QStringLiteral("txtEdit2"));
        const char* campos[] = {"Cuenta", "NUMERO", "LETRA", "FECHA", "IdDeposito", "SUCURSAL", "SUC", "NRO", "LTR"};
        const char* tags[] = {"vt_proveedores", "", "", "Fecha", "V_TA_Deposito", "", "OC", "OC", "OC"};
        for (int i = 0; i < 9; ++i) {
            auto* caja = new CajaTexto(&padre);
            caja->setObjectName(QStringLiteral("TxtFields"));
            caja->setIndex(i);
            caja->setDataField(QString::fromLatin1(campos[i]));
            caja->setTag(QString::fromLatin1(tags[i]));
            ctx.TxtFields << caja;
        }
        for (int i = 0; i < 9; ++i)
            LvwOC.ColumnHeadersAdd(QStringLiteral("c%1").arg(i));
        ctx.MSFlexGrid1 = &g1;
        ctx.MSFlexGrid2 = &g2;
        ctx.MsFlexGridStock = &stock;
        ctx.txtEditStock = &txtEditStock;
        ctx.txtEdit1 = &txtEdit1;
        ctx.txtEdit2 = &txtEdit2;
        ctx.LvwOC = &LvwOC;
        ctx.lblProv = &lblProv;
        ctx.LblDescDeposito = &LblDescDeposito;
        ctx.LblMsj = &LblMsj;
        ctx.mCmnCptes = [this]() -> ClsCmnCptes& {
            if (!motor)
                motor = std::make_unique<ClsCmnCptes>();
            return *motor;
        };
        *ctx.mMotivoStock = QStringLiteral("IOC");
        ctx.ImprimeReporte = [] {};
        ctx.setTexto(QStringLiteral("SUCURSAL"), IdInforme.left(4));
        ctx.setTexto(QStringLiteral("NUMERO"), IdInforme.mid(4, 8));
        ctx.setTexto(QStringLiteral("LETRA"), IdInforme.right(1));
        ctx.setTexto(QStringLiteral("FECHA"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        ctx.setTexto(QStringLiteral("IdDeposito"), QStringLiteral("1"));
    }

    void orden(const QString& id)
    {
        ListItem* it = LvwOC.ListItemsAdd(QString(), QStringLiteral("OC"));
        it->setSubItems(2, id);
        it->setSubItems(8, QStringLiteral("Recepción de banco ") + id);
        it->setChecked(true);
    }

    bool carga()
    {
        G::FormateaGrillas(g1, g2, false);
        return CargaOrdenesDetalle(ctx).CargaDetalleOC();
    }
};

// ---------------------------------------------------------------- measurements

struct Serie {
    QList<double> ms;
    QList<double> cpu;
    void agrega(qint64 ns, qint64 cpuNs)
    {
        ms << Ms(ns);
        cpu << Ms(cpuNs);
    }
    static double Mediana(QList<double> v)
    {
        if (v.isEmpty())
            return 0;
        std::sort(v.begin(), v.end());
        const qsizetype m = v.size() / 2;
        return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
    }
    double mediana() const { return Mediana(ms); }
    double cpuMediana() const { return Mediana(cpu); }
    // (max - min) / median, in percent.
    double dispersion() const
    {
        if (ms.size() < 2 || mediana() <= 0)
            return 0;
        return 100.0 * (*std::max_element(ms.begin(), ms.end()) - *std::min_element(ms.begin(), ms.end())) / mediana();
    }
    bool vacia() const { return ms.isEmpty(); }
};

struct Medida {
    QString operacion;
    Serie programa;
    Serie piso;
    double objetivoMs = 0;     // 0: none (against the program's median)
    double objetivoRatio = 0;  // 0: none (program median / floor median)
    // Posting memory: the peak above the start, the batch text, per stock row above the text.
    long long pico = -1;      // median of the runs
    long long texto = 0;
    long long filas = 0;
    double objetivoBytesFila = 0;
    QString detalle;
    bool fallo = false;
    QString error;

    double ratio() const { return piso.vacia() || piso.mediana() <= 0 ? 0 : programa.mediana() / piso.mediana(); }
    double bytesPorFila() const { return filas > 0 && pico >= 0 ? double(pico - texto) / double(filas) : 0; }
    bool ok() const
    {
        if (fallo)
            return false;
        if (objetivoMs > 0 && programa.mediana() >= objetivoMs)
            return false;
        if (objetivoRatio > 0 && ratio() > objetivoRatio)
            return false;
        if (objetivoBytesFila > 0 && bytesPorFila() > objetivoBytesFila)
            return false;
        return true;
    }
    QString objetivo() const
    {
        QStringList o;
        if (objetivoMs > 0)
            o << QStringLiteral("<%1ms").arg(objetivoMs);
        if (objetivoRatio > 0)
            o << QStringLiteral("<=%1x").arg(objetivoRatio);
        if (objetivoBytesFila > 0)
            o << QStringLiteral("<=%1B/row").arg(objetivoBytesFila);
        return o.isEmpty() ? QStringLiteral("-") : o.join(QLatin1Char(' '));
    }
};

struct Opciones {
    int corridas = 5;
    bool conservar = false;
    bool sinDisparador = false;
    QString solo;   // one group only: "posting", "serials", "loading", "listing"
    bool mide(const char* grupo) const { return solo.isEmpty() || solo == QLatin1String(grupo); }
};

// One posting of a report: the orders are loaded into the grids and typed
// (not timed), then ActualizarDatos is timed.
struct CasoPosteo {
    QString nombre;
    QStringList ordenes;
    std::function<void(Recepcion&)> tipea;
    long long filasStock = 0;   // stock rows the report must leave
};

struct Corrida {
    bool ok = false;
    QString error;
    qint64 ns = 0;
    qint64 cpu = 0;
    long long pico = -1;     // peak resident bytes above the start
    long long texto = 0;     // bytes of the batch text as the program holds it
    QList<QString> lote;     // the statements SQLite ran for the batch (traced runs)
    QString loteTexto;       // the batch as the program wrote it (traced runs)
    QByteArray hash;         // of the touched tables (traced runs)
    QStringList tablas;
};

const char* kFilasInforme = "SELECT COUNT(*) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND IdComprobante = '000100000002X'";

Corrida PosteaUnaVez(const CasoPosteo& caso, const QString& base, const QString& ruta, bool trazar)
{
    Corrida c;
    if (!CopiaBase(base, ruta)) {
        c.error = QStringLiteral("copia");
        return c;
    }
    AbreConexionPrincipal(ruta);
    {
        OperadorGuionado::Instalado op;
        Recepcion r;
        for (const QString& id : caso.ordenes)
            r.orden(id);
        if (!r.carga()) {
            c.error = QStringLiteral("la carga de las órdenes falló: ") + op->ultimoMensaje();
            CierraConexionPrincipal();
            return c;
        }
        caso.tipea(r);
        op->respondeMsgBox(vb::vbYes);   // the number
        op->respondeMsgBox(vb::vbYes);   // finish the orders left short
        op->respondeMsgBox(vb::vbYes);   // confirm
        Traza traza;
        const long long inicio = trazar ? -1 : IniciaPico();
        if (trazar)
            traza.inicia(Handle(ModGlobal::gDB().gCnn));
        const qint64 cpu0 = CpuNs();
        QElapsedTimer t;
        t.start();
        {
            GrabacionInforme g(r.ctx);
            g.ActualizarDatos();
            c.ns = t.nsecsElapsed();
            c.cpu = CpuNs() - cpu0;
            if (!trazar)
                c.pico = Estado("VmHWM") - inicio;
            traza.termina();
            c.texto = g.UltimoLote().size() * qsizetype(sizeof(QChar));
            if (trazar)
                c.loteTexto = g.UltimoLote();
        }
        if (*r.ctx.mError) {
            c.error = QStringLiteral("la grabación falló: ") + op->ultimoMensaje();
            CierraConexionPrincipal();
            return c;
        }
        if (trazar) {
            int desde = -1, hasta = -1;
            for (int i = int(traza.sentencias.size()) - 1; i >= 0; --i) {
                const QString s = traza.sentencias[i].trimmed();
                if (hasta < 0 && s.startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive))
                    hasta = i;
                if (hasta >= 0 && s.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive)) {
                    desde = i;
                    break;
                }
            }
            if (desde < 0) {
                c.error = QStringLiteral("no se encontró la transacción del lote en la traza");
                CierraConexionPrincipal();
                return c;
            }
            c.lote = traza.sentencias.mid(desde, hasta - desde + 1);
            sqlite3* h = Handle(ModGlobal::gDB().gCnn);
            c.tablas = TablasTocadas(h, c.lote);
            c.hash = HashTablas(h, c.tablas);
        }
    }
    const long long filas = Cuenta(Handle(ModGlobal::gDB().gCnn), kFilasInforme);
    CierraConexionPrincipal();
    if (filas != caso.filasStock) {
        c.error = QStringLiteral("el informe dejó %1 filas de stock, se esperaban %2").arg(filas).arg(caso.filasStock);
        return c;
    }
    c.ok = true;
    return c;
}

Medida MidePosteo(const CasoPosteo& caso, const QString& base, const QString& carpeta, const Opciones& o,
                  double objetivoMs)
{
    Medida m;
    m.operacion = caso.nombre;
    m.objetivoMs = objetivoMs;
    m.objetivoRatio = 2;
    // Bytes per stock row are printed for every case; the target is judged on
    // what each further row costs (see Crecimiento), fixed costs aside.
    m.filas = caso.filasStock;
    const QString ruta = carpeta + QStringLiteral("/posteo.db");

    // A traced run records the batch as SQLite ran it; the timed runs are not traced.
    const Corrida trazada = PosteaUnaVez(caso, base, ruta, true);
    if (!trazada.ok) {
        m.fallo = true;
        m.error = trazada.error;
        return m;
    }
    if (o.conservar) {
        const QString nombre = QString(caso.nombre).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")),
                                                            QStringLiteral("-"));
        QFile programa(carpeta + QStringLiteral("/lote-") + nombre + QStringLiteral(".sql"));
        if (programa.open(QIODevice::WriteOnly))
            programa.write(trazada.loteTexto.toUtf8());
        QFile sqlite(carpeta + QStringLiteral("/lote-") + nombre + QStringLiteral("-sqlite.sql"));
        if (sqlite.open(QIODevice::WriteOnly))
            sqlite.write(QStringList(trazada.lote).join(QStringLiteral(";\n")).toUtf8());
    }
    // Each program run is followed by a floor run, so that a slow spell of a
    // shared machine weighs on both sides of the ratio alike. The floor runs on
    // a fresh copy of the data each time; its end database must be the program's.
    QList<double> picos;
    int formas = 0;
    for (int i = 0; i < o.corridas; ++i) {
        const Corrida c = PosteaUnaVez(caso, base, ruta, false);
        if (!c.ok) {
            m.fallo = true;
            m.error = c.error;
            return m;
        }
        m.programa.agrega(c.ns, c.cpu);
        picos << double(c.pico);
        m.texto = c.texto;

        if (!CopiaBase(base, ruta)) {
            m.fallo = true;
            m.error = QStringLiteral("no se pudo copiar la base para el piso");
            return m;
        }
        AdoConnection cn;
        cn.Open(CadenaConexion(ruta));
        sqlite3* h = Handle(cn);
        const Guion guion = ArmaGuion(h, trazada.lote);
        formas = int(guion.formas.size());
        // From the memory state the program's run starts from (its peak is measured from a
        // trimmed heap): each side pays for the fresh pages it touches.
        malloc_trim(0);
        const Piso p = CorrePiso(h, guion);
        const long long filas = Cuenta(h, kFilasInforme);
        const QByteArray hash = i == 0 ? HashTablas(h, trazada.tablas) : trazada.hash;
        cn.Close();
        if (p.fallas || filas != caso.filasStock || hash != trazada.hash) {
            m.fallo = true;
            m.error = QStringLiteral("el piso no deja la base del programa (%1 errores, %2 filas, hash %3 / %4): %5")
                          .arg(p.fallas)
                          .arg(filas)
                          .arg(QString::fromLatin1(hash), QString::fromLatin1(trazada.hash), p.primerError.left(300));
            return m;
        }
        m.piso.agrega(p.ns, p.cpu);
    }
    m.pico = static_cast<long long>(Serie::Mediana(picos));

    m.detalle = QStringLiteral("%1 statements in %2 shapes; tables %3 identical (hash %4); batch text %5 KB, median peak "
                               "%6 KB above the start, %7 B per stock row above the text")
                    .arg(trazada.lote.size())
                    .arg(formas)
                    .arg(trazada.tablas.join(QLatin1Char(',')), QString::fromLatin1(trazada.hash))
                    .arg(m.texto / 1024)
                    .arg(m.pico / 1024)
                    .arg(m.bytesPorFila(), 0, 'f', 0);
    return m;
}

// Receives every line of the posting orders in full but the last of each,
// which comes 3 short (the orders are then finished).
void TipeaPosteo(Recepcion& r)
{
    MSFlexGrid& g = r.g1;
    for (int f = 1; f < g.Rows(); ++f) {
        if (g.TextMatrix(f, G::cTipo) != QLatin1String("A"))
            continue;
        const bool ultima = f + 1 >= g.Rows() || g.TextMatrix(f + 1, G::cTipo) != QLatin1String("A");
        const double pedido = Utilidades::ACurrency(g.TextMatrix(f, G::cPedido)).aDouble();
        g.setTextMatrix(f, G::cCantidad, QString::number(ultima ? pedido - 3 : pedido));
    }
}

CasoPosteo CasoLineas(int ordenes)
{
    CasoPosteo c;
    c.nombre = QStringLiteral("posting %1 lines / %2 orders").arg(ordenes * LineasPorOrdenPosteo).arg(ordenes);
    for (int i = 0; i < ordenes; ++i)
        c.ordenes << OrdenPosteo(i);
    c.tipea = TipeaPosteo;
    c.filasStock = ordenes * LineasPorOrdenPosteo;
    return c;
}

CasoPosteo CasoSeries(int caso)
{
    const int series = SeriesCasos[caso];
    CasoPosteo c;
    c.nombre = QStringLiteral("posting %1 serials").arg(series);
    c.ordenes << OrdenSerie(caso);
    c.tipea = [series](Recepcion& r) {
        QString lista;
        lista.reserve(series * 10 + 1);
        lista += QLatin1Char('|');
        for (int i = 1; i <= series; ++i)
            lista += QStringLiteral("SB%1|").arg(i, 7, 10, QLatin1Char('0'));
        for (int f = 1; f < r.g1.Rows(); ++f) {
            if (r.g1.TextMatrix(f, G::cTipo) == QLatin1String("A")) {
                r.g1.setTextMatrix(f, G::cCantidad, QString::number(series));
                r.g1.setTextMatrix(f, G::cNroSerie, lista);
            }
        }
    };
    c.filasStock = series;
    return c;
}

Medida MideCarga(const QString& base, const Opciones& o, int ordenes)
{
    Medida m;
    m.operacion = QStringLiteral("loading %1 orders x %2 lines").arg(ordenes).arg(LineasPorOrdenCarga);
    m.objetivoRatio = 2;
    AbreConexionPrincipal(base);
    OperadorGuionado::Instalado op;
    const int filasEsperadas = 1 + ordenes * (1 + LineasPorOrdenCarga + 2);
    auto unaVez = [&](Traza* traza) {
        Recepcion r;
        r.ctx.setTexto(QStringLiteral("Cuenta"), QStringLiteral("BNC-CARGA"));
        for (int i = 0; i < ordenes; ++i)
            r.orden(OrdenCarga(i));
        G::FormateaGrillas(r.g1, r.g2, false);
        if (traza)
            traza->inicia(Handle(ModGlobal::gDB().gCnn));
        const qint64 cpu0 = CpuNs();
        QElapsedTimer t;
        t.start();
        const bool ok = CargaOrdenesDetalle(r.ctx).CargaDetalleOC();
        const qint64 ns = t.nsecsElapsed();
        const qint64 cpu = CpuNs() - cpu0;
        if (traza)
            traza->termina();
        else
            m.programa.agrega(ns, cpu);
        if (!ok || r.g1.Rows() != filasEsperadas) {
            m.fallo = true;
            m.error = QStringLiteral("la carga dejó %1 filas, se esperaban %2 (%3)")
                          .arg(r.g1.Rows())
                          .arg(filasEsperadas)
                          .arg(op->ultimoMensaje());
            return false;
        }
        return true;
    };
    Traza traza;
    if (!unaVez(&traza)) {
        CierraConexionPrincipal();
        return m;
    }
    for (int i = 0; i < o.corridas; ++i)
        if (!unaVez(nullptr)) {
            CierraConexionPrincipal();
            return m;
        }
    sqlite3* h = Handle(ModGlobal::gDB().gCnn);
    const Guion guion = ArmaGuion(h, traza.sentencias);
    Piso p;
    for (int i = 0; i < o.corridas; ++i) {
        MSFlexGrid grilla;
        grilla.setCols(100);
        grilla.setRows(1);
        p = CorrePiso(h, guion, &grilla);
        m.piso.agrega(p.ns, p.cpu);
    }
    m.detalle = QStringLiteral("%1 selects in %2 shapes, %3 rows read").arg(traza.sentencias.size()).arg(guion.formas.size()).arg(p.filas);
    if (p.fallas) {
        m.fallo = true;
        m.error = p.primerError.left(300);
    }
    CierraConexionPrincipal();
    return m;
}

// The pending-order list of the reception window (window loaded on a copy of the data).
QList<Medida> MideListas(const QString& base, const QString& carpeta, const Opciones& o)
{
    QList<Medida> medidas;
    const QString ruta = carpeta + QStringLiteral("/lista.db");
    if (!CopiaBase(base, ruta))
        return medidas;
    OperadorGuionado::Instalado op;
    auto v = std::make_unique<Frm_Velmora>();
    const QString parametros = QStringLiteral("@Server=EMBEBIDA; @DbName=") + ruta
        + QStringLiteral("; @Usuario=SUPERVISOR; @Password=; @Caja=1;");
    if (!v->Form_Load(parametros)) {
        Medida m;
        m.operacion = QStringLiteral("listing");
        m.fallo = true;
        m.error = QStringLiteral("la ventana no cargó: ") + op->ultimoMensaje();
        medidas << m;
        return medidas;
    }
    v->cboSuc->setText(QStringLiteral("0001"));
    v->cboLetra->setText(QStringLiteral("X"));
    v->Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("1"));
    v->chkFiltroDep->setChecked(true);

    // `colector`: "Ver OC en Colector" into its list, else F9 into the pending list.
    auto mide = [&](const QString& nombre, const QString& proveedor, bool colector, int minimo, int maximo,
                    double objetivoMs) {
        Medida m;
        m.operacion = nombre;
        m.objetivoMs = objetivoMs;
        v->Campo(QStringLiteral("Cuenta"))->setText(proveedor);
        sqlite3* h = Handle(ModGlobal::gDB().gCnn);
        Traza traza;
        for (int i = 0; i <= o.corridas; ++i) {
            if (i == 0)
                traza.inicia(h);
            const qint64 cpu0 = CpuNs();
            QElapsedTimer t;
            t.start();
            if (colector)
                v->cmdColector_Click();
            else
                v->cmdCargar_Click();
            const qint64 ns = t.nsecsElapsed();
            const qint64 cpu = CpuNs() - cpu0;
            if (i == 0)
                traza.termina();
            else
                m.programa.agrega(ns, cpu);
            const int items = (colector ? v->LvwOC2 : v->LvwOC)->ListItemsCount();
            if (items < minimo || items > maximo) {
                m.fallo = true;
                m.error = QStringLiteral("la lista tiene %1 órdenes (%2)").arg(items).arg(op->ultimoMensaje());
                return m;
            }
            m.detalle = QStringLiteral("%1 orders listed").arg(items);
        }
        const Guion guion = ArmaGuion(h, traza.sentencias);
        Piso p;
        for (int i = 0; i < o.corridas; ++i) {
            p = CorrePiso(h, guion);
            m.piso.agrega(p.ns, p.cpu);
        }
        m.detalle += QStringLiteral(", %1 selects in %2 shapes, %3 rows read")
                         .arg(traza.sentencias.size())
                         .arg(guion.formas.size())
                         .arg(p.filas);
        if (p.fallas) {
            m.fallo = true;
            m.error = p.primerError.left(300);
        }
        return m;
    };
    // The supplier mode lists at most 100 orders.
    medidas << mide(QStringLiteral("listing supplier, %1 open orders").arg(OrdenesListaProveedor),
                    QStringLiteral("BNC-LISTA"), false, 100, 100, 1000);
    // The branch-and-letter mode has no limit: every open order of the branch.
    medidas << mide(QStringLiteral("listing branch+letter, %1 open orders").arg(OrdenesLista), QString(), false,
                    OrdenesLista, OrdenesLista + 1000, 2000);
    // The collector list of the same orders, every hundredth held.
    if (MarcaEnColectora(ruta))
        medidas << mide(QStringLiteral("collector list, %1 open orders").arg(OrdenesLista), QString(), true,
                        OrdenesEnColectora + OrdenesEnColectoraDemo, OrdenesEnColectora + OrdenesEnColectoraDemo, 2000);
    v.reset();
    ModGlobal::LiberaTodo();
    return medidas;
}

// ---------------------------------------------------------------- on screen

// Lets the loop serve what an action left for it (the view's layouts and paints, the notice's
// close) until nothing is left: what the storekeeper waits for after the action's own work.
void Asienta()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// The reception window as the storekeeper has it, loaded on a copy of the data with the real
// notice and event loop: shown at 1366x768, or hidden (the same road with no view on screen).
struct EnPantalla {
    std::unique_ptr<OperadorEnPantalla> propio = std::make_unique<OperadorEnPantalla>();
    OperadorEnPantalla* op = propio.get();
    std::unique_ptr<Operador> anterior;
    std::unique_ptr<Frm_Velmora> v;
    QString error;

    explicit EnPantalla(const QString& ruta)
    {
        anterior = Operador::instala(std::move(propio));
        v = std::make_unique<Frm_Velmora>();
        if (!v->Form_Load(QStringLiteral("@Server=EMBEBIDA; @DbName=") + ruta
                          + QStringLiteral("; @Usuario=SUPERVISOR; @Password=; @Caja=1;")))
            error = QStringLiteral("la ventana no cargó: ") + op->ultimoMensaje();
    }
    ~EnPantalla()
    {
        v.reset();
        ModGlobal::LiberaTodo();
        Operador::instala(std::move(anterior));
    }
    void muestra(bool enPantalla)
    {
        if (!enPantalla) {
            v->hide();
            Asienta();
            return;
        }
        v->show();
        v->setGeometry(0, 0, 1366, 768);
        QApplication::setActiveWindow(v.get());
        Asienta();
    }
    // F9 as the storekeeper presses it (the door's action).
    void f9()
    {
        int k = 120, s = 0;
        v->Form_KeyDown(k, s);
    }
    // Back to a blank report in the orders' tab.
    void blanco()
    {
        v->Inicializa();
        Asienta();
    }
};

// What one road costs on screen and hidden, runs alternating: `prepara` (not timed) and `corre`
// (timed, then the loop served) return an error text or nothing.
Medida MideEnPantalla(EnPantalla& p, const QString& nombre, const Opciones& o,
                      const std::function<QString()>& prepara, const std::function<QString()>& corre)
{
    Medida m;
    m.operacion = nombre + QStringLiteral(" on screen");
    m.objetivoRatio = 1.5;
    for (int i = 0; i < 2 * o.corridas + 2 && !m.fallo; ++i) {
        // A first run of each side is not counted: fonts, caches and the views' measures warm up.
        const bool enPantalla = i % 2 == 0;
        p.muestra(enPantalla);
        QString error = prepara();
        Asienta();
        const qint64 cpu0 = CpuNs();
        QElapsedTimer t;
        t.start();
        if (error.isEmpty()) {
            error = corre();
            Asienta();
        }
        const qint64 ns = t.nsecsElapsed();
        const qint64 cpu = CpuNs() - cpu0;
        if (!error.isEmpty()) {
            m.fallo = true;
            m.error = (enPantalla ? QStringLiteral("en pantalla: ") : QStringLiteral("oculta: ")) + error;
        } else if (i >= 2) {
            (enPantalla ? m.programa : m.piso).agrega(ns, cpu);
        }
    }
    p.muestra(false);
    m.detalle = QStringLiteral("floor: the same road with the window hidden");
    return m;
}

// The detail's load of 12, 25 and 50 orders: the supplier's orders listed (F9), as many ticked,
// the tab "Detalle por Orden de Compra" picked.
QList<Medida> MideCargasEnPantalla(const QString& base, const QString& carpeta, const Opciones& o)
{
    QList<Medida> medidas;
    const QString ruta = carpeta + QStringLiteral("/pantalla-carga.db");
    if (!CopiaBase(base, ruta))
        return medidas;
    EnPantalla p(ruta);
    for (int ordenes : {12, 25, OrdenesCarga}) {
        const int filasEsperadas = 1 + ordenes * (1 + LineasPorOrdenCarga + 2);
        const auto prepara = [&]() -> QString {
            if (!p.error.isEmpty())
                return p.error;
            p.blanco();
            p.v->Campo(QStringLiteral("Cuenta"))->setText(QStringLiteral("BNC-CARGA"));
            p.v->Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("1"));
            p.f9();
            if (p.v->LvwOC->ListItemsCount() < ordenes)
                return QStringLiteral("la lista tiene %1 órdenes (%2)").arg(p.v->LvwOC->ListItemsCount()).arg(p.op->ultimoMensaje());
            for (int i = 1; i <= ordenes; ++i)
                p.v->LvwOC->ListItems(i)->setChecked(true);
            return QString();
        };
        const auto corre = [&]() -> QString {
            p.v->SSTab1->setCurrentIndex(1);
            if (p.v->MSFlexGrid1->Rows() != filasEsperadas)
                return QStringLiteral("la carga dejó %1 filas, se esperaban %2 (%3)")
                    .arg(p.v->MSFlexGrid1->Rows())
                    .arg(filasEsperadas)
                    .arg(p.op->ultimoMensaje());
            return QString();
        };
        medidas << MideEnPantalla(p, QStringLiteral("loading %1 orders x %2 lines").arg(ordenes).arg(LineasPorOrdenCarga),
                                  o, prepara, corre);
    }
    return medidas;
}

// F9's list of a branch and letter (100,000 open orders) with its notice; with `colector`, "Ver OC en
// Colector" of the same orders, every hundredth held in the collector.
Medida MideListaEnPantalla(const QString& base, const QString& carpeta, const Opciones& o, bool colector)
{
    const QString ruta = carpeta + (colector ? QStringLiteral("/pantalla-colector.db") : QStringLiteral("/pantalla-lista.db"));
    if (!CopiaBase(base, ruta) || (colector && !MarcaEnColectora(ruta))) {
        Medida m;
        m.operacion = colector ? QStringLiteral("collector list on screen") : QStringLiteral("listing on screen");
        m.fallo = true;
        m.error = QStringLiteral("copia");
        return m;
    }
    EnPantalla p(ruta);
    const auto prepara = [&]() -> QString {
        if (!p.error.isEmpty())
            return p.error;
        p.blanco();
        p.v->cboSuc->setText(QStringLiteral("0001"));
        p.v->cboLetra->setText(QStringLiteral("X"));
        p.v->Campo(QStringLiteral("Cuenta"))->setText(QString());
        p.v->Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("1"));
        p.v->chkFiltroDep->setChecked(true);
        return QString();
    };
    const auto corre = [&]() -> QString {
        if (colector) {
            // The button as the storekeeper clicks it (the door's action).
            emit p.v->CmdColector->clicked();
            const int items = p.v->LvwOC2->ListItemsCount();
            if (items != OrdenesEnColectora + OrdenesEnColectoraDemo)
                return QStringLiteral("la lista del colector tiene %1 órdenes (%2)").arg(items).arg(p.op->ultimoMensaje());
            return QString();
        }
        p.f9();
        const int items = p.v->LvwOC->ListItemsCount();
        if (items < OrdenesLista || items > OrdenesLista + 1000)
            return QStringLiteral("la lista tiene %1 órdenes (%2)").arg(items).arg(p.op->ultimoMensaje());
        return QString();
    };
    return MideEnPantalla(p,
                          (colector ? QStringLiteral("collector list, %1 open orders")
                                    : QStringLiteral("listing branch+letter, %1 open orders"))
                              .arg(OrdenesLista),
                          o, prepara, corre);
}

void Imprime(const QList<Medida>& medidas)
{
    std::printf("\n%-52s %20s %9s %20s %7s %24s  %s\n", "operation", "program ms (spread)", "cpu ms",
                "floor ms (spread)", "ratio", "target", "result");
    std::printf("%s\n", QString(146, QLatin1Char('-')).toLatin1().constData());
    for (const Medida& m : medidas) {
        if (m.fallo) {
            std::printf("%-52s %20s %9s %20s %7s %24s  FAILED\n", qPrintable(m.operacion), "-", "-", "-", "-",
                        qPrintable(m.objetivo()));
            continue;
        }
        const QString prog = QStringLiteral("%1 (%2%)").arg(m.programa.mediana(), 0, 'f', 1).arg(m.programa.dispersion(), 0, 'f', 0);
        const QString piso = m.piso.vacia() ? QStringLiteral("-")
                                            : QStringLiteral("%1 (%2%)").arg(m.piso.mediana(), 0, 'f', 1).arg(m.piso.dispersion(), 0, 'f', 0);
        std::printf("%-52s %20s %9.1f %20s %6.2fx %24s  %s\n", qPrintable(m.operacion), qPrintable(prog),
                    m.programa.cpuMediana(), qPrintable(piso), m.ratio(), qPrintable(m.objetivo()),
                    m.ok() ? "OK" : "MISSED");
    }
    std::printf("\n");
    for (const Medida& m : medidas) {
        if (m.fallo)
            std::printf("  %s: FAILED: %s\n", qPrintable(m.operacion), qPrintable(m.error));
        else if (!m.detalle.isEmpty())
            std::printf("  %s: %s\n", qPrintable(m.operacion), qPrintable(m.detalle));
    }
}

// Cost per unit (line, serial) from the smallest to the largest case: flat within 20 %.
bool Crecimiento(const char* titulo, const QList<Medida>& casos, const QList<int>& unidades)
{
    if (casos.size() < 2)
        return true;
    std::printf("\n%s\n%-40s %12s %12s %12s %12s\n", titulo, "case", "program ms", "floor ms", "program us/u",
                "floor us/u");
    bool ok = true;
    double primero = 0, ultimo = 0;
    for (int i = 0; i < casos.size(); ++i) {
        const Medida& m = casos[i];
        if (m.fallo) {
            std::printf("%-40s FAILED\n", qPrintable(m.operacion));
            ok = false;
            continue;
        }
        const double porUnidad = 1000.0 * m.programa.mediana() / unidades[i];
        if (i == 0)
            primero = porUnidad;
        ultimo = porUnidad;
        std::printf("%-40s %12.1f %12.1f %12.1f %12.1f\n", qPrintable(m.operacion), m.programa.mediana(),
                    m.piso.mediana(), porUnidad, 1000.0 * m.piso.mediana() / unidades[i]);
    }
    const bool plano = ok && primero > 0 && ultimo <= primero * 1.2;
    std::printf("growth: largest/smallest per unit %.2f (target <= 1.20): %s\n", primero > 0 ? ultimo / primero : 0,
                plano ? "OK" : "MISSED");
    // Memory of a posting: what each further stock row costs above its SQL text,
    // from the smallest to the largest case (fixed costs such as SQLite's page
    // cache cancel out).
    const Medida& a = casos.first();
    const Medida& b = casos.last();
    if (!ok || a.pico < 0 || b.pico < 0 || b.filas <= a.filas)
        return plano;
    const double porFila = double((b.pico - b.texto) - (a.pico - a.texto)) / double(b.filas - a.filas);
    const bool memoria = porFila <= 500;
    std::printf("memory: each further stock row %.0f bytes above its text (target <= 500): %s\n", porFila,
                memoria ? "OK" : "MISSED");
    return plano && memoria;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QApplication app(argc, argv);
    Operador::instala(std::make_unique<OperadorGuionado>());

    Opciones o;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            o.corridas = std::max(1, args[++i].toInt());
        else if (args[i] == QLatin1String("--keep"))
            o.conservar = true;
        else if (args[i] == QLatin1String("--no-trigger"))
            o.sinDisparador = true;
        else if (args[i] == QLatin1String("--only") && i + 1 < args.size())
            o.solo = args[++i];
        else {
            std::fprintf(stderr, "usage: velmora_bench [--runs N] [--keep] [--no-trigger] [--only posting|serials|loading|listing]\n");
            return 2;
        }
    }

    QTemporaryDir carpeta;
    carpeta.setAutoRemove(!o.conservar);
    if (!carpeta.isValid()) {
        Falla(QStringLiteral("no se crea la carpeta temporal"));
        return 1;
    }
    // The program folder (settings, error log) goes to the temporary folder too.
    qputenv("VELMORA_CARPETA", QFile::encodeName(carpeta.path()));
    const QString base = carpeta.path() + QStringLiteral("/base.db");

    std::printf("velmora_bench: generating the data set in %s ...\n", qPrintable(carpeta.path()));
    std::fflush(stdout);
    QElapsedTimer t;
    t.start();
    if (!GeneraBase(base, o.sinDisparador))
        return 1;
    std::printf("  %d articles; orders: %d x %d lines (posting), %d serial orders, %d x %d lines (loading), %d x 3 lines "
                "(listing); %lld ms\n",
                Articulos + 1, OrdenesPosteo, LineasPorOrdenPosteo, int(std::size(SeriesCasos)), OrdenesCarga,
                LineasPorOrdenCarga, OrdenesLista, t.elapsed());
    std::printf("  median of %d runs each%s\n", o.corridas,
                o.sinDisparador ? "; WITHOUT the received-quantity trigger (diagnostic)" : "");
    std::fflush(stdout);

    QList<Medida> medidas;
    bool crece = true;
    const auto avisa = [](const QString& que) {
        std::printf("  %s ...\n", qPrintable(que));
        std::fflush(stdout);
    };
    if (o.mide("posting")) {
        QList<Medida> casos;
        QList<int> lineas;
        for (int ordenes : {5, 20, 50, 100}) {
            avisa(CasoLineas(ordenes).nombre);
            casos << MidePosteo(CasoLineas(ordenes), base, carpeta.path(), o, 0);
            lineas << ordenes * LineasPorOrdenPosteo;
        }
        medidas << casos;
        crece = Crecimiento("posting cost per line", casos, lineas) && crece;
    }
    if (o.mide("serials")) {
        QList<Medida> casos;
        QList<int> series;
        for (int caso = 0; caso < int(std::size(SeriesCasos)); ++caso) {
            avisa(CasoSeries(caso).nombre);
            casos << MidePosteo(CasoSeries(caso), base, carpeta.path(), o, SeriesCasos[caso] == 10000 ? 1000 : 0);
            series << SeriesCasos[caso];
        }
        medidas << casos;
        crece = Crecimiento("posting cost per serial", casos, series) && crece;
    }
    if (o.mide("loading")) {
        QList<Medida> cargas;
        QList<int> lineas;
        for (int ordenes : {12, 25, OrdenesCarga}) {
            avisa(QStringLiteral("loading %1 orders").arg(ordenes));
            cargas << MideCarga(base, o, ordenes);
            lineas << ordenes * LineasPorOrdenCarga;
        }
        medidas << cargas;
        crece = Crecimiento("loading cost per line", cargas, lineas) && crece;
        avisa(QStringLiteral("loading on screen"));
        medidas << MideCargasEnPantalla(base, carpeta.path(), o);
    }
    if (o.mide("listing")) {
        avisa(QStringLiteral("listing"));
        medidas << MideListas(base, carpeta.path(), o);
        avisa(QStringLiteral("listing on screen"));
        medidas << MideListaEnPantalla(base, carpeta.path(), o, false);
        avisa(QStringLiteral("collector list on screen"));
        medidas << MideListaEnPantalla(base, carpeta.path(), o, true);
    }

    Imprime(medidas);
    if (o.conservar)
        std::printf("data kept in %s\n", qPrintable(carpeta.path()));
    bool todo = crece;
    for (const Medida& m : medidas)
        todo = todo && m.ok();
    std::printf("\n%s\n", todo ? "all targets met" : "TARGETS MISSED");
    return todo ? 0 : 1;
}
