/*
 * Lists the rows of a statement in a table, with one editable search box above each column, and
 * keeps the row or ticked rows the operator accepts. Carga runs its steps in order through
 * PasoConReintento: open the recordset, build columns and boxes (Encolumnar), read the rows
 * (Leer), sort, apply the first filter, close, then load saved widths and size the window
 * (CalcularAncho, Layout). Typing in a box selects the first matching row on the client. F5
 * rewrites SQL from mSQLBase and reloads, and "Nueva Busqueda" reloads mSQLInicial.
 * CmdAceptar_Click fills Valores and ValorDevuelto, while Cancel clears them. Form_Unload saves
 * the widths and clears mCargado, so the next MuestraModal loads again.
 */
#include "lookup/Lib_FrmCons3.h"
#include "platform/Despacho.h"

#include "data/DB_Dll.h"
#include "lookup/AnchosColumnas.h"
#include "lookup/ModeloConsulta.h"
#include "lookup/ReglasConsulta.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"
#include "platform/Operador.h"
#include "platform/PasoConReintento.h"
#include "platform/TeclaVB.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

namespace {
// The layout is written in twips and px rounds to pixels: px(375) = 375/15 + 0.5 = 25.5, which
// truncates to 25, and px(7260) gives 484.
constexpr int kTwip = 15;  // twips per pixel
int px(double twips) { return static_cast<int>(twips / kTwip + 0.5); }

// Trims the first text and compares it without regard to case, so " si " matches "SI".
bool Es(const QString& a, const char* b)
{
    return vb::Trim(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A 32-bit colour value (red in the lowest byte) as a Qt colour; invalid when it is not a number.
QColor ColorVB(const QVariant& v)
{
    // An empty or non-numeric setting gives an invalid colour. Leer also tracks blank levels on
    // their own, so such rows stay unpainted.
    const QString t = vb::Trim(Utilidades::NzTexto(v));
    if (t.isEmpty() || !vb::IsNumeric(t))
        return QColor();
    // The number is truncated through long long to int before it becomes a colour.
    return TeclaVB::Color(static_cast<int>(static_cast<long long>(vb::Val(t))));
}

// Paints only the line edit of an editable combo, and does nothing for a null or non-editable one.
void FondoCaja(QComboBox* c, const char* color)
{
    if (c && c->lineEdit())
        c->lineEdit()->setStyleSheet(QStringLiteral("background-color: %1;").arg(QLatin1String(color)));
}

// Design font for the top strip buttons and caption. The list gets its own bold 10-point font in
// Carga.
QFont LetraCalibri()
{
    QFont f(QStringLiteral("Calibri"));
    f.setPointSizeF(8.25);
    return f;
}
} // namespace

// Builds the fixed widgets at design size. The model is a child of the dialog. Only search box 0
// is made here; Encolumnar adds one box per further column on demand.
Lib_FrmCons3::Lib_FrmCons3(QWidget* parent) : QDialog(parent), mModelo(new ModeloConsulta(this))
{
    setObjectName(QStringLiteral("Lib_FrmCons3"));
    setWindowTitle(QStringLiteral("Consulta..."));
    // Sizable, without minimise or maximise buttons (the window manager adds them unless the bar is customised).
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    // 7260 × 5115 twips is 484 × 341 pixels.
    resize(px(7260), px(5115));

    mCmdNuevo = new QPushButton(QStringLiteral("N&uevo"), this);
    mCmdNuevo->setObjectName(QStringLiteral("CmdNuevo"));
    mCmdNuevo->setFont(LetraCalibri());
    mCmdNuevo->setGeometry(0, 0, px(1095), px(375));
    mLabel1 = new QLabel(QStringLiteral("CONSULTA"), this);
    mLabel1->setObjectName(QStringLiteral("Label1"));
    mLabel1->setAlignment(Qt::AlignCenter);
    mLabel1->setAutoFillBackground(true);
    mLabel1->setStyleSheet(QStringLiteral("background-color: #FFC080;"));
    mLabel1->setFont(LetraCalibri());
    mLabel1->setGeometry(px(1080), 0, px(6135), px(375));
    mCmdTodos = new QPushButton(QStringLiteral("&Marcar"), this);
    mCmdTodos->setObjectName(QStringLiteral("CmdTodos"));
    mCmdTodos->setFont(LetraCalibri());
    // This first position overlaps the caption; Layout moves the button right after "Nuevo".
    mCmdTodos->setGeometry(px(1680), 0, px(1455), px(375));

    mScroll = new QScrollArea(this);
    mScroll->setObjectName(QStringLiteral("picFieldsScroll"));
    mScroll->setFrameShape(QFrame::NoFrame);
    // Layout sizes mPicFields itself, so it can grow wider than the viewport and scroll sideways.
    // The list scrolls its own rows, so the vertical bar stays off.
    mScroll->setWidgetResizable(false);
    mScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mScroll->horizontalScrollBar()->setObjectName(QStringLiteral("HScroll1"));
    // Each step or page moves px(480) = 32 pixels.
    mScroll->horizontalScrollBar()->setSingleStep(px(480));
    mScroll->horizontalScrollBar()->setPageStep(px(480));
    mPicFields = new QWidget;
    mPicFields->setObjectName(QStringLiteral("picFields"));
    mScroll->setWidget(mPicFields);

    // The table sits inside mPicFields with the search boxes, so both scroll sideways together.
    // For that reason its own horizontal bar is switched off.
    mLista = new QTableView(mPicFields);
    mLista->setObjectName(QStringLiteral("ListView1"));
    mLista->setModel(mModelo);
    mLista->setSelectionBehavior(QAbstractItemView::SelectRows);
    mLista->setSelectionMode(QAbstractItemView::SingleSelection);
    mLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mLista->verticalHeader()->hide();
    mLista->verticalHeader()->setDefaultSectionSize(mLista->fontMetrics().height() + 6);
    mLista->horizontalHeader()->setSectionsClickable(true);
    mLista->horizontalHeader()->setHighlightSections(false);
    mLista->setWordWrap(false);
    mLista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Key presses in the list reach eventFilter and then Tecla before the table handles them.
    mLista->installEventFilter(this);
    Despacho::conecta(mLista->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int seccion) { OrdenaPorColumna(seccion + 1); });
    Despacho::conecta(mLista, &QTableView::doubleClicked, this, [this] { CmdAceptar_Click(); });
    // Box 0 exists before any load, so CmbSearch(0) is non-null from the start.
    CreaBusqueda(0);

    mFrame1 = new QFrame(this);
    mFrame1->setObjectName(QStringLiteral("Frame1"));
    mFrame1->setFrameShape(QFrame::NoFrame);
    mCmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), mFrame1);
    mCmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    // As the default button, Aceptar takes Enter pressed anywhere in the dialog that doesn't use
    // it first.
    mCmdAceptar->setDefault(true);
    mCmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), mFrame1);
    mCmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    mCmdNueva = new QPushButton(QStringLiteral("&Nueva Busqueda"), mFrame1);
    mCmdNueva->setObjectName(QStringLiteral("CmdNueva"));
    // Only the size is set here; Layout places the three buttons in the bottom frame.
    for (QPushButton* b : {mCmdAceptar, mCmdCancelar, mCmdNueva})
        b->resize(px(1695), px(375));
    mFrame1->resize(px(7080), px(375));

    // The designed pop-up menu; nothing of this dialog shows it.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("MNU_Emergente"));
    menu->addAction(QStringLiteral("Llenar Con Posibles Valores"))->setObjectName(QStringLiteral("MNU_Llena"));
    menu->addSeparator()->setObjectName(QStringLiteral("MNU_Separador"));
    menu->addAction(QStringLiteral("Cancelar"))->setObjectName(QStringLiteral("MNU_Cancelar"));

    Despacho::conecta(mCmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    Despacho::conecta(mCmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    Despacho::conecta(mCmdNueva, &QPushButton::clicked, this, [this] { CmdNueva_Click(); });
    Despacho::conecta(mCmdNuevo, &QPushButton::clicked, this, [this] { CmdNuevo_Click(); });
    Despacho::conecta(mCmdTodos, &QPushButton::clicked, this, [this] { CmdTodos_Click(); });
    // The filter on the buttons lets F12 report a shortage while a button has the focus.
    for (QWidget* w : {static_cast<QWidget*>(mCmdNuevo), static_cast<QWidget*>(mCmdTodos),
                       static_cast<QWidget*>(mCmdAceptar), static_cast<QWidget*>(mCmdCancelar),
                       static_cast<QWidget*>(mCmdNueva)})
        w->installEventFilter(this);
    // Places every widget for the design size before any data is loaded.
    Layout();
}

Lib_FrmCons3::~Lib_FrmCons3() = default;

// Bounds-checked access that returns null for an index outside the boxes built so far.
QComboBox* Lib_FrmCons3::CmbSearch(int i) const
{
    return i >= 0 && i < mCmbSearch.size() ? mCmbSearch[i] : nullptr;
}

// Gives back the box for an index already built, or else appends a new one. Callers go up from 0
// one by one (Encolumnar loops i from 0), so a new box's i matches its position in mCmbSearch.
QComboBox* Lib_FrmCons3::CreaBusqueda(int i)
{
    if (i < mCmbSearch.size())
        return mCmbSearch[i];
    auto* c = new QComboBox(mPicFields);
    c->setObjectName(QStringLiteral("CmbSearch"));
    c->setProperty("Index", i);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setToolTip(QStringLiteral("F5 realiza nueva busqueda"));
    c->setGeometry(0, 0, px(1815), px(315));
    c->lineEdit()->installEventFilter(this);
    c->installEventFilter(this);
    // Each edit runs a local search on the column the lambda captured.
    Despacho::conecta(c, &QComboBox::editTextChanged, this, [this, i] { BusquedaLocal(i); });
    // Chains the tab order left to right, box by box.
    if (i > 0)
        QWidget::setTabOrder(mCmbSearch.last(), c);
    mCmbSearch << c;
    return c;
}

// ---------------------------------------------------------------- load
void Lib_FrmCons3::Carga()
{
    // Set first, so MuestraModal never loads twice, even when a step ends the run early.
    mCargado = true;
    // UsarUDBC picks the second connection. Form_Unload turns it off, so each use must set it
    // again.
    DB_Dll& db = UsarUDBC ? ModGlobal::gDBUDBC() : ModGlobal::gDB();
    AdoRecordset rs;
    // An ErrVB from any step goes to ModGlobal::ManejoError tagged FORM_LOAD. r.Termina() skips
    // the steps that remain.
    PasoConReintento r([](const ErrVB& e) { return ModGlobal::ManejoError(e, QVariant(), QStringLiteral("FORM_LOAD")); });
    r.Ejecuta({
        [&] { mEsArticulo = SQL.contains(QLatin1String("articulos"), Qt::CaseInsensitive); },
        [&] {
            // Valores becomes an empty list on each load, so ticks from an earlier list never
            // carry over.
            Valores = QStringList();
            Cantidades.clear();
        },
        [&] {
            mModelo->Limpia();
            QFont f = mLista->font();
            f.setBold(true);
            f.setPointSize(10);
            mLista->setFont(f);
            // Set on the header too: the style sheet applied again at each reload resets what it inherited.
            mLista->horizontalHeader()->setFont(f);
            // Row height follows the bold 10-point font plus 6 pixels.
            mLista->verticalHeader()->setDefaultSectionSize(QFontMetrics(f).height() + 6);
        },
        [&] {
            // With a blank statement only the style is applied, and the list stays empty from
            // Limpia.
            if (vb::Trim(SQL).isEmpty()) {
                Utilidades::AplicaEstilo(this, false);
                r.Termina();
            }
        },
        [&] { SQL += QLatin1Char(' '); },
        [&] { mTablaConsulta = ReglasConsulta::TablaConsulta(SQL); },
        [&] {
            // mSQLInicial is the first statement ever loaded, which CmdNueva_Click returns to.
            // mSQLBase is what the next F5 search builds on.
            if (mSQLInicial.isEmpty())
                mSQLInicial = SQL;
            mSQLBase = SQL;
        },
        [&] { db.AbrirRecordset(SQL, rs); },
        [&] {
            // The read is left when the recordset didn't open and the last failure was a lock. The
            // remaining steps are skipped, and MuestraModal then returns 0 without showing
            // anything.
            mLecturaDejada = rs.State() != ado::adStateOpen && db.UltimoFallo() && db.UltimoFallo()->EnBloqueo();
            if (mLecturaDejada)
                r.Termina();
        },
        [&] { mModelo->setCheckBoxes(CheckBoxes); },
        [&] {
            // mRs borrows the local recordset only for Encolumnar and is nulled before the
            // recordset closes.
            mRs = &rs;
            Encolumnar();
        },
        [&] { Leer(rs); },
        [&] {
            // After a reload, the column and order last chosen by a header click are applied
            // again.
            if (OrdenarPorLwv) {
                mModelo->Ordena(mOrdenColumna, mOrden);
            }
        },
        [&] {
            // Typing the first filter into box 0 fires editTextChanged, so BusquedaLocal selects
            // the first matching row.
            if (!vb::Trim(FiltroInicial).isEmpty() && CmbSearch(0))
                CmbSearch(0)->setEditText(FiltroInicial);
        },
        [&] {
            mRs = nullptr;
            db.CierraRecordset(rs);
        },
        [&] {
            // Saved widths are optional; without the file the measured widths stay.
            const QString ruta = AnchosColumnas::Ruta();
            if (!QFile::exists(ruta))
                return;
            // A lookup on Stk_ma_articulos uses, and on unload saves, the widths stored under
            // VT_MA_ARTICULOS.
            if (Es(mTablaConsulta, "Stk_ma_articulos"))
                mTablaConsulta = QStringLiteral("VT_MA_ARTICULOS");
            // Current widths go to twips, AnchosColumnas::Lee overwrites the entries it finds for
            // the table, and the result goes back to pixels.
            QList<double> anchos = AnchosTwips();
            AnchosColumnas::Lee(ruta, mTablaConsulta, anchos);
            setAnchosTwips(anchos);
        },
        [&] { CalcularAncho(); },
        [&] { Utilidades::AplicaEstilo(this, false); },
    });
}

void Lib_FrmCons3::Encolumnar()
{
    QStringList cabeceras;
    QList<int> anchos;
    // Its own handler: a failure is told in a plain box and ends the column
    // building with the columns built so far; the load goes on.
    try {
        // A recordset that isn't open becomes error 3704 carrying the statement, which the catch
        // below shows to the operator.
        if (!mRs || mRs->State() != ado::adStateOpen)
            throw ErrVB(3704, QStringLiteral("La consulta no se pudo abrir: ") + SQL, QStringLiteral("Encolumnar"));
        const AdoFields campos = mRs->Fields();
        const bool preciosArticulo = SQL.contains(QLatin1String("V_MA_ARTICULOS"), Qt::CaseInsensitive)
                                     || SQL.contains(QLatin1String("STK_MA_ARTICULOS"), Qt::CaseInsensitive);
        // Measured in the list's own (bold) font, so a full-width value is never cut.
        const QFontMetrics fm(mLista->font());
        const QFontMetrics fmCabecera(mLista->horizontalHeader()->font());
        for (int i = 0; i < campos.Count(); ++i) {
            const AdoField campo = campos.Item(i);
            // Width is counted in characters from the field's defined size. Types 6 and 131 take
            // 12, and anything at 60 or more is capped at 60.
            double w = static_cast<double>(campo.DefinedSize());
            if (campo.Type() == 6 || campo.Type() == 131)
                w = 12;
            QComboBox* c = CreaBusqueda(i);
            // DataField keeps the field name, because BusquedaServidor filters by field while
            // captions may be renamed.
            c->setProperty("DataField", campo.Name());
            c->setVisible(true);
            if (w >= 60)
                w = 60;
            QString caption = campo.Name();
            // In article price lists, PRECIO1 to PRECIO8 take their captions from setting
            // NOM_PCLASE<n>, and an empty setting gives a single space. In other lists,
            // ValoresDefault "@10" widens each column by 10 characters.
            if (preciosArticulo) {
                for (int n = 1; n <= 8; ++n) {
                    if (Es(caption, QStringLiteral("PRECIO%1").arg(n).toLatin1().constData())) {
                        const QString v = ModGlobal::Cfg(QStringLiteral("NOM_PCLASE%1").arg(n));
                        caption = v.isEmpty() ? QStringLiteral(" ") : v;
                        break;
                    }
                }
            } else if (Es(ValoresDefault, "@10")) {
                w += 10;
            }
            // Never narrower than the caption itself, so no header is cut.
            const int x = fm.horizontalAdvance(QString(static_cast<int>(w + 0.5), QLatin1Char('X')));
            anchos << std::max(x, fmCabecera.horizontalAdvance(caption) + 16);
            cabeceras << caption;
        }
    } catch (const ErrVB& e) {
        Operador::actual().MsgBox(e.Description, vb::vbOKOnly);
    }
    // Hides boxes left over from an earlier load that had more columns.
    for (int i = cabeceras.size(); i < mCmbSearch.size(); ++i)
        mCmbSearch[i]->setVisible(false);
    // Headers and widths are set even after a failure, using the columns built before it.
    mModelo->setCabeceras(cabeceras);
    for (int i = 0; i < anchos.size(); ++i)
        mLista->setColumnWidth(i, anchos[i]);
}

void Lib_FrmCons3::Leer(AdoRecordset& rs)
{
    // A recordset with no rows adds nothing, so the model stays empty from Limpia.
    if (rs.BOF() && rs.EOF_())
        return;
    const AdoFields campos = rs.Fields();
    const int nCampos = campos.Count();
    // Each index is checked against >= 0 below, so a missing PUNTOPEDIDO or Stock column turns off
    // stock levels, and a missing returned column turns off default ticks.
    const int iPP = campos.IndiceDe(QStringLiteral("PUNTOPEDIDO"));
    const int iStock = campos.IndiceDe(QStringLiteral("Stock"));
    const int iDevuelto = CampoDevuelto.isEmpty() ? -1 : campos.IndiceDe(CampoDevuelto);
    // Painting needs MuestraStock "SI" and a statement that mentions articulos.
    const bool pinta = Es(MuestraStock, "SI") && mEsArticulo;
    const QColor niveles[4] = {ColorVB(StkNivel1), ColorVB(StkNivel2), ColorVB(StkNivel3), ColorVB(StkNivel4)};
    const bool nivelEnBlanco[4] = {vb::Trim(Utilidades::NzTexto(StkNivel1)).isEmpty(),
                                   vb::Trim(Utilidades::NzTexto(StkNivel2)).isEmpty(),
                                   vb::Trim(Utilidades::NzTexto(StkNivel3)).isEmpty(),
                                   vb::Trim(Utilidades::NzTexto(StkNivel4)).isEmpty()};
    // All rows are read in one call and added to the model in one batch at the end.
    const QList<QVariantList> filas = rs.GetRows();
    QList<ModeloConsulta::Fila> nuevas;
    nuevas.reserve(filas.size());
    for (const QVariantList& valores : filas) {
        ModeloConsulta::Fila f;
        // Level 0 means no painting. Levels 1 to 4 come from ReglasConsulta::NivelStock and index
        // niveles[nivel - 1].
        int nivel = 0;
        if (mEsArticulo && iPP >= 0 && iStock >= 0)
            nivel = ReglasConsulta::NivelStock(Utilidades::ADouble(valores.value(iPP)),
                                               Utilidades::ADouble(valores.value(iStock)));
        f.celdas.reserve(nCampos);
        // Only the first cell is trimmed; the other cells keep their text as read.
        f.celdas << vb::Trim(Utilidades::NzTexto(valores.value(0)));
        // In check mode, a row starts ticked when its returned-column value passes
        // ReglasConsulta::EsValorPorDefecto against ValoresDefault.
        if (CheckBoxes && iDevuelto >= 0)
            f.marcada = ReglasConsulta::EsValorPorDefecto(Utilidades::NzTexto(valores.value(iDevuelto)),
                                                          ValoresDefault);
        for (int j = 1; j < nCampos; ++j)
            f.celdas << Utilidades::NzTexto(valores.value(j));
        // Painting runs per further cell: a one-column result stays unpainted.
        if (pinta && nivel > 0 && nCampos > 1 && !nivelEnBlanco[nivel - 1]) {
            f.negrita = true;
            f.color = niveles[nivel - 1];
        }
        nuevas << std::move(f);
    }
    mModelo->Agrega(std::move(nuevas));
}

// Boxes sit at each column's running x and are px(50) = 3 pixels narrower, never under 10. For
// example, columns 100 and 150 wide put boxes at 0 and 100, 97 and 147 wide, with content 250 + 24
// = 274.
void Lib_FrmCons3::CalcularAncho()
{
    int total = 0;
    const int n = mModelo->columnCount();
    for (int i = 0; i < n; ++i) {
        if (QComboBox* c = CmbSearch(i)) {
            c->move(total, 0);
            c->resize(std::max(mLista->columnWidth(i) - px(50), 10), c->height());
        }
        total += mLista->columnWidth(i);
    }
    // The content width is kept for Layout, which sizes the list and scroll area from it.
    const int anchoLista = total + px(360);
    mAnchoContenido = anchoLista;
    const QScreen* pantalla = screen() ? screen() : QApplication::primaryScreen();
    const int anchoPantalla = pantalla ? pantalla->availableGeometry().width() : 1280;
    // When the content plus 24 reaches the screen's free width, the window takes that width less
    // 32. Otherwise it is the content plus px(280) = 19, but never under 484; the 274 example
    // gives 484. With no screen, 1280 is assumed.
    if (anchoLista + px(360) >= anchoPantalla)
        resize(anchoPantalla - px(480), height());
    else
        resize(std::max(anchoLista + px(280), px(7260)), height());
    Layout();
}

void Lib_FrmCons3::Layout()
{
    const int W = width();
    const int H = height();
    const int altoBoton = px(375);
    const int arriba = altoBoton;
    const int altoFrame = altoBoton;
    // The button frame sits at the bottom with a 6-pixel margin. The scroll area fills the space
    // between it and the top strip, never under 40 pixels.
    mFrame1->setGeometry(0, H - altoFrame - 6, W, altoFrame);
    const int altoScroll = std::max(H - arriba - altoFrame - 12, 40);
    mScroll->setGeometry(0, arriba, W, altoScroll);
    // Worked out from the scroll area itself: its viewport follows only once the dialog shows.
    const int anchoPic = std::max(mAnchoContenido, W);
    // The horizontal bar's height is taken out only when the content is wider than the window.
    const int alturaPic = altoScroll - (anchoPic > W ? mScroll->horizontalScrollBar()->sizeHint().height() : 0);
    mPicFields->resize(anchoPic, alturaPic);
    const int altoCaja = mCmbSearch.isEmpty() ? px(315) : mCmbSearch.first()->height();
    // The list sits 3 pixels under the first box. Its width is the content width, or the full
    // strip when AnchoEnTwips set that width to 0 for a single column.
    mLista->setGeometry(0, altoCaja + 3, mAnchoContenido > 0 ? mAnchoContenido : anchoPic, std::max(alturaPic - altoCaja - 3, 20));
    // "Marcar" sits between "Nuevo" and the caption strip, so it never covers the caption.
    mCmdTodos->move(mCmdNuevo->width(), 0);
    // The caption starts after "Marcar", or right after "Nuevo" when "Marcar" is hidden.
    const int izquierda = mCmdTodos->isHidden() ? mCmdNuevo->width() : mCmdTodos->x() + mCmdTodos->width();
    mLabel1->setGeometry(izquierda, 0, std::max(W - izquierda, 10), altoBoton);

    // Widths start from the design on every layout, so repeated resizes do not keep halving them.
    mCmdAceptar->resize(px(1695), altoBoton);
    mCmdCancelar->resize(px(1695), altoBoton);
    mCmdAceptar->move(px(100), 0);
    // Cancelar is centred, and Nueva Busqueda is placed 10 pixels (px(150)) from the right edge.
    mCmdCancelar->move((W - mCmdCancelar->width()) / 2, 0);
    mCmdNueva->move(W - (mCmdCancelar->width() + px(150)), 0);
    // With Nueva Busqueda hidden, Cancelar takes its right-hand place. If both buttons plus 27
    // pixels don't fit, Aceptar is halved and Cancelar takes the same width.
    if (mCmdNueva->isHidden()) {
        if (mCmdAceptar->width() + mCmdCancelar->width() + px(400) > W) {
            mCmdAceptar->resize(mCmdAceptar->width() / 2, mCmdAceptar->height());
            mCmdCancelar->resize(mCmdAceptar->width(), mCmdCancelar->height());
            mCmdAceptar->move(px(100), 0);
            mCmdCancelar->move(W - (mCmdCancelar->width() + px(150)), 0);
            mCmdNueva->move(mCmdCancelar->x(), 0);
        } else {
            mCmdCancelar->move(mCmdNueva->x(), 0);
        }
    }
}

// Every resize, including the ones from CalcularAncho and AnchoEnTwips, places the widgets again.
void Lib_FrmCons3::resizeEvent(QResizeEvent* ev)
{
    QDialog::resizeEvent(ev);
    Layout();
}

// ---------------------------------------------------------------- searches
long Lib_FrmCons3::Busqueda(long Clave, const QString& QueValor) const
{
    // Clave is a 0-based column, with anything at or below 0 taken as column 0. The result is a
    // 1-based row, where 0 or less means no match, as BusquedaLocal checks.
    return ReglasConsulta::PrimeraCoincidencia(mModelo->Columna(Clave <= 0 ? 0 : static_cast<int>(Clave)), QueValor);
}

// Finds a caption, trimmed and without regard to case, and returns a 1-based column or 0. Lookups
// go by caption, so renamed price columns are found by their new text.
int Lib_FrmCons3::IndiceColumna(const QString& Columna) const
{
    const QStringList& c = mModelo->Cabeceras();
    for (int i = 0; i < c.size(); ++i)
        if (vb::Trim(c[i]).compare(vb::Trim(Columna), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

void Lib_FrmCons3::BusquedaLocal(int indice)
{
    QComboBox* c = CmbSearch(indice);
    if (!c)
        return;
    const long fila = Busqueda(indice, vb::Trim(c->currentText()));
    if (fila > 0)
        SeleccionaFila(static_cast<int>(fila) - 1);
}

// Builds the new statement from the current SQL, the base, mSQLCola, the box's field and text, and
// the LIKE setting. The result becomes the base, so each F5 narrows the previous search, and the
// list reloads in full.
void Lib_FrmCons3::BusquedaServidor(int indice)
{
    QComboBox* c = CmbSearch(indice);
    if (!c)
        return;
    const QString columna = c->property("DataField").toString();
    SQL = ReglasConsulta::SentenciaBusqueda(SQL, mSQLBase, mSQLCola, columna, c->currentText(), CfgUsaConsultaLIKE);
    c->setEditText(QString());
    mSQLBase = SQL;
    Carga();
}

// Goes back to the first statement and reloads; Carga then sets mSQLBase to it, which undoes the
// stacked F5 searches.
void Lib_FrmCons3::CmdNueva_Click()
{
    SQL = mSQLInicial;
    Carga();
    if (QComboBox* c = CmbSearch(0))
        c->setFocus();
}

void Lib_FrmCons3::OrdenaPorColumna(int columna)
{
    mOrdenColumna = columna - 1;
    // One order is shared by all columns, so after an ascending sort a click on a different column
    // sorts it descending.
    mOrden = mOrden == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    mModelo->Ordena(mOrdenColumna, mOrden);
}

// ---------------------------------------------------------------- rows
int Lib_FrmCons3::FilaSeleccionada() const
{
    // Selection is single, so the first selected row is the only one; -1 means none.
    const QModelIndexList sel = mLista->selectionModel() ? mLista->selectionModel()->selectedRows() : QModelIndexList();
    return sel.isEmpty() ? -1 : sel.first().row();
}

void Lib_FrmCons3::SeleccionaFila(int fila)
{
    // An index outside the rows is ignored. Otherwise the row is selected and scrolled into view.
    if (fila < 0 || fila >= mModelo->Filas())
        return;
    const QModelIndex i = mModelo->index(fila, 0);
    mLista->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    mLista->scrollTo(i);
}

void Lib_FrmCons3::MarcaTodos(bool marcada)
{
    for (int i = 0; i < mModelo->Filas(); ++i)
        mModelo->setMarcada(i, marcada);
}

void Lib_FrmCons3::AgregaFila(const QStringList& celdas, bool marcada)
{
    ModeloConsulta::Fila f;
    f.celdas = celdas;
    f.marcada = marcada;
    mModelo->Agrega({f});
}

// Sets up a single-column list; the column is at least the title's advance plus 24 pixels, and box
// 0 filters on the title.
void Lib_FrmCons3::UnaColumna(const QString& titulo)
{
    mModelo->setCheckBoxes(CheckBoxes);
    mModelo->setCabeceras({titulo});
    const int ancho = std::max(mLista->width(), fontMetrics().horizontalAdvance(titulo) + 24);
    mLista->setColumnWidth(0, ancho);
    if (QComboBox* c = CmbSearch(0)) {
        c->setProperty("DataField", titulo);
        c->resize(ancho, c->height());
    }
}

void Lib_FrmCons3::OcultaNuevaBusqueda()
{
    // Layout then moves Cancelar into the freed place.
    mCmdNueva->hide();
    Layout();
}

long long Lib_FrmCons3::AnchoOpciones(int largo, long long anchoPantallaTwips)
{
    // Allows 120 twips per character, capped at the screen width: 30 characters give 3600 twips
    // unless the screen is narrower.
    const long long t = static_cast<long long>(largo) * 120;
    return t >= anchoPantallaTwips ? anchoPantallaTwips : t;
}

void Lib_FrmCons3::AnchoEnTwips(long long twips)
{
    const QScreen* pantalla = screen() ? screen() : QApplication::primaryScreen();
    const int anchoPantalla = pantalla ? pantalla->availableGeometry().width() : 1280;
    // Never narrower than the longest text in the list's font, the buttons and the caption strip.
    int texto = QFontMetrics(mLista->font()).horizontalAdvance(mModelo->headerData(0, Qt::Horizontal).toString());
    for (int i = 0; i < mModelo->Filas(); ++i)
        texto = std::max(texto, QFontMetrics(mLista->font()).horizontalAdvance(mModelo->Texto(i, 0)));
    // The floor is the larger of: the widest column-0 text or header plus 60, the top strip's
    // buttons and caption plus 30, and 10 pixels per title character plus 90.
    const int minimo = std::max({texto + 60,
                                 mCmdNuevo->width() + mCmdTodos->width()
                                     + mLabel1->fontMetrics().horizontalAdvance(mLabel1->text()) + 30,
                                 static_cast<int>(windowTitle().size()) * 10 + 90});
    const int ancho = std::max(px(static_cast<double>(twips)), minimo);
    resize(ancho >= anchoPantalla ? anchoPantalla : ancho, height());
    // The single column fills the list.
    mAnchoContenido = 0;
    mLista->setColumnWidth(0, std::max(width() - 24, 40));
    if (QComboBox* c = CmbSearch(0))
        c->resize(std::max(width() - 24, 40), c->height());
    Layout();
}

QList<double> Lib_FrmCons3::AnchosTwips() const
{
    QList<double> r;
    for (int i = 0; i < mModelo->columnCount(); ++i)
        r << static_cast<double>(mLista->columnWidth(i)) * kTwip;
    return r;
}

void Lib_FrmCons3::setAnchosTwips(const QList<double>& anchos)
{
    for (int i = 0; i < anchos.size() && i < mModelo->columnCount(); ++i)
        mLista->setColumnWidth(i, px(anchos[i]));
}

QString Lib_FrmCons3::ValorDeColumna(int fila, const QString& caption) const
{
    const int k = IndiceColumna(caption);
    // Returns the empty text when no column has that caption.
    return k <= 0 ? QString() : mModelo->Texto(fila, k - 1);
}

// ---------------------------------------------------------------- accept, cancel
void Lib_FrmCons3::CmdAceptar_Click()
{
    PasoConReintento r(
        [](const ErrVB& e) { return ModGlobal::ManejoError(e, QVariant(), QStringLiteral("CmdAceptar_Click")); });
    // The dialog closes as accepted only when the step runs through without the error handler
    // stopping it.
    const bool sigue = r.Ejecuta({[&] {
        // Valores is created again when Cancel reset it.
        if (!Valores)
            Valores = QStringList();
        QString ultimo;
        // A name that matches no column reuses the value taken before it.
        auto toma = [&](int fila, const QString& caption) {
            const int k = IndiceColumna(caption);
            if (k > 0)
                ultimo = mModelo->Texto(fila, k - 1);
            return ultimo;
        };
        if (CheckBoxes) {
            // In check mode the returned column defaults to the first caption. Each ticked row
            // appends its value, and ValorDevuelto is left as it was.
            if (CampoDevuelto.isEmpty() && mModelo->columnCount() > 0)
                CampoDevuelto = mModelo->Cabeceras().first();
            for (int i = 0; i < mModelo->Filas(); ++i)
                if (mModelo->FilaEn(i).marcada)
                    Valores->append(toma(i, CampoDevuelto));
        } else {
            const int fila = FilaSeleccionada();
            // With no row selected, Valores stays empty, ValorDevuelto is left alone, and the
            // dialog is still accepted.
            if (fila >= 0) {
                bool tomado = false;
                if (CmpsDevueltos)
                    for (const QString& nombre : *CmpsDevueltos) {
                        Valores->append(toma(fila, nombre));
                        tomado = true;
                    }
                // CampoDevuelto is read last, so ValorDevuelto is its value, or the last extra
                // field when it matches no column.
                if (!vb::Trim(CampoDevuelto).isEmpty()) {
                    toma(fila, CampoDevuelto);
                    tomado = true;
                }
                if (tomado)
                    ValorDevuelto = ultimo;
            }
        }
    }});
    if (sigue)
        QDialog::done(QDialog::Accepted);
}

void Lib_FrmCons3::CmdCancelar_Click()
{
    // Valores and CmpsDevueltos are reset to no value, which CmdAceptar_Click checks for next
    // time.
    ValorDevuelto = QString();
    CmpsDevueltos.reset();
    Valores.reset();
    QDialog::done(QDialog::Rejected);
}

void Lib_FrmCons3::closeEvent(QCloseEvent* ev)
{
    // The close box leaves without accepting or cancelling.
    ev->accept();
    // Unlike Cancelar, the close box keeps whatever ValorDevuelto and Valores held.
    QDialog::done(QDialog::Rejected);
}

void Lib_FrmCons3::showEvent(QShowEvent* ev)
{
    QDialog::showEvent(ev);
    // The operator starts typing in the first search box.
    if (QComboBox* c = CmbSearch(0); c && c->isVisible())
        c->setFocus();
}

void Lib_FrmCons3::CmdTodos_Click()
{
    // Inverts each row's tick, rather than ticking all rows.
    for (int i = 0; i < mModelo->Filas(); ++i)
        mModelo->setMarcada(i, !mModelo->FilaEn(i).marcada);
}

int Lib_FrmCons3::MuestraModal()
{
    // Loads only when not loaded; Form_Unload clears the flag so the next show reads fresh data.
    if (!mCargado)
        Carga();
    // When the read was left at a lock, the dialog is never shown and the result is 0.
    if (mLecturaDejada)
        return 0;
    return Operador::actual().MuestraModal(*this);
}

void Lib_FrmCons3::Form_Unload()
{
    UsarUDBC = false;
    try {
        // A failed save becomes error 75 and is shown in a critical box, and the unload still
        // clears the rows and the loaded flag.
        if (GrabarCfg) {
            QString error;
            if (!AnchosColumnas::Graba(AnchosColumnas::Ruta(), mTablaConsulta, AnchosTwips(), &error))
                throw ErrVB(75, error, QStringLiteral("GrabaAnchosColumnas"));
        }
    } catch (const ErrVB& e) {
        Operador::actual().MsgBox(e.Description, vb::vbCritical, QStringLiteral("Aviso al Operador"));
    }
    mModelo->Limpia();
    mCargado = false;
}

// ---------------------------------------------------------------- article actions
bool Lib_FrmCons3::ReportaFaltante()
{
    // Only article lists take F12; false lets the key go on to its normal handling.
    if (!mEsArticulo)
        return false;
    const int fila = FilaSeleccionada();
    if (fila < 0)
        return true;  // an empty list: nothing to report
    // Code and description are found by caption, so a list without these captions reports empty
    // texts.
    const QString codigo = ValorDeColumna(fila, QStringLiteral("idarticulo"));
    const QString descripcion = ValorDeColumna(fila, QStringLiteral("Descripcion"));
    const int r = Operador::actual().MsgBox(QStringLiteral("Desea informar el articulo ") + vb::Trim(codigo)
                                                + QLatin1Char(' ') + vb::Trim(descripcion)
                                                + QStringLiteral("\r\ncomo un faltante de stock?"),
                                            vb::vbYesNo | vb::vbQuestion, QStringLiteral("Atención!"));
    if (r != vb::vbYes)
        return true;
    DB_Dll& db = ModGlobal::gDB();
    // The time travels as text that CONVERT style 120 reads. The code is padded to 25 by
    // RellenaCodigo, and each value is quoted by SQLValue.
    const QString ahora = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString sql = QStringLiteral("INSERT INTO V_MV_FALTANTES (FechaHora, IdArticulo, Descripcion, Usuario) VALUES "
                                 "(CONVERT(DATETIME, '%1', 120), %2, %3, %4)")
                      .arg(ahora, DB_Dll::SQLValue(Utilidades::RellenaCodigo(codigo, 25), QStringLiteral("'")),
                           DB_Dll::SQLValue(vb::Trim(descripcion), QStringLiteral("'")),
                           DB_Dll::SQLValue(db.gUsuario, QStringLiteral("'")));
    long long n = 0;
    // The key counts as used whether or not the insert succeeds.
    db.EjecutaConsultaSQL(sql, n);
    return true;
}

void Lib_FrmCons3::CmdNuevo_Click()
{
    try {
        QString programa, parametro;
        // The maintenance program and its parameter follow from the listed table. Any exception is
        // swallowed, so the button never disturbs the dialog.
        ReglasConsulta::ProgramaMantenimiento(mTablaConsulta, programa, parametro);
        long long pid = 0;
        ModGlobal::MenuExes(programa, parametro, pid);
    } catch (...) {
    }
}

bool Lib_FrmCons3::ListaTecla(int KeyCode, int Shift, const QString& texto)
{
    if (KeyCode == 32 && CheckBoxes)
        return false;  // the list ticks the row itself
    if (KeyCode == 13) {
        CmdAceptar_Click();
        return true;
    }
    // Quantity keys only apply with UsaCantidades. Key 45 with Shift 1 asks for an amount, key 45
    // without Shift adds, and key 46 without Shift subtracts.
    const bool teclaCantidad = UsaCantidades && ((KeyCode == 45 && (Shift == 1 || Shift == 0)) || (KeyCode == 46 && Shift == 0));
    if (teclaCantidad) {
        PasoConReintento r(
            [](const ErrVB& e) { return ModGlobal::ManejoError(e, QVariant(), QStringLiteral("ListView1_KeyDown")); });
        r.Ejecuta({[&] {
            // Needs a column captioned "**Cantidad**" and a selected row; without either, error 91
            // goes to the handler and nothing changes.
            const int k = IndiceColumna(QStringLiteral("**Cantidad**"));
            const int fila = FilaSeleccionada();
            if (k <= 0 || fila < 0)
                throw ErrVB(91, QStringLiteral("La lista no tiene columna de cantidad o fila elegida"),
                            QStringLiteral("ListView1_KeyDown"));
            const QString celda = mModelo->Texto(fila, k - 1);
            if (KeyCode == 45 && Shift == 1) {
                bool marcar = false;
                const QString r2 = Operador::actual().InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                                                               QStringLiteral("Carga de Datos"), celda);
                // ReglasConsulta::CantidadIngresada decides both the cell text and whether the row
                // is ticked.
                mModelo->setTexto(fila, k - 1, ReglasConsulta::CantidadIngresada(r2, marcar));
                mModelo->setMarcada(fila, marcar);
            } else if (KeyCode == 45) {
                mModelo->setTexto(fila, k - 1, ReglasConsulta::CantidadMas(celda));
                mModelo->setMarcada(fila, true);
            } else {
                bool desmarcar = false;
                mModelo->setTexto(fila, k - 1, ReglasConsulta::CantidadMenos(celda, desmarcar));
                if (desmarcar)
                    mModelo->setMarcada(fila, false);
            }
        }});
        return true;
    }
    // Other keys go to the search box that last had the focus, which eventFilter records on
    // FocusIn.
    QComboBox* caja = CmbSearch(mIndiceBusqueda);
    if (!caja)
        return false;
    // Key 8 drops the box's last character, and the edit runs a new local search.
    if (KeyCode == 8) {
        QString t = caja->currentText();
        t.chop(1);
        caja->setFocus();
        caja->setEditText(t);
        return true;
    }
    // Codes outside these ranges go to the list. When the event has no printable text, 96 to 105
    // give digits, so 99 gives '3', and other codes are taken as the character itself.
    const bool imprimible = (KeyCode >= 47 && KeyCode <= 93) || (KeyCode >= 96 && KeyCode <= 105) || KeyCode == 32;
    if (!imprimible)
        return false;
    QString c = texto;
    if (c.isEmpty() || !c.at(0).isPrint())
        c = KeyCode >= 96 ? QString(QChar('0' + KeyCode - 96)) : QString(QChar(KeyCode));
    caja->setFocus();
    // Appending fires editTextChanged, so the list jumps to the first match as the operator types.
    caja->setEditText(caja->currentText() + c);
    return true;
}

// ---------------------------------------------------------------- keys
// A key of the search boxes or the list: whether it was used; nothing when it is not theirs.
std::optional<bool> Lib_FrmCons3::Tecla(QObject* obj, const QKeyEvent& k)
{
    // Key preview: F12 reaches the dialog whatever control has the focus.
    if (k.key() == Qt::Key_F12 && ReportaFaltante())
        return true;
    // The list's keys all go to ListaTecla. Objects that are neither the list nor a box get no
    // value, so the filter passes them on.
    if (obj == mLista)
        return ListaTecla(TeclaVB::KeyCode(k), TeclaVB::Shift(k.modifiers()), k.text());
    for (int i = 0; i < mCmbSearch.size(); ++i) {
        if (obj != mCmbSearch[i] && obj != mCmbSearch[i]->lineEdit())
            continue;
        switch (k.key()) {
        // F5 replaces the list with a server search on this box's column.
        case Qt::Key_F5:
            BusquedaServidor(i);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            mLista->setFocus();
            // The list arrives with a chosen row, so Enter right after accepts what the operator sees.
            if (FilaSeleccionada() < 0 && mModelo->Filas() > 0)
                SeleccionaFila(mLista->currentIndex().isValid() ? mLista->currentIndex().row() : 0);
            return true;
        default:
            return false;
        }
    }
    return std::nullopt;
}

void Lib_FrmCons3::keyPressEvent(QKeyEvent* ev)
{
    bool usada = false;
    // A key is an event of its own: its reads and its writes end at the door, never in Qt's loop.
    if (Despacho::Evento([&] { usada = ev->key() == Qt::Key_F12 && ReportaFaltante(); }, this)
        != Despacho::Fin::Completo)
        usada = true;
    if (usada) {
        ev->accept();
        return;
    }
    QDialog::keyPressEvent(ev);
}

bool Lib_FrmCons3::eventFilter(QObject* obj, QEvent* ev)
{
    if (ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        std::optional<bool> usada;
        // If Tecla's event doesn't complete, the key is swallowed so it doesn't reach the widget
        // half handled.
        if (Despacho::Evento([&] { usada = Tecla(obj, *k); }, this) != Despacho::Fin::Completo)
            return true;
        if (usada)
            return *usada;
    } else if (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut) {
        for (int i = 0; i < mCmbSearch.size(); ++i) {
            if (obj != mCmbSearch[i] && obj != mCmbSearch[i]->lineEdit())
                continue;
            // Focus marks the current box for typing from the list and paints it cyan; losing
            // focus paints it white.
            if (ev->type() == QEvent::FocusIn) {
                mIndiceBusqueda = i;
                FondoCaja(mCmbSearch[i], "#00FFFF");
            } else {
                FondoCaja(mCmbSearch[i], "#FFFFFF");
            }
        }
    }
    return QDialog::eventFilter(obj, ev);
}
