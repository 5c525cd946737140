#include "startup/LBM_Common.h"

#include "platform/ArchivoEnDisco.h"
#include "platform/ArchivoIni.h"
#include "platform/CarpetaPrograma.h"
#include "platform/ErrVB.h"
#include "platform/VB.h"
#include "startup/ListaBases.h"

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#include <optional>

namespace LBM_Common {

namespace {

enum class Codificacion { Ansi, Utf8, Utf16LE, Utf16BE };

// The encoding the list's reader gives the file: the one its byte-order mark names, else ANSI.
Codificacion DelArchivo(const ArchivoEnDisco::Extremos& e)
{
    if (e.inicio.startsWith("\xEF\xBB\xBF"))
        return Codificacion::Utf8;
    if (e.inicio.startsWith("\xFF\xFE"))
        return Codificacion::Utf16LE;
    if (e.inicio.startsWith("\xFE\xFF"))
        return Codificacion::Utf16BE;
    return Codificacion::Ansi;
}

QByteArray Codifica(Codificacion c, const QString& texto)
{
    switch (c) {
    case Codificacion::Utf8:
        return texto.toUtf8();
    case Codificacion::Utf16LE:
    case Codificacion::Utf16BE: {
        QStringEncoder utf16(c == Codificacion::Utf16LE ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return utf16(texto);
    }
    case Codificacion::Ansi:
        break;
    }
    return vb::AAnsi(texto);
}

// `texto` as the reader reads it back from a file of that encoding.
QString Releido(Codificacion c, const QString& texto)
{
    const char* marca = c == Codificacion::Utf8      ? "\xEF\xBB\xBF"
                        : c == Codificacion::Utf16LE ? "\xFF\xFE"
                        : c == Codificacion::Utf16BE ? "\xFE\xFF"
                                                     : "";
    return ArchivoIni::Texto(QByteArray(marca) + Codifica(c, texto));
}

// The line in the file's own encoding, on a line of its own: after a last
// line a hand edit left without its end, or after junk, a line end first.
QByteArray LineaPropia(const ArchivoEnDisco::Extremos& e, const QString& linea)
{
    const Codificacion c = DelArchivo(e);
    if (c == Codificacion::Utf16LE || c == Codificacion::Utf16BE) {
        QByteArray bytes;
        // A half character last would shift every byte after it.
        if (e.tamano % 2 != 0)
            bytes += '\0';
        const QByteArray fin = e.fin.right(2);
        const char16_t ultimo = fin.size() < 2                ? 0
                                : c == Codificacion::Utf16LE ? char16_t(uchar(fin[0]) | uchar(fin[1]) << 8)
                                                              : char16_t(uchar(fin[1]) | uchar(fin[0]) << 8);
        const bool terminada = e.tamano == 2 || (e.tamano % 2 == 0 && (ultimo == u'\r' || ultimo == u'\n'));
        return bytes + Codifica(c, terminada ? linea : QStringLiteral("\r\n") + linea);
    }
    const bool vacio = e.tamano == 0 || (c == Codificacion::Utf8 && e.tamano == 3);
    const bool terminada = vacio || (e.tamano > 0 && (e.fin.endsWith('\r') || e.fin.endsWith('\n')));
    return Codifica(c, terminada ? linea : QStringLiteral("\r\n") + linea);
}

// An item as the reader takes it back whole: in double quotes when it holds
// the separator (the reader drops the quotes and keeps what is between them).
QString Escrito(const QString& item)
{
    return item.contains(QLatin1Char(',')) ? QLatin1Char('"') + item + QLatin1Char('"') : item;
}

// The items in the order they are named to the operator: what was typed
// first, the connection's name (made of it) last.
constexpr int kOrdenDicho[] = {1, 2, 3, 0};

struct Item {
    QString que;    // what the operator calls it
    QString valor;  // as it is to be read back
};

ConexionNoRegistrada Rechazo(ConexionNoRegistrada::Motivo motivo, const QString& porque)
{
    return ConexionNoRegistrada(motivo, QStringLiteral("No se registró la conexión: %1 La lista de conexiones %2 "
                                                        "quedó como estaba.")
                                            .arg(porque, QDir::toNativeSeparators(gArchivoBases)));
}

// What no list file can hold: its items are split at lines and their quotes dropped.
void CompruebaTexto(const QList<Item>& items)
{
    for (const int k : kOrdenDicho) {
        const Item& i = items[k];
        if (i.valor.contains(QLatin1Char('"')))
            throw Rechazo(ConexionNoRegistrada::Motivo::Contenido,
                          QStringLiteral("%1 «%2» tiene comillas dobles (\"), que la lista de conexiones no puede "
                                         "guardar.")
                              .arg(i.que, i.valor));
        if (i.valor.contains(QLatin1Char('\r')) || i.valor.contains(QLatin1Char('\n')))
            throw Rechazo(ConexionNoRegistrada::Motivo::Contenido,
                          QStringLiteral("%1 tiene un salto de línea, que la lista de conexiones no puede guardar.")
                              .arg(i.que));
    }
}

// Why the line cannot stand in a file of that encoding and be read back as
// the items, or its bytes would carry the file past what the reader takes;
// empty when it can.
std::optional<ConexionNoRegistrada> NoCabe(const ArchivoEnDisco::Extremos& e, const QList<Item>& items,
                                           const QString& linea, const QByteArray& bytes)
{
    const Codificacion c = DelArchivo(e);
    for (const int k : kOrdenDicho) {
        const Item& i = items[k];
        if (Releido(c, i.valor) == i.valor)
            continue;
        QString caracter;
        for (qsizetype p = 0; p < i.valor.size() && caracter.isEmpty(); ++p) {
            const qsizetype n = i.valor.at(p).isHighSurrogate() && p + 1 < i.valor.size() ? 2 : 1;
            const QString uno = i.valor.mid(p, n);
            if (Releido(c, uno) != uno)
                caracter = uno;
            p += n - 1;
        }
        const QString porque = c == Codificacion::Ansi
            ? QStringLiteral("%1 «%2» tiene el carácter «%3», que la lista de conexiones no puede guardar (está "
                             "escrita en ANSI, Windows-1252).")
                  .arg(i.que, i.valor, caracter)
            : QStringLiteral("%1 «%2» tiene un carácter que la lista de conexiones no puede guardar.")
                  .arg(i.que, i.valor);
        return Rechazo(ConexionNoRegistrada::Motivo::Contenido, porque);
    }
    QStringList esperados;
    for (const Item& i : items)
        esperados << i.valor;
    esperados.insert(3, QString());  // the password's place, always empty
    if (ListaBases::Items(Releido(c, linea)) != esperados)
        return Rechazo(ConexionNoRegistrada::Motivo::Contenido,
                       QStringLiteral("sus datos no se leerían de la lista de conexiones tal como se escribieron."));
    // A file whose size cannot be read cannot be read by the list either: its size is not ours to judge.
    if (e.tamano >= 0 && e.tamano + bytes.size() > ArchivoIni::TamanoMaximo) {
        auto cifra = [](qint64 n) { return vb::Format(double(n), QStringLiteral("#,##0")); };
        return Rechazo(ConexionNoRegistrada::Motivo::Tamano,
                       QStringLiteral("la lista ocupa %1 bytes y con esta conexión pasaría de los %2 que se pueden "
                                      "leer, y ya no se podría leer ninguna conexión. Quite de la lista las "
                                      "conexiones que ya no se usan y vuelva a registrarla.")
                           .arg(cifra(e.tamano), cifra(ArchivoIni::TamanoMaximo)));
    }
    return std::nullopt;
}

} // namespace

ConexionNoRegistrada::ConexionNoRegistrada(Motivo m, const QString& descripcion)
    : ErrVB(ErrVB::PermisoDenegado, descripcion, QStringLiteral("RegistraBaseEnLista")), motivo(m)
{
}

QString RutaArchivoBases() { return CarpetaPrograma::Archivo(QStringLiteral("BASES.TXT")); }

void RegistraBaseEnLista(const QString& Nombre, const QString& DbName, const QString& Usuario,
                         const QString& Password, const QString& Servidor, const QString& Alternativo,
                         bool EsOracle)
{
    // Passwords stay out of the file: whoever picks the entry types it.
    Q_UNUSED(Password);
    QString sufijo;
    if (!Alternativo.isEmpty())
        sufijo = QLatin1Char('/') + Alternativo + QLatin1Char(':') + gPuertoBases;
    else if (!gPuertoBases.isEmpty())
        sufijo = QLatin1Char(':') + gPuertoBases;
    QString servidor = Servidor;
    if (EsOracle)
        servidor = QLatin1Char('#') + servidor;
    if (vb::Trim(gArchivoBases).isEmpty())
        gArchivoBases = RutaArchivoBases();

    const QList<Item> items = {
        {QStringLiteral("el nombre de la conexión"), vb::Trim(Nombre)},
        {QStringLiteral("la base de datos"), vb::Trim(DbName)},
        {QStringLiteral("el usuario"), vb::Trim(Usuario)},
        {QStringLiteral("el servidor"), vb::Trim(servidor) + sufijo},
    };
    CompruebaTexto(items);
    const QString linea = Escrito(items[0].valor) + QLatin1Char(',') + Escrito(items[1].valor) + QLatin1Char(',')
        + Escrito(items[2].valor) + QLatin1Char(',') + QLatin1Char(',') + Escrito(items[3].valor);

    // A list not there yet is judged before it is made, so that a refusal leaves no file behind.
    if (!QFileInfo::exists(gArchivoBases) && !QFileInfo(gArchivoBases).isSymLink()) {
        const ArchivoEnDisco::Extremos nada;
        if (const auto no = NoCabe(nada, items, linea, LineaPropia(nada, linea + QStringLiteral("\r\n"))))
            throw *no;
    }
    // Only to a file (a pipe or a folder under the name is refused without
    // waiting for it), the line synced before it counts as written; judged
    // on the file as it stands once opened.
    std::optional<ConexionNoRegistrada> rechazo;
    const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Agrega(
        gArchivoBases,
        [&](const ArchivoEnDisco::Extremos& e) {
            const QByteArray bytes = LineaPropia(e, linea + QStringLiteral("\r\n"));
            rechazo = NoCabe(e, items, linea, bytes);
            return rechazo ? QByteArray() : bytes;
        },
        true);
    if (rechazo)
        throw *rechazo;
    if (!r.ok())
        throw ConexionNoRegistrada(ConexionNoRegistrada::Motivo::Escritura,
                                   QStringLiteral("No se pudo escribir la lista de conexiones %1: %2. La conexión no "
                                                  "quedó registrada.")
                                       .arg(QDir::toNativeSeparators(gArchivoBases), r.Motivo()));
}

} // namespace LBM_Common
