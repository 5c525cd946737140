// The voucher search dialog on the demo database, opened as the voucher engine opens it.
#include "PruebaConsComprobantes.h"

#include "engine/ClsCmnCptes.h"
#include "engine/DialogosMotor.h"
#include "lookup/FrmConsComprobantes.h"
#include "lookup/ListaConsComprobantes.h"
#include "lookup/ModeloConsComprobantes.h"
#include "platform/CajaTexto.h"
#include "platform/Despacho.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTreeView>

namespace {

// Installs the voucher search dialog as the one the engine opens, and gives the previous dialog
// maker back at the end.
class ConsComprobantes : public PruebaConsComprobantes {
protected:
    void SetUp() override
    {
        PruebaConsComprobantes::SetUp();
        // The call returns the maker installed before; passing an empty one clears it before
        // FrmConsComprobantes installs itself.
        mAnterior = DialogosMotor::InstalaConsComprobantes({});
        FrmConsComprobantes::Instala();
    }
    void TearDown() override
    {
        // Puts back the saved maker before the base tear-down, so other suites find the engine as
        // it was.
        DialogosMotor::InstalaConsComprobantes(mAnterior);
        PruebaConsComprobantes::TearDown();
    }

    // n adjustment vouchers "AJP" 000900000000X, 000900000001X, …
    void ajustes(int n)
    {
        // Each number is padded to eight digits: i = 29 gives '0009' + '00000029' + 'X', that is
        // 000900000029X.
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, NOMBRE, FECHA, IMPORTE) "
                                               "VALUES ('AJP ', '0009%1X', 'Ajuste', '2026-12-01 00:00:00', 1)")
                                    .arg(i, 8, 10, QLatin1Char('0'))));
    }

    // Opens the search through the engine; `accion` plays the operator on the loaded dialog.
    QString Consulta(const QString& tc, std::function<void(FrmConsComprobantes&)> accion,
                     const QString& filtro = QString(), QString* complemento = nullptr, QString* proveedor = nullptr)
    {
        // When the dialog is shown modally, runs the operator's script on it and returns whatever
        // result the script left.
        op->registraModal(QStringLiteral("FrmConsComprobantes"), [&](QDialog& d) {
            auto& frm = dynamic_cast<FrmConsComprobantes&>(d);
            accion(frm);
            return d.result();
        });
        // The event that opens it (a header box's F5): the engine's settings and the search.
        QString respuesta = QStringLiteral("sin tocar");
        Despacho::Evento([&] {
            ClsCmnCptes motor;
            // A null filter is passed as an empty QVariant, so "no filter" differs from an empty
            // string.
            motor.ConsultaComprobante(tc, respuesta, filtro.isNull() ? QVariant() : QVariant(filtro), complemento,
                                      proveedor);
        });
        return respuesta;
    }

    // The text in column `col` of each row, in display order.
    static QStringList Columna(const FrmConsComprobantes& frm, int col)
    {
        QStringList r;
        for (const FilaCons& f : frm.Lista().Filas())
            r << f.Celda(col);
        return r;
    }
    static QStringList Cabeceras(const FrmConsComprobantes& frm)
    {
        QStringList r;
        for (const ColumnaCons& c : frm.Lista().Columnas())
            r << c.texto;
        return r;
    }

private:
    // Dialog maker that was installed before SetUp, given back in TearDown.
    DialogosMotor::HacedorConsComprobantes mAnterior;
};

} // namespace

// The purchase order list has checkboxes. The marked rows 0 and 2 come back joined by a comma, the
// selected row 1 is ignored, and the complement is "0".
TEST_F(ConsComprobantes, OrdenesDeCompraMarcadasSeDevuelvenUnidas)
{
    QString complemento;
    QStringList comprobantes;
    const QString r = Consulta(
        "OC",
        [&](FrmConsComprobantes& frm) {
            EXPECT_EQ(frm.windowTitle(), "Consulta de Comprobantes");
            EXPECT_TRUE(frm.Lista().Checkboxes());
            comprobantes = Columna(frm, 2);
            ASSERT_GE(comprobantes.size(), 3);
            frm.Lista().setMarcada(0, true);
            frm.Lista().setMarcada(2, true);
            frm.SeleccionaFila(1);
            Despacho::Evento([&] { frm.cmdAceptar_Click(); });
        },
        QString(), &complemento);
    EXPECT_EQ(r, comprobantes.at(0) + "," + comprobantes.at(2));
    EXPECT_EQ(complemento, "0");
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->ultimoMensaje().toStdString();
}

// Column 5 holds the reception report applied to the order, and column 1 holds the account
// followed by its name; rows 000200000202B and 000100000101X expect different images, 11 and 10.
TEST_F(ConsComprobantes, OrdenDeCompraConGarantiaEInformeDeRecepcion)
{
    Consulta("OC", [&](FrmConsComprobantes& frm) {
        const auto& filas = frm.Lista().Filas();
        const auto fila = [&](const char* nro) {
            for (const FilaCons& f : filas)
                if (f.Celda(2) == nro)
                    return f;
            ADD_FAILURE() << nro;
            return FilaCons{};
        };
        EXPECT_EQ(fila("000200000202B").imagen, 11);
        EXPECT_EQ(fila("000100000101X").imagen, 10);
        EXPECT_EQ(fila("000100000080X").Celda(5), "000100000001X");
        EXPECT_EQ(fila("000100000080X").Celda(1), "PRV001 Bulonera Quilmes S.R.L.");
        Despacho::Evento([&] { frm.CmdCancelar_Click(); });
    });
}

// A marked row with no selected row gives an empty answer, and so does Cancel with a row selected;
// the complement and supplier stay empty.
TEST_F(ConsComprobantes, SinFilaElegidaOCancelarNoDevuelvenNada)
{
    QString complemento, proveedor;
    EXPECT_EQ(Consulta("OC",
                       [](FrmConsComprobantes& frm) {
                           frm.Lista().setMarcada(0, true);
                           Despacho::Evento([&] { frm.cmdAceptar_Click(); });
                       }),
              "");
    EXPECT_EQ(Consulta("FCC",
                       [](FrmConsComprobantes& frm) {
                           frm.SeleccionaFila(0);
                           Despacho::Evento([&] { frm.CmdCancelar_Click(); });
                       },
                       QString(), &complemento, &proveedor),
              "");
    EXPECT_EQ(complemento, "");
    EXPECT_EQ(proveedor, "");
}

// Purchase invoices show the number in column 1 and amounts with a comma as decimal separator;
// accepting also returns the row's supplier account.
TEST_F(ConsComprobantes, ComprasDevuelvenElProveedor)
{
    QString proveedor;
    EXPECT_EQ(Consulta("FCC",
                       [](FrmConsComprobantes& frm) {
                           EXPECT_EQ(Columna(frm, 1), (QStringList{"000300004415A", "000300004410A"}));
                           EXPECT_EQ(frm.Lista().Filas().at(0).imagen, 2);
                           EXPECT_EQ(Columna(frm, 5), (QStringList{"7320,5", "1049174,06"}));
                           frm.SeleccionaFila(1);
                           Despacho::Evento([&] { frm.cmdAceptar_Click(); });
                       },
                       QString(), nullptr, &proveedor),
              "000300004410A");
    EXPECT_EQ(proveedor, "PRV002");
}

// The "/TRANSPORTE" suffix is split off: the dialog's TC is "RM" and it lists five columns with no
// row text or image. Accepting returns the number and complement "0".
TEST_F(ConsComprobantes, TransporteListaRemitosYDevuelveNumeroYComplemento)
{
    QString complemento;
    const QString r = Consulta(
        "RM/TRANSPORTE",
        [](FrmConsComprobantes& frm) {
            EXPECT_EQ(Cabeceras(frm), (QStringList{"ID", "COMPROBANTE", "COMPLEMENTO", "FECHA", "CUENTA"}));
            EXPECT_EQ(frm.TC, "RM");
            ASSERT_EQ(frm.Lista().rowCount(), 1);
            EXPECT_EQ(frm.Lista().Filas().at(0).texto, "");
            EXPECT_EQ(frm.Lista().Filas().at(0).imagen, 0);
            frm.SeleccionaFila(0);
            Despacho::Evento([&] { frm.cmdAceptar_Click(); });
        },
        QString(), &complemento);
    EXPECT_EQ(r, "000100000311R");
    EXPECT_EQ(complemento, "0");
}

// A lowercase alias is read as "RM" in pending mode. Searching again keeps that mode, and the
// number box "0311" narrows the list to one note.
TEST_F(ConsComprobantes, BuscarDeNuevoConservaElModoDelAlias)
{
    Consulta("rm/pendientes", [](FrmConsComprobantes& frm) {
        EXPECT_EQ(frm.TC, "RM");
        const QStringList pendientes{"000100000312R", "000100000311R", "000100000301R"};
        EXPECT_EQ(Columna(frm, 1), pendientes);
        Despacho::Evento([&] { frm.CmdBuscar_Click(); });
        EXPECT_EQ(Columna(frm, 1), pendientes);
        frm.TxtNumero->setText("0311");
        Despacho::Evento([&] { frm.CmdBuscar_Click(); });
        EXPECT_EQ(Columna(frm, 1), QStringList{"000100000311R"});
        Despacho::Evento([&] { frm.CmdCancelar_Click(); });
    });
    // Searching again in transport mode keeps its five columns and its one row.
    Consulta("RM/TRANSPORTE", [](FrmConsComprobantes& frm) {
        Despacho::Evento([&] { frm.CmdBuscar_Click(); });
        EXPECT_EQ(Cabeceras(frm).size(), 5);
        EXPECT_EQ(frm.Lista().rowCount(), 1);
        Despacho::Evento([&] { frm.CmdCancelar_Click(); });
    });
}

// The general list shows the recording date as dd/MM/yyyy HH:mm:ss, the comments in column 4 and
// the amount in column 5, and sets images 3, 2 and 3 on the three invoices.
TEST_F(ConsComprobantes, ListaGeneralEIconos)
{
    QString complemento;
    const QString r = Consulta(
        "FC",
        [](FrmConsComprobantes& frm) {
            EXPECT_EQ(Columna(frm, 0), (QStringList{"07/12/2026 17:30:00", "03/12/2026 12:15:30", "02/12/2026 10:41:12"}));
            EXPECT_EQ(Columna(frm, 4), (QStringList{"", "Anulada por error de precio", "Remito 0001-00000311"}));
            EXPECT_EQ(Columna(frm, 5), (QStringList{"11949,36", "61710", "184404"}));
            QList<int> imagenes;
            for (const FilaCons& f : frm.Lista().Filas())
                imagenes << f.imagen;
            EXPECT_EQ(imagenes, (QList<int>{3, 2, 3}));
            frm.SeleccionaFila(2);
            Despacho::Evento([&] { frm.cmdAceptar_Click(); });
        },
        QString(), &complemento);
    EXPECT_EQ(r, "000100000872A");
    EXPECT_EQ(complemento, "0");

    Consulta("FP", [](FrmConsComprobantes& frm) {
        ASSERT_EQ(frm.Lista().rowCount(), 1);
        EXPECT_EQ(frm.Lista().Filas().at(0).imagen, 3);
        Despacho::Evento([&] { frm.CmdCancelar_Click(); });
    });
    Consulta("NP/PENDIENTES", [](FrmConsComprobantes& frm) {
        // The order not prepared yet is left out.
        EXPECT_EQ(Columna(frm, 1), QStringList{"000100000451X"});
        Despacho::Evento([&] { frm.CmdCancelar_Click(); });
    });
    // A supplier entry row's cells are: number, account, name, comment and amount.
    Consulta("NCPE", [](FrmConsComprobantes& frm) {
        ASSERT_EQ(frm.Lista().rowCount(), 1);
        EXPECT_EQ(frm.Lista().Filas().at(0).celdas,
                  (QStringList{"000300000012A", "PRV002", "Pinturas y Herramientas Oeste S.A.",
                               "Nota de crédito por bonificación anual", "25000"}));
        Despacho::Evento([&] { frm.CmdCancelar_Click(); });
    });
    Consulta("T3", [](FrmConsComprobantes& frm) {
        ASSERT_EQ(frm.Lista().rowCount(), 1);
        frm.SeleccionaFila(0);
        Despacho::Evento([&] { frm.cmdAceptar_Click(); });
    });
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->ultimoMensaje().toStdString();
}

// A supplier's name is found by its code without blanks on either side.
TEST_F(ConsComprobantes, NombresDeProveedorPorCodigoSinBlancos)
{
    ASSERT_TRUE(ejecuta("INSERT INTO MA_PROVEEDORES (CODIGO, RAZON_SOCIAL) VALUES ('  PRV77', 'Con blancos delante'), "
                        "('PRV78   ', 'Con blancos detrás'), ('prv79', 'En minúsculas')"));
    esSuPropiaEntrada();  // the names' read alone, not the window
    const QHash<QString, QString> nombres =
        ListaConsComprobantes::LeeNombresProveedor({"PRV77", "PRV78", "PRV79", "PRV80"});
    struct Caso {
        const char* cuenta;
        const char* nombre;
    };
    for (const Caso& c : {Caso{"PRV77", "Con blancos delante"}, Caso{"PRV78", "Con blancos detrás"},
                          Caso{"PRV79", "En minúsculas"}, Caso{"PRV80", ""}}) {
        EXPECT_EQ(nombres.value(ListaConsComprobantes::Llenado::ClaveBusqueda(c.cuenta)), QString::fromUtf8(c.nombre))
            << c.cuenta;
    }
}

// Header 6 sorts the amount column (cell 5) descending, and a second click on it sorts ascending.
// Header 1 sorts the date (cell 0) opposite to the last order used, which was ascending, so the
// dates come out newest first.
TEST_F(ConsComprobantes, ClicEnCabeceraInvierteElOrden)
{
    Consulta("FC", [](FrmConsComprobantes& frm) {
        Despacho::Evento([&] { frm.ListView1_ColumnClick(6); });
        EXPECT_TRUE(frm.OrdenDescendente());
        EXPECT_EQ(Columna(frm, 5), (QStringList{"184404", "61710", "11949,36"}));
        Despacho::Evento([&] { frm.ListView1_ColumnClick(6); });
        EXPECT_EQ(Columna(frm, 5), (QStringList{"11949,36", "61710", "184404"}));
        // Another header sorts opposite to the last order used.
        Despacho::Evento([&] { frm.ListView1_ColumnClick(1); });
        EXPECT_EQ(Columna(frm, 0), (QStringList{"07/12/2026 17:30:00", "03/12/2026 12:15:30", "02/12/2026 10:41:12"}));
        Despacho::Evento([&] { frm.CmdCancelar_Click(); });
    });
}

// 30 vouchers in batches of 5. Once 10 rows are in, Buscar is refused and the list stays at 10.
// Aceptar then stops the fill and takes row 0, the highest number, 000900000029X, because the list
// is in descending order. After that the list is empty and no fill is running.
TEST_F(ConsComprobantes, UnLlenadoEnCursoNoSeRepiteYSeDetieneAlCancelar)
{
    ASSERT_NO_FATAL_FAILURE(ajustes(30));
    FrmConsComprobantes frm;
    frm.TC = "AJP";
    frm.FilasPorTanda = 5;
    bool hecho = false;
    op->alProcesarEventos([&] {
        if (!hecho && frm.Lista().rowCount() >= 10) {
            hecho = true;
            frm.CmdBuscar_Click();   // refused: a fill is running
            EXPECT_EQ(frm.Lista().rowCount(), 10);
            frm.SeleccionaFila(0);
            frm.cmdAceptar_Click();  // stops the fill
        }
    });
    op->registraModal("FrmConsComprobantes", [](QDialog& d) { return d.result(); });
    Despacho::Evento([&] { frm.Muestra(); });
    EXPECT_TRUE(hecho);
    EXPECT_FALSE(frm.Llenando());
    EXPECT_EQ(frm.NroComprobante, "000900000029X");
    EXPECT_EQ(frm.Lista().rowCount(), 0);
    // The dialog can search again afterwards, whole.
    op->alProcesarEventos({});
    Despacho::Evento([&] { frm.CmdBuscar_Click(); });
    EXPECT_EQ(frm.Lista().rowCount(), 30);
}

// A search pressed in the dialog on screen fills it serving the event loop: the dialog's own buttons
// are served meanwhile (its Aceptar stops the fill and takes the row), anything else that comes in
// does not run.
TEST_F(ConsComprobantes, MientrasLlenaSoloSeAtiendenSusBotones)
{
    ASSERT_NO_FATAL_FAILURE(ajustes(30));
    FrmConsComprobantes frm;
    frm.TC = "AJP";
    frm.FilasPorTanda = 5;
    bool ajena = false;
    bool hecho = false;
    op->registraModal("FrmConsComprobantes", [&](QDialog& d) {
        op->alProcesarEventos([&] {
            // Acts once, after two batches are in.
            if (hecho || frm.Lista().rowCount() < 10)
                return;
            hecho = true;
            // An event from outside the dialog is refused while the fill runs, and its body never
            // executes.
            EXPECT_EQ(Despacho::Evento([&] { ajena = true; }), Despacho::Fin::Rechazado);
            // Emits the buttons' signals, as a click would, instead of calling the handlers
            // directly.
            emit frm.CmdBuscar->clicked();  // its own: it refuses a second fill itself
            EXPECT_EQ(frm.Lista().rowCount(), 10);
            frm.SeleccionaFila(0);
            emit frm.CmdAceptar->clicked();
        });
        emit frm.CmdBuscar->clicked();
        // Clears the hook after the first fill, so later event processing does not run the script
        // again.
        op->alProcesarEventos(nullptr);
        return d.result();
    });
    op->alProcesarEventos([&] {});  // the load before the dialog shows: nothing comes in
    Despacho::Evento([&] { frm.Muestra(); });
    EXPECT_FALSE(ajena);
    EXPECT_TRUE(hecho);
    EXPECT_FALSE(frm.Llenando());
    EXPECT_EQ(frm.NroComprobante, "000900000029X");
    EXPECT_EQ(frm.result(), QDialog::Accepted);
}

// 12 vouchers in batches of 4. Closing the window after the first batch stops the fill, empties
// the list and leaves no number chosen.
TEST_F(ConsComprobantes, LaCajaDeCierreDetieneElLlenado)
{
    ASSERT_NO_FATAL_FAILURE(ajustes(12));
    FrmConsComprobantes frm;
    frm.TC = "AJP";
    frm.FilasPorTanda = 4;
    frm.show();
    int filas = -1;
    op->alProcesarEventos([&] {
        if (filas < 0 && frm.Lista().rowCount() >= 4) {
            filas = frm.Lista().rowCount();
            frm.close();
        }
    });
    Despacho::Evento([&] { frm.CmdBuscar_Click(); });
    EXPECT_EQ(filas, 4);
    EXPECT_FALSE(frm.Llenando());
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.Lista().rowCount(), 0);
    EXPECT_EQ(frm.NroComprobante, "");
}

// The third-party table is rebuilt without FECHARECIBIDO. The operator answers the box with
// Ignore; the three rows still load, with column 5 blank, and the missing column is reported once,
// not once per row.
TEST_F(ConsComprobantes, UnaColumnaFaltanteSeInformaUnaVez)
{
    // A server whose third-party table lacks the reception date.
    ASSERT_TRUE(ejecuta("DROP TABLE V_MV_CPTETERCEROS; CREATE TABLE V_MV_CPTETERCEROS (ID INTEGER PRIMARY KEY, "
                        "IDCOMPROBANTE CHAR(13), IDCOMPLEMENTO INTEGER, Fecha DATETIME, FECHAENVIADO DATETIME); "
                        "INSERT INTO V_MV_CPTETERCEROS VALUES (1, '000500000077X', 0, '2026-12-02 00:00:00', NULL), "
                        "(2, '000500000078X', 0, '2026-12-03 00:00:00', NULL), "
                        "(3, '000500000079X', 0, '2026-12-04 00:00:00', NULL)"));
    op->respondeMsgBox(vb::vbIgnore);
    Consulta("T3", [](FrmConsComprobantes& frm) {
        EXPECT_EQ(Columna(frm, 2), (QStringList{"000500000077X", "000500000078X", "000500000079X"}));
        EXPECT_EQ(Columna(frm, 5), (QStringList{"", "", ""}));
        Despacho::Evento([&] { frm.CmdCancelar_Click(); });
    });
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_TRUE(op->mensajes().at(0).contains("FECHARECIBIDO")) << op->mensajes().at(0).toStdString();
}

// Enter moves focus from the name box to the number box and then to Buscar, which runs the search
// (3 rows) while the dialog stays open; the name box's placeholder is selected when it gets focus.
TEST_F(ConsComprobantes, EnterRecorreLasCajasHastaBuscar)
{
    FrmConsComprobantes frm;
    frm.TC = "FC";
    Despacho::Evento([&] { frm.Form_Load(); });
    frm.show();
    QApplication::setActiveWindow(&frm);
    frm.TxtNombre->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(frm.TxtNombre->hasFocus());
    EXPECT_EQ(frm.TxtNombre->selectedText(), "Buscar por nombre...");
    QTest::keyClick(frm.TxtNombre, Qt::Key_Return);
    EXPECT_TRUE(frm.TxtNumero->hasFocus());
    QTest::keyClick(frm.TxtNumero, Qt::Key_Return);
    EXPECT_TRUE(frm.CmdBuscar->hasFocus());
    EXPECT_EQ(frm.Lista().rowCount(), 3);
    EXPECT_TRUE(frm.isVisible());
    // Enter in the list accepts the selected row.
    frm.SeleccionaFila(1);
    QTest::keyClick(frm.ListView1, Qt::Key_Return);
    EXPECT_EQ(frm.NroComprobante, "000100000873A");
    EXPECT_EQ(frm.IdComplemento, "0");
    EXPECT_FALSE(frm.isVisible());
    EXPECT_EQ(frm.result(), QDialog::Accepted);
}

// With no dialog installed, the engine's search answers with an empty text and shows nothing.
TEST_F(ConsComprobantes, SinDialogoInstaladoCuentaComoCancelado)
{
    DialogosMotor::InstalaConsComprobantes({});
    QString r;
    Despacho::Evento([&] {
        ClsCmnCptes motor;
        motor.ConsultaComprobante("OC", r);
    });
    EXPECT_EQ(r, "");
    EXPECT_TRUE(op->llamadasDe(OperadorGuionado::Tipo::MuestraModal).isEmpty());
}

// 20,000 new invoices plus the 3 in the demo make 20,003 rows. Orders are inserted as 1 to 1,000,
// and reception reports only for the odd ones (1, 3, … 999), which makes 500 reports.
TEST_F(ConsComprobantes, MilesDeComprobantesSeLlenanPorTandasYLasBusquedasSeLeenUnaVezPorValor)
{
    // 20,000 invoices and 1,000 purchase orders, half of them received.
    ASSERT_TRUE(ejecuta(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, FECHA, IMPORTE, FechaHora_Grabacion) "
        "SELECT 'FC  ', '0007' || substr('0000000' || i, -8) || 'A', 'CLI001', 'Cliente ' || i, "
        "'2026-11-01 00:00:00', i, '2026-11-01 08:00:00' FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, FECHA, IMPORTE, APROBADO) "
        "SELECT 'OC  ', '0008' || substr('0000000' || i, -8) || 'X', 'PRV001', 'Bulonera', '2026-11-01 00:00:00', "
        "i, 1 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 2 FROM n WHERE i < 999) "
        "INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdArticulo, Cantidad, Tc_Origen, "
        "IdComprobante_Origen) SELECT 'IR  ', '0009' || substr('0000000' || i, -8) || 'X', 1, 1, "
        "'2026-11-02 00:00:00', 'TORN-001', 0, 'OC', '0008' || substr('0000000' || i, -8) || 'X' FROM n;"));
    Consulta("FC", [&](FrmConsComprobantes& frm) {
        EXPECT_EQ(frm.Lista().rowCount(), 20003);
        // The operator's input is looked at once per batch of rows, not once per row.
        EXPECT_LT(op->eventosProcesados(), 50);
        frm.TxtNumero->setText("0001999");
        Despacho::Evento([&] { frm.CmdBuscar_Click(); });
        // Traced: "0001999" appears in 0007 + 00019990 … 00019999 + A, and in 000700001999A, in
        // descending order.
        QStringList esperados;
        for (int n = 19999; n >= 19990; --n)
            esperados << QStringLiteral("0007000%1A").arg(n);
        esperados << "000700001999A";
        EXPECT_EQ(Columna(frm, 1), esperados);
        Despacho::Evento([&] { frm.CmdCancelar_Click(); });
    });
    Consulta("OC", [&](FrmConsComprobantes& frm) {
        int conInforme = 0;
        for (const FilaCons& f : frm.Lista().Filas()) {
            const QString orden = f.Celda(2);
            if (!orden.startsWith("0008"))
                continue;
            const int i = orden.mid(4, 8).toInt();
            // An odd order shows its report, 0009 + the same eight digits + X; an even order shows
            // an empty cell.
            EXPECT_EQ(f.Celda(5), i % 2 ? "0009" + orden.mid(4, 8) + "X" : QString()) << orden.toStdString();
            conInforme += f.Celda(5).isEmpty() ? 0 : 1;
        }
        EXPECT_EQ(conInforme, 500);
        Despacho::Evento([&] { frm.CmdCancelar_Click(); });
    });
}

// A supplier's name that looks like markup reads in the list's tool tip as
// written, line breaks kept, as in its cell.
TEST_F(ConsComprobantes, LaAyudaDeUnaCeldaMuestraElTextoTalCual)
{
    const QString nombre = QStringLiteral("<b>Pinturas</b> & <i>Cía</i>\nOeste");
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE MA_PROVEEDORES SET RAZON_SOCIAL = '") + nombre
                        + QStringLiteral("' WHERE CODIGO = 'PRV001'")));
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET NOMBRE = '") + nombre
                        + QStringLiteral("' WHERE CUENTA = 'PRV001'")));
    // The tip as the operator reads it: Qt shows a tip that looks like markup as markup.
    auto leida = [](const QString& tip) {
        if (!Qt::mightBeRichText(tip))
            return tip;
        QTextDocument documento;
        documento.setHtml(tip);
        return documento.toPlainText();
    };
    int vistas = 0;
    Consulta("OC", [&](FrmConsComprobantes& frm) {
        const ModeloConsComprobantes& m = frm.Lista();
        for (int f = 0; f < m.rowCount(); ++f)
            for (int c = 0; c < m.columnCount(); ++c) {
                const QString celda = m.index(f, c).data().toString();
                EXPECT_EQ(leida(m.index(f, c).data(Qt::ToolTipRole).toString()), celda);
                // Counts the cells that carry the markup name, to show that it reached the list.
                vistas += celda.contains(QStringLiteral("<b>Pinturas</b>"));
            }
        Despacho::Evento([&] { frm.CmdCancelar_Click(); });
    });
    EXPECT_GT(vistas, 0);
}
