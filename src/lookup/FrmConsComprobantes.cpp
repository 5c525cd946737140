/*
 * Shows a modal list of stored vouchers of one kind, narrowed by part of a name and of a number,
 * and returns the chosen row through the outputs of DialogoConsComprobantes. ConsultaCptes runs
 * Llena as an ordered chain of steps handed to PasoConReintento, with errors going to the data
 * layer's TratamientoErrores. The steps clear the list, resolve the kind's mode, lay out the
 * columns, build and open the query, read every row, look up supplier names and reception reports,
 * and then add the rows in batches. Between batches the operator's events run, so Aceptar,
 * Cancelar or Esc can arrive during a fill; they set mDetener, which the batch loop checks, and
 * mLlenando keeps a second fill from starting. Aceptar copies the selected row out through
 * ListaConsComprobantes::Aceptar, while Cancelar and Esc clear the list without touching the
 * outputs.
 */
#include "lookup/FrmConsComprobantes.h"
#include "platform/Despacho.h"

#include "data/DB_Dll.h"
#include "engine/DialogosMotor.h"
#include "lookup/ArmarConsultaCptes.h"
#include "lookup/IconosConsComprobantes.h"
#include "lookup/ModeloConsComprobantes.h"
#include "platform/CajaTexto.h"
#include "platform/ErrVB.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeView>

namespace {
// Sizes below are given in twips and divided by 15 to get pixels, truncating: the name box at 3615
// by 285 twips becomes 241 by 19 pixels.
constexpr int kTwips = 15;
QRect Twips(int x, int y, int w, int h) { return QRect(x / kTwips, y / kTwips, w / kTwips, h / kTwips); }
using ListaConsComprobantes::Igual;
} // namespace

FrmConsComprobantes::FrmConsComprobantes(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmConsComprobantes"));
    setWindowTitle(QStringLiteral("Consulta de Comprobantes"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // 9090 by 5220 twips gives a fixed dialog of 606 by 348 pixels.
    setFixedSize(9090 / kTwips, 5220 / kTwips);
    setModal(true);

    TxtNombre = new CajaTexto(this);
    TxtNombre->setObjectName(QStringLiteral("TxtNombre"));
    TxtNombre->setGeometry(Twips(120, 120, 3615, 285));
    TxtNombre->setText(TextoBuscarNombre);
    TxtNombre->setToolTip(QStringLiteral("Ingrese parte del nombre buscado"));

    TxtNumero = new CajaTexto(this);
    TxtNumero->setObjectName(QStringLiteral("TxtNumero"));
    TxtNumero->setGeometry(Twips(3840, 120, 3495, 285));
    TxtNumero->setText(TextoBuscarNumero);
    TxtNumero->setToolTip(QStringLiteral("Ingrese parte del numero buscado"));

    CmdBuscar = new QPushButton(QStringLiteral("&Buscar"), this);
    CmdBuscar->setObjectName(QStringLiteral("CmdBuscar"));
    CmdBuscar->setGeometry(Twips(7440, 120, 1575, 255));

    mModelo = new ModeloConsComprobantes(this);
    mImagenes = IconosConsComprobantes::Imagenes();
    mModelo->setImagenes(mImagenes);
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(Twips(0, 480, 9015, 4095));
    ListView1->setModel(mModelo);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setItemsExpandable(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are never edited by the operator.
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSortingEnabled(false);
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setStretchLastSection(false);
    ListView1->installEventFilter(this);

    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setGeometry(Twips(2198, 4680, 2055, 495));
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setGeometry(Twips(4838, 4680, 2055, 495));
    setTabOrder(TxtNombre, TxtNumero);
    setTabOrder(TxtNumero, CmdBuscar);
    setTabOrder(CmdBuscar, ListView1);
    setTabOrder(ListView1, CmdAceptar);
    setTabOrder(CmdAceptar, CmdCancelar);

    Despacho::conecta(CmdBuscar, &QPushButton::clicked, this, &FrmConsComprobantes::CmdBuscar_Click);
    Despacho::conecta(CmdAceptar, &QPushButton::clicked, this, &FrmConsComprobantes::cmdAceptar_Click);
    Despacho::conecta(CmdCancelar, &QPushButton::clicked, this, &FrmConsComprobantes::CmdCancelar_Click);
    // A double-click accepts the row under it, just as the Aceptar button does.
    Despacho::conecta(ListView1, &QTreeView::doubleClicked, this, [this] { cmdAceptar_Click(); });
    // Header sections count from 0 while ListView1_ColumnClick counts from 1, so one is added here
    // and taken off there.
    Despacho::conecta(ListView1->header(), &QHeaderView::sectionClicked, this,
            [this](int seccion) { ListView1_ColumnClick(seccion + 1); });
    // The selection runs from the first character for as many characters as the trimmed text has;
    // for "ab  " that is the two letters.
    const auto seleccionaTodo = [](CajaTexto* caja) {
        caja->setSelection(0, vb::Trim(caja->text()).size());
    };
    Despacho::conecta(TxtNombre, &CajaTexto::GotFocus, this, [=, this] { seleccionaTodo(TxtNombre); });
    Despacho::conecta(TxtNumero, &CajaTexto::GotFocus, this, [=, this] { seleccionaTodo(TxtNumero); });
    // Enter walks name → number → Buscar; the box has no use for the key itself.
    Despacho::conecta(TxtNombre, &CajaTexto::KeyPress, this, [this](int& KeyAscii) {
        // 13 is the carriage return; zeroing KeyAscii swallows it once focus has moved on.
        if (KeyAscii == 13) {
            TxtNumero->setFocus(Qt::TabFocusReason);
            KeyAscii = 0;
        }
    });
    Despacho::conecta(TxtNumero, &CajaTexto::KeyPress, this, [this](int& KeyAscii) {
        if (KeyAscii == 13) {
            CmdBuscar->setFocus(Qt::TabFocusReason);
            KeyAscii = 0;
        }
    });
}

FrmConsComprobantes::~FrmConsComprobantes()
{
    // Tells a fill that may still be running to stop, then closes the recordset if it is still
    // open (state 1).
    mDetener = true;
    if (mRs.State() == 1)
        mRs.Close();
}

void FrmConsComprobantes::Instala()
{
    // The engine gets a factory, so each voucher lookup builds a new dialog.
    DialogosMotor::InstalaConsComprobantes([] { return std::make_unique<FrmConsComprobantes>(); });
}

void FrmConsComprobantes::Muestra()
{
    // The list is filled before the modal loop starts; the fill itself lets events through between
    // batches.
    Form_Load();
    Operador::actual().MuestraModal(*this);
}

void FrmConsComprobantes::Form_Load()
{
    ConsultaCptes();
}

void FrmConsComprobantes::Form_Unload()
{
    // Shared by Aceptar and Cancelar: the fill is stopped and the rows are dropped before the
    // dialog closes.
    DetieneLlenado();
    mModelo->Limpia();
    hide();
}

void FrmConsComprobantes::DetieneLlenado()
{
    // The running fill sees this after its next look at the operator's input and ends there.
    if (mLlenando)
        mDetener = true;
}

void FrmConsComprobantes::CmdBuscar_Click()
{
    ConsultaCptes();
}

void FrmConsComprobantes::CmdCancelar_Click()
{
    Form_Unload();
    done(QDialog::Rejected);
}

void FrmConsComprobantes::reject()
{
    // Esc and the close box unload without touching the outputs.
    DetieneLlenado();
    mModelo->Limpia();
    QDialog::reject();
}

bool FrmConsComprobantes::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == ListView1 && evento->type() == QEvent::KeyPress) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            // A key is an event of its own: a read of it that fails ends at the door.
            Despacho::Evento([this] { cmdAceptar_Click(); }, this);
            // Returning true keeps the view from also handling Enter.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

int FrmConsComprobantes::ObtieneIndiceImagen(const QString& TC) const
{
    return ListaConsComprobantes::ObtieneIndiceImagen(TC);
}

void FrmConsComprobantes::Encolumnar()
{
    const QList<ColumnaCons> columnas = ListaConsComprobantes::Cabeceras(TC);
    const QFontMetrics medidas(font());
    // Each column's width is the pixel advance of a run of c.equis capital X letters in the dialog
    // font; a column with equis 8 is as wide as "XXXXXXXX".
    QList<int> anchos;
    for (const ColumnaCons& c : columnas)
        anchos << medidas.horizontalAdvance(QString(c.equis, QLatin1Char('X')));
    mModelo->DefineColumnas(columnas, anchos);
    // A caption wider than its run of X letters ("COMPLEMENTO") widens its column rather than being cut.
    for (int i = 0; i < anchos.size(); ++i)
        ListView1->header()->resizeSection(i, std::max(anchos.at(i), ListView1->header()->sectionSizeHint(i)));
    // Fresh columns are unsorted, so any arrow left from an earlier sort is hidden.
    ListView1->header()->setSortIndicatorShown(false);
}

void FrmConsComprobantes::ListView1_ColumnClick(int ColumnHeader)
{
    const int columna = ColumnHeader - 1;
    if (columna < 0 || columna >= mModelo->columnCount())
        return;
    // The direction flips on every click, whatever the column. Starting from ascending, the first
    // click sorts descending, and a click on another column after that sorts that column
    // ascending.
    mDescendente = !mDescendente;
    const Qt::SortOrder orden = mDescendente ? Qt::DescendingOrder : Qt::AscendingOrder;
    mModelo->sort(columna, orden);
    ListView1->header()->setSortIndicatorShown(true);
    ListView1->header()->setSortIndicator(columna, orden);
}

int FrmConsComprobantes::FilaSeleccionada() const
{
    const QModelIndexList filas = ListView1->selectionModel()->selectedRows();
    // -1 when no row is selected.
    return filas.isEmpty() ? -1 : filas.first().row();
}

void FrmConsComprobantes::SeleccionaFila(int fila)
{
    // An out-of-range row clears the selection instead of selecting anything.
    if (fila < 0 || fila >= mModelo->rowCount()) {
        ListView1->selectionModel()->clearSelection();
        return;
    }
    ListView1->selectionModel()->setCurrentIndex(
        mModelo->index(fila, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void FrmConsComprobantes::cmdAceptar_Click()
{
    DetieneLlenado();
    const int seleccionada = FilaSeleccionada();
    if (seleccionada < 0) {
        // With no row selected, the number output becomes empty.
        NroComprobante.clear();
    } else {
        const SalidaCons s =
            ListaConsComprobantes::Aceptar(TC, mModelo->Filas(), seleccionada, mModelo->Marcadas());
        NroComprobante = s.NroComprobante;
        // IdComplemento and Proveedor are written only when the chosen row carries them; otherwise
        // the caller's values stay.
        if (s.IdComplemento)
            IdComplemento = *s.IdComplemento;
        if (s.Proveedor)
            Proveedor = *s.Proveedor;
    }
    Form_Unload();
    done(QDialog::Accepted);
}

void FrmConsComprobantes::ConsultaCptes()
{
    // One fill at a time: a second one would reopen the recordset the first is reading.
    if (mLlenando)
        return;
    mLlenando = true;
    mDetener = false;
    // Each step's error goes to the data layer's error handling.
    PasoConReintento r([](const ErrVB& e) { return ModGlobal::gDB().TratamientoErrores(e); });
    r.Ignora(380);
    Llena(r);
    // Both flags are reset once Llena returns, whether the chain ran to the end, was ended early
    // or was asked to stop.
    mLlenando = false;
    mDetener = false;
}

void FrmConsComprobantes::Llena(PasoConReintento& r)
{
    QString sql;
    // Built from the mode in force now and built again once the alias is resolved; it lives
    // outside the steps so the later steps share it.
    ListaConsComprobantes::Llenado llenado(mModo);
    QList<QVariantList> registros;
    // Declared outside the steps so their values carry from one step to the next; only the first
    // pass through the column check reports missing columns.
    bool faltanteInformado = false;
    int siguiente = 0;
    r.Ejecuta({
        [&] {
            // Each search starts from an empty list with no tick boxes and no sort arrow.
            mModelo->Limpia();
            mModelo->setCheckboxes(false);
            ListView1->header()->setSortIndicatorShown(false);
        },
        [&] {
            // An alias sets the kind and its mode; a search repeated on the kind it left keeps that mode.
            if (ListaConsComprobantes::EsAlias(TC) || !Igual(TC, mModo.TC))
                mModo = ListaConsComprobantes::ResuelveAlias(TC);
            // TC holds the header kind only while the tick-box and column steps run. It goes back
            // to the mode's kind before the SQL is built, so the order of these steps matters.
            TC = mModo.TCCabeceras;
        },
        [&] {
            // Only the header kind OC gets tick boxes.
            if (Igual(TC, QStringLiteral("OC")))
                mModelo->setCheckboxes(true);
        },
        [&] { Encolumnar(); },
        [&] {
            Utilidades::AplicaEstilo(this, false);
            ModGlobal::SetearIconoForm(*this);
        },
        [&] { TC = mModo.TC; },
        [&] {
            sql = ArmarConsultaCptes(TC, mModo.Pendientes, mModo.Transporte, filtro, TxtNombre->text(),
                                     TxtNumero->text());
        },
        [&] {
            // The last recordset is closed first because the same member is reopened, forward-only
            // and read-only.
            ModGlobal::gDB().CierraRecordset(mRs);
            ModGlobal::gDB().AbrirRecordset(sql, mRs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1,
                                            true);
            // The data layer has already told the operator why it did not open.
            if (mRs.State() != 1)
                r.Termina();
        },
        [&] {
            llenado = ListaConsComprobantes::Llenado(mModo);
            QStringList nombres;
            const AdoFields campos = mRs.Fields();
            for (int i = 0; i < campos.Count(); ++i)
                nombres << campos.Item(i).Name();
            // Columns names what the query lacks among the columns the fill needs; if anything is
            // missing, the error raised says which column is absent and that the list is shown
            // empty.
            const QStringList faltan = llenado.Columnas(nombres);
            if (!faltan.isEmpty() && !faltanteInformado) {
                faltanteInformado = true;
                throw ErrVB(ado::adErrItemNotFound,
                            QStringLiteral("La consulta de comprobantes %1 no trae la columna %2; se muestra vacía.")
                                .arg(vb::Trim(TC), faltan.join(QStringLiteral(", "))));
            }
        },
        [&] {
            // An empty result leaves registros empty, so the later steps build no rows.
            if (!mRs.EOF_())
                registros = mRs.GetRows();
        },
        [&] {
            // Supplier names, and in the next step reception reports, are read once for the
            // accounts and orders of all rows, before any row is built from them.
            llenado.NombresProveedor =
                ListaConsComprobantes::LeeNombresProveedor(llenado.CuentasProveedor(registros));
        },
        [&] {
            llenado.InformesRecepcion = ListaConsComprobantes::LeeInformesRecepcion(llenado.Ordenes(registros));
        },
        [&] {
            // Rows go to the model in batches of FilasPorTanda, at least one: 1200 rows at 500
            // give batches of 500, 500 and 200, with the operator's events processed after each. A
            // stop request is seen before the next batch and leaves the rows already added in the
            // list; rows for which Fila gives nothing are skipped.
            while (siguiente < registros.size() && !mDetener) {
                QVector<FilaCons> tanda;
                const int hasta = std::min<int>(siguiente + std::max(1, FilasPorTanda), registros.size());
                tanda.reserve(hasta - siguiente);
                for (; siguiente < hasta; ++siguiente)
                    if (auto f = llenado.Fila(registros.at(siguiente)))
                        tanda.push_back(std::move(*f));
                mModelo->Agrega(std::move(tanda));
                Operador::actual().ProcesaEventos();
            }
        },
        [&] { ModGlobal::gDB().CierraRecordset(mRs); },
    });
}
