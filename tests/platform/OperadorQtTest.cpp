#include "platform/OperadorQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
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
