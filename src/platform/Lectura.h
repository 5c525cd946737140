#pragma once
// What one read gave, told by the read itself: a value, no row, or a failure (the operator
// left it at the lock box, the link was lost, the disk failed). A failed read is never a
// value: the caller's action ends at its one place, with the failure's box already shown or
// still to show (`fallo`).
#include "platform/ErrVB.h"

#include <optional>
#include <utility>

enum class EstadoLectura {
    Valor,    // the row was read
    SinFila,  // the read answered: no such row
    Fallida,  // the read did not answer
};

template <class T>
struct Lectura {
    EstadoLectura estado = EstadoLectura::Fallida;
    T valor{};
    // Why it failed, when it did. `DejadaEnBloqueo`: the operator already answered the lock's
    // box for it, so the action ends without another box.
    std::optional<ErrVB> fallo;

    static Lectura leida(T v) { return Lectura{EstadoLectura::Valor, std::move(v), std::nullopt}; }
    static Lectura sinFila(T v = T{}) { return Lectura{EstadoLectura::SinFila, std::move(v), std::nullopt}; }
    static Lectura fallida(ErrVB e) { return Lectura{EstadoLectura::Fallida, T{}, std::move(e)}; }

    bool respondio() const { return estado != EstadoLectura::Fallida; }
    bool fallida() const { return estado == EstadoLectura::Fallida; }
    bool tieneFila() const { return estado == EstadoLectura::Valor; }
    // The operator already saw a box for this failure.
    bool yaDicha() const { return fallo && fallo->DejadaEnBloqueo; }
};
