#pragma once
// One storekeeper action, owned by the door (`Despacho`) from the event that started it to its
// end: whether one runs, the read of it that failed, the dialogs it shows (its modal depth),
// whether it serves the event loop now, and the closes that came meanwhile.
//
// One action at a time. While an action serves the event loop at its own depth (a long load's
// `Operador::ProcesaEventos`, its progress notice) nothing the storekeeper starts runs: his input
// to any window but the progress notice is eaten before a control sees it (no box ticked, no tab
// turned, no text typed without its handler), and an event that reaches the door is not run
// (`Ajena`). Inside a dialog the action shows, that dialog's own input and events are its own:
// they belong to the action and share its failed read. A window's close that comes while an
// action runs (the window system's close: its close box, Alt+F4; or the input the window names as
// its close) is held until the action ended, and asks it to stop meanwhile (`Detenida`: its
// progress notice answers "stop"); a dialog's close is the dialog's own answer, taken at once, and
// a window the program or Qt closes (a tooltip whose time ran out, a popup) just closes.
//
// The action works from its start to its end but while it waits for the storekeeper in a box or
// dialog of its own (a handler of that dialog works again). From its first work (a statement, a
// turn of the loop, the return from its box) to the end of that stretch (a box or dialog of it
// comes up, its dialog's handler ends, the action ends) the windows whose input waits show the wait
// pointer (the notice and the dialog of its own that serves keep theirs), and the grids it changes
// are held (`Retiene`): not laid out or painted until the stretch ends; the pointer goes back once
// what they and the action's other changes draw was drawn. Each turn of the loop it serves
// (`SirveEventos`) keeps the values of the controls the door serves in the windows that wait: one
// changed in the turn by a way the input filter does not see (an accessibility request), and by no
// handler of the action, is put back at the end of that turn, its handler refused as any event
// then; a handler's own write (a dialog's choice written into a box of the window) stays.
//
// The state belongs to the thread that runs the action; a scope inside another joins it.
#include "platform/ErrVB.h"

#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QEvent;
class QMetaMethod;
class QObject;
class QWidget;

class Accion {
public:
    // The action running on this thread; nullptr when none.
    static Accion* EnCurso();

    // A scope of the action (a door, a `LecturasDeAccion`): the outermost starts it, and its end
    // ends it (its failed read and its stop request go with it).
    static void Entra();
    static void Sale();

    // The read of the action that failed, told where it failed: its later reads fail the same way.
    std::optional<ErrVB> fallo;
    // Its reads handle their own failures for a stretch (`LecturasDeAccion::Sueltas`).
    bool sueltas = false;

    // How many dialogs of its own it shows now, one inside another.
    int Modal() const { return int(mDialogos.size()); }
    // Whether it lets the event loop run now, with no dialog of its own opened since.
    bool Sirve() const { return mSirve == Modal(); }
    // Whether it works now: it does not wait for the storekeeper in a box or dialog of its own (a
    // handler of that dialog works).
    bool Trabajando() const { return mNivelDialogo.empty() || mNivel > mNivelDialogo.back(); }
    // A close came while it ran: it stops where it can (its progress notice answers "stop").
    bool Detenida() const { return mDetenida; }
    // Whether `ventana` is a dialog it shows now.
    bool EsSuyo(const QWidget* ventana) const;
    // Whether `objeto` belongs to the innermost dialog it shows now.
    bool EsElQueSirve(const QObject* objeto) const;

    // Whether an event from `origen` that arrives now is another storekeeper action's, not run:
    // the running action serves the event loop at its own depth, and the event neither comes from
    // the dialog of its own that serves it nor from a handler of the action running in that turn
    // (a control it writes).
    static bool Ajena(const QObject* origen);
    // Whether the running action was asked to stop.
    static bool SeDetiene();
    // Whether the running action's filter takes this event now (eats the storekeeper's input, holds a
    // window's close): a control's own application filter leaves such an event alone.
    static bool TomaLaEntrada(QObject* objeto, QEvent* evento);

    // The running action works now (a statement about to run, a turn of the loop, the return from
    // one of its boxes): the wait pointer over the windows whose input waits, from now to the end
    // of this stretch of its work. Nothing when no action works.
    static void Trabaja();

    // A dialog the action shows, while its modal loop runs (nothing when no action runs): the
    // stretch of work that showed it ends there (the grids it held are brought up to date, the
    // normal pointer back), and the action works again once it closed.
    class Dialogo {
    public:
        explicit Dialogo(QWidget* dialogo);
        ~Dialogo();
        Dialogo(const Dialogo&) = delete;
        Dialogo& operator=(const Dialogo&) = delete;

    private:
        bool mMarcado = false;
    };

    // A turn of the loop the action serves (nothing when no action runs): the storekeeper's input
    // waits but for its notice and the dialog of its own that serves, and the controls of the
    // windows that wait keep their values.
    class SirveEventos {
    public:
        SirveEventos();
        ~SirveEventos();
        SirveEventos(const SirveEventos&) = delete;
        SirveEventos& operator=(const SirveEventos&) = delete;

        // Controls with the value the turn keeps for each (the property's index and value).
        using Valores = std::vector<std::pair<QPointer<QObject>, std::pair<int, QVariant>>>;

    private:
        bool mMarcado = false;
        int mAntes = -1;
        int mNivelAntes = 0;
        // The values of the controls of the windows that wait, as the turn found them or a handler
        // of the action left them.
        Valores mValores;
        friend struct VueltaDeAccion;
    };

    // Holds what the running action changes on screen (a grid's view) while it works: `alSoltar`
    // runs once, when that stretch of its work ends (a box or dialog of it comes up, its dialog's
    // handler ended, the action ended), before the pointer goes back. False, nothing held, when no
    // action works now.
    static bool Retiene(QObject* quien, std::function<void()> alSoltar);

    // A control whose signal comes in by the door (`Despacho::conecta`): its value (the property
    // that signal notifies, else the one the user edits) is kept while an action serves the loop
    // and its window waits.
    static void ServidoPorLaPuerta(QObject* control, const QMetaMethod& senal);

    // A close of `ventana` while an action runs: held for the action's end, which is asked to
    // stop. False (nothing held) when no action runs.
    static bool RetieneCierre(QWidget* ventana);
    // The closes held by actions that ended, in the order they came (each window once, those
    // still alive); empty while an action runs.
    static std::vector<QPointer<QWidget>> CierresPendientes();

    // The storekeeper's input to `ventana` that closes it besides its close box (its Esc, its
    // toolbar's close word): while an action serves the event loop it is held as the window's
    // close. `control`: the widget the input is for (under the mouse, or with the focus).
    using EsCierre = std::function<bool(QWidget* control, const QEvent& evento)>;
    static void CierranLaVentana(QWidget* ventana, EsCierre esCierre);

private:
    // The end of a stretch of its work: what it held is let go; the pointer goes back at once (a
    // box or dialog comes up) or once what was let go is drawn.
    void FinDelTramo(bool yaMismo);

    std::vector<QPointer<QWidget>> mDialogos;
    // The depth of scopes each of its dialogs was shown at: deeper, a handler of it works.
    std::vector<int> mNivelDialogo;
    int mSirve = -1;
    // The depth of scopes the turn it serves now runs at: deeper, a handler of it runs.
    int mNivelSirve = 0;
    int mNivel = 0;
    bool mDetenida = false;
    // The wait pointer is up for the stretch of work now.
    bool mEspera = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> mRetenidas;
};
