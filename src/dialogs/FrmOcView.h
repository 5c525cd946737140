#pragma once
// "Oc View": the state of one purchase order (six states), the receiving
// reports that took it, and the release of an order held in the collector.
// Inputs suc, Nro and Ltr are set before Form_Load.
#include <QDialog>
#include <QList>
#include <QString>

class ListView;
class QCheckBox;
class QGroupBox;
class QLabel;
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
    void MuestraEstado();
    void cmdColector_Click();
    void cmdAceptar_Click();
    // The state box by its DataField.
    QCheckBox* Estado(const QString& DataField) const;

    QLabel* lblTitulo = nullptr;
    QList<QCheckBox*> chkEstado;
    QCheckBox* chkPendiente = nullptr;
    QCheckBox* chkEnColector = nullptr;
    QCheckBox* chkRecepcionada = nullptr;
    QCheckBox* chkAnulada = nullptr;
    QCheckBox* chkCerrada = nullptr;
    QCheckBox* chkVencida = nullptr;
    ListView* LvwIRs = nullptr;
    QGroupBox* FrmColector = nullptr;
    QPushButton* cmdColector = nullptr;
    QPushButton* cmdAceptar = nullptr;
    QLabel* lblEstado = nullptr;

private:
    QString IdOrden() const { return suc + Nro + Ltr; }
    // One state test: true when the statement returns a row; a read that failed raises.
    bool HayFila(const QString& sql);
};
