/*
 * Builds the common base of the voucher-copy tests on top of a test with a connected demo
 * database. SetUp fills the start-up globals once the base has connected, and TearDown clears some
 * of them and destroys the engine before the base tears down. motor() creates one ClsCmnCptes per
 * test on first use. preparaGrillas lays out fresh grids through it, and copia runs
 * AsignarDatosComprobante into those grids. lineaVenta and cabeceraVenta insert the voucher rows
 * that a copy reads.
 */
#pragma once
// Fixture of the voucher-copy tests: the demo database with the program's
// main connection open on it, a scripted operator, the start-up globals the
// copy reads, and the three entry grids laid out as a voucher screen does.
#include "../common/PruebaDemoConectada.h"

#include "engine/ClsCmnCptes.h"
#include "platform/MSFlexGrid.h"
#include "startup/ProgramasHermanos.h"

#include <QLineEdit>
#include <QString>
#include <memory>

class PruebaCopia : public PruebaDemoConectada {
protected:
    void SetUp() override
    {
        esSuPropiaEntrada();
        PruebaDemoConectada::SetUp();
        // If the base set-up failed fatally, the globals are left untouched and the test stops.
        if (HasFatalFailure())
            return;
        // The business unit is given padded to four characters, the same way TC values are padded
        // in the inserts below.
        ModGlobal::gUNegocio = QStringLiteral("CEN ");
        ModGlobal::gUsuarioLogeado = QStringLiteral("SUPERVISOR");
        ModGlobal::gUnidadDeMedidaKG = QStringLiteral("KG");
        ModGlobal::gUnidadDeMedidaBL = QStringLiteral("BL");
        ModGlobal::gUnidadDeMedidaM3 = QStringLiteral("M3");
        ModGlobal::gMadTiras = QStringLiteral("TIR");
        ModGlobal::gCantidadDecimales = QStringLiteral("2");
        ModGlobal::gMaderera = false;
        ModGlobal::gRazonSocialPorUneg = false;
        ModGlobal::gAsignacionAutomaticaDeLoteING = false;
        ModGlobal::gAsignacionAutomaticaDeLoteINGOP = false;
        ProgramasHermanos::Restablece();
    }

    void TearDown() override
    {
        ModGlobal::gUNegocio.clear();
        ModGlobal::gMaderera = false;
        ModGlobal::gRazonSocialPorUneg = false;
        ProgramasHermanos::Restablece();
        // The engine is destroyed first, while the base connection is still open.
        mMotor.reset();
        PruebaDemoConectada::TearDown();
    }

    // The engine is created on first call and kept for the whole test, so any flag set on it
    // persists between calls.
    ClsCmnCptes& motor()
    {
        if (!mMotor)
            mMotor = std::make_unique<ClsCmnCptes>();
        return *mMotor;
    }

    // The grids of a voucher screen of kind tc, laid out.
    void preparaGrillas(const QString& tc = QStringLiteral("FC"))
    {
        tareas = std::make_unique<MSFlexGrid>();
        articulos = std::make_unique<MSFlexGrid>();
        otros = std::make_unique<MSFlexGrid>();
        totales = std::make_unique<MSFlexGrid>();
        motor().InicializaGrids(tareas.get(), articulos.get(), otros.get(), &editor1, &editor2, &editor3, nullptr, tc,
                                totales.get());
    }

    // By default, this copies an NP voucher into an FC. idReparto and letra are passed to the copy
    // by address, so the call can fill them in.
    struct Copia {
        QString tc = QStringLiteral("NP");
        QString sucNroLetra = QStringLiteral("000100000501X");
        QString complemento = QStringLiteral("0");
        bool compras = false;
        QString proveedor;
        long long idReparto = 0;
        bool convertir = false;
        QString whrTareas;
        QString destino = QStringLiteral("FC");
        QString letra;
        AdoRecordset* cabecera = nullptr;
    };

    void copia(Copia& c)
    {
        // The grids are laid out only if they do not exist yet, and an empty destination falls
        // back to FC.
        if (!tareas)
            preparaGrillas(c.destino.isEmpty() ? QStringLiteral("FC") : c.destino);
        motor().AsignarDatosComprobante(c.tc, c.sucNroLetra, c.complemento, *tareas, *articulos, *otros, false,
                                        c.cabecera, c.compras, c.proveedor, &c.idReparto, c.convertir, c.whrTareas,
                                        c.destino, &c.letra);
    }

    // Filled rows of a grid (column 0 not blank).
    static int llenas(const MSFlexGrid& g)
    {
        int n = 0;
        for (int r = 1; r < g.Rows(); ++r)
            if (!g.TextMatrix(r, 0).trimmed().isEmpty())
                ++n;
        return n;
    }

    // The row of the articles grid holding a code (-1 when none).
    int filaDe(const QString& codigo) const
    {
        for (int r = 1; r < articulos->Rows(); ++r)
            if (articulos->TextMatrix(r, 0).compare(codigo, Qt::CaseInsensitive) == 0)
                return r;
        return -1;
    }

    // A line of a sales voucher; `extra` sets more columns ("COL = value, …").
    void lineaVenta(const QString& tc, const QString& id, int secuencia, const QString& articulo, const QString& cantidad,
                    const QString& extra = QString())
    {
        // TC is padded to 4 characters and the article to 25. IMPORTE is 121 on a base of 100 at
        // 21%, so a quantity of 3 gives a TOTAL of 363. Because ASSERT_TRUE only returns from this
        // helper, the calling test keeps running after a failed insert.
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, "
                                           "IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, CANTIDAD, CANTIDADUD, "
                                           "IMPORTE, IMPORTE_S_IVA, TOTAL, TOTALFINAL, ALICIVA) VALUES ('%1', '%2', 0, "
                                           "%3, '%4', 'Artículo %4', 'UN  ', 'UN  ', %5, %5, 121, 100, 121 * %5, "
                                           "121 * %5, 21)")
                                .arg(tc.leftJustified(4, QLatin1Char(' ')), id, QString::number(secuencia),
                                     articulo.leftJustified(25, QLatin1Char(' ')), cantidad)));
        if (!extra.isEmpty()) {
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET %1 WHERE TC = '%2' AND IDCOMPROBANTE = "
                                               "'%3' AND SECUENCIA = %4")
                                    .arg(extra, tc, id, QString::number(secuencia))));
        }
    }

    void cabeceraVenta(const QString& tc, const QString& id, const QString& idReparto = QStringLiteral("0"),
                       const QString& extra = QString())
    {
        // A null idReparto is written as SQL NULL, and any other value is quoted, so the default
        // "0" is stored as '0'.
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IdReparto, "
                                           "CondicionIva, Cotizacion) VALUES ('%1', '%2', 0, 'CLI002', %3, 1, 1)")
                                .arg(tc.leftJustified(4, QLatin1Char(' ')), id,
                                     idReparto.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + idReparto + QLatin1Char('\''))));
        if (!extra.isEmpty()) {
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MV_CPTE SET %1 WHERE TC = '%2' AND IDCOMPROBANTE = '%3'")
                                    .arg(extra, tc, id)));
        }
    }

    // The pointer stays empty until motor() is first called.
    std::unique_ptr<ClsCmnCptes> mMotor;
    // The grids stay null until preparaGrillas runs.
    std::unique_ptr<MSFlexGrid> tareas;
    std::unique_ptr<MSFlexGrid> articulos;
    std::unique_ptr<MSFlexGrid> otros;
    std::unique_ptr<MSFlexGrid> totales;
    QLineEdit editor1, editor2, editor3;
};
