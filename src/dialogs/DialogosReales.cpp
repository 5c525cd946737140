/*
 * Creates the real dialogs that the engine and the line rules ask for, each modal over the active
 * window. The engine's dialogs are returned unshown for the caller to fill and show. The two line
 * dialogs are built, filled, shown and read back here. Instala puts both factories in place.
 */
#include "dialogs/DialogosReales.h"

#include "dialogs/FrmCargaLotesySeries.h"
#include "dialogs/FrmDespacho.h"
#include "dialogs/FrmLoteyPosicion.h"
#include "dialogs/FrmTalle.h"

#include <QApplication>

namespace {
// Modal over the window that asked.
QWidget* Dueno()
{
    // When no window of the application is active this is null, and the dialog opens without a
    // parent.
    return QApplication::activeWindow();
}
} // namespace

std::unique_ptr<DialogoCargaLotesySeries> DialogosMotorReales::CargaLotesySeries()
{
    return std::make_unique<FrmCargaLotesySeries>(Dueno());
}

std::unique_ptr<DialogoLoteyPosicion> DialogosMotorReales::LoteyPosicion()
{
    return std::make_unique<FrmLoteyPosicion>(Dueno());
}

QString DialogosLineaReales::Vencimiento(const QString& Despacho, const QString& Articulo)
{
    FrmDespacho dialogo(Dueno());
    dialogo.Aduana = QStringLiteral("PERECEDERO");
    dialogo.Despacho = Despacho;
    dialogo.Articulo = Articulo;
    dialogo.Muestra();
    // The answer is the dialog's Despacho field as the dialog left it when it closed.
    return dialogo.Despacho;
}

void DialogosLineaReales::Talles(QString& TalleColorSexo, QString& Cantidades, double CantidadPedida,
                                 const QString& eIdArticulo, bool ePermiteModificarCantidades,
                                 const QString& Articulo)
{
    FrmTalle dialogo(Dueno());
    dialogo.Articulo = Articulo;
    ReglasTalle& r = dialogo.Reglas();
    r.TalleColorSexo = TalleColorSexo;
    r.Cantidades = Cantidades;
    r.CantidadPedida = CantidadPedida;
    r.eIdArticulo = eIdArticulo;
    r.ePermiteModificarCantidades = ePermiteModificarCantidades;
    dialogo.Muestra();
    // Both texts are copied back whatever way the dialog closed, so the caller gets whatever the
    // rules hold after Muestra returns.
    TalleColorSexo = r.TalleColorSexo;
    Cantidades = r.Cantidades;
}

void DialogosReales::Instala()
{
    DialogosMotor::instala(std::make_unique<DialogosMotorReales>());
    DialogosLinea::instala(std::make_unique<DialogosLineaReales>());
}
