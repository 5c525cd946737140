// The detail's grids on screen: a load lays the views out as often for a few lines as for many,
// and leaves them on the grid's current cell and top row, where the storekeeper's arrows and the
// floating editor start from.
#include "PruebaVentana.h"

#include "platform/Despacho.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

namespace {

using G = GrillasDetalle;

void Sirve()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

} // namespace

class VistasDelDetalle : public PruebaVentana {
protected:
    // Orders <serie>nnX of PRV001 for depot 1 (serie: ten digits), each of `lineas` lines of
    // articles of their own.
    void ordenes(const QString& serie, int cuantas, int lineas)
    {
        for (int o = 0; o < cuantas; ++o) {
            const QString id = serie + QStringLiteral("%1X").arg(o, 2, 10, QLatin1Char('0'));
            orden(id);
            for (int l = 0; l < lineas; ++l) {
                const QString articulo = QStringLiteral("VD-%1-%2-%3").arg(serie.right(1)).arg(o).arg(l, 3, 10, QLatin1Char('0'));
                ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, "
                                                   "CUENTAPROVEEDOR, COSTO, PROCEDENCIA) VALUES ('%1', 'Artículo %1', "
                                                   "'UN  ', 'PRV001', 10, 'NACIONAL')")
                                        .arg(articulo)));
                ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, "
                                                   "IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, "
                                                   "CANTIDAD, RECEPCIONADO, IMPORTE, COSTO) VALUES ('OC  ', '%1', %2, "
                                                   "'PRV001', '%3', 'Artículo %3', 'UN  ', 'UN  ', 1, 5, 0, 60.5, 10)")
                                        .arg(id)
                                        .arg(l + 1)
                                        .arg(articulo)));
            }
        }
    }
    // A new window at the storekeeper's 1366x768, PRV001 and depot 1, F9, the orders of `serie` ticked.
    void muestraYMarca(const QString& serie)
    {
        if (ventana) {
            ventana.reset();
            ModGlobal::LiberaTodo();
        }
        abre();
        ventana->show();
        ventana->setGeometry(0, 0, 1366, 768);
        QApplication::setActiveWindow(ventana.get());
        Sirve();
        proveedor(QStringLiteral("PRV001"));
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        tecla(120);
        int marcadas = 0;
        for (int i = 1; i <= ventana->LvwOC->ListItemsCount(); ++i)
            if (ventana->LvwOC->ListItems(i)->SubItems(2).startsWith(serie)) {
                ventana->LvwOC->ListItems(i)->setChecked(true);
                ++marcadas;
            }
        ASSERT_GT(marcadas, 0) << op->ultimoMensaje().toStdString();
        Sirve();
    }
    // The view's current cell is the grid's, in sight.
    void enLaCeldaActual(const MSFlexGridVista& vista)
    {
        const MSFlexGrid& g = vista.grilla();
        const QModelIndex actual = vista.currentIndex();
        EXPECT_EQ(qMakePair(actual.row() + g.FixedRows(), actual.column()), qMakePair(g.Row(), g.Col()));
        EXPECT_TRUE(vista.viewport()->rect().contains(vista.visualRect(actual)));
    }
    // ... and its top row the grid's too.
    void enLaCeldaYLaFilaDeArriba(const MSFlexGridVista& vista)
    {
        enLaCeldaActual(vista);
        EXPECT_EQ(vista.verticalScrollBar()->value(), vista.grilla().TopRow() - vista.grilla().FixedRows());
    }
};

// The tab picked loads the ticked orders through the door: the per-order view is laid out as often
// for 25 lines an order as for 60, follows the current cell a fixed number of times, and ends on it.
TEST_F(VistasDelDetalle, LaCargaNoDisponeLaVistaPorCadaLinea)
{
    const int lineas[2] = {25, 60};
    const QString series[2] = {QStringLiteral("0001000008"), QStringLiteral("0001000009")};
    for (int caso = 0; caso < 2; ++caso)
        ASSERT_NO_FATAL_FAILURE(ordenes(series[caso], 3, lineas[caso]));
    int disposiciones[2] = {}, seguimientos[2] = {};
    for (int caso = 0; caso < 2; ++caso) {
        SCOPED_TRACE(lineas[caso]);
        ASSERT_NO_FATAL_FAILURE(muestraYMarca(series[caso]));
        const MSFlexGridVista& v1 = *ventana->VistaGrilla1;
        const int disp = v1.Disposiciones(), seg = v1.Seguimientos();
        ventana->SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(ventana->EnDetalle()) << op->ultimoMensaje().toStdString();
        Sirve();
        ASSERT_EQ(ventana->MSFlexGrid1->Rows(), 1 + 3 * (1 + lineas[caso]));
        disposiciones[caso] = v1.Disposiciones() - disp;
        seguimientos[caso] = v1.Seguimientos() - seg;
        EXPECT_EQ(qMakePair(ventana->MSFlexGrid1->Row(), ventana->MSFlexGrid1->Col()), qMakePair(2, int(G::cCantidad)));
        enLaCeldaYLaFilaDeArriba(v1);
        // The consolidated grid, loaded behind its tab, is shown on its own current cell.
        ventana->SSTab1->setCurrentIndex(2);
        Sirve();
        enLaCeldaYLaFilaDeArriba(*ventana->VistaGrilla2);
    }
    EXPECT_EQ(disposiciones[0], disposiciones[1]);
    EXPECT_EQ(seguimientos[0], seguimientos[1]);
}

// Right after the load, before the loop served the view: the arrow moves from the grid's current
// cell, and the floating editor opened on a cell the code moved to, far below, lands on it.
TEST_F(VistasDelDetalle, TrasLaCargaLasFlechasYElEditorPartenDeLaCeldaActual)
{
    ASSERT_NO_FATAL_FAILURE(ordenes(QStringLiteral("0001000009"), 2, 60));
    ASSERT_NO_FATAL_FAILURE(muestraYMarca(QStringLiteral("0001000009")));
    ventana->SSTab1->setCurrentIndex(1);
    ASSERT_TRUE(ventana->EnDetalle()) << op->ultimoMensaje().toStdString();
    MSFlexGridVista& v1 = *ventana->VistaGrilla1;
    MSFlexGrid& g = *ventana->MSFlexGrid1;
    ASSERT_EQ(v1.window(), QApplication::activeWindow());
    QTest::keyClick(&v1, Qt::Key_Down);
    EXPECT_EQ(qMakePair(g.Row(), g.Col()), qMakePair(3, int(G::cCantidad)));

    // The second order's last article, far below what the view shows.
    const int r = fila(QStringLiteral("VD-9-1-059"));
    ASSERT_GT(r, 100);
    g.MueveA(r, G::cCantidad);
    int ascii = '5';
    emit v1.KeyPress(ascii);
    CajaTexto* e = ventana->txtEdit1;
    ASSERT_FALSE(e->isHidden());
    const QRect celda = v1.visualRect(v1.model()->index(r - g.FixedRows(), G::cCantidad));
    EXPECT_TRUE(v1.viewport()->rect().contains(celda));
    EXPECT_EQ(e->geometry(), celda);
    enLaCeldaActual(v1);
}
