// Connecting: the connection texts, the connection dialog hook, the
// administrator flag, the connection-error dialog and the reconnection.
#include "BaseDll.h"

#include "platform/ErrVB.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// ConexionTest adds nothing to BaseDll. Most tests build their own DB_Dll and leave the shared one
// alone.
class ConexionTest : public BaseDll {};

// With the first argument true and no PedirAcceso hook, the text is built from the fields, the
// request counts as cancelled, and nothing opens.
TEST_F(ConexionTest, TextoSqlServerConClaveVacia)
{
    DB_Dll nuevo;
    nuevo.gServidor = "SRV\\INST";
    nuevo.gDBName = "EMPRESA";
    nuevo.gUsuario = "sa";
    nuevo.gUserPassWord = "";
    // No dialog installed: asking counts as cancelled, after the text was built.
    nuevo.OpenServerADODB(true, 3, "", true, true);
    EXPECT_FALSE(nuevo.gOpenFlag);
    // An empty password still yields "Pwd=;", and the blank in "Database =" is part of the
    // expected text.
    EXPECT_EQ(nuevo.gConnString, QString("PROVIDER=SQLOLEDB;Server=SRV\\INST;Database =EMPRESA;UId=sa;Pwd=;"));
    EXPECT_EQ(nuevo.gProveedor, QString("SQLOLEDB"));
    EXPECT_EQ(nuevo.gCnn.State(), ado::adStateClosed);
    EXPECT_TRUE(op->llamadas().isEmpty());
}

// A server beginning with '#' selects the Oracle text, with the database name as Data Source and
// gExtended left out. A connection text of blanks is treated as none.
TEST_F(ConexionTest, TextoOracleCuandoElServidorLlevaNumeral)
{
    DB_Dll nuevo;
    nuevo.gServidor = "#ORASRV";
    nuevo.gDBName = "ORCL";
    nuevo.gUsuario = "u";
    nuevo.gUserPassWord = "p";
    nuevo.gExtended = ";X=1";
    nuevo.OpenServerADODB(true, 3, "  ", true, true);
    EXPECT_EQ(nuevo.gConnString, QString("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u;Password=p;"));
}

// The hook receives the object's current values with Plataforma 0, and whatever it writes back is
// used. Platform 2 with a file path opens the embedded file, overriding the text that was passed
// in.
TEST_F(ConexionTest, ElDialogoRecibeLosValoresYSusRespuestasGanan)
{
    DB_Dll nuevo;
    nuevo.gServidor = "S";
    nuevo.gDBName = "D";
    nuevo.gUsuario = "U";
    nuevo.gUserPassWord = "P";
    DB_Dll::DatosAcceso visto;
    const QString ruta = rutaBase();
    DB_Dll::PedirAcceso = [&](DB_Dll&, DB_Dll::DatosAcceso& datos) {
        visto = datos;
        datos.Plataforma = 2;
        datos.DBName = ruta;
        datos.Servidor = "";
        return true;
    };
    nuevo.OpenServerADODB(true, 3, "PROVIDER=SQLOLEDB;Server=OTRO;", false, true);
    EXPECT_EQ(visto.Servidor, QString("S"));
    EXPECT_EQ(visto.DBName, QString("D"));
    EXPECT_EQ(visto.Usuario, QString("U"));
    EXPECT_EQ(visto.Password, QString("P"));
    EXPECT_EQ(visto.Plataforma, 0);
    EXPECT_TRUE(nuevo.gOpenFlag);
    // A connection opened through the dialog here ends with gEsAdmin set.
    EXPECT_TRUE(nuevo.gEsAdmin);
    EXPECT_EQ(nuevo.gConnString, textoConexion());
    EXPECT_EQ(nuevo.gCnn.State(), ado::adStateOpen);
}

// Whether or not the hook's server already begins with '#', gServidor ends up with exactly one.
TEST_F(ConexionTest, PlataformaOracleAnteponeUnSoloNumeral)
{
    for (const QString& servidor : {QString("ORA"), QString("#ORA")}) {
        DB_Dll nuevo;
        DB_Dll::PedirAcceso = [&](DB_Dll&, DB_Dll::DatosAcceso& datos) {
            datos.Plataforma = 1;
            datos.Servidor = servidor;
            datos.DBName = "ORCL";
            return true;
        };
        nuevo.OpenServerADODB(true, 3, "", true, false);
        EXPECT_EQ(nuevo.gServidor, QString("#ORA"));
        EXPECT_EQ(nuevo.gProveedor, QString("OraOLEDB.Oracle.1"));
        EXPECT_TRUE(nuevo.gConnString.startsWith("Provider=OraOLEDB.Oracle.1;Data Source=ORCL;"));
        // This workstation has no Oracle client: the open fails silently.
        EXPECT_FALSE(nuevo.gOpenFlag);
    }
}

// With the last argument false, a failed open shows no box.
TEST_F(ConexionTest, FallaSilenciosaSinMostrarError)
{
    DB_Dll nuevo;
    nuevo.OpenServerADODB(false, 3, textoConexion(carpeta() + "/no-existe.db"), true, false);
    EXPECT_FALSE(nuevo.gOpenFlag);
    EXPECT_TRUE(op->llamadas().isEmpty());
}

// The connection-error box has style 20 and holds the error's fields plus hints that name the
// server and the user. Answering No leaves gOpenFlag down, and the password never appears in the
// box.
TEST_F(ConexionTest, DialogoDeErrorDeConexionNoDejaLaBanderaAbajo)
{
    DB_Dll nuevo;
    nuevo.gServidor = "MISERVIDOR";
    nuevo.gUsuario = "operador";
    nuevo.gUserPassWord = "ClaveSecreta";
    op->respondeMsgBox(vb::vbNo);
    nuevo.OpenServerADODB(false, 3, textoConexion(carpeta() + "/no-existe.db"), true, true);
    EXPECT_FALSE(nuevo.gOpenFlag);
    ASSERT_EQ(op->llamadas().size(), 1);
    const auto& caja = op->llamadas().first();
    EXPECT_EQ(caja.titulo, QString(" Error de Conexion a Base de Datos"));
    EXPECT_EQ(caja.estilo, 20);
    EXPECT_TRUE(caja.texto.startsWith(" Estado de Sql: "));
    EXPECT_TRUE(caja.texto.contains("\rNumero de Error: "));
    EXPECT_TRUE(caja.texto.contains("\rDescripcion: "));
    EXPECT_TRUE(caja.texto.contains("\rCodigo Nativo: "));
    EXPECT_TRUE(caja.texto.contains("Nombre de Proceso: "));
    EXPECT_TRUE(caja.texto.contains("por ejemplo : MISERVIDOR\\KEVOMIR\r\n"));
    EXPECT_TRUE(caja.texto.contains("3. Verifique si el inicio de sesion para el usuario operador existe\r\n\r\n\r\n"));
    EXPECT_TRUE(caja.texto.endsWith(" - Desea Intentarlo Nuevamente??? "));
    EXPECT_FALSE(caja.texto.contains("ClaveSecreta"));
}

// Answering Yes opens the access dialog again with the failed attempt's values. The hook then
// supplies the good file, and the second open succeeds.
TEST_F(ConexionTest, SiReabreElDialogoConLosUltimosValores)
{
    DB_Dll nuevo;
    nuevo.gDBName = carpeta() + "/no-existe.db";
    nuevo.gProveedor = "SQLite";
    int pedidos = 0;
    const QString buena = rutaBase();
    DB_Dll::PedirAcceso = [&](DB_Dll&, DB_Dll::DatosAcceso& datos) {
        ++pedidos;
        EXPECT_TRUE(datos.DBName.endsWith("no-existe.db"));
        datos.DBName = buena;
        datos.Plataforma = 2;
        return true;
    };
    op->respondeMsgBox(vb::vbYes);
    nuevo.OpenServerADODB(false, 3, "", false, true);
    EXPECT_EQ(pedidos, 1);
    EXPECT_TRUE(nuevo.gOpenFlag);
    EXPECT_EQ(nuevo.gCnn.State(), ado::adStateOpen);
}

// Yes followed by a cancelled dialog ends without a connection.
TEST_F(ConexionTest, SiYCancelarTerminaSinConexion)
{
    DB_Dll nuevo;
    DB_Dll::PedirAcceso = [&](DB_Dll&, DB_Dll::DatosAcceso&) { return false; };
    op->respondeMsgBox(vb::vbYes);
    nuevo.OpenServerADODB(false, 3, textoConexion(carpeta() + "/no-existe.db"), true, true);
    EXPECT_FALSE(nuevo.gOpenFlag);
}

// Opening the already open shared connection again, once silently and once with boxes, leaves it
// open and shows no box.
TEST_F(ConexionTest, UnaConexionAbiertaSeCierraYSeAbreOtraVez)
{
    db().OpenServerADODB(false, 3, textoConexion(), false, false);
    EXPECT_TRUE(db().gOpenFlag);
    EXPECT_EQ(db().gCnn.State(), ado::adStateOpen);
    db().OpenServerADODB(false, 3, textoConexion(), false, true);
    EXPECT_TRUE(db().gOpenFlag);
    EXPECT_TRUE(op->llamadas().isEmpty());
}

// A user name, and whether logging in as that user should set gEsAdmin.
struct CasoAdmin {
    const char* usuario;
    bool esAdmin;
};

class AdministradorTest : public BaseDll, public ::testing::WithParamInterface<CasoAdmin> {};

// ADMINISTRADOR is read as the number at its start, so ' 1 ', '1.0' and '1x' count, while '2', ''
// and NULL do not. The user name is trimmed and matched ignoring case. Each case runs both with
// and without boxes.
TEST_P(AdministradorTest, SeLeeComoNumeroDesdeElPrincipio)
{
    ASSERT_TRUE(ejecuta("INSERT INTO TA_USUARIOS (NOMBRE, ADMINISTRADOR) VALUES ('ana', ' 1 '), ('beto', '1.0'), "
                        "('carla', '2'), ('dani', ''), ('eva', NULL), ('fede', '1x')"));
    const CasoAdmin& c = GetParam();
    for (bool muestra : {true, false}) {
        DB_Dll nuevo;
        nuevo.gDBName = rutaBase();
        nuevo.gUsuario = QString::fromUtf8(c.usuario);
        nuevo.OpenServerADODB(false, 3, textoConexion(), true, muestra);
        EXPECT_TRUE(nuevo.gOpenFlag);
        EXPECT_EQ(nuevo.gEsAdmin, c.esAdmin) << c.usuario;
    }
}

INSTANTIATE_TEST_SUITE_P(DB_Dll, AdministradorTest,
                         ::testing::Values(CasoAdmin{"ana", true}, CasoAdmin{"  ANA ", true}, CasoAdmin{"beto", true},
                                           CasoAdmin{"carla", false}, CasoAdmin{"dani", false},
                                           CasoAdmin{"eva", false}, CasoAdmin{"fede", true},
                                           CasoAdmin{"nadie", false}, CasoAdmin{"x' OR '1'='1", false}));

// With no gDBName set, opening leaves gEsAdmin as it was.
TEST_F(ConexionTest, SinNombreDeBaseElAdministradorNoCambia)
{
    DB_Dll nuevo;
    nuevo.gEsAdmin = true;
    nuevo.OpenServerADODB(false, 3, textoConexion(), true, true);
    EXPECT_TRUE(nuevo.gOpenFlag);
    EXPECT_TRUE(nuevo.gEsAdmin);
}

// ---- reconnection ----

TEST_F(ConexionTest, ReintentaConectarDejaElTiempoEnCinco)
{
    // ReintentaConectar reopens the connection and sets its command timeout to 5, whatever value
    // it had before.
    db().gCnn.setCommandTimeout(30);
    db().ReintentaConectar();
    EXPECT_TRUE(db().gOpenFlag);
    EXPECT_EQ(db().gCnn.CommandTimeout(), 5);
    EXPECT_EQ(db().gCnn.State(), ado::adStateOpen);
    // Already closed: the close is passed over.
    db().gCnn.Close();
    db().ReintentaConectar();
    EXPECT_TRUE(db().gOpenFlag);
}

TEST_F(ConexionTest, ReintentaConectarSinArchivoDejaLaBanderaAbajo)
{
    // A copy is opened and its file is then removed, so the reconnection cannot find it. Four
    // Ignore answers cover whatever boxes it raises.
    const QString otra = carpeta() + "/copia.db";
    ASSERT_TRUE(QFile::copy(rutaBase(), otra));
    DB_Dll nuevo;
    nuevo.OpenServerADODB(false, 3, textoConexion(otra), false, false);
    ASSERT_TRUE(nuevo.gOpenFlag);
    nuevo.gCnn.Close();
    ASSERT_TRUE(QFile::remove(otra));
    // Whatever the failure, going on past the open must not leave the flag up.
    for (int i = 0; i < 4; ++i)
        op->respondeMsgBox(vb::vbIgnore);
    nuevo.ReintentaConectar();
    EXPECT_FALSE(nuevo.gOpenFlag);
}

} // namespace

namespace {

TEST_F(ConexionTest, UnProveedorDesconocidoNoDejaLaBanderaArriba)
{
    // An unknown provider fails with a box, and the password from the connection text must not
    // appear in it.
    DB_Dll nuevo;
    op->respondeMsgBox(vb::vbNo);
    nuevo.OpenServerADODB(false, 3, "PROVIDER=NoExiste.1;Data Source=x;Pwd=Clave99;", true, true);
    EXPECT_FALSE(nuevo.gOpenFlag);
    ASSERT_EQ(op->llamadas().size(), 1);
    EXPECT_FALSE(op->llamadas().first().texto.contains("Clave99"));
}

// ---- the local database file ----

TEST_F(ConexionTest, OpenLocalADODBAbreElArchivo)
{
    // With the Jet provider, the local open builds its text from gDBName and the two key names it
    // is given, both left empty.
    DB_Dll local;
    local.gProveedor = local.pJETOLEDB40();
    local.gDBName = rutaBase();
    local.OpenLocalADODB("", "User ID", "Password");
    EXPECT_TRUE(local.gOpenFlag);
    EXPECT_EQ(local.gCnn.State(), ado::adStateOpen);
    EXPECT_EQ(local.gConnString,
              "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =" + rutaBase() + ";User ID=;Password=;");
    EXPECT_TRUE(op->llamadas().isEmpty());
}

TEST_F(ConexionTest, OpenLocalADODBPideElArchivoQueFalta)
{
    // A missing file makes OpenLocalADODB ask for one through an open-file dialog titled "Buscar
    // Base de Datos". The chosen path replaces gDBName.
    DB_Dll local;
    local.gProveedor = local.pJETOLEDB40();
    local.gDBName = carpeta() + "/no-existe.mdb";
    op->respondeArchivoAbrir(rutaBase());
    local.OpenLocalADODB("", "User ID", "Password");
    EXPECT_TRUE(local.gOpenFlag);
    EXPECT_EQ(local.gDBName, rutaBase());
    const auto dialogos = op->llamadasDe(OperadorGuionado::Tipo::ArchivoAbrir);
    ASSERT_EQ(dialogos.size(), 1);
    EXPECT_EQ(dialogos.first().texto, QString("Buscar Base de Datos"));
}

TEST_F(ConexionTest, OpenLocalADODBCanceladoNoAbreNada)
{
    // Cancelling that dialog leaves both the flag and the connection down.
    DB_Dll local;
    local.gProveedor = local.pJETOLEDB40();
    op->respondeArchivoAbrir("");
    local.OpenLocalADODB("", "User ID", "Password");
    EXPECT_FALSE(local.gOpenFlag);
    EXPECT_EQ(local.gCnn.State(), ado::adStateClosed);
}

} // namespace

namespace {

TEST_F(ConexionTest, UnValorTecleadoNoAgregaClavesAlTexto)
{
    // A password holding ';' is put in quotes, so its text cannot add a key of its own.
    DB_Dll nuevo;
    nuevo.gServidor = "SRV";
    nuevo.gDBName = "EMPRESA";
    nuevo.gUsuario = "sa";
    nuevo.gUserPassWord = "x;Database=OTRA";
    nuevo.OpenServerADODB(true, 3, "", true, true);  // no dialog: cancelled after the text is built
    EXPECT_EQ(nuevo.gConnString,
              QString("PROVIDER=SQLOLEDB;Server=SRV;Database =EMPRESA;UId=sa;Pwd=\"x;Database=OTRA\";"));
}

TEST_F(ConexionTest, UnArchivoConPuntoYComaSeAbreIgual)
{
    // The file name holds ';' and a second Data Source, yet the open reaches that file itself.
    const QString ruta = carpeta() + "/base;Data Source=otra.db";
    ASSERT_TRUE(QFile::copy(rutaBase(), ruta));
    DB_Dll nuevo;
    DB_Dll::PedirAcceso = [&](DB_Dll&, DB_Dll::DatosAcceso& datos) {
        datos.Plataforma = 2;
        datos.DBName = ruta;
        return true;
    };
    nuevo.OpenServerADODB(true, 3, "", false, false);
    EXPECT_TRUE(nuevo.gOpenFlag);
}

} // namespace

namespace {

TEST_F(ConexionTest, ReintentaConectarSaltadoConIgnorarNoLevantaLaBandera)
{
    // An unknown provider makes ReintentaConectar show the AbrirRecordset box. Ignore then leaves
    // the flag down and the connection closed.
    DB_Dll nuevo;
    nuevo.gCnn.setConnectionString("PROVIDER=NoExiste.1;Data Source=x;");
    op->respondeMsgBox(vb::vbIgnore);
    nuevo.ReintentaConectar();
    EXPECT_FALSE(nuevo.gOpenFlag);
    EXPECT_EQ(nuevo.gCnn.State(), ado::adStateClosed);
    // The provider's failure is not the silent general one: the dialog asked, and
    // going on past the open did not raise the flag.
    ASSERT_EQ(op->llamadas().size(), 1);
    EXPECT_TRUE(op->llamadas().first().titulo.contains("AbrirRecordset"));
}

} // namespace
