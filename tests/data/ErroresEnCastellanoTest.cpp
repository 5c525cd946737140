// What the storekeeper reads of a driver's or a database's failure: Spanish, saying what
// happened and what to do. The driver's or the database's own words, with their codes, go to
// DVERR.LOG of the program folder, where support reads them.
#include "BaseDll.h"

#include "../common/PalabrasInglesas.h"
#include "../common/ServidorTdsPrueba.h"

#include "platform/AdoRecordset.h"
#include "platform/AvisoError.h"
#include "platform/RegistroSentencias.h"
#include "platform/VB.h"

#include <QDir>
#include <QFile>

#include <optional>

#include <gtest/gtest.h>

namespace {

// carpeta(), db(), op and terminaciones come from BaseDll; the helpers below read and clear
// DVERR.LOG in carpeta() and collect the message boxes shown.
class ErroresEnCastellano : public BaseDll {
protected:
    QString registro() const
    {
        // A missing log file reads as an empty string, so a case with nothing logged fails on
        // contains rather than on the open.
        QFile f(QDir(carpeta()).filePath(QStringLiteral("DVERR.LOG")));
        // vb::DeAnsi turns the log's bytes into a QString before the text is searched.
        return f.open(QIODevice::ReadOnly) ? vb::DeAnsi(f.readAll()) : QString();
    }
    // Removing the log before each case means the later contains checks see only that case's
    // lines.
    void vaciaRegistro() const { QFile::remove(QDir(carpeta()).filePath(QStringLiteral("DVERR.LOG"))); }

    // Opens `sql` through the data class with its error box answered Abort: the boxes shown.
    QStringList lee(DB_Dll& base, const QString& sql)
    {
        // The box count before the read, so only the boxes this read raised are returned by
        // mid(antes).
        const qsizetype antes = op->mensajes().size();
        // Every box this read raises is answered Abort, so AbrirRecordset does not wait on the
        // operator.
        op->respondeMsgBox(vb::vbAbort);
        AdoRecordset rs;
        base.AbrirRecordset(sql, rs);
        base.CierraRecordset(rs);
        // The connection's error list is cleared so one case's driver errors are not still there
        // for the next case.
        base.gCnn.Errors().Clear();
        return op->mensajes().mid(antes);
    }
};

// The embedded database's failures, a broken view among them: one box each, in Spanish;
// SQLite's own message in DVERR.LOG.
TEST_F(ErroresEnCastellano, LasFallasDeLaBaseEmbebidaSeDicenEnCastellanoYSusPalabrasVanAlRegistro)
{
    DB_Dll& base = db();
    // The table has a primary key, a NOT NULL column, a reference to itself and a CHECK. With row
    // 1 inserted, each INSERT case below breaks exactly one of these rules; the reference to 99
    // points at a row that does not exist.
    base.gCnn.Execute(QStringLiteral("CREATE TABLE PRUEBA_T (ID int PRIMARY KEY, N int NOT NULL, "
                                     "R int REFERENCES PRUEBA_T (ID), C int CHECK (C > 0))"));
    base.gCnn.Execute(QStringLiteral("INSERT INTO PRUEBA_T (ID, N) VALUES (1, 1)"));
    // A view whose stored text no longer reads: the database's own words are English.
    base.gCnn.Execute(QStringLiteral("CREATE VIEW PRUEBA_ROTA AS SELECT json_extract('{mal', '$.a') AS X"));
    // One row per failure. nombra defaults to null for the rows that name nothing.
    const struct {
        const char* nombre;
        const char* sql;
        const char* palabras;   // SQLite's, in DVERR.LOG
        const char* nombra = nullptr;   // the name the box gives of what the query lacks
    } casos[] = {
        {"vista rota", "SELECT X FROM PRUEBA_ROTA", "malformed JSON"},
        {"clave repetida", "INSERT INTO PRUEBA_T (ID, N) VALUES (1, 2)", "UNIQUE constraint failed"},
        {"dato obligatorio", "INSERT INTO PRUEBA_T (ID) VALUES (2)", "NOT NULL constraint failed"},
        {"referencia que falta", "INSERT INTO PRUEBA_T (ID, N, R) VALUES (3, 1, 99)", "FOREIGN KEY constraint failed"},
        {"regla", "INSERT INTO PRUEBA_T (ID, N, C) VALUES (4, 1, -1)", "CHECK constraint failed"},
        {"tabla que no existe", "SELECT * FROM PRUEBA_NO_EXISTE", "no such table", "PRUEBA_NO_EXISTE"},
        {"columna que no existe", "SELECT NO_HAY FROM PRUEBA_T", "no such column", "NO_HAY"},
        {"sintaxis", "SELECT ID FROM PRUEBA_T WHERE", "incomplete input"},
        {"sintaxis cerca de una palabra", "SELECT ID FROM PRUEBA_T WHERE ID = = 1", "syntax error"},
        {"función mal llamada", "SELECT abs(1, 2) AS X", "wrong number of arguments"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        vaciaRegistro();
        // A deliberate syntax error is no statement of the program's dialect.
        std::optional<RegistroSentencias::Pausa> sinRegistro;
        // Cases whose name starts with "sintaxis" get a RegistroSentencias::Pausa built in the
        // optional; the reset below destroys it right after the read, so only that one statement
        // is covered.
        if (QByteArray(c.nombre).startsWith("sintaxis"))
            sinRegistro.emplace();
        const QStringList cajas = lee(base, QString::fromUtf8(c.sql));
        sinRegistro.reset();
        // Exactly one box per failure. When the count is wrong, all boxes are joined into the
        // failure message.
        ASSERT_EQ(cajas.size(), 1) << cajas.join(QStringLiteral(" / ")).toStdString();
        EXPECT_TRUE(cajas[0].startsWith(QLatin1String("Ha ocurrido el Siguiente Error ("))) << cajas[0].toStdString();
        // PalabrasInglesas lists the English words it finds, so an empty list means the box has
        // none.
        EXPECT_EQ(PalabrasInglesas(cajas[0]), QStringList()) << cajas[0].toStdString();
        EXPECT_TRUE(cajas[0].contains(QLatin1String("Revise")) || cajas[0].contains(QLatin1String("Avise")))
            << "dice qué hacer: " << cajas[0].toStdString();
        const QString log = registro();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.palabras))) << log.toStdString();
        // section(") ", 1) takes what follows the first ") ". For "Ha ocurrido el Siguiente Error
        // (n) Revise …" that is "Revise …", and that same sentence must sit in the log next to
        // SQLite's words.
        EXPECT_TRUE(log.contains(cajas[0].section(QStringLiteral(") "), 1))) << "junto a lo que leyó el operador";
        // Only the rows with a name check that the box gives the missing table or column between «
        // and ».
        if (c.nombra)
            EXPECT_TRUE(cajas[0].contains(QStringLiteral("«%1»").arg(QLatin1String(c.nombra)))) << cajas[0].toStdString();
    }
    // After every case the fixture's terminaciones counter must still be zero.
    EXPECT_EQ(terminaciones, 0);
}

// Every reason has its own sentence, and none of them is English.
TEST(AvisoDeError, CadaMotivoTieneSuFraseEnCastellano)
{
    using M = AvisoError::Motivo;
    // The list the loop walks; a motive left out of it is not checked here.
    const M motivos[] = {M::EnlacePerdido,  M::TiempoAgotado, M::EsperaDeBloqueo, M::Interbloqueo, M::Duplicado,
                         M::Restriccion,    M::FaltaDato,     M::TextoLargo,      M::SinPermiso,   M::IngresoRechazado,
                         M::DiscoLleno,     M::FallaDeDisco,  M::BaseDanada,      M::BaseBloqueada, M::SinMemoria,
                         M::ConsultaNoValida, M::SinTransaccion, M::TerminadaEnTrigger, M::Desconocido};
    QStringList vistas;
    for (M m : motivos) {
        // Each sentence is built with the same second argument, 30, so texts are compared on equal
        // terms.
        const QString texto = AvisoError::Texto(m, 30);
        EXPECT_EQ(PalabrasInglesas(texto), QStringList()) << texto.toStdString();
        // Each text is compared against those already seen, so two motives sharing one sentence
        // fail here.
        EXPECT_FALSE(vistas.contains(texto)) << texto.toStdString();
        vistas << texto;
    }
}

// The reason is read from the codes the driver gave, never from its words.
TEST(AvisoDeError, ElMotivoSaleDeLosCodigos)
{
    using M = AvisoError::Motivo;
    // The same state 23000 leads to three different motives according to the native number. Native
    // 3609 gives the same motive under 42000 and HY000. HY000 with 0 or with an unlisted number
    // stays Desconocido, while the 08 and HYT00/HY008 states decide alone with native 0.
    const struct {
        const char* estado;
        int nativo;
        M motivo;
    } casos[] = {
        {"08S01", 0, M::EnlacePerdido},      {"08001", 0, M::EnlacePerdido},  {"HYT00", 0, M::TiempoAgotado},
        {"HY008", 0, M::TiempoAgotado},      {"HY000", 1222, M::EsperaDeBloqueo}, {"40001", 1205, M::Interbloqueo},
        {"23000", 2627, M::Duplicado},       {"23000", 2601, M::Duplicado},   {"23000", 547, M::Restriccion},
        {"23000", 515, M::FaltaDato},        {"22001", 8152, M::TextoLargo},  {"42000", 229, M::SinPermiso},
        {"42000", 230, M::SinPermiso},       {"28000", 18456, M::IngresoRechazado}, {"42000", 1105, M::DiscoLleno},
        {"42S02", 208, M::ConsultaNoValida}, {"HY000", 0, M::Desconocido},    {"42000", 0, M::Desconocido},
        {"HY000", 99999, M::Desconocido},    {"25000", 3903, M::SinTransaccion},
        // A trigger's ROLLBACK: the driver's state is a syntax-or-access one, no missing table.
        {"42000", 3609, M::TerminadaEnTrigger}, {"HY000", 3609, M::TerminadaEnTrigger},
    };
    for (const auto& c : casos)
        EXPECT_EQ(AvisoError::DeServidor(QString::fromLatin1(c.estado), c.nativo), c.motivo)
            << c.estado << " " << c.nativo;
}

class ErroresEnCastellanoTds : public ErroresEnCastellano {
protected:
    // The skip comes before the base SetUp, so nothing of the base fixture is set up when no TDS
    // listener runs.
    void SetUp() override
    {
        if (!ServidorTdsPrueba::Disponible())
            GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
        ErroresEnCastellano::SetUp();
    }
    // ASSERT_TRUE inside this void helper returns only from the helper, which is why the caller
    // checks HasFatalFailure afterwards.
    static void conecta(DB_Dll& servidor, const ServidorTdsPrueba& tds, int espera = 30)
    {
        servidor.gServidor = tds.Servidor();
        servidor.gDBName = tds.Base();
        servidor.gUsuario = QStringLiteral("prueba");
        servidor.gUserPassWord = QStringLiteral("clave-de-prueba");
        servidor.OpenServerADODB(false, 3, QString(), false, false);
        ASSERT_TRUE(servidor.gOpenFlag);
        // The command timeout for each case: "sin respuesta" uses 1 so its ignored query times out
        // quickly, and the others use 30.
        servidor.gCnn.setCommandTimeout(espera);
    }
};

// SQL Server's failures as the driver hands them over (SQLState, native number, English text):
// the box says in Spanish what happened; DVERR.LOG holds the driver's words and codes.
TEST_F(ErroresEnCastellanoTds, LasFallasDelServidorSeDicenEnCastellanoYSusPalabrasVanAlRegistro)
{
    // regla is the JSON the test server answers with, palabras is what must reach DVERR.LOG, and
    // espera is the command timeout.
    const struct {
        const char* nombre;
        const char* regla;
        const char* palabras;   // the server's or the driver's, in DVERR.LOG
        int espera = 30;
    } casos[] = {
        {"espera de bloqueo", R"j({"error": {"numero": 1222, "texto": "Lock request time out period exceeded."}})j",
         "Lock request time out period exceeded."},
        {"víctima de un interbloqueo",
         R"j({"error": {"numero": 1205, "texto": "Transaction (Process ID 52) was deadlocked on lock resources with another process and has been chosen as the deadlock victim. Rerun the transaction.", "clase": 13}})j",
         "chosen as the deadlock victim"},
        {"clave repetida",
         R"j({"error": {"numero": 2627, "texto": "Violation of PRIMARY KEY constraint 'PK_T'. Cannot insert duplicate key in object 'dbo.T'.", "clase": 14}})j",
         "Violation of PRIMARY KEY constraint 'PK_T'"},
        {"índice único",
         R"j({"error": {"numero": 2601, "texto": "Cannot insert duplicate key row in object 'dbo.T' with unique index 'IX_T'.", "clase": 14}})j",
         "unique index 'IX_T'"},
        {"referencia",
         R"j({"error": {"numero": 547, "texto": "The INSERT statement conflicted with the FOREIGN KEY constraint \"FK_T\".", "clase": 16}})j",
         "FOREIGN KEY constraint \"FK_T\""},
        {"permiso",
         R"j({"error": {"numero": 229, "texto": "The SELECT permission was denied on the object 'T', database 'D', schema 'dbo'.", "clase": 14}})j",
         "The SELECT permission was denied"},
        {"permiso de servidor",
         R"j({"error": {"numero": 230, "texto": "The SELECT permission was denied on the column 'N' of the object 'T'.", "clase": 14}})j",
         "permission was denied on the column"},
        {"objeto que no existe",
         R"j({"error": {"numero": 208, "texto": "Invalid object name 'T'.", "clase": 16}})j", "Invalid object name 'T'."},
        {"desconocido",
         R"j({"error": {"numero": 8623, "texto": "The query processor ran out of internal resources and could not produce a query plan.", "clase": 16}})j",
         "ran out of internal resources"},
        {"sin respuesta", R"j({"ignorar": true})j", "Timeout expired", 1},
        {"enlace cortado", R"j({"cerrar": true})j", "Unexpected EOF from the server"},
    };
    // i numbers each case's server as "_1", "_2" and so on, so every case gets its own instance.
    int i = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The rule's JSON minus its opening brace is placed after the "si" member. {"error": …}
        // becomes {"si": "^SELECT ID FROM T", "error": …}, and the rule's own closing brace closes
        // that object before "]}".
        ServidorTdsPrueba tds(QStringLiteral("_%1").arg(++i));
        // The case's rule answers the read.
        tds.Escena(QStringLiteral(R"j({"reglas": [{"si": "^SELECT ID FROM T", %1]})j")
                       .arg(QString::fromUtf8(c.regla).mid(1)));
        // A new DB_Dll per case, connected to that case's server only.
        DB_Dll servidor;
        conecta(servidor, tds, c.espera);
        // Stops the case when conecta's ASSERT failed, since that failure ended only the helper.
        ASSERT_FALSE(HasFatalFailure());
        vaciaRegistro();
        const QStringList cajas = lee(servidor, QStringLiteral("SELECT ID FROM T"));
        // At least one box is needed, but unlike the embedded cases the count is not fixed; each
        // box must still be free of English.
        ASSERT_FALSE(cajas.isEmpty());
        for (const QString& caja : cajas)
            EXPECT_EQ(PalabrasInglesas(caja), QStringList()) << caja.toStdString();
        EXPECT_TRUE(registro().contains(QString::fromUtf8(c.palabras))) << registro().toStdString();
        // After a cut link or timeout Close may throw; swallowing it lets the loop go on to the
        // next case.
        try {
            servidor.gCnn.Close();
        } catch (...) {
        }
    }
}

// A login the server refuses: the connection's box tells it in Spanish; the server's words go
// to DVERR.LOG.
TEST_F(ErroresEnCastellanoTds, UnIngresoRechazadoSeDiceEnCastellano)
{
    // A server with an empty scene that refuses every login.
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral("{}"));
    tds.RechazaIngresos(true);
    vaciaRegistro();
    DB_Dll servidor;
    servidor.gServidor = tds.Servidor();
    servidor.gDBName = tds.Base();
    servidor.gUsuario = QStringLiteral("prueba");
    servidor.gUserPassWord = QStringLiteral("clave-de-prueba");
    // The connection's boxes are answered No.
    op->respondeMsgBox(vb::vbNo);
    servidor.OpenServerADODB(false, 3, QString(), false, true);
    EXPECT_FALSE(servidor.gOpenFlag);
    const QStringList cajas = op->mensajes();
    ASSERT_FALSE(cajas.isEmpty());
    for (const QString& caja : cajas) {
        EXPECT_EQ(PalabrasInglesas(caja), QStringList()) << caja.toStdString();
        // Every box must carry the IngresoRechazado sentence as Texto gives it with its default
        // second argument.
        EXPECT_TRUE(caja.contains(AvisoError::Texto(AvisoError::Motivo::IngresoRechazado))) << caja.toStdString();
    }
    // The native number shows in the log; the next check keeps the password used at 413 out of it.
    EXPECT_TRUE(registro().contains(QLatin1String("18456"))) << registro().toStdString();
    EXPECT_FALSE(registro().contains(QLatin1String("clave-de-prueba"))) << "la contraseña no va al registro";
}

} // namespace
