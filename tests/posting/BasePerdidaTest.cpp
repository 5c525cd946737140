// The database file disappearing while the window works: one clear message
// (reconnect or end), never a cascade of lookup errors and "not found" boxes.
#include "PruebaRecepcion.h"

#include "posting/ValidacionCampo.h"

#include <QFile>

class BasePerdida : public PruebaRecepcion {
protected:
    void TearDown() override
    {
        DB_Dll::TerminaPrograma = nullptr;
        PruebaRecepcion::TearDown();
    }
};

TEST_F(BasePerdida, UnSoloAvisoAntesDeTerminar)
{
    ModGlobal::gDB().gDBName = rutaBase();
    ASSERT_TRUE(QFile::remove(rutaBase()));
    QStringList hastaElFin;
    DB_Dll::TerminaPrograma = [&] {
        if (hastaElFin.isEmpty())
            hastaElFin = op->mensajes();
    };
    for (int i = 0; i < 3; ++i)
        op->respondeMsgBox(vb::vbNo);   // close the program (only a test comes back from it)
    ValidacionCampo campo(ctx);
    CajaTexto* cuenta = ctx.Caja(QStringLiteral("Cuenta"));
    cuenta->setText(QStringLiteral("PRV001"));
    campo.CampoValida(*cuenta);
    ASSERT_EQ(hastaElFin.size(), 1) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(hastaElFin.first().contains(QStringLiteral("Se perdio la conexion con la base de datos ") + rutaBase()))
        << hastaElFin.first().toStdString();
    EXPECT_FALSE(hastaElFin.first().contains(QStringLiteral("no existe")));
}
