#pragma once
// The real line dialogs behind the engine's and the quantity rule's seams.
// The program installs them at start-up (Instala); tests keep their own.
#include "engine/DialogosMotor.h"
#include "posting/DialogosLinea.h"

class DialogosMotorReales : public DialogosMotor {
public:
    std::unique_ptr<DialogoCargaLotesySeries> CargaLotesySeries() override;
    std::unique_ptr<DialogoLoteyPosicion> LoteyPosicion() override;
};

class DialogosLineaReales : public DialogosLinea {
public:
    QString Vencimiento(const QString& Despacho, const QString& Articulo) override;
    void Talles(QString& TalleColorSexo, QString& Cantidades, double CantidadPedida, const QString& eIdArticulo,
                bool ePermiteModificarCantidades, const QString& Articulo) override;
};

namespace DialogosReales {
void Instala();
}
