/*
 * Tests for the progress window, the common dialog, the report engine and machine information. The
 * UI parts are driven through OperadorGuionado, a scripted operator: its answers are queued
 * beforehand and its calls are recorded by type for later checks. Each test installs the operator
 * for its own scope. The report test swaps in a recording renderer and puts the earlier one back
 * at the end.
 */
#include "platform/DialogoComun.h"
#include "platform/Equipo.h"
#include "platform/ErrVB.h"
#include "platform/MotorReporte.h"
#include "platform/OperadorGuionado.h"
#include "platform/Progreso.h"

#include <gtest/gtest.h>

TEST(ProgresoTest, MuestraActualizaYCierraPorElOperador)
{
    OperadorGuionado::Instalado op;
    // The operator asks to stop on the second progress update. So the first Actualiza returns
    // false, and the second returns true and sets detener.
    op->detenProgresoEnLlamada(2);
    Progreso p;
    p.Muestra("Cargando Información", true);
    EXPECT_FALSE(p.Actualiza("Cargando Información", "Espere Por Favor", "000100000001A"));
    bool detener = false;
    EXPECT_TRUE(p.Actualiza(detener, "Cargando Información", "Espere Por Favor"));
    EXPECT_TRUE(detener);
    // Closing twice must leave the window closed without failing.
    p.Cierra();
    p.Cierra();
    EXPECT_FALSE(op->progresoAbierto());
    const auto act = op->llamadasDe(OperadorGuionado::Tipo::ProgresoActualiza);
    ASSERT_EQ(act.size(), 2);
    EXPECT_EQ(act[0].titulo, "Cargando Información");
    EXPECT_TRUE(op->sinRespuesta().isEmpty());
}

TEST(DialogoComunTest, ImpresoraYArchivos)
{
    OperadorGuionado::Instalado op;
    // Answers are used in the order queued. The printer gets true and then false; open gets a path
    // and then an empty answer meaning cancel; save gets cancel.
    op->respondeImpresora(true);
    op->respondeImpresora(false);
    op->respondeArchivoAbrir("/tmp/OCCABE.DAT");
    op->respondeArchivoAbrir("");
    op->respondeArchivoGuardar("");

    DialogoComun d;
    // Before any printer dialog OpcionImpresion is false; afterwards it follows the last answer
    // given.
    EXPECT_FALSE(d.OpcionImpresion());
    EXPECT_TRUE(d.MuestraImpresora());
    EXPECT_TRUE(d.OpcionImpresion());
    EXPECT_FALSE(d.MuestraImpresora());
    EXPECT_FALSE(d.OpcionImpresion());

    d.DialogTitle = "ABRIR DESDE ...";
    d.Filter = "|*.DAT";
    d.FileName = "OCCABE";
    // A chosen path replaces FileName, and the empty answer that follows makes ShowOpen return
    // false.
    EXPECT_TRUE(d.ShowOpen());
    EXPECT_EQ(d.FileName, "/tmp/OCCABE.DAT");
    EXPECT_FALSE(d.ShowOpen());
    // With CancelError set, a cancelled save throws ErrVB with CancelarElegido.
    d.CancelError = true;
    try {
        d.ShowSave();
        FAIL();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, ErrVB::CancelarElegido);
    }
    const auto abrir = op->llamadasDe(OperadorGuionado::Tipo::ArchivoAbrir);
    ASSERT_FALSE(abrir.isEmpty());
    EXPECT_EQ(abrir[0].texto, "ABRIR DESDE ...");
    // FiltroQt turns bar-separated description and pattern pairs into Qt filters joined by ;;. It
    // uses the pattern as the description when none is given and drops the space before the bar.
    EXPECT_EQ(DialogoComun::FiltroQt("|*.DAT"), "*.DAT (*.DAT)");
    EXPECT_EQ(DialogoComun::FiltroQt("Base de Datos de Microsoft Access |*.MDB"),
              "Base de Datos de Microsoft Access (*.MDB)");
    EXPECT_EQ(DialogoComun::FiltroQt("Textos|*.txt|Todos|*.*"), "Textos (*.txt);;Todos (*.*)");
}

namespace {
// A renderer that only records each request it receives.
struct Renderizador : RenderizadorReporte {
    QList<PedidoReporte> recibidos;
    void Ejecuta(const PedidoReporte& p) override { recibidos.append(p); }
};
} // namespace

TEST(MotorReporteTest, GuardaElPedidoYLoPasaAlRenderizador)
{
    auto r = std::make_shared<Renderizador>();
    // instalaRenderizador returns the renderer it replaces; that one is put back at the end so
    // later tests see it.
    auto anterior = MotorReporte::instalaRenderizador(r);
    MotorReporte m;
    m.CarpetaReportes("/opt/velmora/");
    m.Destino(MotorReporte::crImpresora);
    // Reinicia brings the destination back to crPantalla, so the printer is set again before
    // running.
    m.Reinicia(0);
    EXPECT_EQ(m.Destino(), MotorReporte::crPantalla);
    m.Destino(MotorReporte::crImpresora);
    // All five formula texts, the empty ones included, must reach the request.
    m.Ejecuta("IR-OC", QStringList{""}, "{v_mv_stock.tc} = 'IR'", "DSN=x",
              {"NombreEmpresa = ' '", "Parametros = 'IR'", "", "", ""});
    ASSERT_EQ(m.Pedidos().size(), 1);
    ASSERT_EQ(r->recibidos.size(), 1);
    EXPECT_EQ(r->recibidos[0].Reporte, "IR-OC");
    EXPECT_EQ(r->recibidos[0].Carpeta, "/opt/velmora/");
    EXPECT_EQ(r->recibidos[0].Destino, MotorReporte::crImpresora);
    EXPECT_EQ(r->recibidos[0].Formulas.size(), 5);
    MotorReporte::instalaRenderizador(anterior);
}

TEST(EquipoTest, NombresYCarpetaTemporal)
{
    EXPECT_FALSE(Equipo::NombrePC().isEmpty());
    EXPECT_TRUE(Equipo::CarpetaTemporal().endsWith('/'));
    // USERNAME is saved and restored so the value set here does not leak into other tests.
    const QByteArray anterior = qgetenv("USERNAME");
    qputenv("USERNAME", "juan");
    EXPECT_EQ(Equipo::UsuarioWindows(), "juan");
    if (anterior.isEmpty())
        qunsetenv("USERNAME");
    else
        qputenv("USERNAME", anterior);
}
