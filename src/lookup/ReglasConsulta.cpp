/*
 * Holds the lookup dialog's rules that need no window. They read a statement's table, build the
 * server search's LIKE clause, find a matching row and check preset values. They also grade stock
 * and step quantity cells. Every function works only on its arguments' texts and numbers; none
 * opens the database.
 */
#include "lookup/ReglasConsulta.h"

#include "platform/VB.h"

#include <QRegularExpression>

namespace ReglasConsulta {

namespace {
bool Es(const QString& a, const char* b)
{
    // The first side is trimmed, then compared with the name, case aside.
    return vb::Trim(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QString FormatoDecimal(double v, int decimales)
{
    return QString::number(v, 'f', decimales);
}
} // namespace

QString TablaConsulta(const QString& SQL)
{
    // The word starts four characters after "from" and ends at the first blank after it, or at the
    // statement's end. Example: "select * from VT_CLIENTES where x" gives "VT_CLIENTES".
    const int p = SQL.indexOf(QLatin1String("from"), 0, Qt::CaseInsensitive);
    if (p < 0)
        return QString();
    const int desde = p + 4;
    int hasta = SQL.indexOf(QLatin1Char(' '), p + 5);
    if (hasta < 0)
        hasta = SQL.size();
    return vb::Trim(SQL.mid(desde, hasta - desde));
}

QString LiteralLike(const QString& texto)
{
    QString s;
    for (const QChar c : texto) {
        // Each %, _ and [ is wrapped in brackets so the server reads it literally: "50%_x" becomes
        // "50[%][_]x".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            s += QLatin1Char('[') + QString(c) + QLatin1Char(']');
        else
            s += c;
    }
    // Quotes are doubled after the bracketing, so the text stays inside the quoted literal the
    // statement builds.
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return s;
}

QString PatronOperador(const QString& texto, bool usaLike)
{
    QString s = LiteralLike(texto);
    // The escaping ran first, so the wildcards added here stay unbracketed. With the LIKE setting,
    // "tor nil" becomes "tor%nil"; otherwise only "*" is a wildcard and blanks stay literal.
    if (usaLike)
        s.replace(QLatin1Char(' '), QLatin1Char('%'));
    else
        s.replace(QLatin1Char('*'), QLatin1Char('%'));
    return s;
}

QString SentenciaBusqueda(const QString& SQLOriginal, QString& SQLBase, QString& SQLCola, const QString& columna,
                          const QString& texto, bool usaLike)
{
    // Copied first because SQLBase may be the same object as SQLOriginal, and SQLBase is
    // reassigned below while SQL is still read.
    const QString SQL = SQLOriginal;  // the base may be the caller's same text
    SQLCola.clear();
    // With neither clause, SQLBase keeps what the caller passed in. When both are present GROUP BY
    // wins: the base ends before it, and the tail, when not blank, runs from it through ORDER BY.
    const int orden = SQL.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    if (orden >= 0) {
        SQLCola = SQL.mid(orden);
        SQLBase = SQL.left(orden);
    }
    const int grupo = SQL.indexOf(QLatin1String("group by"), 0, Qt::CaseInsensitive);
    if (grupo >= 0) {
        const QString cola = SQL.mid(grupo);
        if (!vb::Trim(cola).isEmpty())
            SQLCola = cola;
        SQLBase = SQL.left(grupo);
    }
    QString prefijo;
    // Over the article views the column gets the view's prefix, so a statement joining them names
    // the article table's column.
    if (SQLBase.contains(QLatin1String("v_ma_articulos."), Qt::CaseInsensitive))
        prefijo = QStringLiteral("v_ma_articulos.");
    else if (SQLBase.contains(QLatin1String("stk_ma_articulos."), Qt::CaseInsensitive))
        prefijo = QStringLiteral("stk_ma_articulos.");
    // A "where" anywhere in the statement, its tail included, makes the new condition an AND.
    const QString union_ = SQL.contains(QLatin1String("where"), Qt::CaseInsensitive) ? QStringLiteral(" and ")
                                                                                        : QStringLiteral(" where ");
    const QString patron = PatronOperador(texto, usaLike);
    // With LIKE the pattern gets % on both sides and matches anywhere; otherwise it gets only a
    // trailing % and matches the start. Example: column "nombre" and text "ab" without LIKE give "
    // where nombre like 'ab%' ".
    if (usaLike)
        return SQLBase + union_ + prefijo + columna + QStringLiteral(" like '%") + patron + QStringLiteral("%' ")
               + SQLCola;
    return SQLBase + union_ + prefijo + columna + QStringLiteral(" like '") + patron + QStringLiteral("%' ") + SQLCola;
}

int PrimeraCoincidencia(const QStringList& textos, const QString& valor)
{
    const QString v = vb::Trim(valor);
    for (int i = 0; i < textos.size(); ++i) {
        // Each text is trimmed and cut to the value's length before comparing, so "  Abc123"
        // matches "abc".
        if (vb::Trim(textos[i]).left(v.size()).compare(v, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

bool EsValorPorDefecto(const QString& valor, const QString& ValoresDefault)
{
    const QString v = vb::Trim(valor);
    // A blank value is never a preset one, even when the list has empty items.
    if (v.isEmpty())
        return false;
    static const QRegularExpression separadores(QStringLiteral("[,;|]"));
    for (const QString& item : ValoresDefault.split(separadores)) {
        if (vb::Trim(item).compare(v, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int NivelStock(double PP, double S)
{
    // Example with order point 10: stock 12 gives 2, stock 8 gives 3 and stock 10 gives 4. With
    // order point 0, a positive stock gives 1 and a zero or negative stock gives 4.
    if (PP == 0 && S > 0)
        return 1;
    if (PP > 0 && S > PP)
        return 2;
    if (PP > 0 && S < PP)
        return 3;
    return 4;
}

QString CantidadMas(const QString& celda)
{
    // The result has one decimal: "2.5" becomes "3.5", and an empty cell becomes "1.0".
    return FormatoDecimal(vb::Val(celda) + 1, 1);
}

QString CantidadMenos(const QString& celda, bool& desmarcar)
{
    const double v = vb::Val(celda) - 1;
    // Example: "1.0" drops to 0, which gives "0.00" and desmarcar; "3" gives "2.0".
    desmarcar = v <= 0;
    return desmarcar ? QStringLiteral("0.00") : FormatoDecimal(v, 1);
}

QString CantidadIngresada(const QString& respuesta, bool& marcar)
{
    // Only a zero answer (or none) is taken as Delete to zero; a negative one is
    // written and ticked like any other.
    const double v = vb::Val(respuesta);
    marcar = v != 0;
    return marcar ? FormatoDecimal(v, 2) : QStringLiteral("0.00");
}

void ProgramaMantenimiento(const QString& tabla, QString& programa, QString& parametro)
{
    const QString t = vb::Trim(tabla);
    // A table not named below opens the general table maintenance with its trimmed name as the
    // parameter. The matches are trimmed and ignore case through Es.
    programa = QStringLiteral("SHELL:ABM_TABLAS");
    parametro = t;
    if (Es(t, "VT_CLIENTES")) {
        programa = QStringLiteral("SHELL:ABM_TERCEROS");
        parametro = QStringLiteral("1");
    } else if (Es(t, "VT_PROVEEDORES")) {
        programa = QStringLiteral("SHELL:ABM_TERCEROS");
        parametro = QStringLiteral("0");
    } else if (Es(t, "V_TA_Tecnicos")) {
        programa = QStringLiteral("SHELL:ABM_TECNICOS");
        parametro.clear();
    } else if (Es(t, "V_TA_VENDEDORES")) {
        programa = QStringLiteral("SHELL:ABM_VENDEDORES");
        parametro.clear();
    } else if (Es(t, "V_MA_ARTICULOS") || Es(t, "VT_MA_ARTICULOS")) {
        programa = QStringLiteral("SHELL:ABM_ARTICULOS");
        parametro.clear();
    }
}

} // namespace ReglasConsulta
