#include "Operador.h"

#include "OperadorQt.h"

namespace {
// The seam in force; empty until first use, so a test binary that installs its
// scripted seam first never builds a widget-backed one.
std::unique_ptr<Operador>& seamVigente()
{
    static std::unique_ptr<Operador> vigente;
    return vigente;
}
} // namespace

Operador& Operador::actual()
{
    auto& vigente = seamVigente();
    if (!vigente)
        vigente = std::make_unique<OperadorQt>();
    return *vigente;
}

std::unique_ptr<Operador> Operador::instala(std::unique_ptr<Operador> nuevo)
{
    auto& vigente = seamVigente();
    std::unique_ptr<Operador> anterior = std::move(vigente);
    vigente = std::move(nuevo);
    return anterior;
}
