// AdoConnection's statements and batches: translated for SQLite, prepared once per shape, run.
#include "platform/AdoConnection.h"

#include "platform/AdoConnectionInterno.h"
#include "platform/FormasSql.h"
#include "platform/RegistroSentencias.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace ado_conexion;

namespace {

bool empiezaCon(const QString& s, const char* p) { return s.startsWith(QLatin1String(p), Qt::CaseInsensitive); }

// What a text is to a transaction of the suite's own (its saves and scripts open one with
// a BEGIN TRANSACTION text and end it with a text that is only COMMIT or ROLLBACK [TRAN |
// TRANSACTION | WORK]): one that opens it, alone or at the head of a batch, or one that ends it.
enum class PasoDeTexto { Ninguno, Abre, SoloAbre, Termina };

PasoDeTexto PasoDeTransaccion(const QString& texto)
{
    static const QRegularExpression fin(QStringLiteral(R"(^\s*(COMMIT|ROLLBACK)(\s+(TRAN|TRANSACTION|WORK))?\s*;?\s*$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression abre(QStringLiteral(R"(^\s*BEGIN\s+TRAN(SACTION)?\b(\s*;?\s*$)?)"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (fin.match(texto).hasMatch())
        return PasoDeTexto::Termina;
    const QRegularExpressionMatch m = abre.match(texto);
    if (!m.hasMatch())
        return PasoDeTexto::Ninguno;
    return m.capturedLength(2) > 0 || m.capturedEnd(0) == texto.size() ? PasoDeTexto::SoloAbre : PasoDeTexto::Abre;
}

bool esDml(sqlite3_stmt* st)
{
    const char* sql = sqlite3_sql(st);
    if (!sql)
        return false;
    const QString s = QString::fromUtf8(sql).trimmed();
    return empiezaCon(s, "INSERT") || empiezaCon(s, "UPDATE") || empiezaCon(s, "DELETE") || empiezaCon(s, "REPLACE");
}

bool esConstraint(const AdoError& e)
{
    return e.NativeError == 2627 || e.NativeError == 2601 || e.NativeError == 547 || e.NativeError == 8152
        || e.NativeError == 515;
}

// While a command runs, CommandTimeout is watched (vigilaTiempo); none once it ends.
struct LimiteDeOrden {
    qint64& limite;
    explicit LimiteDeOrden(AdoConnection::Impl& c) : limite(c.limiteMs)
    {
        limite = c.commandTimeout > 0 ? QDeadlineTimer::current().deadline() + c.commandTimeout * 1000LL : 0;
    }
    ~LimiteDeOrden() { limite = 0; }
    LimiteDeOrden(const LimiteDeOrden&) = delete;
    LimiteDeOrden& operator=(const LimiteDeOrden&) = delete;
};

// Results that share a prepared SELECT may outlive it: they see it finalized.
void finalizaConsultas(QHash<QByteArray, std::shared_ptr<ConsultaPreparada>>& consultas)
{
    for (const auto& p : std::as_const(consultas)) {
        sqlite3_finalize(p->st);
        p->st = nullptr;
        p->disposicion.reset();
    }
    consultas.clear();
}

} // namespace

void AdoConnection::Impl::olvidaPreparadas()
{
    for (sqlite3_stmt* st : std::as_const(preparadas))
        sqlite3_finalize(st);
    preparadas.clear();
    finalizaConsultas(consultas);
}

void AdoConnection::Impl::verificaArchivo()
{
    if (!lite || archivo.isEmpty())
        return;
    // Asked before every statement: the file's name is encoded once per name.
    if (archivoNativoDe != archivo) {
        archivoNativo = QFile::encodeName(archivo);
        archivoNativoDe = archivo;
    }
    struct stat datos;
    if (::stat(archivoNativo.constData(), &datos) != 0) {
        AdoError e;
        e.Number = ado::E_FAIL;
        e.SQLState = QStringLiteral("08S01");
        e.NativeError = SQLITE_CANTOPEN;
        e.Source = fuente();
        e.Description = QStringLiteral("Se perdió el archivo de la base de datos: %1").arg(archivo);
        // The reconnection closes the old file with its transaction: what follows it must not
        // be stored on its own.
        if (nivelTransaccion > 0) {
            e.Description = QStringLiteral("Se perdió el archivo de la base de datos en medio de una transacción: la "
                                           "transacción se perdió y no se grabó nada de ella. (%1)")
                                .arg(archivo);
            transaccionPerdida = e.Description;
        }
        falla(e);
    }
}

QString AdoConnection::MotivoSinEscritura()
{
    sqlite3* lite = d->lite;
    if (d->estado != ado::adStateOpen || !lite || !sqlite3_get_autocommit(lite))
        return QString();
    if (sqlite3_db_readonly(lite, "main") == 1)
        return motivoSqlite(SQLITE_READONLY);
    int version = 0;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(lite, "PRAGMA main.user_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    // Another program's write lock is no reason: it is not waited for.
    sqlite3_busy_timeout(lite, 0);
    int rc = sqlite3_exec(lite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray escribe = "PRAGMA main.user_version = " + QByteArray::number(version);
        rc = sqlite3_exec(lite, escribe.constData(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            rc = sqlite3_extended_errcode(lite);
        sqlite3_exec(lite, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        rc = sqlite3_extended_errcode(lite);
    }
    sqlite3_busy_timeout(lite, esperaBloqueoMs(d->commandTimeout));
    if (rc == SQLITE_OK || (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return QString();
    return motivoSqlite(rc);
}

namespace {

using Datos = AdoField::Datos;

using namespace formas_sql;

using Sentencia = SqliteDialect::Sentencia;

// One run of a translated batch on SQLite (through the embedded driver or ODBC).
struct Corrida {
    AdoConnection::Impl& c;
    long long afectadas = 0;
    bool huboDml = false;
    std::shared_ptr<Datos> ultimo;
    QString ocultaRowid;
    const Sentencia* consultaConRowid = nullptr;
    QString tabla;

    struct Aborta {};

    void registra(const AdoError& e, bool continua)
    {
        AdoError limpio = e;
        limpio.Description = c.sinClave(e.Description);
        limpio.Detalle = c.sinClave(e.Detalle);
        c.errores.Add(limpio);
        if (esConstraint(e)) {
            AdoError fin;
            fin.Number = e.Number;
            fin.NativeError = 3621;
            fin.SQLState = QStringLiteral("01000");
            fin.Source = e.Source;
            fin.Description = QStringLiteral("La sentencia se dio por terminada.");
            c.errores.Add(fin);
        }
        if (!continua)
            throw Aborta{};
    }

    // Runs one SQLite statement text. Constraint failures end the statement only, as
    // on the server; any other failure ends the batch.
    void sql(const Sentencia& s, bool guardaFilas)
    {
        if (c.lite)
            sqlLite(s, guardaFilas);
        else
            sqlOdbc(s, guardaFilas);
    }

    // An INSERT of a known shape: bind its values to the statement prepared
    // for the shape. False: not such a statement, run it as written.
    // The statement prepared for a command's shape (INSERT, UPDATE), kept on
    // the connection; null when the shape does not prepare as one command
    // without results taking exactly `parametros` values.
    sqlite3_stmt* comandoPreparado(const QByteArray& forma, qsizetype parametros)
    {
        sqlite3_stmt* st = c.preparadas.value(forma, nullptr);
        if (st)
            return st;
        const char* cola = nullptr;
        if (sqlite3_prepare_v2(c.lite, forma.constData(), static_cast<int>(forma.size()), &st, &cola) != SQLITE_OK
            || !st || sqlite3_bind_parameter_count(st) != parametros || sqlite3_column_count(st) != 0
            || (cola && *cola)) {
            sqlite3_finalize(st);
            return nullptr;
        }
        if (c.preparadas.size() >= 64)
            c.olvidaPreparadas();
        c.preparadas.insert(forma, st);
        return st;
    }

    // Runs a prepared command whose values are bound, and makes it ready for the next.
    void correComando(sqlite3_stmt* st, QStringView original)
    {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) {
            afectadas += sqlite3_changes(c.lite);
            huboDml = true;
        }
        terminaPaso(st, rc, original);
    }

    // Makes a prepared statement ready for its next values; a step that did not
    // end well leaves its error (`rc`: what the last step gave).
    void terminaPaso(sqlite3_stmt* st, int rc, QStringView original)
    {
        if (rc == SQLITE_DONE) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            return;
        }
        const AdoError e = c.errorSqlite(sqlite3_extended_errcode(c.lite), QString::fromUtf8(sqlite3_errmsg(c.lite)),
                                         original.toString());
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        sincroniza();
        registra(e, esConstraint(e));
    }

    bool insertPreparado(const QByteArray& b, const Sentencia& s)
    {
        QByteArray forma;
        QList<Literal> valores;
        if (!FormaDeInsert(b, forma, valores))
            return false;
        sqlite3_stmt* st = comandoPreparado(forma, valores.size());
        if (!st)
            return false;
        for (int k = 0; k < valores.size(); ++k) {
            const Literal& v = valores.at(k);
            if (v.tipo == Literal::Texto)
                sqlite3_bind_text(st, k + 1, v.texto.constData(), static_cast<int>(v.texto.size()), SQLITE_TRANSIENT);
            else if (v.tipo == Literal::Entero)
                sqlite3_bind_int64(st, k + 1, v.entero);
            else
                sqlite3_bind_double(st, k + 1, v.real);
        }
        correComando(st, s.original);
        return true;
    }

    // An INSERT of ExecuteLote: its values bound straight from the batch text
    // to the statement prepared for its translated shape. False: the shape
    // did not prepare; run the statement translated.
    bool insertRapido(const QByteArray& forma, const QList<ValorRapido>& valores, QStringView sentencia)
    {
        sqlite3_stmt* st = comandoPreparado(forma, valores.size());
        if (!st)
            return false;
        QString conComillas;
        for (int k = 0; k < valores.size(); ++k) {
            const ValorRapido& v = valores.at(k);
            if (v.tipo == Literal::Texto) {
                if (v.doble) {
                    conComillas = v.texto.toString().replace(QStringLiteral("''"), QStringLiteral("'"));
                    sqlite3_bind_text16(st, k + 1, conComillas.utf16(), static_cast<int>(conComillas.size() * 2),
                                        SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_text16(st, k + 1, v.texto.utf16(), static_cast<int>(v.texto.size() * 2),
                                        SQLITE_STATIC);
                }
            } else if (v.tipo == Literal::Entero) {
                // Plain digits, at most 18 of them (so the reader said).
                long long n = 0;
                for (const QChar d : v.texto)
                    n = n * 10 + (d.unicode() - u'0');
                sqlite3_bind_int64(st, k + 1, n);
            } else {
                sqlite3_bind_double(st, k + 1, LeeReal(v.texto));
            }
        }
        correComando(st, sentencia);
        return true;
    }

    // A SELECT of a known shape: its texts bound to the statement prepared for
    // the shape. False: not such a statement, run it as written.
    bool consultaPreparada(const QByteArray& b, const Sentencia& s, bool guardaFilas)
    {
        if (&s == consultaConRowid)
            return false;
        QByteArray forma;
        TextosDeConsulta textos;
        if (!FormaDeConsulta(b, forma, textos))
            return false;
        const std::shared_ptr<ConsultaPreparada> p = prepara(forma, textos.size());
        return p && consulta(*p, textos, s.original, guardaFilas);
    }

    // The SELECT prepared for `forma` (prepared now when new); null when it does not
    // prepare as one query of `parametros` parameters.
    std::shared_ptr<ConsultaPreparada> prepara(const QByteArray& forma, qsizetype parametros)
    {
        std::shared_ptr<ConsultaPreparada> p = c.consultas.value(forma);
        if (p)
            return sqlite3_bind_parameter_count(p->st) == parametros ? p : nullptr;
        sqlite3_stmt* st = nullptr;
        const char* cola = nullptr;
        if (sqlite3_prepare_v2(c.lite, forma.constData(), static_cast<int>(forma.size()), &st, &cola) != SQLITE_OK
            || !st) {
            sqlite3_finalize(st);
            return nullptr;
        }
        if (sqlite3_bind_parameter_count(st) != parametros || sqlite3_column_count(st) == 0
            || !sqlite3_stmt_readonly(st) || (cola && *cola)) {
            sqlite3_finalize(st);
            return nullptr;
        }
        if (c.consultas.size() >= 64)
            finalizaConsultas(c.consultas);
        p = std::make_shared<ConsultaPreparada>();
        p->st = st;
        p->repreparada = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
        c.consultas.insert(forma, p);
        return p;
    }

    // The prepared SELECT run with `textos` bound.
    bool consulta(ConsultaPreparada& p, const TextosDeConsulta& textos, const QString& original, bool guardaFilas)
    {
        sqlite3_stmt* st = p.st;
        textos.liga(st);
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
            // Prepared anew (the schema changed): its columns may differ.
            const int repreparada = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
            if (repreparada != p.repreparada) {
                p.repreparada = repreparada;
                p.disposicion.reset();
            }
            auto d = std::make_shared<Datos>();
            rc = d->leeSqlite(st, rc, QString(), &p.disposicion);
            if (guardaFilas)
                ultimo = d;
        }
        terminaPaso(st, rc, original);
        return true;
    }

    // An UPDATE of a known shape: its texts bound to the statement prepared
    // for the shape (a posting sends one per order, alike but for the order).
    bool actualizacionPreparada(const QByteArray& b, const Sentencia& s)
    {
        QByteArray forma;
        TextosDeConsulta textos;
        if (!FormaConTextos(b, forma, textos, false))
            return false;
        sqlite3_stmt* st = comandoPreparado(forma, textos.size());
        if (!st)
            return false;
        textos.liga(st);
        correComando(st, s.original);
        return true;
    }

    void sqlLite(const Sentencia& s, bool guardaFilas)
    {
        const QByteArray b = s.sql.toUtf8();
        if (insertPreparado(b, s) || consultaPreparada(b, s, guardaFilas) || actualizacionPreparada(b, s))
            return;
        const char* p = b.constData();
        const char* fin = p + b.size();
        while (p < fin) {
            sqlite3_stmt* st = nullptr;
            const char* cola = nullptr;
            int rc = sqlite3_prepare_v2(c.lite, p, static_cast<int>(fin - p), &st, &cola);
            if (rc != SQLITE_OK) {
                const AdoError e = c.errorSqlite(sqlite3_extended_errcode(c.lite),
                                                 QString::fromUtf8(sqlite3_errmsg(c.lite)), s.original);
                sincroniza();
                registra(e, false);
            }
            if (!st) {
                p = cola;
                continue;
            }
            rc = sqlite3_step(st);
            if (sqlite3_column_count(st) > 0 && (rc == SQLITE_ROW || rc == SQLITE_DONE)) {
                auto d = std::make_shared<Datos>();
                rc = d->leeSqlite(st, rc, &s == consultaConRowid ? ocultaRowid : QString());
                if (&s == consultaConRowid)
                    d->tabla = tabla;
                if (guardaFilas)
                    ultimo = d;
            }
            if (rc != SQLITE_DONE) {
                const AdoError e = c.errorSqlite(sqlite3_extended_errcode(c.lite),
                                                 QString::fromUtf8(sqlite3_errmsg(c.lite)), s.original);
                sqlite3_finalize(st);
                sincroniza();
                registra(e, esConstraint(e));
                p = cola;
                continue;
            }
            if (sqlite3_column_count(st) == 0 && esDml(st)) {
                afectadas += sqlite3_changes(c.lite);
                huboDml = true;
            }
            sqlite3_finalize(st);
            p = cola;
        }
    }

    void sqlOdbc(const Sentencia& s, bool guardaFilas)
    {
        QSqlQuery q(QSqlDatabase::database(c.nombreQt, false));
        q.setForwardOnly(true);
        if (!q.exec(s.sql)) {
            const AdoError e = c.errorQt(q.lastError(), s.original);
            registra(e, esConstraint(e));
            return;
        }
        if (q.isSelect()) {
            auto d = std::make_shared<Datos>();
            d->leeQt(q);
            if (guardaFilas)
                ultimo = d;
        } else if (q.numRowsAffected() >= 0) {
            afectadas += q.numRowsAffected();
            huboDml = true;
        }
    }

    void sincroniza()
    {
        if (c.lite && c.nivelTransaccion > 0 && sqlite3_get_autocommit(c.lite) != 0)
            c.nivelTransaccion = 0;
    }

    bool condicion(const Sentencia& s)
    {
        Sentencia q;
        q.sql = s.sql;
        q.original = s.original;
        std::shared_ptr<Datos> guardado = ultimo;
        sql(q, true);
        std::shared_ptr<Datos> r = ultimo;
        ultimo = guardado;
        return r && r->nfilas > 0 && r->ncols > 0 && r->celda(0, 0).toLongLong() != 0;
    }

    void lista(const QList<Sentencia>& l)
    {
        for (const Sentencia& s : l) {
            try {
                switch (s.tipo) {
                case Sentencia::Sql:
                    sql(s, true);
                    break;
                case Sentencia::Inicio:
                    c.inicia();
                    break;
                case Sentencia::Confirma:
                    c.confirma();
                    break;
                case Sentencia::Deshace:
                    c.deshace();
                    break;
                case Sentencia::Si:
                    lista(condicion(s) ? s.entonces : s.sino);
                    break;
                case Sentencia::Bloque:
                    lista(s.entonces);
                    break;
                }
            } catch (const ErrVB&) {
                // A transaction step that failed has left its error already.
                throw Aborta{};
            }
        }
    }
};

// Views and WITHOUT ROWID tables have no row id to write rows back by.
bool tablaConRowid(sqlite3* db, const QString& tabla)
{
    if (!db)
        return false;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", -1,
                           &st, nullptr)
        != SQLITE_OK)
        return false;
    const QByteArray nombre = tabla.toUtf8();
    sqlite3_bind_text(st, 1, nombre.constData(), nombre.size(), SQLITE_TRANSIENT);
    bool si = false;
    if (sqlite3_step(st) == SQLITE_ROW) {
        const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        si = !sql.contains(QLatin1String("WITHOUT ROWID"), Qt::CaseInsensitive);
    }
    sqlite3_finalize(st);
    return si;
}

// A statement the dialect refuses: the batch fails before anything runs.
void fallaTraduccion(AdoConnection::Impl& c, const SqliteDialect::Resultado& r)
{
    AdoError e;
    e.Number = ado::DB_E_ERRORSINCOMMAND;
    e.SQLState = QStringLiteral("42000");
    e.NativeError = 0;
    e.Source = c.fuente();
    e.Description = QStringLiteral("La sentencia no se puede ejecutar en la base embebida (%1): %2")
                        .arg(r.error, r.sentenciaConError);
    c.falla(e);
}

const Sentencia* ultimaConsulta(const QList<Sentencia>& l)
{
    for (auto it = l.crbegin(); it != l.crend(); ++it)
        if (it->tipo == Sentencia::Sql && empiezaCon(it->sql, "SELECT"))
            return &*it;
    return nullptr;
}

} // namespace

std::shared_ptr<AdoField::Datos> AdoConnection::Impl::ejecuta(const QString& texto, long long& afectadas,
                                                               bool esConsulta, const QString& ocultaRowid)
{
    trabaja();
    const PasoDeTexto paso = PasoDeTransaccion(texto);
    // Ending a transaction that went with its session needs no new session: it fails as lost.
    if (paso != PasoDeTexto::Termina || nivelTransaccion > 0 || transaccionDeTexto)
        reabreSiSoltada();
    exigeAbierta();
    if (!odbc)
        anota(texto);
    errores.Clear();
    afectadas = -1;
    const bool confirma = paso == PasoDeTexto::Termina && empiezaCon(texto.trimmed(), "COMMIT");
    // A transaction lost with its link or file: its ROLLBACK ends it quietly, anything else is refused.
    if (paso == PasoDeTexto::Termina && !confirma && olvidaTransaccionPerdida())
        return nullptr;
    exigeTransaccionViva();
    verificaArchivo();
    if (odbc) {
        if (paso == PasoDeTexto::Abre || paso == PasoDeTexto::SoloAbre)
            transaccionDeTexto = true;
        if (paso != PasoDeTexto::Termina && paso != PasoDeTexto::SoloAbre)
            return ordenOdbc(texto, &afectadas);
        // A text that is only a step of such a transaction and fails must leave the server
        // as agreed as the layer's own BeginTrans, CommitTrans and RollbackTrans do.
        std::shared_ptr<Datos> filas;
        try {
            filas = ordenOdbc(texto, &afectadas, confirma ? Orden::Confirma : Orden::Paso);
        } catch (const ErrVB&) {
            acuerdaFinOdbc();
            throw;
        }
        if (paso == PasoDeTexto::Termina)
            transaccionDeTexto = false;
        return filas;
    }
    if (!traduce) {
        QSqlDatabase db = QSqlDatabase::database(nombreQt, false);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(texto))
            falla(errorQt(q.lastError(), texto));
        while (!q.isSelect() && q.nextResult()) {
        }
        if (q.numRowsAffected() >= 0 && !q.isSelect())
            afectadas = q.numRowsAffected();
        if (!q.isSelect())
            return nullptr;
        auto d = std::make_shared<Datos>();
        d->leeQt(q);
        return d;
    }

    // A lone SELECT of a shape already seen (texts after FROM aside) is not
    // translated again: its translated shape is run with this one's texts.
    QByteArray formaOriginal;
    TextosDeConsulta textosOriginales;
    const QByteArray textoUtf8 = lite && ocultaRowid.isEmpty() ? texto.toUtf8() : QByteArray();
    const bool conForma = !textoUtf8.isEmpty() && FormaDeConsulta(textoUtf8, formaOriginal, textosOriginales);
    if (conForma) {
        const auto it = traducciones.find(formaOriginal);
        if (it != traducciones.end() && !it->forma.isEmpty()) {
            Corrida corrida{*this, 0, false, nullptr, QString(), nullptr, QString()};
            const LimiteDeOrden limite(*this);
            bool corrio = false;
            try {
                if (!it->preparada || !it->preparada->st)
                    it->preparada = corrida.prepara(it->forma, textosOriginales.size());
                corrio = it->preparada && corrida.consulta(*it->preparada, textosOriginales, texto, true);
            } catch (const Corrida::Aborta&) {
                corrio = true;
            }
            if (corrio) {
                lanzaPrimerError(errores, transaccionPerdida);
                return corrida.ultimo;
            }
        }
    }
    const SqliteDialect dialecto(conFunciones, conFunciones);
    SqliteDialect::Resultado r = dialecto.TraduceLote(texto);
    // A text SQLite's dialect was let through for is not a shape for the program's texts.
    if (conForma && !traducciones.contains(formaOriginal) && !SqliteDialect::AdmiteSqlite::Vigente()) {
        // Kept only when the translation holds the same texts in the same order.
        QByteArray formaTraducida;
        TextosDeConsulta textosTraducidos;
        const QByteArray traducida = r.ok() && r.sentencias.size() == 1 && r.sentencias[0].tipo == Sentencia::Sql
            ? r.sentencias[0].sql.toUtf8()
            : QByteArray();
        if (traducida.isEmpty() || !FormaDeConsulta(traducida, formaTraducida, textosTraducidos)
            || !(textosTraducidos == textosOriginales))
            formaTraducida.clear();
        if (traducciones.size() >= 256)
            traducciones.clear();
        traducciones.insert(formaOriginal, Traduccion{formaTraducida, nullptr});
    }
    if (!r.ok())
        fallaTraduccion(*this, r);
    Corrida corrida{*this, 0, false, nullptr, QString(), nullptr, QString()};
    const LimiteDeOrden limite(*this);
    if (esConsulta && !ocultaRowid.isEmpty()) {
        const Sentencia* s = ultimaConsulta(r.sentencias);
        if (s) {
            QString tabla;
            const QString conRowid = SqliteDialect::AgregaRowid(s->sql, ocultaRowid, &tabla);
            if (!conRowid.isEmpty() && tablaConRowid(lite, tabla)) {
                const_cast<Sentencia*>(s)->sql = conRowid;
                corrida.consultaConRowid = s;
                corrida.ocultaRowid = ocultaRowid;
                corrida.tabla = tabla;
            }
        }
    }
    try {
        corrida.lista(r.sentencias);
    } catch (const Corrida::Aborta&) {
    }
    afectadas = corrida.huboDml ? corrida.afectadas : -1;
    lanzaPrimerError(errores, transaccionPerdida);
    return corrida.ultimo;
}

void AdoConnection::Impl::ejecutaLote(const QList<QStringView>& piezas, long long& afectadas)
{
    trabaja();
    if (!traduce || !lite) {
        QString texto;
        for (QStringView p : piezas) {
            texto += p;
            texto += QLatin1Char('\r');
        }
        ejecuta(texto, afectadas, false);
        return;
    }
    if (RegistroSentencias::activo()) {
        // Recorded as the batch the server would get, one statement a line (the
        // joined text above is recorded where it runs).
        QString lote;
        for (const QStringView& p : piezas)
            lote.append(p).append(QStringLiteral("\r\n"));
        RegistroSentencias::anota(lote);
    }
    exigeAbierta();
    errores.Clear();
    exigeTransaccionViva();
    verificaArchivo();
    afectadas = -1;
    const SqliteDialect dialecto(conFunciones, conFunciones);
    const auto aSqlite = [&](QStringView texto) {
        SqliteDialect::Resultado r = dialecto.TraduceLote(texto.toString());
        if (!r.ok())
            fallaTraduccion(*this, r);
        return r.sentencias;
    };
    // The translated shape of an INSERT's shape, found by translating its first
    // statement: kept only when the translation holds the same values in the
    // same order, so that binding the values of the next ones is the same as
    // translating them.
    if (formasRapidas.size() > 256)
        formasRapidas.clear();
    // The shapes of this batch's INSERTs, in the order the statements come:
    // the run reads their values again, not their shapes.
    QList<QByteArray> formasDelLote;
    QList<qsizetype> valoresDeForma;   // where the values of each shape start
    QList<int> formaDeCadaUna;
    QHash<QString, int> indiceDeForma;
    qsizetype valoresEn = 0;           // of the statement just read
    const auto anota = [&](const QString& clave, const QByteArray& f) {
        auto it = indiceDeForma.constFind(clave);
        if (it == indiceDeForma.constEnd()) {
            it = indiceDeForma.insert(clave, int(formasDelLote.size()));
            formasDelLote.append(f);
            valoresDeForma.append(valoresEn);
        }
        formaDeCadaUna.append(*it);
    };
    const auto forma = [&](QStringView sentencia, const QString& clave, const QList<ValorRapido>& valores) {
        auto it = formasRapidas.constFind(clave);
        if (it != formasRapidas.constEnd()) {
            if (!it->isEmpty())
                anota(clave, *it);
            return !it->isEmpty();
        }
        QByteArray f;
        const QList<Sentencia> l = aSqlite(sentencia);
        QByteArray traducida;
        QList<Literal> literales;
        if (l.size() == 1 && l[0].tipo == Sentencia::Sql
            && FormaDeInsert(l[0].sql.toUtf8(), traducida, literales) && literales.size() == valores.size()) {
            bool iguales = true;
            for (int k = 0; iguales && k < valores.size(); ++k)
                iguales = MismoValor(valores[k], literales[k]);
            if (iguales)
                f = traducida;
        }
        if (!SqliteDialect::AdmiteSqlite::Vigente())
            formasRapidas.insert(clave, f);
        if (!f.isEmpty())
            anota(clave, f);
        return !f.isEmpty();
    };

    // Everything is translated before anything runs, as for a whole batch:
    // a statement the dialect refuses leaves the database untouched.
    struct Parte {
        QStringView rapidas;          // INSERTs of known shapes, one after another
        QList<Sentencia> traducidas;  // or: translated statements
    };
    QList<Parte> partes;
    QString clave;
    QList<ValorRapido> valores;
    for (QStringView p : piezas) {
        const qsizetype n = p.size();
        qsizetype i = 0;
        qsizetype desde = -1;
        const auto cierra = [&](qsizetype hasta) {
            if (desde >= 0)
                partes.append(Parte{p.mid(desde, hasta - desde), {}});
            desde = -1;
        };
        for (;;) {
            while (i < n && esBlanco16(p[i]))
                ++i;
            if (i >= n)
                break;
            qsizetype fin = 0;
            if (InsertRapido(p, i, fin, &clave, valores, &valoresEn)) {
                if (forma(p.mid(i, fin - i), clave, valores)) {
                    if (desde < 0)
                        desde = i;
                    i = fin;
                    continue;
                }
                cierra(i);
                partes.append(Parte{{}, aSqlite(p.mid(i, fin - i))});
                i = fin;
                continue;
            }
            cierra(i);
            partes.append(Parte{{}, aSqlite(p.mid(i))});
            i = n;
        }
        cierra(n);
    }

    Corrida corrida{*this, 0, false, nullptr, QString(), nullptr, QString()};
    const LimiteDeOrden limite(*this);
    try {
        qsizetype siguiente = 0;   // in formaDeCadaUna
        for (const Parte& parte : std::as_const(partes)) {
            if (parte.rapidas.isNull()) {
                corrida.lista(parte.traducidas);
                continue;
            }
            const QStringView t = parte.rapidas;
            qsizetype i = 0;
            while (i < t.size()) {
                while (i < t.size() && esBlanco16(t[i]))
                    ++i;
                qsizetype fin = 0;
                if (i >= t.size() || siguiente >= formaDeCadaUna.size())
                    break;
                const int laForma = formaDeCadaUna.at(siguiente++);
                qsizetype desdeValores = valoresDeForma.at(laForma);
                if (!InsertRapido(t, i, fin, nullptr, valores, &desdeValores))
                    break;
                const QStringView sentencia = t.mid(i, fin - i);
                if (!corrida.insertRapido(formasDelLote.at(laForma), valores, sentencia))
                    corrida.lista(aSqlite(sentencia));
                i = fin;
            }
        }
    } catch (const Corrida::Aborta&) {
    }
    afectadas = corrida.huboDml ? corrida.afectadas : -1;
    lanzaPrimerError(errores, transaccionPerdida);
}
