#include "engine/DialogosMotor.h"

namespace {
std::unique_ptr<DialogosMotor>& enUso()
{
    static std::unique_ptr<DialogosMotor> maker = std::make_unique<DialogosMotor>();
    return maker;
}
} // namespace

std::unique_ptr<DialogoCargaLotesySeries> DialogosMotor::CargaLotesySeries()
{
    return std::make_unique<DialogoCargaLotesySeries>();
}

std::unique_ptr<DialogoLoteyPosicion> DialogosMotor::LoteyPosicion()
{
    return std::make_unique<DialogoLoteyPosicion>();
}

std::unique_ptr<DialogoConsComprobantes> DialogosMotor::ConsComprobantes()
{
    return std::make_unique<DialogoConsComprobantes>();
}

DialogosMotor& DialogosMotor::actual()
{
    return *enUso();
}

std::unique_ptr<DialogosMotor> DialogosMotor::instala(std::unique_ptr<DialogosMotor> nuevo)
{
    auto anterior = std::move(enUso());
    enUso() = nuevo ? std::move(nuevo) : std::make_unique<DialogosMotor>();
    return anterior;
}
