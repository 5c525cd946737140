/*
 * Writes and reads the fixed records of the mask file and finds a table's mask. Registro builds a
 * record from four fields padded or cut to 100, 100, 500 and 500 bytes, followed by CR LF.
 * LeeRegistro slices the same offsets back out. Busca reads the bounded file one record at a time
 * and returns the first record whose cleaned table name matches.
 */
#include "lookup/MascaraConsultas.h"

#include "platform/ArchivoAcotado.h"
#include "platform/VB.h"

namespace {
QByteArray campo(const QString& t, int ancho)
{
    // "AB" at width 4 gives "AB  "; a longer text is cut to the width.
    QByteArray b = vb::AAnsi(t).left(ancho);
    return b + QByteArray(ancho - b.size(), ' ');
}

QString limpia(QString t)
{
    t.remove(QChar(0));
    t.remove(QChar(0xFF));
    return vb::Trim(t);
}
} // namespace

QByteArray MascaraConsultas::Registro(const RegistroMascara& r)
{
    return campo(r.Titulo, 100) + campo(r.Tabla, 100) + campo(r.Campos, 500) + campo(r.Filtro, 500)
           + QByteArray("\r\n");
}

RegistroMascara MascaraConsultas::LeeRegistro(const QByteArray& bytes)
{
    // A short last record is padded with blanks, so none of the four slices falls off the end.
    const QByteArray b = bytes.leftJustified(RegistroMascara::Largo, ' ', true);
    RegistroMascara r;
    r.Titulo = vb::DeAnsi(b.mid(0, 100));
    r.Tabla = vb::DeAnsi(b.mid(100, 100));
    r.Campos = vb::DeAnsi(b.mid(200, 500));
    r.Filtro = vb::DeAnsi(b.mid(700, 500));
    return r;
}

QString MascaraConsultas::Columnas(const QString& campos)
{
    // "|A|B|" becomes ",A,B," and then "A,B".
    QString c = vb::Trim(QString(campos).replace(QLatin1Char('|'), QLatin1Char(',')));
    if (c.startsWith(QLatin1Char(',')))
        c.remove(0, 1);
    if (c.endsWith(QLatin1Char(',')))
        c.chop(1);
    return c.isEmpty() ? QStringLiteral("*") : c;
}

std::optional<MascaraConsultas::Mascara> MascaraConsultas::Busca(const QString& ruta, const QString& tabla)
{
    const ArchivoAcotado::Lectura leida = ArchivoAcotado::Lee(ruta, TamanoMaximo);
    if (!leida.leido())
        return std::nullopt;
    const QString buscada = vb::Trim(tabla);
    // A partial record at the end of the file is still read, padded.
    for (qsizetype desde = 0; desde < leida.bytes.size(); desde += RegistroMascara::Largo) {
        const RegistroMascara r = LeeRegistro(leida.bytes.mid(desde, RegistroMascara::Largo));
        const QString clave = limpia(r.Tabla);
        if (clave.compare(buscada, Qt::CaseInsensitive) == 0)
            return Mascara{clave, Columnas(r.Campos), limpia(r.Filtro)};
    }
    return std::nullopt;
}
