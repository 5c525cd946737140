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
