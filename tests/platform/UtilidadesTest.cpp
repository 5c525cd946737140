/*
 * Checks the Utilidades helpers against fixed cases: padding and unquoting of codes, lenient
 * conversion of text and variants to Moneda amounts, doubles and integers under the comma decimal,
 * text and list helpers, and the reversible Codifica/Decodifica pair. Message boxes and the
 * calendar are driven through OperadorGuionado::Instalado. It queues scripted answers that each
 * dialog call consumes in order. It also records every call, so the tests can check the texts and
 * titles shown.
 */
#include "platform/Utilidades.h"

#include "platform/OperadorGuionado.h"
#include "platform/VB.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <limits>

TEST(UtilidadesTest, RellenaCodigoPoneLosBlancosDetras)
{
    struct Caso { const char* codigo; int ancho; const char* r; };
    // Codes shorter than the width get trailing blanks, and width 0 falls back to 4, so "IR"
    // becomes "IR  ". Codes already at or over the width come back unchanged, quoted ones
    // included, and "" becomes four blanks.
    const Caso casos[] = {
        {"IR", 4, "IR  "}, {"IR", 0, "IR  "}, {"OC", 0, "OC  "}, {"ART1", 25, "ART1                     "},
        {"'IR  '", 4, "'IR  '"}, {"ELDELGRID", 4, "ELDELGRID"}, {"   1", 4, "   1"}, {"", 4, "    "},
        {"P1", 15, "P1             "}, {"ABCDE", 4, "ABCDE"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Utilidades::RellenaCodigo(c.codigo, c.ancho), QString(c.r)) << c.codigo;
    // Without a width the default is 4, so "X" becomes four characters.
    EXPECT_EQ(Utilidades::RellenaCodigo("X").size(), 4);
}

TEST(UtilidadesTest, SinComillasDevuelveElCodigo)
{
    // Quotes, the blanks padding the code inside them and blanks around the quotes are removed;
    // unquoted text is returned as it is.
    EXPECT_EQ(Utilidades::SinComillas("'OC  '"), "OC");
    EXPECT_EQ(Utilidades::SinComillas(" 'RM  ' "), "RM");
    EXPECT_EQ(Utilidades::SinComillas("ELDELGRID"), "ELDELGRID");
    EXPECT_EQ(Utilidades::SinComillas("''"), "");
    // RellenaCodigo("OC", 4) gives "OC  ". Quoting makes the six characters "'OC  '", which the
    // outer padding to 4 leaves alone, and SinComillas strips quotes and blanks back to "OC".
    EXPECT_EQ(Utilidades::SinComillas(Utilidades::RellenaCodigo("'" + Utilidades::RellenaCodigo("OC", 4) + "'", 4)),
              "OC");
}

TEST(UtilidadesTest, ConversionesQueNoFallan)
{
    // crudo is the amount scaled by 10000, so "12,5" gives 125000. Texts read a comma decimal and
    // dot thousands ("1.234" → 1234), yet "12.5", "0.500" and "01.500" read the dot as decimal.
    // Ties at the fourth decimal go to even, so "0,00015" and "0,00025" both give 2. Unreadable
    // text, null, "1e30", "1,2,3" and the 15-digit whole number give 0. true gives -10000.
    struct Caso { QVariant v; long long crudo; };
    const Caso casos[] = {
        {QString("12,5"), 125000}, {QString("1.234,5"), 12345000}, {QString("1.234"), 12340000},
        {QString("012.50"), 125000}, {QString("12.5"), 125000}, {QString(" 7 "), 70000},
        {QString(""), 0}, {QString("abc"), 0}, {QString("12abc"), 0}, {QVariant(), 0},
        {QString("0,00015"), 2}, {QString("0,00025"), 2}, {2.5, 25000}, {true, -10000}, {QString("-3"), -30000},
        {QString("1e30"), 0}, {QString("000012"), 120000}, {QString("0.500"), 5000}, {QString("01.500"), 15000},
        {QString("001.50"), 15000}, {QString("12,50"), 125000}, {QString("12,0001"), 120001},
        {QString("12,00005"), 120000}, {QString("12,00015"), 120002}, {QString("99999999999999"), 999999999999990000},
        {QString("99999999999999,9999"), 999999999999999999}, {QString("999999999999999"), 0}, {QString("12,"), 120000},
        {QString(",5"), 5000}, {QString("1,2,3"), 0}, {QString("7 "), 70000}, {QString("0"), 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Utilidades::ACurrency(c.v).crudo(), c.crudo) << c.v.toString().toStdString();
    // The same read that tells a number too large for an amount from 0.
    for (const auto& c : casos)
        if (c.v.typeId() == QMetaType::QString && c.crudo != 0)
            EXPECT_EQ(Utilidades::MonedaDeTexto(c.v.toString()), Moneda::desdeCrudo(c.crudo)) << c.v.toString().toStdString();
    // "0" yields a value, unlike the texts below that ACurrency also turns into 0.
    EXPECT_EQ(Utilidades::MonedaDeTexto(QString("0")), Moneda(0));
    // Too large, exponent, non-numeric, empty and multi-comma texts give no value at all rather
    // than zero.
    for (const char* t : {"1e30", "999999999999999", "9E+99", "abc", "12abc", "", "1,2,3"})
        EXPECT_FALSE(Utilidades::MonedaDeTexto(QString::fromLatin1(t)).has_value()) << t;
    // ADouble reads the comma decimal but also accepts "3.5"; unreadable text gives 0.
    EXPECT_DOUBLE_EQ(Utilidades::ADouble(QString("12,75")), 12.75);
    EXPECT_DOUBLE_EQ(Utilidades::ADouble(QString("abc")), 0.0);
    EXPECT_DOUBLE_EQ(Utilidades::ADouble(QString("3.5")), 3.5);
    // ALong rounds ties to even: 2,5 → 2, 3,5 → 4; leading zeros are ignored.
    EXPECT_EQ(Utilidades::ALong(QString("2,5")), 2);
    EXPECT_EQ(Utilidades::ALong(QString("3,5")), 4);
    EXPECT_EQ(Utilidades::ALong(QString("00000123")), 123);
    EXPECT_EQ(Utilidades::ALong(QString("x")), 0);
    EXPECT_TRUE(Utilidades::EsNumerico(QString("12,5")));
    EXPECT_TRUE(Utilidades::EsNumerico(QString("0001")));
    EXPECT_FALSE(Utilidades::EsNumerico(QString("")));
    EXPECT_FALSE(Utilidades::EsNumerico(QString("12a")));
    EXPECT_FALSE(Utilidades::EsNumerico(QVariant()));
    // desdeInvariante reads a dot decimal. The variant then holds a Moneda, which EsNumerico and
    // ACurrency treat as an amount and NzTexto writes with a comma.
    const QVariant m = QVariant::fromValue(*Moneda::desdeInvariante("-1.25"));
    EXPECT_TRUE(Utilidades::EsNumerico(m));
    EXPECT_EQ(Utilidades::ACurrency(m).crudo(), -12500);
    EXPECT_EQ(Utilidades::NzTexto(m), "-1,25");
}

TEST(UtilidadesTest, NzTextoSeLeeDeVueltaConACurrency)
{
    EXPECT_EQ(Utilidades::NzTexto(QVariant()), "");
    // Texts come back untouched, blanks kept; booleans are written as the Spanish word.
    EXPECT_EQ(Utilidades::NzTexto(QString("  abc ")), "  abc ");
    EXPECT_EQ(Utilidades::NzTexto(12.5), "12,5");
    EXPECT_EQ(Utilidades::NzTexto(7), "7");
    EXPECT_EQ(Utilidades::NzTexto(false), "Falso");
    // NzTexto's text must read back through ACurrency to the same four-decimal amount desdeDouble
    // gives, and through ADouble to the exact double.
    for (double d : {0.1, 12.5, -3.25, 1234567.8901, 0.0001}) {
        const QString t = Utilidades::NzTexto(d);
        EXPECT_EQ(Utilidades::ACurrency(t), Moneda::desdeDouble(d)) << t.toStdString();
        EXPECT_DOUBLE_EQ(Utilidades::ADouble(t), d);
    }
    EXPECT_EQ(Utilidades::ATexto(3.5), "3,5");
}

// Texts and whole numbers read as CStr writes them.
TEST(UtilidadesTest, NzTextoDeTextosYEnterosComoCStr)
{
    const QVariant valores[] = {
        QVariant(QString()), QVariant(QStringLiteral("")), QVariant(QStringLiteral("  abc ")),
        QVariant(QStringLiteral("Ñandú")), QVariant(0), QVariant(-7), QVariant(1),
        QVariant(std::numeric_limits<int>::max()), QVariant(std::numeric_limits<int>::min()),
        QVariant(qlonglong(5000000000LL)),
    };
    // Null variants give an empty text instead of the error CStr raises on null. Every other value
    // must match CStr exactly, int limits and a 64-bit integer included.
    for (const QVariant& v : valores)
        EXPECT_EQ(Utilidades::NzTexto(v), v.isNull() ? QString() : vb::CStr(v)) << qPrintable(v.toString());
}

TEST(UtilidadesTest, TextosYListas)
{
    // QuitaCaracteres drops every occurrence of each listed character, taking one or more lists.
    EXPECT_EQ(Utilidades::QuitaCaracteres("O'Brien's", "'"), "OBriens");
    EXPECT_EQ(Utilidades::QuitaCaracteres("L" + vb::Chr(255) + "S|", vb::Chr(255), "|"), "LS");
    EXPECT_EQ(Utilidades::QuitaCaracteres("a=b=c", "="), "abc");
    // Reemplaza matches case-sensitively and leaves the text alone when the searched text is
    // empty; ReemplazaTexto matches ignoring case.
    EXPECT_EQ(Utilidades::Reemplaza("a*b*", "*", "%"), "a%b%");
    EXPECT_EQ(Utilidades::Reemplaza("abc", "", "x"), "abc");
    EXPECT_EQ(Utilidades::Reemplaza("Abc abc", "abc", "x"), "Abc x");
    EXPECT_EQ(Utilidades::ReemplazaTexto("select * from v_ma_articulos", "V_MA_ARTICULOS", "VT_MA_ARTICULOS"),
              "select * from VT_MA_ARTICULOS");
    // Words are runs of non-blanks, so repeated and surrounding blanks don't count.
    EXPECT_EQ(Utilidades::CuentaPalabras(""), 0);
    EXPECT_EQ(Utilidades::CuentaPalabras("LEN"), 1);
    EXPECT_EQ(Utilidades::CuentaPalabras("  select  top 1 "), 3);
    // A slash is added only when missing. A trailing backslash becomes a slash while inner ones
    // stay, and empty stays empty.
    EXPECT_EQ(Utilidades::CarpetaConBarra("/opt/v"), "/opt/v/");
    EXPECT_EQ(Utilidades::CarpetaConBarra("/opt/v/"), "/opt/v/");
    EXPECT_EQ(Utilidades::CarpetaConBarra("C:\\v\\"), "C:\\v/");
    EXPECT_EQ(Utilidades::CarpetaConBarra(""), "");
    // The list may be a QStringList or comma-separated text. The value is trimmed and compared
    // ignoring case, and a null value isn't found.
    EXPECT_TRUE(Utilidades::EstaEnLista("FC", QStringList{"FC", "TK", "NC"}));
    EXPECT_TRUE(Utilidades::EstaEnLista(" nc ", QString("FC,TK,NC")));
    EXPECT_FALSE(Utilidades::EstaEnLista("IR", QStringList{"FC", "TK"}));
    EXPECT_FALSE(Utilidades::EstaEnLista(QVariant(), QStringList{"FC"}));
    EXPECT_TRUE(Utilidades::EstaEnLista(QString("NCP"), {"FC", "TK", "FKFC", "FP", "NC", "NCP", "ND"}));
}

TEST(UtilidadesTest, CodificaEsReversibleYNoDejaElTextoALaVista)
{
    // Each key's encoding must differ from it, not contain it and hold no comma, quote or blank.
    // It must also decode back exactly, accented and euro characters included.
    for (const QString& clave : {QString("secreto"), QString("a,b\"c d"), QString("ñandú€"), QString("x")}) {
        const QString cod = Utilidades::Codifica(clave);
        EXPECT_NE(cod, clave);
        EXPECT_FALSE(cod.contains(clave));
        EXPECT_FALSE(cod.contains(QChar(',')));
        EXPECT_FALSE(cod.contains(QChar('"')));
        EXPECT_FALSE(cod.contains(QChar(' ')));
        EXPECT_EQ(Utilidades::Decodifica(cod), clave);
    }
    EXPECT_EQ(Utilidades::Codifica(""), "");
    EXPECT_EQ(Utilidades::Decodifica(""), "");
    // Text that isn't an encoding comes back unchanged.
    EXPECT_EQ(Utilidades::Decodifica("textoPlano"), "textoPlano");
    // The 2-character slices at positions 1 and 3 of the encoded "aaaa" must differ, so repeated
    // characters don't repeat there.
    EXPECT_NE(Utilidades::Codifica("aaaa").mid(1, 2), Utilidades::Codifica("aaaa").mid(3, 2));
}

TEST(UtilidadesTest, MuestraErrorComoLaCajaDeErrores)
{
    // Answers queued with respondeMsgBox are consumed one per message box, in order.
    OperadorGuionado::Instalado op;
    op->respondeMsgBox(vb::vbRetry);
    op->respondeMsgBox(vb::vbIgnore);
    op->respondeMsgBox(vb::vbAbort);

    ErrVB e(3021, "  Sin registro ", "ADODB.Recordset");
    // Each error with a nonzero number shows one box and returns the next queued answer.
    EXPECT_EQ(Utilidades::MuestraError(e, QVariant(), "Form_Load"), vb::vbRetry);
    EXPECT_EQ(Utilidades::MuestraError(e), vb::vbIgnore);
    ErrVB vacia(-2147467259, "", "Prov");
    vacia.Description.clear();
    // An empty but given procedure name still adds the " - " separator, unlike the omitted one
    // above, as the third title shows.
    EXPECT_EQ(Utilidades::MuestraError(vacia, QVariant(), QString("")), vb::vbAbort);
    // Number 0 returns 0 without a box, so only three calls are recorded.
    EXPECT_EQ(Utilidades::MuestraError(ErrVB(0, "nada")), 0);

    const auto llamadas = op->llamadasDe(OperadorGuionado::Tipo::MsgBox);
    ASSERT_EQ(llamadas.size(), 3);
    // The description is trimmed. The title is the source, then " - " and the procedure when one
    // is given, then the fixed notice.
    EXPECT_EQ(llamadas[0].texto, "Ha ocurrido el Siguiente Error (3021) Sin registro");
    EXPECT_EQ(llamadas[0].titulo, "ADODB.Recordset - Form_Load Aviso al operador!!! - 5 ");
    EXPECT_EQ(llamadas[0].estilo, vb::vbAbortRetryIgnore | vb::vbCritical);
    EXPECT_EQ(llamadas[1].titulo, "ADODB.Recordset Aviso al operador!!! - 5 ");
    EXPECT_EQ(llamadas[2].texto, "Ha ocurrido el Siguiente Error (-2147467259) ");
    EXPECT_EQ(llamadas[2].titulo, "Prov -  Aviso al operador!!! - 5 ");
    // All three queued answers were consumed.
    EXPECT_EQ(op->pendientes(), 0);
}

TEST(UtilidadesTest, CalendarioEscribeLaFechaElegida)
{
    OperadorGuionado::Instalado op;
    // The first call receives a date, writes it into the text as dd/MM/yyyy and returns true. The
    // second is cancelled and returns false, leaving the text untouched.
    op->respondeCalendario(QDate(2024, 4, 1));
    op->cancelaCalendario();
    QString fecha = "15/03/2024";
    EXPECT_TRUE(Utilidades::Calendario(fecha));
    EXPECT_EQ(fecha, "01/04/2024");
    EXPECT_FALSE(Utilidades::Calendario(fecha));
    EXPECT_EQ(fecha, "01/04/2024");
}

TEST(UtilidadesTest, AplicaEstilo)
{
    QWidget w;
    // A 0 style leaves a non-empty style sheet and a text is set as given. A null widget and an
    // empty close argument must not crash.
    Utilidades::AplicaEstilo(&w, 0);
    EXPECT_FALSE(w.styleSheet().isEmpty());
    Utilidades::AplicaEstilo(&w, QString("QWidget { color: red; }"));
    EXPECT_EQ(w.styleSheet(), "QWidget { color: red; }");
    Utilidades::AplicaEstilo(nullptr, false);
    Utilidades::CierraFormulario(&w, "");
}
