/*
 * Each test gets its engine lazily through motor(), so settings written with configura before the
 * first call are what that instance reads, and nuevoMotor makes the next call read them again. A
 * posting goes preparaGrilla, then linea per line, then postea, which hands every Posteo member to
 * ActualizaStock by reference so the script and error flag come back in it. Generated scripts are
 * run by ejecutaLote inside one transaction. SetUp installs the scripted operator before
 * connecting, and TearDown undoes both in reverse, clearing gUNegocio and gCaja.
 */
#pragma once
// Fixture of the voucher-engine tests: a fresh database with the program's
// main connection open on it, a scripted operator, the globals the posting
// reads, and writers of kinds, articles, settings and stock-grid lines.
#include "../common/BaseDePrueba.h"

#include "data/DB_Dll.h"
#include "engine/ClsCmnCptes.h"
#include "platform/AdoConnection.h"
#include "platform/MSFlexGrid.h"
#include "platform/OperadorGuionado.h"
#include "startup/ModGlobal.h"

#include <QMap>
#include <QString>
#include <memory>

class PruebaMotor : public BaseDePrueba {
protected:
    // A fatal failure in the base setup stops here, before the operator or the connection exist.
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        esSuPropiaEntrada();
        if (HasFatalFailure())
            return;
        // op points into the Instalado object, which owns the scripted operator for the whole
        // test.
        mInstalado = std::make_unique<OperadorGuionado::Instalado>();
        op = mInstalado->get();
        conectaBasePrincipal();
        // The globals the posting reads get fixed values, and gCamposSQL starts empty.
        ModGlobal::gUNegocio = QStringLiteral("   1");
        ModGlobal::gUsuarioLogeado = QStringLiteral("OPERADOR");
        ModGlobal::gCaja = QStringLiteral("1");
        ModGlobal::gPeriodo = 2026;
        ModGlobal::gCamposSQL.clear();
        // The kinds the reception posts.
        tipo(QStringLiteral("IR"), QStringLiteral("STOCK"), QStringLiteral("E"));
        tipo(QStringLiteral("OC"), QStringLiteral("COMPRAS"), QString());
    }

    void TearDown() override
    {
        desconectaBasePrincipal();
        ModGlobal::gUNegocio.clear();
        ModGlobal::gCaja.clear();
        // op is cleared before the Instalado it points into is destroyed.
        op = nullptr;
        mInstalado.reset();
        BaseDePrueba::TearDown();
    }

    // Replaces any row for tc, so a test can redefine a kind mid-test; the code is padded to four,
    // a null es writes SQL NULL, and extra is a raw SET clause. Its ASSERTs return only from this
    // helper.
    void tipo(const QString& tc, const QString& sistema, const QString& es, const QString& extra = QString())
    {
        ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM V_TA_CPTE WHERE CODIGO = '%1'").arg(tc)));
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, SISTEMA, ES) VALUES ('%1', 1, "
                                           "'%2', %3)")
                                .arg(tc.leftJustified(4, QLatin1Char(' ')), sistema,
                                     es.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + es + QLatin1Char('\''))));
        if (!extra.isEmpty()) {
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET %1 WHERE CODIGO = '%2'").arg(extra, tc)));
        }
    }

    // The id is padded to 25 and its description becomes 'Artículo ' plus the id; costo goes in
    // unquoted, and a null account writes NULL.
    void articulo(const QString& id, const QString& costo = QStringLiteral("0"),
                  const QString& cuentaContable = QString(), const QString& cuentaProveedor = QString())
    {
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO, "
                                           "CUENTACONTABLEC, CUENTAPROVEEDOR) VALUES ('%1', 'Artículo %1', 'UN', %2, "
                                           "%3, %4)")
                                .arg(id.leftJustified(25, QLatin1Char(' ')), costo,
                                     cuentaContable.isNull() ? QStringLiteral("NULL")
                                                             : QLatin1Char('\'') + cuentaContable + QLatin1Char('\''),
                                     cuentaProveedor.isNull() ? QStringLiteral("NULL")
                                                              : QLatin1Char('\'') + cuentaProveedor + QLatin1Char('\''))));
    }

    // Article P1 (cost 40), made with 2 of input I1 (cost 7) entered in
    // `unidad`, and the book of the production voucher PE that discharges it.
    void produccion(const QString& unidad = QStringLiteral("UN"))
    {
        // The extra SET clause gives PE its book columns, with X_ULTIMO_NRO starting at 1.
        tipo(QStringLiteral("PE"), QStringLiteral("STOCK"), QString(),
             QStringLiteral("LETRAS = 'X', X_SUC_DEFAULT = 1, X_NRO_DESDE = 1, X_NRO_HASTA = 99999999, "
                            "X_ULTIMO_NRO = 1"));
        articulo(QStringLiteral("P1"), QStringLiteral("40"));
        articulo(QStringLiteral("I1"), QStringLiteral("7"));
        // The recipe row: 2 of I1 per P1, with the unit padded to four as stored codes are.
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, "
                                           "Cantidad) VALUES ('%1', 'I1', '%2', 2)")
                                .arg(QStringLiteral("P1").leftJustified(25), unidad.leftJustified(4))));
    }

    // Lays the grid out as the reception does before it copies the lines.
    void preparaGrilla(MSFlexGrid& g, const QString& tc = QStringLiteral("IR"))
    {
        // Only the second grid slot is supplied; the others stay null.
        motor().InicializaGrids(nullptr, &g, nullptr, nullptr, nullptr, nullptr, nullptr, tc);
    }

    // Writes a line into the grid's last row and adds an empty row, as the
    // reception's copy does. `celdas` overrides or adds columns.
    void linea(MSFlexGrid& g, const QString& codigo, const QString& cantidad, const QMap<int, QString>& celdas = {})
    {
        // Fills the current last row, which is empty, then grows the grid so a fresh empty row
        // stays at the end.
        const int f = g.Rows() - 1;
        // Defaults for every column the run reads for a line: the quantity goes to columns 7 and
        // 74, and column 38 defaults to cost 50, which tests set to 0 to force article reads.
        QMap<int, QString> v{{0, codigo},   {1, QStringLiteral("Artículo ") + codigo},
                             {5, QStringLiteral("UN")}, {7, cantidad},
                             {46, QStringLiteral("0")}, {61, QStringLiteral("0")},
                             {14, QStringLiteral("100")}, {40, QStringLiteral("0")},
                             {17, QStringLiteral("80")}, {38, QStringLiteral("50")},
                             {68, QStringLiteral("0")}, {76, QStringLiteral("0")},
                             {41, QStringLiteral("UN")}, {74, cantidad}};
        // Overrides replace defaults before any cell is written.
        for (auto it = celdas.cbegin(); it != celdas.cend(); ++it)
            v[it.key()] = it.value();
        for (auto it = v.cbegin(); it != v.cend(); ++it)
            g.setTextMatrix(f, it.key(), it.value());
        g.setRows(g.Rows() + 1);
    }

    // The reception's call: one order posted into a script.
    struct Posteo {
        // The defaults describe an IR reception of voucher 000100000123R, complement 1, from order
        // OC 000100000045X, in generate mode.
        QString tc = QStringLiteral("IR");
        QString sucNroLetra = QStringLiteral("000100000123R");
        QString complemento = QStringLiteral("1");
        QString fecha = QStringLiteral("14/12/2026");
        QString deposito = QStringLiteral("1");
        QString destino;
        QString motivo = QStringLiteral("1");
        QString tcOrigen = QStringLiteral("OC");
        QString origen = QStringLiteral("000100000045X");
        bool transferencia = false;
        QString cuenta = QStringLiteral("PROV01");
        // true returns the statements in sql without writing; false executes them.
        bool genera = true;
        // Outputs: the generated script and the error flag, both written by ActualizaStock.
        QString sql;
        bool hayError = false;
        // The text Null, not an empty string.
        QString tecnico = QStringLiteral("Null");
        QString loteFijo;
        QString aduana;
        QString loteOrigen;
        int signoRemota = 0;
        bool cartel = false;
        QString vendedor;
        float secuenciaFija = 0;
        QString moneda = QStringLiteral("   1");
        Moneda cotizacion = Moneda(1);
    };

    void postea(MSFlexGrid& g, Posteo& p)
    {
        // Members go by reference in the engine's argument order, so the outputs land back in p.
        motor().ActualizaStock(g, p.tc, p.sucNroLetra, p.complemento, p.fecha, p.deposito, p.destino, p.motivo,
                               p.tcOrigen, p.origen, p.transferencia, p.cuenta, p.genera, p.sql, p.hayError,
                               p.tecnico, p.loteFijo, p.aduana, p.loteOrigen, p.signoRemota, p.cartel, p.vendedor,
                               p.secuenciaFija, p.moneda, p.cotizacion);
    }

    // Posts one line of `cantidad` made of `base` with `celdas` over it
    // (SignoRemota `signo`); the posting's arguments and script.
    Posteo posteaLinea(const QMap<int, QString>& base, const QMap<int, QString>& celdas, const QString& cantidad,
                       int signo, const QString& loteFijo = QString())
    {
        MSFlexGrid g;
        preparaGrilla(g);
        // celdas win over base, and linea's own defaults lie under both.
        QMap<int, QString> todas = base;
        for (auto it = celdas.cbegin(); it != celdas.cend(); ++it)
            todas[it.key()] = it.value();
        linea(g, QStringLiteral("A1"), cantidad, todas);
        Posteo p;
        p.signoRemota = signo;
        p.loteFijo = loteFijo;
        postea(g, p);
        return p;
    }

    // Runs a script through the data class in one transaction; true when it committed.
    bool ejecutaLote(const QString& script)
    {
        DB_Dll& db = ModGlobal::gDB();
        // Prefixing BEGIN TRANSACTION makes the data class run the whole script as one
        // transaction.
        QString lote = QStringLiteral("BEGIN TRANSACTION") + script;
        long long n = 0;
        // Errors are cleared first so only this batch's failures are counted.
        db.gCnn.Errors().Clear();
        db.EjecutaConsultaSQL(lote, n);
        // On any error the first description is kept for assertion messages and the transaction is
        // rolled back.
        if (db.gCnn.Errors().Count() > 0) {
            mErrorLote = db.gCnn.Errors().Item(0).Description;
            QString deshace = QStringLiteral("ROLLBACK TRANSACTION");
            db.EjecutaConsultaSQL(deshace, n);
            return false;
        }
        QString confirma = QStringLiteral("COMMIT TRANSACTION");
        db.EjecutaConsultaSQL(confirma, n);
        // A failing commit also gives false.
        return db.gCnn.Errors().Count() == 0;
    }

    // The engine instance, created on first use (after the settings are written).
    ClsCmnCptes& motor()
    {
        // Created lazily because the constructor reads the settings, which must therefore be
        // written before the first call.
        if (!mMotor)
            mMotor = std::make_unique<ClsCmnCptes>();
        return *mMotor;
    }
    // The next motor() call builds a new instance that reads the settings again.
    void nuevoMotor() { mMotor.reset(); }

    QString texto(const QString& sql) { return valor(sql).toString(); }

    std::unique_ptr<OperadorGuionado::Instalado> mInstalado;
    OperadorGuionado* op = nullptr;
    std::unique_ptr<ClsCmnCptes> mMotor;
    // First error description of the last failed ejecutaLote.
    QString mErrorLote;
};
