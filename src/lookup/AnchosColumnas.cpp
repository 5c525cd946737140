#include "lookup/AnchosColumnas.h"

#include "platform/CarpetaPrograma.h"
#include <cstdio>
#include "platform/Utilidades.h"
#include "platform/VB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
QStringList LineasDe(const QString& ruta, bool& hay)
{
    QFile f(ruta);
    hay = f.open(QIODevice::ReadOnly);
    if (!hay)
        return {};
    return vb::LineasAnsi(f.readAll());
}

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
    bool hay = false;
    const QStringList lineas = LineasDe(ruta, hay);
    if (!hay)
        return false;
    for (const QString& linea : lineas) {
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
    bool hay = false;
    const QStringList viejas = LineasDe(ruta, hay);
    QByteArray texto;
    for (const QString& linea : viejas) {
        QString t, w;
        PartesLinea(linea, t, w);
        if (vb::Trim(t).compare(vb::Trim(tabla), Qt::CaseInsensitive) == 0)
            continue;
        texto += vb::AAnsi(QLatin1Char('"') + t + QStringLiteral("\",\"") + w + QLatin1Char('"')) + "\r\n";
    }
    QString w;
    for (double a : anchos)
        w += vb::CStr(QVariant(a)) + QLatin1Char('|');
    texto += vb::AAnsi(QLatin1Char('"') + tabla + QStringLiteral("\",\"") + w + QLatin1Char('"')) + "\r\n";

    const QString aux = QFileInfo(ruta).absoluteDir().filePath(QStringLiteral("CONSULTASLEN.AUX"));
    QFile nuevo(aux);
    if (!nuevo.open(QIODevice::WriteOnly | QIODevice::Truncate) || nuevo.write(texto) != texto.size()
        || !nuevo.flush()) {
        if (error)
            *error = nuevo.errorString();
        nuevo.close();
        QFile::remove(aux);
        return false;
    }
    nuevo.close();
    // rename(2) replaces the old file atomically: there is never a moment without one.
    if (std::rename(QFile::encodeName(aux).constData(), QFile::encodeName(ruta).constData()) != 0) {
        if (error)
            *error = QStringLiteral("No se pudo reemplazar %1").arg(QDir::toNativeSeparators(ruta));
        return false;
    }
    return true;
}
