// Timing program of the voucher copy: a stored order of 1,000 article lines
// (plus 250 and 500, for the cost per line) copied into a voucher screen's
// grids laid out for a pro-forma. Best of N runs on the demo database with
// the order added; the target is well under a second for 1,000 lines.
//
//   velmora_bench_copia [--runs N]
#include "data/DB_Dll.h"
#include "engine/ClsCmnCptes.h"
#include "platform/AdoConnection.h"
#include "platform/BaseEmbebida.h"
#include "platform/MSFlexGrid.h"
#include "platform/OperadorGuionado.h"
#include "startup/ModGlobal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

constexpr int Articulos = 200;
constexpr double ObjetivoMs = 500;   // for 1,000 lines

// Builds one order number per size, shared by Genera and Copia so each copies its own order: for
// 1000 lines, 70000 + 1000 = 71000 is zero-padded to eight digits, giving "000100071000X".
QString Pedido(int lineas) { return QStringLiteral("0001%1X").arg(70000 + lineas, 8, 10, QLatin1Char('0')); }

bool Genera(const QString& ruta, const QList<int>& tamanos)
{
    QString error;
    // If the database can't be created, the error goes to stderr and main stops with exit code 1.
    if (!BaseEmbebida::Crea(ruta, true, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    bool ok = true;
    {
        // The connection and query live in this inner block so both are gone before Cierra closes
        // the connection of the same name.
        QSqlDatabase db = BaseEmbebida::Abre(ruta, QStringLiteral("bench_copia"), &error);
        QSqlQuery q(db);
        // All inserts run in one transaction, and ok is chained through every statement, so the
        // first failure stops the remaining inserts and skips the commit.
        ok = db.transaction();
        // Article codes are "BC-" plus five digits, padded with spaces to 25 characters; the order
        // lines below build the same codes so that they match.
        for (int i = 0; ok && i < Articulos; ++i)
            ok = q.exec(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO, IDTIPO, "
                                       "TASAIVA) VALUES ('%1', 'Artículo de prueba %2', 'UN  ', 10, 'MER', 21)")
                            .arg(QStringLiteral("BC-%1").arg(i, 5, 10, QLatin1Char('0')).leftJustified(25))
                            .arg(i));
        for (int n : tamanos) {
            // Each size gets one 'NP  ' order header for client CLI001, keyed by Pedido(n).
            ok = ok && q.exec(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IdReparto, "
                                             "CondicionIva, Cotizacion) VALUES ('NP  ', '%1', 0, 'CLI001', '0', 1, 1)")
                                  .arg(Pedido(n)));
            // Sequences start at 1, and the quantity cycles through 1 to 7 with 1 + i % 7, so line
            // i = 8 has quantity 2 and totals of 242. Article codes reuse the 200 articles through
            // i % Articulos.
            for (int i = 0; ok && i < n; ++i)
                ok = q.exec(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, "
                                           "IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, CANTIDAD, CANTIDADUD, IMPORTE, "
                                           "IMPUESTOS, IMPORTE_S_IVA, COSTO, TOTAL, TOTALFINAL, ALICIVA, IDLISTA) VALUES "
                                           "('NP  ', '%1', 0, %2, '%3', 'Artículo', 'UN  ', 'UN  ', %4, %4, 121, 21, 100, "
                                           "60, 121 * %4, 121 * %4, 21, 'MIN ')")
                                .arg(Pedido(n))
                                .arg(i + 1)
                                .arg(QStringLiteral("BC-%1").arg(i % Articulos, 5, 10, QLatin1Char('0')).leftJustified(25))
                                .arg(1 + i % 7));
        }
        // Commits only when every insert succeeded; otherwise Genera returns false.
        ok = ok && db.commit();
    }
    BaseEmbebida::Cierra(QStringLiteral("bench_copia"));
    return ok;
}

void AbreConexionPrincipal(const QString& ruta)
{
    const QString cadena = QStringLiteral("PROVIDER=SQLite;Data Source=") + ruta + QStringLiteral(";");
    DB_Dll& db = ModGlobal::gDB();
    // The global connection is replaced by a fresh object before opening the SQLite file.
    db.gCnn = AdoConnection();
    db.gCnn.Open(cadena);
    db.gOpenFlag = true;
    db.gEsAdmin = true;
    db.gConnString = cadena;
    // Session globals are set here, with the business unit code padded to four characters like the
    // other codes.
    ModGlobal::gUNegocio = QStringLiteral("CEN ");
    ModGlobal::gUsuarioLogeado = QStringLiteral("SUPERVISOR");
    ModGlobal::gUnidadDeMedidaKG = QStringLiteral("KG");
    ModGlobal::gUnidadDeMedidaBL = QStringLiteral("BL");
    ModGlobal::gUnidadDeMedidaM3 = QStringLiteral("M3");
    ModGlobal::gCantidadDecimales = QStringLiteral("2");
}

// One copy of the order of n lines; its time in ms (-1 when the grid came out wrong).
double Copia(int n)
{
    // A new engine, grids and line edits are built on each call so no rows carry over between
    // runs; this setup is outside the timed part.
    ClsCmnCptes motor;
    MSFlexGrid t, a, o;
    QLineEdit e1, e2, e3;
    motor.InicializaGrids(&t, &a, &o, &e1, &e2, &e3, nullptr, QStringLiteral("FP"));
    QString letra;
    long long reparto = 0;
    QElapsedTimer reloj;
    // Only the AsignarDatosComprobante call is timed.
    reloj.start();
    motor.AsignarDatosComprobante(QStringLiteral("NP"), Pedido(n), QStringLiteral("0"), t, a, o, false, nullptr, false,
                                  QString(), &reparto, false, QString(), QStringLiteral("FP"), &letra);
    const double ms = double(reloj.nsecsElapsed()) / 1e6;
    // A copy counts only if grid a ends with n + 2 rows and row n, column 0 holds text; for n =
    // 250 that means 252 rows.
    return a.Rows() == n + 2 && !a.TextMatrix(n, 0).isEmpty() ? ms : -1;
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the grids can be built without a display, unless the
    // variable is already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Any default-built QLocale then uses Spanish (Argentina), whatever the machine's settings.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QApplication app(argc, argv);
    Operador::instala(std::make_unique<OperadorGuionado>());
    int corridas = 3;
    const QStringList args = app.arguments();
    // Only "--runs N" is accepted; a non-numeric N reads as 0 and is raised to 1, and anything
    // else prints usage and exits with 2.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size()) {
            corridas = std::max(1, args[++i].toInt());
        } else {
            std::fprintf(stderr, "usage: velmora_bench_copia [--runs N]\n");
            return 2;
        }
    }

    // The temporary folder and its database are removed when carpeta is destroyed at the end of
    // main.
    QTemporaryDir carpeta;
    qputenv("VELMORA_CARPETA", carpeta.path().toUtf8());
    const QString ruta = carpeta.filePath(QStringLiteral("velmora.db"));
    const QList<int> tamanos{250, 500, 1000};
    if (!Genera(ruta, tamanos))
        return 1;
    AbreConexionPrincipal(ruta);

    std::printf("Voucher copy: an order (NP) of n article lines into a pro-forma's grids, best of %d\n", corridas);
    double mil = 0;
    for (int n : tamanos) {
        // Starts at the largest double so the first run's time always replaces it.
        double mejor = std::numeric_limits<double>::max();
        for (int r = 0; r < corridas; ++r) {
            const double ms = Copia(n);
            if (ms < 0) {
                std::fprintf(stderr, "the copy of %d lines did not fill the grid\n", n);
                return 1;
            }
            mejor = std::min(mejor, ms);
        }
        // The cost per line is the best time divided by n, so 400 ms for 1,000 lines prints 0.400
        // ms/line.
        std::printf("  %5d lines  %8.1f ms  %6.3f ms/line\n", n, mejor, mejor / n);
        // Only the 1,000-line result is checked against the target; without that size in tamanos,
        // mil stays 0 and the check passes.
        if (n == 1000)
            mil = mejor;
    }
    const bool bien = mil < ObjetivoMs;
    std::printf("  1,000 lines: %.1f ms, target < %.0f ms: %s\n", mil, ObjetivoMs, bien ? "OK" : "SLOW");
    ModGlobal::gDB().gCnn.Close();
    // The exit code is 0 only when the 1,000-line copy beat ObjetivoMs.
    return bien ? 0 : 1;
}
