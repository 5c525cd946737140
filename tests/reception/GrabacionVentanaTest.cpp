// What a save through the real window stores and what follows it, on the embedded database: the
// order's concept on its stock rows, and a disk read that fails after the COMMIT.
#include "PruebaVentana.h"

#include "../common/ConceptosDePrueba.h"
#include "../common/DiscoQueFalla.h"
#include "platform/Despacho.h"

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
        Despacho::Evento([&] { ventana->UtilMir1_click(tag); });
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
    for (const auto como : {DiscoQueFalla::Falla::Vfs, DiscoQueFalla::Falla::Sistema})
    for (const int respuesta : {int(vb::vbCancel), int(vb::vbRetry)}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE((como == DiscoQueFalla::Falla::Vfs ? "VFS, " : "sistema (EIO), ")
                         + std::string(respuesta == vb::vbCancel ? "Cancelar, lectura " : "Reintentar, lectura ")
                         + std::to_string(n));
            TearDown();
            SetUp();
            DiscoQueFalla disco;
            abre();
            cargaYTipea(QStringLiteral("000100000101X"), QStringLiteral("1"));
            resp->respuestaError = respuesta;
            resp->alOfrecerReporte = [&] { disco.fallaEnLectura(n, false, como); };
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
            // The number's read is one box, never one of each routine it passes through.
            for (const auto& llamada : resp->llamadasDe(OperadorGuionado::Tipo::MsgBox))
                EXPECT_FALSE(llamada.titulo.contains(QStringLiteral("Obtener_Nro"))) << llamada.titulo.toStdString();
            // A read the data class ran again on its own is not told; one that is, is told as what it is.
            for (const QString& m : mensajes)
                if (m.contains(QStringLiteral("No se puede usar la base de datos")))
                    EXPECT_TRUE(m.contains(QStringLiteral("falló la lectura o la escritura del disco"))) << m.toStdString();
            if (!fallo || HasFailure() || n > 200)
                break;
        }
    }
}

namespace {
// A window whose renumbering can be watched: the test arms the disk when the save moves on to the
// next number.
class VentanaQueRenumera : public Frm_Velmora {
public:
    std::function<void()> alRenumerar;
    void AsignaNumeracion() override
    {
        if (alRenumerar)
            std::exchange(alRenumerar, nullptr)();
        Frm_Velmora::AsignaNumeracion();
    }
};
} // namespace

// Another workstation stored a report under the number the header shows; "Grabar" moves on to the
// next one and a disk read fails there, at each read of it, as the VFS fails it or as the system
// gives an EIO, answered Cancelar: nothing stored, never blamed on the voucher tables nor told as
// a damaged database, and the box that says the number could not be read last. Reintentar reads
// it again and stores the report once, under a free number.
TEST_F(GrabacionVentana, UnNumeroQueNoSePudoLeerAlRenumerarNoGrabaNadaNiCulpaALasTablas)
{
    const QString ir = QStringLiteral("SELECT COUNT(DISTINCT IdComprobante) FROM V_MV_STOCK WHERE TC = 'IR' AND "
                                      "IdComprobante_Origen = '000100000101X'");
    for (const auto como : {DiscoQueFalla::Falla::Vfs, DiscoQueFalla::Falla::Sistema})
    for (const int respuesta : {int(vb::vbCancel), int(vb::vbRetry)}) {
        int fallidas = 0;
        int sinNumero = 0;   // cases where the next number itself could not be read
        // Every read with VELMORA_LECTURAS_TODAS=1; by default one in three.
        const int paso = qEnvironmentVariableIntValue("VELMORA_LECTURAS_TODAS") == 1 ? 1 : 3;
        for (int n = 1; n < 200; n += paso) {
            SCOPED_TRACE((como == DiscoQueFalla::Falla::Vfs ? "VFS, " : "sistema (EIO), ")
                         + std::string(respuesta == vb::vbCancel ? "Cancelar, lectura " : "Reintentar, lectura ")
                         + std::to_string(n));
            TearDown();
            SetUp();
            DiscoQueFalla disco;
            auto& v = abre<VentanaQueRenumera>();
            cargaYTipea(QStringLiteral("000100000101X"), QStringLiteral("1"));
            // Another workstation took the number the header shows.
            ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Tc_Origen) "
                                               "VALUES ('IR  ', '%1', 1, 'OC')")
                                    .arg(numeroInforme())));
            resp->respuestaError = respuesta;
            v.alRenumerar = [&] { disco.fallaEnLectura(n, false, como); };
            op->olvida();
            barra("GRABAR");
            disco.sana();
            const bool fallo = disco.fallidas() > 0;
            const QStringList mensajes = op->mensajes();
            const std::string todos = mensajes.join(QStringLiteral(" / ")).toStdString();
            for (const QString& m : mensajes) {
                EXPECT_FALSE(m.contains(QStringLiteral("no corresponde con la configuración"))) << todos;
                EXPECT_FALSE(m.contains(QStringLiteral("dañada"))) << todos;
            }
            for (const auto& llamada : resp->llamadasDe(OperadorGuionado::Tipo::MsgBox))
                EXPECT_FALSE(llamada.titulo.contains(QStringLiteral("Obtener_Nro"))) << todos;
            const int guardados = valor(ir).toInt();
            if (!fallo) {
                EXPECT_EQ(guardados, 1) << todos;
                break;
            }
            ++fallidas;
            if (guardados == 0 && v.mNumeroSinLeer)
                ++sinNumero;
            if (guardados == 0) {
                // Nothing stored: the box that says the number could not be read last, or, when a later
                // read of the save failed, that read's own box, told as a failed disk read.
                ASSERT_FALSE(mensajes.isEmpty());
                EXPECT_TRUE(v.mNumeroSinLeer
                                ? mensajes.last().startsWith(QStringLiteral("No se pudo leer el número del Informe de "
                                                                            "Recepción"))
                                : mensajes.last().contains(QStringLiteral("falló la lectura o la escritura del disco")))
                    << todos;
            }
            if (guardados == 0) {
                // Pressed again, the number is read and the report stored once.
                op->olvida();
                barra("GRABAR");
                EXPECT_EQ(valor(ir).toInt(), 1) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
            }
            EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR' AND IdComprobante LIKE "
                                           "'0000%'"))
                          .toInt(),
                      0);
            if (HasFailure())
                return;
        }
        EXPECT_GT(fallidas, 0);
        if (respuesta == vb::vbCancel)
            EXPECT_GT(sinNumero, 0);
    }
}
