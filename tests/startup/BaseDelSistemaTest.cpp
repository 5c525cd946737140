// The embedded database at start-up: a file that is not the suite's, and a
// user the suite does not know, are each told once.
#include "BaseStartup.h"
#include "startup/frmAcceso.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>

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

// A file SQLite cannot read at all fails as a connection: one box, naming it.
TEST_F(BaseDelSistema, ArchivoQueNoEsSqliteUnMensaje)
{
    const QString ruta = basura();
    op->respondeMsgBox(vb::vbNo);   // try again?
    QString conexion;
    EXPECT_FALSE(IniciarSistema("@Server=EMBEBIDA; @DbName=" + ruta + "; @Usuario=SUPERVISOR; @Password=;", conexion,
                                3));
    ASSERT_EQ(op->mensajes().size(), 1) << op->mensajes().join(" / ").toStdString();
    EXPECT_TRUE(op->mensajes().first().contains(ruta)) << op->mensajes().first().toStdString();
    EXPECT_EQ(filasAcceso(), 0);
}

TEST_F(BaseDelSistema, ArchivoAjenoDesdeElDialogoVuelveAlDialogo)
{
    const QString mala = ajeno();
    const QString buena = rutaBase();
    int vistas = 0;
    op->registraModal("frmAcceso", [&](QDialog& d) {
        auto& f = static_cast<frmAcceso&>(d);
        f.TxtUserId->setText("SUPERVISOR");
        f.TxtDbName->setText(vistas == 0 ? mala : buena);
        f.TxtServidor->setText("EMBEBIDA");
        f.CboPlataformaDB->setCurrentIndex(frmAcceso::PlataformaEmbebida);
        ++vistas;
        f.bcAceptar_Click();
        return int(QDialog::Accepted);
    });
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

TEST_F(BaseDelSistema, UsuarioDesconocidoEsUnIngresoFallido)
{
    op->respondeMsgBox(vb::vbNo);   // try again?
    QString conexion;
    EXPECT_FALSE(IniciarSistema(cadena().replace("@Usuario=SUPERVISOR", "@Usuario=NADIE"), conexion, 3));
    EXPECT_FALSE(gDB().gOpenFlag);
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_TRUE(op->mensajes().first().contains(QStringLiteral("Login failed for user 'NADIE'.")))
        << op->mensajes().first().toStdString();
    EXPECT_TRUE(op->mensajes().first().contains(QStringLiteral("Desea Intentarlo Nuevamente")));
    EXPECT_EQ(filasAcceso(), 0);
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
        f.bcAceptar_Click();
        return int(QDialog::Accepted);
    });
    op->respondeMsgBox(vb::vbYes);   // try again
    QString conexion;
    ASSERT_TRUE(IniciarSistema(" ", conexion, 3));
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_TRUE(op->mensajes().first().contains(QStringLiteral("Login failed for user ''.")))
        << op->mensajes().first().toStdString();
    EXPECT_EQ(filasAcceso(), 1);
    EXPECT_EQ(valor("SELECT Usuario FROM Control_Acceso").toString(), QString("SUPERVISOR"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM Control_Acceso WHERE Usuario LIKE '%INGRESE%'").toInt(), 0);
}

} // namespace
