// A voucher posted in executing mode (the engine's own transaction) on a SQL Server
// connection, through FreeTDS, against the scripted TDS listener the test command starts.
// The voucher's kinds and settings come from the test's database; once the engine runs,
// the main connection is the listener's, so what reaches the wire is what a server gets.
#include "PruebaMotor.h"

#include "../common/ServidorTdsPrueba.h"

#include "platform/VB.h"

namespace {

class PosteoServidorTds : public PruebaMotor {
protected:
    void SetUp() override
    {
        if (!ServidorTdsPrueba::Disponible())
            GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
        PruebaMotor::SetUp();
    }
};

// The server closes the session after the voucher's first stock row, while the engine is
// between two rows; the second row's article is read then (its cost is not in the grid), and
// that read reconnects. The transaction went with the old session: the engine is refused
// everything after it, rolls back, and nothing of the voucher is stored on either session.
TEST_F(PosteoServidorTds, UnComprobanteCuyaSesionSeCierraAMitadNoGrabaNada)
{
    tipo(QStringLiteral("AJP"), QStringLiteral("STOCK"), QStringLiteral("E"));
    MSFlexGrid g;
    preparaGrilla(g, QStringLiteral("AJP"));
    linea(g, QStringLiteral("A1"), QStringLiteral("2"));
    linea(g, QStringLiteral("A2"), QStringLiteral("3"), {{38, QStringLiteral("0")}});
    Posteo p;
    p.tc = QStringLiteral("AJP");
    p.tcOrigen.clear();
    p.origen.clear();
    p.genera = false;
    motor();

    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [
        {"si": "FROM V_TA_CPTE", "columnas": [["CODIGO", "nvarchar"], ["ES", "nvarchar"], ["SISTEMA", "nvarchar"]],
         "filas": [["AJP ", "E", "STOCK"]]},
        {"si": "FROM V_MA_ARTICULOS", "columnas": [["IDARTICULO", "nvarchar"], ["COSTO", "float"],
         ["CUENTAPROVEEDOR", "nvarchar"], ["PROCEDENCIA", "nvarchar"]], "filas": [["A2", 7, null, null]]}]})j"));
    DB_Dll& db = ModGlobal::gDB();
    const AdoConnection base = db.gCnn;
    AdoConnection servidor;
    servidor.Open(tds.Conexion());
    servidor.setCommandTimeout(30);
    db.gCnn = servidor;
    bool cerrada = false;
    op->alProcesarEventos([&] {
        if (cerrada)
            return;
        for (const QString& l : tds.Lotes())
            if (l.startsWith(QLatin1String("INSERT INTO V_MV_STOCK"))) {
                cerrada = true;
                EXPECT_TRUE(tds.CierraSesiones());
                return;
            }
    });
    // The read's box: Retry (refused again), then Abort; then the run's own boxes.
    op->respondeMsgBox(vb::vbRetry);
    op->respondeMsgBox(vb::vbAbort);
    postea(g, p);
    op->alProcesarEventos(nullptr);
    const bool enTransaccion = db.gCnn.EnTransaccion();
    db.gCnn = base;
    servidor.Close();

    EXPECT_TRUE(cerrada);
    EXPECT_TRUE(p.hayError);
    EXPECT_FALSE(enTransaccion) << "el motor terminó su transacción perdida";
    const QStringList cajas = op->mensajes();
    ASSERT_FALSE(cajas.isEmpty());
    EXPECT_TRUE(cajas.first().contains(QStringLiteral("la transacción se perdió y no se grabó nada de ella")))
        << cajas.join(QStringLiteral(" / ")).toStdString();
    const QList<QStringList> sesiones = tds.LotesPorSesion();
    ASSERT_EQ(sesiones.size(), 2) << tds.Lotes().join(QStringLiteral(" | ")).toStdString();
    int filas = 0;
    for (const QString& l : sesiones[0]) {
        filas += l.startsWith(QLatin1String("INSERT INTO V_MV_STOCK"));
        EXPECT_FALSE(l.startsWith(QLatin1String("COMMIT"))) << "nada se confirma en la primera sesión";
    }
    EXPECT_EQ(filas, 1) << sesiones[0].join(QStringLiteral(" | ")).toStdString();
    // The new session got nothing of the voucher: no row, no COMMIT, no ROLLBACK.
    EXPECT_EQ(sesiones[1], QStringList()) << sesiones[1].join(QStringLiteral(" | ")).toStdString();
}

} // namespace
