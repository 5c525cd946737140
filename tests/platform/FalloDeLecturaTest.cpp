// One way to say that a read failed: its reason and whether its box was shown travel with the
// failure, and the door, the handlers' answer, the lock's Reintentar loop and the routines all
// decide from them alone, never from the connection's state afterwards.
#include "platform/Despacho.h"
#include "platform/FalloDeLectura.h"
#include "platform/Lectura.h"
#include "platform/OperadorGuionado.h"
#include "platform/PasoConReintento.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr MotivoLectura kMotivos[] = {MotivoLectura::Ninguno, MotivoLectura::Bloqueo, MotivoLectura::Enlace,
                                      MotivoLectura::Disco, MotivoLectura::Otro};

ErrVB Fallo(MotivoLectura motivo, bool dicha)
{
    return FalloDeLectura::Marcado(ErrVB::ObjetoCerrado, QStringLiteral("No se pudo leer la tabla."), motivo, dicha);
}

QString Caso(MotivoLectura motivo, bool dicha)
{
    return QStringLiteral("motivo %1, %2").arg(int(motivo)).arg(dicha ? "dicha" : "sin decir");
}

// The operator already saw a box for it: left at the lock's box, or told where it failed.
bool YaVioSuCaja(MotivoLectura motivo, bool dicha) { return dicha || motivo == MotivoLectura::Bloqueo; }

} // namespace

TEST(FalloDeLecturaTest, ElFalloMarcadoLlevaSuMotivoYSiSeDijo)
{
    for (MotivoLectura motivo : kMotivos)
        for (bool dicha : {false, true}) {
            const ErrVB e = Fallo(motivo, dicha);
            EXPECT_EQ(e.Number, ErrVB::ObjetoCerrado);
            EXPECT_EQ(e.Description, QStringLiteral("No se pudo leer la tabla."));
            EXPECT_EQ(e.Motivo, motivo);
            EXPECT_EQ(e.EnBloqueo(), motivo == MotivoLectura::Bloqueo) << qPrintable(Caso(motivo, dicha));
            EXPECT_EQ(e.YaDicha(), YaVioSuCaja(motivo, dicha)) << qPrintable(Caso(motivo, dicha));
            // A read that gives a value says the same of its failure.
            const Lectura<QString> leida = Lectura<QString>::fallida(e);
            EXPECT_TRUE(leida.fallida());
            EXPECT_EQ(leida.yaDicha(), YaVioSuCaja(motivo, dicha));
            // An action's mark keeps why the read failed.
            EXPECT_EQ(LecturasDeAccion::Marca(e).Motivo, motivo);
            EXPECT_TRUE(LecturasDeAccion::Marca(e).YaDicha());
        }
    EXPECT_FALSE(Lectura<QString>::leida(QStringLiteral("x")).yaDicha());
    EXPECT_FALSE(ErrVB(13).YaDicha());
}

// A handler's answer: Cancelar without a box for what the operator already saw; the error box,
// and its answer, for anything else.
TEST(FalloDeLecturaTest, ElManejadorNoMuestraOtraCajaDeLoQueYaSeDijo)
{
    for (MotivoLectura motivo : kMotivos)
        for (bool dicha : {false, true}) {
            OperadorGuionado::Instalado op;
            const bool vista = YaVioSuCaja(motivo, dicha);
            if (!vista)
                op->respondeMsgBox(vb::vbRetry);
            const int r = FalloDeLectura::Respuesta(Fallo(motivo, dicha), vb::vbRetryCancel | vb::vbCritical);
            EXPECT_EQ(r, vista ? int(vb::vbCancel) : int(vb::vbRetry)) << qPrintable(Caso(motivo, dicha));
            EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).size(), vista ? 0 : 1)
                << qPrintable(Caso(motivo, dicha));
            EXPECT_EQ(op->pendientes(), 0);
        }
}

// The door: a failure the operator saw a box for ends the event with no other box; any other
// error is told there, once.
TEST(FalloDeLecturaTest, LaPuertaTerminaSinOtraCajaLoQueYaSeDijo)
{
    for (MotivoLectura motivo : kMotivos)
        for (bool dicha : {false, true}) {
            OperadorGuionado::Instalado op;
            const bool vista = YaVioSuCaja(motivo, dicha);
            if (!vista)
                op->respondeMsgBox(vb::vbOK);
            const Despacho::Fin fin = Despacho::Evento([&] { throw Fallo(motivo, dicha); });
            EXPECT_EQ(fin, vista ? Despacho::Fin::LecturaFallida : Despacho::Fin::Error)
                << qPrintable(Caso(motivo, dicha));
            EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).size(), vista ? 0 : 1)
                << qPrintable(Caso(motivo, dicha));
        }
}

// A routine of steps: a failure told inside an action reaches the action's door (raised past
// the routine's handler); one left at the lock's box ends the routine with no box of its own;
// any other one is the handler's box.
TEST(FalloDeLecturaTest, UnaRutinaTerminaOPreguntaSegunElFallo)
{
    for (MotivoLectura motivo : kMotivos)
        for (bool dicha : {false, true}) {
            OperadorGuionado::Instalado op;
            const bool vista = YaVioSuCaja(motivo, dicha);
            if (!vista)
                op->respondeMsgBox(vb::vbAbort);
            PasoConReintento r([](const ErrVB& e) { return FalloDeLectura::Respuesta(e); });
            bool siguio = false;
            bool alzada = false;
            bool completa = false;
            try {
                completa = r.Ejecuta({[&] { throw Fallo(motivo, dicha); }, [&] { siguio = true; }});
            } catch (const ErrVB& e) {
                alzada = true;
                EXPECT_EQ(e.Motivo, motivo);
            }
            EXPECT_EQ(alzada, dicha) << qPrintable(Caso(motivo, dicha));
            EXPECT_FALSE(completa);
            EXPECT_FALSE(siguio);
            EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).size(), vista ? 0 : 1)
                << qPrintable(Caso(motivo, dicha));
        }
}

// A routine that leaves by its own road (`DejaTrasLecturaFallida`): a failure told inside an
// action goes to its handler, which puts back what it holds, and leaves the routine whatever the
// handler answers (never run again nor passed over, nor raised past it); one left at the lock's
// box leaves it with no box; any other one is the handler's box and answer.
TEST(FalloDeLecturaTest, UnaRutinaQueDejaPorSuCaminoPasaPorSuManejador)
{
    for (MotivoLectura motivo : kMotivos)
        for (bool dicha : {false, true})
            for (int respuesta : {int(vb::vbRetry), int(vb::vbIgnore), int(vb::vbCancel)}) {
                const QString caso = Caso(motivo, dicha) + QStringLiteral(", respuesta %1").arg(respuesta);
                OperadorGuionado::Instalado op;
                const bool vista = YaVioSuCaja(motivo, dicha);
                if (!vista)
                    op->respondeMsgBox(respuesta);
                int manejadas = 0;
                PasoConReintento r([&](const ErrVB& e) {
                    ++manejadas;
                    // A handler that would run a told failure again is not obeyed.
                    return e.Dicha ? int(vb::vbRetry) : FalloDeLectura::Respuesta(e, vb::vbAbortRetryIgnore);
                });
                r.DejaTrasLecturaFallida();
                int intentos = 0;
                bool siguio = false;
                bool completa = false;
                EXPECT_NO_THROW(completa = r.Ejecuta({[&] {
                                                          if (++intentos == 1)
                                                              throw Fallo(motivo, dicha);
                                                      },
                                                      [&] { siguio = true; }}))
                    << qPrintable(caso);
                const bool reintenta = !vista && respuesta == vb::vbRetry;
                const bool sigue = reintenta || (!vista && respuesta == vb::vbIgnore);
                EXPECT_EQ(manejadas, 1) << qPrintable(caso);
                EXPECT_EQ(intentos, reintenta ? 2 : 1) << qPrintable(caso);
                EXPECT_EQ(completa, sigue) << qPrintable(caso);
                EXPECT_EQ(siguio, sigue) << qPrintable(caso);
                EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::MsgBox).size(), vista ? 0 : 1) << qPrintable(caso);
                EXPECT_EQ(r.UltimoError().Motivo, motivo);
            }
}

// The lock's loop: only a database another program holds is offered again; Reintentar runs the
// statement once more, Cancelar (or the box's bound) leaves it with the failure left at the lock's
// box. Any other failure comes back at once, with no lock's box.
TEST(FalloDeLecturaTest, ElBucleDelBloqueoSoloReintentaElBloqueo)
{
    struct Caso {
        int bloqueadaVeces;     // attempts that meet the lock before the statement runs
        int respuesta;          // the operator's answer at every lock's box
        int intentos, cajas;    // expected
        bool corrio;
    };
    const Caso casos[] = {
        {0, vb::vbRetry, 1, 0, true},
        {2, vb::vbRetry, 3, 2, true},
        {1, vb::vbCancel, 1, 1, false},
        {50, vb::vbRetry, 10, 10, false},  // held all along: the box's bound leaves it
    };
    for (const Caso& c : casos) {
        for (MotivoLectura motivo : kMotivos) {
            int intentos = 0;
            int cajas = 0;
            const std::optional<ErrVB> fallo = FalloDeLectura::ReintentaEnBloqueo(
                [&]() -> std::optional<ErrVB> {
                    if (intentos++ < c.bloqueadaVeces)
                        return Fallo(motivo, false);
                    return std::nullopt;
                },
                [&](const ErrVB& e, int& veces) {
                    EXPECT_TRUE(e.EnBloqueo());
                    ++cajas;
                    // The lock's box: Cancelar alone once the bound is reached.
                    return ++veces >= 10 ? int(vb::vbCancel) : c.respuesta;
                });
            const QString caso = QStringLiteral("%1 veces, respuesta %2, motivo %3")
                                     .arg(c.bloqueadaVeces).arg(c.respuesta).arg(int(motivo));
            if (motivo == MotivoLectura::Bloqueo || c.bloqueadaVeces == 0) {
                EXPECT_EQ(intentos, c.intentos) << qPrintable(caso);
                EXPECT_EQ(cajas, c.cajas) << qPrintable(caso);
                EXPECT_EQ(!fallo, c.corrio) << qPrintable(caso);
                if (fallo) {
                    EXPECT_TRUE(fallo->EnBloqueo());
                }
            } else {
                EXPECT_EQ(intentos, 1) << qPrintable(caso);
                EXPECT_EQ(cajas, 0) << qPrintable(caso);
                ASSERT_TRUE(fallo.has_value()) << qPrintable(caso);
                EXPECT_EQ(fallo->Motivo, motivo);
                EXPECT_FALSE(fallo->YaDicha()) << qPrintable(caso);
            }
        }
    }
}
