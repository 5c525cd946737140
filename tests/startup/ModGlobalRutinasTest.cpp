// Format, date, text, list and builder routines of the shared module (no database).
#include "data/DB_Dll.h"
#include "platform/ErrVB.h"
#include "platform/OperadorGuionado.h"
#include "startup/ModGlobal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ModGlobal;

namespace {

// Fixture shared by every routine test. It clears the global field list and the
// configured-decimals text before each test, so builder calls or a decimals setting from one test
// can't leak into the next. After each test it also releases the module's state and empties the
// search list. The op member records every box and answers it with whatever the test scripted.
class Rutinas : public ::testing::Test {
protected:
    void SetUp() override
    {
        gCamposSQL.clear();
        gCantidadDecimales.clear();
    }
    void TearDown() override
    {
        LiberaTodo();
        gCamposSQL.clear();
        gCantidadDecimales.clear();
        gListaBusqueda.clear();
    }
    OperadorGuionado::Instalado op;
};

// ---- FmtMoneda ----
struct CasoMoneda {
    const char* valor;
    // Negative values select a mode rather than a count. 0 uses the regional currency digits (2 in
    // these cases), -1 the configured decimals, -2 rounds to a whole number, and -3 returns the
    // text unchanged.
    int decimales;
    bool miles;
    // Copied into gCantidadDecimales before the call. Only the -1 cases depend on it, and a blank
    // value falls back to the regional digits.
    const char* cantidadDecimales;
    const char* esperado;
};

// Lets gtest name a failing case by its value and decimals instead of dumping the struct's bytes.
void PrintTo(const CasoMoneda& c, std::ostream* os) { *os << c.valor << " / " << c.decimales; }

class FmtMonedaCasos : public Rutinas, public ::testing::WithParamInterface<CasoMoneda> {};

TEST_P(FmtMonedaCasos, FormateaConLaConfiguracionRegional)
{
    const CasoMoneda& c = GetParam();
    // Set on each run because the fixture's SetUp clears it.
    gCantidadDecimales = QString::fromUtf8(c.cantidadDecimales);
    EXPECT_EQ(FmtMoneda(QString::fromUtf8(c.valor), c.decimales, c.miles), QString::fromUtf8(c.esperado))
        << c.valor << " / " << c.decimales;
}

// Ties round to even: 2.5 gives 2, 3.5 gives 4, 1234.5 with no decimals gives 1234, and
// 1234567.125 to two places gives ,12. Non-ties round normally: -1234.567 gives -1.234,57.
// Thousands use "." and decimals use ",".
INSTANTIATE_TEST_SUITE_P(
    Casos, FmtMonedaCasos,
    ::testing::Values(CasoMoneda{"1234.5", 2, true, "", "1.234,50"},      // thousands and two decimals
                      CasoMoneda{"1234.5", -2, true, "", "1.234"},        // no decimals, tie to even
                      CasoMoneda{"1234.5", 2, false, "", "1234,50"},      // no thousands sign
                      CasoMoneda{"2.5", -2, false, "", "2"},              // ties go to the even digit
                      CasoMoneda{"3.5", -2, false, "", "4"},
                      CasoMoneda{"no es un número", -3, false, "", "no es un número"},  // -3 keeps the text
                      CasoMoneda{"1234.5", 0, false, "", "1234,50"},      // regional currency digits (2)
                      CasoMoneda{"1234.5", -1, false, "3", "1234,500"},   // the configured decimals
                      CasoMoneda{"1234.5", -1, false, " ", "1234,50"},    // configured 0: regional
                      CasoMoneda{"-1234.567", 2, true, "", "-1.234,57"},
                      CasoMoneda{"0", 2, false, "", "0,00"},
                      CasoMoneda{"1234567.125", 2, true, "", "1.234.567,12"}));

// ---- hours ----
struct CasoHora {
    const char* texto;
    const char* horas;
    // The hours and minutes boxes are only read when the text is empty, as the cases show.
    const char* minutos;
    bool forzar;
    double esperado;
};

void PrintTo(const CasoHora& c, std::ostream* os) { *os << "\"" << c.texto << "\""; }

class HoraAMinutosCasos : public Rutinas, public ::testing::WithParamInterface<CasoHora> {};

TEST_P(HoraAMinutosCasos, CuentaLosMinutos)
{
    const CasoHora& c = GetParam();
    // An exact double compare is enough here: every expected value is a whole number of minutes.
    EXPECT_DOUBLE_EQ(HoraAMinutos(c.texto, c.horas, c.minutos, c.forzar), c.esperado) << c.texto;
}

// Each case is hours times 60 plus minutes. "10:30" gives 630, and "25:30" is no clock time but is
// still split at ":" into 1530. With forzar, "2" is hours only (120) and "1.5:10" gives 90+10=100.
// Empty text takes the boxes: 1 h 15 m is 75. Blank text gives 0.
INSTANTIATE_TEST_SUITE_P(Casos, HoraAMinutosCasos,
                         ::testing::Values(CasoHora{"10:30", "", "", false, 630},  // a valid time
                                           CasoHora{"25:30", "", "", false, 1530}, // not a time: split at ":"
                                           CasoHora{"10:30", "", "", true, 630},
                                           CasoHora{"2", "", "", true, 120},       // no ":": hours only
                                           CasoHora{"1.5:10", "", "", true, 100},
                                           CasoHora{"", "1", "15", false, 75},     // empty text: the boxes
                                           CasoHora{"", "0", "0", false, 0},
                                           CasoHora{"  ", "", "", false, 0}));

TEST_F(Rutinas, MinutosAHoraConDosPuntos)
{
    // h and r start at -1 so the test shows MinutosAHora writes both out-parameters.
    long long h = -1, r = -1;
    EXPECT_EQ(MinutosAHora(125, h, r, true), QString("02:05"));
    EXPECT_EQ(h, 2);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(MinutosAHora(0, h, r, false), QString("00:00"));  // no connection: no separator setting, ":"
    // Hours aren't wrapped at 24: 6000 minutes is 100 hours, not 4.
    EXPECT_EQ(MinutosAHora(6000, h, r, true), QString("100:00"));
}

// ---- logical values ----
TEST_F(Rutinas, ValorLogico)
{
    struct {
        const char* texto;
        bool porDefecto;
        bool esperado;
    } casos[] = {{" SI", false, false}, {"si", false, true},  {"S", false, true},     {"verdadero", false, true},
                 {"1", false, true},    {"X", false, false},  {"X", true, true},      {"", true, true},
                 {"no", true, false},   {"Falso", true, false}, {"0", true, false}, {"N", true, false}};
    // Recognised words are matched in any case. " SI" is not recognised because the leading space
    // isn't trimmed, so it takes the default false. "X" and the empty text take the default. "no",
    // "Falso", "0" and "N" beat a true default.
    for (const auto& c : casos)
        EXPECT_EQ(ValorLogico(c.texto, c.porDefecto), c.esperado) << c.texto << " " << c.porDefecto;
}

TEST_F(Rutinas, FormatosDeFechaYHora)
{
    // With no database these are the formats returned; the date-time one is the date format, a
    // space and the hour format.
    EXPECT_EQ(FormatoFechaHora(), QString("dd/mm/yy hh:mm"));
    EXPECT_EQ(FormatoFecha(), QString("dd/mm/yy"));
    EXPECT_EQ(FormatoHora(), QString("hh:mm"));
}

// ---- text and list routines ----
TEST_F(Rutinas, SepararCadena)
{
    QString t = "S,M,L";
    QStringList a;
    // SepararCadena empties its input and appends a trailing empty element. "S,M,L" becomes S, M,
    // L, "".
    SepararCadena(t, ",", a);
    EXPECT_EQ(a, QStringList({"S", "M", "L", ""}));
    EXPECT_TRUE(t.isEmpty());

    t = "S,,M";
    SepararCadena(t, ",", a);
    // Empty fields between separators are kept.
    EXPECT_EQ(a, QStringList({"S", "", "M", ""}));

    t = "";
    SepararCadena(t, ",", a);
    EXPECT_EQ(a, QStringList({""}));

    t = "aXbxc";
    // The separator matches in any case: "x" splits at both "X" and "x".
    SepararCadena(t, "x", a);
    EXPECT_EQ(a, QStringList({"a", "b", "c", ""}));
}

TEST_F(Rutinas, ExtraeTallesColoresSexo)
{
    QStringList t, c, s;
    // A leading "|" is optional. Each item is split at "-" into size, colour and sex, and each
    // list ends with an empty element.
    for (const char* lista : {"|S-ROJO-H|M-AZUL-M|", "S-ROJO-H|M-AZUL-M|"}) {
        ExtraeTalles_colores_sexo(lista, "-", t, c, s);
        EXPECT_EQ(t, QStringList({"S", "M", ""})) << lista;
        EXPECT_EQ(c, QStringList({"ROJO", "AZUL", ""}));
        EXPECT_EQ(s, QStringList({"H", "M", ""}));
    }
    // A single item without any "|" yields only the empty element, and no box is shown.
    ExtraeTalles_colores_sexo("S-ROJO-H", "-", t, c, s);
    EXPECT_EQ(t, QStringList({""}));
    EXPECT_EQ(c, QStringList({""}));
    EXPECT_EQ(s, QStringList({""}));
    EXPECT_TRUE(op->mensajes().isEmpty());
}

TEST_F(Rutinas, ExtraeTallesElementoSinSeparadorVaAlCuadroDeError)
{
    // Ignore answers the box raised by the item "S", which has no "-". The box title carries the
    // routine name followed by "%".
    op->respondeMsgBox(vb::vbIgnore);
    QStringList t, c, s;
    ExtraeTalles_colores_sexo("|S|M-AZUL-M|", "-", t, c, s);
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_TRUE(op->llamadas().first().titulo.contains("ExtraeTalles_colores_sexo%"));
    // The faulty item is passed over; the others keep their places.
    EXPECT_EQ(t, QStringList({"S", "M", ""}));
    EXPECT_EQ(c, QStringList({"", "AZUL", ""}));
    EXPECT_EQ(s, QStringList({"", "M", ""}));
}

TEST_F(Rutinas, ExtraeTallesUltimoElementoSinBarraSeInforma)
{
    op->respondeMsgBox(vb::vbAbort);
    QStringList t, c, s;
    // The last item has no closing "|", so it is reported. Under Abort, t keeps the first item
    // unsplit.
    ExtraeTalles_colores_sexo("|S-ROJO-H|M-AZUL-M", "-", t, c, s);
    EXPECT_EQ(op->mensajes().size(), 1);
    EXPECT_EQ(t, QStringList({"S-ROJO-H", ""}));  // Abort leaves the lists as they stand

    op->respondeMsgBox(vb::vbIgnore);  // Ignore goes on with the complete items
    ExtraeTalles_colores_sexo("|S-ROJO-H|M-AZUL-M", "-", t, c, s);
    // The count is 2 because the op's record isn't cleared between the two calls. Under Ignore the
    // unterminated "M-AZUL-M" is dropped.
    EXPECT_EQ(op->mensajes().size(), 2);
    EXPECT_EQ(t, QStringList({"S", ""}));
    EXPECT_EQ(c, QStringList({"ROJO", ""}));
    EXPECT_EQ(s, QStringList({"H", ""}));
}

TEST_F(Rutinas, BuscarIndiceYBuscarEnLista)
{
    const QStringList a{"uno", "DOS", "tres", "dos"};
    // Matching ignores case, so "dos" finds "DOS" at 1. The third argument is the starting index:
    // from 2, the search finds the lowercase entry at 3.
    EXPECT_EQ(BuscarIndice(a, "dos"), 1);
    EXPECT_EQ(BuscarIndice(a, "dos", 2), 3);
    EXPECT_EQ(BuscarIndice(a, " dos"), -1);  // not trimmed
    EXPECT_EQ(BuscarIndice(a, "cuatro"), -1);

    // BuscarEnLista searches the first column of gListaBusqueda and returns the row index. Both
    // sides are trimmed, the stored entry's 0xFF and NUL characters are ignored, and case doesn't
    // matter.
    gListaBusqueda = {{"ALFA", "1"}, {QString("  beta ") + QChar(0xFF) + QChar(0), "2"}};
    EXPECT_EQ(BuscarEnLista(" Beta"), 1);
    EXPECT_EQ(BuscarEnLista("alfa"), 0);
    EXPECT_EQ(BuscarEnLista("gama"), -1);
}

TEST_F(Rutinas, LimpiarTexto)
{
    // NUL and 0xFF are removed wherever they appear, then surrounding whitespace including the
    // newline is trimmed. A null QVariant gives an empty string.
    EXPECT_EQ(LimpiarTexto(QString("  ab") + QChar(0) + "c" + QChar(0xFF) + "\n  "), QString("abc"));
    EXPECT_EQ(LimpiarTexto(QVariant()), QString());
}

TEST_F(Rutinas, NombreServidor)
{
    // Keeps the name after the "/" and drops the ":" port. "A/B:1433" gives "B".
    EXPECT_EQ(NombreServidor("A/B:1433"), QString("B"));
    EXPECT_EQ(NombreServidor("A:1433"), QString("A"));
    EXPECT_EQ(NombreServidor("A"), QString("A"));
    EXPECT_EQ(NombreServidor("SRV1/SRV2:1433"), QString("SRV2"));
}

TEST_F(Rutinas, ExisteArchivo)
{
    // Only an existing file counts. A path wrapped in double quotes is accepted; a folder or an
    // empty path gives false.
    QTemporaryDir dir;
    const QString ruta = dir.filePath("a.txt");
    EXPECT_FALSE(ExisteArchivo(ruta));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(ExisteArchivo(ruta));
    EXPECT_TRUE(ExisteArchivo("\"" + ruta + "\""));
    EXPECT_FALSE(ExisteArchivo(dir.path()));  // a folder
    EXPECT_FALSE(ExisteArchivo(""));
}

TEST_F(Rutinas, ArmarCondicion)
{
    // Each value becomes field, operator, quote, value, quote, and the pieces are joined by the
    // joiner. With the seventh argument true, blank values are skipped. A true sixth argument
    // appends "OR c is null ". Apostrophes are doubled. An empty list, or a non-boolean sixth
    // argument, gives the always-true "1=1".
    EXPECT_EQ(ArmarCondicion(" idarticulo ", "=", {"A1", "B2"}, " OR ", "'"),
              QString(" idarticulo ='A1' OR  idarticulo ='B2'"));
    EXPECT_EQ(ArmarCondicion("c", "=", {"1", " ", "2"}, " OR ", "", false, true), QString("c=1 OR c=2"));
    EXPECT_EQ(ArmarCondicion("c", "=", {"1"}, " OR ", "", true), QString("c=1 OR c is null "));
    EXPECT_EQ(ArmarCondicion("c", "=", {"O'Hara"}, " OR ", "'"), QString("c='O''Hara'"));
    EXPECT_EQ(ArmarCondicion("c", "=", {}, " OR ", "'"), QString("1=1"));
    EXPECT_EQ(ArmarCondicion("c", "=", {"1"}, " OR ", "", QVariant("x")), QString("1=1"));
}

TEST_F(Rutinas, AdaptarSQLOracle)
{
    // Text passes unchanged until gConnString names the OraOLEDB provider. After that, "top N"
    // becomes a "WHERE ROWNUM <= N" clause and "len" becomes LENGTH. Other words and queries
    // without top pass unchanged.
    EXPECT_EQ(AdaptarSQLOracle("select top 1 * from T"), QString("select top 1 * from T"));
    gDB().gConnString = "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=u;Password=p;";
    EXPECT_EQ(AdaptarSQLOracle("select top 1 * from T"), QString("select  *  from T WHERE ROWNUM <=  1 "));
    EXPECT_EQ(AdaptarSQLOracle("len"), QString("LENGTH"));
    EXPECT_EQ(AdaptarSQLOracle("upper"), QString("upper"));
    EXPECT_EQ(AdaptarSQLOracle("select a from T"), QString("select a from T"));
}

// ---- builders ----
TEST_F(Rutinas, ArmarSentenciaInsertYUpdate)
{
    // The script starts with one empty element. Each ArmarSentencia call appends its statement
    // followed by an empty element, and leaves gCamposSQL holding a single empty entry.
    QStringList script{QString()};
    QString where;
    AgregarCampo("Maquina", "PC1", "'", true);
    AgregarCampo("Usuario", "ANA", "'", false);
    ArmarSentencia(gCamposSQL, script, "Control_Acceso", false, where, false);
    EXPECT_EQ(script, QStringList({"", "INSERT INTO Control_Acceso (Maquina,Usuario) VALUES ('PC1','ANA')", ""}));
    ASSERT_EQ(gCamposSQL.size(), 1);
    EXPECT_TRUE(gCamposSQL.at(0).Campo.isEmpty() && gCamposSQL.at(0).Valor.isEmpty());

    struct {
        const char* where;
        const char* sentencia;
        const char* whereDespues;
    } casos[] = {
        {"ID = 7", "UPDATE Control_Acceso SET Maquina = 'PC1',Usuario = 'ANA'  WHERE ID = 7", " WHERE ID = 7"},
        {"WHERE ID = 7", "UPDATE Control_Acceso SET Maquina = 'PC1',Usuario = 'ANA' WHERE ID = 7", "WHERE ID = 7"},
        {"", "UPDATE Control_Acceso SET Maquina = 'PC1',Usuario = 'ANA'  WHERE ", " WHERE "},
        {"Somewhere = 1", "UPDATE Control_Acceso SET Maquina = 'PC1',Usuario = 'ANA' Somewhere = 1", "Somewhere = 1"},
    };
    // A condition without "where" gets " WHERE " prefixed, and the caller's variable is rewritten
    // to match. Text already holding "where" in any case is appended bare, even "Somewhere = 1".
    // An empty condition leaves a dangling " WHERE ".
    for (const auto& c : casos) {
        QStringList s{QString()};
        QString w = c.where;
        AgregarCampo("Maquina", "PC1", "'", true);
        AgregarCampo("Usuario", "ANA", "'", false);
        ArmarSentencia(gCamposSQL, s, "Control_Acceso", true, w, false);
        EXPECT_EQ(s.at(1), QString(c.sentencia));
        EXPECT_EQ(w, QString(c.whereDespues));
    }
}

TEST_F(Rutinas, DosSentenciasEnUnScript)
{
    QStringList script{QString()};
    QString where;
    // The "@" quote writes the value unquoted. The second INSERT holds only A=2, so fields from
    // the first statement don't carry over.
    AgregarCampo("A", "1", "@", true);
    ArmarSentencia(gCamposSQL, script, "T", false, where, false);
    AgregarCampo("A", "2", "@", true);
    ArmarSentencia(gCamposSQL, script, "T", false, where, false);
    EXPECT_EQ(script, QStringList({"", "INSERT INTO T (A) VALUES (1)", "", "INSERT INTO T (A) VALUES (2)", ""}));
}

TEST_F(Rutinas, AgregarCampoConservaYDuplicaApostrofosSinTocarGlobales)
{
    // The stored value is quoted with apostrophes doubled, while the caller's string stays as it
    // was. "null" in any case becomes a bare Null, whatever the quote.
    gUsuarioLogeado = "O'Brien";
    AgregarCampo("NombreUsuario", gUsuarioLogeado, "'", true);
    AgregarCampo("Nota", "it's", "'", false);
    AgregarCampo("Nada", "null", "'", false);
    AgregarCampo("Otro", "Null", "@", false);
    EXPECT_EQ(gUsuarioLogeado, QString("O'Brien"));
    ASSERT_EQ(gCamposSQL.size(), 4);
    EXPECT_EQ(gCamposSQL.at(0).Valor, QString("'O''Brien'"));
    EXPECT_EQ(gCamposSQL.at(1).Valor, QString("'it''s'"));
    EXPECT_EQ(gCamposSQL.at(2).Valor, QString("Null"));
    EXPECT_EQ(gCamposSQL.at(3).Valor, QString("Null"));
    gUsuarioLogeado.clear();
}

TEST_F(Rutinas, ArmarInsertValores)
{
    QList<CampoValor> lista{{"A", "x"}};
    QString texto = "INSERT INTO T ";
    // Appends the column list and the VALUES list to the text. False keeps the list; true empties
    // it after use.
    ArmarInsertValores(texto, lista, false);
    EXPECT_EQ(texto, QString("INSERT INTO T (A) VALUES (x)"));
    EXPECT_EQ(lista.size(), 1);
    texto.clear();
    ArmarInsertValores(texto, lista, true);
    EXPECT_EQ(texto, QString("(A) VALUES (x)"));
    EXPECT_TRUE(lista.isEmpty());
}

// ---- the central error box ----
class ErrorCentral : public Rutinas {
protected:
    // Points TEMP at a temporary folder padded with spaces, yet log() finds DVERR.LOG inside that
    // folder. The previous TEMP is saved so TearDown can restore it, or unset it if it was absent.
    void SetUp() override
    {
        Rutinas::SetUp();
        mTempAnterior = qgetenv("TEMP");
        mHabiaTemp = qEnvironmentVariableIsSet("TEMP");
        qputenv("TEMP", ("  " + dir.path() + "  ").toLocal8Bit());
    }
    void TearDown() override
    {
        if (mHabiaTemp)
            qputenv("TEMP", mTempAnterior);
        else
            qunsetenv("TEMP");
        Rutinas::TearDown();
    }
    // Returns the log's text, or an empty string when ManejoError wrote none.
    QString log()
    {
        QFile f(QDir(dir.path()).filePath("DVERR.LOG"));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(f.readAll());
    }
    QTemporaryDir dir;
    QByteArray mTempAnterior;
    bool mHabiaTemp = false;
};

TEST_F(ErrorCentral, NumeroCeroNoMuestraNiEscribe)
{
    // Error number 0 returns 0 without showing a box or creating the log.
    EXPECT_EQ(ManejoError(ErrVB(0, "nada", "Src")), 0);
    EXPECT_TRUE(op->mensajes().isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("DVERR.LOG")));
}

TEST_F(ErrorCentral, CuadroTituloYLinea)
{
    // Retry returns 4. Style 18 is vbCritical (16) plus vbAbortRetryIgnore (2). The title is the
    // source, " - " and the routine, then the fixed notice. The description is trimmed. The log
    // line names the routine, the message and the answer in Spanish.
    op->respondeMsgBox(vb::vbRetry);
    EXPECT_EQ(ManejoError(ErrVB(13, " Tipos no coinciden ", "Src"), QVariant(), QString("Prueba")), 4);
    ASSERT_EQ(op->llamadas().size(), 1);
    const auto& ll = op->llamadas().first();
    EXPECT_EQ(ll.texto, QString("Ha ocurrido el Siguiente Error (13) Tipos no coinciden"));
    EXPECT_EQ(ll.titulo, QString("Src - Prueba Aviso al operador!!! - 2 "));
    EXPECT_EQ(ll.estilo, 18);
    const QString linea = log();
    EXPECT_TRUE(linea.contains(" Rutina: - Prueba Mensaje Ha ocurrido el Siguiente Error (13) Tipos no coinciden "
                               "Respondió : Reintentar\r\n"))
        << linea.toStdString();
}

// A box that offers Aceptar alone (an error no Retry gets past) answers the
// caller with its way out, but the log tells the button pressed.
TEST_F(ErrorCentral, ElRegistroDiceElBotonQueSePulso)
{
    const struct {
        int estilo;
        int respuesta;
    } casos[] = {{vb::vbAbortRetryIgnore | vb::vbCritical, vb::vbAbort}, {vb::vbRetryCancel | vb::vbCritical, vb::vbCancel}};
    for (const auto& c : casos) {
        QFile::remove(QDir(dir.path()).filePath("DVERR.LOG"));
        op->olvida();
        op->respondeMsgBox(vb::vbOK);
        ErrVB e(3902, "No hay una transacción abierta que confirmar.", "Src");
        // With SinReintento the box offers only OK (style & 7 is vbOKOnly). The caller gets Abort
        // for an Abort/Retry/Ignore style and Cancel for Retry/Cancel, and the log's answer field
        // is left empty.
        e.SinReintento = true;
        EXPECT_EQ(ManejoError(e, c.estilo, QString("Prueba")), c.respuesta) << c.estilo;
        ASSERT_EQ(op->llamadas().size(), 1) << c.estilo;
        EXPECT_EQ(op->llamadas().first().estilo & 7, vb::vbOKOnly) << c.estilo;
        const QString linea = log();
        EXPECT_TRUE(linea.endsWith(QString::fromUtf8("que confirmar. Respondió : \r\n"))) << linea.toStdString();
    }
}

TEST_F(ErrorCentral, SinRutinaYConClaveEnLaDescripcion)
{
    op->respondeMsgBox(vb::vbIgnore);
    // Without a routine the title drops " - routine". The password is removed from both the box
    // and the log, while the error number stays in parentheses. Ignore returns 5.
    EXPECT_EQ(ManejoError(ErrVB(-2147467259, "Fallo: PROVIDER=SQLOLEDB;Server=S;Pwd=secreto;", "Src")), 5);
    const auto& ll = op->llamadas().first();
    EXPECT_EQ(ll.titulo, QString("Src Aviso al operador!!! - 2 "));
    EXPECT_FALSE(ll.texto.contains("secreto"));
    EXPECT_TRUE(ll.texto.contains("(-2147467259)"));
    const QString linea = log();
    EXPECT_TRUE(linea.contains("Rutina:  Mensaje")) << linea.toStdString();
    EXPECT_FALSE(linea.contains("secreto"));
    EXPECT_TRUE(linea.contains("Respondió : Ignorar"));
}

} // namespace
