// The data class on a SQL Server connection, through FreeTDS, against the scripted TDS
// listener the test command starts: a session the server closed while the program waited
// (a restart, a failover, a killed session) is a lost connection at the next read's first
// failure. The class reconnects at once and shows one box, whose Retry reads on the
// restored connection.
#include "BaseDll.h"

#include "../common/ServidorTdsPrueba.h"

#include "platform/VB.h"

#include <gtest/gtest.h>

namespace {

class DllServidorTds : public BaseDll {
protected:
    void SetUp() override
    {
        if (!ServidorTdsPrueba::Disponible())
            GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
        BaseDll::SetUp();
    }

    // The data class on the listener's database of `tds`, as the start-up opens a server.
    static void conecta(DB_Dll& servidor, const ServidorTdsPrueba& tds)
    {
        servidor.gServidor = tds.Servidor();
        servidor.gDBName = tds.Base();
        servidor.gUsuario = QStringLiteral("prueba");
        servidor.gUserPassWord = QStringLiteral("clave-de-prueba");
        servidor.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(servidor.gOpenFlag);
        servidor.gCnn.setCommandTimeout(30);
    }

    QString cajas() const { return op->mensajes().join(QStringLiteral(" / ")); }
};

const QString kPerdida = QStringLiteral("Se perdió la comunicación con el servidor en medio de una transacción: la "
                                        "transacción se perdió y no se grabó nada de ella. (Unknown error)");

TEST_F(DllServidorTds, UnaSesionCerradaPorElServidorReconectaYLeeTrasReintentar)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [
        {"si": "^SELECT ID FROM T", "columnas": [["ID", "int"]], "filas": [[1], [2]]}]})j"));
    DB_Dll servidor;
    conecta(servidor, tds);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(tds.CierraSesiones());

    op->respondeMsgBox(vb::vbRetry);
    AdoRecordset rs;
    servidor.AbrirRecordset(QStringLiteral("SELECT ID FROM T"), rs);

    ASSERT_EQ(op->llamadas().size(), 1) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    const auto& caja = op->llamadas().first();
    EXPECT_EQ(caja.texto.toStdString(), "Ha ocurrido el Siguiente Error (-2147467259) Se perdió la comunicación con "
                                         "el servidor. (Unknown error)");
    EXPECT_TRUE(caja.titulo.contains(QLatin1String("AbrirRecordset"))) << caja.titulo.toStdString();
    EXPECT_EQ(terminaciones, 0);
    EXPECT_TRUE(servidor.gOpenFlag);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 2);
    // Reconnected before the box: the read that Retry ran went to the new session, once.
    EXPECT_EQ(tds.Ingresos(), 2);
    EXPECT_EQ(tds.Lotes(), QStringList{QStringLiteral("SELECT ID FROM T")});
    servidor.CierraRecordset(rs);
}

// The server closes the session inside a transaction (a restart): the transaction is gone
// with it. The first read reconnects at once, but every statement of the data class is refused
// with one Spanish message, sending nothing, until the caller ends the transaction: nothing
// after the loss is stored on its own on the new session. The COMMIT is refused with the same
// message; the ROLLBACK ends it quietly, and the class then works as before.
TEST_F(DllServidorTds, UnaTransaccionPerdidaConSuSesionRechazaTodoHastaQueElLlamadorLaTermina)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [
        {"si": "^SELECT ID FROM T", "columnas": [["ID", "int"]], "filas": [[1], [2]]}]})j"));
    DB_Dll servidor;
    conecta(servidor, tds);
    servidor.gCnn.BeginTrans();
    servidor.EjecutaConsultaSQL(QStringLiteral("UPDATE T SET N = 1 WHERE ID = 1"));
    ASSERT_EQ(servidor.gCnn.Errors().Count(), 0);
    ASSERT_TRUE(tds.CierraSesiones());

    // The read: reconnected before its box, which offers no Retry (a read again would be refused
    // again: only ending the transaction helps); one box, and the read is left. The reads after
    // it, through every box the class shows for a read, are refused with one such box each.
    AdoRecordset rs;
    servidor.AbrirRecordset(QStringLiteral("SELECT ID FROM T"), rs);
    EXPECT_NE(rs.State(), ado::adStateOpen);
    ASSERT_EQ(op->llamadas().size(), 1) << cajas().toStdString();
    servidor.AbrirRecordset(QStringLiteral("SELECT ID FROM T"), rs);
    EXPECT_NE(rs.State(), ado::adStateOpen);
    EXPECT_TRUE(servidor.DatosTabla(QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("N"), QStringLiteral("ID"),
                                    QVariant(), QString(), true, false)
                    .isNull());
    EXPECT_FALSE(servidor.ExisteEnTabla(QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("ID")));
    ASSERT_EQ(op->llamadas().size(), 4) << cajas().toStdString();
    for (const auto& caja : op->llamadas()) {
        EXPECT_TRUE(caja.texto.endsWith(kPerdida)) << caja.texto.toStdString();
        EXPECT_EQ(caja.estilo, vb::vbOKOnly | vb::vbCritical) << caja.texto.toStdString();
    }
    EXPECT_EQ(op->llamadas().first().texto.toStdString(),
              ("Ha ocurrido el Siguiente Error (-2147467259) " + kPerdida).toStdString());
    EXPECT_EQ(tds.Ingresos(), 2) << "reconectada una sola vez";
    EXPECT_EQ(terminaciones, 0);
    EXPECT_TRUE(servidor.gCnn.EnTransaccion()) << "sigue siendo del llamador hasta que la termine";

    servidor.EjecutaConsultaSQL(QStringLiteral("UPDATE T SET N = 2 WHERE ID = 2"));
    ASSERT_EQ(servidor.gCnn.Errors().Count(), 1);
    EXPECT_EQ(servidor.gCnn.Errors().Item(0).Description, kPerdida);
    try {
        servidor.gCnn.CommitTrans();
        ADD_FAILURE() << "el COMMIT de una transacción perdida no puede confirmarse";
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Number, ado::E_FAIL);
        EXPECT_EQ(e.Description, kPerdida);
    }
    servidor.gCnn.RollbackTrans();
    EXPECT_EQ(servidor.gCnn.Errors().Count(), 0);
    EXPECT_FALSE(servidor.gCnn.EnTransaccion());

    // As before: the read runs on the new session, without a box.
    servidor.AbrirRecordset(QStringLiteral("SELECT ID FROM T"), rs);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(op->llamadas().size(), 4) << cajas().toStdString();
    servidor.CierraRecordset(rs);

    const QList<QStringList> sesiones = tds.LotesPorSesion();
    ASSERT_EQ(sesiones.size(), 2);
    EXPECT_EQ(sesiones[0], QStringList({QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("UPDATE T SET N = 1 WHERE ID = 1")}))
        << sesiones[0].join(QStringLiteral(" | ")).toStdString();
    // Nothing of the transaction reached the new session: no UPDATE 2, no COMMIT, no ROLLBACK.
    EXPECT_EQ(sesiones[1], QStringList{QStringLiteral("SELECT ID FROM T")})
        << sesiones[1].join(QStringLiteral(" | ")).toStdString();
}

// An error after which SQL Server ends the session (severity 20 or more, a killed session, a
// shutdown), whether its answer ends whole before the close or the close cuts it: a lost
// connection from its first box, with the server's words kept; the class reconnects at once
// and Retry reads on the new session.
TEST_F(DllServidorTds, UnErrorQueTerminaLaSesionEsUnaConexionPerdidaDesdeSuPrimeraCaja)
{
    struct Caso {
        const char* nombre;
        const char* error;   // the rule's error and how the session ends
        const char* palabras;
    } casos[] = {
        {"596 de gravedad 21, respuesta entera",
         R"j("error": {"numero": 596, "clase": 21, "texto": "Cannot continue the execution because the session is in the kill state."}, "y_cerrar": true)j",
         "Cannot continue the execution because the session is in the kill state."},
        {"2745 de gravedad 20, respuesta entera",
         R"j("error": {"numero": 2745, "clase": 20, "texto": "Process ID 57 has raised user error 50000, severity 20. SQL Server is terminating this process."}, "y_cerrar": true)j",
         "Process ID 57 has raised user error 50000, severity 20. SQL Server is terminating this process."},
        {"6005, respuesta entera",
         R"j("error": {"numero": 6005, "clase": 14, "texto": "SHUTDOWN is in progress."}, "y_cerrar": true)j",
         "SHUTDOWN is in progress."},
        {"596 cortada por el cierre",
         R"j("error": {"numero": 596, "clase": 21, "texto": "Cannot continue the execution because the session is in the kill state."}, "cerrar": true)j",
         "Cannot continue the execution because the session is in the kill state."},
        {"otro error grave cortado por el cierre",
         R"j("error": {"numero": 4014, "clase": 20, "texto": "A fatal error occurred while reading the input stream from the network."}, "cerrar": true)j",
         "A fatal error occurred while reading the input stream from the network. / Unexpected EOF from the server"},
    };
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        op->olvida();
        ServidorTdsPrueba tds(QStringLiteral("_%1").arg(++i));
        tds.Escena(QStringLiteral(R"j({"reglas": [
            {"si": "^SELECT ID FROM T", "sesion": 1, %1},
            {"si": "^SELECT ID FROM T", "columnas": [["ID", "int"]], "filas": [[1], [2]]}]})j")
                       .arg(QString::fromUtf8(c.error)));
        DB_Dll servidor;
        conecta(servidor, tds);
        op->respondeMsgBox(vb::vbRetry);
        AdoRecordset rs;
        servidor.AbrirRecordset(QStringLiteral("SELECT ID FROM T"), rs);

        ASSERT_EQ(op->llamadas().size(), 1) << cajas().toStdString();
        EXPECT_EQ(op->llamadas().first().texto.toStdString(),
                  QStringLiteral("Ha ocurrido el Siguiente Error (-2147467259) Se perdió la comunicación con el "
                                 "servidor. (%1)")
                      .arg(QString::fromUtf8(c.palabras))
                      .toStdString());
        EXPECT_EQ(tds.Ingresos(), 2) << "reconectada antes de la caja";
        ASSERT_EQ(rs.State(), ado::adStateOpen);
        EXPECT_EQ(rs.RecordCount(), 2);
        const QList<QStringList> sesiones = tds.LotesPorSesion();
        ASSERT_EQ(sesiones.size(), 2);
        EXPECT_EQ(sesiones[0].last(), QStringLiteral("SELECT ID FROM T"));
        EXPECT_EQ(sesiones[1], QStringList{QStringLiteral("SELECT ID FROM T")}) << "Reintentar, en la nueva";
        servidor.CierraRecordset(rs);
        servidor.gCnn.Close();
    }
}

} // namespace

// A server that takes each new login and drops the session at its first read: a lookup
// reconnects and reads again on its own only a few times in a row, then its box tells the
// lost connection; its Retry gives the same few attempts again, its Abort ends the lookup.
TEST_F(DllServidorTds, UnaBusquedaQueReconectaSinFinTerminaEnSuCaja)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [
        {"si": "^SELECT TOP 1", "cerrar": true, "veces": 40}]})j"));
    DB_Dll servidor;
    conecta(servidor, tds);
    ASSERT_FALSE(HasFatalFailure());

    op->respondeMsgBox(vb::vbRetry);
    op->respondeMsgBox(vb::vbAbort);
    EXPECT_FALSE(servidor.ExisteEnTabla(QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("ID")));
    ASSERT_EQ(op->llamadas().size(), 2) << cajas().toStdString();
    for (const auto& caja : op->llamadas())
        EXPECT_EQ(caja.texto, QStringLiteral("Se perdió la comunicación con el servidor. (Unexpected EOF from the server)"));
    // The first session, then the bounded reconnections before each box.
    EXPECT_EQ(tds.Ingresos(), 1 + 2 * DB_Dll::ReconexionesSeguidas);
    EXPECT_EQ(terminaciones, 0);
}
