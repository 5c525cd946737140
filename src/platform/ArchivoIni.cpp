/*
 * Reads one value from an INI file located through CarpetaPrograma and bounded by TamanoMaximo.
 * The bytes are decoded by their byte order mark, or as ANSI when there is none. The lines are
 * then scanned for the first section and key that match, both compared without case, and any
 * failure gives the default.
 */
#include "platform/ArchivoIni.h"

#include "platform/CarpetaPrograma.h"
#include "platform/VB.h"

#include <QStringDecoder>
#include <QStringList>

QString ArchivoIni::Texto(const QByteArray& bytes)
{
    // The UTF-8 mark is dropped before decoding, so the first line never starts with it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return utf16(bytes.mid(2));
    }
    // Without a mark, the text is taken as ANSI.
    return vb::DeAnsi(bytes);
}

ArchivoAcotado::Lectura ArchivoIni::Lee(const QString& archivo)
{
    return ArchivoAcotado::Lee(CarpetaPrograma::Archivo(archivo.trimmed()), TamanoMaximo);
}

QString ArchivoIni::LeeValor(const QString& archivo, const QString& seccion, const QString& clave,
                             const QString& porDefecto)
{
    // An empty name gives the default without touching the disk.
    if (archivo.trimmed().isEmpty())
        return porDefecto;
    const ArchivoAcotado::Lectura leida = Lee(archivo);
    if (!leida.leido())
        return porDefecto;
    const QString texto = Texto(leida.bytes);

    const QString buscada = seccion.trimmed();
    const QString claveBuscada = clave.trimmed();
    bool dentro = false;
    const QStringList lineas = texto.split(QChar('\n'));
    for (QString linea : lineas) {
        linea = linea.trimmed();
        // Lines are split at newlines, and trimmed() also drops a carriage return, so CRLF files
        // read the same.
        if (linea.isEmpty() || linea.startsWith(QChar(';')))
            continue;
        if (linea.startsWith(QChar('['))) {
            const qsizetype cierre = linea.indexOf(QChar(']'));
            // For "[Datos]" cierre is 6 and mid(1, 5) gives "Datos"; a header without a closing
            // bracket takes the rest of the line.
            const QString nombre = (cierre < 0 ? linea.mid(1) : linea.mid(1, cierre - 1)).trimmed();
            // Only the first matching section is read; a later section of the same name is never
            // reached.
            if (dentro)
                return porDefecto;  // the section ended without the key
            dentro = nombre.compare(buscada, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!dentro)
            continue;
        const qsizetype igual = linea.indexOf(QChar('='));
        if (igual < 0)
            continue;
        if (linea.left(igual).trimmed().compare(claveBuscada, Qt::CaseInsensitive) != 0)
            continue;
        QString valor = linea.mid(igual + 1).trimmed();
        // A value in double quotes loses only the outer pair, so "a b" gives a b, while a lone
        // quote is kept.
        if (valor.size() >= 2 && valor.startsWith(QChar('"')) && valor.endsWith(QChar('"')))
            valor = valor.mid(1, valor.size() - 2);
        return valor;
    }
    return porDefecto;
}
