// Two workstations post against the same order at the same moment on one
// database file: each runs its own program (tests/tools/PuestoDePrueba.cpp),
// both press GRABAR when the start file appears.
#include "../common/BaseDePrueba.h"
#include "../common/PuestoEnMarcha.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>

#include <memory>

#ifdef VELMORA_PUESTO_PRUEBA

namespace {

// The order both workstations receive against. It is passed to each program as `--orden` and
// filters every stock and order-line query below.
const QString kOrden = QStringLiteral("000100000101X");

using Puesto = PuestoEnMarcha;

} // namespace

// The calls must come in this order: `inicia` for each workstation, then `larga`, then `espera`,
// and only then the database checks. Each helper uses ASSERT inside a void function, which returns
// only from the helper, so each test checks HasFatalFailure after every step.
class PosteoConcurrente : public BaseDePruebaDemo {
protected:
    void TearDown() override
    {
        // Any workstation still running after a failure is killed and given up to 5 s to exit
        // before the base teardown runs.
        for (Puesto& p : puestos)
            if (p.proceso->state() != QProcess::NotRunning) {
                p.proceso->kill();
                p.proceso->waitForFinished(5000);
            }
        BaseDePruebaDemo::TearDown();
    }

    // Both programs receive this same path, so creating one file releases both at once.
    QString arranque() const { return carpeta() + QStringLiteral("/arranque"); }

    // Starts one workstation with its own program folder on the shared file.
    void inicia(int n, const QStringList& cantidades, const QString& cierra = QStringLiteral("no"))
    {
        // Each workstation gets its own program folder (puesto0, puesto1) through
        // `VELMORA_CARPETA`, while `--base` points both at the same database file.
        const QString suCarpeta = carpeta() + QStringLiteral("/puesto%1").arg(n);
        ASSERT_TRUE(QDir().mkpath(suCarpeta));
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("VELMORA_CARPETA"), suCarpeta);
        // The offscreen platform lets the program run its widgets with no display.
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // `n` must be 0 or 1, the indices of `puestos`.
        Puesto& p = puestos[n];
        p.proceso->setProcessEnvironment(entorno);
        // Standard error goes straight to the test's output, while standard output stays captured
        // for `lee()` to collect the LISTO line and the reported values.
        p.proceso->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args{QStringLiteral("--base"), rutaBase(), QStringLiteral("--arranque"), arranque(),
                         QStringLiteral("--orden"), kOrden, QStringLiteral("--cierra"), cierra};
        // One argument per article, as "ARTICULO=cantidad", for example "TORN-001=30".
        args << cantidades;
        p.proceso->start(QStringLiteral(VELMORA_PUESTO_PRUEBA), args);
        ASSERT_TRUE(p.proceso->waitForStarted(60000)) << p.proceso->errorString().toStdString();
    }

    // Waits until every workstation has typed its report, then lets them all go.
    void larga()
    {
        // One timer covers both workstations, so the 120 s limit applies to the whole wait, not to
        // each one.
        QElapsedTimer reloj;
        reloj.start();
        for (Puesto& p : puestos) {
            // Output is read in 200 ms slices into `salida` until the ready line appears. A
            // program that exits before that fails at once instead of waiting out the limit.
            while (!p.salida.contains(QStringLiteral("LISTO\n"))) {
                ASSERT_LT(reloj.elapsed(), 120000) << "a workstation never got ready:\n" << p.salida.toStdString();
                ASSERT_NE(p.proceso->state(), QProcess::NotRunning) << p.salida.toStdString();
                p.proceso->waitForReadyRead(200);
                p.lee();
            }
        }
        // The start file is created only after both are ready, so neither can save before the
        // other has loaded the order and both save at nearly the same moment.
        QFile f(arranque());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
    }

    void espera()
    {
        for (Puesto& p : puestos) {
            // Each workstation gets up to 180 s in turn. The final `lee()` collects the last
            // output that `valor()` and `mensajes()` read.
            ASSERT_TRUE(p.proceso->waitForFinished(180000)) << "a workstation hung:\n" << p.salida.toStdString();
            p.lee();
        }
    }

    // The stock rows of one report: article → quantity.
    QMap<QString, double> filas(const QString& informe)
    {
        // Quantities of several rows for one article are summed, so a duplicated row shows up as a
        // larger quantity. If the query fails, the map is empty and will not equal the expected
        // one.
        QMap<QString, double> m;
        QSqlQuery q(conexion());
        q.prepare(QStringLiteral("SELECT rtrim(IdArticulo), Cantidad FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND "
                                 "IdComprobante = ? AND IdComprobante_Origen = ?"));
        q.addBindValue(informe);
        q.addBindValue(kOrden);
        if (q.exec())
            while (q.next())
                m[q.value(0).toString()] += q.value(1).toDouble();
        return m;
    }
    // Counts rows without grouping. This catches a report whose quantities add up right but are
    // split across extra rows, such as 3 rows where 2 are expected.
    int filasDe(const QString& informe)
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND IdComprobante = '%1'")
                         .arg(informe))
            .toInt();
    }
    // Sums `RECEPCIONADO` over every line of the order for that article.
    double recibido(const QString& articulo)
    {
        return valor(QStringLiteral("SELECT SUM(RECEPCIONADO) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '%1' AND "
                                    "rtrim(IDARTICULO) = '%2'")
                         .arg(kOrden, articulo))
            .toDouble();
    }
    // Stock in deposit 1; IFNULL gives 0 when the article has no balance rows.
    double existencia(const QString& articulo)
    {
        return valor(QStringLiteral("SELECT IFNULL(SUM(STOCK), 0) FROM STK_SALDOS_UNIDADES WHERE rtrim(IDARTICULO) = "
                                    "'%1' AND rtrim(IDDEPOSITO) = '1'")
                         .arg(articulo))
            .toDouble();
    }
    // The unit count of the same deposit, 0 when there are no rows.
    double enUnidades(const QString& articulo)
    {
        return valor(QStringLiteral("SELECT IFNULL(SUM(CantidadUd), 0) FROM STK_STOCK_UDKG WHERE rtrim(IDARTICULO) = "
                                    "'%1' AND rtrim(IDDEPOSITO) = '1'")
                         .arg(articulo))
            .toDouble();
    }
    // Highest `X_ULTIMO_NRO` of the IR book, read before and after to see how far the book moved.
    long long ultimoNumero()
    {
        return valor(QStringLiteral("SELECT MAX(X_ULTIMO_NRO) FROM V_TA_CPTE WHERE rtrim(CODIGO) = 'IR'")).toLongLong();
    }

    Puesto puestos[2];
};

TEST_F(PosteoConcurrente, DosPuestosMismaOrdenGrabanAmbosInformes)
{
    // Baselines are read before launch, so the stock checks compare increases rather than absolute
    // values.
    const double torn0 = existencia(QStringLiteral("TORN-001"));
    const double adhe0 = existencia(QStringLiteral("ADHE-001"));
    const double tornUd0 = enUnidades(QStringLiteral("TORN-001"));
    const long long libro0 = ultimoNumero();

    // Each workstation types different quantities, so each report's rows can be told apart.
    inicia(0, {QStringLiteral("TORN-001=30"), QStringLiteral("ADHE-001=10")});
    inicia(1, {QStringLiteral("TORN-001=45"), QStringLiteral("ADHE-001=6")});
    if (HasFatalFailure())
        return;
    larga();
    if (HasFatalFailure())
        return;
    espera();
    if (HasFatalFailure())
        return;

    // Both outputs are joined only to show in failure messages.
    const QString salidas = puestos[0].salida + QStringLiteral("\n----\n") + puestos[1].salida;
    for (Puesto& p : puestos) {
        EXPECT_EQ(p.proceso->exitStatus(), QProcess::NormalExit) << salidas.toStdString();
        EXPECT_EQ(p.proceso->exitCode(), 0) << salidas.toStdString();
        EXPECT_EQ(p.valor(QStringLiteral("ESTADO")), QStringLiteral("GRABADO")) << salidas.toStdString();
    }
    const QString n0 = puestos[0].valor(QStringLiteral("NUMERO"));
    const QString n1 = puestos[1].valor(QStringLiteral("NUMERO"));
    // 13 characters: 4 of branch, 8 of number and 1 letter, the same layout the control query
    // below builds with `SUCURSAL || NUMERO || LETRA`.
    ASSERT_EQ(n0.size(), 13) << salidas.toStdString();
    ASSERT_EQ(n1.size(), 13) << salidas.toStdString();
    EXPECT_NE(n0, n1);
    // Both proposed the same number: one of them stored it, the other was renumbered, told when
    // the server refused the number, silently when its check before saving already found it
    // taken (which of the two happens depends on how the machine schedules the workstations).
    EXPECT_EQ(puestos[0].valor(QStringLiteral("PROPUESTO")), puestos[1].valor(QStringLiteral("PROPUESTO")));
    // Counts the renumbering messages on both workstations: 1 when the server refused the number,
    // 0 when the check before saving already found it taken.
    const int renumerados = int(puestos[0].mensajes().filter(QStringLiteral("El numero asignado es: ")).size()
                                + puestos[1].mensajes().filter(QStringLiteral("El numero asignado es: ")).size());
    EXPECT_LE(renumerados, 1) << salidas.toStdString();

    // Each report holds exactly what its workstation typed.
    const QMap<QString, double> f0 = filas(n0);
    const QMap<QString, double> f1 = filas(n1);
    EXPECT_EQ(f0, (QMap<QString, double>{{QStringLiteral("TORN-001"), 30.0}, {QStringLiteral("ADHE-001"), 10.0}}));
    EXPECT_EQ(f1, (QMap<QString, double>{{QStringLiteral("TORN-001"), 45.0}, {QStringLiteral("ADHE-001"), 6.0}}));
    // Exactly one row per typed article in each report.
    EXPECT_EQ(filasDe(n0), 2);
    EXPECT_EQ(filasDe(n1), 2);
    // Each report number appears exactly once in the IR control table.
    for (const QString& n : {n0, n1})
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE rtrim(TC) = 'IR' AND SUCURSAL || "
                                       "NUMERO || LETRA = '%1'")
                            .arg(n))
                      .toInt(),
                  1);

    // The order lines hold the sum of both, nothing counted twice.
    EXPECT_DOUBLE_EQ(recibido(QStringLiteral("TORN-001")), 75.0);
    EXPECT_DOUBLE_EQ(recibido(QStringLiteral("ADHE-001")), 16.0);
    // Articles neither workstation typed stay at zero.
    EXPECT_DOUBLE_EQ(recibido(QStringLiteral("GUAN-010")), 0.0);
    EXPECT_DOUBLE_EQ(recibido(QStringLiteral("CLAV-200")), 0.0);
    // Both ran with `--cierra no`, so the order stays open.
    EXPECT_EQ(valor(QStringLiteral("SELECT CERRADA FROM C_MV_CPTE WHERE IDCOMPROBANTE = '%1'").arg(kOrden)).toInt(), 0);

    // The book moved past both numbers.
    const long long mayor = qMax(n0.mid(4, 8).toLongLong(), n1.mid(4, 8).toLongLong());
    EXPECT_GE(ultimoNumero(), mayor);
    // Two reports were stored, so the book moved at least two numbers.
    EXPECT_GE(ultimoNumero(), libro0 + 2);

    // The only failed script kept is the refused number, when the server refused one.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")).toInt(), renumerados);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR WHERE Error <> 2627")).toInt(), 0);
    // It tells which key refused the batch.
    if (renumerados == 1) {
        const QString motivo = valor(QStringLiteral("SELECT Descripcion FROM AUX_ERR")).toString();
        EXPECT_TRUE(motivo.contains(QStringLiteral("constraint 'UK_V_MV_STOCK'"))
                    || motivo.contains(QStringLiteral("constraint 'UQ_V_MV_CTROL_CPTE'")))
            << motivo.toStdString();
        EXPECT_FALSE(motivo.contains(QStringLiteral("'dbo.'"))) << motivo.toStdString();
    }

    // The stock shows both receptions.
    EXPECT_DOUBLE_EQ(existencia(QStringLiteral("TORN-001")), torn0 + 75.0);
    EXPECT_DOUBLE_EQ(existencia(QStringLiteral("ADHE-001")), adhe0 + 16.0);
    EXPECT_DOUBLE_EQ(enUnidades(QStringLiteral("TORN-001")), tornUd0 + 75.0);
}

TEST_F(PosteoConcurrente, ElQueLlegaTardeNoGrabaSobreLaOrdenFinalizada)
{
    // Both finalize the order they leave short: the first to store its report
    // closes it, and the other one may no longer receive on it.
    // The second leaves its first line (the adhesive) at zero: its closing marks the comment.
    inicia(0, {QStringLiteral("TORN-001=30"), QStringLiteral("ADHE-001=10")}, QStringLiteral("si"));
    // Only the screws are typed here, so this workstation's adhesive line stays at zero.
    inicia(1, {QStringLiteral("TORN-001=45")}, QStringLiteral("si"));
    if (HasFatalFailure())
        return;
    larga();
    if (HasFatalFailure())
        return;
    espera();
    if (HasFatalFailure())
        return;

    const QString salidas = puestos[0].salida + QStringLiteral("\n----\n") + puestos[1].salida;
    for (Puesto& p : puestos)
        EXPECT_TRUE(p.mensajes().contains(QStringLiteral(
            "IMPORTANTE!!! | DICHAS ORDENES DE COMPRA CON PENDIENTES SE DARÁN POR FINALIZADAS. | ¿CONFIRMA?")))
            << salidas.toStdString();
    // The workstation that exited with 0 is taken as the one that stored its report; the next two
    // checks confirm the other exited with 1.
    const int primero = puestos[0].proceso->exitCode() == 0 ? 0 : 1;
    const Puesto& grabo = puestos[primero];
    const Puesto& otro = puestos[1 - primero];
    EXPECT_EQ(grabo.proceso->exitCode(), 0) << salidas.toStdString();
    EXPECT_EQ(otro.proceso->exitCode(), 1) << salidas.toStdString();
    EXPECT_EQ(otro.valor(QStringLiteral("ESTADO")), QStringLiteral("ERROR"));
    EXPECT_FALSE(otro.mensajes().filter(QStringLiteral("000100000101X: cerrada")).isEmpty()) << salidas.toStdString();

    const QString n = grabo.valor(QStringLiteral("NUMERO"));
    ASSERT_EQ(n.size(), 13) << salidas.toStdString();
    // The expected rows depend on which workstation won.
    const QMap<QString, double> esperadas =
        primero == 0 ? QMap<QString, double>{{QStringLiteral("TORN-001"), 30.0}, {QStringLiteral("ADHE-001"), 10.0}}
                     : QMap<QString, double>{{QStringLiteral("TORN-001"), 45.0}};
    EXPECT_EQ(filas(n), esperadas);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT IdComprobante) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND "
                                   "IdComprobante_Origen = '%1'")
                        .arg(kOrden))
                  .toInt(),
              1);
    EXPECT_DOUBLE_EQ(recibido(QStringLiteral("TORN-001")), esperadas.value(QStringLiteral("TORN-001")));
    // When workstation 1 won, `value()` returns 0.0 for the missing adhesive, which matches an
    // untouched line.
    EXPECT_DOUBLE_EQ(recibido(QStringLiteral("ADHE-001")), esperadas.value(QStringLiteral("ADHE-001")));
    // The winner's finalizing closed the order.
    EXPECT_EQ(valor(QStringLiteral("SELECT CERRADA FROM C_MV_CPTE WHERE IDCOMPROBANTE = '%1'").arg(kOrden)).toInt(), 1);
    const QString comentario =
        valor(QStringLiteral("SELECT COMENTARIOS FROM C_MV_CPTE WHERE IDCOMPROBANTE = '%1'").arg(kOrden)).toString();
    EXPECT_EQ(comentario, primero == 1 ? QStringLiteral("Reposición mensual bulonería ** SIN RECEPCION")
                                       : QStringLiteral("Reposición mensual bulonería"))
        << comentario.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR WHERE Error <> 2627")).toInt(), 0);
}

TEST_F(PosteoConcurrente, ElSegundoNoRecibeMasQueLoPendiente)
{
    // Each types the whole pending quantity, accepted on its own screen.
    inicia(0, {QStringLiteral("TORN-001=100")});
    inicia(1, {QStringLiteral("TORN-001=100")});
    if (HasFatalFailure())
        return;
    larga();
    if (HasFatalFailure())
        return;
    espera();
    if (HasFatalFailure())
        return;

    const QString salidas = puestos[0].salida + QStringLiteral("\n----\n") + puestos[1].salida;
    // Exit code 0 picks the workstation that stored its report.
    const int primero = puestos[0].proceso->exitCode() == 0 ? 0 : 1;
    const Puesto& grabo = puestos[primero];
    const Puesto& otro = puestos[1 - primero];
    EXPECT_EQ(grabo.proceso->exitCode(), 0) << salidas.toStdString();
    EXPECT_EQ(otro.proceso->exitCode(), 1) << salidas.toStdString();
    EXPECT_EQ(otro.valor(QStringLiteral("ESTADO")), QStringLiteral("ERROR"));
    EXPECT_TRUE(otro.mensajes().contains(QStringLiteral("La cantidad definida no puede superar a la cantidad establecida "
                                                        "en la Orden de Compra. | 000100000101X: TORN-001")))
        << salidas.toStdString();

    const QString n = grabo.valor(QStringLiteral("NUMERO"));
    ASSERT_EQ(n.size(), 13) << salidas.toStdString();
    EXPECT_EQ(filas(n), (QMap<QString, double>{{QStringLiteral("TORN-001"), 100.0}}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT IdComprobante) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND "
                                   "IdComprobante_Origen = '%1'")
                        .arg(kOrden))
                  .toInt(),
              1);
    // 100, not 200: the refused report added nothing to the order line.
    EXPECT_DOUBLE_EQ(recibido(QStringLiteral("TORN-001")), 100.0);
    // The refused report took no number.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE rtrim(TC) = 'IR'")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR WHERE Error <> 2627")).toInt(), 0);
}

#endif
