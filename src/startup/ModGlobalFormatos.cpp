// ModGlobal: format, date, text and list routines, and the server's date.
#include "startup/ModGlobal.h"
#include "startup/ModGlobalInterno.h"

#include "platform/ConfiguracionRegional.h"
#include "platform/Moneda.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

namespace ModGlobal {
using namespace interno;

// =====================================================================
// Format, date, text and list routines
// =====================================================================
bool ValorLogico(const QString& Texto, bool PorDefecto)
{
    // The text is upper-cased but not trimmed, so " SI" matches neither list.
    const QString t = Texto.toUpper();
    // With PorDefecto true, only the five false words give false: "x" and "" both give true.
    if (PorDefecto)
        return !(t == QStringLiteral("FALSE") || t == QStringLiteral("FALSO") || t == QStringLiteral("0")
                 || t == QStringLiteral("NO") || t == QStringLiteral("N"));
    // With PorDefecto false, only the five true words give true.
    return t == QStringLiteral("TRUE") || t == QStringLiteral("VERDADERO") || t == QStringLiteral("1")
        || t == QStringLiteral("SI") || t == QStringLiteral("S");
}

QString FormatoFechaHora() { return QStringLiteral("dd/mm/yy hh:mm"); }
QString FormatoFecha() { return QStringLiteral("dd/mm/yy"); }
QString FormatoHora() { return QStringLiteral("hh:mm"); }

QString FmtMoneda(const QString& Valor, int Decimales, bool ConMiles)
{
    // A value of -3 means the text is returned exactly as given, without parsing or rounding.
    if (Decimales == -3)
        return Valor;
    QString resultado;
    paso(
        [&] {
            int n = Decimales;
            // The special values are resolved in this order. -1 takes gCantidadDecimales, and a
            // result of 0 there falls on to the regional currency digits. -2, given directly or
            // through gCantidadDecimales, means no decimals.
            if (n == -1)
                n = entero16(valorNumerico(gCantidadDecimales));
            if (n == 0)
                n = ConfiguracionRegional::actual().DigitosMoneda();
            if (n == -2)
                n = 0;
            // Any other negative count raises an error, which goes to conManejoError, and the
            // empty text is returned.
            if (n < 0)
                throw ErrVB(ErrVB::LlamadaNoValida, QStringLiteral("Cantidad de decimales no válida: %1").arg(n));
            // Rounding stops at 4 places even when the mask asks for more zeros.
            const Moneda m = Utilidades::ACurrency(Valor).redondea(qMin(n, 4));
            // Example: with n 2 and ConMiles set, the mask is "###,###,###,###0.00". With n 0 the
            // mask ends in the bare separator.
            QString mascara = ConMiles ? QStringLiteral("###,###,###,###0.") : QStringLiteral("############0.");
            mascara += QString(n, QLatin1Char('0'));
            resultado = vb::Format(m, mascara);
            // That bare separator is cut off: 12.0 with no decimals shows "12", not "12.".
            if (n == 0 && (resultado.endsWith(QLatin1Char('.')) || resultado.endsWith(QLatin1Char(','))))
                resultado.chop(1);
        },
        conManejoError(QStringLiteral("FmtMoneda")));
    return resultado;
}

double HoraAMinutos(const QString& Texto, const QString& Horas, const QString& Minutos, bool ForzarDosPuntos)
{
    const bool esFecha = vb::IsDate(Texto);
    // The hours:minutes path takes forced text, or non-empty text that is not a date. Example:
    // forced "25:10" gives 10 + 60 × 25 = 1510. Text without a colon counts as whole hours.
    if (ForzarDosPuntos || (!esFecha && !Trim(Texto).isEmpty())) {
        const int p = Texto.indexOf(QLatin1Char(':'));
        double h = 0, m = 0;
        if (p >= 0) {
            h = valorNumerico(Texto.left(p));
            m = valorNumerico(Texto.mid(p + 1));
        } else {
            h = valorNumerico(Texto);
        }
        return m + 60.0 * h;
    }
    // A date-like text gives only its time of day in minutes; the date part is dropped.
    if (esFecha) {
        const QDateTime f = vb::CDate(Texto);
        return f.time().minute() + 60.0 * f.time().hour();
    }
    // Blank Texto falls back to the separate Horas and Minutos texts; if neither is positive the
    // result is 0.
    const double h = valorNumerico(Horas);
    const double m = valorNumerico(Minutos);
    if (h > 0 || m > 0)
        return 60.0 * h + m;
    return 0;
}

QString MinutosAHora(double Minutos, long long& Horas, long long& RestoMinutos, bool ForzarDosPuntos)
{
    // Reads the configuration on every call, so the result follows the SeparadorHora setting of
    // the moment.
    QString separador = Cfg(QStringLiteral("SeparadorHora"));
    if (ForzarDosPuntos || Trim(separador).isEmpty())
        separador = QStringLiteral(":");
    // Any separator but "." gives hours and minutes. Example: 125.4 rounds to 125, so Horas is 2,
    // RestoMinutos is 5 and the text is "02:05".
    if (separador != QStringLiteral(".")) {
        const long long total = static_cast<long long>(std::nearbyint(Minutos));
        Horas = total / 60;
        RestoMinutos = total % 60;
        return vb::Format(QVariant(Horas), QStringLiteral("#####00")) + separador
            + vb::Format(QVariant(RestoMinutos), QStringLiteral("#####00"));
    }
    // With "." the result is decimal hours: 90 gives "1.50". Horas and RestoMinutos are left as
    // the caller passed them.
    QString t = vb::Format(QVariant(Minutos / 60.0), QStringLiteral("#####.00"));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

int BuscarEnLista(const QString& Texto)
{
    const QString buscado = Trim(Texto);
    for (int i = 0; i < gListaBusqueda.size(); ++i) {
        QString c = gListaBusqueda.at(i).Campo;
        // NUL and 0xFF characters are stripped from the field before the trimmed, case-insensitive
        // compare. The first match wins, and -1 means no match.
        c.remove(QChar(0xFF));
        c.remove(QChar(0));
        if (igualSinMayusculas(Trim(c), buscado))
            return i;
    }
    return -1;
}

QString LimpiarTexto(const QVariant& Texto)
{
    QString t = texto(Texto);
    t.remove(QChar(0));
    t.remove(QChar(0xFF));
    // Only line feeds are removed; carriage returns stay unless the final Trim reaches them.
    t.remove(QChar(10));
    return Trim(t);
}

bool ExisteArchivo(const QString& Ruta)
{
    QString r = Ruta;
    // Quotes are removed wherever they appear, so a quoted path is accepted.
    r.remove(QLatin1Char('"'));
    if (r.isEmpty() || QFileInfo(r).isDir())
        return false;
    // Opened without waiting: a pipe under the name would hold the open until
    // another program wrote into it.
    const int fd = ::open(QFile::encodeName(r).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A name that cannot be opened for reading counts as absent, even when it exists.
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QString ArmarCondicion(const QString& Campo, const QString& Operador, const QStringList& Valores,
                       const QString& Conector, const QString& Delimitador, const QVariant& IncluirNulos,
                       bool OmitirVacios)
{
    // No values, or an IncluirNulos that is set but not a bool, gives the always-true "1=1".
    if (Valores.isEmpty())
        return QStringLiteral("1=1");
    if (IncluirNulos.isValid() && IncluirNulos.typeId() != QMetaType::Bool)
        return QStringLiteral("1=1");
    // Values between apostrophes have theirs doubled.
    auto valor = [&](QString v) {
        if (Delimitador == QStringLiteral("'"))
            v.replace(QStringLiteral("'"), QStringLiteral("''"));
        return Delimitador + v + Delimitador;
    };
    // Example: Campo "X", Operador "=", values "a" and "b", Conector " OR " and Delimitador "'"
    // give "X='a' OR X='b'".
    QString t = Campo + Operador + valor(Valores.at(0));
    for (int i = 1; i < Valores.size(); ++i) {
        if (OmitirVacios && Trim(Valores.at(i)).isEmpty())
            continue;
        t += Conector + Campo + Operador + valor(Valores.at(i));
    }
    // A null IncluirNulos converts to false, so no null test is added.
    if (IncluirNulos.toBool())
        t += Conector + Campo + QStringLiteral(" is null ");
    return t;
}

QString AdaptarSQLOracle(const QString& Texto)
{
    // The rewrite applies only when the connection string names oracle, in any case.
    if (!gDB().gConnString.contains(QStringLiteral("oracle"), Qt::CaseInsensitive))
        return Texto;
    // A one-word text is changed only when it is LEN, which becomes LENGTH.
    if (Utilidades::CuentaPalabras(Texto) < 2)
        return igualSinMayusculas(Texto, QStringLiteral("LEN")) ? QStringLiteral("LENGTH") : Texto;
    if (Texto.contains(QStringLiteral("top "), Qt::CaseInsensitive)) {
        const int p = Texto.indexOf(QStringLiteral("top"), 0, Qt::CaseInsensitive);
        const QString delante = Texto.left(p);
        const QString resto = Texto.mid(p + 3);
        const int ast = resto.indexOf(QLatin1Char('*'));
        if (ast < 0)
            throw ErrVB(ErrVB::LlamadaNoValida, QStringLiteral("La sentencia no tiene \"*\" tras TOP."));
        // Example: "select top 10 * from T" becomes "select  *  from T WHERE ROWNUM <=  10 ": the
        // count between TOP and "*" moves to a ROWNUM test at the end.
        return delante + QStringLiteral(" * ") + resto.mid(ast + 1) + QStringLiteral(" WHERE ROWNUM <= ")
            + resto.left(ast);
    }
    return Texto;
}

int BuscarIndice(const QStringList& Arreglo, const QString& Texto, int Desde)
{
    // A negative Desde starts the search at 0, and -1 means no match.
    for (int i = qMax(0, Desde); i < Arreglo.size(); ++i)
        if (igualSinMayusculas(Arreglo.at(i), Texto))
            return i;
    return -1;
}

void SepararCadena(QString& Texto, const QString& Delimitador, QStringList& Arreglo)
{
    // The result always ends with an empty element, and Texto is emptied. Example: "a,b" split on
    // "," gives "a", "b" and "". An empty Texto gives only the single empty element.
    Arreglo = QStringList{QString()};
    while (!Texto.isEmpty()) {
        // The delimiter is matched without regard to case. With an empty delimiter the whole text
        // becomes one element.
        const int p = Delimitador.isEmpty() ? -1 : Texto.indexOf(Delimitador, 0, Qt::CaseInsensitive);
        if (p < 0) {
            Arreglo.last() = Texto;
            Texto.clear();
        } else {
            Arreglo.last() = Texto.left(p);
            Texto = Texto.mid(p + Delimitador.size());
        }
        Arreglo.append(QString());
    }
}

void ExtraeTalles_colores_sexo(const QString& Lista, const QString& Separador, QStringList& Talles,
                               QStringList& Colores, QStringList& Sexos)
{
    // Each list starts with one empty element and gains one per item, so a list holds its items
    // plus a trailing empty one.
    Talles = QStringList{QString()};
    Colores = QStringList{QString()};
    Sexos = QStringList{QString()};
    QString resto = Trim(Lista);
    if (resto.startsWith(QLatin1Char('|')))
        resto = resto.mid(1);
    // A list without any "|" leaves all three lists with only their empty element.
    if (!resto.contains(QLatin1Char('|')))
        return;
    const auto manejador = conManejoError(QStringLiteral("ExtraeTalles_colores_sexo%"));

    // Items up to each "|"; a last item without its "|" is a fault of the list.
    for (bool fin = false; !fin;) {
        bool omitido = true;
        const bool sigue = paso(
            [&] {
                const int p = resto.indexOf(QLatin1Char('|'));
                if (p < 0)
                    throw ErrVB(ErrVB::LlamadaNoValida,
                                QStringLiteral("Falta \"|\" al final del elemento \"%1\" de la lista.").arg(Trim(resto)));
                Talles.last() = Trim(resto.left(p));
                Talles.append(QString());
                resto = resto.mid(p + 1);
                omitido = false;
            },
            manejador);
        // When the error handler stops, the lists keep what was filled so far.
        if (!sigue)
            return;
        // An item ignored after its error sets omitido and ends the loop as well.
        fin = omitido || Trim(resto).isEmpty();
    }

    // Each element keeps the text before its first separator; the next list gets the rest.
    QSet<int> fallidos;  // an item reported once is not reported again for its colour
    // Example: "S/R/M|L/A/F|" with "/" gives sizes S and L, colours R and A, and sexes M and F.
    // Each split keeps the text before the separator and passes the rest on.
    auto divide = [&](QStringList& origen, QStringList& destino) {
        destino = QStringList{QString()};
        for (int i = 0; i + 1 < origen.size(); ++i) {
            // An item that failed while splitting sizes is skipped when colours are split, but its
            // place is kept with an empty element so the indices stay aligned.
            if (fallidos.contains(i)) {
                destino.append(QString());
                continue;
            }
            bool partido = false;
            const bool sigue = paso(
                [&] {
                    const int p = Separador.isEmpty() ? -1 : origen.at(i).indexOf(Separador);
                    if (p < 0)
                        throw ErrVB(ErrVB::LlamadaNoValida,
                                    QStringLiteral("El elemento \"%1\" no tiene el separador \"%2\".")
                                        .arg(origen.at(i), Separador));
                    destino.last() = origen.at(i).mid(p + Separador.size());
                    origen[i] = origen.at(i).left(p);
                    partido = true;
                },
                manejador);
            if (!sigue)
                return false;
            if (!partido)
                fallidos.insert(i);
            destino.append(QString());
        }
        return true;
    };
    // Sexes are split only if the colour split was not stopped.
    if (divide(Talles, Colores))
        divide(Colores, Sexos);
}

QDateTime FechaServidor()
{
    QDateTime resultado;
    bool hayFila = false;
    AdoRecordset rs;
    ignora([&] {
        gDB().AbrirRecordset(QStringLiteral("select  getDate() as fecha"), rs, nullptr, ado::adOpenForwardOnly,
                             ado::adLockReadOnly, -1, true);
    });
    ignora([&] {
        if (!rs.EOF_()) {
            const QDateTime f = vb::CDate(rs.Valor(QStringLiteral("Fecha")));
            // The server time keeps whole seconds; milliseconds are dropped.
            resultado = QDateTime(f.date(), QTime(f.time().hour(), f.time().minute(), f.time().second()));
            hayFila = resultado.isValid();
        }
    });
    // With no usable server date the local clock is used. When gUtilizarFechaDia is set,
    // FECHAOPERHASTA replaces it if that setting holds a date.
    if (!hayFila) {
        resultado = QDateTime::currentDateTime();
        ignora([&] {
            if (gUtilizarFechaDia) {
                const QString v = Cfg(QStringLiteral("FECHAOPERHASTA"));
                if (vb::IsDate(v))
                    resultado = vb::CDate(v);
            }
        });
    }
    // The recordset is closed on every path, whether or not the open succeeded.
    ignora([&] { gDB().CierraRecordset(rs); });
    return resultado;
}

} // namespace ModGlobal
