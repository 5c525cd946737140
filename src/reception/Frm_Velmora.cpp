// The window's shell: its controls, the load sequence, the reset to a blank
// receiving report, the legend colours, the detail-mode switch, the base-table
// recordset and the shutdown.
#include "reception/Frm_Velmora.h"
#include "platform/Despacho.h"

#include "data/DB_Dll.h"
#include "engine/ClsCmnCptes.h"
#include "platform/AccionConfirmada.h"
#include "platform/AnchoTexto.h"
#include "platform/CajaTexto.h"
#include "platform/EtiquetaRecortada.h"
#include "platform/FalloDeLectura.h"
#include "platform/ComboVB.h"
#include "platform/Controles.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/MSFlexGridVista.h"
#include "platform/PasoConReintento.h"
#include "platform/TeclaVB.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "platform/VistaPreviaTeclas.h"
#include "posting/DetalleRecepcion.h"
#include "reception/UtilMir.h"
#include "startup/ModGlobal.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {
// Twips to pixels.
int px(int twips)
{
    return twips / 15;
}

void Coloca(QWidget* w, int izq, int arriba, int ancho, int alto)
{
    w->setGeometry(px(izq), px(arriba), px(ancho), px(alto));
}

template <class Tipo = QLabel>
Tipo* Etiqueta(QWidget* padre, const char* nombre, const QString& texto, int izq, int arriba, int ancho, int alto)
{
    auto* l = new Tipo(texto, padre);
    // Names and concepts read from the database are shown as written, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QString::fromLatin1(nombre));
    Coloca(l, izq, arriba, ancho, alto);
    return l;
}

void Titulo(QLabel* l)
{
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Window, TeclaVB::Color(0x0000C000));
    l->setPalette(p);
}

void Fondo(QWidget* w, int colorVB)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, TeclaVB::Color(colorVB));
    w->setPalette(p);
}

// The window's error handler: the shared answer (no second box for a failure already told).
int MuestraError(const ErrVB& e, const char* rutina)
{
    return FalloDeLectura::Respuesta(e, QVariant(), QString::fromLatin1(rutina));
}
} // namespace

QString Frm_Velmora::TituloDisenado()
{
    return QStringLiteral("Recepción de Ordenes de Compra");
}

Frm_Velmora::Frm_Velmora(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Frm_Velmora"));
    setWindowTitle(TituloDisenado());
    // No maximise button: the window is always maximised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(px(13380), px(7605));
    // The suite's windows use a small 8-point face; the designed places count on it.
    QFont letra = font();
    letra.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"),
                       QStringLiteral("Arial Narrow"), letra.family()});
    letra.setPointSizeF(8);
    setFont(letra);
    CreaControles();
    ConectaEventos();
    mVistaPrevia = new VistaPreviaTeclas(this);
    Despacho::conecta(mVistaPrevia, &VistaPreviaTeclas::KeyDown, this, &Frm_Velmora::Form_KeyDown);
    // Esc when it means "Cerrar", and the toolbar's "Cerrar", close the window as its close box
    // does: pressed while an action runs, once that action ended.
    Despacho::CierranLaVentana(this, [this](QWidget* control, const QEvent& evento) {
        if (evento.type() == QEvent::KeyPress)
            return TeclaVB::KeyCode(static_cast<const QKeyEvent&>(evento)) == 27
                && UtilMir1->PalabraDeTecla(27) == QLatin1String("CERRAR");
        if (evento.type() != QEvent::MouseButtonRelease
            || static_cast<const QMouseEvent&>(evento).button() != Qt::LeftButton)
            return false;
        QToolButton* cerrar = UtilMir1->Boton(5);
        return cerrar && cerrar->isVisible() && cerrar->isEnabled() && control
            && (control == cerrar || cerrar->isAncestorOf(control));
    });
}

Frm_Velmora::~Frm_Velmora() = default;

void Frm_Velmora::CreaControles()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Central"));
    setCentralWidget(central);

    UtilMir1 = new UtilMir(central);
    Coloca(UtilMir1, 0, 0, 11655, 855);

    CreaEncabezado(central);
    CreaSolapas(central);
    Frame1->raise();
}

void Frm_Velmora::CreaEncabezado(QWidget* central)
{
    FrmEnc = new QGroupBox(central);
    FrmEnc->setObjectName(QStringLiteral("FrmEnc"));
    Coloca(FrmEnc, -15, 780, 10065, 1335);

    CmbLista = new ComboVB(FrmEnc);
    CmbLista->setObjectName(QStringLiteral("CmbLista"));
    CmbLista->AddItem(QStringLiteral("IR - Informe de Recepción"));
    CmbLista->setFont(QFont(QStringLiteral("Courier New"), 8));
    CmbLista->setEnabled(false);
    Coloca(CmbLista, 120, 195, 3975, 330);

    struct Def {
        const char* campo;
        const char* tag;
        int largo;
        bool enFrame1;
        int izq, arriba, ancho, alto;
    };
    const Def defs[] = {
        {"Cuenta", "vt_proveedores", 15, false, 1290, 600, 1965, 285},
        {"NUMERO", "", 8, false, 5700, 195, 1095, 285},
        {"LETRA", "", 1, false, 6840, 195, 375, 285},
        {"FECHA", "Fecha", 10, false, 8145, 195, 1575, 285},
        {"IdDeposito", "V_TA_Deposito", 4, false, 1290, 915, 1455, 285},
        {"SUCURSAL", "", 4, false, 5085, 195, 570, 285},
        {"SUC", "OC", 4, true, 2610, 225, 495, 285},
        {"NRO", "OC", 8, true, 3105, 225, 855, 285},
        {"LTR", "OC", 1, true, 3945, 225, 255, 285},
    };

    Frame1 = new QGroupBox(central);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Coloca(Frame1, 6765, 45, 6525, 630);
    Label4 = Etiqueta(Frame1, "Label4", QStringLiteral("        Ordenes de Compra"), 60, 240, 2520, 255);
    {
        QFont f = Label4->font();
        f.setBold(true);
        Label4->setFont(f);
        QPalette p = Label4->palette();
        p.setColor(QPalette::WindowText, TeclaVB::Color(0x00C00000));
        Label4->setPalette(p);
    }

    int indice = 0;
    for (const Def& d : defs) {
        auto* caja = new CajaTexto(d.enFrame1 ? static_cast<QWidget*>(Frame1) : static_cast<QWidget*>(FrmEnc));
        caja->setObjectName(QStringLiteral("TxtFields"));
        caja->setIndex(indice++);
        caja->setDataField(QString::fromLatin1(d.campo));
        caja->setTag(QString::fromLatin1(d.tag));
        caja->setMaxLength(d.largo);
        // Codes copied from a list or a mail come with blanks and line ends around them.
        caja->setRecortaPegado(true);
        Coloca(caja, d.izq, d.arriba, d.ancho, d.alto);
        TxtFields.append(caja);
    }
    // The three number boxes of the report read best right after one another.
    QWidget::setTabOrder(TxtFields[5], TxtFields[1]);
    QWidget::setTabOrder(TxtFields[1], TxtFields[2]);
    QWidget::setTabOrder(TxtFields[2], TxtFields[3]);
    QWidget::setTabOrder(TxtFields[3], TxtFields[0]);
    QWidget::setTabOrder(TxtFields[0], TxtFields[4]);

    Label2 = Etiqueta(FrmEnc, "Label2", QStringLiteral("Proveedor.......:"), 60, 630, 1230, 255);
    lblTitulo2 = Etiqueta(FrmEnc, "lblTitulo", QStringLiteral("Nº de Cpte:"), 4200, 225, 885, 255);
    Label5_1 = Etiqueta(FrmEnc, "Label5", QStringLiteral("Fecha:"), 7605, 225, 540, 255);
    Label5_2 = Etiqueta(FrmEnc, "Label5", QStringLiteral("Deposito.........:"), 60, 945, 1230, 255);
    // The names read from the database keep their rooms: one too long is cut
    // with "…" and read whole on hover.
    lblProv = Etiqueta<EtiquetaRecortada>(FrmEnc, "lblProv", QStringLiteral("..."), 3300, 630, 4170, 255);
    lblProv->move(px(3300), px(630));
    LblDescDeposito = Etiqueta<EtiquetaRecortada>(FrmEnc, "LblDescDeposito", QStringLiteral("..."), 2790, 945, 1800, 255);

    chkFiltroDep = new QCheckBox(QStringLiteral("&Filtrar por Deposito"), FrmEnc);
    chkFiltroDep->setObjectName(QStringLiteral("chkFiltroDep"));
    chkFiltroDep->setChecked(true);
    Coloca(chkFiltroDep, 4605, 1005, 2400, 255);

    frmSucyLetra = new QGroupBox(FrmEnc);
    frmSucyLetra->setObjectName(QStringLiteral("frmSucyLetra"));
    Coloca(frmSucyLetra, 7515, 450, 2175, 810);
    Etiqueta(frmSucyLetra, "lblSucursal", QStringLiteral("Sucursal:"), 30, 180, 840, 255);
    Etiqueta(frmSucyLetra, "lblLetra", QStringLiteral("Letra......:"), 30, 480, 840, 255);
    cboSuc = new ComboVB(frmSucyLetra);
    cboSuc->setObjectName(QStringLiteral("cboSuc"));
    Coloca(cboSuc, 870, 150, 1185, 315);
    cboLetra = new ComboVB(frmSucyLetra);
    cboLetra->setObjectName(QStringLiteral("cboLetra"));
    cboSuc->setRecortaPegado(true);
    cboLetra->setRecortaPegado(true);
    Coloca(cboLetra, 870, 450, 1185, 315);

    cmdCargarOC = new QPushButton(QStringLiteral("Cargar"), Frame1);
    cmdCargarOC->setObjectName(QStringLiteral("cmdCargarOC"));
    Coloca(cmdCargarOC, 4335, 180, 975, 375);
    cmdVer = new QPushButton(QStringLiteral("Ver"), Frame1);
    cmdVer->setObjectName(QStringLiteral("cmdVer"));
    Coloca(cmdVer, 5355, 180, 975, 375);

    frmBotones = new QGroupBox(central);
    frmBotones->setObjectName(QStringLiteral("frmBotones"));
    Coloca(frmBotones, 10080, 765, 3240, 1365);
    auto boton = [this](const char* nombre, const QString& texto, const QString& ayuda, int izq) {
        auto* b = new QPushButton(texto, frmBotones);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(ayuda);
        Coloca(b, izq, 150, 990, 1170);
        return b;
    };
    cmdCargar = boton("cmdCargar", QStringLiteral("      [F9]         &Cargar   "),
                      QStringLiteral("Cargar Ordenes de Compras Pendientes"), 75);
    cmdExportar = boton("cmdExportar", QStringLiteral("[F11] &Exportar"), QStringLiteral("Exportar"), 1125);
    cmdImportar = boton("cmdImportar", QStringLiteral("[F12] &Importar "), QStringLiteral("Importar"), 2145);
    cmdReporte = boton("cmdReporte", QStringLiteral("[F11] &Reporte"), QStringLiteral("Importar"), 1200);
    cmdReporte->setVisible(false);
    // The button captions wrap in their tall buttons, as designed.
    const QString estiloBoton = QStringLiteral("QPushButton { text-align: center; }");
    cmdCargar->setText(QStringLiteral("[F9]\n&Cargar"));
    cmdExportar->setText(QStringLiteral("[F11]\n&Exportar"));
    cmdImportar->setText(QStringLiteral("[F12]\n&Importar"));
    cmdReporte->setText(QStringLiteral("[F11]\n&Reporte"));
    for (QPushButton* b : {cmdCargar, cmdExportar, cmdImportar, cmdReporte})
        b->setStyleSheet(estiloBoton);

    ImgHelp = new QToolButton(central);
    ImgHelp->setObjectName(QStringLiteral("ImgHelp"));
    ImgHelp->setText(QStringLiteral("?"));
    ImgHelp->setToolTip(QStringLiteral("Referencias de colores"));
    ImgHelp->setAutoRaise(true);
    Coloca(ImgHelp, 9525, 1545, 240, 240);
}

void Frm_Velmora::CreaSolapas(QWidget* central)
{
    SSTab1 = new QTabWidget(central);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    Coloca(SSTab1, -15, 2145, 13335, 5445);

    auto* tab0 = new QWidget;
    auto* tab1 = new QWidget;
    auto* tab2 = new QWidget;
    auto* tab3 = new QWidget;
    SSTab1->addTab(tab0, QStringLiteral("Ordenes de Compra"));
    SSTab1->addTab(tab1, QStringLiteral("Detalle por Orden de Compra"));
    SSTab1->addTab(tab2, QStringLiteral("Detalle Consolidado"));
    SSTab1->addTab(tab3, QStringLiteral("Tab Oculto"));

    lblTab1 = Etiqueta(tab0, "lblTab1", QString(), 60, 60, 13200, 255);
    LvwOC = new ListView(tab0);
    LvwOC->setObjectName(QStringLiteral("LvwOC"));
    LvwOC->setCheckboxes(true);
    Coloca(LvwOC, 60, 330, 13200, 2200);
    chkTodos = new QCheckBox(tab0);
    chkTodos->setObjectName(QStringLiteral("chkTodos"));
    chkTodos->setToolTip(QStringLiteral("Marcar o desmarcar todas"));
    Coloca(chkTodos, 120, 360, 255, 255);
    PicNivel = new QFrame(tab0);
    PicNivel->setObjectName(QStringLiteral("PicNivel"));
    PicNivel->setFrameShape(QFrame::HLine);
    PicNivel->setCursor(Qt::SplitVCursor);
    Coloca(PicNivel, 60, 2480, 13200, 60);
    lbl2Tab1 = Etiqueta(tab0, "lbl2Tab1", QStringLiteral("   Ordenes de Compra en Colector"), 60, 2580, 13200, 255);
    CmdColector = new QPushButton(QStringLiteral("Ver OC en Colector"), tab0);
    CmdColector->setObjectName(QStringLiteral("CmdColector"));
    Coloca(CmdColector, 10800, 2580, 1800, 255);
    LvwOC2 = new ListView(tab0);
    LvwOC2->setObjectName(QStringLiteral("LvwOC2"));
    LvwOC2->setCheckboxes(true);
    Coloca(LvwOC2, 60, 2850, 13200, 1900);
    LblMsj = new QLabel(QStringLiteral("."), tab0);
    LblMsj->setTextFormat(Qt::PlainText);
    LblMsj->setObjectName(QStringLiteral("LblMsj"));
    LblMsj->setAlignment(Qt::AlignCenter);
    LblMsj->setFrameShape(QFrame::Panel);
    LblMsj->setFrameShadow(QFrame::Sunken);
    Fondo(LblMsj, 0x00C0C0C0);
    Coloca(LblMsj, 60, 4800, 13200, 255);
    // The collector button stands on the title bar.
    CmdColector->raise();
    chkTodos->raise();

    // The detail tabs' titles are fixed: a collector import reaches them without any order list.
    lblTab2 = Etiqueta(tab1, "lblTab2", QStringLiteral("   Detalle de Ordenes de Compra (Discriminado por Orden de Compra)"),
                       60, 60, 13200, 255);
    MSFlexGrid1 = new MSFlexGrid(this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    VistaGrilla1 = new MSFlexGridVista(tab1, MSFlexGrid1);
    Coloca(VistaGrilla1, 60, 330, 13200, 4700);
    txtEdit1 = new CajaTexto(VistaGrilla1->viewport());
    txtEdit1->setObjectName(QStringLiteral("txtEdit1"));
    txtEdit1->setVisible(false);

    lblTab3 = Etiqueta(tab2, "lblTab3", QStringLiteral("   Detalle de Ordenes de Compra (Consolidado)"), 60, 60, 13200,
                       255);
    MSFlexGrid2 = new MSFlexGrid(this);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    VistaGrilla2 = new MSFlexGridVista(tab2, MSFlexGrid2);
    Coloca(VistaGrilla2, 60, 330, 13200, 4700);
    txtEdit2 = new CajaTexto(VistaGrilla2->viewport());
    txtEdit2->setObjectName(QStringLiteral("txtEdit2"));
    txtEdit2->setVisible(false);

    MsFlexGridStock = new MSFlexGrid(this);
    MsFlexGridStock->setObjectName(QStringLiteral("MsFlexGridStock"));
    VistaGrillaStock = new MSFlexGridVista(tab3, MsFlexGridStock);
    Coloca(VistaGrillaStock, 60, 330, 13200, 4700);
    txtEditStock = new CajaTexto(VistaGrillaStock->viewport());
    txtEditStock->setObjectName(QStringLiteral("txtEditStock"));
    txtEditStock->setVisible(false);

    for (QLabel* l : {lblTab1, lblTab2, lblTab3, lbl2Tab1})
        Titulo(l);

    // The legend of the grid colours, hidden until ImgHelp is clicked.
    FrmHelp = new QFrame(central);
    FrmHelp->setObjectName(QStringLiteral("FrmHelp"));
    Fondo(FrmHelp, 0x00D0FFFF);
    Coloca(FrmHelp, 9660, 2070, 2535, 1905);
    struct Ref {
        QLabel** muestra;
        const char* nombre;
        const char* texto;
    };
    const Ref refs[] = {
        {&lblColorArticulos, "lblColorArticulos", "Artículos"},
        {&lblColorServicios, "lblColorServicios", "Servicios"},
        {&lblColorOtros, "lblColorOtros", "Otros Conceptos"},
        {&lblColorEditables, "lblColorEditables", "Campos Editables"},
        {&lblColorSinDatos, "lblColorSinDatos", "Campos sin Datos"},
        {&lblColorAutoActualizables, "lblColorAutoActualizables", "Campos de Actualización Automática"},
    };
    int arriba = 90;
    for (const Ref& r : refs) {
        *r.muestra = Etiqueta(FrmHelp, r.nombre, QString(), 90, arriba, 300, 225);
        (*r.muestra)->setFrameShape(QFrame::Box);
        auto* texto = Etiqueta(FrmHelp, "lblColorTexto", QString::fromUtf8(r.texto), 450, arriba - 30, 2040, 300);
        texto->setWordWrap(true);
        arriba += 300;
    }
    FrmHelp->setVisible(false);
    FrmHelp->raise();
}

void Frm_Velmora::ConectaEventos()
{
    Despacho::conecta(UtilMir1, &UtilMir::click, this, &Frm_Velmora::UtilMir1_click);
    Despacho::conecta(cboSuc, &ComboVB::Click, this, &Frm_Velmora::cboSuc_Click);
    Despacho::conecta(cboLetra, &ComboVB::Click, this, &Frm_Velmora::cboLetra_Click);
    Despacho::conecta(cboSuc, &ComboVB::KeyDown, this, &Frm_Velmora::cboSuc_KeyDown);
    Despacho::conecta(cboLetra, &ComboVB::KeyDown, this, &Frm_Velmora::cboLetra_KeyDown);
    Despacho::conecta(cboSuc, &ComboVB::KeyPress, this, &Frm_Velmora::cboSuc_KeyPress);
    Despacho::conecta(cboLetra, &ComboVB::KeyPress, this, &Frm_Velmora::cboLetra_KeyPress);
    // The check boxes' Click runs whenever the value changes, by code too.
    Despacho::conecta(chkFiltroDep, &QCheckBox::toggled, this, [this] { chkFiltroDep_Click(); });
    Despacho::conecta(chkTodos, &QCheckBox::toggled, this, [this] { chkTodos_Click(); });
    Despacho::conecta(cmdCargar, &QPushButton::clicked, this, [this] { cmdCargar_Click(); });
    Despacho::conecta(cmdCargarOC, &QPushButton::clicked, this, [this] { cmdCargarOC_Click(); });
    Despacho::conecta(cmdVer, &QPushButton::clicked, this, [this] { cmdVer_Click(); });
    Despacho::conecta(cmdReporte, &QPushButton::clicked, this, [this] { cmdReporte_Click(); });
    Despacho::conecta(cmdExportar, &QPushButton::clicked, this, [this] { cmdExportar_Click(); });
    Despacho::conecta(cmdImportar, &QPushButton::clicked, this, [this] { cmdImportar_Click(); });
    Despacho::conecta(CmdColector, &QPushButton::clicked, this, [this] { cmdColector_Click(); });
    Despacho::conecta(ImgHelp, &QToolButton::clicked, this, [this] { ImgHelp_Click(); });
    Despacho::conecta(LvwOC, &ListView::ColumnClick, this, &Frm_Velmora::LvwOC_ColumnClick);
    Despacho::conecta(LvwOC, &ListView::ItemCheck, this, &Frm_Velmora::LvwOC_ItemCheck);
    Despacho::conecta(LvwOC2, &ListView::ItemCheck, this, &Frm_Velmora::LvwOC2_ItemCheck);
    Despacho::conecta(SSTab1, &QTabWidget::currentChanged, this, [this](int nuevo) {
        const int anterior = mTabActual;
        mTabActual = nuevo;
        SSTab1_Click(anterior);
    });
    for (CajaTexto* caja : std::as_const(TxtFields)) {
        const int i = caja->Index();
        Despacho::conecta(caja, &CajaTexto::GotFocus, this, [this, i] { TxtFields_GotFocus(i); });
        Despacho::conecta(caja, &CajaTexto::LostFocus, this, [this, i] { TxtFields_LostFocus(i); });
        Despacho::conecta(caja, &CajaTexto::KeyDown, this, [this, i](int& k, int& s) { TxtFields_KeyDown(i, k, s); });
        Despacho::conecta(caja, &CajaTexto::KeyPress, this, [this, i](int& k) { TxtFields_KeyPress(i, k); });
        Despacho::conecta(caja, &CajaTexto::Validate, this, [this, i](bool& c) { TxtFields_Validate(i, c); });
        Despacho::conecta(caja, &CajaTexto::MouseDown, this,
                [this, i](int b, int s, int x, int y) { TxtFields_MouseDown(i, b, s, x, y); });
    }
    // The detail rules connect the grids, their editors and the list splitter.
    Detalle();
}

CajaTexto* Frm_Velmora::Campo(const QString& DataField) const
{
    const int i = ModGlobal::gControles().IndiceCampo(DataField, TxtFields);
    return i < 0 ? nullptr : TxtFields.value(i);
}

QString Frm_Velmora::TextoCampo(const QString& DataField) const
{
    CajaTexto* caja = Campo(DataField);
    return caja ? caja->Text() : QString();
}

QString Frm_Velmora::ConCeros(const QString& texto, const QString& mascara)
{
    return vb::IsNumeric(texto) ? vb::Format(texto, mascara) : texto;
}

ClsCmnCptes& Frm_Velmora::CmnCptes()
{
    if (!mCmnCptes)
        mCmnCptes = std::make_unique<ClsCmnCptes>();
    return *mCmnCptes;
}

DB_Dll& Frm_Velmora::DBCentral()
{
    if (!mDBCentral)
        mDBCentral = std::make_unique<DB_Dll>();
    return *mDBCentral;
}

bool Frm_Velmora::Form_Load(const QString& ParametrosLinea)
{
    // The start-up is one action for its reads: the settings, the branch and letter list, the
    // stock reason and the central connection are read whole or the program does not start.
    bool cargada = false;
    const Despacho::Fin fin = Despacho::Evento([&] { cargada = CargaVentana(ParametrosLinea); });
    mVentanaCargada = cargada && fin == Despacho::Fin::Completo;
    // A start-up ended after its login-log row was written leaves the row closed (no box: the
    // reason was told where the start-up ended).
    if (!mVentanaCargada)
        ModGlobal::AnotaSalidaSinPreguntar();
    return mVentanaCargada;
}

bool Frm_Velmora::CargaVentana(const QString& ParametrosLinea)
{
    // Step 1: without a connection the program ends here.
    QString cadenaConexion;
    if (!ModGlobal::IniciarSistema(ParametrosLinea, cadenaConexion, 3))
        return false;

    PasoConReintento r([](const ErrVB& e) { return MuestraError(e, "Form_Load"); });
    r.Ejecuta({
        [&] { ModGlobal::SetearIconoForm(*this); },
        [&] { ModGlobal::CargarSkin(*this); },
        [&] { mTabla = QStringLiteral("C_MV_CPTE"); },
        [&] { AbrirRecordset(mTabla); },
        [&] { SSTab1->setTabVisible(3, false); },
        [&] {
            mMotivoStock = ModGlobal::Cfg(QStringLiteral("MotivoStockVelmora"));
            if (mMotivoStock.trimmed().isEmpty())
                mMotivoStock = ModGlobal::Cfg(QStringLiteral("MotivoStockDefault"));
        },
        [&] {
            const QString descripcion = Utilidades::NzTexto(ModGlobal::gDB().DatosTabla(
                QStringLiteral("V_TA_motivostock"), mMotivoStock, QStringLiteral("Descripcion"),
                QStringLiteral("idmotivostock"), 8, QString(), true, false));
            setWindowTitle(windowTitle() + QStringLiteral(" -> Motivo Stock: ") + descripcion);
        },
        [&] { Inicializa(); },
        [&] { InicializaColores(); },
        [&] { CargaSucursalesYLetras(); },
        [&] {
            // The suite's look goes over the skin, not in its place.
            const QString piel = styleSheet();
            Utilidades::AplicaEstilo(this, 0);
            // The frames carry no titles: their controls keep the plain face.
            setStyleSheet(piel + QLatin1Char('\n') + styleSheet()
                          + QStringLiteral(" #UtilMir1 QToolButton { padding: 1px 0px; border: none; background: transparent; }"
                                           " #UtilMir1 QToolButton:hover { border: 1px solid #8ea8c9; }"
                                           " #frmBotones QPushButton { padding: 2px; }"
                                           " QToolButton#ImgHelp, QPushButton#CmdColector { padding: 0px; }"" QGroupBox QLabel, QGroupBox QCheckBox, QGroupBox QPushButton,"
                                           " QGroupBox QLineEdit, QGroupBox QComboBox { font-weight: normal; }"
                                           " QLabel#Label4 { font-weight: bold; color: #0000C0; }"));
            // The texts measured in the face the style gives them.
            const int ayudaDesdeBorde = ImgHelp->x() - frmSucyLetra->mapTo(centralWidget(), frmSucyLetra->rect().topRight()).x();
            AnchoTexto::Ajusta(centralWidget());
            // The legend's button stands on the branch and letter frame's edge, wherever that went.
            ImgHelp->move(frmSucyLetra->mapTo(centralWidget(), frmSucyLetra->rect().topRight()).x() + ayudaDesdeBorde,
                          ImgHelp->y());
        },
        [&] { ConectaServidorCentral(); },
        [&] {
            DB_Dll& central = DBCentral();
            if (central.gOpenFlag) {
                LblMsj->setText(QStringLiteral("Servidor: ") + central.gServidor + QStringLiteral(" Db: ")
                                + central.gDBName);
                central.EjecutaConsultaSQL(QStringLiteral("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE SERVER = ")
                                           + DB_Dll::SQLValue(central.gServidor, QStringLiteral("'")));
            } else {
                LblMsj->setText(QStringLiteral("Servidor: NO CONECTADO"));
            }
        },
    });
    return true;
}

void Frm_Velmora::PasaAInformeNuevo(std::optional<AccionConfirmada>& dicho) const
{
    // Once the window is up, a reset leaves the report on screen before it reads anything: a read
    // that fails in it leaves the new report's number or depot empty, never the operation undone.
    // At the start-up a failed read ends the start-up; after a save, the save's own words speak.
    if (mVentanaCargada && !AccionConfirmada::actual())
        dicho.emplace(QStringLiteral("La ventana pasa a un informe nuevo."),
                      QStringLiteral("leer lo que falta del informe nuevo"),
                      QStringLiteral("Si su número o su depósito quedan vacíos, pulse \"Nuevo\" para leerlos."));
}

bool Frm_Velmora::Inicializa()
{
    std::optional<AccionConfirmada> dicho;
    PasaAInformeNuevo(dicho);
    Controles& controles = ModGlobal::gControles();
    // A read left at the lock's box (the operator answered there) reads nothing more: the reset's
    // own steps still run, so the window is a blank report whose number and depot are left empty.
    bool dejada = false;
    PasoConReintento r([this, &dejada](const ErrVB& e) {
        if (e.EnBloqueo()) {
            dejada = true;
            return 5;
        }
        return MuestraError(e, "Inicializa");
    });
    // A blank report whatever could not be read for it (told where it failed).
    r.SigueTrasLecturaFallida();
    r.Ejecuta({
        [&] { Detalle().TerminaEdicion(); },
        [&] {
            controles.LimpiaCampos(this, QVariant(), QVariant(), QStringLiteral("txtfields"));
            // Every box of a blank report holds a value still to be validated: a box committed with
            // Enter on the previous report must not keep the box left for it from being validated.
            for (CajaTexto* caja : TxtFields)
                caja->setCausesValidation(true);
        },
        [&] { controles.EnlazaCampos(TxtFields, mTabla, ModGlobal::gDB().gConnString); },
        [&] {
            lblProv->setText(QStringLiteral("..."));
            LblDescDeposito->setText(QStringLiteral("..."));
        },
        [&] { DetalleOn(false); },
        [&] { CmbLista->setListIndex(0); },
        [&] {
            // The detail load locks the order tab; a blank report needs it back.
            SSTab1->setTabEnabled(0, true);
            FijaTab(0);
        },
        [&] {
            AsignaNumeracion();
            dejada = dejada || (mNumeroSinLeer && mNumeroSinLeer->EnBloqueo());
        },
        [&] {
            if (CajaTexto* f = Campo(QStringLiteral("FECHA")))
                f->setText(Utilidades::NzTexto(QDate::currentDate()));
        },
        [&] {
            cmdCargar->setEnabled(true);
            cmdReporte->setVisible(false);
            cmdImportar->setVisible(true);
            cmdImportar->setEnabled(true);
            cmdExportar->setVisible(true);
            cmdExportar->setEnabled(false);
        },
        [&] {
            FrmEnc->setEnabled(true);
            chkTodos->setVisible(true);
            LvwOC->setCheckboxes(true);
        },
        [&] {
            QString motivo;
            bool modifica = false;
            if (dejada)
                return;
            if (CajaTexto* d = Campo(QStringLiteral("IDDEPOSITO")))
                d->setText(ModGlobal::DepositoUsuario(ModGlobal::gUsuarioLogeado, false, motivo, modifica).trimmed());
        },
        [&] {
            mConsulta = false;
            mNumeroAsignado.clear();
            mNumeroDuplicado = false;
        },
        // Nothing of the report left stays in the detail, hidden or not: a save could post it again.
        [&] { FormateaGrillas(); },
        [&] {
            LvwOC->ListItemsClear();
            LvwOC2->ListItemsClear();
            // The band names the supplier of the orders listed; with the list emptied it names nobody.
            lblTab1->clear();
        },
        [&] { FijaFiltroDep(true); },
    });
    return !dejada;
}

void Frm_Velmora::InicializaColores()
{
    const struct {
        QLabel* etiqueta;
        int color;
    } colores[] = {
        {lblColorArticulos, ColorArticulos}, {lblColorServicios, ColorServicios},
        {lblColorOtros, ColorOtros}, {lblColorEditables, ColorEditables},
        {lblColorSinDatos, ColorSinDatos}, {lblColorAutoActualizables, ColorAutoActualizables},
        {lblTab1, 0x0000C000}, {lblTab2, 0x0000C000}, {lblTab3, 0x0000C000},
    };
    // The window's style sheet would paint over a palette colour: each legend
    // swatch carries its colour in a sheet of its own, which wins.
    for (const auto& c : colores) {
        Fondo(c.etiqueta, c.color);
        if (c.etiqueta->frameShape() == QFrame::Box)
            c.etiqueta->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                                          .arg(TeclaVB::Color(c.color).name()));
    }
}

void Frm_Velmora::DetalleOn(bool Off)
{
    for (CajaTexto* caja : std::as_const(TxtFields))
        caja->setEnabled(true);
    if (!Off) {
        UtilMir1->setNuevoEnabled(true);
        UtilMir1->setBorrarEnabled(false);
        UtilMir1->setGrabarEnabled(false);
        UtilMir1->setCancelarEnabled(false);
    } else {
        UtilMir1->setNuevoEnabled(false);
        UtilMir1->setCancelarEnabled(true);
        UtilMir1->setBorrarEnabled(false);
        UtilMir1->setGrabarEnabled(false);
    }
    UtilMir1->setCerrarEnabled(true);
    UtilMir1->setReporteEnabled(false);
    SSTab1->setTabEnabled(1, Off);
    SSTab1->setTabEnabled(2, Off);
}

void Frm_Velmora::AbrirRecordset(const QString& lTablaActiva)
{
    PasoConReintento r([](const ErrVB& e) { return MuestraError(e, "Abrir Recordser"); });
    r.Ejecuta({
        [&] {
            DB_Dll& db = ModGlobal::gDB();
            db.AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + lTablaActiva + QStringLiteral("  with(nolock) "),
                              mRecordset, &db.gCnn, ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
        },
    });
}

void Frm_Velmora::AsignarDatos()
{
    // Compares each box's field with names this window has no box for; nothing follows.
    static const QStringList nombres = {
        QStringLiteral("CodigoDesde"), QStringLiteral("CodigoHasta"), QStringLiteral("Descripcion"),
        QStringLiteral("RubroDesde"), QStringLiteral("RubroHasta"), QStringLiteral("RUTAARCHIVO"),
        QStringLiteral("PASSWORD"), QStringLiteral("SQL"),
    };
    PasoConReintento r([](const ErrVB& e) { return MuestraError(e, "Asignar Datos"); });
    r.Ejecuta({[&] {
        for (CajaTexto* caja : std::as_const(TxtFields))
            (void)nombres.contains(caja->DataField(), Qt::CaseInsensitive);
    }});
}

void Frm_Velmora::Form_Unload(int& Cancel)
{
    Q_UNUSED(Cancel);
    if (mDescargada)
        return;
    PasoConReintento r([](const ErrVB& e) { return MuestraError(e, "Form_Unload"); });
    r.Ejecuta({
        [&] { Utilidades::CierraFormulario(this, QString()); },
        [&] { ModGlobal::LiberarObjetos(); },
        [&] {
            mDescargada = true;
            hide();
        },
    });
    mDescargada = true;
    if (FinPrograma)
        FinPrograma();
    else
        QCoreApplication::exit(0);
}

void Frm_Velmora::closeEvent(QCloseEvent* evento)
{
    // The door holds a close that comes while an action runs; one that reaches the window all the
    // same waits for that action too: nothing the program's end releases may be in use.
    if (Accion::EnCurso()) {
        evento->ignore();
        Despacho::Cierra(this);
        return;
    }
    // Only the detail being entered can hold the window open, and only with the operator's No.
    if (!CierraConDetalle()) {
        evento->ignore();
        return;
    }
    int cancel = 0;
    Form_Unload(cancel);
    evento->accept();
}

void Frm_Velmora::FijaTab(int indice)
{
    if (SSTab1->currentIndex() != indice)
        SSTab1->setCurrentIndex(indice);
}

void Frm_Velmora::FijaFiltroDep(bool marcado)
{
    // Setting the value raises the box's click when it changes.
    chkFiltroDep->setChecked(marcado);
}
