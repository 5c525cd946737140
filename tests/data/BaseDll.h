#pragma once
// Fixture of the data-access tests: a fresh embedded database per test, the
// main data-access object connected to it, and the scripted operator.
#include "../common/BaseDePrueba.h"
#include "../common/OperadorConAccion.h"
#include "data/DB_Dll.h"
#include "startup/ModGlobal.h"

#include <functional>

class BaseDll : public BaseDePrueba {
protected:
    explicit BaseDll(bool conDemo = false) : BaseDePrueba(conDemo) {}

    void SetUp() override
    {
        BaseDePrueba::SetUp();
        esSuPropiaEntrada();
        auto nuevo = std::make_unique<OperadorConAccion>();
        op = nuevo.get();
        mAnterior = Operador::instala(std::move(nuevo));
        ModGlobal::gSSConfidencialidad = false;
        // A test never ends the process: it counts the requests instead.
        DB_Dll::TerminaPrograma = [this] { ++terminaciones; };
        db().gEsAdmin = false;
        db().OpenServerADODB(false, 3, textoConexion(), false, false);
        ASSERT_TRUE(db().gOpenFlag);
        db().gEsAdmin = false;
    }

    void TearDown() override
    {
        ModGlobal::LiberaTodo();
        DB_Dll::PedirAcceso = nullptr;
        DB_Dll::TerminaPrograma = nullptr;
        ModGlobal::gSSConfidencialidad = false;
        Operador::instala(std::move(mAnterior));
        op = nullptr;
        BaseDePrueba::TearDown();
    }

    DB_Dll& db() { return ModGlobal::gDB(); }
    QString textoConexion(const QString& ruta = QString()) const
    {
        return QStringLiteral("PROVIDER=SQLite;Data Source=") + (ruta.isEmpty() ? rutaBase() : ruta)
            + QStringLiteral(";");
    }

    OperadorConAccion* op = nullptr;
    int terminaciones = 0;

private:
    std::unique_ptr<Operador> mAnterior;
};
