/*
 * Fixture of the numbering tests. SetUp opens the program's main connection on the test database,
 * installs a scripted operator and resets the numbering globals. TearDown closes the main
 * connection and every connection opened with conecta, then removes the operator. The helpers
 * write books, movements and accounting entries as raw SQL through ejecuta, so their values go
 * into the statements verbatim.
 */
#pragma once
// Fixture of the numbering tests: a fresh database, the main connection of
// the program opened on it, a scripted operator, and small writers of
// numbering books and stored vouchers.
#include "../common/BaseDePrueba.h"

#include "data/DB_Dll.h"
#include "numbering/ast.h"
#include "platform/AdoConnection.h"
#include "platform/OperadorGuionado.h"
#include "startup/ModGlobal.h"

#include <QString>
#include <memory>

class PruebaNumeracion : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        esSuPropiaEntrada();
        // Setup stops here if the base fixture already failed fatally.
        if (HasFatalFailure())
            return;
        // op points into mInstalado and is valid only while it lives; TearDown clears op before
        // resetting it.
        mInstalado = std::make_unique<OperadorGuionado::Instalado>();
        op = mInstalado->get();
        DB_Dll& db = ModGlobal::gDB();
        db.gCnn = conecta();
        db.gOpenFlag = true;
        db.gEsAdmin = true;
        // Globals start from book 0, business unit "   1" and user OPERADOR, the name
        // SucursalYLetraDelUsuario gives to its TA_USUARIOS row.
        ast::gTalonarioActual = 0;
        ModGlobal::gUNegocio = QStringLiteral("   1");
        ModGlobal::gUsuarioLogeado = QStringLiteral("OPERADOR");
        ModGlobal::gUsaStkStockUdKg = false;
    }

    void TearDown() override
    {
        DB_Dll& db = ModGlobal::gDB();
        if (db.gCnn.State() == ado::adStateOpen)
            db.gCnn.Close();
        db.gCnn = AdoConnection();
        db.gOpenFlag = false;
        for (AdoConnection& c : mOtras)
            if (c.State() == ado::adStateOpen)
                c.Close();
        op = nullptr;
        mInstalado.reset();
        BaseDePrueba::TearDown();
    }

    // Another connection to the same database (another workstation).
    AdoConnection conecta()
    {
        AdoConnection c;
        // The same database file, kept in mOtras so TearDown closes it.
        c.Open(QStringLiteral("PROVIDER=SQLite;Data Source=") + rutaBase() + QStringLiteral(";"));
        mOtras.append(c);
        return c;
    }

    // A numbering book: kind, book number, then "column = value" assignments.
    void libro(const QString& tc, int talonario, const QString& asignaciones)
    {
        // The code is padded to 4 with blanks ("IR" becomes "IR  "). The assignments go through a
        // second UPDATE, so they are raw SQL text.
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA) VALUES ('%1', %2, "
                                           "'STOCK')")
                                .arg(tc.leftJustified(4, QLatin1Char(' ')))
                                .arg(talonario)));
        if (!asignaciones.isEmpty()) {
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET %1 WHERE CODIGO = '%2' AND TALONARIO = %3")
                                    .arg(asignaciones, tc)
                                    .arg(talonario)));
        }
    }

    void movimiento(const QString& tc, const QString& id, int secuencia = 1)
    {
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia) "
                                           "VALUES ('%1', '%2', 1, %3)")
                                .arg(tc, id)
                                .arg(secuencia)));
    }

    // Defaults: month 3, entry 45, a blank register type and period 2026.
    void asiento(const QString& tc, const QString& suc, const QString& numero, const QString& letra, int mes = 3,
                 int nroAsiento = 45, const QString& tipoReg = QStringLiteral("    "), int periodo = 2026)
    {
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO MV_ASIENTOS (Cuenta, TC, SUCURSAL, NUMERO, LETRA, "
                                           "Mes_Operativo, [Numero Asiento], Tipo_Reg, PERIODO) VALUES ('1', '%1', "
                                           "'%2', '%3', '%4', %5, %6, '%7', %8)")
                                .arg(tc, suc, numero, letra)
                                .arg(mes)
                                .arg(nroAsiento)
                                .arg(tipoReg)
                                .arg(periodo)));
    }

    QString texto(const QString& sql) { return valor(sql).toString(); }

    std::unique_ptr<OperadorGuionado::Instalado> mInstalado;
    OperadorGuionado* op = nullptr;
    // Every connection opened by conecta, closed in TearDown.
    QList<AdoConnection> mOtras;
};
