// One action at a time on the reception window: each action that serves the event loop, with
// what the storekeeper may start while it runs (the close box, Esc, the toolbar's Cerrar or another
// word, a key, a button, a tick, a tab, an event whose read answers and one whose read fails). The
// action ends as it ends alone: the same window, the same rows, the same boxes and no other; a close
// stops it where its notice's "Detener" would, or waits for it, and the program ends after it,
// outside every action, with nothing released under it.
#include "PruebaUnaAccion.h"

#include "../../common/PinturasDelAviso.h"
#include "../../common/NumeroDeError.h"
#include "platform/AdoConnectionInterno.h"
#include "platform/AdoInterno.h"
#include "platform/OperadorQt.h"

#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

#include <map>
#include <optional>
#include <sqlite3.h>

namespace {

bool NombraLaConexionCerrada(const QString& caja)
{
    return NombraElError(caja, 3709) || caja.contains(QStringLiteral("cerrad"), Qt::CaseInsensitive);
}

// What one run of an action left: the window control by control, the rows, the boxes.
struct Resultado {
    QStringList estado;
    QString filas;
    QStringList cajas;
    bool enDetalle = false;
};

} // namespace

class UnaAccion : public PruebaUnaAccion {
protected:
    // Runs the action from a fresh window: the entry at the action's first turn of the event loop.
    // `detenerEn`: the notice's stop pressed at that update instead.
    Resultado Corre(const AccionLarga& a, const Entrada* e, int detenerEn, std::optional<int>& actualizacionesAlEntrar,
                    bool& cerrada)
    {
        DeNuevo();
        a.prepara(*this);
        EXPECT_FALSE(HasFatalFailure());
        op->olvida();
        for (int i = op->pendientes(); i > 0; --i)
            op->MsgBox(QString());
        op->olvida();
        if (detenerEn > 0)
            op->detenProgresoEnLlamada(detenerEn);
        bool hecha = false;
        cerrada = false;
        // The pointer over the window and over the supplier's box, at the first turn and after.
        const auto punteros = [&] {
            return std::make_pair(PunteroSobre(ventana.get()), PunteroSobre(caja("Cuenta")));
        };
        std::optional<std::pair<Qt::CursorShape, Qt::CursorShape>> alEmpezar;
        op->alProcesarEventos([&] {
            if (!alEmpezar)
                alEmpezar = punteros();
            if (hecha || !e)
                return;
            hecha = true;
            actualizacionesAlEntrar = int(op->llamadasDe(OperadorGuionado::Tipo::ProgresoActualiza).size());
            if (!op->progresoAbierto())
                actualizacionesAlEntrar.reset();
            cerrada = e->cierra(*this);
            if (cerrada)
                almacenero->respuestas << OperadorPorPregunta::Respuesta{
                    QStringLiteral("¿Realmente desea abandonar la carga de datos?"), vb::vbYes};
            e->hace(*this);
            // Nothing of the program's end while the action runs.
            EXPECT_EQ(finales, 0);
            EXPECT_TRUE(ModGlobal::gDB().gOpenFlag);
            EXPECT_TRUE(ventana->isVisible());
        });
        a.corre(*this);
        op->alProcesarEventos(nullptr);
        EXPECT_TRUE(!e || hecha) << "la acción no sirvió el bucle de eventos";
        EXPECT_EQ(alEmpezar, std::make_pair(Qt::WaitCursor, Qt::WaitCursor));
        // Put back once what the action left to draw was drawn: the window's own, the box's I-beam
        // while it can be typed in.
        TrasLaAccion();
        EXPECT_EQ(punteros().first, Qt::ArrowCursor);
        if (caja("Cuenta")->isEnabled() && !caja("Cuenta")->isReadOnly())
            EXPECT_EQ(punteros().second, Qt::IBeamCursor);
        for (const QWidget* w : ventana->findChildren<QWidget*>())
            EXPECT_FALSE(w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::WaitCursor) << w->objectName().toStdString();
        // A scroll bar's room is laid out when the toolkit's posted events run: not the action's doing.
        QStringList estado = Estado(*ventana);
        estado.removeIf([](const QString& l) { return l.contains(QLatin1String("qt_scrollarea_")); });
        return {estado, foto(), op->mensajes(), ventana->EnDetalle()};
    }
};

// Every action × every entry, each against the action run alone.
TEST_F(UnaAccion, LoQueLlegaMientrasCorreNoLaCambiaYElCierreEsperaASuFin)
{
    const QString kAbandonar = QStringLiteral("¿Realmente desea abandonar la carga de datos?");
    const std::vector<Entrada>& entradas = Entradas();
    // The action alone, and stopped by its notice at a given update.
    std::map<std::pair<std::string, int>, Resultado> modelos;
    const auto modelo = [&](const AccionLarga& a, int detenerEn) -> const Resultado& {
        const auto clave = std::make_pair(std::string(a.nombre), detenerEn);
        auto it = modelos.find(clave);
        if (it == modelos.end()) {
            std::optional<int> nada;
            bool cerrada = false;
            Resultado r = Corre(a, nullptr, detenerEn, nada, cerrada);
            EXPECT_GT(op->eventosProcesados(), 0) << a.nombre;
            it = modelos.emplace(clave, std::move(r)).first;
        }
        return it->second;
    };
    for (const AccionLarga& a : AccionesLargas()) {
        for (const Entrada& e : entradas) {
            SCOPED_TRACE(std::string(a.nombre) + " + " + e.nombre);
            std::optional<int> actualizaciones;
            bool cierra = false;
            finEnAccion = false;
            const Resultado r = Corre(a, &e, 0, actualizaciones, cierra);
            if (HasFatalFailure())
                return;
            const int finalesDeLaAccion = finales;
            const QStringList cajas = r.cajas;
            for (const QString& c : cajas)
                EXPECT_FALSE(NombraLaConexionCerrada(c)) << c.toStdString();
            // A close stops an action whose notice is showing at its next update, as "Detener" does.
            const Resultado& m = modelo(a, cierra && actualizaciones ? *actualizaciones + 1 : 0);
            QStringList esperadas = m.cajas;
            if (cierra && m.enDetalle)
                esperadas << kAbandonar;
            EXPECT_EQ(cajas.join(QStringLiteral(" / ")).toStdString(), esperadas.join(QStringLiteral(" / ")).toStdString());
            EXPECT_EQ(r.estado, m.estado) << Diferencias(m.estado, r.estado);
            EXPECT_EQ(r.filas.toStdString(), m.filas.toStdString());
            EXPECT_EQ(finalesDeLaAccion, cierra ? 1 : 0);
            EXPECT_FALSE(finEnAccion);
        }
    }
}

// With the screen's operator and its event loop: the close box and keys pressed while F9 lists (its
// notice showing) and while the detail loads. The keys change nothing; the list stops as "Detener"
// leaves it and the detail loads whole; the window closes after, asking first for the detail.
TEST_F(UnaAccion, EnPantallaElCierreYLasTeclasEsperanAlFinDeLaCarga)
{
    for (const bool detalle : {false, true}) {
        SCOPED_TRACE(detalle ? "el detalle" : "F9");
        DeNuevo();
        if (detalle)
            todasTildadas();
        else
            proveedorYDeposito();
        ASSERT_FALSE(HasFatalFailure());
        const QString cuenta = caja("Cuenta")->Text();
        auto guion = Operador::instala(std::make_unique<OperadorQt>());
        // The boxes as the storekeeper reads them, answered Sí (or their one button).
        QStringList cajas;
        QTimer contesta;
        QObject::connect(&contesta, &QTimer::timeout, [&] {
            if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                cajas << ContestaSi(*caja);
        });
        contesta.start(5);
        bool durante = false;
        QTimer::singleShot(0, ventana.get(), [&] {
            durante = Accion::EnCurso() != nullptr;
            QTest::keyClick(caja("Cuenta"), Qt::Key_Z);
            QTest::keyClick(ventana.get(), Qt::Key_F3);
            EXPECT_FALSE(CierraComoElSistema(ventana.get()));
            EXPECT_EQ(finales, 0);
        });
        if (detalle)
            ventana->SSTab1->setCurrentIndex(1);
        else
            tecla(120);
        contesta.stop();
        Operador::instala(std::move(guion));
        EXPECT_TRUE(durante);
        EXPECT_EQ(caja("Cuenta")->Text(), cuenta);
        EXPECT_EQ(finales, 1);
        EXPECT_FALSE(finEnAccion);
        if (detalle) {
            EXPECT_EQ(cajas, QStringList{QStringLiteral("¿Realmente desea abandonar la carga de datos?")});
            EXPECT_GT(ventana->MSFlexGrid1->Rows(), 5);
            EXPECT_TRUE(ventana->EnDetalle());
        } else {
            EXPECT_EQ(cajas, QStringList());
            // Stopped at the notice's first update, as "Detener" there leaves it.
            EXPECT_LE(ventana->LvwOC->ListItemsCount(), 1);
        }
    }
}

namespace {
// A window whose close reaches it straight, past every filter.
class VentanaCerrable : public Frm_Velmora {
public:
    bool cierra()
    {
        QCloseEvent e;
        closeEvent(&e);
        return e.isAccepted();
    }
};
} // namespace

// A close that reaches the window's own handler while F9 lists waits for the list all the same.
TEST_F(UnaAccion, ElCierreQueLlegaALaVentanaTambienEspera)
{
    auto& v = abre<VentanaCerrable>();
    proveedor(QStringLiteral("PRV001"));
    escribe("IdDeposito", QStringLiteral("1"));
    enter("IdDeposito");
    bool aceptado = true;
    op->alProcesarEventos([&] {
        aceptado = v.cierra();
        EXPECT_EQ(finales, 0);
        EXPECT_TRUE(ModGlobal::gDB().gOpenFlag);
    });
    tecla(120);
    op->alProcesarEventos(nullptr);
    EXPECT_FALSE(aceptado);
    EXPECT_GT(v.LvwOC->ListItemsCount(), 0);
    EXPECT_EQ(finales, 1);
    EXPECT_FALSE(finEnAccion);
    for (const QString& c : op->mensajes())
        EXPECT_FALSE(NombraLaConexionCerrada(c)) << c.toStdString();
}

namespace {
// At the start of the first statement the program sends once the notice is on screen: what the
// notice had painted by then, and the pointer over the window and over the notice.
struct PrimeraLectura {
    const PinturasDelAviso* pinturas = nullptr;
    const QWidget* ventana = nullptr;
    std::optional<QStringList> pintado;
    Qt::CursorShape sobreLaVentana = Qt::ArrowCursor;
    Qt::CursorShape sobreElAviso = Qt::WaitCursor;

    static int alEmpezar(unsigned, void* yo, void*, void*)
    {
        auto* p = static_cast<PrimeraLectura*>(yo);
        if (p->pintado)
            return 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* aviso = qobject_cast<QProgressDialog*>(w); aviso && aviso->isVisible()) {
                p->pintado = p->pinturas->pinturas;
                p->sobreLaVentana = PunteroSobre(p->ventana);
                p->sobreElAviso = PunteroSobre(aviso);
            }
        return 0;
    }
};
} // namespace

// With the screen's operator, F9's notice "Cargando Información" is drawn with its text, its bar and
// "Detener" before the list's first read runs, also when the window system shows it a turn late;
// meanwhile the window shows the wait pointer and the notice the normal one.
TEST_F(UnaAccion, ElAvisoDeF9SePintaAntesDeSuPrimeraLectura)
{
    muchasOrdenes();
    proveedorYDeposito();
    ASSERT_FALSE(HasFatalFailure());
    auto guion = Operador::instala(std::make_unique<OperadorQt>());
    PinturasDelAviso pinturas;
    PrimeraLectura primera{&pinturas, ventana.get()};
    sqlite3* base = ModGlobal::gDB().gCnn.impl()->lite;
    ASSERT_NE(base, nullptr);
    sqlite3_trace_v2(base, SQLITE_TRACE_STMT, &PrimeraLectura::alEmpezar, &primera);
    tecla(120);
    sqlite3_trace_v2(base, 0, nullptr, nullptr);
    Operador::instala(std::move(guion));
    EXPECT_FALSE(pinturas.exposicionTardia);
    ASSERT_TRUE(primera.pintado);
    const std::string pintado = primera.pintado->join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(primera.pintado->contains(QStringLiteral("etiqueta: Cargando Información"))) << pintado;
    EXPECT_TRUE(primera.pintado->contains(QStringLiteral("botón: Detener"))) << pintado;
    EXPECT_TRUE(primera.pintado->contains(QStringLiteral("barra"))) << pintado;
    EXPECT_EQ(primera.sobreLaVentana, Qt::WaitCursor);
    EXPECT_EQ(primera.sobreElAviso, Qt::ArrowCursor);
    EXPECT_GT(ventana->LvwOC->ListItemsCount(), 1);
    TrasLaAccion();
    EXPECT_EQ(PunteroSobre(ventana.get()), Qt::ArrowCursor);
}
