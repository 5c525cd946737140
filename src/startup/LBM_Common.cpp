#include "startup/LBM_Common.h"

#include "platform/ArchivoEnDisco.h"
#include "platform/CarpetaPrograma.h"
#include "platform/ErrVB.h"
#include "platform/VB.h"

#include <QDir>
#include <QStringEncoder>

namespace LBM_Common {

namespace {

// The line in the file's own encoding (the one its byte-order mark names, as
// the list's reader takes it; else ANSI), on a line of its own: after a last
// line a hand edit left without its end, or after junk, a line end first.
QByteArray LineaPropia(const ArchivoEnDisco::Extremos& e, const QString& linea)
{
    const bool utf8 = e.inicio.startsWith("\xEF\xBB\xBF");
    const bool le = e.inicio.startsWith("\xFF\xFE");
    const bool be = e.inicio.startsWith("\xFE\xFF");
    if (le || be) {
        QStringEncoder utf16(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        QByteArray bytes;
        // A half character last would shift every byte after it.
        if (e.tamano % 2 != 0)
            bytes += '\0';
        const QByteArray fin = e.fin.right(2);
        const char16_t ultimo = fin.size() < 2 ? 0
                                : le ? char16_t(uchar(fin[0]) | uchar(fin[1]) << 8)
                                     : char16_t(uchar(fin[1]) | uchar(fin[0]) << 8);
        const bool terminada = e.tamano == 2 || (e.tamano % 2 == 0 && (ultimo == u'\r' || ultimo == u'\n'));
        return bytes + utf16(terminada ? linea : QStringLiteral("\r\n") + linea);
    }
    const bool vacio = e.tamano == 0 || (utf8 && e.tamano == 3);
    const bool terminada = vacio || (e.tamano > 0 && (e.fin.endsWith('\r') || e.fin.endsWith('\n')));
    const QString texto = terminada ? linea : QStringLiteral("\r\n") + linea;
    return utf8 ? texto.toUtf8() : vb::AAnsi(texto);
}

} // namespace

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

    const QString linea = vb::Trim(Nombre) + QLatin1Char(',') + vb::Trim(DbName) + QLatin1Char(',')
        + vb::Trim(Usuario) + QLatin1Char(',') + QLatin1Char(',') + vb::Trim(servidor) + sufijo
        + QStringLiteral("\r\n");
    // Only to a file (a pipe or a folder under the name is refused without
    // waiting for it), the line synced before it counts as written.
    const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Agrega(
        gArchivoBases, [&](const ArchivoEnDisco::Extremos& e) { return LineaPropia(e, linea); }, true);
    if (!r.ok())
        throw ErrVB(ErrVB::PermisoDenegado,
                    QStringLiteral("No se pudo escribir la lista de conexiones %1: %2")
                        .arg(QDir::toNativeSeparators(gArchivoBases), r.Motivo()),
                    QStringLiteral("RegistraBaseEnLista"));
}

} // namespace LBM_Common
