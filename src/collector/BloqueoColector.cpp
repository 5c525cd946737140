#include "collector/BloqueoColector.h"

#include "platform/ArchivoAcotado.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace {

// The holds this program has now: its own file is judged by this, not by its
// record lock (which it holds) or its number (which lives).
QSet<QString>& Tomadas()
{
    static QSet<QString> s;
    return s;
}

QString Trim(const QByteArray& b)
{
    return QString::fromLatin1(b).trimmed();
}

// The running system's boot: two programs that read the same one run on the same workstation.
QString Arranque()
{
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return f.open(QIODevice::ReadOnly) ? Trim(f.readAll()) : QString();
}

// When the program numbered `pid` started, as the system counts it ("" when unknown).
QString InicioDe(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray s = f.readAll();
    const qsizetype cierre = s.lastIndexOf(')');
    if (cierre < 0)
        return QString();
    // The fields after the name start at the third; the start is the 22nd.
    const QList<QByteArray> campos = s.mid(cierre + 1).simplified().split(' ');
    return campos.size() > 19 ? QString::fromLatin1(campos.at(19)) : QString();
}

bool Vive(qint64 pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

QString NuevoId()
{
    return QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, QLatin1Char('0'));
}

} // namespace

BloqueoColector::BloqueoColector(const QString& carpeta)
    : mCarpeta(carpeta), mRuta(QDir(carpeta).filePath(NombreArchivo())), mId(NuevoId())
{
}

BloqueoColector::~BloqueoColector()
{
    Libera();
}

BloqueoColector::Dueno BloqueoColector::Lee(const QByteArray& contenido)
{
    Dueno d;
    bool proceso = false;
    for (const QByteArray& linea : contenido.split('\n')) {
        const qsizetype igual = linea.indexOf('=');
        if (igual < 0)
            continue;
        const QByteArray clave = linea.left(igual).trimmed();
        const QString valor = QString::fromUtf8(linea.mid(igual + 1)).trimmed();
        if (clave == "equipo")
            d.equipo = valor;
        else if (clave == "arranque")
            d.arranque = valor;
        else if (clave == "proceso")
            d.proceso = valor.toLongLong(&proceso);
        else if (clave == "inicio")
            d.inicio = valor;
        else if (clave == "reservado")
            d.reservado = valor == QLatin1String("si");
        else if (clave == "id")
            d.id = valor;
    }
    d.leido = proceso && !d.id.isEmpty();
    return d;
}

BloqueoColector::Juicio BloqueoColector::Juzga(const QString& ruta, Dueno& dueno) const
{
    // A holder's file is a file: a link under its name (leading anywhere or
    // nowhere) holds nothing, and is only a name.
    if (ArchivoEnDisco::Enlace(ruta)) {
        dueno = Lee(ArchivoAcotado::Lee(ruta, 4096).bytes);
        return Juicio::Abandonado;
    }
    const ArchivoEnDisco::Datos datos = ArchivoEnDisco::Examina(ruta);
    if (!datos.existe())
        return Juicio::Desaparecido;
    if (datos.tipo != ArchivoEnDisco::Datos::Tipo::Archivo)
        return Juicio::Ajeno;
    const ArchivoAcotado::Lectura leida = ArchivoAcotado::Lee(ruta, 4096);
    dueno = Lee(leida.bytes);
    if (dueno.leido && Tomadas().contains(dueno.id))
        return Juicio::Vivo;
    const std::optional<bool> reservado = ArchivoEnDisco::Reservado(ruta);
    if (reservado.value_or(false))
        return Juicio::Vivo;
    // A holder takes the record lock before its file bears the hold's name:
    // one that says nothing, its record lock free, was left by a program
    // stopped before it wrote it.
    if (!dueno.leido && reservado.has_value())
        return Juicio::Abandonado;
    if (dueno.leido && !dueno.arranque.isEmpty() && dueno.arranque == Arranque()) {
        // This workstation: a holder that took the record lock gave it up when it ended.
        if (dueno.reservado && reservado.has_value())
            return Juicio::Abandonado;
        if (dueno.proceso == qint64(::getpid()) || !Vive(dueno.proceso))
            return Juicio::Abandonado;
        const QString inicio = InicioDe(dueno.proceso);
        return !dueno.inicio.isEmpty() && !inicio.isEmpty() && inicio != dueno.inicio ? Juicio::Abandonado
                                                                                         : Juicio::Vivo;
    }
    // Another workstation, or a file that cannot be tested: the time since
    // its holder last touched it, by the disk's clock, which the file of a
    // probe made now gives.
    qint64 ahora = QDateTime::currentMSecsSinceEpoch() * 1000000LL;
    {
        ArchivoEnDisco::Abierto sonda;
        const QString rutaSonda = QDir(mCarpeta).filePath(QStringLiteral("OCCABE.DAT.~velmora-hora-") + mId
                                                          + QLatin1Char('~'));
        if (ArchivoEnDisco::Crea(rutaSonda, nullptr, sonda).ok()) {
            ahora = ArchivoEnDisco::Examina(sonda).modificado;
            sonda.Cierra();
            ArchivoEnDisco::Borra(rutaSonda);
        }
    }
    return ahora - datos.modificado > VidaSinSenal * 1000000000LL ? Juicio::Abandonado : Juicio::Vivo;
}

ArchivoEnDisco::Resultado BloqueoColector::QuitaAbandonado(const QString& ruta, const QString& idAbandonado)
{
    // Moved first under a name of its own, so that of several programs
    // taking it over at once only one removes it; a hold taken meanwhile by
    // another program and moved by mistake goes back.
    const ArchivoEnDisco::Datos antes = ArchivoEnDisco::Examina(ruta);
    const QString movido =
        QDir(mCarpeta).filePath(QStringLiteral("OCCABE.DAT.~velmora-en-uso-") + mId + QLatin1Char('~'));
    const ArchivoEnDisco::Resultado r = ArchivoEnDisco::Mueve(ruta, movido);
    if (!r.ok())
        return r;
    const ArchivoEnDisco::Datos despues = ArchivoEnDisco::Examina(movido);
    const Dueno dueno = Lee(ArchivoAcotado::Lee(movido, 4096).bytes);
    if (despues.nodo == antes.nodo && despues.dispositivo == antes.dispositivo && dueno.id == idAbandonado) {
        ArchivoEnDisco::Borra(movido);
        return r;
    }
    const ArchivoEnDisco::Resultado e = ArchivoEnDisco::Enlaza(movido, ruta);
    if (ArchivoEnDisco::SinEnlaces(e.numero))
        ArchivoEnDisco::Mueve(movido, ruta);
    else
        ArchivoEnDisco::Borra(movido);
    return r;
}

ArchivoEnDisco::Resultado BloqueoColector::Crea(const std::function<QByteArray(bool)>& contenido)
{
    // Written whole, its record lock taken, under a name of its own, and
    // only then given the hold's name (refused where one stands): no one
    // finds the hold's file empty while its holder lives.
    const QString temporal =
        QDir(mCarpeta).filePath(QStringLiteral("OCCABE.DAT.~velmora-toma-") + mId + QLatin1Char('~'));
    ArchivoEnDisco::Resultado r = ArchivoEnDisco::Crea(temporal, contenido, mArchivo);
    if (!r.ok())
        return r;
    r = ArchivoEnDisco::Enlaza(temporal, mRuta);
    if (r.ok()) {
        ArchivoEnDisco::Borra(temporal);
        return r;
    }
    mArchivo.Cierra();
    ArchivoEnDisco::Borra(temporal);
    // A disk without second names: the hold's file created under its name.
    if (ArchivoEnDisco::SinEnlaces(r.numero))
        return ArchivoEnDisco::Crea(mRuta, contenido, mArchivo);
    return r;
}

BloqueoColector::Resultado BloqueoColector::Toma()
{
    Libera();
    Resultado t;
    const QString arranque = Arranque();
    const qint64 pid = qint64(::getpid());
    const QString inicio = InicioDe(pid);
    auto contenido = [&](bool reservado) {
        return QStringLiteral("velmora colectora\nequipo=%1\narranque=%2\nproceso=%3\ninicio=%4\nreservado=%5\nid=%6\n")
            .arg(QSysInfo::machineHostName(), arranque)
            .arg(pid)
            .arg(inicio, reservado ? QStringLiteral("si") : QStringLiteral("no"), mId)
            .toUtf8();
    };
    int intento = 1;
    int quitados = 0;
    // Bounded even when holds keep vanishing under it.
    for (int vueltas = 0; vueltas < 4 * Intentos; ++vueltas) {
        t.fallo = Crea(contenido);
        if (t.fallo.ok()) {
            Tomadas().insert(mId);
            t.estado = Estado::Tomada;
            return t;
        }
        // The temporary name removed by another program meanwhile: again.
        if (t.fallo.numero == ENOENT && QFileInfo(mCarpeta).isDir())
            continue;
        if (t.fallo.numero != EEXIST) {
            t.estado = Estado::Fallo;
            return t;
        }
        Dueno dueno;
        const Juicio juicio = Juzga(mRuta, dueno);
        if (juicio == Juicio::Desaparecido)
            continue;
        if (juicio == Juicio::Ajeno) {
            // Not a holder: something the hold's file cannot be created over.
            t.estado = Estado::Fallo;
            t.ajeno = true;
            t.fallo = ArchivoEnDisco::Resultado{mRuta, ArchivoEnDisco::Examina(mRuta).tipo
                                                               == ArchivoEnDisco::Datos::Tipo::Carpeta
                                                           ? EISDIR
                                                           : EEXIST};
            return t;
        }
        if (juicio == Juicio::Abandonado && quitados < 3) {
            ++quitados;
            const ArchivoEnDisco::Resultado q = QuitaAbandonado(mRuta, dueno.id);
            // A folder this program may not write: no hold can be taken there.
            if (q.numero == EACCES || q.numero == EPERM || q.numero == EROFS) {
                t.estado = Estado::Fallo;
                t.fallo = q;
                return t;
            }
            continue;
        }
        t.quien = dueno.equipo;
        if (intento >= Intentos)
            break;
        ++intento;
        if (Espera)
            Espera();
        else
            QThread::msleep(100);
    }
    t.estado = Estado::EnUso;
    t.fallo = ArchivoEnDisco::Resultado{mRuta, EEXIST};
    return t;
}

bool BloqueoColector::Sigue()
{
    if (!Tomada())
        return false;
    ArchivoEnDisco::Toca(mArchivo);
    const ArchivoEnDisco::Datos propio = ArchivoEnDisco::Examina(mArchivo);
    const ArchivoEnDisco::Datos enCarpeta = ArchivoEnDisco::Examina(mRuta);
    return enCarpeta.existe() && enCarpeta.nodo == propio.nodo && enCarpeta.dispositivo == propio.dispositivo;
}

void BloqueoColector::Libera()
{
    if (!Tomada())
        return;
    const ArchivoEnDisco::Datos propio = ArchivoEnDisco::Examina(mArchivo);
    const ArchivoEnDisco::Datos enCarpeta = ArchivoEnDisco::Examina(mRuta);
    // Removed while its record lock is held: no one finds it given up and still there.
    if (enCarpeta.existe() && enCarpeta.nodo == propio.nodo && enCarpeta.dispositivo == propio.dispositivo)
        ArchivoEnDisco::Borra(mRuta);
    mArchivo.Cierra();
    Tomadas().remove(mId);
}

QString BloqueoColector::Ocupante(const QString& carpeta)
{
    const BloqueoColector b(carpeta);
    Dueno dueno;
    if (b.Juzga(b.mRuta, dueno) != Juicio::Vivo)
        return QString();
    return dueno.equipo.isEmpty() ? QStringLiteral("?") : dueno.equipo;
}

QString BloqueoColector::Ajeno(const QString& carpeta)
{
    const QString ruta = QDir(carpeta).filePath(NombreArchivo());
    const bool esCarpeta = ArchivoEnDisco::Examina(ruta).tipo == ArchivoEnDisco::Datos::Tipo::Carpeta;
    return (esCarpeta ? QStringLiteral("Hay una carpeta con el nombre ")
                      : QStringLiteral("Hay algo que no es un archivo común (un archivo especial) con el nombre "))
           + QDir::toNativeSeparators(ruta)
           + QStringLiteral(", el que usa el programa para reservar la carpeta de la Colectora mientras graba o lee sus "
                            "archivos: con él allí no se la puede reservar.\r\n")
           + (esCarpeta ? QStringLiteral("Bórrela o cámbiele el nombre") : QStringLiteral("Bórrelo o cámbiele el nombre"))
           + QStringLiteral(" y vuelva a intentarlo.");
}
