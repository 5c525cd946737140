// Grid layouts, editor binding and the lot, serial and position drivers.
#include "PruebaMotor.h"

#include "engine/DialogosMotor.h"
#include "platform/CajaTexto.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>

namespace {

class Grillas : public PruebaMotor {
protected:
    // Width of n 'X' characters in the application font, times 15 to match the grid's width units,
    // so the expected widths follow whatever font the test runs with.
    int X(int n) const { return QFontMetrics(QApplication::font()).horizontalAdvance(QString(n, QLatin1Char('X'))) * 15; }
};

// The "IR" layout gives 101 columns and two rows, hides the editor, and leaves exactly eight
// columns with a nonzero width.
TEST_F(Grillas, EstructuraDelInformeDeRecepcion)
{
    MSFlexGrid g;
    // A very wide grid, unlike the 3000-wide one in the next test, keeps the layout's widths from
    // being capped.
    g.setGeometria(0, 0, 200000, 3000);
    QLineEdit editor;
    editor.setVisible(true);
    g.setCols(101);
    // A width set on column 93 before initialising is expected to survive, since 777 appears among
    // the visible widths below.
    g.setColWidth(93, 777);
    // The grid goes in the second slot, the editor in the fifth and the layout code last; the
    // other slots stay null.
    motor().InicializaGrids(nullptr, &g, nullptr, nullptr, &editor, nullptr, nullptr, QStringLiteral("IR"));
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Cols(), 101);
    // Initialising hides the editor even though it was shown just before.
    EXPECT_FALSE(editor.isVisible());
    QMap<int, int> visibles;
    for (int c = 0; c < 101; ++c)
        if (g.ColWidth(c) > 0)
            visibles[c] = g.ColWidth(c);
    // Every column not listed here must have width 0; column 1 is the only width built from two
    // measures minus a fixed 480.
    const QMap<int, int> esperadas{{0, X(15)},  {1, X(39) + X(11) - 480}, {5, X(8)}, {7, X(13)},
                                   {33, X(10)}, {63, X(5)},             {93, 777}, {97, X(11)}};
    EXPECT_EQ(visibles, esperadas);
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("Código"));
    EXPECT_EQ(g.TextMatrix(0, 7), QStringLiteral("Cant."));
    EXPECT_EQ(g.TextMatrix(0, 21), QStringLiteral("AuxNroLote"));
    // Column 93 is visible but has no title.
    EXPECT_EQ(g.TextMatrix(0, 93), QString());
    // These columns carry no title, whether visible or not.
    for (int c : {38, 46, 61, 68, 86, 94})
        EXPECT_EQ(g.TextMatrix(0, c), QString()) << c;
    EXPECT_EQ(g.ColAlignment(0), int(flex::flexAlignLeftCenter));
    // The single data row starts empty.
    EXPECT_EQ(g.TextMatrix(1, 0), QString());
}

// With the depot option on, column 6 gains a width, and the article name from settings becomes the
// title of column 0 in capitalised form.
TEST_F(Grillas, DepositoTituloYTopeDeAncho)
{
    configura(QStringLiteral("PideDepositoEnCptes"), QStringLiteral("si"));
    configura(QStringLiteral("NombreArticulos"), QStringLiteral("PRODUCTO FINAL"));
    MSFlexGrid g;
    g.setGeometria(0, 0, 3000, 3000);
    motor().InicializaGrids(nullptr, &g, nullptr, nullptr, nullptr, nullptr, nullptr, QStringLiteral("IR"));
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("Producto Final"));
    EXPECT_GT(g.ColWidth(6), 0);
    // In a 3000-wide grid, no column from 1 to 100 exceeds 2600, while column 0 keeps its full
    // X(15).
    for (int c = 1; c <= 100; ++c)
        EXPECT_LE(g.ColWidth(c), 2600) << c;
    EXPECT_EQ(g.ColWidth(0), X(15));

    // The "PR" layout keeps column 6 hidden even with the depot option still on.
    MSFlexGrid pr;
    motor().InicializaGrids(nullptr, &pr, nullptr, nullptr, nullptr, nullptr, nullptr, QStringLiteral("PR"));
    EXPECT_EQ(pr.ColWidth(6), 0);
}

// Type "OT" with amounts hidden builds the tasks, other-concepts and totals grids in one call.
TEST_F(Grillas, TareasOtrosConceptosYTotales)
{
    tipo(QStringLiteral("OT"), QStringLiteral("VENTAS"), QString());
    configura(QStringLiteral("NoMostrarImportesEnOT"), QStringLiteral("si"));
    MSFlexGrid tareas, otros, totales;
    QLineEdit e1, e3;
    e3.setText(QStringLiteral("x"));
    // Tasks take the first slot, with their editor e1 in the fourth; other concepts take the
    // third, with e3 in the sixth; the totals grid is the optional ninth argument.
    motor().InicializaGrids(&tareas, nullptr, &otros, &e1, nullptr, &e3, nullptr, QStringLiteral("OT"), &totales);
    EXPECT_EQ(tareas.Cols(), 24);
    // Column 1 absorbs the widths of the hidden amount columns 2 and 3.
    EXPECT_EQ(tareas.ColWidth(1), X(37) + X(7) + 2 * X(11));
    EXPECT_EQ(tareas.ColWidth(2), 0);
    EXPECT_EQ(tareas.ColWidth(3), 0);
    EXPECT_EQ(tareas.TextMatrix(0, 23), QStringLiteral("AuxTasaIVA"));
    EXPECT_EQ(otros.Cols(), 7);
    EXPECT_EQ(otros.ColWidth(0), X(20) + 2 * X(8));
    // Initialising clears the text left in e3.
    EXPECT_EQ(e3.text(), QString());
    EXPECT_EQ(totales.Rows(), 5);
    EXPECT_EQ(totales.TextMatrix(0, 1), QStringLiteral("Cantidad ITEM'S"));
}

// Passing a tasks grid without its editor in the fourth slot throws ErrVB.
TEST_F(Grillas, TareasSinEditorEsUnError)
{
    MSFlexGrid tareas;
    EXPECT_THROW(motor().InicializaGrids(&tareas, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         QStringLiteral("IR")),
                 ErrVB);
}

// TextPropiedades binds a text box by its object name and a column index, setting DataField, Tag
// and MaxLength.
TEST_F(Grillas, EnlaceDelEditor)
{
    CajaTexto caja;
    caja.setObjectName(QStringLiteral(" txtedit2 "));
    // The name has surrounding blanks and lower case and still binds, so the match ignores both.
    motor().TextPropiedades(caja, 0);
    EXPECT_EQ(caja.DataField(), QStringLiteral("IdArticulo"));
    EXPECT_EQ(caja.Tag(), QStringLiteral("v_ma_articulos"));
    EXPECT_EQ(caja.MaxLength(), 35);
    // Column 16 clears all three properties left by the previous call, so each call rewrites them
    // rather than keeping old values.
    motor().TextPropiedades(caja, 16);
    EXPECT_EQ(caja.DataField(), QString());
    EXPECT_EQ(caja.Tag(), QString());
    EXPECT_EQ(caja.MaxLength(), 0);
    caja.setObjectName(QStringLiteral("TxtEdit3"));
    motor().TextPropiedades(caja, 0);
    EXPECT_EQ(caja.Tag(), QStringLiteral("MA_CUENTAS/SOLOIMPUTABLES"));
    EXPECT_EQ(caja.MaxLength(), 200);
    // A plain "TxtEdit" name at column 5, and an unknown name at column 0, leave DataField empty.
    caja.setObjectName(QStringLiteral("TxtEdit"));
    motor().TextPropiedades(caja, 5);
    EXPECT_EQ(caja.DataField(), QString());
    caja.setObjectName(QStringLiteral("Otro"));
    motor().TextPropiedades(caja, 0);
    EXPECT_EQ(caja.DataField(), QString());
}

// ---- dialog drivers ----

// A lot and serial dialog answered by the test.
class DialogoDePrueba : public DialogoCargaLotesySeries {
public:
    // Stands in for showing the dialog; when unset, nothing is shown and nothing is accepted.
    std::function<void(DialogoDePrueba&)> alMostrar;
    // Stands in for the accept button, letting the test set the answer fields.
    std::function<void(DialogoDePrueba&)> alAceptar;
    // Counts how often the motor asks the dialog to load its data.
    int cargas = 0;
    void CargaDatos() override { ++cargas; }
    void Muestra() override
    {
        if (alMostrar)
            alMostrar(*this);
    }
    void CmdAceptar_Click() override
    {
        if (alAceptar)
            alAceptar(*this);
    }
};

// Each CargaLotesySeries call builds a new dialog that copies the callbacks current at that
// moment, so a test must set them before calling the motor.
class DialogosDePrueba : public DialogosMotor {
public:
    std::function<void(DialogoDePrueba&)> alMostrar;
    std::function<void(DialogoDePrueba&)> alAceptar;
    // Non-owning; it points into the dialog handed back to the motor and is only valid while the
    // motor keeps it.
    DialogoDePrueba* ultimo = nullptr;
    int creados = 0;
    std::unique_ptr<DialogoCargaLotesySeries> CargaLotesySeries() override
    {
        auto d = std::make_unique<DialogoDePrueba>();
        d->alMostrar = alMostrar;
        d->alAceptar = alAceptar;
        ultimo = d.get();
        ++creados;
        return d;
    }
};

class Dialogos : public PruebaMotor {
protected:
    // The fixture keeps a raw pointer, while instala takes ownership of the factory.
    void SetUp() override
    {
        PruebaMotor::SetUp();
        auto d = std::make_unique<DialogosDePrueba>();
        dialogos = d.get();
        DialogosMotor::instala(std::move(d));
    }
    void TearDown() override
    {
        // Uninstalling stops the next test from seeing this factory; after this, dialogos no
        // longer points to a live object.
        DialogosMotor::instala(nullptr);
        PruebaMotor::TearDown();
    }
    DialogosDePrueba* dialogos = nullptr;
};

// The chosen serials come back with their outer blanks trimmed, and an empty lot list overwrites
// the earlier "viejo".
TEST_F(Dialogos, PideSerieLoteDevuelveLasListasRecortadas)
{
    QString vistos;
    dialogos->alMostrar = [&](DialogoDePrueba& d) {
        // The first arg fills %1 with "A1" and %2 with "|S0|", then %3 with 2 and %4 with 1,
        // giving "A1||S0||2|1".
        vistos = QStringLiteral("%1|%2|%3|%4").arg(d.Articulo, d.SeriesAnteriores).arg(d.Cantidad).arg(int(d.EsSerie));
        d.Series = QStringLiteral("  |S1|S2|  ");
        d.Lotes = QString();
    };
    QString serie, lote = QStringLiteral("viejo");
    motor().PideSerieLote(QStringLiteral("A1"), 2, QStringLiteral("|S0|"), QString(), serie, lote, true);
    EXPECT_EQ(serie, QStringLiteral("|S1|S2|"));
    EXPECT_EQ(lote, QString());
    EXPECT_EQ(vistos, QStringLiteral("A1||S0||2|1"));
}

// A quantity of 0 clears both outputs without creating any dialog.
TEST_F(Dialogos, CantidadCeroNoAbreNada)
{
    QString serie = QStringLiteral("x"), lote = QStringLiteral("y");
    motor().PideSerieLote(QStringLiteral("A1"), 0, QStringLiteral("|S0|"), QStringLiteral("|L0|"), serie, lote);
    EXPECT_EQ(serie, QString());
    EXPECT_EQ(lote, QString());
    EXPECT_EQ(dialogos->creados, 0);
}

// With no factory installed, both drivers clear their outputs as if the dialog had been cancelled.
TEST_F(Dialogos, SinDialogoInstaladoEsComoCancelar)
{
    DialogosMotor::instala(nullptr);
    QString serie = QStringLiteral("x"), lote = QStringLiteral("y");
    motor().PideSerieLote(QStringLiteral("A1"), 3, QStringLiteral("|S0|"), QStringLiteral("|L0|"), serie, lote);
    EXPECT_EQ(serie, QString());
    EXPECT_EQ(lote, QString());
    QString pos = QStringLiteral("p"), lotes = QStringLiteral("l");
    motor().PidePosicionLote(QStringLiteral("A1"), QStringLiteral("UN"), 3, QStringLiteral("1"), QString(), QString(),
                             pos, lotes);
    EXPECT_EQ(pos, QString());
    EXPECT_EQ(lotes, QString());
}

// With the last flag false, the dialog is created and accepted without being shown.
TEST_F(Dialogos, SalidasSinMostrarAceptaLaPropuesta)
{
    configura(QStringLiteral("DepositoDefault"), QStringLiteral("2"));
    MSFlexGrid g;
    preparaGrilla(g);
    // Column 21 holds a line's lots and column 22 its other list; this line's article is in lower
    // case.
    linea(g, QStringLiteral("a1"), QStringLiteral("1"),
          {{21, QStringLiteral("|A") + QChar(0xFF) + QStringLiteral("|")}, {22, QStringLiteral("|1|")}});
    linea(g, QStringLiteral("A2"), QStringLiteral("1"), {{21, QStringLiteral("|Z|")}, {22, QStringLiteral("|1|")}});
    linea(g, QStringLiteral("A1"), QStringLiteral("1"), {{21, QStringLiteral("|B|")}, {22, QStringLiteral("|2|")}});
    QString existentes;
    dialogos->alAceptar = [&](DialogoDePrueba& d) {
        existentes = d.LotesExistentes + QLatin1Char('/') + d.SeriesExistentes + QLatin1Char('/') + d.Deposito;
        d.Lotes = QStringLiteral("|C|");
        d.Series = QStringLiteral("|3|");
        d.Cantidad = 3;
    };
    // Showing the dialog here fails the test.
    dialogos->alMostrar = [&](DialogoDePrueba&) { ADD_FAILURE() << "no debía mostrarse"; };
    double cantidad = 2;
    QString deposito;
    QString lotes, cantidades;
    motor().PideSerieLote_Salidas(g, QStringLiteral("A1"), QStringLiteral("Uno"), cantidad, QStringLiteral("|X|"),
                                  QStringLiteral("|2|"), lotes, cantidades, true, false, false, &deposito, false);
    EXPECT_EQ(deposito, QStringLiteral("2"));
    // Existing lots and serials come only from lines of article A1 in either case, so A2 is
    // excluded; the 0xFF after A is kept, and the depot reaches the dialog as "2" padded with
    // three blanks.
    EXPECT_EQ(existentes, QStringLiteral("|A") + QChar(0xFF) + QStringLiteral("|B|/|1|2|/2   "));
    EXPECT_EQ(lotes, QStringLiteral("|C|"));
    EXPECT_EQ(cantidades, QStringLiteral("|3|"));
    EXPECT_EQ(cantidad, 3.0);
    EXPECT_EQ(dialogos->creados, 1);
}

// The dialog is shown, but no callback accepts it, so the call counts as a cancel.
TEST_F(Dialogos, SalidasCanceladasDejanLaEleccionAnterior)
{
    MSFlexGrid g;
    preparaGrilla(g);
    double cantidad = 2;
    QString deposito = QStringLiteral("1");
    QString lotes, cantidades;
    motor().PideSerieLote_Salidas(g, QStringLiteral("A1"), QStringLiteral("Uno"), cantidad, QStringLiteral("|X|"),
                                  QStringLiteral("|2|"), lotes, cantidades, true, false, false, &deposito, true);
    // On cancel, the previous lots, quantities and amount passed in are written back unchanged.
    EXPECT_EQ(lotes, QStringLiteral("|X|"));
    EXPECT_EQ(cantidades, QStringLiteral("|2|"));
    EXPECT_EQ(cantidad, 2.0);

    // A quantity of 0 opens nothing but still fills the depot.
    cantidad = 0;
    deposito.clear();
    lotes = QStringLiteral("antes");
    configura(QStringLiteral("DepositoDefault"), QStringLiteral("5"));
    motor().PideSerieLote_Salidas(g, QStringLiteral("A1"), QStringLiteral("Uno"), cantidad, QString(), QString(),
                                  lotes, cantidades, true, false, false, &deposito, true);
    EXPECT_EQ(lotes, QStringLiteral("antes"));
    EXPECT_EQ(deposito, QStringLiteral("5"));
}

} // namespace
