// Branch and letter filters of the pending-order list.
#include "reception/Frm_Velmora.h"

#include "data/DB_Dll.h"
#include "platform/ComboVB.h"
#include "reception/FiltroSucursalLetra.h"
#include "startup/ModGlobal.h"

// Adds to the combos only the branches and letters the read brings beyond those already listed. It
// then sets their texts to the filter's choice, or blanks both when no row was read.
void Frm_Velmora::CargaSucursalesYLetras()
{
    DB_Dll& db = ModGlobal::gDB();
    AdoRecordset rs;
    db.AbrirRecordset(FiltroSucursalLetra::Sentencia(), rs, &db.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1,
                      true);
    FiltroSucursalLetra filtro;
    // The filter starts from the current items, so Agrega works on the full lists; the counts
    // taken before the read mark where the new items begin.
    for (int i = 0; i < cboSuc->ListCount(); ++i)
        filtro.Sucursales.append(cboSuc->List(i));
    for (int i = 0; i < cboLetra->ListCount(); ++i)
        filtro.Letras.append(cboLetra->List(i));
    const int sucursales = filtro.Sucursales.size();
    const int letras = filtro.Letras.size();
    bool hubo = false;
    // A recordset that did not open leaves hubo false, and both combos are blanked.
    if (rs.State() == ado::adStateOpen) {
        while (!rs.EOF_()) {
            filtro.Agrega(rs.Valor(QStringLiteral("Sucursal")), rs.Valor(QStringLiteral("letra")));
            hubo = true;
            rs.MoveNext();
        }
    }
    db.CierraRecordset(rs);
    for (int i = sucursales; i < filtro.Sucursales.size(); ++i)
        cboSuc->AddItem(filtro.Sucursales[i]);
    for (int i = letras; i < filtro.Letras.size(); ++i)
        cboLetra->AddItem(filtro.Letras[i]);
    // Setting the texts selects no item and loads nothing.
    if (hubo) {
        cboSuc->setText(filtro.SucursalElegida);
        cboLetra->setText(filtro.LetraElegida);
    } else {
        cboSuc->setText(QString());
        cboLetra->setText(QString());
    }
}

void Frm_Velmora::cboSuc_Click()
{
    // Any change to a filter reloads the pending-order list.
    cmdCargar_Click();
}

void Frm_Velmora::cboLetra_Click()
{
    cmdCargar_Click();
}

void Frm_Velmora::chkFiltroDep_Click()
{
    cmdCargar_Click();
}

void Frm_Velmora::cboSuc_KeyDown(int& KeyCode, int& Shift)
{
    Q_UNUSED(Shift);
    // Key code 46 is swallowed, so the combo's text cannot be cleared by that key.
    if (KeyCode == 46)
        KeyCode = 0;
}

void Frm_Velmora::cboLetra_KeyDown(int& KeyCode, int& Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == 46)
        KeyCode = 0;
}

void Frm_Velmora::cboSuc_KeyPress(int& KeyAscii)
{
    // Every typed character is discarded, so the combos take only list choices.
    KeyAscii = 0;
}

void Frm_Velmora::cboLetra_KeyPress(int& KeyAscii)
{
    KeyAscii = 0;
}
