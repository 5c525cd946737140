/*
 * Builds the read of order lines and turns its rows into a Lectura keyed by order, group key and
 * line id. It also notes which groups the import used. Anota copies from the import's Lectura only
 * the groups that rows touched. Compara walks only those noted groups in the same read made again,
 * telling whether their lines stayed in the collector, were received, or changed.
 */
#include "posting/LineasImportadas.h"

#include "data/DB_Dll.h"
#include "platform/AdoRecordset.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/ScriptRecepcion.h"
#include "reception/EstadoLineaOC.h"

QString LineasImportadas::Clave(const QString& orden)
{
    return vb::Trim(orden).toUpper();
}

QString LineasImportadas::Sentencia(const QStringList& ordenes, bool retiene)
{
    QStringList lista;
    for (const QString& o : ordenes)
        lista << DB_Dll::SQLValue(vb::Trim(o), QStringLiteral("'"));
    return QStringLiteral("SELECT ID, IDCOMPROBANTE, CONTROLADOPOR, ISNULL(RECEPCIONADO, 0) AS RECEPCIONADO, IDARTICULO, "
                          "DESCRIPCION, IDUNIDAD, nro_serie, nro_lote, IdUnidadBase, Equiv_UdBase FROM C_MV_CPTEINSUMOS ")
        + (retiene ? QStringLiteral("WITH (UPDLOCK, HOLDLOCK) ") : QStringLiteral("with(nolock) "))
        + QStringLiteral("WHERE TC = 'OC' AND IDCOMPROBANTE IN (") + lista.join(QStringLiteral(", "))
        + QLatin1Char(')');
}

QStringList LineasImportadas::Sentencias(const QStringList& ordenes, bool retiene)
{
    QStringList r;
    // For example, 950 orders give three statements of 400, 400 and 150; no orders give an empty
    // list.
    for (qsizetype desde = 0; desde < ordenes.size(); desde += PorSentencia)
        r << Sentencia(ordenes.mid(desde, PorSentencia), retiene);
    return r;
}

LineasImportadas::Lectura LineasImportadas::Lee(AdoRecordset& rs)
{
    Lectura r;
    Lee(rs, r);
    return r;
}

void LineasImportadas::Lee(AdoRecordset& rs, Lectura& r)
{
    static const QString kId = QStringLiteral("ID"), kOrden = QStringLiteral("IDCOMPROBANTE"),
                         kEstado = QStringLiteral("CONTROLADOPOR"), kRecibido = QStringLiteral("RECEPCIONADO");
    while (!rs.EOF_()) {
        const QVariant estado = rs.Valor(kEstado);
        Linea l;
        // A Null state stays nullopt, while a state stored as empty text becomes an empty string.
        if (!estado.isNull())
            l.estado = Utilidades::NzTexto(estado);
        l.recibido = Utilidades::ACurrency(rs.Valor(kRecibido));
        // Orders go through Clave, so "oc1 " and "OC1" share an entry. An id repeated within a
        // group keeps the last row read.
        r[Clave(Utilidades::NzTexto(rs.Valor(kOrden)))][ScriptRecepcion::ClaveLineaOrden(rs)].insert(
            vb::Trim(Utilidades::NzTexto(rs.Valor(kId))), l);
        rs.MoveNext();
    }
}

void LineasImportadas::Anota(const QString& orden, const QString& grupo, const Lectura& leidas)
{
    const QString clave = Clave(orden);
    // An order goes into mOrdenes the first time any group of it is noted, which keeps the
    // first-noted order.
    if (!mVistas.contains(clave))
        mOrdenes << vb::Trim(orden);
    // A group the import's read did not see is noted with no line: the save finds it changed.
    mVistas[clave].insert(grupo, leidas.value(clave).value(grupo));
}

LineasImportadas::Cambio LineasImportadas::Compara(const QString& orden, const Lectura& ahora) const
{
    const QString clave = Clave(orden);
    const auto vistas = mVistas.constFind(clave);
    if (vistas == mVistas.constEnd())
        return Cambio::Ninguno;
    // Lines of groups that were never noted may change without effect on the result.
    const QHash<QString, Grupo> hoy = ahora.value(clave);
    Cambio cambio = Cambio::Ninguno;
    for (auto g = vistas->cbegin(); g != vistas->cend(); ++g) {
        const Grupo actual = hoy.value(g.key());
        bool retenida = false;
        for (auto l = actual.cbegin(); l != actual.cend(); ++l) {
            // retenida ends true when at least one current line of the group is in the collector.
            if (l->estado && EstadoLineaOC::EnColectora(*l->estado))
                retenida = true;
            const auto antes = g->constFind(l.key());
            // An unchanged line is skipped before the received test, so a line already received
            // when the import read it does not count as newly received.
            if (antes != g->cend() && *antes == *l)
                continue;
            // A changed line that now carries the received prefix, or whose received quantity
            // moved, ends the comparison at once with Recibidas. Any other change only sets
            // Cambiadas, and the walk goes on.
            if ((l->estado && l->estado->startsWith(EstadoLineaOC::PrefijoRecepcionado(), Qt::CaseInsensitive))
                || (antes != g->cend() && antes->recibido != l->recibido))
                return Cambio::Recibidas;
            cambio = Cambio::Cambiadas;
        }
        // A group is Cambiadas when its line count differs or none of its lines is still in the
        // collector. A group noted empty and still empty therefore counts as changed.
        if (actual.size() != g->size() || !retenida)
            cambio = Cambio::Cambiadas;
    }
    return cambio;
}
