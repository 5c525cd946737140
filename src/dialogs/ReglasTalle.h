#pragma once
// The rules of the size, colour and sex dialog without its window: the sizes
// and colours offered, the previous breakdown restored, the article's
// defaults, the rows added from the entry fields, the proposal of what is
// left, and the accept that checks the total against the line quantity.
#include "dialogs/EditorGrillaDialogo.h"

#include <QString>
#include <QStringList>

class CajaTexto;
class MSFlexGrid;

class ReglasTalle {
public:
    explicit ReglasTalle(MSFlexGrid& grilla);

    // ---- public variables of the dialog ----
    QString Talle;
    QString Color;
    QString Sexo;
    QString TalleColorSexo;
    QString Cantidades;
    double CantidadPedida = 0;
    double CantidadRestante = 0;
    QString eIdArticulo;
    bool ePermiteModificarCantidades = false;

    // ---- what the entry fields offer and hold ----
    QStringList Talles;
    QStringList Colores;
    static const QStringList Sexos;
    int IndiceTalle = 0;
    int IndiceColor = 0;
    int IndiceSexo = 0;
    QString TxtCantidad = QStringLiteral("1");

    // Loading: grid, lists, previous rows, defaults, proposal.
    void Carga();
    void InicializaGrid();
    void AsignarDatos();
    void TomarDatos();
    void BorraDatos();
    double CantidadEnGrilla() const;
    void ProponeCantidadRestante();
    void AgregaTalleEnGrilla(const QString& talle, const QString& color, const QString& sexo,
                             const QString& cantidad);
    bool ExisteEnGrid(const QString& Valor, int Fila = -1, int* FilaEncontrada = nullptr) const;
    bool ColEdit(int Col) const;
    void TextPropiedades(CajaTexto& Texto, int Columna) const;
    bool CampoValida(CajaTexto& Texto);
    // The grid's Delete key.
    void MsflexKey(int& KeyCode);
    void BlanqueaFila(int Fila, int Desde = 0);
    // Enter in the quantity box: adds the row; true when the focus goes back
    // to the size list, false when it goes to Aceptar.
    bool EnterCantidad();
    // True when the dialog may hide (outputs written).
    bool Acepta();

    AjustesEditorGrilla Ajustes();

private:
    QStringList LeeLista(const QString& clave) const;

    MSFlexGrid& g;
};
