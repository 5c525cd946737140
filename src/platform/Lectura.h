#pragma once
// What one read gave, told by the read itself: a value, no row, or a failure (the operator
// left it at the lock box, the link was lost, the disk failed). A failed read is never a
// value: the caller's action ends at its one place, with the failure's box already shown or
// still to show (`fallo`).
#include "platform/Accion.h"
#include "platform/ErrVB.h"

#include <QString>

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
    // Why it failed, when it did (`ErrVB::Motivo`; `EnBloqueo()`: the operator already answered
    // the lock's box for it, so the action ends without another box).
    std::optional<ErrVB> fallo;

    static Lectura leida(T v) { return Lectura{EstadoLectura::Valor, std::move(v), std::nullopt}; }
    static Lectura sinFila(T v = T{}) { return Lectura{EstadoLectura::SinFila, std::move(v), std::nullopt}; }
    static Lectura fallida(ErrVB e) { return Lectura{EstadoLectura::Fallida, T{}, std::move(e)}; }

    bool respondio() const { return estado != EstadoLectura::Fallida; }
    bool fallida() const { return estado == EstadoLectura::Fallida; }
    bool tieneFila() const { return estado == EstadoLectura::Valor; }
    // The operator already saw a box for this failure.
    bool yaDicha() const { return fallo && fallo->YaDicha(); }
};

// While one lives, a read of the data layer or of the settings that fails (left at the lock
// box, the link lost, the disk) does not come back empty: it raises its error marked
// `ErrVB::Dicha`, which every error handler lets through, so the action it belongs to
// ends at its one place (`Despacho`) instead of going on with a value never read.
// It is a scope of the running action (`Accion`): a scope inside another joins the outer one's
// action; `LecturasDeAccion::Sueltas` turns it off for a stretch that handles its own failed reads.
//
// Once a read of the action failed, the action's later reads (a reset that goes on past it) fail
// at once with the same error, without reading or asking again: one box for the action. The
// failure is the action's: an event of another action never meets it.
class LecturasDeAccion {
public:
    LecturasDeAccion() { Accion::Entra(); }
    ~LecturasDeAccion() { Accion::Sale(); }
    LecturasDeAccion(const LecturasDeAccion&) = delete;
    LecturasDeAccion& operator=(const LecturasDeAccion&) = delete;

    static bool activa()
    {
        const Accion* accion = Accion::EnCurso();
        return accion && !accion->sueltas;
    }

    // A read of the data layer or of the settings about to run: outside every scope it belongs to
    // no event, and the test build's hook (`FueraDeAccion`) fails the test that made it.
    static void Lee(const QString& sentencia)
    {
        if (!Accion::EnCurso() && sFueraDeAccion)
            sFueraDeAccion(sentencia);
    }
    static inline void (*sFueraDeAccion)(const QString& sentencia) = nullptr;

    // The failure a read met, marked (and already told where it failed).
    static ErrVB Marca(ErrVB e)
    {
        e.Dicha = true;
        return e;
    }
    // Raises it when an action holds the reads.
    static void SiActiva(const ErrVB& e)
    {
        if (Accion* accion = Accion::EnCurso(); accion && !accion->fallo)
            accion->fallo = Marca(e);
        if (activa())
            throw Marca(e);
    }
    // The failure an earlier read of the action met (told then), for a read about to start:
    // it fails the same way without reading.
    static const std::optional<ErrVB>& Fallo()
    {
        static const std::optional<ErrVB> kNinguno;
        const Accion* accion = Accion::EnCurso();
        return accion ? accion->fallo : kNinguno;
    }
    // Whether an exception is a failed read of an action (to be let through).
    static bool EsFallida(const std::exception& e)
    {
        const auto* err = dynamic_cast<const ErrVB*>(&e);
        return err && err->Dicha;
    }

    class Sueltas {
    public:
        Sueltas()
        {
            if (Accion* accion = Accion::EnCurso()) {
                mAntes = std::exchange(accion->sueltas, true);
                mMarcado = true;
            }
        }
        ~Sueltas()
        {
            if (Accion* accion = Accion::EnCurso(); accion && mMarcado)
                accion->sueltas = mAntes;
        }
        Sueltas(const Sueltas&) = delete;
        Sueltas& operator=(const Sueltas&) = delete;

    private:
        bool mAntes = false;
        bool mMarcado = false;
    };

    // A step of the action whose failed read ends that step only: the action's later reads run
    // (and fail with their own box) as if it had not failed.
    class Aparte {
    public:
        Aparte()
        {
            if (Accion* accion = Accion::EnCurso())
                mAntes = std::exchange(accion->fallo, std::nullopt);
        }
        ~Aparte()
        {
            if (Accion* accion = Accion::EnCurso())
                accion->fallo = std::move(mAntes);
        }
        Aparte(const Aparte&) = delete;
        Aparte& operator=(const Aparte&) = delete;

    private:
        std::optional<ErrVB> mAntes;
    };
};
