/*
 * Lays out the ten columns of the reception window's order lists and fills one list item from a
 * purchase-order row. An optional Vistos, kept for one listing, caches the column positions found
 * on the first row, the supplier names and reasons looked up, and the dates and amounts as
 * formatted, so repeated values cost one lookup each. Ritmo paces a long listing, giving a turn on
 * the first order and then once every OrdenesPorAviso orders. The helpers Campo and Busca read one
 * named column as text and look up one value in a table.
 */
#include "reception/LayoutListaOC.h"

#include "data/DB_Dll.h"
#include "platform/AdoRecordset.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/Utilidades.h"
#include "startup/ModGlobal.h"

#include <algorithm>

namespace {
// Returns the named column of the current row as text, through NzTexto.
QString Campo(const AdoRecordset& rs, const char* nombre)
{
    return Utilidades::NzTexto(rs.Valor(QString::fromLatin1(nombre)));
}

// Returns one column of a table row found by key, as text.
QString Busca(const QString& tabla, const QString& valor, const QString& devuelto, const QString& clave)
{
    return Utilidades::NzTexto(ModGlobal::gDB().DatosTabla(tabla, valor, devuelto, clave, 8, QString(), true, false));
}
} // namespace

void LayoutListaOC::ConfiguraColumnas(ListView& Lista)
{
    Lista.ColumnHeadersClear();
    Lista.ListItemsClear();
    // Column 0 has no title: it holds only the check box.
    Lista.ColumnHeadersAdd(QString(), 400);
    Lista.ColumnHeadersAdd(QStringLiteral("TC"), 500);
    // The order id must read whole whatever the face: never narrower than its 13 characters.
    const int anchoId = (Lista.fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 16) * 15;
    Lista.ColumnHeadersAdd(QStringLiteral("Número"), std::max(1500, anchoId));
    Lista.ColumnHeadersAdd(QStringLiteral("Proveedor"), 1500);
    Lista.ColumnHeadersAdd(QStringLiteral("Razón Social"), 2000);
    Lista.ColumnHeadersAdd(QStringLiteral("Fecha"), 1200);
    Lista.ColumnHeadersAdd(QStringLiteral("Vencimiento"), 1200);
    Lista.ColumnHeadersAdd(QStringLiteral("Motivo"), 2000);
    Lista.ColumnHeadersAdd(QStringLiteral("Concepto"), 3000);
    Lista.ColumnHeadersAdd(QStringLiteral("Importe"), 2000);
}

namespace {
// The order row's columns the item shows.
enum Dato { dTC, dNumero, dCuenta, dNombre, dFecha, dVencimiento, dMotivo, dConcepto, dImporte, nDatos };
// Indexed by Dato, so the two must keep the same order. Vistos::columnas holds nine entries, one
// for each name.
constexpr const char* NombreDato[nDatos] = {"TC",          "IdComprobante",   "Cuenta",      "Nombre", "Fecha",
                                            "Vencimiento", "idmotivocpravta", "comentarios", "Importe"};
} // namespace

// Writes the nine shown columns of the current row into the item. With a Vistos, each column's
// position, each supplier name and reason, and each date and amount text is worked out once per
// listing. Without one, every call reads by name and looks up afresh.
void LayoutListaOC::LlenaItem(ListItem& Item, const AdoRecordset& Orden, bool RazonSocialDelMaestro, Vistos* vistos)
{
    // Checks the last text first, then the hash, and runs haz only on a miss. For example, reasons
    // "01", "01", "02", "01": the second "01" matches the last one, "02" is looked up, and the
    // final "01" comes from the hash.
    const auto unaVez = [](Vistos::Textos& t, const QString& texto, const auto& haz) {
        if (t.hayUltimo && t.ultimo == texto)
            return t.ultimoHecho;
        auto it = t.hechos.constFind(texto);
        if (it == t.hechos.constEnd())
            it = t.hechos.insert(texto, haz());
        t.ultimo = texto;
        t.ultimoHecho = *it;
        t.hayUltimo = true;
        return t.ultimoHecho;
    };
    // The member pointer chooses which cache (razones or motivos) the lookup goes through.
    const auto buscaUnaVez = [vistos, &unaVez](Vistos::Textos Vistos::*cache, const QString& tabla,
                                               const QString& valor, const QString& devuelto, const QString& clave) {
        if (!vistos)
            return Busca(tabla, valor, devuelto, clave);
        return unaVez(vistos->*cache, valor, [&] { return Busca(tabla, valor, devuelto, clave); });
    };
    // Within one listing the rows come from one recordset: each column is found by its name once.
    if (vistos && !vistos->columnasHalladas) {
        const AdoFields campos = Orden.Fields();
        for (int d = 0; d < nDatos; ++d)
            vistos->columnas[d] = campos.IndiceDe(QString::fromLatin1(NombreDato[d]));
        vistos->columnasHalladas = true;
    }
    // A column not found by position falls back to reading by name. Strings are returned as they
    // are, other non-dates go through NzTexto, and dates are cached by their instant.
    const auto Campo = [vistos, &Orden](Dato d) {
        if (!vistos || vistos->columnas[d] < 0)
            return ::Campo(Orden, NombreDato[d]);
        const QVariant v = Orden.Valor(vistos->columnas[d]);
        if (v.typeId() == QMetaType::QString)
            return v.toString();
        if (v.typeId() != QMetaType::QDateTime)
            return Utilidades::NzTexto(v);
        // Orders share their dates: each one is written once per listing.
        const QDateTime f = v.toDateTime();
        // A key that is unique per millisecond: the Julian day times the 86,400,000 milliseconds
        // of a day, plus the milliseconds since midnight. Two orders stamped at the same instant
        // share one formatted text.
        const qint64 clave = f.date().toJulianDay() * 86400000LL + f.time().msecsSinceStartOfDay();
        auto hecha = vistos->fechas.constFind(clave);
        if (hecha == vistos->fechas.constEnd())
            hecha = vistos->fechas.insert(clave, Utilidades::NzTexto(v));
        return *hecha;
    };
    // Amounts are formatted with the global decimal count and cached by their raw text.
    const auto importe = [vistos, &unaVez](const QString& texto) {
        const auto formatea = [&texto] {
            return ModGlobal::FmtMoneda(texto, static_cast<int>(Utilidades::ALong(ModGlobal::gCantidadDecimales)),
                                        false);
        };
        if (!vistos)
            return formatea();
        return unaVez(vistos->importes, texto, formatea);
    };
    // The item's own text stays empty, leaving column 0 to the check box.
    Item.setText(QString());
    Item.setSubItems(colTC, Campo(dTC));
    Item.setSubItems(colNumero, Campo(dNumero));
    const QString cuenta = Campo(dCuenta);
    Item.setSubItems(colProveedor, cuenta);
    // The master lookup uses the account just read from the row; otherwise the row's own Nombre is
    // shown.
    Item.setSubItems(colRazonSocial, RazonSocialDelMaestro
                                         ? buscaUnaVez(&Vistos::razones, QStringLiteral("VT_PROVEEDORES"), cuenta,
                                                       QStringLiteral("RAZON_SOCIAL"), QStringLiteral("CODIGO"))
                                         : Campo(dNombre));
    Item.setSubItems(colFecha, Campo(dFecha));
    Item.setSubItems(colVencimiento, Campo(dVencimiento));
    // The reason is shown by its description, looked up from the row's reason code.
    Item.setSubItems(colMotivo, buscaUnaVez(&Vistos::motivos, QStringLiteral("V_TA_MOTIVOCPRA"), Campo(dMotivo),
                                            QStringLiteral("DESCRIPCION"), QStringLiteral("IDMOTIVOCPRA")));
    Item.setSubItems(colConcepto, Campo(dConcepto));
    Item.setSubItems(colImporte, importe(Campo(dImporte)));
}

// The post-increment makes the first call a turn. After that, a turn comes when 256, 512 and so on
// orders have already been examined, that is, on the 1st, 257th and 513th calls.
bool LayoutListaOC::Ritmo::Turno()
{
    if (mExaminadas++ % OrdenesPorAviso != 0)
        return false;
    mTanda.AgregaAlDoblar(OrdenesPorAviso);
    return true;
}

// Reached only when the notice asks to stop. It hands the items built so far to the list.
void LayoutListaOC::Ritmo::Detiene()
{
    mTanda.Agrega();
}

// Only the emptiness test trims its inputs; the supplier and the name are appended as given. For
// example, ("P01", "") gives "   Ordenes de Compra Pendientes del proveedor: P01".
QString LayoutListaOC::TituloPendientes(const QString& Proveedor, const QString& RazonSocial)
{
    QString titulo = QStringLiteral("   Ordenes de Compra Pendientes");
    if (Proveedor.trimmed().isEmpty())
        return titulo;
    titulo += QStringLiteral(" del proveedor: ") + Proveedor;
    if (!RazonSocial.trimmed().isEmpty())
        titulo += QStringLiteral(" - ") + RazonSocial;
    return titulo;
}
