#pragma once
// What the engine's position driver needs of the position dialog. The base
// class stands in as a dialog that is never available (showing it cancels).
#include <QString>

class DialogoLoteyPosicion {
public:
    virtual ~DialogoLoteyPosicion() = default;

    double Cantidad1 = 0;
    bool EsConsultaDePosicionLote = false;
    bool EsPosicion = false;
    bool EsLote = false;
    QString IUNIDAD;
    QString Articulo;
    QString Deposito;
    QString PosicionesAnteriores;
    QString LotesAnteriores;
    QString Posiciones;
    QString Lotes;

    virtual void CargaDatos() {}
    virtual void setLblArticulo(const QString& caption) { mLblArticulo = caption; }
    virtual QString lblArticulo() const { return mLblArticulo; }
    virtual void Muestra() {}

private:
    QString mLblArticulo;
};
