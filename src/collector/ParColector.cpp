#include "collector/ParColector.h"

#include "collector/AtaduraColector.h"
#include "collector/BloqueoColector.h"
#include "collector/FormatoColector.h"
#include "platform/ArchivoAcotado.h"
#include "platform/ArchivoEnDisco.h"

#include <QCryptographicHash>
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
// `id` empty: the one name an earlier version set the pair aside under.
QString Anterior(const QString& nombre, const QString& id)
{
    return id.isEmpty() ? nombre + QStringLiteral(".~velmora-anterior~")
                        : nombre + QStringLiteral(".~velmora-anterior-") + id + QLatin1Char('~');
}
QString Reemplazado(const QString& nombre, const QString& id)
{
    return nombre + QStringLiteral(".~velmora-reemplazado-") + id + QLatin1Char('~');
}
QString EnCurso(const QString& id)
{
    return FormatoColector::NombreCabecera() + QStringLiteral(".~velmora-en-curso-") + id + QLatin1Char('~');
}
// The mark once the export's lines are marked: its pair is the folder's.
QString Entregada(const QString& id)
{
    return FormatoColector::NombreCabecera() + QStringLiteral(".~velmora-entregada-") + id + QLatin1Char('~');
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

// The pair's names and its tie's.
const QString kNombres[3] = {FormatoColector::NombreCabecera(), FormatoColector::NombreDetalle(),
                             AtaduraColector::Nombre()};
constexpr int kCab = 0;
constexpr int kDet = 1;
constexpr int kAta = 2;

void Paso(int n)
{
    if (ParColector::TrasPaso)
        ParColector::TrasPaso(n);
}

// What an export's mark records of a file it is to put in place, before it
// is placed: its size and the SHA-256 of its bytes ("archivo=<name>\t<size>\t<hash>").
QByteArray Huella(const QString& nombre, const QByteArray& bytes)
{
    return "archivo=" + nombre.toUtf8() + '\t' + QByteArray::number(bytes.size()) + '\t'
           + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
}

// Whether the folder held a file under the pair's name `nombre` when the
// export began, as its mark records it ("previo=<name>\tsi|no").
QByteArray Previo(const QString& nombre, bool habia)
{
    return "previo=" + nombre.toUtf8() + '\t' + (habia ? "si" : "no") + '\n';
}

// Whether the pair's name `i` holds the file export `id` put there. While
// its temporary name stands (a second name of it), only that very file is.
// Once it is gone (put in place by a rename, where the disk has no second
// names), the file its mark recorded before placing it (the same size and
// bytes), and only where no earlier file can stand under the name: the
// folder held none when the export began, the export set it aside, or its
// lines are marked (its pair was checked in place before). Not without a
// mark that records it.
bool Suyo(const QDir& dir, const QString& id, int i)
{
    if (id.isEmpty())
        return false;
    const QString final = dir.filePath(kNombres[i]);
    const QString nuevo = dir.filePath(Nuevo(kNombres[i], id));
    if (ArchivoEnDisco::Ocupado(nuevo))
        return ArchivoEnDisco::MismoArchivo(final, nuevo);
    if (ArchivoEnDisco::Enlace(final) || ArchivoEnDisco::Examina(final).tipo != ArchivoEnDisco::Datos::Tipo::Archivo)
        return false;
    QByteArray registrada;
    bool previo = true;
    bool entregada = false;
    for (const QString& marca : {EnCurso(id), Entregada(id)}) {
        const QString ruta = dir.filePath(marca);
        if (ArchivoEnDisco::Enlace(ruta) || ArchivoEnDisco::Examina(ruta).tipo != ArchivoEnDisco::Datos::Tipo::Archivo)
            continue;
        const ArchivoAcotado::Lectura l = ArchivoAcotado::Lee(ruta, 64 * 1024 * 1024);
        const QByteArray huella = "archivo=" + kNombres[i].toUtf8() + '\t';
        for (const QByteArray& linea : l.bytes.split('\n')) {
            if (linea.startsWith(huella))
                registrada = linea + '\n';
            if (linea + '\n' == Previo(kNombres[i], false))
                previo = false;
        }
        entregada = marca == Entregada(id);
        if (!registrada.isEmpty())
            break;
    }
    if (registrada.isEmpty())
        return false;
    const qint64 tamano = registrada.split('\t').value(1).toLongLong();
    const ArchivoAcotado::Lectura l = ArchivoAcotado::Lee(final, tamano);
    if (!l.leido() || l.bytes.size() != tamano || Huella(kNombres[i], l.bytes) != registrada)
        return false;
    // A byte-identical earlier file (the same orders exported again) still under its name is not its own.
    return !previo || entregada || ArchivoEnDisco::Ocupado(dir.filePath(Anterior(kNombres[i], id)))
           || ArchivoEnDisco::Ocupado(dir.filePath(Reemplazado(kNombres[i], id)));
}

// Whether export `id` wrote a tie: its mark records one (an earlier
// version's records none), or its temporary name stands.
bool ConAtadura(const QDir& dir, const QString& id)
{
    if (id.isEmpty())
        return false;
    if (ArchivoEnDisco::Ocupado(dir.filePath(Nuevo(kNombres[kAta], id))))
        return true;
    const QByteArray huella = "archivo=" + kNombres[kAta].toUtf8() + '\t';
    for (const QString& marca : {EnCurso(id), Entregada(id)}) {
        const QString ruta = dir.filePath(marca);
        if (ArchivoEnDisco::Enlace(ruta) || ArchivoEnDisco::Examina(ruta).tipo != ArchivoEnDisco::Datos::Tipo::Archivo)
            continue;
        const QByteArray bytes = ArchivoAcotado::Lee(ruta, 64 * 1024 * 1024).bytes;
        if (bytes.startsWith(huella) || bytes.contains('\n' + huella))
            return true;
    }
    return false;
}

// A stopped or failing export undone: what it put under the pair's names is
// removed (the header first, then the detail file, then its tie; nothing
// more when one of them cannot go), then the earlier pair goes back, only
// whole: when all its names are free, the detail file first, its tie, and
// the header only beside its own detail and tie. When one of the names
// still holds the export's own file and another one a file that is not its
// own (another program replaced it, even by a copy), nothing is touched: no
// one can tell which pair the folder is to hold. The export's mark and
// temporary files go only when all of it went back: they tell the next one
// what is still to undo. `porRenombre`: files this run put in place by a
// rename (their temporary name is gone); `apartados`: which of them the
// export undoing itself set aside (nullptr: a stopped one).
ParColector::Recuperacion Deshace(const QDir& dir, const QString& id, const bool porRenombre[3],
                                  const bool* apartados = nullptr, bool conMarca = true)
{
    const bool esta = apartados != nullptr;
    // An export of an earlier version wrote no tie: a tie under its name is none of its.
    const bool conAtadura = esta || (conMarca && ConAtadura(dir, id));
    ParColector::Recuperacion r;
    QString final[3];
    QString nuevo[3];
    QString aparte[3];
    bool puesto[3];
    for (int i : {kCab, kDet, kAta}) {
        final[i] = dir.filePath(kNombres[i]);
        nuevo[i] = dir.filePath(Nuevo(kNombres[i], id));
        puesto[i] = porRenombre[i] || (conMarca && Suyo(dir, id, i));
        for (const QString& nombre : {Anterior(kNombres[i], id), Reemplazado(kNombres[i], id)})
            if (aparte[i].isEmpty() && ArchivoEnDisco::Ocupado(dir.filePath(nombre)))
                aparte[i] = dir.filePath(nombre);
    }
    for (int i : {kCab, kDet, kAta})
        for (int otro : {kCab, kDet, kAta}) {
            if (otro == i || !puesto[i] || puesto[otro] || !ArchivoEnDisco::Ocupado(final[otro])
                || (otro == kAta && !conAtadura))
                continue;
            QStringList apartados;
            for (int j : {kCab, kDet})
                if (!aparte[j].isEmpty())
                    apartados << Nativa(aparte[j]);
            r.mezcladas << (esta ? QStringLiteral("Esta exportación dejó en la carpeta su ")
                                 : QStringLiteral("Una exportación que no terminó dejó en la carpeta su "))
                               + Nativa(final[i]) + QStringLiteral(", pero el ") + Nativa(final[otro])
                               + QStringLiteral(" no es el que ella grabó: otro programa lo cambió o lo puso allí. No "
                                                "se tocó ninguno de los dos, para no dejar juntos archivos de pares "
                                                "distintos")
                               + (apartados.isEmpty() ? QString()
                                                      : QStringLiteral(", y los archivos anteriores siguen apartados como ")
                                                            + apartados.join(QStringLiteral(" y ")))
                               + QLatin1Char('.') + kCR + QStringLiteral("Quite de la carpeta ese ") + Nativa(final[otro])
                               + QStringLiteral(" (o cámbiele el nombre) y vuelva a intentarlo.");
            return r;
        }
    // A set-aside file goes back only with its pair: the header beside the
    // detail set aside with it, or beside the earlier detail still under its
    // name (stopped before setting it aside); the detail beside its header.
    // A lone one stays where it is, unless the export undoing itself set
    // aside only that one (the folder held no other).
    bool solo[2] = {false, false};
    for (int i : {kCab, kDet}) {
        const int otro = i == kCab ? kDet : kCab;
        // Only a mark tells the earlier detail from the stopped export's own
        // (put in place by a rename): without one, the detail under its name
        // may be another pair's.
        const bool conPar = !aparte[otro].isEmpty()
                            || (conMarca && i == kCab && !puesto[kDet] && ArchivoEnDisco::Ocupado(final[kDet]));
        solo[i] = !aparte[i].isEmpty() && !conPar && !(esta && apartados[i] && !apartados[otro]);
    }
    bool sigue = true;
    for (int i : {kCab, kDet, kAta}) {
        if (!sigue || !puesto[i])
            continue;
        const ArchivoEnDisco::Resultado b = ArchivoEnDisco::Borra(final[i]);
        if (!b.ok()) {
            r.fallas << Nativa(b.ruta) + QStringLiteral(": ") + b.Motivo();
            // What stays keeps what follows it beside it (a header its detail
            // and tie, a detail its tie), and the earlier pair stays set aside.
            sigue = false;
        } else if (i != kAta) {
            r.retirados << final[i];
        }
    }
    // A name that holds a file keeps it, and then none of the earlier pair goes back (the tie's
    // name only while some of its pair is set aside: a set-aside tie alone ties nothing).
    const bool parAparte = !aparte[kCab].isEmpty() || !aparte[kDet].isEmpty();
    for (int i : {kCab, kDet, kAta})
        if (sigue && !aparte[i].isEmpty() && ArchivoEnDisco::Ocupado(final[i]) && (i != kAta || parAparte)) {
            sigue = false;
            r.fallas << Nativa(final[i]) + QStringLiteral(": ") + ArchivoEnDisco::Motivo(EEXIST);
        }
    bool detalle = true;    // the earlier detail is beside: back under its name, or never set aside
    bool atadura = true;    // and its tie
    for (int i : {kDet, kAta, kCab}) {
        if (aparte[i].isEmpty())
            continue;
        if (i == kAta) {
            // The program's own file: back with its detail, never told to the operator.
            if (sigue && detalle && !ArchivoEnDisco::Ocupado(final[i])) {
                const ArchivoEnDisco::Resultado m = ArchivoEnDisco::Mueve(aparte[i], final[i]);
                if (m.ok())
                    continue;
                r.fallas << Nativa(m.ruta) + QStringLiteral(": ") + m.Motivo();
            }
            atadura = false;
            continue;
        }
        if (solo[i])
            r.fallas << Nativa(aparte[i]) + QStringLiteral(": no está a su lado el ") + kNombres[i == kCab ? kDet : kCab]
                            + QStringLiteral(" de su par, y no vuelve solo a su nombre");
        if (sigue && !solo[i] && (i == kDet || (detalle && atadura))) {
            // Never over a file that stands: it may be the only copy of another pair.
            const ArchivoEnDisco::Resultado m = ArchivoEnDisco::Mueve(aparte[i], final[i]);
            if (m.ok()) {
                r.devueltos << final[i];
                r.desde << aparte[i];
                continue;
            }
            r.fallas << Nativa(m.ruta) + QStringLiteral(": ") + m.Motivo();
        }
        r.apartados << aparte[i];
        if (i == kDet)
            detalle = false;
    }
    // A set-aside tie stays beside what of its pair stays set aside; with
    // none of it left there, it ties nothing.
    if (!atadura && r.apartados.isEmpty() && ArchivoEnDisco::Borra(aparte[kAta]).ok())
        atadura = true;
    if (!id.isEmpty() && r.apartados.isEmpty() && r.fallas.isEmpty() && atadura) {
        ArchivoEnDisco::Borra(nuevo[kAta]);
        ArchivoEnDisco::Borra(nuevo[kDet]);
        ArchivoEnDisco::Borra(nuevo[kCab]);
        ArchivoEnDisco::Borra(dir.filePath(EnCurso(id)));
        ArchivoEnDisco::Borra(dir.filePath(Entregada(id)));
    }
    return r;
}

// A stopped export whose lines were marked, its pair in place: its mark says
// so first (renamed "entregada", on the disk), as the export itself would
// have, so that a holder stopped while removing the earlier pair's copy leaves
// the next one a pair it still knows for this export's; then that copy goes
// (the header first, then the detail, then the tie, each only when the one
// before went), then its temporary names and its mark. A name of the pair or
// of its tie left free (its file removed by another program) takes this
// export's file again from its temporary name (a tie with none left stays
// gone: the pair is kept without one). Nothing when a name holds a file that
// is not its own.
std::optional<ParColector::Recuperacion> Completa(const QDir& dir, const QString& id)
{
    const bool conAtadura = ConAtadura(dir, id);
    for (int i : {kDet, kAta, kCab}) {
        if (i == kAta && !conAtadura)
            continue;
        const QString final = dir.filePath(kNombres[i]);
        const QString nuevo = dir.filePath(Nuevo(kNombres[i], id));
        if (Suyo(dir, id, i))
            continue;
        if (ArchivoEnDisco::Ocupado(final))
            return std::nullopt;
        if (ArchivoEnDisco::Enlace(nuevo) || ArchivoEnDisco::Examina(nuevo).tipo != ArchivoEnDisco::Datos::Tipo::Archivo) {
            // Its tie gone with no copy left, its pair stays without one (placed as a pair without a tie).
            if (i == kAta)
                continue;
            return std::nullopt;
        }
        ArchivoEnDisco::Resultado puesto = ArchivoEnDisco::Enlaza(nuevo, final);
        if (ArchivoEnDisco::SinEnlaces(puesto.numero))
            puesto = ArchivoEnDisco::Mueve(nuevo, final);
        if (!puesto.ok())
            return std::nullopt;
    }
    ParColector::Recuperacion r;
    r.completadas << dir.filePath(kNombres[kCab]) << dir.filePath(kNombres[kDet]);
    const QString enCurso = dir.filePath(EnCurso(id));
    if (ArchivoEnDisco::Ocupado(enCurso)) {
        ArchivoEnDisco::Resultado e = ArchivoEnDisco::Mueve(enCurso, dir.filePath(Entregada(id)));
        if (e.ok())
            e = ArchivoEnDisco::SincronizaCarpeta(dir.path());
        if (!e.ok())
            r.fallas << Nativa(e.ruta) + QStringLiteral(": ") + e.Motivo();
    }
    for (int i : {kCab, kDet, kAta})
        for (const QString& nombre : {Anterior(kNombres[i], id), Reemplazado(kNombres[i], id)}) {
            const QString copia = dir.filePath(nombre);
            if (!r.fallas.isEmpty() || !ArchivoEnDisco::Ocupado(copia))
                continue;
            const ArchivoEnDisco::Resultado b = ArchivoEnDisco::Borra(copia);
            if (!b.ok())
                r.fallas << Nativa(b.ruta) + QStringLiteral(": ") + b.Motivo();
            else if (i != kAta)
                r.quitados << copia;
        }
    if (r.fallas.isEmpty() && ArchivoEnDisco::SincronizaCarpeta(dir.path()).ok()) {
        ArchivoEnDisco::Borra(dir.filePath(EnCurso(id)));
        ArchivoEnDisco::Borra(dir.filePath(Entregada(id)));
        ArchivoEnDisco::Borra(dir.filePath(Nuevo(kNombres[kAta], id)));
        ArchivoEnDisco::Borra(dir.filePath(Nuevo(kNombres[kDet], id)));
        ArchivoEnDisco::Borra(dir.filePath(Nuevo(kNombres[kCab], id)));
    }
    return r;
}

void Suma(ParColector::Recuperacion& a, const ParColector::Recuperacion& b)
{
    a.devueltos << b.devueltos;
    a.desde << b.desde;
    a.apartados << b.apartados;
    a.fallas << b.fallas;
    a.completadas << b.completadas;
    a.quitados << b.quitados;
    a.retirados << b.retirados;
    a.indecisas << b.indecisas;
    a.retenidos << b.retenidos;
    a.ajenos << b.ajenos;
    a.mezcladas << b.mezcladas;
    a.ilegibles << b.ilegibles;
}

// Which of the pair's names stand in the folder; `id`: this export's, named as such.
QString QueHay(const QDir& dir, const QString& id)
{
    const QString cab = dir.filePath(kNombres[kCab]);
    const QString det = dir.filePath(kNombres[kDet]);
    const bool hayCab = ArchivoEnDisco::Ocupado(cab);
    const bool hayDet = ArchivoEnDisco::Ocupado(det);
    if (hayCab && hayDet) {
        const bool propios = Suyo(dir, id, kCab) && Suyo(dir, id, kDet);
        return propios ? QStringLiteral("En la carpeta quedaron los OCCABE.DAT y OCDETA.DAT de esta exportación.")
                       : QStringLiteral("En la carpeta hay un OCCABE.DAT y un OCDETA.DAT.");
    }
    if (hayCab)
        return QStringLiteral("En la carpeta hay un OCCABE.DAT y no hay OCDETA.DAT.");
    if (hayDet)
        return QStringLiteral("En la carpeta hay un OCDETA.DAT y no hay OCCABE.DAT.");
    return QStringLiteral("En la carpeta no hay OCCABE.DAT ni OCDETA.DAT.");
}

// The reason of a failed call. A file of the export gone from a folder that
// is there was taken away by another program.
QString Motivo(const QDir& dir, int numero)
{
    return numero == ENOENT && QFileInfo(dir.path()).isDir()
               ? QStringLiteral("otro programa quitó de la carpeta un archivo de esta exportación")
               : ArchivoEnDisco::Motivo(numero);
}

// The names export files carry: the pair's or its tie's, a kind, the export's id.
const QRegularExpression& NombrePropio()
{
    static const QRegularExpression propio(
        QStringLiteral("^(OCCABE\\.DAT|OCDETA\\.DAT|") + QRegularExpression::escape(AtaduraColector::Nombre())
        + QStringLiteral(")\\.~velmora-(nuevo|anterior|reemplazado|en-curso|entregada|en-uso|toma|hora)-([0-9a-f]+)~$"));
    return propio;
}

} // namespace

QString ParColector::Recuperacion::Nota() const
{
    QStringList partes;
    if (!completadas.isEmpty())
        partes << QStringLiteral("Una exportación que no terminó ya había marcado sus líneas EN COLECTORA: quedaron sus ")
                      + Nativas(completadas).join(QStringLiteral(" y "))
                      + (quitados.isEmpty() ? QString()
                                            : QStringLiteral(", y se quitaron los archivos anteriores que había "
                                                             "dejado como ")
                                                  + Nativas(quitados).join(QStringLiteral(" y ")))
                      + QLatin1Char('.');
    if (!retirados.isEmpty())
        partes << QStringLiteral("Una exportación que no terminó no había marcado sus líneas: se quitaron sus ")
                      + Nativas(retirados).join(QStringLiteral(" y ")) + QLatin1Char('.');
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
    if (!indecisas.isEmpty())
        partes << QStringLiteral("No se pudo saber si una exportación que no terminó había marcado sus líneas EN "
                                 "COLECTORA (")
                      + indecisas.join(QStringLiteral("; ")) + QStringLiteral("): se dejaron como estaban sus archivos")
                      + (retenidos.isEmpty() ? QString()
                                             : QStringLiteral(" y los anteriores, apartados como ")
                                                   + Nativas(retenidos).join(QStringLiteral(" y ")))
                      + QStringLiteral("; la próxima exportación o importación de esta carpeta que pueda leer la base "
                                       "de datos lo resolverá.");
    partes << ilegibles << mezcladas;
    if (!ajenos.isEmpty())
        partes << QStringLiteral("En la carpeta hay algo que no es un archivo común con el nombre ")
                      + Nativas(ajenos).join(QStringLiteral(" y "))
                      + QStringLiteral(", uno de los que usa el programa para sus exportaciones a la Colectora: bórrelo "
                                       "o cámbiele el nombre y vuelva a intentarlo.");
    return partes.join(kCR);
}

ParColector::Recuperacion ParColector::Recupera(const QString& carpeta, const Juez& juzga)
{
    const QDir dir(carpeta);
    // Folders too: one under a name of the program's is no file of an export.
    const QStringList nombres = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    Recuperacion r;
    QStringList enCurso;
    QStringList entregadas;   // marked: their pair is the folder's
    for (const QString& nombre : nombres) {
        const QRegularExpressionMatch m = NombrePropio().match(nombre);
        // The one name an earlier version set the pair aside under.
        const bool viejo = nombre == Anterior(kNombres[kCab], QString()) || nombre == Anterior(kNombres[kDet], QString());
        const bool atadura = nombre == kNombres[kAta];
        if (!m.hasMatch() && !viejo && !atadura)
            continue;
        const QString tipo = viejo ? QStringLiteral("anterior") : m.captured(2);
        const QString ruta = dir.filePath(nombre);
        // A mark, a set-aside file and a tie are only ever files: a pipe put
        // back under the pair's name would hold whoever reads it.
        const bool marca = tipo == QLatin1String("en-curso") || tipo == QLatin1String("entregada");
        const bool apartado = tipo == QLatin1String("anterior") || tipo == QLatin1String("reemplazado");
        if ((marca || apartado || atadura)
            && (ArchivoEnDisco::Enlace(ruta)
                || ArchivoEnDisco::Examina(ruta).tipo != ArchivoEnDisco::Datos::Tipo::Archivo)) {
            r.ajenos << ruta;
            continue;
        }
        if (tipo == QLatin1String("en-curso"))
            enCurso << m.captured(3);
        if (tipo == QLatin1String("entregada"))
            entregadas << m.captured(3);
    }
    // Nothing is settled past a name the program cannot use.
    if (!r.ajenos.isEmpty())
        return r;
    for (const QString& id : std::as_const(entregadas))
        if (!enCurso.contains(id))
            enCurso << id;
    QStringList huerfanos;   // set aside by an export whose mark is gone
    for (const QString& nombre : nombres) {
        if (QFileInfo(dir.filePath(nombre)).isDir())
            continue;
        const QRegularExpressionMatch m = NombrePropio().match(nombre);
        // An earlier version's temporary files were never anyone's only copy.
        const bool viejo = nombre == kNombres[kCab] + QStringLiteral(".~velmora-nuevo~")
                           || nombre == kNombres[kDet] + QStringLiteral(".~velmora-nuevo~");
        if (!viejo && (!m.hasMatch() || enCurso.contains(m.captured(3))))
            continue;
        const QString tipo = m.captured(2);
        if (tipo == QLatin1String("anterior") || tipo == QLatin1String("reemplazado")) {
            if (!huerfanos.contains(m.captured(3)))
                huerfanos << m.captured(3);
            continue;
        }
        // What a finished export left over, and the leftovers of taking a hold.
        ArchivoEnDisco::Borra(dir.filePath(nombre));
    }
    // Every stopped export is judged before anything is settled: one that
    // cannot be leaves the whole folder as it is.
    QList<bool> marcadas;
    for (const QString& id : std::as_const(enCurso)) {
        if (entregadas.contains(id)) {
            marcadas << true;
            continue;
        }
        // Only a file is read (checked above): a pipe under the name would hold the read.
        const QString marca = dir.filePath(EnCurso(id));
        const ArchivoAcotado::Lectura leida = ArchivoAcotado::Lee(marca, 64 * 1024 * 1024);
        QStringList apartados;
        for (int i : {kDet, kCab})
            for (const QString& nombre : {Anterior(kNombres[i], id), Reemplazado(kNombres[i], id)})
                if (ArchivoEnDisco::Ocupado(dir.filePath(nombre)))
                    apartados << dir.filePath(nombre);
        if (!leida.leido()) {
            // No holder can settle it while it cannot be read: the box says what to do about it.
            r.ilegibles << QStringLiteral("No se puede leer ") + Nativa(marca) + QStringLiteral(" (")
                               + (leida.grande ? QStringLiteral("es demasiado grande") : leida.error)
                               + QStringLiteral("), la marca de una exportación a la Colectora que no terminó: sin ella "
                                                "no se sabe qué hacer con los archivos de esa exportación, y la carpeta "
                                                "queda como está")
                               + (apartados.isEmpty() ? QString()
                                                      : QStringLiteral(" (los archivos anteriores siguen apartados como ")
                                                            + Nativas(apartados).join(QStringLiteral(" y ")) + ')')
                               + QLatin1Char('.') + kCR
                               + QStringLiteral("Dé permiso para leer ese archivo al usuario de este programa, o "
                                                "bórrelo, y vuelva a intentarlo.");
            continue;
        }
        std::optional<bool> juicio = false;
        if (!leida.bytes.isEmpty() && juzga)
            juicio = juzga(leida.bytes);
        if (juicio) {
            marcadas << *juicio;
            continue;
        }
        r.indecisas << QStringLiteral("no se pudo leer la base de datos");
        r.retenidos << apartados;
    }
    if (!r.indecisas.isEmpty() || !r.ilegibles.isEmpty())
        return r;
    const bool ninguno[3] = {false, false, false};
    for (qsizetype k = 0; k < enCurso.size(); ++k) {
        const QString& id = enCurso.at(k);
        if (marcadas.at(k))
            if (const std::optional<Recuperacion> c = Completa(dir, id)) {
                Suma(r, *c);
                continue;
            }
        Suma(r, Deshace(dir, id, ninguno));
    }
    // A pair set aside by an export no mark tells of (an earlier version's
    // included) goes back where its names are free, and stays otherwise.
    for (const QString& id : std::as_const(huerfanos))
        Suma(r, Deshace(dir, id, ninguno, nullptr, false));
    if (ArchivoEnDisco::Ocupado(dir.filePath(Anterior(kNombres[kCab], QString())))
        || ArchivoEnDisco::Ocupado(dir.filePath(Anterior(kNombres[kDet], QString()))))
        Suma(r, Deshace(dir, QString(), ninguno, nullptr, false));
    return r;
}

ParColector::Recuperacion ParColector::Apartados(const QString& carpeta, const QString& motivo)
{
    const QDir dir(carpeta);
    Recuperacion r;
    for (int i : {kDet, kCab})
        for (const QString& nombre : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            const QRegularExpressionMatch m = NombrePropio().match(nombre);
            const bool apartado = nombre == Anterior(kNombres[i], QString())
                                  || (m.hasMatch() && m.captured(1) == kNombres[i]
                                      && (m.captured(2) == QLatin1String("anterior")
                                          || m.captured(2) == QLatin1String("reemplazado")));
            if (apartado)
                r.apartados << dir.filePath(nombre);
        }
    if (!r.apartados.isEmpty())
        r.fallas << motivo;
    return r;
}

ParColector::ParColector(const QString& carpeta, BloqueoColector& bloqueo)
    : mDir(carpeta), mCarpeta(carpeta), mId(bloqueo.Id()), mBloqueo(bloqueo)
{
    for (auto [a, nombre] :
         {std::pair{&mCab, kNombres[kCab]}, std::pair{&mDet, kNombres[kDet]}, std::pair{&mAta, kNombres[kAta]}}) {
        a->final = mDir.filePath(nombre);
        a->nuevo = mDir.filePath(Nuevo(nombre, mId));
        a->anterior = mDir.filePath(Anterior(nombre, mId));
        a->reemplazado = mDir.filePath(Reemplazado(nombre, mId));
    }
}

QString ParColector::Estado(const Recuperacion& deshecha) const
{
    if (!deshecha.mezcladas.isEmpty())
        return deshecha.mezcladas.join(kCR);
    if (deshecha.completa() && deshecha.fallas.isEmpty()) {
        if (mHallado.isEmpty())
            return QStringLiteral("La carpeta quedó como estaba.");
        // Only what is still there is said to be there.
        bool siguen = !mHallada.devueltos.isEmpty();
        for (const QString& devuelto : mHallada.devueltos)
            siguen = siguen && ArchivoEnDisco::Ocupado(devuelto);
        return mHallado + kCR
               + (siguen ? QStringLiteral("La carpeta quedó con ellos en su lugar.") : QueHay(mDir, mId));
    }
    QString texto = QStringLiteral("La carpeta no pudo quedar como estaba (")
                    + deshecha.fallas.join(QStringLiteral("; ")) + QStringLiteral(").");
    if (!deshecha.apartados.isEmpty())
        texto += QStringLiteral(" Los archivos anteriores quedaron como ")
                 + Nativas(deshecha.apartados).join(QStringLiteral(" y ")) + QLatin1Char('.');
    return texto + QLatin1Char(' ') + QueHay(mDir, mId);
}

ParColector::Resultado ParColector::Falla(const QString& que, const QString& ruta, int numero)
{
    const QString error = que + Nativa(ruta) + QStringLiteral(": ") + Motivo(mDir, numero) + QLatin1Char('.') + kCR;
    // A folder another program holds now is its own: nothing is undone there.
    if (!mBloqueo.Sigue())
        return Resultado{false, error + Perdida(mCarpeta)};
    const bool porRenombre[3] = {mCab.porRenombre, mDet.porRenombre, mAta.porRenombre};
    const bool apartados[3] = {mCab.apartado, mDet.apartado, mAta.apartado};
    return Resultado{false, error + Estado(Deshace(mDir, mId, porRenombre, apartados))};
}

QString ParColector::Perdida(const QString& carpeta)
{
    return QStringLiteral("Otro programa tomó la carpeta ") + Nativa(carpeta)
           + QStringLiteral(" mientras se grababan los archivos; lo que hay en ella es de aquél.");
}

ParColector::Resultado ParColector::Pone(const QByteArray& cabecera, const QByteArray& detalle,
                                         const QByteArray& atadura, const QByteArray& registro, const Juez& juzga)
{
    // What stopped exports left is settled first.
    mHallada = Recupera(mCarpeta, juzga);
    mHallado = mHallada.Nota();
    if (!mHallada.completa())
        return Resultado{false, mHallado + QLatin1Char(' ') + QueHay(mDir, mId) + kCR
                                    + (mHallada.apartados.isEmpty()
                                           ? QStringLiteral("No se grabó nada.")
                                           : QStringLiteral("No se grabó nada: devuelva esos archivos a sus nombres o "
                                                            "sáquelos de la carpeta y vuelva a intentarlo."))};
    const QString noGraba = QStringLiteral("No se pudo grabar el archivo ");
    const QString noReemplaza = QStringLiteral("No se pudo reemplazar el archivo ");
    const QString noAsegura = QStringLiteral("No se pudo asegurar en el disco la carpeta ");
    const Resultado perdida{false, Perdida(mCarpeta)};

    // What the collector's names hold must let itself be replaced, as the
    // suite's opening them for output required.
    for (const Archivo* a : {&mCab, &mDet}) {
        const ArchivoEnDisco::Datos d = ArchivoEnDisco::Examina(a->final);
        if (d.tipo == ArchivoEnDisco::Datos::Tipo::Carpeta)
            return Resultado{false, QStringLiteral("Hay una carpeta con el nombre ") + Nativa(a->final)
                                        + QStringLiteral(": no se puede grabar allí el archivo de la Colectora.") + kCR
                                        + Estado({})};
        if (d.soloLectura)
            return Resultado{false, QStringLiteral("El archivo ") + Nativa(a->final)
                                        + QStringLiteral(" es de sólo lectura.") + kCR + Estado({})};
    }

    // 1: the mark first, saying what is to be marked, then the three files
    // whole under this export's names.
    if (!mBloqueo.Sigue())
        return perdida;
    {
        // What it will put in place, recorded before: a file placed by a
        // rename keeps no temporary name that tells it for this export's.
        const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Graba(
            mDir.filePath(EnCurso(mId)),
            registro + Huella(kNombres[kCab], cabecera) + Huella(kNombres[kDet], detalle)
                + Huella(kNombres[kAta], atadura) + Previo(kNombres[kCab], ArchivoEnDisco::Ocupado(mCab.final))
                + Previo(kNombres[kDet], ArchivoEnDisco::Ocupado(mDet.final))
                + Previo(kNombres[kAta], ArchivoEnDisco::Ocupado(mAta.final)));
        if (!r.ok())
            return Falla(noGraba, mCab.final, r.numero);
    }
    for (auto [a, bytes] : {std::pair{&mCab, &cabecera}, std::pair{&mDet, &detalle}, std::pair{&mAta, &atadura}}) {
        const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Graba(a->nuevo, *bytes);
        if (!r.ok())
            return Falla(noGraba, a->final, r.numero);
        const ArchivoEnDisco::Datos d = ArchivoEnDisco::Examina(a->nuevo);
        a->dispositivo = d.dispositivo;
        a->nodo = d.nodo;
    }
    Paso(1);
    // 2, 3, 4: the old pair and its tie aside, the header first: from here
    // until the new header is in place the folder holds no header.
    int paso = 2;
    for (Archivo* a : {&mCab, &mDet, &mAta}) {
        if (!mBloqueo.Sigue())
            return perdida;
        if (ArchivoEnDisco::Ocupado(a->final)) {
            const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Mueve(a->final, a->anterior);
            if (!r.ok())
                return Falla(noReemplaza, a->final, r.numero);
            a->apartado = true;
        }
        Paso(paso++);
    }
    // 5, 6, 7: the new tie and pair in place, the header last, each as a
    // second name of its temporary file (a rename where the disk has no
    // second names); a name another program gave a file meanwhile is not taken.
    for (Archivo* a : {&mAta, &mDet, &mCab}) {
        if (!mBloqueo.Sigue())
            return perdida;
        ArchivoEnDisco::Resultado r = ArchivoEnDisco::Enlaza(a->nuevo, a->final);
        if (ArchivoEnDisco::SinEnlaces(r.numero)) {
            r = ArchivoEnDisco::Mueve(a->nuevo, a->final);
            a->porRenombre = r.ok();
        }
        if (!r.ok())
            return Falla(noReemplaza, a->final, r.numero);
        Paso(paso++);
    }
    // 8: the old pair and its tie set apart as replaced by this export, 9: all of it on the disk.
    if (!mBloqueo.Sigue())
        return perdida;
    for (Archivo* a : {&mCab, &mDet, &mAta})
        if (a->apartado) {
            const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Mueve(a->anterior, a->reemplazado);
            if (!r.ok())
                return Falla(noReemplaza, a->final, r.numero);
        }
    Paso(8);
    {
        const ArchivoEnDisco::Resultado r = ArchivoEnDisco::SincronizaCarpeta(mCarpeta);
        if (!r.ok())
            return Falla(noAsegura, mCarpeta, r.numero);
    }
    Paso(9);
    return Resultado{true, QString()};
}

bool ParColector::Propio()
{
    return mBloqueo.Sigue() && EnSuLugar();
}

QString ParColector::Contiene() const
{
    return QueHay(mDir, mId);
}

bool ParColector::EnSuLugar() const
{
    for (const Archivo* a : {&mCab, &mDet, &mAta}) {
        if (ArchivoEnDisco::Enlace(a->final))
            return false;
        const ArchivoEnDisco::Datos d = ArchivoEnDisco::Examina(a->final);
        if (d.tipo != ArchivoEnDisco::Datos::Tipo::Archivo || d.nodo != a->nodo || d.dispositivo != a->dispositivo)
            return false;
    }
    return true;
}

void ParColector::Entrega()
{
    // A holder that lost the folder touches nothing: the one that holds it
    // settles this export by its marked lines.
    if (!mBloqueo.Sigue())
        return;
    // 10: the mark says the lines are marked (on the disk), whatever the
    // database says later; 11: the earlier pair's copy goes, the header
    // first, then the detail and its tie, that too on the disk before the mark goes.
    if (!ArchivoEnDisco::Mueve(mDir.filePath(EnCurso(mId)), mDir.filePath(Entregada(mId))).ok()
        || !ArchivoEnDisco::SincronizaCarpeta(mCarpeta).ok())
        return;
    Paso(10);
    bool quitada = true;
    for (const Archivo* a : {&mCab, &mDet, &mAta})
        if (quitada && a->apartado)
            quitada = mBloqueo.Sigue() && ArchivoEnDisco::Borra(a->reemplazado).ok();
    quitada = quitada && ArchivoEnDisco::SincronizaCarpeta(mCarpeta).ok();
    Paso(11);
    if (!quitada || !mBloqueo.Sigue())
        return;
    // 12: the mark, then the temporary names (what cannot go now, the next one removes).
    if (!ArchivoEnDisco::Borra(mDir.filePath(Entregada(mId))).ok())
        return;
    for (const Archivo* a : {&mCab, &mDet, &mAta})
        ArchivoEnDisco::Borra(a->nuevo);
    Paso(12);
}

QString ParColector::Retira()
{
    if (!mBloqueo.Sigue())
        return Perdida(mCarpeta);
    const bool porRenombre[3] = {mCab.porRenombre, mDet.porRenombre, mAta.porRenombre};
    const bool apartados[3] = {mCab.apartado, mDet.apartado, mAta.apartado};
    return Estado(Deshace(mDir, mId, porRenombre, apartados));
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
