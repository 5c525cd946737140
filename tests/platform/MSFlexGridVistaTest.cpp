#include "platform/MSFlexGridVista.h"

#include "../common/AzarDePrueba.h"

#include "platform/Accion.h"
#include "platform/Despacho.h"
#include "platform/Operador.h"
#include "platform/OperadorGuionado.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {
constexpr int ColorEditables = 14737632;

// A per-order grid shape: one fixed row of titles, no fixed column.
struct Grilla {
    QWidget ventana;
    MSFlexGridVista* vista;
    MSFlexGrid* g;

    Grilla()
    {
        vista = new MSFlexGridVista(&ventana);
        g = &vista->grilla();
        g->setFixedCols(0);
        g->setCols(8);
        g->setRows(4);
        for (int c = 0; c < 8; ++c)
            g->setTextMatrix(0, c, QStringLiteral("T%1").arg(c));
        g->setColWidth(7, 0);
        vista->setGeometry(10, 20, 600, 300);
        ventana.resize(700, 400);
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&ventana));
        vista->setFocus();
    }
};

// The loop served until nothing waits in it.
void Sirve()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// A grid far taller than its view, shown and at rest.
struct GrillaLarga : Grilla {
    explicit GrillaLarga(int filas = 300)
    {
        g->setRows(filas);
        for (int f = 1; f < filas; ++f)
            g->setTextMatrix(f, 1, QStringLiteral("Artículo %1").arg(f));
        Sirve();
    }
    // The view's current cell, as a grid cell.
    QPair<int, int> actualDeLaVista() const
    {
        const QModelIndex i = vista->currentIndex();
        return {i.row() + g->FixedRows(), i.column()};
    }
    bool seVe(int fila, int columna) const
    {
        const QRect r = vista->visualRect(vista->model()->index(fila - g->FixedRows(), columna));
        return r.isValid() && vista->viewport()->rect().contains(r);
    }
};

// Paints of a widget, counted.
struct Pinturas : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++n;
        return false;
    }
};

void Envia(QWidget* w, QEvent&& e)
{
    QApplication::sendEvent(w, &e);
}

void Clic(QWidget* w, QPoint donde)
{
    const QPointF p(donde), global(w->mapToGlobal(donde));
    Envia(w, QMouseEvent(QEvent::MouseButtonPress, p, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    Envia(w, QMouseEvent(QEvent::MouseButtonRelease, p, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}
} // namespace

TEST(MSFlexGridVista, MuestraTextosColoresYColumnasOcultas)
{
    Grilla t;
    t.g->setTextMatrix(2, 6, QStringLiteral("12"));
    t.g->setRow(2);
    t.g->setCol(6);
    t.g->setCellBackColor(ColorEditables);
    t.g->setCellFontBold(true);
    QAbstractItemModel* m = t.vista->model();
    EXPECT_EQ(m->rowCount(), 3) << "the fixed row is the header";
    EXPECT_EQ(m->data(m->index(1, 6)).toString(), QStringLiteral("12"));
    EXPECT_EQ(m->data(m->index(1, 6), Qt::BackgroundRole).value<QColor>(), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_TRUE(m->data(m->index(1, 6), Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("T3"));
    EXPECT_TRUE(t.vista->isColumnHidden(7));
    EXPECT_EQ(t.vista->columnWidth(0), flex::kAnchoColumna / 15);
    t.g->setColWidth(7, 900);
    EXPECT_FALSE(t.vista->isColumnHidden(7));
    EXPECT_EQ(t.vista->columnWidth(7), 60);
}

TEST(MSFlexGridVista, FilasAgregadasAparecen)
{
    Grilla t;
    t.g->setRows(t.g->Rows() + 1);
    t.g->setTextMatrix(t.g->Rows() - 1, 2, QStringLiteral("ART1"));
    QAbstractItemModel* m = t.vista->model();
    EXPECT_EQ(m->rowCount(), 4);
    EXPECT_EQ(m->data(m->index(3, 2)).toString(), QStringLiteral("ART1"));
    t.g->setRows(2);
    EXPECT_EQ(m->rowCount(), 1);
}

TEST(MSFlexGridVista, LaCeldaActualSigueALaGrillaYAlOperador)
{
    Grilla t;
    t.g->setRow(3);
    t.g->setCol(5);
    Sirve();
    EXPECT_EQ(t.vista->currentIndex().row(), 2);
    EXPECT_EQ(t.vista->currentIndex().column(), 5);

    QList<QPair<int, int>> dejadas;
    QObject::connect(t.g, &MSFlexGrid::LeaveCell, [&] { dejadas << qMakePair(t.g->Row(), t.g->Col()); });
    const QRect celda = t.vista->visualRect(t.vista->model()->index(0, 2));
    QTest::mouseClick(t.vista->viewport(), Qt::LeftButton, Qt::NoModifier, celda.center());
    EXPECT_EQ(t.g->Row(), 1);
    EXPECT_EQ(t.g->Col(), 2);
    ASSERT_EQ(dejadas.size(), 1);
    EXPECT_EQ(dejadas[0], qMakePair(3, 5)) << "LeaveCell sees the cell being left";

    QTest::keyClick(t.vista, Qt::Key_Down);
    EXPECT_EQ(t.g->Row(), 2);
}

TEST(MSFlexGridVista, TeclasLleganConArgumentosVB)
{
    Grilla t;
    QList<int> codigos, caracteres;
    QObject::connect(t.vista, &MSFlexGridVista::KeyDown, [&](int& KeyCode, int&) { codigos << KeyCode; });
    QObject::connect(t.vista, &MSFlexGridVista::KeyPress, [&](int& KeyAscii) { caracteres << KeyAscii; });
    QTest::keyClick(t.vista, Qt::Key_5);
    QTest::keyClick(t.vista, Qt::Key_Return);
    QTest::keyClick(t.vista, Qt::Key_Escape);
    EXPECT_EQ(codigos, (QList<int>{53, 13, 27}));
    EXPECT_EQ(caracteres, (QList<int>{'5', 13, 27}));
    EXPECT_EQ(t.g->TextMatrix(1, 0), QString()) << "the grid itself takes no typing";
}

TEST(MSFlexGridVista, DobleClickYClick)
{
    Grilla t;
    QSignalSpy click(t.vista, &MSFlexGridVista::Click);
    QSignalSpy doble(t.vista, &MSFlexGridVista::DblClick);
    const QRect celda = t.vista->visualRect(t.vista->model()->index(1, 1));
    QTest::mouseClick(t.vista->viewport(), Qt::LeftButton, Qt::NoModifier, celda.center());
    QTest::mouseDClick(t.vista->viewport(), Qt::LeftButton, Qt::NoModifier, celda.center());
    EXPECT_GE(click.count(), 1);
    EXPECT_EQ(doble.count(), 1);
}

TEST(MSFlexGridVista, GeometriaEnTwipsParaElEditorFlotante)
{
    Grilla t;
    EXPECT_EQ(t.g->Left(), 150);
    EXPECT_EQ(t.g->Top(), 300);
    EXPECT_EQ(t.g->Width(), 9000);
    EXPECT_EQ(t.g->Height(), 4500);
}

TEST(MSFlexGridVista, GrillaExternaSinDuenio)
{
    MSFlexGrid g;
    {
        MSFlexGridVista vista(nullptr, &g);
        EXPECT_EQ(&vista.grilla(), &g);
    }
    g.setRows(3);   // the grid outlives its view
    EXPECT_EQ(g.Rows(), 3);
}

TEST(MSFlexGridVista, LaCeldaSeMideComoSeDibuja)
{
    Grilla t;
    t.g->setRow(2);
    t.g->setCol(3);
    const QRect dibujada = t.vista->visualRect(t.vista->model()->index(1, 3))
                               .translated(t.vista->viewport()->geometry().topLeft());
    EXPECT_EQ(t.g->CellLeft(), dibujada.x() * 15);
    EXPECT_EQ(t.g->CellTop(), dibujada.y() * 15);
    EXPECT_EQ(t.g->CellWidth(), dibujada.width() * 15);
    EXPECT_EQ(t.g->CellHeight(), dibujada.height() * 15);
    // An editor placed at grid left + cell left lands on the cell.
    const QPoint enVentana = t.vista->mapTo(&t.ventana, dibujada.topLeft());
    EXPECT_EQ((t.g->Left() + t.g->CellLeft()) / 15, enVentana.x());
    EXPECT_EQ((t.g->Top() + t.g->CellTop()) / 15, enVentana.y());
}

// Every cell a load colours moves the current cell: the view follows once, when the loop is
// served, and lays itself out as often for two thousand moves as for ten.
TEST(MSFlexGridVista, LosMovimientosPorCodigoNoDisponenLaVista)
{
    int disposiciones[2] = {};
    const int movimientos[2] = {10, 2000};
    for (int caso = 0; caso < 2; ++caso) {
        GrillaLarga t;
        const int antes = t.vista->Disposiciones();
        const int seguidas = t.vista->Seguimientos();
        for (int i = 0; i < movimientos[caso]; ++i) {
            t.g->MueveA(1 + i % 290, i % 7);
            t.g->setCellBackColor(ColorEditables);
        }
        t.g->setRow(250);
        t.g->setCol(3);
        EXPECT_EQ(t.vista->Disposiciones(), antes) << movimientos[caso];
        EXPECT_EQ(t.vista->Seguimientos(), seguidas) << movimientos[caso];
        Sirve();
        EXPECT_EQ(t.vista->Seguimientos(), seguidas + 1) << movimientos[caso];
        EXPECT_EQ(t.actualDeLaVista(), qMakePair(250, 3)) << movimientos[caso];
        EXPECT_TRUE(t.seVe(250, 3)) << movimientos[caso];
        disposiciones[caso] = t.vista->Disposiciones() - antes;
    }
    EXPECT_EQ(disposiciones[0], disposiciones[1]);
}

// What reads or moves the view finds it on the grid's current cell, though the loop was not
// served since the code moved it.
TEST(MSFlexGridVista, LoQueLeeOMueveLaVistaLaEncuentraEnLaCeldaActual)
{
    struct Caso {
        const char* que;
        QPair<int, int> movida;                       // where the code moves the grid
        std::function<void(GrillaLarga&)> hace;       // right after the move
        std::function<void(GrillaLarga&)> luego;      // once the loop was served
    };
    const QPair<int, int> lejos(200, 4);
    const auto nada = [](GrillaLarga&) {};
    const std::vector<Caso> casos = {
        {"el rectángulo de la celda, para un editor sobre ella", lejos,
         [](GrillaLarga& t) {
             const int l = t.g->CellLeft(), a = t.g->CellTop(), w = t.g->CellWidth(), h = t.g->CellHeight();
             const QRect celda = t.vista->visualRect(t.vista->model()->index(199, 4))
                                     .translated(t.vista->viewport()->geometry().topLeft());
             EXPECT_TRUE(t.seVe(200, 4));
             EXPECT_EQ(QRect(l, a, w, h), QRect(celda.x() * 15, celda.y() * 15, celda.width() * 15, celda.height() * 15));
         },
         nada},
        {"la fila de arriba pedida después", lejos, [](GrillaLarga& t) { t.g->setTopRow(10); },
         [](GrillaLarga& t) {
             EXPECT_EQ(t.vista->verticalScrollBar()->value(), 9) << "the row asked on top stays on top";
         }},
        {"la flecha abajo", lejos,
         [](GrillaLarga& t) { Envia(t.vista, QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier)); },
         [](GrillaLarga& t) { EXPECT_EQ(qMakePair(t.g->Row(), t.g->Col()), qMakePair(201, 4)); }},
        {"un clic en la celda que la vista tenía por actual", qMakePair(3, 5),
         [](GrillaLarga& t) {
             Clic(t.vista->viewport(), t.vista->visualRect(t.vista->model()->index(0, 1)).center());
         },
         [](GrillaLarga& t) { EXPECT_EQ(qMakePair(t.g->Row(), t.g->Col()), qMakePair(1, 1)); }},
        {"la rueda", lejos,
         [](GrillaLarga& t) {
             const QPointF p = t.vista->viewport()->rect().center();
             Envia(t.vista->viewport(), QWheelEvent(p, t.vista->viewport()->mapToGlobal(p), QPoint(), QPoint(0, -120),
                                                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
             EXPECT_EQ(t.actualDeLaVista(), qMakePair(200, 4));
         },
         nada},
        {"el foco por teclado", lejos,
         [](GrillaLarga& t) {
             Envia(t.vista, QFocusEvent(QEvent::FocusIn, Qt::TabFocusReason));
             EXPECT_EQ(t.actualDeLaVista(), qMakePair(200, 4));
             EXPECT_TRUE(t.seVe(200, 4));
         },
         nada},
        {"el foco de un clic, que la deja donde se ve", lejos,
         [](GrillaLarga& t) {
             const int arriba = t.vista->verticalScrollBar()->value();
             Envia(t.vista, QFocusEvent(QEvent::FocusIn, Qt::MouseFocusReason));
             EXPECT_EQ(t.actualDeLaVista(), qMakePair(200, 4));
             EXPECT_EQ(t.vista->verticalScrollBar()->value(), arriba);
         },
         nada},
        {"la barra de desplazamiento", lejos,
         [](GrillaLarga& t) {
             QScrollBar* barra = t.vista->verticalScrollBar();
             const QPoint p(barra->width() / 2, barra->height() - 2);
             Envia(barra, QMouseEvent(QEvent::MouseButtonPress, QPointF(p), QPointF(barra->mapToGlobal(p)),
                                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
             EXPECT_EQ(t.actualDeLaVista(), qMakePair(200, 4));
         },
         nada},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        GrillaLarga t;
        const int seguidas = t.vista->Seguimientos();
        t.g->MueveA(c.movida.first, c.movida.second);
        c.hace(t);
        EXPECT_EQ(t.vista->Seguimientos(), seguidas + 1);
        Sirve();
        EXPECT_EQ(t.vista->Seguimientos(), seguidas + 1);
        c.luego(t);
    }
}

// A view hidden while the code moved the grid is shown on the current cell, its columns measured.
TEST(MSFlexGridVista, SeMuestraEnLaCeldaActual)
{
    GrillaLarga t;
    t.vista->hide();
    Sirve();
    t.g->MueveA(200, 4);
    t.g->setTextMatrix(200, 4, QStringLiteral("Un texto más ancho que la columna"));
    t.vista->show();
    EXPECT_EQ(t.actualDeLaVista(), qMakePair(200, 4));
    EXPECT_TRUE(t.seVe(200, 4));
}

// While an action serves the loop for itself (a load's turns) the grid it fills is neither laid
// out nor painted; once it ended the view shows it, on its current cell, with as many layouts
// after two turns as after twenty.
TEST(MSFlexGridVista, MientrasUnaAccionSirveElBucleLaVistaEspera)
{
    const int tandas[2] = {2, 20};
    int disposiciones[2] = {};
    for (int caso = 0; caso < 2; ++caso) {
        SCOPED_TRACE(tandas[caso]);
        GrillaLarga t(2);
        OperadorGuionado::Instalado op;
        Pinturas pinturas;
        t.vista->viewport()->installEventFilter(&pinturas);
        const int antes = t.vista->Disposiciones();
        const int seguidas = t.vista->Seguimientos();
        int vueltas = 0;
        Despacho::Evento([&] {
            for (int tanda = 0; tanda < tandas[caso]; ++tanda) {
                for (int i = 0; i < 50; ++i) {
                    const int f = t.g->Rows();
                    t.g->setRows(f + 1);
                    t.g->setTextMatrix(f, 1, QStringLiteral("Línea %1 de la tanda %2").arg(i).arg(tanda));
                    t.g->MueveA(f, 6);
                    t.g->setCellBackColor(ColorEditables);
                }
                Operador::actual().ProcesaEventos();
                ++vueltas;
                EXPECT_EQ(t.vista->Disposiciones(), antes) << "turn " << tanda;
                EXPECT_EQ(t.vista->Seguimientos(), seguidas) << "turn " << tanda;
                EXPECT_EQ(pinturas.n, 0) << "turn " << tanda;
            }
            t.g->MueveA(2, 6);
        });
        ASSERT_EQ(vueltas, tandas[caso]);
        Sirve();
        EXPECT_EQ(t.vista->Seguimientos(), seguidas + 1);
        EXPECT_GE(pinturas.n, 1);
        EXPECT_EQ(t.actualDeLaVista(), qMakePair(2, 6));
        EXPECT_TRUE(t.seVe(2, 6));
        EXPECT_EQ(t.vista->model()->rowCount(), 1 + 50 * tandas[caso]);
        disposiciones[caso] = t.vista->Disposiciones() - antes;
    }
    EXPECT_EQ(disposiciones[0], disposiciones[1]);
}

// A box or dialog the action shows serves the loop for the storekeeper: the grids behind it and
// in it are brought up to date then, the action still running.
TEST(MSFlexGridVista, UnDialogoDeLaAccionMuestraLaGrillaAlDia)
{
    GrillaLarga t;
    OperadorGuionado::Instalado op;
    QDialog dialogo;
    const int seguidas = t.vista->Seguimientos();
    Despacho::Evento([&] {
        t.g->MueveA(200, 4);
        t.g->setCellBackColor(ColorEditables);
        Operador::actual().ProcesaEventos();
        EXPECT_EQ(t.vista->Seguimientos(), seguidas);
        const Accion::Dialogo deLaAccion(&dialogo);
        Sirve();
        EXPECT_EQ(t.vista->Seguimientos(), seguidas + 1);
        EXPECT_EQ(t.actualDeLaVista(), qMakePair(200, 4));
        EXPECT_TRUE(t.seVe(200, 4));
        EXPECT_TRUE(t.vista->updatesEnabled());
    });
}

// A click finds the row drawn under it, though the code moved the grid's current cell far below
// since the view was drawn: in a dialog of an action that fills itself (the view held, the click
// served by the fill's turn) and outside every action (the loop not served yet since the move).
// The view follows the current cell where it stands; the click then moves it.
TEST(MSFlexGridVista, UnClicCaeEnLaFilaDibujadaBajoElRaton)
{
    for (const bool enAccion : {true, false}) {
        SCOPED_TRACE(enAccion ? "en el diálogo de una acción que se llena" : "sin acción");
        OperadorGuionado::Instalado op;
        QDialog dialogo;
        dialogo.setObjectName(QStringLiteral("Busqueda"));
        auto* vista = new MSFlexGridVista(&dialogo);
        MSFlexGrid& g = vista->grilla();
        g.setFixedCols(0);
        g.setCols(3);
        g.setRows(300);
        for (int f = 1; f < 300; ++f)
            g.setTextMatrix(f, 1, QStringLiteral("Artículo %1").arg(f));
        vista->setGeometry(10, 10, 400, 250);
        dialogo.resize(420, 280);
        std::optional<int> filaDelClic;
        int alClic = -1;
        // Drawn at rest; the code moves the grid to row 236 and the storekeeper clicks row 3 as drawn.
        const auto llenaYClica = [&](const std::function<void(const std::function<void()>&)>& sirve) {
            dialogo.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogo));
            Sirve();
            const int arriba = vista->verticalScrollBar()->value();
            const QPoint fila3 = vista->viewport()->mapTo(&dialogo, vista->visualRect(vista->model()->index(2, 1)).center());
            g.MueveA(236, 1);
            g.setCellBackColor(ColorEditables);
            sirve([&] {
                QTest::mouseClick(dialogo.windowHandle(), Qt::LeftButton, {}, fila3);
                filaDelClic = g.Row();
                alClic = vista->verticalScrollBar()->value() - arriba;
            });
        };
        if (enAccion) {
            op->registraModal(QStringLiteral("Busqueda"), [&](QDialog&) {
                Despacho::Evento(
                    [&] {
                        llenaYClica([&](const std::function<void()>& clic) {
                            op->alProcesarEventos(clic);
                            Operador::actual().ProcesaEventos();
                            op->alProcesarEventos(nullptr);
                        });
                    },
                    vista);
                return int(QDialog::Rejected);
            });
            Despacho::Evento([&] { Operador::actual().MuestraModal(dialogo); });
        } else {
            llenaYClica([](const std::function<void()>& clic) { clic(); });
        }
        ASSERT_TRUE(filaDelClic);
        EXPECT_EQ(*filaDelClic, 3);
        EXPECT_EQ(alClic, 0) << "the view did not move under the mouse";
        Sirve();
        EXPECT_EQ(qMakePair(g.Row(), g.Col()), qMakePair(3, 1));
        EXPECT_EQ(vista->currentIndex(), vista->model()->index(2, 1));
    }
}

// The law of the view: whatever the code, the storekeeper's arrows and clicks and the actions
// that serve the loop do, in any order, the grid's current cell is where a model of it says (a
// click, the cell drawn under it wherever the code moved the grid since), and once the loop is
// served the view shows that cell as its current one; while an action serves the
// loop for itself the view neither follows nor lays itself out. VELMORA_CASOS_VISTA: steps.
TEST(MSFlexGridVista, LaVistaSigueALaGrillaContraUnModelo)
{
    AzarDePrueba azar("VELMORA_CASOS_VISTA", 400);
    GrillaLarga t(40);
    OperadorGuionado::Instalado op;
    int fila = t.g->Row(), col = t.g->Col();
    const auto ultima = [&] { return t.g->Rows() - 1; };
    // What the code does to the grid: moves, rows added, cells coloured as a load colours them.
    const auto porCodigo = [&] {
        switch (azar.entre(0, 3)) {
        case 0:
            fila = azar.entre(1, ultima());
            col = azar.entre(0, 6);
            t.g->MueveA(fila, col);
            break;
        case 1:
            if (azar.entre(0, 1)) {
                fila = azar.entre(1, ultima());
                t.g->setRow(fila);
            } else {
                col = azar.entre(0, 6);
                t.g->setCol(col);
            }
            break;
        case 2: {
            if (t.g->Rows() > 400)
                break;
            const int antes = t.g->Rows();
            t.g->setRows(antes + azar.entre(1, 30));
            for (int f = antes; f < t.g->Rows(); ++f)
                t.g->setTextMatrix(f, 1, QStringLiteral("Artículo %1").arg(f));
            break;
        }
        default:
            for (int i = azar.entre(1, 20); i > 0; --i) {
                fila = azar.entre(1, ultima());
                col = azar.entre(0, 6);
                t.g->MueveA(fila, col);
                t.g->setCellBackColor(ColorEditables);
            }
        }
    };
    const auto alDia = [&](int paso) {
        Sirve();
        ASSERT_EQ(qMakePair(t.g->Row(), t.g->Col()), qMakePair(fila, col)) << "step " << paso;
        ASSERT_EQ(t.actualDeLaVista(), qMakePair(fila, col)) << "step " << paso;
        ASSERT_TRUE(t.seVe(fila, col)) << "step " << paso;
        ASSERT_TRUE(t.vista->updatesEnabled()) << "step " << paso;
        ASSERT_EQ(t.vista->model()->rowCount(), t.g->Rows() - 1) << "step " << paso;
    };
    for (int paso = 0; paso < azar.casos; ++paso) {
        const int que = azar.entre(0, 6);
        switch (que) {
        case 0:
        case 1:
            porCodigo();
            break;
        case 2: {
            // An arrow, maybe right after the code moved the grid.
            const bool abajo = azar.entre(0, 1);
            Envia(t.vista, QKeyEvent(QEvent::KeyPress, abajo ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier));
            fila = abajo ? std::min(fila + 1, ultima()) : std::max(fila - 1, 1);
            break;
        }
        case 3: {
            // A click on a cell in sight, the code having moved the grid anywhere since the view was drawn.
            Sirve();
            // The rows wholly in sight (at the end of the grid the top one may be cut).
            int arriba = t.vista->rowAt(0) + 1;
            while (!t.seVe(arriba, 0))
                ++arriba;
            int abajo = arriba;
            while (abajo < ultima() && t.seVe(abajo + 1, 0))
                ++abajo;
            t.g->MueveA(azar.entre(1, ultima()), azar.entre(0, 6));
            fila = azar.entre(arriba, abajo);
            col = azar.entre(0, 6);
            Clic(t.vista->viewport(), t.vista->visualRect(t.vista->model()->index(fila - 1, col)).center());
            break;
        }
        case 4: {
            // The cell's rectangle, as a floating editor reads it.
            const QRect celda(t.g->CellLeft() / 15, t.g->CellTop() / 15, t.g->CellWidth() / 15, t.g->CellHeight() / 15);
            ASSERT_EQ(t.actualDeLaVista(), qMakePair(fila, col)) << "step " << paso;
            ASSERT_EQ(celda, t.vista->visualRect(t.vista->currentIndex())
                                 .translated(t.vista->viewport()->geometry().topLeft()))
                << "step " << paso;
            break;
        }
        case 5: {
            // An action that changes the grid between turns of the loop it serves (what was asked of the
            // view before it, served first).
            Sirve();
            const int disposiciones = t.vista->Disposiciones();
            const int seguidas = t.vista->Seguimientos();
            Despacho::Evento([&] {
                for (int vuelta = azar.entre(1, 4); vuelta > 0; --vuelta) {
                    porCodigo();
                    Operador::actual().ProcesaEventos();
                    EXPECT_EQ(t.vista->Disposiciones(), disposiciones) << "step " << paso;
                    EXPECT_EQ(t.vista->Seguimientos(), seguidas) << "step " << paso;
                }
                porCodigo();
            });
            break;
        }
        default:
            ASSERT_NO_FATAL_FAILURE(alDia(paso));
        }
        ASSERT_EQ(qMakePair(t.g->Row(), t.g->Col()), qMakePair(fila, col)) << "step " << paso << ", kind " << que;
        if (HasFailure())
            return;
    }
    alDia(azar.casos);
}
