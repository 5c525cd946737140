#include "collector/ParColector.h"

#include "collector/BloqueoColector.h"
#include "collector/FormatoColector.h"
#include "platform/ArchivoEnDisco.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>

namespace {

const QString kCR = QStringLiteral("\r\n");

// The names an export gives its own files: the file's name and a suffix
// nobody gives a file by hand, so that only what an export created is ever
// removed. `id` is the export's own (its hold's).
QString Nuevo(const QString& nombre, const QString& id)
{
    return nombre + QStringLiteral(".~velmora-nuevo-") + id + QLatin1Char('~');
}
QString Anterior(const QString& nombre)
{
    return nombre + QStringLiteral(".~velmora-anterior~");
}
QString Reemplazado(const QString& nombre, const QString& id)
{
    return nombre + QStringLiteral(".~velmora-reemplazado-") + id + QLatin1Char('~');
}
QString EnCurso(const QString& id)
{
    return FormatoColector::NombreCabecera() + QStringLiteral(".~velmora-en-curso-") + id + QLatin1Char('~');
}

QString Nativa(const QString& ruta)
{
    return QDir::toNativeSeparators(ruta);
}
QStringList Nativas(const QStringList& rutas)
{
    QStringList r;
    for (const QString& ruta : rutas)
        r << Nativa(ruta);
    return r;
}

const QString kNombres[2] = {FormatoColector::NombreCabecera(), FormatoColector::NombreDetalle()};
constexpr int kCab = 0;
constexpr int kDet = 1;

void Paso(int n)
{
    if (ParColector::TrasPaso)
        ParColector::TrasPaso(n);
}

// A stopped or failing export undone: what it put under the pair's names is
// removed (the header first, and nothing more when the header cannot go),
// then the earlier pair goes back where its names are free, the detail file
// first and the header only beside its own detail. The export's mark and
// temporary files go only when all of it went back: they tell the next one
// what is still to undo. `porRenombre`: files this run put in place by a
// rename (their temporary name is gone).
ParColector::Recuperacion Deshace(const QDir& dir, const QString& id, const bool porRenombre[2])
{
    ParColector::Recuperacion r;
    QString final[2];
    QString nuevo[2];
    QString aparte[2];
    bool puesto[2];
    for (int i : {kCab, kDet}) {
        final[i] = dir.filePath(kNombres[i]);
        nuevo[i] = dir.filePath(Nuevo(kNombres[i], id));
        puesto[i] = porRenombre[i] || ArchivoEnDisco::MismoArchivo(final[i], nuevo[i]);
        for (const QString& nombre : {Anterior(kNombres[i]), Reemplazado(kNombres[i], id)})
            if (aparte[i].isEmpty() && ArchivoEnDisco::Ocupado(dir.filePath(nombre)))
                aparte[i] = dir.filePath(nombre);
    }
    bool sigue = true;
    for (int i : {kCab, kDet}) {
        if (!sigue || !puesto[i])
            continue;
        const ArchivoEnDisco::Resultado b = ArchivoEnDisco::Borra(final[i]);
        if (!b.ok()) {
            r.fallas << Nativa(b.ruta) + QStringLiteral(": ") + b.Motivo();
            // A header that stays keeps its own detail file beside it.
            sigue = i != kCab;
        }
    }
    bool detalle = true;
    for (int i : {kDet, kCab}) {
        if (aparte[i].isEmpty())
            continue;
        if (sigue && (i == kDet || detalle)) {
            if (ArchivoEnDisco::Ocupado(final[i])) {
                if (!puesto[i])
                    r.fallas << Nativa(final[i]) + QStringLiteral(": ") + ArchivoEnDisco::Motivo(EEXIST);
            } else {
                const ArchivoEnDisco::Resultado m = ArchivoEnDisco::Renombra(aparte[i], final[i]);
                if (m.ok()) {
                    r.devueltos << final[i];
                    r.desde << aparte[i];
                    continue;
                }
                r.fallas << Nativa(m.ruta) + QStringLiteral(": ") + m.Motivo();
            }
        }
        r.apartados << aparte[i];
        if (i == kDet)
            detalle = false;
    }
    if (!id.isEmpty() && r.apartados.isEmpty() && r.fallas.isEmpty()) {
        ArchivoEnDisco::Borra(nuevo[kDet]);
        ArchivoEnDisco::Borra(nuevo[kCab]);
        ArchivoEnDisco::Borra(dir.filePath(EnCurso(id)));
    }
    return r;
}

void Suma(ParColector::Recuperacion& a, const ParColector::Recuperacion& b)
{
    a.devueltos << b.devueltos;
    a.desde << b.desde;
    a.apartados << b.apartados;
    a.fallas << b.fallas;
}

// Which of the pair's names stand in the folder; `id`: this export's, named as such.
QString QueHay(const QDir& dir, const QString& id)
{
    const QString cab = dir.filePath(kNombres[kCab]);
    const QString det = dir.filePath(kNombres[kDet]);
    const bool hayCab = ArchivoEnDisco::Ocupado(cab);
    const bool hayDet = ArchivoEnDisco::Ocupado(det);
    if (hayCab && hayDet) {
        const bool propios = ArchivoEnDisco::MismoArchivo(cab, dir.filePath(Nuevo(kNombres[kCab], id)))
                             && ArchivoEnDisco::MismoArchivo(det, dir.filePath(Nuevo(kNombres[kDet], id)));
        return propios ? QStringLiteral("En la carpeta quedaron los OCCABE.DAT y OCDETA.DAT de esta exportación.")
                       : QStringLiteral("En la carpeta hay un OCCABE.DAT y un OCDETA.DAT.");
    }
    if (hayCab)
        return QStringLiteral("En la carpeta hay un OCCABE.DAT y no hay OCDETA.DAT.");
    if (hayDet)
        return QStringLiteral("En la carpeta hay un OCDETA.DAT y no hay OCCABE.DAT.");
    return QStringLiteral("En la carpeta no hay OCCABE.DAT ni OCDETA.DAT.");
}

struct Archivo {
    QString final;      // the name the collector reads
    QString nuevo;      // the new file while it is written
    QString anterior;   // the old file while the new one is put in place
    QByteArray bytes;
    bool apartado = false;      // the old file is under `anterior`
    bool porRenombre = false;   // put in place by a rename: no second name
};

// The reason of a failed call. A file of the export gone from a folder that
// is there was taken away by another program.
QString Motivo(const QDir& dir, const ArchivoEnDisco::Resultado& r)
{
    return r.numero == ENOENT && QFileInfo(dir.path()).isDir()
               ? QStringLiteral("otro programa quitó de la carpeta un archivo de esta exportación")
               : r.Motivo();
}

} // namespace

QString ParColector::Recuperacion::Nota() const
{
    QStringList partes;
    if (!devueltos.isEmpty())
        partes << QStringLiteral("Se devolvieron a sus nombres ") + Nativas(devueltos).join(QStringLiteral(" y "))
                      + QStringLiteral(", que una exportación que no terminó había dejado como ")
                      + Nativas(desde).join(QStringLiteral(" y ")) + QLatin1Char('.');
    if (!apartados.isEmpty())
        partes << QStringLiteral("Una exportación que no terminó dejó los archivos anteriores como ")
                      + Nativas(apartados).join(QStringLiteral(" y "))
                      + QStringLiteral(", que no pudieron volver a sus nombres")
                      + (fallas.isEmpty() ? QString() : QStringLiteral(" (") + fallas.join(QStringLiteral("; ")) + ')')
                      + QLatin1Char('.');
    return partes.join(kCR);
}

ParColector::Recuperacion ParColector::Recupera(const QString& carpeta)
{
    const QDir dir(carpeta);
    static const QRegularExpression propio(
        QStringLiteral("^(OCCABE|OCDETA)\\.DAT\\.~velmora-(nuevo|reemplazado|en-curso|en-uso|hora)-([0-9a-f]+)~$"));
    const QStringList nombres = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    QStringList enCurso;
    for (const QString& nombre : nombres) {
        const QRegularExpressionMatch m = propio.match(nombre);
        if (m.hasMatch() && m.captured(2) == QLatin1String("en-curso"))
            enCurso << m.captured(3);
    }
    for (const QString& nombre : nombres) {
        const QRegularExpressionMatch m = propio.match(nombre);
        // An earlier version's temporary files were never anyone's only copy.
        const bool viejo = nombre == kNombres[kCab] + QStringLiteral(".~velmora-nuevo~")
                           || nombre == kNombres[kDet] + QStringLiteral(".~velmora-nuevo~");
        // What a finished export left over, and the leftovers of taking a hold over.
        if (viejo
            || (m.hasMatch() && m.captured(2) != QLatin1String("en-curso") && !enCurso.contains(m.captured(3))))
            ArchivoEnDisco::Borra(dir.filePath(nombre));
    }
    Recuperacion r;
    const bool ninguno[2] = {false, false};
    for (const QString& id : std::as_const(enCurso))
        Suma(r, Deshace(dir, id, ninguno));
    // A pair set aside by an earlier version (no mark tells whose) goes back
    // where its names are free, and stays otherwise.
    if (enCurso.isEmpty()
        && (ArchivoEnDisco::Ocupado(dir.filePath(Anterior(kNombres[kCab])))
            || ArchivoEnDisco::Ocupado(dir.filePath(Anterior(kNombres[kDet])))))
        Suma(r, Deshace(dir, QString(), ninguno));
    return r;
}

ParColector::Recuperacion ParColector::Apartados(const QString& carpeta, const QString& motivo)
{
    const QDir dir(carpeta);
    Recuperacion r;
    for (int i : {kDet, kCab})
        if (ArchivoEnDisco::Ocupado(dir.filePath(Anterior(kNombres[i]))))
            r.apartados << dir.filePath(Anterior(kNombres[i]));
    if (!r.apartados.isEmpty())
        r.fallas << motivo;
    return r;
}

ParColector::Resultado ParColector::Pone(const QString& carpeta, const QByteArray& cabecera, const QByteArray& detalle,
                                         BloqueoColector& bloqueo)
{
    const QDir dir(carpeta);
    const QString id = bloqueo.Id();
    Archivo cab;
    Archivo det;
    for (auto [a, nombre, bytes] :
         {std::tuple{&cab, kNombres[kCab], &cabecera}, std::tuple{&det, kNombres[kDet], &detalle}}) {
        a->final = dir.filePath(nombre);
        a->nuevo = dir.filePath(Nuevo(nombre, id));
        a->anterior = dir.filePath(Anterior(nombre));
        a->bytes = *bytes;
    }

    // What a stopped export left is undone first.
    const Recuperacion hallada = Recupera(carpeta);
    if (!hallada.completa())
        return Resultado{false, hallada.Nota() + QLatin1Char(' ') + QueHay(dir, id) + kCR
                                    + QStringLiteral("No se grabó nada: devuelva esos archivos a sus nombres o "
                                                     "sáquelos de la carpeta y vuelva a intentarlo.")};
    // What the folder holds once this export is undone.
    auto estado = [&](const Recuperacion& deshecha) {
        if (deshecha.completa() && deshecha.fallas.isEmpty())
            return hallada.devueltos.isEmpty()
                       ? QStringLiteral("La carpeta quedó como estaba.")
                       : hallada.Nota() + kCR + QStringLiteral("La carpeta quedó con ellos en su lugar.");
        QString texto = QStringLiteral("La carpeta no pudo quedar como estaba (")
                        + deshecha.fallas.join(QStringLiteral("; ")) + QStringLiteral(").");
        if (!deshecha.apartados.isEmpty())
            texto += QStringLiteral(" Los archivos anteriores quedaron como ")
                     + Nativas(deshecha.apartados).join(QStringLiteral(" y ")) + QLatin1Char('.');
        return texto + QLatin1Char(' ') + QueHay(dir, id);
    };
    // `que`: the call that failed, and about which file or folder.
    auto falla = [&](const QString& que, const QString& ruta, const ArchivoEnDisco::Resultado& r) {
        const bool porRenombre[2] = {cab.porRenombre, det.porRenombre};
        return Resultado{false, que + Nativa(ruta) + QStringLiteral(": ") + Motivo(dir, r) + QLatin1Char('.') + kCR
                                    + estado(Deshace(dir, id, porRenombre))};
    };
    const QString noGraba = QStringLiteral("No se pudo grabar el archivo ");
    const QString noReemplaza = QStringLiteral("No se pudo reemplazar el archivo ");
    const QString noAsegura = QStringLiteral("No se pudo asegurar en el disco la carpeta ");
    auto perdida = [&] {
        // The hold was taken over: that export undid this one's files.
        return Resultado{false, QStringLiteral("Otra exportación tomó la carpeta ") + Nativa(carpeta)
                                    + QStringLiteral(" mientras se grababan los archivos; esos archivos son los suyos.")};
    };

    // What the collector's names hold must let itself be replaced, as the
    // suite's opening them for output required.
    for (const Archivo* a : {&cab, &det}) {
        const ArchivoEnDisco::Datos d = ArchivoEnDisco::Examina(a->final);
        if (d.tipo == ArchivoEnDisco::Datos::Tipo::Carpeta)
            return Resultado{false, QStringLiteral("Hay una carpeta con el nombre ") + Nativa(a->final)
                                        + QStringLiteral(": no se puede grabar allí el archivo de la Colectora.") + kCR
                                        + estado({})};
        if (d.soloLectura)
            return Resultado{false, QStringLiteral("El archivo ") + Nativa(a->final)
                                        + QStringLiteral(" es de sólo lectura.") + kCR + estado({})};
    }

    // 1: the mark first, then both files whole under this export's names.
    {
        const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Graba(dir.filePath(EnCurso(id)), QByteArray());
        if (!r.ok())
            return falla(noGraba, cab.final, r);
    }
    for (Archivo* a : {&cab, &det}) {
        const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Graba(a->nuevo, a->bytes);
        if (!r.ok())
            return falla(noGraba, a->final, r);
    }
    Paso(1);
    if (!bloqueo.Sigue())
        return perdida();
    // 2, 3: the old pair aside, the header first: from here until the new
    // header is in place the folder holds no header.
    int paso = 2;
    for (Archivo* a : {&cab, &det}) {
        if (ArchivoEnDisco::Ocupado(a->final)) {
            const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Renombra(a->final, a->anterior);
            if (!r.ok())
                return falla(noReemplaza, a->final, r);
            a->apartado = true;
        }
        Paso(paso++);
    }
    if (!bloqueo.Sigue())
        return perdida();
    // 4, 5: the new pair in place, the header last, each as a second name of
    // its temporary file (a rename where the disk has no second names).
    for (Archivo* a : {&det, &cab}) {
        ArchivoEnDisco::Resultado r = ArchivoEnDisco::Enlaza(a->nuevo, a->final);
        if (ArchivoEnDisco::SinEnlaces(r.numero)) {
            r = ArchivoEnDisco::Renombra(a->nuevo, a->final);
            a->porRenombre = r.ok();
        }
        if (!r.ok())
            return falla(noReemplaza, a->final, r);
        Paso(paso++);
    }
    // 6: the old pair set apart as replaced by this export, 7: all of it on the disk.
    for (Archivo* a : {&cab, &det})
        if (a->apartado) {
            const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Renombra(a->anterior, Reemplazado(a->final, id));
            if (!r.ok())
                return falla(noReemplaza, a->final, r);
        }
    Paso(6);
    {
        const ArchivoEnDisco::Resultado r = ArchivoEnDisco::SincronizaCarpeta(carpeta);
        if (!r.ok())
            return falla(noAsegura, carpeta, r);
    }
    Paso(7);
    if (!bloqueo.Sigue())
        return perdida();
    // 8: the mark goes: the new pair is the folder's. 9: that too on the disk
    // before anyone is told, or a power cut could bring the mark back.
    {
        const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Borra(dir.filePath(EnCurso(id)));
        if (!r.ok())
            return falla(noReemplaza, cab.final, r);
    }
    Paso(8);
    {
        const ArchivoEnDisco::Resultado r = ArchivoEnDisco::SincronizaCarpeta(carpeta);
        if (!r.ok())
            return falla(noAsegura, carpeta, r);
    }
    Paso(9);
    // 10: what is left over; what cannot be removed now the next one removes.
    for (const Archivo* a : {&cab, &det}) {
        ArchivoEnDisco::Borra(a->nuevo);
        if (a->apartado)
            ArchivoEnDisco::Borra(Reemplazado(a->final, id));
    }
    Paso(10);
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
