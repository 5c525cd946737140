// Opening and closing recordsets, running commands: rewriting, errors, the
// truncation rule and a lost connection.
#include "BaseDll.h"
#include "../common/DiscoQueFalla.h"
#include "../common/BloqueoEnSentencia.h"

#include "platform/ErrVB.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class ConsultasTest : public BaseDll {};

TEST_F(ConsultasTest, UnRecordsetAbiertoSeCierraYTraeLasNuevasFilas)
{
    ASSERT_TRUE(ejecuta("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('ana'), ('beto')"));
    AdoRecordset rs;
    QString sql = "SELECT NOMBRE FROM TA_USUARIOS WHERE NOMBRE = 'ana'";
    db().AbrirRecordset(sql, rs);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.Valor("NOMBRE").toString(), QString("ana"));
    db().AbrirRecordset("SELECT NOMBRE FROM TA_USUARIOS ORDER BY NOMBRE DESC", rs);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Valor("NOMBRE").toString(), QString("beto"));
    db().CierraRecordset(rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    // Closing a closed recordset does nothing and shows nothing.
    db().CierraRecordset(rs);
    EXPECT_TRUE(op->llamadas().isEmpty());
}

TEST_F(ConsultasTest, LaSentenciaVuelveReescritaAlLlamador)
{
    AdoRecordset rs;
    QString sql = "SELECT * FROM MA_CUENTAS WHERE 1=1";
    db().gEsAdmin = false;
    db().AbrirRecordset(sql, rs);
    EXPECT_EQ(sql, QString("SELECT * FROM SS_MA_CUENTAS WHERE 1=1"));
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    db().gEsAdmin = true;
    sql = "SELECT * FROM @Admin_MA_CUENTAS WHERE 1=1";
    db().AbrirRecordset(sql, rs);
    EXPECT_EQ(sql, QString("SELECT * FROM MA_CUENTAS WHERE 1=1"));
    EXPECT_EQ(rs.State(), ado::adStateOpen);
}

// A read whose rows decide something: an open that the operator left or went
// past at the error dialog raises the open's own error, never a recordset that
// reads as empty; one retried into success is an ordinary read.
TEST_F(ConsultasTest, UnaLecturaQueNoAbrioLevantaSuError)
{
    ASSERT_TRUE(ejecuta("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('ana')"));
    struct Caso {
        int respuesta;
        bool abre;
    };
    for (const Caso& c : {Caso{vb::vbAbort, false}, Caso{vb::vbIgnore, false}, Caso{vb::vbRetry, true}}) {
        SCOPED_TRACE(c.respuesta);
        ASSERT_TRUE(rompeLectura(QStringLiteral("TA_USUARIOS")));
        op->olvida();
        op->respondeMsgBox(c.respuesta);
        // Reintentar finds the table readable again.
        op->alMostrar = [&](const QString&) {
            if (c.respuesta == vb::vbRetry)
                lecturaSana(QStringLiteral("TA_USUARIOS"));
        };
        AdoRecordset rs;
        try {
            db().AbrirLectura(QStringLiteral("SELECT NOMBRE FROM TA_USUARIOS"), rs);
            EXPECT_TRUE(c.abre);
            ASSERT_EQ(rs.State(), ado::adStateOpen);
            EXPECT_EQ(rs.Valor("NOMBRE").toString(), QString("ana"));
        } catch (const ErrVB& e) {
            EXPECT_FALSE(c.abre);
            EXPECT_EQ(rs.State(), ado::adStateClosed);
            EXPECT_TRUE(e.Description.contains(QStringLiteral("TA_USUARIOS"))) << e.Description.toStdString();
            ASSERT_EQ(op->mensajes().size(), 1);
            EXPECT_TRUE(op->mensajes()[0].endsWith(e.Description.trimmed())) << op->mensajes()[0].toStdString();
        }
        op->alMostrar = nullptr;
        EXPECT_EQ(op->pendientes(), 0);
        if (!c.abre) {
            ASSERT_TRUE(lecturaSana(QStringLiteral("TA_USUARIOS")));
        }
    }
}

struct CasoRespuestaApertura {
    std::vector<int> respuestas;
    int dialogos;
};

class ErrorDeAperturaTest : public BaseDll, public ::testing::WithParamInterface<CasoRespuestaApertura> {};

TEST_P(ErrorDeAperturaTest, ElDialogoDecide)
{
    for (int r : GetParam().respuestas)
        op->respondeMsgBox(r);
    AdoRecordset rs;
    db().AbrirRecordset("SELECT * FROM TABLA_QUE_NO_EXISTE", rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    ASSERT_EQ(op->llamadas().size(), GetParam().dialogos);
    EXPECT_TRUE(op->llamadas().first().titulo.contains(" - AbrirRecordset Aviso al operador!!! - 5 "));
    EXPECT_TRUE(op->llamadas().first().texto.startsWith("Ha ocurrido el Siguiente Error ("));
    EXPECT_TRUE(QFile::exists(carpeta() + "/DVERR.LOG"));
}

INSTANTIATE_TEST_SUITE_P(DB_Dll, ErrorDeAperturaTest,
                         ::testing::Values(CasoRespuestaApertura{{vb::vbAbort}, 1},
                                           CasoRespuestaApertura{{vb::vbIgnore}, 1},
                                           CasoRespuestaApertura{{vb::vbRetry, vb::vbRetry, vb::vbAbort}, 3}));

TEST_F(ConsultasTest, ReintentarAbreLaConsultaCuandoElProblemaSeResolvio)
{
    op->respondeMsgBox(vb::vbRetry);
    op->alMostrar = [&](const QString&) { ejecuta("CREATE TABLE TARDIA (A INTEGER)"); };
    AdoRecordset rs;
    db().AbrirRecordset("SELECT * FROM TARDIA", rs);
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(op->llamadas().size(), 1);
}

TEST_F(ConsultasTest, CerrarConUnaEdicionPendienteNoMuestraNada)
{
    AdoRecordset rs;
    db().AbrirRecordset("SELECT * FROM TA_USUARIOS", rs, nullptr, ado::adOpenDynamic, ado::adLockOptimistic);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    rs.AddNew();
    rs.Fields().Item("NOMBRE").setValue(QString("nuevo"));
    db().CierraRecordset(rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    EXPECT_TRUE(op->llamadas().isEmpty());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TA_USUARIOS").toInt(), 0);
}

TEST_F(ConsultasTest, ConexionActivaDada)
{
    DB_Dll otro;  // not connected: the statement runs on the connection passed
    AdoRecordset rs;
    otro.AbrirRecordset("SELECT COUNT(*) AS N FROM TA_USUARIOS", rs, &db().gCnn);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.Valor("N").toInt(), 0);
}

// ---- commands ----

TEST_F(ConsultasTest, ElPrefijoAdminSeQuitaEnCualquierCaja)
{
    QString sql = "INSERT INTO @ADMIN_ta_usuarios (NOMBRE) VALUES ('x')";
    long long filas = 0;
    db().EjecutaConsultaSQL(sql, filas);
    EXPECT_EQ(sql, QString("INSERT INTO ta_usuarios (NOMBRE) VALUES ('x')"));
    EXPECT_EQ(db().gCnn.Errors().Count(), 0);
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TA_USUARIOS").toInt(), 1);
}

TEST_F(ConsultasTest, UnLoteConElPrefijoAdminCorreReescrito)
{
    // Handed over as pieces, a batch that needs rewriting runs as one rewritten
    // text; one without it runs piece by piece: both land.
    for (const char* prefijo : {"@admin_", ""}) {
        const QString texto = QString("INSERT INTO %1TA_USUARIOS (NOMBRE) VALUES ('a')\r"
                                      "INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('b')")
                                  .arg(QString::fromUtf8(prefijo));
        const qsizetype corte = texto.indexOf(QLatin1Char('\r'));
        const QList<QStringView> piezas{QStringView(texto).left(corte), QStringView(texto).mid(corte + 1)};
        long long filas = 0;
        db().EjecutaLoteSQL(texto, 0, piezas, filas);
        EXPECT_EQ(db().gCnn.Errors().Count(), 0) << prefijo;
        EXPECT_EQ(valor("SELECT COUNT(*) FROM TA_USUARIOS").toInt(), 2) << prefijo;
        ASSERT_TRUE(ejecuta("DELETE FROM TA_USUARIOS"));
    }
}

struct CasoReescritura {
    const char* entrada;
    const char* salida;
};

class ReescrituraDeComandos : public ::testing::TestWithParam<CasoReescritura> {};

TEST_P(ReescrituraDeComandos, SoloDropYCreateSinDeleteVanALasVistas)
{
    // The rewriting happens before the command runs: a closed connection is enough.
    DB_Dll db;
    db.gEsAdmin = false;
    QString sql = QString::fromUtf8(GetParam().entrada);
    long long filas = 0;
    db.EjecutaConsultaSQL(sql, filas);
    EXPECT_EQ(sql, QString::fromUtf8(GetParam().salida));
}

INSTANTIATE_TEST_SUITE_P(
    DB_Dll, ReescrituraDeComandos,
    ::testing::Values(
        CasoReescritura{"UPDATE MA_CUENTAS SET A=1", "UPDATE MA_CUENTAS SET A=1"},
        CasoReescritura{"DROP TABLE AUX_X CREATE TABLE AUX_X AS SELECT * FROM MA_CUENTAS WHERE 1=1",
                        "DROP TABLE AUX_X CREATE TABLE AUX_X AS SELECT * FROM SS_MA_CUENTAS WHERE 1=1"},
        CasoReescritura{"DROP TABLE AUX_X CREATE TABLE AUX_X AS SELECT * FROM MA_CUENTAS WHERE 1=1 DELETE FROM AUX_X",
                        "DROP TABLE AUX_X CREATE TABLE AUX_X AS SELECT * FROM MA_CUENTAS WHERE 1=1 DELETE FROM AUX_X"},
        CasoReescritura{"DROP TABLE AUX_X CREATE TABLE AUX_X AS SELECT * FROM @admin_MA_CUENTAS WHERE 1=1",
                        "DROP TABLE AUX_X CREATE TABLE AUX_X AS SELECT * FROM MA_CUENTAS WHERE 1=1"},
        // Letter case aside, and a word cut by the end of the text is not there.
        CasoReescritura{"dRoP TABLE AUX_X cReAtE TABLE AUX_X AS SELECT * FROM MA_CUENTAS WHERE 1=1",
                        "dRoP TABLE AUX_X cReAtE TABLE AUX_X AS SELECT * FROM SS_MA_CUENTAS WHERE 1=1"},
        CasoReescritura{"DROP TABLE AUX_X CREATE TABLE AUX_X AS SELECT * FROM MA_CUENTAS WHERE 1=1 DELET",
                        "DROP TABLE AUX_X CREATE TABLE AUX_X AS SELECT * FROM SS_MA_CUENTAS WHERE 1=1 DELET"},
        CasoReescritura{"DROP TABLE AUX_X CREAT", "DROP TABLE AUX_X CREAT"},
        CasoReescritura{"DROP TABLE AUX_X CREATE TABLE AUX_X AS SELECT * FROM MA_CUENTAS WHERE 1=1 @ADMIN",
                        "DROP TABLE AUX_X CREATE TABLE AUX_X AS SELECT * FROM SS_MA_CUENTAS WHERE 1=1 @ADMIN"}));

TEST_F(ConsultasTest, UnaTruncacionNoSeInformaComoExito)
{
    QString sql = "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('DEMASIADO', '000100000001A')";
    long long filas = 0;
    db().EjecutaConsultaSQL(sql, filas);
    ASSERT_GE(db().gCnn.Errors().Count(), 1);
    EXPECT_EQ(db().gCnn.Errors().Item(0).NativeError, 8152);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM C_MV_CPTE").toInt(), 0);
    EXPECT_TRUE(op->llamadas().isEmpty());
}

TEST_F(ConsultasTest, UnLoteEnTransaccionConTruncacionSeDeshace)
{
    QString sql = "BEGIN TRANSACTION\r\n"
                  "INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('uno')\r\n"
                  "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE) VALUES ('DEMASIADO', '000100000001A')\r\n";
    long long filas = 0;
    db().EjecutaConsultaSQL(sql, filas);
    // The caller's rule: commit only on an empty collection.
    const bool hayErrores = db().gCnn.Errors().Count() > 0;
    EXPECT_TRUE(hayErrores);
    db().EjecutaConsultaSQL(hayErrores ? "ROLLBACK TRANSACTION" : "COMMIT TRANSACTION");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TA_USUARIOS").toInt(), 0);
}

TEST_F(ConsultasTest, UnErrorQuedaEnLaColeccionSinMensaje)
{
    QString sql = "INSERT INTO NO_EXISTE VALUES (1)";
    long long filas = 0;
    db().EjecutaConsultaSQL(sql, filas);
    EXPECT_GE(db().gCnn.Errors().Count(), 1);
    EXPECT_TRUE(op->llamadas().isEmpty());
}

TEST_F(ConsultasTest, UnaConexionCerradaTambienDejaSuError)
{
    db().gCnn.Close();
    db().gCnn.Errors().Clear();
    QString sql = "COMMIT TRANSACTION";
    long long filas = 0;
    db().EjecutaConsultaSQL(sql, filas);
    EXPECT_GE(db().gCnn.Errors().Count(), 1);
}

TEST_F(ConsultasTest, ConRecordsetDevuelveLasFilasDelComando)
{
    ASSERT_TRUE(ejecuta("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('ana')"));
    QString sql = "SELECT NOMBRE FROM TA_USUARIOS";
    long long filas = 0;
    AdoRecordset rs;
    db().EjecutaConsultaSQL(sql, filas, rs);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.Valor("NOMBRE").toString(), QString("ana"));
}

TEST_F(ConsultasTest, EjecutaConsultaRSQLMuestraSoloLoInesperado)
{
    long long filas = 0;
    QString sintaxis = "INSERT INTO NO_EXISTE VALUES (1)";
    db().EjecutaConsultaRSQL(sintaxis, filas);
    EXPECT_TRUE(op->llamadas().isEmpty());
    db().gCnn.Close();
    QString cerrada = "UPDATE TA_USUARIOS SET NOMBRE = NOMBRE";
    db().EjecutaConsultaRSQL(cerrada, filas);
    ASSERT_EQ(op->llamadas().size(), 1);
    EXPECT_EQ(op->llamadas().first().titulo, QString("Aviso al operador!!!"));
    EXPECT_EQ(op->llamadas().first().estilo, vb::vbCritical);
    QString trans = "COMMIT TRANSACTION";
    db().EjecutaConsultaRSQL(trans, filas);
    EXPECT_EQ(op->llamadas().size(), 1);
}

// ---- a lost connection ----

// A database another program holds is no lost connection: the lock's own box
// (Reintentar, Cancelar), the connection kept as it was, never an offer to end.
TEST_F(ConsultasTest, BaseBloqueadaSeDiceBloqueoYReintentaSinReconectar)
{
    db().gCnn.setCommandTimeout(1);
    QSqlQuery q(conexion());
    ASSERT_TRUE(q.exec("BEGIN EXCLUSIVE"));
    // The operator frees it and answers "Reintentar".
    op->respondeMsgBox(vb::vbRetry);
    op->alMostrar = [&](const QString& mensaje) {
        if (mensaje.contains("otro programa lo tiene bloqueado"))
            QSqlQuery(conexion()).exec("COMMIT");
    };
    AdoRecordset rs;
    db().AbrirRecordset("SELECT COUNT(*) AS N FROM TA_USUARIOS", rs);
    EXPECT_TRUE(db().gOpenFlag);
    EXPECT_EQ(db().gCnn.CommandTimeout(), 1) << "no reconnection";
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.Valor("N").toInt(), 0);
    ASSERT_EQ(op->llamadas().size(), 1);
    const auto& aviso = op->llamadas().at(0);
    EXPECT_EQ(aviso.titulo, QString("Base de datos bloqueada"));
    EXPECT_EQ(aviso.estilo, vb::vbRetryCancel | vb::vbExclamation);
    EXPECT_TRUE(aviso.texto.startsWith("No se puede usar la base de datos: otro programa lo tiene bloqueado.\r\n"))
        << aviso.texto.toStdString();
    EXPECT_FALSE(aviso.texto.contains("Se perdio"));
    EXPECT_EQ(terminaciones, 0);
}

TEST_F(ConsultasTest, BaseBloqueadaYElOperadorCancela)
{
    db().gCnn.setCommandTimeout(1);
    QSqlQuery q(conexion());
    ASSERT_TRUE(q.exec("BEGIN EXCLUSIVE"));
    op->respondeMsgBox(vb::vbCancel);
    AdoRecordset rs;
    db().AbrirRecordset("SELECT COUNT(*) AS N FROM TA_USUARIOS", rs);
    EXPECT_EQ(terminaciones, 0);
    EXPECT_TRUE(db().gOpenFlag);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    EXPECT_EQ(op->llamadas().size(), 1);
    QSqlQuery(conexion()).exec("COMMIT");
    // The connection is still the one it was: the next read runs.
    db().AbrirRecordset("SELECT COUNT(*) AS N FROM TA_USUARIOS", rs);
    EXPECT_EQ(rs.State(), ado::adStateOpen);
}

// The read's failure says why, as the box that told it decided: a database another program holds
// left at the lock's box, any other failure at the error box; the next read that answers forgets it.
TEST_F(ConsultasTest, LaLecturaQueFallaDiceSuMotivo)
{
    db().gCnn.setCommandTimeout(1);
    QSqlQuery q(conexion());
    ASSERT_TRUE(q.exec("BEGIN EXCLUSIVE"));
    op->respondeMsgBox(vb::vbCancel);
    AdoRecordset rs;
    try {
        db().AbrirLectura("SELECT COUNT(*) AS N FROM TA_USUARIOS", rs);
        ADD_FAILURE() << "a read left at the lock's box raises";
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Motivo, MotivoLectura::Bloqueo);
        EXPECT_TRUE(e.YaDicha());
    }
    ASSERT_TRUE(db().UltimoFallo().has_value());
    EXPECT_TRUE(db().UltimoFallo()->EnBloqueo());
    QSqlQuery(conexion()).exec("COMMIT");

    op->respondeMsgBox(vb::vbAbort);
    db().AbrirRecordset("SELECT * FROM TABLA_QUE_NO_EXISTE", rs);
    ASSERT_TRUE(db().UltimoFallo().has_value());
    EXPECT_EQ(db().UltimoFallo()->Motivo, MotivoLectura::Otro);
    EXPECT_FALSE(db().UltimoFallo()->YaDicha()) << "told in the error box, outside any action";

    db().AbrirRecordset("SELECT COUNT(*) AS N FROM TA_USUARIOS", rs);
    EXPECT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_FALSE(db().UltimoFallo().has_value());
    EXPECT_EQ(op->llamadas().size(), 2);
    EXPECT_EQ(op->pendientes(), 0);
}

// A read the disk did not give: the failure says so, not a lock nor a bare error.
TEST_F(ConsultasTest, UnaLecturaQueElDiscoNoDioDiceDisco)
{
    db().gCnn.Close();
    {
        DiscoQueFalla disco;
        db().OpenServerADODB(false, 3, textoConexion(), false, false);
        ASSERT_TRUE(db().gOpenFlag);
        op->olvida();
        op->respondeMsgBox(vb::vbAbort);
        disco.fallaEnLectura(1);
        AdoRecordset rs;
        db().AbrirRecordset("SELECT * FROM TA_USUARIOS", rs);
        disco.sana();
        EXPECT_GT(disco.fallidas(), 0);
        EXPECT_EQ(rs.State(), ado::adStateClosed);
        if (db().UltimoFallo()) {
            EXPECT_EQ(db().UltimoFallo()->Motivo, MotivoLectura::Disco);
            EXPECT_FALSE(db().UltimoFallo()->YaDicha());
        } else {
            ADD_FAILURE() << "the read that failed left no failure";
        }
        EXPECT_EQ(op->pendientes(), 0);
        // Its connection goes before the disk it was opened on.
        db().gCnn.Close();
    }
    db().OpenServerADODB(false, 3, textoConexion(), false, false);
    EXPECT_TRUE(db().gOpenFlag);
}

// The lock taken right before the k-th statement from now on: that statement's read alone meets
// it (its box at once, no wait), the reads before and after it run.
TEST_F(ConsultasTest, ElBloqueoTomadoEnLaSentenciaKSoloDetieneEsaLectura)
{
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        BloqueoEnSentencia bloqueo(db().gCnn, rutaBase(), k);
        ASSERT_TRUE(bloqueo.activo());
        op->olvida();
        op->respondeMsgBox(vb::vbCancel);
        op->alMostrar = [&](const QString& mensaje) {
            if (mensaje.contains("otro programa lo tiene bloqueado"))
                bloqueo.libera();
        };
        QList<int> abiertas;
        for (int i = 1; i <= 3; ++i) {
            AdoRecordset rs;
            db().AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM TA_USUARIOS WHERE %1 = %1").arg(i), rs);
            if (rs.State() == ado::adStateOpen)
                abiertas << i;
            db().CierraRecordset(rs);
        }
        op->alMostrar = nullptr;
        EXPECT_EQ(bloqueo.tomadoEn(), k);
        EXPECT_EQ(abiertas.size(), 2);
        EXPECT_FALSE(abiertas.contains(k));
        ASSERT_EQ(op->llamadas().size(), 1);
        EXPECT_EQ(op->llamadas().first().titulo, QString("Base de datos bloqueada"));
        EXPECT_EQ(terminaciones, 0);
    }
}

TEST_F(ConsultasTest, BasePerdidaPreguntaYNoCierraElPrograma)
{
    // The database goes away for good: the file is replaced by something that is no database.
    AdoRecordset rs;
    db().AbrirRecordset("SELECT * FROM TA_USUARIOS", rs);
    db().CierraRecordset(rs);
    db().gCnn.Close();
    ASSERT_TRUE(QFile::remove(rutaBase()));
    {
        QFile f(rutaBase());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    // Reopening may succeed or fail depending on when the file is read; either
    // way the operator is asked and nothing crashes.
    for (int i = 0; i < 6; ++i)
        op->respondeMsgBox(vb::vbNo);
    try {
        db().gCnn.Open(textoConexion());
    } catch (const ErrVB&) {
    }
    db().AbrirRecordset("SELECT * FROM TA_USUARIOS", rs);
    EXPECT_EQ(rs.State(), ado::adStateClosed);
    EXPECT_GE(op->llamadas().size(), 1);
}

} // namespace

namespace {

// The embedded file goes away inside a transaction and comes back while the operator is
// asked: the reconnection closed the old file with its transaction. As on a server, the read
// tells it, and what the caller sends next is refused until it rolls back: nothing is stored
// on its own.
TEST_F(ConsultasTest, UnArchivoPerdidoEnMedioDeUnaTransaccionNoGrabaNadaDespues)
{
    db().gCnn.BeginTrans();
    db().EjecutaConsultaSQL("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('UNO')");
    ASSERT_EQ(db().gCnn.Errors().Count(), 0);
    const QString fuera = rutaBase() + ".fuera";
    ASSERT_TRUE(QFile::rename(rutaBase(), fuera));
    op->alMostrar = [&](const QString& mensaje) {
        if (mensaje.contains("Se perdio la conexion"))
            QFile::rename(fuera, rutaBase());
    };
    op->respondeMsgBox(vb::vbYes);      // reconnect: the file is back
    AdoRecordset rs;
    db().AbrirRecordset("SELECT COUNT(*) AS N FROM TA_USUARIOS", rs);
    EXPECT_NE(rs.State(), ado::adStateOpen);
    const QString perdida = QStringLiteral("Se perdió el archivo de la base de datos en medio de una transacción: la "
                                           "transacción se perdió y no se grabó nada de ella. (%1)")
                                .arg(rutaBase());
    // One box for the read, without Retry: reading again would be refused again.
    ASSERT_EQ(op->llamadas().size(), 2) << op->mensajes().join(" / ").toStdString();
    EXPECT_EQ(op->llamadas().at(1).texto, "Ha ocurrido el Siguiente Error (-2147467259) " + perdida);
    EXPECT_EQ(op->llamadas().at(1).estilo, vb::vbOKOnly | vb::vbCritical);

    db().EjecutaConsultaSQL("INSERT INTO TA_USUARIOS (NOMBRE) VALUES ('DOS')");
    ASSERT_EQ(db().gCnn.Errors().Count(), 1);
    EXPECT_EQ(db().gCnn.Errors().Item(0).Description, perdida);
    try {
        db().gCnn.CommitTrans();
        ADD_FAILURE() << "una transacción perdida no se confirma";
    } catch (const ErrVB& e) {
        EXPECT_EQ(e.Description, perdida);
    }
    db().gCnn.RollbackTrans();
    EXPECT_EQ(db().gCnn.Errors().Count(), 0);
    EXPECT_FALSE(db().gCnn.EnTransaccion());
    db().AbrirRecordset("SELECT COUNT(*) AS N FROM TA_USUARIOS WHERE NOMBRE IN ('UNO', 'DOS')", rs);
    ASSERT_EQ(rs.State(), ado::adStateOpen);
    EXPECT_EQ(rs.Valor("N").toInt(), 0) << "nada de la transacción ni de lo que siguió";
    db().CierraRecordset(rs);
    EXPECT_EQ(op->llamadas().size(), 2);
}

} // namespace
