// The state view of one purchase order.
#include "PruebaDialogos.h"

#include "dialogs/FrmOcView.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/Despacho.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>

// Fixture that inserts a purchase order, its lines and its receipt reports, and opens the order's
// state view on them.
class VistaOC : public PruebaDialogos {
protected:
    // Inserts order id for PRV001, dated 2026-11-01 and due 2030-12-31, with every flag at 0. When
    // extra is given, it is an SQL SET fragment applied afterwards to override those defaults.
    void orden(const QString& id, const QString& extra = QString())
    {
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, FECHA, FECHA_A_VENCER, "
                                           "ANULADA, CERRADA, BLOQUEADO, FINALIZADO) VALUES ('OC  ', '%1', 'PRV001', "
                                           "'2026-11-01 00:00:00', '2030-12-31 00:00:00', 0, 0, 0, 0)")
                                .arg(id)));
        if (!extra.isEmpty()) {
            ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE C_MV_CPTE SET %1 WHERE IDCOMPROBANTE = '%2'").arg(extra, id)));
        }
    }
    // Adds line secuencia of TORN-001 with a quantity of 5 and nothing received. estado is
    // inserted as raw SQL, so the caller writes the quotes or NULL itself.
    void linea(const QString& id, int secuencia, const QString& estado)
    {
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO, "
                                           "CANTIDAD, RECEPCIONADO, CONTROLADOPOR) VALUES ('OC  ', '%1', %2, 'TORN-001', "
                                           "5, 0, %3)")
                                .arg(id)
                                .arg(secuencia)
                                .arg(estado)));
    }
    // Inserts a receipt report for TORN-001 that points back to order oc through Tc_Origen and
    // IdComprobante_Origen. A non-zero anulado marks the report as annulled.
    void informe(const QString& ir, const QString& oc, int anulado)
    {
        ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, Fecha, IdArticulo, "
                                           "Cantidad, Tc_Origen, IdComprobante_Origen, Anulado) VALUES ('IR  ', '%1', 1, "
                                           "'2026-12-01 00:00:00', 'TORN-001', 1, 'OC  ', '%2', %3)")
                                .arg(ir, oc)
                                .arg(anulado)));
    }
    // Splits the id into branch, number and letter, then loads the view through abre. For example,
    // "000900000001X" gives suc "0009", Nro "00000001" and Ltr "x".
    std::unique_ptr<FrmOcView> vista(const QString& id)
    {
        auto v = std::make_unique<FrmOcView>();
        v->suc = id.left(4);
        v->Nro = id.mid(4, 8);
        // The letter is stored in lower case, yet the titles show "X". The error text in the
        // collector test shows the id with "x".
        v->Ltr = id.mid(12).toLower();
        abre([&] { v->Form_Load(); });
        return v;
    }
};

// The order is closed and its due date has passed, so it is not pending. No line is in the
// collector, so the collector button stays disabled.
TEST_F(VistaOC, CerradaYVencidaNoEstaPendiente)
{
    orden(QStringLiteral("000900000001X"), QStringLiteral("CERRADA = 1, FECHA_A_VENCER = '2025-01-01 00:00:00'"));
    auto v = vista(QStringLiteral("000900000001X"));
    EXPECT_EQ(v->windowTitle(), QStringLiteral("OC 0009-00000001 X"));
    EXPECT_EQ(v->lblTitulo->text(), QStringLiteral("OC 0009-00000001 X"));
    EXPECT_TRUE(v->chkCerrada->isChecked());
    EXPECT_TRUE(v->chkVencida->isChecked());
    EXPECT_FALSE(v->chkPendiente->isChecked());
    EXPECT_FALSE(v->chkEnColector->isChecked());
    EXPECT_FALSE(v->cmdColector->isEnabled());
    EXPECT_EQ(v->Estado(QStringLiteral("Cerrada"))->text(), QStringLiteral("Cerrada/Finalizada/Bloqueada"));
}

TEST_F(VistaOC, AnuladaConSusInformes)
{
    orden(QStringLiteral("000900000002X"), QStringLiteral("ANULADA = 1"));
    informe(QStringLiteral("000100000071X"), QStringLiteral("000900000002X"), 0);
    informe(QStringLiteral("000100000072X"), QStringLiteral("000900000002X"), 0);
    // This report is annulled, so only the first two reports are listed while the order still
    // counts as received.
    informe(QStringLiteral("000100000073X"), QStringLiteral("000900000002X"), 1);
    auto v = vista(QStringLiteral("000900000002X"));
    EXPECT_EQ(v->lblTitulo->text(), QStringLiteral("OC 0009-00000002 X (Anulada)"));
    EXPECT_EQ(v->windowTitle(), QStringLiteral("OC 0009-00000002 X"));
    EXPECT_TRUE(v->chkAnulada->isChecked());
    EXPECT_TRUE(v->chkRecepcionada->isChecked());
    ASSERT_EQ(v->LvwIRs->ListItemsCount(), 2);
    EXPECT_EQ(v->LvwIRs->ListItems(1)->Text(), QStringLiteral("01/12/2026"));
    EXPECT_EQ(v->LvwIRs->ListItems(2)->SubItems(2), QStringLiteral("000100000072X"));
    EXPECT_EQ(v->LvwIRs->ColumnHeaderText(3), QStringLiteral("IdComprobante"));
    // The whole date shows: the column is wider than its text.
    const int fecha = v->LvwIRs->fontMetrics().horizontalAdvance(QStringLiteral("01/12/2026"));
    // The column width, divided by 15, must exceed the pixel width of the date by more than 8.
    EXPECT_GT(v->LvwIRs->ColumnHeaderWidth(1) / 15, fecha + 8);
    EXPECT_EQ(v->LvwIRs->ColumnHeaderWidth(3), 3000);
}

TEST_F(VistaOC, VenceHoyNoEstaVencida)
{
    // The due date is set to today, so the order is still pending and not yet overdue.
    orden(QStringLiteral("000900000003X"),
          QStringLiteral("FECHA_A_VENCER = '%1 00:00:00'").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
    auto v = vista(QStringLiteral("000900000003X"));
    EXPECT_FALSE(v->chkVencida->isChecked());
    EXPECT_TRUE(v->chkPendiente->isChecked());
}

TEST_F(VistaOC, LiberacionQueFallaSeInformaComoFalla)
{
    orden(QStringLiteral("000900000004X"));
    // The line's CONTROLADOPOR marks it as being in a collector. This enables the button that
    // takes the order out of it.
    linea(QStringLiteral("000900000004X"), 1, QStringLiteral("'EN COLECTORA|0009-X|1'"));
    auto v = vista(QStringLiteral("000900000004X"));
    ASSERT_TRUE(v->cmdColector->isEnabled());
    // Answering No to the confirmation leaves the order in the collector.
    op->respondeMsgBox(vb::vbNo);
    Despacho::Evento([&] { v->cmdColector_Click(); });
    EXPECT_TRUE(v->chkEnColector->isChecked());

    // The trigger aborts any update of the order lines, so taking the order out of the collector
    // fails inside the database.
    ASSERT_TRUE(ejecuta(QStringLiteral("CREATE TRIGGER bloquea_lineas BEFORE UPDATE ON C_MV_CPTEINSUMOS BEGIN "
                                       "SELECT RAISE(ABORT, 'bloqueada'); END")));
    op->respondeMsgBox(vb::vbYes);
    Despacho::Evento([&] { v->cmdColector_Click(); });
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("No se pudo quitar la OC 000900000004x del colector.")))
        << op->ultimoMensaje().toStdString();
    EXPECT_FALSE(op->mensajes().contains(QStringLiteral("Proceso finalizado con éxito.")));
    // The failed update left the line's collector mark exactly as it was.
    EXPECT_EQ(valor(QStringLiteral("SELECT CONTROLADOPOR FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000900000004X'"))
                  .toString(),
              QStringLiteral("EN COLECTORA|0009-X|1"));
}

// A state whose read failed is not taken for its absence: the viewer's opening ends at the data
// access's box, whatever its answer, with no box of the viewer's own after it and no state marked.
TEST_F(VistaOC, EstadoQueNoSePudoLeerNoSeMarca)
{
    // Every read of this table fails for both cases below.
    ASSERT_TRUE(rompeLectura(QStringLiteral("CO_OC_RecibidasPendienteFac")));
    struct Caso {
        const char* orden;
        const char* extra;
        int respuesta;   // at the data access's box
    };
    // One open order is answered Abort and one closed order Ignore. Each answer must end the load
    // the same way.
    for (const Caso& c : {Caso{"000900000011X", "", vb::vbAbort}, Caso{"000900000012X", "CERRADA = 1", vb::vbIgnore}}) {
        SCOPED_TRACE(c.orden);
        const QString id = QString::fromLatin1(c.orden);
        orden(id, QString::fromLatin1(c.extra));
        op->olvida();
        op->respondeMsgBox(c.respuesta);
        FrmOcView v;
        v.suc = id.left(4);
        v.Nro = id.mid(4, 8);
        v.Ltr = id.mid(12).toLower();
        // Form_Load ends with LecturaFallida at the data access's box, whichever answer it got.
        EXPECT_EQ(abre([&] { v.Form_Load(); }), Despacho::Fin::LecturaFallida);
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(op->pendientes(), 0);
        const QStringList cajas = op->mensajes();
        // The only box is the data access's own, naming the table that failed.
        ASSERT_EQ(cajas.size(), 1);
        EXPECT_TRUE(cajas[0].contains(QStringLiteral("CO_OC_RecibidasPendienteFac"))) << cajas[0].toStdString();
        // The unread state is neither checked nor written into the state label as pending.
        EXPECT_FALSE(v.chkPendiente->isChecked());
        EXPECT_FALSE(v.lblEstado->text().contains(QStringLiteral("Pendiente"))) << v.lblEstado->text().toStdString();
    }
}
