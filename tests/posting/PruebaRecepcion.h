/*
 * Builds an in-process reception setup on the demo database, with no window and no child
 * processes. SetUp installs a scripted operator and test dialogs, sets the globals, and wires
 * plain widgets into `ctx`. It also fills the header with report 0001-00000002-X, dated
 * 14/12/2026, in deposit 1. TearDown undoes this in roughly reverse order. The dialog classes
 * below record what the code under test asked and answer from values the test sets beforehand. The
 * helpers let a test add orders to `LvwOC` and find rows in the detail (`g1`) and consolidated
 * (`g2`) grids.
 */
#pragma once
// Fixture of the receiving-report tests: the demo database with the main
// connection open on it and its triggers, a scripted operator, and a
// reception context with its own grids, header boxes, order list and labels
// (no window). Helpers tick orders, type quantities and read the tables.
#include "../common/BaseDePrueba.h"

#include "data/DB_Dll.h"
#include "engine/ClsCmnCptes.h"
#include "engine/DialogosMotor.h"
#include "platform/AdoConnection.h"
#include "platform/CajaTexto.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/OperadorGuionado.h"
#include "posting/ContextoRecepcion.h"
#include "posting/DialogosLinea.h"
#include "posting/GrillasDetalle.h"
#include "startup/ModGlobal.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <memory>

// The lot and serial dialog answered by the test (nullptr answer: cancel).
class LotesDePrueba : public DialogoCargaLotesySeries {
public:
    // Set by the test; `Muestra` hands it the dialog so the test can fill or leave it. When unset,
    // `Muestra` does nothing.
    std::function<void(LotesDePrueba&)> alMostrar;
    void Muestra() override
    {
        if (alMostrar)
            alMostrar(*this);
    }
};

class MotorDePrueba : public DialogosMotor {
public:
    std::function<void(LotesDePrueba&)> alMostrar;
    // Counts every `CargaLotesySeries` call, so a test can assert that the lot dialog was never
    // opened.
    int abiertos = 0;
    std::unique_ptr<DialogoCargaLotesySeries> CargaLotesySeries() override
    {
        ++abiertos;
        auto d = std::make_unique<LotesDePrueba>();
        // Each new dialog copies the callback as it stands now, so changing `alMostrar` later does
        // not reach a dialog already made.
        d->alMostrar = alMostrar;
        return d;
    }
};

// The expiry and size dialogs answered by the test.
class LineaDePrueba : public DialogosLinea {
public:
    QStringList vencimientos;   // answers in order ("" cancels)
    QStringList vistos;         // dates shown
    QStringList articulos;      // articles named
    // Number of `Talles` calls.
    int talles = 0;
    QStringList articulosTalles;   // articles the size dialog named
    QString talleRespuesta;
    QString cantidadesRespuesta = QStringLiteral("0");
    QString Vencimiento(const QString& Despacho, const QString& Articulo) override
    {
        vistos << Despacho;
        articulos << Articulo;
        // Answers are consumed from the front; once the list is empty, every further call gets an
        // empty string.
        return vencimientos.isEmpty() ? QString() : vencimientos.takeFirst();
    }
    void Talles(QString& TalleColorSexo, QString& Cantidades, double, const QString&, bool,
                const QString& Articulo) override
    {
        ++talles;
        articulosTalles << Articulo;
        // Both out-parameters are overwritten with the preset answers on every call; `Cantidades`
        // is "0" unless the test changes it.
        TalleColorSexo = talleRespuesta;
        Cantidades = cantidadesRespuesta;
    }
};

class PruebaRecepcion : public BaseDePruebaDemo {
protected:
    void SetUp() override
    {
        BaseDePruebaDemo::SetUp();
        // A fatal failure in the base setup stops here, before the connection, globals or dialogs
        // are touched.
        esSuPropiaEntrada();
        if (HasFatalFailure())
            return;
        // `mInstalado` keeps the scripted operator installed for the whole test. `op` only borrows
        // it and is cleared in TearDown before the holder is reset.
        mInstalado = std::make_unique<OperadorGuionado::Instalado>();
        op = mInstalado->get();
        conectaBasePrincipal();
        // Of these globals, TearDown clears only `gUNegocio`; the others stay set after the test.
        ModGlobal::gUNegocio = QStringLiteral("CEN ");
        ModGlobal::gUsuarioLogeado = QStringLiteral("SUPERVISOR");
        ModGlobal::gCaja = QStringLiteral("1");
        ModGlobal::gPeriodo = 2026;
        ModGlobal::gUnidadDeMedidaKG = QStringLiteral("KG");
        ModGlobal::gTopDefault = QStringLiteral("1000");
        ModGlobal::gCamposSQL.clear();

        auto motor = std::make_unique<MotorDePrueba>();
        // `lotes` and `dialogos` point into objects whose ownership moved to the installed
        // singletons. They stay valid until TearDown installs nullptr.
        lotes = motor.get();
        DialogosMotor::instala(std::move(motor));
        auto linea = std::make_unique<LineaDePrueba>();
        dialogos = linea.get();
        DialogosLinea::instala(std::move(linea));

        g1.setObjectName(QStringLiteral("MSFlexGrid1"));
        g2.setObjectName(QStringLiteral("MSFlexGrid2"));
        txtEdit1.setObjectName(QStringLiteral("txtEdit1"));
        txtEdit2.setObjectName(QStringLiteral("txtEdit2"));
        // Hidden until a cell is edited, as the window lays them out.
        txtEdit1.hide();
        txtEdit2.hide();
        // The arrays pair by index: box 4 gets DataField `IdDeposito` and tag `V_TA_Deposito`.
        // Both must keep nine entries to match the loop bounds.
        const char* campos[] = {"Cuenta", "NUMERO", "LETRA", "FECHA", "IdDeposito", "SUCURSAL", "SUC", "NRO", "LTR"};
        const char* tags[] = {"vt_proveedores", "", "", "Fecha", "V_TA_Deposito", "", "OC", "OC", "OC"};
        for (int i = 0; i < 9; ++i) {
            auto* caja = new CajaTexto(&padre);
            caja->setObjectName(QStringLiteral("TxtFields"));
            caja->setIndex(i);
            caja->setDataField(QString::fromLatin1(campos[i]));
            caja->setTag(QString::fromLatin1(tags[i]));
            ctx.TxtFields << caja;
        }
        // Nine columns, so sub-item 8, which `orden()` writes, exists.
        for (int i = 0; i < 9; ++i)
            LvwOC.ColumnHeadersAdd(QStringLiteral("c%1").arg(i));
        ctx.MSFlexGrid1 = &g1;
        ctx.MSFlexGrid2 = &g2;
        ctx.MsFlexGridStock = &stock;
        ctx.txtEditStock = &txtEditStock;
        ctx.txtEdit1 = &txtEdit1;
        ctx.txtEdit2 = &txtEdit2;
        ctx.LvwOC = &LvwOC;
        ctx.lblProv = &lblProv;
        ctx.LblDescDeposito = &LblDescDeposito;
        ctx.LblMsj = &LblMsj;
        // The engine is created on first use and the same instance is returned afterwards;
        // TearDown resets it.
        ctx.mCmnCptes = [this]() -> ClsCmnCptes& {
            if (!mMotor)
                mMotor = std::make_unique<ClsCmnCptes>();
            return *mMotor;
        };
        *ctx.mMotivoStock = QStringLiteral("IOC");
        // Printing is replaced by counting into `impresiones`.
        ctx.ImprimeReporte = [this] { ++impresiones; };
        ctx.AsignaNumeracion = [this] { asignaNumeracion(); };
        header(QStringLiteral("SUCURSAL"), QStringLiteral("0001"));
        header(QStringLiteral("NUMERO"), QStringLiteral("00000002"));
        header(QStringLiteral("LETRA"), QStringLiteral("X"));
        header(QStringLiteral("FECHA"), QStringLiteral("14/12/2026"));
        header(QStringLiteral("IdDeposito"), QStringLiteral("1"));
    }

    void TearDown() override
    {
        // Dialogs and engine go before the connection is closed, and the operator goes last, since
        // code run during teardown may still show messages.
        DialogosMotor::instala(nullptr);
        DialogosLinea::instala(nullptr);
        mMotor.reset();
        desconectaBasePrincipal();
        ModGlobal::gUNegocio.clear();
        op = nullptr;
        mInstalado.reset();
        BaseDePruebaDemo::TearDown();
    }

    void header(const QString& campo, const QString& texto) { ctx.setTexto(campo, texto); }

    // The next free number of the IR book into the header (as the window's AsignaNumeracion).
    void asignaNumeracion()
    {
        // The next number follows the highest stored IR number: a maximum of 7 writes "00000008".
        // With no IR rows, MAX is NULL, `toInt` gives 0, and the header gets "00000001".
        const int n = valor(QStringLiteral("SELECT MAX(CAST(substr(IdComprobante, 5, 8) AS INTEGER)) FROM V_MV_STOCK "
                                           "WHERE rtrim(TC) = 'IR'"))
                          .toInt();
        header(QStringLiteral("NUMERO"), QStringLiteral("%1").arg(n + 1, 8, 10, QLatin1Char('0')));
        ++asignaciones;
    }

    // Adds an order to the list, ticked or not.
    void orden(const QString& id, bool marcada = true, const QString& concepto = QString())
    {
        // Sub-item 2 holds the order id and sub-item 8 the concept.
        ListItem* it = LvwOC.ListItemsAdd(QString(), QStringLiteral("OC"));
        it->setSubItems(2, id);
        it->setSubItems(8, concepto);
        it->setChecked(marcada);
    }

    // The first row of the detail grid holding the code (after the row `desde`).
    int fila(const QString& codigo, int desde = 0) const
    {
        // The search starts after `desde`, so passing a row already found returns the next row of
        // the same code. Row 0 is the header, and the result is -1 when there is no match.
        for (int r = desde + 1; r < g1.Rows(); ++r)
            if (g1.TextMatrix(r, GrillasDetalle::cCodigo).compare(codigo, Qt::CaseInsensitive) == 0)
                return r;
        return -1;
    }
    // Same search on the consolidated grid, using its own code column, from the first data row.
    int filaConsolidada(const QString& codigo) const
    {
        for (int r = 1; r < g2.Rows(); ++r)
            if (g2.TextMatrix(r, GrillasDetalle::kCodigo).compare(codigo, Qt::CaseInsensitive) == 0)
                return r;
        return -1;
    }

    // `padre` owns the nine header boxes made with `new` in SetUp and parents
    // `txtEdit1`/`txtEdit2`. Declared first, it is destroyed after them.
    QWidget padre;
    ContextoRecepcion ctx;
    MSFlexGrid g1;
    MSFlexGrid g2;
    MSFlexGrid stock;
    QLineEdit txtEditStock;
    CajaTexto txtEdit1{&padre};
    CajaTexto txtEdit2{&padre};
    ListView LvwOC;
    QLabel lblProv;
    QLabel LblDescDeposito;
    QLabel LblMsj;
    OperadorGuionado* op = nullptr;
    MotorDePrueba* lotes = nullptr;
    LineaDePrueba* dialogos = nullptr;
    int impresiones = 0;
    int asignaciones = 0;
    std::unique_ptr<ClsCmnCptes> mMotor;

private:
    std::unique_ptr<OperadorGuionado::Instalado> mInstalado;
};
