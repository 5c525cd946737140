// Literals, confidentiality views, type tests and object-name routines: the
// parts of DB_Dll that need no database.
#include "data/DB_Dll.h"
#include "startup/ModGlobal.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

struct CasoValor {
    QVariant valor;
    const char* tipo;
    const char* esperado;
};

class SQLValueCasos : public ::testing::TestWithParam<CasoValor> {};

// Each row is checked through the static DB_Dll::SQLValue, so no DB_Dll object is built; both C
// strings are read as UTF-8 before the comparison.
TEST_P(SQLValueCasos, EscribeElLiteral)
{
    const CasoValor& c = GetParam();
    EXPECT_EQ(DB_Dll::SQLValue(c.valor, QString::fromUtf8(c.tipo)), QString::fromUtf8(c.esperado));
}

// Worked rows: "O'Brien" with "'" has each apostrophe doubled and is then wrapped, giving
// 'O''Brien'. A null QVariant gives NULL under "'" and "", but 0 under "@". "12,5" and "1234,5"
// under "@" come out with a dot and no grouping. The text "NULL" stays quoted, so it is not the
// keyword. The DROP TABLE text stays one literal because its apostrophe is doubled. "''" becomes
// six apostrophes: two doubled, plus the two around them.
INSTANTIATE_TEST_SUITE_P(
    DB_Dll, SQLValueCasos,
    ::testing::Values(CasoValor{QString("O'Brien"), "'", "'O''Brien'"},
                      CasoValor{QVariant(), "'", "NULL"},
                      CasoValor{QVariant(), "@", "0"},
                      CasoValor{QVariant(), "", "NULL"},
                      CasoValor{QString("12,5"), "@", "12.5"},
                      CasoValor{12.5, "@", "12.5"},
                      CasoValor{QString("1234,5"), "@", "1234.5"},
                      CasoValor{0, "@", "0"},
                      CasoValor{-3.25, "@", "-3.25"},
                      CasoValor{QString("abc"), "", "abc"},
                      CasoValor{QString("NULL"), "'", "'NULL'"},
                      CasoValor{QString("x'; DROP TABLE T; --"), "'", "'x''; DROP TABLE T; --'"},
                      CasoValor{QString("''"), "'", "''''''"}));

// ---- confidentiality views ----

struct CasoSinonimo {
    // Copied into db.gEsAdmin for the case.
    bool admin;
    // Copied into the process-wide ModGlobal::gSSConfidencialidad, which is why TearDown resets
    // it.
    bool confidencialidad;
    const char* entrada;
    const char* salida;
};

class SinonimosCasos : public ::testing::TestWithParam<CasoSinonimo> {
protected:
    // Runs after every case, so a case that turns the global on does not leak it into later tests
    // in the same run.
    void TearDown() override { ModGlobal::gSSConfidencialidad = false; }
};

TEST_P(SinonimosCasos, Redirige)
{
    const CasoSinonimo& c = GetParam();
    // A fresh DB_Dll per case, so gEsAdmin starts from its default before the row sets it.
    DB_Dll db;
    db.gEsAdmin = c.admin;
    ModGlobal::gSSConfidencialidad = c.confidencialidad;
    EXPECT_EQ(db.SS_TSinonimos(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.salida));
}

// From the rows: an @Admin_ prefix is removed whatever the flags, and the match ignores case
// (@ADMIN_). An admin with confidentiality on keeps plain names. Otherwise a name set off by a
// blank, comma, "(" or "{" may gain SS_, and lowercase ma_cuentas is written SS_MA_CUENTAS.
// AC_CUENTASDIARIO_CCOSTO becomes SS_AC_CUENTAS_DIARIO_CCOSTO, a different spelling. Names in
// brackets, names with an owner, names at the end of the text or names before a line break stay as
// they are.
INSTANTIATE_TEST_SUITE_P(
    DB_Dll, SinonimosCasos,
    ::testing::Values(
        CasoSinonimo{true, true, "SELECT * FROM @Admin_MA_CUENTAS WHERE X=1", "SELECT * FROM MA_CUENTAS WHERE X=1"},
        CasoSinonimo{true, true, "SELECT * FROM MA_CUENTAS WHERE X=1", "SELECT * FROM MA_CUENTAS WHERE X=1"},
        CasoSinonimo{false, false, "SELECT * FROM MA_CUENTAS WHERE X=1", "SELECT * FROM SS_MA_CUENTAS WHERE X=1"},
        CasoSinonimo{false, false, "select * from ma_cuentas where x=1", "select * from SS_MA_CUENTAS where x=1"},
        CasoSinonimo{false, true, "SELECT * FROM @Admin_MV_ASIENTOS A", "SELECT * FROM MV_ASIENTOS A"},
        CasoSinonimo{false, false, "SELECT * FROM MA_CUENTAS C, MV_ASIENTOS A",
                     "SELECT * FROM MA_CUENTAS C, MV_ASIENTOS A"},
        CasoSinonimo{false, true, "SELECT * FROM MA_CUENTAS C, MV_ASIENTOS A",
                     "SELECT * FROM SS_MA_CUENTAS C, SS_MV_ASIENTOS A"},
        CasoSinonimo{false, false, "SELECT (V_TA_CAJAS.X) FROM T", "SELECT (SS_V_TA_CAJAS.X) FROM T"},
        CasoSinonimo{false, false, "SELECT A,AC_CUENTASDIARIO_CCOSTO.X FROM T",
                     "SELECT A,SS_AC_CUENTAS_DIARIO_CCOSTO.X FROM T"},
        CasoSinonimo{false, false, "SELECT {MA_CUENTAS.X} FROM T", "SELECT {SS_MA_CUENTAS.X} FROM T"},
        CasoSinonimo{false, false, "SELECT * FROM (V_TA_DEPOSITO D)", "SELECT * FROM (SS_V_TA_DEPOSITO D)"},
        CasoSinonimo{false, false, "SELECT * FROM V_TA_FAMILIAS F", "SELECT * FROM SS_V_TA_FAMILIAS F"},
        CasoSinonimo{false, false, "SELECT * FROM AC_CUENTASDIARIO A", "SELECT * FROM SS_AC_CUENTASDIARIO A"},
        // Not one of the recognised surroundings: left alone.
        CasoSinonimo{false, false, "SELECT * FROM MA_CUENTAS", "SELECT * FROM MA_CUENTAS"},
        CasoSinonimo{false, false, "SELECT * FROM [MA_CUENTAS] C", "SELECT * FROM [MA_CUENTAS] C"},
        CasoSinonimo{false, false, "SELECT * FROM dbo.MA_CUENTAS C", "SELECT * FROM dbo.MA_CUENTAS C"},
        CasoSinonimo{false, false, "SELECT * FROM MA_CUENTAS\nWHERE 1=1", "SELECT * FROM MA_CUENTAS\nWHERE 1=1"},
        CasoSinonimo{false, false, "SELECT * FROM MA_CUENTAS,X", "SELECT * FROM MA_CUENTAS,X"},
        // A single blank between two names: the first match consumes it.
        CasoSinonimo{false, false, "X MA_CUENTAS MA_CUENTAS Y", "X SS_MA_CUENTAS MA_CUENTAS Y"},
        CasoSinonimo{false, false, "SELECT * FROM SS_MA_CUENTAS C", "SELECT * FROM SS_MA_CUENTAS C"},
        CasoSinonimo{false, false, "SELECT * FROM @Admin_MA_CUENTAS C", "SELECT * FROM MA_CUENTAS C"},
        CasoSinonimo{false, false, "SELECT * FROM @ADMIN_V_TA_CAJAS C", "SELECT * FROM V_TA_CAJAS C"}));

// ---- type tests ----

TEST(DB_DllTipos, GruposDeTiposADO)
{
    // Every listed code must fall in its group. The single checks then show the groups do not
    // overlap on the codes tried: 6 is currency but not numeric, 8 is text but not a date.
    // ADOComilla gives an apostrophe for the date and text codes tried, and an empty string for
    // the currency and numeric ones.
    DB_Dll db;
    for (int t : {7, 64, 133, 134, 135, 137})
        EXPECT_TRUE(db.adodate(t)) << t;
    for (int t : {8, 129, 130, 200, 201, 202, 203})
        EXPECT_TRUE(db.ADOText(t)) << t;
    for (int t : {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131})
        EXPECT_TRUE(db.ADONumeric(t)) << t;
    EXPECT_FALSE(db.adodate(8));
    EXPECT_FALSE(db.ADOText(7));
    EXPECT_FALSE(db.ADONumeric(6));
    EXPECT_TRUE(db.ADOCurrency(6));
    EXPECT_FALSE(db.ADOCurrency(5));
    EXPECT_TRUE(db.ADOBoolean(11));
    EXPECT_FALSE(db.ADOBoolean(3));
    EXPECT_EQ(db.ADOComilla(6), QString());
    EXPECT_EQ(db.ADOComilla(3), QString());
    EXPECT_EQ(db.ADOComilla(135), QString("'"));
    EXPECT_EQ(db.ADOComilla(200), QString("'"));
}

TEST(DB_DllNombres, RutinasDeNombres)
{
    DB_Dll db;
    // stSTF takes its argument by reference. With a two-part name, false gives the part before the
    // dot, true gives the part after, and the argument is unchanged.
    QString dos = "dbo.TABLA";
    EXPECT_EQ(db.stSTF(dos, false), QString("dbo"));
    EXPECT_EQ(db.stSTF(dos, true), QString("TABLA"));
    EXPECT_EQ(dos, QString("dbo.TABLA"));
    QString tres = "base.dbo.TABLA";
    // With three parts, the leading part is dropped from the argument itself, so tres becomes
    // "dbo.TABLA" as well as being returned.
    EXPECT_EQ(db.stSTF(tres, true), QString("dbo.TABLA"));
    EXPECT_EQ(tres, QString("dbo.TABLA"));
    QString sinPunto = "TABLA";
    // StripOwner leaves a name with no dot as it is. Otherwise it removes the owner both from the
    // result and from the variable passed in, as conDueno shows.
    EXPECT_EQ(db.StripOwner(sinPunto), QString("TABLA"));
    QString conDueno = "dbo.T";
    EXPECT_EQ(db.StripOwner(conDueno), QString("T"));
    EXPECT_EQ(conDueno, QString("T"));

    // AddBrackets adds brackets only to a name with a blank that is not already bracketed;
    // StripBrackets undoes them.
    EXPECT_EQ(db.AddBrackets("MI TABLA"), QString("[MI TABLA]"));
    EXPECT_EQ(db.AddBrackets("[MI TABLA]"), QString("[MI TABLA]"));
    EXPECT_EQ(db.AddBrackets("TABLA"), QString("TABLA"));
    EXPECT_EQ(db.StripBrackets("[MI TABLA]"), QString("MI TABLA"));
    EXPECT_EQ(db.StripBrackets("TABLA"), QString("TABLA"));
    // StripConnect keeps what comes before " -> ", and StripFileName keeps the folder before the
    // last backslash, or an empty string when there is none.
    EXPECT_EQ(db.StripConnect("TABLA -> CONEXION"), QString("TABLA"));
    EXPECT_EQ(db.StripConnect("TABLA"), QString("TABLA"));
    EXPECT_EQ(db.StripFileName("C:\\DATOS\\BASE.MDB"), QString("C:\\DATOS"));
    EXPECT_EQ(db.StripFileName("BASE.MDB"), QString());
}

TEST(DB_DllProveedores, NombresFijos)
{
    // A new DB_Dll starts unopened, not admin, and with its gCnn in adStateClosed.
    DB_Dll db;
    EXPECT_EQ(db.pSQLOLEDB(), QString("SQLOLEDB"));
    EXPECT_EQ(db.pJETOLEDB40(), QString("Microsoft.Jet.OLEDB.4.0"));
    EXPECT_EQ(db.pJETOLEDB35(), QString("Microsoft.Jet.OLEDB.3.51"));
    EXPECT_FALSE(db.gOpenFlag);
    EXPECT_FALSE(db.gEsAdmin);
    EXPECT_EQ(db.gCnn.State(), ado::adStateClosed);
}

TEST(DB_DllArchivoErrores, GuardaLaRuta)
{
    DB_Dll db;
    // ArchivoErrores returns a QVariant that is empty until setArchivoErrores stores the path in
    // gLogErr.
    EXPECT_EQ(db.ArchivoErrores().toString(), QString());
    db.setArchivoErrores(QString("/tmp/x.log"));
    EXPECT_EQ(db.gLogErr, QString("/tmp/x.log"));
    EXPECT_EQ(db.ArchivoErrores().toString(), QString("/tmp/x.log"));
}

} // namespace

namespace {

TEST(DB_DllSQLValue, NumeroConPuntoSeaCualSeaLaConfiguracionRegional)
{
    // A copy of the default locale taken before the change. It is restored right after the two
    // calls and before any check, so the process-wide default comes back whatever the results.
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString ingles = DB_Dll::SQLValue(QString("12.5"), "@");
    const QString numero = DB_Dll::SQLValue(12.5, "@");
    QLocale::setDefault(anterior);
    EXPECT_EQ(ingles, QString("12.5"));
    EXPECT_EQ(numero, QString("12.5"));
    // This call runs under the restored locale, so comma input gives the same dot literal there
    // too.
    EXPECT_EQ(DB_Dll::SQLValue(QString("12,5"), "@"), QString("12.5"));
}

} // namespace
