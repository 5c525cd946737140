/*
 * Tests for PasoConReintento, which runs a list of steps in order. When a step throws, the error
 * reaches the callback given at construction as an ErrVB, and the callback's answer decides
 * whether that step runs again, is skipped or ends the run. Ejecuta returns false when a step is
 * abandoned. The object keeps the last answer, the last error and the index of the abandoned step
 * for later checks.
 */
#include "platform/PasoConReintento.h"

#include "platform/Operador.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(PasoConReintentoTest, ReintentaContinuaOAbandona)
{
    // One answer per error the steps raise, taken in order: retry for 3021, ignore for 13 and
    // abort for the runtime_error.
    QList<int> respuestas{vb::vbRetry, vb::vbIgnore, vb::vbAbort};
    QList<long> vistos;
    PasoConReintento r([&](const ErrVB& e) {
        vistos.append(e.Number);
        return respuestas.takeFirst();
    });
    QStringList hecho;
    int intentos = 0;
    // Trace: step 1 runs; step 2 fails once, is retried and runs; step 3 is skipped; step 4 runs;
    // step 5 throws something that is not an ErrVB and the run stops, so step 6 never runs.
    const bool completo = r.Ejecuta({
        [&] { hecho << "1"; },
        [&] {
            if (++intentos == 1)
                throw ErrVB(3021);
            hecho << "2";
        },                                      // retried, then runs
        [&] { throw ErrVB(13); },               // skipped with 5
        [&] { hecho << "4"; },
        [&] { throw std::runtime_error("x"); }, // leave
        [&] { hecho << "6"; },
    });
    EXPECT_FALSE(completo);
    EXPECT_EQ(hecho, (QStringList{"1", "2", "4"}));
    // An exception that is not an ErrVB reaches the callback as ErrVB::ErrorInterno, with Interna
    // set to FallaInterna::Otra.
    EXPECT_EQ(vistos, (QList<long>{3021, 13, ErrVB::ErrorInterno}));
    EXPECT_EQ(r.UltimaRespuesta(), vb::vbAbort);
    // The index is zero-based, so the fifth step is 4.
    EXPECT_EQ(r.PasoAbandonado(), 4);
    EXPECT_EQ(r.UltimoError().Interna, FallaInterna::Otra);
}

TEST(PasoConReintentoTest, IgnoraYTermina)
{
    int preguntas = 0;
    PasoConReintento r([&](const ErrVB&) { ++preguntas; return 0; });
    // Error 5 is registered as ignorable, so its step is skipped without calling the callback;
    // that is why preguntas stays 0.
    r.Ignora(5);
    QStringList hecho;
    EXPECT_TRUE(r.Ejecuta({
        [&] { throw ErrVB(5); },
        [&] { hecho << "b"; r.Termina(); },
        [&] { hecho << "c"; },
    }));
    EXPECT_EQ(hecho, QStringList{"b"});
    EXPECT_EQ(preguntas, 0);
    EXPECT_EQ(r.PasoAbandonado(), -1);
}

TEST(PasoConReintentoTest, CualquierOtraRespuestaAbandona)
{
    // None of these answers is taken as retry or ignore, so each one leaves at the first failing
    // step.
    for (int respuesta : {0, 1, 2, 3, 6, 7}) {
        PasoConReintento r([&](const ErrVB&) { return respuesta; });
        bool siguio = false;
        EXPECT_FALSE(r.Ejecuta({[] { throw ErrVB(6); }, [&] { siguio = true; }}));
        EXPECT_FALSE(siguio) << respuesta;
    }
}

// Steps given as lambdas, as std::function objects (an empty one does nothing) or as a
// list kept in a vector run alike; a step retried runs the same object again.
TEST(PasoConReintentoTest, PasosDeCualquierFormaCorrenIgual)
{
    QStringList hecho;
    int fallas = 1;
    PasoConReintento r([&](const ErrVB&) { return int(vb::vbRetry); });
    const PasoConReintento::Paso guardado = [&] {
        // Fails on the first call only: fallas goes from 1 to 0 and throws, then from 0 to -1 and
        // passes.
        if (fallas-- > 0)
            throw ErrVB(5);
        hecho << "guardado";
    };
    const PasoConReintento::Paso vacio;
    int llamadas = 0;
    auto conEstado = [&, n = 0]() mutable { hecho << QString::number(++n); ++llamadas; };
    // The same mutable lambda given twice prints 1 and then 2, so its n carries over from the
    // first entry to the second. The retried guardado adds only one entry.
    EXPECT_TRUE(r.Ejecuta({guardado, vacio, conEstado, conEstado, PasoConReintento::Paso([&] { hecho << "temporal"; })}));
    EXPECT_EQ(hecho, (QStringList{"guardado", "1", "2", "temporal"}));
    EXPECT_EQ(llamadas, 2);

    hecho.clear();
    // A vector of steps with an empty one in the middle runs the same as a braced list.
    const std::vector<PasoConReintento::Paso> lista{[&] { hecho << "a"; }, vacio, [&] { hecho << "b"; }};
    EXPECT_TRUE(r.Ejecuta(lista));
    EXPECT_EQ(hecho, (QStringList{"a", "b"}));
}
