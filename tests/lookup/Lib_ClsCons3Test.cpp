// The lookup driver: the statements it builds and what a lookup hands back.
#include "PruebaConsultas.h"

#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/MascaraConsultas.h"
#include "platform/Despacho.h"

#include <QTreeWidget>

// Tests for the lookup driver's three jobs. ArmaSentencia, reached directly or through the
// fixture's arma, builds a SELECT from a query mask, from the table's own columns or from a
// caller's statement. LimiteFilas turns the TOPCONSART setting into the TOP row count.
// ConsultaSearch opens the list or tree dialog and hands back what the operator picked. Each test
// gets a fresh driver from the fixture. The dialogs are answered by callbacks registered before
// the search runs, so the lookup never waits on a screen.
class Driver : public PruebaConsultas {};

TEST_F(Driver, MascarasConFiltrosPorDefecto)
{
    // With TOPCONSART set to empty text every statement below still carries TOP 1000, the fallback
    // limit.
    fija("TOPCONSART", "");
    auto d = driver();
    // A masked statement adds the with(nolock) hint after the table name; this mask's expected
    // text has no WHERE clause.
    EXPECT_EQ(arma(*d, "V_TA_DEPOSITO"),
              "SELECT TOP 1000 Descripcion,IdDeposito FROM V_TA_DEPOSITO  with(nolock)  ORDER BY Descripcion");
    EXPECT_EQ(arma(*d, "VT_PROVEEDORES"), "SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES  with(nolock)  "
                                          "WHERE Dada_De_Baja = 0 ORDER BY RAZON_SOCIAL");
    // The caller's name V_MA_ARTICULOS is rewritten to VT_MA_ARTICULOS in the FROM.
    EXPECT_EQ(arma(*d, "V_MA_ARTICULOS"), "SELECT TOP 1000 DESCRIPCION,IDARTICULO FROM VT_MA_ARTICULOS  with(nolock)  "
                                          "WHERE SUSPENDIDO = 0 ORDER BY DESCRIPCION");
    // A caller filter replaces the default one; the rewritten filter comes back.
    QString campo, where = QStringLiteral("CODIGO = 'X'");
    bool rechazada = false;
    QString armada;
    // campo and where are passed by reference and come back rewritten, so they are read after the
    // call.
    evento([&] { armada = d->ArmaSentencia("VT_CLIENTES", campo, where, QString(), rechazada); });
    EXPECT_EQ(armada,
              "SELECT TOP 1000 RAZON_SOCIAL,CODIGO,CONTACTO FROM VT_CLIENTES  with(nolock)  WHERE  (CODIGO = 'X')  "
              "ORDER BY RAZON_SOCIAL");
    // The caller's filter returns wrapped in parentheses with a space on each side, exactly as it
    // went into the statement.
    EXPECT_EQ(where, " (CODIGO = 'X') ");
    // The empty search column is filled with the mask's ORDER BY column.
    EXPECT_EQ(campo, "RAZON_SOCIAL");
}

TEST_F(Driver, SentenciaDelLlamadorYLimiteDeFilas)
{
    auto d = driver();
    // Only the table name is rewritten; the rest of the caller's statement keeps its own case.
    EXPECT_EQ(arma(*d, "select a from v_ma_articulos"), "select a from VT_MA_ARTICULOS");
    // A bare filter is appended after WHERE inside parentheses with surrounding spaces.
    EXPECT_EQ(arma(*d, "select a from t", QString(), "a = 1"), "select a from t WHERE  (a = 1) ");
    EXPECT_EQ(arma(*d, "select a from t", QString(), "x in (select y from z where w = 1)"),
              "select a from t (x in (select y from z where w = 1)) ");
    // A filter already in parentheses goes in as it stands, after a single space.
    EXPECT_EQ(arma(*d, "select a from t", QString(), "(a = 1)"), "select a from t WHERE (a = 1)");
    // Text without its own outer parentheses is returned unchanged.
    EXPECT_EQ(Lib_ClsCons3::FiltroEntreParentesis("a"), "a");

    struct Caso { const char* valor; long long n; };
    // The setting is rounded and kept only from 1 to 2147483647; anything else gives 1000. For
    // example, 2.5 gives 2 and 3.5 gives 4, so ties go to the even integer. 0.4 rounds to 0 and
    // falls back, and so do 2147483648, -5 and text.
    for (const Caso& c : {Caso{"250", 250}, Caso{"0", 1000}, Caso{"abc", 1000}, Caso{"2.5", 2}, Caso{"3.5", 4},
                          Caso{"0.4", 1000}, Caso{"1e30", 1000}, Caso{"-5", 1000}, Caso{"2147483647", 2147483647},
                          Caso{"2147483648", 1000}, Caso{"1e999", 1000}}) {
        fija("TOPCONSART", c.valor);
        long long n = 0;
        evento([&] { n = Lib_ClsCons3::LimiteFilas(); });
        EXPECT_EQ(n, c.n) << c.valor;
    }
    fija("TOPCONSART", "1e30");
    // The out-of-range setting reaches the built statement as the same fallback of 1000.
    EXPECT_TRUE(arma(*d, "V_TA_DEPOSITO").startsWith("SELECT TOP 1000 ")) << arma(*d, "V_TA_DEPOSITO").toStdString();
    // With the key removed from TA_CONFIGURACION altogether the limit is still 1000.
    ejecuta("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TOPCONSART'");
    long long n = 0;
    evento([&] { n = Lib_ClsCons3::LimiteFilas(); });
    EXPECT_EQ(n, 1000);
}

TEST_F(Driver, SentenciaArmadaConLasColumnasDeLaTabla)
{
    ejecuta("CREATE TABLE T (ID INTEGER, CODIGO VARCHAR(10), DESCRIPCION VARCHAR(40), PRECIO MONEY)");
    auto d = driver();
    // With no mask the columns are read from the table, here in reverse order with ID left out.
    // The ORDER BY is DESCRIPCION and there is no nolock hint.
    EXPECT_EQ(arma(*d, "T"), "SELECT TOP 1000 PRECIO,DESCRIPCION,CODIGO FROM T  ORDER BY DESCRIPCION");
    // A caller's statement in the fourth argument wins over the table's columns.
    EXPECT_EQ(arma(*d, "T", QString(), QString(), "select x from T"), "select x from T");
    // Turning masks off makes even a masked table use its own columns: UnidadNegocio appears and
    // the order becomes IDDEPOSITO.
    d->gUsarMascarasConsultas = false;
    EXPECT_EQ(arma(*d, "V_TA_DEPOSITO"),
              "SELECT TOP 1000 Descripcion,IdDeposito,UnidadNegocio FROM V_TA_DEPOSITO  ORDER BY IDDEPOSITO");
    // An unknown table still yields a statement: " * " for columns and an ORDER BY with nothing
    // after it.
    EXPECT_EQ(arma(*d, "NO_EXISTE"), "SELECT TOP 1000  *  FROM NO_EXISTE  ORDER BY ");
}

TEST_F(Driver, SinArchivoDeMascarasArmaLaSentenciaDeLaTabla)
{
    QFile::remove(mascaras);
    auto d = driver();
    EXPECT_EQ(arma(*d, "V_TA_MotivoStock"),
              "SELECT TOP 1000 CUENTACONTABLE,DESCRIPCION,IDMOTIVOSTOCK FROM V_TA_MotivoStock  ORDER BY DESCRIPCION");
}

TEST_F(Driver, MascaraDeUnaColumnaSeRechazaSinColumnaDeBusqueda)
{
    QFile f(mascaras);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The mask names a single column, CODIGO, and its own filter ACTIVO = 1.
    f.write(MascaraConsultas::Registro({"X", "TA_X", "|CODIGO|", "ACTIVO = 1"}));
    f.close();
    ejecuta("CREATE TABLE TA_X (CODIGO VARCHAR(4), ACTIVO INTEGER)");
    auto d = driver();
    d->CampoDevuelto = QStringLiteral("CODIGO");
    QString clave, campo, where = QStringLiteral("b = 2"), opcional, defecto;
    bool arbol = false;
    // The search column is empty, so the one-column mask is refused before any list opens.
    evento([&] { d->ConsultaSearch("TA_X", nullptr, clave, campo, where, opcional, arbol, defecto); });
    EXPECT_EQ(op->ultimoMensaje(), "Debe configurar la consulta para esta tabla");
    EXPECT_EQ(op->llamadas().last().titulo, "Aviso al operador");
    EXPECT_TRUE(op->llamadasDe(OperadorGuionado::Tipo::MuestraModal).isEmpty());
    // A refused lookup returns empty text.
    EXPECT_EQ(d->ValorDevuelto.toString(), QString());
    // With a search column the same mask works, and its filter wins over the caller's.
    campo = QStringLiteral("CODIGO");
    // Table names are matched without case. The mask's filter ACTIVO = 1 replaces the caller's b =
    // 2.
    EXPECT_EQ(arma(*d, "ta_x", campo, "b = 2"),
              "SELECT TOP 1000 CODIGO FROM TA_X  with(nolock)  WHERE ACTIVO = 1 ORDER BY CODIGO");
}

TEST_F(Driver, ElegirDevuelveElValorYCancelarElTextoVacio)
{
    auto d = driver();
    QString sentencia;
    // The callback stands in for the shown list and returns the dialog result the driver acts on.
    alMostrarLista([&](Lib_FrmCons3& l) {
        sentencia = l.SQL;
        EXPECT_FALSE(l.OrdenarPorLwv);
        // Busqueda returns a 1-based row, while SeleccionaFila takes a 0-based one.
        l.SeleccionaFila(l.Busqueda(1, "PRV002") - 1);
        Despacho::Evento([&] { l.CmdAceptar_Click(); });
        return int(QDialog::Accepted);
    });
    d->CampoDevuelto = QStringLiteral("CODIGO");
    QStringList extras{QStringLiteral("RAZON_SOCIAL")};
    QString clave, campo, where, opcional, defecto;
    bool arbol = false;
    // After the pick the extra columns' values arrive in Valores. The extras list, CampoDevuelto
    // and Checks are all reset, so each search must set them again.
    evento([&] { d->ConsultaSearch("VT_PROVEEDORES", &extras, clave, campo, where, opcional, arbol, defecto); });
    EXPECT_EQ(d->ValorDevuelto.toString(), "PRV002");
    EXPECT_EQ(d->Valores, QStringList{"Pinturas y Herramientas Oeste S.A."});
    EXPECT_TRUE(d->CampoDevuelto.isEmpty());
    EXPECT_TRUE(extras.isEmpty());
    EXPECT_FALSE(d->Checks);
    EXPECT_TRUE(sentencia.startsWith("SELECT TOP 1000 RAZON_SOCIAL,CODIGO FROM VT_PROVEEDORES"));

    alMostrarLista([&](Lib_FrmCons3& l) {
        l.SeleccionaFila(0);
        Despacho::Evento([&] { l.CmdCancelar_Click(); });
        return int(QDialog::Rejected);
    });
    d->CampoDevuelto = QStringLiteral("CODIGO");
    evento([&] { d->ConsultaSearch("VT_PROVEEDORES", nullptr, clave, campo, where, opcional, arbol, defecto); });
    // A cancelled list returns an empty string rather than an invalid QVariant.
    EXPECT_EQ(d->ValorDevuelto, QVariant(QString()));
}

TEST_F(Driver, ConChecksLaListaSeAbreSinMarcas)
{
    auto d = driver();
    int marcadas = -1;
    // Marks are counted when the list opens; the defaults "1,2" must not pre-mark rows in this
    // path.
    alMostrarLista([&](Lib_FrmCons3& l) {
        marcadas = 0;
        for (int i = 0; i < l.Modelo().Filas(); ++i)
            marcadas += l.Modelo().FilaEn(i).marcada;
        l.MarcaTodos(true);
        Despacho::Evento([&] { l.CmdAceptar_Click(); });
        return int(QDialog::Accepted);
    });
    d->Checks = true;
    d->CampoDevuelto = QStringLiteral("IdDeposito");
    QString clave, campo, where, opcional, defecto = QStringLiteral("1,2");
    bool arbol = false;
    evento([&] { d->ConsultaSearch("V_TA_DEPOSITO", nullptr, clave, campo, where, opcional, arbol, defecto); });
    EXPECT_EQ(marcadas, 0);
    // Marking all three deposits returns three values, and Checks is reset afterwards.
    EXPECT_EQ(d->Valores.size(), 3);
    EXPECT_FALSE(d->Checks);
}

TEST_F(Driver, ArbolPedidoAbreElDialogoDeArbol)
{
    auto d = driver();
    QString sentencia;
    // The tree dialog is answered through the operator's modal hook under its class name.
    op->registraModal("Lib_FrmCons3Tree", [&](QDialog& dlg) {
        auto& t = static_cast<Lib_FrmCons3Tree&>(dlg);
        sentencia = t.SQL;
        t.TreeV()->setCurrentItem(t.Nodo("A0102"));
        Despacho::Evento([&] { t.CmdAceptar_Click(); });
        return int(QDialog::Accepted);
    });
    d->CampoDevuelto = QStringLiteral("IDFAMILIA");
    QString clave, campo = QStringLiteral("IdFamilia"), where, opcional, defecto;
    bool arbol = true;
    evento([&] { d->ConsultaSearch("V_TA_FAMILIAS", nullptr, clave, campo, where, opcional, arbol, defecto); });
    // The family statement the tree dialog receives replaces the lookup's own one.
    EXPECT_TRUE(sentencia.contains("V_TA_FAMILIAS b"));  // the family query replaced the lookup's
    // The node picked by the key "A0102" hands back "0102".
    EXPECT_EQ(d->ValorDevuelto.toString(), "0102");
    EXPECT_TRUE(d->CampoDevuelto.isEmpty());
}
