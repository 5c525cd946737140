// The configuration table reader and writer and the settings loaded at start-up.
#include "BaseStartup.h"
#include "../common/BloqueoEnSentencia.h"
#include "platform/BaseEmbebida.h"
#include "platform/Lectura.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

using namespace ModGlobal;

namespace {

class Configuracion : public BaseStartupDemo {};

// Before conecta() there is no connection. Cfg gives the empty text even for THEME, whose missing
// value is otherwise 1, and leaves the aux argument as it was.
TEST_F(Configuracion, SinConexionDevuelveVacio)
{
    QString aux = "sin tocar";
    EXPECT_EQ(Cfg("THEME", aux), QString());
    EXPECT_EQ(Cfg("CUALQUIERA", aux), QString());
    EXPECT_EQ(aux, QString("sin tocar"));
}

TEST_F(Configuracion, LeeValorYValorAux)
{
    conecta();
    // The DELETE removes any PIVA or THEME rows already there, so the inserts that follow cannot
    // clash with them. The inserts add a spaced value with an aux, a NULL value and a key holding
    // an apostrophe.
    ASSERT_TRUE(ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('PIVA', 'THEME');"
                        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('PIVA', ' 21 ', 'aux');"
                        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NULA', NULL);"
                        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('O''CLAVE', 'x');"));
    QString aux;
    EXPECT_EQ(Cfg("PIVA", aux), QString(" 21 "));
    EXPECT_EQ(aux, QString("aux"));
    EXPECT_EQ(Cfg("  piva  ", aux), QString(" 21 "));  // trimmed key, case ignored by the collation
    // A NULL VALOR reads as the empty text and also empties aux.
    EXPECT_EQ(Cfg("NULA", aux), QString());
    EXPECT_EQ(aux, QString());
    aux = "x";
    // A missing key reads as one space, not the empty text, and still clears aux. Setting aux to x
    // just before makes that clearing visible.
    EXPECT_EQ(Cfg("NOEXISTE", aux), QString(" "));
    EXPECT_EQ(aux, QString());
    EXPECT_EQ(Cfg("O'CLAVE"), QString("x"));  // the key's apostrophe is doubled, not an injection
    // None of these reads shows a box to the operator.
    EXPECT_TRUE(op->mensajes().isEmpty());
}

TEST_F(Configuracion, Theme)
{
    conecta();
    ASSERT_TRUE(ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'THEME'"));
    // With no THEME row Cfg supplies 1, and a row of blanks is treated the same way. A real value
    // comes back untrimmed.
    EXPECT_EQ(Cfg("THEME"), QString("1"));
    ASSERT_TRUE(ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('THEME', '   ')"));
    EXPECT_EQ(Cfg("theme"), QString("1"));
    ASSERT_TRUE(ejecuta("UPDATE TA_CONFIGURACION SET VALOR = ' 2 ' WHERE CLAVE = 'THEME'"));
    EXPECT_EQ(Cfg("THEME"), QString(" 2 "));
}

TEST_F(Configuracion, FechaDesdeSeLeeConLaSentenciaEnMayusculas)
{
    conecta();
    // A key with brackets and a space is still found, and a lower-case request matches the
    // upper-case stored key.
    ASSERT_TRUE(ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('[FECHA DESDE]', '01/02/2020')"));
    EXPECT_EQ(Cfg("[fecha desde]"), QString("01/02/2020"));
}

TEST_F(Configuracion, GrabaDfgInsertaYActualiza)
{
    conecta();
    // The key is trimmed and upper-cased before it is stored (NUEVA). With the first and last
    // flags false, the value keeps its blanks.
    GrabaDfg("  nueva  ", "  valor  ", "", false, "DATOS", false);
    EXPECT_EQ(valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'NUEVA'").toString(), QString("  valor  "));
    EXPECT_EQ(valor("SELECT GRUPO FROM TA_CONFIGURACION WHERE CLAVE = 'NUEVA'").toString(), QString("DATOS"));

    // This existing row lets the next calls show that GrabaDfg updates a row rather than inserting
    // a second one.
    ASSERT_TRUE(ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('OTRA', 'a', 'viejo')"));
    // With both flags true the value is stored trimmed and POLITICANEGOCIO becomes 1. An empty aux
    // leaves the old VALORAUX untouched.
    GrabaDfg("OTRA", "  b  ", "", true, "G", true);
    EXPECT_EQ(valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'OTRA'").toString(), QString("b"));
    EXPECT_EQ(valor("SELECT VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = 'OTRA'").toString(), QString("viejo"));
    EXPECT_EQ(valor("SELECT POLITICANEGOCIO FROM TA_CONFIGURACION WHERE CLAVE = 'OTRA'").toInt(), 1);
    // A non-empty aux replaces VALORAUX, trimmed, and the row count stays at 1.
    GrabaDfg("OTRA", "c", " nuevo ", false, "G", true);
    EXPECT_EQ(valor("SELECT VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = 'OTRA'").toString(), QString("nuevo"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'OTRA'").toInt(), 1);
}

// ---- the loader ----
TEST_F(Configuracion, TablaVaciaDaLosValoresPorDefecto)
{
    conecta();
    ASSERT_TRUE(ejecuta("DELETE FROM TA_CONFIGURACION"));
    // These globals start at non-default values, so each expectation below proves that
    // CargarConfiguracion wrote the value rather than kept a prior one.
    gUsuarioLogeado = "NADIE";
    gModuloOrdenDeTrabajo = false;
    gSSConfidencialidad = true;
    gMaderera = true;
    CargarConfiguracion(CarpetaConBarra());
    EXPECT_EQ(gTablaConfiguracion, QString("ta_configuracion"));
    // ModuloOrdenDeTrabajo is the one flag here that defaults to true on an empty table.
    EXPECT_TRUE(gModuloOrdenDeTrabajo);
    for (bool b : {gSSConfidencialidad, gMaderera, gUtilizarFechaDia, gAsignacionAutomaticaDeLoteING,
                   gAsignacionAutomaticaDeLoteINGOP, gRazonSocialPorUneg, gUsaFacturaProforma, gMostrarStockenConsultas,
                   gVModificaCPrecio, gCModificaCPrecio, gPideClaveStockNeg, gValidaCodigoBarra, gUsaStkStockUdKg})
        EXPECT_FALSE(b);
    // A missing CantidadDecimales keeps the single space that Cfg returns for a missing key.
    EXPECT_EQ(gCantidadDecimales, QString(" "));
    EXPECT_EQ(gTopDefault, QString("1000"));
    EXPECT_EQ(gUnidadDeMedidaKG, QString());
    EXPECT_EQ(gTituloClientes, QString());
    // The background colour defaults to 0xFFFF00 and the text colour to 0.
    EXPECT_EQ(gColorFondo, 0xFFFF00);
    EXPECT_EQ(gColorLetra, 0);
    EXPECT_EQ(gCondIvaEmpresa, 1);
    EXPECT_EQ(gPeriodo, 0);
    // For user NADIE the unit of business reads as a 1 padded to four characters.
    EXPECT_EQ(gUNegocio, QString("   1"));
    EXPECT_TRUE(op->mensajes().isEmpty());
}

// One loader case: sql adds rows to the emptied table, and comprueba reads the globals after
// loading.
struct CasoAjuste {
    const char* nombre;
    const char* sql;  // rows to add to the empty table
    std::function<bool()> comprueba;
};

void PrintTo(const CasoAjuste& c, std::ostream* os) { *os << c.nombre; }

// The fixture is combined with WithParamInterface because TestWithParam alone would not provide
// BaseStartupDemo's helpers.
class AjustesCasos : public BaseStartupDemo, public ::testing::WithParamInterface<CasoAjuste> {};

TEST_P(AjustesCasos, Convierte)
{
    conecta();
    ASSERT_TRUE(ejecuta("DELETE FROM TA_CONFIGURACION"));
    ASSERT_TRUE(ejecuta(GetParam().sql));
    // SUPERVISOR supplies the settings read from the user's row, such as the unit CEN checked by
    // UnidadDelUsuario.
    gUsuarioLogeado = "SUPERVISOR";
    CargarConfiguracion(CarpetaConBarra());
    EXPECT_TRUE(GetParam().comprueba());
}

// SI is compared ignoring case but keeping blanks, so 'SI ' is not yes. MADERERA is on for ' NO'
// and off only for 'no', yet ModuloOrdenDeTrabajo's ' NO ' does switch it off. CONDIVAEMPRESA
// outranks CONDIVA, and 40000 falls back to 1. A blank Top_Default gives 1000, and ' 2024' parses.
// The KG unit is trimmed. 'SELECT 1' adds no row, so only the user's data counts.
INSTANTIATE_TEST_SUITE_P(
    Casos, AjustesCasos,
    ::testing::Values(
        CasoAjuste{"SiMinusculas", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('SS_CONFIDENCIALIDAD', 'si')",
                   [] { return gSSConfidencialidad; }},
        CasoAjuste{"SiConBlanco", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('SS_CONFIDENCIALIDAD', 'SI ')",
                   [] { return !gSSConfidencialidad; }},
        CasoAjuste{"MadereraBlancoNo", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MADERERA', ' NO')",
                   [] { return gMaderera; }},
        CasoAjuste{"MadereraNo", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MADERERA', 'no')",
                   [] { return !gMaderera; }},
        CasoAjuste{"OrdenDeTrabajoNo", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('ModuloOrdenDeTrabajo', ' NO ')",
                   [] { return !gModuloOrdenDeTrabajo; }},
        CasoAjuste{"CondIvaDeRespaldo", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CONDIVA', '3')",
                   [] { return gCondIvaEmpresa == 3; }},
        CasoAjuste{"CondIvaEmpresa",
                   "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CONDIVAEMPRESA', '2'), ('CONDIVA', '3')",
                   [] { return gCondIvaEmpresa == 2; }},
        CasoAjuste{"CondIvaDesborda",
                   "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CONDIVAEMPRESA', '40000')",
                   [] { return gCondIvaEmpresa == 1; }},
        CasoAjuste{"TopBlancos", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('Top_Default', '   ')",
                   [] { return gTopDefault == "1000"; }},
        CasoAjuste{"Top500", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('Top_Default', '500')",
                   [] { return gTopDefault == "500"; }},
        CasoAjuste{"Periodo", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PERIODO', ' 2024')",
                   [] { return gPeriodo == 2024; }},
        CasoAjuste{"ColorFondo", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CFondo', '255')",
                   [] { return gColorFondo == 255; }},
        CasoAjuste{"KgRecortado", "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('UNIDADDEMEDIDA_KG', ' KG ')",
                   [] { return gUnidadDeMedidaKG == "KG"; }},
        CasoAjuste{"UnidadDelUsuario", "SELECT 1", [] { return gUNegocio == "CEN "; }},
        CasoAjuste{"Proforma",
                   "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('UsaFacturaProforma', 'SI')",
                   [] { return !gUsaFacturaProforma; }}),  // the user's verproforma is 0
    [](const ::testing::TestParamInfo<CasoAjuste>& i) { return std::string(i.param.nombre); });

TEST_F(Configuracion, NumeroMalFormadoSeInformaYUsaElDefecto)
{
    conecta();
    // Two malformed numbers sit beside one good value. Both bad ones fall back to their defaults
    // and the good one still loads. A single message lists each bad key with its value in quotes.
    ASSERT_TRUE(ejecuta("DELETE FROM TA_CONFIGURACION;"
                        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PERIODO', 'abc'), ('CONDIVA', 'x'),"
                        " ('Top_Default', '200');"));
    gUsuarioLogeado = "SUPERVISOR";
    CargarConfiguracion(CarpetaConBarra());
    EXPECT_EQ(gPeriodo, 0);
    EXPECT_EQ(gCondIvaEmpresa, 1);
    EXPECT_EQ(gTopDefault, QString("200"));  // the rest is still loaded
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_TRUE(op->ultimoMensaje().contains("PERIODO = \"abc\""));
    EXPECT_TRUE(op->ultimoMensaje().contains("CONDIVA = \"x\""));
}

TEST_F(Configuracion, UnidadDeNegocioConBlancosSeConserva)
{
    conecta();
    // Updates the user's row if present and inserts it otherwise, so the loader sees '  12' either
    // way.
    ASSERT_TRUE(ejecuta("UPDATE TA_USUARIOS SET UNEGOCIO = '  12' WHERE NOMBRE = 'SUPERVISOR'"));
    if (valor("SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE = 'SUPERVISOR'").toInt() == 0) {
        ASSERT_TRUE(ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO) VALUES ('SUPERVISOR', '  12')"));
    }
    gUsuarioLogeado = "SUPERVISOR";
    CargarConfiguracion(CarpetaConBarra());
    // The leading blanks are kept: the loader does not trim the user's unit.
    EXPECT_EQ(gUNegocio, QString("  12"));
}

// ---- statistics connection ----
TEST_F(Configuracion, SinBaseDeEstadisticasElTiempoEs360)
{
    // Nothing here creates a statistics database, and ConectarEstadisticas then leaves gTimeOut at
    // 360 and shows no message.
    conecta();
    ConectarEstadisticas();
    EXPECT_EQ(gTimeOut, 360);
    EXPECT_TRUE(op->mensajes().isEmpty());
}

TEST_F(Configuracion, EstadisticasSinClaveLaGrabaYUsa360)
{
    conecta();
    // A copy of the demo database, named DV_ESTADISTICAS.db in carpeta(), serves as the statistics
    // base.
    const QString archivo = QDir(carpeta()).filePath("DV_ESTADISTICAS.db");
    ASSERT_TRUE(QFile::copy(rutaBase(), archivo));
    // Gives the owner read and write permission so the copy can be written.
    QFile::setPermissions(archivo, QFile::ReadOwner | QFile::WriteOwner);
    {
        // Scoped so the QSqlDatabase and QSqlQuery are destroyed before Cierra closes the named
        // connection.
        QSqlDatabase db = BaseEmbebida::Abre(archivo, "estadisticas_prueba");
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("DELETE FROM TA_CONFIGURACION"));
    }
    BaseEmbebida::Cierra("estadisticas_prueba");
    // With no TIMEOUT row, the call writes one with VALOR 0 in group BaseDeDatos and uses 360.
    ConectarEstadisticas();
    EXPECT_EQ(gTimeOut, 360);
    {
        QSqlDatabase db = BaseEmbebida::Abre(archivo, "estadisticas_prueba");
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT VALOR, GRUPO FROM TA_CONFIGURACION WHERE CLAVE = 'TIMEOUT'"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QString("0"));
        EXPECT_EQ(q.value(1).toString(), QString("BaseDeDatos"));
        // The next ConectarEstadisticas picks up the stored value changed to 600.
        ASSERT_TRUE(q.exec("UPDATE TA_CONFIGURACION SET VALOR = '600' WHERE CLAVE = 'TIMEOUT'"));
    }
    BaseEmbebida::Cierra("estadisticas_prueba");
    ConectarEstadisticas();
    EXPECT_EQ(gTimeOut, 600);
}

// A time-out that is not a positive number of seconds is the default 360: a
// negative one would otherwise wait for ever on a lock.
TEST_F(Configuracion, TiempoQueNoEsPositivoUsaElDefecto)
{
    conecta();
    const QString archivo = QDir(carpeta()).filePath("DV_ESTADISTICAS.db");
    ASSERT_TRUE(QFile::copy(rutaBase(), archivo));
    QFile::setPermissions(archivo, QFile::ReadOwner | QFile::WriteOwner);
    // Zero, the negatives and a non-number all give 360, while 1 and 600 are used as stored.
    const struct {
        const char* valor;
        int tiempo;
    } casos[] = {{"-5", 360}, {"0", 360}, {"-1", 360}, {"-32768", 360}, {"abc", 360}, {"1", 1}, {"600", 600}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        {
            QSqlDatabase db = BaseEmbebida::Abre(archivo, "estadisticas_prueba");
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec("DELETE FROM TA_CONFIGURACION"));
            // The value is bound as text, so even abc is stored exactly as given.
            q.prepare("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES ('TIMEOUT', ?, 'BaseDeDatos')");
            q.addBindValue(QString::fromLatin1(c.valor));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        BaseEmbebida::Cierra("estadisticas_prueba");
        ConectarEstadisticas();
        EXPECT_EQ(gTimeOut, c.tiempo);
    }
}

} // namespace

namespace {

// A setting whose read failed is told once, in the data layer's own box: the reader adds no box of
// its own for the same failure, and gives the empty text (no THEME rule after an error); its status
// read says it failed, never a value or a missing row.
TEST_F(Configuracion, ErrorDeLecturaReintentarDevuelveVacio)
{
    conecta();
    // Pointing the table name at a missing table makes the read fail in the data layer.
    gTablaConfiguracion = "TABLA_QUE_NO_EXISTE";
    // Abort is the prepared answer to that layer's box.
    op->respondeMsgBox(vb::vbAbort);  // the data layer's own box
    EXPECT_EQ(Cfg("THEME"), QString());
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_FALSE(op->llamadas().last().titulo.contains("Cfg"));
    // op->olvida() clears the recorded boxes, so the second read's count starts from zero.
    op->olvida();
    op->respondeMsgBox(vb::vbAbort);
    const Lectura<QString> leida = CfgLeida("THEME");
    EXPECT_TRUE(leida.fallida());
    ASSERT_TRUE(leida.fallo.has_value());
    // This failure did not happen at a lock, unlike the Cancelar case in the next test.
    EXPECT_FALSE(leida.fallo->EnBloqueo());
    EXPECT_EQ(op->mensajes().size(), 1);
}

} // namespace

namespace {

// Another program holds the database at a setting's read, answered Cancelar. Outside an action the
// setting is the empty text; `CfgLeida` says it failed at the lock's box, never a value; inside
// an action (`LecturasDeAccion`) the read raises its failure, marked, and the action's next read
// fails the same way without reading or asking again: one box for the action.
TEST_F(Configuracion, UnaLecturaDejadaEnElBloqueoNuncaEsUnValor)
{
    conecta();
    // A short command time-out lets the read blocked by the lock reach its box quickly.
    ModGlobal::gDB().gCnn.setCommandTimeout(1);
    struct Caso {
        const char* nombre;
        bool enAccion;
        bool estado;   // read with CfgLeida
    };
    const Caso casos[] = {
        {"Cfg fuera de una acción", false, false},
        {"CfgLeida fuera de una acción", false, true},
        {"Cfg en una acción", true, false},
        {"CfgLeida en una acción", true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        op->olvida();
        op->respondeMsgBox(vb::vbCancel);
        // BloqueoEnSentencia holds the database at rutaBase() during the read. The test checks
        // that the lock was taken and then releases it.
        BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), 1);
        // The action exists only in the in-action cases and ends at accion.reset().
        std::optional<LecturasDeAccion> accion;
        if (c.enAccion)
            accion.emplace();
        bool levantada = false;
        try {
            if (c.estado) {
                const Lectura<QString> leida = CfgLeida(QStringLiteral("PIVA"));
                EXPECT_TRUE(leida.fallida());
                EXPECT_TRUE(leida.yaDicha());
                EXPECT_TRUE(leida.valor.isEmpty());
            } else {
                EXPECT_EQ(Cfg(QStringLiteral("PIVA")), QString());
            }
        } catch (const ErrVB& e) {
            levantada = true;
            EXPECT_TRUE(e.Dicha);
            EXPECT_TRUE(e.EnBloqueo());
        }
        // Only Cfg inside an action raises. CfgLeida reports the failure in its result, and Cfg
        // outside an action returns empty.
        EXPECT_EQ(levantada, c.enAccion && !c.estado);
        EXPECT_TRUE(bloqueo.tomado());
        // Each case shows exactly one box, the one answered Cancel.
        EXPECT_EQ(op->mensajes().size(), 1);
        bloqueo.libera();
        if (c.enAccion) {
            // Let go, the action's next read still fails, without a box: the action already ended.
            const int antes = bloqueo.sentencias();
            EXPECT_TRUE(CfgLeida(QStringLiteral("LenDescripcion")).fallida());
            // The unchanged statement count shows that the later read never reached the database.
            EXPECT_EQ(bloqueo.sentencias(), antes);
            EXPECT_EQ(op->mensajes().size(), 1);
        }
        // Ending the action lets the next read run afresh, and the lock is already released.
        accion.reset();
        // A new action reads it.
        EXPECT_EQ(CfgLeida(QStringLiteral("PIVA")).valor, QStringLiteral("21"));
    }
}

} // namespace
