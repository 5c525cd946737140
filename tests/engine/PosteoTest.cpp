// The posting run as a whole: executing mode in one transaction, the
// reception-date stamp in the batch, re-entry, failed lookups, speed.
#include "PruebaMotor.h"

#include "../common/ContadorSqlite.h"

#include <QSqlQuery>
#include <cstring>
#include <sqlite3.h>

namespace {

// Exercises ActualizaStock end to end through the PruebaMotor fixture: each test lays out a stock
// grid, writes lines, posts them with a Posteo and then checks the script left in p.sql, the error
// flag, the scripted operator's boxes or the database. With genera false the run writes at once
// and must leave no transaction open; with genera true it only builds a script, which ejecutaLote
// can run afterwards. Failing reads are driven by dropping or breaking tables and queueing vbAbort
// answers, whose number must match the boxes raised. Statement counts come from an SQLite trace or
// a ContadorSqlite scoped around the posting.
class Posteos : public PruebaMotor {};

// Executing mode with no origin: both lines go straight into V_MV_STOCK, 2 + 3 = 5, and the shared
// connection is out of its transaction once ActualizaStock returns.
TEST_F(Posteos, ModoEjecucionEscribeTodoEnUnaTransaccion)
{
    tipo(QStringLiteral("AJP"), QStringLiteral("STOCK"), QStringLiteral("E"));
    MSFlexGrid g;
    preparaGrilla(g, QStringLiteral("AJP"));
    linea(g, QStringLiteral("A1"), QStringLiteral("2"));
    linea(g, QStringLiteral("A2"), QStringLiteral("3"));
    Posteo p;
    p.tc = QStringLiteral("AJP");
    // The default OC origin is cleared and genera false makes the run execute its statements
    // rather than return them in p.sql.
    p.tcOrigen.clear();
    p.origen.clear();
    p.genera = false;
    postea(g, p);
    ASSERT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
    // Checked after success as well as after failure: either way the run must not leave the main
    // connection inside a transaction.
    EXPECT_FALSE(ModGlobal::gDB().gCnn.EnTransaccion());
    EXPECT_EQ(valor("SELECT SUM(Cantidad) FROM V_MV_STOCK WHERE TC = 'AJP'").toDouble(), 5.0);
}

// The seeded row uses the four-wide padded code and the Posteo's default voucher number and
// complement, so it lines up with the posting's second row.
TEST_F(Posteos, FallaEnModoEjecucionNoDejaNada)
{
    tipo(QStringLiteral("AJP"), QStringLiteral("STOCK"), QStringLiteral("E"));
    // A row already holding sequence 2 of the voucher makes the second row fail.
    ASSERT_TRUE(ejecuta("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Cantidad) "
                        "VALUES ('AJP ', '000100000123R', 1, 2, 99)"));
    MSFlexGrid g;
    preparaGrilla(g, QStringLiteral("AJP"));
    linea(g, QStringLiteral("A1"), QStringLiteral("2"));
    linea(g, QStringLiteral("A2"), QStringLiteral("3"));
    Posteo p;
    p.tc = QStringLiteral("AJP");
    p.tcOrigen.clear();
    p.origen.clear();
    p.genera = false;
    postea(g, p);
    EXPECT_TRUE(p.hayError);
    EXPECT_FALSE(ModGlobal::gDB().gCnn.EnTransaccion());
    // Exactly one box reports the failure, under the operator-notice title.
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).first().titulo, QStringLiteral("Aviso al operador"));
    // The first row was undone with the rest.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM V_MV_STOCK").toInt(), 1);
}

// Generate mode with the default OC origin; the order row seeded in C_MV_CPTE is the one whose
// FECHARECEPCION the script later sets.
TEST_F(Posteos, FechaDeRecepcionVaEnElLote)
{
    tipo(QStringLiteral("FCC"), QStringLiteral("COMPRAS"), QStringLiteral("E"));
    ASSERT_TRUE(ejecuta("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('OC  ', '000100000045X')"));
    MSFlexGrid g;
    preparaGrilla(g, QStringLiteral("FCC"));
    linea(g, QStringLiteral("A1"), QStringLiteral("2"));
    Posteo p;
    p.tc = QStringLiteral("FCC");
    postea(g, p);
    ASSERT_FALSE(p.hayError);
    // Nothing was written yet: the stamp waits in the script, before the rows.
    EXPECT_TRUE(valor("SELECT FECHARECEPCION FROM C_MV_CPTE").isNull());
    // The stamp's position must be before the first stock insert, so when the script runs the
    // order is stamped before any row is added.
    const int estampa = p.sql.indexOf(QStringLiteral("UPDATE c_mv_cpte set FechaRecepcion="));
    ASSERT_GE(estampa, 0) << p.sql.toStdString();
    EXPECT_LT(estampa, p.sql.indexOf(QStringLiteral("INSERT INTO V_MV_STOCK")));
    // A purchasing kind writes no complement.
    EXPECT_FALSE(p.sql.contains(QStringLiteral("IdComplemento")));
    // Only running the script through ejecutaLote writes the stamp, in the ISO form of the
    // posting's date.
    ASSERT_TRUE(ejecutaLote(p.sql)) << mErrorLote.toStdString();
    EXPECT_TRUE(texto("SELECT FECHARECEPCION FROM C_MV_CPTE").startsWith(QStringLiteral("2026-12-14")))
        << texto("SELECT FECHARECEPCION FROM C_MV_CPTE").toStdString();
}

TEST_F(Posteos, LaRetencionLeeElTipoYLaFechaUnaVezPorGrabacion)
{
    // A posting runs the engine once per order: within one retention the kind
    // is read once; once it is gone the next run reads the kind again.
    tipo(QStringLiteral("AJP"), QStringLiteral("STOCK"), QStringLiteral("E"));
    // Each call builds a fresh one-line grid of 2 units and returns the generated script, so the
    // runs differ only in date and in what the engine has retained.
    const auto corre = [&](const QString& fecha) {
        MSFlexGrid g;
        preparaGrilla(g, QStringLiteral("AJP"));
        linea(g, QStringLiteral("A1"), QStringLiteral("2"));
        Posteo p;
        p.tc = QStringLiteral("AJP");
        p.fecha = fecha;
        postea(g, p);
        EXPECT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
        return p.sql;
    };
    // An outgoing kind negates the quantity, so the 2-unit line appears as ,-2, among the values.
    const auto cantidades = [](const QString& sql) { return sql.contains(QStringLiteral(",-2,")); };
    {
        // While retenida lives, the first run's reading of AJP is kept: the kind is rewritten as
        // an outgoing purchasing kind, yet the second run still writes a positive quantity and a
        // complement as the stock kind did.
        ClsCmnCptes::Retencion retenida;
        EXPECT_FALSE(cantidades(corre(QStringLiteral("14/12/2026"))));
        tipo(QStringLiteral("AJP"), QStringLiteral("COMPRAS"), QStringLiteral("S"));
        const QString segunda = corre(QStringLiteral("15/12/2026"));
        EXPECT_FALSE(cantidades(segunda)) << segunda.toStdString();
        EXPECT_TRUE(segunda.contains(QStringLiteral("IdComplemento")));
        // Another date is another literal.
        EXPECT_TRUE(segunda.contains(QStringLiteral("2026-12-15"))) << segunda.toStdString();
    }
    // Outside the retention the rewritten row is read: the quantity is negated and, as for any
    // purchasing kind here, no IdComplemento is written.
    const QString tercera = corre(QStringLiteral("15/12/2026"));
    EXPECT_TRUE(cantidades(tercera)) << tercera.toStdString();
    EXPECT_FALSE(tercera.contains(QStringLiteral("IdComplemento")));
}

TEST_F(Posteos, LosArticulosSeLeenSoloSiUnaFilaLosNecesita)
{
    // Rows that carry their cost and account need nothing of the article table;
    // the first row without a cost reads every article of the grid at once.
    for (int i = 0; i < 3; ++i)
        articulo(QStringLiteral("ART%1").arg(i), QStringLiteral("7"));
    // Posts three lines with the given cost in column 38 and returns how many statements
    // mentioning V_MA_ARTICULOS SQLite ran during the posting.
    const auto lecturas = [&](const QString& costo) {
        MSFlexGrid g;
        preparaGrilla(g);
        for (int i = 0; i < 3; ++i)
            linea(g, QStringLiteral("ART%1").arg(i), QStringLiteral("1"), {{38, costo}});
        int n = 0;
        // The callback gets &n as its context and fires as each statement begins running, so the
        // trace is detached again before n goes out of scope.
        sqlite3_trace_v2(
            ModGlobal::gDB().gCnn.impl()->lite, SQLITE_TRACE_STMT,
            [](unsigned, void* n, void* st, void*) {
                const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(st));
                if (sql && std::strstr(sql, "V_MA_ARTICULOS"))
                    ++*static_cast<int*>(n);
                return 0;
            },
            &n);
        Posteo p;
        postea(g, p);
        sqlite3_trace_v2(ModGlobal::gDB().gCnn.impl()->lite, 0, nullptr, nullptr);
        EXPECT_FALSE(p.hayError);
        // With cost 0 each row takes the article's cost 7; with 50 the grid's own cost stays,
        // three rows either way.
        EXPECT_EQ(p.sql.count(costo == QLatin1String("0") ? QStringLiteral(",7,") : QStringLiteral(",50,")), 3)
            << p.sql.toStdString();
        return n;
    };
    EXPECT_EQ(lecturas(QStringLiteral("50")), 0);
    EXPECT_EQ(lecturas(QStringLiteral("0")), 1);
}

// With the IR_Oblig setting on, the purchasing posting from an OC order leaves the reception-date
// stamp out of the script altogether.
TEST_F(Posteos, ObligatorioSinEstampa)
{
    tipo(QStringLiteral("FCC"), QStringLiteral("COMPRAS"), QStringLiteral("E"));
    configura(QStringLiteral("IR_Oblig"), QStringLiteral("SI"));
    MSFlexGrid g;
    preparaGrilla(g, QStringLiteral("FCC"));
    linea(g, QStringLiteral("A1"), QStringLiteral("2"));
    Posteo p;
    p.tc = QStringLiteral("FCC");
    postea(g, p);
    EXPECT_FALSE(p.sql.contains(QStringLiteral("FechaRecepcion")));
}

// A nested ActualizaStock started while the first is still running is refused with no script, and
// the outer run still completes both its rows.
TEST_F(Posteos, UnSegundoPosteoDuranteElPrimeroSeRechaza)
{
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("2"));
    linea(g, QStringLiteral("A2"), QStringLiteral("2"));
    bool intentado = false;
    Posteo segundo;
    // The hook runs when the engine processes events mid-posting; intentado limits the nested
    // attempt to a single try however often that happens.
    op->alProcesarEventos([&] {
        if (intentado)
            return;
        intentado = true;
        // A second engine instance with its own grid, so the refusal has to come from state shared
        // across instances, which PosteoEnCurso reports statically.
        ClsCmnCptes otro;
        MSFlexGrid g2;
        otro.InicializaGrids(nullptr, &g2, nullptr, nullptr, nullptr, nullptr, nullptr, QStringLiteral("IR"));
        linea(g2, QStringLiteral("B1"), QStringLiteral("1"));
        otro.ActualizaStock(g2, segundo.tc, segundo.sucNroLetra, segundo.complemento, segundo.fecha, segundo.deposito,
                            segundo.destino, segundo.motivo, segundo.tcOrigen, segundo.origen, false, segundo.cuenta,
                            true, segundo.sql, segundo.hayError, segundo.tecnico, segundo.loteFijo, segundo.aduana,
                            segundo.loteOrigen, 0, false, segundo.vendedor, 0, segundo.moneda, segundo.cotizacion);
    });
    Posteo p;
    postea(g, p);
    ASSERT_TRUE(intentado);
    EXPECT_TRUE(segundo.hayError);
    EXPECT_TRUE(segundo.sql.isEmpty());
    EXPECT_FALSE(p.hayError);
    EXPECT_EQ(p.sql.count(QStringLiteral("INSERT INTO V_MV_STOCK")), 2);
    // The in-progress flag is cleared once the outer run ends.
    EXPECT_FALSE(ClsCmnCptes::PosteoEnCurso());
}

// With the article table dropped, the zero cost in column 38 forces an article read, and that read
// fails.
TEST_F(Posteos, AbandonarUnaLecturaFallidaTerminaConError)
{
    ASSERT_TRUE(ejecuta("DROP TABLE V_MA_ARTICULOS"));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("A1"), QStringLiteral("2"), {{38, QStringLiteral("0")}});
    // The data class's own box first, then the run's: both abandoned.
    op->respondeMsgBox(vb::vbAbort);
    op->respondeMsgBox(vb::vbAbort);
    Posteo p;
    postea(g, p);
    EXPECT_TRUE(p.hayError);
    EXPECT_FALSE(p.sql.contains(QStringLiteral("INSERT INTO V_MV_STOCK")));
    // No answers left over shows that both boxes were raised and each was answered with vbAbort.
    EXPECT_EQ(op->pendientes(), 0);
}

// 990 plain lines cycle over 200 articles, and 10 lines of 1000 units carry 1000 pipe-separated
// serials each in column 22.
TEST_F(Posteos, MilLineasYDiezMilSeriesSinCostoCuadratico)
{
    for (int i = 0; i < 200; ++i)
        articulo(QStringLiteral("ART%1").arg(i), QStringLiteral("3"));
    MSFlexGrid g;
    preparaGrilla(g);
    for (int i = 0; i < 990; ++i)
        linea(g, QStringLiteral("ART%1").arg(i % 200), QStringLiteral("1"), {{38, QStringLiteral("0")}});
    for (int i = 0; i < 10; ++i) {
        QString series = QStringLiteral("|");
        for (int s = 0; s < 1000; ++s)
            series += QStringLiteral("S%1-%2|").arg(i).arg(s);
        linea(g, QStringLiteral("ART%1").arg(i), QStringLiteral("1000"),
              {{19, QStringLiteral("1")}, {22, series}});
    }
    Posteo p;
    // The counter covers only the posting, and its tally is copied out before the counter is
    // destroyed.
    ContadorSqlite::Cuenta cuenta;
    {
        ContadorSqlite contador(ModGlobal::gDB().gCnn);
        ASSERT_TRUE(contador.activo());
        postea(g, p);
        cuenta = contador.cuenta();
    }
    ASSERT_FALSE(p.hayError);
    // 990 + 10 × 1000 = 10990 inserts: each serial becomes its own stock row.
    EXPECT_EQ(p.sql.count(QStringLiteral("INSERT INTO V_MV_STOCK")), 990 + 10000);
    // The script of a thousand lines reads the articles in a few statements, never one
    // (or more) per line or per serial. Time is left to bench/.
    RecordProperty("sentencias", int(cuenta.sentencias));
    EXPECT_LE(cuenta.sentencias, 50);
    EXPECT_EQ(cuenta.recorridos, 0);
}

} // namespace

namespace {

// P1 at 3 units needs 2 × 3 = 6 of I1, taken lot by lot: all 4 of L1, then 2 of L2; the labour
// input adds 3 × 1 = 3 with no lot.
TEST_F(Posteos, DescargaDeInsumosEnUnComprobantePE)
{
    ASSERT_NO_FATAL_FAILURE(produccion());
    // An input id starting with '*' is written as article '*' with the rest of the id as its
    // description, as the expected rows show.
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, "
                                       "Cantidad) VALUES ('%1', '*Mano de obra', 'HS  ', 1)")
                            .arg(QStringLiteral("P1").leftJustified(25))));
    // Lots of the input in the depot: L1 (4) and L2 (10).
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, "
                                       "IdArticulo, IdDeposito, NroLote, Cantidad) VALUES ('AJP', 'S1', 1, 1, '%1', "
                                       "'1   ', '%2', 4), ('AJP', 'S1', 1, 2, '%1', '1   ', '%3', 10)")
                            .arg(QStringLiteral("I1").leftJustified(25), QStringLiteral("L1").leftJustified(25),
                                 QStringLiteral("L2").leftJustified(25))));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("P1"), QStringLiteral("3"));
    Posteo p;
    postea(g, p);
    ASSERT_FALSE(p.hayError) << op->ultimoMensaje().toStdString();
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->ultimoMensaje().toStdString();
    // Four inserts: the IR line itself plus three PE discharge rows.
    ASSERT_EQ(p.sql.count(QStringLiteral("INSERT INTO V_MV_STOCK")), 4) << p.sql.toStdString();
    ASSERT_TRUE(ejecutaLote(p.sql)) << mErrorLote.toStdString();
    QSqlQuery q(conexion());
    // Each PE row records IR as its origin kind and P1 in ControladoPor; a row without a lot reads
    // '-'.
    q.exec("SELECT TRIM(IdArticulo), IFNULL(TRIM(NroLote), '-'), Cantidad, Secuencia, Descripcion, "
           "TRIM(Tc_Origen), ControladoPor FROM V_MV_STOCK WHERE TC = 'PE' ORDER BY Secuencia");
    QStringList filas;
    while (q.next())
        filas << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString(), q.value(5).toString(), q.value(6).toString().trimmed());
    EXPECT_EQ(filas, (QStringList{"I1 L1 4 1 Artículo I1 IR P1", "I1 L2 2 2 Artículo I1 IR P1",
                                  "* - 3 3 Mano de obra IR P1"}));
    EXPECT_EQ(texto("SELECT DISTINCT IdComprobante FROM V_MV_STOCK WHERE TC = 'PE'"), QStringLiteral("000100000001X"));
    // The PE number was recorded in its book by the same batch.
    EXPECT_EQ(valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'PE'").toInt(), 2);
}

// An input whose unit equivalence, or whose lots in the depot, could not be
// read is not discharged as if it had none: the run's error box, naming the
// read's cause, follows the lookup's, and Anular ends the run with nothing
// written.
struct LecturaDeInsumo {
    const char* unidad;   // the input's unit in the production line
    const char* tabla;    // the lookup that cannot be read
    const char* rutina;   // the lookup's own box, when it has one
};

// Each case breaks one lookup: a CAJ line needs the S_TA_EQUIV equivalence seeded below, while the
// UN case breaks the lots table instead.
class InsumoSinLectura : public PruebaMotor, public ::testing::WithParamInterface<LecturaDeInsumo> {};

TEST_P(InsumoSinLectura, NoSeDescarga)
{
    const LecturaDeInsumo caso = GetParam();
    const QString tabla = QString::fromLatin1(caso.tabla);
    ASSERT_NO_FATAL_FAILURE(produccion(QString::fromLatin1(caso.unidad)));
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) "
                                       "VALUES ('%1', 'CAJ ', 'UN  ', 12)")
                            .arg(QStringLiteral("I1").leftJustified(25))));
    // The table is made unreadable after the rows above are in place, so the seeding itself still
    // succeeds.
    ASSERT_TRUE(rompeLectura(tabla));
    MSFlexGrid g;
    preparaGrilla(g);
    linea(g, QStringLiteral("P1"), QStringLiteral("3"));
    op->respondeMsgBox(vb::vbAbort);   // the data access's
    op->respondeMsgBox(vb::vbAbort);   // the lookup's
    op->respondeMsgBox(vb::vbAbort);   // the run's
    Posteo p;
    postea(g, p);
    EXPECT_TRUE(p.hayError);
    // Nothing unanswered and nothing left queued: exactly the three scripted answers were used.
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(op->pendientes(), 0);
    const auto cajas = op->llamadasDe(OperadorGuionado::Tipo::MsgBox);
    ASSERT_EQ(cajas.size(), 3);
    // The middle box is the lookup's, the last is ActualizaStock's, and every box's text names the
    // unreadable table.
    EXPECT_TRUE(cajas[1].titulo.contains(QString::fromLatin1(caso.rutina))) << cajas[1].titulo.toStdString();
    EXPECT_TRUE(cajas.last().titulo.contains(QStringLiteral("ActualizaStock"))) << cajas.last().titulo.toStdString();
    for (const auto& caja : cajas)
        EXPECT_TRUE(caja.texto.contains(tabla)) << caja.texto.toStdString();
}

// The equivalence read of a CAJ line, and the lots read, whose own box is titled
// ArticuloTieneLotes.
INSTANTIATE_TEST_SUITE_P(Posteos, InsumoSinLectura,
                         ::testing::Values(LecturaDeInsumo{"CAJ", "S_TA_EQUIV", ""},
                                           LecturaDeInsumo{"UN", "STK_SERIES_Y_LOTES", "ArticuloTieneLotes"}));

} // namespace

namespace {

// A hand-made ten-column grid without preparaGrilla lacks the columns the run reads; even with
// vbRetry queued it ends in error with the generic message, writes no INSERT and clears the
// in-progress flag.
TEST_F(Posteos, GrillaSinLasColumnasDelStockTerminaConError)
{
    MSFlexGrid g;
    g.setCols(10);
    g.setRows(3);
    g.setTextMatrix(1, 0, QStringLiteral("A1"));
    g.setTextMatrix(1, 7, QStringLiteral("2"));
    op->respondeMsgBox(vb::vbRetry);
    Posteo p;
    postea(g, p);
    EXPECT_TRUE(p.hayError);
    EXPECT_FALSE(p.sql.contains(QStringLiteral("INSERT")));
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (")))
        << op->ultimoMensaje().toStdString();
    EXPECT_FALSE(ClsCmnCptes::PosteoEnCurso());
}

} // namespace
