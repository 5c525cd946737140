#include "collector/FormatoColector.h"

#include "platform/ArchivoIni.h"
#include "platform/ErrVB.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"

namespace {

// A field of exactly `ancho` characters: cut, blanks on the right. Control
// characters would break the line structure, so they travel as blanks.
QString Campo(const QString& texto, int ancho)
{
    QString t = texto.left(ancho);
    for (QChar& ch : t)
        if (ch.unicode() < 32 || ch.unicode() == 127)
            ch = QLatin1Char(' ');
    return t.leftJustified(ancho, QLatin1Char(' '));
}

// |valor| written with `enteros` integer digits at least and `decimales`
// decimals, "." as decimal point, halves away from zero (as Format rounds).
QString Cifras(const Moneda& valor, int enteros, int decimales)
{
    long long crudo = valor.crudo();
    const bool negativo = crudo < 0;
    if (negativo)
        crudo = -crudo;
    long long unidad = 1;
    for (int i = decimales; i < 4; ++i)
        unidad *= 10;
    const long long q = (crudo + unidad / 2) / unidad;
    long long potencia = 1;
    for (int i = 0; i < decimales; ++i)
        potencia *= 10;
    QString s = QString::number(q / potencia).rightJustified(enteros, QLatin1Char('0'));
    if (decimales > 0)
        s += QLatin1Char('.') + QString::number(q % potencia).rightJustified(decimales, QLatin1Char('0'));
    return s;
}

// The value as the mask wrote it, read back.
Moneda Leido(const QString& s)
{
    const auto m = Moneda::desdeInvariante(s);
    return m ? *m : Moneda();
}

} // namespace

bool FormatoColector::ReglaC(const QString& LetraCaja)
{
    return LetraCaja.right(1).compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
}

QString FormatoColector::NumeroColector(const QString& SucNroLetra, const QString& LetraCaja)
{
    return ReglaC(LetraCaja) ? vb::Mid(SucNroLetra, 6, 6) : vb::Mid(SucNroLetra, 7, 6);
}

QString FormatoColector::LineaCabecera(const QString& SucNroLetra, const QString& LetraCaja)
{
    return Campo(NumeroColector(SucNroLetra, LetraCaja), 6) + QStringLiteral("-00");
}

QString FormatoColector::CodigoBarra(const QString& CodigoBarraDun, const QString& CodigoBarra, const QString& Codigo)
{
    QString c = vb::Trim(CodigoBarraDun).left(14);
    if (c.isEmpty())
        c = vb::Trim(CodigoBarra).left(14);
    if (c.isEmpty())
        c = vb::Trim(Codigo).left(14);
    return Campo(c.rightJustified(14, QLatin1Char('0')), 14);
}

namespace {
QString SinCeros(const QString& b)
{
    const QString t = vb::Trim(b).toUpper();
    qsizetype i = 0;
    while (i < t.size() && t.at(i) == QLatin1Char('0'))
        ++i;
    return t.mid(i);
}
} // namespace

QStringList FormatoColector::ArticulosDeLaBarra(const QList<Barras>& Articulos, const QString& Barra)
{
    return IndiceBarras(Articulos).Nombrados(Barra);
}

FormatoColector::IndiceBarras::IndiceBarras(const QList<Barras>& articulos) : mArticulos(articulos.size())
{
    for (const Barras& a : articulos) {
        const QString escrita = SinCeros(CodigoBarra(a.dun, a.unidad, a.codigo));
        mEscrita[escrita] << a.codigo;
        for (const QString& otra : {SinCeros(a.dun), SinCeros(a.unidad)})
            if (!otra.isEmpty() && otra != escrita && !mOtra.value(otra).contains(a.codigo))
                mOtra[otra] << a.codigo;
    }
}

QStringList FormatoColector::IndiceBarras::Nombrados(const QString& barra) const
{
    const QString leida = SinCeros(barra);
    if (leida.isEmpty())
        return {};
    const auto escrita = mEscrita.constFind(leida);
    return escrita != mEscrita.constEnd() ? *escrita : mOtra.value(leida);
}

QString FormatoColector::MarcaDeposito(const QString& Deposito)
{
    return vb::Trim(Deposito).compare(QLatin1String("cd60"), Qt::CaseInsensitive) == 0 ? QStringLiteral("2")
                                                                                         : QStringLiteral("1");
}

QString FormatoColector::CantidadPedida(const QString& Pedido, bool* acortado)
{
    const Moneda v = Utilidades::ACurrency(Pedido);
    const bool conDecimales = Pedido.contains(QLatin1Char('.')) || Pedido.contains(QLatin1Char(','));
    const bool negativo = v < Moneda(0);
    // The collector only shows this field: each mask is tried in turn until
    // the value fits its 6 positions (the sign takes one of them).
    struct Mascara {
        int enteros;
        int decimales;
    };
    const Mascara conComa[] = {{3, 2}, {4, 1}, {6, 0}};
    const Mascara entera[] = {{6, 0}};
    const int ancho = negativo ? 5 : 6;
    QString escrito;
    const Mascara* desde = conDecimales ? conComa : entera;
    const int cuantas = conDecimales ? 3 : 1;
    for (int i = 0; i < cuantas && escrito.isEmpty(); ++i) {
        const int enteros = negativo ? desde[i].enteros - 1 : desde[i].enteros;
        const QString s = Cifras(v, enteros, desde[i].decimales);
        if (s.size() == ancho)
            escrito = s;
    }
    if (escrito.isEmpty())
        escrito = QString(ancho, QLatin1Char('9'));
    if (negativo)
        escrito.prepend(QLatin1Char('-'));
    if (acortado) {
        const QString normal = (negativo ? QStringLiteral("-") : QString()) + Cifras(v, 1, conDecimales ? 2 : 0);
        *acortado = Leido(escrito) != Leido(normal);
    }
    return escrito;
}

QString FormatoColector::CantidadUdVta(const QString& CantUdVta, bool* acortado)
{
    const Moneda v = Utilidades::ACurrency(CantUdVta);
    QString s = Cifras(v, 8, 0);
    bool corto = v < Moneda(0) || s.size() > 8;
    if (v < Moneda(0))
        s = QStringLiteral("00000000");
    else if (s.size() > 8)
        s = QStringLiteral("99999999");
    if (acortado)
        *acortado = corto;
    return s;
}

QString FormatoColector::LineaDetalle(const Fila& fila, bool* pedidoAcortado, bool* udsAcortadas)
{
    QString linea;
    linea.reserve(AnchoDetalle);
    linea += Campo(fila.numeroColector, 6);
    linea += QStringLiteral("-0");
    linea += Campo(fila.codigoBarra, 14);
    linea += Campo(fila.descripcion, 13);
    linea += MarcaDeposito(fila.deposito);
    linea += Campo(vb::Trim(fila.codigo), AnchoCodigo);
    linea += CantidadPedida(fila.pedido, pedidoAcortado);
    linea += CantidadUdVta(fila.cantUdVta, udsAcortadas);
    linea += QStringLiteral("000000");
    linea += QStringLiteral("00000000");
    return linea;
}

std::optional<Moneda> FormatoColector::LeeCuenta(const QString& campo)
{
    QString t = vb::Trim(campo);
    if (t.isEmpty())
        return Moneda(0);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    try {
        return Moneda::desdeInvariante(t);
    } catch (const ErrVB&) {
        // Too large for an amount ("1E+15"): the general reading would give 0.
        return std::nullopt;
    }
}

FormatoColector::Cuenta FormatoColector::EstadoCuenta(const QString& campo)
{
    const std::optional<Moneda> m = LeeCuenta(campo);
    if (!m)
        return Cuenta::NoNumero;
    return *m < Moneda(0) ? Cuenta::Negativa : Cuenta::Valida;
}

Moneda FormatoColector::Detalle::cantidad() const
{
    return LeeCuenta(contado).value_or(Moneda(0));
}

Moneda FormatoColector::Detalle::cantidadUds() const
{
    return LeeCuenta(contadoUds).value_or(Moneda(0));
}

FormatoColector::Detalle FormatoColector::CortaDetalle(const QString& linea)
{
    Detalle d;
    d.numeroColector = linea.mid(0, 6);
    d.separador = linea.mid(6, 2);
    d.codigoBarra = linea.mid(8, 14);
    d.descripcion = linea.mid(22, 13);
    d.marcaDeposito = linea.mid(35, 1);
    d.codigo = linea.mid(36, 6);
    d.pedido = linea.mid(42, 6);
    d.udsVta = linea.mid(48, 8);
    d.contado = linea.mid(56, 6);
    d.contadoUds = linea.mid(62, 8);
    return d;
}

QByteArray FormatoColector::Codifica(const QStringList& lineas)
{
    QByteArray bytes;
    for (const QString& l : lineas) {
        bytes += vb::AAnsi(l);
        bytes += "\r\n";
    }
    return bytes;
}

QStringList FormatoColector::Lineas(const QByteArray& contenido, int ancho)
{
    const QString texto = ArchivoIni::Texto(contenido);
    QStringList lineas;
    // What follows the last record is padding, not lines: the end-of-file mark
    // (one Ctrl-Z, or a 128-byte record filled with them), the NULs copy and
    // transfer tools fill a file up with, blank lines. Read as lines, they
    // would be rows the export never wrote.
    auto relleno = [](QChar ch) {
        return ch == QLatin1Char(' ') || ch == QLatin1Char('\t') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n')
               || ch == QChar(0x1A) || ch == QChar(0);
    };
    auto finDeLinea = [](QChar ch) { return ch == QLatin1Char('\r') || ch == QLatin1Char('\n'); };
    qsizetype n = texto.size();
    while (n > 0 && relleno(texto.at(n - 1)))
        --n;
    if (n > 0) {
        // The padding begins after the last record's line end: a Ctrl-Z or a NUL before it is the
        // record's own, as it would be anywhere else in the file (and makes it no record).
        qsizetype fin = n;
        while (fin < texto.size() && !finDeLinea(texto.at(fin)))
            ++fin;
        if (fin < texto.size()) {
            n = fin;
        } else {
            // A last record without a line end ends at the end-of-file mark (Ctrl-Z); its NULs
            // within its width are its own (a NUL past it is a copy's padding), and so are its
            // trailing blanks.
            qsizetype inicio = n;
            while (inicio > 0 && !finDeLinea(texto.at(inicio - 1)))
                --inicio;
            while (n < texto.size()) {
                const QChar ch = texto.at(n);
                if (ch != QLatin1Char(' ') && ch != QLatin1Char('\t') && (ch != QChar(0) || n >= inicio + ancho))
                    break;
                ++n;
            }
        }
    }
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = texto.at(i);
        if (!finDeLinea(ch))
            continue;
        lineas << texto.mid(inicio, i - inicio);
        if (ch == QLatin1Char('\r') && i + 1 < n && texto.at(i + 1) == QLatin1Char('\n'))
            ++i;
        inicio = i + 1;
    }
    if (inicio < n)
        lineas << texto.mid(inicio, n - inicio);
    return lineas;
}

bool FormatoColector::ConControl(const QString& linea)
{
    for (const QChar ch : linea)
        if ((ch.unicode() < 32 && ch != QLatin1Char('\t')) || ch.unicode() == 127)
            return true;
    return false;
}

QString FormatoColector::SinRelleno(const QString& linea)
{
    return vb::RTrim(linea);
}
