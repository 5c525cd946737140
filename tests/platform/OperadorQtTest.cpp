/*
 * Drives the real Qt operator, which opens actual message boxes, input dialogs, progress notices,
 * file pickers and calendars. Before each blocking call a test arms alAparecer; its timer fires
 * inside the modal loop, finds the modal widget and clicks or types as an operator would. The
 * checks cover the buttons each VB style shows and the VB answer each returns, the default and Esc
 * buttons, plain-text display of markup-like text, boxes kept within the screen's available area
 * with a scrolling text, the pure sizing rule MideCaja, and Spanish labels under an English
 * default locale. The order matters: alAparecer must be armed before the call that blocks.
 */
#include "platform/OperadorQt.h"

#include "platform/ErrVB.h"
#include "platform/Utilidades.h"
#include "startup/ModGlobal.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTreeView>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs accion on the first modal widget that shows up.
void alAparecer(std::function<void(QWidget*)> accion)
{
    // The timer has no parent and deletes itself with deleteLater once it has found a modal
    // widget.
    auto* sondeo = new QTimer;
    // The slot runs inside the modal widget's own event loop, which is why arming it before the
    // blocking call works.
    QObject::connect(sondeo, &QTimer::timeout, [sondeo, accion] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before accion runs, so accion runs only once even if it takes a while to
            // close the box.
            sondeo->stop();
            sondeo->deleteLater();
            accion(modal);
        }
    });
    // Polls activeModalWidget every 10 ms.
    sondeo->start(10);
}

// Matches the exact button text, the "&" accelerator mark included; gives null when no button
// matches.
QAbstractButton* boton(QWidget* caja, const QString& texto)
{
    for (auto* b : caja->findChildren<QAbstractButton*>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

// A message that looks like markup, with a line break as the suite writes it.
const QString kComoHtml = QStringLiteral("<b>Taladro</b> <u>500</u> W\r\n\"<b>A</b>|B\" & <i>x</i>");

// The label shows the text as written: each line, unwrapped, as wide as its
// own characters (markup would join the lines and drop the tags).
void MuestraTalCual(QLabel* etiqueta, const QString& texto)
{
    ASSERT_NE(etiqueta, nullptr);
    // Removing "\r" makes "\r\n" a single break, so kComoHtml counts as two lines.
    const QStringList lineas = QString(texto).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    const QFontMetrics letra = etiqueta->fontMetrics();
    int ancho = 0;
    for (const QString& l : lineas)
        ancho = std::max(ancho, letra.horizontalAdvance(l));
    // A long message wraps in its box; its lines are counted unwrapped.
    const bool ajusta = etiqueta->wordWrap();
    // Wrapping is switched off only to measure the unwrapped sizeHint, then restored so the box
    // keeps its own layout.
    etiqueta->setWordWrap(false);
    const QSize tamano = etiqueta->sizeHint();
    etiqueta->setWordWrap(ajusta);
    // At least one line spacing per line and less than one more, so the lines neither merged nor
    // split, and a "\r\n" did not count as two breaks.
    EXPECT_GE(tamano.height(), int(lineas.size()) * letra.lineSpacing()) << texto.toStdString();
    // As wide as the widest raw line, tags included, which rendered markup would not be.
    EXPECT_GE(tamano.width(), ancho) << texto.toStdString();
    EXPECT_LT(tamano.height(), (int(lineas.size()) + 1) * letra.lineSpacing()) << "one break, one line";
}

} // namespace

TEST(OperadorQt, MsgBoxConBotonesYRespuestasVB)
{
    // The button text, with its accelerator mark, that the box must show, and the VB answer that
    // clicking it gives.
    struct Caso { int estilo; const char* boton; int respuesta; };
    const Caso casos[] = {
        {vb::vbYesNo + vb::vbQuestion, "&No", vb::vbNo},
        {vb::vbYesNoCancel, "&Sí", vb::vbYes},
        {vb::vbAbortRetryIgnore, "&Reintentar", vb::vbRetry},
        {vb::vbOKCancel, "Cancelar", vb::vbCancel},
        {vb::vbOKOnly + vb::vbCritical, "Aceptar", vb::vbOK},
    };
    OperadorQt seam;
    for (const Caso& c : casos) {
        // The buttons are collected before the click, so the presence check below does not depend
        // on the answer.
        QStringList botones;
        alAparecer([&](QWidget* caja) {
            for (auto* b : caja->findChildren<QPushButton*>())
                botones << b->text();
            if (auto* b = boton(caja, QString::fromUtf8(c.boton)))
                b->click();
        });
        EXPECT_EQ(seam.MsgBox("texto", c.estilo, "Aviso al Operador"), c.respuesta) << c.estilo;
        EXPECT_TRUE(botones.contains(QString::fromUtf8(c.boton)));
    }
}

TEST(OperadorQt, MsgBoxBotonPorDefectoYEsc)
{
    OperadorQt seam;
    QString porDefecto;
    alAparecer([&](QWidget* caja) {
        auto* mb = qobject_cast<QMessageBox*>(caja);
        // vbDefaultButton2 makes the second button, No, the default.
        porDefecto = mb->defaultButton()->text();
        mb->defaultButton()->click();
    });
    EXPECT_EQ(seam.MsgBox("x", vb::vbYesNo + vb::vbDefaultButton2), vb::vbNo);
    EXPECT_EQ(porDefecto, QStringLiteral("&No"));

    // On a Yes/No/Cancel box Esc is the Cancel button.
    alAparecer([](QWidget* caja) { qobject_cast<QMessageBox*>(caja)->escapeButton()->click(); });
    EXPECT_EQ(seam.MsgBox("x", vb::vbYesNoCancel), vb::vbCancel);
}

// Esc on a Yes/No question answers No only when the question says so; any
// other Yes/No question insists on a choice.
TEST(OperadorQt, EscRespondeNoSoloDondeLaPreguntaLoDice)
{
    OperadorQt seam;
    bool siguio = false;
    alAparecer([&](QWidget* caja) {
        QTest::keyClick(caja, Qt::Key_Escape);
        // Visibility right after Esc tells whether the key closed the box.
        siguio = caja->isVisible();
        // If Esc did not close it, Sí is clicked so the modal loop ends.
        if (siguio)
            boton(caja, QStringLiteral("&Sí"))->click();
    });
    // vbEscapeNo lets Esc answer vbNo.
    EXPECT_EQ(seam.MsgBox("¿Desea Asignar Posiciones ?", vb::vbYesNo + vb::vbQuestion + vb::vbEscapeNo), vb::vbNo);
    EXPECT_FALSE(siguio);
    alAparecer([&](QWidget* caja) {
        QTest::keyClick(caja, Qt::Key_Escape);
        siguio = caja->isVisible();
        if (siguio)
            boton(caja, QStringLiteral("&Sí"))->click();
    });
    // Without vbEscapeNo, Esc is ignored and the answer comes from the Sí click.
    EXPECT_EQ(seam.MsgBox("x", vb::vbYesNo + vb::vbQuestion), vb::vbYes);
    EXPECT_TRUE(siguio);
}

// A box takes the size it wants while that fits the screen's available area with its frame; else it is
// capped to the area and its text scrolls, the bar beside it.
TEST(OperadorQt, LaCajaSeMideContraElAreaDisponible)
{
    // Available area 1366 by 728; the frame adds 2 to the width and 30 to the height.
    const QRect panel(0, 0, 1366, 728);  // 1366x768 with a 40-pixel panel below
    const QRect segunda(1366, 0, 1024, 768);
    const QMargins marco(1, 29, 1, 1);
    struct Caso {
        QRect disponible;
        QMargins marco;
        QSize deseado;
        QSize tamano;
        bool desplaza;
        const char* que;
    };
    // For 500x699: 699 plus 30 is 729, over 728, so the height is capped to 698, the text scrolls
    // and the width grows by 15 to 515. For 1364x698 the frame brings it to exactly 1366x728, so
    // it fits without scrolling.
    const Caso casos[] = {
        {panel, marco, {380, 150}, {380, 150}, false, "a short box keeps its size"},
        {panel, marco, {1364, 698}, {1364, 698}, false, "the whole area less the frame"},
        {panel, marco, {500, 699}, {515, 698}, true, "one pixel too tall"},
        {panel, marco, {420, 786}, {435, 698}, true, "fifty orders"},
        {panel, marco, {420, 7900}, {435, 698}, true, "five hundred orders"},
        {panel, QMargins(), {420, 786}, {435, 728}, true, "no frame"},
        {segunda, marco, {1030, 200}, {1022, 200}, true, "wider than the screen"},
        {segunda, marco, {1010, 900}, {1022, 738}, true, "its bar held inside too"},
    };
    for (const Caso& c : casos) {
        // The width grows by the last argument when the text scrolls (420 becomes 435); on the
        // 1024-wide screen, 1030 and also 1010 plus 15 are both capped to 1022, so the bar stays
        // inside the screen.
        const MedidaCaja m = MideCaja(c.deseado, c.disponible, c.marco, 15);
        EXPECT_EQ(m.tamano, c.tamano) << c.que;
        EXPECT_EQ(m.desplaza, c.desplaza) << c.que;
    }
}

namespace {

// A box on its screen: inside the screen's available area with its frame, its icon, title and buttons
// in sight, Sí the default button with the focus, and every line of its text there to be read (in the
// box, or in its scrolling area when the box would not fit the screen).
void CabeEnSuPantalla(QMessageBox* caja, int lineas)
{
    ASSERT_NE(caja, nullptr);
    // The screen is taken from the frame's top-left corner, so the box is measured against the
    // screen it shows on.
    QScreen* pantalla = QGuiApplication::screenAt(caja->frameGeometry().topLeft());
    ASSERT_NE(pantalla, nullptr);
    const QRect disponible = pantalla->availableGeometry();
    const QRect marco = caja->frameGeometry();
    // The whole frame, title bar included, must lie inside the available area.
    EXPECT_TRUE(disponible.contains(marco)) << marco.y() << "+" << marco.height() << " on " << disponible.height();
    EXPECT_EQ(caja->windowTitle(), QStringLiteral("ATENCIÓN"));
    // The object names QMessageBox gives its icon label and its text label.
    auto* icono = caja->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
    ASSERT_NE(icono, nullptr);
    EXPECT_TRUE(icono->isVisible());
    const auto botones = caja->findChildren<QPushButton*>();
    EXPECT_EQ(botones.size(), 2);
    QList<QKeySequence> aceleradores;
    for (QPushButton* b : botones)
        aceleradores << b->shortcut();
    // Alt+S and Alt+N come from the "&Sí" and "&No" labels.
    EXPECT_TRUE(aceleradores.contains(QKeySequence(Qt::ALT | Qt::Key_S)));
    EXPECT_TRUE(aceleradores.contains(QKeySequence(Qt::ALT | Qt::Key_N)));
    for (QPushButton* b : botones) {
        EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
        // Each button's global rectangle must lie within the available area, so the button can be
        // reached.
        EXPECT_TRUE(disponible.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) << b->text().toStdString();
    }
    ASSERT_NE(caja->defaultButton(), nullptr);
    EXPECT_EQ(caja->defaultButton()->text(), QStringLiteral("&Sí"));
    // The focus rests on the default button, so Enter answers Sí.
    EXPECT_EQ(caja->focusWidget(), caja->defaultButton());
    auto* etiqueta = caja->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(etiqueta, nullptr);
    // The expected text height is the number of lines times the line spacing.
    const int altoTexto = lineas * etiqueta->fontMetrics().lineSpacing();
    EXPECT_GE(etiqueta->height(), altoTexto);
    if (!etiqueta->wordWrap())
        EXPECT_GE(etiqueta->width(), etiqueta->sizeHint().width()) << "no line cut short";
    auto* area = caja->findChild<QScrollArea*>();
    // Text under half the screen height must sit directly in the box; between half and a full
    // screen, either layout passes.
    if (altoTexto < disponible.height() / 2) {
        EXPECT_EQ(area, nullptr) << "a box that fits does not scroll";
        EXPECT_EQ(etiqueta->parentWidget(), caja);
    }
    if (altoTexto > disponible.height())
        EXPECT_NE(area, nullptr) << "a box taller than the screen scrolls";
    if (area) {
        EXPECT_EQ(area->widget(), etiqueta);
        EXPECT_LE(etiqueta->width(), area->viewport()->width());
        QScrollBar* barra = area->verticalScrollBar();
        EXPECT_TRUE(barra->isVisible());
        // The bar's maximum equals the label height minus the viewport height, so scrolling to the
        // end reaches the last line.
        EXPECT_EQ(barra->maximum(), etiqueta->height() - area->viewport()->height()) << "the last line is reached";
    }
}

} // namespace

// The question of the orders left short, one order a line: however many, the box fits the screen it
// shows on; Esc (No) and Enter (the default Sí) answer as ever. A short box is left as it was.
TEST(OperadorQt, UnaCajaLargaCabeEnLaPantallaConSusBotonesALaVista)
{
    OperadorQt seam;
    struct Caso {
        int ordenes;
        Qt::Key tecla;
        int respuesta;
    };
    const Caso casos[] = {
        {2, Qt::Key_Escape, vb::vbNo},
        {50, Qt::Key_Escape, vb::vbNo},
        {500, Qt::Key_Return, vb::vbYes},
    };
    for (const Caso& c : casos) {
        QString pregunta = QStringLiteral("Las siguientes Ordenes de Compra quedaron con Pendientes: ");
        for (int i = 0; i < c.ordenes; ++i)
            pregunta += QStringLiteral("\r\n0001%1A").arg(i, 8, 10, QLatin1Char('0'));
        pregunta += QStringLiteral("\r\n¿Desea Finalizarlas?");
        bool respondio = false;
        alAparecer([&](QWidget* modal) {
            auto* caja = qobject_cast<QMessageBox*>(modal);
            // On a desktop the window manager frames it first.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
            // Plus 2 lines: the heading line and the closing question.
            CabeEnSuPantalla(caja, c.ordenes + 2);
            // Esc answers No through vbEscapeNo; Return presses the default Sí.
            QTest::keyClick(modal, c.tecla);
            respondio = !modal->isVisible();
            // If the key did not close the box, the default button is clicked so the loop ends and
            // the failure shows in respondio.
            if (!respondio && caja)
                caja->defaultButton()->click();
        });
        EXPECT_EQ(seam.MsgBox(pregunta, vb::vbYesNo | vb::vbQuestion | vb::vbEscapeNo, QStringLiteral("ATENCIÓN")),
                  c.respuesta)
            << c.ordenes;
        EXPECT_TRUE(respondio) << c.ordenes;
    }
}

// A name from the database or a value typed by the operator reaches every
// box as written: the message box, the input box and the progress notice.
TEST(OperadorQt, LasCajasMuestranElTextoTalCual)
{
    OperadorQt seam;
    for (int estilo : {int(vb::vbCritical), vb::vbYesNo + vb::vbQuestion, vb::vbAbortRetryIgnore + vb::vbCritical}) {
        bool vista = false;
        alAparecer([&](QWidget* caja) {
            vista = true;
            MuestraTalCual(caja->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")), kComoHtml);
            // The first button is clicked only to close the box; the answer is not checked.
            qobject_cast<QMessageBox*>(caja)->buttons().constFirst()->click();
        });
        seam.MsgBox(kComoHtml, estilo, QStringLiteral("Aviso al Operador"));
        EXPECT_TRUE(vista) << estilo;
    }

    alAparecer([&](QWidget* dialogo) {
        const auto etiquetas = dialogo->findChildren<QLabel*>();
        // The input dialog shows one label, the prompt.
        ASSERT_EQ(etiquetas.size(), 1);
        MuestraTalCual(etiquetas.constFirst(), kComoHtml);
        qobject_cast<QDialog*>(dialogo)->reject();
    });
    // Rejecting the input dialog gives an empty string.
    EXPECT_EQ(seam.InputBox(kComoHtml, QStringLiteral("T"), QStringLiteral("1")), QString());

    seam.ProgresoMuestra(kComoHtml);
    QProgressDialog* progreso = nullptr;
    // The progress notice does not block, so it is looked up among the visible top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
            progreso = p;
    ASSERT_NE(progreso, nullptr);
    const auto etiquetas = progreso->findChildren<QLabel*>();
    ASSERT_EQ(etiquetas.size(), 1);
    MuestraTalCual(etiquetas.constFirst(), kComoHtml);
    seam.ProgresoActualiza(QStringLiteral("<b>Importando</b>"), QStringLiteral("<u>OCCABE.DAT</u>"), QStringLiteral("1"));
    // The three update texts show one per line, joined by "\n", as plain text.
    MuestraTalCual(etiquetas.constFirst(), QStringLiteral("<b>Importando</b>\n<u>OCCABE.DAT</u>\n1"));
    seam.ProgresoCierra();
}

// The error boxes of the program (the windows' and the central one, which
// the data class's errors reach) show a description as written.
TEST(OperadorQt, LasCajasDeErrorMuestranLaDescripcionTalCual)
{
    // instala returns the operator it replaces; the real one is put in so ManejoError and
    // MuestraError open actual boxes, and the old one is put back below.
    auto anterior = Operador::instala(std::make_unique<OperadorQt>());
    const QString descripcion = QStringLiteral("No existe <b>V_MA_ARTICULOS</b>\r\n<i>SELECT 1</i>");
    QStringList vistos;
    auto responde = [&] {
        alAparecer([&](QWidget* caja) {
            auto* etiqueta = caja->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            if (etiqueta)
                vistos << etiqueta->text();
            MuestraTalCual(etiqueta, descripcion);
            qobject_cast<QMessageBox*>(caja)->buttons().constFirst()->click();
        });
    };
    // Each responde arms a probe for the next box only.
    responde();
    ModGlobal::ManejoError(ErrVB(5, descripcion, QStringLiteral("Src")), QVariant(), QStringLiteral("Prueba"));
    responde();
    Utilidades::MuestraError(ErrVB(5, descripcion, QStringLiteral("Src")));
    Operador::instala(std::move(anterior));
    ASSERT_EQ(vistos.size(), 2);
    for (const QString& v : vistos)
        EXPECT_TRUE(v.endsWith(descripcion)) << v.toStdString();
}

TEST(OperadorQt, InputBoxCanceladoDevuelveVacio)
{
    OperadorQt seam;
    alAparecer([](QWidget* dialogo) { qobject_cast<QDialog*>(dialogo)->reject(); });
    EXPECT_EQ(seam.InputBox("Número", "T", "12"), QString());
    alAparecer([](QWidget* dialogo) {
        auto* d = qobject_cast<QInputDialog*>(dialogo);
        // The text set before accepting is what InputBox returns.
        d->setTextValue("0005");
        d->accept();
    });
    EXPECT_EQ(seam.InputBox("Número", "T", "12"), QStringLiteral("0005"));
}

TEST(OperadorQt, ProgresoInformaElPedidoDeDetener)
{
    OperadorQt seam;
    seam.ProgresoMuestra("Cargando Información");
    EXPECT_FALSE(seam.ProgresoActualiza("Cargando Información", "Espere Por Favor", "1"));
    QProgressDialog* progreso = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible())
            progreso = p;
    ASSERT_NE(progreso, nullptr);
    auto* detener = boton(progreso, QStringLiteral("Detener"));
    ASSERT_NE(detener, nullptr);
    // The notice's Detener button is the stop request the next update reports.
    detener->click();
    EXPECT_TRUE(seam.ProgresoActualiza("Cargando Información", "Espere Por Favor", "2"));
    seam.ProgresoCierra();
    // Once the notice is closed, an update reports no stop.
    EXPECT_FALSE(seam.ProgresoActualiza("x", "y", "z"));
    seam.ProgresoMuestra("otra vez");
    // Opening a new notice clears the earlier stop request.
    EXPECT_FALSE(seam.ProgresoActualiza("x", "y", "z")) << "a new notice starts without a stop request";
    seam.ProgresoCierra();
}

TEST(OperadorQt, MuestraModalEjecutaElDialogo)
{
    OperadorQt seam;
    QDialog dialogo;
    alAparecer([](QWidget* d) { qobject_cast<QDialog*>(d)->accept(); });
    // The dialog's own result comes back unchanged: accept gives Accepted.
    EXPECT_EQ(seam.MuestraModal(dialogo), QDialog::Accepted);
}

// A machine in another language: Qt's own dialogs still read Spanish, with Argentine dates.
TEST(OperadorQt, ElSelectorDeArchivosEnEspanolConFechasArgentinasEnCualquierIdioma)
{
    // The current default locale, put back at the end.
    const QLocale antes;
    // An English default locale shows that the dialogs do not follow it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    ASSERT_TRUE(QDir(carpeta.path()).mkdir(QStringLiteral("Colectora")));
    const QDateTime cuando(QDate(2026, 12, 14), QTime(15, 4));
    {
        QFile f(carpeta.filePath(QStringLiteral("OCCABE.DAT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 1536 bytes is 1.5 KiB, shown below as "1,50 KiB" with a decimal comma.
        f.write(QByteArray(1536, 'x'));
        f.flush();
        ASSERT_TRUE(f.setFileTime(cuando, QFileDevice::FileModificationTime));
    }
    OperadorQt seam;
    QHash<QString, QStringList> filas;
    alAparecer([&](QWidget* modal) {
        auto* dialogo = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialogo, nullptr);
        // "treeView" is the object name of the detail view in QFileDialog's widget-based dialog.
        auto* vista = dialogo->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(vista, nullptr);
        QAbstractItemModel* modelo = vista->model();
        // The folder is read in the background.
        for (int vuelta = 0; vuelta < 500 && modelo->rowCount(vista->rootIndex()) < 2; ++vuelta)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (int r = 0; r < modelo->rowCount(vista->rootIndex()); ++r) {
            QStringList columnas;
            // Columns 1 to 3 hold the size, the type and the modification time.
            for (int c = 1; c <= 3; ++c)
                columnas << modelo->index(r, c, vista->rootIndex()).data().toString();
            // Rows are keyed by the name in column 0.
            filas.insert(modelo->index(r, 0, vista->rootIndex()).data().toString(), columnas);
        }
        dialogo->reject();
    });
    EXPECT_EQ(seam.ArchivoAbrir(QStringLiteral("ABRIR DESDE ..."), carpeta.filePath(QStringLiteral("OCCABE")),
                                QStringLiteral("*.DAT (*.DAT)")),
              QString());
    ASSERT_EQ(filas.size(), 2) << filas.keys().join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(filas.value(QStringLiteral("Colectora")).value(1), QStringLiteral("Carpeta"));
    EXPECT_EQ(filas.value(QStringLiteral("OCCABE.DAT")).value(0), QStringLiteral("1,50 KiB"));
    EXPECT_EQ(filas.value(QStringLiteral("OCCABE.DAT")).value(1), QStringLiteral("Archivo DAT"));
    // Day first, then month, year and a 24-hour time.
    EXPECT_EQ(filas.value(QStringLiteral("OCCABE.DAT")).value(2), QStringLiteral("14/12/2026 15:04"));

    // The calendar names its months and days in Spanish too.
    QString mes;
    alAparecer([&](QWidget* modal) {
        if (auto* calendario = modal->findChild<QCalendarWidget*>())
            mes = calendario->locale().monthName(12);
        qobject_cast<QDialog*>(modal)->reject();
    });
    QDate fecha(2026, 12, 14);
    // A rejected calendar returns false.
    EXPECT_FALSE(seam.Calendario(fecha));
    EXPECT_EQ(mes, QStringLiteral("diciembre"));
    QLocale::setDefault(antes);
}
