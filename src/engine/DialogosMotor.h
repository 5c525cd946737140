#pragma once
// Where the engine gets the dialogs its drivers open. Each call makes a fresh
// dialog, so each driver call runs one whole life of its dialog. The dialogs
// subsystem installs its own maker at start-up; tests install theirs. Until
// one is installed the dialogs are the base classes: never available, so a
// driver behaves as if the operator had cancelled.
#include "engine/DialogoCargaLotesySeries.h"
#include "engine/DialogoConsComprobantes.h"
#include "engine/DialogoLoteyPosicion.h"

#include <functional>
#include <memory>

class DialogosMotor {
public:
    virtual ~DialogosMotor() = default;

    virtual std::unique_ptr<DialogoCargaLotesySeries> CargaLotesySeries();
    virtual std::unique_ptr<DialogoLoteyPosicion> LoteyPosicion();
    virtual std::unique_ptr<DialogoConsComprobantes> ConsComprobantes();

    // The maker in force (the base class unless another was installed).
    static DialogosMotor& actual();
    // Installs another maker; returns the previous one (nullptr puts the base back).
    static std::unique_ptr<DialogosMotor> instala(std::unique_ptr<DialogosMotor> nuevo);

    // The voucher search comes from the lookup subsystem: the base maker's
    // ConsComprobantes makes it with this (an empty one puts the base back).
    using HacedorConsComprobantes = std::function<std::unique_ptr<DialogoConsComprobantes>()>;
    static HacedorConsComprobantes InstalaConsComprobantes(HacedorConsComprobantes hacedor);
};
