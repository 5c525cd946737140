/*
 * Reads the connection list. Lee reads the file under the settings files' size cap, decodes it and
 * splits it into lines. It numbers every line, skips blank ones and splits the rest through Items.
 * Only lines with exactly five items become entries; the others are described in `malas`.
 */
#include "startup/ListaBases.h"

#include "platform/ArchivoAcotado.h"
#include "platform/ArchivoIni.h"
#include "platform/ListaAcotada.h"
#include "platform/VB.h"


QStringList ListaBases::Items(QStringView linea)
{
    QStringList items;
    QString actual;
    bool entreComillas = false;
    // Set by any quote in the item, so an item that was quoted anywhere keeps its blanks. For
    // example, ` "a, b" ,c` gives ` a, b ` untouched and then `c`.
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
    // The last item has no comma after it. An empty line still yields one item.
    items << (citado ? actual : vb::Trim(actual));
    return items;
}

bool ListaBases::Lee(const QString& ruta, QList<EntradaBase>& entradas, ListaAcotada* malas, QString* error)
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
    const QStringView texto(contenido);
    int numero = 0;
    for (qsizetype inicio = 0; inicio < texto.size();) {
        qsizetype fin = inicio;
        while (fin < texto.size() && texto[fin] != QLatin1Char('\r') && texto[fin] != QLatin1Char('\n'))
            ++fin;
        const QStringView linea = texto.mid(inicio, fin - inicio);
        // CR LF is one line end; CR alone and LF alone are one each.
        inicio = fin + (fin + 1 < texto.size() && texto[fin] == QLatin1Char('\r') && texto[fin + 1] == QLatin1Char('\n') ? 2 : 1);
        // Blank lines are counted too, so Linea matches the file's own line number.
        ++numero;
        if (linea.trimmed().isEmpty())
            continue;
        const QStringList items = Items(linea);
        if (items.size() != 5) {
            if (malas)
                malas->Agrega(QStringLiteral("línea %1: %2 elementos en lugar de 5").arg(numero).arg(items.size()));
            continue;
        }
        EntradaBase e;
        e.Nombre = items.at(0);
        e.DbName = items.at(1);
        e.Usuario = items.at(2);
        e.Password = items.at(3);
        e.Servidor = items.at(4);
        e.Linea = numero;
        entradas << e;
    }
    return true;
}
