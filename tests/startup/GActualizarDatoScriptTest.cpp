// Scripts in one transaction and the failed-script table.
#include "BaseStartup.h"
#include "platform/RegistroSentencias.h"

#include <QSqlQuery>

using namespace ModGlobal;

namespace {

// Every test starts connected to the demo database.
class Script : public BaseStartupDemo {
protected:
    void SetUp() override
    {
        BaseStartupDemo::SetUp();
        conecta();
    }
    // Counts the rows in AUX_ERR, where failed scripts are logged.
    int filasAuxErr() { return valor("SELECT COUNT(*) FROM AUX_ERR").toInt(); }
};

TEST_F(Script, TodoEnBlancoNoEnviaNada)
{
    bool hubo = true;
    long long nativo = 77;
    QString ejecutada = "antes", mensaje = "antes";
    // Blank and null entries are skipped. With nothing left, no transaction opens and the output
    // arguments stay as they were.
    GActualizarDatoScript({"", "  ", QString()}, hubo, nativo, false, false, ejecutada, mensaje, true);
    EXPECT_FALSE(hubo);
    EXPECT_EQ(nativo, 77);
    EXPECT_EQ(ejecutada, QString("antes"));
    EXPECT_EQ(mensaje, QString("antes"));
    EXPECT_FALSE(gDB().gCnn.EnTransaccion());
}

TEST_F(Script, LoteCorrectoSeConfirma)
{
    bool hubo = true;
    long long nativo = 77;
    QString ejecutada, mensaje = "sin tocar";
    const QStringList sentencias{"INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K1', 'a')", " ",
                                 "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K2', 'b')"};
    // The blank middle entry is dropped. On success the native error is reset to 0 and mensaje is
    // left untouched.
    GActualizarDatoScript(sentencias, hubo, nativo, false, false, ejecutada, mensaje, true);
    EXPECT_FALSE(hubo);
    EXPECT_EQ(nativo, 0);
    EXPECT_EQ(mensaje, QString("sin tocar"));
    // The executed text starts with 'BEGIN TRANSACTION ' and three carriage returns, then lists
    // each statement followed by one carriage return.
    EXPECT_EQ(ejecutada, "BEGIN TRANSACTION \r\r\r" + sentencias[0] + "\r" + sentencias[2] + "\r");
    EXPECT_FALSE(gDB().gCnn.EnTransaccion());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE IN ('K1','K2')").toInt(), 2);
    EXPECT_EQ(filasAuxErr(), 0);
}

TEST_F(Script, SegundaSentenciaFallaYTodoSeDeshace)
{
    bool hubo = false;
    long long nativo = 0;
    QString ejecutada, mensaje;
    const QStringList sentencias{"INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K1', 'a')",
                                 "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K1', 'b')"};
    // The second insert repeats K1 and fails, so the first insert is rolled back with it.
    GActualizarDatoScript(sentencias, hubo, nativo, false, false, ejecutada, mensaje, true);
    EXPECT_TRUE(hubo);
    EXPECT_EQ(nativo, 2627);
    // The message starts with the native number and ' : ', and ends with CRLF.
    EXPECT_TRUE(mensaje.startsWith("2627 : ")) << mensaje.toStdString();
    EXPECT_TRUE(mensaje.endsWith("\r\n"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'K1'").toInt(), 0);
    EXPECT_FALSE(gDB().gCnn.EnTransaccion());
    ASSERT_EQ(filasAuxErr(), 1);
    EXPECT_EQ(valor("SELECT Error FROM AUX_ERR").toInt(), 2627);
    // The logged SQL is the same executed text handed back to the caller. The row also records the
    // logged-in user SUPERVISOR and this executable's name as the process.
    EXPECT_EQ(valor("SELECT SQL FROM AUX_ERR").toString(), ejecutada);
    EXPECT_EQ(valor("SELECT Usuario FROM AUX_ERR").toString(), QString("SUPERVISOR"));
    EXPECT_EQ(valor("SELECT Proceso FROM AUX_ERR").toString(), NombreEjecutable());
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_EQ(op->ultimoMensaje(), mensaje);
    // One critical box, titled Aviso al Operador!, shows the same message.
    EXPECT_EQ(op->llamadas().last().titulo, QString("Aviso al Operador!"));
    EXPECT_EQ(op->llamadas().last().estilo, vb::vbCritical);
}

TEST_F(Script, DuplicadoIgnoradoNoMuestraNadaPeroQuedaRegistrado)
{
    bool hubo = false;
    long long nativo = 0;
    QString ejecutada, mensaje;
    // With the fourth argument true, the duplicate still counts as a failure and is logged. It
    // shows no box, the message lacks the number prefix and the CRLF, and the logged description
    // is empty.
    GActualizarDatoScript({"INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K1', 'a')",
                           "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K1', 'b')"},
                          hubo, nativo, true, false, ejecutada, mensaje, true);
    EXPECT_TRUE(hubo);
    EXPECT_EQ(nativo, 2627);
    EXPECT_FALSE(mensaje.isEmpty());
    EXPECT_FALSE(mensaje.startsWith("2627"));
    EXPECT_FALSE(mensaje.endsWith("\r\n"));
    EXPECT_TRUE(op->mensajes().isEmpty());
    ASSERT_EQ(filasAuxErr(), 1);
    EXPECT_EQ(valor("SELECT Descripcion FROM AUX_ERR").toString(), QString());
}

TEST_F(Script, FalloSinMostrarMensaje)
{
    bool hubo = false;
    long long nativo = 0;
    QString ejecutada, mensaje;
    // With the last argument false, the failure is logged but no box is shown.
    GActualizarDatoScript({"INSERT INTO TABLA_QUE_NO_EXISTE (A) VALUES (1)"}, hubo, nativo, false, false, ejecutada,
                          mensaje, false);
    EXPECT_TRUE(hubo);
    EXPECT_TRUE(op->mensajes().isEmpty());
    EXPECT_EQ(filasAuxErr(), 1);
}

TEST_F(Script, CommitRechazadoNoEsExito)
{
    // A deferred foreign key is checked at COMMIT: the batch runs, the commit fails.
    QSqlQuery q(gDB().gCnn.BaseQt());
    ASSERT_TRUE(q.exec("PRAGMA foreign_keys = ON"));
    ASSERT_TRUE(q.exec("CREATE TABLE PADRE_PRUEBA (ID INTEGER PRIMARY KEY)"));
    ASSERT_TRUE(q.exec("CREATE TABLE HIJO_PRUEBA (ID INTEGER, PADRE INTEGER REFERENCES PADRE_PRUEBA(ID) "
                       "DEFERRABLE INITIALLY DEFERRED)"));
    bool hubo = false;
    long long nativo = 0;
    QString ejecutada, mensaje;
    GActualizarDatoScript({"INSERT INTO HIJO_PRUEBA (ID, PADRE) VALUES (1, 99)"}, hubo, nativo, false, false,
                          ejecutada, mensaje, true);
    // The rejected COMMIT is reported as a failure, the transaction is closed and the child row is
    // gone.
    EXPECT_TRUE(hubo);
    EXPECT_FALSE(gDB().gCnn.EnTransaccion());
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM HIJO_PRUEBA"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(filasAuxErr(), 1);
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_TRUE(op->ultimoMensaje().contains("No se pudo confirmar la transacción"));
}

TEST_F(Script, GrabarErrorAuxRecortaLaDescripcionYCompletaElProceso)
{
    QString proceso;
    // Captura records the statements sent while it lives, so the bracketed, @P-parameter form of
    // the insert can be checked.
    const RegistroSentencias::Captura captura;
    // An empty proceso is filled with the executable's name, and the 300-character description is
    // cut to 250.
    GrabarErrorAux("SELECT 1", proceso, 42, QString(300, 'x'));
    EXPECT_EQ(proceso, NombreEjecutable());
    // The row goes in as the server would be sent it, so the dialect check sees it.
    EXPECT_TRUE(captura.sentencias().contains(
        "INSERT INTO [AUX_ERR] ([Proceso], [Fecha], [Error], [Descripcion], [SQL], [PC], [Usuario]) "
        "VALUES (@P1, @P2, @P3, @P4, @P5, @P6, @P7)"))
        << captura.sentencias().join('\n').toStdString();
    EXPECT_EQ(valor("SELECT LENGTH(Descripcion) FROM AUX_ERR").toInt(), 250);
    // Its first 250 characters, whatever bytes they take: 300 accented letters keep 250.
    GrabarErrorAux("SELECT 3", proceso, 44, QString::fromUtf8("á").repeated(300));
    EXPECT_EQ(valor("SELECT Descripcion FROM AUX_ERR WHERE Error = 44").toString(),
              QString::fromUtf8("á").repeated(250));
    proceso = "MIO";
    // A non-empty proceso is kept as given.
    GrabarErrorAux("SELECT 2", proceso, 43, "d");
    EXPECT_EQ(valor("SELECT Proceso FROM AUX_ERR WHERE Error = 43").toString(), QString("MIO"));
    EXPECT_EQ(valor("SELECT PC FROM AUX_ERR WHERE Error = 43").toString().isEmpty(), false);
    EXPECT_EQ(valor("SELECT Fecha FROM AUX_ERR WHERE Error = 43").toString().size(), 14);  // dd/mm/yy hh:mm
}

TEST_F(Script, GrabarErrorAuxEnUnaColumnaQueCuentaBytesGuardaLaFila)
{
    // A description column that counts bytes, as a UTF-8 collation does: 250 accented letters
    // do not fit its 250, and the row goes with what of them fits instead of being lost.
    ASSERT_TRUE(ejecuta("DROP TABLE AUX_ERR"));
    // Recreated with a CHECK that limits Descripcion to 250 UTF-8 bytes.
    ASSERT_TRUE(ejecuta("CREATE TABLE AUX_ERR (ID INTEGER PRIMARY KEY AUTOINCREMENT, Proceso VARCHAR(100), "
                        "Fecha VARCHAR(20), Error INTEGER, Descripcion VARCHAR(250) CONSTRAINT trunc_Descripcion_bytes "
                        "CHECK (length(CAST(Descripcion AS BLOB)) <= 250), SQL TEXT, PC VARCHAR(50), Usuario VARCHAR(50))"));
    const QString a = QString::fromUtf8("á");
    // Each á takes two bytes in UTF-8. So 300 of them keep 125, which is 250 bytes. 249 x plus one
    // á would be 251 bytes, so the á is dropped. 100 of them take 200 bytes and fit whole.
    const struct {
        int error;
        QString descripcion, guardada;
    } casos[] = {
        {61, a.repeated(300), a.repeated(125)},
        {62, QString(300, 'x'), QString(250, 'x')},
        {63, QString(249, 'x') + a, QString(249, 'x')},
        {64, a.repeated(100), a.repeated(100)},
    };
    for (const auto& c : casos) {
        QString proceso = "X";
        GrabarErrorAux("SELECT 1", proceso, c.error, c.descripcion);
        EXPECT_EQ(valor(QString("SELECT Descripcion FROM AUX_ERR WHERE Error = %1").arg(c.error)).toString(), c.guardada)
            << c.error;
    }
    EXPECT_EQ(filasAuxErr(), 4);
    EXPECT_TRUE(op->mensajes().isEmpty());
}

TEST_F(Script, GrabarErrorAuxNoGuardaClaves)
{
    // A password whose ";" or "}" was written unbraced is hidden whole too.
    const char* textos[] = {"Pwd=ab;Clave2Secreta;", "PWD={ab}Clave2Secreta};"};
    int error = 50;
    for (const char* texto : textos) {
        QString proceso = "X";
        GrabarErrorAux(QString("Server=S;") + texto + "\r\nSELECT 1", proceso, ++error,
                       QString("No conecta ") + texto);
        const QString descripcion = valor(QString("SELECT Descripcion FROM AUX_ERR WHERE Error = %1").arg(error)).toString();
        const QString sql = valor(QString("SELECT SQL FROM AUX_ERR WHERE Error = %1").arg(error)).toString();
        // The password value is replaced by *** up to the end of the connection text, and the
        // statement after the CRLF is kept.
        EXPECT_FALSE(descripcion.contains("Clave2Secreta")) << descripcion.toStdString();
        EXPECT_FALSE(sql.contains("Clave2Secreta")) << sql.toStdString();
        EXPECT_TRUE(sql.endsWith("=***;\r\nSELECT 1")) << sql.toStdString();
    }
}

TEST_F(Script, GrabarErrorAuxSinTablaNoFalla)
{
    ASSERT_TRUE(ejecuta("DROP TABLE AUX_ERR"));
    QString proceso = "X";
    // Without AUX_ERR, logging fails quietly: no box is shown and no exception escapes.
    GrabarErrorAux("SELECT 1", proceso, 1, "d");
    EXPECT_TRUE(op->mensajes().isEmpty());
}

} // namespace
