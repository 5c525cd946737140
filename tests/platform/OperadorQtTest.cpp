#include "platform/OperadorQt.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTreeView>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs accion on the first modal widget that shows up.
void alAparecer(std::function<void(QWidget*)> accion)
{
    auto* sondeo = new QTimer;
    QObject::connect(sondeo, &QTimer::timeout, [sondeo, accion] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            sondeo->stop();
            sondeo->deleteLater();
            accion(modal);
        }
    });
    sondeo->start(10);
}

QAbstractButton* boton(QWidget* caja, const QString& texto)
{
    for (auto* b : caja->findChildren<QAbstractButton*>())
        if (b->text() == texto)
            return b;
    return nullptr;
}

} // namespace

TEST(OperadorQt, MsgBoxConBotonesYRespuestasVB)
{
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
        porDefecto = mb->defaultButton()->text();
        mb->defaultButton()->click();
    });
    EXPECT_EQ(seam.MsgBox("x", vb::vbYesNo + vb::vbDefaultButton2), vb::vbNo);
    EXPECT_EQ(porDefecto, QStringLiteral("&No"));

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
        siguio = caja->isVisible();
        if (siguio)
            boton(caja, QStringLiteral("&Sí"))->click();
    });
    EXPECT_EQ(seam.MsgBox("¿Desea Asignar Posiciones ?", vb::vbYesNo + vb::vbQuestion + vb::vbEscapeNo), vb::vbNo);
    EXPECT_FALSE(siguio);
    alAparecer([&](QWidget* caja) {
        QTest::keyClick(caja, Qt::Key_Escape);
        siguio = caja->isVisible();
        if (siguio)
            boton(caja, QStringLiteral("&Sí"))->click();
    });
    EXPECT_EQ(seam.MsgBox("x", vb::vbYesNo + vb::vbQuestion), vb::vbYes);
    EXPECT_TRUE(siguio);
}

TEST(OperadorQt, InputBoxCanceladoDevuelveVacio)
{
    OperadorQt seam;
    alAparecer([](QWidget* dialogo) { qobject_cast<QDialog*>(dialogo)->reject(); });
    EXPECT_EQ(seam.InputBox("Número", "T", "12"), QString());
    alAparecer([](QWidget* dialogo) {
        auto* d = qobject_cast<QInputDialog*>(dialogo);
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
    detener->click();
    EXPECT_TRUE(seam.ProgresoActualiza("Cargando Información", "Espere Por Favor", "2"));
    seam.ProgresoCierra();
    EXPECT_FALSE(seam.ProgresoActualiza("x", "y", "z"));
    seam.ProgresoMuestra("otra vez");
    EXPECT_FALSE(seam.ProgresoActualiza("x", "y", "z")) << "a new notice starts without a stop request";
    seam.ProgresoCierra();
}

TEST(OperadorQt, MuestraModalEjecutaElDialogo)
{
    OperadorQt seam;
    QDialog dialogo;
    alAparecer([](QWidget* d) { qobject_cast<QDialog*>(d)->accept(); });
    EXPECT_EQ(seam.MuestraModal(dialogo), QDialog::Accepted);
}

// A machine in another language: Qt's own dialogs still read Spanish, with Argentine dates.
TEST(OperadorQt, ElSelectorDeArchivosEnEspanolConFechasArgentinasEnCualquierIdioma)
{
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    ASSERT_TRUE(QDir(carpeta.path()).mkdir(QStringLiteral("Colectora")));
    const QDateTime cuando(QDate(2026, 12, 14), QTime(15, 4));
    {
        QFile f(carpeta.filePath(QStringLiteral("OCCABE.DAT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1536, 'x'));
        f.flush();
        ASSERT_TRUE(f.setFileTime(cuando, QFileDevice::FileModificationTime));
    }
    OperadorQt seam;
    QHash<QString, QStringList> filas;
    alAparecer([&](QWidget* modal) {
        auto* dialogo = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialogo, nullptr);
        auto* vista = dialogo->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(vista, nullptr);
        QAbstractItemModel* modelo = vista->model();
        // The folder is read in the background.
        for (int vuelta = 0; vuelta < 500 && modelo->rowCount(vista->rootIndex()) < 2; ++vuelta)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (int r = 0; r < modelo->rowCount(vista->rootIndex()); ++r) {
            QStringList columnas;
            for (int c = 1; c <= 3; ++c)
                columnas << modelo->index(r, c, vista->rootIndex()).data().toString();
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
    EXPECT_EQ(filas.value(QStringLiteral("OCCABE.DAT")).value(2), QStringLiteral("14/12/2026 15:04"));

    // The calendar names its months and days in Spanish too.
    QString mes;
    alAparecer([&](QWidget* modal) {
        if (auto* calendario = modal->findChild<QCalendarWidget*>())
            mes = calendario->locale().monthName(12);
        qobject_cast<QDialog*>(modal)->reject();
    });
    QDate fecha(2026, 12, 14);
    EXPECT_FALSE(seam.Calendario(fecha));
    EXPECT_EQ(mes, QStringLiteral("diciembre"));
    QLocale::setDefault(antes);
}
