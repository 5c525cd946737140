/*
 * Each engine keeps every request it runs in its own list. A single process-wide renderer, held in
 * a function-local static, receives each request as it is made, if one is installed. A request
 * copies the folder and destination in force when Ejecuta is called, so later changes don't touch
 * requests already made.
 */
#include "platform/MotorReporte.h"

namespace {
std::shared_ptr<RenderizadorReporte>& renderizadorGlobal()
{
    static std::shared_ptr<RenderizadorReporte> r;
    return r;
}
} // namespace

void MotorReporte::Reinicia(int modo)
{
    Q_UNUSED(modo);
    mDestino = crPantalla;
}

void MotorReporte::Ejecuta(const QString& reporte, const QStringList& parametros, const QString& seleccion,
                           const QString& conexion, const QStringList& formulas)
{
    PedidoReporte pedido;
    pedido.Carpeta = mCarpeta;
    pedido.Reporte = reporte;
    pedido.Parametros = parametros;
    pedido.Seleccion = seleccion;
    pedido.Conexion = conexion;
    pedido.Formulas = formulas;
    pedido.Destino = mDestino;
    mPedidos.append(pedido);
    // The shared_ptr copy keeps the renderer alive while it runs, even if another is installed
    // meanwhile.
    if (auto r = renderizadorGlobal())
        r->Ejecuta(pedido);
}

std::shared_ptr<RenderizadorReporte> MotorReporte::instalaRenderizador(std::shared_ptr<RenderizadorReporte> nuevo)
{
    auto anterior = renderizadorGlobal();
    renderizadorGlobal() = std::move(nuevo);
    return anterior;
}

std::shared_ptr<RenderizadorReporte> MotorReporte::renderizador()
{
    return renderizadorGlobal();
}
