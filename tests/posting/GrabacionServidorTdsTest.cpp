// Saving a receiving report on a SQL Server connection, through FreeTDS, against
// the scripted TDS listener the test command starts (it replays answers shaped
// like SQL Server's). The report is loaded and built from the demo database; when
// the save starts running ("Grabando Datos") the main connection is handed to the
// listener, so everything the save sends from then on is what a server would get.
#include "PruebaRecepcion.h"

#include "../common/ServidorTdsPrueba.h"

#include "posting/CargaOrdenesDetalle.h"
#include "posting/GrabacionInforme.h"

#include "platform/VB.h"

using G = GrillasDetalle;

namespace {

// The scripted operator, which also runs something when a progress notice opens.
class OperadorAlGrabar : public OperadorGuionado {
public:
    std::function<void(const QString&)> alMostrarProgreso;
    void ProgresoMuestra(const QString& texto) override
    {
        OperadorGuionado::ProgresoMuestra(texto);
        if (alMostrarProgreso)
            alMostrarProgreso(texto);
    }
};

const char* kEscenaComun = R"j(
    {"si": "WITH \\(UPDLOCK, HOLDLOCK\\)",
     "columnas": [["IDCOMPROBANTE", "nvarchar"], ["CERRADA", "int"], ["ANULADA", "int"], ["FINALIZADO", "int"],
                  ["BLOQUEADO", "int"]],
     "filas": [["000100000101X", 0, 0, 0, 0], ["000100000102X", 0, 0, 0, 0]]},
    {"si": "from AUX_ERR",
     "columnas": [["ID", "int"], ["Proceso", "nvarchar"], ["Fecha", "nvarchar"], ["Error", "int"],
                  ["Descripcion", "nvarchar"], ["SQL", "nvarchar"], ["PC", "nvarchar"], ["Usuario", "nvarchar"]],
     "filas": []},
    {"si": "KEY_COLUMN_USAGE", "columnas": [["COLUMN_NAME", "nvarchar"]], "filas": [["ID"]]})j";

class GrabacionServidorTds : public PruebaRecepcion {
protected:
    void SetUp() override
    {
        if (!ServidorTdsPrueba::Disponible())
            GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
        PruebaRecepcion::SetUp();
        auto propio = std::make_unique<OperadorAlGrabar>();
        guion = propio.get();
        mAnterior = Operador::instala(std::move(propio));
        op = guion;
    }

    void TearDown() override
    {
        if (mAnterior) {
            ModGlobal::gDB().gCnn = mBase;
            op = nullptr;
            Operador::instala(std::move(mAnterior));
        }
        PruebaRecepcion::TearDown();
    }

    // Two orders, both left short; the closing of the short orders is accepted.
    void cargaYTipea()
    {
        header(QStringLiteral("Cuenta"), QStringLiteral("PRV001"));
        orden(QStringLiteral("000100000101X"));
        orden(QStringLiteral("000100000102X"));
        G::FormateaGrillas(g1, g2, false);
        ASSERT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
        int o2 = -1;
        for (int r = 1; r < g1.Rows(); ++r)
            if (g1.TextMatrix(r, G::cNumero) == QLatin1String("000100000102X"))
                o2 = r;
        ASSERT_GT(o2, 0);
        g1.setTextMatrix(fila(QStringLiteral("CLAV-200")), G::cCantidad, QStringLiteral("50"));
        g1.setTextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad, QStringLiteral("100"));
        g1.setTextMatrix(fila(QStringLiteral("TORN-001"), o2), G::cCantidad, QStringLiteral("150"));
        for (int i = 0; i < 3; ++i)
            guion->respondeMsgBox(vb::vbYes);
    }

    // Saves; the listener takes the main connection when the save starts running.
    void graba(const ServidorTdsPrueba& tds, int espera = 30)
    {
        mBase = ModGlobal::gDB().gCnn;
        AdoConnection servidor;
        servidor.Open(tds.Conexion());
        servidor.setCommandTimeout(espera);
        guion->alMostrarProgreso = [&](const QString& texto) {
            if (texto == u"Grabando Datos")
                ModGlobal::gDB().gCnn = servidor;
        };
        mGrabacion.ActualizarDatos();
        guion->alMostrarProgreso = nullptr;
        ModGlobal::gDB().gCnn = mBase;
        servidor.Close();
    }

    void confirmacionSinRespuesta(const char* confirmacion, bool grabado, const char* aviso, bool aTiempo = true)
    {
        ServidorTdsPrueba tds;
        // Its stock rows are there once a COMMIT took effect.
        tds.Escena(QStringLiteral(R"j({"reglas": [%1, %2,
            {"si": "^SELECT COUNT\\(\\*\\) FROM V_MV_STOCK", "confirmada": true, "columnas": [["N", "int"]], "filas": [[3]]},
            {"si": "^SELECT COUNT\\(\\*\\) FROM V_MV_STOCK", "confirmada": false, "columnas": [["N", "int"]], "filas": [[0]]}]})j")
                       .arg(QString::fromUtf8(kEscenaComun), QString::fromUtf8(confirmacion)));
        cargaYTipea();
        graba(tds, aTiempo ? 30 : 1);
        EXPECT_EQ(*ctx.mError, !grabado);
        const QStringList mensajes = guion->mensajes();
        ASSERT_GE(mensajes.size(), 2) << mensajes.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(mensajes[mensajes.size() - 2].toStdString(),
                  (aTiempo ? std::string("Se perdió la comunicación con el servidor justo al confirmar la grabación "
                                         "del Informe de Recepción ")
                           : std::string("El servidor no respondió a tiempo al confirmar la grabación del Informe de "
                                         "Recepción "))
                      + "0001-00000002-X, y no se sabe si quedó grabado.\r\nAl aceptar, el programa se vuelve a "
                        "conectar y lo verifica.")
            << mensajes.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(mensajes.last().toStdString(), aviso);

        const QList<QStringList> sesiones = tds.LotesPorSesion();
        ASSERT_EQ(sesiones.size(), 2);
        EXPECT_TRUE(sesiones[0].contains(QStringLiteral("COMMIT TRANSACTION")));
        ASSERT_FALSE(sesiones[1].isEmpty());
        EXPECT_EQ(sesiones[1].first().toStdString(),
                  "SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante = '000100000002X' AND Tc_Origen = "
                  "'OC' AND IdComprobante_Origen IN ('000100000101X', '000100000102X')");
        for (const QString& l : sesiones[1])
            EXPECT_FALSE(l.startsWith(QLatin1String("INSERT INTO V_MV_STOCK")) || l.startsWith(QLatin1String("COMMIT")))
                << "nada se graba de nuevo: " << l.toStdString();
    }

    OperadorAlGrabar* guion = nullptr;
    GrabacionInforme mGrabacion{ctx};

private:
    std::unique_ptr<Operador> mAnterior;
    AdoConnection mBase;
};

TEST_F(GrabacionServidorTds, ElInformeLlegaComoLotesYSeConfirma)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [%1]})j").arg(QString::fromUtf8(kEscenaComun)));
    cargaYTipea();
    graba(tds);
    EXPECT_FALSE(*ctx.mError) << guion->mensajes().join(QStringLiteral(" / ")).toStdString();

    EXPECT_EQ(tds.OtrosPedidos(), QStringList()) << "nada como cursor del servidor ni como llamada a procedimiento";
    const QStringList lotes = tds.Lotes();
    const QString apertura = QStringLiteral("BEGIN TRANSACTION ");
    ASSERT_EQ(lotes.size(), 5) << lotes.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(lotes[0], apertura);
    EXPECT_TRUE(lotes[1].contains(QLatin1String("WITH (UPDLOCK, HOLDLOCK)"))) << lotes[1].toStdString();
    ASSERT_TRUE(mGrabacion.UltimoLote().startsWith(apertura));
    EXPECT_EQ(lotes[2], mGrabacion.UltimoLote().mid(apertura.size())) << "el lote del informe, tal cual";
    EXPECT_TRUE(lotes[3].startsWith(QLatin1String("SELECT s.IdComprobante_Origen"))) << lotes[3].toStdString();
    EXPECT_EQ(lotes[4], QStringLiteral("COMMIT TRANSACTION"));
    // The batch ran inside the transaction the save opened, at the server's own level.
    for (const ServidorTdsPrueba::Sentencia& s : tds.Sentencias()) {
        if (s.sql.startsWith(QLatin1String("INSERT INTO V_MV_STOCK"))) {
            EXPECT_EQ(s.transacciones, 1);
            EXPECT_EQ(s.nivel, QStringLiteral("READ COMMITTED"));
        }
    }
}

TEST_F(GrabacionServidorTds, UnDuplicadoEnElLoteLoDeshaceYLoAnota)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [%1,
        {"si": "^INSERT INTO V_MV_STOCK.*'000100000102X'", "veces": 1, "error": {"numero": 2627, "clase": 14,
         "texto": "Violation of PRIMARY KEY constraint 'PK_MV_STOCK'. Cannot insert duplicate key in object 'dbo.MV_STOCK'."}}]})j")
                   .arg(QString::fromUtf8(kEscenaComun)));
    cargaYTipea();
    graba(tds);
    EXPECT_TRUE(*ctx.mError);
    EXPECT_TRUE(*ctx.mNumeroDuplicado);
    EXPECT_TRUE(guion->mensajes().size() == 3) << guion->mensajes().join(QStringLiteral(" / ")).toStdString();

    EXPECT_EQ(tds.OtrosPedidos(), QStringList());
    const QStringList lotes = tds.Lotes();
    ASSERT_EQ(lotes.size(), 7) << lotes.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(lotes[0], QStringLiteral("BEGIN TRANSACTION "));
    EXPECT_EQ(lotes[2], mGrabacion.UltimoLote().mid(lotes[0].size()));
    EXPECT_EQ(lotes[3], QStringLiteral("ROLLBACK TRANSACTION"));
    // Then the failed-script row, outside the rolled-back transaction.
    EXPECT_TRUE(lotes[4].startsWith(QLatin1String("select  top 1 * from AUX_ERR"))) << lotes[4].toStdString();
    EXPECT_TRUE(lotes[5].contains(QLatin1String("N'AUX_ERR'"))) << lotes[5].toStdString();
    EXPECT_TRUE(lotes[6].startsWith(QLatin1String("INSERT INTO [AUX_ERR] ("))) << lotes[6].toStdString();
    EXPECT_TRUE(lotes[6].contains(QLatin1String(", 2627, N'Violation of PRIMARY KEY constraint ''PK_MV_STOCK''. Cannot insert")))
        << lotes[6].toStdString();
    for (const QString& l : lotes)
        EXPECT_FALSE(l.startsWith(QLatin1String("COMMIT"))) << "nada se confirma";
    const QList<ServidorTdsPrueba::Sentencia> sentencias = tds.Sentencias();
    ASSERT_FALSE(sentencias.isEmpty());
    EXPECT_EQ(sentencias.last().transacciones, 0) << "la fila del guion fallido no queda dentro de la transacción";
}

// The connection is cut while the server receives the report's batch: the operator reads
// that the connection and the transaction were lost, in Spanish, and nothing is committed (nothing more reaches
// the wire: the server rolls the session's transaction back as it ends it).
TEST_F(GrabacionServidorTds, UnCorteDuranteElLoteNoConfirmaNadaYLoDiceEnCastellano)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [%1, {"si": "^INSERT INTO V_MV_STOCK", "cerrar": true}]})j")
                   .arg(QString::fromUtf8(kEscenaComun)));
    cargaYTipea();
    graba(tds);
    EXPECT_TRUE(*ctx.mError);
    EXPECT_FALSE(*ctx.mNumeroDuplicado);
    const QStringList mensajes = guion->mensajes();
    ASSERT_FALSE(mensajes.isEmpty());
    EXPECT_EQ(mensajes.last().toStdString(),
              "Se perdió la comunicación con el servidor en medio de una transacción: la transacción se perdió y no "
              "se grabó nada de ella. (Unexpected EOF from the server)")
        << mensajes.join(QStringLiteral(" / ")).toStdString();

    const QStringList lotes = tds.Lotes();
    ASSERT_EQ(lotes.size(), 3) << lotes.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(lotes[0], QStringLiteral("BEGIN TRANSACTION "));
    EXPECT_EQ(lotes[2], mGrabacion.UltimoLote().mid(lotes[0].size())) << "el lote, cortado al llegar";
    EXPECT_EQ(tds.Ingresos(), 1);
}

// The link is lost at the report's COMMIT, which the server either carried out before the
// link went or never got. The storekeeper is told that the outcome is unknown; the save then
// reconnects, looks for the report's stock rows and says which it was: saved under its
// number (the report counts as saved), or not saved (it may be saved again).
TEST_F(GrabacionServidorTds, UnaConfirmacionAplicadaSinRespuestaSeVerificaGrabada)
{
    confirmacionSinRespuesta(R"j({"si": "^COMMIT", "cerrar": true})j", true,
                             "Se verificó que el Informe de Recepción quedó grabado con el número 0001-00000002-X.");
}

// A COMMIT the server carried out but answered only after the client's cancel: the time-out
// leaves the outcome as unknown as a lost link does.
TEST_F(GrabacionServidorTds, UnaConfirmacionContestadaTrasSuTiempoSeVerificaGrabada)
{
    confirmacionSinRespuesta(R"j({"si": "^COMMIT", "tras_cancelar": true})j", true,
                             "Se verificó que el Informe de Recepción quedó grabado con el número 0001-00000002-X.",
                             false);
}

TEST_F(GrabacionServidorTds, UnaConfirmacionPerdidaAlLlegarSeVerificaNoGrabada)
{
    confirmacionSinRespuesta(R"j({"si": "^COMMIT", "perder": true})j", false,
                             "Se verificó que el Informe de Recepción 0001-00000002-X no quedó grabado: no se guardó "
                             "nada de él.\r\nPuede volver a grabarlo.");
}

} // namespace
