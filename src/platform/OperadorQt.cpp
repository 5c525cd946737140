#include "OperadorQt.h"
#include "platform/Despacho.h"

#include "platform/IdiomaQt.h"
#include "platform/ModeloArchivosEspanol.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCalendarWidget>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWindow>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QTreeView>
#include <QMessageBox>
#include <QSpacerItem>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#ifdef VELMORA_CON_XCB
#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace {

// How long the notice waits for the window system to show it before it is drawn anyway.
constexpr int kEsperaExposicionMs = 2000;
// How long an action waits, once its box or dialog closed, for the window manager to take the
// dialog's frame off the screen.
constexpr int kEsperaRetiroMs = 1000;

QWidget* ventanaActiva()
{
    return QApplication::activeWindow();
}

QString tituloOPrograma(const QString& titulo)
{
    // A box without a title shows the program's name, as the suite's boxes do.
    return titulo.isEmpty() ? QCoreApplication::applicationName() : titulo;
}

struct Boton {
    const char* texto;
    int respuesta;
};

std::vector<Boton> botonesDe(int estilo)
{
    switch (estilo & 7) {
    case vb::vbOKCancel: return {{"Aceptar", vb::vbOK}, {"Cancelar", vb::vbCancel}};
    case vb::vbAbortRetryIgnore:
        return {{"&Anular", vb::vbAbort}, {"&Reintentar", vb::vbRetry}, {"&Omitir", vb::vbIgnore}};
    case vb::vbYesNoCancel: return {{"&Sí", vb::vbYes}, {"&No", vb::vbNo}, {"Cancelar", vb::vbCancel}};
    case vb::vbYesNo: return {{"&Sí", vb::vbYes}, {"&No", vb::vbNo}};
    case vb::vbRetryCancel: return {{"&Reintentar", vb::vbRetry}, {"Cancelar", vb::vbCancel}};
    default: return {{"Aceptar", vb::vbOK}};
    }
}

QMessageBox::Icon iconoDe(int estilo)
{
    switch (estilo & 0x70) {
    case vb::vbCritical: return QMessageBox::Critical;
    case vb::vbQuestion: return QMessageBox::Question;
    case vb::vbExclamation: return QMessageBox::Warning;
    case vb::vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Whether the window manager framed a dialog, and gave its window back once the dialog hid (its
// frame left the screen then): X11 tells the dialog's own window of both (a reparent notice).
class MarcoDelDialogo : public QAbstractNativeEventFilter {
public:
    explicit MarcoDelDialogo(const QDialog& dialogo)
        : mDialogo(dialogo)
        , mActivo(QGuiApplication::platformName() == QLatin1String("xcb"))
    {
        if (mActivo)
            QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~MarcoDelDialogo() override
    {
        if (mActivo)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    MarcoDelDialogo(const MarcoDelDialogo&) = delete;
    MarcoDelDialogo& operator=(const MarcoDelDialogo&) = delete;

    bool Enmarcado() const { return mEnmarcado; }
    bool Soltado() const { return mSoltado; }

    bool nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr*) override
    {
#ifdef VELMORA_CON_XCB
        if (tipo != "xcb_generic_event_t")
            return false;
        const auto* evento = static_cast<const xcb_generic_event_t*>(mensaje);
        if ((evento->response_type & 0x7f) != XCB_REPARENT_NOTIFY)
            return false;
        const auto* nota = reinterpret_cast<const xcb_reparent_notify_event_t*>(evento);
        // Its window is known while it shows (once hidden the dialog may have let it go).
        if (mDialogo.isVisible() && mDialogo.internalWinId() != 0)
            mVentana = mDialogo.internalWinId();
        if (mVentana != 0 && nota->window == mVentana)
            (mDialogo.isVisible() ? mEnmarcado : mSoltado) = true;
#else
        Q_UNUSED(tipo);
        Q_UNUSED(mensaje);
#endif
        return false;
    }

private:
    const QDialog& mDialogo;
    const bool mActivo;
    WId mVentana = 0;
    bool mEnmarcado = false;
    bool mSoltado = false;
};

// What the program asked of the window system (a popup's grab let go, a window hidden, a repaint)
// goes to the display now: the loop that would send it waits for the action.
void EnviaAlServidor()
{
#ifdef VELMORA_CON_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
        xcb_flush(x11->connection());
#endif
}

// The action goes on once its box or dialog closed, maybe with a read that holds the loop for a
// second: the dialog leaves the screen first, and what it covered is drawn again. The window
// manager takes its frame off a moment after it hid; a turn of the loop waits for that, serving
// the window system but not the storekeeper's input, which waits in the queue for the action's
// end as it did before (a key typed right after Return is not lost).
void Retira(const QDialog& dialogo, const MarcoDelDialogo& marco, const QRect& marcoDelDialogo)
{
    const Accion::SirveEventos vuelta;
    // A popup it left open (its name box's completion list) goes with it: it would stay on the
    // screen holding the pointer, its arrow over the windows that wait.
    QRegion cubierto(marcoDelDialogo);
    for (int i = 0; i < 8; ++i) {
        QWidget* emergente = QApplication::activePopupWidget();
        if (!emergente)
            break;
        cubierto += emergente->frameGeometry();
        emergente->close();
    }
    const auto sinEntrada = QEventLoop::ExcludeUserInputEvents;
    if (marco.Enmarcado()) {
        QDeadlineTimer plazo(kEsperaRetiroMs);
        QTimer despierta;
        despierta.setSingleShot(true);
        while (!marco.Soltado() && !plazo.hasExpired()) {
            despierta.start(int(std::max<qint64>(1, plazo.remainingTime())));
            QCoreApplication::processEvents(sinEntrada | QEventLoop::WaitForMoreEvents);
        }
    }
    QCoreApplication::processEvents(sinEntrada);
    // Drawn again now, controls and all, whatever the window system asks (a compositor asks for
    // nothing, a window manager may take the frame off later than it gave the window back).
    for (QWidget* ventana : QApplication::topLevelWidgets()) {
        if (ventana == &dialogo || !ventana->isVisible())
            continue;
        const QRegion debajo = cubierto.translated(-ventana->mapToGlobal(QPoint(0, 0))) & ventana->rect();
        if (debajo.isEmpty())
            continue;
        for (QWidget* control : ventana->findChildren<QWidget*>())
            if (control->isVisible() && control->window() == ventana)
                control->update(debajo.translated(-control->mapTo(ventana, QPoint(0, 0))) & control->rect());
        ventana->repaint(debajo);
    }
    EnviaAlServidor();
}

// A box or dialog of the running action, while its modal loop runs: what comes in there is its own,
// and it shows the normal pointer (the door's wait pointer is put back meanwhile); once it closed it
// is off the screen before the action goes on.
int Ejecuta(QDialog& dialogo)
{
    const MarcoDelDialogo marco(dialogo);
    int respuesta;
    {
        const Accion::Dialogo deLaAccion(&dialogo);
        respuesta = dialogo.exec();
    }
    if (Accion::EnCurso())
        Retira(dialogo, marco, dialogo.frameGeometry());
    return respuesta;
}

// Waits for the window system to show `aviso` (its expose, which paints it) and paints it again
// now: the action's next step may hold the loop for seconds (a first read), and a notice asked to
// show but not yet exposed shows empty meanwhile.
void PintaYa(QWidget& aviso)
{
    QDeadlineTimer plazo(kEsperaExposicionMs);
    QTimer despierta;
    despierta.setSingleShot(true);
    while (aviso.isVisible() && !aviso.testAttribute(Qt::WA_Mapped) && !plazo.hasExpired()) {
        despierta.start(int(std::max<qint64>(1, plazo.remainingTime())));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    aviso.repaint();
}

// The frame round the box: a window manager tells it only once the box shows, so the one it put round
// another window of the program stands for it until then.
QMargins MarcoPrevisto(const QWidget& caja)
{
    if (const QWindow* propia = caja.windowHandle(); propia && !propia->frameMargins().isNull())
        return propia->frameMargins();
    for (QWidget* ventana : QApplication::topLevelWidgets())
        if (ventana != &caja && ventana->isVisible() && ventana->windowHandle())
            if (const QMargins marco = ventana->windowHandle()->frameMargins(); !marco.isNull())
                return marco;
    return {};
}

// Qt's box grows with its text past the screen's edge, its buttons out of sight: a text too long for
// the screen scrolls inside the box instead. A box that fits is left as Qt made it.
class CajaMensaje : public QMessageBox {
public:
    CajaMensaje(Icon icono, const QString& titulo, const QString& texto, QWidget* padre)
        : QMessageBox(icono, titulo, texto, QMessageBox::NoButton, padre)
    {
    }

protected:
    bool event(QEvent* evento) override
    {
        // Qt's box would size itself to its layout again, the scrolling area's few lines high.
        if (mDeseado.isValid() && evento->type() == QEvent::LayoutRequest)
            return QDialog::event(evento);
        const bool hecho = QMessageBox::event(evento);
        // Framed by the window manager (it moves the box then): measured again with the frame it got, once
        // (the operator may move it after).
        if (!mMedidaConSuMarco && isVisible()
            && (evento->type() == QEvent::Move || evento->type() == QEvent::WindowActivate))
            CabeEnLaPantalla();
        return hecho;
    }

    void showEvent(QShowEvent* evento) override
    {
        // Sized to its text and placed over its window (the size is fixed then).
        QMessageBox::showEvent(evento);
        CabeEnLaPantalla();
    }

private:
    void CabeEnLaPantalla()
    {
        QScreen* pantalla = QGuiApplication::screenAt(frameGeometry().topLeft());
        if (!pantalla)
            pantalla = screen();
        if (!pantalla)
            return;
        const QRect disponible = pantalla->availableGeometry();
        const QMargins marco = MarcoPrevisto(*this);
        mMedidaConSuMarco = windowHandle() && !windowHandle()->frameMargins().isNull();
        const int anchoBarra = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        const MedidaCaja medida = MideCaja(mDeseado.isValid() ? mDeseado : size(), disponible, marco, anchoBarra);
        if (!medida.desplaza)
            return;
        if (!mDeseado.isValid()) {
            auto* rejilla = qobject_cast<QGridLayout*>(layout());
            auto* etiqueta = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (!rejilla || !etiqueta || etiqueta->parentWidget() != this)
                return;
            mDeseado = size();
            auto* area = new QScrollArea(this);
            area->setObjectName(QStringLiteral("caja_texto_desplazable"));
            area->setFrameShape(QFrame::NoFrame);
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            area->setWidgetResizable(true);
            delete rejilla->replaceWidget(etiqueta, area);
            area->setWidget(etiqueta);
            // The default button keeps the focus it has; Tab reaches the text, whose keys scroll it.
            area->setFocusPolicy(Qt::TabFocus);
            setFixedSize(medida.tamano);
            adjustPosition(parentWidget());
        } else if (size() != medida.tamano) {
            setFixedSize(medida.tamano);
        }
        // Inside the area, frame and all (Qt places it by the frames of the other windows, if any).
        const QSize conMarco = medida.tamano.grownBy(marco);
        QPoint esquina = pos();
        esquina.setX(std::max(disponible.left(), std::min(esquina.x(), disponible.right() + 1 - conMarco.width())));
        esquina.setY(std::max(disponible.top(), std::min(esquina.y(), disponible.bottom() + 1 - conMarco.height())));
        if (esquina != pos())
            move(esquina);
    }

    // The size Qt gave the box for its whole text, once the text scrolls.
    QSize mDeseado;
    bool mMedidaConSuMarco = false;
};

// The labels of Qt's own boxes show their texts as written, never as markup.
void ComoTexto(QWidget& caja)
{
    for (QLabel* etiqueta : caja.findChildren<QLabel*>())
        etiqueta->setTextFormat(Qt::PlainText);
}

} // namespace

MedidaCaja MideCaja(const QSize& deseado, const QRect& disponible, const QMargins& marco, int anchoBarra)
{
    const int anchoMaximo = std::max(0, disponible.width() - marco.left() - marco.right());
    const int altoMaximo = std::max(0, disponible.height() - marco.top() - marco.bottom());
    if (deseado.width() <= anchoMaximo && deseado.height() <= altoMaximo)
        return {deseado, false};
    // A text held narrower than it wanted wraps into more lines: it scrolls as well.
    return {QSize(std::min(deseado.width() + anchoBarra, anchoMaximo), std::min(deseado.height(), altoMaximo)), true};
}

OperadorQt::OperadorQt() = default;

OperadorQt::~OperadorQt()
{
    delete mProgreso.data();
}

int OperadorQt::MsgBox(const QString& mensaje, int estilo, const QString& titulo)
{
    CajaMensaje caja(iconoDe(estilo), tituloOPrograma(titulo), mensaje, ventanaActiva());
    // Names and typed values go into messages: one that looks like markup is shown as written.
    caja.setTextFormat(Qt::PlainText);
    const auto botones = botonesDe(estilo);
    std::vector<std::pair<QAbstractButton*, int>> respuestas;
    QPushButton* escape = nullptr;
    int respuestaEscape = vb::vbCancel;
    for (const Boton& b : botones) {
        // Only a Cancel button (or the lone OK) answers Esc, as on the suite's
        // platform; Yes/No and Abort/Retry/Ignore insist on a choice, unless
        // the question says No answers it.
        const bool cancela = b.respuesta == vb::vbCancel || botones.size() == 1
                             || (b.respuesta == vb::vbNo && (estilo & vb::vbEscapeNo));
        QPushButton* boton = caja.addButton(QString::fromUtf8(b.texto),
                                            cancela ? QMessageBox::RejectRole : QMessageBox::ActionRole);
        if (cancela && !escape) {
            escape = boton;
            respuestaEscape = b.respuesta;
        }
        respuestas.emplace_back(boton, b.respuesta);
    }
    std::size_t porDefecto = 0;
    if (estilo & vb::vbDefaultButton3)
        porDefecto = 2;
    else if (estilo & vb::vbDefaultButton2)
        porDefecto = 1;
    if (porDefecto >= respuestas.size())
        porDefecto = 0;
    caja.setDefaultButton(static_cast<QPushButton*>(respuestas[porDefecto].first));
    if (escape)
        caja.setEscapeButton(escape);
    // A short message must not leave the title cut in a narrow box: the box is
    // at least as wide as its title (in bold, as title bars draw it) and the bar's buttons.
    if (auto* rejilla = qobject_cast<QGridLayout*>(caja.layout())) {
        QFont negrita = caja.font();
        negrita.setBold(true);
        const int ancho = QFontMetrics(negrita).horizontalAdvance(caja.windowTitle()) + 100;
        rejilla->addItem(new QSpacerItem(ancho, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), rejilla->rowCount(), 0,
                         1, rejilla->columnCount());
    }
    Ejecuta(caja);
    QAbstractButton* pulsado = caja.clickedButton();
    for (const auto& [boton, respuesta] : respuestas)
        if (boton == pulsado)
            return respuesta;
    // Closed without a button: the Esc answer when there is one.
    return escape ? respuestaEscape : respuestas[porDefecto].second;
}

QString OperadorQt::InputBox(const QString& mensaje, const QString& titulo, const QString& porDefecto)
{
    QInputDialog dialogo(ventanaActiva());
    dialogo.setWindowTitle(tituloOPrograma(titulo));
    dialogo.setInputMode(QInputDialog::TextInput);
    dialogo.setLabelText(mensaje);
    dialogo.setTextValue(porDefecto);
    ComoTexto(dialogo);
    return Ejecuta(dialogo) == QDialog::Accepted ? dialogo.textValue() : QString();
}

namespace {
// Qt's own file picker, its detail columns (size, kind, date) as wide as what they show.
QString EligeArchivo(QWidget* padre, const QString& titulo, const QString& carpeta, const QString& filtro,
                     QFileDialog::AcceptMode modo)
{
    QFileDialog dialogo(padre, titulo, carpeta, filtro);
    // Qt's own picker, whatever desktop the machine has: its texts and dates are Spanish and Argentine.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    IdiomaQt::Aplica(dialogo);
    dialogo.setProxyModel(new ModeloArchivosEspanol(&dialogo));
    dialogo.setAcceptMode(modo);
    dialogo.setFileMode(modo == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (auto* detalle = dialogo.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* cabecera = detalle->header();
        cabecera->setStretchLastSection(false);
        cabecera->setSectionResizeMode(QHeaderView::ResizeToContents);
        cabecera->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (Ejecuta(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return QString();
    return dialogo.selectedFiles().constFirst();
}
} // namespace

QString OperadorQt::ArchivoAbrir(const QString& titulo, const QString& carpeta, const QString& filtro)
{
    return EligeArchivo(ventanaActiva(), titulo, carpeta, filtro, QFileDialog::AcceptOpen);
}

QString OperadorQt::ArchivoGuardar(const QString& titulo, const QString& carpeta, const QString& filtro)
{
    return EligeArchivo(ventanaActiva(), titulo, carpeta, filtro, QFileDialog::AcceptSave);
}

bool OperadorQt::Calendario(QDate& fecha)
{
    QDialog dialogo(ventanaActiva());
    IdiomaQt::Aplica(dialogo);
    dialogo.setObjectName(QStringLiteral("Calendario"));
    dialogo.setWindowTitle(QStringLiteral("Calendario"));
    auto* calendario = new QCalendarWidget(&dialogo);
    calendario->setGridVisible(true);
    if (fecha.isValid())
        calendario->setSelectedDate(fecha);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    auto* disposicion = new QVBoxLayout(&dialogo);
    disposicion->addWidget(calendario);
    disposicion->addWidget(botones);
    QObject::connect(botones, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    QObject::connect(calendario, &QCalendarWidget::activated, &dialogo, &QDialog::accept);
    if (Ejecuta(dialogo) != QDialog::Accepted)
        return false;
    fecha = calendario->selectedDate();
    return true;
}

bool OperadorQt::Impresora(QPrinter& impresora)
{
    QPrintDialog dialogo(&impresora, ventanaActiva());
    IdiomaQt::Aplica(dialogo);
    return Ejecuta(dialogo) == QDialog::Accepted;
}

void OperadorQt::ProgresoMuestra(const QString& texto)
{
    if (!mProgreso) {
        mProgreso = new QProgressDialog(ventanaActiva());
        IdiomaQt::Aplica(*mProgreso);
        mProgreso->setWindowModality(Qt::NonModal);
        mProgreso->setAutoClose(false);
        mProgreso->setAutoReset(false);
        mProgreso->setMinimumDuration(0);
        mProgreso->setRange(0, 0);
        mProgreso->setCancelButtonText(QStringLiteral("Detener"));
        mProgreso->setMinimumWidth(360);
        ComoTexto(*mProgreso);
    }
    mProgreso->reset();
    mProgreso->setRange(0, 0);
    mProgreso->setWindowTitle(texto);
    mProgreso->setLabelText(texto);
    mProgreso->show();
    const Accion::SirveEventos sirve;
    QCoreApplication::processEvents();
    // Drawn with its text, bar and "Detener" before the action goes on to its first read.
    if (mProgreso)
        PintaYa(*mProgreso);
}

bool OperadorQt::ProgresoActualiza(const QString& titulo, const QString& linea, const QString& contador)
{
    if (!mProgreso)
        return false;
    QStringList lineas;
    for (const QString& t : {titulo, linea, contador})
        if (!t.isEmpty())
            lineas << t;
    mProgreso->setLabelText(lineas.join(QLatin1Char('\n')));
    // The press of "Detener" arrives through the event loop.
    {
        const Accion::SirveEventos sirve;
        QCoreApplication::processEvents();
    }
    return mProgreso && mProgreso->wasCanceled();
}

void OperadorQt::ProgresoCierra()
{
    if (mProgreso) {
        mProgreso->hide();
        mProgreso->deleteLater();
        mProgreso = nullptr;
    }
}

void OperadorQt::ProcesaEventos()
{
    const Accion::SirveEventos sirve;
    QCoreApplication::processEvents();
}

int OperadorQt::MuestraModal(QDialog& dialogo)
{
    const bool antes = LecturasDeAccion::Fallo().has_value();
    const int r = Ejecuta(dialogo);
    Despacho::TrasModal(antes);
    return r;
}
