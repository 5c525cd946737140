#pragma once
// "Articulo Perecedero": a stand-alone prompt for an expiry date. Fecha comes
// back as yyyyMMdd, "" after Cancelar.
#include <QDialog>
#include <QString>

class CajaTexto;
class QKeyEvent;
class QPushButton;

class FrmPerecedero : public QDialog {
    Q_OBJECT
public:
    explicit FrmPerecedero(QWidget* parent = nullptr);

    QString Fecha;

    void cmdAceptar_Click();
    void cmdCancelar_Click();

    CajaTexto* txtFecha = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QPushButton* cmdCancelar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* evento) override;
};
