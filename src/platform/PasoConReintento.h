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
#include <vector>

class PasoConReintento {
public:
    using Paso = std::function<void()>;
    using Manejador = std::function<int(const ErrVB&)>;

    explicit PasoConReintento(Manejador manejador);

    // Errors of these numbers are passed over without asking: the next step runs.
    PasoConReintento& Ignora(long numero);

    // Runs the steps in order. True when the routine ran to its end (or was
    // ended by Termina); false when the handler's answer left it.
    bool Ejecuta(const std::vector<Paso>& pasos) { return Ejecuta(pasos.data(), pasos.size()); }
    // The steps where they stand (every statement the program opens goes through here).
    bool Ejecuta(std::initializer_list<Paso> pasos) { return Ejecuta(pasos.begin(), pasos.size()); }

    // Called from a step: no further step runs (the routine's own Exit).
    void Termina() { mTerminar = true; }

    // The last answer of the handler (0 when it was never asked) and the last error met.
    int UltimaRespuesta() const { return mRespuesta; }
    const ErrVB& UltimoError() const { return mError; }
    // Index of the step the routine was left at (-1 when it was not left).
    int PasoAbandonado() const { return mAbandonado; }

private:
    bool Ejecuta(const Paso* pasos, std::size_t cuantos);

    Manejador mManejador;
    QSet<long> mIgnorados;
    bool mTerminar = false;
    int mRespuesta = 0;
    int mAbandonado = -1;
    ErrVB mError;
};
