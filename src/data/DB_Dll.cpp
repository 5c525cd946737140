// DB_Dll: the object, its connections (server, reconnection, local file),
// the provider names and the error dialog with its log line.
#include "data/DB_Dll.h"

#include "data/DB_DllTexto.h"
#include "platform/AccionConfirmada.h"
#include "platform/ErrVB.h"
#include "platform/Operador.h"
#include "platform/VB.h"

#include "platform/ArchivoEnDisco.h"
#include "platform/CarpetaPrograma.h"
#include "platform/ConexionOdbc.h"
#include "platform/DialogoComun.h"
#include "platform/PasoConReintento.h"
#include "platform/Utilidades.h"
#include "startup/ModGlobal.h"

#include <QCoreApplication>
#include <cerrno>
#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QUuid>
#include <QRegularExpression>


using namespace db_dll_texto;

namespace {

const QString kSQLOLEDB = QStringLiteral("SQLOLEDB");
const QString kORACLE = QStringLiteral("OraOLEDB.Oracle.1");
const QString kJET40 = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
const QString kJET35 = QStringLiteral("Microsoft.Jet.OLEDB.3.51");

// The failure as the routine's handler traps it.
ErrVB ComoErrVB(const std::exception& e)
{
    if (const auto* err = dynamic_cast<const ErrVB*>(&e))
        return *err;
    return ErrVB::desde(e);
}

// The server refused the login itself (invalid authorization, SQLState 28xxx, or its 18456).
bool IngresoRechazado(const AdoErrors& errores)
{
    for (int i = 0; i < errores.Count(); ++i)
        if (errores.Item(i).SQLState.startsWith(QLatin1String("28")) || errores.Item(i).NativeError == 18456)
            return true;
    return false;
}

bool EsEmbebido(const QString& proveedor)
{
    return proveedor.compare(QLatin1String(ado::ProveedorEmbebido), Qt::CaseInsensitive) == 0;
}

QString NombreDeProceso()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace

QString db_dll_texto::SinClaves(const QString& texto) { return Utilidades::OcultaClaves(texto); }

struct DB_Dll::Impl {
};

namespace {

// Every object alive, to find the one whose connection is to be reopened.
struct Vivos {
    QMutex mutex;
    QList<DB_Dll*> objetos;
};

// Never destroyed: objects of static lifetime in other files (the start-up's global
// ones) leave it as the program ends, after every object of this file is gone.
Vivos& vivos()
{
    static Vivos* const lista = new Vivos;
    return *lista;
}

} // namespace

DB_Dll::DB_Dll() : d(std::make_unique<Impl>())
{
    static const bool instalada = [] {
        AdoConnection::ReabreSesion = &DB_Dll::ReabreDeSuDueno;
        return true;
    }();
    Q_UNUSED(instalada);
    Vivos& v = vivos();
    QMutexLocker cerrojo(&v.mutex);
    v.objetos.append(this);
}

DB_Dll::~DB_Dll()
{
    Vivos& v = vivos();
    QMutexLocker cerrojo(&v.mutex);
    v.objetos.removeOne(this);
}

AdoConnection::Reapertura DB_Dll::ReabreDeSuDueno(AdoConnection& Conexion)
{
    DB_Dll* dueno = nullptr;
    {
        Vivos& v = vivos();
        QMutexLocker cerrojo(&v.mutex);
        for (DB_Dll* db : std::as_const(v.objetos))
            if (db->gCnn == Conexion) {
                dueno = db;
                break;
            }
    }
    if (!dueno)
        return AdoConnection::Reapertura::SinDueno;
    return dueno->ReabreSesion() ? AdoConnection::Reapertura::Reabierta : AdoConnection::Reapertura::Dejada;
}

// ---------------------------------------------------------------- provider names

QString DB_Dll::pJETOLEDB40() const { return kJET40; }
QString DB_Dll::pJETOLEDB35() const { return kJET35; }
QString DB_Dll::pSQLOLEDB() const { return kSQLOLEDB; }

// ---------------------------------------------------------------- OpenServerADODB

namespace {

// A value typed by the operator enters the connection text as one value: one
// holding ";" (or opening with a quote or brace) is quoted, so that it cannot add
// or replace another key of the text.
QString ValorConexion(const QString& valor)
{
    if (!valor.contains(QLatin1Char(';')) && !valor.startsWith(QLatin1Char('"'))
        && !valor.startsWith(QLatin1Char('\'')) && !valor.startsWith(QLatin1Char('{')))
        return valor;
    QString v = valor;
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral("\"") + v + QStringLiteral("\"");
}

// Step B: the connection text from the object's variables.
QString TextoDeConexion(const DB_Dll& db)
{
    if (Contiene(db.gServidor, QStringLiteral("#"))) {
        return QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + ValorConexion(db.gDBName)
            + QStringLiteral(";User Id=") + ValorConexion(db.gUsuario) + QStringLiteral(";Password=") + ValorConexion(db.gUserPassWord)
            + QStringLiteral(";");
    }
    if (EsEmbebido(db.gProveedor)) {
        // The embedded database: the database name is its file.
        return QStringLiteral("PROVIDER=") + QLatin1String(ado::ProveedorEmbebido) + QStringLiteral(";Data Source=")
            + ValorConexion(db.gDBName) + QStringLiteral(";") + db.gExtended;
    }
    return QStringLiteral("PROVIDER=") + kSQLOLEDB + QStringLiteral(";Server=") + ValorConexion(db.gServidor)
        + QStringLiteral(";Database =") + ValorConexion(db.gDBName) + QStringLiteral(";UId=") + ValorConexion(db.gUsuario)
        + QStringLiteral(";Pwd=") + ValorConexion(db.gUserPassWord) + QStringLiteral(";") + db.gExtended;
}

// Step A: the connection dialog. False when it was cancelled (or none is installed).
bool PideAcceso(DB_Dll& db)
{
    DB_Dll::DatosAcceso datos;
    datos.DBName = db.gDBName;
    datos.Servidor = db.gServidor;
    datos.Usuario = db.gUsuario;
    datos.Password = db.gUserPassWord;
    datos.Plataforma = 0;
    bool acepta = false;
    if (DB_Dll::PedirAcceso)
        acepta = DB_Dll::PedirAcceso(db, datos);
    if (!acepta) {
        db.gOpenFlag = false;
        return false;
    }
    db.gOpenFlag = true;
    db.gDBName = datos.DBName;
    db.gServidor = datos.Servidor;
    db.gUsuario = datos.Usuario;
    db.gUserPassWord = datos.Password;
    if (datos.Plataforma == 2) {
        db.gProveedor = QLatin1String(ado::ProveedorEmbebido);
        db.gServidor.remove(QLatin1Char('#'));
    } else if (datos.Plataforma > 0) {
        db.gProveedor = kORACLE;
        if (!db.gServidor.contains(QLatin1Char('#')))
            db.gServidor = QStringLiteral("#") + db.gServidor;
    } else {
        db.gProveedor = kSQLOLEDB;
    }
    return true;
}

QString MensajeErrorDeConexion(const AdoError& e, const DB_Dll& db)
{
    const QString CR = QStringLiteral("\r");
    const QString CRLF = QStringLiteral("\r\n");
    // A driver this computer lacks: no user, password or server is to blame.
    if (e.SQLState == QLatin1String(ConexionOdbc::EstadoSinControlador))
        return SinClaves(e.Description) + CRLF + CRLF + QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
    QString m;
    m += QStringLiteral(" Estado de Sql: ") + e.SQLState + CR;
    m += QStringLiteral("Numero de Error: ") + QString::number(e.Number) + CR;
    m += QStringLiteral("Descripcion: ") + SinClaves(e.Description) + CR;
    m += QStringLiteral("Codigo Nativo: ") + QString::number(e.NativeError) + CR + CRLF;
    m += QStringLiteral("Nombre de Proceso: ") + NombreDeProceso() + CR + CRLF + CRLF;
    m += QStringLiteral("1. Verifique el Usuario, contraseña y base de datos") + CRLF;
    m += QStringLiteral("2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, "
                        "por ejemplo : ")
        + db.gServidor + QStringLiteral("\\KEVOMIR") + CRLF;
    m += QStringLiteral("3. Verifique si el inicio de sesion para el usuario ") + db.gUsuario
        + QStringLiteral(" existe") + CRLF + CRLF + CRLF;
    m += QStringLiteral(" - Desea Intentarlo Nuevamente??? ");
    return m;
}

// Why the embedded database refused its user, with the offer to try again.
QString MensajeUsuarioEmbebido(DB_Dll::UsuarioEmbebido motivo, const DB_Dll& db, const QString& lectura)
{
    const QString archivo = QDir::toNativeSeparators(db.gDBName);
    QString m;
    switch (motivo) {
    case DB_Dll::UsuarioEmbebido::SinNombre:
        m = QStringLiteral("No se indicó el usuario para la base de datos ") + archivo + QStringLiteral(".");
        break;
    case DB_Dll::UsuarioEmbebido::Ilegible:
        m = QStringLiteral("No se pudo leer la tabla de usuarios de la base de datos ") + archivo
            + QStringLiteral(": ") + lectura;
        break;
    default:
        m = QStringLiteral("El usuario ") + Trim(db.gUsuario) + QStringLiteral(" no existe en la base de datos ")
            + archivo + QStringLiteral(".");
        break;
    }
    return m + QStringLiteral("\r\n\r\n¿Desea intentarlo nuevamente?");
}

} // namespace

void DB_Dll::OpenServerADODB(bool PideParametrosSQL, long long lCursor, const QString& ConnString, bool ValidaAdmin,
                             bool MuestraError)
{
    // The embedded database is a file: it must open as a database, hold the
    // suite's tables and take writes, and its user must be one of the suite's
    // users (a server checks the login itself). A file that fails any of the
    // first three is told once, naming it and why; the dialog asks again when
    // it was the dialog that named it, else the start-up ends.
    bool pide = PideParametrosSQL;
    bool porDialogo = PideParametrosSQL;
    QString texto = ConnString;
    // Only the program's main database: the statistics and central databases
    // have their own logins and tables.
    const bool principal = this == &ModGlobal::gDB();
    for (;;) {
        QString rechazo;
        AbreConexion(pide, lCursor, texto, ValidaAdmin, MuestraError, principal ? &rechazo : nullptr);
        if (rechazo.isEmpty() && gOpenFlag && gCnn.State() == ado::adStateOpen && gCnn.Dialecto() == ado::Dialecto::Sqlite
            && principal) {
            const QString falta = EsquemaQueFalta();
            if (!falta.isEmpty()) {
                rechazo = QStringLiteral("El archivo ") + QDir::toNativeSeparators(gDBName)
                    + QStringLiteral(" no es una base de datos del sistema: ") + falta;
            } else {
                const QString motivo = gCnn.MotivoSinEscritura();
                if (!motivo.isEmpty())
                    rechazo = QStringLiteral("El archivo ") + QDir::toNativeSeparators(gDBName)
                        + QStringLiteral(" no se puede usar como base de datos: ") + motivo + QLatin1Char('.');
            }
        }
        if (!rechazo.isEmpty()) {
            const bool desdeDialogo = porDialogo;
            Operador::actual().MsgBox(rechazo + (desdeDialogo ? QStringLiteral("\r\nElija otra base de datos.") : QString()),
                                      vb::vbCritical | vb::vbOKOnly, QStringLiteral(" Error de Conexion a Base de Datos"));
            CierraSinError();
            gOpenFlag = false;
            if (!desdeDialogo || !PideAcceso(*this))
                return;
            pide = false;
            porDialogo = true;
            texto = TextoDeConexion(*this);
            continue;
        }
        if (!gOpenFlag || gCnn.State() != ado::adStateOpen || gCnn.Dialecto() != ado::Dialecto::Sqlite || !principal)
            return;
        if (!ValidaAdmin)
            return;
        QString motivo;
        const UsuarioEmbebido usuario = UsuarioDelSistema(motivo);
        if (usuario == UsuarioEmbebido::Existe)
            return;
        // A login the file does not take, told as the file's: it is no server.
        CierraSinError();
        gOpenFlag = false;
        if (!MuestraError)
            return;
        if (Operador::actual().MsgBox(MensajeUsuarioEmbebido(usuario, *this, motivo), vb::vbYesNo | vb::vbCritical,
                                      QStringLiteral(" Error de Conexion a Base de Datos"))
            != vb::vbYes)
            return;
        if (!PideAcceso(*this))
            return;
        pide = false;
        porDialogo = true;
        texto = TextoDeConexion(*this);
    }
}

QString DB_Dll::EsquemaQueFalta()
{
    static const char* const tablas[] = {"TA_CONFIGURACION", "TA_USUARIOS", "CONTROL_ACCESO"};
    QSet<QString> hay;
    try {
        AdoRecordset rs = gCnn.Execute(QStringLiteral("SELECT upper(name) FROM sqlite_master WHERE type IN ('table', 'view')"));
        while (!rs.EOF_()) {
            hay.insert(rs.Valor(0).toString());
            rs.MoveNext();
        }
    } catch (const std::exception& e) {
        gCnn.Errors().Clear();
        return QStringLiteral("no se puede leer (") + SinClaves(ComoErrVB(e).Description) + QStringLiteral(").");
    }
    QStringList faltan;
    for (const char* t : tablas)
        if (!hay.contains(QLatin1String(t)))
            faltan << QLatin1String(t);
    if (faltan.isEmpty())
        return QString();
    if (hay.isEmpty())
        return QStringLiteral("está vacío.");
    return QStringLiteral("le faltan las tablas ") + faltan.join(QStringLiteral(", ")) + QStringLiteral(".");
}

DB_Dll::UsuarioEmbebido DB_Dll::UsuarioDelSistema(QString& Motivo)
{
    const QString usuario = Trim(gUsuario);
    if (usuario.isEmpty())
        return UsuarioEmbebido::SinNombre;
    try {
        AdoRecordset rs = gCnn.Execute(QStringLiteral("SELECT COUNT(*) FROM TA_USUARIOS WHERE NOMBRE = ")
                                       + SQLValue(usuario, QStringLiteral("'")));
        return !rs.EOF_() && rs.Valor(0).toLongLong() > 0 ? UsuarioEmbebido::Existe : UsuarioEmbebido::Desconocido;
    } catch (const std::exception& e) {
        gCnn.Errors().Clear();
        Motivo = SinClaves(ComoErrVB(e).Description);
        return UsuarioEmbebido::Ilegible;
    }
}

void DB_Dll::CierraSinError()
{
    try {
        if (gCnn.State() == ado::adStateOpen)
            gCnn.Close();
    } catch (const std::exception&) {
    }
}

void DB_Dll::AbreConexion(bool PideParametrosSQL, long long lCursor, const QString& ConnString, bool ValidaAdmin,
                          bool MuestraError, QString* ArchivoRechazado)
{
    bool marcador = false;  // an open connection is closed and opened again once per call
    int paso = 0;           // the step that failed, for the end of the call
    auto cierraUnaVez = [&]() {
        marcador = true;
        try {
            gCnn.Close();
        } catch (const std::exception&) {
        }
        return static_cast<int>(vb::vbRetry);
    };
    int bloqueos = 0;
    PasoConReintento r([&](const ErrVB& err) {
        const bool abierta = err.Number == ado::adErrObjectOpen;
        // The program's database held by another program as it starts: the lock's box at once,
        // Reintentar opens it again, Cancelar leaves it closed (the start-up ends).
        if (ArchivoRechazado && MuestraError && paso == 6 && BaseBloqueada()) {
            if (CajaDeBloqueo(err, bloqueos, QStringLiteral("OpenServerADODB")) == vb::vbRetry) {
                gCnn.Errors().Clear();
                return static_cast<int>(vb::vbRetry);
            }
            gCnn.Errors().Clear();
            gOpenFlag = false;
            return 0;
        }
        if (!MuestraError) {
            if (abierta && !marcador)
                return cierraUnaVez();
            gOpenFlag = false;
            return 0;
        }
        // An embedded file that does not open is no server to try again: its
        // own failure names it and says why.
        if (ArchivoRechazado && paso == 6 && gCnn.Dialecto() == ado::Dialecto::Sqlite && gCnn.Errors().Count() > 0) {
            *ArchivoRechazado = SinClaves(gCnn.Errors().Item(0).Description);
            gCnn.Errors().Clear();
            gOpenFlag = false;
            return 0;
        }
        if (gCnn.Errors().Count() > 0) {
            const AdoError primero = gCnn.Errors().Item(0);
            const int respuesta = Operador::actual().MsgBox(MensajeErrorDeConexion(primero, *this),
                                                            vb::vbYesNo | vb::vbCritical,
                                                            QStringLiteral(" Error de Conexion a Base de Datos"));
            if (respuesta != vb::vbYes) {
                gOpenFlag = false;
                return 0;
            }
            gCnn.Errors().Clear();
            if (!PideAcceso(*this))
                return 0;
            gConnString = TextoDeConexion(*this);
            return static_cast<int>(vb::vbRetry);
        }
        if (abierta && !marcador)
            return cierraUnaVez();
        Operador::actual().MsgBox(SinClaves(err.Description), vb::vbOKOnly, QString());
        // The connection is usable only when the failure came after it was opened.
        gOpenFlag = gCnn.State() == ado::adStateOpen && paso > 6;
        return 0;
    });
    r.Ejecuta({
        [&] { paso = 1; gOpenFlag = true; },
        [&] {
            paso = 2;
            if (gProveedor.isEmpty())
                gProveedor = kSQLOLEDB;
        },
        [&] {
            paso = 3;
            gConnString = Trim(ConnString).isEmpty() ? TextoDeConexion(*this) : ConnString;
        },
        [&] {
            paso = 4;
            if (!PideParametrosSQL)
                return;
            if (!PideAcceso(*this)) {
                r.Termina();
                return;
            }
            gConnString = TextoDeConexion(*this);
        },
        [&] { paso = 5; gCnn.setCursorLocation(static_cast<int>(lCursor)); },
        [&] { paso = 6; gCnn.Open(gConnString, QString(), QString(), -1); },
        [&] {
            paso = 7;
            if (!ValidaAdmin) {
                gEsAdmin = true;
                r.Termina();
            }
        },
        [&] {
            paso = 8;
            if (Trim(gDBName).isEmpty())
                return;
            gCnn.setDefaultDatabase(gDBName);
            if (ExisteTablaDB(QStringLiteral("TA_USUARIOS"))) {
                const QVariant admin = DatosTabla(QStringLiteral("ta_usuarios"), gUsuario,
                                                  QStringLiteral("Administrador"), QStringLiteral("nombre"), 8,
                                                  QString(), true, false);
                gEsAdmin = vb::Val(admin.toString()) == 1.0;
            }
        },
    });
}

// ---------------------------------------------------------------- ReintentaConectar

void DB_Dll::ReintentaConectar()
{
    bool abriendo = false;
    PasoConReintento r([this, &abriendo](const ErrVB& e) {
        gOpenFlag = false;
        // A server still away, or one that refuses the login (in its own English words): the
        // reconnection's question follows, in the operator's words.
        if (e.Number == ado::E_FAIL || (abriendo && IngresoRechazado(gCnn.Errors())))
            return 0;
        return TratamientoErrores(e, QVariant(), QStringLiteral("AbrirRecordset"));
    });
    r.Ignora(ado::adErrObjectClosed);
    r.Ejecuta({
        [this] { gOpenFlag = false; },
        [this] { gCnn.setCommandTimeout(5); },
        [this] { gCnn.Close(); },
        [this, &abriendo] {
            abriendo = true;
            gCnn.Open(gCnn.ConnectionString(), gUsuario, gUserPassWord, -1);
            abriendo = false;
        },
        // An open skipped by the operator leaves the connection closed, and so the flag down.
        [this] { gOpenFlag = gCnn.State() == ado::adStateOpen; },
    });
}

// ---------------------------------------------------------------- OpenLocalADODB

void DB_Dll::OpenLocalADODB(const QString& ConnString, const QString& CadenaID, const QString& CadenaPWD)
{
    // The database asks for its password again for as long as it refuses it; the
    // bound keeps a stored password that never works from looping for ever.
    constexpr int kMaxIntentos = 20;
    QString clave;  // the database-password part, once asked for

    auto eligeArchivo = [&]() -> bool {
        if (!CmdDlg)
            CmdDlg = std::make_shared<DialogoComun>();
        CmdDlg->DialogTitle = QStringLiteral("Buscar Base de Datos");
        CmdDlg->Filter = QStringLiteral("Base de Datos de Microsoft Access |*.MDB");
        CmdDlg->CancelError = false;
        if (!CmdDlg->ShowOpen() || CmdDlg->FileName.isEmpty())
            return false;
        gDBName = CmdDlg->FileName;
        return true;
    };

    for (int intento = 0; intento < kMaxIntentos; ++intento) {
        if (Trim(gDBName).isEmpty() && !eligeArchivo())
            return;
        QString texto;
        if (!ConnString.isEmpty()) {
            texto = ConnString + clave;
        } else {
            texto = QStringLiteral("PROVIDER=") + gProveedor + QStringLiteral(";Data Source =") + ValorConexion(gDBName)
                + QStringLiteral(";") + CadenaID + QStringLiteral("=") + ValorConexion(gUsuario) + QStringLiteral(";") + CadenaPWD
                + QStringLiteral("=") + ValorConexion(gUserPassWord) + QStringLiteral(";") + gExtended + clave;
        }
        try {
            gCnn.Open(texto, QString(), QString(), -1);
            gConnString = texto;
            gOpenFlag = true;
            return;
        } catch (const std::exception& ex) {
            const ErrVB err = ComoErrVB(ex);
            gOpenFlag = false;
            const QString aviso = QString::number(err.Number) + QStringLiteral("  ") + SinClaves(err.Description);
            if (gCnn.Errors().Count() == 0) {
                Operador::actual().MsgBox(aviso, vb::vbOKOnly | vb::vbCritical);
                return;
            }
            const QString estado = gCnn.Errors().Item(0).SQLState;
            if (estado == QLatin1String("3024") || estado == QLatin1String("3051")
                || estado == QLatin1String("3044")) {
                if (!eligeArchivo())
                    return;
                continue;
            }
            if (estado == QLatin1String("3031")) {
                if (gIgnoraPassWord.toBool()) {
                    clave = QStringLiteral("Jet OLEDB:Database Password=") + ValorConexion(gUserPassWord) + QStringLiteral(";");
                } else {
                    const QString r = Operador::actual().InputBox(QStringLiteral("ingrese el password:"),
                                                                  QStringLiteral("Password Access"));
                    if (r.isEmpty())
                        return;  // cancelled: nothing more to try
                    clave = QStringLiteral(" Jet OLEDB:Database Password=") + ValorConexion(r) + QStringLiteral(";");
                }
                continue;
            }
            Operador::actual().MsgBox(aviso, vb::vbOKOnly | vb::vbCritical);
            return;
        }
    }
}

// ---------------------------------------------------------------- ArchivoErrores / TratamientoErrores

QVariant DB_Dll::ArchivoErrores() const { return QVariant(gLogErr); }

void DB_Dll::setArchivoErrores(const QVariant& vNewValue) { gLogErr = vNewValue.toString(); }

void DB_Dll::EscribeRegistro(const QString& ParteRutina, const QString& Mensaje, const QString& Respuesta)
{
    // Every step goes on past its own failure: the log never raises.
    try {
        const QString ruta = RutaDelRegistro();
        const QDateTime ahora = QDateTime::currentDateTime();
        const QString linea = ahora.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral(" ")
            + ahora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") + Trim(ParteRutina)
            + QStringLiteral(" Mensaje ") + Trim(Mensaje) + QStringLiteral(" Respondió : ") + Respuesta
            + QStringLiteral("\r\n");
        // Only to a file, never through a link, and without waiting for a pipe.
        if (!ruta.isEmpty())
            ArchivoEnDisco::Agrega(ruta, vb::AAnsi(linea), false);
    } catch (...) {
    }
}

void DB_Dll::AnotaEnRegistro(const QString& Rutina, const QString& Mensaje)
{
    EscribeRegistro(QStringLiteral(" - ") + Rutina, SinClaves(Mensaje), QString());
}

QString DB_Dll::RutaDelRegistro() const
{
    return gLogErr.isEmpty() ? Utilidades::CarpetaConBarra(CarpetaPrograma::Ruta()) + QStringLiteral("DVERR.LOG")
                             : gLogErr;
}

QString DB_Dll::AnotaLoteEnRegistro(const QString& Rutina, const QString& Mensaje, const QString& Lote,
                                    QString* Motivo)
{
    const QString ruta = RutaDelRegistro();
    // The marks carry an id of their own, so that no line of the batch can be taken for its end.
    const QString marca = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDateTime ahora = QDateTime::currentDateTime();
    const QString texto = ahora.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral(" ")
        + ahora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: - ") + Trim(Rutina)
        + QStringLiteral(" Mensaje ") + Trim(SinClaves(Mensaje)) + QStringLiteral(" Respondió : \r\n")
        + QStringLiteral("--- LOTE ") + marca + QStringLiteral(" ---\r\n") + SinClaves(Lote)
        + QStringLiteral("\r\n--- FIN DEL LOTE ") + marca + QStringLiteral(" ---\r\n");
    ArchivoEnDisco::Resultado r;
    try {
        r = ArchivoEnDisco::Agrega(ruta, vb::AAnsi(texto), false);
    } catch (...) {
        r.ruta = ruta;
        r.numero = EIO;
    }
    if (r.ok())
        return ruta;
    if (Motivo)
        *Motivo = r.Motivo();
    return QString();
}

bool DB_Dll::BaseBloqueada() const
{
    return gCnn.Errors().Count() > 0 && gCnn.Errors().Item(0).Bloqueo;
}

MotivoLectura DB_Dll::MotivoDe(const ErrVB& err)
{
    if (BaseBloqueada())
        return MotivoLectura::Bloqueo;
    // The embedded database's file failures (a failed disk read, a full disk, the file gone) carry
    // the link's state; a server's lost link does too, and is no disk of this machine.
    const AdoErrors& errores = gCnn.Errors();
    if (errores.Count() > 0 && errores.Item(0).SQLState == QLatin1String("08S01")
        && gCnn.Dialecto() == ado::Dialecto::Sqlite)
        return MotivoLectura::Disco;
    if (ConexionPerdida(err))
        return MotivoLectura::Enlace;
    return MotivoLectura::Otro;
}

int DB_Dll::CajaDeBloqueo(const ErrVB& err, int& Veces, const QString& Rutina)
{
    const bool ultima = ++Veces >= ReintentosDeBloqueo;
    QString texto = Trim(SinClaves(err.Description)) + QStringLiteral("\r\nBase de datos: ") + gDBName
        + QStringLiteral("\r\n\r\n");
    // After a COMMIT nothing is left undone of what is stored: the box says so.
    if (const AccionConfirmada* confirmada = AccionConfirmada::actual())
        texto += confirmada->TextoBloqueo(Veces, ultima);
    else
        texto += ultima ? QStringLiteral("Sigue bloqueada después de %1 intentos: la operación se deja sin hacer. "
                                         "Vuelva a intentarla cuando el otro programa la libere.")
                              .arg(Veces)
                        : QStringLiteral("Nada se perdió. Elija Reintentar cuando el otro programa la libere, o "
                                         "Cancelar para dejar la operación sin hacer.");
    int respuesta = vb::vbCancel;
    // Already told for this step by an earlier one's box: logged, no second box.
    const AccionConfirmada* confirmada = AccionConfirmada::actual();
    if (!confirmada || !confirmada->BloqueoDicho()) {
        try {
            const int r = Operador::actual().MsgBox(
                texto, (ultima ? vb::vbOKOnly : vb::vbRetryCancel) | vb::vbExclamation,
                QStringLiteral("Base de datos bloqueada"));
            respuesta = !ultima && r == vb::vbRetry ? int(vb::vbRetry) : int(vb::vbCancel);
        } catch (...) {
        }
    }
    EscribeRegistro(QStringLiteral(" - ") + Rutina, texto,
                    respuesta == vb::vbRetry ? QStringLiteral("Reintentar") : QStringLiteral("Cancelar"));
    return respuesta;
}

int DB_Dll::TratamientoErrores(const ErrVB& CodErr, const QVariant& Botones, const QVariant& Rutina)
{
    // Every step goes on past its own failure: the dialog never raises.
    const QString descripcion = SinClaves(CodErr.Description);
    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(CodErr.Number)
        + QStringLiteral(") ") + Trim(descripcion);
    const QString parteRutina =
        Rutina.isValid() ? QStringLiteral(" - ") + Rutina.toString() : QString();
    const QString titulo = CodErr.Source + parteRutina + QStringLiteral(" Aviso al operador!!! - 5 ");
    const int estilo = Botones.isValid() && !Botones.isNull() ? Botones.toInt() : 18;

    if (CodErr.Number == 0)
        return 0;
    // A failed read of an action was told and logged where it failed.
    if (CodErr.Dicha)
        return Utilidades::CajaDeError(CodErr, mensaje, estilo, titulo);

    int respuesta = 0;
    // The log tells the button pressed, which may not be the answer the caller gets.
    int pulsado = 0;
    try {
        respuesta = Utilidades::CajaDeError(CodErr, mensaje, estilo, titulo, &pulsado);
    } catch (...) {
    }

    QString palabra;
    switch (pulsado) {
    case vb::vbCancel: palabra = QStringLiteral("Cancelar"); break;
    case vb::vbAbort: palabra = QStringLiteral("Abortar"); break;
    case vb::vbRetry: palabra = QStringLiteral("Reintentar"); break;
    case vb::vbIgnore: palabra = QStringLiteral("Ignorar"); break;
    case vb::vbYes: palabra = QStringLiteral("Sí"); break;
    case vb::vbNo: palabra = QStringLiteral("No"); break;
    default: break;
    }

    EscribeRegistro(parteRutina, mensaje, palabra);
    return respuesta;
}
