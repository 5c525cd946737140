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
        // A test that failed inside a transaction leaves nothing behind.
        DB_Dll& db = ModGlobal::gDB();
        if (db.gCnn.State() == ado::adStateOpen) {
            if (db.gCnn.EnTransaccion())
                db.gCnn.RollbackTrans();
            db.gCnn.Close();
        }
        db.gCnn = AdoConnection();
        db.gOpenFlag = false;
        op = nullptr;
        mInstalado.reset();
        ModGlobal::LiberaTodo();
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
