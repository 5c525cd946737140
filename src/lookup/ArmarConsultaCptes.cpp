/*
 * Builds the single SQL SELECT a voucher lookup runs, choosing the view, columns, conditions and
 * order from the trimmed kind code and the pending and transport flags. Each branch gathers
 * condition strings and hands them to Select, which drops the empty ones and joins the rest with
 * AND. The conditions cover the kind, the search boxes, the caller's filter in parentheses, fixed
 * state tests and an optional validity date. Settings and the server date come only through
 * AjustesConsultaCptes, so a caller can supply its own. Branches are tested in order, and the
 * first match decides the statement.
 */
#include "lookup/ArmarConsultaCptes.h"

#include "data/DB_Dll.h"
#include "lookup/ListaConsComprobantes.h"
#include "lookup/ReglasConsulta.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

AjustesConsultaCptes AjustesConsultaCptes::DelPrograma()
{
    return {[](const QString& clave) { return ModGlobal::Cfg(clave); }, [] { return ModGlobal::FechaServidor(); }};
}

namespace {

using ListaConsComprobantes::EsCompra;
using ListaConsComprobantes::EsUno;
using ListaConsComprobantes::Igual;

QString Lit(const QString& v) { return DB_Dll::SQLValue(v, QStringLiteral("'")); }

// Builds "SELECT cols FROM source with(nolock) [WHERE c1 AND c2 …] ORDER BY …";
// empty conditions are skipped.
QString Select(const QString& columnas, const QString& origen, const QStringList& condiciones,
               const QString& orden)
{
    QStringList usadas;
    for (const QString& c : condiciones)
        if (!c.isEmpty())
            usadas << c;
    // Worked: conditions {"TC = x", "", "(a=1)"} with kDesc give "SELECT … FROM origen
    // with(nolock) WHERE TC = x AND (a=1) ORDER BY IDCOMPROBANTE DESC". The ORDER BY is always
    // written, so orden must not be empty.
    QString s = QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM ") + origen
        + QStringLiteral(" with(nolock)");
    if (!usadas.isEmpty())
        s += QStringLiteral(" WHERE ") + usadas.join(QStringLiteral(" AND "));
    return s + QStringLiteral(" ORDER BY ") + orden;
}

// The caller's condition in parentheses, so an OR inside it cannot reach the kind's own conditions.
QString Condicion(const QString& filtro)
{
    // Blankness is judged on the trimmed text, but the untrimmed original is what goes inside the
    // parentheses.
    return vb::Trim(filtro).isEmpty() ? QString() : QStringLiteral("(") + filtro + QStringLiteral(")");
}

QString CondicionBusqueda(const QString& nombre, const QString& numero)
{
    QString f = FiltroBusqueda(nombre, numero);
    // FiltroBusqueda brings its own leading " AND "; the statement joins the list itself.
    return f.isEmpty() ? f : f.mid(5);
}

QString Vigencia(const AjustesConsultaCptes& ajustes)
{
    // The setting is read as a number and cut to whole days, so "7.9" gives 7; zero or negative
    // gives no condition.
    const double dias = std::trunc(vb::Val(vb::Trim(ajustes.Cfg(QStringLiteral("VigenciaPresupuestos")))));
    if (!(dias > 0))
        return QString();
    // With 30 days, rows qualify when dated from midnight of the day 30 days before the server's
    // date onward. The server date's time of day is dropped.
    const QDate desde = ajustes.FechaServidor().date().addDays(-static_cast<qint64>(dias));
    // Style 120 reads the same whatever the server's or the workstation's date format.
    return QStringLiteral("fecha >= CONVERT(DATETIME, '") + desde.toString(QStringLiteral("yyyy-MM-dd"))
        + QStringLiteral(" 00:00:00', 120)");
}

const QString kDesc = QStringLiteral("IDCOMPROBANTE DESC");

QString Transporte(const QString& filtro)
{
    // Only delivery notes (TC RM) on trip TTE that are not yet reviewed and are applied to a
    // voucher of kind FC, TKFC or TK. The test on MV_APLICACION.TC drops stock rows with no
    // application, because the outer join leaves that column null.
    const QString s = QStringLiteral("dbo.V_MV_Stock.");
    const QString columnas = s + QStringLiteral("TC, ") + s + QStringLiteral("IDCOMPROBANTE, ") + s
        + QStringLiteral("IDCOMPLEMENTO, ") + s + QStringLiteral("FECHA,") + s + QStringLiteral("CUENTAPROVEEDOR");
    QString sql = QStringLiteral("SELECT ") + columnas
        + QStringLiteral(" FROM dbo.V_MV_Stock LEFT OUTER JOIN dbo.MV_APLICACION ON "
                         "dbo.V_MV_Stock.IDCOMPROBANTE = dbo.MV_APLICACION.IDComprobante_Origen AND "
                         "dbo.V_MV_Stock.TC = dbo.MV_APLICACION.Tco_Origen"
                         " WHERE (dbo.V_MV_Stock.TC = N'RM') AND (dbo.V_MV_Stock.IDVIAJE = N'TTE') AND "
                         "(dbo.V_MV_Stock.Revisado = 0) AND (dbo.MV_APLICACION.TC = N'FC' OR "
                         "dbo.MV_APLICACION.TC = N'TKFC' OR dbo.MV_APLICACION.TC = N'TK')");
    const QString c = Condicion(filtro);
    if (!c.isEmpty())
        sql += QStringLiteral(" AND ") + c;
    // Grouping by the listed columns folds a delivery note applied to several vouchers into one
    // row.
    return sql + QStringLiteral(" GROUP BY ") + columnas
        + QStringLiteral(" ORDER BY dbo.V_MV_Stock.FECHA DESC, dbo.V_MV_Stock.IDCOMPROBANTE, "
                         "dbo.V_MV_Stock.IDCOMPLEMENTO");
}

} // namespace

QString FiltroBusqueda(const QString& Nombre, const QString& Numero)
{
    // A box counts only when it holds text other than its placeholder (compared without case). A
    // box holding only blanks counts too.
    const auto cuenta = [](const QString& texto, const QString& hint) {
        return !texto.isEmpty() && QString::compare(texto, hint, Qt::CaseInsensitive) != 0;
    };
    QString campo;
    QString texto;
    // The number box is tried first, so when both boxes count, only IDCOMPROBANTE is searched.
    if (cuenta(Numero, TextoBuscarNumero)) {
        campo = QStringLiteral("IDCOMPROBANTE");
        texto = Numero;
    } else if (cuenta(Nombre, TextoBuscarNombre)) {
        campo = QStringLiteral("NOMBRE");
        texto = Nombre;
    } else {
        return QString();
    }
    return QStringLiteral(" AND ") + campo + QStringLiteral(" LIKE '%") + ReglasConsulta::LiteralLike(vb::Trim(texto))
        + QStringLiteral("%'");
}

QString SinWhereInicial(const QString& filtro)
{
    // The keyword must be followed by white space or the end, so a filter starting with "whereas"
    // is kept. The keyword and the white space after it are cut: "  WHERE a=1" gives "a=1", and a
    // bare "where" gives an empty text.
    static const QRegularExpression where(QStringLiteral("^\\s*where(\\s+|$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = where.match(filtro);
    return m.hasMatch() ? filtro.mid(m.capturedEnd()) : filtro;
}

QString ArmarConsultaCptes(const QString& TC, bool mPendientes, bool mTransporte, QString& filtro,
                           const QString& Nombre, const QString& Numero, const AjustesConsultaCptes& ajustes)
{
    const QString tc = vb::Trim(TC);
    const QString clase = QStringLiteral("TC = ") + Lit(Utilidades::RellenaCodigo(tc, 4));
    const QString busqueda = CondicionBusqueda(Nombre, Numero);
    // conFiltro is judged on the trimmed filter. caller is built here from the filter as received,
    // while OC and FP rebuild it after stripping a leading WHERE.
    const bool conFiltro = !vb::Trim(filtro).isEmpty();
    const QString caller = Condicion(filtro);
    // A setting matches only when Igual finds it equal to the value; a missing key reads as a
    // blank and so never matches.
    const auto cfgSi = [&](const char* clave, const char* valor) {
        return Igual(ajustes.Cfg(QLatin1String(clave)), QLatin1String(valor));
    };

    if (Igual(tc, QStringLiteral("RMC")) && mPendientes)
        return Select(QStringLiteral("CUENTA , ANULADA, Nombre, TC,IDCOMPROBANTE, ID,FECHA, Importe"),
                      QStringLiteral("C_RemitosPendientes"), {clase, busqueda, caller}, kDesc);

    // RM in pending mode is settled here, so the transport branch further down is reached only
    // when mPendientes is false.
    if (Igual(tc, QStringLiteral("RM")) && mPendientes) {
        const bool contado = cfgSi("UsaRemitoContado", "SI");
        // With a caller's filter, cash delivery notes come from V_RemitosPendientes with an empty
        // OBSERVACIONES column. Other filtered notes come from V_MV_CPTE, limited to open,
        // unlocked, non-complementary rows.
        if (conFiltro && contado)
            return Select(QStringLiteral("CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                                         "'' AS OBSERVACIONES"),
                          QStringLiteral("V_RemitosPendientes"), {clase, busqueda, caller}, kDesc);
        if (conFiltro)
            return Select(QStringLiteral("CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                                         "OBSERVACIONES,FechaHora_Grabacion"),
                          QStringLiteral("V_MV_CPTE"),
                          {QStringLiteral("COMPLEMENTARIO = 0"), clase, busqueda, caller,
                           QStringLiteral("FINALIZADA = 0 AND BLOQUEADA = 0")},
                          kDesc);
        // Without a filter, V_RemitosPendientes is used only when cash delivery notes are on and
        // partial delivery is not set to SI.
        if (contado && !cfgSi("EntregaParcialRemito", "SI"))
            return Select(QStringLiteral("CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe"),
                          QStringLiteral("V_RemitosPendientes"), {clase, busqueda}, kDesc);
        return Select(QStringLiteral("CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
                                     "Importe,Fechahora_grabacion,fechahora_modificacion"),
                      QStringLiteral("V_MV_CPTE"),
                      {QStringLiteral("COMPLEMENTARIO = 0"), clase, busqueda,
                       QStringLiteral("FINALIZADA = 0 AND BLOQUEADA = 0")},
                      kDesc);
    }

    // T3 ignores the kind code, the search boxes and the caller's filter: every row of
    // V_MV_CPTETERCEROS is listed.
    if (Igual(tc, QStringLiteral("T3")))
        return Select(QStringLiteral("*"), QStringLiteral("V_MV_CPTETERCEROS"), {},
                      QStringLiteral("ID, IDCOMPROBANTE, IDCOMPLEMENTO"));

    // For NCPE and NDPR, the caller's filter replaces the SECUENCIA = 1 test instead of being
    // added to it, and the search boxes are not applied.
    if (EsUno(tc, {"NCPE", "NDPR"}))
        return Select(QStringLiteral("*"), QStringLiteral("MV_ASIENTOS"),
                      {clase, conFiltro ? caller : QStringLiteral("SECUENCIA = 1")},
                      QStringLiteral("SUCURSAL, NUMERO, LETRA DESC"));

    if (EsCompra(tc))
        return Select(QStringLiteral("*"), QStringLiteral("C_MV_CPTE"), {clase, busqueda, caller}, kDesc);

    if (Igual(tc, QStringLiteral("OT"))) {
        // Pending and filtered OT lists share the same conditions. The unfiltered, non-pending
        // list drops the caller's condition and the two timestamp columns.
        if (mPendientes)
            return Select(QStringLiteral("CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento,ID,"
                                         "FECHA, Importe,FechaHora_Grabacion,FechaHOra_Modificacion"),
                          QStringLiteral("V_OT_Pendientes"), {clase, busqueda, caller}, kDesc);
        if (conFiltro)
            return Select(QStringLiteral("CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,"
                                         "FECHA, Importe,FechaHora_Grabacion,FechaHOra_Modificacion"),
                          QStringLiteral("V_OT_Pendientes"), {clase, busqueda, caller}, kDesc);
        return Select(QStringLiteral("CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, IDCOMPlemento , ID,"
                                     "FECHA, Importe"),
                      QStringLiteral("V_OT_Pendientes"), {clase, busqueda}, kDesc);
    }

    if (Igual(tc, QStringLiteral("NP")) && mPendientes)
        return Select(QStringLiteral("CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE,IDCOMPLEMENTO, ID,FECHA, "
                                     "Importe, FechaPreparacion, fechahora_grabacion,IdPalm,Observaciones,"
                                     "Fechahora_grabacion,fechahora_modificacion"),
                      QStringLiteral("V_MV_CPTE"),
                      {clase, busqueda, caller, QStringLiteral("FINALIZADA = 0 and anulada = 0")}, kDesc);

    if (Igual(tc, QStringLiteral("PR")) && mPendientes) {
        // Only approved quotations are listed when NPSinAprobar is NO. The validity date, when
        // set, applies both with and without a filter.
        const bool soloAprobados = cfgSi("NPSinAprobar", "NO");
        const QString vigencia = Vigencia(ajustes);
        if (conFiltro)
            return Select(QStringLiteral("CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                                         "comentarios,Fechahora_grabacion,fechahora_modificacion"),
                          QStringLiteral("V_MV_CPTE"),
                          {clase, busqueda, soloAprobados ? QStringLiteral("APROBADO = 1") : QString(), caller,
                           vigencia, QStringLiteral("FINALIZADA = 0")},
                          kDesc);
        return Select(QStringLiteral("CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, Importe, "
                                     "comentarios"),
                      QStringLiteral("V_PR_PENDIENTES"),
                      {clase, busqueda, vigencia, soloAprobados ? QStringLiteral("APROBADO = 1") : QString()}, kDesc);
    }

    if (Igual(tc, QStringLiteral("OC"))) {
        // The leading WHERE is stripped from the caller's filter and written back through the
        // reference, and the condition is rebuilt from the stripped text.
        filtro = SinWhereInicial(filtro);
        return Select(QStringLiteral("FECHA, CUENTA , NOMBRE, ANULADA, APROBADO, TC,IDCOMPROBANTE, ID,Importe, "
                                     "comentarios, Garantia"),
                      QStringLiteral("C_MV_CPTE"),
                      {clase, busqueda, QStringLiteral("(APROBADO = 1) AND (FINALIZADO = 0) AND (ANULADA = 0)"),
                       Condicion(filtro)},
                      kDesc);
    }

    if (Igual(tc, QStringLiteral("FP"))) {
        filtro = SinWhereInicial(filtro);
        return Select(QStringLiteral("CUENTA , ANULADA, Nombre, APROBADO, TC,IDCOMPROBANTE, ID,FECHA, "
                                     "Importe,Fechahora_grabacion,fechahora_modificacion"),
                      QStringLiteral("V_MV_CPTE"),
                      {clase, Condicion(filtro), busqueda, QStringLiteral("FINALIZADA = 0")}, kDesc);
    }

    // The transport list keeps none of the kind, search-box or validity conditions, only the
    // stripped filter.
    if (Igual(tc, QStringLiteral("RM")) && mTransporte) {
        filtro = SinWhereInicial(filtro);
        return Transporte(filtro);
    }

    // Any other kind lists V_MV_CPTE. For RM, complementary rows are left out, and without a
    // filter locked ones are left out too.
    const bool rm = Igual(tc, QStringLiteral("RM"));
    const QString orden = QStringLiteral("IDCOMPROBANTE DESC, IDCOMPLEMENTO");
    if (conFiltro)
        return Select(QStringLiteral("*"), QStringLiteral("V_MV_CPTE"),
                      {rm ? QStringLiteral("COMPLEMENTARIO = 0") : QString(), clase, busqueda, caller}, orden);
    return Select(QStringLiteral("*"), QStringLiteral("V_MV_CPTE"),
                  {rm ? QStringLiteral("COMPLEMENTARIO = 0 AND BLOQUEADA = 0") : QString(), clase, busqueda}, orden);
}
