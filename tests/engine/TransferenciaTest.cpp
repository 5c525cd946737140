// A transfer moves its lines out of one depot and into the other in either
// mode: the incoming rows repeat the outgoing quantities and still take what
// the incoming rules give them; a line that would go out with nothing is
// refused with the article named, and nothing is stored.
#include "PruebaMotor.h"

#include <QSqlQuery>

namespace {

// One row of the parameter table: celdas overrides or adds grid columns on the single line,
// loteFijo becomes Posteo::loteFijo, and esperado is compared as a whole string with guardadas().
struct CasoTransferencia {
    const char* nombre;
    QMap<int, QString> celdas;
    const char* loteFijo;
    const char* esperado;   // "depot:lot:quantity ..."; nullptr: refused
    bool transferencia = true;   // false: a delivery note out of depot 3
};

// GoogleTest uses this overload to print a parameter in failure output, so only the case name is
// printed and not the map of cells.
void PrintTo(const CasoTransferencia& caso, std::ostream* os) { *os << caso.nombre; }

class Transferencias : public PruebaMotor, public ::testing::WithParamInterface<CasoTransferencia> {
protected:
    // The stored rows, "depot:lot:quantity" in sequence order ("-" for no lot).
    QString guardadas()
    {
        QStringList r;
        QSqlQuery q(conexion());
        // Ordering by ID keeps the rows in the order they were written, so the outgoing row comes
        // before the incoming one; TRIM drops padding from stored values. With no rows the join
        // below yields an empty QString, which is what the refused cases expect.
        q.exec("SELECT TRIM(IdDeposito), IFNULL(TRIM(NroLote), '-'), Cantidad FROM V_MV_STOCK ORDER BY ID");
        while (q.next())
            r << QStringLiteral("%1:%2:%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return r.join(QLatin1Char(' '));
    }
};

TEST_P(Transferencias, AmbosLadosONada)
{
    const CasoTransferencia& caso = GetParam();
    tipo(QStringLiteral("TR"), QStringLiteral("STOCK"), QString());
    tipo(QStringLiteral("RM"), QStringLiteral("STOCK"), QStringLiteral("S"));
    // Each case posts under one of the two types registered just above, which differ only in their
    // third argument.
    const QString tc = caso.transferencia ? QStringLiteral("TR") : QStringLiteral("RM");
    // Each case runs twice. With genera set, postea only returns its statements in p.sql and the
    // test runs them with ejecutaLote. Without it, p.sql is never run, so the rows checked
    // afterwards must have been stored by postea itself.
    for (const bool ejecutando : {false, true}) {
        SCOPED_TRACE(ejecutando ? "ejecutando" : "guion");
        // Clearing the table lets each pass compare only its own rows.
        ASSERT_TRUE(ejecuta("DELETE FROM V_MV_STOCK"));
        // The message count is taken before posting, so a refusal must add exactly one message.
        const qsizetype mostrados = op->mensajes().size();
        MSFlexGrid g;
        preparaGrilla(g, tc);
        // These base cells are applied first, and any cell the case gives replaces them by key.
        // Column 6 carries "3", the depot that every expected outgoing row shows.
        QMap<int, QString> celdas{{6, QStringLiteral("3")}, {19, QStringLiteral("0")}, {20, QStringLiteral("0")}};
        for (auto it = caso.celdas.cbegin(); it != caso.celdas.cend(); ++it)
            celdas[it.key()] = it.value();
        // The "2" is the line's quantity: every expected string pairs -2 going out with 2 coming
        // in.
        linea(g, QStringLiteral("A1"), QStringLiteral("2"), celdas);
        Posteo p;
        p.tc = tc;
        // Only a transfer has a destination depot, so a delivery note stores just the "3:…:-2"
        // row.
        p.destino = caso.transferencia ? QStringLiteral("7") : QString();
        p.transferencia = caso.transferencia;
        p.tcOrigen.clear();
        p.origen.clear();
        p.loteFijo = QString::fromLatin1(caso.loteFijo);
        p.genera = !ejecutando;
        postea(g, p);
        // A refused case must pass every check in both passes: the error flag is set, one new
        // message names A1 and contains "cantidad", and no row is stored.
        if (!caso.esperado) {
            EXPECT_TRUE(p.hayError);
            ASSERT_EQ(op->mensajes().size(), mostrados + 1) << op->mensajes().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(op->ultimoMensaje().contains(QLatin1String("A1"))) << op->ultimoMensaje().toStdString();
            EXPECT_TRUE(op->ultimoMensaje().contains(QLatin1String("cantidad")));
            EXPECT_EQ(guardadas(), QString());
            continue;
        }
        ASSERT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
        if (!ejecutando) {
            ASSERT_TRUE(ejecutaLote(p.sql)) << mErrorLote.toStdString();
        }
        EXPECT_EQ(guardadas().toStdString(), caso.esperado);
    }
}

// The name generator turns each nombre into the test's name, so the names have to be unique and
// use only letters, digits and underscores. In "lote_fijo" the outgoing row has no lot ("-") while
// the incoming row takes F1. In "lote_dado_y_lote_fijo" the given L1 is used on both rows instead
// of F1.
INSTANTIATE_TEST_SUITE_P(
    Tabla, Transferencias,
    ::testing::Values(
        CasoTransferencia{"lote_fijo", {}, "F1", "3:-:-2 7:F1:2"},
        CasoTransferencia{"lote_fijo_con_series", {{19, "1"}}, "F1", "3:-:-2 7:F1:2"},
        CasoTransferencia{"lote_dado_y_lote_fijo", {{20, "1"}, {21, "|L1|"}, {22, "|2|"}}, "F1", "3:L1:-2 7:L1:2"},
        CasoTransferencia{"perecedero_con_su_fecha", {{46, "1"}, {21, "20280101"}}, "", "3:20280101:-2 7:20280101:2"},
        CasoTransferencia{"perecedero_con_fecha_y_lote_fijo", {{46, "1"}, {21, "20280101"}}, "F1",
                          "3:20280101:-2 7:20280101:2"},
        CasoTransferencia{"perecedero_sin_fecha_con_lote_fijo", {{46, "1"}}, "F1", "3:-:-2 7:F1:2"},
        CasoTransferencia{"un_lote_sin_cantidad", {{20, "1"}, {21, "|L1|"}}, "", "3:L1:-2 7:L1:2"},
        CasoTransferencia{"lotes_sin_cantidades", {{20, "1"}, {21, "|L1|L2|"}}, "", nullptr},
        CasoTransferencia{"lotes_con_cantidades_cero", {{20, "1"}, {21, "|L1|L2|"}, {22, "|0|0|"}}, "", nullptr},
        CasoTransferencia{"talles_sin_cantidades", {{61, "1"}, {21, "|38|40|"}, {22, "|0|0|"}}, "", nullptr},
        CasoTransferencia{"remito_de_un_lote_sin_cantidad", {{20, "1"}, {21, "|L1|"}}, "", "3:L1:-2", false},
        CasoTransferencia{"remito_perecedero_con_su_fecha", {{46, "1"}, {21, "20280101"}}, "", "3:20280101:-2", false},
        CasoTransferencia{"remito_de_lotes_sin_cantidades", {{20, "1"}, {21, "|L1|L2|"}}, "", nullptr, false}),
    [](const ::testing::TestParamInfo<CasoTransferencia>& info) { return std::string(info.param.nombre); });

} // namespace
