#pragma once
// The rules of the position and lot dialog without its window: the balances
// of the article at the depot's positions (and lots), converted into the
// line's unit, the depot-level balance, the proposal or the restored spread,
// the quantity check and the accept that writes the position and lot lists.
#include "dialogs/EditorGrillaDialogo.h"
#include "engine/DialogoLoteyPosicion.h"

#include <QString>

class CajaTexto;
class MSFlexGrid;

class ReglasLoteyPosicion {
public:
    ReglasLoteyPosicion(DialogoLoteyPosicion& variables, MSFlexGrid& grilla);

    // Variables the engine's driver does not set.
    bool MostrarForm = false;
    bool EsSerie = false;
    bool EsPosicionYLote = false;
    QString IdDeposito;
    QString ArticuloDescripcion;

    QString Caption = QStringLiteral("Posiciones");
    QString Etiqueta;
    bool mError = false;

    void CargaDatos();
    void InicializaGrid();
    void VerificaAnteriores();
    void ProponeCantidades();
    double SumaFilas(int MenosCual) const;
    bool ValidaCantidadCantidadPedida() const;
    bool CampoValida(CajaTexto& Texto);
    // True when the dialog may hide (outputs written).
    bool Acepta();
    // The three toolbar actions, by button index.
    void Toolbar(int boton);

    AjustesEditorGrilla Ajustes();
    // Row of the depot-level balance (-1 when the depot has none).
    int FilaDeposito() const { return mFilaDeposito; }

private:
    DialogoLoteyPosicion& v;
    MSFlexGrid& g;
    int mFilaDeposito = -1;
};
