// ModGlobal: the configuration tables (Cfg, CfgDV and their writers, the
// readings a CfgRetenida keeps) and the statistics database's connection.
#include "startup/ModGlobal.h"
#include "startup/ModGlobalInterno.h"

#include "platform/ArchivoIni.h"
#include "platform/FalloDeLectura.h"
#include "platform/Operador.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace ModGlobal {
using namespace interno;

// =====================================================================
// Configuration table
// =====================================================================
namespace {
// One setting as its read gave it. A read that failed was told where it failed (the lock's box,
// or the data class's error box): it is not read again, nor told twice.
Lectura<QString> leeClave(DB_Dll& db, const QString& Clave, QString& ValorAux, const QString& rutina)
{
    // A blank table name is replaced by TA_CONFIGURACION and written back to the global, so later
    // reads and writes use the same default.
    if (Trim(gTablaConfiguracion).isEmpty())
        gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    // The key is trimmed and quoted by literal before it goes into the statement, and the table is
    // read without taking locks.
    QString sql = QStringLiteral("SELECT VALOR, valoraux FROM ") + gTablaConfiguracion
        + QStringLiteral(" with(nolock)  WHERE CLAVE = ") + literal(Trim(Clave));
    const QString clave = Trim(Clave).toUpper();
    // For these two keys the whole statement is put in upper case, the quoted key included.
    if (clave == QStringLiteral("[FECHA DESDE]") || clave == QStringLiteral("[FECHA HASTA]"))
        sql = sql.toUpper();
    AdoRecordset rs;
    try {
        // Its failure comes back here, not raised by the data class: the caller decides.
        LecturasDeAccion::Sueltas sueltas;
        // The read is forward-only and read-only, and only the first row is looked at.
        db.AbrirLectura(sql, rs, nullptr, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    } catch (const ErrVB& e) {
        // The recordset is closed before returning so a failed open leaves nothing open.
        cierra(rs);
        return Lectura<QString>::fallida(e);
    }
    QString resultado;
    bool fila = false;
    bool sigue = paso(
        [&] {
            // With no row the text is a single blank and ValorAux is cleared, so a missing key
            // still answers, as sinFila with " ".
            if (rs.EOF_()) {
                resultado = QStringLiteral(" ");
                ValorAux.clear();
            } else {
                resultado = texto(rs.Valor(QStringLiteral("VALOR")));
                ValorAux = texto(rs.Valor(QStringLiteral("valoraux")));
                fila = true;
            }
        },
        // A reader does not read again: Retry, like Abort, gives the empty text.
        [&rutina](const ErrVB& e) {
            const int r = ManejoError(e, QVariant(), rutina);
            return r == vb::vbRetry ? int(vb::vbAbort) : r;
        });
    cierra(rs);
    if (!sigue) {
        // Told in the box just shown.
        return Lectura<QString>::fallida(FalloDeLectura::Marcado(
            ErrVB::ObjetoCerrado, QStringLiteral("No se pudo leer la configuración ") + Trim(Clave),
            MotivoLectura::Otro, true));
    }
    // THEME falls back to "1" also when the key has no row, since the single blank trims to empty.
    if (igualSinMayusculas(Clave, QStringLiteral("THEME")) && Trim(resultado).isEmpty())
        resultado = QStringLiteral("1");
    // Both outcomes carry the text; only the kind of reading differs, so callers can tell a stored
    // value from a missing key.
    return fila ? Lectura<QString>::leida(resultado) : Lectura<QString>::sinFila(resultado);
}

// One retained reading: the value and its auxiliary text, as leeClave returned them.
struct LecturaCfg {
    QString valor;
    QString aux;
};
// The readings kept while a CfgRetenida lives (null when none does).
QHash<QString, LecturaCfg>* gCfgRetenida = nullptr;

// Inserts the key's row when the table has none and updates it otherwise. Any retained readings
// are dropped first, so a later Cfg in the same CfgRetenida reads the table again. Each step runs
// in its own ignora: a failed step does not stop the next, and nothing is reported to the caller.
void grabaClave(DB_Dll& db, const QString& Clave, const QVariant& Valor, const QString& ValorAux,
                bool PoliticaNegocio, const QString& Grupo, bool TrimValor)
{
    if (gCfgRetenida)
        gCfgRetenida->clear();
    if (Trim(gTablaConfiguracion).isEmpty())
        gTablaConfiguracion = QStringLiteral("TA_CONFIGURACION");
    AdoRecordset rs;
    ignora([&] {
        db.AbrirRecordset(QStringLiteral("SELECT * FROM ") + gTablaConfiguracion
                              + QStringLiteral(" with(nolock)  WHERE CLAVE = ") + literal(Clave),
                          rs, nullptr, ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
    });
    ignora([&] {
        if (rs.EOF_())
            rs.AddNew();
    });
    ignora([&] { rs.Fields().Item(QStringLiteral("GRUPO")).setValue(Grupo); });
    ignora([&] { rs.Fields().Item(QStringLiteral("CLAVE")).setValue(Trim(Clave).toUpper()); });
    ignora([&] {
        const QString v = texto(Valor);
        rs.Fields().Item(QStringLiteral("VALOR")).setValue(TrimValor ? Trim(v) : v);
    });
    ignora([&] { rs.Fields().Item(QStringLiteral("POLITICANEGOCIO")).setValue(PoliticaNegocio ? 1 : 0); });
    ignora([&] {
        // An empty ValorAux leaves the stored column as it was rather than blanking it.
        if (!ValorAux.isEmpty())
            rs.Fields().Item(QStringLiteral("VALORAUX")).setValue(Trim(ValorAux));
    });
    ignora([&] { rs.Update(); });
    // When Update did not complete, the pending edit is cancelled so the recordset is closed with
    // no row half written.
    ignora([&] {
        if (rs.EditMode() != ado::adEditNone)
            rs.CancelUpdate();
    });
    cierra(rs);
}
} // namespace

namespace {
// With the main connection closed the read fails at once and the cache is not consulted. The cache
// is looked up by the key exactly as given, so "Tema" and "TEMA" are kept apart. Only readings
// that answered are kept, so a failed read is tried again next time.
Lectura<QString> leeCfg(const QString& Clave, QString& ValorAux)
{
    if (!gDB().gOpenFlag)
        return Lectura<QString>::fallida(ErrVB(ErrVB::ConexionNoValida, ErrVB::DescripcionEstandar(ErrVB::ConexionNoValida)));
    if (gCfgRetenida) {
        const auto vista = gCfgRetenida->constFind(Clave);
        if (vista != gCfgRetenida->cend()) {
            ValorAux = vista->aux;
            return Lectura<QString>::leida(vista->valor);
        }
    }
    Lectura<QString> leida = leeClave(gDB(), Clave, ValorAux, QStringLiteral("Cfg"));
    if (leida.respondio() && gCfgRetenida)
        gCfgRetenida->insert(Clave, LecturaCfg{leida.valor, ValorAux});
    return leida;
}

// Cfg's text: inside an action a failed read ends it (raised, marked); elsewhere it is the empty text.
QString valorDeCfg(const Lectura<QString>& leida)
{
    // A failed read is raised into a running action only while the connection is open; with it
    // closed the caller just gets the text.
    if (leida.fallida() && gDB().gOpenFlag)
        LecturasDeAccion::SiActiva(*leida.fallo);
    return leida.valor;
}
} // namespace

QString Cfg(const QString& Clave, QString& ValorAux) { return valorDeCfg(leeCfg(Clave, ValorAux)); }

// A read that failed on a lock gives nullopt instead of being raised; any other outcome goes the
// way Cfg's does.
std::optional<QString> CfgSalvoBloqueo(const QString& Clave)
{
    QString aux;
    const Lectura<QString> leida = leeCfg(Clave, aux);
    if (leida.fallida() && leida.fallo->EnBloqueo())
        return std::nullopt;
    return valorDeCfg(leida);
}

// Gives the whole reading, failure included, without raising anything.
Lectura<QString> CfgLeida(const QString& Clave)
{
    QString aux;
    return leeCfg(Clave, aux);
}

// Only the outermost CfgRetenida creates the table; nested ones see it already there, share it and
// leave it alone.
CfgRetenida::CfgRetenida() : mPropia(gCfgRetenida == nullptr)
{
    if (mPropia)
        gCfgRetenida = new QHash<QString, LecturaCfg>;
}

// The table is freed only by its owner, so it lives until the outermost CfgRetenida ends.
CfgRetenida::~CfgRetenida()
{
    if (mPropia) {
        delete gCfgRetenida;
        gCfgRetenida = nullptr;
    }
}

QString Cfg(const QString& Clave)
{
    QString aux;
    return Cfg(Clave, aux);
}

// Reads the statistics database's table without the cache. A failure reaches no action: the caller
// gets only the reading's text.
QString CfgDV(const QString& Clave, QString& ValorAux)
{
    return leeClave(gDBEstadisticas(), Clave, ValorAux, QStringLiteral("CfgDV")).valor;
}

QString CfgDV(const QString& Clave)
{
    QString aux;
    return CfgDV(Clave, aux);
}

void GrabaDfg(const QString& Clave, const QVariant& Valor, const QString& ValorAux, bool PoliticaNegocio,
              const QString& Grupo, bool TrimValor)
{
    grabaClave(gDB(), Clave, Valor, ValorAux, PoliticaNegocio, Grupo, TrimValor);
}

void GrabaCfgDV(const QString& Clave, const QVariant& Valor, const QString& ValorAux, bool PoliticaNegocio,
                const QString& Grupo, bool TrimValor)
{
    grabaClave(gDBEstadisticas(), Clave, Valor, ValorAux, PoliticaNegocio, Grupo, TrimValor);
}

// =====================================================================
// Statistics connection
// =====================================================================
namespace {
// The statistics database's password: a setting of the installation, kept
// encoded in the suite's settings file, never built into the program.
QString claveEstadisticas()
{
    return Utilidades::Decodifica(ArchivoIni::LeeValor(QStringLiteral("RT520kx.INI"), QStringLiteral("DV_ESTADISTICAS"),
                                                       QStringLiteral("Clave"), QString()));
}
} // namespace

void ConectarEstadisticas()
{
    // The time-out starts at 360 so every early return and every failed step below still leaves a
    // usable value.
    gTimeOut = 360;
    DB_Dll& est = gDBEstadisticas();
    // Any earlier statistics connection is closed first, and the flag is cleared even when the
    // close fails.
    ignora([&] {
        if (est.gOpenFlag && est.gCnn.State() == ado::adStateOpen)
            est.gCnn.Close();
        est.gOpenFlag = false;
    });
    bool abierta = false;
    ignora([&] {
        DB_Dll& db = gDB();
        est.gServidor = db.gServidor;
        est.gDBName = QStringLiteral("DV_ESTADISTICAS");
        est.gUsuario = QStringLiteral("DV_ESTADISTICAS");
        est.gUserPassWord = claveEstadisticas();
        QString conexion;
        // When the main database is embedded, the statistics database must be a DV_ESTADISTICAS.db
        // file in the same folder. If that file is missing, the return leaves abierta false, so no
        // connection is opened and the time-out stays at 360.
        if (igualSinMayusculas(db.gProveedor, QLatin1String(ado::ProveedorEmbebido))) {
            // The embedded database keeps its statistics in a file beside it.
            const QString archivo = QFileInfo(db.gDBName).absoluteDir().filePath(QStringLiteral("DV_ESTADISTICAS.db"));
            if (!QFileInfo::exists(archivo))
                return;
            est.gProveedor = QLatin1String(ado::ProveedorEmbebido);
            est.gDBName = archivo;
            conexion = QStringLiteral("PROVIDER=SQLite;Data Source=") + archivo + QLatin1Char(';');
        } else {
            // For the server case the connection text stays empty and the server name copied above
            // is used.
            est.gProveedor = est.pSQLOLEDB();
        }
        est.OpenServerADODB(false, 3, conexion, true, false);
        abierta = est.gOpenFlag;
    });
    // The stored TimeOut is read only when the connection is open, because CfgDV reads through it.
    if (abierta) {
        ignora([&] {
            if (!igualSinMayusculas(est.gProveedor, QLatin1String(ado::ProveedorEmbebido)))
                est.gCnn.setDefaultDatabase(QStringLiteral("DV_ESTADISTICAS"));
        });
        ignora([&] {
            const QString valor = CfgDV(QStringLiteral("TimeOut"));
            bool desborda = false;
            // A value that does not fit in 16 bits gives 360. A stored 0, or a missing key whose
            // blank text reads as 0, writes 0 back to the table, and the check below then turns it
            // into 360.
            gTimeOut = entero16(valorNumerico(valor), &desborda);
            if (desborda)
                gTimeOut = 360;
            else if (gTimeOut == 0)
                GrabaCfgDV(QStringLiteral("TimeOut"), 0, QString(), false, QStringLiteral("BaseDeDatos"), true);
        });
    }
    // A negative time-out is no time-out: it would wait on a lock for ever.
    if (gTimeOut <= 0)
        gTimeOut = 360;
}

} // namespace ModGlobal
