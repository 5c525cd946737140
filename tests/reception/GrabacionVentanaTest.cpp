// What a save through the real window stores and what follows it, on the embedded database: the
// order's concept on its stock rows, and a disk read that fails after the COMMIT.
#include "PruebaVentana.h"

#include "../common/ConceptosDePrueba.h"
#include "../common/DiscoQueFalla.h"

#include <functional>
#include <utility>

namespace {

// The storekeeper answers each question by what it asks; a failed read's box as `respuestaError`.
class Respondedor : public OperadorPorPregunta {
public:
    int respuestaError = vb::vbCancel;
    std::function<void()> alOfrecerReporte;   // once the report is stored
    int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
    {
        respuestas = {
            {QStringLiteral("¿Está seguro que desea Grabar"), vb::vbYes},
            {QStringLiteral("¿Desea Finalizarlas?"), vb::vbNo},
            {QStringLiteral("¿Desea visualizar un reporte"), vb::vbNo},
            {QStringLiteral("Desea Asignar Posiciones"), vb::vbNo},
            {QStringLiteral("¿Realmente desea abandonar la carga de datos?"), vb::vbYes},
            {QStringLiteral("Ha ocurrido el Siguiente Error"), respuestaError},
            {QStringLiteral("Se perdio la conexion"), vb::vbYes},
        };
        if (alOfrecerReporte && mensaje.contains(QStringLiteral("¿Desea visualizar un reporte")))
            std::exchange(alOfrecerReporte, nullptr)();
        return OperadorPorPregunta::MsgBox(mensaje, estilo, titulo);
    }
};

} // namespace

class GrabacionVentana : public PruebaVentana {
protected:
    void SetUp() override
    {
        PruebaVentana::SetUp();
        if (HasFatalFailure())
            return;
        auto propio = std::make_unique<Respondedor>();
        resp = propio.get();
        mAnterior = Operador::instala(std::move(propio));
        op = resp;
    }
    void TearDown() override
    {
        ventana.reset();
        if (mAnterior)
            Operador::instala(std::move(mAnterior));
        resp = nullptr;
        PruebaVentana::TearDown();
    }
    void barra(const char* palabra)
    {
        QString tag = QString::fromLatin1(palabra);
        ventana->UtilMir1_click(tag);
    }
    // PRV001 and depot 1, F9, `orden` ticked, its detail open, `cantidad` of TORN-001 typed.
    void cargaYTipea(const QString& orden, const QString& cantidad)
    {
        proveedor(QStringLiteral("PRV001"));
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        tecla(120);
        ListItem* it = item(orden);
        ASSERT_NE(it, nullptr) << orden.toStdString();
        it->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
        ASSERT_GT(fila(QStringLiteral("TORN-001")), 0);
        tipea(QStringLiteral("TORN-001"), cantidad);
    }

    Respondedor* resp = nullptr;

private:
    std::unique_ptr<Operador> mAnterior;
};

// The order's concept on its stock rows, those of its earlier reports too, is its first 50
// characters, whatever bytes they take.
TEST_F(GrabacionVentana, ElConceptoDeLaOrdenSonSusPrimeros50Caracteres)
{
    const ConceptosDePrueba conceptos;
    ASSERT_EQ(conceptos.mixto.size(), 70);
    ASSERT_EQ(conceptos.cuarenta.size(), 40);
    abre();
    int informes = 0;
    for (const auto& c : conceptos.casos()) {
        SCOPED_TRACE(c.concepto.toStdString());
        ASSERT_TRUE(ejecuta(ConceptosDePrueba::Pone(c.concepto)));
        cargaYTipea(QStringLiteral("000100000101X"), QStringLiteral("1"));
        barra("GRABAR");
        ASSERT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        ++informes;
        // Every report of the order, this one and the earlier ones, carries it.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT IdComprobante) FROM V_MV_STOCK WHERE TC = 'IR' AND "
                                       "IdComprobante_Origen = '000100000101X'"))
                      .toInt(),
                  informes);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante_Origen = "
                                       "'000100000101X' AND ControladoPor IS NOT '%1'")
                            .arg(QString(c.escrito).replace(QLatin1Char('\''), QStringLiteral("''"))))
                      .toInt(),
                  0);
        op->olvida();
    }
}

// A disk read fails after a save's COMMIT, at each read that follows it, and the storekeeper
// answers its box Cancelar or Reintentar. The report is stored once; a failed read is told as a
// failed disk read, never as a damaged database; and a fresh load of another order saves it,
// once, under a number of its own: a number that could not be read is read again, never posted as
// 0000-00000000 and refused as if the voucher tables were wrong.
TEST_F(GrabacionVentana, UnaLecturaFallidaTrasGrabarNoDejaUnNumeroInservible)
{
    const QString informes = QStringLiteral("SELECT COUNT(DISTINCT IdComprobante) FROM V_MV_STOCK WHERE TC = 'IR' AND "
                                            "IdComprobante_Origen = '%1'");
    for (const int respuesta : {int(vb::vbCancel), int(vb::vbRetry)}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE((respuesta == vb::vbCancel ? "Cancelar, lectura " : "Reintentar, lectura ") + std::to_string(n));
            TearDown();
            SetUp();
            DiscoQueFalla disco;
            abre();
            cargaYTipea(QStringLiteral("000100000101X"), QStringLiteral("1"));
            resp->respuestaError = respuesta;
            resp->alOfrecerReporte = [&] { disco.fallaEnLectura(n); };
            barra("GRABAR");
            disco.sana();
            const bool fallo = disco.fallidas() > 0;
            EXPECT_FALSE(ventana->mError);
            EXPECT_EQ(valor(informes.arg(QStringLiteral("000100000101X"))).toInt(), 1);
            // Another order, loaded afresh and saved.
            if (ventana->EnDetalle())
                tecla(27);
            cargaYTipea(QStringLiteral("000100000102X"), QStringLiteral("1"));
            barra("GRABAR");
            if (!ventana->mError && valor(informes.arg(QStringLiteral("000100000102X"))).toInt() == 0)
                barra("GRABAR");   // the number read again after the box said it could not be
            const QStringList mensajes = op->mensajes();
            EXPECT_FALSE(ventana->mError) << mensajes.join(QStringLiteral(" / ")).toStdString();
            EXPECT_EQ(valor(informes.arg(QStringLiteral("000100000102X"))).toInt(), 1)
                << mensajes.join(QStringLiteral(" / ")).toStdString();
            EXPECT_EQ(valor(informes.arg(QStringLiteral("000100000101X"))).toInt(), 1);
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante LIKE "
                                           "'0000%'"))
                          .toInt(),
                      0);
            for (const QString& m : mensajes) {
                EXPECT_FALSE(m.contains(QStringLiteral("no corresponde con la configuración"))) << m.toStdString();
                EXPECT_FALSE(m.contains(QStringLiteral("dañada"))) << m.toStdString();
            }
            // A read the data class ran again on its own is not told; one that is, is told as what it is.
            for (const QString& m : mensajes)
                if (m.contains(QStringLiteral("No se puede usar la base de datos")))
                    EXPECT_TRUE(m.contains(QStringLiteral("falló la lectura o la escritura del disco"))) << m.toStdString();
            if (!fallo || HasFailure() || n > 200)
                break;
        }
    }
}
