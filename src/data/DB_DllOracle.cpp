// DB_Dll: the Oracle dialect (a fixed chain of textual rewrites) and the
// script runner that cuts a batch into statements and runs them one by one.
#include "data/DB_Dll.h"

#include "data/DB_DllTexto.h"
#include "platform/ConfiguracionRegional.h"
#include "platform/ErrVB.h"
#include "platform/VB.h"

using namespace db_dll_texto;

namespace {

// Counts only the pieces between single spaces, with empty pieces skipped, so tabs and line breaks
// do not separate words; ORACLE_Dicc uses the count to tell a lone token from a statement.
int CuentaPalabras(const QString& texto)
{
    return static_cast<int>(texto.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

ErrVB ArgumentoNoValido(const QString& que)
{
    return ErrVB(ErrVB::LlamadaNoValida,
                 QStringLiteral("Llamada a procedimiento o argumento no válido: ") + que, QStringLiteral("DB_Dll"));
}

// Rule A: SQL Server's row limit as a ROWNUM condition.
QString LimiteDeFilas(const QString& s)
{
    if (!Contiene(s, QStringLiteral("top ")))
        return s;
    // InStr's position is taken as 1-based here: left(p - 1) keeps everything before the word, and
    // mid(p - 1 + 3) starts right after its three letters.
    const int p = InStr(s, QStringLiteral("top"));
    const QString cabeza = s.left(p - 1);
    const QString despues = Trim(s.mid(p - 1 + 3));
    const int blanco = despues.indexOf(QLatin1Char(' '));
    // With no blank after the count, nothing follows the TOP and the statement cannot be rebuilt,
    // so the call fails instead.
    if (blanco < 0)
        throw ArgumentoNoValido(QStringLiteral("TOP sin sentencia"));
    const QString cantidad = despues.left(blanco);
    QString resto = despues.mid(blanco + 1);

    QString grupo, orden;
    // A GROUP BY is looked for first, and its tail runs to the end of the text, so a later ORDER
    // BY travels inside grupo and orden stays empty.
    const int g = InStr(s, QStringLiteral(" GROUP BY "));
    if (g > 0) {
        grupo = s.mid(g - 1);
    } else {
        const int o = InStr(s, QStringLiteral("ORDER BY "));
        if (o > 0)
            orden = s.mid(o - 1);
    }
    // The text already has a WHERE, so the limit joins it with AND; otherwise the limit opens the
    // condition itself.
    const QString limite = Contiene(s, QStringLiteral(" WHERE "))
        ? QStringLiteral(" AND ROWNUM <= ") + cantidad
        : QStringLiteral(" WHERE ROWNUM <= ") + cantidad;
    const QString cola = Trim(grupo + orden);
    // The tail is cut out of resto (left as a blank) so it appears once, after the ROWNUM
    // condition, instead of twice.
    if (!cola.isEmpty())
        resto = Reemplaza(resto, cola, QStringLiteral(" "));
    return cabeza + QStringLiteral(" ") + resto + QStringLiteral(" ") + limite + QStringLiteral(" ") + grupo
        + QStringLiteral(" ") + orden;
}

// Rule D: quoted texts that read as dates become TO_DATE calls.
QString LiteralesDeFecha(const QString& s)
{
    QStringList literales;
    int i = 0;
    for (;;) {
        // Quotes are paired in order, and each literal is kept once, so a date repeated in the
        // statement is converted once and replaced everywhere by QString::replace.
        const int a = s.indexOf(QLatin1Char('\''), i);
        if (a < 0)
            break;
        const int b = s.indexOf(QLatin1Char('\''), a + 1);
        // An odd quote leaves a literal open, and the statement is refused rather than half
        // converted.
        if (b < 0)
            throw ArgumentoNoValido(QStringLiteral("texto sin cerrar"));
        const QString literal = s.mid(a, b - a + 1);
        if (!literales.contains(literal))
            literales.append(literal);
        i = b + 1;
    }
    QString r = s;
    const QString sep = QString(ConfiguracionRegional::actual().SeparadorFecha());
    for (const QString& literal : literales) {
        const QString dentro = literal.mid(1, literal.size() - 2);
        // Blank literals and texts that do not read as dates stay as they are; only the rest
        // become TO_DATE calls with day and month padded to two digits and the year to four,
        // joined by the regional date separator.
        if (Trim(dentro).isEmpty() || !vb::IsDate(QVariant(dentro)))
            continue;
        const auto fecha = vb::LeeFecha(dentro);
        if (!fecha)
            continue;
        const QDate f = fecha->date();
        const QString texto = QStringLiteral("%1%2%3%4%5")
                                  .arg(f.day(), 2, 10, QLatin1Char('0'))
                                  .arg(sep)
                                  .arg(f.month(), 2, 10, QLatin1Char('0'))
                                  .arg(sep)
                                  .arg(f.year(), 4, 10, QLatin1Char('0'));
        r.replace(literal, QStringLiteral("TO_DATE('") + texto + QStringLiteral("','DD/MM/YYYY')"));
    }
    // A literal that was already inside a TO_DATE call comes out doubly wrapped; these two steps
    // fold the nesting and the repeated mask back into one call.
    while (Contiene(r, QStringLiteral("TO_DATE(TO_DATE(")))
        r = Reemplaza(r, QStringLiteral("TO_DATE(TO_DATE("), QStringLiteral("TO_DATE("));
    r = Reemplaza(r, QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')"), QStringLiteral("'DD/MM/YYYY')"));
    return r;
}

// Rule H: the style 103 of a TO_CHAR becomes its date mask.
QString EstiloDeFecha(const QString& s)
{
    QString r = s;
    int desde = 0;
    for (;;) {
        const int p = r.indexOf(QStringLiteral("103"), desde);
        if (p < 0)
            break;
        // Only a 103 whose nearest opening parenthesis closes a TO_CHAR( is a style; for
        // TO_CHAR(f, 103) the result is TO_CHAR(f, 'DD/MM/YYYY'), and other 103s, such as a number
        // in a condition, stay.
        const int q = p > 0 ? r.lastIndexOf(QLatin1Char('('), p - 1) : -1;
        if (q >= 7 && r.mid(q - 7, 8).compare(QLatin1String("TO_CHAR("), Qt::CaseInsensitive) == 0)
            r.replace(p, 3, QStringLiteral("'DD/MM/YYYY'"));
        // The search resumes after the position where 103 began; the mask inserted there contains
        // no 103, so it is not matched again.
        desde = p + 3;
    }
    return r;
}

// ---- the script runner's cutting ----

bool EsDeNombre(QChar c)
{
    // A keyword preceded or followed by one of these characters is part of a longer name and does
    // not start a statement.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('$')
        || c == QLatin1Char('@');
}

// Marks the characters that stand inside quoted texts ('…' with '' inside) and
// quoted names ("…", […]).
QVector<bool> Entrecomillado(const QString& s)
{
    QVector<bool> dentro(s.size(), false);
    QChar cierre;
    // While cierre is null the scan is outside; the opening and closing characters are both marked
    // inside, so for 'a''b' all six characters are marked, since the doubled quote closes and
    // reopens at once.
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (cierre.isNull()) {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                cierre = c;
                dentro[i] = true;
            } else if (c == QLatin1Char('[')) {
                cierre = QLatin1Char(']');
                dentro[i] = true;
            }
        } else {
            dentro[i] = true;
            if (c == cierre)
                cierre = QChar();
        }
    }
    return dentro;
}

// The normalisation of the script, applied outside its quoted texts only (a
// value's line breaks and words are data).
QString NormalizaFuera(const QString& t)
{
    // The longer forms are replaced before their shorter prefixes: replacing BEGIN TRANS first
    // would turn BEGIN TRANSACTION into SET TRANSACTIONACTION. The GO forms go before line breaks
    // turn into blanks.
    QString s = t;
    const QString CRLF = QStringLiteral("\r\n");
    s = Reemplaza(s, QStringLiteral("SET NOCOUNT ON"), QString());
    s = Reemplaza(s, QStringLiteral("SET NOCOUNT OFF"), QString());
    s = Reemplaza(s, QStringLiteral(" GO "), QStringLiteral(" "));
    s = Reemplaza(s, CRLF + QStringLiteral("GO "), QStringLiteral(" "));
    s = Reemplaza(s, CRLF + QStringLiteral("GO") + CRLF, QStringLiteral(" "));
    s = Reemplaza(s, CRLF, QStringLiteral(" "));
    s = Reemplaza(s, QStringLiteral("\r"), QStringLiteral(" "));
    s = Reemplaza(s, QStringLiteral("BEGIN TRANSACTION"), QStringLiteral("SET TRANSACTION"));
    s = Reemplaza(s, QStringLiteral("BEGIN TRANS"), QStringLiteral("SET TRANSACTION"));
    s = Reemplaza(s, QStringLiteral("COMMIT TRANSACTION"), QStringLiteral("COMMIT"));
    s = Reemplaza(s, QStringLiteral("COMMIT TRANS"), QStringLiteral("COMMIT"));
    s = Reemplaza(s, QStringLiteral("ROLLBACK TRANSACTION"), QStringLiteral("ROLLBACK"));
    s = Reemplaza(s, QStringLiteral("ROLLBACK TRANS"), QStringLiteral("ROLLBACK"));
    return s;
}

QString NormalizaScript(const QString& script)
{
    const QVector<bool> dentro = Entrecomillado(script);
    QString r;
    int i = 0;
    // Each run of characters with the same inside mark is copied whole; only runs outside quotes
    // are normalised, so a value keeps its line breaks and words.
    while (i < script.size()) {
        int j = i;
        while (j < script.size() && dentro[j] == dentro[i])
            ++j;
        const QString tramo = script.mid(i, j - i);
        r += dentro[i] ? tramo : NormalizaFuera(tramo);
        i = j;
    }
    return r;
}

// Most words carry a trailing blank, so they match only as whole words followed by a space; the IF
// words are left open so that EXISTS matches as well.
const char* const kPalabrasClave[] = {
    "INSERT ", "DELETE ", "UPDATE ", "CREATE ", "DROP ", "ALTER ", "SET TRANSACTION", "COMMIT", "ROLLBACK",
    "IF NOT EXIST", "IF EXIST", "GRANT ",
};

// The first position at or after `desde` where a statement keyword begins: outside
// quoted texts and not inside a longer name. -1 when none.
int SiguientePalabraClave(const QString& s, const QVector<bool>& dentro, int desde)
{
    int mejor = -1;
    for (const char* k : kPalabrasClave) {
        const QString clave = QLatin1String(k);
        int p = desde;
        for (;;) {
            p = s.indexOf(clave, p, Qt::CaseInsensitive);
            // A match at or after the best position already found cannot improve it, so the search
            // for this keyword stops there.
            if (p < 0 || (mejor >= 0 && p >= mejor))
                break;
            // For COMMIT, ROLLBACK and SET TRANSACTION the following character must not belong to
            // a name, so COMMITTED or ROLLBACK_X do not split the script.
            const bool libre = !dentro[p] && (p == 0 || !EsDeNombre(s.at(p - 1)))
                && (clave.endsWith(QLatin1Char(' ')) || clave.startsWith(QLatin1String("IF "))
                    || p + clave.size() >= s.size() || !EsDeNombre(s.at(p + clave.size())));
            if (libre) {
                mejor = p;
                break;
            }
            ++p;
        }
    }
    return mejor;
}

bool EmpiezaCon(const QString& s, const char* prefijo)
{
    return s.startsWith(QLatin1String(prefijo), Qt::CaseInsensitive);
}

// An existence guard "IF [NOT] EXISTS (subquery) [statement]": its parts.
struct Guarda {
    bool niega = false;
    QString consulta;
    QString resto;  // the guarded statement when it stands in the same piece
};

// For IF NOT EXISTS (SELECT 1 FROM t WHERE (a=1)), the depth goes 1, 2, 1, 0, giving consulta
// SELECT 1 FROM t WHERE (a=1) and an empty resto.
std::optional<Guarda> LeeGuarda(const QString& pieza)
{
    Guarda g;
    g.niega = EmpiezaCon(pieza, "IF NOT EXIST");
    if (!g.niega && !EmpiezaCon(pieza, "IF EXIST"))
        return std::nullopt;
    const int abre = pieza.indexOf(QLatin1Char('('));
    if (abre < 0)
        return std::nullopt;
    const QVector<bool> dentro = Entrecomillado(pieza);
    int nivel = 0;
    // Parentheses inside quoted texts are skipped, and when the outer one never closes, no guard
    // is read.
    for (int i = abre; i < pieza.size(); ++i) {
        if (dentro[i])
            continue;
        if (pieza.at(i) == QLatin1Char('('))
            ++nivel;
        else if (pieza.at(i) == QLatin1Char(')') && --nivel == 0) {
            g.consulta = Trim(pieza.mid(abre + 1, i - abre - 1));
            g.resto = Trim(pieza.mid(i + 1));
            return g;
        }
    }
    return std::nullopt;
}

} // namespace

QString DB_Dll::ORACLE_Dicc(const QString& Valor)
{
    // On any other connection every text passes unchanged.
    if (!Contiene(gConnString, QStringLiteral("ORACLE")))
        return Valor;
    // A lone token is only a function name to translate, and the statement rules below are not run
    // on it.
    if (CuentaPalabras(Valor) < 2) {
        if (Valor.toUpper() == QLatin1String("LEN"))
            return QStringLiteral("LENGTH");
        return Valor;
    }
    QString s = LimiteDeFilas(Valor);
    for (const char* len : {" LEN(", " LEN (", " LEN  (", " LEN   (", " LEN    ("})
        s = Reemplaza(s, QLatin1String(len), QStringLiteral(" LENGTH("));
    s.replace(QLatin1Char('['), QLatin1Char('"'));
    s.replace(QLatin1Char(']'), QLatin1Char('"'));
    s = LiteralesDeFecha(s);
    s = Reemplaza(s, QStringLiteral("Charindex"), QStringLiteral("InStr"));
    // These rewrites run before EstiloDeFecha, which then finds the 103 of CONVERT(NVARCHAR, f,
    // 103) as TO_CHAR( f, 103) and turns it into the mask.
    s = Reemplaza(s, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));
    s = Reemplaza(s, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
    // Oracle stores an empty text as NULL, so comparisons with '' are rewritten only from the
    // WHERE onward; the part before it keeps its '' values.
    const int w = InStr(s, QStringLiteral("WHERE "));
    if (w > 0) {
        QString cola = s.mid(w - 1);
        cola = Reemplaza(cola, QStringLiteral("= ''"), QStringLiteral(" IS NULL "));
        cola = Reemplaza(cola, QStringLiteral("=''"), QStringLiteral(" IS NULL "));
        s = s.left(w - 1) + cola;
    }
    s = EstiloDeFecha(s);
    s = Reemplaza(s, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));
    s = Reemplaza(s, QStringLiteral("ISNULL("), QStringLiteral("NVL("));
    return s;
}

QString DB_Dll::FiltraSentenciaOracle(QString& Sentencia)
{
    // The statement is emptied in place, and the runner then skips it.
    if (Contiene(Sentencia, QStringLiteral("SET NOCOUNT")) || Contiene(Sentencia, QStringLiteral("IF NOT EXIST")))
        Sentencia.clear();
    return Sentencia;
}

QStringList DB_Dll::CortaScriptOracle(const QString& Script)
{
    // Quotes are marked again on the normalised text, because normalisation moves the positions.
    const QString s = NormalizaScript(Script);
    const QVector<bool> dentro = Entrecomillado(s);
    QStringList piezas;
    // Text before the first keyword belongs to no piece. For INSERT INTO t VALUES ('DROP x')
    // COMMIT, the quoted DROP is skipped, and the pieces are the INSERT and COMMIT.
    int inicio = SiguientePalabraClave(s, dentro, 0);
    while (inicio >= 0) {
        const int fin = SiguientePalabraClave(s, dentro, inicio + 1);
        const QString pieza = Trim(s.mid(inicio, fin < 0 ? -1 : fin - inicio));
        if (!pieza.isEmpty())
            piezas.append(pieza);
        inicio = fin;
    }
    return piezas;
}

QString DB_Dll::EjecutaScriptOracle(QString& Script, long long& RecordsAffected)
{
    QStringList piezas = CortaScriptOracle(Script);
    // Each piece is translated and filtered before it runs; only positive counts are added to
    // RecordsAffected.
    auto corre = [&](QString sentencia) {
        sentencia = ORACLE_Dicc(sentencia);
        FiltraSentenciaOracle(sentencia);
        if (sentencia.isEmpty())
            return;
        long long filas = 0;
        gCnn.Execute(sentencia, filas, -1);
        if (filas > 0)
            RecordsAffected += filas;
    };
    // An existence guard decides whether the statement it guards runs: it is never
    // dropped so as to run that statement unconditionally.
    auto seCumple = [&](const Guarda& g) {
        // A guard holds when its query returns at least one row, or returns none for IF NOT.
        AdoRecordset rs;
        rs.Open(ORACLE_Dicc(g.consulta), gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1);
        const bool hay = !rs.EOF_();
        rs.Close();
        return g.niega ? !hay : hay;
    };

    while (!piezas.isEmpty()) {
        const QString pieza = piezas.first();
        // Script is set to this piece and every later one before each step, so when a step throws,
        // the caller's Script holds the failing piece and what follows it.
        Script = piezas.join(QLatin1Char(' '));  // what is left, for a caller after a failure
        if (pieza.compare(QLatin1String("SET TRANSACTION"), Qt::CaseInsensitive) == 0) {
            gCnn.BeginTrans();
        } else if (pieza.compare(QLatin1String("COMMIT"), Qt::CaseInsensitive) == 0) {
            gCnn.CommitTrans();
        } else if (pieza.compare(QLatin1String("ROLLBACK"), Qt::CaseInsensitive) == 0) {
            gCnn.RollbackTrans();
        } else if (EmpiezaCon(pieza, "IF NOT EXIST") || EmpiezaCon(pieza, "IF EXIST")) {
            const auto g = LeeGuarda(pieza);
            // A guard that cannot be read, or that opens a BEGIN block, is refused, because
            // dropping it would run the guarded statement unconditionally.
            if (!g || Trim(g->resto).compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0)
                throw ErrVB(ErrVB::LlamadaNoValida,
                            QStringLiteral("Condición de existencia no reconocida: ") + pieza,
                            QStringLiteral("DB_Dll"));
            if (g->resto.isEmpty()) {
                // The guarded statement is the next piece.
                piezas.removeFirst();
                // A guard at the end of the script has nothing to guard, and the loop ends.
                if (piezas.isEmpty())
                    break;
                const QString guardada = piezas.first();
                if (seCumple(*g))
                    corre(guardada);
            } else if (seCumple(*g)) {
                corre(g->resto);
            }
        } else {
            corre(pieza);
        }
        piezas.removeFirst();
    }
    Script.clear();
    // A collection holding only this one error is emptied, so a caller that tests the collection
    // for emptiness sees the script as run.
    if (gCnn.Errors().Count() == 1 && gCnn.Errors().Item(0).Number == 265929)
        gCnn.Errors().Clear();
    return QString();
}
