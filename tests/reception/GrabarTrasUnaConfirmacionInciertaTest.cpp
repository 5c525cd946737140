// A save whose outcome could not be learnt, on a SQL Server connection through FreeTDS against
// the scripted TDS listener (scripts/servidor-tds.py), from the window's toolbar: the report is
// loaded and typed on the demo database; when the save starts running ("Grabando Datos") the
// main connection is handed to the listener. Whatever the storekeeper does next with the same
// detail, the server holds the report at most once, and once when its COMMIT took effect.
#include "PruebaVentana.h"

#include "../common/ServidorTdsPrueba.h"

#include "posting/DetalleCargado.h"
#include "posting/DialogosLinea.h"
#include "posting/GrillasDetalle.h"
#include "platform/Despacho.h"

#include <QJsonObject>

namespace {

// Answers each question by what it asks, and hands the main connection over when the save runs.
class AlmaceneroTds : public OperadorPorPregunta {
public:
    std::function<void(const QString&)> alMostrarProgreso;
    AlmaceneroTds()
    {
        respuestas = {
            {QStringLiteral("¿Está seguro que desea Grabar"), vb::vbYes},
            {QStringLiteral("¿Desea Finalizarlas?"), vb::vbNo},
            {QStringLiteral("¿Desea visualizar un reporte"), vb::vbNo},
            {QStringLiteral("Desea Asignar Posiciones"), vb::vbNo},
            {QStringLiteral("Ha ocurrido el Siguiente Error"), vb::vbAbort},
        };
    }
    void ProgresoMuestra(const QString& texto) override
    {
        OperadorGuionado::ProgresoMuestra(texto);
        if (alMostrarProgreso)
            alMostrarProgreso(texto);
    }
};

// What the save reads on the server besides its batch and its bookkeeping: the order, free; the
// check's count of its attempt row; a number already used by a COMMIT that took effect refused as
// a server refuses it (2627).
const char* kEscenaPropia = R"j(
    {"si": "WITH \\(UPDLOCK, HOLDLOCK\\)",
     "columnas": [["IDCOMPROBANTE", "nvarchar"], ["CERRADA", "int"], ["ANULADA", "int"], ["FINALIZADO", "int"],
                  ["BLOQUEADO", "int"]],
     "filas": [["000100000101X", 0, 0, 0, 0]]},
    {"si": "^INSERT INTO V_MV_STOCK", "confirmada": true, "error": {"numero": 2627, "clase": 14,
     "texto": "Violation of PRIMARY KEY constraint 'PK_MV_STOCK'. Cannot insert duplicate key in object 'dbo.MV_STOCK'."}},
    {"si": "^SELECT COUNT\\(\\*\\) FROM AUX_ERR", "cuenta": "\\[Descripcion\\] = N'((?:[^']|'')*)'",
     "cuenta_id": "\\[ID\\] = (\\d+)", "columnas": [["N", "int"]]})j";

} // namespace

class GrabarTrasUnaConfirmacionIncierta : public PruebaVentana {
protected:
    void SetUp() override
    {
        if (!ServidorTdsPrueba::Disponible())
            GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
        PruebaVentana::SetUp();
        if (HasFatalFailure())
            return;
        auto propio = std::make_unique<AlmaceneroTds>();
        alm = propio.get();
        mAnterior = Operador::instala(std::move(propio));
        op = alm;
    }
    void TearDown() override
    {
        ventana.reset();
        if (mAnterior) {
            op = nullptr;
            Operador::instala(std::move(mAnterior));
        }
        alm = nullptr;
        PruebaVentana::TearDown();
    }

    // PRV001, depot 1, F9, order 101X ticked and its detail open, 40 of TORN-001 typed.
    void cargaYTipea()
    {
        marcaLaOrden101();
        if (HasFatalFailure())
            return;
        ventana->SSTab1->setCurrentIndex(1);
        ASSERT_GT(fila(QStringLiteral("TORN-001")), 0);
        tipea(QStringLiteral("TORN-001"), QStringLiteral("40"));
    }

    // "Grabar" on the toolbar; every save it runs goes to the listener, the rest to the demo database.
    void grabar(const ServidorTdsPrueba& tds)
    {
        AdoConnection base = ModGlobal::gDB().gCnn;
        AdoConnection servidor;
        servidor.Open(tds.Conexion());
        servidor.setCommandTimeout(30);
        alm->alMostrarProgreso = [&](const QString& texto) {
            if (texto == u"Grabando Datos")
                ModGlobal::gDB().gCnn = servidor;
        };
        QString tag = QStringLiteral("GRABAR");
        Despacho::Evento([&] { ventana->UtilMir1_click(tag); });
        alm->alMostrarProgreso = nullptr;
        ModGlobal::gDB().gCnn = base;
        servidor.Close();
    }

    AlmaceneroTds* alm = nullptr;

private:
    std::unique_ptr<Operador> mAnterior;
};

// The ways into an unknown outcome: the attempt's row refused (229, 208) or dropped by the server
// (0 rows, no key), each with the COMMIT cut before its answer, carried out or not. The box says
// the outcome cannot be verified, never that the report was not stored; "Grabar" again on the
// same detail (where the server would refuse the number its COMMIT used, and the duplicate-number
// step would take the next one) shows one box naming the report and sends nothing.
TEST_F(GrabarTrasUnaConfirmacionIncierta, ElDetalleQuedaRetenidoYNoSeGrabaDosVeces)
{
    const struct {
        const char* nombre;
        const char* fila;   // what the server does with the attempt's row
    } filas[] = {
        {"fila sin permiso",
         R"j({"si": "^INSERT INTO AUX_ERR \\(", "sesion": 1, "error": {"numero": 229, "clase": 14, "texto": "The INSERT permission was denied on the object 'AUX_ERR', database 'velmora', schema 'dbo'."}})j"},
        {"sin AUX_ERR",
         R"j({"si": "^INSERT INTO AUX_ERR \\(", "sesion": 1, "aborta": true, "error": {"numero": 208, "texto": "Invalid object name 'AUX_ERR'."}})j"},
        {"fila descartada", R"j({"si": "^INSERT INTO AUX_ERR \\(", "sesion": 1, "afectadas": 0})j"},
    };
    int n = 0;
    for (const auto& f : filas) {
        for (const bool aplicada : {true, false}) {
            const std::string nombre = std::string(f.nombre) + (aplicada ? ", confirmación aplicada" : ", perdida");
            SCOPED_TRACE(nombre);
            ServidorTdsPrueba tds(QStringLiteral("_%1").arg(n++));
            tds.Escena(QStringLiteral(R"j({"reglas": [%1, {"si": "^COMMIT", "sesion": 1, "%2": true}, %3]})j")
                           .arg(QString::fromUtf8(f.fila), aplicada ? QStringLiteral("cerrar") : QStringLiteral("perder"),
                                QString::fromUtf8(kEscenaPropia) + QLatin1Char(',')
                                    + QString::fromUtf8(ServidorTdsPrueba::ReglasDeLaGrabacion)));
            cargaYTipea();
            const QString numero = numeroInforme();
            alm->olvida();
            grabar(tds);
            const QString primero = alm->mensajes().join(QStringLiteral(" / "));
            EXPECT_TRUE(alm->ultimoMensaje().contains(QStringLiteral("No se pudo verificar si quedó grabado.")))
                << primero.toStdString();
            EXPECT_FALSE(primero.contains(QStringLiteral("no quedó grabado"))) << primero.toStdString();
            EXPECT_EQ(numeroInforme(), numero) << "el número no cambia";
            const QStringList antes = tds.Lotes();

            alm->olvida();
            grabar(tds);
            const QStringList mensajes = alm->mensajes();
            ASSERT_EQ(mensajes.size(), 1) << mensajes.join(QStringLiteral(" / ")).toStdString();
            EXPECT_EQ(mensajes[0], DetalleCargado::Mensaje(DetalleCargado::Motivo::Incierto, numero));
            EXPECT_TRUE(mensajes[0].startsWith(QStringLiteral("No se sabe si el Informe de Recepción ")
                                               + DetalleCargado::NumeroVisible(numero)))
                << mensajes[0].toStdString();
            EXPECT_EQ(tds.Lotes(), antes) << "nada llega al servidor";
            EXPECT_EQ(numeroInforme(), numero) << "ni se toma otro número";
            EXPECT_EQ(tds.Confirmaciones(), aplicada ? 1 : 0);
            ventana.reset();
            if (HasFailure())
                return;
        }
    }
}
