/*
 * Holds the rules of the voucher search list without a window. ResuelveAlias turns the kind asked
 * for into a ModoConsulta, which picks the header set in Cabeceras and drives Llenado. Llenado
 * needs a fixed order of calls: Columnas first builds its column index from the statement's names
 * and reports missing columns. Then CuentasProveedor and Ordenes collect the values that
 * LeeNombresProveedor and LeeInformesRecepcion fetch in batches, and the caller stores those
 * answers in NombresProveedor and InformesRecepcion before Fila turns each record into a row.
 * Menor orders rows by a column's type, and Aceptar turns the selected and ticked rows into the
 * outputs.
 */
#include "lookup/ListaConsComprobantes.h"

#include "data/DB_Dll.h"
#include "platform/AdoRecordset.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "startup/ModGlobal.h"

#include <QSet>
#include <algorithm>

namespace ListaConsComprobantes {

bool Igual(const QString& a, const QString& b)
{
    // Both sides are trimmed before the case-blind compare, so " fc " and "FC" are the same kind.
    return QString::compare(vb::Trim(a), vb::Trim(b), Qt::CaseInsensitive) == 0;
}

// An empty list of kinds gives false.
bool EsUno(const QString& tc, std::initializer_list<const char*> kinds)
{
    for (const char* k : kinds)
        if (Igual(tc, QLatin1String(k)))
            return true;
    return false;
}

// NCPE and NDPR are not here even though they share the purchase headers; Necesarias and Fila give
// them a branch of their own.
bool EsCompra(const QString& tc)
{
    return EsUno(tc, {"FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "RMC"});
}

namespace {

// Each value goes into an IN list through DB_Dll::SQLValue, with a single quote as the quote
// character.
QString Lit(const QString& v) { return DB_Dll::SQLValue(v, QStringLiteral("'")); }

// Runs "SELECT clave, valor …" once per part of at most 400 values and keeps the first answer of each.
QHash<QString, QString> LeePorPartes(const QStringList& valores,
                                     const std::function<QString(const QString& lista)>& sentencia)
{
    QHash<QString, QString> r;
    // With 950 values the parts are 0–399, 400–799 and 800–949, so three statements run.
    constexpr int kParte = 400;
    for (int i = 0; i < valores.size(); i += kParte) {
        QStringList lista;
        for (int j = i; j < std::min<int>(i + kParte, valores.size()); ++j)
            lista << Lit(valores.at(j));
        AdoRecordset rs;
        ModGlobal::gDB().AbrirRecordset(sentencia(lista.join(QStringLiteral(", "))), rs);
        // A part whose recordset did not open is skipped, so its values get no answer while the
        // other parts still run.
        if (rs.State() != 1)
            continue;
        while (!rs.EOF_()) {
            // The key is trimmed and upper-cased, so "p01 " and "P01" meet under "P01", the same
            // key Fila uses to look the value up.
            const QString clave = Llenado::ClaveBusqueda(Utilidades::NzTexto(rs.Valor(0)));
            // If a value comes back more than once, only the first answer is kept.
            if (!r.contains(clave))
                r.insert(clave, Utilidades::NzTexto(rs.Valor(1)));
            rs.MoveNext();
        }
        ModGlobal::gDB().CierraRecordset(rs);
    }
    return r;
}

} // namespace

// ---- aliases and headers ----

ModoConsulta ResuelveAlias(const QString& TC)
{
    // Each alias maps to the kind listed and to the two modes. The headers use the kind itself,
    // except in transport mode.
    struct Alias { const char* alias; const char* tc; bool pendientes; bool transporte; };
    static const Alias tabla[] = {
        {"RM/PENDIENTES", "RM", true, false},   {"NP/PENDIENTES", "NP", true, false},
        {"OT/PENDIENTES", "OT", true, false},   {"RM/PENDIENTES_COMPRAS", "RMC", true, false},
        {"PR/PENDIENTES", "PR", true, false},   {"FC/ANTICIPOS", "FC", false, false},
        {"RM/TRANSPORTE", "RM", false, true},   {"FP/PENDIENTES", "FP", false, false},
    };
    // For example, "rm/transporte" gives TC "RM", headers "RM-T" and Transporte true, while
    // "FC/ANTICIPOS" and "FP/PENDIENTES" give their kind with both modes off.
    for (const Alias& a : tabla)
        if (Igual(TC, QLatin1String(a.alias)))
            return {QLatin1String(a.tc), a.transporte ? QStringLiteral("RM-T") : QLatin1String(a.tc), a.pendientes,
                    a.transporte};
    // Any other text is its own kind for both the list and the headers, with no mode set.
    return {TC, TC, false, false};
}

bool EsAlias(const QString& TC)
{
    // "NP/PENDIENTES" resolves to "NP" and so is an alias; a plain "NP" resolves to itself and is
    // not.
    return !Igual(ResuelveAlias(TC).TC, TC);
}

QList<ColumnaCons> Cabeceras(const QString& TC)
{
    using T = ColumnaCons;
    // "RM-T" only arrives here through ModoConsulta::TCCabeceras; its FECHA is column 3, where
    // Fila puts the transport date key.
    if (Igual(TC, QStringLiteral("RM-T")))
        return {{"ID", 5, T::Numero}, {"COMPROBANTE", 15}, {"COMPLEMENTO", 6, T::Numero}, {"FECHA", 20, T::Fecha},
                {"CUENTA", 13}};
    if (EsUno(TC, {"OT", "FC", "RM", "ND", "NC", "NCFP", "OP", "NP", "FP", "GF"}))
        return {{"FECHA", 20, T::Fecha}, {"COMPROBANTE", 15}, {"ID", 5, T::Numero}, {"NOMBRE", 21},
                {"Referencia", 15}, {"IMPORTE", 10, T::Moneda}};
    if (EsUno(TC, {"FCC", "NCC", "LNCC", "NCCP", "NDC", "LNDC", "RMC", "NCPE", "NDPR"}))
        return {{"FECHA", 13, T::Fecha}, {"COMPROBANTE", 15}, {"PROVEEDOR", 15}, {"NOMBRE", 21}, {"CONCEPTO", 21},
                {"IMPORTE", 10, T::Moneda}};
    if (Igual(TC, QStringLiteral("PR")))
        return {{"FECHA", 13, T::Fecha}, {"COMPROBANTE", 15}, {"NOMBRE", 21}, {"ID", 5, T::Numero},
                {"Referencia", 21}, {"IMPORTE", 10, T::Moneda}};
    if (Igual(TC, QStringLiteral("T3")))
        return {{"Nº Int.", 7, T::Numero}, {"FECHA", 13, T::Fecha}, {"COMPROBANTE", 15}, {"ID", 4, T::Numero},
                {"FH Envio", 10, T::Fecha}, {"FH Recep", 10, T::Fecha}};
    if (Igual(TC, QStringLiteral("OC")))
        return {{"FECHA", 13, T::Fecha}, {"PROVEEDOR", 13}, {"COMPROBANTE", 17}, {"IMPORTE", 9, T::Moneda},
                {"COMENTARIOS", 15}, {"Inf. Recepción", 15}};
    // Any kind not named above gets the general headers.
    return {{"FECHA", 13, T::Fecha}, {"COMPROBANTE", 15}, {"CUENTA", 15}, {"NOMBRE", 21}, {"CONCEPTO", 21},
            {"IMPORTE", 10, T::Moneda}};
}

// ---- images ----

const QStringList& Etiquetas()
{
    // The position in this list is the icon index minus one: "PR" is 1, "FC" is 4 and "Generico"
    // is 8.
    static const QStringList etiquetas{"PR", "Anulado", "Aprobado", "FC", "NC", "ND",
                                       "OT", "Generico", "T3", "OC", "OCG"};
    return etiquetas;
}

int ObtieneIndiceImagen(const QString& TC)
{
    const QStringList& e = Etiquetas();
    // A tag matches after trimming and ignoring case; an unknown kind such as "XYZ" falls to
    // "Generico", which is 8.
    for (int i = 0; i < e.size(); ++i)
        if (Igual(e.at(i), TC))
            return i + 1;
    return e.indexOf(QStringLiteral("Generico")) + 1;
}

// ---- sorting ----

bool Menor(const FilaCons& a, const FilaCons& b, int columna, ColumnaCons::Tipo tipo)
{
    switch (tipo) {
    case ColumnaCons::Fecha: {
        // QVector::value gives a null key for a column past the row's keys, so such rows sort as
        // rows without a date.
        const QVariant ka = a.claves.value(columna);
        const QVariant kb = b.claves.value(columna);
        // Only when neither row has a key does the compare fall through to the text of the cells.
        if (!ka.isNull() || !kb.isNull()) {
            // Rows without a date go first, as an empty text would.
            if (ka.isNull() || kb.isNull())
                return ka.isNull() && !kb.isNull();
            return ka.toDateTime() < kb.toDateTime();
        }
        break;
    }
    case ColumnaCons::Numero:
    case ColumnaCons::Moneda: {
        const QString ta = vb::Trim(a.Celda(columna));
        const QString tb = vb::Trim(b.Celda(columna));
        // Empty cells go first. Otherwise the cells compare as numbers, so "9" comes before "10",
        // whereas the text compare would put "10" first.
        if (ta.isEmpty() || tb.isEmpty())
            return ta.isEmpty() && !tb.isEmpty();
        return Utilidades::ADouble(ta) < Utilidades::ADouble(tb);
    }
    case ColumnaCons::Texto:
        break;
    }
    return QString::compare(a.Celda(columna), b.Celda(columna), Qt::CaseInsensitive) < 0;
}

// ---- accepting ----

SalidaCons Aceptar(const QString& TC, const QVector<FilaCons>& filas, int seleccionada, const QList<int>& marcadas)
{
    SalidaCons s;
    // With no valid selection, every output stays unset and the number stays empty, so the outputs
    // keep what they had.
    if (seleccionada < 0 || seleccionada >= filas.size())
        return s;
    const FilaCons& f = filas.at(seleccionada);
    // Under these kinds' headers, column 1 is COMPROBANTE and column 2 is ID, which becomes the
    // complement.
    if (EsUno(TC, {"OT", "NP", "FC", "RM", "ND", "NC", "NCFP", "OP", "FP", "GF"})) {
        s.NroComprobante = f.Celda(1);
        s.IdComplemento = f.Celda(2);
    } else if (EsUno(TC, {"FCC", "NCC", "LNCC", "NCPE", "NDPR", "NCCP", "NDC", "LNDC", "RMC"})) {
        // For purchases, column 2 is PROVEEDOR.
        s.NroComprobante = f.Celda(1);
        s.Proveedor = f.Celda(2);
    } else if (Igual(TC, QStringLiteral("PR"))) {
        s.NroComprobante = f.Celda(1);
        s.IdComplemento = QStringLiteral("0");
    } else if (Igual(TC, QStringLiteral("T3"))) {
        // For T3 the text column holds the record's id, which is what gets returned.
        s.NroComprobante = f.texto;
        s.IdComplemento = QStringLiteral("0");
    } else if (Igual(TC, QStringLiteral("OC"))) {
        QStringList numeros;
        // Ticked rows give their COMPROBANTE cells joined by commas; for example, ticks on orders
        // "A1" and "B2" give "A1,B2". Indexes outside the rows are skipped.
        for (int i : marcadas)
            if (i >= 0 && i < filas.size())
                numeros << filas.at(i).Celda(2);
        s.NroComprobante = numeros.isEmpty() ? f.Celda(2) : numeros.join(QLatin1Char(','));
        s.IdComplemento = QStringLiteral("0");
    } else {
        // Other kinds set only the number and leave the complement and the supplier unset.
        s.NroComprobante = f.Celda(1);
    }
    return s;
}

// ---- filling ----

Llenado::Llenado(const ModoConsulta& modo) : mModo(modo) {}

QString Llenado::ClaveBusqueda(const QString& valor)
{
    return vb::Trim(valor).toUpper();
}

QStringList Llenado::Necesarias() const
{
    const QString& tc = mModo.TC;
    // These branches follow the same order as Fila's, so each mode asks only for the columns its
    // own branch reads. Transport is checked first, so RM in that mode needs four columns.
    if (Igual(tc, QStringLiteral("RM")) && mModo.Transporte)
        return {"IdComprobante", "IdComplemento", "Fecha", "CuentaProveedor"};
    if (Igual(tc, QStringLiteral("T3")))
        return {"id", "Fecha", "IdComprobante", "IdComplemento", "FECHAENVIADO", "FECHARECIBIDO"};
    if (EsCompra(tc))
        return {"Fecha", "IdComprobante", "Cuenta", "Nombre", "Importe", "Anulada"};
    if (EsUno(tc, {"NCPE", "NDPR"}))
        return {"Fecha", "Sucursal", "Numero", "letra", "Cuenta", "Detalle", "Importe"};
    if (Igual(tc, QStringLiteral("PR")))
        return {"Fecha", "IdComprobante", "Nombre", "comentarios", "Importe", "Anulada"};
    if (Igual(tc, QStringLiteral("OC")))
        return {"Fecha", "Cuenta", "Nombre", "IdComprobante", "Importe", "comentarios", "Garantia", "Anulada"};
    // The general list; the complement is added for OT, FC and NP, and the pending NP mode also
    // needs TC and FechaPreparacion for its filter.
    QStringList r{"Fecha", "IdComprobante", "Nombre", "Importe", "Anulada", "APROBADO"};
    if (EsUno(tc, {"OT", "FC", "NP"}))
        r << QStringLiteral("IdComplemento");
    if (Igual(tc, QStringLiteral("NP")) && mModo.Pendientes)
        r << QStringLiteral("TC") << QStringLiteral("FechaPreparacion");
    // FechaHora_Grabacion and Observaciones are read when the statement has them:
    // some statements of these kinds leave them out.
    return r;
}

QStringList Llenado::Columnas(const QStringList& nombres)
{
    // The index is rebuilt on every call. Names are upper-cased and the first position of a
    // repeated name wins: {"Fecha", "FECHA", "Importe"} gives FECHA→0 and IMPORTE→2.
    mIndice.clear();
    for (int i = 0; i < nombres.size(); ++i) {
        const QString clave = nombres.at(i).toUpper();
        if (!mIndice.contains(clave))
            mIndice.insert(clave, i);
    }
    QStringList faltan;
    // Missing columns come back in Necesarias' order and spelling.
    for (const QString& n : Necesarias())
        if (!mIndice.contains(n.toUpper()))
            faltan << n;
    return faltan;
}

QVariant Llenado::V(const QVariantList& valores, const char* nombre) const
{
    // A column the statement lacks reads as a null value, which T turns into text and B turns into
    // false.
    const int i = mIndice.value(QString::fromLatin1(nombre).toUpper(), -1);
    return i < 0 ? QVariant() : valores.value(i);
}

QString Llenado::T(const QVariantList& valores, const char* nombre) const
{
    return Utilidades::NzTexto(V(valores, nombre));
}

bool Llenado::B(const QVariantList& valores, const char* nombre) const
{
    const QVariant v = V(valores, nombre);
    if (v.isNull())
        return false;
    bool ok = false;
    // A numeric value is true when it is nonzero, so "0" is false and "1" is true; a value that is
    // not a number falls back to QVariant::toBool.
    const double d = v.toDouble(&ok);
    return ok ? d != 0 : v.toBool();
}

QString Llenado::FechaCorta(const QVariant& v) const
{
    // A null or blank value gives an empty text; any other is formatted with
    // ModGlobal::FormatoFecha.
    return v.isNull() || Utilidades::NzTexto(v).isEmpty() ? QString() : vb::Format(v, ModGlobal::FormatoFecha());
}

QStringList Llenado::CuentasProveedor(const QList<QVariantList>& registros) const
{
    QStringList r;
    if (!EsUno(mModo.TC, {"NCPE", "NDPR"}))
        return r;
    QSet<QString> vistas;
    for (const QVariantList& v : registros) {
        // Accounts are trimmed, and ones that differ only in case keep the first spelling seen, so
        // "p01" and then "P01 " give one entry, "p01".
        const QString c = vb::Trim(T(v, "Cuenta"));
        if (!vistas.contains(ClaveBusqueda(c))) {
            vistas.insert(ClaveBusqueda(c));
            r << c;
        }
    }
    return r;
}

QStringList Llenado::Ordenes(const QList<QVariantList>& registros) const
{
    QStringList r;
    if (!Igual(mModo.TC, QStringLiteral("OC")))
        return r;
    QSet<QString> vistas;
    for (const QVariantList& v : registros) {
        // The order number is stored as read, but duplicates are found by its trimmed, upper-case
        // key.
        const QString c = T(v, "IdComprobante");
        if (!vistas.contains(ClaveBusqueda(c))) {
            vistas.insert(ClaveBusqueda(c));
            r << c;
        }
    }
    return r;
}

std::optional<FilaCons> Llenado::Fila(const QVariantList& v) const
{
    const QString& tc = mModo.TC;
    FilaCons f;
    // Gives the shown text and the sort key of a date column; the key is null when the field is
    // null, which makes that row sort first.
    const auto fecha = [&](const char* campo) {
        const QVariant x = V(v, campo);
        return std::make_pair(FechaCorta(x), x.isNull() ? QVariant() : QVariant(x.toDateTime()));
    };
    const int propia = ObtieneIndiceImagen(tc);
    const int anulado = ObtieneIndiceImagen(QStringLiteral("Anulado"));

    // The transport row has no icon; its keys put the date under column 3 (FECHA).
    if (Igual(tc, QStringLiteral("RM")) && mModo.Transporte) {
        const auto [texto, clave] = fecha("Fecha");
        f.celdas = {T(v, "IdComprobante"), T(v, "IdComplemento"), texto, T(v, "CuentaProveedor")};
        f.claves = {QVariant(), QVariant(), QVariant(), clave, QVariant()};
        return f;
    }
    if (Igual(tc, QStringLiteral("T3"))) {
        // For T3 the keys sit under FECHA (1), FH Envio (4) and FH Recep (5), matching the T3
        // headers.
        const auto [texto, clave] = fecha("Fecha");
        f.texto = T(v, "id");
        f.celdas = {texto, T(v, "IdComprobante"), T(v, "IdComplemento"), T(v, "FECHAENVIADO"),
                    T(v, "FECHARECIBIDO")};
        const QVariant envio = V(v, "FECHAENVIADO");
        const QVariant recibo = V(v, "FECHARECIBIDO");
        f.claves = {QVariant(), clave, QVariant(), QVariant(), envio.isNull() ? QVariant() : envio.toDateTime(),
                    recibo.isNull() ? QVariant() : recibo.toDateTime()};
        return f;
    }
    // Every remaining list shows the date in column 0, so its key is the first one.
    const auto [textoFecha, claveFecha] = fecha("Fecha");
    f.claves = {claveFecha};
    if (EsCompra(tc)) {
        f.imagen = B(v, "Anulada") ? anulado : propia;
        f.texto = textoFecha;
        // The amount goes under IMPORTE; CONCEPTO has no value of its own here.
        f.celdas = {T(v, "IdComprobante"), T(v, "Cuenta"), T(v, "Nombre"), QString(), T(v, "Importe")};
        return f;
    }
    // The number is built by joining the parts, so Sucursal "0001", Numero "00001234" and letra
    // "A" give "000100001234A". The supplier's name is empty when the lookup had no answer for it.
    if (EsUno(tc, {"NCPE", "NDPR"})) {
        f.imagen = propia;
        f.texto = textoFecha;
        const QString cuenta = T(v, "Cuenta");
        f.celdas = {T(v, "Sucursal") + T(v, "Numero") + T(v, "letra"), cuenta,
                    NombresProveedor.value(ClaveBusqueda(cuenta)), T(v, "Detalle"), T(v, "Importe")};
        return f;
    }
    if (Igual(tc, QStringLiteral("PR"))) {
        f.imagen = B(v, "Anulada") ? anulado : propia;
        f.texto = textoFecha;
        f.celdas = {T(v, "IdComprobante"), T(v, "Nombre"), QString(), T(v, "comentarios"), T(v, "Importe")};
        return f;
    }
    // An annulled order shows the annulled icon first; otherwise a guarantee order gets OCG. The
    // last cell is the receiving report found for the order, or empty when there is none.
    if (Igual(tc, QStringLiteral("OC"))) {
        f.imagen = B(v, "Anulada") ? anulado
                                   : ObtieneIndiceImagen(B(v, "Garantia") ? QStringLiteral("OCG") : QStringLiteral("OC"));
        f.texto = textoFecha;
        const QString orden = T(v, "IdComprobante");
        f.celdas = {T(v, "Cuenta") + QLatin1Char(' ') + T(v, "Nombre"), orden, T(v, "Importe"), T(v, "comentarios"),
                    InformesRecepcion.value(ClaveBusqueda(orden))};
        return f;
    }

    // The general list.
    f.imagen = B(v, "Anulada") ? anulado : B(v, "APROBADO") ? ObtieneIndiceImagen(QStringLiteral("Aprobado")) : propia;
    // Rows of kind NP in the pending NP list are dropped when they have no FechaPreparacion and
    // shown as approved when they have one; rows of other kinds pass through.
    if (Igual(tc, QStringLiteral("NP")) && mModo.Pendientes && Igual(T(v, "TC"), QStringLiteral("NP"))) {
        if (V(v, "FechaPreparacion").isNull())
            return std::nullopt;
        f.imagen = ObtieneIndiceImagen(QStringLiteral("Aprobado"));
    }
    const QVariant grabacion = V(v, "FechaHora_Grabacion");
    // A recording timestamp, when present, replaces both the shown date and its sort key.
    if (!vb::Trim(Utilidades::NzTexto(grabacion)).isEmpty()) {
        f.texto = vb::Format(grabacion, QStringLiteral("dd/mm/yyyy hh:mm:ss"));
        f.claves = {grabacion.toDateTime()};
    } else {
        f.texto = textoFecha;
    }
    // Cells a kind does not read stay empty, so every value keeps to its own header.
    const bool conComplemento = EsUno(tc, {"OT", "FC", "NP"});
    const bool conObservaciones = EsUno(tc, {"NP", "FC", "RM"});
    // Each value under its own header: the amount always under IMPORTE.
    f.celdas = {T(v, "IdComprobante"), conComplemento ? T(v, "IdComplemento") : QString(), T(v, "Nombre"),
                conObservaciones ? T(v, "Observaciones") : QString(), T(v, "Importe")};
    return f;
}

// ---- lookups ----

QHash<QString, QString> LeeNombresProveedor(const QStringList& cuentas)
{
    // Each batch asks VT_PROVEEDORES for the names of the trimmed codes in its list.
    return LeePorPartes(cuentas, [](const QString& lista) {
        // Codes compare trimmed: a code stored with leading blanks still finds its name.
        return QStringLiteral("SELECT CODIGO, RAZON_SOCIAL FROM VT_PROVEEDORES with(nolock) "
                              "WHERE LTRIM(RTRIM(CODIGO)) IN (")
            + lista + QStringLiteral(")");
    });
}

QHash<QString, QString> LeeInformesRecepcion(const QStringList& ordenes)
{
    // Gives each order the lowest IR voucher among the stock movements whose origin is that OC;
    // the GROUP BY yields one row per order.
    return LeePorPartes(ordenes, [](const QString& lista) {
        return QStringLiteral("SELECT IDCOMPROBANTE_ORIGEN, MIN(IDCOMPROBANTE) AS IDCOMPROBANTE FROM v_mv_stock "
                              "with(nolock) WHERE TC = 'IR' AND TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN IN (")
            + lista + QStringLiteral(") GROUP BY IDCOMPROBANTE_ORIGEN");
    });
}

} // namespace ListaConsComprobantes
