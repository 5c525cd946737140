#include "collector/ParColector.h"

#include "collector/FormatoColector.h"
#include "platform/ArchivoEnDisco.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kCR = QStringLiteral("\r\n");

// The temporary names: the file's own name and a suffix nobody gives a file
// by hand, so that only what an export created is ever removed.
QString Nuevo(const QString& nombre)
{
    return nombre + QStringLiteral(".~velmora-nuevo~");
}
QString Anterior(const QString& nombre)
{
    return nombre + QStringLiteral(".~velmora-anterior~");
}

struct Archivo {
    QString final;      // the name the collector reads
    QString nuevo;      // the new file while it is written
    QString anterior;   // the old file while the new one is put in place
    QByteArray bytes;
    bool apartado = false;   // the old file is under `anterior`
    bool puesto = false;     // the new file is under `final`
};

QString Nativa(const QString& ruta)
{
    return QDir::toNativeSeparators(ruta);
}

QString Describe(const QString& que, const Archivo& a, const ArchivoEnDisco::Resultado& r)
{
    return que + Nativa(a.final) + QStringLiteral(": ") + r.Motivo() + QLatin1Char('.');
}

void Paso(int n)
{
    if (ParColector::TrasPaso)
        ParColector::TrasPaso(n);
}

// Puts the folder back as it was: the detail file first and the header last,
// so that a header never stands beside the detail file of another export.
// What could not be put back is told.
QString Deshace(Archivo& cab, Archivo& det)
{
    QStringList fallas;
    QStringList apartados;
    bool sigue = true;
    for (Archivo* a : {&det, &cab}) {
        ArchivoEnDisco::Resultado r;
        if (sigue && a->apartado)
            r = ArchivoEnDisco::Renombra(a->anterior, a->final);   // replaces a new file put there
        else if (sigue && a->puesto)
            r = ArchivoEnDisco::Borra(a->final);
        if (!r.ok()) {
            fallas << Nativa(r.ruta) + QStringLiteral(": ") + r.Motivo();
            sigue = false;
        }
        if (a->apartado && !sigue)
            apartados << Nativa(a->anterior);
        ArchivoEnDisco::Borra(a->nuevo);
    }
    if (fallas.isEmpty())
        return QStringLiteral("La carpeta quedó como estaba.");
    QString texto = QStringLiteral("La carpeta no pudo quedar como estaba (") + fallas.join(QStringLiteral("; "))
                    + QStringLiteral(").");
    if (!apartados.isEmpty())
        texto += QStringLiteral(" Los archivos anteriores quedaron como ") + apartados.join(QStringLiteral(" y "))
                 + QLatin1Char('.');
    return texto;
}

} // namespace

ParColector::Resultado ParColector::Pone(const QString& carpeta, const QByteArray& cabecera, const QByteArray& detalle)
{
    const QDir dir(carpeta);
    Archivo cab;
    Archivo det;
    for (auto [a, nombre, bytes] : {std::tuple{&cab, FormatoColector::NombreCabecera(), &cabecera},
                                    std::tuple{&det, FormatoColector::NombreDetalle(), &detalle}}) {
        a->final = dir.filePath(nombre);
        a->nuevo = dir.filePath(Nuevo(nombre));
        a->anterior = dir.filePath(Anterior(nombre));
        a->bytes = *bytes;
    }
    auto falla = [&](const QString& que, Archivo& a, const ArchivoEnDisco::Resultado& r) {
        return Resultado{false, Describe(que, a, r) + kCR + Deshace(cab, det)};
    };

    // What an export stopped half way left.
    for (const Archivo* a : {&cab, &det})
        for (const QString& resto : {a->nuevo, a->anterior})
            if (QFileInfo(resto).isFile())
                ArchivoEnDisco::Borra(resto);

    for (Archivo* a : {&cab, &det}) {
        const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Graba(a->nuevo, a->bytes);
        if (!r.ok())
            return falla(QStringLiteral("No se pudo grabar el archivo "), *a, r);
    }
    Paso(1);
    // The old pair aside, the header first: from here until the new header is
    // in place the folder holds no header.
    int paso = 2;
    for (Archivo* a : {&cab, &det}) {
        if (QFileInfo::exists(a->final)) {
            const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Renombra(a->final, a->anterior);
            if (!r.ok())
                return falla(QStringLiteral("No se pudo reemplazar el archivo "), *a, r);
            a->apartado = true;
        }
        Paso(paso++);
    }
    for (Archivo* a : {&det, &cab}) {
        const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Renombra(a->nuevo, a->final);
        if (!r.ok())
            return falla(QStringLiteral("No se pudo reemplazar el archivo "), *a, r);
        a->puesto = true;
        Paso(paso++);
    }
    // The new pair stands: an old file that cannot be removed now is removed by the next export.
    for (const Archivo* a : {&cab, &det})
        if (a->apartado)
            ArchivoEnDisco::Borra(a->anterior);
    return Resultado{true, QString()};
}

QStringList ParColector::OtrasMayusculas(const QString& carpeta)
{
    QStringList otras;
    const QStringList todos = QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& nombre : todos)
        for (const QString& propio : {FormatoColector::NombreCabecera(), FormatoColector::NombreDetalle()})
            if (nombre != propio && nombre.compare(propio, Qt::CaseInsensitive) == 0)
                otras << nombre;
    return otras;
}
