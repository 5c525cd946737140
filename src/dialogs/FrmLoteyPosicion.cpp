/*
 * Qt window for the ReglasLoteyPosicion rules. It uses the shared grid window, adds a cell editor
 * built from the rules' settings, and passes the three toolbar actions to the rules as 1, 2 and 3.
 * CargaDatos reloads the rules on every call and then takes the caption and label from them.
 * Aceptar goes through comun::Acepta with the editor and the rules.
 */
#include "dialogs/FrmLoteyPosicion.h"
#include "platform/Despacho.h"

#include "dialogs/ComunDialogos.h"
#include "dialogs/EditorGrillaDialogo.h"
#include "platform/CajaTexto.h"
#include "platform/MSFlexGrid.h"
#include "platform/MSFlexGridVista.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "startup/ModGlobal.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

FrmLoteyPosicion::FrmLoteyPosicion(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmLoteyPosicion"));
    setWindowTitle(QStringLiteral("Posiciones"));
    const comun::VentanaDeGrilla v = comun::ArmaVentanaDeGrilla(this, QStringLiteral("&Aceptar"), true);
    Toolbar1 = v.barra;
    lblArticuloEtiqueta = v.etiqueta;
    MSFlexGrid1 = v.grilla.grilla;
    VistaGrilla = v.grilla.vista;
    TxtEdit = v.grilla.editor;
    CmdAceptar = v.aceptar;
    CmdCancelar = v.cancelar;

    // The rules must exist before the editor, because the editor's settings come from Ajustes.
    // Enter on the last row is overridden to move focus to Aceptar instead of accepting.
    mReglas = std::make_unique<ReglasLoteyPosicion>(*this, *MSFlexGrid1);
    AjustesEditorGrilla ajustes = mReglas->Ajustes();
    ajustes.EnterEnUltimaFila = [this] { CmdAceptar->setFocus(); };
    mEditor = new EditorGrillaDialogo(*MSFlexGrid1, *TxtEdit, ajustes, this);
    mEditor->Conecta(VistaGrilla);

    // Cancelar is the window's cancel button: it takes Esc before any control.
    comun::Teclas(this, {{27, [this] { CmdCancelar_Click(); }}});
    Despacho::conecta(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    Despacho::conecta(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    Despacho::conecta(v.llenar, &QAction::triggered, this, [this] { mReglas->Toolbar(1); });
    Despacho::conecta(v.blanquear, &QAction::triggered, this, [this] { mReglas->Toolbar(2); });
    Despacho::conecta(v.proponer, &QAction::triggered, this, [this] { mReglas->Toolbar(3); });
}

FrmLoteyPosicion::~FrmLoteyPosicion() = default;

void FrmLoteyPosicion::CargaDatos()
{
    // Style and icon are applied only on the first load; later calls only reload data.
    if (!mCargado) {
        mCargado = true;
        Utilidades::AplicaEstilo(this, false);
        ModGlobal::SetearIconoForm(*this);
    }
    mReglas->CargaDatos();
    setWindowTitle(mReglas->Caption);
    lblArticuloEtiqueta->setText(mReglas->Etiqueta);
    // Column widths are fitted after the reload, so they match the new contents.
    mEditor->AjustaAnchoColumnas(VistaGrilla->fontMetrics());
}

void FrmLoteyPosicion::setLblArticulo(const QString& caption)
{
    // The base class keeps the caption too, and the label shows it.
    DialogoLoteyPosicion::setLblArticulo(caption);
    lblArticuloEtiqueta->setText(caption);
}

QString FrmLoteyPosicion::lblArticulo() const
{
    return lblArticuloEtiqueta->text();
}

void FrmLoteyPosicion::Muestra()
{
    VistaGrilla->setFocus();
    Operador::actual().MuestraModal(*this);
}

void FrmLoteyPosicion::CmdAceptar_Click()
{
    comun::Acepta(*this, *mEditor, *mReglas);
}

void FrmLoteyPosicion::CmdCancelar_Click()
{
    // The cell editor is hidden before the window closes as Rejected.
    TxtEdit->hide();
    done(QDialog::Rejected);
}
