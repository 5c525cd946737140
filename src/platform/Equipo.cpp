#include "platform/Equipo.h"

#include <QDir>
#include <QSysInfo>

QString Equipo::NombrePC()
{
    return NombreDePrueba.isEmpty() ? QSysInfo::machineHostName() : NombreDePrueba;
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
