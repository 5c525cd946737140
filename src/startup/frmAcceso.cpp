/*
 * Builds the fixed-size connection dialog by hand, placing controls from twip coordinates, and
 * wires each control's signal to the handler named after it. Filling the list reads the
 * connections file into mEntradas. Selecting a row copies that entry's server, port and database
 * into the boxes, and a double-click also accepts. Empty user, database and server boxes show a
 * selected hint, which the data-access hook later treats as no value. Registration runs as ordered
 * steps: it tests the typed connection, opens it through the shared DB_Dll object when needed,
 * adds it to the list and refills the list.
 */
#include "startup/frmAcceso.h"
#include "platform/Despacho.h"

#include "data/DB_Dll.h"
#include "platform/AnchoTexto.h"
#include "platform/ArchivoEnDisco.h"
#include "platform/CarpetaPrograma.h"
#include "platform/ListaAcotada.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/LBM_Common.h"
#include "startup/ListaBases.h"
#include "startup/ModGlobal.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

namespace {
// Twips to pixels.
int px(int twips) { return twips / 15; }

// Places a control from twip coordinates, each divided by 15 with integer truncation: a left of
// 3480 twips becomes 232 pixels.
void coloca(QWidget* w, int izq, int arriba, int ancho, int alto)
{
    w->setGeometry(px(izq), px(arriba), px(ancho), px(alto));
}

QFont negrita(QFont f)
{
    f.setBold(true);
    return f;
}

// True when the trimmed name ends in .db, .sqlite or .sqlite3 in any letter case, so
// "Ventas.SQLite " counts as an embedded database file.
bool esEmbebida(const QString& dbName)
{
    const QString b = vb::Trim(dbName);
    for (const char* ext : {".db", ".sqlite", ".sqlite3"})
        if (b.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

frmAcceso::frmAcceso(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // 6780 twips give 452 pixels of width. 3255 twips give 217, plus 8, for 225 pixels of height.
    setFixedSize(px(6780), px(3255) + 8);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Label1_0 = new QLabel(QStringLiteral("Complete los datos de conexion"), this);
    Label1_0->setObjectName(QStringLiteral("Label1_0"));
    Label1_0->setAlignment(Qt::AlignCenter);
    Label1_0->setFont(negrita(Label1_0->font()));
    coloca(Label1_0, 0, 120, 3375, 255);

    Label1_1 = new QLabel(QStringLiteral("Conexiones registradas"), this);
    Label1_1->setObjectName(QStringLiteral("Label1_1"));
    Label1_1->setAlignment(Qt::AlignCenter);
    Label1_1->setFont(negrita(Label1_1->font()));
    coloca(Label1_1, 3480, 120, 3255, 255);

    framAcceso = new QFrame(this);
    framAcceso->setObjectName(QStringLiteral("framAcceso"));
    framAcceso->setFrameShape(QFrame::StyledPanel);
    coloca(framAcceso, 0, 360, 3375, 2340);

    auto caja = [&](const char* nombre, const QString& ayuda, int arriba) {
        auto* t = new QLineEdit(framAcceso);
        t->setObjectName(QLatin1String(nombre));
        t->setToolTip(ayuda);
        coloca(t, 120, arriba, 3135, 345);
        return t;
    };
    TxtUserId = caja("TxtUserId", QStringLiteral("Ingrese el nombre de usuario"), 240);
    // The single space is trimmed to empty by MensajeInicial below, which then puts the user hint
    // in its place.
    TxtUserId->setText(QStringLiteral(" "));
    TxtUserPassword = caja("TxtUserPassword", QStringLiteral("Ingrese la contraseña"), 600);
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtDbName = caja("TxtDbName", QStringLiteral("ingrese el nombre de la base de datos"), 960);
    // Narrowed by 405 twips to 2730, so the box ends at 2850 and leaves a 30-twip gap before the
    // "..." button, which starts at 2880.
    coloca(TxtDbName, 120, 960, 3135 - 405, 345);
    TxtServidor = caja("TxtServidor", QStringLiteral("ingrese el nombre del servidor e instancia"), 1320);

    CmdBuscarBase = new QPushButton(QStringLiteral("..."), framAcceso);
    CmdBuscarBase->setObjectName(QStringLiteral("CmdBuscarBase"));
    CmdBuscarBase->setToolTip(QStringLiteral("Elegir el archivo de la base de datos embebida"));
    CmdBuscarBase->setAutoDefault(false);
    coloca(CmdBuscarBase, 120 + 3135 - 375, 960, 375, 345);

    CboPlataformaDB = new QComboBox(framAcceso);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE"), QStringLiteral("Base embebida")});
    coloca(CboPlataformaDB, 105, 1890, 2190, 315);

    TxtPuerto = new QLineEdit(QStringLiteral("1433"), framAcceso);
    TxtPuerto->setObjectName(QStringLiteral("TxtPuerto"));
    TxtPuerto->setToolTip(QStringLiteral("Ingrese el Puerto "));
    coloca(TxtPuerto, 2520, 1920, 735, 330);

    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    coloca(lstBases, 3480, 480, 3255, 2205);

    bcAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    bcAceptar->setObjectName(QStringLiteral("bcAceptar"));
    bcAceptar->setFont(negrita(bcAceptar->font()));
    bcAceptar->setDefault(true);
    coloca(bcAceptar, 0, 2880, 1590, 375);

    bcCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bcCancelar->setObjectName(QStringLiteral("bcCancelar"));
    bcCancelar->setFont(negrita(bcCancelar->font()));
    bcCancelar->setAutoDefault(false);
    coloca(bcCancelar, 1800, 2880, 1590, 372);

    CmdRegistrar = new QPushButton(QStringLiteral("Registrar"), this);
    CmdRegistrar->setObjectName(QStringLiteral("CmdRegistrar"));
    CmdRegistrar->setAutoDefault(false);
    coloca(CmdRegistrar, 3600, 2880, 1095, 375);

    CmdLineaComando = new QPushButton(QStringLiteral("Crear Acceso Directo"), this);
    CmdLineaComando->setObjectName(QStringLiteral("CmdLineaComando"));
    CmdLineaComando->setAutoDefault(false);
    coloca(CmdLineaComando, 4800, 2880, 1950, 375);

    Despacho::conecta(bcAceptar, &QPushButton::clicked, this, [this] { bcAceptar_Click(); });
    Despacho::conecta(bcCancelar, &QPushButton::clicked, this, [this] { bcCancelar_Click(); });
    Despacho::conecta(CmdRegistrar, &QPushButton::clicked, this, [this] { CmdRegistrar_Click(); });
    Despacho::conecta(CmdLineaComando, &QPushButton::clicked, this, [this] { CmdLineaComando_Click(); });
    Despacho::conecta(CmdBuscarBase, &QPushButton::clicked, this, [this] { CmdBuscarBase_Click(); });
    // currentRowChanged fires both for clicks and for setCurrentRow, so llenarlist selecting row 0
    // fills the boxes from the first connection.
    Despacho::conecta(lstBases, &QListWidget::currentRowChanged, this, [this](int) { lstBases_Click(); });
    Despacho::conecta(lstBases, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { lstBases_DblClick(); });
    // Clearing one of these boxes puts its hint back at once. The user box has no such link and
    // gets its hint again on focus, through the event filter installed below.
    Despacho::conecta(TxtDbName, &QLineEdit::textChanged, this, [this] { MensajeInicial(TxtDbName); });
    Despacho::conecta(TxtServidor, &QLineEdit::textChanged, this, [this] { MensajeInicial(TxtServidor); });
    Despacho::conecta(TxtUserPassword, &QLineEdit::textChanged, this, [this] { MensajeInicial(TxtUserPassword); });
    TxtUserId->installEventFilter(this);

    // Load handler.
    llenarlist();
    // Runs after llenarlist, whose row selection may already have filled the boxes; only boxes
    // left blank get their hint.
    MensajeInicial(TxtUserId);
    MensajeInicial(TxtUserPassword);
    MensajeInicial(TxtDbName);
    MensajeInicial(TxtServidor);
    // The captions and the boxes' first texts whole in the font in use, then centred.
    AnchoTexto::Ajusta(this);
    if (QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->availableGeometry();
        // Centred in the primary screen's available area. With no primary screen the dialog keeps
        // Qt's default position.
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

void frmAcceso::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Reset on every show, so a dialog shown again and closed with the window's close button
    // reports false rather than an earlier acceptance.
    Aceptar = false;
}

bool frmAcceso::eventFilter(QObject* objeto, QEvent* evento)
{
    // Focus entering an empty user box restores and selects its hint, so the first keystroke
    // replaces the whole hint.
    if (objeto == TxtUserId && evento->type() == QEvent::FocusIn)
        MensajeInicial(TxtUserId);
    return QDialog::eventFilter(objeto, evento);
}

// The password box has no hint and gets the empty string, so an empty password stays empty and
// nothing is written into it.
QString frmAcceso::hintDe(const QLineEdit* caja) const
{
    if (caja == TxtUserId)
        return QStringLiteral("Ingrese el usuario");
    if (caja == TxtDbName)
        return QStringLiteral("ingrese el nombre de la base de datos");
    if (caja == TxtServidor)
        return QStringLiteral("ingrese el nombre del servidor e instancia");
    return QString();
}

void frmAcceso::MensajeInicial(QLineEdit* ObjTxt)
{
    // mEnMensaje stops re-entry: setText below raises textChanged, whose handler would call this
    // method again for the same box.
    if (!ObjTxt || mEnMensaje)
        return;
    const QString hint = hintDe(ObjTxt);
    const QString t = ObjTxt->text();
    // Acts when the box shows its hint or only spaces. For a user box holding "  ", the hint
    // "Ingrese el usuario" is set and setSelection(18, -18) selects all 18 characters.
    if (t == hint || vb::Trim(t).isEmpty()) {
        mEnMensaje = true;
        if (t != hint)
            ObjTxt->setText(hint);
        // Selected from its end back to 0, so the start of the text stays in sight.
        ObjTxt->setSelection(vb::Trim(hint).size(), -vb::Trim(hint).size());
        ObjTxt->update();
        mEnMensaje = false;
    }
}

// ---------------------------------------------------------------- list file

void frmAcceso::llenarlist()
{
    // The path is fetched on every fill, and the list and the cached entries are cleared before
    // any check, so a missing file leaves both empty without a message.
    mArchivoBases = LBM_Common::RutaArchivoBases();
    lstBases->clear();
    mEntradas.clear();
    if (!ModGlobal::ExisteArchivo(mArchivoBases))
        return;
    QList<EntradaBase>& entradas = mEntradas;
    ListaAcotada malas;
    QString error;
    // A file that cannot be read is reported through ModGlobal::ManejoError and leaves the list
    // empty; lines that are only malformed come back in malas instead.
    if (!ListaBases::Lee(mArchivoBases, entradas, &malas, &error)) {
        ModGlobal::ManejoError(ErrVB(ErrVB::PermisoDenegado,
                                     QStringLiteral("No se pudo leer la lista de conexiones %1: %2")
                                         .arg(QDir::toNativeSeparators(mArchivoBases), error),
                                     QStringLiteral("frmAcceso")),
                               vb::vbOKOnly | vb::vbCritical, QStringLiteral("FormLoad"));
        return;
    }
    // Entries with blank names stay in mEntradas but get no list row.
    for (const EntradaBase& e : entradas)
        if (!vb::Trim(e.Nombre).isEmpty())
            lstBases->addItem(e.Nombre);
    if (!malas.isEmpty())
        Operador::actual().MsgBox(
            QStringLiteral("La lista de conexiones %1 tiene %2, que no se muestran:\r\n%3\r\n"
                           "Las demás conexiones se muestran normalmente; el archivo no se modifica.")
                .arg(QDir::toNativeSeparators(mArchivoBases),
                     malas.Total() == 1 ? QStringLiteral("una línea mal formada")
                                        : QStringLiteral("%1 líneas mal formadas").arg(malas.Total()),
                     malas.Texto()),
            vb::vbExclamation | vb::vbOKOnly, QStringLiteral("Aviso al Operador"));
    // Selecting the first row raises currentRowChanged, which fills the boxes from that
    // connection.
    if (lstBases->count() > 0)
        lstBases->setCurrentRow(0);
}

void frmAcceso::DatosBase(const QString& Nombre)
{
    // Compares trimmed names with case. The first match sets both fields; an unmatched name leaves
    // them as they were, which is why CmdRegistrar_Click clears mServidorRegistrado before its
    // lookup.
    const QString buscado = vb::Trim(Nombre);
    for (const EntradaBase& e : mEntradas) {
        if (vb::Trim(e.Nombre) == buscado) {
            mServidorRegistrado = e.Servidor;
            mBaseRegistrada = e.DbName;
            return;
        }
    }
}

void frmAcceso::AsignarDatosBase()
{
    QListWidgetItem* item = lstBases->currentItem();
    if (!item)
        return;
    DatosBase(vb::Trim(item->text()));
    QString servidor = mServidorRegistrado;
    // A server stored as "srv\inst:1450" gives the port "1450" and the box text "SRV\INST". A
    // server without a colon is shown as stored, and mPuerto keeps its last value.
    const int dosPuntos = servidor.indexOf(QLatin1Char(':'));
    if (dosPuntos >= 0) {
        mPuerto = servidor.mid(dosPuntos + 1);
        servidor = vb::Trim(servidor.left(dosPuntos).toUpper());
    }
    TxtServidor->setText(servidor);
    // User and password are cleared because a list entry fills only server, database and port
    // here.
    TxtUserId->clear();
    TxtUserPassword->clear();
    TxtDbName->setText(mBaseRegistrada);
    TxtPuerto->setText(mPuerto);
    // The embedded file extension wins over the server text. A server starting with '#' selects
    // ORACLE, and otherwise the platform box is left unchanged.
    if (esEmbebida(mBaseRegistrada))
        CboPlataformaDB->setCurrentIndex(PlataformaEmbebida);
    else if (servidor.startsWith(QLatin1Char('#')))
        CboPlataformaDB->setCurrentIndex(PlataformaOracle);
}

void frmAcceso::lstBases_Click() { AsignarDatosBase(); }

void frmAcceso::lstBases_DblClick()
{
    AsignarDatosBase();
    // The boxes are filled first, so acceptance carries the double-clicked connection.
    bcAceptar_Click();
}

// ---------------------------------------------------------------- buttons

void frmAcceso::bcAceptar_Click()
{
    Aceptar = true;
    // Aceptar is set before done(), so it already holds when the modal call returns.
    done(QDialog::Accepted);
}

void frmAcceso::bcCancelar_Click()
{
    Aceptar = false;
    done(QDialog::Rejected);
}

void frmAcceso::CmdBuscarBase_Click()
{
    // Starts in the folder of the file already named in the box if that file exists, otherwise in
    // the program folder.
    const QString carpeta = QFileInfo(TxtDbName->text()).isFile() ? QFileInfo(TxtDbName->text()).absolutePath()
                                                                   : CarpetaPrograma::Ruta();
    const QString archivo = Operador::actual().ArchivoAbrir(
        QStringLiteral("Buscar Base de Datos"), carpeta,
        QStringLiteral("Base de datos embebida (*.db *.sqlite *.sqlite3);;Todos los archivos (*)"));
    // An empty name means the chooser was cancelled, and nothing changes.
    if (archivo.isEmpty())
        return;
    TxtDbName->setText(QDir::toNativeSeparators(archivo));
    CboPlataformaDB->setCurrentIndex(PlataformaEmbebida);
    // A server box that is blank or still shows its hint gets "EMBEBIDA"; a typed server is kept.
    if (vb::Trim(TxtServidor->text()).isEmpty() || TxtServidor->text() == hintDe(TxtServidor))
        TxtServidor->setText(QStringLiteral("EMBEBIDA"));
}

QString frmAcceso::TextoDeConexion(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                                   const QString& Password, const QString& Proveedor)
{
    // Each typed value braced when it must be, so that a ";" or "}" of a
    // password neither cuts it short nor adds keys to the text.
    auto valor = [](const QString& v) { return AdoConnection::ValorDeTexto(v); };
    // For the embedded provider, compared without case, the text names only the data source, and
    // server, user and password are left out.
    if (Proveedor.compare(QLatin1String(ado::ProveedorEmbebido), Qt::CaseInsensitive) == 0)
        return QStringLiteral("PROVIDER=SQLite;Data Source=") + valor(Dbname) + QLatin1Char(';');
    // Any other provider gets all four values, each passed through AdoConnection::ValorDeTexto,
    // with the provider name itself written as given.
    return QStringLiteral("PROVIDER=") + Proveedor + QStringLiteral(";Server=") + valor(Servidor)
        + QStringLiteral(";Database =") + valor(Dbname) + QStringLiteral(";UId=") + valor(Usuario)
        + QStringLiteral(";Pwd=") + valor(Password) + QLatin1Char(';');
}

bool frmAcceso::ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                                  const QString& Password, const QString& Proveedor)
{
    DB_Dll& db = ModGlobal::gDB();
    try {
        // The shared connection is closed first so the test opens it afresh; a failure while
        // closing is dropped.
        if (db.gOpenFlag && db.gCnn.State() == ado::adStateOpen)
            db.gCnn.Close();
    } catch (const std::exception&) {
    }
    try {
        const bool embebida = Proveedor.compare(QLatin1String(ado::ProveedorEmbebido), Qt::CaseInsensitive) == 0;
        // A missing embedded file fails before any open is tried.
        if (embebida && !QFileInfo(Dbname).isFile())
            return false;
        db.gCnn.Open(TextoDeConexion(Servidor, Dbname, Usuario, Password, Proveedor));
        // True only when the open leaves the connection open. It is closed again at once, and any
        // exception ends in false.
        if (db.gCnn.State() == ado::adStateOpen) {
            db.gCnn.Close();
            return true;
        }
    } catch (const std::exception&) {
    }
    return false;
}

void frmAcceso::CmdRegistrar_Click()
{
    // The platform is read once, before any step changes the boxes.
    const bool embebida = CboPlataformaDB->currentIndex() == PlataformaEmbebida;
    // Errors the registration passes over; any other is shown and the
    // registration goes on with its closing steps.
    auto ignorado = [](long n) {
        return n == ErrVB::ObjetoCerrado || n == 440 || n == 1056 || n == 20480 || n == static_cast<long>(0x80070420u)
            || n == static_cast<int>(0x80070420u);
    };
    auto muestra = [](const ErrVB& e) {
        // The storekeeper reads Spanish; the number stays for support.
        Operador::actual().MsgBox(QStringLiteral("No se pudo completar el registro de la conexión.") + QStringLiteral("\r")
                                      + QStringLiteral("Código ") + QString::number(e.Number) + QStringLiteral(": ")
                                      + e.Description,
                                  vb::vbOKOnly);
    };
    // Runs a step; false when an error that is not passed over ended the main part.
    auto paso = [&](auto&& cuerpo) -> bool {
        try {
            cuerpo();
            return true;
        } catch (const std::exception& ex) {
            // An ErrVB is kept as thrown. Any other std::exception is converted by ErrVB::desde,
            // so its number can be checked against the passed-over list.
            const ErrVB e = dynamic_cast<const ErrVB*>(&ex) ? *dynamic_cast<const ErrVB*>(&ex) : ErrVB::desde(ex);
            if (ignorado(e.Number))
                return true;
            muestra(e);
            return false;
        }
    };

    DB_Dll& db = ModGlobal::gDB();
    bool terminar = false;
    bool saltaAlFinal = false;
    QString clave, nombre;
    auto pasoPrincipal = [&](auto&& cuerpo) {
        // Once terminar or saltaAlFinal is set, every later main step is skipped. terminar also
        // makes the method return before the closing steps, while saltaAlFinal still lets them
        // run.
        if (terminar || saltaAlFinal)
            return;
        if (!paso(cuerpo))
            saltaAlFinal = true;
    };

    pasoPrincipal([&] {
        // The list name is the upper-cased database, " / " and the server without its port:
        // database "ventas" on "srv:1450" gives "VENTAS / SRV".
        clave = vb::Trim(TxtServidor->text().toUpper());
        const int p = clave.indexOf(QLatin1Char(':'));
        if (p >= 0)
            clave = clave.left(p);
        nombre = vb::Trim(TxtDbName->text().toUpper()) + QStringLiteral(" / ") + clave;
    });
    pasoPrincipal([&] {
        // Cleared so that a value left from an earlier lookup cannot read as an existing
        // connection.
        mServidorRegistrado.clear();
        DatosBase(nombre);
        if (!vb::Trim(mServidorRegistrado).isEmpty()) {
            Operador::actual().MsgBox(QStringLiteral("La conexion que intenta registrar ya existe "),
                                      vb::vbInformation, QStringLiteral("Atencion"));
            terminar = true;
        }
    });
    if (terminar)
        return;
    pasoPrincipal([&] {
        // A port that converts to 0, such as an empty box, becomes 1433; "1450" stays 1450.
        const long long puerto = Utilidades::ACurrency(TxtPuerto->text()).aEntero();
        mPuerto = QString::number(puerto == 0 ? 1433 : puerto);
    });
    pasoPrincipal([&] {
        // The boxes are trimmed in place, so the test, the shared connection and the list entry
        // all get the same values.
        TxtServidor->setText(vb::Trim(TxtServidor->text()));
        TxtUserId->setText(vb::Trim(TxtUserId->text()));
        TxtUserPassword->setText(vb::Trim(TxtUserPassword->text()));
        TxtDbName->setText(vb::Trim(TxtDbName->text()));
    });
    pasoPrincipal([&] {
        const QString proveedor = embebida ? QLatin1String(ado::ProveedorEmbebido) : QStringLiteral("SQLOLEDB");
        // A quiet test that succeeds skips the shared connection's setup and goes on to
        // registration.
        if (ExisteBaseDeDatos(TxtServidor->text(), TxtDbName->text().toUpper(), TxtUserId->text(),
                              TxtUserPassword->text(), proveedor))
            return;
        // For an embedded file the name is tried again as typed, since the first test upper-cased
        // it and file names can differ by case.
        if (embebida && ExisteBaseDeDatos(TxtServidor->text(), TxtDbName->text(), TxtUserId->text(),
                                          TxtUserPassword->text(), proveedor))
            return;
        // Only the already-closed error is passed over here; any other is rethrown to paso.
        if (db.gOpenFlag) {
            try {
                db.gCnn.Close();
            } catch (const ErrVB& e) {
                if (e.Number != ErrVB::ObjetoCerrado)
                    throw;
            }
        }
        db.gServidor = TxtServidor->text();
        db.gUsuario = TxtUserId->text();
        db.gUserPassWord = TxtUserPassword->text();
        db.gDBName = TxtDbName->text();
        // The shared DB_Dll fields take the typed values before the open, so they stay changed
        // even when the open fails.
        db.gProveedor = embebida ? QLatin1String(ado::ProveedorEmbebido) : db.pSQLOLEDB();
        db.OpenServerADODB(false, 3, QString(), true, true);
        // A failed open shows its own message and ends the method before the closing steps.
        if (!db.gOpenFlag) {
            Operador::actual().MsgBox(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR ") + TxtServidor->text()
                                          + QStringLiteral(" VERIFIQUE EL NOMBRE DE USUARIO Y PASSWORD INGRESADO"),
                                      vb::vbInformation, QStringLiteral("AVISO AL OPERADOR"));
            terminar = true;
        }
    });
    if (terminar)
        return;
    pasoPrincipal([&] {
        // The port reaches the list writer through LBM_Common::gPuertoBases rather than as an
        // argument.
        LBM_Common::gPuertoBases = mPuerto;
        // The list says itself why it did not take the connection.
        try {
            LBM_Common::RegistraBaseEnLista(nombre, TxtDbName->text(), TxtUserId->text(), TxtUserPassword->text(),
                                            TxtServidor->text(), QString(), false);
        } catch (const LBM_Common::ConexionNoRegistrada& e) {
            // A refused entry is shown to the operator and does not count as a failed step, so the
            // closing steps still run.
            Operador::actual().MsgBox(e.Description, vb::vbExclamation | vb::vbOKOnly,
                                      QStringLiteral("Aviso al Operador"));
        }
    });

    // Closing steps, also after an error shown above.
    paso([&] {
        // ODBC.exe in the program folder, when present, is started detached with the server and
        // database, and the dialog does not wait for it.
        const QString odbc = ModGlobal::CarpetaConBarra() + QStringLiteral("ODBC.exe");
        if (QFileInfo(odbc).isFile())
            QProcess::startDetached(odbc, {QStringLiteral("Server=") + TxtServidor->text() + QStringLiteral(";DB=")
                                           + TxtDbName->text() + QStringLiteral(";")});
    });
    // The shared connection is left closed after registration.
    paso([&] {
        if (db.gCnn.State() == ado::adStateOpen)
            db.gCnn.Close();
    });
    // Refilled so the new entry shows and the cached entries match the file.
    paso([&] { llenarlist(); });
}

void frmAcceso::CmdLineaComando_Click()
{
    // mCarpetaEscritorio, when set, replaces the desktop folder.
    QString carpeta = mCarpetaEscritorio;
    if (carpeta.isEmpty())
        carpeta = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString programa = QCoreApplication::applicationFilePath();
    const QString archivo = QDir(carpeta).filePath(QStringLiteral("Pulsovar.desktop"));
    // Backslashes are doubled and each quote gets a backslash before it, then the whole path is
    // wrapped in quotes for the Exec line.
    auto comillas = [](QString t) {
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + t + QLatin1Char('"');
    };
    const QString contenido = QStringLiteral("[Desktop Entry]\nType=Application\nName=Pulsovar\nExec=")
        + comillas(programa) + QStringLiteral("\nIcon=") + programa + QStringLiteral("\nTerminal=false\n");
    // Written whole or not at all: a shortcut cut by a full disk is removed, not announced.
    bool ok = !carpeta.isEmpty() && QDir().mkpath(carpeta) && ArchivoEnDisco::Graba(archivo, contenido.toUtf8()).ok();
    QFile f(archivo);
    // Execute permission for the owner is added only after a successful write.
    if (ok)
        ok = f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    // The message names the folder, or the bare file name when no desktop folder was found.
    if (!ok)
        Operador::actual().MsgBox(QStringLiteral("No se pudo crear el acceso directo en %1.")
                                      .arg(QDir::toNativeSeparators(carpeta.isEmpty() ? archivo : carpeta)),
                                  vb::vbExclamation | vb::vbOKOnly, QStringLiteral("Aviso al Operador"));
}

bool frmAcceso::EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto)
{
    // splitCommand handles quoted arguments. An empty or blank command gives no program and fails
    // with the same message as a start failure.
    QStringList partes = QProcess::splitCommand(Archivo);
    if (partes.isEmpty()) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    QProcess proceso;
    const QString programa = partes.takeFirst();
    proceso.start(programa, partes);
    if (!proceso.waitForStarted()) {
        ErrDevuelto = QStringLiteral("Error al ejecutar el comando");
        return false;
    }
    // Waits in 50 ms slices and processes events between them, so the window keeps repainting. The
    // method returns true once the process has ended, whatever its exit code.
    while (proceso.state() != QProcess::NotRunning) {
        proceso.waitForFinished(50);
        Operador::actual().ProcesaEventos();
    }
    return true;
}

// ---------------------------------------------------------------- the data-access hook

void frmAcceso::InstalaComoDialogoDeAcceso()
{
    // Each request builds a new dialog on the stack, prefilled from datos, and the dialog is
    // destroyed when the lambda returns.
    DB_Dll::PedirAcceso = [](DB_Dll& db, DB_Dll::DatosAcceso& datos) {
        frmAcceso dlg;
        dlg.TxtDbName->setText(datos.DBName);
        dlg.TxtServidor->setText(datos.Servidor);
        dlg.TxtUserId->setText(datos.Usuario);
        dlg.TxtUserPassword->setText(datos.Password);
        // The embedded platform is chosen when the current provider is the embedded one or the
        // database name has an embedded extension; otherwise the platform from datos is used.
        const bool embebida = db.gProveedor.compare(QLatin1String(ado::ProveedorEmbebido), Qt::CaseInsensitive) == 0
            || esEmbebida(datos.DBName);
        dlg.CboPlataformaDB->setCurrentIndex(embebida ? PlataformaEmbebida : datos.Plataforma);
        Operador::actual().MuestraModal(dlg);
        // A cancelled dialog returns false and leaves datos untouched.
        if (!dlg.Aceptar)
            return false;
        // A box still showing its hint holds no value.
        const auto valor = [&dlg](QLineEdit* caja) {
            const QString t = caja->text();
            const QString hint = dlg.hintDe(caja);
            // Trimmed text equal to the hint, ignoring case, becomes empty. The password has no
            // hint and is taken as typed.
            return !hint.isEmpty() && vb::Trim(t).compare(vb::Trim(hint), Qt::CaseInsensitive) == 0 ? QString() : t;
        };
        datos.DBName = valor(dlg.TxtDbName);
        datos.Servidor = valor(dlg.TxtServidor);
        datos.Usuario = valor(dlg.TxtUserId);
        datos.Password = dlg.TxtUserPassword->text();
        datos.Plataforma = dlg.CboPlataformaDB->currentIndex();
        // An embedded file name becomes an absolute path with forward slashes, so a relative name
        // resolves against the current directory.
        if (datos.Plataforma == PlataformaEmbebida)
            datos.DBName = QFileInfo(QDir::fromNativeSeparators(datos.DBName)).absoluteFilePath();
        return true;
    };
}
