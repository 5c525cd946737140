/*
 * Checks ast::ActualizaNumeracionComprobante against voucher books built with libro() and
 * ejecuta(). In text mode (the sixth argument true) the statements come back through the in/out
 * sql argument, and the tests compare them with the exact text expected. In immediate mode the
 * book is written at once and sql is left untouched. The return value tells whether the number was
 * registered, and failures show up as messages on the scripted operator op. SetUp gives every test
 * book 1 of IR as its base, and some tests add further books or redirections.
 */
#include "PruebaNumeracion.h"

#include "numbering/ast.h"

namespace {

// The leading CRLF and space are part of the expected text. Each case completes this control-row
// INSERT with its quoted values and a closing parenthesis plus CRLF.
const QString Control = QStringLiteral("\r\n INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES (");

class ActualizaNumeracionTest : public PruebaNumeracion {
protected:
    void SetUp() override
    {
        PruebaNumeracion::SetUp();
        // Book 1 of IR uses letters X and A, branch 1, numbers 1 to 1000, and a last X number of
        // 124. The cases below are measured against that 124.
        libro(QStringLiteral("IR"), 1,
              QStringLiteral("LETRAS = 'XA', X_SUC_DEFAULT = 1, X_NRO_DESDE = 1, X_NRO_HASTA = 1000, "
                             "X_ULTIMO_NRO = 124, A_SUC_DEFAULT = 1, A_NRO_DESDE = 1, A_NRO_HASTA = 1000"));
    }
    // Text mode, as the receiving report records its number.
    QString texto(QString tc, const QString& suc, const QString& numero, QString letra = QStringLiteral("X"),
                  bool forzar = true, bool* registrado = nullptr, QString previo = QString())
    {
        // The call runs in STOCK with text mode on. previo is passed in and read back afterwards,
        // so a caller-supplied value shows whether the function kept, replaced or cleared it.
        const bool r = ast::ActualizaNumeracionComprobante(tc, QStringLiteral("STOCK"), suc, numero, letra, true,
                                                           previo, forzar, false);
        if (registrado)
            *registrado = r;
        return previo;
    }
};

TEST_F(ActualizaNumeracionTest, TextoDelNumeroUsado)
{
    struct Caso {
        const char* numero;
        bool forzar;
        QString esperado;
    };
    // The kind is padded to four characters ('IR  '), and the update is limited to book 1.
    const QString update = QStringLiteral(" UPDATE V_TA_CPTE SET X_ULTIMO_NRO = %1 WHERE CODIGO = 'IR  ' AND TALONARIO=1");
    // The control row carries the number just below the one used, padded to eight digits: 125
    // gives '00000124'.
    const QString control = Control + QStringLiteral("'IR  ','0001','%1','X')\r\n");
    // A number above 124 moves the book and adds a control row. A number equal to or below it adds
    // only the control row (124 gives 123, 90 gives 89). "00000200" is read as 200. With forzar
    // false, 125 yields the UPDATE and no control row. Every case counts as registered.
    const Caso casos[] = {
        {"125", true, update.arg(125) + control.arg(QStringLiteral("00000124"))},
        {"124", true, control.arg(QStringLiteral("00000123"))},   // equal: the book is not moved back or rewritten
        {"90", true, control.arg(QStringLiteral("00000089"))},
        {"00000200", true, update.arg(200) + control.arg(QStringLiteral("00000199"))},
        {"125", false, update.arg(125)},
    };
    for (const Caso& c : casos) {
        bool registrado = false;
        EXPECT_EQ(texto(QStringLiteral("IR"), QStringLiteral("0001"), QString::fromLatin1(c.numero),
                        QStringLiteral("X"), c.forzar, &registrado),
                  c.esperado)
            << c.numero;
        EXPECT_TRUE(registrado);
    }
}

TEST_F(ActualizaNumeracionTest, UltimoNuloSeActualizaSiempre)
{
    // With the last number NULL in every book, any number moves the book forward: 3 here.
    ejecuta(QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = NULL"));
    EXPECT_TRUE(texto(QStringLiteral("IR"), QStringLiteral("1"), QStringLiteral("3")).startsWith(
        QStringLiteral(" UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 3 ")));
}

TEST_F(ActualizaNumeracionTest, LetraVaciaEsX)
{
    QString tc = QStringLiteral("IR"), letra, sql;
    // An empty letter is filled in as X through the reference parameter, and the control row
    // carries it.
    ast::ActualizaNumeracionComprobante(tc, QStringLiteral("STOCK"), QStringLiteral("1"), QStringLiteral("200"), letra,
                                        true, sql, true, false);
    EXPECT_EQ(letra, QStringLiteral("X"));
    EXPECT_TRUE(sql.endsWith(QStringLiteral("'00000199','X')\r\n")));
}

// A number the book of the branch cannot take is told to the caller.
TEST_F(ActualizaNumeracionTest, SucursalDeOtroLibroNoSeRegistraYSeInforma)
{
    bool registrado = true;
    // Branch 0002 has no IR book: the call returns false, leaves "previo" as it was and puts
    // nothing on the operator.
    EXPECT_EQ(texto(QStringLiteral("IR"), QStringLiteral("0002"), QStringLiteral("300"), QStringLiteral("X"), true,
                    &registrado, QStringLiteral("previo")),
              QStringLiteral("previo"));
    EXPECT_FALSE(registrado);
    EXPECT_TRUE(op->mensajes().isEmpty());
}

// The book recorded is the kind's own, not one a check of another kind left current.
TEST_F(ActualizaNumeracionTest, NoUsaElLibroQueDejoOtroTipo)
{
    libro(QStringLiteral("IR"), 2, QStringLiteral("X_SUC_DEFAULT = 5, X_NRO_DESDE = 1, X_NRO_HASTA = 1000"));
    // This makes book 2 current before the call, as a check of another kind could leave it.
    ast::gTalonarioActual = 2;
    // 1000 is the last number of book 1's range: the next free number 1001 lies outside it.
    bool registrado = false;
    const QString sql = texto(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("1001"),
                              QStringLiteral("X"), true, &registrado);
    // 1001 is still registered against book 1, and gTalonarioActual ends up set back to 1.
    EXPECT_TRUE(registrado);
    EXPECT_TRUE(sql.startsWith(QStringLiteral(" UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 1001 WHERE CODIGO = 'IR  ' AND "
                                              "TALONARIO=1")))
        << sql.toStdString();
    EXPECT_EQ(ast::gTalonarioActual, 1);
}

TEST_F(ActualizaNumeracionTest, RedireccionUsaElOtroTipoYDevuelveElPropio)
{
    // NUM_IR = RM sends IR's numbers to RM's book 3. The statement therefore updates R_ULTIMO_NRO
    // on 'RM  ', and its control row is written under RM with branch "2" padded to '0002'. The tc
    // argument comes back as IR.
    configura(QStringLiteral("NUM_IR"), QStringLiteral("RM"));
    libro(QStringLiteral("RM"), 3, QStringLiteral("R_SUC_DEFAULT = 2, R_NRO_DESDE = 1, R_NRO_HASTA = 99, R_ULTIMO_NRO = 4"));
    QString tc = QStringLiteral("IR"), letra = QStringLiteral("R"), sql;
    ast::ActualizaNumeracionComprobante(tc, QStringLiteral("STOCK"), QStringLiteral("2"), QStringLiteral("5"), letra,
                                        true, sql, true, false);
    EXPECT_EQ(tc, QStringLiteral("IR"));
    EXPECT_EQ(sql, QStringLiteral(" UPDATE V_TA_CPTE SET R_ULTIMO_NRO = 5 WHERE CODIGO = 'RM  ' AND TALONARIO=3") +
                       Control + QStringLiteral("'RM  ','0002','00000004','R')\r\n"));
}

TEST_F(ActualizaNumeracionTest, FilaDeControlPorTipoYSistema)
{
    libro(QStringLiteral("OC"), 1, QStringLiteral("X_SUC_DEFAULT = 1, X_NRO_DESDE = 1, X_NRO_HASTA = 99, X_ULTIMO_NRO = 4"));
    libro(QStringLiteral("PE"), 1,
          QStringLiteral("SISTEMA = 'contable', X_SUC_DEFAULT = 1, X_NRO_DESDE = 1, X_NRO_HASTA = 99, X_ULTIMO_NRO = 4"));
    libro(QStringLiteral("RM"), 1, QStringLiteral("X_SUC_DEFAULT = 1, X_NRO_DESDE = 1, X_NRO_HASTA = 99, X_ULTIMO_NRO = 4"));
    // With forzar false a control row still appears for OC, and for PE even though PE's book is in
    // system 'contable' while the call passes STOCK. RM's text holds no INSERT.
    EXPECT_TRUE(texto(QStringLiteral("OC"), QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("X"), false)
                    .contains(QStringLiteral("'OC  ','0001','00000005','X'")));
    EXPECT_TRUE(texto(QStringLiteral("PE"), QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("X"), false)
                    .contains(QStringLiteral("'PE  ','0001','00000005','X'")));
    EXPECT_FALSE(texto(QStringLiteral("RM"), QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("X"), false)
                     .contains(QStringLiteral("INSERT")));
}

TEST_F(ActualizaNumeracionTest, TipoExternoSinLibroDeLaSucursal)
{
    // EXT is marked external and has a book only for branch 8. For branch 1 the call returns true,
    // clears sql and shows no message.
    libro(QStringLiteral("EXT"), 1, QStringLiteral("EXTERNO = 'SI', X_SUC_DEFAULT = 8"));
    bool registrado = false;
    EXPECT_EQ(texto(QStringLiteral("EXT"), QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("X"), true,
                    &registrado, QStringLiteral("previo")),
              QString());
    EXPECT_TRUE(registrado);
    EXPECT_TRUE(op->mensajes().isEmpty());
}

TEST_F(ActualizaNumeracionTest, SinLibroEnNingunaTablaAvisa)
{
    bool registrado = true;
    // ZZ has no book in either table: the call returns false and raises one message titled
    // ATENCION.
    texto(QStringLiteral("ZZ"), QStringLiteral("1"), QStringLiteral("6"), QStringLiteral("X"), true, &registrado);
    EXPECT_FALSE(registrado);
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_EQ(op->mensajes().first(),
              QStringLiteral("Error en grabación del Comprobante, no se ha encontrado el comprobante configurado"));
    EXPECT_EQ(op->llamadas().first().titulo, QStringLiteral("ATENCION"));
}

// A book kept only in the second table is moved there.
TEST_F(ActualizaNumeracionTest, LibroSoloEnTaComprobantes)
{
    // TX exists only in TA_COMPROBANTES, book 4. The UPDATE targets that table and also filters on
    // SISTEMA.
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, TALONARIO, X_SUC_DEFAULT, "
                                       "X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES ('TX  ', 'STOCK', 4, 1, 1, 99, 10)")));
    bool registrado = false;
    QString sql = texto(QStringLiteral("TX"), QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("X"), true,
                        &registrado);
    EXPECT_TRUE(registrado);
    EXPECT_TRUE(sql.startsWith(QStringLiteral(" UPDATE TA_COMPROBANTES SET X_ULTIMO_NRO = 12 WHERE CODIGO = 'TX  ' "
                                              "AND SISTEMA = 'STOCK' AND TALONARIO=4")))
        << sql.toStdString();
    long long afectados = 0;
    // The text is run inside an explicit transaction to show the generated batch executes. It sets
    // the last number to 12 and stores control row 00000011.
    QString lote = QStringLiteral("BEGIN TRANSACTION\r\n") + sql;
    ModGlobal::gDB().EjecutaConsultaSQL(lote, afectados);
    ASSERT_EQ(ModGlobal::gDB().gCnn.Errors().Count(), 0);
    ModGlobal::gDB().EjecutaConsultaSQL(QStringLiteral("COMMIT TRANSACTION"));
    EXPECT_EQ(valor(QStringLiteral("SELECT X_ULTIMO_NRO FROM TA_COMPROBANTES")).toInt(), 12);
    EXPECT_EQ(valor(QStringLiteral("SELECT NUMERO FROM V_MV_CTROL_CPTE WHERE TC = 'TX'")).toString(),
              QStringLiteral("00000011"));
}

TEST_F(ActualizaNumeracionTest, ModoInmediatoEscribeElLibro)
{
    QString tc = QStringLiteral("IR"), letra = QStringLiteral("X"), sql = QStringLiteral("intacto");
    // Immediate mode writes 130 directly, stamps FechaHora_Modificacion and adds no control row,
    // while sql keeps "intacto".
    EXPECT_TRUE(ast::ActualizaNumeracionComprobante(tc, QStringLiteral("STOCK"), QStringLiteral("1"),
                                                    QStringLiteral("130"), letra, false, sql, true, false));
    EXPECT_EQ(sql, QStringLiteral("intacto"));
    EXPECT_EQ(valor(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'IR'")).toInt(), 130);
    EXPECT_FALSE(valor(QStringLiteral("SELECT FechaHora_Modificacion FROM V_TA_CPTE WHERE CODIGO = 'IR'"))
                     .toString()
                     .isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")).toInt(), 0);
    // Backwards is not written.
    ast::ActualizaNumeracionComprobante(tc, QStringLiteral("STOCK"), QStringLiteral("1"), QStringLiteral("100"), letra,
                                        false, sql, true, false);
    EXPECT_EQ(valor(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'IR'")).toInt(), 130);
}

// Numbers reach the statement as numbers whatever text the caller holds.
TEST_F(ActualizaNumeracionTest, NumeroComoNumero)
{
    // Text after the digits is not carried into the statement.
    const QString sql = texto(QStringLiteral("IR"), QStringLiteral("1"), QStringLiteral("200; DROP TABLE V_TA_CPTE"));
    EXPECT_FALSE(sql.contains(QStringLiteral("DROP")));
}

} // namespace
