// Timing of the lot and serial dialog with one row per unit (not a test: run
// it by hand). Opens the dialog for a serial article of 1,000 and of 10,000
// units (set-up, window shown with its grid, every row typed by code, accept)
// and prints the best of N runs, the cost per row (it must stay flat) and
// the 10,000-unit figure against its target of a quarter of a second.
//
//   velmora_bench_dialogos [--runs N]
#include "data/DB_Dll.h"
#include "dialogs/FrmCargaLotesySeries.h"
#include "platform/BaseEmbebida.h"
#include "platform/MSFlexGrid.h"
#include "platform/OperadorGuionado.h"
#include "startup/ModGlobal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

double UnaVez(int unidades)
{
    QElapsedTimer t;
    t.start();
    FrmCargaLotesySeries d;
    d.Cantidad = unidades;
    d.EsSerie = true;
    d.Articulo = QStringLiteral("TALA-500");
    d.CargaDatos();
    d.show();
    QApplication::processEvents();
    for (int f = 1; f <= unidades; ++f)
        d.MSFlexGrid1->setTextMatrix(f, 1, QStringLiteral("SN-%1").arg(f, 8, 10, QLatin1Char('0')));
    d.CmdAceptar_Click();
    QApplication::processEvents();
    const double ms = t.nsecsElapsed() / 1e6;
    if (d.Series.count(QLatin1Char('|')) != unidades + 1)
        std::fprintf(stderr, "the serial list lost rows\n");
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int corridas = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--runs"))
            corridas = qMax(1, args[i + 1].toInt());

    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("velmora.db"));
    if (!BaseEmbebida::Crea(ruta, true)) {
        std::fprintf(stderr, "could not create the database\n");
        return 2;
    }
    DB_Dll& db = ModGlobal::gDB();
    db.gCnn.Open(QStringLiteral("PROVIDER=SQLite;Data Source=") + ruta + QStringLiteral(";"));
    db.gOpenFlag = true;
    OperadorGuionado::Instalado operador;

    double mejor1000 = 1e18;
    double mejor10000 = 1e18;
    for (int i = 0; i < corridas; ++i) {
        mejor1000 = qMin(mejor1000, UnaVez(1000));
        mejor10000 = qMin(mejor10000, UnaVez(10000));
    }
    const double objetivo = 250.0;
    std::printf("serial dialog, 1,000 units:  %8.1f ms  (%.2f us per row)\n", mejor1000, mejor1000 * 1000 / 1000);
    std::printf("serial dialog, 10,000 units: %8.1f ms  (%.2f us per row)  target %.0f ms  %s\n", mejor10000,
                mejor10000 * 1000 / 10000, objetivo, mejor10000 <= objetivo ? "OK" : "SLOW");
    std::printf("cost per row 10,000 / 1,000: %.2f (flat is 1)\n", (mejor10000 / 10000) / (mejor1000 / 1000));
    ModGlobal::LiberaTodo();
    return mejor10000 <= objetivo ? 0 : 1;
}
