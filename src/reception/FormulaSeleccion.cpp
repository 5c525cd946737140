/*
 * Reads a report's selection formula into table, field and value conditions, and later turns them
 * into a SQL condition over one table's known columns. Analiza drives Lector, a forward-only
 * cursor that skips blanks before each token and, through Rechaza, throws at the first point where
 * the expected brace, dot, equals sign, value or "and" is missing. CondicionSQL checks each stored
 * condition against the table and column list and writes its value through DB_Dll::SQLValue. Every
 * refusal is an ErrVB with ErrorFormula and the same origin.
 */
#include "reception/FormulaSeleccion.h"

#include "data/DB_Dll.h"
#include "platform/ErrVB.h"

namespace {

const QString kOrigen = QStringLiteral("MotorReporte");

// Never returns. The position shown is one-based, followed by up to 30 characters from there: in
// "{t.c} < 1" the missing "=" is found at index 6, giving (posición 7: "< 1"). A position at the
// end says "al final", and a negative one shows none.
[[noreturn]] void Rechaza(const QString& motivo, const QString& formula, qsizetype posicion)
{
    QString texto = QStringLiteral("La fórmula de selección del reporte no es válida: ") + motivo;
    if (posicion >= 0) {
        const QString resto = formula.mid(posicion, 30);
        texto += QStringLiteral(" (posición %1").arg(posicion + 1);
        texto += resto.isEmpty() ? QStringLiteral(", al final)") : QStringLiteral(": \"") + resto + QStringLiteral("\")");
    }
    texto += QLatin1Char('.');
    throw ErrVB(FormulaSeleccion::ErrorFormula, texto, kOrigen);
}

// Only ASCII letters count, so an accented letter ends or refuses an identifier; "_" counts as a
// letter, and digits are only 0 to 9.
bool EsLetra(QChar c) { return c == QLatin1Char('_') || (c.unicode() < 128 && c.isLetter()); }
bool EsDigito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// A reader over the selection text; every step either consumes what it expects
// or refuses the whole text.
class Lector {
public:
    // Holds a reference to the text, so the string must outlive the reader; i only ever moves
    // forward.
    explicit Lector(const QString& texto) : t(texto) {}

    void saltaBlancos()
    {
        while (i < t.size() && t[i].isSpace())
            ++i;
    }
    bool alFinal()
    {
        saltaBlancos();
        return i >= t.size();
    }
    void espera(QChar c, const QString& queFalta)
    {
        saltaBlancos();
        if (i >= t.size() || t[i] != c)
            Rechaza(queFalta, t, i);
        ++i;
    }
    // A plain identifier: a letter or "_" followed by letters, digits or "_".
    QString identificador(const QString& queFalta)
    {
        saltaBlancos();
        const qsizetype inicio = i;
        if (i >= t.size() || !EsLetra(t[i]))
            Rechaza(queFalta, t, i);
        while (i < t.size() && (EsLetra(t[i]) || EsDigito(t[i])))
            ++i;
        return t.mid(inicio, i - inicio);
    }
    // The word "and", letter case ignored, standing on its own.
    bool palabraY()
    {
        // When the word is missing, only the blanks are consumed. The word must end there:
        // "android" or "and_x" is refused, while "and{" is taken.
        saltaBlancos();
        if (i + 3 > t.size() || t.mid(i, 3).compare(QLatin1String("and"), Qt::CaseInsensitive) != 0)
            return false;
        if (i + 3 < t.size() && (EsLetra(t[i + 3]) || EsDigito(t[i + 3])))
            return false;
        i += 3;
        return true;
    }
    QVariant valor()
    {
        saltaBlancos();
        if (i >= t.size())
            Rechaza(QStringLiteral("falta el valor de la condición"), t, i);
        // The first character picks the kind: a quote starts a text; a digit, minus or dot starts
        // a number. Rechaza never returns, so nothing follows the last line.
        const QChar c = t[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return textoEntre(c);
        if (EsDigito(c) || c == QLatin1Char('-') || c == QLatin1Char('.'))
            return numero();
        Rechaza(QStringLiteral("el valor debe ser un texto entre comillas o un número"), t, i);
    }

    qsizetype posicion() const { return i; }

private:
    // A doubled quote of the opening kind stands for one, so 'O''Hara' reads as O'Hara, and the
    // other kind of quote is kept as it is. An unclosed text is refused at its opening quote.
    QString textoEntre(QChar comilla)
    {
        const qsizetype inicio = i;
        ++i;
        QString valor;
        while (true) {
            if (i >= t.size())
                Rechaza(QStringLiteral("falta cerrar el texto"), t, inicio);
            if (t[i] == comilla) {
                if (i + 1 < t.size() && t[i + 1] == comilla) {
                    valor += comilla;
                    i += 2;
                    continue;
                }
                ++i;
                return valor;
            }
            valor += t[i++];
        }
    }
    // At least one digit is needed, before or after the dot, so "-" alone is refused. A letter,
    // "_" or a second dot right after the number refuses it, as in "12abc" or "1.2.3".
    QVariant numero()
    {
        const qsizetype inicio = i;
        if (t[i] == QLatin1Char('-'))
            ++i;
        qsizetype digitos = 0;
        while (i < t.size() && EsDigito(t[i])) {
            ++i;
            ++digitos;
        }
        if (i < t.size() && t[i] == QLatin1Char('.')) {
            ++i;
            while (i < t.size() && EsDigito(t[i])) {
                ++i;
                ++digitos;
            }
        }
        if (digitos == 0 || (i < t.size() && (EsLetra(t[i]) || t[i] == QLatin1Char('.'))))
            Rechaza(QStringLiteral("número mal escrito"), t, inicio);
        bool ok = false;
        const double n = t.mid(inicio, i - inicio).toDouble(&ok);
        if (!ok)
            Rechaza(QStringLiteral("número mal escrito"), t, inicio);
        return n;
    }

    const QString& t;
    qsizetype i = 0;
};

} // namespace

FormulaSeleccion FormulaSeleccion::Analiza(const QString& Formula)
{
    FormulaSeleccion f;
    Lector l(Formula);
    // Text holding only blanks is refused, with no position.
    if (l.alFinal())
        Rechaza(QStringLiteral("está vacía"), Formula, -1);
    // Each round reads one {table.field} = value; after it, the text must end or go on with "and".
    do {
        Condicion c;
        l.espera(QLatin1Char('{'), QStringLiteral("se esperaba un campo entre llaves, como {tabla.campo}"));
        c.Tabla = l.identificador(QStringLiteral("se esperaba el nombre de la tabla"));
        l.espera(QLatin1Char('.'), QStringLiteral("se esperaba un punto entre la tabla y el campo"));
        c.Campo = l.identificador(QStringLiteral("se esperaba el nombre del campo"));
        l.espera(QLatin1Char('}'), QStringLiteral("se esperaba \"}\" al final del campo"));
        l.espera(QLatin1Char('='), QStringLiteral("sólo se admite la comparación por igual (=)"));
        c.Valor = l.valor();
        f.mCondiciones.append(c);
        if (l.alFinal())
            break;
        if (!l.palabraY())
            Rechaza(QStringLiteral("las condiciones sólo pueden unirse con \"and\""), Formula, l.posicion());
    } while (true);
    return f;
}

QString FormulaSeleccion::CondicionSQL(const QString& Tabla, const QStringList& Columnas, const QString& Alias) const
{
    QStringList partes;
    for (const Condicion& c : mCondiciones) {
        if (c.Tabla.compare(Tabla, Qt::CaseInsensitive) != 0)
            throw ErrVB(ErrorFormula,
                        QStringLiteral("La fórmula de selección del reporte no es válida: la tabla \"%1\" no es la "
                                       "del reporte (%2).")
                            .arg(c.Tabla, Tabla),
                        kOrigen);
        QString columna;
        // The column keeps the spelling from Columnas, not from the formula: {t.idcomprobante},
        // with IDCOMPROBANTE listed, writes IDCOMPROBANTE.
        for (const QString& nombre : Columnas) {
            if (nombre.compare(c.Campo, Qt::CaseInsensitive) == 0) {
                columna = nombre;
                break;
            }
        }
        if (columna.isEmpty())
            throw ErrVB(ErrorFormula,
                        QStringLiteral("La fórmula de selección del reporte no es válida: la tabla %1 no tiene el "
                                       "campo \"%2\".")
                            .arg(Tabla, c.Campo),
                        kOrigen);
        // Numbers are stored as double, so any value that is not text is given "@" instead of an
        // apostrophe.
        const bool esTexto = c.Valor.typeId() == QMetaType::QString;
        partes << Alias + columna + QStringLiteral(" = ")
                      + DB_Dll::SQLValue(c.Valor, esTexto ? QStringLiteral("'") : QStringLiteral("@"));
    }
    // With no conditions, the result is an empty string.
    return partes.join(QStringLiteral(" AND "));
}
