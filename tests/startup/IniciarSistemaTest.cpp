// Start-up from the parameter string or the connection dialog, the lookup
// mask file and the login log.
#include "BaseStartup.h"
#include "../common/ProcesoHijo.h"
#include "../common/SinPermisoDeEscritura.h"
#include "platform/ArchivoEnDisco.h"
#include "platform/ErrVB.h"
#include "platform/RegistroSentencias.h"
#include "lookup/Lib_ClsCons3.h"
#include "startup/frmAcceso.h"
#include "platform/Despacho.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <cerrno>
#include <csignal>
#include <iostream>
#include <sys/resource.h>

using namespace ModGlobal;

namespace {

// Fixture on the demo database. SetUp registers frmAcceso as the access dialog, so an
// IniciarSistema call without a usable parameter string opens it through the scripted operator.
class Inicio : public BaseStartupDemo {
protected:
    void SetUp() override
    {
        BaseStartupDemo::SetUp();
        frmAcceso::InstalaComoDialogoDeAcceso();
    }
    // Counts the rows of the login log, one per start-up run.
    int filasAcceso() { return valor("SELECT COUNT(*) FROM Control_Acceso").toInt(); }
};

TEST_F(Inicio, DesdeLaCadenaDeParametros)
{
    QString conexion;
    const RegistroSentencias::Captura captura;
    ASSERT_TRUE(IniciarSistema(cadena("@UsuarioLogeado = JUAN; @Caja=3; @ParametroAdicional=; @Menu=STK;"),
                               conexion, 3));
    DB_Dll& db = gDB();
    EXPECT_TRUE(db.gOpenFlag);
    EXPECT_EQ(gUsuarioLogeado, QString("SUPERVISOR"));  // the login user, not the logged user of the string
    EXPECT_EQ(gCaja, QString("3"));
    EXPECT_EQ(gMenu, QString("STK"));
    EXPECT_EQ(db.gServidor, QString("EMBEBIDA"));
    // 360 and 256 are the timeout and isolation level the connection is expected to end up with
    // after start-up.
    EXPECT_EQ(db.gCnn.CommandTimeout(), 360);
    EXPECT_EQ(db.gCnn.IsolationLevel(), 256);
    EXPECT_EQ(gTopDefault.isEmpty(), false);  // settings loaded
    EXPECT_EQ(gUNegocio, QString("CEN "));
    EXPECT_FALSE(gCadenaDSN.isEmpty());

    // The lookup driver and its mask file.
    EXPECT_TRUE(gConsultas().gUsarMascarasConsultas);
    EXPECT_EQ(gConsultas().gConnString, db.gConnString);
    const QString mascaras = QDir(carpeta()).filePath("consultas.dvk");
    EXPECT_EQ(QDir::cleanPath(gConsultas().gRutaMascaraConsultas), QDir::cleanPath(mascaras));
    // 13222 bytes is 11 records of 1200 bytes, each followed by CRLF (11 × 1202).
    EXPECT_EQ(QFileInfo(mascaras).size(), 13222);

    // This run's login-log row.
    ASSERT_EQ(filasAcceso(), 1);
    EXPECT_EQ(gIdControlAcceso, valor("SELECT id FROM Control_Acceso").toLongLong());
    // Asked as the server is asked (the embedded database answers with its row id).
    EXPECT_TRUE(captura.sentencias().contains("SELECT @@IDENTITY AS ID"));
    EXPECT_EQ(valor("SELECT Usuario FROM Control_Acceso").toString(), QString("SUPERVISOR"));
    EXPECT_EQ(valor("SELECT NombreUsuario FROM Control_Acceso").toString(), QString("SUPERVISOR"));
    EXPECT_EQ(valor("SELECT Formulario FROM Control_Acceso").toString(), NombreEjecutable().toUpper());
    // The entry time is stored as a 14-character text, and the exit time stays NULL until the run
    // is closed.
    EXPECT_EQ(valor("SELECT Ingreso FROM Control_Acceso").toString().size(), 14);
    EXPECT_TRUE(valor("SELECT EGRESO FROM Control_Acceso").isNull());
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->ultimoMensaje().toStdString();

    // A second call in the same run writes no second row.
    QString otra;
    // Calling IniciarSistema again in the same run must reuse the existing login-log row rather
    // than add one.
    EXPECT_TRUE(IniciarSistema(cadena(), otra, 3));
    EXPECT_EQ(filasAcceso(), 1);

    // Closing fills the exit time once.
    LiberarObjetos();
    // LiberarObjetos is what writes the exit time.
    EXPECT_EQ(valor("SELECT EGRESO FROM Control_Acceso").toString().size(), 14);
}

TEST_F(Inicio, ElRegistroSeCierraUnaSolaVez)
{
    QString conexion;
    ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));
    // The first call fills EGRESO. The manual UPDATE then marks the row, and the second call must
    // leave that mark alone.
    RegistrarEgreso();
    ASSERT_TRUE(ejecuta("UPDATE Control_Acceso SET EGRESO = 'primera'"));
    RegistrarEgreso();
    EXPECT_EQ(valor("SELECT EGRESO FROM Control_Acceso").toString(), QString("primera"));
}

TEST_F(Inicio, DosCorridasDosFilas)
{
    QString conexion;
    ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));
    const long long primera = gIdControlAcceso;
    LiberarObjetos();
    // LiberaTodo resets the run, so the next IniciarSistema counts as a new run with a new row id.
    // Both rows are closed by the end.
    LiberaTodo();
    QString otra;
    ASSERT_TRUE(IniciarSistema(cadena(), otra, 3));
    EXPECT_NE(gIdControlAcceso, primera);
    LiberarObjetos();
    EXPECT_EQ(filasAcceso(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL").toInt(), 0);
}

TEST_F(Inicio, TareaDelMenuYUsuarioConApostrofo)
{
    // The apostrophe is doubled inside the SQL literals. The task row is linked to a menu entry
    // whose Proceso is this executable's name in upper case.
    ASSERT_TRUE(ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO) VALUES ('O''BRIEN', 'CEN ');"
                        "INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('PRUEBA', '"
                        + NombreEjecutable().toUpper() + "', 'Tarea de prueba');"
                        "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('O''BRIEN', 'PRUEBA');"));
    QString conexion;
    ASSERT_TRUE(IniciarSistema("@Server=EMBEBIDA; @DbName=" + rutaBase() + "; @Usuario=O'Brien; @Password=;",
                               conexion, 3));
    EXPECT_EQ(gUsuarioLogeado, QString("O'Brien"));  // the global keeps its apostrophe
    // The log stores the user in upper case in Usuario and as typed in NombreUsuario. The task
    // name comes from TA_MENU, in upper case.
    EXPECT_EQ(valor("SELECT Usuario FROM Control_Acceso").toString(), QString("O'BRIEN"));
    EXPECT_EQ(valor("SELECT NombreUsuario FROM Control_Acceso").toString(), QString("O'Brien"));
    EXPECT_EQ(valor("SELECT Tarea FROM Control_Acceso").toString(), QString("TAREA DE PRUEBA"));
}

TEST_F(Inicio, SinCadenaCancelarTerminaSinRegistro)
{
    // Instead of showing the frmAcceso dialog, the operator runs this lambda and uses its return
    // value as the dialog's result.
    op->registraModal("frmAcceso", [](QDialog& d) {
        static_cast<frmAcceso&>(d).bcCancelar_Click();
        return int(QDialog::Rejected);
    });
    QString conexion;
    // A blank parameter string sends the start-up to the dialog. After Cancel nothing is opened,
    // nothing is logged, and exactly one modal dialog is shown.
    EXPECT_FALSE(IniciarSistema(" ", conexion, 3));
    EXPECT_FALSE(gDB().gOpenFlag);
    EXPECT_EQ(filasAcceso(), 0);
    EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MuestraModal).size(), 1);
}

TEST_F(Inicio, SinCadenaElDialogoEligeLaBaseEmbebida)
{
    const QString ruta = rutaBase();
    op->registraModal("frmAcceso", [ruta](QDialog& d) {
        auto& f = static_cast<frmAcceso&>(d);
        EXPECT_EQ(f.windowTitle(), QString("Control de Acceso"));
        f.TxtUserId->setText("SUPERVISOR");
        f.TxtDbName->setText(ruta);
        f.TxtServidor->setText("EMBEBIDA");
        f.CboPlataformaDB->setCurrentIndex(frmAcceso::PlataformaEmbebida);
        // The Accept click is handed to Despacho::Evento rather than called directly from the
        // lambda.
        Despacho::Evento([&] { f.bcAceptar_Click(); });
        return int(QDialog::Accepted);
    });
    QString conexion;
    ASSERT_TRUE(IniciarSistema(" ", conexion, 3));
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(gUsuarioLogeado, QString("SUPERVISOR"));
    EXPECT_EQ(filasAcceso(), 1);
}

TEST_F(Inicio, UsuarioFaltantePideElDialogoConLaBaseYaElegida)
{
    const QString ruta = rutaBase();
    op->registraModal("frmAcceso", [ruta](QDialog& d) {
        auto& f = static_cast<frmAcceso&>(d);
        // When the string names the server and database but leaves the user empty, the dialog
        // opens with the embedded platform and the database path already filled in.
        EXPECT_EQ(f.CboPlataformaDB->currentIndex(), int(frmAcceso::PlataformaEmbebida));
        EXPECT_EQ(f.TxtDbName->text(), ruta);
        f.TxtUserId->setText("DEPOSITO");
        Despacho::Evento([&] { f.bcAceptar_Click(); });
        return int(QDialog::Accepted);
    });
    QString conexion;
    ASSERT_TRUE(IniciarSistema("@Server=EMBEBIDA; @DbName=" + ruta + "; @Usuario=;", conexion, 3));
    EXPECT_EQ(gUsuarioLogeado, QString("DEPOSITO"));
}

TEST_F(Inicio, ArchivoDeMascarasImposibleNoSaltaLaConfiguracionNiElRegistro)
{
    // A dangling link where the mask file goes: it cannot be created.
    const QString mascaras = QDir(carpeta()).filePath("consultas.dvk");
    // QFile::link takes the target first. mascaras becomes a link to a path whose folders do not
    // exist.
    ASSERT_TRUE(QFile::link(QDir(carpeta()).filePath("no/existe/consultas.dvk"), mascaras));
    op->respondeMsgBox(vb::vbAbort);
    QString conexion;
    // The failed mask file costs one box, answered Abort. The settings and the login-log row must
    // still be there afterwards.
    ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_TRUE(op->ultimoMensaje().contains("consultas"));
    EXPECT_FALSE(gTopDefault.isEmpty());
    EXPECT_EQ(gUNegocio, QString("CEN "));
    EXPECT_EQ(filasAcceso(), 1);
}

TEST_F(Inicio, CrearMascarasEscribeRegistrosFijos)
{
    gConsultas().gRutaMascaraConsultas = QDir(carpeta()).filePath("consultas.dvk");
    CrearMascarasConsultas();
    QFile f(gConsultas().gRutaMascaraConsultas);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    ASSERT_EQ(b.size(), 13222);
    // Every one of the 11 records ends at byte 1200 of its 1202 with CRLF.
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(b.mid(k * 1202 + 1200, 2), QByteArray("\r\n"));
    // Record 8 holds V_TA_Tareas at offset 9716 (8 × 1202 + 100), padded with blanks to 100 bytes.
    // Record 0 starts with ARTICULOS, and its field list begins at offset 200.
    EXPECT_EQ(b.mid(8 * 1202 + 100, 100), QByteArray("V_TA_Tareas") + QByteArray(89, ' '));
    EXPECT_EQ(b.mid(0, 9), QByteArray("ARTICULOS"));
    EXPECT_EQ(b.mid(200, 24), QByteArray("|DESCRIPCION|IDARTICULO|"));
}

// The mask file written by a process of its own (the test binary run again
// as a child): under a file-size limit, or as an ordinary user in a folder it
// cannot write. It prints what it was told between "<<" and ">>".
const ProcesoHijo::Registro kMascarasEnOtroProceso("mascaras", [] {
    const QString ruta = qEnvironmentVariable("VELMORA_MASCARAS_RUTA");
    const qint64 limite = qEnvironmentVariable("VELMORA_MASCARAS_LIMITE").toLongLong();
    if (limite > 0) {
        // Past the limit a write fails with EFBIG instead of ending the process.
        std::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are both set to the same value.
        const struct rlimit l {rlim_t(limite), rlim_t(limite)};
        if (::setrlimit(RLIMIT_FSIZE, &l) != 0)
            return 2;
    }
    std::unique_ptr<ComoUsuarioComun> comun;
    if (!qEnvironmentVariableIsEmpty("VELMORA_MASCARAS_USUARIO_COMUN")) {
        comun = std::make_unique<ComoUsuarioComun>();
        if (!comun->Aplica())
            return 3;
    }
    gConsultas().gRutaMascaraConsultas = ruta;
    QString dicho = QStringLiteral("grabado");
    try {
        // An ErrVB raised by CrearMascarasConsultas replaces "grabado" with its Description.
        CrearMascarasConsultas();
    } catch (const ErrVB& e) {
        dicho = e.Description;
    }
    // The markers let the parent pick out this text from any other output of the child.
    std::cout << "<<" << dicho.toStdString() << ">>" << std::endl;
    return 0;
});

// Holds the text found between the child's markers and its exit code (-1 until set).
struct Hijo {
    QString salida;
    int codigo = -1;
};
Hijo MascarasEnOtroProceso(const QString& ruta, qint64 limite, bool comoUsuarioComun)
{
    // A zero limit is passed as "0", which the child treats as no limit. An empty user flag counts
    // as unset for qEnvironmentVariableIsEmpty.
    const ProcesoHijo::Resultado r = ProcesoHijo::Lanza(
        "mascaras", {{QStringLiteral("VELMORA_MASCARAS_RUTA"), ruta},
                     {QStringLiteral("VELMORA_MASCARAS_LIMITE"), QString::number(limite)},
                     {QStringLiteral("VELMORA_MASCARAS_USUARIO_COMUN"), comoUsuarioComun ? QStringLiteral("1") : QString()}});
    Hijo h;
    h.codigo = r.codigo;
    const int desde = r.salida.indexOf(QStringLiteral("<<"));
    const int hasta = r.salida.indexOf(QStringLiteral(">>"), desde);
    // If either marker is missing, salida stays empty.
    if (desde >= 0 && hasta > desde)
        h.salida = r.salida.mid(desde + 2, hasta - desde - 2);
    return h;
}

// A mask file that cannot be written whole (a file-size limit, a folder the
// user cannot write) is told, never left cut; the next start writes it whole.
TEST_F(Inicio, MascarasQueNoSePuedenGrabarEnterasNoQuedanCortadas)
{
    const QString mascaras = QDir(carpeta()).filePath("consultas.dvk");
    struct Caso {
        const char* nombre;
        qint64 limite;
        bool soloLectura;
        const char* motivo;
    };
    // A limit of 600 bytes stops the write inside the first 1202-byte record; 5000 stops it
    // partway through the file.
    const Caso casos[] = {
        {"límite de tamaño de archivo", 5000, false, "el archivo es más grande de lo que admite el disco"},
        {"límite en el primer registro", 600, false, "el archivo es más grande de lo que admite el disco"},
        {"carpeta de sólo lectura", 0, true, "no hay permiso para escribir en la carpeta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(mascaras);
        // Owner read, write and execute plus read and execute for the rest (0755), used to restore
        // the folder.
        const auto todos = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther;
        if (c.soloLectura) {
            ASSERT_TRUE(QFile::setPermissions(carpeta(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                             | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        }
        const QStringList antes = QDir(carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        const Hijo h = MascarasEnOtroProceso(mascaras, c.limite, c.soloLectura);
        // Permissions are restored right after the child, before any check, so a failed
        // expectation cannot leave the folder read-only.
        QFile::setPermissions(carpeta(), todos);
        EXPECT_EQ(h.codigo, 0);
        EXPECT_EQ(h.salida.toStdString(),
                  QStringLiteral("No se pudo escribir el archivo de consultas %1: %2. No quedó grabado; se volverá a "
                                 "crear en el próximo inicio del programa.")
                      .arg(QDir::toNativeSeparators(mascaras), QString::fromUtf8(c.motivo))
                      .toStdString());
        // Nothing cut, nothing left beside it.
        EXPECT_FALSE(QFile::exists(mascaras));
        EXPECT_EQ(QDir(carpeta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ').toStdString(),
                  antes.join(' ').toStdString());
    }
    // Without a limit the child writes it whole.
    const Hijo bien = MascarasEnOtroProceso(mascaras, 0, false);
    EXPECT_EQ(bien.salida.toStdString(), "grabado");
    EXPECT_EQ(QFileInfo(mascaras).size(), 13222);
    ASSERT_TRUE(QFile::remove(mascaras));

    // The next start writes it whole, and says nothing.
    QString conexion;
    ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(" / ").toStdString();
    QFile f(mascaras);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
    ASSERT_EQ(b.size(), 13222);
    // Record 10 holds V_TA_DEPOSITO at offset 12120 (10 × 1202 + 100).
    EXPECT_EQ(b.mid(10 * 1202 + 100, 13), QByteArray("V_TA_DEPOSITO"));
}

// The start-up whose mask file fails at its end (the disk refuses the bytes
// only when the file is synced or closed) says so in one box and goes on; the
// next start writes the file whole.
TEST_F(Inicio, MascarasQueFallanAlCerrarSeDicenEnUnaCajaYSeRehacen)
{
    for (const ArchivoEnDisco::Llamada llamada :
         {ArchivoEnDisco::Llamada::Escribir, ArchivoEnDisco::Llamada::Sincronizar, ArchivoEnDisco::Llamada::Cerrar,
          ArchivoEnDisco::Llamada::Renombrar}) {
        SCOPED_TRACE(int(llamada));
        // Each call is tested on a fresh fixture.
        TearDown();
        SetUp();
        const QString mascaras = QDir(carpeta()).filePath("consultas.dvk");
        // The disk hook fails only the chosen call with ENOSPC and lets every other call succeed.
        ArchivoEnDisco::Falla = [&](ArchivoEnDisco::Llamada l, const QString&) { return l == llamada ? ENOSPC : 0; };
        op->respondeMsgBox(vb::vbIgnore);
        QString conexion;
        const bool iniciado = IniciarSistema(cadena(), conexion, 3);
        // The hook is cleared before any ASSERT, so an early return cannot leave it set for later
        // cases.
        ArchivoEnDisco::Falla = nullptr;
        ASSERT_TRUE(iniciado);
        ASSERT_EQ(op->mensajes().size(), 1) << op->mensajes().join(" / ").toStdString();
        EXPECT_TRUE(op->ultimoMensaje().contains(QStringLiteral("No se pudo escribir el archivo de consultas %1: no queda "
                                                                "espacio en el disco. No quedó grabado; se volverá a "
                                                                "crear en el próximo inicio del programa.")
                                                     .arg(QDir::toNativeSeparators(mascaras))))
            << op->ultimoMensaje().toStdString();
        EXPECT_FALSE(QFile::exists(mascaras));
        // No file starting with consultas.dvk, temporary ones included, may remain.
        EXPECT_TRUE(QDir(carpeta()).entryList({QStringLiteral("consultas.dvk*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
        EXPECT_EQ(filasAcceso(), 1);

        ModGlobal::LiberaTodo();
        // Clearing the recorded boxes means the second start's check sees only its own messages.
        op->olvida();
        ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));
        EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(" / ").toStdString();
        EXPECT_EQ(QFileInfo(mascaras).size(), 13222);
    }
}

TEST_F(Inicio, BaseSinNombreSaltaLaConfiguracionPeroRegistra)
{
    // The database name is cleared after connecting. That skips the settings load and the mask
    // file, but the login-log row is still written.
    conecta();
    gDB().gDBName.clear();
    gTopDefault.clear();
    QString conexion;
    ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));
    EXPECT_TRUE(gTopDefault.isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("consultas.dvk")));
    EXPECT_EQ(filasAcceso(), 1);
}

TEST_F(Inicio, ServidorOracleArmaSuCadena)
{
    // No Oracle here: the connection fails quietly after the dialog-less attempt; what
    // matters is the text the start-up wrote back.
    op->respondeMsgBox(vb::vbNo);
    op->respondeMsgBox(vb::vbOK);
    QString conexion;
    IniciarSistema("@Server=#ORA1; @DbName=XE; @Usuario=u; @Password=p;", conexion, 3);
    EXPECT_EQ(conexion, QString("Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;"));
    // The leading '#' of "#ORA1" is not kept in gServidor.
    EXPECT_EQ(gDB().gServidor, QString("ORA1"));
    EXPECT_FALSE(gDB().gOpenFlag);
}

} // namespace

namespace {

TEST_F(Inicio, ArchivoDeConfiguracionIlegibleSeInformaYSigue)
{
    // A folder with the file's name exists but cannot be read as a file. The start-up reports it
    // once, keeps the default of 1 and still logs.
    ASSERT_TRUE(QDir(carpeta()).mkdir("RT520kx.INI"));  // there, but not a file that can be read
    QString conexion;
    ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_TRUE(op->ultimoMensaje().startsWith("No se puede leer el archivo de configuración"));
    EXPECT_EQ(gFlatToolbars.toDouble(), 1.0);  // the default
    EXPECT_EQ(filasAcceso(), 1);
}

TEST_F(Inicio, ArchivoDeConfiguracionDaElEstiloDeBarras)
{
    QFile f(QDir(carpeta()).filePath("RT520kx.INI"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("[") + gSeccionIni.toUtf8() + "]\nFlatToolbars=0\n");
    f.close();
    QString conexion;
    // The section needs the workstation's names, which the start-up computes: read it first.
    ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));
    const QString seccion = gSeccionIni;
    LiberaTodo();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray("[") + seccion.toUtf8() + "]\nFlatToolbars=0\n");
    f.close();
    QString otra;
    ASSERT_TRUE(IniciarSistema(cadena(), otra, 3));
    EXPECT_EQ(gFlatToolbars.toDouble(), 0.0);
    EXPECT_TRUE(op->mensajes().isEmpty());
}

} // namespace

namespace {

TEST_F(Inicio, SeccionDelArchivoDeConfiguracionHasta50)
{
    const QByteArray anterior = qgetenv("USERNAME");
    const bool habia = qEnvironmentVariableIsSet("USERNAME");
    // A 60-character user name makes the section name too long. It is cut to 50 characters, still
    // contains '|', and ends in the upper-cased name. USERNAME is put back as it was.
    qputenv("USERNAME", QByteArray(60, 'u'));
    QString conexion;
    ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));
    if (habia)
        qputenv("USERNAME", anterior);
    else
        qunsetenv("USERNAME");
    EXPECT_EQ(gSeccionIni.size(), 50);
    EXPECT_TRUE(gSeccionIni.contains('|'));
    EXPECT_TRUE(gSeccionIni.endsWith("UUU"));
}

} // namespace
