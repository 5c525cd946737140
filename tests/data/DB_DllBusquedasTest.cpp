// Single-value lookups, maximum/minimum lookups and schema checks on a real
// embedded database.
#include "BaseDll.h"

#include "platform/ErrVB.h"

#include <gtest/gtest.h>

namespace {

class BusquedasTest : public BaseDll {
protected:
    void SetUp() override
    {
        BaseDll::SetUp();
        // 'D1  ' keeps its trailing blanks and O''Higgins is SQL's escaped quote, stored as
        // O'Higgins. Later lookups depend on both of these exact stored forms.
        ASSERT_TRUE(ejecuta("INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION, UNIDADNEGOCIO) VALUES "
                            "('D1  ', 'Central', '   1'), ('D2', 'O''Higgins', '   2')"));
        // ana is the only user row. Later tests find her by NOMBRE and by VERPROFORMA = 1.
        ASSERT_TRUE(ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, ADMINISTRADOR, VERPROFORMA) VALUES ('ana', '1', 1)"));
    }
};

// The lookup trims both the searched value and the stored code, and case does not matter: "  D1 "
// finds 'D1  ' and "d2" finds 'D2'. Neither the hits nor the miss shows a box.
TEST_F(BusquedasTest, ExisteEnTablaRecortaAmbosLados)
{
    EXPECT_TRUE(db().ExisteEnTabla("V_TA_DEPOSITO", "  D1 ", "IDDEPOSITO", nullptr, 8, "", true));
    EXPECT_TRUE(db().ExisteEnTabla("V_TA_DEPOSITO", "d2", "IDDEPOSITO", nullptr, 8, "", true));
    EXPECT_FALSE(db().ExisteEnTabla("V_TA_DEPOSITO", "D3", "IDDEPOSITO", nullptr, 8, "", true));
    // An empty call log shows that no lookup went through the operator's dialog.
    EXPECT_TRUE(op->llamadas().isEmpty());
}

TEST_F(BusquedasTest, ExisteEnTablaConCondicion)
{
    // The searched value, the column and the type are not used with a condition.
    EXPECT_TRUE(db().ExisteEnTabla("V_TA_DEPOSITO", "nada", "NOCOLUMNA", nullptr, 3, "DESCRIPCION = 'Central'", true));
    // A condition that already begins with WHERE, in either case, is used as it stands. No second
    // WHERE is joined in front of it.
    EXPECT_TRUE(db().ExisteEnTabla("V_TA_DEPOSITO", "", "", nullptr, 8, " WHERE DESCRIPCION = 'Central'", true));
    EXPECT_FALSE(db().ExisteEnTabla("V_TA_DEPOSITO", "", "", nullptr, 8, " where DESCRIPCION = 'Otro'", true));
    EXPECT_TRUE(op->llamadas().isEmpty());
}

// Given a recordset, the lookup leaves it open and read-only on the row it found, so the caller
// can read other columns of that row.
TEST_F(BusquedasTest, ExisteEnTablaDejaElRecordsetEnLaFila)
{
    AdoRecordset rs;
    EXPECT_TRUE(db().ExisteEnTabla("V_TA_DEPOSITO", "D2", "IDDEPOSITO", rs, 8, "", true));
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.Valor("DESCRIPCION").toString(), QString("O'Higgins"));
    EXPECT_EQ(rs.LockType(), ado::adLockReadOnly);
    // Called again on the same recordset: closed first, then reopened.
    EXPECT_FALSE(db().ExisteEnTabla("V_TA_DEPOSITO", "D9", "IDDEPOSITO", rs, 8, "", true));
    // A miss still leaves the recordset open, standing at EOF, not closed.
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_TRUE(rs.EOF_());
}

TEST_F(BusquedasTest, ExisteEnTablaSTSinReescritura)
{
    // ExisteEnTablaST is passed 'D1  ' exactly as stored. The quoted value on the third call must
    // find nothing rather than make the condition true.
    EXPECT_TRUE(db().ExisteEnTablaST("V_TA_DEPOSITO", "D1  ", "IDDEPOSITO", nullptr, 8));
    EXPECT_TRUE(db().ExisteEnTablaST("V_TA_DEPOSITO", "", "", nullptr, 8, "DESCRIPCION = 'Central'"));
    EXPECT_FALSE(db().ExisteEnTablaST("V_TA_DEPOSITO", "x' OR '1'='1", "IDDEPOSITO", nullptr, 8));
}

// An existence test that a check depends on: a query left or gone past at
// the lookup's box raises its own error instead of False ("no such row");
// one retried into success, and a plain "not there", answer as ExisteEnTabla.
TEST_F(BusquedasTest, ExisteLeidoNoTomaUnaLecturaFallidaPorNoHallado)
{
    // respuesta is the button the scripted operator presses. conRecordset chooses whether the
    // lookup gets a recordset. responde says whether ExisteLeido is expected to return rather than
    // throw.
    struct Caso {
        int respuesta;
        bool conRecordset;
        bool responde;
    };
    // Abort and Ignore, with and without a recordset, must end in ErrVB. Only Retry returns, and
    // then it answers as the plain lookup would.
    for (const Caso& c : {Caso{vb::vbAbort, false, false}, Caso{vb::vbIgnore, false, false},
                          Caso{vb::vbAbort, true, false}, Caso{vb::vbIgnore, true, false},
                          Caso{vb::vbRetry, false, true}, Caso{vb::vbRetry, true, true}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.respuesta).arg(c.conRecordset).toStdString());
        // rompeLectura makes reads of the table fail until lecturaSana repairs it, so each lookup
        // in this iteration meets the error box.
        ASSERT_TRUE(rompeLectura(QStringLiteral("V_TA_DEPOSITO")));
        op->olvida();
        op->respondeMsgBox(c.respuesta);
        // Reintentar finds the table readable again.
        op->alMostrar = [&](const QString&) {
            if (c.respuesta == vb::vbRetry)
                lecturaSana(QStringLiteral("V_TA_DEPOSITO"));
        };
        AdoRecordset rs;
        // The plain lookup keeps its answer: False.
        if (!c.responde) {
            EXPECT_FALSE(db().ExisteEnTabla("V_TA_DEPOSITO", "D1", "IDDEPOSITO", c.conRecordset ? &rs : nullptr, 8, "",
                                            true));
            op->olvida();
            op->respondeMsgBox(c.respuesta);
        }
        try {
            const bool hallado =
                db().ExisteLeido("V_TA_DEPOSITO", "D1", "IDDEPOSITO", c.conRecordset ? &rs : nullptr, 8, "", true);
            EXPECT_TRUE(c.responde);
            EXPECT_TRUE(hallado);
            if (c.conRecordset) {
                EXPECT_EQ(rs.Valor("DESCRIPCION").toString(), QString("Central"));
            }
            // Once the retry has succeeded, a code that truly is absent still gives False rather
            // than an error.
            EXPECT_FALSE(db().ExisteLeido("V_TA_DEPOSITO", "D3", "IDDEPOSITO", c.conRecordset ? &rs : nullptr, 8, "",
                                          true));
        } catch (const ErrVB& e) {
            EXPECT_FALSE(c.responde);
            EXPECT_TRUE(e.Description.contains(QStringLiteral("V_TA_DEPOSITO"))) << e.Description.toStdString();
            // On the error path the recordset passed in is left closed.
            EXPECT_EQ(rs.State(), ado::adStateClosed);
        }
        op->alMostrar = nullptr;
        // Exactly one box is counted per iteration: olvida cleared the plain lookup's box, and the
        // D3 lookup after a Retry raises none.
        ASSERT_EQ(op->llamadas().size(), 1);
        EXPECT_EQ(op->llamadas().first().titulo, QString("Aviso al Operador"));
        EXPECT_EQ(op->pendientes(), 0);
        // The table is repaired at the end, so the next iteration's rompeLectura starts from a
        // readable table.
        if (!c.responde) {
            ASSERT_TRUE(lecturaSana(QStringLiteral("V_TA_DEPOSITO")));
        }
    }
}

// A searched value and the type number it is passed with.
struct CasoInyeccion {
    const char* valor;
    int tipo;
};

// Each parameter holds quotes, a comment marker, an OR clause or a second statement. None of them
// may make a lookup find a row or change the table.
class NingunValorCambiaLaConsulta : public BusquedasTest, public ::testing::WithParamInterface<CasoInyeccion> {};

TEST_P(NingunValorCambiaLaConsulta, NoEncuentraNiFalla)
{
    const CasoInyeccion& c = GetParam();
    // Up to two boxes, one per lookup, are answered with Abort. Whether they are actually shown is
    // not checked.
    op->respondeMsgBox(vb::vbAbort);
    op->respondeMsgBox(vb::vbAbort);
    EXPECT_FALSE(db().ExisteEnTabla("V_TA_DEPOSITO", QString::fromUtf8(c.valor), "DESCRIPCION", nullptr, c.tipo, "",
                                    true));
    EXPECT_EQ(db().DatosTabla("V_TA_DEPOSITO", QString::fromUtf8(c.valor), "IDDEPOSITO", "DESCRIPCION", c.tipo, "",
                              true, true)
                  .toString(),
              QString());
    // Both depots remain, so the DELETE carried inside one value never ran.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_TA_DEPOSITO").toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(DB_Dll, NingunValorCambiaLaConsulta,
                         ::testing::Values(CasoInyeccion{"x' OR '1'='1", 8}, CasoInyeccion{"'; DELETE FROM V_TA_DEPOSITO; --", 8},
                                           CasoInyeccion{"1 OR 1=1", 3}, CasoInyeccion{"1 OR 1=1", 200},
                                           CasoInyeccion{"1' OR '1'='1", 7}, CasoInyeccion{"0 OR DESCRIPCION IS NOT NULL", 12},
                                           CasoInyeccion{"01/01/2026 OR 1=1", 7}));

// DatosTabla returns the wanted column of the row whose key matches after trimming and ignoring
// case: " d2 " finds 'D2'. VERPROFORMA's value comes back as the text "1".
TEST_F(BusquedasTest, DatosTablaDevuelveElTextoDeLaColumna)
{
    EXPECT_EQ(db().DatosTabla("V_TA_DEPOSITO", " d2 ", "DESCRIPCION", "IDDEPOSITO", 8, "", true, false).toString(),
              QString("O'Higgins"));
    EXPECT_EQ(db().DatosTabla("TA_USUARIOS", "ana", "VERPROFORMA", "NOMBRE", 8, "", true, false).toString(),
              QString("1"));
    // A missing row gives a valid QVariant holding empty text. Callers can tell this apart from
    // the invalid Empty of a failed lookup.
    const QVariant ninguna = db().DatosTabla("V_TA_DEPOSITO", "D9", "DESCRIPCION", "IDDEPOSITO", 8, "", true, false);
    EXPECT_TRUE(ninguna.isValid());
    EXPECT_EQ(ninguna.toString(), QString());
    // A condition of blanks only is not joined.
    EXPECT_EQ(db().DatosTabla("V_TA_DEPOSITO", "D1", "DESCRIPCION", "IDDEPOSITO", 8, "   ", true, false).toString(),
              QString("Central"));
    // A real condition is joined to the key match. D1 belongs to unit '   1', so also asking for
    // unit '   2' finds no row.
    EXPECT_EQ(db().DatosTabla("V_TA_DEPOSITO", "D1", "DESCRIPCION", "IDDEPOSITO", 8, "UNIDADNEGOCIO = '   2'", true,
                              false)
                  .toString(),
              QString());
    // With the type given as 3, " 1 " is matched against VERPROFORMA and finds ana.
    EXPECT_EQ(db().DatosTabla("TA_USUARIOS", " 1 ", "NOMBRE", "VERPROFORMA", 3, "", true, false).toString(),
              QString("ana"));
    EXPECT_TRUE(op->llamadas().isEmpty());
}

TEST_F(BusquedasTest, DatosTablaSinConexionUsableDevuelveEmpty)
{
    // With gOpenFlag down, the lookup answers with an invalid QVariant.
    db().gOpenFlag = false;
    const QVariant r = db().DatosTabla("V_TA_DEPOSITO", "D1", "DESCRIPCION", "IDDEPOSITO", 8, "", true, false);
    EXPECT_FALSE(r.isValid());
}

TEST_F(BusquedasTest, DatosTablaCajaDeErrores)
{
    // A missing column makes the query fail. With the last argument false, a box titled "Aviso al
    // Operador" with style 18 is shown, and Abort gives Empty.
    op->respondeMsgBox(vb::vbAbort);
    const QVariant r = db().DatosTabla("V_TA_DEPOSITO", "D1", "NOCOLUMNA", "IDDEPOSITO", 8, "", true, false);
    EXPECT_FALSE(r.isValid());
    ASSERT_EQ(op->llamadas().size(), 1);
    EXPECT_EQ(op->llamadas().first().titulo, QString("Aviso al Operador"));
    EXPECT_EQ(op->llamadas().first().estilo, 18);

    op->olvida();
    // With the last argument true, the same failure shows no box and returns empty text instead of
    // Empty.
    const QVariant ignorado = db().DatosTabla("V_TA_DEPOSITO", "D1", "NOCOLUMNA", "IDDEPOSITO", 8, "", true, true);
    EXPECT_TRUE(ignorado.isValid());
    EXPECT_EQ(ignorado.toString(), QString());
    EXPECT_TRUE(op->llamadas().isEmpty());
}

// A value lookup whose query did not open: its box names the query's own
// error (never a closed recordset's), Reintentar reads again, and Anular or
// Ignorar give Empty, the failed lookup, never the empty text of a missing row.
TEST_F(BusquedasTest, DatosTablaQueNoAbreNombraSuError)
{
    // Each answer is tried on a freshly broken table. Two boxes are expected, in order: first the
    // data access's, then the lookup's.
    for (const int respuesta : {int(vb::vbAbort), int(vb::vbIgnore), int(vb::vbRetry)}) {
        SCOPED_TRACE(respuesta);
        ASSERT_TRUE(rompeLectura(QStringLiteral("V_TA_DEPOSITO")));
        op->olvida();
        op->respondeMsgBox(vb::vbAbort);   // the data access's
        op->respondeMsgBox(respuesta);     // the lookup's
        // The data access's box text begins with "Ha ocurrido". The table is therefore repaired
        // only when the lookup's own box is shown with Retry, and the retried read then returns
        // "Central".
        op->alMostrar = [&](const QString& m) {
            if (respuesta == vb::vbRetry && !m.startsWith(QStringLiteral("Ha ocurrido")))
                lecturaSana(QStringLiteral("V_TA_DEPOSITO"));
        };
        const QVariant r = db().DatosTabla("V_TA_DEPOSITO", "D1", "DESCRIPCION", "IDDEPOSITO", 8, "", true, false);
        op->alMostrar = nullptr;
        EXPECT_EQ(op->pendientes(), 0);
        ASSERT_EQ(op->llamadas().size(), 2);
        EXPECT_EQ(op->llamadas()[1].titulo, QString("Aviso al Operador"));
        // The lookup's box must name the table, which shows it reports the query's own failure.
        EXPECT_TRUE(op->llamadas()[1].texto.contains(QStringLiteral("V_TA_DEPOSITO")))
            << op->llamadas()[1].texto.toStdString();
        if (respuesta == vb::vbRetry) {
            EXPECT_EQ(r.toString(), QString("Central"));
        } else {
            EXPECT_FALSE(r.isValid());
            ASSERT_TRUE(lecturaSana(QStringLiteral("V_TA_DEPOSITO")));
        }
    }
}

TEST_F(BusquedasTest, MaximoDeArticulosSinCodigosQueEmpiezanConCero)
{
    // BuscaMaximo leaves out codes whose trimmed form begins with '0', so '  12' wins over '0999'.
    // The caller's condition is extended in place with " and substring(...)<>'0'".
    ASSERT_TRUE(ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('0999', 'a'), ('  12', 'b')"));
    EXPECT_EQ(db().BuscaMaximo("V_MA_ARTICULOS", "IDARTICULO", 7).toString().trimmed(), QString("12"));
    QString condicion = "DESCRIPCION <> 'z'";
    EXPECT_EQ(db().BuscaMaximo("V_MA_ARTICULOS", "IDARTICULO", 7, condicion).toString().trimmed(), QString("12"));
    EXPECT_EQ(condicion, QString("DESCRIPCION <> 'z' and substring(ltrim(idarticulo),1,1)<>'0'"));
    // An empty condition is replaced rather than joined. It receives the clause with a leading
    // blank and no "and".
    QString vacia;
    db().BuscaMaximo("V_MA_ARTICULOS", "IDARTICULO", 7, vacia);
    EXPECT_EQ(vacia, QString(" substring(ltrim(idarticulo),1,1)<>'0'"));
}

// A condition of blanks is no condition: nothing is extended or joined to it.
TEST_F(BusquedasTest, CondicionEnBlancoEsSinCondicion)
{
    ASSERT_TRUE(ejecuta("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('0999', 'a'), ('  12', 'b')"));
    // No text, one blank and three blanks must each act as no condition at all, for the maximum
    // and for both existence lookups.
    for (const char* blanca : {"", " ", "   "}) {
        SCOPED_TRACE(std::string("condición '") + blanca + "'");
        QString condicion = QString::fromLatin1(blanca);
        EXPECT_EQ(db().BuscaMaximo("V_MA_ARTICULOS", "IDARTICULO", 7, condicion).toString().trimmed(), QString("12"));
        EXPECT_EQ(condicion, QString(" substring(ltrim(idarticulo),1,1)<>'0'"));
        EXPECT_TRUE(db().ExisteEnTabla("V_TA_DEPOSITO", "D1", "IDDEPOSITO", nullptr, 8, QString::fromLatin1(blanca),
                                       true));
        EXPECT_TRUE(db().ExisteEnTablaST("V_TA_DEPOSITO", "D1  ", "IDDEPOSITO", nullptr, 8,
                                         QString::fromLatin1(blanca)));
        EXPECT_FALSE(db().ExisteEnTabla("V_TA_DEPOSITO", "D3", "IDDEPOSITO", nullptr, 8, QString::fromLatin1(blanca),
                                        true));
        EXPECT_TRUE(op->llamadas().isEmpty());
    }
}

TEST_F(BusquedasTest, AgregadosSobreTablaVacia)
{
    // On empty tables, the maximum of IDARTICULO is empty text, and the Secuencia aggregates of
    // MV_ASIENTOS come back as 0. A condition still limits the minimum to ana's 1, and an unknown
    // table raises ErrVB instead.
    EXPECT_EQ(db().BuscaMaximo("V_MA_ARTICULOS", "IDARTICULO", 7).toString(), QString());
    EXPECT_EQ(db().BuscaMaximo("MV_ASIENTOS", "Secuencia").toDouble(), 0.0);
    EXPECT_EQ(db().BuscaMinimo("MV_ASIENTOS", "Secuencia").toDouble(), 0.0);
    EXPECT_EQ(db().BuscaUltimoCodigo("MV_ASIENTOS", "Secuencia", QVariant(), " ").toDouble(), 0.0);
    EXPECT_EQ(db().BuscaMinimo("TA_USUARIOS", "VERPROFORMA", QVariant(), "NOMBRE = 'ana'").toDouble(), 1.0);
    EXPECT_THROW(db().BuscaMinimo("NO_EXISTE", "X"), ErrVB);
}

// ---- schema checks ----

TEST_F(BusquedasTest, ExisteTablaDB)
{
    // The table name is trimmed and matched ignoring case. A schema-qualified name such as
    // dbo.TA_USUARIOS is not found.
    EXPECT_TRUE(db().ExisteTablaDB("  ta_usuarios "));
    EXPECT_TRUE(db().ExisteTablaDB("SS_MA_CUENTAS"));
    EXPECT_FALSE(db().ExisteTablaDB("dbo.TA_USUARIOS"));
    EXPECT_FALSE(db().ExisteTablaDB("NO_EXISTE"));
}

TEST_F(BusquedasTest, ExisteCampoDBYVerCampoDB)
{
    // VerCampoDB returns true whether it adds the column, leaves it out (fourth argument false),
    // or meets a missing table. ExisteCampoDB then shows what actually happened.
    EXPECT_TRUE(db().ExisteCampoDB("TA_USUARIOS", " administrador "));
    EXPECT_FALSE(db().ExisteCampoDB("TA_USUARIOS", "PESO"));
    EXPECT_TRUE(db().VerCampoDB("TA_USUARIOS", "PESO", true, "decimal(18,4)", true, 0));
    EXPECT_TRUE(db().ExisteCampoDB("TA_USUARIOS", "PESO"));
    EXPECT_EQ(db().gCnn.Errors().Count(), 0);
    EXPECT_TRUE(db().VerCampoDB("TA_USUARIOS", "SINAGREGAR", false, "int", true, QVariant()));
    EXPECT_FALSE(db().ExisteCampoDB("TA_USUARIOS", "SINAGREGAR"));
    EXPECT_TRUE(db().VerCampoDB("TABLA_QUE_NO_EXISTE", "X", true, "int", true, QVariant()));
    EXPECT_FALSE(db().ExisteTablaDB("TABLA_QUE_NO_EXISTE"));
    // Under the Oracle provider, ExisteCampoDB answers true even for a column that does not exist.
    db().gProveedor = "OraOLEDB.Oracle.1";
    EXPECT_TRUE(db().ExisteCampoDB("TA_USUARIOS", "CUALQUIERA"));
}

} // namespace

namespace {

TEST_F(BusquedasTest, SinSoloLecturaConservaCursorYBloqueo)
{
    db().gEsAdmin = true;  // the base table, not its view, so that the row can be written
    AdoRecordset rs;
    // The recordset is opened dynamic and optimistic so the test can see whether the lookup
    // changes its cursor or lock.
    db().AbrirRecordset("SELECT * FROM V_TA_DEPOSITO", rs, nullptr, ado::adOpenDynamic, ado::adLockOptimistic);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    // With the last argument false, the caller's recordset keeps its optimistic lock instead of
    // being reopened read-only, so the found row can be written.
    EXPECT_TRUE(db().ExisteEnTabla("V_TA_DEPOSITO", "D1", "IDDEPOSITO", rs, 8, "", false));
    EXPECT_EQ(rs.LockType(), ado::adLockOptimistic);
    // The row can be changed through it.
    rs.Fields().Item("DESCRIPCION").setValue(QString("Central nueva"));
    rs.Update();
    db().CierraRecordset(rs);
    EXPECT_EQ(valor("SELECT DESCRIPCION FROM V_TA_DEPOSITO WHERE IDDEPOSITO = 'D1'").toString(),
              QString("Central nueva"));
}

} // namespace

namespace {

TEST_F(BusquedasTest, LosErroresDelCatalogoVanAlDialogoDeLaConexionPrincipal)
{
    // A DB_Dll that was never opened cannot read its catalogue. Its box carries the VerificaCampos
    // title, and the table check answers false.
    DB_Dll otra;  // never opened: reading its catalogue fails
    op->respondeMsgBox(vb::vbAbort);
    EXPECT_FALSE(otra.ExisteTablaDB("TA_USUARIOS"));
    ASSERT_EQ(op->llamadas().size(), 1);
    EXPECT_TRUE(op->llamadas().first().titulo.contains(" - VerificaCampos Aviso al operador!!! - 5 "));
    // Two Ignore answers are scripted for the field check. How many boxes it actually shows is not
    // checked.
    op->respondeMsgBox(vb::vbIgnore);
    op->respondeMsgBox(vb::vbIgnore);
    EXPECT_FALSE(otra.ExisteCampoDB("TA_USUARIOS", "NOMBRE"));
}

TEST_F(BusquedasTest, UnaColumnaQueNoSePuedeAgregarDejaSuError)
{
    db().gCnn.Errors().Clear();
    // A column that refuses nulls needs a default on a table with rows.
    EXPECT_TRUE(db().VerCampoDB("TA_USUARIOS", "OBLIGATORIA", true, "int", false, QVariant()));
    EXPECT_GE(db().gCnn.Errors().Count(), 1);
    EXPECT_FALSE(db().ExisteCampoDB("TA_USUARIOS", "OBLIGATORIA"));
    db().gCnn.Errors().Clear();
    // With a default of 7, the column is added and ana's existing row gets 7.
    EXPECT_TRUE(db().VerCampoDB("TA_USUARIOS", "CONDEFECTO", true, "int", false, 7));
    EXPECT_EQ(db().gCnn.Errors().Count(), 0);
    EXPECT_EQ(valor("SELECT CONDEFECTO FROM TA_USUARIOS WHERE NOMBRE = 'ana'").toInt(), 7);
}

} // namespace
