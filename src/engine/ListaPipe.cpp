/*
 * Reads and rewrites pipe-delimited item lists. Each reader first passes the text through Prepara,
 * then walks it with Recorre, which hands each item between bars to a callback that can stop the
 * walk. The completaFinal flag decides whether a final item lacking its bar is read: Descompone,
 * Busca and ParaMostrar read it, while Items, Extrae, Cantidad, Cuenta and
 * DescomponePosicionCantidad do not. Items are compared after Recorta, with case folding or
 * Iguales. No state is kept between calls.
 */
#include "engine/ListaPipe.h"

#include <QSet>

const QChar ListaPipe::Chr255 = QChar(0x00FF);

QString ListaPipe::Recorta(const QString& texto)
{
    qsizetype ini = 0;
    qsizetype fin = texto.size();
    // Only the space character counts as a blank; tabs and other white space stay. When nothing is
    // cut, the same string is returned.
    while (ini < fin && texto.at(ini) == QLatin1Char(' '))
        ++ini;
    while (fin > ini && texto.at(fin - 1) == QLatin1Char(' '))
        --fin;
    if (ini == 0 && fin == texto.size())
        return texto;
    return texto.mid(ini, fin - ini);
}

QString ListaPipe::Prepara(const QString& lista)
{
    QString s = Recorta(lista);
    // Just one leading bar is dropped, after trimming: " |A|" becomes "A|".
    if (s.startsWith(QLatin1Char('|')))
        s.remove(0, 1);
    return s;
}

bool ListaPipe::Iguales(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

template <typename F>
void ListaPipe::Recorre(QString s, bool completaFinal, F&& porItem)
{
    // The appended bar makes a final item without its own bar readable: "A|B" becomes "A|B|" and
    // yields A and B; without completaFinal only A is read.
    if (completaFinal && s.size() > 1 && s.contains(QLatin1Char('|')) && !s.endsWith(QLatin1Char('|')))
        s.append(QLatin1Char('|'));
    // Index walking instead of cutting the text: lists of thousands of serials
    // are read once per posted line.
    qsizetype desde = 0;
    const qsizetype largo = s.size();
    for (;;) {
        const qsizetype barra = s.indexOf(QLatin1Char('|'), desde);
        if (barra < 0)
            return;
        if (!porItem(QStringView(s).mid(desde, barra - desde)))
            return;
        desde = barra + 1;
        // Once only blanks or nothing follow the last bar, the walk ends, so a trailing run of
        // blanks is never passed as an item.
        bool soloBlancos = true;
        for (qsizetype i = desde; i < largo; ++i) {
            if (s.at(i) != QLatin1Char(' ')) {
                soloBlancos = false;
                break;
            }
        }
        if (soloBlancos)
            return;
    }
}

QStringList ListaPipe::Descompone(const QString& lista)
{
    QStringList arreglo;
    const QString s = Prepara(lista);
    if (s.contains(QLatin1Char('|'))) {
        Recorre(s, true, [&](QStringView item) {
            arreglo.append(Recorta(item.toString()));
            return true;
        });
    } else if (!s.isEmpty()) {
        arreglo.append(Recorta(s));
    }
    // The trailing empty element is always added, so the empty text gives [""] and "|A| B|" gives
    // ["A", "B", ""].
    arreglo.append(QString());
    return arreglo;
}

int ListaPipe::Cantidad(const QString& lista)
{
    if (lista.isEmpty())
        return 0;
    return static_cast<int>(Items(lista).size());
}

QStringList ListaPipe::Items(const QString& lista)
{
    QStringList items;
    QString s = Prepara(lista);
    // A text with no bar at all is one item; the added bar lets the walk read it.
    if (!s.isEmpty() && !s.contains(QLatin1Char('|')))
        s.append(QLatin1Char('|'));
    Recorre(s, false, [&](QStringView item) {
        items.append(item.toString());
        return true;
    });
    return items;
}

QString ListaPipe::Extrae(const QString& lista, int posicion)
{
    if (posicion < 1)
        return QString();
    QString s = Prepara(lista);
    if (!s.isEmpty() && !s.contains(QLatin1Char('|')))
        s.append(QLatin1Char('|'));
    QString resultado;
    int k = 1;
    Recorre(s, false, [&](QStringView item) {
        if (k == posicion) {
            resultado = item.toString();
            return false;
        }
        ++k;
        return true;
    });
    return resultado;
}

int ListaPipe::Busca(const QString& lista, const QString& item)
{
    const QString s = Prepara(lista);
    if (!s.contains(QLatin1Char('|')))
        return 0;
    const QString buscado = Recorta(item);
    int n = 1;
    Recorre(s, true, [&](QStringView actual) {
        if (Iguales(Recorta(actual.toString()), buscado))
            return false;
        // Worked: "|A|B|" with "b" checks A (n becomes 2), then B matches, giving 2; with "c" n
        // ends at 3, the item count plus one.
        ++n;
        return true;
    });
    return n;
}

QString ListaPipe::ParaMostrar(const QString& lista)
{
    const QString s = Prepara(lista);
    if (!s.contains(QLatin1Char('|')))
        return QString();
    QString resultado;
    QSet<QString> vistos;
    // Seeding the set with the empty key drops empty items, and the first spelling of each
    // case-folded key is kept: "|a|B|A|" gives " a B".
    vistos.insert(QString());
    Recorre(s, true, [&](QStringView actual) {
        const QString item = Recorta(actual.toString());
        const QString clave = item.toCaseFolded();
        if (!vistos.contains(clave)) {
            vistos.insert(clave);
            resultado += QLatin1Char(' ');
            resultado += item;
        }
        return true;
    });
    return resultado;
}

int ListaPipe::Cuenta(const QString& series, const QString& lotes, bool sinConsolidar)
{
    // With serials the lots play no part; a serial text of blanks still counts as given.
    const QStringList items = !series.isEmpty() ? Items(series) : Items(lotes);
    if (sinConsolidar)
        return static_cast<int>(items.size());

    QSet<QString> claves;
    claves.reserve(items.size());
    for (const QString& item : items) {
        const QString t = Recorta(item);
        // Blank items are left out of the consolidated count: "|x|X| |" counts 1.
        if (!t.isEmpty())
            claves.insert(t.toCaseFolded());
    }
    return static_cast<int>(claves.size());
}

int ListaPipe::CuentaPares(const QString& primera, const QString& segunda)
{
    return static_cast<int>(qMax(Items(primera).size(), Items(segunda).size()));
}

QString ListaPipe::InsertaChr255(const QString& lista)
{
    QString resto = lista.mid(1);
    // The first character is dropped and a bar put back in its place; every other bar becomes
    // Chr255 plus a bar. So "|A|B|" becomes "|A", Chr255, "|B", Chr255, "|".
    resto.replace(QLatin1Char('|'), QString(Chr255) + QLatin1Char('|'));
    return QLatin1Char('|') + resto;
}

void ListaPipe::DescomponePosicionCantidad(const QString& posiciones, const QString& lotes,
                                           QStringList& arrPosiciones, QStringList& arrCantidades,
                                           QStringList& arrLotes)
{
    arrPosiciones = QStringList{QString()};
    arrCantidades = QStringList{QString()};
    arrLotes = QStringList{QString()};

    const QString s = Prepara(posiciones);
    if (s.contains(QLatin1Char('|'))) {
        // Unlike Descompone, this walk does not complete a final item without its bar, and a list
        // without any bar keeps the single empty element.
        arrPosiciones.clear();
        Recorre(s, false, [&](QStringView item) {
            arrPosiciones.append(Recorta(item.toString()));
            return true;
        });
        arrPosiciones.append(QString());
    }
    const qsizetype items = arrPosiciones.size() - 1;
    // Each pass fills slot i and then appends one empty element, so arrCantidades stays one longer
    // than the items read. "|3*10|5|" gives positions ["3", "5", ""] and quantities ["10", "",
    // ""].
    for (qsizetype i = 0; i < items; ++i) {
        const QString item = arrPosiciones.at(i);
        const qsizetype asterisco = item.indexOf(QLatin1Char('*'));
        if (asterisco >= 0) {
            arrCantidades[i] = item.mid(asterisco + 1);
            arrPosiciones[i] = item.left(asterisco);
        } else {
            arrCantidades[i] = QString();
        }
        arrCantidades.append(QString());
    }
    arrLotes = Descompone(lotes);
}
