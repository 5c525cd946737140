/*
 * Conversions that never raise: each catches ErrVB and answers 0, an empty text or nullopt
 * instead. Numbers in texts are read by numeroDeTexto, which tries the regional reading first and
 * then a plain dot-decimal form; MonedaDeTexto puts a fast digit scanner (MonedaDeCifras) in front
 * of it. Error boxes go from MuestraError, which builds the message and title, to CajaDeError,
 * which picks the buttons and calls the operator's MsgBox. Codifica and Decodifica share one
 * position-dependent byte mask, and OcultaClaves is a hand-written scanner over connection texts.
 */
#include "platform/Utilidades.h"

#include "platform/AccionConfirmada.h"
#include "platform/ConfiguracionRegional.h"
#include "platform/Operador.h"
#include "platform/VB.h"

#include <QRegularExpression>
#include <QStringConverter>
#include <QWidget>

#include <charconv>
#include <cmath>

namespace {

// The number a text stands for, in the invariant form; nullopt when it is none.
std::optional<QString> numeroDeTexto(const QString& original)
{
    const QString t = original.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (auto r = vb::NumeroRegionalAInvariante(t))
        return r;
    // When the regional decimal sign is "." the regional reading has already judged dotted texts,
    // and a text holding the regional sign was refused by that reading, so the dot fallback
    // applies to neither.
    const QChar decimal = ConfiguracionRegional::actual().SeparadorDecimal();
    if (decimal == QChar('.') || t.contains(decimal))
        return std::nullopt;
    // Optional sign, digits with an optional point and decimals (or a point followed by digits),
    // then an optional exponent: with "," as regional sign, "012.50" matches and comes back as
    // written, already in invariant form.
    static const QRegularExpression rePunto(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (rePunto.match(t).hasMatch())
        return t;
    return std::nullopt;
}

// Only integer and floating types count; Bool and texts are false here, so callers handle them
// before or after this test.
bool esNumeroNativo(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
    case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

const unsigned char kClave[] = {0x5A, 0xC3, 0x17, 0x8E, 0x2B, 0xF4, 0x61, 0x9D, 0x3C, 0xA7, 0x05, 0xE9};

// The mask of byte i mixes the table entry at i modulo the table size with a value computed from
// i, so equal bytes at different positions get different masks; XOR with the same mask twice
// restores the byte.
unsigned char mascara(qsizetype i)
{
    return static_cast<unsigned char>(kClave[i % sizeof(kClave)] ^ ((i * 37 + 11) & 0xFF));
}

// The style sheet AplicaEstilo falls back to when it is given no usable text.
const char* kEstiloSuite =
    "QLineEdit:read-only { background: #efefef; }"
    "QGroupBox { font-weight: bold; }"
    "QHeaderView::section { padding: 2px; }";

} // namespace

namespace {

// Plain digits with the regional decimal sign and at most four decimals, as
// grids hold quantities and amounts: the amount the general reading gives,
// without taking the text apart. False for any other text.
bool MonedaDeCifras(const QString& t, Moneda& m)
{
    const qsizetype n = t.size();
    const QChar* p = t.constData();
    qsizetype i = 0;
    long long entero = 0;
    while (i < n && p[i].unicode() >= u'0' && p[i].unicode() <= u'9') {
        entero = entero * 10 + (p[i].unicode() - u'0');
        ++i;
    }
    // At least one digit is needed (a leading sign or point fails here), and at most 14 digits
    // keep the whole part bounded before it is multiplied by the scale.
    if (i == 0 || i > 14)
        return false;
    long long fraccion = 0;
    if (i < n) {
        if (p[i] != ConfiguracionRegional::actual().SeparadorDecimal())
            return false;
        qsizetype j = i + 1;
        long long escala = Moneda::Escala;
        // Each decimal divides the weight by ten and stops after four: "12,5" gives fraccion = 5 ×
        // Escala/10, so the raw amount is 12 × Escala + Escala/10.
        while (j < n && p[j].unicode() >= u'0' && p[j].unicode() <= u'9' && j - i <= 4) {
            escala /= 10;
            fraccion += (p[j].unicode() - u'0') * escala;
            ++j;
        }
        // A separator with no digits ("12,") or anything left over (a fifth decimal, a letter)
        // refuses, and MonedaDeTexto then tries the general reading.
        if (j == i + 1 || j != n)
            return false;
    }
    m = Moneda::desdeCrudo(entero * Moneda::Escala + fraccion);
    return true;
}

} // namespace

Moneda Utilidades::ACurrency(const QVariant& texto)
{
    try {
        if (texto.isNull())
            return Moneda();
        // A text is read in place through MonedaDeTexto instead of being converted by NzTexto
        // first; Bool is tested next because VB's True is -1.
        if (texto.typeId() == QMetaType::QString)
            return MonedaDeTexto(*static_cast<const QString*>(texto.constData())).value_or(Moneda());
        if (texto.typeId() == QMetaType::Bool)
            return Moneda(texto.toBool() ? -1 : 0);
        if (esNumeroNativo(texto))
            return vb::CCur(texto);
        // Remaining types, such as dates, are written as text and then read as a number; a text
        // that is not one gives 0.
        const auto n = numeroDeTexto(NzTexto(texto));
        if (!n)
            return Moneda();
        const auto m = Moneda::desdeInvariante(*n);
        return m ? *m : Moneda();
    } catch (const ErrVB&) {
        return Moneda();
    }
}

std::optional<Moneda> Utilidades::MonedaDeTexto(const QString& texto)
{
    Moneda m;
    if (MonedaDeCifras(texto, m))
        return m;
    const auto n = numeroDeTexto(texto);
    if (!n)
        return std::nullopt;
    try {
        // A failure raised while building the amount becomes nullopt, where ACurrency gives 0.
        return Moneda::desdeInvariante(*n);
    } catch (const ErrVB&) {
        return std::nullopt;
    }
}

double Utilidades::ADouble(const QVariant& texto)
{
    try {
        if (texto.isNull())
            return 0.0;
        if (texto.typeId() == QMetaType::Bool)
            return texto.toBool() ? -1.0 : 0.0;
        if (esNumeroNativo(texto))
            return texto.toDouble();
        const auto n = numeroDeTexto(NzTexto(texto));
        if (!n)
            return 0.0;
        bool ok = false;
        const double d = n->toDouble(&ok);
        // A text that reads as an infinite or invalid double gives 0, like any text that is not a
        // number.
        return ok && std::isfinite(d) ? d : 0.0;
    } catch (const ErrVB&) {
        return 0.0;
    }
}

double Utilidades::ADoubleComoTexto(const QVariant& valor)
{
    // A number of at most 15 significant digits, written without an exponent,
    // reads back as itself: its text is those digits (15 is what the text keeps).
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const long long n = valor.toLongLong();
        // Whole numbers below 10^15 in magnitude have at most 15 digits, so their text reads back
        // as the same value.
        if (n > -1000000000000000LL && n < 1000000000000000LL)
            return double(n);
        break;
    }
    case QMetaType::Double: {
        const double d = valor.toDouble();
        if (d == 0.0)
            return 0.0;
        const double a = std::fabs(d);
        if (a >= 1e-4 && a < 1e15) {
            char cifras[64];
            // Fixed format without a precision writes the shortest digits that read back exactly:
            // 1234.5 gives "1234.5", 5 significant digits, returned as is; 0.1 + 0.2 needs 17 and
            // goes the text road.
            const auto r = std::to_chars(cifras, cifras + sizeof cifras, d, std::chars_format::fixed);
            if (r.ec == std::errc()) {
                int significativas = 0;
                bool empezo = false;
                for (const char* p = cifras; p < r.ptr; ++p) {
                    if (*p < '0' || *p > '9')
                        continue;
                    empezo = empezo || *p != '0';
                    if (empezo)
                        ++significativas;
                }
                // Trailing zeros of a whole number count: they are digits of its text too.
                if (significativas <= 15)
                    return d;
            }
        }
        break;
    }
    default:
        break;
    }
    // Everything else (including values outside the ranges above, UInt and Float) goes through the
    // text, so the result is what the written number reads back as.
    return ADouble(NzTexto(valor));
}

long long Utilidades::ALong(const QVariant& texto)
{
    // Any input is first read as an amount, so a text, flag or number that ACurrency turns into 0
    // also gives 0 here.
    return ACurrency(texto).aEntero();
}

bool Utilidades::EsNumerico(const QVariant& valor)
{
    if (valor.isNull())
        return false;
    if (esNumeroNativo(valor) || valor.typeId() == QMetaType::Bool)
        return true;
    // Dates are refused before their text is read as a number.
    if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime)
        return false;
    return numeroDeTexto(NzTexto(valor)).has_value();
}

QString Utilidades::NzTexto(const QVariant& valor)
{
    if (valor.isNull())
        return QString();
    // What CStr gives for a text and for a whole number, without its general road
    // (a load reads thousands of fields).
    if (valor.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(valor.constData());
    // Texts and ints bypass CStr; every other type goes through it, and an ErrVB it raises gives
    // an empty text.
    if (valor.typeId() == QMetaType::Int)
        return QString::number(*static_cast<const int*>(valor.constData()));
    try {
        return vb::CStr(valor);
    } catch (const ErrVB&) {
        return QString();
    }
}

QString Utilidades::ATexto(const QVariant& valor)
{
    return NzTexto(valor);
}

QString Utilidades::RellenaCodigo(const QString& codigo, int ancho)
{
    // A width of 0 or less means 4: "OC" becomes "OC  ". Longer codes are never cut.
    const int n = ancho > 0 ? ancho : 4;
    if (codigo.size() >= n)
        return codigo;
    return codigo.leftJustified(n, QChar(' '));
}

QString Utilidades::SinComillas(const QString& texto)
{
    // At most one quote is removed from each end, with blanks trimmed before and after: " 'OC  ' "
    // gives "OC".
    QString t = texto.trimmed();
    if (t.startsWith(QChar('\'')))
        t.remove(0, 1);
    if (t.endsWith(QChar('\'')))
        t.chop(1);
    return t.trimmed();
}

bool Utilidades::EstaEnLista(const QVariant& valor, const QStringList& lista)
{
    // An empty value matches an empty item, so "FC,,TK" accepts Null; the comma form leaves blanks
    // around items, and the trim here removes them.
    const QString v = NzTexto(valor).trimmed();
    for (const QString& item : lista)
        if (item.trimmed().compare(v, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool Utilidades::EstaEnLista(const QVariant& valor, const QString& lista)
{
    return EstaEnLista(valor, lista.split(QChar(',')));
}

int Utilidades::MuestraError(const ErrVB& err, const QVariant& botones, const QVariant& rutina)
{
    if (err.Number == 0)
        return 0;
    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(err.Number)
                            + QStringLiteral(") ") + err.Description.trimmed();
    const QString parteRutina = rutina.isNull() ? QString() : QStringLiteral(" - ") + rutina.toString();
    const QString titulo = err.Source + parteRutina + QStringLiteral(" Aviso al operador!!! - 5 ");
    // Without buttons given, the style is Abort/Retry/Ignore with the stop icon.
    const int estilo = botones.isNull() ? (vb::vbAbortRetryIgnore | vb::vbCritical) : botones.toInt();
    return CajaDeError(err, mensaje, estilo, titulo);
}

int Utilidades::CajaDeError(const ErrVB& err, const QString& mensaje, int estilo, const QString& titulo, int* pulsado)
{
    // The low three bits of the style select the button set; the remaining bits (icon, default
    // button) stay untouched.
    const int botones = estilo & 7;
    // A failed read of an action was told where it failed: never a second box for it.
    if (err.Dicha) {
        if (pulsado)
            *pulsado = 0;
        // No box is shown: Pulsado gets 0 and the answer is the box's way out, Cancel for
        // Retry/Cancel or OK/Cancel and Abort for any other set.
        return botones == vb::vbRetryCancel || botones == vb::vbOKCancel ? vb::vbCancel : vb::vbAbort;
    }
    // After a COMMIT the box says what is stored and what the failure leaves undone.
    const AccionConfirmada* confirmada = AccionConfirmada::actual();
    const QString texto = confirmada ? mensaje + confirmada->TextoError() : mensaje;
    // The box is shown as asked unless the error cannot be retried and the button set offers
    // Retry.
    if (!err.SinReintento || (botones != vb::vbAbortRetryIgnore && botones != vb::vbRetryCancel)) {
        const int respuesta = Operador::actual().MsgBox(texto, estilo, titulo);
        if (pulsado)
            *pulsado = respuesta;
        return respuesta;
    }
    // The button-set bits and the second and third default-button flags are cleared so only
    // Aceptar shows; Pulsado records what was pressed, but the caller gets Abort or Cancel.
    const int sinBotones = estilo & ~(7 | vb::vbDefaultButton2 | vb::vbDefaultButton3);
    const int respuesta = Operador::actual().MsgBox(texto, sinBotones | vb::vbOKOnly, titulo);
    if (pulsado)
        *pulsado = respuesta;
    return botones == vb::vbRetryCancel ? vb::vbCancel : vb::vbAbort;
}

int Utilidades::MuestraError(const std::exception& err, const QVariant& botones, const QVariant& rutina)
{
    return MuestraError(ErrVB::desde(err), botones, rutina);
}

QString Utilidades::QuitaCaracteres(const QString& texto, const QString& c1, const QString& c2, const QString& c3)
{
    QString r = texto;
    // Empty texts are skipped, so the default arguments remove nothing.
    for (const QString* c : {&c1, &c2, &c3})
        if (!c->isEmpty())
            r.remove(*c);
    return r;
}

QString Utilidades::Reemplaza(const QString& texto, const QString& buscado, const QString& reemplazo)
{
    // An empty search text leaves the text as it is.
    if (buscado.isEmpty())
        return texto;
    QString r = texto;
    return r.replace(buscado, reemplazo, Qt::CaseSensitive);
}

QString Utilidades::ReemplazaTexto(const QString& texto, const QString& buscado, const QString& reemplazo)
{
    if (buscado.isEmpty())
        return texto;
    QString r = texto;
    return r.replace(buscado, reemplazo, Qt::CaseInsensitive);
}

int Utilidades::CuentaPalabras(const QString& texto)
{
    // Only the space separates words; runs of spaces count once, and a tab does not split: "a\tb"
    // is one word.
    return static_cast<int>(texto.split(QChar(' '), Qt::SkipEmptyParts).size());
}

QString Utilidades::CarpetaConBarra(const QString& carpeta)
{
    if (carpeta.isEmpty())
        return carpeta;
    if (carpeta.endsWith(QChar('/')))
        return carpeta;
    // Only a final backslash is changed: "C:\x\" becomes "C:\x/".
    if (carpeta.endsWith(QChar('\\')))
        return carpeta.chopped(1) + QChar('/');
    return carpeta + QChar('/');
}

QString Utilidades::SinBordes(const QString& texto)
{
    // Besides whitespace, characters of the Other_Control category are stripped, which covers
    // control bytes that isSpace does not report.
    auto sobra = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    qsizetype desde = 0;
    qsizetype hasta = texto.size();
    while (desde < hasta && sobra(texto.at(desde)))
        ++desde;
    while (hasta > desde && sobra(texto.at(hasta - 1)))
        --hasta;
    return texto.mid(desde, hasta - desde);
}

QString Utilidades::AyudaTalCual(const QString& texto)
{
    if (texto.isEmpty())
        return texto;
    // The text is escaped and wrapped in a paragraph with white-space:pre, so Qt takes the tip as
    // markup and still shows "<b>" literally and keeps line breaks.
    return QStringLiteral("<p style='white-space:pre'>") + texto.toHtmlEscaped() + QStringLiteral("</p>");
}

QString Utilidades::Codifica(const QString& texto)
{
    if (texto.isEmpty())
        return texto;
    // The UTF-8 bytes are masked one by one and written as uppercase hex after "~", two digits per
    // byte; an empty text stays empty.
    QByteArray bytes = texto.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ mascara(i));
    return QStringLiteral("~") + QString::fromLatin1(bytes.toHex().toUpper());
}

QString Utilidades::Decodifica(const QString& texto)
{
    static const QRegularExpression reHex(QStringLiteral("^~([0-9A-Fa-f]{2})+$"));
    // Only "~" followed by whole pairs of hex digits is decoded; any other text, including an
    // empty one, comes back as it is.
    if (!reHex.match(texto).hasMatch())
        return texto;
    QByteArray bytes = QByteArray::fromHex(texto.mid(1).toLatin1());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) ^ mascara(i));
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString r = decoder(bytes);
    // Bytes that do not form valid UTF-8 after unmasking return the input unchanged instead of a
    // garbled text.
    if (decoder.hasError())
        return texto;
    return r;
}

void Utilidades::AplicaEstilo(QWidget* ventana, const QVariant& estilo)
{
    if (!ventana)
        return;
    // Only a non-blank text that is not numeric is applied as a style sheet; numbers, False, Null
    // and a text such as "0" get the suite's sheet.
    if (estilo.typeId() == QMetaType::QString && !estilo.toString().trimmed().isEmpty()
        && !vb::IsNumeric(estilo)) {
        ventana->setStyleSheet(estilo.toString());
        return;
    }
    ventana->setStyleSheet(QString::fromLatin1(kEstiloSuite));
}

void Utilidades::CierraFormulario(QWidget* ventana, const QString& texto)
{
    // The suite kept per-window bookkeeping here; this program keeps none,
    // and the window's own unload releases what it holds.
    Q_UNUSED(ventana);
    Q_UNUSED(texto);
}

bool Utilidades::Calendario(QString& fecha)
{
    QDate d = QDate::currentDate();
    if (const auto f = vb::LeeFecha(fecha))
        d = f->date();
    // When the operator cancels, the function returns false and Fecha keeps its old value.
    if (!Operador::actual().Calendario(d))
        return false;
    fecha = vb::Format(QVariant(d), ConfiguracionRegional::actual().MascaraFechaCorta());
    return true;
}

QString Utilidades::OcultaClaves(const QString& Texto)
{
    // The word boundary keeps names such as "MyPwd=" from matching.
    static const QRegularExpression clave(QStringLiteral("\\b(?:pwd|password)\\s*=\\s*"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString& s = Texto;
    const int n = s.size();
    QString r;
    int i = 0;
    QRegularExpressionMatch m;
    while ((m = clave.match(s, i)).hasMatch()) {
        int j = m.capturedEnd();
        r += s.mid(i, j - i) + QStringLiteral("***");
        // A braced or quoted value is skipped to its closer, and a doubled closer is stepped over
        // as part of the value.
        if (j < n && (s[j] == u'{' || s[j] == u'"' || s[j] == u'\'')) {
            const QChar cierre = s[j] == u'{' ? QChar(u'}') : s[j];
            for (++j; j < n; ++j) {
                if (s[j] != cierre)
                    continue;
                if (j + 1 < n && s[j + 1] == cierre)
                    ++j;
                else
                    break;
            }
        }
        // What stands after a closing brace or quote belongs to the value too.
        while (j < n && s[j] != u';')
            ++j;
        // Segments without "=" that follow: the rest of a password with ";" in it.
        while (j < n) {
            const int siguiente = s.indexOf(u';', j + 1);
            const int fin = siguiente < 0 ? n : siguiente;
            const QStringView segmento = QStringView(s).mid(j + 1, fin - j - 1);
            // Each following ";" segment is swallowed while it has no "=" and no line end:
            // "Pwd=ab;cd;Uid=u" gives "Pwd=***;Uid=u". An empty segment after a final ";" stops
            // the scan.
            if ((siguiente < 0 && segmento.isEmpty()) || segmento.contains(u'=') || segmento.contains(u'\r')
                || segmento.contains(u'\n'))
                break;
            j = fin;
        }
        i = j;
    }
    return r + s.mid(i);
}
