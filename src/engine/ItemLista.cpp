/*
 * Checks one list item for characters that would break the bar-separated lists and builds the
 * operator's refusal message. EsFinDeLinea and EsControl classify single characters. Defecto names
 * each kind of fault found, Visible renders the item with visible marks, and Aviso joins the two
 * with the row. ListaConControl and ItemConControl scan a whole list, and Limpia delegates
 * trimming to Utilidades::SinBordes.
 */
#include "engine/ItemLista.h"

#include "platform/Utilidades.h"

#include <QStringList>

namespace {

bool EsFinDeLinea(QChar c)
{
    // NEL (U+0085) is also a control character, so it is listed here to be reported as a line end.
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029)
           || c == QChar(0x85);
}

// Control characters proper, and the Unicode line and paragraph separators.
bool EsControl(QChar c)
{
    // Tab also has category Other_Control, so Defecto tests for it before calling this to report
    // it separately.
    return c.category() == QChar::Other_Control || EsFinDeLinea(c);
}

} // namespace

QString ItemLista::Limpia(const QString& Texto)
{
    return Utilidades::SinBordes(Texto);
}

QString ItemLista::Defecto(const QString& Item)
{
    bool linea = false;
    bool tab = false;
    bool otro = false;
    // Each character sets at most one flag, tested in this order, so a CR counts as a line end and
    // not as a control character.
    for (QChar c : Item) {
        if (EsFinDeLinea(c))
            linea = true;
        else if (c == QLatin1Char('\t'))
            tab = true;
        else if (EsControl(c))
            otro = true;
    }
    QStringList partes;
    if (linea)
        partes << QStringLiteral("un salto de línea");
    if (tab)
        partes << QStringLiteral("una tabulación");
    if (otro)
        partes << QStringLiteral("un carácter de control");
    // "|" is not a control character, so it is searched for separately.
    if (Item.contains(QLatin1Char('|')))
        partes << QStringLiteral("\"|\"");
    if (partes.isEmpty())
        return QString();
    // With parts "un salto de línea" and "\"|\"" this gives "un salto de línea y \"|\""; with
    // three parts it gives "a, b y c".
    const QString ultima = partes.takeLast();
    return partes.isEmpty() ? ultima : partes.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultima;
}

bool ItemLista::ListaConControl(const QString& Lista)
{
    for (QChar c : Lista)
        if (EsControl(c))
            return true;
    return false;
}

QString ItemLista::ItemConControl(const QString& Lista)
{
    if (!ListaConControl(Lista))
        return QString();
    for (const QString& item : Lista.split(QLatin1Char('|')))
        if (ListaConControl(item))
            return item;
    return QString();
}

QString ItemLista::Visible(const QString& Item)
{
    QString r;
    r.reserve(Item.size());
    for (qsizetype i = 0; i < Item.size(); ++i) {
        const QChar c = Item.at(i);
        // Skipping the CR turns "a\r\nb" into "a¶b" with one mark, while a lone CR or LF still
        // gives one mark each.
        if (c == QLatin1Char('\r') && i + 1 < Item.size() && Item.at(i + 1) == QLatin1Char('\n'))
            continue;   // CR LF is one line end
        if (EsFinDeLinea(c))
            r += QChar(0x00B6);
        else if (EsControl(c))
            r += QChar(0x00B7);
        else
            r += c;
    }
    return r;
}

QString ItemLista::Aviso(const QString& Que, const QString& Item, int Fila)
{
    const QString defecto = Defecto(Item);
    // For Que "El lote", item "L\t1" and row 3, the message begins "El lote \"L·1\" de la fila 3
    // contiene una tabulación."
    if (defecto.isEmpty())
        return QString();
    return Que + QStringLiteral(" \"") + Visible(Item) + QStringLiteral("\" de la fila ") + QString::number(Fila)
           + QStringLiteral(" contiene ") + defecto
           + QStringLiteral(".\r\nNo puede contener \"|\", que separa las listas, ni saltos de línea, tabulaciones u "
                            "otros caracteres de control: corríjalo.");
}
