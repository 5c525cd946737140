/*
 * Keeps one process-wide DialogosLinea, made on first use as the base class whose dialogs answer
 * as if cancelled. instala swaps it and returns the one it replaces.
 */
#include "posting/DialogosLinea.h"

namespace {
std::unique_ptr<DialogosLinea>& instalado()
{
    static std::unique_ptr<DialogosLinea> d = std::make_unique<DialogosLinea>();
    return d;
}
} // namespace

QString DialogosLinea::Vencimiento(const QString&, const QString&)
{
    return QString();
}

void DialogosLinea::Talles(QString& TalleColorSexo, QString& Cantidades, double, const QString&, bool,
                           const QString&)
{
    TalleColorSexo.clear();
    Cantidades = QStringLiteral("0");
}

DialogosLinea& DialogosLinea::actual()
{
    return *instalado();
}

std::unique_ptr<DialogosLinea> DialogosLinea::instala(std::unique_ptr<DialogosLinea> nuevo)
{
    std::unique_ptr<DialogosLinea> anterior = std::move(instalado());
    // A null argument puts a new base object back, so actual() always has an object to return.
    instalado() = nuevo ? std::move(nuevo) : std::make_unique<DialogosLinea>();
    return anterior;
}
