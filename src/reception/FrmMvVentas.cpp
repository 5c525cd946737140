/*
 * Builds a dialog that holds two grids; its other members take their arguments and do nothing with
 * them.
 */
#include "reception/FrmMvVentas.h"

#include "platform/MSFlexGrid.h"

FrmMvVentas::FrmMvVentas(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmMvVentas"));
    setWindowTitle(QStringLiteral("Form1"));
    // The grids are parented to the dialog, so Qt deletes them with it.
    MSFlexGrid1 = new MSFlexGrid(this);
    MSFlexGrid3 = new MSFlexGrid(this);
}

void FrmMvVentas::AgregoRegargo(const QString& cualquierimporte)
{
    Q_UNUSED(cualquierimporte);
}

void FrmMvVentas::AnulacionCompleta(const QString& TC, const QString& Sucursal, const QString& Numero,
                                    const QString& letra)
{
    Q_UNUSED(TC);
    Q_UNUSED(Sucursal);
    Q_UNUSED(Numero);
    Q_UNUSED(letra);
}

void FrmMvVentas::MSComm1_OnComm()
{
    const int evento = CommEvent;
    Q_UNUSED(evento);
}
