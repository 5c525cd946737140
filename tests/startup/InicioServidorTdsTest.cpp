// The program's start-up on a SQL Server connection, through FreeTDS, against the
// scripted TDS listener the test command starts (it replays answers shaped like
// SQL Server's): everything the start-up sends reaches the wire as a plain SQL
// batch, and the isolation level it sets waits for a transaction.
#include "../common/ServidorTdsPrueba.h"
#include "BaseStartup.h"

#include "platform/Equipo.h"
#include "../common/ProcesoHijo.h"
#include "platform/OperadorGuionado.h"

#include <iostream>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace ModGlobal;

namespace {

// The schema check's tables and the user's row, as the start-up reads them.
const char* const kTablasYUsuario = R"j(
        {"si": "INFORMATION_SCHEMA.TABLES",
         "columnas": [["TABLE_CATALOG", "nvarchar"], ["TABLE_SCHEMA", "nvarchar"], ["TABLE_NAME", "nvarchar"],
                      ["TABLE_TYPE", "nvarchar"]],
         "filas": [["B", "dbo", "TA_USUARIOS", "BASE TABLE"], ["B", "dbo", "TA_CONFIGURACION", "BASE TABLE"],
                   ["B", "dbo", "CONTROL_ACCESO", "BASE TABLE"]]},
        {"si": "FROM ta_usuarios",
         "columnas": [["NOMBRE", "nvarchar"], ["Administrador", "nvarchar"], ["UNegocio", "nvarchar"]],
         "filas": [["PRUEBA", "1", "CEN "]]})j";

class InicioServidorTds : public BaseStartup {
protected:
    void SetUp() override
    {
        if (!ServidorTdsPrueba::Disponible())
            GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
        BaseStartup::SetUp();
    }
    void TearDown() override
    {
        Equipo::NombreDePrueba.clear();
        BaseStartup::TearDown();
    }
};

TEST_F(InicioServidorTds, TodoLoQueEnviaLlegaComoLotes)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [%1,
        {"si": "@@IDENTITY", "columnas": [["ID", "int"]], "filas": [[41]]}]})j")
                   .arg(QString::fromUtf8(kTablasYUsuario)));
    QString conexion;
    ASSERT_TRUE(IniciarSistema(QStringLiteral("@Server=%1; @DbName=%2; @Usuario=PRUEBA; @Password=clave-de-prueba;")
                                   .arg(tds.Servidor(), tds.Base()),
                               conexion, 3));
    DB_Dll& db = gDB();
    ASSERT_TRUE(db.gOpenFlag);
    EXPECT_EQ(db.gCnn.CommandTimeout(), 360);
    EXPECT_EQ(db.gCnn.IsolationLevel(), ado::adXactReadUncommitted);
    EXPECT_TRUE(db.gEsAdmin);
    EXPECT_EQ(gIdControlAcceso, 41);

    EXPECT_EQ(tds.OtrosPedidos(), QStringList()) << "nada como cursor del servidor ni como llamada a procedimiento";
    const QStringList lotes = tds.Lotes();
    ASSERT_FALSE(lotes.isEmpty());
    EXPECT_EQ(lotes.first(), QStringLiteral("USE [%1]").arg(tds.Base()));
    // The login-log row: its own transaction, the identity of the row read in it before its COMMIT.
    qsizetype inicio = -1, fila = -1, confirma = -1, identidad = -1;
    for (qsizetype i = 0; i < lotes.size(); ++i) {
        if (lotes[i].startsWith(QLatin1String("BEGIN TRAN")) && inicio < 0)
            inicio = i;
        if (lotes[i].contains(QLatin1String("Control_Acceso"), Qt::CaseInsensitive)
            && lotes[i].contains(QLatin1String("INSERT"), Qt::CaseInsensitive))
            fila = i;
        if (lotes[i].startsWith(QLatin1String("COMMIT TRAN")))
            confirma = i;
        if (lotes[i].contains(QLatin1String("@@IDENTITY")))
            identidad = i;
    }
    EXPECT_TRUE(inicio >= 0 && inicio <= fila && fila < identidad && identidad < confirma)
        << lotes.join(QStringLiteral("\n")).toStdString();
    // Nothing session-wide: every statement of the start-up ran at the server's own level.
    for (const ServidorTdsPrueba::Sentencia& s : tds.Sentencias()) {
        EXPECT_FALSE(s.sql.contains(QLatin1String("ISOLATION LEVEL"), Qt::CaseInsensitive)) << s.sql.toStdString();
        EXPECT_EQ(s.nivel, QStringLiteral("READ COMMITTED")) << s.sql.toStdString();
    }
}

// A workstation whose host name is longer than the login log's Maquina column (50): the server
// would refuse the whole value (8152) and the run would have no login-log row. It gets the name's
// first 50 characters.
TEST_F(InicioServidorTds, UnNombreDeEquipoLargoNoPierdeElRegistroDeIngreso)
{
    Equipo::NombreDePrueba = QStringLiteral("puesto-de-nombre-largo-") + QString(37, QLatin1Char('x'));
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [%1,
        {"si": "INSERT INTO Control_Acceso.*'PUESTO-DE-NOMBRE-LARGO-[^']{28,}'",
         "error": {"numero": 8152, "texto": "String or binary data would be truncated."}},
        {"si": "@@IDENTITY", "columnas": [["ID", "int"]], "filas": [[41]]}]})j")
                   .arg(QString::fromUtf8(kTablasYUsuario)));
    QString conexion;
    ASSERT_TRUE(IniciarSistema(QStringLiteral("@Server=%1; @DbName=%2; @Usuario=PRUEBA; @Password=clave-de-prueba;")
                                   .arg(tds.Servidor(), tds.Base()),
                               conexion, 3));
    EXPECT_EQ(gIdControlAcceso, 41);
    const QStringList fila = tds.Lotes().filter(QStringLiteral("Control_Acceso"), Qt::CaseInsensitive);
    ASSERT_FALSE(fila.isEmpty());
    EXPECT_TRUE(fila.first().contains(QStringLiteral("'PUESTO-DE-NOMBRE-LARGO-") + QString(27, QLatin1Char('X'))
                                      + QLatin1Char('\'')))
        << fila.first().toStdString();
}

// The link dropped as the login log's row is sent: one box for one loss, in
// Spanish and without a raw native number, nothing more sent on the dead link
// (no AUX_ERR), and the failed script kept in "DVERR.LOG" instead.
TEST_F(InicioServidorTds, ElEnlaceCaidoEnElRegistroDeIngresoDaUnaCaja)
{
    for (const char* como : {"perder", "cerrar"}) {
        SCOPED_TRACE(como);
        op->olvida();
        QFile::remove(QDir(carpeta()).filePath("DVERR.LOG"));
        ServidorTdsPrueba tds(QString::fromLatin1(como));
        tds.Escena(QStringLiteral(R"j({"reglas": [%1,
            {"si": "INSERT INTO Control_Acceso", "%2": true, "sesion": 1},
            {"si": "@@IDENTITY", "columnas": [["ID", "int"]], "filas": [[41]]}]})j")
                       .arg(QString::fromUtf8(kTablasYUsuario), QString::fromLatin1(como)));
        QString conexion;
        IniciarSistema(QStringLiteral("@Server=%1; @DbName=%2; @Usuario=PRUEBA; @Password=clave-de-prueba;")
                           .arg(tds.Servidor(), tds.Base()),
                       conexion, 3);
        const QStringList mensajes = op->mensajes();
        const std::string todos = mensajes.join(QStringLiteral(" / ")).toStdString();
        ASSERT_EQ(mensajes.size(), 1) << todos;
        EXPECT_FALSE(mensajes.first().contains(QRegularExpression(QStringLiteral("(^|\\n)-?\\d+ : ")))) << todos;
        EXPECT_TRUE(mensajes.first().contains(QStringLiteral("Se perdió"))) << todos;
        // Nothing was sent on the dead link after the row's batch.
        QList<QStringList> sesiones = tds.LotesPorSesion();
        ASSERT_FALSE(sesiones.isEmpty());
        const QStringList primera = sesiones.first();
        ASSERT_FALSE(primera.isEmpty());
        EXPECT_TRUE(primera.last().contains(QStringLiteral("Control_Acceso"), Qt::CaseInsensitive))
            << primera.join(QStringLiteral("\n")).toStdString();
        for (const QStringList& sesion : sesiones)
            for (const QString& lote : sesion)
                EXPECT_FALSE(lote.contains(QStringLiteral("AUX_ERR"), Qt::CaseInsensitive)) << lote.toStdString();
        QFile log(QDir(carpeta()).filePath("DVERR.LOG"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "sin DVERR.LOG";
        const QString linea = QString::fromLatin1(log.readAll());
        EXPECT_TRUE(linea.contains(QStringLiteral("INSERT INTO Control_Acceso"), Qt::CaseInsensitive)) << linea.toStdString();
        EXPECT_FALSE(linea.contains(QStringLiteral("clave-de-prueba"))) << linea.toStdString();
        LiberaTodo();
    }
}

// The login log's COMMIT whose answer is lost (the link cut as it ran, or its answer held past the
// command's time-out): the row may stand. It is never said to have failed nor kept in AUX_ERR for
// another run to replay; it is read back by the id it took in its transaction, on a new session,
// and told as found. A row found, or not known, gets its exit time.
TEST_F(InicioServidorTds, UnRegistroDeIngresoConfirmadoSinRespuestaSeLeeDeNuevo)
{
    enum class Queda { Grabado, NoGrabado, NoSeSabe };
    const struct {
        const char* nombre;
        const char* regla;   // the COMMIT's, and the read back's
        int espera;          // the command time-out, seconds
        Queda queda;
    } casos[] = {
        {"enlace cortado tras confirmar", R"j({"si": "^COMMIT", "cerrar": true})j", 30, Queda::Grabado},
        {"enlace cortado sin confirmar", R"j({"si": "^COMMIT", "perder": true})j", 30, Queda::NoGrabado},
        // Run, and its answer held until the client's cancel.
        {"respuesta tardía", R"j({"si": "^COMMIT", "tras_cancelar": true})j", 1, Queda::Grabado},
        // Never run: the cancel stops it, and the layer's ROLLBACK on the same session undoes the row.
        {"sin respuesta ni confirmación", R"j({"si": "^COMMIT", "ignorar": true})j", 1, Queda::NoGrabado},
        {"ilegible", R"j({"si": "^COMMIT", "cerrar": true}, {"si": "^SELECT COUNT",
            "error": {"numero": 1205, "clase": 13, "texto": "Transaction was deadlocked."}})j", 30, Queda::NoSeSabe},
    };
    const QString avisoEnlace = QStringLiteral(
        "Se perdió la comunicación con el servidor justo al confirmar el registro del ingreso, y no se sabe si quedó "
        "en la base de datos.\r\nAl aceptar, el programa se vuelve a conectar y lo verifica.");
    const QString avisoTiempo = QStringLiteral(
        "Se agotó el tiempo de espera (1 s) al confirmar el registro del ingreso: el servidor no respondió, y no se "
        "sabe si quedó en la base de datos.\r\nAl aceptar, el programa se vuelve a conectar y lo verifica.");
    int i = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        op->olvida();
        QFile::remove(QDir(carpeta()).filePath("DVERR.LOG"));
        ServidorTdsPrueba tds(QStringLiteral("_sin_respuesta_%1").arg(++i));
        // The row is the database's first INSERT: identity 1. The read back counts the writes the
        // database holds of Control_Acceso with that identity.
        tds.Escena(QStringLiteral(R"j({"reglas": [%1,
            {"si": "@@IDENTITY", "columnas": [["ID", "int"]], "filas": [[1]]},
            {"si": "^SELECT COUNT\\(\\*\\) AS N FROM Control_Acceso WHERE ID = ", "columnas": [["N", "int"]],
             "cuenta": "(Control_Acceso)", "cuenta_id": "ID = (\\d+)"}]})j")
                       .arg(QString::fromUtf8(c.regla)));
        DB_Dll& db = gDB();
        ASSERT_NO_FATAL_FAILURE(tds.Conecta(db, c.espera));
        RegistrarIngreso();

        const QStringList mensajes = op->mensajes();
        const std::string todos = mensajes.join(QStringLiteral(" / ")).toStdString();
        QString resultado;
        switch (c.queda) {
        case Queda::Grabado: resultado = QStringLiteral("Se verificó que el registro del ingreso quedó en la base de datos."); break;
        case Queda::NoGrabado: resultado = QStringLiteral("Se verificó que el registro del ingreso no quedó en la base de datos."); break;
        case Queda::NoSeSabe: resultado = QStringLiteral("No se pudo verificar si el registro del ingreso quedó en la base de datos."); break;
        }
        EXPECT_EQ(mensajes, QStringList({c.espera == 1 ? avisoTiempo : avisoEnlace, resultado})) << todos;
        EXPECT_EQ(tds.Confirmaciones(), c.queda == Queda::NoGrabado ? 0 : 1);
        // Nothing of it is queued for a replay: the failed-script table is never opened.
        for (const QString& lote : tds.Lotes())
            EXPECT_FALSE(lote.contains(QStringLiteral("AUX_ERR"), Qt::CaseInsensitive)) << lote.toStdString();
        // Support reads what happened, and the script, in DVERR.LOG (passwords masked).
        QFile log(QDir(carpeta()).filePath("DVERR.LOG"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << "sin DVERR.LOG";
        const QString registro = QString::fromLatin1(log.readAll());
        EXPECT_TRUE(registro.contains(QStringLiteral("INSERT INTO Control_Acceso"), Qt::CaseInsensitive))
            << registro.toStdString();
        EXPECT_FALSE(registro.contains(QStringLiteral("No se pudo confirmar"))) << registro.toStdString();
        EXPECT_FALSE(registro.contains(QStringLiteral("clave-de-prueba"))) << registro.toStdString();

        // The row found, or that may stand, is the one closed at the end.
        EXPECT_EQ(gIdControlAcceso, c.queda == Queda::NoGrabado ? 0 : 1);
        RegistrarEgreso();
        const QStringList egreso = tds.Lotes().filter(QStringLiteral("SET EGRESO"));
        EXPECT_EQ(egreso.filter(QRegularExpression(QStringLiteral("ID = 1$"))).size(), c.queda == Queda::NoGrabado ? 0 : 1)
            << egreso.join(QStringLiteral("\n")).toStdString();
        LiberaTodo();
    }
}

// The start-up on a SQL Server connection in a process of its own, whose driver manager
// reads ODBCSYSINI afresh (it keeps what it read for the life of a process): it prints
// each box it showed between "<<" and ">>", and 1 when the connection opened.
const ProcesoHijo::Registro kInicioEnOtroProceso("inicio-tds", [] {
    OperadorGuionado::Instalado op;
    op->respondeMsgBox(vb::vbNo);
    QString conexion;
    const bool abierta = IniciarSistema(qEnvironmentVariable("VELMORA_INICIO_CADENA"), conexion, 3);
    for (const QString& m : op->mensajes())
        std::cout << "<<" << m.toStdString() << ">>" << std::endl;
    return abierta ? 1 : 0;
});

// The FreeTDS driver not registered with the driver manager (ODBCSYSINI an
// empty folder): one Spanish box that names the missing driver and how to
// install it, not the user, password and server checklist.
TEST_F(InicioServidorTds, SinElControladorOdbcSeDiceCualFaltaYComoInstalarlo)
{
    QTemporaryDir vacia;
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [%1]})j").arg(QString::fromUtf8(kTablasYUsuario)));
    const ProcesoHijo::Resultado r = ProcesoHijo::Lanza(
        "inicio-tds", {{QStringLiteral("ODBCSYSINI"), vacia.path()},
                       {QStringLiteral("VELMORA_INICIO_CADENA"),
                        QStringLiteral("@Server=%1; @DbName=%2; @Usuario=PRUEBA; @Password=clave-de-prueba;")
                            .arg(tds.Servidor(), tds.Base())}});
    EXPECT_EQ(r.codigo, 0) << r.salida.toStdString();
    QStringList mensajes;
    for (qsizetype desde = r.salida.indexOf(QStringLiteral("<<")); desde >= 0;
         desde = r.salida.indexOf(QStringLiteral("<<"), desde + 2)) {
        const qsizetype hasta = r.salida.indexOf(QStringLiteral(">>"), desde);
        if (hasta < 0)
            break;
        mensajes << r.salida.mid(desde + 2, hasta - desde - 2);
    }
    const std::string todos = mensajes.join(QStringLiteral(" / ")).toStdString();
    ASSERT_EQ(mensajes.size(), 1) << r.salida.toStdString();
    EXPECT_TRUE(mensajes.first().startsWith(QStringLiteral("No está instalado el controlador ODBC \"FreeTDS\""))) << todos;
    EXPECT_TRUE(mensajes.first().contains(QStringLiteral("tdsodbc"))) << todos;
    EXPECT_TRUE(mensajes.first().contains(QStringLiteral("odbcinst"))) << todos;
    EXPECT_FALSE(mensajes.first().contains(QStringLiteral("Verifique el Usuario"))) << todos;
    EXPECT_FALSE(mensajes.first().contains(QStringLiteral("clave-de-prueba"))) << todos;
    EXPECT_EQ(tds.Ingresos(), 0);
}

} // namespace
