// The statement of the voucher search, by kind and mode.
#include "PruebaConsComprobantes.h"

#include "data/DB_Dll.h"
#include "lookup/ArmarConsultaCptes.h"
#include "platform/AdoRecordset.h"
#include "platform/OperadorGuionado.h"
#include "startup/ModGlobal.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// Builds the settings from a map and a fixed day. Each lookup uppercases the key it is asked for,
// so keys in `valores` must be written in uppercase, and a missing key reads as one blank. The
// clock returns `hoy` at 17:45, so a cutoff of 30 days from 2024-03-15 lands on '2024-02-14
// 00:00:00', with the time dropped.
AjustesConsultaCptes Ajustes(QHash<QString, QString> valores, QDate hoy = QDate(2024, 3, 15))
{
    return {[valores](const QString& clave) { return valores.value(clave.toUpper(), QStringLiteral(" ")); },
            [hoy] { return QDateTime(hoy, QTime(17, 45)); }};
}

// One row of the table: `nombre` names the test instance, `tc` is the kind, `pendientes` and
// `transporte` pick the mode, `filtro` is the caller's filter, `ajustes` are the settings and
// `sentencia` is the exact statement expected.
struct Caso {
    const char* nombre;
    const char* tc;
    bool pendientes;
    bool transporte;
    const char* filtro;
    QHash<QString, QString> ajustes;
    const char* sentencia;
};

// Expected statement for the transport mode of delivery notes. The caller's " WHERE
// CUENTAPROVEEDOR = 'CLI001'" arrives here as "AND (CUENTAPROVEEDOR = 'CLI001')": its leading
// WHERE is gone and it is wrapped in parentheses.
const char* kTransporte =
    "SELECT dbo.V_MV_Stock.TC, dbo.V_MV_Stock.IDCOMPROBANTE, dbo.V_MV_Stock.IDCOMPLEMENTO, dbo.V_MV_Stock.FECHA,"
    "dbo.V_MV_Stock.CUENTAPROVEEDOR FROM dbo.V_MV_Stock LEFT OUTER JOIN dbo.MV_APLICACION ON "
    "dbo.V_MV_Stock.IDCOMPROBANTE = dbo.MV_APLICACION.IDComprobante_Origen AND dbo.V_MV_Stock.TC = "
    "dbo.MV_APLICACION.Tco_Origen WHERE (dbo.V_MV_Stock.TC = N'RM') AND (dbo.V_MV_Stock.IDVIAJE = N'TTE') AND "
    "(dbo.V_MV_Stock.Revisado = 0) AND (dbo.MV_APLICACION.TC = N'FC' OR dbo.MV_APLICACION.TC = N'TKFC' OR "
    "dbo.MV_APLICACION.TC = N'TK') AND (CUENTAPROVEEDOR = 'CLI001') GROUP BY dbo.V_MV_Stock.TC, "
    "dbo.V_MV_Stock.IDCOMPROBANTE, dbo.V_MV_Stock.IDCOMPLEMENTO, dbo.V_MV_Stock.FECHA,"
    "dbo.V_MV_Stock.CUENTAPROVEEDOR ORDER BY dbo.V_MV_Stock.FECHA DESC, dbo.V_MV_Stock.IDCOMPROBANTE, "
    "dbo.V_MV_Stock.IDCOMPLEMENTO";

// Settings groups shared by the rows. Keys are uppercase because `Ajustes` uppercases the key
// before looking it up; kAprobados adds NPSINAPROBAR to the 30-day validity.
const QHash<QString, QString> kContado{{"USAREMITOCONTADO", "SI"}};
const QHash<QString, QString> kParcial{{"USAREMITOCONTADO", "SI"}, {"ENTREGAPARCIALREMITO", "SI"}};
const QHash<QString, QString> kVigencia{{"VIGENCIAPRESUPUESTOS", "30"}};
const QHash<QString, QString> kAprobados{{"VIGENCIAPRESUPUESTOS", "30"}, {"NPSINAPROBAR", "no"}};

// Kinds are padded to four characters in the TC clause ('RM  ', 'RMC ', while 'NDPR' stays as is).
// Row 4 writes both the kind and the setting in lowercase: the setting still picks
// V_RemitosPendientes, and the kind stays 'rm  '. A blank filter (row 5) adds no clause. Kind T3
// (row 6) drops both the filter and the search. With a filter, the general delivery-note list (row
// 19a) loses its BLOQUEADA = 0 condition, which row 20a keeps.
const Caso kCasos[] = {
    {"Fila1RemitosDeCompraPendientes", "RMC", true, false, "CUENTA = 'PRV003'", {},
     "SELECT CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM C_RemitosPendientes with(nolock) "
     "WHERE TC = 'RMC ' AND (CUENTA = 'PRV003') ORDER BY IDCOMPROBANTE DESC"},
    {"Fila2RemitosContadoConFiltro", "RM", true, false, "CUENTA = 'CLI001'", kContado,
     "SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, '' AS OBSERVACIONES FROM "
     "V_RemitosPendientes with(nolock) WHERE TC = 'RM  ' AND (CUENTA = 'CLI001') ORDER BY IDCOMPROBANTE DESC"},
    {"Fila3RemitosConFiltro", "RM", true, false, "CUENTA = 'CLI001'", {},
     "SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, OBSERVACIONES,"
     "FechaHora_Grabacion FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = 'RM  ' AND "
     "(CUENTA = 'CLI001') AND FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC"},
    {"Fila4MinusculasYClaveFaltante", "rm", true, false, "", {{"USAREMITOCONTADO", "si"}},
     "SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe FROM V_RemitosPendientes "
     "with(nolock) WHERE TC = 'rm  ' ORDER BY IDCOMPROBANTE DESC"},
    {"Fila5EntregaParcial", "RM", true, false, "  ", kParcial,
     "SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe,Fechahora_grabacion,"
     "fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = 'RM  ' AND "
     "FINALIZADA = 0 AND BLOQUEADA = 0 ORDER BY IDCOMPROBANTE DESC"},
    {"Fila6TercerosIgnoraFiltroYBusqueda", "T3", false, false, "CUENTA = 'X'", {},
     "SELECT * FROM V_MV_CPTETERCEROS with(nolock) ORDER BY ID, IDCOMPROBANTE, IDCOMPLEMENTO"},
    {"Fila7AsientoConFiltro", "NDPR", false, false, "CUENTA = 'PRV002'", {},
     "SELECT * FROM MV_ASIENTOS with(nolock) WHERE TC = 'NDPR' AND (CUENTA = 'PRV002') ORDER BY SUCURSAL, NUMERO, "
     "LETRA DESC"},
    {"Fila8AsientoPrimeraLinea", "NCPE", false, false, "", {},
     "SELECT * FROM MV_ASIENTOS with(nolock) WHERE TC = 'NCPE' AND SECUENCIA = 1 ORDER BY SUCURSAL, NUMERO, "
     "LETRA DESC"},
    {"Fila9ComprasYRemitoDeCompraSinModo", "RMC", false, false, "", {},
     "SELECT * FROM C_MV_CPTE with(nolock) WHERE TC = 'RMC ' ORDER BY IDCOMPROBANTE DESC"},
    {"Fila10OrdenesDeTrabajoPendientes", "OT", true, false, "", {},
     "SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento,ID,FECHA, Importe,"
     "FechaHora_Grabacion,FechaHOra_Modificacion FROM V_OT_Pendientes with(nolock) WHERE TC = 'OT  ' ORDER BY "
     "IDCOMPROBANTE DESC"},
    {"Fila11bOrdenesDeTrabajo", "OT", false, false, "", {},
     "SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,FECHA, Importe FROM "
     "V_OT_Pendientes with(nolock) WHERE TC = 'OT  ' ORDER BY IDCOMPROBANTE DESC"},
    {"Fila12aPedidosPendientesConFiltro", "NP", true, false, "CUENTA = 'CLI001'", {},
     "SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, Importe, "
     "FechaPreparacion, fechahora_grabacion,IdPalm,Observaciones,Fechahora_grabacion,fechahora_modificacion FROM "
     "V_MV_CPTE with(nolock) WHERE TC = 'NP  ' AND (CUENTA = 'CLI001') AND FINALIZADA = 0 and anulada = 0 ORDER "
     "BY IDCOMPROBANTE DESC"},
    {"Fila13PresupuestosConFiltroYVigencia", "PR", true, false, "CUENTA = 'CLI002'", kVigencia,
     "SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, comentarios,"
     "Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = 'PR  ' AND "
     "(CUENTA = 'CLI002') AND fecha >= CONVERT(DATETIME, '2024-02-14 00:00:00', 120) AND FINALIZADA = 0 ORDER BY "
     "IDCOMPROBANTE DESC"},
    {"Fila14PresupuestosAprobados", "PR", true, false, "CUENTA = 'CLI002'", kAprobados,
     "SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, comentarios,"
     "Fechahora_grabacion,fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = 'PR  ' AND APROBADO = 1 "
     "AND (CUENTA = 'CLI002') AND fecha >= CONVERT(DATETIME, '2024-02-14 00:00:00', 120) AND FINALIZADA = 0 ORDER "
     "BY IDCOMPROBANTE DESC"},
    {"Fila15aPresupuestosPendientes", "PR", true, false, "", {{"VIGENCIAPRESUPUESTOS", "0"}},
     "SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, comentarios FROM "
     "V_PR_PENDIENTES with(nolock) WHERE TC = 'PR  ' ORDER BY IDCOMPROBANTE DESC"},
    {"Fila15bPresupuestosPendientesAprobados", "PR", true, false, "", kAprobados,
     "SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, comentarios FROM "
     "V_PR_PENDIENTES with(nolock) WHERE TC = 'PR  ' AND fecha >= CONVERT(DATETIME, '2024-02-14 00:00:00', 120) "
     "AND APROBADO = 1 ORDER BY IDCOMPROBANTE DESC"},
    {"Fila16OrdenesDeCompraSinWhere", "OC", false, false, "WHERE CUENTA = 'PRV001'", {},
     "SELECT FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, comentarios, Garantia FROM "
     "C_MV_CPTE with(nolock) WHERE TC = 'OC  ' AND (APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0) AND "
     "(CUENTA = 'PRV001') ORDER BY IDCOMPROBANTE DESC"},
    {"Fila17FormasDePago", "FP", false, false, "where CUENTA = 'CLI002'", {},
     "SELECT CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe,Fechahora_grabacion,"
     "fechahora_modificacion FROM V_MV_CPTE with(nolock) WHERE TC = 'FP  ' AND (CUENTA = 'CLI002') AND "
     "FINALIZADA = 0 ORDER BY IDCOMPROBANTE DESC"},
    {"Fila18Transporte", "RM", false, true, " WHERE CUENTAPROVEEDOR = 'CLI001'", {}, kTransporte},
    {"Fila19aRemitosConFiltro", "RM", false, false, "CUENTA = 'CLI001'", {},
     "SELECT * FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 AND TC = 'RM  ' AND (CUENTA = 'CLI001') "
     "ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO"},
    {"Fila19bFacturasConFiltro", "FC", false, false, "ANULADA = 0 OR ANULADA = 1", {},
     "SELECT * FROM V_MV_CPTE with(nolock) WHERE TC = 'FC  ' AND (ANULADA = 0 OR ANULADA = 1) ORDER BY "
     "IDCOMPROBANTE DESC, IDCOMPLEMENTO"},
    {"Fila20aRemitos", "RM", false, false, "", {},
     "SELECT * FROM V_MV_CPTE with(nolock) WHERE COMPLEMENTARIO = 0 AND BLOQUEADA = 0 AND TC = 'RM  ' ORDER BY "
     "IDCOMPROBANTE DESC, IDCOMPLEMENTO"},
    {"Fila20bPedidosSinModo", "NP", false, false, "", {},
     "SELECT * FROM V_MV_CPTE with(nolock) WHERE TC = 'NP  ' ORDER BY IDCOMPROBANTE DESC, IDCOMPLEMENTO"},
};

// Parameterised over kCasos; each row becomes its own test instance.
class SentenciaPorClase : public ::testing::TestWithParam<Caso> {};

} // namespace

// Passes the search boxes' placeholder texts, which add no search clause, so the whole statement
// can be compared word for word.
TEST_P(SentenciaPorClase, ComoLaFilaDeLaTabla)
{
    const Caso& c = GetParam();
    // Kept as a non-const variable because ArmarConsultaCptes takes the filter by reference and
    // may rewrite it, as SoloSeQuitaElWhereDelPrincipio shows.
    QString filtro = QString::fromUtf8(c.filtro);
    const QString sql = ArmarConsultaCptes(QString::fromUtf8(c.tc), c.pendientes, c.transporte, filtro,
                                           TextoBuscarNombre, TextoBuscarNumero, Ajustes(c.ajustes));
    EXPECT_EQ(sql.toStdString(), std::string(c.sentencia));
}

// Names each instance after its row's `nombre`; gtest requires these names to be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Clases, SentenciaPorClase, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nombre); });

// FiltroBusqueda(name, number): real text in the number box wins over the name; the name box
// counts only when the number box is empty or holds its placeholder; placeholders are compared
// without regard to case.
TEST(ConsultaCptes, SoloElNumeroCuandoLasDosCajasCuentan)
{
    // Both boxes hold real text, so only the number clause comes out.
    EXPECT_EQ(FiltroBusqueda("Dock", "0311"), " AND IDCOMPROBANTE LIKE '%0311%'");
    // The number placeholder in uppercase still counts as a placeholder, so the name is used.
    EXPECT_EQ(FiltroBusqueda("Dock", TextoBuscarNumero.toUpper()), " AND NOMBRE LIKE '%Dock%'");
    // The name placeholder in different case, with an empty number box, gives no clause.
    EXPECT_EQ(FiltroBusqueda("buscar por NOMBRE...", ""), "");
    // A box holding only blanks counts: it leaves out only rows whose column is null.
    EXPECT_EQ(FiltroBusqueda("   ", TextoBuscarNumero), " AND NOMBRE LIKE '%%'");
}

// The search text goes into the LIKE as plain characters.
TEST(ConsultaCptes, LaBusquedaEsLiteral)
{
    // Traced: the quote is doubled, and each of %, _ and [ is wrapped in brackets, while ] stays
    // as it is, so "O'Brien 100%_[a]" becomes O''Brien 100[%][_][[]a].
    EXPECT_EQ(FiltroBusqueda("O'Brien 100%_[a]", ""), " AND NOMBRE LIKE '%O''Brien 100[%][_][[]a]%'");
    QString filtro;
    // Accented letters pass through unchanged and sit right after the TC clause.
    const QString sql =
        ArmarConsultaCptes("FC", false, false, filtro, "Ibáñez", TextoBuscarNumero, Ajustes({}));
    EXPECT_TRUE(sql.contains("WHERE TC = 'FC  ' AND NOMBRE LIKE '%Ibáñez%' ORDER BY")) << sql.toStdString();
}

// SinWhereInicial removes a WHERE only as the first word, after any leading blanks and when
// followed by whitespace; the match ignores case.
TEST(ConsultaCptes, SoloSeQuitaElWhereDelPrincipio)
{
    // Leading blanks go, along with the keyword and the blank after it.
    EXPECT_EQ(SinWhereInicial("  WHERE CUENTA = 'X'"), "CUENTA = 'X'");
    // A tab also separates the keyword, and lowercase counts.
    EXPECT_EQ(SinWhereInicial("where\tCUENTA = 'X'"), "CUENTA = 'X'");
    // Column and table names that hold the letters keep them.
    EXPECT_EQ(SinWhereInicial("SOMEWHERE_ID = 1 AND NOWHERE = 2"), "SOMEWHERE_ID = 1 AND NOWHERE = 2");
    // No separator after the letters, so this is a column name and stays.
    EXPECT_EQ(SinWhereInicial("WHEREABOUTS = 1"), "WHEREABOUTS = 1");

    // The dialog keeps the shortened text.
    QString filtro = "WHERE COMENTARIOS LIKE '%somewhere%'";
    // For kind OC, the shortened filter is written back into the caller's variable.
    const QString sql = ArmarConsultaCptes("OC", false, false, filtro, "", "", Ajustes({}));
    EXPECT_EQ(filtro, "COMENTARIOS LIKE '%somewhere%'");
    EXPECT_TRUE(sql.contains("AND (COMENTARIOS LIKE '%somewhere%')")) << sql.toStdString();
    // Other kinds leave the caller's text alone.
    QString otro = "WHERE X = 1";
    // For kind FC, the caller's variable is not rewritten.
    ArmarConsultaCptes("FC", false, false, otro, "", "", Ajustes({}));
    EXPECT_EQ(otro, "WHERE X = 1");
}

// The caller's filter is wrapped in parentheses, so its OR cannot widen the kind's own AND
// conditions.
TEST(ConsultaCptes, UnOrDelLlamadorNoEscapaDeLaClase)
{
    QString filtro = "CUENTA = 'A' OR CUENTA = 'B'";
    const QString sql = ArmarConsultaCptes("OC", false, false, filtro, "", "", Ajustes({}));
    EXPECT_TRUE(sql.contains("(ANULADA = 0) AND (CUENTA = 'A' OR CUENTA = 'B') ORDER BY")) << sql.toStdString();
}

// The validity cutoff is added only for a positive whole number of days; empty, a blank, zero, a
// negative number and non-numeric text all leave it out.
TEST(ConsultaCptes, VigenciaDePresupuestos)
{
    for (const char* valor : {"", " ", "0", "-5", "abc"}) {
        QString filtro;
        const QString sql =
            ArmarConsultaCptes("PR", true, false, filtro, "", "", Ajustes({{"VIGENCIAPRESUPUESTOS", valor}}));
        EXPECT_FALSE(sql.contains("fecha >=")) << valor;
    }
    QString filtro;
    const QString sql =
        ArmarConsultaCptes("PR", true, false, filtro, "", "", Ajustes(kVigencia, QDate(2026, 1, 10)));
    // Traced: 2026-01-10 minus 30 days is 2025-12-11, written as midnight in style 120.
    EXPECT_TRUE(sql.contains("fecha >= CONVERT(DATETIME, '2025-12-11 00:00:00', 120)")) << sql.toStdString();
}

// Every statement runs on the embedded database and lists the demo's vouchers of its kind.
class ConsultaCptesEnLaBase : public PruebaConsComprobantes {
protected:
    // The statements are run here, not by the search window.
    void SetUp() override
    {
        PruebaConsComprobantes::SetUp();
        esSuPropiaEntrada();
    }
    // Runs one statement and returns its IDCOMPROBANTE values, in the statement's order. It passes
    // an empty number box and the given name, so the name search can be tried here.
    QStringList Lista(const QString& tc, bool pendientes, bool transporte, QString filtro = {},
                      QHash<QString, QString> ajustes = {}, const QString& nombre = {})
    {
        const QString sql = ArmarConsultaCptes(tc, pendientes, transporte, filtro, nombre, {}, Ajustes(ajustes));
        AdoRecordset rs;
        ModGlobal::gDB().AbrirRecordset(sql, rs);
        // State 1 means open. The loop checks it again, so a statement that fails leaves the list
        // empty instead of reading from a closed set.
        EXPECT_EQ(rs.State(), 1) << sql.toStdString();
        QStringList r;
        while (rs.State() == 1 && !rs.EOF_()) {
            // Trimmed so the column's padding blanks do not enter the comparison.
            r << rs.Valor(QStringLiteral("IDCOMPROBANTE")).toString().trimmed();
            rs.MoveNext();
        }
        return r;
    }
};

// Each list follows the statement's order, which is IDCOMPROBANTE descending for these kinds.
TEST_F(ConsultaCptesEnLaBase, CadaClaseListaSusComprobantes)
{
    // 000100000301R is the voucher-copy demo's delivery note, still pending.
    EXPECT_EQ(Lista("RM", true, false), (QStringList{"000100000312R", "000100000311R", "000100000301R"}));
    EXPECT_EQ(Lista("RM", true, false, {}, kContado),
              (QStringList{"000100000312R", "000100000311R", "000100000301R"}));
    // Without the pending mode, the general list also shows 305R, which the pending views leave
    // out.
    EXPECT_EQ(Lista("RM", false, false),
              (QStringList{"000100000312R", "000100000311R", "000100000305R", "000100000301R"}));
    // Transport mode keeps only the delivery note applied to an invoice kind.
    EXPECT_EQ(Lista("RM", false, true), QStringList{"000100000311R"});
    // The filter loses its leading WHERE and, matching no account, empties the list.
    EXPECT_EQ(Lista("RM", false, true, "WHERE CUENTAPROVEEDOR = 'NADIE'"), QStringList{});
    EXPECT_EQ(Lista("FC", false, false), (QStringList{"000100000874B", "000100000873A", "000100000872A"}));
    // 000100000501X is the voucher-copy demo's customer order.
    EXPECT_EQ(Lista("NP", true, false), (QStringList{"000100000501X", "000100000452X", "000100000451X"}));
    EXPECT_EQ(Lista("PR", true, false), (QStringList{"000100000121X", "000100000120X"}));
    // NPSINAPROBAR "NO" adds APROBADO = 1, leaving only the approved quotation.
    EXPECT_EQ(Lista("PR", true, false, {}, {{"NPSINAPROBAR", "NO"}}), QStringList{"000100000120X"});
    EXPECT_EQ(Lista("PR", true, false, "CUENTA = 'CLI003'", kVigencia), QStringList{"000100000121X"});
    EXPECT_EQ(Lista("OT", true, false), QStringList{"000100000031X"});
    EXPECT_EQ(Lista("FP", false, false), QStringList{"000100000007X"});
    EXPECT_EQ(Lista("FCC", false, false), (QStringList{"000300004415A", "000300004410A"}));
    EXPECT_EQ(Lista("RMC", true, false), QStringList{"000300009021R"});
    EXPECT_EQ(Lista("NCC", false, false), QStringList{"000300000377A"});
    EXPECT_EQ(Lista("T3", false, false), QStringList{"000500000077X"});
    EXPECT_EQ(Lista("OC", false, false, "WHERE CUENTA = 'PRV001'"),
              (QStringList{"000100000102X", "000100000101X", "000100000080X"}));
    // The name search, given in uppercase, finds the one matching invoice.
    EXPECT_EQ(Lista("FC", false, false, {}, {}, "IBÁÑEZ"), QStringList{"000100000874B"});
    // No message may reach the operator during any of these runs.
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->ultimoMensaje().toStdString();
}

// A supplier entry kind without a filter adds SECUENCIA = 1, so one row comes back, the entry's
// first line. With a filter that condition is not added (compare table row 7), so both lines of
// PRV002's entry come back.
TEST_F(ConsultaCptesEnLaBase, AsientosDeProveedor)
{
    QString filtro;
    const QString sql = ArmarConsultaCptes("NCPE", false, false, filtro, {}, {}, Ajustes({}));
    AdoRecordset rs;
    ModGlobal::gDB().AbrirRecordset(sql, rs);
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Valor("Secuencia").toInt(), 1);
    filtro = "CUENTA = 'PRV002'";
    ModGlobal::gDB().AbrirRecordset(ArmarConsultaCptes("NCPE", false, false, filtro, {}, {}, Ajustes({})), rs);
    EXPECT_EQ(rs.RecordCount(), 2);
}
