/*
 * Shows the state of one purchase order, identified by suc + Nro + Ltr. Form_Load titles the
 * window, then MuestraEstado runs a fixed sequence of read steps. Each step may tick one of six
 * display-only check boxes, add to the status text, fill the list of receiving reports, or enable
 * the collector button. Step order matters: the closed and overdue steps clear Pendiente after the
 * pending step sets it. The collector button releases the order through EstadoLineaOC::Libera and
 * then rereads every state.
 */
#include "dialogs/FrmOcView.h"
#include "platform/AccionConfirmada.h"
#include "platform/Despacho.h"

#include "data/DB_Dll.h"
#include "platform/AccionConfirmada.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/FalloDeLectura.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "reception/ConsultaOrdenesOC.h"
#include "reception/EstadoLineaOC.h"
#include "startup/ModGlobal.h"

#include <QCheckBox>
#include <QDate>
#include <QDateTime>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The designed widths cut a date in this font: a column grows to its widest text (cell margins included).
void AnchoParaLosTextos(ListView& lista)
{
    // Column 1 is measured from each item's Text, and column c > 1 from SubItems(c - 1). The
    // header text is measured as well.
    const QFontMetrics letra = lista.fontMetrics();
    for (int c = 1; c <= lista.ColumnHeadersCount(); ++c) {
        int px = letra.horizontalAdvance(lista.ColumnHeaderText(c));
        for (int i = 1; i <= lista.ListItemsCount(); ++i) {
            ListItem* item = lista.ListItems(i);
            px = qMax(px, letra.horizontalAdvance(c == 1 ? item->Text() : item->SubItems(c - 1)));
        }
        // Pixels plus a 16-pixel margin, times 15, give the width in the list's units. For
        // example, a widest text of 60 px gives 76 * 15 = 1140, which exceeds the 1000 set for
        // Fecha, so the column grows. Columns never shrink here.
        const int twips = (px + 16) * 15;
        if (twips > lista.ColumnHeaderWidth(c))
            lista.setColumnHeaderWidth(c, twips);
    }
}
}

namespace {

// Every order id placed in the statements below is quoted through this helper.
QString Lit(const QString& s)
{
    return DB_Dll::SQLValue(s, QStringLiteral("'"));
}

} // namespace

FrmOcView::FrmOcView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmOcView"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);

    lblTitulo = new QLabel(this);
    lblTitulo->setTextFormat(Qt::PlainText);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    QFont letra = lblTitulo->font();
    letra.setPointSizeF(13.5);
    letra.setBold(true);
    lblTitulo->setFont(letra);
    lblTitulo->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));

    auto* estados = new QWidget(this);
    auto* grilla = new QGridLayout(estados);
    // The position in this table is the box's Index. The named pointers below are taken by that
    // position, so reordering the table changes which box each pointer names.
    const struct {
        const char* campo;
        const char* texto;
    } cajas[] = {{"Pendiente", "Pendiente"},       {"EnColector", "En Colector"},
                 {"Recepcionada", "Recepcionada"}, {"Anulada", "Anulada"},
                 {"Cerrada", "Cerrada/Finalizada/Bloqueada"}, {"Vencida", "Vencida"}};
    for (int i = 0; i < 6; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(cajas[i].texto), estados);
        c->setObjectName(QStringLiteral("chkEstado"));
        c->setProperty("Index", i);
        c->setProperty("DataField", QString::fromLatin1(cajas[i].campo));
        // They only show: a click changes nothing.
        c->setAttribute(Qt::WA_TransparentForMouseEvents);
        c->setFocusPolicy(Qt::NoFocus);
        // Row i % 3 and column i / 3 give two columns of three; for example, index 4 (Cerrada)
        // lands in row 1, column 1.
        grilla->addWidget(c, i % 3, i / 3);
        chkEstado << c;
    }
    chkPendiente = chkEstado.at(0);
    chkEnColector = chkEstado.at(1);
    chkRecepcionada = chkEstado.at(2);
    chkAnulada = chkEstado.at(3);
    chkCerrada = chkEstado.at(4);
    chkVencida = chkEstado.at(5);

    LvwIRs = new ListView(this);
    LvwIRs->setObjectName(QStringLiteral("LvwIRs"));

    FrmColector = new QGroupBox(this);
    FrmColector->setObjectName(QStringLiteral("FrmColector"));
    auto* marco = new QHBoxLayout(FrmColector);
    cmdColector = new QPushButton(QStringLiteral("Quitar OC del Colector"), FrmColector);
    cmdColector->setObjectName(QStringLiteral("cmdColector"));
    // Stays disabled until MuestraEstado finds a line in the collector.
    cmdColector->setEnabled(false);
    marco->addWidget(cmdColector);

    cmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    lblEstado = new QLabel(QStringLiteral("..."), this);
    lblEstado->setTextFormat(Qt::PlainText);
    lblEstado->setObjectName(QStringLiteral("lblEstado"));
    lblEstado->setVisible(false);

    auto* disposicion = new QVBoxLayout(this);
    disposicion->addWidget(lblTitulo);
    disposicion->addWidget(estados);
    disposicion->addWidget(LvwIRs);
    auto* pie = new QHBoxLayout;
    pie->addWidget(FrmColector);
    pie->addStretch(1);
    pie->addWidget(cmdAceptar);
    disposicion->addLayout(pie);
    setFixedSize(420, 360);

    Despacho::conecta(cmdColector, &QPushButton::clicked, this, [this] { cmdColector_Click(); });
    Despacho::conecta(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
}

// Compares DataField case-insensitively; returns null when no box matches.
QCheckBox* FrmOcView::Estado(const QString& DataField) const
{
    for (QCheckBox* c : chkEstado) {
        if (c->property("DataField").toString().compare(DataField, Qt::CaseInsensitive) == 0)
            return c;
    }
    return nullptr;
}

void FrmOcView::Form_Load()
{
    // For example, suc "0001", Nro "00001234" and Ltr "a" give "OC 0001-00001234 A". IdOrden joins
    // the same parts with no separators and keeps Ltr as typed.
    const QString orden = QStringLiteral("OC ") + suc + QLatin1Char('-') + Nro + QLatin1Char(' ') + Ltr.toUpper();
    // The title bar names the order too, so the window is told apart from the others of the desktop.
    setWindowTitle(orden);
    lblTitulo->setText(orden);
    MuestraEstado();
}

// The statement is opened for reading, tested for end of file, and closed again before returning.
bool FrmOcView::HayFila(const QString& sql)
{
    DB_Dll& db = ModGlobal::gDB();
    AdoRecordset rs;
    db.AbrirLectura(sql, rs);
    const bool hay = !rs.EOF_();
    db.CierraRecordset(rs);
    return hay;
}

// The status text and the title colour are reset first, so each reread starts from the "..." text
// and the blue title.
void FrmOcView::MuestraEstado()
{
    DB_Dll& db = ModGlobal::gDB();
    const QString id = Lit(IdOrden());
    // This is the shared FROM/WHERE tail that picks the order's header row; the state tests append
    // their own condition to it.
    const QString orden = QStringLiteral(" FROM C_MV_CPTE with(nolock) WHERE TC = 'OC' AND IDCOMPROBANTE = ") + id;
    lblEstado->setText(QStringLiteral("..."));
    lblTitulo->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
    // The state tests under the error box: retry repeats one, ignore goes on
    // with the next, anything else ends them.
    PasoConReintento r([](const ErrVB& e) { return FalloDeLectura::Respuesta(e); });
    r.Ejecuta({[&] {
        for (QCheckBox* c : chkEstado)
            c->setChecked(false);
    }, [&] {
        // A cancelled order turns the title red. The " (Anulada)" suffix is added only if missing,
        // so repeated reads do not stack it.
        if (HayFila(QStringLiteral("SELECT IDCOMPROBANTE") + orden + QStringLiteral(" AND ANULADA = 1"))) {
            lblTitulo->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
            if (!lblTitulo->text().endsWith(QStringLiteral(" (Anulada)")))
                lblTitulo->setText(lblTitulo->text() + QStringLiteral(" (Anulada)"));
            chkAnulada->setChecked(true);
        }
    }, [&] {
        // The button is disabled first and re-enabled only when a line is found in the collector.
        // A release therefore disables it on the next read.
        cmdColector->setEnabled(false);
        AdoRecordset lineas;
        db.AbrirLectura(QStringLiteral("SELECT ControladoPor FROM C_MV_CPTEINSUMOS with(nolock) WHERE TC = 'OC' AND "
                                       "IDCOMPROBANTE = ")
                            + id,
                        lineas);
        // An order is in the collector when any of its lines is.
        const bool enColector = EstadoLineaOC::AlgunaEnColectora(ConsultaOrdenesOC::EstadosDeLineas(lineas));
        db.CierraRecordset(lineas);
        if (enColector) {
            cmdColector->setEnabled(true);
            // This step sets the text; the later steps each append one line to what is there.
            lblEstado->setText(QStringLiteral("En colector"));
            chkEnColector->setChecked(true);
        }
    }, [&] {
        // Headers and items are rebuilt on each read, so rereading does not duplicate the list.
        LvwIRs->ColumnHeadersClear();
        LvwIRs->ColumnHeadersAdd(QStringLiteral("Fecha"), 1000);
        LvwIRs->ColumnHeadersAdd(QStringLiteral("TC"), 1000);
        LvwIRs->ColumnHeadersAdd(QStringLiteral("IdComprobante"), 3000);
        LvwIRs->ListItemsClear();
        AdoRecordset rs;
        // Selects the order's receiving reports: IR stock movements whose origin is this OC, first
        // sequence only, not cancelled.
        db.AbrirLectura(QStringLiteral("SELECT id, Fecha, TC, IdComprobante FROM V_MV_STOCK with(nolock) WHERE TC = "
                                       "'IR' AND TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN = ")
                            + id + QStringLiteral(" AND SECUENCIA = 1 AND Anulado = 0"),
                        rs);
        bool hay = false;
        while (!rs.EOF_()) {
            hay = true;
            const QVariant fecha = rs.Valor(QStringLiteral("Fecha"));
            // Each item's key is "A" plus the row id. A date is shown as dd/mm/yyyy; any other
            // value is shown as raw text.
            ListItem* item = LvwIRs->ListItemsAdd(QStringLiteral("A") + Utilidades::NzTexto(rs.Valor(QStringLiteral("id"))),
                                                  vb::IsDate(fecha) ? vb::Format(fecha, QStringLiteral("dd/mm/yyyy"))
                                                                    : Utilidades::NzTexto(fecha));
            item->setSubItems(1, vb::Trim(Utilidades::NzTexto(rs.Valor(QStringLiteral("TC")))));
            item->setSubItems(2, Utilidades::NzTexto(rs.Valor(QStringLiteral("IdComprobante"))));
            rs.MoveNext();
        }
        db.CierraRecordset(rs);
        // Widths are fitted after the list is filled, so the dates are not cut.
        AnchoParaLosTextos(*LvwIRs);
        if (hay) {
            lblEstado->setText(lblEstado->text() + QStringLiteral("\r\nRecepcionada"));
            chkRecepcionada->setChecked(true);
        }
    }, [&] {
        // Pendiente is ticked when the order has no row in CO_OC_RecibidasPendienteFac.
        if (!HayFila(QStringLiteral("SELECT IDCOMPROBANTE FROM CO_OC_RecibidasPendienteFac with(nolock) WHERE TC = 'OC' "
                                    "AND IDCOMPROBANTE = ")
                     + id)) {
            lblEstado->setText(lblEstado->text() + QStringLiteral("\r\nPendiente de Recepción"));
            chkPendiente->setChecked(true);
        }
    }, [&] {
        // A closed, finished or blocked order clears Pendiente even if the previous step ticked
        // it.
        if (HayFila(QStringLiteral("SELECT IDCOMPROBANTE") + orden
                    + QStringLiteral(" AND (CERRADA = 1 OR FINALIZADO = 1 OR BLOQUEADO = 1)"))) {
            chkCerrada->setChecked(true);
            chkPendiente->setChecked(false);
        }
    }, [&] {
        // The order is overdue when FECHA_A_VENCER is before today at midnight. This also clears
        // Pendiente, so Pendiente stays ticked only when neither this step nor the closed step
        // matched.
        const QString hoy = ConsultaOrdenesOC::LiteralFecha(QDateTime(QDate::currentDate(), QTime(0, 0)));
        if (HayFila(QStringLiteral("SELECT IDCOMPROBANTE") + orden + QStringLiteral(" AND FECHA_A_VENCER < ") + hoy)) {
            chkVencida->setChecked(true);
            chkPendiente->setChecked(false);
        }
    }});
}

// Only a Yes answer goes on. A failed Libera returns with no message from this method, leaving the
// view as it was.
void FrmOcView::cmdColector_Click()
{
    Operador& op = Operador::actual();
    const int respuesta = op.MsgBox(QStringLiteral("Con esta acción quitará la OC ") + IdOrden()
                                        + QStringLiteral(" del colector y volverá a quedar en estado pendiente de "
                                                         "recepción.")
                                        + QStringLiteral("\r\n") + QStringLiteral("¿Confirma?"),
                                    vb::vbYesNo + vb::vbQuestion, QStringLiteral("ATENCIÓN"));
    if (respuesta != vb::vbYes)
        return;
    if (!EstadoLineaOC::Libera(IdOrden()))
        return;
    lblEstado->setText(Utilidades::ReemplazaTexto(lblEstado->text(), QStringLiteral("En Colector"),
                                                  QStringLiteral("Pendiente de Recepcionar")));
    op.MsgBox(QStringLiteral("Proceso finalizado con éxito."), vb::vbInformation, QStringLiteral("Aviso al Usuario"));
    // The view shows the order as it now stands. The release is stored: a read that fails here
    // says so, and closes the view rather than show a state it could not read.
    const AccionConfirmada confirmada(QStringLiteral("La OC ") + IdOrden()
                                          + QStringLiteral(" quedó fuera del colector, pendiente de recepción."),
                                      QStringLiteral("mostrar su estado actual"),
                                      QStringLiteral("Ábrala de nuevo para verlo."));
    // Rereads every state, so the collector box and the button now reflect the release.
    MuestraEstado();
}

void FrmOcView::cmdAceptar_Click()
{
    accept();
}
