// The embedded database at start-up: a file that is not the suite's, cannot
// take writes or is no database at all, and a user the suite does not know,
// are each told once.
#include "BaseStartup.h"
#include "../common/SinPermisoDeEscritura.h"
#include "startup/frmAcceso.h"
#include "platform/Despacho.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

using namespace ModGlobal;

namespace {

class BaseDelSistema : public BaseStartupDemo {
protected:
    void SetUp() override
    {
        BaseStartupDemo::SetUp();
        frmAcceso::InstalaComoDialogoDeAcceso();
    }
    int filasAcceso() { return valor("SELECT COUNT(*) FROM Control_Acceso").toInt(); }

    QString vacio()
    {
        const QString ruta = carpeta() + QStringLiteral("/vacia.db");
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return ruta;
    }
    QString ajeno()
    {
        const QString ruta = carpeta() + QStringLiteral("/ajena.db");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ajena"));
            db.setDatabaseName(ruta);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(QStringLiteral("CREATE TABLE FOTOS (ID INTEGER, NOMBRE TEXT)")));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ajena"));
        return ruta;
    }
    // The connection dialog answered with the embedded databases in turn (the
    // last one again when it asks more often); `alMostrar` runs before each
    // answer with the number of showings so far.
    void respondeDialogo(const QStringList& bases, std::function<void(int)> alMostrar = nullptr)
    {
        vistas = 0;
        op->registraModal("frmAcceso", [this, bases, alMostrar](QDialog& d) {
            auto& f = static_cast<frmAcceso&>(d);
            if (alMostrar)
                alMostrar(vistas);
            f.TxtUserId->setText("SUPERVISOR");
            f.TxtDbName->setText(bases.value(vistas, bases.last()));
            f.TxtServidor->setText("EMBEBIDA");
            f.CboPlataformaDB->setCurrentIndex(frmAcceso::PlataformaEmbebida);
            ++vistas;
            Despacho::Evento([&] { f.bcAceptar_Click(); });
            return int(QDialog::Accepted);
        });
    }
    int vistas = 0;

    QString basura()
    {
        const QString ruta = carpeta() + QStringLiteral("/basura.db");
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        return ruta;
    }
};

TEST_F(BaseDelSistema, ArchivoAjenoDesdeLaCadenaUnMensajeYTermina)
{
    const QString rutas[] = {vacio(), ajeno()};
    for (const QString& ruta : rutas) {
        SCOPED_TRACE(ruta.toStdString());
        op->olvida();
        gDB().gCnn = AdoConnection();
        gDB().gOpenFlag = false;
        QString conexion;
        EXPECT_FALSE(IniciarSistema("@Server=EMBEBIDA; @DbName=" + ruta + "; @Usuario=SUPERVISOR; @Password=;",
                                    conexion, 3));
        EXPECT_FALSE(gDB().gOpenFlag);
        ASSERT_EQ(op->mensajes().size(), 1) << op->mensajes().join(" / ").toStdString();
        EXPECT_TRUE(op->mensajes().first().contains(QStringLiteral("no es una base de datos del sistema")))
            << op->mensajes().first().toStdString();
        EXPECT_TRUE(op->mensajes().first().contains(QDir::toNativeSeparators(ruta)));
        EXPECT_TRUE(op->llamadasDe(OperadorGuionado::Tipo::MuestraModal).isEmpty());
    }
    EXPECT_EQ(filasAcceso(), 0);
}

// A file SQLite cannot read at all is refused as a foreign one: one box,
// naming it and why in Spanish, and the end.
TEST_F(BaseDelSistema, ArchivoQueNoEsSqliteUnMensaje)
{
    const QString ruta = basura();
    QString conexion;
    EXPECT_FALSE(IniciarSistema("@Server=EMBEBIDA; @DbName=" + ruta + "; @Usuario=SUPERVISOR; @Password=;", conexion,
                                3));
    ASSERT_EQ(op->mensajes().size(), 1) << op->mensajes().join(" / ").toStdString();
    EXPECT_EQ(op->mensajes().first(), QStringLiteral("No se puede abrir el archivo '%1': no es una base de datos.").arg(ruta));
    EXPECT_TRUE(op->llamadasDe(OperadorGuionado::Tipo::MuestraModal).isEmpty());
    EXPECT_EQ(filasAcceso(), 0);
}

// A @DbName that names a folder, or nothing that exists: one box that says which.
TEST_F(BaseDelSistema, CarpetaOArchivoInexistenteUnMensajeQueLoDice)
{
    QDir(carpeta()).mkdir(QStringLiteral("una carpeta.db"));
    const struct {
        QString ruta;
        QString mensaje;
    } casos[] = {
        {QDir(carpeta()).filePath("una carpeta.db"), QStringLiteral("No se puede abrir el archivo '%1': es una carpeta, no un archivo.")},
        {QDir(carpeta()).filePath("no-existe.db"), QStringLiteral("No se encuentra el archivo '%1'.")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        op->olvida();
        QString conexion;
        EXPECT_FALSE(IniciarSistema("@Server=EMBEBIDA; @DbName=" + c.ruta + "; @Usuario=SUPERVISOR; @Password=;",
                                    conexion, 3));
        ASSERT_EQ(op->mensajes().size(), 1) << op->mensajes().join(" / ").toStdString();
        EXPECT_EQ(op->mensajes().first().toStdString(), c.mensaje.arg(c.ruta).toStdString());
        EXPECT_TRUE(QFileInfo(c.ruta).isDir() || !QFileInfo::exists(c.ruta)) << "nothing created";
    }
}

// A database that cannot take writes (a read-only file, or a folder where its
// journal cannot be made): named with why in Spanish, once, before anything
// is written; started from the parameter string the start-up ends, from the
// dialog the dialog asks again.
TEST_F(BaseDelSistema, BaseSinEscrituraUnMensajeYTerminaOVuelveAlDialogo)
{
    const struct {
        BaseSinEscritura::Que que;
        const char* motivo;
    } casos[] = {
        {BaseSinEscritura::ArchivoSoloLectura, "es de solo lectura, y el programa necesita grabar en él."},
        {BaseSinEscritura::CarpetaSoloLectura,
         "la carpeta que lo contiene no permite crear archivos, y el programa los necesita para grabar."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.motivo);
        BaseSinEscritura base(rutaBase(), caso.que);
        ASSERT_FALSE(base.Ruta().isEmpty());
        const QString esperado = QStringLiteral("El archivo ") + QDir::toNativeSeparators(base.Ruta())
            + QStringLiteral(" no se puede usar como base de datos: ") + QString::fromUtf8(caso.motivo);

        // From the parameter string.
        {
            op->olvida();
            gDB().gCnn = AdoConnection();
            gDB().gOpenFlag = false;
            ComoUsuarioComun comun;
            if (!comun.Aplica())
                GTEST_SKIP() << "los permisos de archivo no se pueden aplicar a esta prueba";
            QString conexion;
            EXPECT_FALSE(IniciarSistema("@Server=EMBEBIDA; @DbName=" + base.Ruta()
                                            + "; @Usuario=SUPERVISOR; @Password=;",
                                        conexion, 3));
            EXPECT_FALSE(gDB().gOpenFlag);
            EXPECT_EQ(op->mensajes(), QStringList{esperado});
            EXPECT_TRUE(op->llamadasDe(OperadorGuionado::Tipo::MuestraModal).isEmpty());
        }

        // From the dialog: asked again, the good database is taken.
        op->olvida();
        gDB().gCnn = AdoConnection();
        gDB().gOpenFlag = false;
        auto comun = std::make_unique<ComoUsuarioComun>();
        // The good database is the test's own: its user back first.
        respondeDialogo({base.Ruta(), rutaBase()}, [&](int vista) {
            if (vista > 0)
                comun->Termina();
        });
        QString conexion;
        ASSERT_TRUE(IniciarSistema(" ", conexion, 3));
        comun.reset();
        EXPECT_EQ(vistas, 2);
        EXPECT_EQ(op->mensajes(), QStringList{esperado + QStringLiteral("\r\nElija otra base de datos.")});
        EXPECT_EQ(filasAcceso(), 1);
        ModGlobal::LiberaTodo();
        ASSERT_TRUE(ejecuta("DELETE FROM Control_Acceso"));
    }
}

TEST_F(BaseDelSistema, ArchivoAjenoDesdeElDialogoVuelveAlDialogo)
{
    respondeDialogo({ajeno(), rutaBase()});
    QString conexion;
    ASSERT_TRUE(IniciarSistema(" ", conexion, 3));
    EXPECT_EQ(vistas, 2);
    ASSERT_EQ(op->mensajes().size(), 1) << op->mensajes().join(" / ").toStdString();
    EXPECT_TRUE(op->mensajes().first().contains(QStringLiteral("le faltan las tablas TA_CONFIGURACION, TA_USUARIOS, "
                                                               "CONTROL_ACCESO")))
        << op->mensajes().first().toStdString();
    EXPECT_TRUE(gDB().gOpenFlag);
    EXPECT_EQ(filasAcceso(), 1);
}

// A user the file does not take is told in one box of its own, in Spanish and
// naming the file: a file has no server, instance or login to check.
TEST_F(BaseDelSistema, UsuarioDesconocidoEsUnIngresoFallido)
{
    struct Caso {
        const char* usuario;
        bool ilegible;   // the users' table cannot be read
        const char* esperado;
    };
    const Caso casos[] = {
        {"NOEXISTE", false, "El usuario NOEXISTE no existe en la base de datos %1."},
        {"SUPERVISOR", true, "No se pudo leer la tabla de usuarios de la base de datos %1: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.usuario);
        TearDown();
        SetUp();
        if (c.ilegible) {
            ASSERT_TRUE(rompeLectura(QStringLiteral("TA_USUARIOS"), QStringLiteral("NOMBRE"), QStringLiteral("1")));
        }
        const QString esperado = QString::fromUtf8(c.esperado).arg(QDir::toNativeSeparators(rutaBase()));
        // The table the data access could not read is told by its own box first, each passed over.
        const int previas = c.ilegible ? 2 : 0;
        for (int i = 0; i < previas; ++i)
            op->respondeMsgBox(vb::vbIgnore);
        op->respondeMsgBox(vb::vbNo);   // try again?
        QString conexion;
        EXPECT_FALSE(IniciarSistema(cadena().replace("@Usuario=SUPERVISOR", QStringLiteral("@Usuario=") + c.usuario),
                                    conexion, 3));
        EXPECT_FALSE(gDB().gOpenFlag);
        EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(" / ").toStdString();
        ASSERT_EQ(op->mensajes().size(), previas + 1) << op->mensajes().join(" / ").toStdString();
        const QString m = op->mensajes().last();
        EXPECT_TRUE(m.startsWith(esperado)) << m.toStdString();
        EXPECT_TRUE(m.endsWith(QStringLiteral("\r\n\r\n¿Desea intentarlo nuevamente?"))) << m.toStdString();
        for (const char* ajeno : {"Login failed", "servidor", "instancia", "18456", "28000", "Estado de Sql"})
            EXPECT_FALSE(m.contains(QLatin1String(ajeno), Qt::CaseInsensitive)) << ajeno << ": " << m.toStdString();
        EXPECT_EQ(op->llamadas().last().titulo, QStringLiteral(" Error de Conexion a Base de Datos"));
        EXPECT_EQ(op->llamadas().last().estilo, vb::vbYesNo | vb::vbCritical);
        if (!c.ilegible) {
            EXPECT_EQ(filasAcceso(), 0);
        }
    }
}

// The user box's hint is no user; answering Yes goes back to the dialog.
TEST_F(BaseDelSistema, ElTextoDeAyudaNoEsUnUsuario)
{
    const QString ruta = rutaBase();
    QStringList usuarios{QStringLiteral("INGRESE EL USUARIO"), QStringLiteral("Supervisor")};
    op->registraModal("frmAcceso", [&](QDialog& d) {
        auto& f = static_cast<frmAcceso&>(d);
        f.TxtUserId->setText(usuarios.takeFirst());
        f.TxtDbName->setText(ruta);
        f.TxtServidor->setText("EMBEBIDA");
        f.CboPlataformaDB->setCurrentIndex(frmAcceso::PlataformaEmbebida);
        Despacho::Evento([&] { f.bcAceptar_Click(); });
        return int(QDialog::Accepted);
    });
    op->respondeMsgBox(vb::vbYes);   // try again
    QString conexion;
    ASSERT_TRUE(IniciarSistema(" ", conexion, 3));
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_EQ(op->mensajes().first(), QStringLiteral("No se indicó el usuario para la base de datos ")
                                          + QDir::toNativeSeparators(ruta)
                                          + QStringLiteral(".\r\n\r\n¿Desea intentarlo nuevamente?"));
    EXPECT_EQ(filasAcceso(), 1);
    EXPECT_EQ(valor("SELECT Usuario FROM Control_Acceso").toString(), QString("SUPERVISOR"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Control_Acceso WHERE Usuario LIKE '%INGRESE%'").toInt(), 0);
}

} // namespace
