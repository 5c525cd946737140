#pragma once
// The two detail grids of a receiving report: the per-order grid (one block
// per purchase order) and the consolidated grid (one row per article and
// unit, task or observation), their column layouts, row kinds and colours.
// A cell is editable exactly when its back colour is ColorEditables.
#include "platform/Moneda.h"

#include <QString>

class AdoRecordset;
class IndiceConsolidado;
class MSFlexGrid;

class GrillasDetalle {
public:
    // Cell colours (&H00BBGGRR).
    static constexpr int ColorArticulos = 0x0000C000;
    static constexpr int ColorServicios = 0x0000FF00;
    static constexpr int ColorOtros = 0x00C0FFC0;
    static constexpr int ColorEditables = 0x00E0E0E0;
    static constexpr int ColorSinDatos = 0x00808080;
    static constexpr int ColorAutoActualizables = 0x00C0C0FF;
    static constexpr int ColorBlanco = 0x00FFFFFF;

    // Columns of the per-order grid.
    enum ColDetalle : int {
        cTC = 0, cNumero = 1, cCodigo = 2, cDescripcion = 3, cUD = 4, cPedido = 5, cCantidad = 6,
        cImporte = 7, cTipo = 8, cPideLote = 9, cPideSerie = 10, cNroLote = 11, cNroSerie = 12,
        cPerecedero = 13, cPideTalle = 14, cInsumosPorPorcentaje = 15, cUdVta = 16, cTipoCoeficiente = 17,
        cUdsXBl = 18, cCantUdVta = 19, cPesable = 20, ColumnasDetalle = 21,
    };
    // Columns of the consolidated grid.
    enum ColConsolidada : int {
        kOCs = 0, kConsolidado = 1, kCodigo = 2, kDescripcion = 3, kUD = 4, kPedido = 5, kCantidad = 6,
        kTipo = 7, ColumnasConsolidada = 8,
    };

    // Empties both grids and lays out their columns; in view mode "Pedido"
    // and "Importe" are hidden. Each grid is left with its titles and one
    // empty row.
    static void FormateaGrillas(MSFlexGrid& MSFlexGrid1, MSFlexGrid& MSFlexGrid2, bool mConsulta);

    // The row an order header goes to: row 1 while the grid has no more than
    // 2 rows, else a new last row.
    static int FilaCabecera(MSFlexGrid& grilla);
    // Appends a row and returns it.
    static int AgregaFila(MSFlexGrid& grilla);
    // Paints one cell (through the current cell, as the control asks).
    static void Pinta(MSFlexGrid& grilla, int fila, int columna, int fondo, int texto = -1, bool negrita = false);
    // Paints a whole row with the colour, white bold text.
    static void PintaTitulo(MSFlexGrid& grilla, int fila, int fondo);
    // The order header row: "OC", the order id, "CPTE".
    static void EscribeCabeceraOrden(MSFlexGrid& grilla, const QString& tc, const QString& idOrden);
    // The consolidated grid's title row ("OCs", "Consolidado").
    static void EscribeTituloConsolidado(MSFlexGrid& MSFlexGrid2);
    // Sorts the consolidated grid by its kind column, title row first.
    static void OrdenaConsolidado(MSFlexGrid& MSFlexGrid2);

    // Merges the recordset's current row into the consolidated row with the
    // same key (and colour, and unit for articles); false when none matched.
    // A load passes its index so that each record does not scan every row.
    static bool AcumulaConsolidado(MSFlexGrid& MSFlexGrid2, AdoRecordset& RsOrigen, const QString& CampoClave,
                                   const QString& CampoCantidad, const QString& ColorFila,
                                   const Moneda& CantidadExtra, bool mConsulta,
                                   IndiceConsolidado* Indice = nullptr);

    // The article of a per-order row as a prompt names it: "code - description".
    static QString ArticuloDeFila(const MSFlexGrid& MSFlexGrid1, int fila);
    // A line as a refusal names it: "TALA-500 - Taladro (Orden de Compra 000100000105X)".
    static QString NombreLinea(const QString& Articulo, const QString& Orden);
    // A refusal of a line's value, the line named under it.
    static QString ConLinea(const QString& Mensaje, const QString& Linea);

    // The per-order grid holds an article line (something a report can receive).
    static bool TieneArticulos(const MSFlexGrid& MSFlexGrid1);

    // A flag cell read as a truth value ("1" true; an empty cell false).
    static bool Bandera(const QString& celda);
    // Texts compared as the reception compares them: letter case ignored.
    static bool Iguales(const QString& a, const QString& b);
};
