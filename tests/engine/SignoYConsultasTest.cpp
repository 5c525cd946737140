// The sign of a voucher kind, the instance settings, pending quantities and
// the stock balance queries.
#include "PruebaMotor.h"

#include "platform/Equipo.h"

namespace {

// Checks the engine's single-purpose members directly, outside a posting: ObtieneSignoComprobante
// over a table of kind rows, the settings the constructor reads, pending and balance queries over
// seeded V_MV_STOCK rows, the audit row of ActualizaBuchon, and the pipe-separated serial and lot
// list helpers. Parameterised suites write one kind or setting per case; the other tests seed rows
// with ejecuta and read results through motor(), which creates the engine only after configura has
// written the settings.
class SignoYConsultas : public PruebaMotor {};

// One kind row and one call: debitoProveedor is set on the engine first, libroIVA is passed to the
// call, and esperado is the sign returned.
struct CasoSigno {
    const char* tc;          // as passed
    const char* es;          // ES of the kind's row (nullptr: Null)
    const char* extra;       // further columns of the row
    bool libroIVA;
    bool debitoProveedor;
    int esperado;
};

class SignoComprobante : public PruebaMotor, public ::testing::WithParamInterface<CasoSigno> {};

TEST_P(SignoComprobante, Precedencia)
{
    const CasoSigno& c = GetParam();
    // The row is stored under the trimmed code while the call passes tc as written, so the 'IR '
    // cases show trailing blanks are ignored on lookup.
    const QString tc = QString::fromLatin1(c.tc).trimmed();
    tipo(tc, QStringLiteral("STOCK"), c.es ? QString::fromLatin1(c.es) : QString(),
         QString::fromLatin1(c.extra));
    motor().DebitoProveedor = c.debitoProveedor;
    EXPECT_EQ(motor().ObtieneSignoComprobante(QString::fromLatin1(c.tc), c.libroIVA), c.esperado)
        << c.tc << " ES=" << (c.es ? c.es : "Null") << " " << c.extra;
    EXPECT_TRUE(op->mensajes().isEmpty());
}

// Without the IVA book ES decides: S gives -1, E in either case or blank gives 1, and RM with a
// Null ES gives -1. With it SIGNO decides: 2 passes through, 0 gives 1, and Null gives -1 for NC
// and for a ventas kind with DEBEHABER 'h' but 1 for a Ventas kind with DEBEHABER Null; ND returns
// the opposite of SIGNO in both its rows.
INSTANTIATE_TEST_SUITE_P(
    Tabla, SignoComprobante,
    ::testing::Values(CasoSigno{"IR", "E", "", false, false, 1}, CasoSigno{"IR", "", "", false, false, 1},
                      CasoSigno{"IR", "S", "", false, false, -1}, CasoSigno{"IR", "e", "", false, false, 1},
                      CasoSigno{"OT", "", "", false, false, 1}, CasoSigno{"RM", nullptr, "", false, false, -1},
                      CasoSigno{"IR ", "", "", false, false, 1}, CasoSigno{"IR ", "S", "", false, false, -1},
                      CasoSigno{"FC", "", "", true, false, 1},
                      CasoSigno{"ND", "", "SIGNO = -1", true, false, 1},
                      CasoSigno{"ND", "", "SIGNO = 1", true, true, -1},
                      CasoSigno{"XX", "", "SIGNO = 0", true, false, 1},
                      CasoSigno{"XX", "", "SIGNO = 2", true, false, 2},
                      CasoSigno{"NC", "", "SIGNO = 1", true, false, 1},
                      CasoSigno{"NC", "", "SIGNO = NULL", true, false, -1},
                      CasoSigno{"XX", "", "SIGNO = NULL, SISTEMA = 'ventas', DEBEHABER = 'h'", true, false, -1},
                      CasoSigno{"XX", "", "SIGNO = NULL, SISTEMA = 'Ventas', DEBEHABER = NULL", true, false, 1}));

TEST_F(SignoYConsultas, TipoInexistenteDaCeroConSuMensaje)
{
    EXPECT_EQ(motor().ObtieneSignoComprobante(QStringLiteral("QQ")), 0);
    ASSERT_EQ(op->mensajes().size(), 1);
    const auto llamada = op->llamadasDe(OperadorGuionado::Tipo::MsgBox).first();
    EXPECT_EQ(llamada.texto, QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de comprobantes"));
    EXPECT_EQ(llamada.titulo, QStringLiteral("Aviso al operador!!!"));
}

TEST_F(SignoYConsultas, TieneSPNL)
{
    // A stock row of kind 'spnl' whose origin is this OP voucher turns the answer to true.
    EXPECT_FALSE(motor().TieneSPNL(QStringLiteral("OP"), QStringLiteral("000100000001X")));
    ASSERT_TRUE(ejecuta("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Tc_Origen, "
                        "IdComprobante_Origen) VALUES ('spnl', 'A', 1, 1, 'OP', '000100000001X')"));
    EXPECT_TRUE(motor().TieneSPNL(QStringLiteral("OP"), QStringLiteral("000100000001X")));
}

TEST_F(SignoYConsultas, CantRepartoPend)
{
    // Ordered quantities go into V_MV_CPTEINSUMOS under order NP 000100000007X.
    const auto pedido = [&](const char* art, double cant) {
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD) "
                                           "VALUES ('NP  ', '000100000007X', '%1', %2)")
                                .arg(QString::fromLatin1(art).leftJustified(25))
                                .arg(cant)));
    };
    int sec = 0;
    // Deliveries are RM stock rows pointing back to that order, stored negated; sec keeps their
    // sequences distinct.
    const auto entrega = [&](const char* art, double cant) {
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, "
                                           "IdArticulo, Cantidad, Tc_Origen, IdComprobante_Origen) VALUES ('RM', "
                                           "'000100000009X', 1, %3, '%1', %2, 'NP', '000100000007X')")
                                .arg(QString::fromLatin1(art).leftJustified(25))
                                .arg(-cant)
                                .arg(++sec)));
    };
    pedido("A1", 10);
    entrega("A1", 4);
    pedido("A2", 3);
    entrega("A2", 5);
    pedido("A3", 6);
    entrega("A4", 2);
    double aplicado = -1;
    // Pending is ordered minus delivered, held at zero here, and aplicado gets the delivered
    // amount: A1 10 - 4 = 6, A2 3 - 5 gives 0 with 5 applied, A3 6 with none applied, and A4,
    // never ordered, 0 with 2 applied.
    EXPECT_EQ(motor().CantRepartoPend(QStringLiteral("NP"), QStringLiteral("000100000007X"), QStringLiteral("A1"),
                                      &aplicado),
              6.0);
    EXPECT_EQ(aplicado, 4.0);
    EXPECT_EQ(motor().CantRepartoPend(QStringLiteral("NP"), QStringLiteral("000100000007X"), QStringLiteral("A2"),
                                      &aplicado),
              0.0);
    EXPECT_EQ(aplicado, 5.0);
    EXPECT_EQ(motor().CantRepartoPend(QStringLiteral("NP"), QStringLiteral("000100000007X"), QStringLiteral("A3"),
                                      &aplicado),
              6.0);
    EXPECT_EQ(aplicado, 0.0);
    EXPECT_EQ(motor().CantRepartoPend(QStringLiteral("NP"), QStringLiteral("000100000007X"), QStringLiteral("A4"),
                                      &aplicado),
              0.0);
    EXPECT_EQ(aplicado, 2.0);
}

// The LenDescripcion value to write, and the gLenDesc the constructor should derive from it.
struct CasoLargo {
    const char* valor;   // nullptr: no row
    int esperado;
};

class LargoDescripcion : public PruebaMotor, public ::testing::WithParamInterface<CasoLargo> {};

TEST_P(LargoDescripcion, LeidoAlCrear)
{
    if (GetParam().valor)
        configura(QStringLiteral("LenDescripcion"), QString::fromUtf8(GetParam().valor));
    EXPECT_EQ(motor().gLenDesc, GetParam().esperado) << (GetParam().valor ? GetParam().valor : "(sin clave)");
}

INSTANTIATE_TEST_SUITE_P(Valores, LargoDescripcion,
                         ::testing::Values(CasoLargo{nullptr, 100}, CasoLargo{"0", 100}, CasoLargo{" ", 100},
                                           CasoLargo{"abc", 100}, CasoLargo{"250", 250}, CasoLargo{"80 letras", 80},
                                           CasoLargo{"12.5", 12}, CasoLargo{"13.5", 14}, CasoLargo{"1,5", 1}));

TEST_F(SignoYConsultas, AjustesLeidosAlCrear)
{
    configura(QStringLiteral("PIVA"), QStringLiteral("21"));
    configura(QStringLiteral("AsientosXStock"), QStringLiteral("si"));
    // Both values were read when motor() first built the instance.
    EXPECT_EQ(motor().PIVA(), 21.0);
    EXPECT_TRUE(motor().AsientosXStock());
    // A later change reaches only new instances.
    configura(QStringLiteral("AsientosXStock"), QStringLiteral("NO"));
    // Still true: the live instance keeps what it read.
    EXPECT_TRUE(motor().AsientosXStock());
    nuevoMotor();
    EXPECT_FALSE(motor().AsientosXStock());
    EXPECT_FALSE(motor().DebitoProveedor);
    EXPECT_FALSE(motor().esElectronica);
}

TEST_F(SignoYConsultas, DescripcionCortadaAlLargoConfigurado)
{
    configura(QStringLiteral("LenDescripcion"), QStringLiteral("5"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("1"), {{1, QStringLiteral("D'Ang'elo largo")}});
    Posteo p;
    postea(g, p);
    // The text is cut to 5 characters before quotes are dropped: the cut leaves D'Ang, and
    // removing the apostrophe leaves DAng.
    EXPECT_TRUE(p.sql.contains(QStringLiteral(",'DAng',"))) << p.sql.toStdString();
}

TEST_F(SignoYConsultas, SaldosPorLoteYPorUnidad)
{
    // Depot 1 is made the default, the one a per-unit balance uses.
    configura(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
    ASSERT_TRUE(ejecuta("UPDATE V_MA_ARTICULOS SET USALOTE = 1 WHERE 1 = 0"));
    articulo(QStringLiteral("A1"));
    ASSERT_TRUE(ejecuta("UPDATE V_MA_ARTICULOS SET USALOTE = 1, USASERIE = 0"));
    int sec = 0;
    // Adds one A1 stock row in unit UN; a null lote writes NULL.
    const auto mov = [&](const char* dep, const char* lote, double cant) {
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, "
                                           "IdArticulo, IdDeposito, NroLote, IdUnidad, Cantidad) VALUES ('AJP', 'X', 1, "
                                           "%1, '%2', '%3', %4, 'UN  ', %5)")
                                .arg(++sec)
                                .arg(QStringLiteral("A1").leftJustified(25), QString::fromLatin1(dep).leftJustified(4),
                                     lote ? QLatin1Char('\'') + QString::fromLatin1(lote).leftJustified(25)
                                                + QLatin1Char('\'')
                                          : QStringLiteral("NULL"))
                                .arg(cant)));
    };
    // Depot 1 holds L1 5, L2 3 and 2 without a lot; depot 2 holds L1 4.
    mov("1", "L1", 5);
    mov("1", "L2", 3);
    mov("2", "L1", 4);
    mov("1", nullptr, 2);
    EXPECT_EQ(motor().ObtieneStockLOTE(QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("L1")), 5.0);
    // An empty lot matches only the lotless row, 2; depot 3 has nothing.
    EXPECT_EQ(motor().ObtieneStockLOTE(QStringLiteral("A1"), QStringLiteral("1"), QString()), 2.0);
    EXPECT_EQ(motor().ObtieneStockLOTE(QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("L1")), 0.0);
    // Per lot in all depots; per unit in the default depot.
    EXPECT_EQ(motor().ObtieneStock(QStringLiteral("A1"), nullptr, QStringLiteral("L1")), 9.0);
    QString deposito = ClsCmnCptes::Ignorar;
    QString unidad = ClsCmnCptes::Ignorar;
    // Ignorar in the depot and unit has them filled in: the default depot 1 is chosen and its
    // total 5 + 3 + 2 = 10 is read in unit UN.
    EXPECT_EQ(motor().ObtieneStock(QStringLiteral("A1"), &deposito, ClsCmnCptes::Ignorar, ClsCmnCptes::Ignorar,
                                   ClsCmnCptes::Ignorar, &unidad),
              10.0);
    EXPECT_EQ(deposito.trimmed(), QStringLiteral("1"));
    EXPECT_EQ(unidad.trimmed(), QStringLiteral("UN"));
    double base = 0, equiv = -1;
    // Depot 2 holds 4 in the base unit; with no equivalence row the equivalent figure is 0.
    motor().ObtieneStockxEquiv(QStringLiteral("2"), QStringLiteral("A1"), QStringLiteral("UN"), QString(), base, equiv);
    EXPECT_EQ(base, 4.0);
    EXPECT_EQ(equiv, 0.0);
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->ultimoMensaje().toStdString();
}

// A per-unit balance whose article unit could not be read: the member's box
// says so and no balance is read for a blank unit.
TEST_F(SignoYConsultas, SaldoSinLaUnidadQueNoSePudoLeer)
{
    configura(QStringLiteral("DepositoDefault"), QStringLiteral("1"));
    articulo(QStringLiteral("A1"));
    // The article row exists but can no longer be read, so the unit lookup fails.
    ASSERT_TRUE(rompeLectura(QStringLiteral("V_MA_ARTICULOS")));
    for (int i = 0; i < 3; ++i)
        op->respondeMsgBox(vb::vbAbort);   // the data access's, the lookup's, the member's
    QString deposito = ClsCmnCptes::Ignorar;
    QString unidad = ClsCmnCptes::Ignorar;
    EXPECT_EQ(motor().ObtieneStock(QStringLiteral("A1"), &deposito, ClsCmnCptes::Ignorar, ClsCmnCptes::Ignorar,
                                   ClsCmnCptes::Ignorar, &unidad),
              0.0);
    EXPECT_EQ(op->pendientes(), 0);
    // unidad keeps Ignorar instead of taking a blank, and the balance stays 0.
    EXPECT_EQ(unidad, ClsCmnCptes::Ignorar);
    ASSERT_FALSE(op->llamadas().isEmpty());
    EXPECT_TRUE(op->llamadas().last().titulo.contains(QStringLiteral("ObtieneStock")));
    EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("No se pudo leer la unidad del artículo A1")))
        << op->ultimoMensaje().toStdString();
}

// The audit row's PC column is 50 wide: a longer host name is cut to it, not refused with the row;
// under a UTF-8 collation the width counts bytes, so a name with accents is cut shorter.
TEST_F(SignoYConsultas, LaAuditoriaCabeEnSuColumnaDeEquipo)
{
    // First name: 23 + 37 = 60 ASCII characters, cut to 50. Second: the 15-character prefix is 17
    // UTF-8 bytes and each ñ is 2, so 16 of them make 49 bytes and a 17th would pass 50.
    const struct {
        QString nombre;
        QString escrito;
    } casos[] = {
        {QStringLiteral("puesto-de-nombre-largo-") + QString(37, QLatin1Char('x')),
         QStringLiteral("puesto-de-nombre-largo-") + QString(27, QLatin1Char('x'))},
        {QStringLiteral("depósito-añejo-") + QStringLiteral("ñ").repeated(30),
         QStringLiteral("depósito-añejo-") + QStringLiteral("ñ").repeated(16)},
    };
    for (const auto& c : casos) {
        // The host name is overridden only for this call and cleared before the checks.
        Equipo::NombreDePrueba = c.nombre;
        QString sql;
        // With a sql pointer the audit insert is appended to it rather than executed.
        motor().ActualizaBuchon(QStringLiteral("IR"), QStringLiteral("000100000123R"), QStringLiteral("1"), true,
                                true, true, &sql);
        Equipo::NombreDePrueba.clear();
        EXPECT_LE(c.escrito.toUtf8().size(), 50);
        EXPECT_TRUE(sql.contains(QLatin1Char('\'') + c.escrito + QLatin1Char('\''))) << sql.toStdString();
    }
}

TEST_F(SignoYConsultas, AuditoriaYRelaciones)
{
    QString sql;
    motor().ActualizaBuchon(QStringLiteral("IR"), QStringLiteral("000100000123R"), QStringLiteral("1"), true, true,
                            true, &sql);
    // The generated insert pads IR to four and writes action A.
    EXPECT_TRUE(sql.startsWith(QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,"
                                              "Tipo_accion,FECHAHORA,Usuario,PC,SYSTEMUSER,NUMEROASIENTO) VALUES "
                                              "('IR  ','000100000123R',1,'A',")))
        << sql.toStdString();
    EXPECT_TRUE(sql.endsWith(QStringLiteral(",0)")));
    // Nothing was written while a script was requested.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_CPTEACCIONES").toInt(), 0);
    // With nullptr the row is written at once; the false flags give action B and the last argument
    // fills NUMEROASIENTO.
    motor().ActualizaBuchon(QStringLiteral("IR"), QStringLiteral("000100000123R"), QStringLiteral("1"), false, false,
                            false, nullptr, QStringLiteral("45"));
    EXPECT_EQ(texto("SELECT Tipo_accion || NUMEROASIENTO FROM V_MV_CPTEACCIONES"), QStringLiteral("B45"));

    // An annulled FC whose origin is RM 000100000001X.
    ASSERT_TRUE(ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, TCORIGEN, COMPROBANTEORIGEN, COMPLEMENTOORIGEN, "
                        "ANULADA, IMPORTE) VALUES ('FC', 'F1', 'RM  ', '000100000001X', '', 1, 100.5)"));
    // The annulled relation counts only when the fourth argument asks for it, and is left out of
    // the associated amount.
    EXPECT_FALSE(motor().EstaRelacionadoAOtroComprobante(QStringLiteral("RM"), QStringLiteral("000100000001X")));
    EXPECT_TRUE(motor().EstaRelacionadoAOtroComprobante(QStringLiteral("RM"), QStringLiteral("000100000001X"),
                                                        QString(), true));
    EXPECT_EQ(motor().ObtieneImporteCptesAsociados(QStringLiteral("RM"), QStringLiteral("000100000001X")), Moneda());
    ASSERT_TRUE(ejecuta("UPDATE V_MV_CPTE SET ANULADA = 0"));
    ASSERT_TRUE(ejecuta("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, TCORIGEN, COMPROBANTEORIGEN, ANULADA, IMPORTE) "
                        "VALUES ('FC', 'F2', 'RM  ', '000100000001X', 0, 20.25)"));
    // Both FCs now count: 100.5 + 20.25 = 120.75.
    EXPECT_EQ(motor().ObtieneImporteCptesAsociados(QStringLiteral("RM"), QStringLiteral("000100000001X")),
              Moneda::desdeDouble(120.75));
    // With no rows for C1 the amount is zero.
    EXPECT_EQ(motor().ImporteCargosReales(QStringLiteral("C1")), Moneda());
}

} // namespace

namespace {

TEST_F(SignoYConsultas, LoteConValorYMiembrosDeListas)
{
    // cantidades and lotes are parallel pipe lists: L1 has 0, so the first lot with a nonzero
    // quantity is L2, and the 0xFF characters are stripped from lotes in place.
    QString cantidades = QStringLiteral("|0|2|5|");
    QString lotes = QStringLiteral("|L1") + QChar(0xFF) + QStringLiteral("|L2") + QChar(0xFF) + QStringLiteral("|L3|");
    EXPECT_EQ(motor().ExtraeSerieLoteConValor(cantidades, lotes), QStringLiteral("L2"));
    EXPECT_EQ(lotes, QStringLiteral("|L1|L2|L3|"));
    // All-zero quantities give an empty result.
    QString ceros = QStringLiteral("|0|0|");
    EXPECT_EQ(motor().ExtraeSerieLoteConValor(ceros, lotes), QString());
    // Repeats count once: L1, L2, L1 gives 2.
    EXPECT_EQ(motor().Cuenta_Series_Lotes(QString(), QStringLiteral("|L1|L2|L1|")), 2);
    // The search ignores case and numbers positions from 1.
    EXPECT_EQ(motor().Busca_Lotes_Series(QStringLiteral("|A|B|"), QStringLiteral("b")), 2);
    EXPECT_EQ(motor().ExtraeSerieLote(QStringLiteral("|A|B|"), 2), QStringLiteral("B"));
    // Duplicates differing only in case are dropped, and each kept entry is prefixed by a space.
    EXPECT_EQ(motor().StrSerieLote(QStringLiteral("|A|b|a|B|")), QStringLiteral(" A b"));
    QStringList arreglo;
    motor().DescomponeSerieLote(QStringLiteral("A|B"), arreglo);
    // Two separated values give three entries, the last empty.
    EXPECT_EQ(arreglo, (QStringList{"A", "B", ""}));
}

} // namespace
