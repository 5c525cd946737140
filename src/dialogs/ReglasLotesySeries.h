#pragma once
// The rules of the lot and serial dialog, without its window: the entry mode
// (one row per unit, the typed keys back as pipe lists) and the stock
// selection mode (the depot's lots and serials, the quantity spread over
// them). The dialog's public variables are those of DialogoCargaLotesySeries;
// the grid is the headless one the window shows.
//
// An article with both lots and serials is entered in two columns, lot and
// serial, so that both lists reach the line (the single serial column would
// leave it without its lots).
#include "dialogs/EditorGrillaDialogo.h"
#include "engine/DialogoCargaLotesySeries.h"

#include <QString>

class CajaTexto;
class MSFlexGrid;

class ReglasLotesySeries {
public:
    ReglasLotesySeries(DialogoCargaLotesySeries& variables, MSFlexGrid& grilla);

    // Form_Load: the asterisk serial format setting.
    void Carga();
    void CargaDatos();
    void InicializaGrid();
    void VerificaAnteriores();
    void VerificaExistenciasEnGrilla();
    void CompletaCantidades();
    double SumaFilas(int MenosCual) const;
    bool ValidaCantidadCantidadPedida() const;
    // The editor's validation; false when refused (mError set, message shown).
    bool CampoValida(CajaTexto& Texto);
    // The accept: true when the dialog may hide (outputs written).
    bool Acepta();

    // The editor's settings for this dialog.
    AjustesEditorGrilla Ajustes();

    bool EsSerieYLote = false;
    bool mError = false;
    bool mFormatoAsterisco = false;
    QString IdDeposito;
    QString Caption;
    QString Etiqueta;

    // Columns of the entry grid.
    int ColumnaLote() const { return EsSerieYLote ? 1 : -1; }
    int ColumnaSerie() const { return EsSerieYLote ? 2 : 1; }

private:
    bool Seleccion() const { return v.EsConsultaDeSerieLote; }
    QString Clave(int fila) const;
    int FilaDeClave(const QString& clave) const;
    void ProponeCantidades();
    void Reparte(const QString& fuente, int columna);
    QString Lista(int columna) const;
    // "El lote", "El número de serie"…: what the entry column holds, for its refusals.
    QString NombreItem(int columna) const;
    bool EntradasValidas();
    bool SerieYaEnStock(int columna);

    DialogoCargaLotesySeries& v;
    MSFlexGrid& g;
    bool mHayStock = false;
};
