// Article lookup by code or barcode; record, account, depot and customs lookups.
#include "BaseStartup.h"

#include "platform/AvisoError.h"

#include <cmath>
#include <functional>

using namespace ModGlobal;

namespace {

// Each test gets a fresh database from BaseStartup and connects to it as SUPERVISOR. It then seeds
// seven articles and two price rows, which the cases below depend on.
class Busquedas : public BaseStartup {
protected:
    void SetUp() override
    {
        BaseStartup::SetUp();
        conecta();
        // Each row serves a case. AB is the short code; '456' is the article behind a lot prefix;
        // the 13-digit code is the weighable one; ART3 holds a third barcode with its own unit CJ;
        // ART2 and ART4 carry supplier codes under P001. The price row for ART9 has no article
        // row, which is what ListaSinArticulo needs. CodigoConApostrofoNoRompeLaConsulta counts on
        // exactly seven article rows.
        ASSERT_TRUE(ejecuta(
            "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, CODIGOBARRA, CODIGOBARRA3, UMCB3,"
            " CODIGOARTPROVEEDOR, CUENTAPROVEEDOR) VALUES"
            " ('ART1', 'Artículo uno', 'UN', '7790000000001', NULL, NULL, NULL, NULL),"
            " ('AB', 'Corto', 'UN', NULL, NULL, NULL, NULL, NULL),"
            " ('456', 'Por lote', 'KG', NULL, NULL, NULL, NULL, NULL),"
            " ('2123456789012', 'Pesable', 'KG', NULL, NULL, NULL, NULL, NULL),"
            " ('ART3', 'Tercera barra', 'UN', NULL, '7790000000003', 'CJ', NULL, NULL),"
            " ('ART2', 'Del proveedor', 'UN', NULL, NULL, NULL, 'PROV-9', 'P001'),"
            " ('ART4', 'Con punto', 'UN', NULL, NULL, NULL, 'AB.12', 'P001');"
            "INSERT INTO V_MA_PRECIOS (IDARTICULO, IDARTICULOPROVEEDOR, IDUNIDAD, IDLISTA, TIPOLISTA) VALUES"
            " ('ART2', 'LP-1', 'CJ', '1   ', 'C'), ('ART9', 'LP-9', 'UN', '1   ', 'C');"));
    }
};

// One row of the table-driven test. The first six fields are inputs to BuscarArticulo. The fields
// from esperado onward are what the call should return and leave in its output arguments.
struct CasoArticulo {
    const char* nombre;
    const char* codigo;
    bool porBarra;
    const char* proveedor;
    const char* lista;
    bool lotesAutomaticos;
    bool esperado;
    const char* codigoFinal;
    double cantidad;       // -1: untouched
    const char* lote;      // "sin tocar": untouched
    bool porBarraFinal;
    const char* udBase;
};

// Makes googletest print the case's name when it reports a failing parameter, instead of the
// struct's raw bytes.
void PrintTo(const CasoArticulo& c, std::ostream* os) { *os << c.nombre; }

class BuscarArticuloCasos : public Busquedas, public ::testing::WithParamInterface<CasoArticulo> {};

// The outputs start at sentinels ("sin tocar", -1), so a case can tell an output the lookup never
// wrote from one it set.
TEST_P(BuscarArticuloCasos, Cascada)
{
    const CasoArticulo& c = GetParam();
    // This is a module global. BaseStartup's SetUp and TearDown both reset it, so one case's
    // setting cannot carry into the next.
    gAsignacionAutomaticaDeLoteING = c.lotesAutomaticos;
    QString codigo = QString::fromUtf8(c.codigo);
    AdoRecordset rs;
    bool porBarra = c.porBarra;
    QString descripcion = "sin tocar", udBase = "sin tocar", lote = "sin tocar";
    double cantidad = -1;
    Moneda precio;
    int aviso = 0;
    const bool r = BuscarArticulo(codigo, rs, true, porBarra, descripcion, c.proveedor, udBase, c.lista, cantidad,
                                  precio, lote, "", aviso);
    EXPECT_EQ(r, c.esperado);
    // Keys can come back padded to their column width, so both sides are trimmed before comparing.
    EXPECT_EQ(codigo.trimmed(), QString::fromUtf8(c.codigoFinal).trimmed());  // keys come back fitted
    EXPECT_DOUBLE_EQ(cantidad, c.cantidad);
    EXPECT_EQ(lote, QString::fromUtf8(c.lote));
    EXPECT_EQ(porBarra, c.porBarraFinal);
    EXPECT_EQ(udBase.trimmed(), QString::fromUtf8(c.udBase).trimmed());
    // The description is written only when the article is found. A failed lookup must leave the
    // sentinel in place.
    if (r) {
        EXPECT_NE(descripcion, QString("sin tocar"));
    } else {
        EXPECT_EQ(descripcion, QString("sin tocar"));
    }
    // No case in the cascade, found or not, may show a box to the operator.
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->ultimoMensaje().toStdString();
}

// Traced through the cases: "3*ART1" gives quantity 3 and code ART1, and "1.5*ART1" gives quantity
// 1.5. With automatic lots on, "123A456" splits into lot "123" and code "456"; with lots off the
// code stays whole and is not found. "*ART1" finds nothing but sets the quantity to 0. A true
// porBarra is switched off for the short code "AB". "LP-9" is translated to ART9 through the price
// list, yet it is not found because ART9 has no article row. Case names become test names, so each
// must be unique.
INSTANTIATE_TEST_SUITE_P(
    Casos, BuscarArticuloCasos,
    ::testing::Values(
        CasoArticulo{"Vacio", "  ", true, "", "", false, false, "  ", -1, "sin tocar", true, "sin tocar"},
        CasoArticulo{"CortoApagaLaBarra", "AB", true, "", "", false, true, "AB", -1, "sin tocar", false, "UN"},
        CasoArticulo{"CantidadDelante", "3*ART1", false, "", "", false, true, "ART1", 3, "sin tocar", false, "UN"},
        CasoArticulo{"CantidadDecimal", "1.5*ART1", false, "", "", false, true, "ART1", 1.5, "sin tocar", false, "UN"},
        CasoArticulo{"AsteriscoInicial", "*ART1", false, "", "", false, false, "*ART1", 0, "sin tocar", false, ""},
        CasoArticulo{"LoteYCodigo", "123A456", false, "", "", true, true, "456", -1, "123", false, "KG"},
        CasoArticulo{"SoloA", "A456", false, "", "", true, true, "456", -1, "", false, "KG"},
        CasoArticulo{"AMinuscula", "123a456", false, "", "", true, true, "456", -1, "123", false, "KG"},
        CasoArticulo{"PartesNoNumericas", "X1A2", false, "", "", true, false, "X1A2", -1, "sin tocar", false, ""},
        CasoArticulo{"LotesApagados", "123A456", false, "", "", false, false, "123A456", -1, "sin tocar", false, ""},
        CasoArticulo{"PesableConSigno", "-2123456789012", false, "", "", false, true, "2123456789012", -1,
                     "sin tocar", false, "KG"},
        CasoArticulo{"PesableSinSigno", "2123456789012", false, "", "", false, true, "2123456789012", -1,
                     "sin tocar", false, "KG"},
        CasoArticulo{"BarraPrincipal", "7790000000001", false, "", "", false, true, "ART1", -1, "sin tocar", false,
                     "UN"},
        CasoArticulo{"BarraPrimero", "7790000000001", true, "", "", false, true, "ART1", -1, "sin tocar", true, "UN"},
        CasoArticulo{"TerceraBarra", "7790000000003", false, "", "", false, true, "ART3", -1, "sin tocar", false,
                     "UN"},
        CasoArticulo{"CodigoDelProveedor", "PROV-9", false, "P001", "", false, true, "ART2", -1, "sin tocar", false,
                     "UN"},
        CasoArticulo{"ListaDePrecios", "LP-1", false, "P001", "1", false, true, "ART2", -1, "sin tocar", false, "UN"},
        CasoArticulo{"ListaSinArticulo", "LP-9", false, "P001", "1", false, false, "ART9", -1, "sin tocar", false,
                     "UN"},
        CasoArticulo{"CodigoConPunto", "AB.12", false, "P001", "", false, true, "ART4", -1, "sin tocar", false, "UN"},
        CasoArticulo{"SinProveedorNoBuscaSuCodigo", "PROV-9", false, "", "", false, false, "PROV-9", -1, "sin tocar",
                     false, ""}),
    [](const ::testing::TestParamInfo<CasoArticulo>& i) { return std::string(i.param.nombre); });

// A query of the cascade that failed is not "not found": its error reaches
// the caller's handler, after the data access's box, and no further query runs.
TEST_F(Busquedas, ConsultaQueFallaNoEsArticuloInexistente)
{
    // An empty column means the whole table is made unreadable. Otherwise only that column is
    // broken, in the rows that match the condition.
    struct Caso {
        const char* codigo;
        const char* columna;   // empty: the whole table unreadable
        const char* condicion;
    };
    // ART1 fails on the cascade's first read. The third-barcode code fails only when the
    // DESCRIPCION of ART3's row is read, further down the cascade.
    for (const Caso& c : {Caso{"ART1", "", ""}, Caso{"7790000000003", "DESCRIPCION", "IDARTICULO = 'ART3'"}}) {
        SCOPED_TRACE(c.codigo);
        ASSERT_TRUE(*c.columna ? rompeLectura("V_MA_ARTICULOS", c.columna, c.condicion) : rompeLectura("V_MA_ARTICULOS"));
        op->olvida();
        // Answers the box the data access shows for the failed read. pendientes() at the end
        // checks that this answer was used.
        op->respondeMsgBox(vb::vbAbort);   // the data access's
        QString codigo = c.codigo, desc, ud, lote;
        AdoRecordset rs;
        bool porBarra = false;
        double cant = 0;
        Moneda precio;
        int aviso = 0;
        // Getting past the call counts as a failure: a failed query must raise ErrVB rather than
        // return false as if the article were missing.
        try {
            const bool hallado = BuscarArticulo(codigo, rs, true, porBarra, desc, "", ud, "", cant, precio, lote, "", aviso);
            ADD_FAILURE() << "respondió " << hallado;
        } catch (const ErrVB& e) {
            // The error must name the table it could not read, or else be the generic text for an
            // unknown cause.
            EXPECT_TRUE(e.Description.contains("V_MA_ARTICULOS")
                        || e.Description == AvisoError::Texto(AvisoError::Motivo::Desconocido))
                << e.Description.toStdString();
        }
        // Every box shown must have been met by a scripted answer.
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join('|').toStdString();
        EXPECT_EQ(op->pendientes(), 0);
        // The loop goes on to the next case only when the table reads correctly again.
        ASSERT_TRUE(lecturaSana("V_MA_ARTICULOS"));
    }
}

// When the match comes through the third barcode, the recordset's last column is IDUNIDAD holding
// that barcode's unit CJ, not the article's own UN.
TEST_F(Busquedas, TerceraBarraDejaLaUnidadDeLaBarraEnElRecordset)
{
    QString codigo = "7790000000003", desc, ud, lote;
    AdoRecordset rs;
    bool porBarra = false;
    double cant = 0;
    Moneda precio;
    int aviso = 0;
    ASSERT_TRUE(BuscarArticulo(codigo, rs, true, porBarra, desc, "", ud, "", cant, precio, lote, "", aviso));
    EXPECT_EQ(desc, QString("Tercera barra"));
    const int ultima = rs.Fields().Count() - 1;
    EXPECT_EQ(rs.Fields().Item(ultima).Name().toUpper(), QString("IDUNIDAD"));
    EXPECT_EQ(rs.Valor(ultima).toString().trimmed(), QString("CJ"));
}

TEST_F(Busquedas, CodigoConApostrofoNoRompeLaConsulta)
{
    // The code carries an apostrophe and a second statement. The row count staying at seven shows
    // the DELETE never ran.
    QString codigo = "X'; DELETE FROM V_MA_ARTICULOS; --", desc, ud, lote;
    AdoRecordset rs;
    bool porBarra = false;
    double cant = 0;
    Moneda precio;
    int aviso = 0;
    EXPECT_FALSE(BuscarArticulo(codigo, rs, true, porBarra, desc, "", ud, "", cant, precio, lote, "", aviso));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MA_ARTICULOS").toInt(), 7);
    EXPECT_TRUE(op->mensajes().isEmpty());
}

// ---- ExisteRegistro ----
TEST_F(Busquedas, ExisteRegistro)
{
    // The user name is stored with surrounding spaces, and the lookup for "ANA" still finds it.
    // The id is stored as 5 and is found from the text " 5.00 ".
    ASSERT_TRUE(ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO) VALUES ('  ANA  ', 'CEN ');"
                        "INSERT INTO Control_Acceso (id, Maquina) VALUES (5, 'PC');"));
    EXPECT_TRUE(ExisteRegistro("TA_USUARIOS", "ANA", "NOMBRE", nullptr, 8));
    EXPECT_FALSE(ExisteRegistro("TA_USUARIOS", "PEDRO", "NOMBRE", nullptr, 8));
    EXPECT_TRUE(ExisteRegistro("Control_Acceso", " 5.00 ", "id", nullptr, 3));
    EXPECT_TRUE(ExisteRegistro("Control_Acceso", "5", "id"));
    // With no value and no field given, the last argument acts as the condition. It works whether
    // or not it begins with "where".
    EXPECT_TRUE(ExisteRegistro("Control_Acceso", "", "", nullptr, QVariant(), " where Maquina = 'PC'"));
    EXPECT_TRUE(ExisteRegistro("Control_Acceso", "", "", nullptr, QVariant(), "Maquina = 'PC'"));
    EXPECT_FALSE(ExisteRegistro("TA_USUARIOS", "O'Hara", "NOMBRE", nullptr, 8));
    AdoRecordset rs;
    // Passing a recordset together with the final true leaves the found row open in it. That is
    // why UNEGOCIO can be read back, spaces and all.
    EXPECT_TRUE(ExisteRegistro("TA_USUARIOS", "ANA", "NOMBRE", &rs, 8, "", true));
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.Valor("UNEGOCIO").toString(), QString("CEN "));
    EXPECT_TRUE(op->mensajes().isEmpty());
}

// The table does not exist, so exactly one critical Abort/Retry/Ignore box titled "Aviso al
// Operador" appears. After Abort the function returns false instead of raising.
TEST_F(Busquedas, ExisteRegistroConErrorPreguntaYSigue)
{
    op->respondeMsgBox(vb::vbAbort);
    EXPECT_FALSE(ExisteRegistro("TABLA_INEXISTENTE", "1", "A", nullptr, 3));
    ASSERT_EQ(op->llamadas().size(), 1);
    EXPECT_EQ(op->llamadas().first().titulo, QString("Aviso al Operador"));
    EXPECT_EQ(op->llamadas().first().estilo, vb::vbAbortRetryIgnore | vb::vbCritical);
}

// ---- ExisteCuenta ----
TEST_F(Busquedas, ExisteCuenta)
{
    // "101" matches only CODIGOOPCIONAL. The call reports this through opcional and replaces the
    // code with the main one, 1.1.01.
    ASSERT_TRUE(ejecuta("INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION) VALUES ('1.1.01', '101', 'Caja')"));
    AdoRecordset rs;
    QString codigo = "101";
    bool opcional = false;
    EXPECT_TRUE(ExisteCuenta(codigo, rs, true, opcional));
    EXPECT_TRUE(opcional);
    EXPECT_EQ(codigo.trimmed(), QString("1.1.01"));

    // The main code is still found when opcional comes in as true.
    codigo = "1.1.01";
    opcional = true;
    EXPECT_TRUE(ExisteCuenta(codigo, rs, true, opcional));
    EXPECT_EQ(codigo.trimmed(), QString("1.1.01"));

    // An unknown code returns false and resets opcional to false.
    codigo = "999";
    opcional = false;
    EXPECT_FALSE(ExisteCuenta(codigo, rs, true, opcional));
    EXPECT_FALSE(opcional);
}

// The account and dispatch lookups that could not read raise the read's own
// cause after the data access's box: not "no such account", nor the closed
// result's "objeto está cerrado".
TEST_F(Busquedas, CuentaYDespachoQueNoSePudieronLeerNombranSuCausa)
{
    // Each case pairs the table it breaks with a lookup on that table. Only the exception it
    // raises is checked.
    const struct {
        const char* tabla;
        std::function<void()> busca;
    } casos[] = {
        {"MA_CUENTAS",
         [] {
             AdoRecordset rs;
             QString codigo = "101";
             bool opcional = false;
             ExisteCuenta(codigo, rs, true, opcional);
         }},
        {"stk_despachos",
         [] {
             QString controlado, origen;
             DatosDespacho("L-1", controlado, origen);
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tabla);
        ASSERT_TRUE(rompeLectura(c.tabla));
        op->olvida();
        op->respondeMsgBox(vb::vbAbort);   // the data access's
        try {
            c.busca();
            ADD_FAILURE() << "no falló";
        } catch (const ErrVB& e) {
            EXPECT_TRUE(e.Description.contains(c.tabla, Qt::CaseInsensitive)) << e.Description.toStdString();
            EXPECT_NE(e.Number, 3704) << e.Description.toStdString();
        }
        EXPECT_EQ(op->pendientes(), 0);
        ASSERT_TRUE(lecturaSana(c.tabla));
    }
}

// ---- DepositoUsuario ----
class Depositos : public Busquedas {
protected:
    // Three users are added: U1 in UN1 and U2 in UN2, both with depot 5, and U3 in UN3 with depot
    // 7. UN1 lists depots "1,2", difference depot 9 and motive DIF. Depots 1, 5 and 8 belong to
    // UN2. The three configuration keys are deleted so each test sets only the ones it needs.
    void SetUp() override
    {
        Busquedas::SetUp();
        ASSERT_TRUE(ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO, IDDEPOSITO) VALUES"
                            " ('U1', 'UN1', '5   '), ('U2', 'UN2', '5   '), ('U3', 'UN3', '7   ');"
                            "INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DEPOSITOSASOCIADOS, IDDEPOSITODIF,"
                            " MOTIVOPARADIFERENCIAS, MODIFICADIFERENCIAS) VALUES"
                            " ('UN1', '1,2', '9   ', 'DIF ', '1');"
                            "INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, UNIDADNEGOCIO) VALUES"
                            " ('1   ', 'UN2'), ('5   ', 'UN2'), ('8   ', 'UN2');"
                            "DELETE FROM TA_CONFIGURACION WHERE CLAVE IN ('DepositoDefault', "
                            "'DEPOSITO_CENTRODISTRIBUCION', 'UNEGOCIO');"));
    }
    // Seeds the motive and the modify flag with sentinels and keeps what the call leaves in them
    // for the test to check. The depot is returned trimmed.
    QString deposito(const QString& usuario, bool porDiferencia = false)
    {
        QString motivo = "sin tocar";
        bool modifica = true;
        const QString r = DepositoUsuario(usuario, porDiferencia, motivo, modifica);
        mMotivo = motivo;
        mModifica = modifica;
        return r.trimmed();
    }
    void configura(const char* clave, const char* valor)
    {
        ASSERT_TRUE(ejecuta(QString("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')").arg(clave, valor)));
    }
    QString mMotivo;
    bool mModifica = true;
};

// U1's unit lists its own depots, and that list is returned with its motive. When asked for the
// difference depot, the call returns 9.
TEST_F(Depositos, UnidadConDepositosAsociados)
{
    EXPECT_EQ(deposito("U1"), QString("1,2"));
    EXPECT_EQ(mMotivo.trimmed(), QString("DIF"));
    EXPECT_FALSE(mModifica);
    EXPECT_EQ(deposito("U1", true), QString("9"));
}

// With no difference depot set on the unit, the user's depot 5 is returned and the modify flag
// keeps its true.
TEST_F(Depositos, DepositoPorDiferenciaVacioDaElDelUsuario)
{
    ASSERT_TRUE(ejecuta("UPDATE V_TA_UNIDADNEGOCIO SET IDDEPOSITODIF = NULL, MODIFICADIFERENCIAS = NULL"));
    EXPECT_EQ(deposito("U1", true), QString("5"));
    EXPECT_TRUE(mModifica);
}

// The default 1 belongs to U2's unit and comes before the user's 5, so it is returned. The motive
// is left untouched.
TEST_F(Depositos, ElPorDefectoAntesDelUsuarioGana)
{
    configura("DepositoDefault", "1");
    EXPECT_EQ(deposito("U2"), QString("1"));
    EXPECT_EQ(mMotivo, QString("sin tocar"));
}

// The default 8 also belongs to UN2, but it comes after the user's 5, so 5 is returned.
TEST_F(Depositos, ElDelUsuarioAntesDelPorDefectoGana)
{
    configura("DepositoDefault", "8");
    EXPECT_EQ(deposito("U2"), QString("5"));
}

// The distribution-centre setting 8 is returned over both the default 1 and the user's 5.
TEST_F(Depositos, ElCentroDeDistribucionGanaSiempre)
{
    configura("DepositoDefault", "1");
    configura("DEPOSITO_CENTRODISTRIBUCION", "8");
    EXPECT_EQ(deposito("U2"), QString("8"));
}

// UN3 has no unit row, so U3 gets its own depot 7. An unknown user gets an empty string.
TEST_F(Depositos, SinDepositosNiAsociadosDaElDelUsuario)
{
    EXPECT_EQ(deposito("U3"), QString("7"));
    EXPECT_EQ(deposito("NADIE"), QString());
}

// ---- DatosDespacho ----
TEST_F(Busquedas, DatosDespacho)
{
    // L1 is stored padded and is found from " L1"; both outputs come back trimmed. L2 has an empty
    // ControladoPor, and an unknown lot likewise leaves both outputs as they were.
    ASSERT_TRUE(ejecuta("INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen) VALUES"
                        " ('  L1  ', ' CTRL ', 'Despacho 1', ' AR '), ('L2', '', '  ', 'BR')"));
    QString controlado = "antes", origen = "antes";
    DatosDespacho(" L1", controlado, origen);
    EXPECT_EQ(controlado, QString("CTRL"));
    EXPECT_EQ(origen, QString("AR"));
    controlado = "antes";
    origen = "antes";
    DatosDespacho("L2", controlado, origen);
    EXPECT_EQ(controlado, QString("antes"));
    EXPECT_EQ(origen, QString("antes"));
    DatosDespacho("NINGUNO", controlado, origen);
    EXPECT_EQ(controlado, QString("antes"));
}

// ---- the server date and the hour separator setting ----
TEST_F(Busquedas, FechaServidor)
{
    const QDateTime f = FechaServidor();
    EXPECT_TRUE(f.isValid());
    // The embedded database runs on this machine, so its date must be within two minutes of the
    // local clock.
    EXPECT_LT(std::abs(f.secsTo(QDateTime::currentDateTime())), 120);
}

TEST_F(Busquedas, MinutosAHoraConSeparadorPunto)
{
    ASSERT_TRUE(ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('SeparadorHora', '.')"));
    long long h = -1, r = -1;
    // With '.' as the separator, 90 minutes become "1.50", that is 1.5 hours with two decimals. 30
    // minutes become ".50", with no leading zero.
    EXPECT_EQ(MinutosAHora(90, h, r, false), QString("1.50"));
    EXPECT_EQ(MinutosAHora(30, h, r, false), QString(".50"));
    EXPECT_EQ(h, -1);  // not set with "."
    // With the last argument true, the result is hours and minutes, "01:30", even though '.' is
    // configured.
    EXPECT_EQ(MinutosAHora(90, h, r, true), QString("01:30"));
}

} // namespace
