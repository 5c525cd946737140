#pragma once
// The report engine: keeps the report folder and destination and runs a
// stored report definition with a record selection and formulas. Rendering
// is pluggable (RenderizadorReporte); with none installed the engine only
// keeps the requests, which is what tests read.

#include "platform/RenderizadorReporte.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class MotorReporte {
public:
    // The two destinations: the first is the printer, the second the screen.
    enum ConstantesDestino : int { crImpresora = 1, crPantalla = 0 };

    void CarpetaReportes(const QString& Carpeta) { mCarpeta = Carpeta; }
    QString CarpetaReportes() const { return mCarpeta; }
    // Clears the previous report's settings (destination back to the screen).
    void Reinicia(int Modo = 0);
    void Destino(int Destino) { mDestino = Destino; }
    int Destino() const { return mDestino; }

    // Runs the report; formulas are passed in order, empty texts included.
    void Ejecuta(const QString& Reporte, const QStringList& Parametros, const QString& Seleccion,
                 const QString& Conexion, const QStringList& Formulas);

    // Requests run by this engine, oldest first.
    const QList<PedidoReporte>& Pedidos() const { return mPedidos; }

    // The renderer every engine hands its requests to (none by default).
    static std::shared_ptr<RenderizadorReporte> instalaRenderizador(std::shared_ptr<RenderizadorReporte> nuevo);
    static std::shared_ptr<RenderizadorReporte> renderizador();

private:
    QString mCarpeta;
    int mDestino = crPantalla;
    QList<PedidoReporte> mPedidos;
};
