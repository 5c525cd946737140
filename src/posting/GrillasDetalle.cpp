/*
 * Lays out, fills and reads the two detail grids of a receiving report, using the column tables
 * below and the indices and colours the header declares. Colours and bold go through the control's
 * current cell, so each paint first moves to its cell. AcumulaConsolidado merges one recordset row
 * into a consolidated row: it finds the row through the optional index, checks the hit against the
 * grid and scans when the index is stale. The other helpers turn rows and cells into prompt texts
 * and truth values.
 */
#include "posting/GrillasDetalle.h"
#include "posting/IndiceConsolidado.h"

#include "platform/AdoRecordset.h"
#include "platform/MSFlexGrid.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"

namespace {

struct Columna {
    const char* titulo;
    int ancho;
};

// Entries follow the ColDetalle order, so column c takes title and width from entry c; width 0
// hides a column that only carries data, such as Tipo or the Pide* flags.
const Columna kDetalle[GrillasDetalle::ColumnasDetalle] = {
    {"TC", 400}, {"Número", 1300}, {"Código", 1000}, {"Descripción", 3600}, {"UD", 400},
    {"Pedido", 900}, {"Cantidad", 900}, {"Importe", 800}, {"Tipo", 0}, {"PideLote", 0},
    {"PideSerie", 0}, {"NroLote", 0}, {"NroSerie", 0}, {"Perecedero", 0}, {"PideTalle", 0},
    {"Aux_InsumosPorPorcentaje", 0}, {"Ud.Vta", 500}, {"AuxTipoCoeficiente", 0}, {"Uds x Bl", 700},
    {"Cant.Ud.Vta", 1100}, {"Pesable", 0},
};

// The first two titles are empty because EscribeTituloConsolidado writes "OCs" and "Consolidado"
// into row 1, not into row 0.
const Columna kConsolidada[GrillasDetalle::ColumnasConsolidada] = {
    {"", 500}, {"", 1300}, {"Código", 1900}, {"Descripción", 5000}, {"UD", 500}, {"Pedido", 900},
    {"Cantidad", 900}, {"Tipo", 0},
};

QString Nz(const AdoRecordset& rs, const QString& campo)
{
    return Utilidades::NzTexto(rs.Valor(campo));
}

} // namespace

// Clear followed by setRows(2) leaves title row 0 and one empty row 1, which FilaCabecera reuses
// for the first order header.
void GrillasDetalle::FormateaGrillas(MSFlexGrid& MSFlexGrid1, MSFlexGrid& MSFlexGrid2, bool mConsulta)
{
    MSFlexGrid1.Clear();
    MSFlexGrid1.setRows(2);
    MSFlexGrid1.setCols(ColumnasDetalle);
    for (int c = 0; c < ColumnasDetalle; ++c) {
        MSFlexGrid1.setTextMatrix(0, c, QString::fromUtf8(kDetalle[c].titulo));
        int ancho = kDetalle[c].ancho;
        if (mConsulta && (c == cPedido || c == cImporte))
            ancho = 0;
        MSFlexGrid1.setColWidth(c, ancho);
    }

    MSFlexGrid2.Clear();
    MSFlexGrid2.setRows(2);
    MSFlexGrid2.setCols(ColumnasConsolidada);
    for (int c = 0; c < ColumnasConsolidada; ++c) {
        MSFlexGrid2.setTextMatrix(0, c, QString::fromUtf8(kConsolidada[c].titulo));
        int ancho = kConsolidada[c].ancho;
        if (mConsulta && c == kPedido)
            ancho = 0;
        MSFlexGrid2.setColWidth(c, ancho);
    }
}

// Example: right after layout Rows() is 2, so it returns 1 and adds no row; with 3 rows the grid
// grows to 4 and it returns 3.
int GrillasDetalle::FilaCabecera(MSFlexGrid& grilla)
{
    if (grilla.Rows() > 2)
        grilla.setRows(grilla.Rows() + 1);
    return grilla.Rows() - 1;
}

int GrillasDetalle::AgregaFila(MSFlexGrid& grilla)
{
    grilla.setRows(grilla.Rows() + 1);
    return grilla.Rows() - 1;
}

// A negative text colour leaves the cell's text colour as it was; negrita false does not clear
// bold set earlier.
void GrillasDetalle::Pinta(MSFlexGrid& grilla, int fila, int columna, int fondo, int texto, bool negrita)
{
    grilla.MueveA(fila, columna);
    grilla.setCellBackColor(fondo);
    if (texto >= 0)
        grilla.setCellForeColor(texto);
    if (negrita)
        grilla.setCellFontBold(true);
}

// Every column is painted, hidden zero-width ones included.
void GrillasDetalle::PintaTitulo(MSFlexGrid& grilla, int fila, int fondo)
{
    for (int c = 0; c < grilla.Cols(); ++c)
        Pinta(grilla, fila, c, fondo, ColorBlanco, true);
}

void GrillasDetalle::EscribeCabeceraOrden(MSFlexGrid& grilla, const QString& tc, const QString& idOrden)
{
    const int f = FilaCabecera(grilla);
    grilla.setTextMatrix(f, cTC, tc);
    grilla.setTextMatrix(f, cNumero, idOrden);
    grilla.setTextMatrix(f, cTipo, QStringLiteral("CPTE"));
    PintaTitulo(grilla, f, ColorArticulos);
}

void GrillasDetalle::EscribeTituloConsolidado(MSFlexGrid& MSFlexGrid2)
{
    PintaTitulo(MSFlexGrid2, 1, ColorArticulos);
    MSFlexGrid2.setTextMatrix(1, kOCs, QStringLiteral("OCs"));
    MSFlexGrid2.setTextMatrix(1, kConsolidado, QStringLiteral("Consolidado"));
}

// The sort acts on the current column, so kTipo is selected before it runs.
void GrillasDetalle::OrdenaConsolidado(MSFlexGrid& MSFlexGrid2)
{
    MSFlexGrid2.setCol(kTipo);
    MSFlexGrid2.setSort(flex::flexSortGenericAscending);
}

bool GrillasDetalle::AcumulaConsolidado(MSFlexGrid& MSFlexGrid2, AdoRecordset& RsOrigen, const QString& CampoClave,
                                        const QString& CampoCantidad, const QString& ColorFila,
                                        const Moneda& CantidadExtra, bool mConsulta, IndiceConsolidado* Indice)
{
    const QVariant claveValor = RsOrigen.Valor(CampoClave);
    // The loaders pass the colour's digits: read without the general conversion.
    int color = 0;
    // Colours made only of digits, at most 9 of them, are built by hand so they stay within int.
    // Example: "49152" gives 49152, which is ColorArticulos. Any other text goes through CLng.
    bool digitos = !ColorFila.isEmpty() && ColorFila.size() <= 9;
    for (qsizetype k = 0; k < ColorFila.size() && digitos; ++k) {
        const char16_t u = ColorFila[k].unicode();
        digitos = u >= u'0' && u <= u'9';
        color = color * 10 + (u - u'0');
    }
    if (!digitos)
        color = vb::CLng(ColorFila);
    const int filas = MSFlexGrid2.Rows();
    // A null key never matches; as on any miss, the current cell is moved to the last row.
    if (claveValor.isNull()) {
        if (filas > 1)
            MSFlexGrid2.MueveA(filas - 1, 0);
        return false;
    }
    const QString clave = vb::Trim(Utilidades::NzTexto(claveValor));
    const bool esObservacion = Iguales(CampoClave, QStringLiteral("Observacion"));
    const bool esTarea = Iguales(CampoCantidad, QStringLiteral("Horas"));
    const bool esArticulo = Iguales(CampoCantidad, QStringLiteral("Cantidad"));
    const int colClave = esObservacion ? kDescripcion : kCodigo;
    // Observacion keys or an empty quantity field match without adding anything; "Horas" adds
    // time; "Cantidad" adds quantities and also needs the unit to match; any other quantity field
    // never matches.
    enum { Simple, Tarea, Articulo, Ninguno } modo;
    if (esObservacion || CampoCantidad.isEmpty())
        modo = Simple;
    else if (esTarea)
        modo = Tarea;
    else if (esArticulo)
        modo = Articulo;
    else
        modo = Ninguno;

    // A row matches when the back colour of its column 0 equals the colour, and its key column
    // equals the key with case ignored. Articles also need the trimmed unit to be equal.
    const auto coincide = [&](int i) {
        if (MSFlexGrid2.colorFondo(i, 0) != color || !Iguales(MSFlexGrid2.TextMatrix(i, colClave), clave))
            return false;
        return modo != Articulo
            || Iguales(vb::Trim(MSFlexGrid2.TextMatrix(i, kUD)), vb::Trim(Nz(RsOrigen, QStringLiteral("IdUnidad"))));
    };
    int hallada = -1;
    if (modo != Ninguno) {
        // The index is refreshed from the grid before each lookup. A hit past the last row, or one
        // that no longer matches, clears the index and falls back to the scan.
        bool recorre = Indice == nullptr;
        if (Indice) {
            Indice->Actualiza(MSFlexGrid2);
            hallada = modo == Articulo
                          ? Indice->BuscaConUnidad(color, clave, Nz(RsOrigen, QStringLiteral("IdUnidad")))
                          : Indice->Busca(color, colClave, clave);
            // A row changed since it was read: look the slow way.
            if (hallada >= filas || (hallada >= 0 && !coincide(hallada))) {
                Indice->Limpia();
                hallada = -1;
                recorre = true;
            }
        }
        // The scan starts at row 1 because row 0 holds the titles; the first matching row wins.
        for (int i = 1; recorre && i < filas; ++i) {
            if (coincide(i)) {
                hallada = i;
                break;
            }
        }
    }
    if (hallada < 0) {
        if (filas > 1)
            MSFlexGrid2.MueveA(filas - 1, 0);
        return false;
    }

    const int i = hallada;
    if (modo == Tarea) {
        // Horas is divided by 60 before it is added. Example: 90 adds 1.5 to Pedido.
        const double horas = Utilidades::ACurrency(Nz(RsOrigen, QStringLiteral("Horas"))).aDouble() / 60.0;
        const Moneda pedido = Utilidades::ACurrency(MSFlexGrid2.TextMatrix(i, kPedido)) + Moneda::desdeDouble(horas);
        MSFlexGrid2.setTextMatrix(i, kPedido, pedido.aTexto());
    } else if (modo == Articulo) {
        // While editing, Pedido grows by what is still pending (Cantidad 10, recepcionado 4: +6)
        // and Cantidad grows by CantidadExtra. In view mode only Cantidad grows, by the record's
        // own Cantidad.
        if (!mConsulta) {
            const Moneda pendiente = Utilidades::ACurrency(Nz(RsOrigen, QStringLiteral("Cantidad")))
                                     - Utilidades::ACurrency(Nz(RsOrigen, QStringLiteral("recepcionado")));
            MSFlexGrid2.setTextMatrix(i, kPedido,
                                      (Utilidades::ACurrency(MSFlexGrid2.TextMatrix(i, kPedido)) + pendiente).aTexto());
            MSFlexGrid2.setTextMatrix(
                i, kCantidad, (Utilidades::ACurrency(MSFlexGrid2.TextMatrix(i, kCantidad)) + CantidadExtra).aTexto());
        } else {
            MSFlexGrid2.setTextMatrix(i, kCantidad,
                                      (Utilidades::ACurrency(MSFlexGrid2.TextMatrix(i, kCantidad))
                                       + Utilidades::ACurrency(Nz(RsOrigen, QStringLiteral("Cantidad"))))
                                          .aTexto());
        }
    }
    // A match leaves the current cell on the merged row.
    MSFlexGrid2.MueveA(i, 0);
    return true;
}

QString GrillasDetalle::ArticuloDeFila(const MSFlexGrid& MSFlexGrid1, int fila)
{
    const QString codigo = vb::Trim(MSFlexGrid1.TextMatrix(fila, cCodigo));
    const QString descripcion = vb::Trim(MSFlexGrid1.TextMatrix(fila, cDescripcion));
    // With an empty description only the trimmed code is returned.
    return descripcion.isEmpty() ? codigo : codigo + QStringLiteral(" - ") + descripcion;
}

QString GrillasDetalle::NombreLinea(const QString& Articulo, const QString& Orden)
{
    return Articulo + QStringLiteral(" (Orden de Compra ") + vb::Trim(Orden) + QLatin1Char(')');
}

QString GrillasDetalle::ConLinea(const QString& Mensaje, const QString& Linea)
{
    return Linea.isEmpty() ? Mensaje : Mensaje + QStringLiteral("\r\n") + Linea;
}

bool GrillasDetalle::TieneArticulos(const MSFlexGrid& MSFlexGrid1)
{
    // Fewer columns than cTipo+1 means the kind column does not exist yet.
    if (MSFlexGrid1.Cols() <= cTipo)
        return false;   // never laid out
    for (int r = 1; r < MSFlexGrid1.Rows(); ++r)
        if (Iguales(MSFlexGrid1.TextMatrix(r, cTipo), QStringLiteral("A")))
            return true;
    return false;
}

// A single "0" or "1" is read directly. Numeric text is true when it is not zero ("-1" true,
// "0.00" false). Otherwise only "Verdadero", "True" or "SI" count as true, with case ignored.
bool GrillasDetalle::Bandera(const QString& celda)
{
    // The flags as the database gives them, without parsing a number.
    if (celda.size() == 1 && (celda[0] == u'0' || celda[0] == u'1'))
        return celda[0] == u'1';
    const QString t = vb::Trim(celda);
    if (t.isEmpty())
        return false;
    if (Utilidades::EsNumerico(t))
        return Utilidades::ACurrency(t) != Moneda(0);
    return Iguales(t, QStringLiteral("Verdadero")) || Iguales(t, QStringLiteral("True"))
           || Iguales(t, QStringLiteral("SI"));
}

bool GrillasDetalle::Iguales(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
