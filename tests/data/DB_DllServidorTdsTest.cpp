// The data class on a SQL Server connection, through FreeTDS, against the scripted TDS
// listener the test command starts: a session the server closed while the program waited
// (a restart, a failover, a killed session) is a lost connection at the next read's first
// failure. The class reconnects at once and shows one box, whose Retry reads on the
// restored connection.
#include "BaseDll.h"

#include "../common/ServidorTdsPrueba.h"
#include "../common/NumeroDeError.h"

#include "platform/VB.h"

#include <QDir>
#include <QFile>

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
                                        "transacción se perdió y no se grabó nada de ella.");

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
                                         "el servidor.");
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
                  "Ha ocurrido el Siguiente Error (-2147467259) Se perdió la comunicación con el servidor.");
        // The server's and the driver's words are support's.
        QFile registro(QDir(carpeta()).filePath(QStringLiteral("DVERR.LOG")));
        ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
        EXPECT_TRUE(vb::DeAnsi(registro.readAll()).contains(QString::fromUtf8(c.palabras)));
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
        EXPECT_EQ(caja.texto, QStringLiteral("Se perdió la comunicación con el servidor."));
    // The first session, the bounded reconnections before each box, and the session Retry's read
    // opens first in place of the one dropped at the first box.
    EXPECT_EQ(tds.Ingresos(), 1 + 2 * DB_Dll::ReconexionesSeguidas + 1);
    EXPECT_EQ(terminaciones, 0);
}

// A session dropped on purpose (AdoConnection::Suelta, as the save does with one left with a
// short lock wait) is opened again by the connection at its next use, whatever that use is and
// whoever makes it: the data class's read or command, a recordset or a transaction opened on
// gCnn itself, the maximum of the numbering, a lookup of the suite's module, the failed-script
// row. The server takes the login: not a word. It refuses it (18456) or is down: one question,
// in Spanish, whose Sí tries again, and the use then runs on the new session; never the
// server's login text, never a closed connection's 3709.
TEST_F(DllServidorTds, UnaSesionSoltadaLaReabreLaConexionParaQuienLaUse)
{
    struct Uso {
        const char* nombre;
        std::function<void(DB_Dll&)> usa;
        const char* primero;   // what the new session receives first
    };
    const QList<Uso> usos = {
        {"lectura",
         [](DB_Dll& db) {
             AdoRecordset rs;
             db.AbrirRecordset(QStringLiteral("SELECT ID FROM T"), rs);
             ASSERT_EQ(rs.State(), ado::adStateOpen);
             EXPECT_EQ(rs.RecordCount(), 2);
             db.CierraRecordset(rs);
         },
         "SELECT ID FROM T"},
        {"sentencia",
         [](DB_Dll& db) {
             db.EjecutaConsultaSQL(QStringLiteral("UPDATE T SET N = 1 WHERE ID = 1"));
             EXPECT_EQ(db.gCnn.Errors().Count(), 0);
         },
         "UPDATE T SET N = 1 WHERE ID = 1"},
        {"recordset abierto en la conexión",
         [](DB_Dll& db) {
             AdoRecordset rs;
             rs.Open(QStringLiteral("SELECT ID FROM T"), db.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly);
             EXPECT_EQ(rs.RecordCount(), 2);
             rs.Close();
         },
         "SELECT ID FROM T"},
        {"transacción",
         [](DB_Dll& db) {
             db.gCnn.BeginTrans();
             db.gCnn.CommitTrans();
         },
         "BEGIN TRANSACTION"},
        {"máximo",
         [](DB_Dll& db) { EXPECT_EQ(db.BuscaMaximo(QStringLiteral("T"), QStringLiteral("ID")).toInt(), 7); },
         "SELECT MAX(ID) AS MAYOR FROM T"},
        {"numeración",
         [](DB_Dll&) {
             EXPECT_TRUE(ModGlobal::ExisteRegistro(QStringLiteral("T"), QStringLiteral("1"), QStringLiteral("ID"),
                                                   nullptr, 3));
         },
         "SELECT * FROM T  with(nolock)  WHERE ID = 1"},
        {"fila del guion fallido",
         [](DB_Dll&) {
             ModGlobal::GrabarErrorAux(QStringLiteral("UPDATE T SET N = 1"), QStringLiteral("velmora"), 547,
                                       QStringLiteral("rechazado"));
         },
         "select  top 1 * from AUX_ERR  with(nolock) "},
    };
    enum class Servidor { Acepta, Rechaza, Apagado };
    int i = 0;
    for (const Uso& uso : usos) {
        for (Servidor estado : {Servidor::Acepta, Servidor::Rechaza, Servidor::Apagado}) {
            SCOPED_TRACE(std::string(uso.nombre)
                         + (estado == Servidor::Acepta ? ", acepta" : estado == Servidor::Rechaza ? ", rechaza" : ", apagado"));
            op->olvida();
            ServidorTdsPrueba tds(QStringLiteral("_%1").arg(++i));
            tds.Escena(QStringLiteral(R"j({"reglas": [
                {"si": "^SELECT ID FROM T", "columnas": [["ID", "int"]], "filas": [[1], [2]]},
                {"si": "^SELECT MAX", "columnas": [["MAYOR", "int"]], "filas": [[7]]},
                {"si": "^SELECT \\* FROM T", "columnas": [["ID", "int"]], "filas": [[1]]}, %1]})j")
                           .arg(QString::fromUtf8(ServidorTdsPrueba::ReglasDeLaGrabacion)));
            conecta(db(), tds);
            ASSERT_FALSE(HasFatalFailure());
            db().gCnn.Suelta(QStringLiteral("prueba"));
            ASSERT_TRUE(db().gCnn.Soltada());
            if (estado == Servidor::Rechaza)
                tds.RechazaIngresos(true);
            else if (estado == Servidor::Apagado)
                tds.Apaga(true);
            // The server takes logins again when the operator is asked.
            op->alMostrar = [&](const QString&) {
                tds.RechazaIngresos(false);
                tds.Apaga(false);
            };
            op->respondeMsgBox(vb::vbYes);
            uso.usa(db());
            op->alMostrar = nullptr;
            tds.RechazaIngresos(false);
            tds.Apaga(false);

            if (estado == Servidor::Acepta) {
                EXPECT_TRUE(op->llamadas().isEmpty()) << cajas().toStdString();
            } else {
                ASSERT_EQ(op->llamadas().size(), 1) << cajas().toStdString();
                EXPECT_TRUE(op->llamadas().first().texto.contains(
                    QStringLiteral("Se perdio la conexion con la base de datos ") + tds.Base()))
                    << cajas().toStdString();
            }
            for (const auto& caja : op->llamadas()) {
                EXPECT_FALSE(caja.texto.contains(QLatin1String("Login failed"))) << caja.texto.toStdString();
                EXPECT_FALSE(NombraElError(caja.texto, 3709)) << caja.texto.toStdString();
            }
            EXPECT_EQ(tds.Rechazos() > 0, estado == Servidor::Rechaza);
            EXPECT_EQ(tds.Caidas() > 0, estado == Servidor::Apagado);
            EXPECT_EQ(terminaciones, 0);
            EXPECT_TRUE(db().gOpenFlag);
            EXPECT_FALSE(db().gCnn.Soltada());
            EXPECT_EQ(db().gCnn.CommandTimeout(), 30) << "el tiempo de espera de la sesión, no el de reconectar";
            const QList<QStringList> sesiones = tds.LotesPorSesion();
            ASSERT_EQ(sesiones.size(), 2);
            ASSERT_FALSE(sesiones[1].isEmpty());
            EXPECT_EQ(sesiones[1].first().toStdString(), uso.primero);
            if (QLatin1String(uso.nombre) == QLatin1String("fila del guion fallido")) {
                EXPECT_EQ(sesiones[1].filter(QStringLiteral("INSERT INTO [AUX_ERR] (")).size(), 1)
                    << sesiones[1].join(QStringLiteral(" | ")).toStdString();
            }
            db().gCnn.Close();
            if (HasFailure())
                return;
        }
    }
}

// The connection learns its link is dead on every road: the server closed the session while it
// waited (the driver's general error on a dead connection), a cut in the middle of a batch
// ("Unexpected EOF"), an error after which the server ends the session, a statement left
// unanswered whose cancel is not acknowledged either (the driver gives the link up after its
// time-out), or a cut inside a transaction, ended by its ROLLBACK. Each is learnt by a command,
// on which the data class does not reconnect. The next use opens a new session as for one the
// program dropped: not a word when the server takes the login, one question in Spanish when it
// refuses it or is down; never the generic error box, never the driver's words.
TEST_F(DllServidorTds, UnEnlacePerdidoPorCualquierCaminoSeReabreEnElSiguienteUso)
{
    struct Camino {
        const char* nombre;
        const char* regla;   // on the first session; none: closed while it waits
        int espera;
        bool enTransaccion;
    };
    const Camino caminos[] = {
        {"sesión cerrada mientras esperaba", nullptr, 30, false},
        {"corte en medio del lote", R"j({"si": "^UPDATE T SET N = 9", "sesion": 1, "cerrar": true})j", 30, false},
        {"error que termina la sesión",
         R"j({"si": "^UPDATE T SET N = 9", "sesion": 1, "error": {"numero": 596, "clase": 21, "texto": "Cannot continue the execution because the session is in the kill state."}, "y_cerrar": true})j",
         30, false},
        {"tiempo agotado que se llevó el enlace", R"j({"si": "^UPDATE T SET N = 9", "sesion": 1, "callar": true})j", 1,
         false},
        {"corte dentro de una transacción", R"j({"si": "^UPDATE T SET N = 9", "sesion": 1, "cerrar": true})j", 30,
         true},
    };
    struct Uso {
        const char* nombre;
        std::function<void(DB_Dll&)> usa;
        const char* primero;   // what the new session receives first
    };
    const Uso usos[] = {
        {"lectura",
         [](DB_Dll& db) {
             AdoRecordset rs;
             db.AbrirRecordset(QStringLiteral("SELECT ID FROM T"), rs);
             ASSERT_EQ(rs.State(), ado::adStateOpen);
             EXPECT_EQ(rs.RecordCount(), 2);
             db.CierraRecordset(rs);
         },
         "SELECT ID FROM T"},
        {"sentencia",
         [](DB_Dll& db) {
             db.EjecutaConsultaSQL(QStringLiteral("UPDATE T SET N = 1 WHERE ID = 1"));
             EXPECT_EQ(db.gCnn.Errors().Count(), 0);
         },
         "UPDATE T SET N = 1 WHERE ID = 1"},
        {"transacción",
         [](DB_Dll& db) {
             db.gCnn.BeginTrans();
             db.gCnn.CommitTrans();
         },
         "BEGIN TRANSACTION"},
    };
    enum class Servidor { Acepta, Rechaza, Apagado };
    int i = 0;
    for (const Camino& camino : caminos) {
        for (Servidor estado : {Servidor::Acepta, Servidor::Rechaza, Servidor::Apagado}) {
            const Uso& uso = usos[i % 3];
            SCOPED_TRACE(std::string(camino.nombre)
                         + (estado == Servidor::Acepta ? ", acepta" : estado == Servidor::Rechaza ? ", rechaza" : ", apagado")
                         + ", " + uso.nombre);
            op->olvida();
            ServidorTdsPrueba tds(QStringLiteral("_camino%1").arg(++i));
            tds.Escena(QStringLiteral(R"j({"reglas": [%1
                {"si": "^SELECT ID FROM T", "columnas": [["ID", "int"]], "filas": [[1], [2]]}]})j")
                           .arg(camino.regla ? QString::fromUtf8(camino.regla) + u',' : QString()));
            conecta(db(), tds);
            ASSERT_FALSE(HasFatalFailure());
            db().gCnn.setCommandTimeout(camino.espera);
            if (camino.enTransaccion)
                db().gCnn.BeginTrans();
            if (!camino.regla)
                ASSERT_TRUE(tds.CierraSesiones());
            db().EjecutaConsultaSQL(QStringLiteral("UPDATE T SET N = 9"));
            ASSERT_GE(db().gCnn.Errors().Count(), 1) << "la orden falló";
            EXPECT_TRUE(db().gCnn.EnlaceCaido());
            if (camino.enTransaccion) {
                db().gCnn.RollbackTrans();
                EXPECT_EQ(db().gCnn.Errors().Count(), 0);
            }
            db().gCnn.setCommandTimeout(30);
            EXPECT_TRUE(op->llamadas().isEmpty()) << "una orden no muestra caja: " << cajas().toStdString();

            if (estado == Servidor::Rechaza)
                tds.RechazaIngresos(true);
            else if (estado == Servidor::Apagado)
                tds.Apaga(true);
            op->alMostrar = [&](const QString&) {
                tds.RechazaIngresos(false);
                tds.Apaga(false);
            };
            op->respondeMsgBox(vb::vbYes);
            uso.usa(db());
            op->alMostrar = nullptr;
            tds.RechazaIngresos(false);
            tds.Apaga(false);

            if (estado == Servidor::Acepta) {
                EXPECT_TRUE(op->llamadas().isEmpty()) << cajas().toStdString();
            } else {
                ASSERT_EQ(op->llamadas().size(), 1) << cajas().toStdString();
                EXPECT_TRUE(op->llamadas().first().texto.contains(
                    QStringLiteral("Se perdio la conexion con la base de datos ") + tds.Base()))
                    << cajas().toStdString();
            }
            for (const auto& caja : op->llamadas()) {
                EXPECT_FALSE(caja.texto.startsWith(QLatin1String("Ha ocurrido el Siguiente Error"))) << caja.texto.toStdString();
                for (const char* palabra : {"Unexpected", "Unknown", "Timeout", "Login failed", "kill state"})
                    EXPECT_FALSE(caja.texto.contains(QLatin1String(palabra))) << caja.texto.toStdString();
            }
            EXPECT_EQ(terminaciones, 0);
            EXPECT_TRUE(db().gOpenFlag);
            EXPECT_FALSE(db().gCnn.Soltada());
            EXPECT_FALSE(db().gCnn.EnlaceCaido());
            EXPECT_EQ(db().gCnn.CommandTimeout(), 30) << "el tiempo de espera de la sesión, no el de reconectar";
            const QList<QStringList> sesiones = tds.LotesPorSesion();
            ASSERT_EQ(sesiones.size(), 2);
            ASSERT_FALSE(sesiones[1].isEmpty());
            EXPECT_EQ(sesiones[1].first().toStdString(), uso.primero);
            EXPECT_FALSE(sesiones[1].contains(QStringLiteral("UPDATE T SET N = 9"))) << "lo perdido no se reenvía";
            db().gCnn.Close();
            if (HasFailure())
                return;
        }
    }
}

// The operator answers No at the question of a refused reopening: the program is ended once,
// and the read that found the session dropped is left closed, without a second question.
TEST_F(DllServidorTds, UnaSesionSoltadaQueNoSeReabreTerminaUnaVez)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [
        {"si": "^SELECT ID FROM T", "columnas": [["ID", "int"]], "filas": [[1], [2]]}]})j"));
    conecta(db(), tds);
    ASSERT_FALSE(HasFatalFailure());
    db().gCnn.Suelta(QStringLiteral("prueba"));
    tds.RechazaIngresos(true);
    op->respondeMsgBox(vb::vbNo);
    AdoRecordset rs;
    db().AbrirRecordset(QStringLiteral("SELECT ID FROM T"), rs);
    tds.RechazaIngresos(false);
    EXPECT_NE(rs.State(), ado::adStateOpen);
    ASSERT_EQ(op->llamadas().size(), 1) << cajas().toStdString();
    EXPECT_TRUE(op->llamadas().first().texto.contains(QStringLiteral("Se perdio la conexion"))) << cajas().toStdString();
    EXPECT_EQ(terminaciones, 1);
    EXPECT_EQ(tds.LotesPorSesion().size(), 1) << "nada llegó al servidor";
}

// A session the server closed (a restart) while it refuses new logins for a while (18456): the
// read's reconnection asks the lost connection's question in Spanish, never with the server's
// "Login failed" in a box of its own; once the server takes logins again, Sí reconnects, and
// the read's box offers Retry, which reads on the new session.
TEST_F(DllServidorTds, UnIngresoRechazadoAlReconectarSePreguntaSinElTextoDelServidor)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [
        {"si": "^SELECT ID FROM T", "columnas": [["ID", "int"]], "filas": [[1], [2]]}]})j"));
    DB_Dll servidor;
    conecta(servidor, tds);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(tds.CierraSesiones());
    tds.RechazaIngresos(true);
    op->alMostrar = [&](const QString& mensaje) {
        if (mensaje.contains(QStringLiteral("Se perdio la conexion")))
            tds.RechazaIngresos(false);
    };
    op->respondeMsgBox(vb::vbYes);
    op->respondeMsgBox(vb::vbRetry);
    AdoRecordset rs;
    servidor.AbrirRecordset(QStringLiteral("SELECT ID FROM T"), rs);
    op->alMostrar = nullptr;
    tds.RechazaIngresos(false);

    ASSERT_EQ(op->llamadas().size(), 2) << cajas().toStdString();
    EXPECT_TRUE(op->llamadas()[0].texto.contains(QStringLiteral("Se perdio la conexion con la base de datos ")
                                                 + tds.Base()))
        << cajas().toStdString();
    EXPECT_EQ(op->llamadas()[1].texto.toStdString(), "Ha ocurrido el Siguiente Error (-2147467259) Se perdió la "
                                                      "comunicación con el servidor.");
    EXPECT_FALSE(cajas().contains(QLatin1String("Login failed"))) << cajas().toStdString();
    EXPECT_EQ(tds.Rechazos(), 2) << "dos intentos callados antes de preguntar";
    EXPECT_EQ(terminaciones, 0);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 2);
    const QList<QStringList> sesiones = tds.LotesPorSesion();
    ASSERT_EQ(sesiones.size(), 2);
    EXPECT_EQ(sesiones[1], QStringList{QStringLiteral("SELECT ID FROM T")});
    servidor.CierraRecordset(rs);
}
