// Scripts in one transaction on a SQL Server connection, through FreeTDS, against the scripted
// TDS listener the test command starts: what the operator, DVERR.LOG and AUX_ERR get of a
// COMMIT whose answer is lost and of a trigger that ends the transaction.
#include "../common/ServidorTdsPrueba.h"
#include "BaseStartup.h"

#include "platform/AvisoError.h"
#include "platform/VB.h"

#include <QDir>
#include <QFile>

using namespace ModGlobal;

namespace {

class ScriptServidorTds : public BaseStartup {
protected:
    void SetUp() override
    {
        if (!ServidorTdsPrueba::Disponible())
            GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
        BaseStartup::SetUp();
    }
    QString registro() const
    {
        QFile f(QDir(carpeta()).filePath(QStringLiteral("DVERR.LOG")));
        return f.open(QIODevice::ReadOnly) ? vb::DeAnsi(f.readAll()) : QString();
    }
};

const QStringList kScript{QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'b' WHERE CLAVE = 'K1'")};

// A script whose caller cannot tell its effect by a read: a COMMIT whose answer is lost is told as
// not known, in one box, never as failed, and nothing of it goes to AUX_ERR (a replay would run it
// twice when the server committed it). DVERR.LOG keeps it for support.
TEST_F(ScriptServidorTds, SinComoLeerloUnaConfirmacionSinRespuestaSeDiceDesconocida)
{
    const struct {
        const char* nombre;
        const char* regla;
        int espera;
        bool confirma;   // the COMMIT took effect on the server
        const char* caja;
    } casos[] = {
        {"enlace cortado tras confirmar", R"j({"si": "^COMMIT", "cerrar": true})j", 30, true,
         "Se perdió la comunicación con el servidor justo al confirmar la transacción, y no se sabe si quedó "
         "grabada."},
        {"enlace cortado sin confirmar", R"j({"si": "^COMMIT", "perder": true})j", 30, false,
         "Se perdió la comunicación con el servidor justo al confirmar la transacción, y no se sabe si quedó "
         "grabada."},
        {"respuesta tardía", R"j({"si": "^COMMIT", "tras_cancelar": true})j", 1, true,
         "Se agotó el tiempo de espera (1 s) al confirmar la transacción: el servidor no respondió, y no se sabe si "
         "quedó grabada."},
        {"sin respuesta ni confirmación", R"j({"si": "^COMMIT", "ignorar": true})j", 1, false,
         "Se agotó el tiempo de espera (1 s) al confirmar la transacción: el servidor no respondió, y no se sabe si "
         "quedó grabada."},
    };
    int i = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        op->olvida();
        QFile::remove(QDir(carpeta()).filePath("DVERR.LOG"));
        ServidorTdsPrueba tds(QStringLiteral("_%1").arg(++i));
        tds.Escena(QStringLiteral(R"j({"reglas": [%1]})j").arg(QString::fromUtf8(c.regla)));
        ASSERT_NO_FATAL_FAILURE(tds.Conecta(gDB(), c.espera));
        bool hubo = false;
        long long nativo = 0;
        QString ejecutada, mensaje;
        MotivoLectura motivo = MotivoLectura::Ninguno;
        EfectoDeScript efecto;   // no read back: its effect cannot be told
        GActualizarDatoScript(kScript, hubo, nativo, false, false, ejecutada, mensaje, true, &motivo, &efecto);
        EXPECT_TRUE(hubo);
        EXPECT_EQ(efecto.confirmacion, EfectoDeScript::Confirmacion::Desconocida);
        EXPECT_EQ(op->mensajes(), QStringList{QString::fromUtf8(c.caja)});
        EXPECT_EQ(mensaje, QString::fromUtf8(c.caja));
        EXPECT_EQ(tds.Confirmaciones(), c.confirma ? 1 : 0);
        for (const QString& lote : tds.Lotes())
            EXPECT_FALSE(lote.contains(QStringLiteral("AUX_ERR"), Qt::CaseInsensitive)) << lote.toStdString();
        const QString log = registro();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.caja) + QStringLiteral(" Script: BEGIN TRANSACTION ")
                                 + kScript.first()))
            << log.toStdString();
        LiberaTodo();
    }
}

// A trigger that ends the transaction (its ROLLBACK: SQL Server's 3609) is told as that, in the box
// and in DVERR.LOG, where the server's own words stay; never as a table the database lacks. The
// failed script is kept in AUX_ERR as any statement's failure is.
TEST_F(ScriptServidorTds, UnTriggerQueTerminaLaTransaccionSeDiceComoTal)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [{"si": "^UPDATE TA_CONFIGURACION", "deshace_transaccion": true,
        "error": {"numero": 3609, "texto": "The transaction ended in the trigger. The batch has been aborted."}}]})j"));
    ASSERT_NO_FATAL_FAILURE(tds.Conecta(gDB(), 30));
    QFile::remove(QDir(carpeta()).filePath("DVERR.LOG"));
    bool hubo = false;
    long long nativo = 0;
    QString ejecutada, mensaje;
    GActualizarDatoScript(kScript, hubo, nativo, false, false, ejecutada, mensaje, true);
    EXPECT_TRUE(hubo);
    EXPECT_EQ(nativo, 3609);
    const QString trigger = AvisoError::Texto(AvisoError::Motivo::TerminadaEnTrigger);
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("3609 : ") + trigger)) << op->ultimoMensaje().toStdString();
    EXPECT_FALSE(op->ultimoMensaje().contains(QStringLiteral("falta una tabla"))) << op->ultimoMensaje().toStdString();
    const QString log = registro();
    EXPECT_TRUE(log.contains(QStringLiteral("Mensaje ") + trigger + QStringLiteral(" Detalle: The transaction ended in "
                                                                                  "the trigger. The batch has been "
                                                                                  "aborted.")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("nativo 3609"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("falta una tabla"))) << log.toStdString();
    EXPECT_FALSE(tds.Lotes().filter(QStringLiteral("AUX_ERR"), Qt::CaseInsensitive).isEmpty());
}

} // namespace
