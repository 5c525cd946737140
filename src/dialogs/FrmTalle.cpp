/*
 * Builds and runs the size, colour and sex breakdown window over a ReglasTalle that works on the
 * same MSFlexGrid the window shows. The constructor lays out the widgets, fills the fixed sex list
 * and wires the keys. Form_Load, reached through Muestra, loads the rules and copies their lists,
 * indices and quantity into the widgets. Widgets and rules are kept in step by hand: LeeListas
 * copies the widgets into the rules before a rule runs, and MuestraListas or a direct setText
 * copies the result back. Accepting hands the editor and the rules to comun::Acepta; cancelling
 * clears the rules' data and rejects the dialog.
 */
#include "dialogs/FrmTalle.h"
#include "platform/Despacho.h"

#include "dialogs/ComunDialogos.h"
#include "dialogs/EditorGrillaDialogo.h"
#include "platform/CajaTexto.h"
#include "platform/ComboVB.h"
#include "platform/Controles.h"
#include "platform/MSFlexGrid.h"
#include "platform/MSFlexGridVista.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

FrmTalle::FrmTalle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTalle"));
    setWindowTitle(QStringLiteral("Información de los Talles, Colores, Sexos"));
    // The article's band over the rest, as the other line dialogs show it.
    constexpr int kBanda = 480;
    // The height grows by kBanda and every control below the band adds kBanda to its top, so the
    // layout under the band keeps the same spacing it would have without the band.
    comun::VentanaFija(this, 8100, 4200 + kBanda);
    lblArticulo = comun::EtiquetaArticulo(this);
    lblArticulo->setWordWrap(true);
    comun::Coloca(lblArticulo, 120, 60, 7860, 360, 24);

    auto* marco = new QGroupBox(this);
    marco->setObjectName(QStringLiteral("Frame1"));
    comun::Coloca(marco, 120, 60 + kBanda, 3000, 3420);
    auto etiqueta = [&](const QString& texto, int top) {
        auto* l = new QLabel(texto, marco);
        l->setTextFormat(Qt::PlainText);
        comun::Coloca(l, 120, top, 2700, 255, 18);
    };
    auto lista = [&](const char* nombre, int top) {
        auto* c = new ComboVB(marco);
        // Lists to choose from: a size or colour typed by hand would make a key nobody offered.
        c->setEditable(false);
        c->setObjectName(QString::fromLatin1(nombre));
        comun::Coloca(c, 120, top, 2700, 330, 24);
        return c;
    };
    etiqueta(QStringLiteral("Talle"), 180);
    dpdTalle = lista("dpdTalle", 460);
    etiqueta(QStringLiteral("Color"), 960);
    dpdColor = lista("dpdColor", 1240);
    etiqueta(QStringLiteral("Sexo"), 1740);
    dpdSexo = lista("dpdSexo", 2020);
    etiqueta(QStringLiteral("Cantidad"), 2520);
    txtCantidad = new CajaTexto(marco);
    txtCantidad->setObjectName(QStringLiteral("txtCantidad"));
    txtCantidad->setDataField(QStringLiteral("Cantidad"));
    txtCantidad->setText(QStringLiteral("1"));
    txtCantidad->setToolTip(QStringLiteral("El sistema propone la cantidad segun lo pedido en el formulario y las "
                                           "cantidades informadas en la grilla"));
    comun::Coloca(txtCantidad, 120, 2800, 2700, 330, 24);
    // The sex list is fixed and filled once here; sizes and colours come from the loaded rules and
    // are refilled on each MuestraListas.
    for (const QString& s : ReglasTalle::Sexos)
        dpdSexo->AddItem(s);

    MSFlexGrid1 = new MSFlexGrid(this);
    MSFlexGrid1->setRows(2);
    MSFlexGrid1->setCols(2);
    VistaGrilla = new MSFlexGridVista(this, MSFlexGrid1);
    VistaGrilla->setObjectName(QStringLiteral("MSFlexGrid1"));
    comun::Coloca(VistaGrilla, 3240, 120 + kBanda, 4740, 3360);
    // The cell editor is parented to the grid view's viewport, whose coordinates are those of the
    // cells, starts hidden and is handed to EditorGrillaDialogo as its editing box.
    txtEdit = new CajaTexto(VistaGrilla->viewport());
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    txtEdit->setFrame(false);
    txtEdit->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 224);"));
    txtEdit->setVisible(false);

    CmdAceptar = comun::Boton(this, QStringLiteral("&Aceptar"), QStringLiteral("CmdAceptar"), 4200, 3600 + kBanda, 1500,
                              360);
    CmdAceptar->setToolTip(QStringLiteral("(F2) Graba la grilla"));
    CmdCancelar = comun::Boton(this, QStringLiteral("&Cancelar"), QStringLiteral("CmdCancelar"), 6000, 3600 + kBanda,
                               1500, 360);
    CmdCancelar->setToolTip(QStringLiteral("(ESC) Borra la grilla"));

    // The rules must exist before Ajustes() is read and before the TrasTecla lambda can run, since
    // that lambda dereferences mReglas.
    mReglas = std::make_unique<ReglasTalle>(*MSFlexGrid1);
    AjustesEditorGrilla ajustes = mReglas->Ajustes();
    // After each key in the cell editor the rules recompute the quantity still to place, and the
    // box below the lists shows it, as its tooltip says.
    ajustes.TrasTecla = [this](int) {
        mReglas->ProponeCantidadRestante();
        txtCantidad->setText(mReglas->TxtCantidad);
    };
    mEditor = new EditorGrillaDialogo(*MSFlexGrid1, *txtEdit, ajustes, this);
    mEditor->Conecta(VistaGrilla);
    // Only key code 46 from the grid view is passed on to the rules' MsflexKey; other codes are
    // left to the editor's own connection.
    Despacho::conecta(VistaGrilla, &MSFlexGridVista::KeyDown, this, [this](int& KeyCode, int&) {
        if (KeyCode == 46)
            mReglas->MsflexKey(KeyCode);
    });

    // F2 accepts and ESC cancels, matching the buttons' tooltips.
    comun::Teclas(this, {{113, [this] { CmdAceptar_Click(); }}, {27, [this] { CmdCancelar_Click(); }}});
    // Enter in a list moves focus along the chain Talle, Color, Sexo, Cantidad; KeyCode is taken
    // by reference, so zeroing it hands the key back to the caller as 0.
    auto siguiente = [](ComboVB* desde, QWidget* hacia) {
        Despacho::conecta(desde, &ComboVB::KeyDown, hacia, [hacia](int& KeyCode, int&) {
            if (KeyCode == 13) {
                KeyCode = 0;
                hacia->setFocus();
            }
        });
    };
    siguiente(dpdTalle, dpdColor);
    siguiente(dpdColor, dpdSexo);
    siguiente(dpdSexo, txtCantidad);
    // Selecting everything on focus lets a typed number replace the proposed quantity instead of
    // being added to it.
    Despacho::conecta(txtCantidad, &CajaTexto::GotFocus, this, [this] { txtCantidad->selectAll(); });
    Despacho::conecta(txtCantidad, &CajaTexto::KeyPress, this,
            [this](int& KeyAscii) { ModGlobal::gControles().FiltraTecla(txtCantidad, KeyAscii); });
    // Enter in the quantity box closes one entry: txtCantidad_Enter then decides whether focus
    // goes back to Talle or moves on to Aceptar.
    Despacho::conecta(txtCantidad, &CajaTexto::KeyDown, this, [this](int& KeyCode, int&) {
        if (KeyCode == 13) {
            KeyCode = 0;
            txtCantidad_Enter();
        }
    });
    Despacho::conecta(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    Despacho::conecta(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
}

FrmTalle::~FrmTalle() = default;

// The lists are cleared before refilling so that a second load does not append the items twice;
// the indices are set only after filling, because an index needs its items in place.
void FrmTalle::MuestraListas()
{
    dpdTalle->Clear();
    for (const QString& t : mReglas->Talles)
        dpdTalle->AddItem(t);
    dpdColor->Clear();
    for (const QString& c : mReglas->Colores)
        dpdColor->AddItem(c);
    dpdTalle->setListIndex(mReglas->IndiceTalle);
    dpdColor->setListIndex(mReglas->IndiceColor);
    dpdSexo->setListIndex(mReglas->IndiceSexo);
    txtCantidad->setText(mReglas->TxtCantidad);
}

void FrmTalle::LeeListas()
{
    // A negative ListIndex is stored as 0, the first item, so the rules never hold a negative
    // index.
    mReglas->IndiceTalle = qMax(0, dpdTalle->ListIndex());
    mReglas->IndiceColor = qMax(0, dpdColor->ListIndex());
    mReglas->IndiceSexo = qMax(0, dpdSexo->ListIndex());
    mReglas->TxtCantidad = txtCantidad->Text();
}

void FrmTalle::Form_Load()
{
    Utilidades::AplicaEstilo(this, false);
    ModGlobal::SetearIconoForm(*this);
    mReglas->Carga();
    // The band shows the caller's Articulo when it has text after trimming, and otherwise the
    // rules' eIdArticulo; for example, an Articulo of "  " shows the id.
    lblArticulo->setText(vb::Trim(Articulo).isEmpty() ? vb::Trim(mReglas->eIdArticulo) : vb::Trim(Articulo));
    const QFontMetrics letra = VistaGrilla->fontMetrics();
    // Column widths follow the grid view's font: thirteen X characters for column 0 and
    // "CantidadX" for column 1, each advance multiplied by 15 for the grid's width setting.
    MSFlexGrid1->setColWidth(0, letra.horizontalAdvance(QStringLiteral("XXXXXXXXXXXXX")) * 15);
    MSFlexGrid1->setColWidth(1, letra.horizontalAdvance(QStringLiteral("CantidadX")) * 15);
    // The cursor starts at row 1, column 1, the first data cell, before the widgets are filled.
    MSFlexGrid1->MueveA(1, 1);
    MuestraListas();
}

int FrmTalle::Muestra()
{
    // Form_Load runs on every show, so the rules' variables must already be set when Muestra is
    // called.
    Form_Load();
    dpdTalle->setFocus();
    return Operador::actual().MuestraModal(*this);
}

void FrmTalle::txtCantidad_Enter()
{
    // The widgets are read into the rules first so that EnterCantidad works on the current
    // choices; the box is rewritten afterwards because the rules may change TxtCantidad.
    LeeListas();
    const bool vuelve = mReglas->EnterCantidad();
    txtCantidad->setText(mReglas->TxtCantidad);
    // A true result sends focus back to Talle for another entry; false sends it to Aceptar.
    if (vuelve)
        dpdTalle->setFocus();
    else
        CmdAceptar->setFocus();
}

void FrmTalle::CmdAceptar_Click()
{
    // Acceptance is left entirely to comun::Acepta, which is given the dialog, the grid editor and
    // the rules.
    comun::Acepta(*this, *mEditor, *mReglas);
}

void FrmTalle::CmdCancelar_Click()
{
    // The cell editor is hidden and the rules' data cleared before the dialog is rejected, so a
    // caller that reads the rules after a cancel sees what BorraDatos left.
    txtEdit->hide();
    mReglas->BorraDatos();
    done(QDialog::Rejected);
}
