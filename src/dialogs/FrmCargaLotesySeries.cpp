#include "dialogs/FrmCargaLotesySeries.h"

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
#include <QStyle>
#include <QToolBar>

FrmCargaLotesySeries::FrmCargaLotesySeries(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCargaLotesySeries"));
    setWindowTitle(QStringLiteral("Numeros de Serie"));
    comun::VentanaFija(this, 6675, 4305);

    Toolbar1 = comun::BarraHerramientas(this);
    comun::Coloca(Toolbar1, 0, 0, 6675, 420, 28);
    QAction* llenar = Toolbar1->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QString());
    llenar->setToolTip(QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"));
    QAction* blanquear = Toolbar1->addAction(style()->standardIcon(QStyle::SP_DialogResetButton), QString());
    blanquear->setToolTip(QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada"));

    lblArticuloEtiqueta = comun::EtiquetaArticulo(this);
    comun::Coloca(lblArticuloEtiqueta, 0, 480, 6615, 255, 17);

    const comun::Grilla grilla = comun::GrillaConEditor(this, QStringLiteral("TxtEdit"), 0, 750, 6615, 2895);
    MSFlexGrid1 = grilla.grilla;
    VistaGrilla = grilla.vista;
    TxtEdit = grilla.editor;
    VistaGrilla->horizontalHeader()->setStretchLastSection(true);

    CmdAceptar = comun::Boton(this, QStringLiteral("F2 &Aceptar"), QStringLiteral("CmdAceptar"), 1080, 3750, 1695, 255);
    CmdCancelar = comun::Boton(this, QStringLiteral("&Cancelar"), QStringLiteral("CmdCancelar"), 3720, 3750, 1695, 255);

    mReglas = std::make_unique<ReglasLotesySeries>(*this, *MSFlexGrid1);
    mEditor = new EditorGrillaDialogo(*MSFlexGrid1, *TxtEdit, mReglas->Ajustes(), this);
    mReglas->setEditor(mEditor);
    mEditor->Conecta(VistaGrilla);

    comun::Teclas(this, {{113, [this] { CmdAceptar_Click(); }}, {27, [this] { CmdCancelar_Click(); }}});
    connect(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    connect(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
    connect(llenar, &QAction::triggered, this, [this] { mEditor->Llena(); });
    connect(blanquear, &QAction::triggered, this, [this] { mEditor->Blanquea(); });
}

FrmCargaLotesySeries::~FrmCargaLotesySeries() = default;

void FrmCargaLotesySeries::CargaDatos()
{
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
    DialogoCargaLotesySeries::setLblArticulo(caption);
    lblArticuloEtiqueta->setText(caption);
}

QString FrmCargaLotesySeries::lblArticulo() const
{
    return lblArticuloEtiqueta->text();
}

void FrmCargaLotesySeries::Muestra()
{
    VistaGrilla->setFocus();
    Operador::actual().MuestraModal(*this);
}

void FrmCargaLotesySeries::CmdAceptar_Click()
{
    comun::Acepta(*this, *mEditor, *mReglas);
}

void FrmCargaLotesySeries::CmdCancelar_Click()
{
    if (mEditor->Editando())
        TxtEdit->hide();
    done(QDialog::Rejected);
}
