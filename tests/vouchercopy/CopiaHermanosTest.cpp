// The rules that hold only in other programs of the suite, each tested by
// naming the test program as that program.
#include "PruebaCopia.h"

namespace {

// Fixture for rules gated on the running program's name. Each ProgramasHermanos setter below is
// given this test program's own name, so the gated rule applies to the copy that follows.
class CopiaHermanos : public PruebaCopia {
protected:
    // The upper-cased executable name, passed to every ProgramasHermanos setter in these tests.
    static QString yo() { return ModGlobal::NombreEjecutable().toUpper(); }

    // An order of delivery run -1 with TORN-001 twice.
    void pedidoDeReparto()
    {
        cabeceraVenta(QStringLiteral("NP"), QStringLiteral("000100000950X"), QStringLiteral("-1"));
        lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000950X"), 1, QStringLiteral("TORN-001"), QStringLiteral("10"));
        lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000950X"), 2, QStringLiteral("ADHE-001"), QStringLiteral("5"));
        // The repeated article, 3 more units. The general copy drops this line, and under the
        // first program TORN-001 takes 10 + 3 = 13.
        lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000950X"), 3, QStringLiteral("TORN-001"), QStringLiteral("3"));
    }
};

// The same delivery order is copied to a delivery note twice, before and after this program is
// named the first one.
TEST_F(CopiaHermanos, PrimerProgramaCopiaLoPendiente)
{
    pedidoDeReparto();
    Copia general;
    general.sucNroLetra = QStringLiteral("000100000950X");
    general.destino = QStringLiteral("RM");
    copia(general);
    // Here: the repeated line is dropped and at most the line's quantity is copied.
    ASSERT_EQ(llenas(*articulos), 2);
    EXPECT_EQ(articulos->TextMatrix(1, 7), QStringLiteral("10"));
    EXPECT_EQ(articulos->TextMatrix(1, 10), QStringLiteral("10"));

    // From here the first program's rule applies. The row count stays 2, but TORN-001 carries 13
    // in columns 7, 10 and 23.
    ProgramasHermanos::FijaPrimero(yo());
    preparaGrillas(QStringLiteral("RM"));
    Copia c = general;
    copia(c);
    ASSERT_EQ(llenas(*articulos), 2);
    EXPECT_EQ(articulos->TextMatrix(1, 7), QStringLiteral("13"));   // all that is pending of the article
    EXPECT_EQ(articulos->TextMatrix(1, 10), QStringLiteral("13"));
    EXPECT_EQ(articulos->TextMatrix(1, 23), QStringLiteral("13"));
    EXPECT_EQ(articulos->TextMatrix(2, 0), QStringLiteral("ADHE-001"));
}

// Under the second program, a delivery note with two other-concept lines, one of them on trip '
// tropa ', plus an invoice that already applied 20 of its TORN-001.
TEST_F(CopiaHermanos, SegundoProgramaRemitosEnFactura)
{
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, OBSERVACION, IMPORTE, IMPORTE_S_IVA, TIPO_OBS, "
        "NROVIAJE) VALUES ('RM  ', '000100000301R', 0, 'Hacienda en pie', 10, 10, 'OC', ' tropa '),"
        "('RM  ', '000100000301R', 0, 'Flete', 20, 20, 'OC', 'V-12');"
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, TCORIGEN, COMPROBANTEORIGEN) VALUES "
        "('FC  ', '000100000011A', 0, 'CLI001', 'RM  ', '000100000301R');"
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO, CANTIDAD) VALUES "
        "('FC  ', '000100000011A', 0, 'TORN-001                 ', 20)")));
    ProgramasHermanos::FijaSegundo(yo());
    Copia c;
    c.tc = QStringLiteral("RM");
    c.sucNroLetra = QStringLiteral("000100000301R");
    c.destino = QStringLiteral("FC");
    copia(c);
    const int f = filaDe(QStringLiteral("TORN-001"));
    // The note's TORN-001 line of 50, less the invoice's 20, leaves 30.
    EXPECT_EQ(articulos->TextMatrix(f, 7), QStringLiteral("30"));
    EXPECT_EQ(articulos->TextMatrix(f, 10), QStringLiteral("30"));   // the quantity copied
    // The trip's livestock line is not copied; its row stays empty.
    ASSERT_EQ(otros->Rows(), 4);
    EXPECT_EQ(otros->TextMatrix(1, 0), QString());
    EXPECT_EQ(otros->TextMatrix(2, 0), QStringLiteral("Flete"));

    // Repeated lines of a delivery run stay.
    pedidoDeReparto();
    preparaGrillas(QStringLiteral("RM"));
    Copia r;
    r.sucNroLetra = QStringLiteral("000100000950X");
    r.destino = QStringLiteral("RM");
    copia(r);
    // Under the second program all three order lines stay, the repeated TORN-001 included, where
    // the general copy kept two.
    EXPECT_EQ(llenas(*articulos), 3);
}

// With a zero master rate, the general copy shows the general 21, while under the third program
// the line's own 0 is kept.
TEST_F(CopiaHermanos, TercerProgramaConservaLaTasaCero)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE V_MA_ARTICULOS SET TASAIVA = 0 WHERE IDARTICULO = 'TORN-001'")));
    cabeceraVenta(QStringLiteral("NP"), QStringLiteral("000100000960X"));
    lineaVenta(QStringLiteral("NP"), QStringLiteral("000100000960X"), 1, QStringLiteral("TORN-001"), QStringLiteral("1"),
               QStringLiteral("ALICIVA = 0"));
    Copia c;
    c.sucNroLetra = QStringLiteral("000100000960X");
    copia(c);
    EXPECT_EQ(articulos->TextMatrix(1, 33), QStringLiteral("21"));   // the general rate

    // The grids are prepared again and the same request is copied once the third program is named.
    ProgramasHermanos::FijaTercero(yo());
    preparaGrillas();
    Copia t = c;
    copia(t);
    EXPECT_EQ(articulos->TextMatrix(1, 33), QStringLiteral("0"));
}

// The demo order is copied with the business-unit rule named for this program and per-unit company
// names on. The default destination is checked first, then a pro-forma.
TEST_F(CopiaHermanos, ArticulosDeOtraUnidadDeNegocio)
{
    ProgramasHermanos::FijaUnidadNegocio({yo()});
    ModGlobal::gRazonSocialPorUneg = true;
    Copia c;
    copia(c);
    // The order's two LAMP-LED lines belong to the north branch: dropped, not
    // counted, their rows taken by the next lines.
    EXPECT_EQ(llenas(*articulos), 12);
    // filaDe returns -1 for an absent code, and that is the value checked here.
    EXPECT_EQ(filaDe(QStringLiteral("LAMP-LED")), -1);
    for (int r = 1; r <= 12; ++r)
        EXPECT_FALSE(articulos->TextMatrix(r, 0).isEmpty()) << r;
    // The grid still has 14 rows though two lines were dropped.
    EXPECT_EQ(articulos->Rows(), 14);

    // A pro-forma copies them.
    preparaGrillas(QStringLiteral("FP"));
    Copia p;
    p.destino = QStringLiteral("FP");
    copia(p);
    // The pro-forma keeps all 14 lines, LAMP-LED included.
    EXPECT_EQ(llenas(*articulos), 14);
    EXPECT_GT(filaDe(QStringLiteral("LAMP-LED")), 0);
}

// Article search for LAMP-LED under the business-unit rule: which voucher kinds check, and how
// control and the current unit change the result.
TEST_F(CopiaHermanos, BusquedaDeArticuloPorUnidadDeNegocio)
{
    // Wraps BuscarArticulo with scratch output arguments. Only its result, control and the
    // recorded messages are checked.
    auto busca = [&](const QString& tc, int& control) {
        QString codigo = QStringLiteral("LAMP-LED");
        AdoRecordset rs;
        bool barra = false;
        QString descripcion, unidad, lote;
        double cantidad = 0;
        Moneda precio;
        return ModGlobal::BuscarArticulo(codigo, rs, true, barra, descripcion, QString(), unidad, QString(), cantidad,
                                         precio, lote, tc, control);
    };
    const QString aviso = QStringLiteral("Este articulo pertenece a una unidad de negocio distinta a la seleccionada");
    ModGlobal::gRazonSocialPorUneg = true;
    int control = 0;
    EXPECT_TRUE(busca(QStringLiteral("FC"), control));   // this program checks nothing
    ProgramasHermanos::FijaUnidadNegocio({yo()});
    // Once the rule names this program, an invoice search fails and records the one notice.
    EXPECT_FALSE(busca(QStringLiteral("FC"), control));
    EXPECT_EQ(op->mensajes(), QStringList{aviso});
    // With control 1 the same search succeeds and control becomes 2.
    control = 1;
    EXPECT_TRUE(busca(QStringLiteral("FC"), control));
    EXPECT_EQ(control, 2);
    // These kinds succeed and leave control at 1.
    for (const QString& tc : {QStringLiteral("FP"), QStringLiteral("ncfp"), QStringLiteral("NP")}) {
        control = 1;
        EXPECT_TRUE(busca(tc, control));
        EXPECT_EQ(control, 1) << tc.toStdString();
    }
    // With gUNegocio 'NOR ' the search passes at control 0. With gRazonSocialPorUneg off it also
    // passes under 'CEN '.
    ModGlobal::gUNegocio = QStringLiteral("NOR ");
    control = 0;
    EXPECT_TRUE(busca(QStringLiteral("FC"), control));
    ModGlobal::gRazonSocialPorUneg = false;
    ModGlobal::gUNegocio = QStringLiteral("CEN ");
    EXPECT_TRUE(busca(QStringLiteral("FC"), control));
    // One message in total: only the failed search added one.
    EXPECT_EQ(op->mensajes().size(), 1);
}

} // namespace
