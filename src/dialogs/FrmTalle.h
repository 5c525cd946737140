#pragma once
// "Información de los Talles, Colores, Sexos": the received quantity of a
// line broken down by size, colour and sex. Rules in ReglasTalle; the window
// holds the article's band, the three lists, the quantity box, the grid and
// its cell editor.
// The caller sets the variables of Reglas(), shows it and reads them back.
#include "dialogs/ReglasTalle.h"

#include <QDialog>
#include <memory>

class CajaTexto;
class ComboVB;
class EditorGrillaDialogo;
class MSFlexGrid;
class MSFlexGridVista;
class QLabel;
class QPushButton;

class FrmTalle : public QDialog {
    Q_OBJECT
public:
    explicit FrmTalle(QWidget* parent = nullptr);
    ~FrmTalle() override;

    ReglasTalle& Reglas() { return *mReglas; }

    // The article broken down ("code - description"), shown in the band; the
    // code alone when none is given.
    QString Articulo;
    EditorGrillaDialogo& Editor() { return *mEditor; }

    // Builds everything from the variables (what loading the form does).
    void Form_Load();
    int Muestra();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void txtCantidad_Enter();

    QLabel* lblArticulo = nullptr;
    ComboVB* dpdTalle = nullptr;
    ComboVB* dpdColor = nullptr;
    ComboVB* dpdSexo = nullptr;
    CajaTexto* txtCantidad = nullptr;
    MSFlexGrid* MSFlexGrid1 = nullptr;
    MSFlexGridVista* VistaGrilla = nullptr;
    CajaTexto* txtEdit = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

private:
    void MuestraListas();
    void LeeListas();

    std::unique_ptr<ReglasTalle> mReglas;
    EditorGrillaDialogo* mEditor = nullptr;
};
