// The lot and serial dialog: entry mode, stock selection mode and its editor.
#include "PruebaDialogos.h"

#include "dialogs/DialogosReales.h"
#include "dialogs/EditorGrillaDialogo.h"
#include "dialogs/FrmCargaLotesySeries.h"
#include "engine/ClsCmnCptes.h"
#include "engine/DialogosMotor.h"
#include "engine/ListaPipe.h"

namespace {
// Marker that follows each lot name in selection-mode lists, both in the lists the dialog returns
// and in the previous or existing choices the tests pass in, as in "|L1" + Y + "|".
const QString Y = QString(ListaPipe::Chr255);
}

class LotesySeries : public PruebaDialogos {
protected:
    // Builds an entry-mode dialog for the given quantity and kind, with the previous serials and
    // lots as pipe lists, and loads its grid inside abre so any box shown while loading goes
    // through the test operator.
    std::unique_ptr<FrmCargaLotesySeries> entrada(double cantidad, bool serie, bool lote,
                                                   const QString& seriesAnt = QString(),
                                                   const QString& lotesAnt = QString())
    {
        auto d = std::make_unique<FrmCargaLotesySeries>();
        d->Cantidad = cantidad;
        d->EsSerie = serie;
        d->EsLote = lote;
        d->Articulo = QStringLiteral("PINT-020 pintura");
        d->SeriesAnteriores = seriesAnt;
        d->LotesAnteriores = lotesAnt;
        abre([&] { d->CargaDatos(); });
        return d;
    }
    // Types a text into a cell through the editor and presses a key.
    static void Teclea(FrmCargaLotesySeries& d, int fila, int col, const QString& texto, int tecla = 13)
    {
        // Moves to the cell first, because the editor opens on the current cell.
        d.MSFlexGrid1->MueveA(fila, col);
        // Opens the editor with the first character typed; empty text uses Space, which opens the
        // editor on the cell's own text instead.
        edita(d.Editor(), texto.isEmpty() ? 32 : texto.at(0).unicode());
        // The editor holds only the first character at this point, so the whole text is put in
        // before the key is pressed.
        d.TxtEdit->setText(texto);
        // A key of 0 leaves the editor open with the text, so the caller can check what accept
        // does with an unfinished edit.
        if (tecla)
            teclaEditor(d.Editor(), tecla);
    }
};

TEST_F(LotesySeries, FilasPorUnidadYCabecera)
{
    struct Caso {
        double cantidad;
        int filas;
    };
    // The row count is the quantity plus the header row, rounded as a whole, halves to even.
    for (const Caso& c : {Caso{3, 4}, Caso{2.5, 4}, Caso{1.5, 2}, Caso{0.5, 2}, Caso{3.5, 4}, Caso{0.4, 1},
                          Caso{0, 1}}) {
        // The quantity plus one header row is rounded with halves going to even. For example, 2.5
        // + 1 = 3.5 gives 4 rows, 1.5 + 1 = 2.5 gives 2, 3.5 + 1 = 4.5 gives 4, and 0.4 + 1 = 1.4
        // gives only the header.
        auto d = entrada(c.cantidad, true, false);
        EXPECT_EQ(d->MSFlexGrid1->Rows(), c.filas) << c.cantidad;
    }
    auto d = entrada(2, true, false);
    EXPECT_EQ(d->MSFlexGrid1->TextMatrix(0, 1), QStringLiteral("Número de Serie"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Números de Serie (Deposito: )"));
    // Column 0 is kept at width 0, so the entry column is column 1.
    EXPECT_EQ(d->MSFlexGrid1->ColWidth(0), 0);
    EXPECT_EQ(entrada(2, false, true)->windowTitle(), QStringLiteral("Números de Lote (Deposito: )"));
    // A lot-only dialog leaves the header of column 1 empty.
    EXPECT_EQ(entrada(2, false, true)->MSFlexGrid1->TextMatrix(0, 1), QString());
}

TEST_F(LotesySeries, AceptarLlenaLasFilasVaciasDesdeLaPrimera)
{
    auto d = entrada(3, false, true);
    d->MSFlexGrid1->setTextMatrix(1, 1, QStringLiteral("L1"));
    pulsa(d->CmdAceptar);
    EXPECT_EQ(d->Lotes, QStringLiteral("|L1|L1|L1|"));
    EXPECT_EQ(d->Series, QString());
    EXPECT_EQ(d->result(), QDialog::Accepted);

    // Only empty rows are filled, and each takes row 1's value rather than the row above. Row 2
    // becomes A and row 3 keeps C.
    auto e = entrada(3, false, true);
    e->MSFlexGrid1->setTextMatrix(1, 1, QStringLiteral("A"));
    e->MSFlexGrid1->setTextMatrix(3, 1, QStringLiteral("C"));
    pulsa(e->CmdAceptar);
    EXPECT_EQ(e->Lotes, QStringLiteral("|A|A|C|"));

    // A serial dialog accepted with no entries gives "-" for each unit. Lotes stays empty because
    // the article has no lots.
    auto f = entrada(2, true, false);
    pulsa(f->CmdAceptar);
    EXPECT_EQ(f->Series, QStringLiteral("|-|-|"));
    EXPECT_EQ(f->Lotes, QString());
}

TEST_F(LotesySeries, FormatoAsteriscoRechazaSeriesSinCantidad)
{
    // With this setting every serial must be written as NUMBER*QUANTITY.
    configura(QStringLiteral("ART_FormatoSerieAsterisco"), QStringLiteral("si"));
    auto d = entrada(3, true, false);
    // Row 2 has no "*", so accept refuses the whole list even though row 1 follows the format.
    d->MSFlexGrid1->setTextMatrix(2, 1, QStringLiteral("ABC"));
    d->MSFlexGrid1->setTextMatrix(1, 1, QStringLiteral("X*1"));
    pulsa(d->CmdAceptar);
    EXPECT_TRUE(op->ultimoMensaje().startsWith(
        QStringLiteral("Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD \r\nVerifique")));
    EXPECT_TRUE(d->Series.isEmpty());

    auto e = entrada(3, true, false);
    // Rows 2 and 3 are empty, so they take row 1's "ABC*3" and pass the format check.
    Teclea(*e, 1, 1, QStringLiteral("ABC*3"));
    pulsa(e->CmdAceptar);
    EXPECT_EQ(e->Series, QStringLiteral("|ABC*3|ABC*3|ABC*3|"));
}

// One serial number per unit: the copy of row 1 into the rows left empty would repeat it.
TEST_F(LotesySeries, SerieRepetidaSeRechaza)
{
    auto d = entrada(3, true, false);
    // Only rows 1 and 2 are typed. Accept copies row 1 into the empty row 3, which makes it a
    // repeat.
    Teclea(*d, 1, 1, QStringLiteral("TS-001"));
    Teclea(*d, 2, 1, QStringLiteral("TS-002"));
    pulsa(d->CmdAceptar);
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("El número de serie TS-001 está repetido en la fila 3. Cada unidad "
                                                  "debe tener su propio número de serie."));
    EXPECT_TRUE(d->Series.isEmpty());
    EXPECT_NE(d->result(), QDialog::Accepted);
    // The grid is left on the row that repeats, so the user lands on it.
    EXPECT_EQ(d->MSFlexGrid1->Row(), 3);
    // Lowercase serials are kept exactly as typed.
    Teclea(*d, 3, 1, QStringLiteral("ts-003"));
    pulsa(d->CmdAceptar);
    EXPECT_EQ(d->Series, QStringLiteral("|TS-001|TS-002|ts-003|"));

    // The same in the serial column of a lot and serial article; repeated lots are fine.
    auto e = entrada(2, true, true);
    Teclea(*e, 1, 1, QStringLiteral("L7"));
    Teclea(*e, 1, 2, QStringLiteral("MS-1"));
    // This differs from row 1 only in case and is still refused, so the repeat check ignores case.
    e->MSFlexGrid1->setTextMatrix(2, 2, QStringLiteral("ms-1"));
    pulsa(e->CmdAceptar);
    EXPECT_TRUE(e->Series.isEmpty());
    e->MSFlexGrid1->setTextMatrix(2, 2, QStringLiteral("MS-2"));
    pulsa(e->CmdAceptar);
    // The empty lot in row 2 takes L7 from row 1, and repeated lots raise no message.
    EXPECT_EQ(e->Lotes, QStringLiteral("|L7|L7|"));
    EXPECT_EQ(e->Series, QStringLiteral("|MS-1|MS-2|"));
}

TEST_F(LotesySeries, SerieEnStockSeRechaza)
{
    // The demo holds serial SN-TP500-0001 of TALA-500 in stock.
    auto d = entrada(2, true, false);
    // Set after loading: the stock check on accept uses the article held at that point, not the
    // one the dialog was loaded with.
    d->Articulo = QStringLiteral("TALA-500");
    Teclea(*d, 1, 1, QStringLiteral("SN-NUEVO-1"));
    // Written in lowercase and still matched against the stock, so this check also ignores case.
    Teclea(*d, 2, 1, QStringLiteral("sn-tp500-0001"));
    pulsa(d->CmdAceptar);
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("El número de serie sn-tp500-0001 de la fila 2 ya está en stock. Cada "
                                                  "unidad debe tener su propio número de serie."));
    EXPECT_TRUE(d->Series.isEmpty());
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->MSFlexGrid1->Row(), 2);
    Teclea(*d, 2, 1, QStringLiteral("SN-NUEVO-2"));
    pulsa(d->CmdAceptar);
    EXPECT_EQ(d->Series, QStringLiteral("|SN-NUEVO-1|SN-NUEVO-2|"));

    // Once the unit has left the stock its number may come in again; another article's serial is no matter.
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdDeposito, IdArticulo, "
                                       "NroSerie, Cantidad) VALUES ('AJN', 'X1', 1, '1   ', '%1', '%2', -1)")
                            .arg(QStringLiteral("TALA-500").leftJustified(25), QStringLiteral("SN-TP500-0001").leftJustified(25))));
    // The movement inserted above takes the unit back out of stock, with the article and serial
    // padded to 25 characters. The same serial is then accepted.
    auto e = entrada(1, true, false);
    e->Articulo = QStringLiteral("TALA-500");
    Teclea(*e, 1, 1, QStringLiteral("SN-TP500-0001"));
    pulsa(e->CmdAceptar);
    EXPECT_EQ(e->Series, QStringLiteral("|SN-TP500-0001|"));
}

// A serial whose stock could not be read is not let through as new, whatever the answer at the
// read's box (the one box: the accept shows none of its own after it). The accept's event ends at
// its door; when the engine showed the dialog for a line, the action that asked ends too when the
// dialog returns, given no serials.
TEST_F(LotesySeries, SerieQueNoSePudoVerificarNoPasa)
{
    // Every read of STK_SERIES_Y_LOTES now fails and shows the data access's box.
    ASSERT_TRUE(rompeLectura(QStringLiteral("STK_SERIES_Y_LOTES")));
    const auto tecleaSeries = [](FrmCargaLotesySeries& d) {
        Teclea(d, 1, 1, QStringLiteral("SN-NUEVO-1"));
        Teclea(d, 2, 1, QStringLiteral("SN-NUEVO-2"));
    };
    // Abort and Ignore are the two answers checked at the failed read's box, and neither may let
    // the serials through.
    for (int respuesta : {int(vb::vbAbort), int(vb::vbIgnore)}) {
        SCOPED_TRACE(respuesta);
        auto d = entrada(2, true, false);
        d->Articulo = QStringLiteral("TALA-500");
        tecleaSeries(*d);
        op->olvida();
        // Queues the answer for the one box expected, the one from the failed read.
        op->respondeMsgBox(respuesta);
        // The click's event ends at the failed read instead of going on to accept.
        EXPECT_EQ(evento(d->CmdAceptar, [&] { d->CmdAceptar_Click(); }), Despacho::Fin::LecturaFallida);
        // Every queued answer was used and every box shown got an answer, and there was exactly
        // one box.
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(op->pendientes(), 0);
        EXPECT_EQ(op->mensajes().size(), 1) << op->mensajes().join(QLatin1Char('|')).toStdString();
        EXPECT_NE(d->result(), QDialog::Accepted);
        EXPECT_TRUE(d->Series.isEmpty());

        // Real engine dialogs are installed so that PideSerieLote shows this dialog. The previous
        // ones are kept and put back afterwards.
        auto anterior = DialogosMotor::instala(std::make_unique<DialogosMotorReales>());
        bool mostrado = false;
        // Plays the user in the modal dialog: it types the two serials and accepts.
        op->registraModal(QStringLiteral("FrmCargaLotesySeries"), [&](QDialog& dlg) {
            auto& s = dynamic_cast<FrmCargaLotesySeries&>(dlg);
            mostrado = true;
            tecleaSeries(s);
            pulsa(s.CmdAceptar);
            return s.result();
        });
        op->olvida();
        op->respondeMsgBox(respuesta);
        bool siguio = false;
        // Starts with a known value so the check at the end can tell whether the typed serials
        // reached the caller.
        QString series = QStringLiteral("sin tocar"), lotes;
        // PideSerieLote ends with the failed read, so siguio is never set.
        EXPECT_EQ(abre([&] {
                      ClsCmnCptes motor;
                      motor.PideSerieLote(QStringLiteral("TALA-500"), 2, QString(), QString(), series, lotes, true,
                                          false, false);
                      siguio = true;
                  }),
                  Despacho::Fin::LecturaFallida);
        DialogosMotor::instala(std::move(anterior));
        EXPECT_TRUE(mostrado);
        EXPECT_FALSE(siguio);
        EXPECT_EQ(op->mensajes().size(), 1) << op->mensajes().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(series.contains(QStringLiteral("SN-NUEVO"))) << series.toStdString();
    }
}

TEST_F(LotesySeries, AnterioresSeReparten)
{
    // Previous lists are spread one entry per row. With fewer entries than rows, the last rows
    // stay empty.
    auto d = entrada(3, true, false, QStringLiteral("|S1|S2|"));
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 1), (QStringList{"S1", "S2", ""}));
    // Entries beyond the number of rows are dropped.
    auto e = entrada(2, false, true, QString(), QStringLiteral("|L1|L2|L3|"));
    EXPECT_EQ(Columna(*e->MSFlexGrid1, 1), (QStringList{"L1", "L2"}));
    // A list of only separators leaves every row empty.
    auto f = entrada(2, false, true, QString(), QStringLiteral("||"));
    EXPECT_EQ(Columna(*f->MSFlexGrid1, 1), (QStringList{"", ""}));
}

// An article with lots and serials keeps both: a lot column and a serial column.
TEST_F(LotesySeries, LoteYSerieDevuelveAmbasListas)
{
    auto d = entrada(3, true, true, QStringLiteral("|S1|S2|"), QStringLiteral("|L1|L1|"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Números de Lote y Serie (Deposito: )"));
    EXPECT_EQ(d->MSFlexGrid1->Cols(), 3);
    // In a lot and serial dialog, column 1 holds the lots and column 2 the serials.
    EXPECT_EQ(d->MSFlexGrid1->TextMatrix(0, 2), QStringLiteral("Número de Serie"));
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 2), (QStringList{"S1", "S2", ""}));
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 1), (QStringList{"L1", "L1", ""}));
    // Enter on the lot column goes to the serial column; on the serial column, down.
    Teclea(*d, 1, 1, QStringLiteral("L7"));
    // Enter on the lot column moves to the serial column of the same row.
    EXPECT_EQ(d->MSFlexGrid1->Col(), 2);
    Teclea(*d, 3, 2, QStringLiteral("S3"));
    pulsa(d->CmdAceptar);
    // Row 1's lot is now L7, so the empty lot of row 3 takes L7. Row 2 keeps its previous L1.
    EXPECT_EQ(d->Lotes, QStringLiteral("|L7|L1|L7|"));
    EXPECT_EQ(d->Series, QStringLiteral("|S1|S2|S3|"));
}

TEST_F(LotesySeries, CancelarNoDevuelveNada)
{
    auto d = entrada(2, true, false);
    d->MSFlexGrid1->setTextMatrix(1, 1, QStringLiteral("S1"));
    pulsa(d->CmdCancelar);
    EXPECT_EQ(d->Series, QString());
    EXPECT_EQ(d->Lotes, QString());
    EXPECT_EQ(d->result(), QDialog::Rejected);
}

// The open editor's text counts when F2 accepts.
TEST_F(LotesySeries, AceptarConElEditorAbiertoTomaLoEscrito)
{
    auto d = entrada(2, true, false);
    // Leaves the editor open on row 2 with S9 not yet in its cell.
    Teclea(*d, 2, 1, QStringLiteral("S9"), 0);
    d->MSFlexGrid1->setTextMatrix(1, 1, QStringLiteral("S1"));
    // The current row is row 2, the editor's row, when accept runs.
    d->MSFlexGrid1->setRow(2);
    pulsa(d->CmdAceptar);
    EXPECT_EQ(d->Series, QStringLiteral("|S1|S9|"));
}

// A barcode reader: text and Enter, row after row; the cursor stays in the entry column.
TEST_F(LotesySeries, LecturaDeCodigosFilaTrasFila)
{
    auto d = entrada(4, true, false);
    d->MSFlexGrid1->MueveA(1, 1);
    for (int i = 1; i <= 4; ++i)
        Teclea(*d, d->MSFlexGrid1->Row(), d->MSFlexGrid1->Col(), QStringLiteral("SN%1").arg(i));
    // Enter on the last row adds no row, so after four reads the grid rests on row 4, still in
    // column 1.
    EXPECT_EQ(d->MSFlexGrid1->Row(), 4);
    EXPECT_EQ(d->MSFlexGrid1->Col(), 1);
    pulsa(d->CmdAceptar);
    EXPECT_EQ(d->Series, QStringLiteral("|SN1|SN2|SN3|SN4|"));
    // Down keeps the entry column current (never the hidden column 0).
    Teclea(*d, 1, 1, QStringLiteral("SN1"), 40);
    EXPECT_EQ(d->MSFlexGrid1->Row(), 2);
    EXPECT_EQ(d->MSFlexGrid1->Col(), 1);
}

TEST_F(LotesySeries, DiezMilSeriesSeCarganYAceptan)
{
    auto d = entrada(10000, true, false);
    // 10000 units give 10000 entry rows plus the header.
    EXPECT_EQ(d->MSFlexGrid1->Rows(), 10001);
    for (int f = 1; f <= 10000; ++f)
        d->MSFlexGrid1->setTextMatrix(f, 1, QStringLiteral("S%1").arg(f));
    pulsa(d->CmdAceptar);
    EXPECT_EQ(ListaPipe::Cantidad(d->Series), 10000);
}

// ---- stock selection ----

class SeleccionLotes : public LotesySeries {
protected:
    void SetUp() override
    {
        LotesySeries::SetUp();
        // Clears this article's stock so that each test sees only the lots set up here.
        ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdArticulo = 'PINT-020'")));
        // Sets the stock to L1 with 5 and L2 with 10, in depot "1   ". The proposals below come
        // from these two lots.
        stock(QStringLiteral("L1"), 5);
        stock(QStringLiteral("L2"), 10);
    }
    void stock(const QString& lote, double cantidad)
    {
        // Each lot gets its own voucher number made from the lot name, with a positive quantity.
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdDeposito, IdArticulo, "
                                           "NroLote, Cantidad) VALUES ('AJP', 'X%1', 1, '1   ', 'PINT-020', '%1', %2)")
                                .arg(lote)
                                .arg(cantidad)));
    }
    // Builds a stock-selection dialog. Lotes and Series carry a previous choice of lots and their
    // quantities, while existentes and cantExistentes carry the lots and quantities other lines
    // have already taken.
    std::unique_ptr<FrmCargaLotesySeries> seleccion(double cantidad, bool mostrar = true,
                                                    const QString& lotes = QString(),
                                                    const QString& series = QString(),
                                                    const QString& existentes = QString(),
                                                    const QString& cantExistentes = QString())
    {
        auto d = std::make_unique<FrmCargaLotesySeries>();
        d->Cantidad = cantidad;
        d->Articulo = QStringLiteral("PINT-020");
        d->EsConsultaDeSerieLote = true;
        d->EsLote = true;
        d->Deposito = QStringLiteral("1   ");
        d->Lotes = lotes;
        d->Series = series;
        d->LotesExistentes = existentes;
        d->SeriesExistentes = cantExistentes;
        d->MostrarForm = mostrar;
        abre([&] { d->CargaDatos(); });
        return d;
    }
};

TEST_F(SeleccionLotes, ProponeLotesEnOrdenHastaSuStock)
{
    auto d = seleccion(8);
    // Column 0 is the lot, column 2 its stock, and column 3 the quantity taken. A quantity of 8
    // takes all 5 of L1, then 3 of L2, and leaves the last empty row at 0.
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 0), (QStringList{"L1", "L2", ""}));
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 3), (QStringList{"5", "3", "0"}));
    pulsa(d->CmdAceptar);
    // Each returned lot carries the marker. Series returns the quantity taken from each row.
    EXPECT_EQ(d->Lotes, "|L1" + Y + "|L2" + Y + "|" + Y + "|");
    EXPECT_EQ(d->Series, QStringLiteral("|5|3|0|"));
}

TEST_F(SeleccionLotes, FaltanteSeAjustaOSeRechaza)
{
    auto d = seleccion(20);
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 3), (QStringList{"5", "10", "0"}));
    // Twenty asked against 15 in stock: the Yes answer accepts the shortfall and lowers Cantidad
    // to 15.
    op->respondeMsgBox(vb::vbYes);
    pulsa(d->CmdAceptar);
    EXPECT_EQ(d->Cantidad, 15);
    EXPECT_EQ(d->result(), QDialog::Accepted);

    // Without showing the form and with a previous choice, the shortfall is refused with a
    // message. The lots and quantity stay as they came.
    auto s = seleccion(20, false, QStringLiteral("|ANT|"), QStringLiteral("|20|"));
    pulsa(s->CmdAceptar);
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("El Stock es Menor a la cantidad solicitada "));
    EXPECT_EQ(s->Lotes, QStringLiteral("|ANT|"));
    EXPECT_EQ(s->Cantidad, 20);
}

TEST_F(SeleccionLotes, LoTomadoPorOtrasLineasSeDescuenta)
{
    auto d = seleccion(3, true, QString(), QString(), "|L1" + Y + "|L9" + Y + "|", QStringLiteral("|4|2|"));
    // Other lines took 4 of L1's 5, so 1 is shown as its stock. The proposal takes that 1 and 2
    // from L2. The L9 entry, which has no stock row, does not appear.
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 2).first(), QStringLiteral("1"));
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 3), (QStringList{"1", "2", "0"}));
}

TEST_F(SeleccionLotes, EleccionAnteriorConLoteSinStock)
{
    auto d = seleccion(5, true, "|L1" + Y + "|L9" + Y + "|", QStringLiteral("|2|3|"));
    // A previous lot without stock is listed after the lots in stock, with stock 0. The previous
    // quantities are kept rather than proposed again.
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 0), (QStringList{"L1", "L2", "L9", ""}));
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 2).at(2), QStringLiteral("0"));
    EXPECT_EQ(Columna(*d->MSFlexGrid1, 3), (QStringList{"2", "0", "3", "0"}));
}

TEST_F(SeleccionLotes, ReglasDeLaCantidad)
{
    struct Caso {
        const char* texto;
        const char* mensaje;
    };
    // The cases cover more than the stock, a decimal comma, a negative value, and a decimal above
    // 32767.
    for (const Caso& c : {Caso{"6", "La Cantidad supera a la cantidad disponible en Stock"},
                          Caso{"1,5", "No Puede Informase Cantidades que no Sean Enteras"},
                          Caso{"-1", "La Cantidad no puede ser Menor a Cero"},
                          Caso{"40000,5", "No Puede Informase Cantidades que no Sean Enteras"}}) {
        auto d = seleccion(8);
        op->olvida();
        // Row 1 is L1, with a stock of 5. Each bad value shows its message and keeps the editor
        // open.
        Teclea(*d, 1, 3, QString::fromUtf8(c.texto));
        EXPECT_EQ(op->ultimoMensaje(), QString::fromUtf8(c.mensaje)) << c.texto;
        EXPECT_TRUE(d->Editor().Editando()) << c.texto;
    }
    // Whole numbers above 32.767 pass (the empty row has no stock limit).
    auto d = seleccion(8);
    // Row 3 is the empty row, with no stock to exceed.
    Teclea(*d, 3, 3, QStringLiteral("40000"));
    EXPECT_FALSE(d->Editor().Editando());
    EXPECT_EQ(d->MSFlexGrid1->TextMatrix(3, 3), QStringLiteral("40000"));
    // The stock column does not open the editor.
    d->MSFlexGrid1->MueveA(1, 2);
    edita(d->Editor(), '7');
    EXPECT_FALSE(d->Editor().Editando());
}

TEST_F(SeleccionLotes, SinStockSoloCabecera)
{
    ASSERT_TRUE(ejecuta(QStringLiteral("DELETE FROM V_MV_STOCK WHERE IdArticulo = 'PINT-020'")));
    auto d = seleccion(4);
    // With no stock and no previous choice, the grid holds only its header.
    EXPECT_EQ(d->MSFlexGrid1->Rows(), 1);
    op->respondeMsgBox(vb::vbYes);
    // Answering Yes to the shortfall leaves a quantity of 0 and no lists.
    pulsa(d->CmdAceptar);
    EXPECT_EQ(d->Cantidad, 0);
    EXPECT_EQ(d->Lotes, QString());
    EXPECT_EQ(d->Series, QString());
}

// Numbers written in the regional format read back the same.
TEST(CeldasNumericas, LoQueSeEscribeSeLeeIgual)
{
    // Each value written to a cell must read back exactly, including negatives and whole numbers.
    for (double v : {12.5, 0.25, 3.0, 10000.0, -2.5})
        EXPECT_DOUBLE_EQ(celda::Lee(celda::Escribe(v)), v) << v;
    // A comma and a dot both read as the decimal separator.
    EXPECT_DOUBLE_EQ(celda::Lee(QStringLiteral("12,5")), 12.5);
    EXPECT_DOUBLE_EQ(celda::Lee(QStringLiteral("1.5")), 1.5);
    // Text that is not a number reads as 0.
    EXPECT_DOUBLE_EQ(celda::Lee(QStringLiteral("abc")), 0);
}

// Stock that could not be read is not listed as none: the loading ends at the
// failed read, so the previous choice is not shown with a stock of 0.
TEST_F(SeleccionLotes, StockQueNoSePudoLeerNoSeMuestraEnCero)
{
    ASSERT_TRUE(rompeLectura(QStringLiteral("STK_SERIES_Y_LOTES")));
    // Queues the answer for the failed read's box. The loading then ends there and leaves no other
    // box unanswered.
    op->respondeMsgBox(vb::vbAbort);   // the data access's
    auto d = seleccion(5, true, "|L1" + Y + "|L9" + Y + "|", QStringLiteral("|2|3|"));
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(op->pendientes(), 0);
    // Only the header is left: neither the previous choice nor any stock row is shown.
    EXPECT_EQ(d->MSFlexGrid1->Rows(), 1);
}

// A lot or serial typed or scanned: blanks, tabs and line ends around it go;
// a bar or a control character inside it is refused naming it and its row,
// the editor staying open with it.
TEST_F(LotesySeries, LoQueRodeaUnaSerieSeQuitaYLoQueLleveDentroSeRechaza)
{
    // celda is the text the cell must hold once the editor accepts. nombrado is what the message
    // must say after its opening words.
    const struct {
        const char* texto;
        const char* celda;   // nullptr: refused
        const char* nombrado;
    } casos[] = {
        {"  S1\t", "S1", ""},
        {"S2\r\n", "S2", ""},
        {"\tS 3 ", "S 3", ""},
        {"A|B", nullptr, "\"A|B\" de la fila 2 contiene \"|\"."},
        {"P-1\nP-2", nullptr, "\"P-1¶P-2\" de la fila 2 contiene un salto de línea."},
        {"P\tQ", nullptr, "\"P·Q\" de la fila 2 contiene una tabulación."},
        {"X\x01Y", nullptr, "\"X·Y\" de la fila 2 contiene un carácter de control."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // Each case runs once in a serial-only dialog and once in a lot-only dialog. The message
        // opens with the matching noun.
        for (bool lote : {false, true}) {
            auto d = entrada(2, !lote, lote);
            op->olvida();
            Teclea(*d, 2, 1, QString::fromUtf8(c.texto));
            if (c.celda) {
                EXPECT_TRUE(op->mensajes().isEmpty());
                EXPECT_FALSE(d->Editor().Editando());
                EXPECT_EQ(d->MSFlexGrid1->TextMatrix(2, 1), QString::fromUtf8(c.celda));
                continue;
            }
            ASSERT_EQ(op->mensajes().size(), 1);
            const QString que = lote ? QStringLiteral("El lote ") : QStringLiteral("El número de serie ");
            EXPECT_TRUE(op->ultimoMensaje().startsWith(que + QString::fromUtf8(c.nombrado)))
                << op->ultimoMensaje().toStdString();
            EXPECT_TRUE(d->Editor().Editando());
            // Refused text is not written, so the cell keeps its earlier empty value.
            EXPECT_EQ(d->MSFlexGrid1->TextMatrix(2, 1), QString());
            EXPECT_EQ(d->MSFlexGrid1->Row(), 2);
        }
    }
}

// Text that reached its cell without the editor's check (the editor let go
// by the mouse) is checked on accept: the dialog stays, on that cell, and
// gives back nothing; around the text, blanks and line ends are dropped.
TEST_F(LotesySeries, AceptarRevisaCadaCelda)
{
    auto d = entrada(3, true, true);
    // Set straight into the cells, skipping the editor, so only accept can check and trim them.
    d->MSFlexGrid1->setTextMatrix(1, 1, QStringLiteral("L1\t"));
    d->MSFlexGrid1->setTextMatrix(1, 2, QStringLiteral(" S1\r\n"));
    d->MSFlexGrid1->setTextMatrix(2, 1, QStringLiteral("L1"));
    d->MSFlexGrid1->setTextMatrix(2, 2, QStringLiteral("PEGADO-1\nPEGADO-2|X"));
    d->MSFlexGrid1->setTextMatrix(3, 1, QStringLiteral("L1"));
    d->MSFlexGrid1->setTextMatrix(3, 2, QStringLiteral("S3"));
    pulsa(d->CmdAceptar);
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->Series, QString());
    EXPECT_EQ(d->Lotes, QString());
    EXPECT_EQ(op->ultimoMensaje().section(QStringLiteral("\r\n"), 0, 0),
              QStringLiteral("El número de serie \"PEGADO-1¶PEGADO-2|X\" de la fila 2 contiene un salto de línea y \"|\"."));
    EXPECT_EQ(d->MSFlexGrid1->Row(), 2);
    // The refused cell becomes current, on row 2 of the serial column.
    EXPECT_EQ(d->MSFlexGrid1->Col(), 2);

    // The trailing blank is dropped, so this cell is accepted as S2.
    d->MSFlexGrid1->setTextMatrix(2, 2, QStringLiteral("S2 "));
    pulsa(d->CmdAceptar);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // L1 followed by a tab in row 1 comes back as plain L1.
    EXPECT_EQ(d->Lotes, QStringLiteral("|L1|L1|L1|"));
    EXPECT_EQ(d->Series, QStringLiteral("|S1|S2|S3|"));
}
