// The error dialog of the data-access class: the box, the answer and the
// "DVERR.LOG" line.
#include "data/DB_Dll.h"
#include "platform/CarpetaPrograma.h"
#include "platform/ErrVB.h"
#include "platform/OperadorGuionado.h"
#include "platform/VB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TratamientoErroresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // qgetenv gives an empty array both when the variable is unset and when it is set to
        // empty, so mHabia keeps the difference for TearDown.
        mAnterior = qgetenv("VELMORA_CARPETA");
        mHabia = qEnvironmentVariableIsSet("VELMORA_CARPETA");
        // Every test gets a fresh temporary folder, so the log of one test never shows up in
        // another's line count.
        qputenv("VELMORA_CARPETA", mCarpeta.path().toLocal8Bit());
    }
    // Puts VELMORA_CARPETA back exactly as it was: its old value if it existed, otherwise removed.
    void TearDown() override
    {
        if (mHabia)
            qputenv("VELMORA_CARPETA", mAnterior);
        else
            qunsetenv("VELMORA_CARPETA");
    }
    // The default log path, inside the folder SetUp exported.
    QString log() const { return mCarpeta.filePath("DVERR.LOG"); }
    // Reads a log as lines. A missing or unreadable file gives an empty list. The text is split on
    // CRLF, and the empty piece left by the final terminator is dropped, so "a\r\nb\r\n" gives
    // ["a", "b"].
    QStringList lineas(const QString& ruta) const
    {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QString texto = vb::DeAnsi(f.readAll());
        QStringList l = texto.split("\r\n");
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }

    // Fields are built before SetUp runs, so db already exists when the variable is set; these
    // tests find the log here only if db looks the folder up at write time.
    QTemporaryDir mCarpeta;
    QByteArray mAnterior;
    bool mHabia = false;
    // The scripted operator: it records every message box shown (text, style, title) and answers
    // each one from the replies queued with respondeMsgBox.
    OperadorGuionado::Instalado op;
    DB_Dll db;
};

TEST_F(TratamientoErroresTest, ErrorCeroNoMuestraNiEscribe)
{
    // Error number 0 returns 0 at once: no box is recorded and no log file is created.
    EXPECT_EQ(db.TratamientoErrores(ErrVB(0, "nada"), QVariant(), QString("X")), 0);
    EXPECT_TRUE(op->llamadas().isEmpty());
    EXPECT_FALSE(QFile::exists(log()));
}

// One answer the operator gives, paired with the word the log line must carry for it.
struct CasoRespuesta {
    int respuesta;
    const char* palabra;
};

class RespuestasTest : public TratamientoErroresTest, public ::testing::WithParamInterface<CasoRespuesta> {};

// Whatever button is pressed is returned unchanged. The box text is "Ha ocurrido el Siguiente
// Error (number) description", and the title is source, " - ", routine, then the fixed notice.
TEST_P(RespuestasTest, DevuelveLaRespuestaYLaAnota)
{
    const CasoRespuesta& c = GetParam();
    op->respondeMsgBox(c.respuesta);
    EXPECT_EQ(db.TratamientoErrores(ErrVB(3219, "Operation is not allowed in this context.", "ADODB.Recordset"),
                                    QVariant(), QString("CierraRecordset")),
              c.respuesta);
    ASSERT_EQ(op->llamadas().size(), 1);
    const auto& llamada = op->llamadas().first();
    EXPECT_EQ(llamada.texto, QString("Ha ocurrido el Siguiente Error (3219) Operation is not allowed in this context."));
    // 18 is vbCritical (16) plus vbAbortRetryIgnore (2), the style used when none is given.
    EXPECT_EQ(llamada.estilo, 18);
    EXPECT_EQ(llamada.titulo, QString("ADODB.Recordset - CierraRecordset Aviso al operador!!! - 5 "));
    const QStringList l = lineas(log());
    ASSERT_EQ(l.size(), 1);
    // The line starts with a date and a time, then "Rutina:" and the routine with its "- " prefix,
    // then the message, then the answer word after "Respondió : ".
    const QRegularExpression re(
        "^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d Rutina: - CierraRecordset Mensaje Ha ocurrido el Siguiente "
        "Error \\(3219\\) Operation is not allowed in this context\\. Respondió : (.*)$");
    const auto m = re.match(l.first());
    ASSERT_TRUE(m.hasMatch()) << l.first().toStdString();
    EXPECT_EQ(m.captured(1), QString::fromUtf8(c.palabra));
}

INSTANTIATE_TEST_SUITE_P(DB_Dll, RespuestasTest,
                         ::testing::Values(CasoRespuesta{vb::vbAbort, "Abortar"},
                                           CasoRespuesta{vb::vbRetry, "Reintentar"},
                                           CasoRespuesta{vb::vbIgnore, "Ignorar"},
                                           CasoRespuesta{vb::vbCancel, "Cancelar"},
                                           CasoRespuesta{vb::vbYes, "Sí"},
                                           CasoRespuesta{vb::vbNo, "No"},
                                           CasoRespuesta{vb::vbOK, ""}));

// A box that offers Aceptar alone (an error no Retry gets past) answers the
// caller with its way out, but the log tells the button pressed.
TEST_F(TratamientoErroresTest, ElRegistroDiceElBotonQueSePulso)
{
    // The caller's style and the answer expected back. With SinReintento the caller gets Abort for
    // the Abort/Retry/Ignore style and Cancel for Retry/Cancel, even though the operator pressed
    // OK.
    const struct {
        int estilo;
        int respuesta;
    } casos[] = {{18, vb::vbAbort}, {vb::vbRetryCancel | vb::vbCritical, vb::vbCancel}};
    for (const auto& c : casos) {
        // The log file and the recorded calls are cleared on each pass, so each style is counted
        // from zero.
        QFile::remove(log());
        op->olvida();
        op->respondeMsgBox(vb::vbOK);
        ErrVB e(3902, "No hay una transacción abierta que confirmar.", "Src");
        e.SinReintento = true;
        EXPECT_EQ(db.TratamientoErrores(e, c.estilo, QString("Prueba")), c.respuesta) << c.estilo;
        ASSERT_EQ(op->llamadas().size(), 1) << c.estilo;
        // The low three bits hold the button group; the group actually shown is OK only, whatever
        // style was asked for.
        EXPECT_EQ(op->llamadas().first().estilo & 7, vb::vbOKOnly) << c.estilo;
        const QStringList l = lineas(log());
        ASSERT_EQ(l.size(), 1) << c.estilo;
        EXPECT_TRUE(l.first().endsWith(QString::fromUtf8("que confirmar. Respondió : "))) << l.first().toStdString();
    }
}

TEST_F(TratamientoErroresTest, LaFechaVaEnFormaFijaMesDiaAnio)
{
    op->respondeMsgBox(vb::vbAbort);
    const QDateTime antes = QDateTime::currentDateTime();
    db.TratamientoErrores(ErrVB(5, "x"), QVariant(), QString("R"));
    const QStringList l = lineas(log());
    ASSERT_EQ(l.size(), 1);
    // Two timestamps are tried, so a test that crosses midnight between them still passes. Both
    // are month first.
    EXPECT_TRUE(l.first().startsWith(antes.toString("MM-dd-yyyy ")) || l.first().startsWith(
                    QDateTime::currentDateTime().toString("MM-dd-yyyy ")));
}

TEST_F(TratamientoErroresTest, SinRutinaYConRutinaVacia)
{
    op->respondeMsgBox(vb::vbAbort);
    op->respondeMsgBox(vb::vbAbort);
    // With no routine argument the title has only the source and a space, and the log leaves
    // "Rutina:" with an empty name.
    db.TratamientoErrores(ErrVB(5, "uno", "Fuente"));
    // An empty routine still adds the " - " separator, both in the title and in the log.
    db.TratamientoErrores(ErrVB(5, "dos", "Fuente"), QVariant(), QString(""));
    ASSERT_EQ(op->llamadas().size(), 2);
    EXPECT_EQ(op->llamadas().at(0).titulo, QString("Fuente Aviso al operador!!! - 5 "));
    EXPECT_EQ(op->llamadas().at(1).titulo, QString("Fuente -  Aviso al operador!!! - 5 "));
    const QStringList l = lineas(log());
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l.at(0).contains(" Rutina:  Mensaje Ha ocurrido")) << l.at(0).toStdString();
    EXPECT_TRUE(l.at(1).contains(" Rutina: - Mensaje Ha ocurrido")) << l.at(1).toStdString();
}

TEST_F(TratamientoErroresTest, DescripcionVaciaYNumeroNegativo)
{
    op->respondeMsgBox(vb::vbIgnore);
    op->respondeMsgBox(vb::vbIgnore);
    ErrVB sinDescripcion(91);
    // With an empty description the box text ends in the space after "(91)".
    sinDescripcion.Description.clear();
    db.TratamientoErrores(sinDescripcion, QVariant(), QString("R"));
    // The unsigned HRESULT is cast through int, so it arrives as the negative long -2147467259.
    // The padding of the description is trimmed in the box.
    db.TratamientoErrores(ErrVB(static_cast<long>(static_cast<int>(0x80004005u)), "  Falla general  "), QVariant(),
                          QString("R"));
    EXPECT_EQ(op->llamadas().at(0).texto, QString("Ha ocurrido el Siguiente Error (91) "));
    EXPECT_EQ(op->llamadas().at(1).texto, QString("Ha ocurrido el Siguiente Error (-2147467259) Falla general"));
    const QStringList l = lineas(log());
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l.at(0).endsWith("Mensaje Ha ocurrido el Siguiente Error (91) Respondió : Ignorar"))
        << l.at(0).toStdString();
    EXPECT_TRUE(l.at(1).contains("Error (-2147467259) Falla general Respondió"));
}

TEST_F(TratamientoErroresTest, BotonesDados)
{
    op->respondeMsgBox(vb::vbOK);
    EXPECT_EQ(db.TratamientoErrores(ErrVB(5, "x"), vb::vbOKOnly, QString("R")), vb::vbOK);
    // An explicit vbOKOnly is passed through as style 0, with no critical icon added.
    EXPECT_EQ(op->llamadas().first().estilo, 0);
}

TEST_F(TratamientoErroresTest, ArchivoErroresRecibeLaLinea)
{
    const QString otra = mCarpeta.filePath("otro/errores.txt");
    // The subfolder is created first, so the test does not depend on anything else creating it.
    QDir().mkpath(QFileInfo(otra).absolutePath());
    // After setArchivoErrores the line goes only to the given file; the default DVERR.LOG is never
    // created.
    db.setArchivoErrores(otra);
    op->respondeMsgBox(vb::vbAbort);
    db.TratamientoErrores(ErrVB(5, "x"), QVariant(), QString("R"));
    EXPECT_EQ(lineas(otra).size(), 1);
    EXPECT_FALSE(QFile::exists(log()));
}

TEST_F(TratamientoErroresTest, CarpetaSinPermisoNoImpideLaRespuesta)
{
    // The folders in this path do not exist, so the log cannot be written. The operator's answer
    // must still be returned.
    db.setArchivoErrores(mCarpeta.filePath("no/existe/DVERR.LOG"));
    op->respondeMsgBox(vb::vbRetry);
    EXPECT_EQ(db.TratamientoErrores(ErrVB(5, "x"), QVariant(), QString("R")), vb::vbRetry);
}

TEST_F(TratamientoErroresTest, UnaClaveNuncaLlegaALaCajaNiAlLog)
{
    // Whole, also when a ";" or "}" of the password was written unbraced.
    const char* textos[] = {"No se pudo abrir Provider=SQLOLEDB;Server=S;UId=sa;Pwd=Secreta123;",
                            "No se pudo abrir Provider=SQLOLEDB;Server=S;UId=sa;Pwd=ab;Secreta123;",
                            "No se pudo abrir Provider=SQLOLEDB;Server=S;UId=sa;PWD={ab}Secreta123};"};
    // The log is not cleared between passes, so the expected line count grows by one each time.
    int n = 0;
    for (const char* texto : textos) {
        op->respondeMsgBox(vb::vbAbort);
        db.TratamientoErrores(ErrVB(5, texto), QVariant(), QString("R"));
        EXPECT_FALSE(op->llamadas().last().texto.contains("Secreta123")) << texto;
        const QStringList l = lineas(log());
        ASSERT_EQ(l.size(), ++n);
        EXPECT_FALSE(l.last().contains("Secreta123")) << texto;
        // Each password value is replaced whole by "***", and its closing ";" is kept.
        EXPECT_TRUE(l.last().contains("=***;")) << texto;
    }
}

} // namespace

namespace {

TEST_F(TratamientoErroresTest, UnaClaveEntreComillasTambienSeOculta)
{
    op->respondeMsgBox(vb::vbAbort);
    // Values in double or single quotes are hidden up to their closing quote, including a ";"
    // inside them and spaces around "=". Other keys such as Server stay readable.
    db.TratamientoErrores(ErrVB(5, "Falla: Pwd=\"se;creta\";Server=S; Password = 'otra' ;"), QVariant(), QString("R"));
    const QString texto = op->llamadas().first().texto;
    EXPECT_FALSE(texto.contains("se;creta"));
    EXPECT_FALSE(texto.contains("creta"));
    EXPECT_FALSE(texto.contains("otra"));
    EXPECT_TRUE(texto.contains("Server=S"));
}

} // namespace

namespace {

// What a routine passed over without telling the operator still gets its line: no box, no
// answer word, no password.
TEST_F(TratamientoErroresTest, LoQueNoSeMuestraQuedaAnotado)
{
    // AnotaEnRegistro writes only the log line. The text is trimmed, the routine gets the same "-
    // " prefix, and the answer part is left empty.
    db.AnotaEnRegistro(QString("GrabacionInforme.BorraIntento"), QString("  La fila queda.  "));
    db.AnotaEnRegistro(QString("R"), QString("Falla: Server=S;Pwd=Secreta123;"));
    EXPECT_TRUE(op->llamadas().isEmpty());
    const QStringList l = lineas(log());
    ASSERT_EQ(l.size(), 2);
    const QRegularExpression re("^\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d Rutina: - GrabacionInforme.BorraIntento "
                                "Mensaje La fila queda\\. Respondió : $");
    EXPECT_TRUE(re.match(l.first()).hasMatch()) << l.first().toStdString();
    // The password masking that applies to boxes also applies to these lines.
    EXPECT_FALSE(l.last().contains("Secreta123")) << l.last().toStdString();
}

} // namespace
