/*
 * The dialog for loading lots and serial numbers. The constructor builds the shared grid window,
 * without a proposal action, and passes the grid and editor to ReglasLotesySeries and
 * EditorGrillaDialogo using the rules' settings. Callers set its fields, call CargaDatos, then
 * Muestra. F2 and the Aceptar button both go through comun::Acepta; Escape and Cancelar close it
 * rejected.
 */
#include "dialogs/FrmCargaLotesySeries.h"
#include "platform/Despacho.h"

#include "dialogs/ComunDialogos.h"
#include "platform/CajaTexto.h"
#include "platform/MSFlexGrid.h"
#include "platform/MSFlexGridVista.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "startup/ModGlobal.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>

FrmCargaLotesySeries::FrmCargaLotesySeries(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCargaLotesySeries"));
    setWindowTitle(QStringLiteral("Numeros de Serie"));
    const comun::VentanaDeGrilla v = comun::ArmaVentanaDeGrilla(this, QStringLiteral("F2 &Aceptar"), false);
    Toolbar1 = v.barra;
    lblArticuloEtiqueta = v.etiqueta;
    MSFlexGrid1 = v.grilla.grilla;
    VistaGrilla = v.grilla.vista;
    TxtEdit = v.grilla.editor;
    CmdAceptar = v.aceptar;
    CmdCancelar = v.cancelar;
    // The last column stretches to fill the view's width.
    VistaGrilla->horizontalHeader()->setStretchLastSection(true);

    mReglas = std::make_unique<ReglasLotesySeries>(*this, *MSFlexGrid1);
    // The editor is a child of the dialog and is deleted with it.
    mEditor = new EditorGrillaDialogo(*MSFlexGrid1, *TxtEdit, mReglas->Ajustes(), this);
    mEditor->Conecta(VistaGrilla);

    // VB key codes: 113 is F2, matching the button's caption, and 27 is Escape.
    comun::Teclas(this, {{113, [this] { CmdAceptar_Click(); }}, {27, [this] { CmdCancelar_Click(); }}});
    Despacho::conecta(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    Despacho::conecta(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    Despacho::conecta(v.llenar, &QAction::triggered, this, [this] { mEditor->Llena(); });
    Despacho::conecta(v.blanquear, &QAction::triggered, this, [this] { mEditor->Blanquea(); });
}

FrmCargaLotesySeries::~FrmCargaLotesySeries() = default;

void FrmCargaLotesySeries::CargaDatos()
{
    // Style, icon and the rules' Carga run only on the first call; later calls only reload the
    // data.
    if (!mCargado) {
        mCargado = true;
        Utilidades::AplicaEstilo(this, false);
        ModGlobal::SetearIconoForm(*this);
        mReglas->Carga();
    }
    mReglas->CargaDatos();
    if (!mReglas->Caption.isEmpty())
        setWindowTitle(mReglas->Caption);
    lblArticuloEtiqueta->setText(mReglas->Etiqueta);
    if (!EsConsultaDeSerieLote && EsSerie)
        MSFlexGrid1->setColWidth(mReglas->ColumnaSerie(), fontMetrics().horizontalAdvance(QString(25, QLatin1Char('X'))) * 15);
    mEditor->AjustaAnchoColumnas(VistaGrilla->fontMetrics());
    // In query mode the serial column (1) or the lot column (0) is hidden by zero width. When a
    // data row exists, the cursor moves to row 1, column 3.
    if (EsConsultaDeSerieLote) {
        if (!EsSerie)
            MSFlexGrid1->setColWidth(1, 0);
        if (!EsLote)
            MSFlexGrid1->setColWidth(0, 0);
        if (MSFlexGrid1->Rows() > 1)
            MSFlexGrid1->MueveA(1, 3);
    }
}

void FrmCargaLotesySeries::setLblArticulo(const QString& caption)
{
    // The base class keeps its copy of the caption, and the label shows it.
    DialogoCargaLotesySeries::setLblArticulo(caption);
    lblArticuloEtiqueta->setText(caption);
}

QString FrmCargaLotesySeries::lblArticulo() const
{
    return lblArticuloEtiqueta->text();
}

void FrmCargaLotesySeries::Muestra()
{
    // Focus goes to the grid before the modal loop, so the first keys reach the grid.
    VistaGrilla->setFocus();
    Operador::actual().MuestraModal(*this);
}

void FrmCargaLotesySeries::CmdAceptar_Click()
{
    comun::Acepta(*this, *mEditor, *mReglas);
}

void FrmCargaLotesySeries::CmdCancelar_Click()
{
    // An open editor is hidden without writing back, so the typed text never reaches the grid.
    if (mEditor->Editando())
        TxtEdit->hide();
    done(QDialog::Rejected);
}
