#include "dialogs/FrmPerecedero.h"
#include "platform/Despacho.h"

#include "platform/CajaTexto.h"
#include "platform/Controles.h"
#include "platform/Operador.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FrmPerecedero::FrmPerecedero(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPerecedero"));
    setWindowTitle(QStringLiteral("Articulo Perecedero"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* disposicion = new QVBoxLayout(this);
    disposicion->addWidget(new QLabel(QStringLiteral("Ingrese la fecha de vencimiento:"), this));
    txtFecha = new CajaTexto(this);
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setTag(QStringLiteral("Fecha"));
    txtFecha->setMaxLength(10);
    disposicion->addWidget(txtFecha);
    auto* botones = new QHBoxLayout;
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdCancelar);
    disposicion->addLayout(botones);
    // A short prompt must not cut its title: at least as wide as the title in bold, as
    // title bars draw it, and the bar's icon and buttons (some window managers draw all three).
    QFont negrita = font();
    negrita.setBold(true);
    setMinimumWidth(QFontMetrics(negrita).horizontalAdvance(windowTitle()) + 150);
    Despacho::conecta(txtFecha, &CajaTexto::KeyPress, this,
            [this](int& KeyAscii) { ModGlobal::gControles().FiltraTecla(txtFecha, KeyAscii); });
    Despacho::conecta(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    Despacho::conecta(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelar_Click(); });
}

void FrmPerecedero::cmdAceptar_Click()
{
    const QString texto = txtFecha->Text();
    if (!vb::IsDate(texto)) {
        Operador::actual().MsgBox(QStringLiteral("Formato de fecha no válido."), vb::vbInformation,
                                  QStringLiteral("Aviso al Usuario"));
        txtFecha->setFocus();
        txtFecha->selectAll();
        return;
    }
    Fecha = vb::CDate(texto).date().toString(QStringLiteral("yyyyMMdd"));
    done(QDialog::Accepted);
}

void FrmPerecedero::cmdCancelar_Click()
{
    Fecha.clear();
    done(QDialog::Rejected);
}

// Esc does nothing here, as in the dispatch dialog: only Cancelar clears the date
// (QDialog would take Esc for a cancel).
void FrmPerecedero::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Escape) {
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}
