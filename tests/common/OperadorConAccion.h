#pragma once
// The scripted operator that can also act when a message box appears (to
// release a lock, or mend a broken read, before answering "Reintentar").
#include "platform/OperadorGuionado.h"

#include <functional>

class OperadorConAccion : public OperadorGuionado {
public:
    std::function<void(const QString& mensaje)> alMostrar;
    int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
    {
        if (alMostrar)
            alMostrar(mensaje);
        return OperadorGuionado::MsgBox(mensaje, estilo, titulo);
    }
};
