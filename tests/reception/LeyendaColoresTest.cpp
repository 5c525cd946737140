// The colour legend ("?") shows the detail grids' own colours.
#include "PruebaVentana.h"

#include "posting/GrillasDetalle.h"
#include "platform/TeclaVB.h"

#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QToolButton>

namespace {

class LeyendaColores : public PruebaVentana {};

TEST_F(LeyendaColores, LasMuestrasTienenLosColoresDeLasGrillas)
{
    Frm_Velmora& v = abre();
    v.show();
    // The help frame is grabbed below, so the window is shown and the help image clicked first;
    // the assertion stops the test if the legend never appeared.
    v.ImgHelp->click();
    ASSERT_TRUE(v.FrmHelp->isVisible());
    const struct {
        QLabel* muestra;
        int color;
    } casos[] = {
        {v.lblColorArticulos, GrillasDetalle::ColorArticulos},
        {v.lblColorServicios, GrillasDetalle::ColorServicios},
        {v.lblColorOtros, GrillasDetalle::ColorOtros},
        {v.lblColorEditables, GrillasDetalle::ColorEditables},
        {v.lblColorSinDatos, GrillasDetalle::ColorSinDatos},
        {v.lblColorAutoActualizables, GrillasDetalle::ColorAutoActualizables},
    };
    const QImage imagen = v.FrmHelp->grab().toImage();
    // The grab is in device pixels while geometry is logical: at a ratio of 2.0 a centre of (40,
    // 12) is read at (80, 24).
    const qreal escala = imagen.devicePixelRatio();
    for (const auto& c : casos) {
        ASSERT_NE(c.muestra, nullptr);
        const QPoint centro = c.muestra->geometry().center();
        const QColor visto = imagen.pixelColor(int(centro.x() * escala), int(centro.y() * escala));
        // rgb() sets alpha to opaque on both sides, so only red, green and blue are compared; the
        // message names the sample and the colour seen.
        EXPECT_EQ(visto.rgb(), TeclaVB::Color(c.color).rgb())
            << c.muestra->objectName().toStdString() << " shows " << visto.name().toStdString();
    }
}

} // namespace
