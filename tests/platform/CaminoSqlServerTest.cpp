// The data layer on the SQL Server road, through Qt's build of FreeTDS's ODBC
// driver, against the scripted TDS listener the test command starts: what reaches
// the wire (every statement a plain SQL batch, none a server cursor), the isolation
// level a transaction runs under, errors that come after rows or while they are
// read, and a server that stops answering. The listener replays answers shaped
// like SQL Server's; it is not a server.
#include "../common/ServidorTdsPrueba.h"

#include "platform/AdoConnection.h"
#include "platform/AvisoError.h"
#include "platform/AdoRecordset.h"
#include "platform/ErrVB.h"
#include "platform/InstanciaSqlServer.h"
#include "platform/LoteOdbc.h"

#include <QElapsedTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

const int kTiempoAgotado = static_cast<int>(0x80040E31u);

class CaminoSqlServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ServidorTdsPrueba::Disponible())
            GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
    }

    // Runs what must fail and gives the error it raised.
    static ErrVB falla(const std::function<void()>& orden)
    {
        try {
            orden();
        } catch (const ErrVB& e) {
            return e;
        }
        ADD_FAILURE() << "no falló";
        return ErrVB();
    }

    // A connection to a case's own database, the listener playing `escena` on it.
    static AdoConnection conecta(const ServidorTdsPrueba& caso, const QString& escena)
    {
        caso.Escena(escena);
        AdoConnection cn;
        cn.Open(caso.Conexion());
        return cn;
    }

    // After an end of transaction that timed out: the caller's own rollback, then the next
    // piece of work, which runs on the same session when the layer's rollback was answered, and
    // otherwise on a new one the connection opens (the old one was dropped, its transaction
    // with it).
    static void trasUnFinFallido(const ServidorTdsPrueba& caso, AdoConnection& cn,
                                 const std::function<void()>& deshaceDelLlamador, bool sigueConectada)
    {
        try {
            deshaceDelLlamador();
        } catch (const ErrVB&) {
        }
        cn.setCommandTimeout(30);
        cn.Execute(QStringLiteral("UPDATE T SET N = 2 WHERE ID = 2"));
        EXPECT_EQ(cn.Errors().Count(), 0);
        cn.Close();
        const QList<QStringList> sesiones = caso.LotesPorSesion();
        ASSERT_EQ(sesiones.size(), sigueConectada ? 1 : 2);
        EXPECT_EQ(sesiones.last().last(), QStringLiteral("UPDATE T SET N = 2 WHERE ID = 2"));
        if (!sigueConectada) {
            EXPECT_EQ(sesiones[1], QStringList{QStringLiteral("UPDATE T SET N = 2 WHERE ID = 2")});
        }
    }

    ServidorTdsPrueba tds;
};

TEST_F(CaminoSqlServer, LasOrdenesDeLaCapaLleganComoLotesYElNivelDuraLaTransaccion)
{
    tds.Escena(QStringLiteral(R"j({"reglas": [
        {"si": "INFORMATION_SCHEMA.TABLES",
         "columnas": [["TABLE_CATALOG", "nvarchar"], ["TABLE_SCHEMA", "nvarchar"], ["TABLE_NAME", "nvarchar"],
                      ["TABLE_TYPE", "nvarchar"]],
         "filas": [["B", "dbo", "T", "BASE TABLE"]]},
        {"si": "INFORMATION_SCHEMA.COLUMNS",
         "columnas": [["COLUMN_NAME", "nvarchar"], ["ORDINAL_POSITION", "int"], ["COLUMN_DEFAULT", "nvarchar"],
                      ["IS_NULLABLE", "nvarchar"], ["DATA_TYPE", "nvarchar"], ["CHARACTER_MAXIMUM_LENGTH", "int"],
                      ["NUMERIC_PRECISION", "int"], ["NUMERIC_SCALE", "int"]],
         "filas": [["ID", 1, null, "NO", "int", null, 10, 0]]}]})j"));
    AdoConnection cn;
    cn.Open(tds.Conexion());
    cn.setCommandTimeout(30);
    // As the start-up leaves it: the level waits for a transaction.
    cn.setIsolationLevel(ado::adXactReadUncommitted);
    cn.setDefaultDatabase(tds.Base());
    cn.Execute(QStringLiteral("SELECT ID FROM T"));
    cn.BeginTrans();
    cn.Execute(QStringLiteral("SELECT ID FROM T"));
    cn.Execute(QStringLiteral("INSERT INTO T (ID) VALUES (1)"));
    cn.CommitTrans();
    cn.Execute(QStringLiteral("SELECT ID FROM T"));
    cn.BeginTrans();
    cn.RollbackTrans();
    AdoRecordset tablas = cn.OpenSchema(ado::adSchemaTables);
    EXPECT_EQ(tablas.Fields().Item(QStringLiteral("TABLE_NAME")).Value().toString(), QStringLiteral("T"));
    AdoRecordset columnas = cn.OpenSchema(ado::adSchemaColumns, {QVariant(), QVariant(), QStringLiteral("T")});
    EXPECT_EQ(columnas.Fields().Item(QStringLiteral("COLUMN_NAME")).Value().toString(), QStringLiteral("ID"));
    cn.BeginTrans();
    cn.Close();   // an open transaction is rolled back

    EXPECT_EQ(tds.OtrosPedidos(), QStringList()) << "nada como cursor del servidor ni como llamada a procedimiento";
    const QStringList lotes = tds.Lotes();
    const QStringList esperados{
        QStringLiteral("USE [%1]").arg(tds.Base()),
        QStringLiteral("SELECT ID FROM T"),
        QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\nBEGIN TRANSACTION"),
        QStringLiteral("SELECT ID FROM T"),
        QStringLiteral("INSERT INTO T (ID) VALUES (1)"),
        QStringLiteral("COMMIT TRANSACTION\r\nSET TRANSACTION ISOLATION LEVEL READ COMMITTED"),
        QStringLiteral("SELECT ID FROM T"),
        QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\nBEGIN TRANSACTION"),
        QStringLiteral("ROLLBACK TRANSACTION\r\nSET TRANSACTION ISOLATION LEVEL READ COMMITTED"),
        QStringLiteral("(catálogo: tablas)"),
        QStringLiteral("(catálogo: tablas)"),
        QStringLiteral("(catálogo: columnas)"),
        QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\nBEGIN TRANSACTION"),
        QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"),
    };
    ASSERT_EQ(lotes.size(), esperados.size()) << lotes.join(QStringLiteral(" | ")).toStdString();
    for (qsizetype i = 0; i < lotes.size(); ++i) {
        if (esperados[i] == u"(catálogo: tablas)") {
            EXPECT_TRUE(lotes[i].contains(QLatin1String("FROM INFORMATION_SCHEMA.TABLES"))) << lotes[i].toStdString();
        } else if (esperados[i] == u"(catálogo: columnas)") {
            EXPECT_TRUE(lotes[i].contains(QLatin1String("FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = N'T' "
                                                        "AND TABLE_SCHEMA = N'dbo'")))
                << lotes[i].toStdString();
        } else {
            EXPECT_EQ(lotes[i], esperados[i]) << i;
        }
    }

    // The reads: dirty inside the transaction only.
    QStringList lecturas;
    for (const ServidorTdsPrueba::Sentencia& s : tds.Sentencias())
        if (s.sql == u"SELECT ID FROM T")
            lecturas << QStringLiteral("%1/%2").arg(s.nivel).arg(s.transacciones);
    EXPECT_EQ(lecturas, QStringList({QStringLiteral("READ COMMITTED/0"), QStringLiteral("READ UNCOMMITTED/1"),
                                     QStringLiteral("READ COMMITTED/0")}));
}

TEST_F(CaminoSqlServer, UnRecordsetActualizableEscribeSentenciasConLiterales)
{
    tds.Escena(QStringLiteral(R"j({"reglas": [
        {"si": "^SELECT ID, Proceso, Error FROM AUX_ERR",
         "columnas": [["ID", "int"], ["Proceso", "nvarchar"], ["Error", "int"]], "filas": [[7, "VELMORA", 0]]},
        {"si": "KEY_COLUMN_USAGE", "columnas": [["COLUMN_NAME", "nvarchar"]], "filas": [["ID"]]}]})j"));
    AdoConnection cn;
    cn.Open(tds.Conexion());
    AdoRecordset rs;
    rs.Open(QStringLiteral("SELECT ID, Proceso, Error FROM AUX_ERR"), cn, ado::adOpenDynamic, ado::adLockOptimistic);
    rs.AddNew();
    rs.Fields().Item(QStringLiteral("Proceso")).setValue(QStringLiteral("O'Hara; DROP TABLE T --"));
    rs.Fields().Item(QStringLiteral("Error")).setValue(2627);
    rs.Update();
    rs.MoveFirst();
    rs.Fields().Item(QStringLiteral("Error")).setValue(1);
    rs.Update();

    EXPECT_EQ(tds.OtrosPedidos(), QStringList());
    const QStringList lotes = tds.Lotes();
    ASSERT_EQ(lotes.size(), 4) << lotes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(lotes[1].contains(QLatin1String("c.TABLE_NAME = N'AUX_ERR'"))) << lotes[1].toStdString();
    EXPECT_EQ(lotes[2], QStringLiteral("INSERT INTO [AUX_ERR] ([Proceso], [Error]) VALUES (N'O''Hara; DROP TABLE T --', "
                                       "2627)"));
    EXPECT_EQ(lotes[3], QStringLiteral("UPDATE [AUX_ERR] SET [Error] = 1 WHERE [ID] = 7"));
}

// The table an updatable recordset writes to is the whole name its SELECT reads from:
// the key is looked up under that owner, and the rows go to that table.
TEST_F(CaminoSqlServer, UnRecordsetActualizableEscribeEnLaTablaConSuPropietario)
{
    const struct {
        const char* consulta;
        const char* clave;
        const char* tabla;
    } casos[] = {
        {"SELECT ID, Error FROM T", "c.TABLE_NAME = N'T' ORDER BY", "[T]"},
        {"SELECT ID, Error FROM dbo.T", "c.TABLE_NAME = N'T' AND c.TABLE_SCHEMA = N'dbo' ORDER BY", "[dbo].[T]"},
        {"SELECT ID, Error FROM [dbo].[T]", "c.TABLE_NAME = N'T' AND c.TABLE_SCHEMA = N'dbo' ORDER BY", "[dbo].[T]"},
        {"SELECT ID, Error FROM Base.dbo.T", "c.TABLE_NAME = N'T' AND c.TABLE_SCHEMA = N'dbo' ORDER BY",
         "[Base].[dbo].[T]"},
        {"SELECT ID, Error FROM dbo.T WITH (NOLOCK) WHERE ID = 7",
         "c.TABLE_NAME = N'T' AND c.TABLE_SCHEMA = N'dbo' ORDER BY", "[dbo].[T]"},
    };
    int i = 0;
    for (const auto& c : casos) {
        ServidorTdsPrueba caso(QStringLiteral("_%1").arg(++i));
        AdoConnection cn = conecta(caso, QStringLiteral(R"j({"reglas": [
            {"si": "^SELECT ID, Error FROM", "columnas": [["ID", "int"], ["Error", "int"]], "filas": [[7, 0]]},
            {"si": "KEY_COLUMN_USAGE", "columnas": [["COLUMN_NAME", "nvarchar"]], "filas": [["ID"]]}]})j"));
        AdoRecordset rs;
        rs.Open(QString::fromUtf8(c.consulta), cn, ado::adOpenDynamic, ado::adLockOptimistic);
        rs.AddNew();
        rs.Fields().Item(QStringLiteral("Error")).setValue(1);
        rs.Update();
        rs.MoveFirst();
        rs.Fields().Item(QStringLiteral("Error")).setValue(2);
        rs.Update();

        const QStringList lotes = caso.Lotes();
        ASSERT_EQ(lotes.size(), 4) << c.consulta << ": " << lotes.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(lotes[1].contains(QLatin1String(c.clave))) << c.consulta << ": " << lotes[1].toStdString();
        EXPECT_EQ(lotes[2].toStdString(), QStringLiteral("INSERT INTO %1 ([Error]) VALUES (1)").arg(c.tabla).toStdString())
            << c.consulta;
        EXPECT_EQ(lotes[3].toStdString(),
                  QStringLiteral("UPDATE %1 SET [Error] = 2 WHERE [ID] = 7").arg(c.tabla).toStdString())
            << c.consulta;
    }
}

// Errors of a batch: after a result set and a further statement (only the result
// walk finds it), while the rows are read, in the 2nd or 10th statement, and in the
// first one (the driver manager passes no walk on after a failed execute: that
// error is raised, the connection goes on).
TEST_F(CaminoSqlServer, LosErroresDeUnLoteSeInforman)
{
    tds.Escena(QStringLiteral(R"j({"reglas": [
        {"si": "VALUES \\(1\\)", "error": {"numero": 2627, "clase": 14,
         "texto": "Violation of PRIMARY KEY constraint 'PK_T'. Cannot insert duplicate key in object 'dbo.T'. The duplicate key value is (1)."}},
        {"si": "FROM FILAS", "columnas": [["ID", "int"]], "filas": [[1], [2], [3]],
         "error": {"numero": 8134, "texto": "Divide by zero error encountered."}}]})j"));
    AdoConnection cn;
    cn.Open(tds.Conexion());
    auto inserts = [](int n, int duplicado) {
        QStringList l;
        for (int i = 1; i <= n; ++i)
            l << QStringLiteral("INSERT INTO T (ID) VALUES (%1)").arg(i == duplicado ? 1 : i + 100);
        return l.join(QStringLiteral("\r\n"));
    };
    struct Caso {
        const char* nombre;
        QString lote;
        int nativo;
        QString estado;
    } casos[] = {
        {"tras una consulta y otra sentencia",
         QStringLiteral("SELECT ID FROM T\r\nUPDATE T SET ID = 2 WHERE ID = 2\r\nINSERT INTO T (ID) VALUES (1)"), 2627,
         QStringLiteral("23000")},
        {"al leer las filas", QStringLiteral("SELECT ID FROM FILAS\r\nUPDATE T SET ID = 2 WHERE ID = 2"), 8134,
         QStringLiteral("22012")},
        {"en la segunda sentencia", inserts(3, 2), 2627, QStringLiteral("23000")},
        {"en la décima sentencia", inserts(12, 10), 2627, QStringLiteral("23000")},
        {"en la primera sentencia", inserts(3, 1), 2627, QStringLiteral("23000")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        long long n = 0;
        const ErrVB e = falla([&] { cn.Execute(c.lote, n); });
        ASSERT_GE(cn.Errors().Count(), 1);
        EXPECT_EQ(cn.Errors().Item(0).NativeError, c.nativo);
        EXPECT_EQ(cn.Errors().Item(0).SQLState, c.estado);
        EXPECT_EQ(e.Description, cn.Errors().Item(0).Description);
        if (c.nativo == 2627) {
            EXPECT_EQ(e.Number, ado::DB_E_INTEGRITYVIOLATION);
            // The server's words, as the OLE DB provider gives them (no driver marks before them),
            // are support's; the operator reads Spanish.
            EXPECT_TRUE(cn.Errors().Item(0).Detalle.startsWith(QLatin1String("Violation of PRIMARY KEY constraint 'PK_T'.")))
                << cn.Errors().Item(0).Detalle.toStdString();
            EXPECT_EQ(e.Description, AvisoError::Texto(AvisoError::Motivo::Duplicado));
        }
        // The connection goes on.
        AdoRecordset rs = cn.Execute(QStringLiteral("SELECT ID FROM T"));
        EXPECT_EQ(cn.Errors().Count(), 0);
    }
    EXPECT_FALSE(tds.OtrosPedidos().contains(QStringLiteral("rpc sp_cursoropen")));
}

// A statement the server failed without saying why (its DONE carries the error bit, no
// message comes): the batch is a failed one, never one that ended well.
TEST_F(CaminoSqlServer, UnaFallaSinMensajeNoPasaPorUnLoteBienTerminado)
{
    tds.Escena(QStringLiteral(R"j({"reglas": [{"si": "VALUES \\(7\\)", "error_mudo": true}]})j"));
    AdoConnection cn;
    cn.Open(tds.Conexion());
    for (const QString& lote : {QStringLiteral("INSERT INTO T (ID) VALUES (7)"),
                                QStringLiteral("UPDATE T SET ID = 2 WHERE ID = 2\r\nINSERT INTO T (ID) VALUES (7)")}) {
        SCOPED_TRACE(lote.toStdString());
        long long n = 0;
        const ErrVB e = falla([&] { cn.Execute(lote, n); });
        ASSERT_GE(cn.Errors().Count(), 1);
        EXPECT_FALSE(e.Description.isEmpty());
        // The connection goes on.
        cn.Execute(QStringLiteral("SELECT ID FROM T"));
        EXPECT_EQ(cn.Errors().Count(), 0);
    }
}

// A server that accepts the login and then answers nothing: each of the layer's
// operations ends with its time-out and a Spanish message, none waits for ever; the link the
// driver gave up is not used again, and the next operation opens another session.
TEST_F(CaminoSqlServer, UnServidorQueCallaTerminaCadaOrdenConSuTiempo)
{
    const QString escuchaLaSelect = QStringLiteral(
        R"j({"si": "^SELECT ID, Error FROM AUX_ERR", "columnas": [["ID", "int"], ["Error", "int"]], "filas": [[7, 0]]},
           {"si": "KEY_COLUMN_USAGE", "columnas": [["COLUMN_NAME", "nvarchar"]], "filas": [["ID"]]})j");
    struct Caso {
        const char* nombre;
        QString escena;     // where the listener falls silent
        std::function<void(AdoConnection&)> antes;
        std::function<void(AdoConnection&)> orden;
    } casos[] = {
        {"Execute", QStringLiteral(R"j({"callar": true})j"), nullptr,
         [](AdoConnection& cn) { cn.Execute(QStringLiteral("SELECT ID FROM T")); }},
        {"DefaultDatabase", QStringLiteral(R"j({"callar": true})j"), nullptr,
         [](AdoConnection& cn) { cn.setDefaultDatabase(QStringLiteral("OTRA")); }},
        {"BeginTrans", QStringLiteral(R"j({"callar": true})j"), nullptr, [](AdoConnection& cn) { cn.BeginTrans(); }},
        {"CommitTrans", QStringLiteral(R"j({"reglas": [{"si": "^COMMIT", "callar": true}]})j"),
         [](AdoConnection& cn) { cn.BeginTrans(); }, [](AdoConnection& cn) { cn.CommitTrans(); }},
        {"RollbackTrans", QStringLiteral(R"j({"reglas": [{"si": "^ROLLBACK", "callar": true}]})j"),
         [](AdoConnection& cn) { cn.BeginTrans(); }, [](AdoConnection& cn) { cn.RollbackTrans(); }},
        {"OpenSchema", QStringLiteral(R"j({"callar": true})j"), nullptr,
         [](AdoConnection& cn) { cn.OpenSchema(ado::adSchemaTables); }},
        {"Recordset.Update", QStringLiteral(R"j({"reglas": [%1, {"si": "^UPDATE", "callar": true}]})j").arg(escuchaLaSelect),
         nullptr,
         [](AdoConnection& cn) {
             AdoRecordset rs;
             cn.setCommandTimeout(30);
             rs.Open(QStringLiteral("SELECT ID, Error FROM AUX_ERR"), cn, ado::adOpenDynamic, ado::adLockOptimistic);
             cn.setCommandTimeout(1);
             rs.Fields().Item(QStringLiteral("Error")).setValue(5);
             rs.Update();
         }},
    };
    int terminadas = 0;
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorTdsPrueba mudo(QStringLiteral("_%1").arg(++i));
        AdoConnection cn = conecta(mudo, c.escena);
        // What the listener still answers gets time to spare on a busy machine; only the silent step runs short.
        cn.setCommandTimeout(30);
        if (c.antes)
            c.antes(cn);
        cn.setCommandTimeout(1);
        const ErrVB e = falla([&] { c.orden(cn); });
        ++terminadas;
        EXPECT_EQ(e.Number, kTiempoAgotado);
        EXPECT_TRUE(e.Description.startsWith(QStringLiteral("Se agotó el tiempo de espera (1 s): el servidor no "
                                                           "respondió.")))
            << e.Description.toStdString();
        ASSERT_GE(cn.Errors().Count(), 1);
        EXPECT_EQ(cn.Errors().Item(0).SQLState, QStringLiteral("HYT00"));
        // The driver gave the link up: nothing more goes on it, and what follows opens a new session.
        EXPECT_TRUE(cn.EnlaceCaido());
        const qsizetype enviados = mudo.LotesPorSesion().value(0).size();
        try {
            cn.Execute(QStringLiteral("SELECT ID FROM T"));
        } catch (const ErrVB&) {
            // A listener silent from the login on leaves the new session silent too.
        }
        cn.Close();
        const QList<QStringList> sesiones = mudo.LotesPorSesion();
        ASSERT_EQ(sesiones.size(), 2);
        EXPECT_EQ(sesiones[0].size(), enviados) << "nada más en la sesión abandonada";
        // A new session starts in the database last set (DefaultDatabase's USE, on a silent listener, is all it gets).
        EXPECT_EQ(sesiones[1].value(0), c.nombre == std::string("DefaultDatabase") ? QStringLiteral("USE [OTRA]")
                                                                                  : QStringLiteral("SELECT ID FROM T"));
    }
    EXPECT_EQ(terminadas, static_cast<int>(std::size(casos)));
}

// A transaction's end that the server never answers, though it acknowledges the
// cancel: the COMMIT (or ROLLBACK) never ran, so the transaction would still be open
// there. The layer ends it at once; when that is not answered either, it drops the
// connection, whose end the server rolls back. Whatever the caller does next (here
// what the stock engine does after a failed commit: a rollback, then more work), no
// statement runs inside the old transaction, nor at its isolation level.
TEST_F(CaminoSqlServer, UnFinDeTransaccionSinRespuestaNoDejaLaTransaccionAbierta)
{
    const QString deshaceSi = QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION\r\n"
                                             "SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
    struct Caso {
        const char* nombre;
        QString escena;
        std::function<void(AdoConnection&)> fin;
        QString paso;          // the end step as sent
        bool sigueConectada;   // the layer's own rollback was answered
    } casos[] = {
        {"COMMIT", QStringLiteral(R"j({"reglas": [{"si": "^COMMIT", "ignorar": true}]})j"),
         [](AdoConnection& cn) { cn.CommitTrans(); },
         QStringLiteral("COMMIT TRANSACTION\r\nSET TRANSACTION ISOLATION LEVEL READ COMMITTED"), true},
        {"ROLLBACK", QStringLiteral(R"j({"reglas": [{"si": "^ROLLBACK", "ignorar": true}]})j"),
         [](AdoConnection& cn) { cn.RollbackTrans(); },
         QStringLiteral("ROLLBACK TRANSACTION\r\nSET TRANSACTION ISOLATION LEVEL READ COMMITTED"), true},
        {"COMMIT y su deshacer",
         QStringLiteral(R"j({"reglas": [{"si": "^COMMIT", "ignorar": true}, {"si": "^IF @@TRANCOUNT", "ignorar": true}]})j"),
         [](AdoConnection& cn) { cn.CommitTrans(); },
         QStringLiteral("COMMIT TRANSACTION\r\nSET TRANSACTION ISOLATION LEVEL READ COMMITTED"), false},
    };
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorTdsPrueba caso(QStringLiteral("_%1").arg(++i));
        AdoConnection cn = conecta(caso, c.escena);
        cn.setIsolationLevel(ado::adXactReadUncommitted);
        cn.setCommandTimeout(30);
        cn.BeginTrans();
        cn.Execute(QStringLiteral("UPDATE T SET N = 1 WHERE ID = 1"));
        // Two seconds: the steps the listener answers within the same call keep time to spare.
        cn.setCommandTimeout(2);
        const ErrVB e = falla([&] { c.fin(cn); });
        EXPECT_EQ(e.Number, kTiempoAgotado) << e.Description.toStdString();
        ASSERT_GE(cn.Errors().Count(), 1);
        EXPECT_EQ(cn.Errors().Item(0).SQLState.toStdString(), "HYT00");
        EXPECT_FALSE(cn.EnTransaccion());
        // The stock engine's answer to a failed commit, then the next piece of work.
        trasUnFinFallido(caso, cn, [&] { cn.RollbackTrans(); }, c.sigueConectada);

        // After the step the server left unanswered: the layer's own rollback, then only the next piece of work.
        const QStringList lotes = caso.Lotes();
        const std::string todos = lotes.join(QStringLiteral(" | ")).toStdString();
        ASSERT_GE(lotes.size(), 4) << todos;
        EXPECT_EQ(lotes[2].toStdString(), c.paso.toStdString());
        EXPECT_EQ(lotes[3].toStdString(), deshaceSi.toStdString());
        EXPECT_EQ(lotes.mid(4), QStringList{QStringLiteral("UPDATE T SET N = 2 WHERE ID = 2")}) << todos;
        for (const ServidorTdsPrueba::Sentencia& s : caso.Sentencias())
            if (s.sql == u"UPDATE T SET N = 2 WHERE ID = 2") {
                EXPECT_EQ(s.transacciones, 0) << "fuera de la transacción anterior";
                EXPECT_EQ(s.nivel.toStdString(), "READ COMMITTED");
            }
    }
}

// The report's save and the scripts open their transaction in a batch of their own
// ("BEGIN TRANSACTION") and end it with a text of its own: an end that fails there leaves the
// server as agreed as CommitTrans does, whatever the caller sends next.
TEST_F(CaminoSqlServer, UnFinDeTransaccionEnTextoSinRespuestaNoDejaLaTransaccionAbierta)
{
    const QString deshaceSi = QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION");
    struct Caso {
        const char* nombre;
        QString escena;
        QString fin;           // the caller's end, as the save sends it
        bool sigueConectada;   // the layer's own rollback was answered
    } casos[] = {
        {"COMMIT", QStringLiteral(R"j({"reglas": [{"si": "^COMMIT", "ignorar": true}]})j"),
         QStringLiteral("COMMIT TRANSACTION"), true},
        {"ROLLBACK", QStringLiteral(R"j({"reglas": [{"si": "^ROLLBACK", "ignorar": true}]})j"),
         QStringLiteral("ROLLBACK TRANSACTION"), true},
        {"COMMIT y su deshacer",
         QStringLiteral(R"j({"reglas": [{"si": "^COMMIT", "ignorar": true}, {"si": "^IF @@TRANCOUNT", "ignorar": true}]})j"),
         QStringLiteral("COMMIT TRANSACTION"), false},
    };
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorTdsPrueba caso(QStringLiteral("_texto%1").arg(++i));
        AdoConnection cn = conecta(caso, c.escena);
        cn.setCommandTimeout(30);
        cn.Execute(QStringLiteral("BEGIN TRANSACTION"));
        cn.Execute(QStringLiteral("UPDATE T SET N = 1 WHERE ID = 1"));
        // Two seconds: the steps the listener answers within the same call keep time to spare.
        cn.setCommandTimeout(2);
        const ErrVB e = falla([&] { cn.Execute(c.fin); });
        EXPECT_EQ(e.Number, kTiempoAgotado) << e.Description.toStdString();
        ASSERT_GE(cn.Errors().Count(), 1);
        EXPECT_EQ(cn.Errors().Item(0).SQLState.toStdString(), "HYT00");
        // The save's answer to a failed commit, then the next piece of work.
        AdoError deshacer;   // how the caller's ROLLBACK was refused
        trasUnFinFallido(
            caso, cn,
            [&] {
                try {
                    cn.Execute(QStringLiteral("ROLLBACK TRANSACTION"));
                } catch (const ErrVB&) {
                    if (cn.Errors().Count() > 0)
                        deshacer = cn.Errors().Item(0);
                    throw;
                }
            },
            c.sigueConectada);
        // After the COMMIT the layer's own rollback left the server with no transaction: the
        // server's 3903 for the caller's ROLLBACK is said as that, never as a fault to report.
        if (c.sigueConectada && c.fin.startsWith(QLatin1String("COMMIT"))) {
            EXPECT_EQ(deshacer.NativeError, 3903);
            EXPECT_EQ(deshacer.Description.toStdString(),
                      "No hay una transacción abierta que deshacer: ya había terminado en el servidor.");
        }

        const QStringList lotes = caso.Lotes();
        const std::string todos = lotes.join(QStringLiteral(" | ")).toStdString();
        const qsizetype fin = lotes.indexOf(c.fin);
        ASSERT_GE(fin, 0) << todos;
        ASSERT_GT(lotes.size(), fin + 1) << todos;
        EXPECT_EQ(lotes[fin + 1].toStdString(), deshaceSi.toStdString()) << todos;
        bool segunda = false;
        for (const ServidorTdsPrueba::Sentencia& s : caso.Sentencias())
            if (s.sql == u"UPDATE T SET N = 2 WHERE ID = 2") {
                segunda = true;
                EXPECT_EQ(s.transacciones, 0) << "fuera de la transacción anterior";
            }
        EXPECT_TRUE(segunda) << todos;
    }
}

// A column's size is its type's, as the embedded road and ADO give it (the lookup list
// sizes its columns from it), not the width the driver would display it in; a text's
// is its declared width.
TEST_F(CaminoSqlServer, ElTamanoDeUnaColumnaEsElDeSuTipo)
{
    tds.Escena(QStringLiteral(R"j({"reglas": [{"si": "^SELECT",
        "columnas": [["N", "int"], ["CHICO", "smallint"], ["GRANDE", "bigint"], ["PESO", "float"], ["ACTIVO", "bit"],
                     ["FECHA", "datetime"], ["CANT", "decimal"], ["NOMBRE", "nvarchar"]],
        "filas": [[1, 2, 3, 1.5, true, "2026-12-14T10:30:00", 12.5, "x"]]}]})j"));
    AdoConnection cn;
    cn.Open(tds.Conexion());
    AdoRecordset rs = cn.Execute(QStringLiteral("SELECT N, CHICO, GRANDE, PESO, ACTIVO, FECHA, CANT, NOMBRE FROM T"));
    const struct {
        const char* campo;
        int tipo;
        long long tamano;
    } esperados[] = {
        {"N", ado::adInteger, 4},      {"CHICO", ado::adSmallInt, 2},       {"GRANDE", ado::adBigInt, 8},
        {"PESO", ado::adDouble, 8},    {"ACTIVO", ado::adBoolean, 2},       {"FECHA", ado::adDBTimeStamp, 16},
        {"CANT", ado::adNumeric, 19},  {"NOMBRE", ado::adVarWChar, 4000},
    };
    for (const auto& e : esperados) {
        const AdoField f = rs.Fields().Item(QString::fromLatin1(e.campo));
        EXPECT_EQ(f.Type(), e.tipo) << e.campo;
        EXPECT_EQ(f.DefinedSize(), e.tamano) << e.campo;
    }
    EXPECT_DOUBLE_EQ(rs["CANT"].toDouble(), 12.5);
}

// The server falls silent while the results are walked: in the middle of a result set
// (its rows sent without their end), or after one, before the next statement's answer.
// The walk stops at the time-out with the one error that explains it, instead of
// collecting the driver's answer to every later call.
TEST_F(CaminoSqlServer, UnTiempoAgotadoEntreLosResultadosDejaUnSoloError)
{
    struct Caso {
        const char* nombre;
        const char* regla;
    } casos[] = {
        {"una consulta sin su fin",
         R"j({"si": "^SELECT ID FROM T", "columnas": [["ID", "int"]], "filas": [[1], [2]], "cortar": true})j"},
        {"silencio tras una consulta", R"j({"si": "^UPDATE", "callar": true})j"},
    };
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorTdsPrueba mudo(QStringLiteral("_%1").arg(++i));
        AdoConnection cn = conecta(mudo, QStringLiteral(R"j({"reglas": [%1]})j").arg(QString::fromUtf8(c.regla)));
        cn.setCommandTimeout(1);
        const ErrVB e = falla([&] { cn.Execute(QStringLiteral("SELECT ID FROM T\r\nUPDATE T SET N = 1")); });
        EXPECT_EQ(e.Number, kTiempoAgotado) << e.Description.toStdString();
        EXPECT_EQ(cn.Errors().Count(), 1);
        ASSERT_GE(cn.Errors().Count(), 1);
        EXPECT_EQ(cn.Errors().Item(0).SQLState.toStdString(), "HYT00");
        EXPECT_EQ(cn.Errors().Item(0).Description, e.Description);
        cn.Close();
    }
}

// Every way the driver says the link is gone is a lost connection from its first failure:
// a session the server closed while it waited (a restart: the driver's "Unknown error" on
// the next statement), one cut in the middle of a request, between two of its statements
// (told as a warning) or in the middle of its rows ("Unexpected EOF from the server"). It is told in Spanish, the
// driver's words kept for DVERR.LOG, the walk stops there
// (not one "Unknown error" for every later call), and the session is dropped: what follows
// opens a new one first, and nothing of what failed is sent again.
TEST_F(CaminoSqlServer, UnEnlaceCortadoEsUnaConexionPerdidaDesdeSuPrimeraFalla)
{
    struct Caso {
        const char* nombre;
        const char* regla;   // where the listener closes the session (none: while it waits)
        QString lote;
        const char* palabras;   // the driver's
    } casos[] = {
        {"sesión cerrada mientras esperaba", nullptr, QStringLiteral("SELECT ID FROM T"), "Unknown error"},
        {"corte en medio de un pedido", R"j({"si": "^UPDATE", "cerrar": true, "sesion": 1})j",
         QStringLiteral("UPDATE T SET N = 1"), "Unexpected EOF from the server"},
        {"corte entre dos sentencias", R"j({"si": "VALUES \\(2\\)", "cerrar": true, "sesion": 1})j",
         QStringLiteral("INSERT INTO T (ID) VALUES (1)\r\nINSERT INTO T (ID) VALUES (2)"), "Unexpected EOF from the server"},
        {"corte en medio de las filas",
         R"j({"si": "^SELECT ID FROM T", "columnas": [["ID", "int"]], "filas": [[1], [2]], "cerrar": true, "sesion": 1})j",
         QStringLiteral("SELECT ID FROM T\r\nUPDATE T SET N = 1"), "Unexpected EOF from the server"},
    };
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorTdsPrueba caso(QStringLiteral("_%1").arg(++i));
        AdoConnection cn = conecta(caso, c.regla ? QStringLiteral(R"j({"reglas": [%1]})j").arg(QString::fromUtf8(c.regla))
                                                 : QStringLiteral("{}"));
        cn.setCommandTimeout(30);
        if (!c.regla) {
            ASSERT_TRUE(caso.CierraSesiones());
        }
        const ErrVB e = falla([&] { cn.Execute(c.lote); });
        EXPECT_EQ(e.Number, ado::E_FAIL);
        EXPECT_EQ(e.Description.toStdString(), "Se perdió la comunicación con el servidor.");
        QStringList todos;
        for (int k = 0; k < cn.Errors().Count(); ++k)
            todos << cn.Errors().Item(k).Description;
        ASSERT_EQ(cn.Errors().Count(), 1) << todos.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(cn.Errors().Item(0).Description, e.Description);
        EXPECT_EQ(cn.Errors().Item(0).Detalle.toStdString(), c.palabras) << "las palabras del controlador, para DVERR.LOG";
        EXPECT_EQ(cn.Errors().Item(0).SQLState.toStdString(), "08S01");
        EXPECT_EQ(cn.Errors().Item(0).NativeError, 0) << "como se reconoce un servidor que no está";

        EXPECT_TRUE(cn.EnlaceCaido());
        cn.Execute(QStringLiteral("SELECT ID FROM T"));
        EXPECT_EQ(cn.Errors().Count(), 0);
        EXPECT_FALSE(cn.EnlaceCaido());
        cn.Close();
        EXPECT_EQ(caso.Ingresos(), 2);
        const QList<QStringList> sesiones = caso.LotesPorSesion();
        ASSERT_EQ(sesiones.size(), 2);
        EXPECT_EQ(sesiones[1], QStringList{QStringLiteral("SELECT ID FROM T")}) << "solo lo que vino después";
    }
}

// The driver's general error and its network numbers name a lost link only on a connection
// it counts as dead: the same on a live one are a command's or the server's error.
TEST(EnlacePerdidoOdbc, SeDistingueDeUnErrorDelServidorOUnoPropioEnUnaConexionViva)
{
    const struct {
        const char* estado;
        int nativo;
        bool muerta;
        bool perdido;
    } casos[] = {
        {"08S01", 0, false, true},       // communication link failure
        {"08S01", 0, true, true},
        {"01000", 20017, true, true},    // unexpected EOF from the server
        {"HY000", 20004, true, true},    // read from the server failed
        {"HY000", 20006, true, true},    // write to the server failed
        {"01000", 20017, false, false},  // a server's message of that number, on a live connection
        {"HY000", 0, true, true},        // "Unknown error" on a socket the server closed
        {"S1000", 0, true, true},
        {"HY000", 0, false, false},      // the same on a live connection
        {"42000", 50000, true, false},   // the server's own error, told before the cut
        {"23000", 2627, true, false},
        {"HYT00", 0, true, false},       // a time-out stays a time-out
        {"HY008", 0, true, false},       // and a cancel a cancel
    };
    for (const auto& c : casos) {
        const DiagnosticoOdbc d{QString::fromLatin1(c.estado), c.nativo, QStringLiteral("x")};
        EXPECT_EQ(EnlacePerdido(d, c.muerta), c.perdido) << c.estado << " " << c.nativo << " muerta=" << c.muerta;
    }
}

// The server's errors after which SQL Server ends the session are known by number (FreeTDS
// hands the client no severity); every other message of the server stays its own error.
TEST(EnlacePerdidoOdbc, LosErroresQueTerminanLaSesionSeConocenPorSuNumero)
{
    const struct {
        int nativo;
        bool fin;
    } casos[] = {{596, true}, {2745, true}, {6005, true}, {2627, false}, {50000, false}, {4014, false}, {0, false}};
    for (const auto& c : casos)
        EXPECT_EQ(FinDeSesion(DiagnosticoOdbc{QStringLiteral("42000"), c.nativo, QStringLiteral("x")}), c.fin)
            << c.nativo;
}

// A transaction of either kind (the layer's, or a text's as the suite's saves open) whose
// link is lost at a statement inside it is lost with it: that statement and every one after
// it fail with one Spanish message, sending nothing, on the same handle reopened as the data
// class reconnects; a COMMIT is refused alike; the ROLLBACK ends it quietly and sends nothing.
TEST_F(CaminoSqlServer, UnaTransaccionPerdidaConSuEnlaceSeRechazaHastaSuRollback)
{
    const QString perdida = QStringLiteral("Se perdió la comunicación con el servidor en medio de una transacción: "
                                           "la transacción se perdió y no se grabó nada de ella.");
    struct Caso {
        const char* nombre;
        std::function<void(AdoConnection&)> inicia, confirma, deshace;
    } casos[] = {
        {"BeginTrans", [](AdoConnection& cn) { cn.BeginTrans(); }, [](AdoConnection& cn) { cn.CommitTrans(); },
         [](AdoConnection& cn) { cn.RollbackTrans(); }},
        {"texto propio", [](AdoConnection& cn) { cn.Execute(QStringLiteral("BEGIN TRANSACTION ")); },
         [](AdoConnection& cn) { cn.Execute(QStringLiteral("COMMIT TRANSACTION")); },
         [](AdoConnection& cn) { cn.Execute(QStringLiteral("ROLLBACK TRANSACTION")); }},
    };
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorTdsPrueba caso(QStringLiteral("_%1").arg(++i));
        AdoConnection cn = conecta(caso, QStringLiteral(R"j({"reglas": [{"si": "ID = 2", "cerrar": true}]})j"));
        cn.setCommandTimeout(30);
        c.inicia(cn);
        cn.Execute(QStringLiteral("UPDATE T SET N = 1 WHERE ID = 1"));
        const ErrVB e = falla([&] { cn.Execute(QStringLiteral("UPDATE T SET N = 1 WHERE ID = 2")); });
        EXPECT_EQ(e.Number, ado::E_FAIL);
        EXPECT_EQ(e.Description.toStdString(), perdida.toStdString());
        ASSERT_GE(cn.Errors().Count(), 1);
        EXPECT_EQ(cn.Errors().Item(0).SQLState.toStdString(), "08S01") << "la primera falla es la conexión perdida";

        // Reconnected as the data class does it.
        cn.Close();
        cn.Open(caso.Conexion());
        EXPECT_TRUE(cn.EnTransaccion());
        for (const auto& paso : {std::function<void()>([&] { cn.Execute(QStringLiteral("UPDATE T SET N = 3")); }),
                                 std::function<void()>([&] { cn.Execute(QStringLiteral("SELECT ID FROM T")); }),
                                 std::function<void()>([&] { c.confirma(cn); })}) {
            const ErrVB r = falla(paso);
            EXPECT_EQ(r.Number, ado::E_FAIL);
            EXPECT_EQ(r.Description.toStdString(), perdida.toStdString());
            ASSERT_EQ(cn.Errors().Count(), 1);
            EXPECT_EQ(cn.Errors().Item(0).SQLState.toStdString(), "25S03");
        }
        c.deshace(cn);
        EXPECT_EQ(cn.Errors().Count(), 0);
        EXPECT_FALSE(cn.EnTransaccion());
        cn.Execute(QStringLiteral("UPDATE T SET N = 4"));
        EXPECT_EQ(cn.Errors().Count(), 0);
        cn.Close();

        const QList<QStringList> sesiones = caso.LotesPorSesion();
        ASSERT_EQ(sesiones.size(), 2);
        EXPECT_EQ(sesiones[0].size(), 3) << sesiones[0].join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(sesiones[1], QStringList{QStringLiteral("UPDATE T SET N = 4")})
            << sesiones[1].join(QStringLiteral(" | ")).toStdString();
    }
}

// A BEGIN that lost the link: the COMMIT or ROLLBACK the caller sends after it fails at once
// as every operation on a lost connection does, not with the server's words for a transaction
// that was never begun, and opens no session for a transaction that was not there; the next
// piece of work does.
TEST_F(CaminoSqlServer, TrasUnBeginPerdidoElFinDeLaTransaccionEsUnaConexionPerdida)
{
    struct Caso {
        const char* nombre;
        std::function<void(AdoConnection&)> fin;
    } casos[] = {
        {"CommitTrans", [](AdoConnection& cn) { cn.CommitTrans(); }},
        {"RollbackTrans", [](AdoConnection& cn) { cn.RollbackTrans(); }},
    };
    const std::string perdida = "Se perdió la comunicación con el servidor.";
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorTdsPrueba caso(QStringLiteral("_%1").arg(++i));
        AdoConnection cn =
            conecta(caso, QStringLiteral(R"j({"reglas": [{"si": "^BEGIN", "cerrar": true, "sesion": 1}]})j"));
        cn.setCommandTimeout(30);
        const ErrVB inicio = falla([&] { cn.BeginTrans(); });
        EXPECT_EQ(inicio.Description.toStdString(), perdida);
        const qsizetype enviados = caso.Lotes().size();
        const ErrVB e = falla([&] { c.fin(cn); });
        EXPECT_EQ(e.Number, ado::E_FAIL);
        EXPECT_EQ(e.Description.toStdString(), perdida);
        ASSERT_EQ(cn.Errors().Count(), 1);
        EXPECT_EQ(cn.Errors().Item(0).SQLState.toStdString(), "08S01");
        EXPECT_EQ(caso.Lotes().size(), enviados) << "nada más llega al servidor";
        // The next piece of work opens a session of its own.
        cn.BeginTrans();
        cn.CommitTrans();
        EXPECT_EQ(cn.Errors().Count(), 0);
        cn.Close();
        const QList<QStringList> sesiones = caso.LotesPorSesion();
        ASSERT_EQ(sesiones.size(), 2);
        EXPECT_EQ(sesiones[1], QStringList({QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("COMMIT TRANSACTION")}));
    }
}

// The link is lost at the COMMIT itself: whether the server carried it out is unknown, and
// the error says so (08007), whether the server applied it before the link went or not.
TEST_F(CaminoSqlServer, UnaConfirmacionSinRespuestaTieneResultadoIncierto)
{
    const char* reglas[] = {R"j({"si": "^COMMIT", "cerrar": true})j", R"j({"si": "^COMMIT", "perder": true})j"};
    int i = 0;
    for (const char* regla : reglas) {
        SCOPED_TRACE(regla);
        ServidorTdsPrueba caso(QStringLiteral("_%1").arg(++i));
        AdoConnection cn = conecta(caso, QStringLiteral(R"j({"reglas": [%1]})j").arg(QString::fromUtf8(regla)));
        cn.setCommandTimeout(30);
        cn.BeginTrans();
        cn.Execute(QStringLiteral("UPDATE T SET N = 1 WHERE ID = 1"));
        const ErrVB e = falla([&] { cn.CommitTrans(); });
        EXPECT_EQ(e.Number, ado::E_FAIL);
        EXPECT_EQ(e.Description.toStdString(),
                  "Se perdió la comunicación con el servidor mientras se confirmaba la transacción: no se sabe si "
                  "quedó grabada.");
        ASSERT_GE(cn.Errors().Count(), 1);
        EXPECT_EQ(cn.Errors().Item(0).Detalle.toStdString(), "Unexpected EOF from the server");
        ASSERT_GE(cn.Errors().Count(), 1);
        EXPECT_EQ(cn.Errors().Item(0).SQLState.toStdString(), "08007");
        EXPECT_FALSE(cn.EnTransaccion());
        cn.Close();
    }
}

// A BEGIN that timed out, but that the server ran and answered after the cancel, leaves a
// transaction open there: the layer ends it at once, as after a failed COMMIT, so nothing
// the caller sends next runs inside it or at its isolation level. A transaction the suite
// opened with a text of its own is rolled back when the connection closes.
TEST_F(CaminoSqlServer, UnBeginContestadoTrasSuCancelacionNoDejaLaTransaccionAbierta)
{
    const QString escena = QStringLiteral(R"j({"reglas": [{"si": "^BEGIN", "tras_cancelar": true, "veces": 1}]})j");
    struct Caso {
        const char* nombre;
        std::function<void(AdoConnection&)> inicio;
        QString paso;          // as sent
        QString deshaceSi;     // the layer's own rollback after it
    } casos[] = {
        {"BeginTrans", [](AdoConnection& cn) { cn.BeginTrans(); },
         QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\nBEGIN TRANSACTION"),
         QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION\r\nSET TRANSACTION ISOLATION LEVEL READ COMMITTED")},
        {"texto propio", [](AdoConnection& cn) { cn.Execute(QStringLiteral("BEGIN TRANSACTION ")); },
         QStringLiteral("BEGIN TRANSACTION "), QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION")},
    };
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorTdsPrueba caso(QStringLiteral("_%1").arg(++i));
        AdoConnection cn = conecta(caso, escena);
        cn.setIsolationLevel(ado::adXactReadUncommitted);
        cn.setCommandTimeout(1);
        const ErrVB e = falla([&] { c.inicio(cn); });
        EXPECT_EQ(e.Number, kTiempoAgotado) << e.Description.toStdString();
        EXPECT_FALSE(cn.EnTransaccion());
        cn.setCommandTimeout(30);
        cn.Execute(QStringLiteral("UPDATE T SET N = 2 WHERE ID = 2"));
        EXPECT_EQ(cn.Errors().Count(), 0);
        cn.Close();

        const QStringList lotes = caso.Lotes();
        const std::string todos = lotes.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(todos, QStringList({c.paso, c.deshaceSi, QStringLiteral("UPDATE T SET N = 2 WHERE ID = 2")})
                             .join(QStringLiteral(" | "))
                             .toStdString());
        bool corrio = false;
        for (const ServidorTdsPrueba::Sentencia& s : caso.Sentencias())
            if (s.sql == u"UPDATE T SET N = 2 WHERE ID = 2") {
                corrio = true;
                EXPECT_EQ(s.transacciones, 0) << "fuera de la transacción que el BEGIN abrió tarde";
                EXPECT_EQ(s.nivel.toStdString(), "READ COMMITTED");
            }
        EXPECT_TRUE(corrio) << todos;
    }

    // Closing inside the suite's own transaction rolls it back.
    ServidorTdsPrueba caso(QStringLiteral("_cierre"));
    AdoConnection cn = conecta(caso, QStringLiteral("{}"));
    cn.setCommandTimeout(30);
    cn.Execute(QStringLiteral("BEGIN TRANSACTION "));
    cn.Execute(QStringLiteral("UPDATE T SET N = 1 WHERE ID = 1"));
    cn.Close();
    const QList<ServidorTdsPrueba::Sentencia> sentencias = caso.Sentencias();
    ASSERT_EQ(sentencias.size(), 3);
    EXPECT_EQ(sentencias.last().sql.toStdString(), "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION");
    EXPECT_EQ(sentencias.last().transacciones, 1);
}

// A BeginTrans that failed, whether it timed out (the layer's rollback went out) or lost the
// link (and the data class reconnected): the COMMIT or ROLLBACK the caller sends after it finds
// no transaction, and says so in Spanish with the BEGIN's reason, sending nothing. Without a
// failed BEGIN the same refusal has no reason to give.
TEST_F(CaminoSqlServer, TrasUnBeginFallidoElFinDeLaTransaccionLoDiceEnCastellano)
{
    struct Caso {
        const char* nombre;
        const char* regla;
        int espera;
        bool reconecta;
    } casos[] = {
        {"tiempo agotado", R"j({"si": "^BEGIN", "tras_cancelar": true, "veces": 1})j", 1, false},
        {"enlace perdido", R"j({"si": "^BEGIN", "cerrar": true, "sesion": 1})j", 30, true},
    };
    int i = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServidorTdsPrueba caso(QStringLiteral("_%1").arg(++i));
        AdoConnection cn = conecta(caso, QStringLiteral(R"j({"reglas": [%1]})j").arg(QString::fromUtf8(c.regla)));
        cn.setCommandTimeout(c.espera);
        const ErrVB inicio = falla([&] { cn.BeginTrans(); });
        if (c.reconecta) {
            cn.Close();
            cn.Open(caso.Conexion());
        }
        cn.setCommandTimeout(30);
        const qsizetype enviados = caso.Lotes().size();
        for (const bool confirmar : {true, false}) {
            const ErrVB e = falla([&] { confirmar ? cn.CommitTrans() : cn.RollbackTrans(); });
            EXPECT_EQ(e.Number, ado::DB_E_ERRORSINCOMMAND);
            EXPECT_EQ(e.Description.toStdString(),
                      QStringLiteral("No hay una transacción abierta que %1: no pudo iniciarse. (%2)")
                          .arg(confirmar ? QStringLiteral("confirmar") : QStringLiteral("deshacer"), inicio.Description)
                          .toStdString());
            ASSERT_EQ(cn.Errors().Count(), 1);
            EXPECT_EQ(cn.Errors().Item(0).NativeError, confirmar ? 3902 : 3903);
        }
        EXPECT_EQ(caso.Lotes().size(), enviados) << "nada más llega al servidor";

        // A transaction begun and ended since: the reason is gone with it.
        cn.BeginTrans();
        cn.CommitTrans();
        const ErrVB otra = falla([&] { cn.CommitTrans(); });
        EXPECT_EQ(otra.Description.toStdString(), "No hay una transacción abierta que confirmar.");
        cn.Close();
    }
}

// Connecting: a server that accepts and never answers, a named instance whose
// lookup gets no answer or names a silent port, and a server name that does not
// exist: each ends within the connection time-out, told in Spanish.
TEST_F(CaminoSqlServer, ConectarTerminaConSuTiempoYLoExplica)
{
    InstanciaSqlServer::FijaPuertoDeBusqueda(tds.PuertoNavegador());
    struct Caso {
        const char* nombre;
        QString servidor;
        const char* comienzo;
    } casos[] = {
        {"servidor mudo", tds.ServidorMudo(), "El servidor %1 no respondió dentro del tiempo de espera de la conexión (1 s)."},
        {"instancia sin respuesta", QStringLiteral("127.0.0.1\\NINGUNA"),
         "El servidor \"127.0.0.1\" no informó el puerto de la instancia \"NINGUNA\" dentro del tiempo de espera (1 s)"},
        {"instancia muda", QStringLiteral("127.0.0.1\\MUDA"), "El servidor %1 no respondió dentro del tiempo de espera"},
        {"nombre inexistente", QStringLiteral("servidor-inexistente.invalid"), "No se encuentra el servidor %1: el "
                                                                               "nombre no existe en la red."},
    };
    const QString puertoMudo = tds.ServidorMudo().section(u',', 1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        AdoConnection cn;
        cn.setConnectionTimeout(1);
        const ErrVB e = falla([&] { cn.Open(tds.Conexion(c.servidor)); });
        // The server as written; a named instance with the port its lookup gave.
        const QString servidor =
            c.servidor.contains(u'\\') ? c.servidor + QStringLiteral(" (puerto %1)").arg(puertoMudo) : c.servidor;
        QString esperado = QString::fromUtf8(c.comienzo);
        if (esperado.contains(QLatin1String("%1")))
            esperado = esperado.arg(servidor);
        EXPECT_TRUE(e.Description.startsWith(esperado)) << e.Description.toStdString() << "\n" << esperado.toStdString();
        ASSERT_GE(cn.Errors().Count(), 1);
        EXPECT_EQ(cn.Errors().Item(0).Description, e.Description);
        EXPECT_EQ(cn.State(), ado::adStateClosed);
    }
    // The instance the lookup knows leads to the listener (time to spare: this one is answered).
    AdoConnection cn;
    cn.setConnectionTimeout(30);
    cn.Open(tds.Conexion(QStringLiteral("127.0.0.1\\VELMORA")));
    cn.Execute(QStringLiteral("SELECT ID FROM T"));
    EXPECT_EQ(tds.Lotes(), QStringList{QStringLiteral("SELECT ID FROM T")});
    InstanciaSqlServer::FijaPuertoDeBusqueda(0);
}

// A named instance whose lookup is answered late (four seconds) with a port that never
// answers: the login gets what is left of the connection time-out, not a time-out of its
// own, so the whole connect ends about when the message says. Without that it would take
// the lookup's four seconds and then the login's five. What is bounded is a wait, not work:
// the old road can never end before nine seconds (both waits are sleeps), and the bound
// leaves the sound one more than three seconds of a busy machine's lag.
TEST_F(CaminoSqlServer, UnaInstanciaQueSeInformaTardeNoAlargaLaConexion)
{
    InstanciaSqlServer::FijaPuertoDeBusqueda(tds.PuertoNavegador());
    const QString puertoMudo = tds.ServidorMudo().section(u',', 1);
    AdoConnection cn;
    cn.setConnectionTimeout(5);
    QElapsedTimer reloj;
    reloj.start();
    const ErrVB e = falla([&] { cn.Open(tds.Conexion(QStringLiteral("127.0.0.1\\TARDIA"))); });
    const qint64 ms = reloj.elapsed();
    InstanciaSqlServer::FijaPuertoDeBusqueda(0);
    EXPECT_TRUE(e.Description.startsWith(
        QStringLiteral("El servidor 127.0.0.1\\TARDIA (puerto %1) no respondió dentro del tiempo de espera de la "
                       "conexión (5 s).")
            .arg(puertoMudo)))
        << e.Description.toStdString();
    constexpr qint64 cotaMs = 8500;
    EXPECT_LT(ms, cotaMs) << "la búsqueda tardía y el ingreso comparten los 5 s";
    EXPECT_EQ(cn.State(), ado::adStateClosed);
}

} // namespace
