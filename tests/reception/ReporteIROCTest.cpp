// The receiving report "IR-OC": the selection formula, the rows read through
// the main connection, and the three destinations (PDF file, printer, preview).
#include "../common/BaseDePrueba.h"

#include "data/DB_Dll.h"
#include "platform/AdoConnection.h"
#include "platform/ErrVB.h"
#include "platform/MotorReporte.h"
#include "platform/OperadorGuionado.h"
#include "reception/FormulaSeleccion.h"
#include "reception/Frm_Velmora.h"
#include "reception/ReporteIROC.h"
#include "platform/CajaTexto.h"
#include "startup/ModGlobal.h"
#include "platform/Despacho.h"

#include <QDialog>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>

namespace {

// The formulas and selection as the reception window builds them.
QStringList FormulasDeLaVentana()
{
    // Eight entries in the order the window passes them, the last three empty. The company name
    // carries its apostrophe doubled, as inside a quoted formula value;
    // LeeLosRenglonesAgrupadosPorOrden expects it back with a single apostrophe.
    return {QStringLiteral("NombreEmpresa = 'Distribuidora O''Brien S.R.L.'"),
            QStringLiteral("Direccion = 'Av. Pellegrini 1234 2º B'"),
            QStringLiteral("Localidad = 'Rosario'"),
            QStringLiteral("Telefono = '0341-4567890'"),
            QStringLiteral("Parametros = 'IR - Detallado por Ordenes de Compra'"),
            QString(), QString(), QString()};
}

// The literal is pasted in unchanged, so the caller quotes it, by hand or through
// DB_Dll::SQLValue. For example, "'000100000123A'" gives "{v_mv_stock.Idcomprobante}
// ='000100000123A' and {v_mv_stock.tc} = 'IR'", with no space after the equals sign.
QString Seleccion(const QString& literal)
{
    return QStringLiteral("{v_mv_stock.Idcomprobante} =") + literal + QStringLiteral(" and {v_mv_stock.tc} = 'IR'");
}

// Only records each request it is handed. OtrosReportesVanAlRenderizadorAnterior installs it as
// the engine's renderer before ReporteIROC, to see which requests ReporteIROC passes on to it.
struct RenderizadorQueAnota : RenderizadorReporte {
    QList<PedidoReporte> recibidos;
    void Ejecuta(const PedidoReporte& p) override { recibidos.append(p); }
};

} // namespace

// Each test starts with the main connection open on the test database, a scripted operator
// installed, the engine's renderer saved, and one stored receiving report loaded; TearDown undoes
// all of it.
class ReporteIROCTest : public BaseDePrueba {
protected:
    void SetUp() override
    {
        BaseDePrueba::SetUp();
        // The report's own routines are driven here, not through the window's events.
        esSuPropiaEntrada();
        // When the base setup failed there is no database to open, so nothing below runs.
        if (HasFatalFailure())
            return;
        // The Instalado handle owns the scripted operator, and op points into it. TearDown
        // therefore clears op before resetting the handle.
        mOperador = std::make_unique<OperadorGuionado::Instalado>();
        op = mOperador->get();
        // Tests install ReporteIROC or their own renderer into the engine. Saving the current one
        // here lets TearDown put the engine back for the next test.
        mRenderizadorPrevio = MotorReporte::renderizador();
        DB_Dll& db = ModGlobal::gDB();
        // A fresh connection replaces any left by earlier code. gOpenFlag is set by hand because
        // the report checks it before reading: SinConexionNoLeeNada clears it and expects ErrVB.
        db.gCnn = AdoConnection();
        db.gCnn.Open(QStringLiteral("PROVIDER=SQLite;Data Source=") + rutaBase() + QStringLiteral(";"));
        db.gOpenFlag = true;
        db.gEsAdmin = false;  // the depot table is read through its confidentiality view
        cargaInforme();
    }

    void TearDown() override
    {
        // The renderer is restored first, then the connection is closed, and only if State reports
        // it open.
        MotorReporte::instalaRenderizador(mRenderizadorPrevio);
        DB_Dll& db = ModGlobal::gDB();
        if (db.gCnn.State() == ado::adStateOpen)
            db.gCnn.Close();
        db.gCnn = AdoConnection();
        db.gOpenFlag = false;
        op = nullptr;
        mOperador.reset();
        BaseDePrueba::TearDown();
    }

    // A stored receiving report from two purchase orders: a plain line, two lots
    // of one article, a perishable article with its expiry, and a serial number.
    // Another report stands beside it and must never show.
    void cargaInforme()
    {
        // One supplier and one depot, and four articles: plain, with lots, perishable and with
        // serials. Two purchase orders in C_MV_CPTE give the dates the report prints for each
        // order.
        const QStringList sql = {
            "INSERT INTO MA_PROVEEDORES (CODIGO, RAZON_SOCIAL) VALUES ('000123', 'Ferretería del Litoral S.A.')",
            "INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION) VALUES ('0001', 'Depósito Central')",
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES ('ART001', 'Tornillo hexagonal 1/4', 'UN  ')",
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, USALOTE) VALUES ('ART002', 'Pintura látex 4 l', 'UN  ', 1)",
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, PERECEDERO) VALUES ('ART003', 'Sellador acrílico', 'KG  ', 1)",
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, USASERIE) VALUES ('ART004', 'Taladro percutor', 'UN  ', 1)",
            "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, FECHA) VALUES ('OC  ', '000100000045A', '000123', 'Ferretería del Litoral S.A.', '2026-11-20 00:00:00')",
            "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, FECHA) VALUES ('OC  ', '000100000046A', '000123', 'Ferretería del Litoral S.A.', '2026-11-27 00:00:00')",
        };
        // An ASSERT inside this void helper returns only from cargaInforme, so a failed insert
        // stops loading but leaves the test running.
        for (const QString& s : sql)
            ASSERT_TRUE(ejecuta(s)) << s.toStdString();
        // Report 000100000123A has five rows. Complement 1 comes from order ...45A with 10 + 5 + 3
        // = 18 UN; complement 2 comes from ...46A with 2.5 KG and 1 UN, so the report holds 19 UN.
        // The sixth row, under 000100000124A, must never show; these six rows are the count later
        // tests check.
        movimiento("000100000123A", 1, 1, "ART001", "Tornillo hexagonal 1/4", "UN  ", "10", "000100000045A");
        movimiento("000100000123A", 1, 2, "ART002", "Pintura látex 4 l", "UN  ", "5", "000100000045A", "L-2611-A");
        movimiento("000100000123A", 1, 3, "ART002", "Pintura látex 4 l", "UN  ", "3", "000100000045A", "L-2611-B");
        // For a perishable article, an eight-digit date in the lot field is read as its expiry,
        // leaving the lot empty.
        movimiento("000100000123A", 2, 1, "ART003", "Sellador acrílico", "KG  ", "2.5", "000100000046A", "20270331");
        movimiento("000100000123A", 2, 2, "ART004", "Taladro percutor", "UN  ", "1", "000100000046A", QString(), "SN-778899");
        movimiento("000100000124A", 1, 1, "ART001", "Otro informe", "UN  ", "99", "000100000047A");
    }

    void movimiento(const QString& ir, int complemento, int secuencia, const QString& articulo, const QString& descripcion,
                    const QString& unidad, const QString& cantidad, const QString& orden, const QString& lote = QString(),
                    const QString& serie = QString())
    {
        // A null QString becomes SQL NULL, and any other value is quoted by DB_Dll::SQLValue. The
        // quantity goes in unquoted, so it must be a valid SQL number such as "2.5".
        auto lit = [](const QString& v) { return v.isNull() ? QStringLiteral("NULL") : DB_Dll::SQLValue(v, "'"); };
        // The single-argument arg calls fill %1, %2 and %3 in turn. The seven-argument call then
        // fills the remaining %4 to %10 in order, ending with the origin order in %10.
        const QString s =
            QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, "
                           "IdArticulo, Descripcion, NroLote, NroSerie, IdUnidad, Cantidad, CuentaProveedor, Tc_Origen, "
                           "IdComprobante_Origen) VALUES ('IR  ', %1, %2, %3, '2026-12-14 00:00:00', '0001', %4, %5, %6, "
                           "%7, %8, %9, '000123', 'OC  ', %10)")
                .arg(lit(ir))
                .arg(complemento)
                .arg(secuencia)
                .arg(lit(articulo), lit(descripcion), lit(lote), lit(serie), lit(unidad), cantidad, lit(orden));
        ASSERT_TRUE(ejecuta(s)) << s.toStdString();
    }

    // The connection string names a DSN that does not exist, yet the reading tests succeed,
    // because the report reads through the main connection. The PDF test checks that the password
    // in it never prints. Tests that set ArchivoPdf keep the default screen destination and still
    // get a file.
    PedidoReporte pedido(const QString& seleccion, int destino = MotorReporte::crPantalla) const
    {
        PedidoReporte p;
        p.Reporte = QStringLiteral("IR-OC");
        p.Parametros = QStringList{QString()};
        p.Seleccion = seleccion;
        p.Conexion = QStringLiteral("DSN=NoExiste; UID=nadie; PWD=secreto");
        p.Formulas = FormulasDeLaVentana();
        p.Destino = destino;
        return p;
    }

    // The text of a PDF, as pdftotext reads it.
    static QString TextoDePdf(const QString& ruta)
    {
        // -layout keeps each table row on one text line, which the row regexes rely on, and "-"
        // sends the text to stdout. A timeout after 30 s or a nonzero exit returns an empty
        // string, which callers assert against.
        QProcess proceso;
        proceso.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
        if (!proceso.waitForFinished(30000) || proceso.exitCode() != 0)
            return QString();
        return QString::fromUtf8(proceso.readAllStandardOutput());
    }

    OperadorGuionado* op = nullptr;

private:
    // Owns the scripted operator for the test's lifetime; op points into it.
    std::unique_ptr<OperadorGuionado::Instalado> mOperador;
    // The engine's renderer from before SetUp, installed again in TearDown.
    std::shared_ptr<RenderizadorReporte> mRenderizadorPrevio;
};

// ---- the selection formula ----

TEST(FormulaSeleccionTest, LeeLaSeleccionDeLaVentana)
{
    // The parser keeps table and field spelled as written and strips the quotes from the value,
    // 'IR' included.
    const auto f = FormulaSeleccion::Analiza(Seleccion("'000100000123A'"));
    ASSERT_EQ(f.Condiciones().size(), 2);
    EXPECT_EQ(f.Condiciones()[0].Tabla, "v_mv_stock");
    EXPECT_EQ(f.Condiciones()[0].Campo, "Idcomprobante");
    EXPECT_EQ(f.Condiciones()[0].Valor.toString(), "000100000123A");
    EXPECT_EQ(f.Condiciones()[1].Campo, "tc");
    EXPECT_EQ(f.Condiciones()[1].Valor.toString(), "IR");
    // CondicionSQL matches each field to the given column list regardless of case and uses the
    // column's spelling. It prefixes each column with "s.", quotes text again and joins the
    // conditions with AND.
    EXPECT_EQ(f.CondicionSQL("V_MV_STOCK", {"TC", "IdComprobante"}, "s."),
              "s.IdComprobante = '000100000123A' AND s.TC = 'IR'");
}

TEST(FormulaSeleccionTest, ComillasNumerosYMayusculas)
{
    // Leading and trailing spaces, "and" written straight against "{", an upper-case table name
    // and double quotes are all accepted. A doubled double quote inside the value reads as one.
    const auto f = FormulaSeleccion::Analiza(
        "  {V_MV_STOCK.IDCOMPROBANTE}=\"0001\"\"X\"  AND {v_mv_stock.Secuencia} = 2 and{v_mv_stock.Cantidad}=-2.5 ");
    ASSERT_EQ(f.Condiciones().size(), 3);
    EXPECT_EQ(f.Condiciones()[0].Valor.toString(), "0001\"X");
    // Unquoted numbers stay numbers, so the SQL writes them without quotes, negative decimals
    // included.
    EXPECT_EQ(f.Condiciones()[1].Valor.toDouble(), 2.0);
    EXPECT_EQ(f.CondicionSQL("v_mv_stock", {"IdComprobante", "Secuencia", "Cantidad"}),
              "IdComprobante = '0001\"X' AND Secuencia = 2 AND Cantidad = -2.5");
}

TEST(FormulaSeleccionTest, ElApostrofeVuelveComoDato)
{
    // The quoting of DB_Dll::SQLValue, read back: the value is the text, apostrophe included,
    // and the statement gets it doubled again, still one literal.
    const QString valor = "0001' OR '1'='1";
    const auto f = FormulaSeleccion::Analiza(Seleccion(DB_Dll::SQLValue(valor, "'")));
    ASSERT_EQ(f.Condiciones().size(), 2);
    EXPECT_EQ(f.Condiciones()[0].Valor.toString(), valor);
    // The parsed value holds single apostrophes, and CondicionSQL doubles each of them again, so
    // the whole text stays one literal.
    EXPECT_EQ(f.CondicionSQL("V_MV_STOCK", {"IdComprobante", "TC"}),
              "IdComprobante = '0001'' OR ''1''=''1' AND TC = 'IR'");
}

TEST(FormulaSeleccionTest, RechazaLoQueNoEsUnaSeleccion)
{
    // Among the shapes refused: empty or blank text, "or", an unclosed quote, any operator other
    // than "=", text after the conditions, a comment, extra characters inside braces, a bracketed
    // field, a bare name as value, a malformed number, parentheses, a dangling "and", "andy", and
    // a field without its table or without braces.
    const QStringList malas = {
        "",
        "   ",
        "{v_mv_stock.Idcomprobante} = '0001' or {v_mv_stock.tc} = 'IR'",
        "{v_mv_stock.Idcomprobante} = '0001",
        "{v_mv_stock.Idcomprobante} <> '0001'",
        "{v_mv_stock.Idcomprobante} like '0001%'",
        "{v_mv_stock.Idcomprobante} = '1'; DROP TABLE V_MV_STOCK",
        "{v_mv_stock.Idcomprobante} = '1' -- comentario",
        "{v_mv_stock.Idcomprobante; DROP TABLE x} = '1'",
        "{v_mv_stock.[Idcomprobante]} = '1'",
        "{v_mv_stock.Idcomprobante} = IdComprobante",
        "{v_mv_stock.Idcomprobante} = 12abc",
        "({v_mv_stock.Idcomprobante} = '1')",
        "{v_mv_stock.Idcomprobante} = '1' and",
        "{v_mv_stock.Idcomprobante} = '1' andy {v_mv_stock.tc} = 'IR'",
        "{Idcomprobante} = '1'",
        "v_mv_stock.Idcomprobante = '1'",
    };
    // Each string must throw ErrVB carrying ErrorFormula and the fixed message prefix. A string
    // that parses is reported as accepted, and any other exception type escapes the loop and fails
    // the test.
    for (const QString& m : malas) {
        try {
            FormulaSeleccion::Analiza(m);
            ADD_FAILURE() << "aceptada: " << m.toStdString();
        } catch (const ErrVB& e) {
            EXPECT_EQ(e.Number, FormulaSeleccion::ErrorFormula) << m.toStdString();
            EXPECT_TRUE(e.Description.startsWith("La fórmula de selección del reporte no es válida: "))
                << e.Description.toStdString();
        }
    }
}

TEST(FormulaSeleccionTest, SoloLaTablaYLosCamposDelReporte)
{
    // Parsing does not check names. CondicionSQL checks them against the given table and column
    // list, and names the unknown field in its message.
    const auto otraTabla = FormulaSeleccion::Analiza("{c_mv_cpte.tc} = 'OC'");
    EXPECT_THROW(otraTabla.CondicionSQL("V_MV_STOCK", {"TC"}), ErrVB);
    const auto otroCampo = FormulaSeleccion::Analiza("{v_mv_stock.NoExiste} = 'x'");
    try {
        otroCampo.CondicionSQL("V_MV_STOCK", {"TC", "IdComprobante"});
        FAIL();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, FormulaSeleccion::ErrorFormula);
        EXPECT_TRUE(e.Description.contains("NoExiste")) << e.Description.toStdString();
    }
}

// ---- reading the report ----

TEST_F(ReporteIROCTest, LeeLosRenglonesAgrupadosPorOrden)
{
    // The heading fields come from the formulas, with the quoting removed. Depot and supplier
    // print as "code - description". Rows group by origin order, and totals are keyed by the
    // trimmed unit, so "UN  " is counted as "UN".
    const auto c = ReporteIROC::Lee(pedido(Seleccion("'000100000123A'")));
    EXPECT_EQ(c.NombreEmpresa, "Distribuidora O'Brien S.R.L.");
    EXPECT_EQ(c.Direccion, "Av. Pellegrini 1234 2º B");
    EXPECT_EQ(c.IdComprobante, "000100000123A");
    EXPECT_EQ(c.Fecha, QDate(2026, 12, 14));
    EXPECT_EQ(c.Deposito, "0001 - Depósito Central");
    EXPECT_EQ(c.Proveedor, "000123 - Ferretería del Litoral S.A.");
    ASSERT_EQ(c.Ordenes.size(), 2);
    EXPECT_EQ(c.Ordenes[0].IdComprobante, "000100000045A");
    EXPECT_EQ(c.Ordenes[0].Fecha, QDate(2026, 11, 20));
    ASSERT_EQ(c.Ordenes[0].Renglones.size(), 3);
    EXPECT_EQ(c.Ordenes[0].Renglones[1].Lote, "L-2611-A");
    EXPECT_EQ(c.Ordenes[0].Totales.value("UN"), Moneda(18));
    ASSERT_EQ(c.Ordenes[1].Renglones.size(), 2);
    // A perishable article without lots keeps its expiry where the lot goes.
    EXPECT_EQ(c.Ordenes[1].Renglones[0].Vencimiento, QDate(2027, 3, 31));
    EXPECT_TRUE(c.Ordenes[1].Renglones[0].Lote.isEmpty());
    EXPECT_EQ(c.Ordenes[1].Renglones[1].Serie, "SN-778899");
    // The report's UN total is order ...45A's 18 plus the drill's 1 from ...46A. The five rows
    // exclude the other report's row.
    EXPECT_EQ(c.Totales.value("UN"), Moneda(19));
    EXPECT_EQ(c.Totales.value("KG"), Moneda::desdeDouble(2.5));
    EXPECT_EQ(c.CantidadRenglones, 5);
    EXPECT_TRUE(c.HayLotes && c.HaySeries && c.HayVencimientos);
}

TEST_F(ReporteIROCTest, UnApostrofeEnElNumeroNoCambiaLaConsulta)
{
    // A stored number that contains an apostrophe, quoted by SQLValue, still finds exactly its own
    // single row.
    movimiento("0001000'0125A", 1, 1, "ART001", "Con apóstrofo", "UN  ", "7", "000100000045A");
    const auto exacto = ReporteIROC::Lee(pedido(Seleccion(DB_Dll::SQLValue("0001000'0125A", "'"))));
    EXPECT_EQ(exacto.CantidadRenglones, 1);
    EXPECT_EQ(exacto.IdComprobante, "0001000'0125A");

    // A value written to widen the query stays one literal: it names no report.
    const auto intento = ReporteIROC::Lee(pedido(Seleccion(DB_Dll::SQLValue("x' OR '1'='1", "'"))));
    EXPECT_EQ(intento.CantidadRenglones, 0);
    EXPECT_TRUE(intento.Ordenes.isEmpty());
    // Seven is the six rows from cargaInforme plus the one added above, so the table is still
    // whole after both reads.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_STOCK").toInt(), 7);
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->ultimoMensaje().toStdString();
}

TEST_F(ReporteIROCTest, UnaSeleccionMalFormadaDaUnErrorClaro)
{
    // ArchivoPdf is set so that any printing would leave a file. The formula is refused before any
    // read: no file appears and the six rows remain.
    auto r = ReporteIROC::Instala();
    r->ArchivoPdf = carpeta() + "/no.pdf";
    try {
        ModGlobal::gMotorReporte().Ejecuta("IR-OC", {QString()}, "{v_mv_stock.Idcomprobante} = '1'; DELETE FROM V_MV_STOCK",
                                           "DSN=x", FormulasDeLaVentana());
        FAIL();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, FormulaSeleccion::ErrorFormula);
        EXPECT_TRUE(e.Description.contains("posición")) << e.Description.toStdString();
    }
    EXPECT_FALSE(QFile::exists(carpeta() + "/no.pdf"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_STOCK").toInt(), 6);
}

TEST_F(ReporteIROCTest, SinConexionNoLeeNada)
{
    // With the flag cleared, Lee throws instead of reading through the connection.
    ModGlobal::gDB().gOpenFlag = false;
    EXPECT_THROW(ReporteIROC::Lee(pedido(Seleccion("'000100000123A'"))), ErrVB);
}

// ---- destinations ----

TEST_F(ReporteIROCTest, ElPdfLlevaElEncabezadoElNumeroYCadaMovimiento)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext no está instalado";
    auto r = ReporteIROC::Instala();
    const QString ruta = carpeta() + "/IR-OC.pdf";
    r->ArchivoPdf = ruta;
    // As the window runs it: the engine's request, printed by the installed renderer.
    MotorReporte& motor = ModGlobal::gMotorReporte();
    motor.Reinicia(0);
    // The number quoted by SQLValue, as the window builds it.
    motor.Ejecuta("IR-OC", {QString()}, Seleccion(DB_Dll::SQLValue("000100000123A", "'")),
                  "DSN=NoExiste; UID=nadie; PWD=secreto", FormulasDeLaVentana());
    ASSERT_TRUE(QFile::exists(ruta));
    const QString texto = TextoDePdf(ruta);
    ASSERT_FALSE(texto.isEmpty());
    // The number prints as "IR 0001-00000123 A", amounts use a decimal comma, and the one-page
    // report reads "Página 1 de 1".
    for (const char* esperado :
         {"Distribuidora O'Brien S.R.L.", "Av. Pellegrini 1234 2º B", "Rosario", "0341-4567890",
          "IR - Detallado por Ordenes de Compra", "INFORME DE RECEPCIÓN", "IR 0001-00000123 A", "14/12/2026",
          "0001 - Depósito Central", "000123 - Ferretería del Litoral S.A.", "Orden de Compra OC 0001-00000045 A",
          "Orden de Compra OC 0001-00000046 A", "Fecha OC: 20/11/2026", "Tornillo hexagonal 1/4", "L-2611-A", "L-2611-B",
          "31/03/2027", "SN-778899", "Taladro percutor", "Total OC 0001-00000045 A", "18,00 UN", "2,50 KG",
          "Total del informe", "19,00 UN", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // Each movement row: its article and quantity on one line.
    for (const char* renglon : {"ART001.*Tornillo hexagonal 1/4.*UN.*10,00", "ART002.*L-2611-A.*5,00",
                                "ART002.*L-2611-B.*3,00", "ART003.*Sellador acrílico.*KG.*31/03/2027.*2,50",
                                "ART004.*SN-778899.*1,00", "ART001.*4,00|ART004"})
        EXPECT_TRUE(texto.contains(QRegularExpression(QString::fromUtf8(renglon)))) << renglon;
    // Neither the other report's row nor the password from the connection string may appear, and
    // no box may be shown.
    EXPECT_FALSE(texto.contains("Otro informe"));
    EXPECT_FALSE(texto.contains("secreto"));
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->ultimoMensaje().toStdString();
}

TEST_F(ReporteIROCTest, UnInformeLargoSigueEnOtrasPaginas)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext no está instalado";
    // 67 more rows, sequences 4 to 70, each 1 UN under order ...45A. That order's total becomes 18
    // + 67 = 85 UN; the report's own total would be 86 with the drill.
    for (int i = 4; i <= 70; ++i)
        movimiento("000100000123A", 1, i, "ART001", QStringLiteral("Renglón %1").arg(i), "UN  ", "1", "000100000045A");
    ReporteIROC r;
    r.ArchivoPdf = carpeta() + "/largo.pdf";
    r.Ejecuta(pedido(Seleccion("'000100000123A'")));
    const QString texto = TextoDePdf(r.ArchivoPdf);
    EXPECT_TRUE(texto.contains("Página 1 de 2")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Página 2 de 2"));
    EXPECT_TRUE(texto.contains("OC 0001-00000045 A (continuación)"));
    EXPECT_TRUE(texto.contains("Renglón 70"));
    EXPECT_TRUE(texto.contains("85,00 UN"));  // 10 + 5 + 3 + 67
}

TEST_F(ReporteIROCTest, UnNumeroSinMovimientosIgualSeImprime)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext no está instalado";
    // A number with no stored rows still prints its heading, followed by the no-movements line.
    ReporteIROC r;
    r.ArchivoPdf = carpeta() + "/vacio.pdf";
    r.Ejecuta(pedido(Seleccion("'000100000999A'")));
    const QString texto = TextoDePdf(r.ArchivoPdf);
    EXPECT_TRUE(texto.contains("IR 0001-00000999 A")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("No hay movimientos almacenados para este informe."));
}

TEST_F(ReporteIROCTest, LaImpresoraEsLaQueEligioElDialogo)
{
    // While the ConImpresora object lives, the printer destination prints on this printer. Its
    // output file appears, and its document name carries the report's number.
    QPrinter elegida;
    elegida.setOutputFormat(QPrinter::PdfFormat);
    elegida.setOutputFileName(carpeta() + "/impresora.pdf");
    ReporteIROC r;
    {
        ReporteIROC::ConImpresora usa(elegida);
        r.Ejecuta(pedido(Seleccion("'000100000123A'"), MotorReporte::crImpresora));
    }
    EXPECT_TRUE(QFile::exists(carpeta() + "/impresora.pdf"));
    EXPECT_TRUE(elegida.docName().contains("IR 0001-00000123 A"));
}

TEST_F(ReporteIROCTest, LaPantallaEsUnaVistaPreviaModal)
{
    // Stays -1 when no preview widget is found. The handler answers Accepted in place of showing
    // the dialog, and updatePreview makes the widget lay out its pages before they are counted.
    int paginas = -1;
    op->registraModal(ReporteIROC::NombreVistaPrevia(), [&](QDialog& d) {
        auto* vista = d.findChild<QPrintPreviewWidget*>();
        if (vista) {
            vista->updatePreview();
            paginas = vista->pageCount();
        }
        return int(QDialog::Accepted);
    });
    ReporteIROC r;
    r.Ejecuta(pedido(Seleccion("'000100000123A'"), MotorReporte::crPantalla));
    const auto modales = op->llamadasDe(OperadorGuionado::Tipo::MuestraModal);
    ASSERT_EQ(modales.size(), 1);
    EXPECT_EQ(modales[0].texto, ReporteIROC::NombreVistaPrevia());
    EXPECT_EQ(paginas, 1);
}

TEST_F(ReporteIROCTest, LaVistaPreviaSeAbreGrandeConLaHojaAlAnchoDeLaVentana)
{
    bool maximizada = false;
    int zoom = -1;
    // The window state and zoom mode are read when the modal is shown, before any event could
    // change them.
    op->registraModal(ReporteIROC::NombreVistaPrevia(), [&](QDialog& d) {
        maximizada = d.windowState() & Qt::WindowMaximized;
        if (auto* vista = d.findChild<QPrintPreviewWidget*>())
            zoom = vista->zoomMode();
        return int(QDialog::Accepted);
    });
    ReporteIROC r;
    r.Ejecuta(pedido(Seleccion("'000100000123A'"), MotorReporte::crPantalla));
    EXPECT_TRUE(maximizada);
    EXPECT_EQ(zoom, int(QPrintPreviewWidget::FitToWidth));
}

TEST_F(ReporteIROCTest, ElDestinoPdfPreguntaDondeGuardar)
{
    // Two answers are queued: a path for the first run, then an empty one, read as cancelled, for
    // the second. The save dialog must be asked both times.
    op->respondeArchivoGuardar(carpeta() + "/elegido.pdf");
    op->respondeArchivoGuardar("");
    ReporteIROC r;
    r.Ejecuta(pedido(Seleccion("'000100000123A'"), ReporteIROC::crArchivoPdf));
    EXPECT_TRUE(QFile::exists(carpeta() + "/elegido.pdf"));
    r.Ejecuta(pedido(Seleccion("'000100000123A'"), ReporteIROC::crArchivoPdf));  // cancelled: nothing written
    EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::ArchivoGuardar).size(), 2);
}

TEST_F(ReporteIROCTest, UnaCarpetaInexistenteNoSeDaPorImpresa)
{
    ReporteIROC r;
    // A folder that does not exist must raise RutaNoEncontrada rather than let the report count as
    // printed.
    r.ArchivoPdf = carpeta() + "/no/existe/x.pdf";
    try {
        r.Ejecuta(pedido(Seleccion("'000100000123A'")));
        FAIL();
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, ErrVB::RutaNoEncontrada);
    }
}

TEST_F(ReporteIROCTest, OtrosReportesVanAlRenderizadorAnterior)
{
    // ReporteIROC::Instala keeps the renderer that was current as the one to pass other reports on
    // to. Installing it twice leaves the last one current, and a request for "OTRO" still reaches
    // the recorder exactly once.
    auto previo = std::make_shared<RenderizadorQueAnota>();
    MotorReporte::instalaRenderizador(previo);
    auto r = ReporteIROC::Instala();
    auto otra = ReporteIROC::Instala();  // installed twice: still no loop
    EXPECT_EQ(MotorReporte::renderizador(), otra);
    ModGlobal::gMotorReporte().Ejecuta("OTRO", {QString()}, "", "", {});
    ASSERT_EQ(previo->recibidos.size(), 1);
    EXPECT_EQ(previo->recibidos[0].Reporte, "OTRO");

    // With nothing before it, a report other than IR-OC has nowhere to go, and Ejecuta throws.
    MotorReporte::instalaRenderizador(nullptr);
    ReporteIROC solo;
    PedidoReporte otro;
    otro.Reporte = "OTRO";
    EXPECT_THROW(solo.Ejecuta(otro), ErrVB);
}

TEST(ReporteIROCFormulasTest, ValoresDeLasFormulas)
{
    // The name is matched regardless of case ("telefono"), spaces around "=" are optional, a
    // doubled apostrophe reads as one, a blank value reads as empty, and a missing name gives
    // empty.
    const QStringList formulas = {"NombreEmpresa = 'Casa O''Brien'", "Direccion = '     '", "Localidad = ' '",
                                  "Telefono='4567'", "Parametros = 'IR - Detallado por Ordenes de Compra'", "", ""};
    struct Caso {
        const char* nombre;
        const char* valor;
    };
    for (const Caso& c : {Caso{"NombreEmpresa", "Casa O'Brien"}, Caso{"Direccion", ""}, Caso{"Localidad", ""},
                          Caso{"telefono", "4567"}, Caso{"Parametros", "IR - Detallado por Ordenes de Compra"},
                          Caso{"NoEsta", ""}})
        EXPECT_EQ(ReporteIROC::ValorFormula(formulas, c.nombre), QString::fromUtf8(c.valor)) << c.nombre;
    // The TC is trimmed and the 13-character number is split as 4 + 8 + letter, with the letter
    // upper-cased. "123" with no TC does not fit that shape and comes back unchanged.
    EXPECT_EQ(ReporteIROC::Identificacion("IR  ", "000100000123a"), "IR 0001-00000123 A");
    EXPECT_EQ(ReporteIROC::Identificacion("", "123"), "123");
}

TEST_F(ReporteIROCTest, UnRenglonAnuladoSeVePeroNoSuma)
{
    // The cancelled row is the 5 UN of lot A. It stays listed, but the totals lose it: 18 − 5 = 13
    // for the order and 19 − 5 = 14 for the report.
    ASSERT_TRUE(ejecuta("UPDATE V_MV_STOCK SET Anulado = 1 WHERE IdComprobante = '000100000123A' AND IdComplemento = 1 "
                        "AND Secuencia = 2"));
    const auto c = ReporteIROC::Lee(pedido(Seleccion("'000100000123A'")));
    ASSERT_EQ(c.Ordenes.size(), 2);
    ASSERT_EQ(c.Ordenes[0].Renglones.size(), 3);
    EXPECT_TRUE(c.Ordenes[0].Renglones[1].Anulado);
    EXPECT_EQ(c.Ordenes[0].Totales.value("UN"), Moneda(13));
    EXPECT_EQ(c.Totales.value("UN"), Moneda(14));
}

// The whole road: the window's print request, the engine, this renderer, a PDF.
TEST_F(ReporteIROCTest, DesdeLaVentanaHastaElPdf)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext no está instalado";
    // The window builds the company formulas from these configuration keys, and the address prints
    // as street and number joined.
    for (const char* s : {"INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NOMBRE', 'Corralón San Martín')",
                          "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CALLE', 'Bv. Oroño')",
                          "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NUMERO', '850')",
                          "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('LOCALIDAD', 'Rosario')"})
        ASSERT_TRUE(ejecuta(s));
    auto r = ReporteIROC::Instala();
    r->ArchivoPdf = carpeta() + "/ventana.pdf";
    Frm_Velmora ventana;
    // The number is entered in the window's fields: branch, number and letter.
    for (const auto& [campo, texto] : {std::pair{"SUCURSAL", "0001"}, {"NUMERO", "00000123"}, {"LETRA", "A"}}) {
        CajaTexto* caja = ventana.Campo(campo);
        ASSERT_NE(caja, nullptr) << campo;
        caja->setText(texto);
    }
    // Scripted answers for the box and the printer question the print event raises, so that the
    // report goes to the installed renderer's PDF.
    op->respondeMsgBox(vb::vbYes);
    op->respondeImpresora(false);
    // Run through Despacho::Evento, as a button press would run it.
    Despacho::Evento([&] { ventana.cmdReporte_Click(); });
    const QString texto = TextoDePdf(carpeta() + "/ventana.pdf");
    for (const char* esperado : {"Corralón San Martín", "Bv. Oroño 850", "Rosario", "IR 0001-00000123 A",
                                 "Taladro percutor", "19,00 UN"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

// What tells stock rows apart prints whole: serials that differ only at their
// end, beside a long description, each on its row; and codes, lots and
// serials of the full 25 characters, all on one row, never cut.
TEST_F(ReporteIROCTest, NadaQueDistingaLosRenglonesSeCorta)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext no está instalado";
    // Three rows of one article with a long description, whose serials differ only in their last
    // two digits (11, 12 and 13).
    const QString largo = QStringLiteral("Taladro percutor 500 W 13 mm con maletín, mandril y juego de mechas");
    for (int i = 1; i <= 3; ++i)
        movimiento("000100000125A", 1, i, "TALA-500", largo, "UN  ", "1", "000100000045A", QString(),
                   QStringLiteral("SN-TP500-00%1").arg(10 + i));
    const QString articulo = QStringLiteral("ARTICULO-DE-25-CARACTERES");
    const QString lote = QStringLiteral("LOTE-2026-12-DEPOSITO-001");
    // This text is one character longer than 25, so left(25) below stores exactly 25.
    const QString serie = QStringLiteral("SERIE-00000000000000012345");
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, USALOTE, USASERIE) "
                                       "VALUES ('%1', 'Artículo de código largo', 'UN  ', 1, 1)")
                            .arg(articulo)));
    movimiento("000100000125A", 2, 1, articulo, "Artículo de código largo", "UN  ", "1", "000100000046A", lote,
               serie.left(25));
    ReporteIROC r;
    r.ArchivoPdf = carpeta() + "/enteros.pdf";
    r.Ejecuta(pedido(Seleccion("'000100000125A'")));
    const QString texto = TextoDePdf(r.ArchivoPdf);
    ASSERT_FALSE(texto.isEmpty());
    // U+2026 is the ellipsis character; its absence means no value was shortened that way.
    EXPECT_FALSE(texto.contains(QChar(0x2026))) << texto.toStdString();
    for (int i = 11; i <= 13; ++i)
        EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("TALA-500 .* SN-TP500-00%1 .*1,00").arg(i))))
            << i << "\n" << texto.toStdString();
    // A value broken into lines reads whole down its column: a piece on one
    // line, the rest on the lines of the same row below it.
    const QStringList renglones = texto.split(QLatin1Char('\n'));
    // For each word that begins the value, words from the next three lines that continue it are
    // appended. For example, "LOTE-2026-12-" followed by "DEPOSITO-001" on the line below reads
    // whole. A word equal to the whole value passes at once.
    auto entero = [&](const QString& valor) {
        for (int i = 0; i < renglones.size(); ++i) {
            for (const QString& pieza : renglones[i].split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (!valor.startsWith(pieza))
                    continue;
                QString leido = pieza;
                for (int j = i + 1; j < std::min(i + 4, int(renglones.size())) && leido != valor; ++j)
                    for (const QString& resto : renglones[j].split(QLatin1Char(' '), Qt::SkipEmptyParts))
                        if (valor.startsWith(leido + resto)) {
                            leido += resto;
                            break;
                        }
                if (leido == valor)
                    return true;
            }
        }
        return false;
    };
    for (const QString& valor : {articulo, lote, serie.left(25)})
        EXPECT_TRUE(entero(valor)) << valor.toStdString() << "\n" << texto.toStdString();
}

// Lots and serials of up to 25 characters print whole, each on one line, on
// whatever printer draws them (a preview draws at its printer's resolution, a
// PDF at its own); a perishable line's expiry prints as a date, its lot apart
// from the date it carries.
class LotesYVencimientos : public ReporteIROCTest {
protected:
    // Adds a perishable article with lots and an article with a long code using both lots and
    // serials. Report 000100000126A then gets six rows across the two orders.
    void SetUp() override
    {
        ReporteIROCTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* s :
             {"INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, USALOTE, PERECEDERO) VALUES ('PINT-020', "
              "'Pintura látex interior blanca 20 L', 'UN  ', 1, 1)",
              "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, USALOTE, USASERIE) VALUES "
              "('MOTO-350-GENERADOR-TRIF', 'Motogenerador trifásico 350 kVA', 'UN  ', 1, 1)"})
            ASSERT_TRUE(ejecuta(QString::fromUtf8(s)));
        const QString ir = QStringLiteral("000100000126A");
        // The long lot has 24 characters and the long serial 23; kLote25 and kSerie25 have exactly
        // 25.
        movimiento(ir, 1, 1, "ART002", "Pintura látex 4 l", "UN  ", "5", "000100000045A", kLoteLargo);
        movimiento(ir, 1, 2, "ART004", "Taladro percutor", "UN  ", "1", "000100000045A", QString(), kSerieLarga);
        // Lot text ending in a slash and an eight-digit date splits into lot "L-24" and that
        // expiry.
        movimiento(ir, 1, 3, "PINT-020", "Pintura látex interior blanca 20 L", "UN  ", "4", "000100000045A",
                   "L-24/20270131");
        // A lot field made only of the eight-digit date gives no lot, only the expiry.
        movimiento(ir, 1, 4, "PINT-020", "Pintura látex interior blanca 20 L", "UN  ", "2", "000100000045A",
                   "20270630");
        movimiento(ir, 1, 5, "ART003", "Sellador acrílico", "KG  ", "2.5", "000100000045A", "20271231");
        movimiento(ir, 2, 1, "MOTO-350-GENERADOR-TRIF", "Motogenerador trifásico 350 kVA", "UN  ", "1",
                   "000100000046A", kLote25, kSerie25);
    }

    static inline const QString kLoteLargo = QStringLiteral("LOTEPINTURA2026120000009");
    static inline const QString kSerieLarga = QStringLiteral("SN-TP500-2026-12-000001");
    static inline const QString kLote25 = QStringLiteral("LOTE-2026-12-DEPOSITO-001");
    static inline const QString kSerie25 = QStringLiteral("SERIE-0000000000000012345");
    const QString mSeleccion = Seleccion(QStringLiteral("'000100000126A'"));
};

TEST_F(LotesYVencimientos, ElVencimientoDeUnLotePerecederoSeLeeComoFecha)
{
    const auto c = ReporteIROC::Lee(pedido(mSeleccion));
    ASSERT_EQ(c.Ordenes.size(), 2);
    ASSERT_EQ(c.Ordenes[0].Renglones.size(), 5);
    struct Caso {
        int renglon;
        const char* lote;
        QDate vencimiento;
    };
    // Row 0 is a plain lot with no date; rows 2, 3 and 4 are the three perishable cases set up
    // above.
    for (const Caso& k : {Caso{0, "LOTEPINTURA2026120000009", QDate()}, Caso{2, "L-24", QDate(2027, 1, 31)},
                          Caso{3, "", QDate(2027, 6, 30)}, Caso{4, "", QDate(2027, 12, 31)}}) {
        const auto& r = c.Ordenes[0].Renglones[k.renglon];
        EXPECT_EQ(r.Lote.toStdString(), k.lote) << k.renglon;
        EXPECT_EQ(r.Vencimiento, k.vencimiento) << k.renglon;
    }
}

TEST_F(LotesYVencimientos, CadaLoteYSerieEnUnaLineaEnCualquierImpresora)
{
    const auto c = ReporteIROC::Lee(pedido(mSeleccion));
    QList<QList<QStringList>> primera;
    // For each resolution, each of the six values must fill a cell as a single line, found six
    // times in all. The whole cell grid must match the one from the first resolution.
    for (int resolucion : {96, 300, 600, 1200}) {
        QPrinter impresora(QPrinter::HighResolution);
        impresora.setOutputFormat(QPrinter::PdfFormat);
        impresora.setResolution(resolucion);
        ReporteIROC::PreparaHoja(impresora, c);
        const auto celdas = ReporteIROC::Celdas(c, impresora);
        int vistos = 0;
        for (const auto& renglon : celdas)
            for (const QStringList& celda : renglon)
                for (const QString& valor : {kLoteLargo, kSerieLarga, kLote25, kSerie25, QStringLiteral("L-24"),
                                             QStringLiteral("MOTO-350-GENERADOR-TRIF")})
                    if (celda.join(QString()) == valor) {
                        EXPECT_EQ(celda, QStringList{valor}) << resolucion;
                        ++vistos;
                    }
        EXPECT_EQ(vistos, 6) << resolucion;
        if (primera.isEmpty())
            primera = celdas;
        else
            EXPECT_EQ(celdas, primera) << resolucion;
    }
}

TEST_F(LotesYVencimientos, ElPdfYLaVistaPreviaLosImprimenEnteros)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext no está instalado";
    // The preview's own printer, printed to a file as the preview would draw it.
    op->registraModal(ReporteIROC::NombreVistaPrevia(), [&](QDialog& d) {
        // The preview's own printer is redirected to a 300 dpi PDF and printed, so what the
        // preview draws can be read as text.
        auto* dialogo = qobject_cast<QPrintPreviewDialog*>(&d);
        auto* vista = d.findChild<QPrintPreviewWidget*>();
        if (dialogo && vista) {
            dialogo->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialogo->printer()->setResolution(300);
            dialogo->printer()->setOutputFileName(carpeta() + "/vista.pdf");
            vista->print();
        }
        return int(QDialog::Accepted);
    });
    ReporteIROC r;
    r.Ejecuta(pedido(mSeleccion, MotorReporte::crPantalla));
    ReporteIROC a;
    a.ArchivoPdf = carpeta() + "/archivo.pdf";
    a.Ejecuta(pedido(mSeleccion));
    // The operator's printer: turned for the report, upright again after it.
    QPrinter elegida;
    elegida.setOutputFormat(QPrinter::PdfFormat);
    elegida.setOutputFileName(carpeta() + "/impresora.pdf");
    // Set upright before printing. The check below runs after the ConImpresora scope ends, to
    // confirm the report leaves the operator's printer upright.
    elegida.setPageOrientation(QPageLayout::Portrait);
    {
        ReporteIROC::ConImpresora usa(elegida);
        r.Ejecuta(pedido(mSeleccion, MotorReporte::crImpresora));
    }
    EXPECT_EQ(elegida.pageLayout().orientation(), QPageLayout::Portrait);
    for (const char* archivo : {"/vista.pdf", "/archivo.pdf", "/impresora.pdf"}) {
        const QString texto = TextoDePdf(carpeta() + archivo);
        ASSERT_FALSE(texto.isEmpty()) << archivo;
        for (const QString& valor : {kLoteLargo, kSerieLarga, kLote25, kSerie25})
            EXPECT_TRUE(texto.contains(valor)) << archivo << " " << valor.toStdString() << "\n" << texto.toStdString();
        // In each file, every perishable row shows its expiry as a formatted date on the same line
        // as its quantity.
        for (const char* renglon : {"PINT-020 .* L-24 .* 31/01/2027 .* 4,00", "PINT-020 .* 30/06/2027 .* 2,00",
                                    "ART003 .* 31/12/2027 .* 2,50"})
            EXPECT_TRUE(texto.contains(QRegularExpression(QString::fromUtf8(renglon))))
                << archivo << " " << renglon << "\n" << texto.toStdString();
        // The raw digits of the split lot must not print; only the formatted date does.
        EXPECT_FALSE(texto.contains("20270131")) << archivo;
        EXPECT_FALSE(texto.contains(QChar(0x2026))) << archivo;
    }
}
