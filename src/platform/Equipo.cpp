#include "platform/Equipo.h"

#include "platform/ArchivoAcotado.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSysInfo>

#include <unistd.h>

QString Equipo::NombrePC()
{
    return NombreDePrueba.isEmpty() ? QSysInfo::machineHostName() : NombreDePrueba;
}

QString Equipo::IdMaquina()
{
    if (IdMaquinaDePrueba)
        return *IdMaquinaDePrueba;
    for (const char* ruta : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        // Only a file, read without waiting: a line of 32 digits.
        const ArchivoAcotado::Lectura l = ArchivoAcotado::Lee(QString::fromLatin1(ruta), 4096);
        const QString id = l.leido() ? QString::fromLatin1(l.bytes).trimmed() : QString();
        if (!id.isEmpty())
            return id;
    }
    return QString();
}

QString Equipo::Huella()
{
    // A process is only told alive within one numbering of processes: outside
    // a container that is the system's first, the same on every start.
    QByteArray numeracion;
    char destino[256] = {};
    const ssize_t n = ::readlink("/proc/self/ns/pid", destino, sizeof destino - 1);
    if (n > 0)
        numeracion = QByteArray(destino, int(n));
    const QByteArray datos = IdMaquina().toUtf8() + '\n' + NombrePC().toUtf8() + '\n' + numeracion;
    return QString::fromLatin1(QCryptographicHash::hash(datos, QCryptographicHash::Sha256).toHex().left(16));
}

QString Equipo::UsuarioWindows()
{
    for (const char* variable : {"USERNAME", "USER", "LOGNAME"}) {
        const QString valor = qEnvironmentVariable(variable).trimmed();
        if (!valor.isEmpty())
            return valor;
    }
    return QString();
}

QString Equipo::CarpetaTemporal()
{
    QString ruta = QDir::tempPath();
    if (!ruta.endsWith(QChar('/')))
        ruta += QChar('/');
    return ruta;
}
