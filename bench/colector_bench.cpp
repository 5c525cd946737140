// Timing program of the collector exchange (not a test): 50 orders of 100
// lines loaded in the reception window, exported to the collector files,
// counted by a played collector and imported back. Prints the best of N runs
// of each command, then the import in the window shown (the real notice and
// event loop, the commands by the window's keys) beside the same with the
// window hidden, and exits with 1 when one misses its target.
//
//   velmora_bench_colector [--runs N]
#include "collector/AtaduraColector.h"
#include "collector/FormatoColector.h"
#include "data/DB_Dll.h"
#include "platform/BaseEmbebida.h"
#include "platform/CajaTexto.h"
#include "platform/ComboVB.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/OperadorGuionado.h"
#include "OperadorEnPantalla.h"
#include "posting/GrillasDetalle.h"
#include "reception/Frm_Velmora.h"
#include "startup/ModGlobal.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>

namespace {

constexpr int Ordenes = 50;
constexpr int Lineas = 100;
constexpr double ObjetivoMs = 1000;   // each command, for the whole receipt
constexpr double ObjetivoRatio = 1.5;  // the import on screen against the same with the window hidden

QString Orden(int o) { return QStringLiteral("00010009%1X").arg(o, 4, 10, QLatin1Char('0')); }
QString Articulo(int a) { return QStringLiteral("BNC-%1").arg(a, 5, 10, QLatin1Char('0')); }

bool Falla(const QString& que)
{
    std::fprintf(stderr, "velmora_bench_colector: %s\n", qPrintable(que));
    return false;
}

bool Genera(const QString& ruta)
{
    QString error;
    if (!BaseEmbebida::Crea(ruta, true, &error))
        return Falla(error);
    bool ok = false;
    {
        QSqlDatabase db = BaseEmbebida::Abre(ruta, QStringLiteral("bench_colector"), &error);
        if (!db.isOpen())
            return Falla(error);
        db.transaction();
        QSqlQuery q(db);
        auto corre = [&](QSqlQuery& s) { return s.exec() || Falla(s.lastError().text()); };
        ok = [&] {
            q.prepare(QStringLiteral("INSERT INTO MA_PROVEEDORES (CODIGO, RAZON_SOCIAL, CONDICIONIVA, DADA_DE_BAJA) "
                                     "VALUES ('BNC-COLE', 'Proveedor de la colectora', 1, 0)"));
            if (!corre(q))
                return false;
            q.prepare(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CUENTAPROVEEDOR, "
                                     "COSTO, PROCEDENCIA, CODIGOBARRA) VALUES (?, ?, 'UN  ', 'BNC-COLE', 10, 'NACIONAL', ?)"));
            const int articulos = Ordenes * Lineas / 2 + Lineas;
            for (int a = 0; a < articulos; ++a) {
                q.addBindValue(Articulo(a));
                q.addBindValue(QStringLiteral("Artículo de colectora %1").arg(a, 5, 10, QLatin1Char('0')));
                q.addBindValue(QStringLiteral("779%1").arg(a, 10, 10, QLatin1Char('0')));
                if (!corre(q))
                    return false;
            }
            QSqlQuery cab(db);
            cab.prepare(QStringLiteral(
                "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, FECHA, VENCIMIENTO, "
                "FECHA_A_VENCER, IDMOTIVOCPRAVTA, COMENTARIOS, IMPORTE, ANULADA, CERRADA, BLOQUEADO, FINALIZADO, "
                "APROBADO, IDDEPOSITODESTINO, UNEGOCIO, FECHAHORA_GRABACION, USUARIO) VALUES ('OC  ', ?, '0001', ?, "
                "'X', 'BNC-COLE', 'Proveedor de la colectora', '2026-11-20 00:00:00', '2026-11-20 00:00:00', "
                "'2030-12-31 00:00:00', 'REP ', 'Orden de colectora', 1000, 0, 0, 0, 0, 1, '1   ', 'CEN ', "
                "'2026-11-20 09:30:00', 'SUPERVISOR')"));
            QSqlQuery lin(db);
            lin.prepare(QStringLiteral(
                "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
                "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO, IMPORTE, COSTO) VALUES ('OC  ', ?, ?, 'BNC-COLE', "
                "?, ?, 'UN  ', 'UN  ', 1, 8, 0, 96.8, 10)"));
            for (int o = 0; o < Ordenes; ++o) {
                cab.addBindValue(Orden(o));
                cab.addBindValue(Orden(o).mid(4, 8));
                if (!corre(cab))
                    return false;
                for (int l = 0; l < Lineas; ++l) {
                    const int a = o * (Lineas / 2) + l;
                    lin.addBindValue(Orden(o));
                    lin.addBindValue(l + 1);
                    lin.addBindValue(Articulo(a));
                    lin.addBindValue(QStringLiteral("Artículo de colectora %1").arg(a, 5, 10, QLatin1Char('0')));
                    if (!corre(lin))
                        return false;
                }
            }
            return db.commit() || Falla(db.lastError().text());
        }();
        if (!ok)
            db.rollback();
    }
    BaseEmbebida::Cierra(QStringLiteral("bench_colector"));
    return ok;
}

// Lets the loop serve what an action left for it (the views' layouts and paints, the notice's
// close) until nothing is left.
void Asienta()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// One round trip: the orders loaded as the operator loads them (not timed), exported, counted by
// the collector, imported back; the window is then back to waiting for orders. `porLaPuerta`: the
// commands come in by the window's keys (F11, F12), as the storekeeper's do.
// `sinAtadura`: the collector returns the rows in another order and the tie is gone, so each row is
// paired by its text alone.
template <class Op>
QString IdaYVuelta(Frm_Velmora& v, Op& op, const QString& salida, bool porLaPuerta, qint64& exporta, qint64& importa,
                   bool sinAtadura = false)
{
    v.Campo(QStringLiteral("Cuenta"))->setText(QStringLiteral("BNC-COLE"));
    v.Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("1"));
    v.cmdCargar_Click();
    for (int i = 1; i <= v.LvwOC->ListItemsCount(); ++i)
        v.LvwOC->ListItems(i)->setChecked(true);
    v.SSTab1->setCurrentIndex(1);
    if (v.MSFlexGrid1->Rows() < Ordenes * (Lineas + 1))
        return QStringLiteral("se cargaron %1 filas").arg(v.MSFlexGrid1->Rows());
    const auto tecla = [&](int codigo) {
        int k = codigo, s = 0;
        v.Form_KeyDown(k, s);
    };
    Asienta();

    op.olvida();
    op.respondeMsgBox(vb::vbYes);
    op.respondeArchivoGuardar(salida + QStringLiteral("/x"));
    QElapsedTimer t;
    t.start();
    if (porLaPuerta) {
        tecla(122);
        Asienta();
    } else {
        v.cmdExportar_Click();
    }
    exporta = t.nsecsElapsed();
    if (!op.ultimoMensaje().startsWith(QStringLiteral("Se ha exportado")))
        return op.ultimoMensaje();

    // The collector counts every line.
    QFile f(salida + QStringLiteral("/OCDETA.DAT"));
    f.open(QIODevice::ReadOnly);
    QStringList lineas = FormatoColector::Lineas(f.readAll());
    f.close();
    for (QString& l : lineas)
        l = l.left(56) + QStringLiteral("000005") + QStringLiteral("00000005");
    if (sinAtadura) {
        std::mt19937 azar(7);
        std::shuffle(lineas.begin(), lineas.end(), azar);
        QFile::remove(salida + QLatin1Char('/') + AtaduraColector::Nombre());
    }
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(FormatoColector::Codifica(lineas));
    f.close();

    op.olvida();
    op.respondeMsgBox(vb::vbYes);
    op.respondeArchivoAbrir(salida + QStringLiteral("/OCCABE.DAT"));
    t.start();
    if (porLaPuerta) {
        tecla(123);
        Asienta();
    } else {
        v.cmdImportar_Click();
    }
    importa = t.nsecsElapsed();
    if (!op.ultimoMensaje().startsWith(QStringLiteral("Se ha importado")))
        return op.mensajes().join(QStringLiteral(" / ")).left(500);
    int filas = 0;
    for (int r = 1; r < v.MSFlexGrid1->Rows(); ++r)
        filas += v.MSFlexGrid1->TextMatrix(r, GrillasDetalle::cTipo) == QLatin1String("A") ? 1 : 0;
    if (filas != Ordenes * Lineas || (!sinAtadura && v.MSFlexGrid1->Rows() - 1 != Ordenes * (Lineas + 1)))
        return QStringLiteral("la importación dejó %1 filas").arg(v.MSFlexGrid1->Rows() - 1);
    // Back to waiting for orders, the orders released from the collector.
    v.Inicializa();
    ModGlobal::gDB().EjecutaConsultaSQL(
        QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = NULL WHERE CUENTA = 'BNC-COLE'"));
    Asienta();
    return QString();
}

double Mediana(QList<double> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype m = v.size() / 2;
    return v.isEmpty() ? 0 : (v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2);
}

} // namespace

int main(int argc, char** argv)
{
    // Another platform given (xcb under Xvfb) is kept: the on-screen rows on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int corridas = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i)
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            corridas = std::max(1, args[++i].toInt());

    QTemporaryDir carpeta;
    qputenv("VELMORA_CARPETA", carpeta.path().toLocal8Bit());
    const QString base = carpeta.filePath(QStringLiteral("colector.db"));
    if (!Genera(base))
        return 2;
    const QString salida = carpeta.filePath(QStringLiteral("colectora"));
    QDir().mkpath(salida);

    auto guionado = std::make_unique<OperadorGuionado::Instalado>();
    OperadorGuionado& op = **guionado;
    auto v = std::make_unique<Frm_Velmora>();
    if (!v->Form_Load(QStringLiteral("@Server=EMBEBIDA; @DbName=") + base
                      + QStringLiteral("; @Usuario=SUPERVISOR; @Password=; @Caja=1;"))) {
        Falla(QStringLiteral("la ventana no cargó: ") + op.ultimoMensaje());
        return 2;
    }
    qint64 exporta = std::numeric_limits<qint64>::max();
    qint64 importa = std::numeric_limits<qint64>::max();
    qint64 importaSinAtadura = std::numeric_limits<qint64>::max();
    for (int corrida = 0; corrida < 2 * corridas; ++corrida) {
        qint64 e = 0, i = 0;
        const bool sinAtadura = corrida % 2 == 1;
        const QString error = IdaYVuelta(*v, op, salida, false, e, i, sinAtadura);
        if (!error.isEmpty()) {
            Falla(error);
            return 2;
        }
        exporta = std::min(exporta, e);
        (sinAtadura ? importaSinAtadura : importa) = std::min(sinAtadura ? importaSinAtadura : importa, i);
    }

    // On screen: the window shown at 1366x768 with the real notice and event loop, the commands
    // by the window's keys; beside the same road with the window hidden, runs alternating (a
    // first one of each side not counted).
    OperadorEnPantalla* enPantalla = nullptr;
    {
        auto propio = std::make_unique<OperadorEnPantalla>();
        enPantalla = propio.get();
        Operador::instala(std::move(propio));
    }
    QList<double> importaPantalla, importaOculta;
    for (int corrida = 0; corrida < 2 * corridas + 2; ++corrida) {
        const bool mostrada = corrida % 2 == 0;
        if (mostrada) {
            v->show();
            v->setGeometry(0, 0, 1366, 768);
            QApplication::setActiveWindow(v.get());
        } else {
            v->hide();
        }
        Asienta();
        qint64 e = 0, i = 0;
        const QString error = IdaYVuelta(*v, *enPantalla, salida, true, e, i);
        if (!error.isEmpty()) {
            Falla((mostrada ? QStringLiteral("en pantalla: ") : QStringLiteral("oculta: ")) + error);
            return 2;
        }
        if (corrida >= 2)
            (mostrada ? importaPantalla : importaOculta) << double(i) / 1e6;
    }
    v.reset();
    ModGlobal::LiberaTodo();
    guionado.reset();

    const double msExp = double(exporta) / 1e6;
    const double msImp = double(importa) / 1e6;
    const double msPantalla = Mediana(importaPantalla);
    const double msOculta = Mediana(importaOculta);
    const double ratio = msOculta > 0 ? msPantalla / msOculta : 0;
    const int articulos = Ordenes * Lineas;
    std::printf("%-48s %10s %12s %10s %6s\n", "collector exchange (best of runs)", "ms", "us/line", "target", "");
    std::printf("%-48s %10.1f %12.1f %10.0f %6s\n", "export 50 orders x 100 lines", msExp, msExp * 1000 / articulos,
                ObjetivoMs, msExp <= ObjetivoMs ? "OK" : "SLOW");
    std::printf("%-48s %10.1f %12.1f %10.0f %6s\n", "import 50 orders x 100 lines (validated)", msImp,
                msImp * 1000 / articulos, ObjetivoMs, msImp <= ObjetivoMs ? "OK" : "SLOW");
    const double msSinAtadura = double(importaSinAtadura) / 1e6;
    std::printf("%-48s %10.1f %12.1f %10.0f %6s\n", "import without its tie, rows shuffled", msSinAtadura,
                msSinAtadura * 1000 / articulos, ObjetivoMs, msSinAtadura <= ObjetivoMs ? "OK" : "SLOW");
    std::printf("(%d grid rows imported, %d runs)\n\n", Ordenes * (Lineas + 1), corridas);
    std::printf("%-48s %10s %10s %7s %8s\n", "on screen (median of runs)", "ms", "hidden ms", "ratio", "target");
    std::printf("%-48s %10.1f %10.1f %6.2fx %8s %s\n", "import 50 orders x 100 lines (validated) on screen",
                msPantalla, msOculta, ratio, "<=1.5x", ratio <= ObjetivoRatio ? "OK" : "SLOW");
    return msExp <= ObjetivoMs && msImp <= ObjetivoMs && msSinAtadura <= ObjetivoMs && ratio <= ObjetivoRatio ? 0 : 1;
}
