// Timing program of the reception's heavy paths on a generated data set:
//   - posting one report of 1,000 lines from 20 orders;
//   - posting one report of a serial-tracked article with 10,000 serials;
//   - loading 50 ticked orders of 100 lines into the detail grids;
//   - listing the pending orders of a supplier with 10,000 open orders;
//   - the posting at 250/500/1,000 lines (cost per line must stay flat).
// Each figure stands beside the time SQLite itself takes to run the same SQL:
// the statements the program sent are recorded with SQLite's statement trace
// (translated, with their bound values) and replayed straight on a raw
// handle: the posting's batch on a fresh copy of the data, the loads' selects
// on the same data. Best of N runs; the data set lives in a temporary folder.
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
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

using G = GrillasDetalle;

namespace {

// ---------------------------------------------------------------- data set

const QString IdInforme = QStringLiteral("000100000002X");
constexpr int OrdenesPosteo = 20;
constexpr int LineasPorOrdenPosteo = 50;
constexpr int Series = 10000;
constexpr int OrdenesCarga = 50;
constexpr int LineasPorOrdenCarga = 100;
constexpr int OrdenesLista = 10000;
constexpr int Articulos = 5000;

QString Orden(int numero) { return QStringLiteral("0001%1X").arg(numero, 8, 10, QLatin1Char('0')); }
QString OrdenPosteo(int i) { return Orden(10001 + i); }
QString OrdenSerie() { return Orden(10100); }
QString OrdenCarga(int i) { return Orden(20001 + i); }
QString OrdenLista(int i) { return Orden(30001 + i); }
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
            // One order of the serial-tracked article.
            if (!orden(OrdenSerie(), QStringLiteral("BNC-SERIE"))
                || !linea(OrdenSerie(), 1, QStringLiteral("BNC-SERIE"), ArticuloSerie,
                          QStringLiteral("Equipo con número de serie"), Series, 0))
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
            // Listing: 10,000 open orders of one supplier; the first line of each is received in full.
            for (int o = 0; o < OrdenesLista; ++o) {
                if (!orden(OrdenLista(o), QStringLiteral("BNC-LISTA")))
                    return false;
                for (int l = 0; l < 3; ++l) {
                    const int a = o * 3 + l;
                    if (!linea(OrdenLista(o), l + 1, QStringLiteral("BNC-LISTA"), Articulo(a), descripcion(a),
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

// ---------------------------------------------------------------- SQLite trace and replay

struct Traza {
    struct Sentencia {
        qint64 ns;   // since the trace started
        QString sql;
    };
    QList<Sentencia> sentencias;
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
        t->sentencias.append({t->reloj.nsecsElapsed(), QString::fromUtf8(expandida ? expandida : texto)});
        sqlite3_free(expandida);
        return 0;
    }
    void inicia(sqlite3* handle)
    {
        db = handle;
        sentencias.clear();
        reloj.start();
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &Traza::alTrazar, this);
    }
    void termina()
    {
        if (db)
            sqlite3_trace_v2(db, 0, nullptr, nullptr);
        db = nullptr;
    }
    QStringList textos(int desde = 0, int hasta = -1) const
    {
        QStringList r;
        if (hasta < 0)
            hasta = sentencias.size();
        for (int i = desde; i < hasta; ++i)
            r << sentencias[i].sql;
        return r;
    }
};

sqlite3* Handle(const AdoConnection& c) { return c.impl() ? c.impl()->lite : nullptr; }

struct Repeticion {
    qint64 ns = 0;
    int fallas = 0;
    QString primerError;
    long long filas = 0;
};

// Runs the statements straight on the handle, reading every value of every row.
Repeticion Repite(sqlite3* db, const QStringList& sentencias)
{
    Repeticion r;
    QList<QByteArray> textos;
    textos.reserve(sentencias.size());
    for (const QString& s : sentencias)
        textos << s.toUtf8();
    QElapsedTimer t;
    t.start();
    for (const QByteArray& s : textos) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db, s.constData(), int(s.size()), &st, nullptr);
        if (rc != SQLITE_OK || !st) {
            if (rc != SQLITE_OK && ++r.fallas == 1)
                r.primerError = QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" / ") + QString::fromUtf8(s);
            continue;
        }
        const int n = sqlite3_column_count(st);
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++r.filas;
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: (void)sqlite3_column_int64(st, c); break;
                case SQLITE_FLOAT: (void)sqlite3_column_double(st, c); break;
                case SQLITE_TEXT: (void)sqlite3_column_text(st, c); break;
                default: break;
                }
            }
        }
        if (rc != SQLITE_DONE && ++r.fallas == 1)
            r.primerError = QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" / ") + QString::fromUtf8(s);
        sqlite3_finalize(st);
    }
    r.ns = t.nsecsElapsed();
    return r;
}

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

struct Medida {
    QString operacion;
    double programa = 0;   // best ms
    double directo = 0;    // best ms of SQLite running the same SQL
    double objetivoMs = 0; // 0: none
    double objetivoRatio = 0;
    QString detalle;
    bool fallo = false;
    QString error;

    double ratio() const { return directo > 0 ? programa / directo : 0; }
    bool ok() const
    {
        if (fallo)
            return false;
        if (objetivoMs > 0 && programa >= objetivoMs)
            return false;
        if (objetivoRatio > 0 && ratio() > objetivoRatio)
            return false;
        return true;
    }
    QString objetivo() const
    {
        QStringList o;
        if (objetivoMs > 0)
            o << QStringLiteral("< %1 ms").arg(objetivoMs);
        if (objetivoRatio > 0)
            o << QStringLiteral("<= %1x").arg(objetivoRatio);
        return o.isEmpty() ? QStringLiteral("-") : o.join(QStringLiteral(", "));
    }
};

struct Opciones {
    int corridas = 3;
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
    qint64 nsArmado = -1;   // until the batch started (traced runs)
    QStringList lote;       // the statements SQLite ran for the batch (traced runs)
    QString loteTexto;      // the batch as the program wrote it
};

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
        if (trazar)
            traza.inicia(Handle(ModGlobal::gDB().gCnn));
        QElapsedTimer t;
        t.start();
        GrabacionInforme g(r.ctx);
        g.ActualizarDatos();
        c.ns = t.nsecsElapsed();
        traza.termina();
        c.loteTexto = g.UltimoLote();
        if (*r.ctx.mError) {
            c.error = QStringLiteral("la grabación falló: ") + op->ultimoMensaje();
            CierraConexionPrincipal();
            return c;
        }
        if (trazar) {
            int inicio = -1, fin = -1;
            for (int i = traza.sentencias.size() - 1; i >= 0; --i) {
                const QString s = traza.sentencias[i].sql.trimmed();
                if (fin < 0 && s.startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive))
                    fin = i;
                if (fin >= 0 && s.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive)) {
                    inicio = i;
                    break;
                }
            }
            if (inicio < 0) {
                c.error = QStringLiteral("no se encontró la transacción del lote en la traza");
                CierraConexionPrincipal();
                return c;
            }
            c.nsArmado = traza.sentencias[inicio].ns;
            c.lote = traza.textos(inicio, fin + 1);
        }
    }
    const long long filas = Cuenta(Handle(ModGlobal::gDB().gCnn),
                                   "SELECT COUNT(*) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND IdComprobante = "
                                   "'000100000002X'");
    CierraConexionPrincipal();
    if (filas != caso.filasStock) {
        c.error = QStringLiteral("el informe dejó %1 filas de stock, se esperaban %2").arg(filas).arg(caso.filasStock);
        return c;
    }
    c.ok = true;
    return c;
}

struct ResultadoPosteo {
    Medida medida;
    double viaCapa = 0;   // the program's batch run through the ADO layer
    double armado = 0;    // building the batch (traced run)
    int sentencias = 0;
};

ResultadoPosteo MidePosteo(const CasoPosteo& caso, const QString& base, const QString& carpeta, const Opciones& o,
                           double objetivoMs, double objetivoRatio)
{
    ResultadoPosteo r;
    Medida& m = r.medida;
    m.operacion = caso.nombre;
    m.objetivoMs = objetivoMs;
    m.objetivoRatio = objetivoRatio;
    const QString ruta = carpeta + QStringLiteral("/posteo.db");

    // A traced run records the batch as SQLite ran it; the timed runs are not traced.
    const Corrida trazada = PosteaUnaVez(caso, base, ruta, true);
    if (!trazada.ok) {
        m.fallo = true;
        m.error = trazada.error;
        return r;
    }
    r.sentencias = int(trazada.lote.size());
    if (o.conservar) {
        // The batch as the program wrote it and as SQLite ran it, for a look afterwards.
        const QString nombre = QString(caso.nombre).replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")),
                                                            QStringLiteral("-"));
        QFile programa(carpeta + QStringLiteral("/lote-") + nombre + QStringLiteral(".sql"));
        if (programa.open(QIODevice::WriteOnly))
            programa.write(trazada.loteTexto.toUtf8());
        QFile sqlite(carpeta + QStringLiteral("/lote-") + nombre + QStringLiteral("-sqlite.sql"));
        if (sqlite.open(QIODevice::WriteOnly))
            sqlite.write(trazada.lote.join(QStringLiteral(";\n")).toUtf8());
    }
    r.armado = Ms(trazada.nsArmado);
    qint64 mejor = std::numeric_limits<qint64>::max();
    for (int i = 0; i < o.corridas; ++i) {
        const Corrida c = PosteaUnaVez(caso, base, ruta, false);
        if (!c.ok) {
            m.fallo = true;
            m.error = c.error;
            return r;
        }
        mejor = std::min(mejor, c.ns);
    }
    m.programa = Ms(mejor);

    // SQLite running the same statements on a fresh copy of the data.
    qint64 mejorDirecto = std::numeric_limits<qint64>::max();
    qint64 mejorCapa = std::numeric_limits<qint64>::max();
    for (int i = 0; i < o.corridas; ++i) {
        if (!CopiaBase(base, ruta))
            break;
        AdoConnection cn;
        cn.Open(CadenaConexion(ruta));
        const Repeticion rep = Repite(Handle(cn), trazada.lote);
        const long long filas = Cuenta(Handle(cn), "SELECT COUNT(*) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND "
                                                   "IdComprobante = '000100000002X'");
        cn.Close();
        if (rep.fallas || filas != caso.filasStock) {
            m.fallo = true;
            m.error = QStringLiteral("la repetición directa falló (%1 errores, %2 filas): %3")
                          .arg(rep.fallas)
                          .arg(filas)
                          .arg(rep.primerError.left(300));
            return r;
        }
        mejorDirecto = std::min(mejorDirecto, rep.ns);

        // The program's batch text through the ADO layer (translation included), once: it is only a hint.
        if (i > 0 || !CopiaBase(base, ruta))
            continue;
        AdoConnection capa;
        capa.Open(CadenaConexion(ruta));
        QElapsedTimer t;
        t.start();
        try {
            capa.Execute(trazada.loteTexto);
            if (capa.Errors().Count() == 0)
                capa.Execute(QStringLiteral("COMMIT TRANSACTION"));
        } catch (const ErrVB&) {
        }
        mejorCapa = std::min(mejorCapa, t.nsecsElapsed());
        capa.Close();
    }
    m.directo = Ms(mejorDirecto);
    r.viaCapa = Ms(mejorCapa);
    m.detalle = QStringLiteral("batch of %1 SQLite statements; building it %2 ms, running it through the ADO layer %3 ms")
                    .arg(r.sentencias)
                    .arg(r.armado, 0, 'f', 1)
                    .arg(r.viaCapa, 0, 'f', 1);
    return r;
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

CasoPosteo CasoSeries()
{
    CasoPosteo c;
    c.nombre = QStringLiteral("posting 1 serial article, %1 serials").arg(Series);
    c.ordenes << OrdenSerie();
    c.tipea = [](Recepcion& r) {
        QString series;
        series.reserve(Series * 10 + 1);
        series += QLatin1Char('|');
        for (int i = 1; i <= Series; ++i)
            series += QStringLiteral("SB%1|").arg(i, 7, 10, QLatin1Char('0'));
        for (int f = 1; f < r.g1.Rows(); ++f) {
            if (r.g1.TextMatrix(f, G::cTipo) == QLatin1String("A")) {
                r.g1.setTextMatrix(f, G::cCantidad, QString::number(Series));
                r.g1.setTextMatrix(f, G::cNroSerie, series);
            }
        }
    };
    c.filasStock = Series;
    return c;
}

Medida MideCarga(const QString& base, const Opciones& o, int ordenes)
{
    Medida m;
    m.operacion = QStringLiteral("loading %1 orders x %2 lines").arg(ordenes).arg(LineasPorOrdenCarga);
    m.objetivoRatio = ordenes == OrdenesCarga ? 3 : 0;
    AbreConexionPrincipal(base);
    OperadorGuionado::Instalado op;
    const int filasEsperadas = 1 + ordenes * (1 + LineasPorOrdenCarga + 2);
    auto unaVez = [&](Traza* traza, qint64& ns) {
        Recepcion r;
        r.ctx.setTexto(QStringLiteral("Cuenta"), QStringLiteral("BNC-CARGA"));
        for (int i = 0; i < ordenes; ++i)
            r.orden(OrdenCarga(i));
        G::FormateaGrillas(r.g1, r.g2, false);
        if (traza)
            traza->inicia(Handle(ModGlobal::gDB().gCnn));
        QElapsedTimer t;
        t.start();
        const bool ok = CargaOrdenesDetalle(r.ctx).CargaDetalleOC();
        ns = t.nsecsElapsed();
        if (traza)
            traza->termina();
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
    qint64 ns = 0;
    if (!unaVez(&traza, ns)) {
        CierraConexionPrincipal();
        return m;
    }
    qint64 mejor = std::numeric_limits<qint64>::max();
    for (int i = 0; i < o.corridas; ++i) {
        if (!unaVez(nullptr, ns)) {
            CierraConexionPrincipal();
            return m;
        }
        mejor = std::min(mejor, ns);
    }
    m.programa = Ms(mejor);
    qint64 mejorDirecto = std::numeric_limits<qint64>::max();
    const QStringList selects = traza.textos();
    Repeticion rep;
    for (int i = 0; i < o.corridas; ++i) {
        rep = Repite(Handle(ModGlobal::gDB().gCnn), selects);
        mejorDirecto = std::min(mejorDirecto, rep.ns);
    }
    m.directo = Ms(mejorDirecto);
    m.detalle = QStringLiteral("%1 selects, %2 rows read").arg(selects.size()).arg(rep.filas);
    if (rep.fallas) {
        m.fallo = true;
        m.error = rep.primerError.left(300);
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

    auto mide = [&](const QString& nombre, const QString& proveedor, int minimo, int maximo, double objetivoMs) {
        Medida m;
        m.operacion = nombre;
        m.objetivoMs = objetivoMs;
        v->Campo(QStringLiteral("Cuenta"))->setText(proveedor);
        sqlite3* h = Handle(ModGlobal::gDB().gCnn);
        Traza traza;
        qint64 mejor = std::numeric_limits<qint64>::max();
        for (int i = 0; i <= o.corridas; ++i) {
            if (i == 0)
                traza.inicia(h);
            QElapsedTimer t;
            t.start();
            v->cmdCargar_Click();
            const qint64 ns = t.nsecsElapsed();
            if (i == 0)
                traza.termina();
            else
                mejor = std::min(mejor, ns);
            const int items = v->LvwOC->ListItemsCount();
            if (items < minimo || items > maximo) {
                m.fallo = true;
                m.error = QStringLiteral("la lista tiene %1 órdenes (%2)").arg(items).arg(op->ultimoMensaje());
                return m;
            }
            m.detalle = QStringLiteral("%1 orders listed").arg(items);
        }
        m.programa = Ms(mejor);
        const QStringList selects = traza.textos();
        qint64 mejorDirecto = std::numeric_limits<qint64>::max();
        Repeticion rep;
        for (int i = 0; i < o.corridas; ++i) {
            rep = Repite(h, selects);
            mejorDirecto = std::min(mejorDirecto, rep.ns);
        }
        m.directo = Ms(mejorDirecto);
        m.detalle += QStringLiteral(", %1 selects, %2 rows read").arg(selects.size()).arg(rep.filas);
        if (rep.fallas) {
            m.fallo = true;
            m.error = rep.primerError.left(300);
        }
        return m;
    };
    // The supplier mode lists at most 100 orders.
    medidas << mide(QStringLiteral("listing supplier with %1 open orders").arg(OrdenesLista), QStringLiteral("BNC-LISTA"),
                    100, 100, 1000);
    // For reference: the branch-and-letter mode has no limit (every open order of the branch).
    medidas << mide(QStringLiteral("listing branch+letter, no supplier (info)"), QString(), OrdenesLista,
                    OrdenesLista + 1000, 0);
    v.reset();
    ModGlobal::LiberaTodo();
    return medidas;
}

void Imprime(const QList<Medida>& medidas)
{
    std::printf("\n%-46s %11s %11s %7s %18s  %s\n", "operation", "program ms", "direct ms", "ratio", "target", "result");
    std::printf("%s\n", QString(106, QLatin1Char('-')).toLatin1().constData());
    for (const Medida& m : medidas) {
        if (m.fallo) {
            std::printf("%-46s %11s %11s %7s %18s  FAILED\n", qPrintable(m.operacion), "-", "-", "-",
                        qPrintable(m.objetivo()));
            continue;
        }
        std::printf("%-46s %11.1f %11.1f %6.2fx %18s  %s\n", qPrintable(m.operacion), m.programa, m.directo, m.ratio(),
                    qPrintable(m.objetivo()), m.ok() ? "OK" : "SLOW");
    }
    std::printf("\n");
    for (const Medida& m : medidas) {
        if (m.fallo)
            std::printf("  %s: FAILED: %s\n", qPrintable(m.operacion), qPrintable(m.error));
        else if (!m.detalle.isEmpty())
            std::printf("  %s: %s\n", qPrintable(m.operacion), qPrintable(m.detalle));
    }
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
    std::printf("  %d articles; orders: %d x %d lines (posting), 1 serial order, %d x %d lines (loading), %d x 3 lines "
                "(listing); %lld ms\n",
                Articulos + 1, OrdenesPosteo, LineasPorOrdenPosteo, OrdenesCarga, LineasPorOrdenCarga, OrdenesLista,
                t.elapsed());
    std::printf("  best of %d runs each%s\n", o.corridas,
                o.sinDisparador ? "; WITHOUT the received-quantity trigger (diagnostic)" : "");
    std::fflush(stdout);

    QList<Medida> medidas;
    // Postings at 250, 500 and 1,000 lines: the last one is the headline figure.
    QList<ResultadoPosteo> crecimiento;
    if (o.mide("posting")) {
        for (int ordenes : {5, 10, 20}) {
            std::printf("  %s ...\n", qPrintable(CasoLineas(ordenes).nombre));
            std::fflush(stdout);
            crecimiento << MidePosteo(CasoLineas(ordenes), base, carpeta.path(), o, ordenes == 20 ? 1000 : 0,
                                      ordenes == 20 ? 2 : 0);
        }
        medidas << crecimiento.last().medida;
    }
    if (o.mide("serials")) {
        std::printf("  %s ...\n", qPrintable(CasoSeries().nombre));
        std::fflush(stdout);
        medidas << MidePosteo(CasoSeries(), base, carpeta.path(), o, 1000, 2).medida;
    }
    // Loadings of 12, 25 and 50 orders: the last one is the headline figure.
    QList<Medida> cargas;
    if (o.mide("loading")) {
        for (int ordenes : {12, 25, OrdenesCarga}) {
            std::printf("  loading %d orders ...\n", ordenes);
            std::fflush(stdout);
            cargas << MideCarga(base, o, ordenes);
        }
        medidas << cargas.last();
    }
    if (o.mide("listing")) {
        std::printf("  listing ...\n");
        std::fflush(stdout);
        medidas << MideListas(base, carpeta.path(), o);
    }

    Imprime(medidas);

    // Linear growth: the cost per line may not rise with the report's size.
    bool lineal = true;
    if (!crecimiento.isEmpty()) {
        std::printf("\nposting cost per line\n");
        std::printf("%-32s %11s %11s %13s %13s\n", "report", "program ms", "direct ms", "program us/l", "direct us/l");
        double primero = 0;
        for (int i = 0; i < crecimiento.size(); ++i) {
            const Medida& m = crecimiento[i].medida;
            const int lineas = (i == 0 ? 5 : i == 1 ? 10 : 20) * LineasPorOrdenPosteo;
            if (m.fallo) {
                std::printf("%-32s FAILED: %s\n", qPrintable(m.operacion), qPrintable(m.error));
                lineal = false;
                continue;
            }
            const double porLinea = 1000.0 * m.programa / lineas;
            if (i == 0)
                primero = porLinea;
            std::printf("%-32s %11.1f %11.1f %13.1f %13.1f\n", qPrintable(m.operacion), m.programa, m.directo,
                        porLinea, 1000.0 * m.directo / lineas);
            // Allow for noise: a quarter more per line at four times the size still counts as linear.
            if (i > 0 && primero > 0 && porLinea > primero * 1.25)
                lineal = false;
        }
        std::printf("growth: %s\n", lineal ? "linear (OK)" : "worse than linear (SLOW)");
    }
    if (!cargas.isEmpty()) {
        std::printf("\nloading cost per line\n");
        std::printf("%-32s %11s %11s %13s %13s\n", "load", "program ms", "direct ms", "program us/l", "direct us/l");
        double primero = 0;
        bool linealCarga = true;
        for (int i = 0; i < cargas.size(); ++i) {
            const Medida& m = cargas[i];
            const int lineas = (i == 0 ? 12 : i == 1 ? 25 : OrdenesCarga) * LineasPorOrdenCarga;
            if (m.fallo) {
                std::printf("%-32s FAILED: %s\n", qPrintable(m.operacion), qPrintable(m.error));
                linealCarga = false;
                continue;
            }
            const double porLinea = 1000.0 * m.programa / lineas;
            if (i == 0)
                primero = porLinea;
            std::printf("%-32s %11.1f %11.1f %13.1f %13.1f\n", qPrintable(m.operacion), m.programa, m.directo,
                        porLinea, 1000.0 * m.directo / lineas);
            if (i > 0 && primero > 0 && porLinea > primero * 1.25)
                linealCarga = false;
        }
        std::printf("growth: %s\n", linealCarga ? "linear (OK)" : "worse than linear (SLOW)");
        lineal = lineal && linealCarga;
    }
    if (o.conservar)
        std::printf("data kept in %s\n", qPrintable(carpeta.path()));
    bool todo = lineal;
    for (const Medida& m : medidas)
        todo = todo && m.ok();
    return todo ? 0 : 1;
}
