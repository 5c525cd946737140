/*
 * Keeps two process-wide slots, each created on first use by a function-local static: the dialog
 * maker in force and an optional voucher-search maker. The lot/serial and position dialogs always
 * come out as the never-available base classes. The voucher search uses the installed function
 * whenever it is non-empty. Both installers swap in the new value and hand back the previous one.
 */
#include "engine/DialogosMotor.h"

namespace {
std::unique_ptr<DialogosMotor>& enUso()
{
    // Starts as a base maker, and instala replaces nullptr with a new one, so actual() never
    // dereferences an empty pointer.
    static std::unique_ptr<DialogosMotor> maker = std::make_unique<DialogosMotor>();
    return maker;
}

DialogosMotor::HacedorConsComprobantes& consComprobantes()
{
    static DialogosMotor::HacedorConsComprobantes hacedor;
    return hacedor;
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
    // An empty std::function tests false, which is how installing an empty maker restores the base
    // dialog.
    if (consComprobantes())
        return consComprobantes()();
    return std::make_unique<DialogoConsComprobantes>();
}

DialogosMotor::HacedorConsComprobantes DialogosMotor::InstalaConsComprobantes(HacedorConsComprobantes hacedor)
{
    auto anterior = std::move(consComprobantes());
    consComprobantes() = std::move(hacedor);
    return anterior;
}

DialogosMotor& DialogosMotor::actual()
{
    return *enUso();
}

std::unique_ptr<DialogosMotor> DialogosMotor::instala(std::unique_ptr<DialogosMotor> nuevo)
{
    // The previous maker is handed to the caller, not destroyed here; a reference from actual() to
    // it stays valid only while the caller keeps it.
    auto anterior = std::move(enUso());
    enUso() = nuevo ? std::move(nuevo) : std::make_unique<DialogosMotor>();
    return anterior;
}
