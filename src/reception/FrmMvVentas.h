#pragma once
// A hidden form the program carries and never opens: two grids and a
// serial-port stand-in whose members do nothing.
#include <QDialog>
#include <QString>

class MSFlexGrid;

class FrmMvVentas : public QDialog {
    Q_OBJECT
public:
    explicit FrmMvVentas(QWidget* parent = nullptr);

    void AgregoRegargo(const QString& cualquierimporte);
    void AnulacionCompleta(const QString& TC, const QString& Sucursal, const QString& Numero, const QString& letra);
    // The serial port's communication event: its CommEvent is read and nothing is done.
    void MSComm1_OnComm();

    MSFlexGrid* MSFlexGrid1 = nullptr;
    MSFlexGrid* MSFlexGrid3 = nullptr;
    int CommEvent = 0;
};
