/*
 * Builds the SQL text behind the reception window's order lists and reads line recordsets into
 * per-order flags. ModoDe picks a selection mode from the filter, and SentenciaCandidatas
 * assembles the open, unexpired orders of that mode. SentenciaLineasDeCandidatas reuses that
 * statement as an IN subquery so every candidate's lines come back in one read. LineasPorOrden
 * groups such a recordset by order id through LineasDeOrden::Suma, the same accumulation
 * ResumenDeLineas applies to a single order's lines. Each recordset walker moves the cursor
 * forward and leaves it where it stopped.
 */
#include "reception/ConsultaOrdenesOC.h"

#include "data/DB_Dll.h"
#include "platform/AdoRecordset.h"
#include "platform/Utilidades.h"
#include "reception/EstadoLineaOC.h"

#include <QRegularExpression>

#include <algorithm>

namespace {
QString Lit(const QString& v)
{
    // Every operator or database value placed in a statement goes through here, delimited by a
    // single quote.
    return DB_Dll::SQLValue(v, QStringLiteral("'"));
}

QString Abiertas()
{
    // A NULL flag counts as 0, so an order whose flags were never set still counts as open.
    return QStringLiteral(" AND ISNULL(CERRADA,0) = 0 AND ISNULL(BLOQUEADO,0) = 0 AND ISNULL(FINALIZADO,0) = 0");
}

QString SucursalYLetra(const QString& Sucursal, const QString& Letra)
{
    // The branch is the first 4 characters of IDCOMPROBANTE and the letter is the 13th; for
    // example "000100000105X" gives branch "0001" and letter "X".
    return QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,1,4) = ") + Lit(Sucursal)
        + QStringLiteral(" AND SUBSTRING(IDCOMPROBANTE,13,1) = ") + Lit(Letra);
}

// The columns the order lists show (LayoutListaOC): a branch may hold a hundred thousand open orders.
QString ColumnasDeLaLista()
{
    return QStringLiteral("TC, IDCOMPROBANTE, CUENTA, NOMBRE, FECHA, VENCIMIENTO, IDMOTIVOCPRAVTA, COMENTARIOS, IMPORTE");
}

QString CondicionDeposito(const QString& Deposito)
{
    // The depot is trimmed and brought to a 4-character code before the comparison.
    return QStringLiteral(" AND IDDEPOSITODESTINO = ") + Lit(Utilidades::RellenaCodigo(Deposito.trimmed(), 4));
}
} // namespace

ConsultaOrdenesOC::Modo ConsultaOrdenesOC::ModoDe(const Filtro& f)
{
    const bool hayOrden = !f.IdOrden.trimmed().isEmpty();
    const bool hayProveedor = !f.Proveedor.trimmed().isEmpty();
    // An order id takes precedence over everything else, and an id or supplier made only of blanks
    // counts as absent.
    if (hayOrden)
        return hayProveedor ? Modo::UnaOrdenProveedor : Modo::UnaOrden;
    return hayProveedor ? Modo::Proveedor : Modo::SucursalLetra;
}

QString ConsultaOrdenesOC::SentenciaCandidatas(const Filtro& f)
{
    const Modo modo = ModoDe(f);
    // TOP 100 applies only where a supplier is named; the single-order mode matches one id and
    // needs no cap.
    const bool tope = modo == Modo::Proveedor || modo == Modo::UnaOrdenProveedor;
    // The supplier mode compares with the server's date and time, the others with its midnight.
    const QDateTime fecha = modo == Modo::Proveedor ? f.FechaServidor : QDateTime(f.FechaServidor.date(), QTime(0, 0));

    // The comparison is strict. At 15:30 on the server, the supplier mode drops orders expiring
    // before 15:30 today, while the other modes keep every order expiring after midnight.
    QString s = QStringLiteral("SELECT ") + (tope ? QStringLiteral("TOP 100 ") : QString()) + ColumnasDeLaLista()
        + QStringLiteral(" FROM C_MV_CPTE  with(nolock) WHERE TC = 'OC' AND FECHA_A_VENCER > ")
        + LiteralFecha(fecha)
        + Abiertas();
    switch (modo) {
    case Modo::SucursalLetra:
        s += SucursalYLetra(f.Sucursal, f.Letra);
        if (f.FiltrarDeposito)
            s += CondicionDeposito(f.Deposito);
        break;
    case Modo::Proveedor:
        s += QStringLiteral(" AND CUENTA = ") + Lit(f.Proveedor) + SucursalYLetra(f.Sucursal, f.Letra);
        if (f.FiltrarDeposito)
            s += CondicionDeposito(f.Deposito);
        break;
    // Both single-order modes add the depot condition even when FiltrarDeposito is false, unlike
    // the two list modes.
    case Modo::UnaOrden:
        s += QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(f.IdOrden) + CondicionDeposito(f.Deposito);
        break;
    case Modo::UnaOrdenProveedor:
        s += QStringLiteral(" AND IDCOMPROBANTE = ") + Lit(f.IdOrden) + QStringLiteral(" AND CUENTA = ")
            + Lit(f.Proveedor) + CondicionDeposito(f.Deposito);
        break;
    }
    return s;
}

QString ConsultaOrdenesOC::SentenciaLineasDeCandidatas(const Filtro& f)
{
    if (ModoDe(f) != Modo::SucursalLetra)
        return QString();
    QString candidatas = SentenciaCandidatas(f);
    // The pattern swaps the whole select list, up to the only " FROM C_MV_CPTE ", for the id
    // alone, leaving a valid subquery for IN.
    candidatas.replace(QRegularExpression(QStringLiteral("^SELECT .* FROM C_MV_CPTE ")),
                       QStringLiteral("SELECT IDCOMPROBANTE FROM C_MV_CPTE "));
    return QStringLiteral("SELECT IDCOMPROBANTE, CANTIDAD, RECEPCIONADO, CONTROLADOPOR FROM C_MV_CPTEINSUMOS  "
                          "with(nolock) WHERE TC = 'OC' AND IDCOMPROBANTE IN (")
        + candidatas + QLatin1Char(')');
}

void ConsultaOrdenesOC::LineasDeOrden::Suma(const QVariant& Cantidad, const QVariant& Recepcionado,
                                             const QVariant& ControladoPor)
{
    // Each flag is sticky: once it is true, its test is skipped for the remaining lines of that
    // order.
    if (!enColectora)
        enColectora = EstadoLineaOC::EnColectora(ControladoPor);
    if (!pendiente)
        pendiente = LineaPendiente(Cantidad, Recepcionado);
}

// The id is accepted only when it has exactly 13 characters with 12 ASCII digits first. It is
// packed as those digits times 65536 plus the uppercased last character, so "000100000105x"
// becomes 100000105*65536+88 = 6553606881368. Twelve digits keep the product within qint64, and
// the 16-bit slot keeps distinct ids distinct.
bool ConsultaOrdenesOC::LineasPorOrden::Numero(const QString& id, qint64& n)
{
    if (id.size() != 13)
        return false;
    n = 0;
    for (int i = 0; i < 12; ++i) {
        const char16_t c = id[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        n = n * 10 + (c - u'0');
    }
    n = n * 65536 + QChar(id[12]).toUpper().unicode();
    return true;
}

ConsultaOrdenesOC::LineasPorOrden::LineasPorOrden(AdoRecordset& Lineas)
{
    // An unknown count (negative) is clamped to 0 and merely skips the reservation.
    mPorNumero.reserve(static_cast<qsizetype>(std::max<long long>(0, Lineas.RecordCount())));
    // An order's lines mostly come one after another: the same id finds the same entry.
    QString anterior;
    LineasDeOrden* deLaAnterior = nullptr;
    while (!Lineas.EOF_()) {
        const QString crudo = Utilidades::NzTexto(Lineas.Valor(0));
        // The raw text is compared to skip normalising and hashing on every row. Trimmed,
        // case-folded variants of one id still land in the same entry.
        if (!deLaAnterior || crudo != anterior) {
            const QString id = crudo.trimmed();
            qint64 n = 0;
            // operator[] creates an empty entry on first sight. The pointer is used only until the
            // id changes, when it is fetched again.
            deLaAnterior = Numero(id, n) ? &mPorNumero[n] : &mPorTexto[id.toUpper()];
            anterior = crudo;
        }
        deLaAnterior->Suma(Lineas.Valor(1), Lineas.Valor(2), Lineas.Valor(3));
        Lineas.MoveNext();
    }
}

const ConsultaOrdenesOC::LineasDeOrden* ConsultaOrdenesOC::LineasPorOrden::Busca(const QString& IdComprobante) const
{
    const QString id = IdComprobante.trimmed();
    qint64 n = 0;
    // The id gets the same trimming and folding as at construction; nullptr means no line of that
    // order was read.
    if (Numero(id, n)) {
        const auto it = mPorNumero.constFind(n);
        return it == mPorNumero.constEnd() ? nullptr : &*it;
    }
    const auto it = mPorTexto.constFind(id.toUpper());
    return it == mPorTexto.constEnd() ? nullptr : &*it;
}

QString ConsultaOrdenesOC::SentenciaLineas(const QString& TC, const QString& IdComprobante, bool SinBloqueo)
{
    // Only the TC is trimmed; the id is quoted as given.
    return QStringLiteral("SELECT * FROM C_MV_CPTEINSUMOS") + (SinBloqueo ? QStringLiteral("  with(nolock)") : QString())
        + QStringLiteral(" WHERE TC = ") + Lit(TC.trimmed()) + QStringLiteral(" AND IDCOMPROBANTE = ")
        + Lit(IdComprobante);
}

QString ConsultaOrdenesOC::SentenciaOrdenesDeInforme(const QString& IdInforme)
{
    // Only SECUENCIA 1 is read, which is one row per source order.
    return QStringLiteral("SELECT * FROM V_MV_STOCK  with(nolock) WHERE TC = 'IR' AND IDCOMPROBANTE = ")
        + Lit(IdInforme) + QStringLiteral(" AND SECUENCIA = 1");
}

QString ConsultaOrdenesOC::SentenciaProveedoresDeInforme(const QString& IdInforme)
{
    return QStringLiteral("SELECT DISTINCT CUENTAPROVEEDOR FROM V_MV_STOCK  with(nolock) WHERE TC = 'IR' AND IDCOMPROBANTE = ")
        + Lit(IdInforme);
}

QString ConsultaOrdenesOC::SentenciaOrden(const QString& IdOrden)
{
    return QStringLiteral("SELECT * FROM C_MV_CPTE  with(nolock) WHERE TC = 'OC' AND IDCOMPROBANTE = ") + Lit(IdOrden);
}

namespace {
// The orders of the collector list: its orders' read and its lines' read take them by this one condition.
QString OrdenesDeLaColectora(const QString& Sucursal, const QString& Letra, bool FiltrarDeposito,
                             const QString& Deposito)
{
    // No FECHA_A_VENCER condition here, so expired open orders also reach the collector list.
    QString s = QStringLiteral(" FROM C_MV_CPTE  with(nolock) WHERE TC = 'OC'") + Abiertas() + SucursalYLetra(Sucursal, Letra);
    if (FiltrarDeposito)
        s += CondicionDeposito(Deposito);
    return s;
}
} // namespace

QString ConsultaOrdenesOC::SentenciaColectora(const QString& Sucursal, const QString& Letra, bool FiltrarDeposito,
                                              const QString& Deposito)
{
    return QStringLiteral("SELECT ") + ColumnasDeLaLista() + OrdenesDeLaColectora(Sucursal, Letra, FiltrarDeposito, Deposito);
}

QString ConsultaOrdenesOC::SentenciaLineasColectora(const QString& Sucursal, const QString& Letra, bool FiltrarDeposito,
                                                    const QString& Deposito)
{
    // With the database's ordinary locking, as each order's own read of its lines had.
    return QStringLiteral("SELECT IDCOMPROBANTE, CANTIDAD, RECEPCIONADO, CONTROLADOPOR FROM C_MV_CPTEINSUMOS "
                          "WHERE TC = 'OC' AND IDCOMPROBANTE IN (SELECT IDCOMPROBANTE")
        + OrdenesDeLaColectora(Sucursal, Letra, FiltrarDeposito, Deposito) + QLatin1Char(')');
}

QString ConsultaOrdenesOC::LiteralFecha(const QDateTime& Fecha)
{
    // Style 120 (ODBC canonical) reads the same whatever the server's date format.
    return QStringLiteral("CONVERT(DATETIME, '") + Fecha.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        + QStringLiteral("', 120)");
}

bool ConsultaOrdenesOC::LineaPendiente(const QVariant& Cantidad, const QVariant& Recepcionado)
{
    // An order of 10 with 10 received gives 0 and is not pending, and an over-received line is not
    // pending either.
    return Utilidades::ACurrency(Cantidad) - Utilidades::ACurrency(Recepcionado) > Moneda();
}

bool ConsultaOrdenesOC::HayLineaPendiente(AdoRecordset& Lineas)
{
    // The cursor is left on the first pending row, or at the end when none is pending.
    while (!Lineas.EOF_()) {
        if (LineaPendiente(Lineas.Valor(QStringLiteral("Cantidad")), Lineas.Valor(QStringLiteral("recepcionado"))))
            return true;
        Lineas.MoveNext();
    }
    return false;
}

ConsultaOrdenesOC::LineasDeOrden ConsultaOrdenesOC::ResumenDeLineas(AdoRecordset& Lineas)
{
    LineasDeOrden l;
    while (!Lineas.EOF_()) {
        // Suma here gives one order the same flags the grouped reading would give it.
        l.Suma(Lineas.Valor(QStringLiteral("Cantidad")), Lineas.Valor(QStringLiteral("recepcionado")),
               Lineas.Valor(QStringLiteral("ControladoPor")));
        Lineas.MoveNext();
    }
    return l;
}

QList<QVariant> ConsultaOrdenesOC::EstadosDeLineas(AdoRecordset& Lineas)
{
    QList<QVariant> estados;
    while (!Lineas.EOF_()) {
        estados.append(Lineas.Valor(QStringLiteral("ControladoPor")));
        Lineas.MoveNext();
    }
    return estados;
}
