/*
 * Edits a customs dispatch, or a perishable article's expiry date, through three text boxes tied
 * by DataField to the public strings Despacho, Origen and Aduana. Muestra runs Form_Load, which
 * copies the strings into the boxes and picks the mode, then shows the window modally. Aceptar
 * copies the trimmed boxes back and checks them; Cancelar empties the strings. Per-box handlers
 * record the last focused box and refresh the origin description when a navigation key leaves the
 * origin box. Consultar fills the origin from a lookup list on v_ta_origen.
 */
#include "dialogs/FrmDespacho.h"
#include "platform/Despacho.h"

#include "data/DB_Dll.h"
#include "dialogs/ComunDialogos.h"
#include "lookup/Def_QConsulta.h"
#include "platform/AdoRecordset.h"
#include "platform/CajaTexto.h"
#include "platform/Controles.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QLabel>
#include <QPushButton>

// The boxes get control-array indexes (origin 0, dispatch 1, customs 2). Campo and mUltimoCampo
// find a box by that index, not by its place in TxtFields.
FrmDespacho::FrmDespacho(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDespacho"));
    setWindowTitle(QStringLiteral("Información del Despacho"));
    comun::VentanaFija(this, 6300, 2400);

    auto etiqueta = [&](const QString& texto, int top) {
        auto* l = new QLabel(texto, this);
        l->setTextFormat(Qt::PlainText);
        comun::Coloca(l, 120, top, 1300, 285, 20);
        return l;
    };
    // The index is what Campo matches. The DataField is the name Campo and CampoValida look a box
    // up by. The length is the dispatch-mode limit, which Form_Load sets again for the dispatch
    // box.
    auto caja = [&](int indice, const char* campo, int largo, int top, int ancho) {
        auto* c = new CajaTexto(this);
        c->setObjectName(QStringLiteral("TxtFields"));
        c->setIndex(indice);
        c->setDataField(QString::fromLatin1(campo));
        c->setMaxLength(largo);
        comun::Coloca(c, 1500, top, ancho, 315, 22);
        return c;
    };
    LblDespacho = etiqueta(QStringLiteral("Despacho Nº"), 180);
    CajaTexto* despacho = caja(1, "Despacho", 25, 180, 3000);
    LblOrigen = etiqueta(QStringLiteral("Origen"), 600);
    CajaTexto* origen = caja(0, "Origen", 4, 600, 900);
    // It shows "..." until an origin code is looked up. An empty or unknown code leaves it blank
    // or unchanged.
    LblDesc = new QLabel(QStringLiteral("..."), this);
    LblDesc->setTextFormat(Qt::PlainText);   // an origin's description, as written
    LblDesc->setObjectName(QStringLiteral("LblDesc"));
    comun::Coloca(LblDesc, 2520, 600, 3600, 285, 20);
    LblAduana = etiqueta(QStringLiteral("Aduana"), 1020);
    CajaTexto* aduana = caja(2, "Aduana", 50, 1020, 4620);
    TxtFields = {origen, despacho, aduana};
    // Over the rows expiry mode hides: a long description wraps onto a second line.
    lblArticulo = comun::EtiquetaArticulo(this);
    // It is placed at the origin row's height and is two rows tall. Expiry mode hides that row's
    // controls, so the band takes their place.
    lblArticulo->setWordWrap(true);
    comun::Coloca(lblArticulo, 120, 660, 6060, 540, 36);
    lblArticulo->hide();

    CmdAceptar = comun::Boton(this, QStringLiteral("&Aceptar"), QStringLiteral("CmdAceptar"), 720, 1650, 1500, 360);
    CmdConsultar = comun::Boton(this, QStringLiteral("C&onsultar"), QStringLiteral("CmdConsultar"), 2400, 1650, 1500, 360);
    CmdCancelar = comun::Boton(this, QStringLiteral("&Cancelar"), QStringLiteral("CmdCancelar"), 4080, 1650, 1500, 360);

    // Esc does nothing here.
    comun::Teclas(this, {{113, [this] { CmdAceptar_Click(); }}, {116, [this] { CmdConsultar_Click(); }}, {27, {}}});
    for (int i = 0; i < TxtFields.size(); ++i) {
        CajaTexto* c = TxtFields.at(i);
        // The default of 1 is the dispatch box, the one Muestra focuses first.
        Despacho::conecta(c, &CajaTexto::GotFocus, this, [this, c] { mUltimoCampo = c->Index(); });
        Despacho::conecta(c, &CajaTexto::LostFocus, this, [c] {
            c->setBackColor(0xFFFFFF);
        });
        Despacho::conecta(c, &CajaTexto::KeyPress, this,
                [c](int& KeyAscii) { ModGlobal::gControles().FiltraTecla(c, KeyAscii); });
        // Only navigation keys other than Esc act. The key is saved and then zeroed so the box
        // does not handle it too. The box is validated before focus moves, so leaving the origin
        // box refreshes its description.
        Despacho::conecta(c, &CajaTexto::KeyDown, this, [this, c](int& KeyCode, int&) {
            if (!ModGlobal::gControles().EsTeclaNavegacion(KeyCode) || KeyCode == 27)
                return;
            const int tecla = KeyCode;
            KeyCode = 0;
            CampoValida(c);
            ModGlobal::gControles().PasaFoco(tecla);
        });
    }
    Despacho::conecta(CmdAceptar, &QPushButton::clicked, this, [this] { CmdAceptar_Click(); });
    Despacho::conecta(CmdConsultar, &QPushButton::clicked, this, [this] { CmdConsultar_Click(); });
    Despacho::conecta(CmdCancelar, &QPushButton::clicked, this, [this] { CmdCancelar_Click(); });
}

// IndiceCampo turns the DataField into an index, and the box with that Index is returned, or null
// when none matches. AsignarDatos, TomarDatos and Form_Load call through the result directly, so
// they rely on "Despacho", "Origen" and "Aduana" each matching a box.
CajaTexto* FrmDespacho::Campo(const QString& DataField) const
{
    const int i = ModGlobal::gControles().IndiceCampo(DataField, TxtFields);
    for (CajaTexto* c : TxtFields) {
        if (c->Index() == i)
            return c;
    }
    return nullptr;
}

// A blank code returns "" without querying. Otherwise the code is quoted through SQLValue into the
// IdOrigen condition. The recordset is closed whether or not a row was found, so an unknown code
// also gives "".
QString FrmDespacho::DescripcionOrigen(const QString& Codigo)
{
    const QString codigo = vb::Trim(Codigo);
    if (codigo.isEmpty())
        return QString();
    AdoRecordset rs;
    DB_Dll& db = ModGlobal::gDB();
    QString descripcion;
    if (db.ExisteEnTabla(QStringLiteral("v_ta_origen"), codigo, QStringLiteral("IdOrigen"), rs, 8,
                         QStringLiteral("IdOrigen = ") + DB_Dll::SQLValue(codigo, QStringLiteral("'")), true))
        descripcion = Utilidades::NzTexto(rs.Valor(QStringLiteral("Descripcion")));
    db.CierraRecordset(rs);
    return descripcion;
}

// Acts only for the box whose trimmed DataField is "Origen" (any case) and only when it holds
// text. Emptying the origin leaves the last description in place.
void FrmDespacho::CampoValida(CajaTexto* Texto)
{
    if (!Texto || vb::Trim(Texto->DataField()).compare(QLatin1String("Origen"), Qt::CaseInsensitive) != 0)
        return;
    if (vb::Trim(Texto->Text()).isEmpty())
        return;
    LblDesc->setText(DescripcionOrigen(Texto->Text()));
}

// The description is looked up only for a non-blank origin. With a blank origin, LblDesc keeps
// whatever it showed.
void FrmDespacho::AsignarDatos()
{
    Campo(QStringLiteral("Despacho"))->setText(vb::Trim(Despacho));
    Campo(QStringLiteral("Origen"))->setText(vb::Trim(Origen));
    Campo(QStringLiteral("Aduana"))->setText(vb::Trim(Aduana));
    if (!vb::Trim(Origen).isEmpty())
        LblDesc->setText(DescripcionOrigen(Origen));
}

void FrmDespacho::TomarDatos()
{
    Despacho = vb::Trim(Campo(QStringLiteral("Despacho"))->Text());
    Origen = vb::Trim(Campo(QStringLiteral("Origen"))->Text());
    Aduana = vb::Trim(Campo(QStringLiteral("Aduana"))->Text());
}

// Cancelar calls this, so after a cancel the caller reads three empty strings.
void FrmDespacho::InicializaDatos()
{
    Despacho.clear();
    Origen.clear();
    Aduana.clear();
}

// The caller must set Despacho, Origen, Aduana and Articulo first. For example, Aduana "
// perecedero " trims to a case-insensitive match, so expiry mode is chosen.
void FrmDespacho::Form_Load()
{
    Utilidades::AplicaEstilo(this, false);
    ModGlobal::SetearIconoForm(*this);
    AsignarDatos();
    mVencimiento = vb::Trim(Aduana).compare(QLatin1String("PERECEDERO"), Qt::CaseInsensitive) == 0;
    CajaTexto* despacho = Campo(QStringLiteral("Despacho"));
    CajaTexto* origen = Campo(QStringLiteral("Origen"));
    CajaTexto* aduana = Campo(QStringLiteral("Aduana"));
    // Expiry mode hides the lookup and the origin and customs rows, leaving only the dispatch box
    // for the date.
    CmdConsultar->setVisible(!mVencimiento);
    LblOrigen->setVisible(!mVencimiento);
    LblAduana->setVisible(!mVencimiento);
    origen->setVisible(!mVencimiento);
    aduana->setVisible(!mVencimiento);
    LblDesc->setVisible(!mVencimiento);
    lblArticulo->setText(vb::Trim(Articulo));
    // The article band shows only in expiry mode and only when Articulo is not blank.
    lblArticulo->setVisible(mVencimiento && !vb::Trim(Articulo).isEmpty());
    if (mVencimiento) {
        LblDespacho->setText(QStringLiteral("Vencimiento"));
        LblOrigen->setText(QString());
        LblAduana->setText(QString());
        // These boxes are emptied, so TomarDatos on Aceptar returns "" for Origen and Aduana in
        // expiry mode.
        origen->setText(QString());
        aduana->setText(QString());
        // The dispatch box is switched to a 10-character date field. The else branch puts back the
        // empty tag and the 25-character limit, so a reused dialog returns to dispatch mode.
        despacho->setTag(QStringLiteral("FECHA"));
        despacho->setMaxLength(10);
        despacho->setFixedWidth(120);
    } else {
        LblDespacho->setText(QStringLiteral("Despacho Nro."));
        LblOrigen->setText(QStringLiteral("Origen"));
        LblAduana->setText(QStringLiteral("Aduana"));
        despacho->setTag(QString());
        despacho->setMaxLength(25);
    }
}

// Form_Load runs on every call, so the mode and the boxes follow the variables as they stand now.
// The modal result is returned as is.
int FrmDespacho::Muestra()
{
    Form_Load();
    Campo(QStringLiteral("Despacho"))->setFocus();
    return Operador::actual().MuestraModal(*this);
}

void FrmDespacho::CmdAceptar_Click()
{
    // The variables are overwritten before any check, so they keep the typed values even when a
    // check keeps the window open.
    TomarDatos();
    CampoValida(Campo(QStringLiteral("Origen")));
    // Dispatch mode needs all three fields. Expiry mode needs only the date, which must be
    // non-empty and pass vb::IsDate.
    if (!mVencimiento && (Origen.isEmpty() || Despacho.isEmpty() || Aduana.isEmpty())) {
        Operador::actual().MsgBox(QStringLiteral("Debe completar todos los campos"), vb::vbInformation,
                                  QStringLiteral("Atención"));
        return;
    }
    if (mVencimiento && Despacho.isEmpty()) {
        Operador::actual().MsgBox(QStringLiteral("Debe completar la fecha de vencimiento"), vb::vbInformation,
                                  QStringLiteral("Atención"));
        // The date typed next goes where it was asked for.
        Campo(QStringLiteral("Despacho"))->setFocus();
        return;
    }
    if (mVencimiento && !vb::IsDate(Despacho)) {
        // Closing would make the line refuse the date, and its quantity be
        // confirmed again only to open this dialog once more.
        Operador::actual().MsgBox(QStringLiteral("Fecha de Vencimiento incorrecta"), vb::vbInformation,
                                  QStringLiteral("Atención"));
        CajaTexto* fecha = Campo(QStringLiteral("Despacho"));
        fecha->setFocus();
        fecha->selectAll();
        return;
    }
    done(QDialog::Accepted);
}

void FrmDespacho::CmdCancelar_Click()
{
    InicializaDatos();
    done(QDialog::Rejected);
}

void FrmDespacho::CmdConsultar_Click()
{
    // The quick lookup by table name; a cancelled list hands back "" and changes nothing
    // (the box keeps its code and its description).
    QString tabla = QStringLiteral("v_ta_origen");
    // On return, valor holds the chosen code.
    QString mostrados, valor, extra, condicion;
    Def_QConsulta::ConsultaPorTabla(tabla, mostrados, valor, extra, true, condicion);
    if (vb::Trim(valor).isEmpty())
        return;
    Campo(QStringLiteral("Origen"))->setText(vb::Trim(valor));
    // The box last focused is found by the index recorded on GotFocus. CampoValida refreshes the
    // description only when that box is the origin.
    CajaTexto* ultimo = nullptr;
    for (CajaTexto* c : TxtFields) {
        if (c->Index() == mUltimoCampo)
            ultimo = c;
    }
    CampoValida(ultimo);
    // Only when that box is still visible and focused does it pass key code 13 to PasaFoco, as the
    // KeyDown handler passes the key it swallowed.
    if (ultimo && ultimo->isVisible() && ultimo->hasFocus())
        ModGlobal::gControles().PasaFoco(13);
}
