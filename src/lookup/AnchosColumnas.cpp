#include "lookup/AnchosColumnas.h"

#include "platform/ArchivoEnDisco.h"
#include "platform/ArchivoPropio.h"
#include "platform/CarpetaPrograma.h"
#include "platform/LectorLineas.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"

#include <cerrno>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// One field from position i: quoted up to its closing quote, else up to the next comma.
QString Campo(const QString& linea, int& i)
{
    while (i < linea.size() && linea[i] == QLatin1Char(' '))
        ++i;
    QString r;
    if (i < linea.size() && linea[i] == QLatin1Char('"')) {
        const int cierre = linea.indexOf(QLatin1Char('"'), i + 1);
        const int fin = cierre < 0 ? linea.size() : cierre;
        r = linea.mid(i + 1, fin - i - 1);
        i = fin + 1;
        const int coma = linea.indexOf(QLatin1Char(','), i);
        i = coma < 0 ? linea.size() : coma + 1;
    } else {
        const int coma = linea.indexOf(QLatin1Char(','), i);
        const int fin = coma < 0 ? linea.size() : coma;
        r = vb::Trim(linea.mid(i, fin - i));
        i = coma < 0 ? linea.size() : coma + 1;
    }
    return r;
}
} // namespace

QString AnchosColumnas::Ruta()
{
    return CarpetaPrograma::Archivo(QStringLiteral("CONSULTASLEN.DVK"));
}

bool AnchosColumnas::PartesLinea(const QString& linea, QString& tabla, QString& anchos)
{
    int i = 0;
    tabla = Campo(linea, i);
    anchos = Campo(linea, i);
    return true;
}

bool AnchosColumnas::Lee(const QString& ruta, const QString& tabla, QList<double>& anchos)
{
    LectorLineas lector(ruta, TamanoMaximo);
    if (!lector.Abierto())
        return false;
    // A read failure (a line too long included) ends the reading; what was applied stays.
    QString linea;
    while (lector.Siguiente(linea)) {
        QString t, w;
        PartesLinea(linea, t, w);
        if (vb::Trim(t).compare(vb::Trim(tabla), Qt::CaseInsensitive) != 0)
            continue;
        for (int i = 0; i < anchos.size(); ++i) {
            const int barra = w.indexOf(QLatin1Char('|'));
            if (barra < 0)
                return true;  // fewer widths than columns: the reading ends here
            anchos[i] = Utilidades::ACurrency(w.left(barra)).aDouble();
            w = w.mid(barra + 1);
        }
    }
    return true;
}

bool AnchosColumnas::Graba(const QString& ruta, const QString& tabla, const QList<double>& anchos, QString* error)
{
    auto falla = [&](const QString& motivo) {
        if (error)
            *error = motivo;
        return false;
    };
    ArchivoPropio::Reserva reserva;
    ArchivoEnDisco::Resultado r = reserva.Toma(ruta);
    if (!r.ok())
        return falla(QStringLiteral("No se pudo reservar %1 para grabar los anchos de columnas (%2): no se grabaron y "
                                    "%3 queda como estaba.")
                         .arg(QDir::toNativeSeparators(r.ruta), ArchivoPropio::Motivo(r),
                              QDir::toNativeSeparators(ruta)));
    QByteArray bytes;
    auto escribe = [&](const QString& t, const QString& w) {
        bytes += vb::AAnsi(QLatin1Char('"') + t + QStringLiteral("\",\"") + w + QLatin1Char('"')) + "\r\n";
    };
    // The other tables' lines are kept as they are read. A file that is there and
    // cannot be read whole is never replaced: its lines would be lost with it.
    if (QFileInfo::exists(ruta)) {
        LectorLineas viejo(ruta, TamanoMaximo);
        QString linea;
        while (viejo.Siguiente(linea)) {
            QString t, w;
            PartesLinea(linea, t, w);
            if (vb::Trim(t).compare(vb::Trim(tabla), Qt::CaseInsensitive) == 0)
                continue;
            escribe(t, w);
        }
        if (!viejo.Fallo().isEmpty())
            return falla(QStringLiteral("No se pudo leer %1 (%2): los anchos de columnas no se grabaron y el "
                                        "archivo queda como estaba.")
                             .arg(QDir::toNativeSeparators(ruta), viejo.Fallo()));
    }
    QString w;
    for (double a : anchos)
        w += vb::CStr(QVariant(a)) + QLatin1Char('|');
    escribe(tabla, w);
    // Written whole and synced apart, then renamed: rename(2) replaces the old
    // file atomically, so there is never a moment without one, nor a cut one.
    QString aux;
    r = ArchivoPropio::GrabaTemporal(QFileInfo(ruta).absoluteDir().filePath(PrefijoTemporal), bytes, aux);
    if (!r.ok())
        return falla(QStringLiteral("No se pudieron grabar los anchos de columnas en %1 (%2): el archivo queda como "
                                    "estaba.")
                         .arg(QDir::toNativeSeparators(ruta), ArchivoPropio::Motivo(r)));
    r = ArchivoEnDisco::Renombra(aux, ruta);
    if (!r.ok()) {
        ArchivoEnDisco::Borra(aux);
        return falla(QStringLiteral("No se pudo reemplazar %1: %2").arg(QDir::toNativeSeparators(ruta), r.Motivo()));
    }
    return true;
}
