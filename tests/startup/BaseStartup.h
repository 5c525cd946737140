#pragma once
// Fixture of the start-up tests: a fresh embedded database and program folder
// per test, the scripted operator, and the module's globals put back to their
// start values afterwards.
#include "../common/BaseDePrueba.h"
#include "data/DB_Dll.h"
#include "platform/OperadorGuionado.h"
#include "startup/ModGlobal.h"

#include <memory>

class BaseStartup : public BaseDePrueba {
protected:
    explicit BaseStartup(bool conDemo = false) : BaseDePrueba(conDemo) {}

    void SetUp() override
    {
        BaseDePrueba::SetUp();
        esSuPropiaEntrada();
        auto nuevo = std::make_unique<OperadorGuionado>();
        op = nuevo.get();
        mAnterior = Operador::instala(std::move(nuevo));
        reiniciaGlobales();
    }

    void TearDown() override
    {
        ModGlobal::LiberaTodo();
        DB_Dll::PedirAcceso = nullptr;
        reiniciaGlobales();
        Operador::instala(std::move(mAnterior));
        op = nullptr;
        BaseDePrueba::TearDown();
    }

    static void reiniciaGlobales()
    {
        using namespace ModGlobal;
        gUsuarioLogeado.clear();
        gUNegocio.clear();
        gCaja.clear();
        gTablaConfiguracion.clear();
        gIdControlAcceso = 0;
        gCantidadDecimales.clear();
        gTopDefault.clear();
        gTimeOut = 0;
        gCamposSQL.clear();
        gUsaFacturaProforma = false;
        gAsignacionAutomaticaDeLoteING = false;
        gAsignacionAutomaticaDeLoteINGOP = false;
        gPeriodo = 0;
        gCondIvaEmpresa = 0;
        gColorFondo = 0;
        gColorLetra = 0;
    }

    QString textoConexion() const { return QStringLiteral("PROVIDER=SQLite;Data Source=") + rutaBase() + QStringLiteral(";"); }

    // Opens the main connection on the test database as the given user.
    void conecta(const QString& usuario = QStringLiteral("SUPERVISOR"))
    {
        DB_Dll& db = ModGlobal::gDB();
        db.gProveedor = QStringLiteral("SQLite");
        db.gDBName = rutaBase();
        db.gServidor = QStringLiteral("EMBEBIDA");
        db.gUsuario = usuario;
        // The embedded database admits only the suite's users.
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT OR IGNORE INTO TA_USUARIOS (NOMBRE) VALUES ('%1')")
                                .arg(QString(usuario).replace(QLatin1Char('\''), QStringLiteral("''")))));
        db.OpenServerADODB(false, 3, textoConexion(), true, true);
        ASSERT_TRUE(db.gOpenFlag);
    }

    // The parameter string that names the test database.
    QString cadena(const QString& extra = QString()) const
    {
        return QStringLiteral("@Server=EMBEBIDA; @DbName=") + rutaBase()
            + QStringLiteral("; @Usuario=SUPERVISOR; @Password=; ") + extra;
    }

    OperadorGuionado* op = nullptr;

private:
    std::unique_ptr<Operador> mAnterior;
};

class BaseStartupDemo : public BaseStartup {
protected:
    BaseStartupDemo() : BaseStartup(true) {}
};
