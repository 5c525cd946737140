#include "dialogs/FrmLoteyPosicion.h"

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
#include <QStyle>
#include <QToolBar>

FrmLoteyPosicion::FrmLoteyPosicion(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmLoteyPosicion"));
    setWindowTitle(QStringLiteral("Posiciones"));
    comun::VentanaFija(this, 6675, 4305);

    Toolbar1 = comun::BarraHerramientas(this);
    comun::Coloca(Toolbar1, 0, 0, 6675, 420, 28);
    QAction* llenar = Toolbar1->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QString());
    llenar->setToolTip(QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"));
    QAction* blanquear = Toolbar1->addAction(style()->standardIcon(QStyle::SP_DialogResetButton), QString());
    blanquear->setToolTip(QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada"));
    QAction* proponer = Toolbar1->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QString());
    proponer->setToolTip(QStringLiteral("Proponer Automaticamente"));

    lblArticuloEtiqueta = comun::EtiquetaArticulo(this);
    comun::Coloca(lblArticuloEtiqueta, 0, 480, 6615, 255, 17);

    const comun::Grilla grilla = comun::GrillaConEditor(this, QStringLiteral("TxtEdit"), 0, 750, 6615, 2895);
    MSFlexGrid1 = grilla.grilla;
    VistaGrilla = grilla.vista;
    TxtEdit = grilla.editor;

    CmdAceptar = comun::Boton(this, QStringLiteral("&Aceptar"), QStringLiteral("CmdAceptar"), 1080, 3750, 1695, 255);
    CmdCancelar = comun::Boton(this, QStringLiteral("&Cancelar"), QStringLiteral("CmdCancelar"), 3720, 3750, 1695, 255);

    mReglas = std::make_unique<ReglasLoteyPosicion>(*this, *MSFlexGrid1);
    AjustesEditorGrilla ajustes = mReglas->Ajustes();
    ajustes.EnterEnUltimaFila = [this] { CmdAceptar->setFocus(); };
    mEditor = new EditorGrillaDialogo(*MSFlexGrid1, *TxtEdit, ajustes, this);
    mReglas->setEditor(mEditor);
    mEditor->Conecta(VistaGrilla);

    // Cancelar is the window's cancel button: it takes Esc before any control.
    comun::Teclas(this, {{27, [this] { CmdCancelar_Click(); }}});
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(llenar, &QAction::triggered, this, [this] { mReglas->Toolbar(1); });
    connect(blanquear, &QAction::triggered, this, [this] { mReglas->Toolbar(2); });
    connect(proponer, &QAction::triggered, this, [this] { mReglas->Toolbar(3); });
}

FrmLoteyPosicion::~FrmLoteyPosicion() = default;

void FrmLoteyPosicion::CargaDatos()
{
    if (!mCargado) {
        mCargado = true;
        Utilidades::AplicaEstilo(this, false);
        ModGlobal::SetearIconoForm(*this);
    }
    mReglas->CargaDatos();
    setWindowTitle(mReglas->Caption);
    lblArticuloEtiqueta->setText(mReglas->Etiqueta);
    mEditor->AjustaAnchoColumnas(VistaGrilla->fontMetrics());
}

void FrmLoteyPosicion::setLblArticulo(const QString& caption)
{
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
    TxtEdit->hide();
    done(QDialog::Rejected);
}
