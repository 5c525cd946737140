#pragma once
// The lot and serial dialog: the operator types one lot or serial per unit
// (entry mode) or spreads the quantity over the depot's stock (selection
// mode). Rules in ReglasLotesySeries; the window shows the grid, the cell
// editor, the two fill actions and Aceptar (F2) / Cancelar (Esc).
#include "dialogs/EditorGrillaDialogo.h"
#include "dialogs/ReglasLotesySeries.h"
#include "engine/DialogoCargaLotesySeries.h"

#include <QDialog>
#include <memory>

class CajaTexto;
class MSFlexGrid;
class MSFlexGridVista;
class QLabel;
class QPushButton;
class QToolBar;

class FrmCargaLotesySeries : public QDialog, public DialogoCargaLotesySeries {
    Q_OBJECT
public:
    explicit FrmCargaLotesySeries(QWidget* parent = nullptr);
    ~FrmCargaLotesySeries() override;

    void CargaDatos() override;
    void setLblArticulo(const QString& caption) override;
    QString lblArticulo() const override;
    void Muestra() override;
    void CmdAceptar_Click() override;
    void CmdCancelar_Click();

    ReglasLotesySeries& Reglas() { return *mReglas; }
    EditorGrillaDialogo& Editor() { return *mEditor; }

    MSFlexGrid* MSFlexGrid1 = nullptr;
    MSFlexGridVista* VistaGrilla = nullptr;
    CajaTexto* TxtEdit = nullptr;
    QLabel* lblArticuloEtiqueta = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

private:
    std::unique_ptr<ReglasLotesySeries> mReglas;
    EditorGrillaDialogo* mEditor = nullptr;
    bool mCargado = false;
};
