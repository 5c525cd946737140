// The wait pointer over the reception window for the whole of each action, whether it serves the
// loop or runs its reads and writes without it: at the start of every statement the action sends,
// the window and its supplier box show it; while a box of the action is up, the normal pointer;
// once the action ended, the normal pointer again only after what it left to draw was drawn.
#include "PruebaUnaAccion.h"

#include "dialogs/FrmOcView.h"
#include "engine/ClsCmnCptes.h"
#include "engine/DialogosMotor.h"
#include "lookup/FrmConsComprobantes.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "platform/AdoInterno.h"
#include "platform/OperadorQt.h"
#include "posting/ConsultaCampo.h"
#include "collector/FormatoColector.h"
#include "reception/LayoutListaOC.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <memory>
#include <optional>
#include <sqlite3.h>

namespace {

// The pointer over the window and over its supplier box at the start of every statement SQLite
// runs on the program's connection while it lives.
class PunteroEnCadaSentencia {
public:
    PunteroEnCadaSentencia(QWidget* ventana, QWidget* caja) : mVentana(ventana), mCaja(caja)
    {
        mBase = ModGlobal::gDB().gCnn.impl() ? ModGlobal::gDB().gCnn.impl()->lite : nullptr;
        if (mBase)
            sqlite3_trace_v2(mBase, SQLITE_TRACE_STMT, &PunteroEnCadaSentencia::alEmpezar, this);
    }
    ~PunteroEnCadaSentencia()
    {
        if (mBase)
            sqlite3_trace_v2(mBase, 0, nullptr, nullptr);
    }
    PunteroEnCadaSentencia(const PunteroEnCadaSentencia&) = delete;
    PunteroEnCadaSentencia& operator=(const PunteroEnCadaSentencia&) = delete;

    bool activo() const { return mBase != nullptr; }
    int sentencias = 0;
    // The statements met without the wait pointer, with what showed instead.
    QStringList sinEspera;

private:
    static int alEmpezar(unsigned, void* yo, void* p, void*)
    {
        auto* t = static_cast<PunteroEnCadaSentencia*>(yo);
        ++t->sentencias;
        const Qt::CursorShape ventana = PunteroSobre(t->mVentana), caja = PunteroSobre(t->mCaja);
        if (ventana != Qt::WaitCursor || caja != Qt::WaitCursor)
            t->sinEspera << QStringLiteral("%1/%2: %3").arg(int(ventana)).arg(int(caja))
                                .arg(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(p))).left(120));
        return 0;
    }

    QWidget* mVentana;
    QWidget* mCaja;
    sqlite3* mBase = nullptr;
};

// A paint of a widget, in the order it came, and where.
struct Pintura {
    const QObject* que;
    QRect donde;   // global
};

} // namespace

class PunteroDeLaAccion : public PruebaUnaAccion {
protected:
    void TearDown() override
    {
        op->alMostrarCaja(nullptr);
        mVista.reset();
        ConsultaCampo::Busqueda = nullptr;
        DialogosMotor::InstalaConsComprobantes({});
        PruebaUnaAccion::TearDown();
    }

    struct Entrada {
        std::string nombre;
        std::function<void(PunteroDeLaAccion&)> prepara;
        std::function<void(PunteroDeLaAccion&)> corre;
    };
    // Every entry point of the window, each a row of data: what prepares it and what the storekeeper
    // does. The long actions that serve the loop, the releases from the collector, the voucher search
    // that fills itself and a header box's lookup with a choice.
    static std::vector<Entrada> Entradas()
    {
        std::vector<Entrada> entradas;
        for (const AccionLarga& a : AccionesLargas())
            entradas.push_back({a.nombre, [f = a.prepara](PunteroDeLaAccion& p) { f(p); },
                                [f = a.corre](PunteroDeLaAccion& p) { f(p); }});
        entradas.push_back({"la liberación desde la lista del colector",
                            [](PunteroDeLaAccion& p) {
                                p.exportadas();
                                emit p.ventana->CmdColector->clicked();
                            },
                            [](PunteroDeLaAccion& p) {
                                ListItem* en = nullptr;
                                for (int i = 1; i <= p.ventana->LvwOC2->ListItemsCount(); ++i)
                                    if (p.ventana->LvwOC2->ListItems(i)->SubItems(LayoutListaOC::colNumero)
                                        == QLatin1String("000100000101X"))
                                        en = p.ventana->LvwOC2->ListItems(i);
                                ASSERT_NE(en, nullptr);
                                p.op->respondeMsgBox(vb::vbYes);
                                en->setChecked(false);
                                emit p.ventana->LvwOC2->ItemCheck(en);
                            }});
        entradas.push_back({"Quitar OC del Colector en la vista de la orden",
                            [](PunteroDeLaAccion& p) {
                                p.exportadas();
                                p.mVista = std::make_unique<FrmOcView>();
                                p.mVista->suc = QStringLiteral("0001");
                                p.mVista->Nro = QStringLiteral("00000101");
                                p.mVista->Ltr = QStringLiteral("X");
                                Despacho::Evento([&] { p.mVista->Form_Load(); });
                            },
                            [](PunteroDeLaAccion& p) {
                                p.op->respondeMsgBox(vb::vbYes);
                                emit p.mVista->cmdColector->clicked();
                            }});
        entradas.push_back({"la consulta de comprobantes, que se llena sirviendo el bucle",
                            [](PunteroDeLaAccion& p) {
                                p.abreEnPantalla();
                                FrmConsComprobantes::Instala();
                                p.op->registraModal(QStringLiteral("FrmConsComprobantes"), [](QDialog& d) {
                                    auto& frm = static_cast<FrmConsComprobantes&>(d);
                                    frm.FilasPorTanda = 1;
                                    emit frm.CmdBuscar->clicked();
                                    frm.SeleccionaFila(0);
                                    frm.CmdAceptar->click();
                                    return d.result();
                                });
                            },
                            [](PunteroDeLaAccion&) {
                                QString elegida;
                                Despacho::Evento([&] {
                                    ClsCmnCptes motor;
                                    motor.ConsultaComprobante(QStringLiteral("OC"), elegida, QVariant(), nullptr,
                                                              nullptr);
                                });
                            }});
        entradas.push_back({"F5 en Cuenta, una fila elegida y Aceptar",
                            [](PunteroDeLaAccion& p) {
                                p.abreEnPantalla();
                                Lib_ClsCons3::Instala();
                                p.op->registraModal(QStringLiteral("Lib_FrmCons3"), [](QDialog& d) {
                                    auto& l = static_cast<Lib_FrmCons3&>(d);
                                    l.SeleccionaFila(l.Busqueda(1, QStringLiteral("PRV002")) - 1);
                                    l.findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
                                    return d.result();
                                });
                            },
                            [](PunteroDeLaAccion& p) {
                                emit p.caja("Cuenta")->MouseDown(1, 0, 0, 0);
                                p.tecla(116);
                            }});
        return entradas;
    }

    // 101X's view open (its load done), for its "Quitar OC del Colector".
    std::unique_ptr<FrmOcView> mVista;
};

TEST_F(PunteroDeLaAccion, ElPunteroDeEsperaEnCadaSentenciaDeCadaEntrada)
{
    for (const Entrada& a : Entradas()) {
        SCOPED_TRACE(a.nombre);
        DeNuevo();
        a.prepara(*this);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(ventana->isVisible());
        TrasLaAccion();
        ASSERT_EQ(PunteroSobre(ventana.get()), Qt::ArrowCursor);
        op->olvida();
        QStringList enCajas;
        op->alMostrarCaja([&](OperadorGuionado::Tipo) {
            if (PunteroSobre(ventana.get()) != Qt::ArrowCursor)
                enCajas << QString::number(int(PunteroSobre(ventana.get())));
        });
        {
            PunteroEnCadaSentencia traza(ventana.get(), caja("Cuenta"));
            ASSERT_TRUE(traza.activo());
            a.corre(*this);
            EXPECT_GT(traza.sentencias, 0);
            EXPECT_EQ(traza.sinEspera.join(QStringLiteral("\n")).toStdString(), "");
        }
        op->alMostrarCaja(nullptr);
        EXPECT_EQ(enCajas, QStringList()) << "the normal pointer while a box is up";
        EXPECT_EQ(Accion::EnCurso(), nullptr);
        // Still up until what the action left to draw was drawn.
        EXPECT_EQ(PunteroSobre(ventana.get()), Qt::WaitCursor);
        TrasLaAccion();
        EXPECT_EQ(PunteroSobre(ventana.get()), Qt::ArrowCursor);
        if (caja("Cuenta")->isEnabled() && !caja("Cuenta")->isReadOnly())
            EXPECT_EQ(PunteroSobre(caja("Cuenta")), Qt::IBeamCursor);
    }
}

// The detail's load serves the loop once per order, its grid held meanwhile: the pointer goes back
// only once the grid was laid out, moved to its current cell and painted (the load's last picture).
TEST_F(PunteroDeLaAccion, TrasLaCargaDelDetalleElPunteroVuelveTrasSuUltimaPintura)
{
    todasTildadas();
    ASSERT_FALSE(HasFatalFailure());
    TrasLaAccion();
    struct Vigia : QObject {
        MSFlexGridVista* vista = nullptr;
        QWidget* ventana = nullptr;
        // The view's layouts and follows when it was last painted, and when the pointer went back.
        std::optional<std::pair<int, int>> pintada, alVolver, pintadaAlVolver;
        std::pair<int, int> cuentas() const { return {vista->Disposiciones(), vista->Seguimientos()}; }
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (o == vista->viewport() && e->type() == QEvent::Paint)
                pintada = cuentas();
            if (o == ventana && e->type() == QEvent::CursorChange && !alVolver
                && PunteroSobre(ventana) != Qt::WaitCursor) {
                alVolver = cuentas();
                pintadaAlVolver = pintada;
            }
            return false;
        }
    } vigia;
    vigia.vista = ventana->VistaGrilla1;
    vigia.ventana = ventana.get();
    vigia.vista->viewport()->installEventFilter(&vigia);
    ventana->installEventFilter(&vigia);
    ventana->SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(ventana->EnDetalle());
    EXPECT_FALSE(vigia.alVolver) << "back before the loop drew the load";
    TrasLaAccion();
    ASSERT_TRUE(vigia.alVolver);
    ASSERT_TRUE(vigia.pintadaAlVolver) << "the grid was not painted before the pointer went back";
    EXPECT_EQ(*vigia.pintadaAlVolver, *vigia.alVolver) << "laid out or moved after its last paint";
    EXPECT_EQ(*vigia.alVolver, vigia.cuentas());
    EXPECT_EQ(vigia.vista->currentIndex().row() + 1, ventana->MSFlexGrid1->Row());
    EXPECT_TRUE(vigia.vista->updatesEnabled());
}

// With the screen's operator: once the storekeeper took the file in the import's dialog, the dialog
// is off the screen and what it covered of the window drawn again before the import's first
// statement, which runs under the wait pointer.
TEST_F(PunteroDeLaAccion, ElDialogoDeArchivoSeVaAntesDeLaPrimeraSentenciaDeLaImportacion)
{
    exportadas();
    ASSERT_FALSE(HasFatalFailure());
    TrasLaAccion();
    auto guion = Operador::instala(std::make_unique<OperadorQt>());
    // The paints of the window and its controls after the dialog hid, where they fell.
    struct Vigia : QObject {
        QWidget* ventana = nullptr;
        // A widget pointer: the filter still sees it while the dialog is destroyed.
        QPointer<QWidget> dialogo;
        QRect cubierto;
        bool oculto = false;
        QRegion pintado;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (o == dialogo && e->type() == QEvent::Hide) {
                oculto = true;
                cubierto = dialogo->frameGeometry();
            }
            if (e->type() == QEvent::Paint && oculto && o->isWidgetType()) {
                auto* w = static_cast<QWidget*>(o);
                if (w->window() == ventana)
                    pintado += static_cast<QPaintEvent*>(e)->region().translated(w->mapToGlobal(QPoint(0, 0)));
            }
            return false;
        }
    } vigia;
    vigia.ventana = ventana.get();
    ventana->installEventFilter(&vigia);
    for (QWidget* w : ventana->findChildren<QWidget*>())
        w->installEventFilter(&vigia);
    const QString cabecera = ruta(FormatoColector::NombreCabecera());
    // The storekeeper: Sí at its questions and the one button of its other boxes; the header file
    // chosen in the dialog.
    QStringList cajas;
    QTimer contesta;
    QObject::connect(&contesta, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* caja = qobject_cast<QMessageBox*>(modal)) {
            cajas << ContestaSi(*caja);
        } else if (auto* archivos = qobject_cast<QFileDialog*>(modal); archivos && !vigia.dialogo) {
            vigia.dialogo = archivos;
            archivos->installEventFilter(&vigia);
            // Return in its name box.
            archivos->selectFile(cabecera);
            QTest::keyClick(archivos->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
        }
    });
    contesta.start(5);
    // At the first statement after the dialog hid.
    struct Primera {
        Vigia* vigia;
        QWidget* ventana;
        bool vista = false;
        bool dialogoEnPantalla = true;
        QRegion sinPintar;
        Qt::CursorShape puntero = Qt::ArrowCursor;
        static int alEmpezar(unsigned, void* yo, void*, void*)
        {
            auto* p = static_cast<Primera*>(yo);
            if (p->vista || !p->vigia->oculto)
                return 0;
            p->vista = true;
            p->dialogoEnPantalla = p->vigia->dialogo && p->vigia->dialogo->isVisible();
            const QRect ventana(p->ventana->mapToGlobal(QPoint(0, 0)), p->ventana->size());
            p->sinPintar = QRegion(p->vigia->cubierto & ventana) - p->vigia->pintado;
            p->puntero = PunteroSobre(p->ventana);
            return 0;
        }
    } primera{&vigia, ventana.get()};
    sqlite3* base = ModGlobal::gDB().gCnn.impl()->lite;
    ASSERT_NE(base, nullptr);
    sqlite3_trace_v2(base, SQLITE_TRACE_STMT, &Primera::alEmpezar, &primera);
    emit ventana->cmdImportar->clicked();
    sqlite3_trace_v2(base, 0, nullptr, nullptr);
    contesta.stop();
    Operador::instala(std::move(guion));
    ASSERT_TRUE(vigia.oculto) << cajas.join(QStringLiteral(" / ")).toStdString();
    ASSERT_TRUE(primera.vista);
    EXPECT_FALSE(primera.dialogoEnPantalla);
    EXPECT_FALSE(vigia.cubierto.isEmpty());
    EXPECT_TRUE(primera.sinPintar.isEmpty()) << "not drawn again: " << primera.sinPintar.boundingRect().width() << "x"
                                             << primera.sinPintar.boundingRect().height();
    EXPECT_EQ(primera.puntero, Qt::WaitCursor);
    EXPECT_FALSE(cajas.filter(QStringLiteral("Se ha importado")).isEmpty()) << cajas.join(QStringLiteral(" / ")).toStdString();
    TrasLaAccion();
    EXPECT_EQ(PunteroSobre(ventana.get()), Qt::ArrowCursor);
}
