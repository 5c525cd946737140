// The voucher copy's task loader: one tasks-grid row per task line, and
// the row loop it shares with the other-concepts loader.
#include "vouchercopy/CopiaComprobante.h"

#include "engine/ClsCmnCptesInterno.h"
#include "platform/MSFlexGrid.h"

using namespace motor;

// The first record fills the grid's existing last row, and each further record first adds a row.
// For example, a grid of 2 rows and 3 records fills rows 1 to 3 and ends with 5 rows, row 4 blank.
// A closed or empty recordset leaves the grid as it is.
void CopiaComprobante::CargaFilas(AdoRecordset& rs, MSFlexGrid& g, void (CopiaComprobante::*fila)())
{
    if (mAbandonada || rs.State() != ado::adStateOpen || rs.BOF())
        return;
    bool primera = true;
    // Abandonment is checked before each record, so the row being filled when the copy ends stays
    // partial and no blank row is added.
    while (!mAbandonada && !rs.EOF_()) {
        if (primera)
            primera = false;
        else
            g.setRows(g.Rows() + 1);
        (this->*fila)();
        rs.MoveNext();
    }
    if (!mAbandonada)
        g.setRows(g.Rows() + 1);
}

void CopiaComprobante::CargaTareas()
{
    CargaFilas(LrcsTareas, g1, &CopiaComprobante::CargaFilaTarea);
}

void CopiaComprobante::CargaFilaTarea()
{
    // r is fixed at the row CargaFilas just made the last one.
    const int r = g1.Rows() - 1;
    AdoRecordset& t = LrcsTareas;

    paso([&] { g1.setTextMatrix(r, 0, recortado(t, "IDTAREA")); });
    // The task id is written to column 11 as well as column 0.
    paso([&] { g1.setTextMatrix(r, 11, recortado(t, "IDTAREA")); });
    paso([&] { g1.setTextMatrix(r, 1, recortado(t, "Descripcion")); });
    paso([&] {
        long long horas = 0, resto = 0;
        // The stored Horas value goes through MinutosAHora to give column 2's text. The two
        // variables passed with it are not read afterwards.
        g1.setTextMatrix(r, 2, ModGlobal::MinutosAHora(vb::CDbl(recortado(t, "Horas")), horas, resto, false));
    });
    // importe gives these amounts at the header's rate when the copy converts.
    paso([&] { g1.setTextMatrix(r, 3, importe(t, "ValorHora")); });
    paso([&] { g1.setTextMatrix(r, 6, importe(t, "valorHora_S_Iva")); });
    paso([&] { g1.setTextMatrix(r, 4, importe(t, "Total")); });
    // Purchase copies fill only the id, description, time and amount cells.
    if (p.Compras)
        return;
    paso([&] { g1.setTextMatrix(r, 7, recortado(t, "descripcionadicional")); });
    paso([&] { g1.setTextMatrix(r, 8, recortado(t, "FechaEstInicio")); });
    paso([&] { g1.setTextMatrix(r, 9, recortado(t, "FechaEstFin")); });
    paso([&] { g1.setTextMatrix(r, 10, recortado(t, "IdTecnico")); });
    paso([&] { g1.setTextMatrix(r, 12, recortado(t, "FechaREALInicio")); });
    paso([&] { g1.setTextMatrix(r, 13, recortado(t, "FechaREALFin")); });
    // Prioridad is read with Val and written back as a number's text.
    paso([&] { g1.setTextMatrix(r, 15, vb::TextoDeDouble(vb::Val(texto(t, "Prioridad")))); });
    // The user is a name: kept as text, not read as a number.
    paso([&] { g1.setTextMatrix(r, 16, recortado(t, "Usuario")); });
    // These four fields are copied untrimmed.
    paso([&] { g1.setTextMatrix(r, 17, texto(t, "FHPRESENTACION")); });
    paso([&] { g1.setTextMatrix(r, 18, texto(t, "FHEMISION")); });
    paso([&] { g1.setTextMatrix(r, 19, texto(t, "NROEXP")); });
    paso([&] { g1.setTextMatrix(r, 20, texto(t, "FhEntrega")); });
}
