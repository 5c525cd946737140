#pragma once
// Runs a routine as a list of steps under the program's error protocol: when
// a step raises an error, the handler shows it and answers 4 (run the failing
// step again), 5 (go on with the next step) or anything else (leave the
// routine at once).
//
//   PasoConReintento r([&](const ErrVB& e) { return gUtilidades().MuestraError(e, QVariant(), "Inicializa"); });
//   r.Ejecuta({
//       [&] { paso1(); },
//       [&] { if (nada) r.Termina(); },   // a normal early exit
//       [&] { paso2(); },
//   });

#include "platform/ErrVB.h"

#include <QSet>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

class PasoConReintento {
public:
    using Paso = std::function<void()>;
    using Manejador = std::function<int(const ErrVB&)>;

    // A step of a braced list, called where it stands: the list lives until the end of
    // the statement that runs it, so its lambdas are neither copied nor wrapped.
    class PasoEnLista {
    public:
        template <class F, std::enable_if_t<!std::is_same_v<std::decay_t<F>, PasoEnLista>
                                                && !std::is_same_v<std::decay_t<F>, Paso>, int> = 0>
        PasoEnLista(F&& f)
            : mObjeto(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
              mLlama([](void* o) { (*static_cast<std::remove_reference_t<F>*>(o))(); })
        {
        }
        // An empty std::function is a step that does nothing.
        PasoEnLista(const Paso& f)
            : mObjeto(const_cast<void*>(static_cast<const void*>(&f))),
              mLlama(f ? +[](void* o) { (*static_cast<const Paso*>(o))(); } : nullptr)
        {
        }
        explicit operator bool() const { return mLlama != nullptr; }
        void operator()() const { mLlama(mObjeto); }

    private:
        void* mObjeto;
        void (*mLlama)(void*);
    };

    explicit PasoConReintento(Manejador manejador);

    // Errors of these numbers are passed over without asking: the next step runs.
    PasoConReintento& Ignora(long numero);
    // A failed read of an action (`ErrVB::Dicha`, told where it failed) ends the routine
    // by raising it to the action; with this, it ends its step only and the next one runs (a
    // routine that puts the window back whatever it could read).
    PasoConReintento& SigueTrasLecturaFallida()
    {
        mSigueTrasLecturaFallida = true;
        return *this;
    }
    // With this, a failed read of an action leaves the routine through its handler instead (its
    // shared answer, `FalloDeLectura::Respuesta`, is Cancelar with no box): a routine that puts
    // back what it holds on its way out (a session, the grids it filled) leaves by its own road,
    // and the action still ends at its door. Whatever the handler answers, the step is neither run
    // again nor passed over: every later read of the action would fail the same way.
    PasoConReintento& DejaTrasLecturaFallida()
    {
        mDejaTrasLecturaFallida = true;
        return *this;
    }

    // Runs the steps in order. True when the routine ran to its end (or was
    // ended by Termina); false when the handler's answer left it.
    bool Ejecuta(const std::vector<Paso>& pasos)
    {
        const std::vector<PasoEnLista> enLista(pasos.begin(), pasos.end());
        return Ejecuta(enLista.data(), enLista.size());
    }
    // The steps where they stand (every statement the program opens goes through here).
    bool Ejecuta(std::initializer_list<PasoEnLista> pasos) { return Ejecuta(pasos.begin(), pasos.size()); }

    // Called from a step: no further step runs (the routine's own Exit).
    void Termina() { mTerminar = true; }

    // The last answer of the handler (0 when it was never asked) and the last error met.
    int UltimaRespuesta() const { return mRespuesta; }
    const ErrVB& UltimoError() const { return mError; }
    // Index of the step the routine was left at (-1 when it was not left).
    int PasoAbandonado() const { return mAbandonado; }

private:
    bool Ejecuta(const PasoEnLista* pasos, std::size_t cuantos);

    Manejador mManejador;
    QSet<long> mIgnorados;
    bool mSigueTrasLecturaFallida = false;
    bool mDejaTrasLecturaFallida = false;
    bool mTerminar = false;
    int mRespuesta = 0;
    int mAbandonado = -1;
    ErrVB mError;
};
