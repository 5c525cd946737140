// The position and lot dialog, and the real dialogs behind the engine's drivers.
#include "PruebaDialogos.h"

#include "dialogs/DialogosReales.h"
#include "dialogs/EditorGrillaDialogo.h"
#include "dialogs/FrmCargaLotesySeries.h"
#include "dialogs/FrmLoteyPosicion.h"
#include "dialogs/ReglasLoteyPosicion.h"
#include "engine/ClsCmnCptes.h"
#include "engine/DialogosMotor.h"
#include "platform/Despacho.h"

// Fixture for the position and lot dialog: it clears the stock of LAMP-LED, lets each test insert
// the balances it needs, and opens the dialog on them.
class Posiciones : public PruebaDialogos {
protected:
    void SetUp() override
    {
        PruebaDialogos::SetUp();
        // Every test starts with no LAMP-LED rows, so the balances a test inserts are the only
        // ones the dialog reads.
        ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdArticulo = 'LAMP-LED'")));
    }
    // Inserts one stock row of LAMP-LED in depot '1   ' with the same unit as both IdUnidad and
    // IdUnidadBase. A null position or lot becomes SQL NULL, so stock(QString(), QString(), 3)
    // makes a depot-level balance with no position.
    void stock(const QString& posicion, const QString& lote, double cantidad, const QString& unidad = QStringLiteral("UN"))
    {
        // The counter is static and never reset, so every row inserted during the run gets its own
        // IdComprobante: 'P1', 'P2', and so on.
        static int n = 0;
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdDeposito, IdPosicion, "
                                           "IdArticulo, NroLote, IdUnidad, IdUnidadBase, Cantidad) VALUES ('AJP', "
                                           "'P%1', 1, '1   ', %2, 'LAMP-LED', %3, '%4', '%4', %5)")
                                .arg(++n)
                                .arg(posicion.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + posicion + QLatin1Char('\''))
                                .arg(lote.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + lote + QLatin1Char('\''))
                                .arg(unidad)
                                .arg(cantidad)));
    }
    // Opens the dialog for a request of cantidad of LAMP-LED in depot 1, always by position and by
    // lot only when asked. The earlier lists, when given, are what the dialog restores instead of
    // proposing.
    std::unique_ptr<FrmLoteyPosicion> posiciones(double cantidad, bool lote = false, const QString& anteriores = QString(),
                                                 const QString& lotesAnt = QString(), const QString& unidad = QStringLiteral("UN"))
    {
        auto d = std::make_unique<FrmLoteyPosicion>();
        d->Cantidad1 = cantidad;
        // The dialog is a query of earlier choices only when at least one earlier list is
        // non-empty; with both empty it proposes from the balances.
        d->EsConsultaDePosicionLote = !anteriores.isEmpty() || !lotesAnt.isEmpty();
        d->EsPosicion = true;
        d->EsLote = lote;
        d->IUNIDAD = unidad;
        d->Articulo = QStringLiteral("LAMP-LED");
        d->Deposito = QStringLiteral("1");
        d->PosicionesAnteriores = anteriores;
        d->LotesAnteriores = lotesAnt;
        // CargaDatos runs through abre, so its reads go through the same Despacho door as the
        // action that opens the dialog.
        abre([&] { d->CargaDatos(); });
        return d;
    }
};

// Nine are requested. A-01-01 gives its 5 and B-02-01 its 2, and the depot-level row gets the
// remaining 9 - 5 - 2 = 2 of its 3.
TEST_F(Posiciones, PropuestaSobrePosicionesYDeposito)
{
    stock(QStringLiteral("A-01-01"), QString(), 5);
    stock(QStringLiteral("B-02-01"), QString(), 2);
    stock(QString(), QString(), 3);
    auto d = posiciones(9);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Posiciones (Deposito: 1)"));
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 0), (QStringList{"A-01-01", "B-02-01", "DEPOSITO 1"}));
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 3), (QStringList{"5", "2", "3"}));
    // The proposal takes rows in grid order until the request is met, which is why the depot row
    // is capped at 2.
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 4), (QStringList{"5", "2", "2"}));
    // Column 1 holds the lot, and it is hidden at width 0 when the dialog is not asked for lots.
    EXPECT_EQ(d->MSFlexGrid1->ColWidth(1), 0);
    Despacho::Evento([&] { d->CmdAceptar_Click(); });
    // The depot-level row has no position, so its entry is only "*2" between the bars.
    EXPECT_EQ(d->Posiciones, QStringLiteral("|A-01-01*5|B-02-01*2|*2|"));
}

TEST_F(Posiciones, PosicionYLoteYRestauracion)
{
    stock(QStringLiteral("A-01-01"), QStringLiteral("L1"), 5);
    stock(QStringLiteral("A-01-02"), QStringLiteral("L2"), 4);
    // The earlier choices restore A-01-02*4 with L2 and A-01-01*2 with L1. X-9 with L9 has no
    // stock row, so it is dropped. The grid lists the rows by their own order, not by the order of
    // the earlier lists.
    auto d = posiciones(6, true, QStringLiteral("|A-01-02*4|A-01-01*2|X-9*1|"), QStringLiteral("|L2|L1|L9|"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Posiciones y Lotes (Deposito: 1)"));
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 1), (QStringList{"L1", "L2"}));
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 4), (QStringList{"2", "4"}));
    Despacho::Evento([&] { d->CmdAceptar_Click(); });
    EXPECT_EQ(d->Posiciones, QStringLiteral("|A-01-01*2|A-01-02*4|"));
    EXPECT_EQ(d->Lotes, QStringLiteral("|L1|L2|"));
}

// The depot-level balance is converted into the line's unit like the
// position rows, all its rows added; a negative balance is never proposed.
TEST_F(Posiciones, SaldoDelDepositoEnLaUnidadDeLaLinea)
{
    // The expected 30 for 3 CAJ means the demo data converts one CAJ into 10 UN. The depot row
    // adds 2 CAJ (20) and 10 UN from lot L5, giving 30 as well.
    stock(QStringLiteral("A-01-01"), QString(), 3, QStringLiteral("CAJ"));
    stock(QString(), QString(), 2, QStringLiteral("CAJ"));
    stock(QString(), QStringLiteral("L5"), 10, QStringLiteral("UN"));
    auto d = posiciones(60, false, QString(), QString(), QStringLiteral("UN"));
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 3), (QStringList{"30", "30"}));

    ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdArticulo = 'LAMP-LED'")));
    stock(QStringLiteral("A-01-01"), QString(), 5);
    // A negative depot balance is shown as -4 but is proposed as 0.
    stock(QString(), QString(), -4);
    auto e = posiciones(8);
    EXPECT_EQ(Columna(*e->MSFlexGrid1, 3), (QStringList{"5", "-4"}));
    EXPECT_EQ(Columna(*e->MSFlexGrid1, 4), (QStringList{"5", "0"}));
}

// Covers the editor's checks on the quantity column, the toolbar actions, and the accept with a
// sum below and above the request.
TEST_F(Posiciones, EditorYSumas)
{
    stock(QStringLiteral("A-01-01"), QString(), 5);
    stock(QStringLiteral("B-02-01"), QString(), 2);
    auto d = posiciones(4);
    EditorGrillaDialogo& e = d->Editor();
    // Column 4 is the quantity column the editor writes to.
    d->MSFlexGrid1->MueveA(1, 4);
    // The value 6 is above the 5 available at A-01-01, so Enter refuses it.
    edita(e, '6');
    teclaEditor(e, 13);
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("No hay disponible para esa posicion"));
    d->TxtEdit->setText(QStringLiteral("-1"));
    teclaEditor(e, 13);
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("La Cantidad no puede ser Menor a Cero"));
    d->TxtEdit->setText(QStringLiteral("1"));
    teclaEditor(e, 13);
    // An accepted value moves the editor down to the next row.
    EXPECT_EQ(d->MSFlexGrid1->Row(), 2);
    // Short sum, MostrarForm false: refused.
    Despacho::Evento([&] { d->CmdAceptar_Click(); });
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada "));
    EXPECT_NE(d->result(), QDialog::Accepted);
    // Toolbar 3 proposes again; 1 and 2 act on CANT. only.
    evento(d.get(), [&] { d->Reglas().Toolbar(3); });
    // After a new proposal the request of 4 is met entirely by row 1, so row 2 gets 0.
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 4), (QStringList{"4", "0"}));
    d->MSFlexGrid1->MueveA(1, 3);
    evento(d.get(), [&] { d->Reglas().Toolbar(2); });
    // With column 3 selected, toolbar 2 leaves the quantities as they were.
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 4), (QStringList{"4", "0"}));
    d->MSFlexGrid1->MueveA(1, 4);
    evento(d.get(), [&] { d->Reglas().Toolbar(1); });
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 4), (QStringList{"4", "4"}));
    // Sum above: Yes adjusts the quantity.
    op->respondeMsgBox(vb::vbYes);
    Despacho::Evento([&] { d->CmdAceptar_Click(); });
    // The quantities add up to 4 + 4 = 8, above the 4 requested. Answering Yes raises Cantidad1 to
    // that sum instead of refusing the accept.
    EXPECT_EQ(d->Cantidad1, 8);
    EXPECT_EQ(d->Posiciones, QStringLiteral("|A-01-01*4|B-02-01*4|"));
}

// With only one row, that row is proposed the whole request of 7 even though its balance is 2.
TEST_F(Posiciones, UnaSolaFilaTomaTodo)
{
    stock(QStringLiteral("A-01-01"), QString(), 2);
    auto d = posiciones(7);
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 4), (QStringList{"7"}));
}

// ---- the engine's drivers open the real dialogs ----

class MotorReal : public Posiciones {
protected:
    void SetUp() override
    {
        Posiciones::SetUp();
        // instala returns the driver it replaces, which TearDown puts back.
        anterior = DialogosMotor::instala(std::make_unique<DialogosMotorReales>());
    }
    void TearDown() override
    {
        // The previous driver is restored before the base teardown runs, so later tests get the
        // drivers they expect.
        DialogosMotor::instala(std::move(anterior));
        Posiciones::TearDown();
    }
    std::unique_ptr<DialogosMotor> anterior;
};

TEST_F(MotorReal, PideSerieLoteAbreElDialogo)
{
    QString etiqueta;
    // The registered handler stands in for the modal loop of the dialog with that name. Its return
    // value is what the dialog's exec gives back.
    op->registraModal(QStringLiteral("FrmCargaLotesySeries"), [&](QDialog& dlg) {
        auto& d = dynamic_cast<FrmCargaLotesySeries&>(dlg);
        etiqueta = d.lblArticulo();
        d.MSFlexGrid1->setTextMatrix(1, 1, QStringLiteral("L-100"));
        Despacho::Evento([&] { d.CmdAceptar_Click(); });
        return d.result();
    });
    QString series, lotes;
    abre([&] {
        ClsCmnCptes motor;
        motor.PideSerieLote(QStringLiteral("PINT-020"), 2, QString(), QString(), series, lotes, false, true, false);
    });
    // One lot typed for a quantity of 2 is repeated once for each unit in the list.
    EXPECT_EQ(lotes, QStringLiteral("|L-100|L-100|"));
    EXPECT_EQ(series, QString());
    EXPECT_EQ(etiqueta, QStringLiteral("PINT-020"));
}

TEST_F(MotorReal, PidePosicionLoteAbreElDialogo)
{
    stock(QStringLiteral("A-01-01"), QString(), 5);
    op->registraModal(QStringLiteral("FrmLoteyPosicion"), [&](QDialog& dlg) {
        auto& d = dynamic_cast<FrmLoteyPosicion&>(dlg);
        Despacho::Evento([&] { d.CmdAceptar_Click(); });
        return d.result();
    });
    QString posiciones, lotes;
    abre([&] {
        ClsCmnCptes motor;
        motor.PidePosicionLote(QStringLiteral("LAMP-LED"), QStringLiteral("UN"), 3, QStringLiteral("1"), QString(),
                               QString(), posiciones, lotes, true, false);
    });
    // The dialog proposes 3 of the 5 at A-01-01, and accepting it unchanged gives exactly that.
    EXPECT_EQ(posiciones, QStringLiteral("|A-01-01*3|"));
}

// A balance query that failed ends the loading there: the depot-level row
// never takes the whole quantity in place of the positions it could not read,
// and nothing is proposed on the rows loaded before a failed depot-level read.
TEST_F(Posiciones, SaldosQueNoSePudieronLeerNoSeProponen)
{
    stock(QStringLiteral("A-01-01"), QString(), 5);
    // A zero depot-level balance ensures the depot-level read has a row to fetch in the second
    // case.
    stock(QString(), QString(), 0);
    struct Caso {
        const char* tabla;
        const char* columna;   // empty: the whole table
        const char* condicion;
        QStringList filas;
    };
    // In the first case the whole positions table is unreadable, so no row loads. In the second
    // only the depot-level unit read fails, so A-01-01 is loaded first but nothing is proposed on
    // it.
    for (const Caso& c : {Caso{"MA_POSICIONES", "", "", {}},
                          Caso{"AC_SALDOSLAYOUT", "idunidadbase", "idposicion IS NULL", {"A-01-01"}}}) {
        SCOPED_TRACE(c.tabla);
        const QString tabla = QString::fromLatin1(c.tabla);
        // Given a column and a condition, only that part of the table fails to read; otherwise the
        // whole table does.
        ASSERT_TRUE(*c.columna ? rompeLectura(tabla, QString::fromLatin1(c.columna), QString::fromLatin1(c.condicion))
                               : rompeLectura(tabla));
        // olvida clears what earlier cases recorded. vbAbort is the answer to the data access's
        // error box, the only box expected.
        op->olvida();
        op->respondeMsgBox(vb::vbAbort);   // the data access's
        auto d = posiciones(8);
        // sinRespuesta lists the boxes that had no scripted answer, and pendientes counts answers
        // scripted but never used; both must be empty here.
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(op->pendientes(), 0);
        EXPECT_EQ(Columna(*d->MSFlexGrid1, 0), c.filas);
        // SumaFilas(-1) is 0, so no quantity was proposed on any loaded row.
        EXPECT_EQ(d->Reglas().SumaFilas(-1), 0);
        Despacho::Evento([&] { d->CmdAceptar_Click(); });
        EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada "));
        EXPECT_TRUE(d->Posiciones.isEmpty());
        // lecturaSana restores the table so the next case and the next test read it normally.
        ASSERT_TRUE(lecturaSana(tabla));
    }
}

// A lot holding a bar would corrupt the line's lists: the accept refuses it,
// naming it and its row, and gives back nothing.
TEST_F(Posiciones, UnLoteConBarraSeRechaza)
{
    // The lot itself contains the bar character that separates the entries of the lot list.
    stock(QStringLiteral("A-01-01"), QStringLiteral("L|1"), 2);
    auto d = posiciones(2, true);
    ASSERT_EQ(Columna(*d->MSFlexGrid1, 1).value(0), QStringLiteral("L|1"));
    op->olvida();
    Despacho::Evento([&] { d->CmdAceptar_Click(); });
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("El lote \"L|1\" de la fila 1 contiene \"|\".")))
        << op->ultimoMensaje().toStdString();
    EXPECT_EQ(d->Posiciones, QString());
    EXPECT_EQ(d->Lotes, QString());
}
