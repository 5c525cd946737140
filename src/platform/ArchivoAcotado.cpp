#include "platform/ArchivoAcotado.h"

#include <QFile>

ArchivoAcotado::Lectura ArchivoAcotado::Lee(const QString& ruta, qint64 maximo)
{
    Lectura l;
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        l.error = f.errorString();
        return l;
    }
    l.tamano = f.size();
    if (l.tamano > maximo) {
        l.grande = true;
        return l;
    }
    l.bytes = f.read(maximo + 1);
    if (f.error() != QFileDevice::NoError) {
        l.error = f.errorString();
        l.bytes.clear();
    } else if (l.bytes.size() > maximo) {
        l.grande = true;
        l.tamano = qMax(l.tamano, qint64(l.bytes.size()));
        l.bytes.clear();
    }
    return l;
}
