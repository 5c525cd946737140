#pragma once
// Fixture of the tests that drive the program on the demo data: the main
// connection open on the test database, a scripted operator, and the
// program's global objects let go afterwards.
#include "BaseDePrueba.h"

#include "data/DB_Dll.h"
#include "platform/AdoConnection.h"
#include "platform/OperadorGuionado.h"
#include "startup/ModGlobal.h"

#include <QString>
#include <memory>

class PruebaDemoConectada : public BaseDePruebaDemo {
protected:
    void SetUp() override
    {
        BaseDePruebaDemo::SetUp();
        if (HasFatalFailure())
            return;
        mInstalado = std::make_unique<OperadorGuionado::Instalado>();
        op = mInstalado->get();
        conectaBasePrincipal();
    }

    void TearDown() override
    {
        desconectaBasePrincipal();
        op = nullptr;
        mInstalado.reset();
        ModGlobal::LiberaTodo();
        BaseDePruebaDemo::TearDown();
    }

    OperadorGuionado* op = nullptr;

private:
    std::unique_ptr<OperadorGuionado::Instalado> mInstalado;
};
