// One action at a time at the door: an event's failed read is its action's alone; while an action
// serves the event loop what the storekeeper starts does not run (the door refuses it, his input
// is eaten before a control changes) but for the progress notice and the dialogs the action shows;
// a window's close waits for the action, which it stops, and is done outside every action.
#include "../common/AzarDePrueba.h"
#include "../common/PinturasDelAviso.h"
#include "../common/Puntero.h"
#include "../common/VentanaActiva.h"

#include "platform/Accion.h"
#include "platform/CajaTexto.h"
#include "platform/Despacho.h"
#include "platform/Lectura.h"
#include "platform/OperadorGuionado.h"
#include "platform/OperadorQt.h"
#include "platform/Progreso.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

namespace {

// A read of the event that fails, as the data layer raises it inside an action.
void LecturaQueFalla()
{
    LecturasDeAccion::SiActiva(ErrVB(ErrVB::ErrorInterno, QStringLiteral("No se pudo leer.")));
}

// A window with the controls whose state Qt changes before any handler runs, counting its closes.
class Ventana : public QWidget {
public:
    Ventana()
    {
        auto* columna = new QVBoxLayout(this);
        caja = new CajaTexto(this);
        otra = new CajaTexto(this);
        casilla = new QCheckBox(QStringLiteral("Filtrar"), this);
        boton = new QPushButton(QStringLiteral("Cargar"), this);
        solapas = new QTabWidget(this);
        solapas->addTab(new QWidget, QStringLiteral("Uno"));
        solapas->addTab(new QWidget, QStringLiteral("Dos"));
        for (QWidget* w : {static_cast<QWidget*>(caja), static_cast<QWidget*>(otra), static_cast<QWidget*>(casilla),
                           static_cast<QWidget*>(boton), static_cast<QWidget*>(solapas)})
            columna->addWidget(w);
        caja->setCausesValidation(true);
        otra->setCausesValidation(true);
        Despacho::conecta(caja, &CajaTexto::Validate, this, [this] { ++validaciones; });
        Despacho::conecta(casilla, &QCheckBox::toggled, this, [this] { ++tildes; });
        Despacho::conecta(boton, &QPushButton::clicked, this, [this] { ++pulsaciones; });
        Despacho::conecta(solapas, &QTabWidget::currentChanged, this, [this] { ++cambios; });
        resize(300, 300);
    }
    void closeEvent(QCloseEvent* e) override
    {
        ++cierres;
        // What the program's end releases: nothing of it may happen while an action runs.
        accionAlCerrar = Accion::EnCurso() != nullptr;
        e->accept();
    }

    CajaTexto* caja;
    CajaTexto* otra;
    QCheckBox* casilla;
    QPushButton* boton;
    QTabWidget* solapas;
    int validaciones = 0, tildes = 0, pulsaciones = 0, cambios = 0, cierres = 0;
    bool accionAlCerrar = false;
};

QPoint CentroDeSolapa(QTabWidget* t, int i)
{
    return t->tabBar()->tabRect(i).center();
}

// A click as the storekeeper's mouse gives it: to the window, which hands it to the control there.
void Pulsa(QWidget* control, QPoint donde = QPoint())
{
    if (donde.isNull())
        donde = control->rect().center();
    QWindow* ventana = control->window()->windowHandle();
    QTest::mouseClick(ventana, Qt::LeftButton, {}, ventana->mapFromGlobal(control->mapToGlobal(donde)));
}

} // namespace

// An event that comes in while another action serves the event loop does not run, and its failed
// read never becomes the running action's; one the action itself raises, outside the loop, joins
// it and shares its failure, as before.
TEST(Accion, LaFallaDeUnEventoEsDeSuAccion)
{
    OperadorGuionado::Instalado op;
    bool corrio = false;
    Despacho::Fin ajena = Despacho::Fin::Completo;
    op->alProcesarEventos([&] {
        ajena = Despacho::Evento([&] {
            corrio = true;
            LecturaQueFalla();
        });
    });
    bool sigue = false;
    const Despacho::Fin fin = Despacho::Evento([&] {
        Operador::actual().ProcesaEventos();
        // The running action's next read: it fails only by a failure of its own.
        sigue = !LecturasDeAccion::Fallo().has_value();
    });
    EXPECT_EQ(ajena, Despacho::Fin::Rechazado);
    EXPECT_FALSE(corrio);
    EXPECT_TRUE(sigue);
    EXPECT_EQ(fin, Despacho::Fin::Completo);

    // Raised by the action's own code (a handler that sets a control whose signal comes by the door).
    op->alProcesarEventos(nullptr);
    Despacho::Fin anidada = Despacho::Fin::Completo;
    const Despacho::Fin propia = Despacho::Evento([&] {
        anidada = Despacho::Evento([] { LecturaQueFalla(); });
        sigue = !LecturasDeAccion::Fallo().has_value();
    });
    EXPECT_EQ(anidada, Despacho::Fin::LecturaFallida);
    EXPECT_FALSE(sigue);
    EXPECT_EQ(propia, Despacho::Fin::LecturaFallida);
    EXPECT_EQ(Accion::EnCurso(), nullptr);
}

// A dialog the action shows is the action's: its events run and share the action's failure (the
// action ends when the dialog returns). Inside it, while one of its events serves the loop, the
// dialog's own events still run (it stops or refuses them itself); everything else does not.
TEST(Accion, LosEventosDeSuDialogoSonDeLaAccion)
{
    OperadorGuionado::Instalado op;
    QDialog dialogo;
    dialogo.setObjectName(QStringLiteral("Dialogo"));
    auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), &dialogo);
    QWidget fuera;
    QStringList corridos;
    op->registraModal(QStringLiteral("Dialogo"), [&](QDialog& d) {
        Despacho::Evento([&] {
            corridos << QStringLiteral("botón");
            Operador::actual().ProcesaEventos();
        }, aceptar);
        Despacho::Evento([&] { LecturaQueFalla(); }, &d);
        return int(QDialog::Rejected);
    });
    op->alProcesarEventos([&] {
        EXPECT_EQ(Accion::EnCurso()->Modal(), 1);
        EXPECT_EQ(Despacho::Evento([&] { corridos << QStringLiteral("del diálogo"); }, &dialogo),
                  Despacho::Fin::Completo);
        EXPECT_EQ(Despacho::Evento([&] { corridos << QStringLiteral("de afuera"); }, &fuera), Despacho::Fin::Rechazado);
        EXPECT_EQ(Despacho::Evento([&] { corridos << QStringLiteral("sin origen"); }), Despacho::Fin::Rechazado);
    });
    bool trasElDialogo = false;
    const Despacho::Fin fin = Despacho::Evento([&] {
        Operador::actual().MuestraModal(dialogo);
        trasElDialogo = true;
    });
    EXPECT_EQ(corridos, (QStringList{QStringLiteral("botón"), QStringLiteral("del diálogo")}));
    EXPECT_FALSE(trasElDialogo);
    EXPECT_EQ(fin, Despacho::Fin::LecturaFallida);
}

// The storekeeper's input while an action serves the loop is eaten before the control sees it: no
// box ticked, no tab turned, no text typed, no button pressed, no validation of the box he leaves,
// each without its handler. Once the action ended the same input does its work.
TEST(Accion, LaEntradaNoCambiaNadaMientrasLaAccionSirveElBucle)
{
    OperadorGuionado::Instalado op;
    Ventana v;
    ASSERT_NO_FATAL_FAILURE(Activa(&v));
    v.caja->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), v.caja);
    // On its box: a check box takes a click on its box and its text only.
    const QPoint enLaCasilla(4, v.casilla->height() / 2);
    const auto pulsa = [&] {
        Pulsa(v.casilla, enLaCasilla);
        Pulsa(v.boton);
        Pulsa(v.solapas->tabBar(), CentroDeSolapa(v.solapas, 1));
        QTest::keyClicks(v.caja, QStringLiteral("abc"));
        QTest::keyClick(v.caja, Qt::Key_Tab);
        Pulsa(v.otra);
    };
    op->alProcesarEventos(pulsa);
    Despacho::Evento([&] { Operador::actual().ProcesaEventos(); });
    EXPECT_FALSE(v.casilla->isChecked());
    EXPECT_EQ(v.solapas->currentIndex(), 0);
    EXPECT_EQ(v.caja->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), v.caja);
    EXPECT_EQ(v.tildes + v.pulsaciones + v.cambios + v.validaciones, 0);

    // The box he tried to leave during the load is still to be validated when it is left.
    op->alProcesarEventos(nullptr);
    v.otra->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(v.validaciones, 1);
    v.caja->setFocus(Qt::OtherFocusReason);
    pulsa();
    EXPECT_TRUE(v.casilla->isChecked());
    EXPECT_EQ(v.solapas->currentIndex(), 1);
    EXPECT_EQ(v.caja->text(), QStringLiteral("abc"));
    EXPECT_EQ(v.tildes, 1);
    EXPECT_EQ(v.pulsaciones, 1);
    EXPECT_EQ(v.cambios, 1);
    // Once for the click that left the box: an action starting inside another filter's turn does not
    // run that filter again.
    EXPECT_EQ(v.validaciones, 2);
}

// A window's close while an action runs (its close box, the input it names as its close, at the
// loop or while the action shows a box) waits for the action, which it asks to stop, and is done
// once, outside every action. A dialog's own close is not held.
TEST(Accion, ElCierreEsperaALaAccionYLaDetiene)
{
    enum class Como { CajaDeCierre, Esc, EnUnaCaja };
    for (const Como como : {Como::CajaDeCierre, Como::Esc, Como::EnUnaCaja}) {
        SCOPED_TRACE(int(como));
        OperadorGuionado::Instalado op;
        Ventana v;
        ASSERT_NO_FATAL_FAILURE(Activa(&v));
        Despacho::CierranLaVentana(&v, [](QWidget*, const QEvent& e) {
            return e.type() == QEvent::KeyPress && static_cast<const QKeyEvent&>(e).key() == Qt::Key_Escape;
        });
        QDialog propio;
        propio.setObjectName(QStringLiteral("Propio"));
        op->registraModal(QStringLiteral("Propio"), [&](QDialog& d) {
            if (como == Como::EnUnaCaja)
                CierraComoElSistema(&v);
            d.close();
            return int(QDialog::Rejected);
        });
        op->alProcesarEventos([&] {
            if (como == Como::CajaDeCierre)
                EXPECT_FALSE(CierraComoElSistema(&v));
            else if (como == Como::Esc)
                QTest::keyClick(v.caja, Qt::Key_Escape);
        });
        Progreso progreso;
        QList<bool> detener;
        bool abiertaAlTerminar = false;
        Despacho::Evento([&] {
            progreso.Muestra(QStringLiteral("Cargando Información"));
            detener << progreso.Actualiza(QStringLiteral("Cargando Información"));
            Operador::actual().MuestraModal(propio);
            Operador::actual().ProcesaEventos();
            detener << progreso.Actualiza(QStringLiteral("Cargando Información"));
            progreso.Cierra();
            abiertaAlTerminar = v.isVisible() && v.cierres == 0;
        });
        EXPECT_EQ(detener, (QList<bool>{false, true}));
        EXPECT_TRUE(abiertaAlTerminar);
        EXPECT_FALSE(propio.isVisible());
        EXPECT_EQ(v.cierres, 1);
        EXPECT_FALSE(v.accionAlCerrar);
        EXPECT_FALSE(v.isVisible());
        Despacho::CierranLaVentana(&v, nullptr);
    }
    // Outside every action it closes at once; the next action is not asked to stop.
    OperadorGuionado::Instalado op;
    Ventana v;
    ASSERT_NO_FATAL_FAILURE(Activa(&v));
    EXPECT_TRUE(v.close());
    EXPECT_EQ(v.cierres, 1);
    bool detener = true;
    Despacho::Evento([&] {
        Progreso p;
        p.Muestra(QStringLiteral("x"));
        detener = p.Actualiza(QStringLiteral("x"));
        p.Cierra();
    });
    EXPECT_FALSE(detener);
}

// With the screen's operator and a real event loop: while the notice shows, a click on the window
// changes nothing, a timer's event is not run and the window's close waits; the notice's "Detener"
// is served.
TEST(Accion, ConElBucleRealSoloSeAtiendeElAviso)
{
    auto anterior = Operador::instala(std::make_unique<OperadorQt>());
    {
        Ventana v;
        ASSERT_NO_FATAL_FAILURE(Activa(&v));
        int vueltas = 0;
        bool detenida = false;
        bool tildadaAlDetener = true;
        bool detenerAtendido = false;
        // A timer's event that comes in by the door meanwhile is not run either.
        int delReloj = 0;
        QTimer reloj;
        reloj.setSingleShot(true);
        Despacho::conecta(&reloj, &QTimer::timeout, &v, [&] { ++delReloj; });
        reloj.start(0);
        QTimer::singleShot(0, &v, [&] {
            Pulsa(v.casilla, QPoint(4, v.casilla->height() / 2));
            EXPECT_FALSE(CierraComoElSistema(&v));
            tildadaAlDetener = v.casilla->isChecked() || v.cierres > 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* aviso = qobject_cast<QProgressDialog*>(w); aviso && aviso->isVisible())
                    for (auto* b : aviso->findChildren<QPushButton*>())
                        if (b->text() == QStringLiteral("Detener")) {
                            Pulsa(b);
                            detenerAtendido = aviso->wasCanceled();
                        }
        });
        Despacho::Evento([&] {
            Progreso p;
            p.Muestra(QStringLiteral("Cargando Información"));
            while (!detenida && vueltas < 1000) {
                ++vueltas;
                detenida = p.Actualiza(QStringLiteral("Cargando Información"), QString(), QString::number(vueltas));
            }
            p.Cierra();
        });
        EXPECT_TRUE(detenida);
        EXPECT_TRUE(detenerAtendido);
        EXPECT_FALSE(tildadaAlDetener);
        EXPECT_FALSE(v.casilla->isChecked());
        EXPECT_EQ(v.tildes, 0);
        EXPECT_EQ(delReloj, 0);
        EXPECT_EQ(v.cierres, 1);
        EXPECT_FALSE(v.accionAlCerrar);
    }
    Operador::instala(std::move(anterior));
}

namespace {

QProgressDialog* AvisoEnPantalla()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* aviso = qobject_cast<QProgressDialog*>(w); aviso && aviso->isVisible())
            return aviso;
    return nullptr;
}

QPushButton* Detener(QProgressDialog* aviso)
{
    for (auto* b : aviso->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Detener"))
            return b;
    return nullptr;
}

// The pointers at one moment: over the window, over its text box (an I-beam of its own) and over
// the notice or the dialog on screen.
struct Punteros {
    Qt::CursorShape ventana = Qt::ArrowCursor;
    Qt::CursorShape caja = Qt::ArrowCursor;
    Qt::CursorShape otra = Qt::ArrowCursor;
    bool operator==(const Punteros&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Punteros& p)
{
    return os << "{ventana " << int(p.ventana) << ", caja " << int(p.caja) << ", otra " << int(p.otra) << "}";
}
Punteros PunterosDe(const Ventana& v, const QWidget* otra)
{
    return {PunteroSobre(&v), PunteroSobre(v.caja), otra ? PunteroSobre(otra) : Qt::ArrowCursor};
}

} // namespace

// With the screen's operator: while a load serves the loop its window shows the wait pointer, its
// text box too, and the notice the normal one; a box the action shows, and the window behind it,
// the normal one; at the end the window is as before, however the action ended.
TEST(Accion, ElPunteroDeEsperaMientrasLaAccionSirveElBucle)
{
    enum class Fin { Completa, LecturaFallida, Caja, Cierre, Detener, Excepcion };
    auto anterior = Operador::instala(std::make_unique<OperadorQt>());
    for (const Fin fin : {Fin::Completa, Fin::LecturaFallida, Fin::Caja, Fin::Cierre, Fin::Detener, Fin::Excepcion}) {
        SCOPED_TRACE(int(fin));
        Ventana v;
        ASSERT_NO_FATAL_FAILURE(Activa(&v));
        const Punteros antes = PunterosDe(v, nullptr);
        ASSERT_EQ(antes, (Punteros{Qt::ArrowCursor, Qt::IBeamCursor, Qt::ArrowCursor}));
        // The boxes answered with their first button, the pointers noted over each and the window behind.
        std::vector<Punteros> enCajas;
        QTimer contesta;
        QObject::connect(&contesta, &QTimer::timeout, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caja)
                return;
            enCajas.push_back(PunterosDe(v, caja));
            caja->buttons().value(0)->click();
        });
        contesta.start(5);
        std::optional<Punteros> alEmpezar;
        QTimer::singleShot(0, &v, [&] {
            QProgressDialog* aviso = AvisoEnPantalla();
            ASSERT_NE(aviso, nullptr);
            alEmpezar = PunterosDe(v, Detener(aviso));
            if (fin == Fin::Cierre)
                EXPECT_FALSE(CierraComoElSistema(&v));
            else if (fin == Fin::Detener)
                Pulsa(Detener(aviso));
        });
        int vueltas = 0;
        Despacho::Evento([&] {
            Progreso p;
            struct Cierra {
                Progreso& p;
                ~Cierra() { p.Cierra(); }
            } cierra{p};
            p.Muestra(QStringLiteral("Cargando Información"));
            for (int i = 0; i < 3; ++i) {
                if (p.Actualiza(QStringLiteral("Cargando Información"), QString(), QString::number(i)))
                    return;
                ++vueltas;
                if (fin == Fin::LecturaFallida && i == 1)
                    LecturaQueFalla();
            }
            if (fin == Fin::Caja)
                Operador::actual().MsgBox(QStringLiteral("No hay órdenes pendientes."));
            if (fin == Fin::Excepcion)
                throw std::runtime_error("falla");
        });
        contesta.stop();
        EXPECT_EQ(Accion::EnCurso(), nullptr);
        // Back once what the action left to draw was drawn.
        EXPECT_EQ(PunteroSobre(&v), Qt::WaitCursor);
        TrasLaAccion();
        ASSERT_TRUE(alEmpezar);
        EXPECT_EQ(*alEmpezar, (Punteros{Qt::WaitCursor, Qt::WaitCursor, Qt::ArrowCursor}));
        EXPECT_EQ(vueltas, fin == Fin::Cierre || fin == Fin::Detener ? 0 : fin == Fin::LecturaFallida ? 2 : 3);
        const std::size_t cajas = fin == Fin::Caja || fin == Fin::Excepcion ? 1 : 0;
        EXPECT_EQ(enCajas.size(), cajas);
        for (const Punteros& p : enCajas)
            EXPECT_EQ(p, (Punteros{Qt::ArrowCursor, Qt::IBeamCursor, Qt::ArrowCursor}));
        EXPECT_EQ(PunterosDe(v, nullptr), antes);
        EXPECT_EQ(v.cierres, fin == Fin::Cierre ? 1 : 0);
    }
    Operador::instala(std::move(anterior));
}

// A dialog of the action that serves the loop itself (a search filling its list) keeps the normal
// pointer while the window behind it waits; a turn inside another leaves the outer one's pointer;
// a dialog or box up, the end of its fill (the dialog waits for the storekeeper again) and the
// action's end put the normal one back.
TEST(Accion, ElPunteroConUnDialogoDeLaAccionYUnaVueltaDentroDeOtra)
{
    OperadorGuionado::Instalado op;
    Ventana v;
    ASSERT_NO_FATAL_FAILURE(Activa(&v));
    QDialog dialogo;
    dialogo.setObjectName(QStringLiteral("Busqueda"));
    auto* buscar = new QPushButton(QStringLiteral("Buscar"), &dialogo);
    auto* texto = new QLineEdit(&dialogo);
    auto* columna = new QVBoxLayout(&dialogo);
    columna->addWidget(texto);
    columna->addWidget(buscar);
    std::vector<Punteros> vistos;
    op->alProcesarEventos([&] {
        vistos.push_back(PunterosDe(v, dialogo.isVisible() ? static_cast<QWidget*>(texto) : nullptr));
        if (vistos.size() == 1) {
            {
                const Accion::SirveEventos dentro;
                vistos.push_back(PunterosDe(v, nullptr));
            }
            vistos.push_back(PunterosDe(v, nullptr));
        }
    });
    op->registraModal(QStringLiteral("Busqueda"), [&](QDialog& d) {
        d.show();
        vistos.push_back(PunterosDe(v, texto));
        // Its own fill, a turn of the loop at its depth.
        Despacho::Evento([&] { Operador::actual().ProcesaEventos(); }, buscar);
        TrasLaAccion();
        vistos.push_back(PunterosDe(v, texto));
        d.hide();
        return int(QDialog::Rejected);
    });
    Despacho::Evento([&] {
        Operador::actual().ProcesaEventos();
        Operador::actual().MuestraModal(dialogo);
    });
    const Punteros espera{Qt::WaitCursor, Qt::WaitCursor, Qt::ArrowCursor};
    EXPECT_EQ(vistos, (std::vector<Punteros>{espera, espera, espera,
                                             Punteros{Qt::ArrowCursor, Qt::IBeamCursor, Qt::IBeamCursor},
                                             Punteros{Qt::WaitCursor, Qt::WaitCursor, Qt::IBeamCursor},
                                             Punteros{Qt::ArrowCursor, Qt::IBeamCursor, Qt::IBeamCursor}}));
    TrasLaAccion();
    EXPECT_EQ(PunterosDe(v, texto), (Punteros{Qt::ArrowCursor, Qt::IBeamCursor, Qt::IBeamCursor}));
}

// Only the storekeeper's close stops an action: a tooltip that hides itself (its time out, or at
// once when the notice takes the focus) and a popup closed by Qt pass, and the load runs to its
// end; the window's close box is still held.
TEST(Accion, UnaVentanaQueSeCierraSolaNoDetieneLaAccion)
{
    auto anterior = Operador::instala(std::make_unique<OperadorQt>());
    for (const bool cajaDeCierre : {false, true}) {
        SCOPED_TRACE(cajaDeCierre ? "la caja de cierre" : "ventanas que se cierran solas");
        Ventana v;
        ASSERT_NO_FATAL_FAILURE(Activa(&v));
        QToolTip::showText(v.mapToGlobal(v.boton->geometry().center()), QStringLiteral("Cargar las órdenes"), &v);
        QMenu menu(&v);
        menu.addAction(QStringLiteral("Copiar"));
        bool cerradas = false;
        QTimer::singleShot(0, &v, [&] {
            // Qt's own tooltip hides itself by a close when its time runs out.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->windowType() == Qt::ToolTip && w->isVisible())
                    w->close();
            menu.popup(v.mapToGlobal(QPoint(10, 10)));
            menu.close();
            cerradas = !menu.isVisible() && !QToolTip::isVisible();
            if (cajaDeCierre)
                EXPECT_FALSE(CierraComoElSistema(&v));
        });
        int vueltas = 0;
        Despacho::Evento([&] {
            Progreso p;
            p.Muestra(QStringLiteral("Cargando Información"));
            for (int i = 0; i < 5 && !p.Actualiza(QStringLiteral("Cargando Información"), QString(), QString::number(i)); ++i)
                ++vueltas;
            p.Cierra();
        });
        EXPECT_TRUE(cerradas);
        EXPECT_EQ(vueltas, cajaDeCierre ? 0 : 5);
        EXPECT_EQ(v.cierres, cajaDeCierre ? 1 : 0);
        EXPECT_EQ(v.isVisible(), !cajaDeCierre);
    }
    Operador::instala(std::move(anterior));
}

// A control changed while an action serves the loop by a way the input filter does not see (an
// accessibility request, as a screen reader makes) keeps its value: its handler is refused and the
// box, the text and the tab are put back at the end of that turn. With no action the same requests
// change them and run their handlers.
TEST(Accion, UnCambioPorAccesibilidadDuranteLaCargaNoQueda)
{
    OperadorGuionado::Instalado op;
    Ventana v;
    ASSERT_NO_FATAL_FAILURE(Activa(&v));
    int cambiosDeTexto = 0;
    Despacho::conecta(v.otra, &QLineEdit::textChanged, &v, [&] { ++cambiosDeTexto; });
    const auto pide = [&] {
        QAccessibleInterface* casilla = QAccessible::queryAccessibleInterface(v.casilla);
        ASSERT_NE(casilla, nullptr);
        ASSERT_NE(casilla->actionInterface(), nullptr);
        casilla->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QAccessibleInterface* caja = QAccessible::queryAccessibleInterface(v.caja);
        ASSERT_NE(caja, nullptr);
        caja->setText(QAccessible::Value, QStringLiteral("PRV002"));
        QAccessibleInterface* otra = QAccessible::queryAccessibleInterface(v.otra);
        ASSERT_NE(otra, nullptr);
        ASSERT_NE(otra->editableTextInterface(), nullptr);
        otra->editableTextInterface()->insertText(0, QStringLiteral("12"));
        QAccessibleInterface* solapas = QAccessible::queryAccessibleInterface(v.solapas->tabBar());
        ASSERT_NE(solapas, nullptr);
        ASSERT_GE(solapas->childCount(), 2);
        QAccessibleInterface* dos = solapas->child(1);
        ASSERT_NE(dos, nullptr);
        ASSERT_NE(dos->actionInterface(), nullptr);
        dos->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    const auto estado = [&] {
        return QStringList{v.casilla->isChecked() ? QStringLiteral("tildada") : QStringLiteral("sin tilde"), v.caja->text(),
                           v.otra->text(), QString::number(v.solapas->currentIndex()),
                           QString::number(v.solapas->tabBar()->currentIndex())};
    };
    const QStringList inicial = estado();
    QStringList enLaVuelta;
    op->alProcesarEventos([&] {
        pide();
        // The requests are real: the controls changed, their handlers refused.
        enLaVuelta = estado();
    });
    int vueltas = 0;
    Despacho::Evento([&] {
        Operador::actual().ProcesaEventos();
        ++vueltas;
        // The action's next step finds the window as it left it.
        EXPECT_EQ(estado(), inicial);
    });
    EXPECT_EQ(vueltas, 1);
    EXPECT_EQ(enLaVuelta, (QStringList{QStringLiteral("tildada"), QStringLiteral("PRV002"), QStringLiteral("12"),
                                       QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(estado(), inicial);
    EXPECT_EQ(v.solapas->currentWidget(), v.solapas->widget(0));
    EXPECT_EQ(v.tildes + v.cambios + cambiosDeTexto, 0);

    // With no action running they do their work.
    op->alProcesarEventos(nullptr);
    pide();
    EXPECT_EQ(estado(), enLaVuelta);
    EXPECT_EQ(v.tildes, 1);
    EXPECT_EQ(v.cambios, 1);
    EXPECT_EQ(cambiosDeTexto, 1);
}


// A handler of the dialog that serves the loop (a list's choice) writes into controls of the
// window that waits: its writes stay and the handlers of those controls run, as the action's own;
// a change no handler made in that turn (an accessibility request) is put back, its handler refused.
TEST(Accion, LoQueEscribeUnManejadorDelDialogoQuedaYLoDeAccesibilidadNo)
{
    OperadorGuionado::Instalado op;
    Ventana v;
    ASSERT_NO_FATAL_FAILURE(Activa(&v));
    int cambiosDeTexto = 0;
    Despacho::conecta(v.otra, &QLineEdit::textChanged, &v, [&] { ++cambiosDeTexto; });
    QDialog dialogo;
    dialogo.setObjectName(QStringLiteral("Consulta"));
    auto* elegir = new QPushButton(QStringLiteral("Elegir"), &dialogo);
    (new QVBoxLayout(&dialogo))->addWidget(elegir);
    Despacho::conecta(elegir, &QPushButton::clicked, &dialogo, [&] {
        v.caja->setText(QStringLiteral("PRV002"));
        v.casilla->setChecked(true);
        v.solapas->setCurrentIndex(1);
    });
    op->registraModal(QStringLiteral("Consulta"), [&](QDialog& d) {
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        // In the turn of its fill: the storekeeper's click on its button, a screen reader's text
        // into the other box.
        op->alProcesarEventos([&] {
            Pulsa(elegir);
            QAccessibleInterface* otra = QAccessible::queryAccessibleInterface(v.otra);
            ASSERT_TRUE(otra && otra->editableTextInterface());
            otra->editableTextInterface()->insertText(0, QStringLiteral("12"));
        });
        Despacho::Evento([&] { Operador::actual().ProcesaEventos(); }, elegir);
        op->alProcesarEventos(nullptr);
        return int(QDialog::Accepted);
    });
    Despacho::Evento([&] { Operador::actual().MuestraModal(dialogo); });
    EXPECT_EQ(v.caja->text(), QStringLiteral("PRV002"));
    EXPECT_TRUE(v.casilla->isChecked());
    EXPECT_EQ(v.solapas->currentIndex(), 1);
    EXPECT_EQ(v.tildes, 1);
    EXPECT_EQ(v.cambios, 1);
    EXPECT_EQ(v.otra->text(), QString());
    EXPECT_EQ(cambiosDeTexto, 0);
}

// A box of the action that closed while a popup it opened was still up (a name box's completion
// list, parentless as Qt makes it; a menu of its own) takes the popup with it before the action goes
// on: nothing left on the screen holding the pointer.
TEST(Accion, UnaCajaCerradaSeLlevaSusEmergentes)
{
    auto anterior = Operador::instala(std::make_unique<OperadorQt>());
    {
        Ventana v;
        ASSERT_NO_FATAL_FAILURE(Activa(&v));
        QListView lista;
        lista.setWindowFlags(Qt::Popup);
        std::unique_ptr<QMenu> menu;
        bool abiertas = false;
        QTimer contesta;
        QObject::connect(&contesta, &QTimer::timeout, [&] {
            auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!caja || menu)
                return;
            menu = std::make_unique<QMenu>();
            menu->addAction(QStringLiteral("Copiar"));
            menu->popup(caja->mapToGlobal(QPoint(5, 5)));
            lista.move(caja->mapToGlobal(QPoint(10, 10)));
            lista.show();
            abiertas = menu->isVisible() && lista.isVisible() && QApplication::activePopupWidget();
            caja->buttons().value(0)->click();
        });
        contesta.start(5);
        std::optional<bool> alSeguir;
        Despacho::Evento([&] {
            Operador::actual().MsgBox(QStringLiteral("¿Desea realizar la importación de los datos del Colector?"),
                                      vb::vbYesNo);
            alSeguir = QApplication::activePopupWidget() == nullptr && !lista.isVisible() && !menu->isVisible();
        });
        contesta.stop();
        EXPECT_TRUE(abiertas);
        ASSERT_TRUE(alSeguir);
        EXPECT_TRUE(*alSeguir);
    }
    Operador::instala(std::move(anterior));
}

// The window the action left without a focused control (one it hid or disabled took the focus with
// it while the window was active: a box of the action had given the activation back) gets the focus
// back once the action ended, as the window's activation gives it, and the keys reach it again.
TEST(Accion, LaVentanaQueLaAccionDejoSinFocoLoRecuperaAlTerminar)
{
    OperadorGuionado::Instalado op;
    Ventana v;
    ASSERT_NO_FATAL_FAILURE(Activa(&v));
    v.otra->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), v.otra);
    QWidget* alTerminar = v.otra;
    Despacho::Evento([&] {
        Operador::actual().MsgBox(QStringLiteral("Exportación Finalizada."));
        v.otra->clearFocus();
        alTerminar = QApplication::focusWidget();
    });
    EXPECT_EQ(alTerminar, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), v.caja) << "the first control of its focus chain";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("PRV001"));
    EXPECT_EQ(v.caja->text(), QStringLiteral("PRV001"));
    // A window with a focused control is left as it is.
    v.otra->setFocus();
    Despacho::Evento([] {});
    EXPECT_EQ(QApplication::focusWidget(), v.otra);
}

// The notice is drawn with its text, its bar and "Detener" before the action goes on to its first
// read, also when the window system shows it a turn later than it was asked to.
TEST(Accion, ElAvisoSePintaConSuTextoAntesDeLaPrimeraLectura)
{
    auto anterior = Operador::instala(std::make_unique<OperadorQt>());
    {
        Ventana v;
        ASSERT_NO_FATAL_FAILURE(Activa(&v));
        PinturasDelAviso pinturas;
        QStringList alLeer;
        Despacho::Evento([&] {
            Progreso p;
            p.Muestra(QStringLiteral("Cargando Información"));
            // The first read: what the notice showed by now is what the storekeeper sees while it runs.
            alLeer = pinturas.pinturas;
            p.Actualiza(QStringLiteral("Cargando Información"), QStringLiteral("Espere Por Favor"));
            p.Cierra();
        });
        EXPECT_FALSE(pinturas.exposicionTardia);
        EXPECT_TRUE(alLeer.contains(QStringLiteral("etiqueta: Cargando Información"))) << alLeer.join(" / ").toStdString();
        EXPECT_TRUE(alLeer.contains(QStringLiteral("botón: Detener"))) << alLeer.join(" / ").toStdString();
        EXPECT_TRUE(alLeer.contains(QStringLiteral("barra"))) << alLeer.join(" / ").toStdString();
    }
    Operador::instala(std::move(anterior));
}

// What the action holds while it works (a view it changed) is let go once, when that stretch of
// its work ends: a box or dialog of it comes up, a handler of its dialog ended, the action ended;
// nothing is held with no action working (none runs, or it waits in its dialog).
TEST(Accion, LoQueRetieneMientrasTrabajaSeSueltaAlFinDelTramo)
{
    QObject vista;
    std::vector<std::string> soltadas;
    const auto retiene = [&](const char* cuando) {
        return Accion::Retiene(&vista, [&soltadas, cuando] { soltadas.push_back(cuando); });
    };
    EXPECT_FALSE(retiene("sin acción"));
    QDialog dialogo;
    Despacho::Evento([&] {
        EXPECT_TRUE(retiene("antes del diálogo"));
        EXPECT_TRUE(retiene("antes del diálogo"));
        {
            const Accion::SirveEventos vuelta;
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(soltadas.empty()) << "a turn of the loop lets nothing go";
        {
            const Accion::Dialogo deLaAccion(&dialogo);
            EXPECT_EQ(soltadas, std::vector<std::string>{"antes del diálogo"});
            EXPECT_FALSE(retiene("el diálogo espera"));
            // A handler of the dialog works, and its end lets go what it held.
            Despacho::Evento([&] { EXPECT_TRUE(retiene("en su manejador")); }, &dialogo);
            EXPECT_EQ(soltadas.back(), "en su manejador");
        }
        EXPECT_TRUE(retiene("al final"));
    });
    EXPECT_EQ(soltadas, (std::vector<std::string>{"antes del diálogo", "en su manejador", "al final"}));
}

// The law of the stretches of an action's work, against a model: whatever the action does in any
// order (reads, turns of the loop, changes it holds on screen, boxes, dialogs whose handlers do
// the same, one inside another), at every step the windows whose input waits (all but its
// innermost dialog) show the wait pointer exactly while a stretch of its work has begun and not
// ended, and the normal one once a stretch ended and the loop was served; a box up shows the
// normal pointer everywhere; what it held is let go once, when that stretch ends, and nothing is
// held while it waits for the storekeeper. VELMORA_CASOS_TRAMOS: actions.
TEST(Accion, ElPunteroYLoRetenidoSiguenLosTramosDeLaAccionContraUnModelo)
{
    AzarDePrueba azar("VELMORA_CASOS_TRAMOS", 200);
    OperadorGuionado::Instalado op;
    Ventana v;
    ASSERT_NO_FATAL_FAILURE(Activa(&v));
    // The model.
    bool arriba = false;     // the wait pointer is up
    bool pendiente = false;  // it goes back once the loop is served
    std::vector<QDialog*> dialogos;
    QObject vistas[3];
    std::map<const QObject*, int> retenidas, soltadas, esperadas;
    int paso = 0;
    const auto sueltaTodo = [&] {
        for (auto& [vista, n] : retenidas)
            if (n > 0)
                ++esperadas[vista];
        retenidas.clear();
    };
    const auto fin = [&](bool yaMismo) {
        sueltaTodo();
        if (yaMismo)
            arriba = false;
        pendiente = arriba;
    };
    const auto comprueba = [&](const char* donde, bool caja = false) {
        SCOPED_TRACE(std::string(donde) + ", step " + std::to_string(paso));
        const Qt::CursorShape espera = arriba && !caja ? Qt::WaitCursor : Qt::ArrowCursor;
        EXPECT_EQ(PunteroSobre(&v), espera);
        EXPECT_EQ(PunteroSobre(v.caja), arriba && !caja ? Qt::WaitCursor : Qt::IBeamCursor);
        for (std::size_t i = 0; i < dialogos.size(); ++i) {
            const bool elQueSirve = i + 1 == dialogos.size();
            auto* texto = dialogos[i]->findChild<QLineEdit*>();
            EXPECT_EQ(PunteroSobre(texto), !elQueSirve && arriba && !caja ? Qt::WaitCursor : Qt::IBeamCursor) << i;
        }
        EXPECT_EQ(soltadas, esperadas);
    };
    const auto sirve = [&] {
        TrasLaAccion();
        if (pendiente)
            arriba = pendiente = false;
    };
    op->alMostrarCaja([&](OperadorGuionado::Tipo) { comprueba("en una caja", true); });
    op->alProcesarEventos([&] { comprueba("en una vuelta del bucle"); });
    std::function<void(int)> programa = [&](int profundidad) {
        for (int n = azar.entre(1, 5); n > 0 && !::testing::Test::HasFailure(); --n) {
            ++paso;
            switch (azar.entre(0, profundidad < 3 ? 4 : 3)) {
            case 0:
                // A statement about to run.
                Accion::Trabaja();
                arriba = true;
                pendiente = false;
                comprueba("una sentencia");
                break;
            case 1:
                arriba = true;
                pendiente = false;
                Operador::actual().ProcesaEventos();
                comprueba("tras una vuelta");
                break;
            case 2: {
                QObject* vista = &vistas[azar.entre(0, 2)];
                EXPECT_TRUE(Accion::Retiene(vista, [&soltadas, vista] { ++soltadas[vista]; }));
                retenidas[vista] = 1;
                comprueba("algo retenido");
                break;
            }
            case 3:
                fin(true);
                Operador::actual().MsgBox(QStringLiteral("Aviso"));
                arriba = true;
                comprueba("tras una caja");
                break;
            default: {
                QDialog dialogo(&v);
                dialogo.setObjectName(QStringLiteral("Dialogo%1").arg(profundidad));
                auto* texto = new QLineEdit(&dialogo);
                (new QVBoxLayout(&dialogo))->addWidget(texto);
                op->registraModal(dialogo.objectName(), [&, profundidad, texto](QDialog& d) {
                    d.show();
                    dialogos.push_back(&d);
                    comprueba("al abrirse un diálogo");
                    for (int e = azar.entre(0, 3); e > 0 && !::testing::Test::HasFailure(); --e) {
                        Despacho::Evento([&] { programa(profundidad + 1); }, texto);
                        fin(false);
                        comprueba("al terminar su manejador");
                        if (azar.entre(0, 1)) {
                            sirve();
                            comprueba("el diálogo espera al almacenero");
                        }
                        // It waits for the storekeeper: no work, nothing held.
                        Accion::Trabaja();
                        EXPECT_FALSE(Accion::Retiene(&vistas[0], [] {}));
                        comprueba("nada trabaja mientras espera");
                    }
                    dialogos.pop_back();
                    d.hide();
                    return int(QDialog::Rejected);
                });
                fin(true);
                Operador::actual().MuestraModal(dialogo);
                arriba = true;
                pendiente = false;
                comprueba("tras un diálogo");
            }
            }
        }
    };
    for (int caso = 0; caso < azar.casos && !HasFailure(); ++caso) {
        arriba = pendiente = false;
        Despacho::Evento([&] { programa(0); });
        fin(false);
        comprueba("al terminar la acción");
        sirve();
        comprueba("con el bucle servido");
    }
    op->alMostrarCaja(nullptr);
    op->alProcesarEventos(nullptr);
}
