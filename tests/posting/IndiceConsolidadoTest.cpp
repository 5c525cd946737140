// The consolidated grid filled through the load's index ends exactly as the
// row-by-row scan leaves it: same matches, same sums, same current row.
#include "PruebaRecepcion.h"

#include "platform/AdoRecordset.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/IndiceConsolidado.h"

using G = GrillasDetalle;

namespace {

class IndiceDelConsolidado : public PruebaRecepcion {
protected:
    // One record into a grid the way the loader does it: merged, or a new row.
    bool acumula(MSFlexGrid& g, AdoRecordset& rs, IndiceConsolidado* indice)
    {
        const QString tipo = rs.Valor(QStringLiteral("Tipo")).toString();
        const QString campo = tipo == u"A" ? QStringLiteral("IdArticulo")
                              : tipo == u"S" ? QStringLiteral("IdTarea")
                                             : QStringLiteral("Observacion");
        const QString cantidad = tipo == u"A" ? QStringLiteral("Cantidad")
                                 : tipo == u"S" ? QStringLiteral("Horas")
                                                : QString();
        const int color = tipo == u"A" ? G::ColorArticulos : tipo == u"S" ? G::ColorServicios : G::ColorOtros;
        if (G::AcumulaConsolidado(g, rs, campo, cantidad, QString::number(color), Moneda(1), false, indice))
            return true;
        const int f = G::AgregaFila(g);
        G::Pinta(g, f, G::kOCs, color);
        const QString clave = vb::Trim(Utilidades::NzTexto(rs.Valor(campo)));
        g.setTextMatrix(f, tipo == u"T" ? G::kDescripcion : G::kCodigo, clave);
        g.setTextMatrix(f, G::kUD, Utilidades::NzTexto(rs.Valor(QStringLiteral("IdUnidad"))));
        g.setTextMatrix(f, G::kPedido, QStringLiteral("1"));
        return false;
    }

    static void iguales(const MSFlexGrid& a, const MSFlexGrid& b, int paso)
    {
        ASSERT_EQ(a.Rows(), b.Rows()) << paso;
        EXPECT_EQ(a.Row(), b.Row()) << paso;
        for (int i = 0; i < a.Rows(); ++i)
            for (int j = 0; j < G::ColumnasConsolidada; ++j)
                EXPECT_EQ(a.TextMatrix(i, j), b.TextMatrix(i, j)) << paso << ": " << i << "," << j;
    }
};

TEST_F(IndiceDelConsolidado, DejaLaGrillaComoLaRecorrida)
{
    MSFlexGrid conIndice;
    G::FormateaGrillas(g1, g2, false);
    G::FormateaGrillas(g1, conIndice, false);
    G::EscribeTituloConsolidado(g2);
    G::EscribeTituloConsolidado(conIndice);
    IndiceConsolidado indice;

    // Codes in both cases and with blanks, units that differ, a task and an
    // observation sharing a code's text, a null key.
    AdoRecordset rs;
    ModGlobal::gDB().AbrirRecordset(
        QStringLiteral(
            "SELECT 'A' AS Tipo, 'TORN-001' AS IdArticulo, NULL AS IdTarea, NULL AS Observacion, 'UN' AS IdUnidad, "
            "10 AS Cantidad, 2 AS recepcionado, 0 AS Horas "
            "UNION ALL SELECT 'A', 'torn-001 ', NULL, NULL, 'un', 5, 0, 0 "
            "UNION ALL SELECT 'A', 'TORN-001', NULL, NULL, 'CAJ', 3, 0, 0 "
            "UNION ALL SELECT 'S', NULL, 'TORN-001', NULL, NULL, 0, 0, 90 "
            "UNION ALL SELECT 'T', NULL, NULL, 'TORN-001', NULL, 0, 0, 0 "
            "UNION ALL SELECT 'A', 'ÑANDÚ', NULL, NULL, 'UN', 1, 0, 0 "
            "UNION ALL SELECT 'A', 'ñandú', NULL, NULL, 'UN', 4, 1, 0 "
            "UNION ALL SELECT 'S', NULL, 'torn-001', NULL, NULL, 0, 0, 30 "
            "UNION ALL SELECT 'T', NULL, NULL, ' torn-001', NULL, 0, 0, 0 "
            "UNION ALL SELECT 'A', NULL, NULL, NULL, 'UN', 1, 0, 0 "
            "UNION ALL SELECT 'A', 'TORN-001', NULL, NULL, 'CAJ', 7, 0, 0 "
            "UNION ALL SELECT 'A', 'CLAV-200', NULL, NULL, 'KG', 2, 0, 0"),
        rs);
    int paso = 0;
    while (!rs.EOF_()) {
        ++paso;
        EXPECT_EQ(acumula(conIndice, rs, &indice), acumula(g2, rs, nullptr)) << paso;
        iguales(conIndice, g2, paso);
        if (paso == 6) {
            // The operator sorts the grid halfway: rows move under the index.
            G::OrdenaConsolidado(g2);
            G::OrdenaConsolidado(conIndice);
        }
        rs.MoveNext();
    }
    EXPECT_EQ(g2.Rows(), 9);   // header and title, and the seven records that matched no row
}

// The index's keys match as their texts' case folding does, whatever road the
// texts take (plain ASCII folded on the stack, anything else folded as a string):
// equal keys hash alike.
TEST(ClaveDelIndice, IgualesComoSuPlegado)
{
    const QString largo = QString(70, u'X');
    const struct Caso {
        QString a, b;
    } casos[] = {
        {QStringLiteral("TORN-001"), QStringLiteral("torn-001")},
        {QStringLiteral("TORN-001"), QStringLiteral("TORN-001 ")},
        {QStringLiteral("TORN-001"), QStringLiteral("TORN-002")},
        {QStringLiteral("ÑANDÚ"), QStringLiteral("ñandú")},
        {QStringLiteral("ÑANDÚ"), QStringLiteral("ñandu")},
        {QStringLiteral("KILO"), QStringLiteral("Kilo")},   // Kelvin sign folds to k
        {QStringLiteral("SACO"), QStringLiteral("ſaco")},   // long s folds to s
        {QStringLiteral("[@]"), QStringLiteral("{`}")},          // beside the letters: not folded
        {largo, largo.toLower()},
        {largo, largo.toLower() + u'y'},
        {QString(), QStringLiteral("")},
        {QString(), QStringLiteral("A")},
    };
    for (const Caso& c : casos) {
        for (const QString& unidad : {QString(), QStringLiteral("UN")}) {
            const IndiceConsolidado::Clave a(7, c.a, unidad);
            const IndiceConsolidado::Clave b(7, c.b, unidad.toLower());
            const bool esperado = c.a.toCaseFolded() == c.b.toCaseFolded();
            EXPECT_EQ(a == b, esperado) << qPrintable(c.a) << " / " << qPrintable(c.b);
            if (esperado) {
                EXPECT_EQ(qHash(a, 11), qHash(b, 11)) << qPrintable(c.a);
            }
            EXPECT_FALSE(a == IndiceConsolidado::Clave(8, c.b, unidad)) << qPrintable(c.a);
        }
        // The code and the unit are apart: a text cannot spill into the other.
        EXPECT_FALSE(IndiceConsolidado::Clave(1, c.a + u'U', QStringLiteral("N"))
                     == IndiceConsolidado::Clave(1, c.a, QStringLiteral("UN")));
    }
}

} // namespace
