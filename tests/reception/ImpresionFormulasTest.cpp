// The company heading the window hands to the report engine: missing settings
// read as one blank, and an apostrophe stays inside its quoted formula.
#include "PruebaVentana.h"

#include "platform/MotorReporte.h"
#include "platform/Despacho.h"

namespace {
// Each test starts with the company settings deleted from TA_CONFIGURACION, so the formulas show
// what the window sends when the settings are missing.
class ImpresionFormulas : public PruebaVentana {
protected:
    void SetUp() override
    {
        PruebaVentana::SetUp();
        if (HasFatalFailure())
            return;
        // The renderer being replaced is kept so TearDown can reinstall it.
        mAnterior = MotorReporte::instalaRenderizador(nullptr);
        ASSERT_TRUE(ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN "
                            "('NOMBRE', 'CALLE', 'NUMERO', 'PISO', 'LOCALIDAD', 'Telefono')"));
    }
    void TearDown() override
    {
        MotorReporte::instalaRenderizador(mAnterior);
        PruebaVentana::TearDown();
    }
    // Prints the report "0001-00000123 A" and returns what reached the engine.
    PedidoReporte imprime()
    {
        Frm_Velmora& v = abre();
        escribe("SUCURSAL", "0001");
        escribe("NUMERO", "00000123");
        escribe("LETRA", "A");
        op->respondeMsgBox(vb::vbYes);
        op->respondeImpresora(false);
        Despacho::Evento([&] { v.cmdReporte_Click(); });
        const auto& pedidos = ModGlobal::gMotorReporte().Pedidos();
        return pedidos.isEmpty() ? PedidoReporte{} : pedidos.last();
    }
    std::shared_ptr<RenderizadorReporte> mAnterior;
};
} // namespace

TEST_F(ImpresionFormulas, SinDatosDeLaEmpresaCadaFormulaLlevaBlancos)
{
    const PedidoReporte p = imprime();
    ASSERT_EQ(p.Reporte, "IR-OC");
    ASSERT_GE(p.Formulas.size(), 5);
    EXPECT_EQ(p.Formulas[0], "NombreEmpresa = ' '");
    EXPECT_EQ(p.Formulas[1], "Direccion = '     '");
    EXPECT_EQ(p.Formulas[2], "Localidad = ' '");
    EXPECT_EQ(p.Formulas[3], "Telefono = ' '");
    EXPECT_TRUE(p.Formulas[4].startsWith("Parametros = '"));
    // The selection joins branch, number and letter as typed: 0001 + 00000123 + A gives
    // 000100000123A.
    EXPECT_EQ(p.Seleccion, "{v_mv_stock.Idcomprobante} ='000100000123A' and {v_mv_stock.tc} = 'IR'");
}

TEST_F(ImpresionFormulas, UnApostrofeEnElNombreQuedaDobladoDentroDeLaFormula)
{
    // The doubled apostrophe is SQL escaping, so the stored name is Casa O'Brien, and the formula
    // must double it again inside its quotes.
    ASSERT_TRUE(ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NOMBRE', 'Casa O''Brien')"));
    const PedidoReporte p = imprime();
    ASSERT_GE(p.Formulas.size(), 1);
    EXPECT_EQ(p.Formulas[0], "NombreEmpresa = 'Casa O''Brien'");
}

TEST_F(ImpresionFormulas, SinConfirmacionNoSeImprimeNada)
{
    Frm_Velmora& v = abre();
    // The request list belongs to a global engine, so the check counts only requests added by this
    // click.
    const auto antes = ModGlobal::gMotorReporte().Pedidos().size();
    op->respondeMsgBox(vb::vbNo);
    Despacho::Evento([&] { v.cmdReporte_Click(); });
    EXPECT_EQ(ModGlobal::gMotorReporte().Pedidos().size(), antes);
}
