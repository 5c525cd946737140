#include "MSFlexGridVista.h"

#include "Accion.h"
#include "AnchoColumnas.h"
#include "EventoTeclaVB.h"
#include "MSFlexGridModelo.h"
#include "TeclaVB.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

// The view's own event: up to date with the grid, posted once per served loop.
QEvent::Type TipoSigue()
{
    static const auto tipo = QEvent::Type(QEvent::registerEventType());
    return tipo;
}

// Texts kept measured per font.
constexpr int kMedidosMaximo = 20000;

// What reads or moves the view's current cell or scroll position: the storekeeper's keys,
// clicks, wheel and focus.
bool LeeLaVista(QEvent::Type tipo)
{
    switch (tipo) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Whether the event acts at a point of what the storekeeper sees (the mouse, the focus a click
// gives): the view follows the grid's current cell without scrolling first, so the click finds the
// row drawn under it. Keys and the focus by keyboard act on the current cell: the view shows it.
bool DondeSeVe(const QEvent* evento)
{
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    case QEvent::FocusIn:
        return static_cast<const QFocusEvent*>(evento)->reason() == Qt::MouseFocusReason;
    default:
        return false;
    }
}

} // namespace

MSFlexGridVista::MSFlexGridVista(QWidget* parent, MSFlexGrid* grilla)
    : QTableView(parent)
    , mGrilla(grilla ? grilla : new MSFlexGrid(this))
{
    // Held before the model hears of a change.
    connect(mGrilla, &MSFlexGrid::celdaCambiada, this, &MSFlexGridVista::espera);
    connect(mGrilla, &MSFlexGrid::filasAgregadas, this, &MSFlexGridVista::espera);
    connect(mGrilla, &MSFlexGrid::estructuraCambiada, this, &MSFlexGridVista::espera);
    connect(mGrilla, &MSFlexGrid::anchoCambiado, this, &MSFlexGridVista::espera);
    connect(mGrilla, &MSFlexGrid::RowColChange, this, &MSFlexGridVista::espera);
    mModelo = new MSFlexGridModelo(mGrilla, this);
    setModel(mModelo);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(mGrilla, &MSFlexGrid::anchoCambiado, this, &MSFlexGridVista::aplicaAncho);
    connect(mGrilla, &MSFlexGrid::estructuraCambiada, this, [this] {
        aplicaMedidas();
        pideSeguir();
    });
    connect(mGrilla, &MSFlexGrid::filasAgregadas, this, [this](int desde, int hasta) {
        if (!mMedidasPendientes && isVisible()) {
            bool crecio = false;
            for (int f = desde; f <= hasta && f < mGrilla->Rows(); ++f)
                for (int c = 0; c < mGrilla->Cols(); ++c)
                    crecio = mideCelda(f, c) || crecio;
            if (crecio)
                ajustaAnchos();
        } else {
            mMedidasPendientes = true;
        }
        pideSeguir();
    });
    connect(mGrilla, &MSFlexGrid::celdaCambiada, this, [this](int fila, int columna) {
        if (mMedidasPendientes || !isVisible()) {
            mMedidasPendientes = true;
            return;
        }
        if (fila < mGrilla->FixedRows() ? mideCabecera(columna) : mideCelda(fila, columna))
            ajustaAnchos();
    });
    connect(mGrilla, &MSFlexGrid::RowColChange, this, &MSFlexGridVista::pideSeguir);
    connect(mGrilla, &MSFlexGrid::topRowCambiado, this, &MSFlexGridVista::sigueTopRow);
    connect(this, &QAbstractItemView::clicked, this, [this] { emit Click(); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { emit DblClick(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
        if (mSincronizando || !mGrilla)
            return;
        const int fila = valor + mGrilla->FixedRows();
        if (fila < mGrilla->Rows()) {
            mSincronizando = true;
            mGrilla->setTopRow(fila);
            mSincronizando = false;
        }
    });
    // The storekeeper's scroll bar moves the view from where it shows the current cell.
    verticalScrollBar()->installEventFilter(this);
    horizontalScrollBar()->installEventFilter(this);
    mGrilla->setProveedorCelda([this](int fila, int columna, int& l, int& t, int& w, int& h) {
        sigueYa();
        return celdaEnTwips(fila, columna, l, t, w, h);
    });
    aplicaMedidas();
    siguePosicion();
}

MSFlexGridVista::~MSFlexGridVista()
{
    if (mGrilla)
        mGrilla->setProveedorCelda({});
}

// A cell's rectangle in twips relative to the control, as it is drawn.
bool MSFlexGridVista::celdaEnTwips(int fila, int columna, int& l, int& t, int& w, int& h) const
{
    if (!mGrilla || columna < 0 || columna >= mGrilla->Cols())
        return false;
    QRect r;
    if (fila < mGrilla->FixedRows()) {
        const QHeaderView* cabecera = horizontalHeader();
        r = QRect(cabecera->sectionViewportPosition(columna), 0, cabecera->sectionSize(columna), cabecera->height());
        r.translate(cabecera->geometry().topLeft());
    } else {
        r = visualRect(mModelo->index(mModelo->filaModelo(fila), columna));
        if (!r.isValid() && !isColumnHidden(columna))
            return false;
        r.translate(viewport()->geometry().topLeft());
    }
    const int k = flex::kTwipsPorPixel;
    l = r.x() * k;
    t = r.y() * k;
    w = r.width() * k;
    h = r.height() * k;
    return true;
}

void MSFlexGridVista::aplicaAncho(int columna)
{
    if (!mGrilla || columna < 0 || columna >= mGrilla->Cols())
        return;
    ajustaAnchos();
}

void MSFlexGridVista::setColumnasAnchas(const std::vector<int>& columnas)
{
    mAnchas = columnas;
    ajustaAnchos();
}

void MSFlexGridVista::ajustaAnchos()
{
    if (!mGrilla)
        return;
    const int n = mGrilla->Cols();
    std::vector<int> disenados(n);
    for (int c = 0; c < n; ++c)
        disenados[c] = mGrilla->ColWidth(c) > 0 ? std::max(1, mGrilla->ColWidth(c) / flex::kTwipsPorPixel) : 0;
    std::vector<int> anchos = disenados;
    // Hidden, the view keeps the designed widths: nothing is read there.
    if (isVisible() && !mMedidasPendientes) {
        mNecesarios.resize(n, 0);
        // Room for a vertical scroll bar is kept, so one appearing never forces a horizontal one.
        const int disponible = width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width();
        anchos = AnchoColumnas::Calcula(disenados, mNecesarios, disponible, mAnchas);
    }
    for (int c = 0; c < n; ++c) {
        const bool oculta = mGrilla->ColWidth(c) == 0;
        setColumnHidden(c, oculta);
        if (!oculta)
            setColumnWidth(c, anchos[c]);
    }
}

void MSFlexGridVista::mideTodo()
{
    if (!mGrilla)
        return;
    mNecesarios.assign(mGrilla->Cols(), 0);
    for (int c = 0; c < mGrilla->Cols(); ++c) {
        if (mGrilla->ColWidth(c) == 0)
            continue;
        mideCabecera(c);
        for (int f = mGrilla->FixedRows(); f < mGrilla->Rows(); ++f)
            mideCelda(f, c);
    }
    mMedidasPendientes = false;
}

bool MSFlexGridVista::mideCabecera(int columna)
{
    if (columna < 0 || columna >= int(mNecesarios.size()) || mGrilla->ColWidth(columna) == 0)
        return false;
    // The header's own measure: its font, margins and every fixed row's line.
    const int necesario = horizontalHeader()->sectionSizeHint(columna) + 1;
    if (necesario <= mNecesarios[columna])
        return false;
    mNecesarios[columna] = necesario;
    return true;
}

bool MSFlexGridVista::mideCelda(int fila, int columna)
{
    if (columna < 0 || columna >= int(mNecesarios.size()) || mGrilla->ColWidth(columna) == 0)
        return false;
    const QString texto = mGrilla->TextMatrix(fila, columna);
    if (texto.isEmpty())
        return false;
    const bool negrita = mGrilla->negrita(fila, columna);
    QHash<QString, int>& medidos = mMedidos[negrita ? 1 : 0];
    int necesario = medidos.value(texto, -1);
    if (necesario < 0) {
        QFont letra = font();
        letra.setBold(negrita);
        necesario = AnchoColumnas::NecesarioCelda(*this, letra, texto);
        // Bounded: a long load of distinct texts measures some of them again.
        if (medidos.size() >= kMedidosMaximo)
            medidos.clear();
        medidos.insert(texto, necesario);
    }
    if (necesario <= mNecesarios[columna])
        return false;
    mNecesarios[columna] = necesario;
    return true;
}

void MSFlexGridVista::aplicaMedidas()
{
    if (!mGrilla)
        return;
    ajustaAnchos();
    if (isVisible()) {
        mideTodo();
        ajustaAnchos();
    } else {
        mMedidasPendientes = true;
    }
    verticalHeader()->setDefaultSectionSize(flex::kAltoFila / flex::kTwipsPorPixel);
    const int fijas = mGrilla->FixedRows();
    for (int f = fijas; f < mGrilla->Rows(); ++f) {
        const int alto = mGrilla->RowHeight(f);
        if (alto != flex::kAltoFila)
            setRowHeight(f - fijas, alto / flex::kTwipsPorPixel);
    }
    int altoCabecera = 0;
    for (int f = 0; f < fijas; ++f)
        altoCabecera += mGrilla->RowHeight(f) / flex::kTwipsPorPixel;
    horizontalHeader()->setVisible(fijas > 0);
    if (fijas > 0)
        horizontalHeader()->setFixedHeight(std::max(altoCabecera, fontMetrics().height() * fijas + 4));
}

// The view's current cell follows the grid's; `dondeEsta`: the view stays where it is drawn.
void MSFlexGridVista::siguePosicion(bool dondeEsta)
{
    if (mSincronizando || !mGrilla)
        return;
    const int fila = mGrilla->Row() - mGrilla->FixedRows();
    if (fila < 0 || mGrilla->Cols() == 0)
        return;
    mSincronizando = true;
    const QModelIndex i = mModelo->index(fila, mGrilla->Col());
    if (i.isValid()) {
        ++mSeguimientos;
        // Rows added since the last layout: the scroll range must know them before it scrolls to one.
        if (isVisible())
            executeDelayedItemsLayout();
        const bool desplaza = hasAutoScroll();
        if (dondeEsta)
            setAutoScroll(false);
        setCurrentIndex(i);
        setAutoScroll(desplaza);
    }
    mSincronizando = false;
}

// A move by code waits for the loop (a load moves the current cell at every cell it colours);
// one made while the view moves the grid (a click) is the view's own already.
void MSFlexGridVista::pideSeguir()
{
    if (mSincronizando)
        return;
    mSeguirPendiente = true;
    ponEvento();
}

// A change by code while an action works: the view neither lays itself out nor paints until that
// stretch of its work ends (a load of 5,000 lines serves the loop 5,000 times).
void MSFlexGridVista::espera()
{
    if (mCongelada || !Accion::Retiene(this, [vista = QPointer<MSFlexGridVista>(this)] {
            if (vista)
                vista->sigueYa();
        }))
        return;
    mCongelada = true;
    setUpdatesEnabled(false);
}

void MSFlexGridVista::ponEvento()
{
    if (mEventoPuesto)
        return;
    mEventoPuesto = true;
    QCoreApplication::postEvent(this, new QEvent(TipoSigue()));
}

void MSFlexGridVista::sigueYa(bool dondeEsta)
{
    const bool congelada = std::exchange(mCongelada, false);
    if (congelada && std::exchange(mDisposicionPendiente, false))
        doItemsLayout();
    if (std::exchange(mSeguirPendiente, false))
        siguePosicion(dondeEsta);
    if (congelada)
        setUpdatesEnabled(true);
}

void MSFlexGridVista::sigueTopRow()
{
    if (mSincronizando || !mGrilla)
        return;
    // The current cell first, as the code moved them: the row asked on top wins. Rows added since
    // the last layout must be in the scroll range before it scrolls to one.
    sigueYa();
    if (isVisible())
        executeDelayedItemsLayout();
    mSincronizando = true;
    verticalScrollBar()->setValue(mGrilla->TopRow() - mGrilla->FixedRows());
    mSincronizando = false;
}

bool MSFlexGridVista::event(QEvent* evento)
{
    if (evento->type() == TipoSigue()) {
        mEventoPuesto = false;
        // Held, it follows when the action lets it go.
        if (!mCongelada)
            sigueYa();
        return true;
    }
    if (LeeLaVista(evento->type()))
        sigueYa(DondeSeVe(evento));
    return QTableView::event(evento);
}

bool MSFlexGridVista::viewportEvent(QEvent* evento)
{
    if (LeeLaVista(evento->type()))
        sigueYa(DondeSeVe(evento));
    return QTableView::viewportEvent(evento);
}

bool MSFlexGridVista::eventFilter(QObject* objeto, QEvent* evento)
{
    if ((objeto == verticalScrollBar() || objeto == horizontalScrollBar()) && LeeLaVista(evento->type()))
        sigueYa(DondeSeVe(evento));
    return QTableView::eventFilter(objeto, evento);
}

void MSFlexGridVista::changeEvent(QEvent* evento)
{
    if (evento->type() == QEvent::FontChange || evento->type() == QEvent::StyleChange) {
        mMedidos[0].clear();
        mMedidos[1].clear();
    }
    QTableView::changeEvent(evento);
}

void MSFlexGridVista::updateGeometries()
{
    if (mCongelada) {
        mDisposicionPendiente = true;
        return;
    }
    ++mDisposiciones;
    QTableView::updateGeometries();
}

void MSFlexGridVista::currentChanged(const QModelIndex& actual, const QModelIndex& anterior)
{
    QTableView::currentChanged(actual, anterior);
    if (mSincronizando || !mGrilla || !actual.isValid())
        return;
    mSincronizando = true;
    // The grid raises LeaveCell while its current cell is still the old one.
    mGrilla->MueveA(mModelo->filaGrilla(actual.row()), actual.column());
    mSincronizando = false;
}

void MSFlexGridVista::informaGeometria()
{
    if (!mGrilla)
        return;
    const int t = flex::kTwipsPorPixel;
    mGrilla->setGeometria(x() * t, y() * t, width() * t, height() * t);
}

void MSFlexGridVista::resizeEvent(QResizeEvent* evento)
{
    QTableView::resizeEvent(evento);
    ajustaAnchos();
    informaGeometria();
}

void MSFlexGridVista::showEvent(QShowEvent* evento)
{
    QTableView::showEvent(evento);
    if (mMedidasPendientes)
        mideTodo();
    ajustaAnchos();
    // Shown with its columns' widths, on the current cell.
    sigueYa();
}

void MSFlexGridVista::moveEvent(QMoveEvent* evento)
{
    QTableView::moveEvent(evento);
    informaGeometria();
}

void MSFlexGridVista::keyPressEvent(QKeyEvent* evento)
{
    EventoTeclaVB tecla(this, evento);
    if (!tecla.LanzaKeyDown([this](int& codigo, int& shift) { emit KeyDown(codigo, shift); }))
        return;
    if (!tecla.LanzaKeyPress([this](int& ascii) { emit KeyPress(ascii); }))
        return;
    if (tecla.KeyAsciiOriginal() != 0) {
        // Characters never reach the table: no keyboard search, no typing.
        evento->accept();
        return;
    }
    // The arrows move from the cell the handlers left current.
    sigueYa();
    QTableView::keyPressEvent(evento);
}

void MSFlexGridVista::mousePressEvent(QMouseEvent* evento)
{
    QTableView::mousePressEvent(evento);
    const QPoint p = evento->position().toPoint();
    emit MouseDown(TeclaVB::Boton(evento->button()), TeclaVB::Shift(evento->modifiers()),
                   p.x() * flex::kTwipsPorPixel, p.y() * flex::kTwipsPorPixel);
}

void MSFlexGridVista::focusInEvent(QFocusEvent* evento)
{
    QTableView::focusInEvent(evento);
    if (!mConFoco) {
        mConFoco = true;
        emit GotFocus();
    }
}

void MSFlexGridVista::focusOutEvent(QFocusEvent* evento)
{
    QTableView::focusOutEvent(evento);
    // A message box or a menu borrowing the focus is not the grid losing it.
    if (evento->reason() == Qt::ActiveWindowFocusReason || evento->reason() == Qt::PopupFocusReason)
        return;
    if (mConFoco) {
        mConFoco = false;
        emit LostFocus();
    }
}
