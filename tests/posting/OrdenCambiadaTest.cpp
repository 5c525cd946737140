// A report saved on an order that another workstation closed, annulled,
// finalized or removed after it was loaded is refused as a whole.
#include "PruebaRecepcion.h"

#include "posting/CargaOrdenesDetalle.h"
#include "posting/GrabacionInforme.h"

#include "platform/VB.h"

using G = GrillasDetalle;

class OrdenCambiada : public PruebaRecepcion {
protected:
    void cargaYTipea()
    {
        orden(QStringLiteral("000100000101X"));
        G::FormateaGrillas(g1, g2, false);
        ASSERT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
        const int r = fila(QStringLiteral("TORN-001"));
        ASSERT_GT(r, 0);
        g1.setTextMatrix(r, G::cCantidad, QStringLiteral("25"));
    }
};

TEST_F(OrdenCambiada, OtroPuestoLaDejoSinPendientes)
{
    const struct {
        const char* cambio;
        const char* estado;
    } casos[] = {
        {"UPDATE C_MV_CPTE SET CERRADA = 1 WHERE IDCOMPROBANTE = '000100000101X'", "cerrada"},
        {"UPDATE C_MV_CPTE SET ANULADA = 1 WHERE IDCOMPROBANTE = '000100000101X'", "anulada"},
        {"UPDATE C_MV_CPTE SET FINALIZADO = 1 WHERE IDCOMPROBANTE = '000100000101X'", "finalizada"},
        {"DELETE FROM C_MV_CPTE WHERE IDCOMPROBANTE = '000100000101X'", "ya no existe"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.estado);
        TearDown();
        SetUp();
        cargaYTipea();
        // Another workstation, after this one loaded the order.
        ASSERT_TRUE(ejecuta(QString::fromLatin1(caso.cambio)));
        op->respondeMsgBox(vb::vbYes);   // the number
        op->respondeMsgBox(vb::vbNo);    // finalize the short order?
        GrabacionInforme(ctx).ActualizarDatos();
        EXPECT_TRUE(*ctx.mError);
        EXPECT_EQ(impresiones, 0);
        EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("000100000101X: ") + QLatin1String(caso.estado)))
            << op->ultimoMensaje().toStdString();
        EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("Vuelva a cargar")));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND IdComprobante = "
                                       "'000100000002X'"))
                      .toInt(),
                  0);
        EXPECT_DOUBLE_EQ(valor(QStringLiteral("SELECT RECEPCIONADO FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                              "'000100000101X'"))
                             .toDouble(),
                         0.0);
        // The window keeps what was typed, for the operator to reload.
        EXPECT_EQ(g1.TextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad), QStringLiteral("25"));
        EXPECT_FALSE(ModGlobal::gDB().gCnn.EnTransaccion());
    }
}

// An order the report itself finalizes is no order closed by another workstation.
TEST_F(OrdenCambiada, LaQueCierraElMismoInformeSeGraba)
{
    cargaYTipea();
    op->respondeMsgBox(vb::vbYes);   // the number
    op->respondeMsgBox(vb::vbYes);   // finalize the short order
    op->respondeMsgBox(vb::vbYes);   // confirm
    GrabacionInforme(ctx).ActualizarDatos();
    EXPECT_FALSE(*ctx.mError) << op->ultimoMensaje().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT CERRADA FROM C_MV_CPTE WHERE IDCOMPROBANTE = '000100000101X'")).toInt(), 1);
}
