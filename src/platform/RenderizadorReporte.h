#pragma once
// What the report engine is asked to run, and the interface of whatever
// renders it. MotorReporte hands every request to the renderer installed.

#include <QString>
#include <QStringList>

struct PedidoReporte {
    QString Carpeta;          // folder of the report definitions
    QString Reporte;          // report definition name ("IR-OC")
    QStringList Parametros;   // the engine's array argument
    QString Seleccion;        // record selection formula
    QString Conexion;         // connection text (holds the password: never log it)
    QStringList Formulas;     // "Nombre = 'valor'" texts, empties included, in order
    int Destino = 0;          // MotorReporte::ConstantesDestino
};

class RenderizadorReporte {
public:
    virtual ~RenderizadorReporte() = default;
    virtual void Ejecuta(const PedidoReporte& pedido) = 0;
};
