#include "PruebaNumeracion.h"

#include "numbering/Stock.h"

namespace {

class ErroresNumeracionTest : public PruebaNumeracion {};

// An article without a row: the error box names the routine, and going on
// leaves the lookup without a unit.
TEST_F(ErroresNumeracionTest, ArticuloInexistenteSinUnidad)
{
    op->respondeMsgBox(vb::vbIgnore);
    QString operador = QStringLiteral("?"), unidad;
    double coef = 9;
    bool sinUnidad = false;
    EXPECT_FALSE(Stock::IdArticuloTieneEquivalencias(QStringLiteral("NOEXISTE"), QStringLiteral("UN"), operador,
                                                     unidad, coef, sinUnidad));
    EXPECT_TRUE(sinUnidad);
    EXPECT_EQ(operador, QStringLiteral("?"));
    ASSERT_EQ(op->llamadas().size(), 1);
    bool fallo = false;
    op->respondeMsgBox(vb::vbIgnore);
    Stock::IdArticuloTieneEquivalencias(QStringLiteral("NOEXISTE"), QStringLiteral("UN"), operador, unidad, coef,
                                        sinUnidad, &fallo);
    EXPECT_TRUE(fallo);   // the caller can tell "no equivalence" from "not found out"
    EXPECT_TRUE(op->llamadas().first().titulo.contains(QStringLiteral("IdArticuloTieneEquivalencias")))
        << op->llamadas().first().titulo.toStdString();
}

TEST_F(ErroresNumeracionTest, SubdiarioNuloPasaPorElDialogo)
{
    ejecuta(QStringLiteral("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('IR  ', NULL)"));
    op->respondeMsgBox(vb::vbAbort);
    EXPECT_TRUE(Stock::ObtieneTipoRegCont(QStringLiteral("IR")).isEmpty());
    ASSERT_EQ(op->llamadas().size(), 1);
    EXPECT_TRUE(op->llamadas().first().titulo.contains(QStringLiteral("ObtieneTipoRegCont$")));
}

// A zero coefficient reached by a division is the runtime's division by zero.
TEST_F(ErroresNumeracionTest, CoeficienteCero)
{
    ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
                           "('ART1', 'UN', 'CAJ', 0)"));
    QString unidad = QStringLiteral("CAJ");
    try {
        Stock::ConvierteCantidadAUnidad(QStringLiteral("ART1"), unidad, 5, QStringLiteral("UN"));
        FAIL() << "sin error";
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, ErrVB::DivisionPorCero);
    }
}

// A conversion whose equivalence could not be read raises the read's own
// error, after the lookup's box, instead of answering as if the article had
// none (0 into a unit, the quantity unchanged from one).
TEST_F(ErroresNumeracionTest, EquivalenciaQueNoSePudoLeerNoConvierte)
{
    ejecuta(QStringLiteral("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
                           "('ART1', 'CAJ', 'UN', 12)"));
    ASSERT_TRUE(rompeLectura(QStringLiteral("S_TA_EQUIV")));
    for (const bool aUnidad : {true, false}) {
        SCOPED_TRACE(aUnidad);
        op->olvida();
        op->respondeMsgBox(vb::vbAbort);   // the data access's
        op->respondeMsgBox(vb::vbAbort);   // the lookup's
        QString unidad = QStringLiteral("CAJ");
        try {
            const double q = aUnidad ? Stock::ConvierteCantidadAUnidad(QStringLiteral("ART1"), unidad, 2, QStringLiteral("UN"))
                                     : Stock::ConvierteCantidadDesdeUnidad(QStringLiteral("ART1"), unidad, 2,
                                                                           QStringLiteral("UN"));
            ADD_FAILURE() << "convirtió a " << q;
        } catch (const ErrVB& e) {
            EXPECT_TRUE(e.Description.contains(QStringLiteral("S_TA_EQUIV"))) << e.Description.toStdString();
        }
        EXPECT_EQ(op->pendientes(), 0);
        ASSERT_EQ(op->llamadas().size(), 2);
        EXPECT_TRUE(op->llamadas().last().titulo.contains(QStringLiteral("IdArticuloTieneEquivalencias")));
    }
}

} // namespace

namespace {

class LecturasQueFallanTest : public PruebaNumeracion {};

// A read of the numbering and stock routines that did not open reaches the
// routine's box (or, for a routine without one, its caller) as the read's own
// error, never as "objeto está cerrado" (3704) from reading the unopened result,
// and the routine ends after the answer as it would after any error.
TEST_F(LecturasQueFallanTest, LaCajaNombraLaCausaDeLaLectura)
{
    struct Caso {
        const char* tabla;
        const char* rutina;   // the box's routine name ("" no box: the error reaches the caller)
        std::function<void()> llama;
        std::function<void()> comprueba;   // after the operator's Anular
    };
    QString suc, nro, ltr, texto;
    bool modifica = false;
    double stock = -1;
    int asiento = -1;
    QList<RegCodigoCantidad> lista;
    const auto libroIR = [&] {
        libro(QStringLiteral("IR"), 1,
              QStringLiteral("LETRAS = 'X', X_SUC_DEFAULT = 1, X_NRO_DESDE = 1, X_ULTIMO_NRO = 120, "
                             "X_NRO_HASTA = 1000, A_SUC_DEFAULT = 1"));
    };
    const Caso casos[] = {
        {"V_MV_STOCK", "Obtener_Nro_Comprobante",
         [&] {
             ast::Obtener_Nro_Comprobante(QStringLiteral("IR"), suc, nro, ltr, modifica, true, QString(), QString(),
                                          false);
         },
         [&] { EXPECT_EQ(suc + nro + ltr, QStringLiteral("000100000120X")); }},   // the book's proposal stands
        {"V_TA_CPTE", "Obtener_Nro_Comprobante_Contable",
         [&] {
             ast::Obtener_Nro_Comprobante(QStringLiteral("IR"), suc, nro, ltr, modifica, true, QString(), QString(),
                                          false);
         },
         [&] { EXPECT_TRUE(nro.isEmpty()) << nro.toStdString(); }},
        {"V_MV_STOCK", "AsignarNumeroComprobante",
         [&] { texto = Stock::AsignarNumeroComprobante(QStringLiteral("IR"), suc, ltr); },
         [&] { EXPECT_TRUE(texto.isEmpty()) << texto.toStdString(); }},
        {"MA_SUBDIARIOSCOMPROBANTES", "ObtieneTipoRegCont$",
         [&] { texto = Stock::ObtieneTipoRegCont(QStringLiteral("IR")); },
         [&] { EXPECT_TRUE(texto.isEmpty()) << texto.toStdString(); }},
        {"MV_ASIENTOS", "ValidaTCRegistraciones",
         [&] { asiento = Stock::ObtieneNroAsiento(3, 2026, QStringLiteral("    "), 0); },
         [&] { EXPECT_EQ(asiento, 0); }},
        {"STK_SERIES_Y_LOTES", "ArticuloTieneLotes",
         [&] { EXPECT_FALSE(Stock::ArticuloTieneLotes(QStringLiteral("ART1"), QStringLiteral("D1"), lista, 5)); },
         [] {}},
        {"V_MA_INSUMOS", "IdArticuloTieneInsumos",
         [&] { EXPECT_FALSE(Stock::IdArticuloTieneInsumos(QStringLiteral("ART1"), lista, false)); }, [] {}},
        {"STK_SALDOS_UNIDADES", "ControlStock",
         [&] { Stock::ControlStock(QStringLiteral("D1"), QStringLiteral("ART1"), QStringLiteral("UN"), stock); },
         [&] { EXPECT_EQ(stock, -1); }},   // keeps what it held
        {"V_TA_CPTE", "ConsultaComprobante",
         [&] {
             QString tc = QStringLiteral("IR"), letra = QStringLiteral("X");
             texto.clear();
             ast::ActualizaNumeracionComprobante(tc, QStringLiteral("STOCK"), QStringLiteral("0001"),
                                                 QStringLiteral("00000121"), letra, true, texto, true, false);
         },
         [&] { EXPECT_TRUE(texto.isEmpty()) << texto.toStdString(); }},
        // Without an error trap of their own: the read's error reaches the caller.
        {"V_TA_CPTE", "",
         [&] {
             QString letra = QStringLiteral("X");
             ast::ValidaNumeroComprobante(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000121"),
                                          letra, texto, QString());
         },
         [] {}},
        {"V_TA_CPTE", "",
         [&] {
             ast::ValidaPuntoVenta(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("X"), nro, 0,
                                   QStringLiteral("   1"));
         },
         [] {}},
        {"MV_ASIENTOS", "",
         [&] { ast::ComprobanteTieneAsiento(QStringLiteral("IR"), QStringLiteral("0001"), QStringLiteral("00000120"),
                                            QStringLiteral("X"), texto, QString(), true); },
         [] {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tabla) + " " + c.rutina);
        TearDown();
        SetUp();
        libroIR();
        suc.clear();
        nro.clear();
        ltr.clear();
        stock = -1;
        ASSERT_TRUE(rompeLectura(QString::fromLatin1(c.tabla)));
        for (int i = 0; i < 4; ++i)
            op->respondeMsgBox(vb::vbAbort);
        bool levantado = false;
        try {
            c.llama();
        } catch (const ErrVB& e) {
            levantado = true;
            EXPECT_TRUE(e.Description.contains(QString::fromLatin1(c.tabla))
                        || e.Description.contains(QStringLiteral("No se pudo leer")))
                << e.Description.toStdString();
        }
        EXPECT_EQ(levantado, !*c.rutina);
        for (const QString& m : op->mensajes())
            EXPECT_FALSE(m.contains(QStringLiteral("cerrado"))) << m.toStdString();
        if (*c.rutina) {
            const QString titulo = QStringLiteral(" - ") + QString::fromLatin1(c.rutina) + QLatin1Char(' ');
            bool nombrada = false;
            for (const auto& l : op->llamadas())
                nombrada = nombrada
                           || (l.titulo.contains(titulo)
                               && (l.texto.contains(QString::fromLatin1(c.tabla))
                                   || l.texto.contains(QStringLiteral("No se pudo leer"))));
            EXPECT_TRUE(nombrada) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        }
        c.comprueba();
    }
}

} // namespace
