#include "startup/ListaBases.h"

#include "platform/ArchivoAcotado.h"
#include "platform/ArchivoIni.h"
#include "platform/VB.h"


QStringList ListaBases::Items(const QString& linea)
{
    QStringList items;
    QString actual;
    bool entreComillas = false;
    bool citado = false;
    for (const QChar c : linea) {
        if (c == QLatin1Char('"')) {
            entreComillas = !entreComillas;
            citado = true;
        } else if (c == QLatin1Char(',') && !entreComillas) {
            items << (citado ? actual : vb::Trim(actual));
            actual.clear();
            citado = false;
        } else {
            actual += c;
        }
    }
    items << (citado ? actual : vb::Trim(actual));
    return items;
}

bool ListaBases::Lee(const QString& ruta, QList<EntradaBase>& entradas, QStringList* malas, QString* error)
{
    entradas.clear();
    // Capped as the settings files are: a list of connections is small.
    const ArchivoAcotado::Lectura leida = ArchivoAcotado::Lee(ruta, ArchivoIni::TamanoMaximo);
    if (!leida.leido()) {
        if (error)
            *error = leida.grande ? QStringLiteral("el archivo ocupa %1 bytes, más de los %2 que puede tener una lista "
                                                   "de conexiones")
                                        .arg(leida.tamano)
                                        .arg(ArchivoIni::TamanoMaximo)
                                  : leida.error;
        return false;
    }
    const QString contenido = ArchivoIni::Texto(leida.bytes);
    const QStringList lineas = contenido.split(QLatin1Char('\n'));
    for (int i = 0; i < lineas.size(); ++i) {
        QString linea = lineas.at(i);
        if (linea.endsWith(QLatin1Char('\r')))
            linea.chop(1);
        if (linea.trimmed().isEmpty())
            continue;
        const QStringList items = Items(linea);
        if (items.size() != 5) {
            if (malas)
                *malas << QStringLiteral("línea %1: %2 elementos en lugar de 5").arg(i + 1).arg(items.size());
            continue;
        }
        EntradaBase e;
        e.Nombre = items.at(0);
        e.DbName = items.at(1);
        e.Usuario = items.at(2);
        e.Password = items.at(3);
        e.Servidor = items.at(4);
        e.Linea = i + 1;
        entradas << e;
    }
    return true;
}
