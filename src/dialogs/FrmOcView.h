#pragma once
// The state view of one purchase order: which of its six states apply, the
// receiving reports that took it, and the release of an order held in the
// collector. Inputs suc, Nro and Ltr are set before Form_Load.
#include <QDialog>
#include <QString>

class QCheckBox;
class QListWidget;
class QPushButton;

class FrmOcView : public QDialog {
    Q_OBJECT
public:
    explicit FrmOcView(QWidget* parent = nullptr);

    QString suc;
    QString Nro;
    QString Ltr;

    // Titles the view and reads the order's states and reports.
    void Form_Load();
    void cmdQuitar_Click();
    void cmdAceptar_Click();

    QCheckBox* chkPendiente = nullptr;
    QCheckBox* chkEnColector = nullptr;
    QCheckBox* chkRecepcionada = nullptr;
    QCheckBox* chkAnulada = nullptr;
    QCheckBox* chkCerrada = nullptr;
    QCheckBox* chkVencida = nullptr;
    QListWidget* lstInformes = nullptr;
    QPushButton* cmdQuitar = nullptr;
    QPushButton* cmdAceptar = nullptr;

private:
    QString IdOrden() const { return suc + Nro + Ltr; }
};
