#pragma once
// Fixture of the line dialog tests: the demo database with the main
// connection open on it and a scripted operator.
#include "../common/BaseDePrueba.h"

#include "data/DB_Dll.h"
#include "platform/CajaTexto.h"
#include "platform/MSFlexGrid.h"
#include "platform/OperadorGuionado.h"
#include "startup/ModGlobal.h"

#include <memory>

class PruebaDialogos : public BaseDePruebaDemo {
protected:
    void SetUp() override
    {
        BaseDePruebaDemo::SetUp();
        if (HasFatalFailure())
            return;
        conectaBasePrincipal();
        mInstalado = std::make_unique<OperadorGuionado::Instalado>();
        op = mInstalado->get();
    }

    void TearDown() override
    {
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

    // The texts of a grid column from row 1 down.
    static QStringList Columna(const MSFlexGrid& g, int col)
    {
        QStringList r;
        for (int f = 1; f < g.Rows(); ++f)
            r << g.TextMatrix(f, col);
        return r;
    }

    OperadorGuionado* op = nullptr;

private:
    std::unique_ptr<OperadorGuionado::Instalado> mInstalado;
};
