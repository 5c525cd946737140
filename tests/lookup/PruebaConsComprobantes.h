#pragma once
// Fixture of the voucher search tests: the demo database as the program's main
// connection, and a scripted operator.
#include "../common/BaseDePrueba.h"

#include "data/DB_Dll.h"
#include "platform/AdoConnection.h"
#include "platform/OperadorGuionado.h"
#include "startup/ModGlobal.h"

#include <memory>

class PruebaConsComprobantes : public BaseDePruebaDemo {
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
        DB_Dll& db = ModGlobal::gDB();
        if (db.gCnn.State() == ado::adStateOpen)
            db.gCnn.Close();
        db.gCnn = AdoConnection();
        db.gOpenFlag = false;
        op = nullptr;
        mInstalado.reset();
        BaseDePruebaDemo::TearDown();
    }

    void configura(const QString& clave, const QString& valor)
    {
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT OR REPLACE INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')")
                                .arg(clave, valor)));
    }

    OperadorGuionado* op = nullptr;

private:
    std::unique_ptr<OperadorGuionado::Instalado> mInstalado;
};
