#pragma once
// "Posiciones": spreads a line's quantity over the depot's storage positions
// (and the lots at each). Rules in ReglasLoteyPosicion; no function key
// accepts it, Cancelar takes Esc.
#include "dialogs/ReglasLoteyPosicion.h"
#include "engine/DialogoLoteyPosicion.h"

#include <QDialog>
#include <memory>

class CajaTexto;
class EditorGrillaDialogo;
class MSFlexGrid;
class MSFlexGridVista;
class QLabel;
class QPushButton;
class QToolBar;

class FrmLoteyPosicion : public QDialog, public DialogoLoteyPosicion {
    Q_OBJECT
public:
    explicit FrmLoteyPosicion(QWidget* parent = nullptr);
    ~FrmLoteyPosicion() override;

    void CargaDatos() override;
    void setLblArticulo(const QString& caption) override;
    QString lblArticulo() const override;
    void Muestra() override;
    void CmdAceptar_Click();
    void CmdCancelar_Click();

    ReglasLoteyPosicion& Reglas() { return *mReglas; }
    EditorGrillaDialogo& Editor() { return *mEditor; }

    MSFlexGrid* MSFlexGrid1 = nullptr;
    MSFlexGridVista* VistaGrilla = nullptr;
    CajaTexto* TxtEdit = nullptr;
    QLabel* lblArticuloEtiqueta = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

private:
    std::unique_ptr<ReglasLoteyPosicion> mReglas;
    EditorGrillaDialogo* mEditor = nullptr;
    bool mCargado = false;
};
