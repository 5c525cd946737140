// Nothing the clerk reads is cut: the main window laid out at 1366x768 with the
// demo's two orders loaded, every header and cell text of the order lists and
// the detail grids, and every caption and box of the header, fits its room in
// the font in use.
#include "PruebaVentana.h"

#include "platform/AnchoColumnas.h"
#include "platform/AnchoTexto.h"
#include "platform/EtiquetaRecortada.h"

#include <QTextDocument>
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/MSFlexGridVista.h"
#include "platform/Despacho.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// What a text needs in a cell drawn by the item delegate: the text in the
// cell's font and the delegate's margins (the grid line taken off the column).
int AnchoTextoCelda(const QAbstractItemView& vista, const QFont& letra, const QString& texto)
{
    const int margen = vista.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &vista) + 1;
    return QFontMetrics(letra).horizontalAdvance(texto) + 2 * margen;
}

int AnchoTextoCabecera(const QHeaderView& cabecera, const QString& texto)
{
    const int margen = cabecera.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &cabecera);
    int ancho = 0;
    for (const QString& linea : texto.split(QLatin1Char('\n')))
        ancho = std::max(ancho, QFontMetrics(cabecera.font()).horizontalAdvance(linea));
    return ancho + 2 * margen;
}

} // namespace

class AnchosVentana : public PruebaVentana {
protected:
    // The demo supplier's two orders ticked, the window maximised at 1366x768.
    void cargaOrdenes()
    {
        abre();
        ventana->Campo(QStringLiteral("Cuenta"))->setText(QStringLiteral("PRV001"));
        ventana->Campo(QStringLiteral("IdDeposito"))->setText(QStringLiteral("1"));
        Despacho::Evento([&] { ventana->cmdCargar_Click(); });
        ASSERT_EQ(ventana->LvwOC->ListItemsCount(), 2);
        ventana->show();
        ventana->setWindowState(Qt::WindowMaximized);
        QApplication::processEvents();
        // The offscreen screen is smaller: the maximised window is given the laptop's size.
        ventana->setGeometry(0, 0, 1366, 768);
        QApplication::processEvents();
        ASSERT_EQ(ventana->width(), 1366);
        ASSERT_TRUE(ventana->windowState() & Qt::WindowMaximized);
        for (int i = 1; i <= ventana->LvwOC->ListItemsCount(); ++i)
            ventana->LvwOC->ListItems(i)->setChecked(true);
        QApplication::processEvents();
    }

    void compruebaGrilla(const MSFlexGridVista& vista, const char* nombre)
    {
        const MSFlexGrid& g = vista.grilla();
        ASSERT_TRUE(vista.isVisible()) << nombre;
        ASSERT_GT(g.Rows(), g.FixedRows() + 3) << nombre;
        int visibles = 0;
        for (int c = 0; c < g.Cols(); ++c) {
            if (vista.isColumnHidden(c))
                continue;
            ++visibles;
            const int ancho = vista.columnWidth(c);
            const QString titulo = vista.model()->headerData(c, Qt::Horizontal).toString();
            EXPECT_LE(AnchoTextoCabecera(*vista.horizontalHeader(), titulo), ancho)
                << nombre << " título de la columna " << c << ": " << titulo.toStdString();
            for (int f = g.FixedRows(); f < g.Rows(); ++f) {
                const QString texto = g.TextMatrix(f, c);
                if (texto.isEmpty())
                    continue;
                QFont letra = vista.font();
                letra.setBold(g.negrita(f, c));
                EXPECT_LE(AnchoTextoCelda(vista, letra, texto), ancho - 1)
                    << nombre << " fila " << f << " columna " << c << ": " << texto.toStdString();
            }
        }
        EXPECT_GT(visibles, 5) << nombre;
    }
};

TEST_F(AnchosVentana, LaListaDeOrdenesMuestraCadaTextoEntero)
{
    cargaOrdenes();
    const ListView& lista = *ventana->LvwOC;
    ASSERT_TRUE(lista.isVisible());
    for (int c = 0; c < lista.columnCount(); ++c) {
        const int ancho = lista.columnWidth(c);
        if (ancho == 0)
            continue;
        EXPECT_LE(AnchoTextoCabecera(*lista.header(), lista.headerItem()->text(c)), ancho) << "columna " << c;
        for (int i = 0; i < lista.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lista.topLevelItem(i);
            // The first column also holds the tick box.
            const int caja = c == 0 ? lista.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &lista) : 0;
            EXPECT_LE(AnchoTextoCelda(lista, lista.font(), item->text(c)) + caja, ancho)
                << "fila " << i << " columna " << c << ": " << item->text(c).toStdString();
        }
    }
}

TEST_F(AnchosVentana, LasGrillasDeDetalleMuestranCadaTextoEntero)
{
    cargaOrdenes();
    ventana->SSTab1->setCurrentIndex(1);
    QApplication::processEvents();
    ASSERT_EQ(ventana->SSTab1->currentIndex(), 1) << op->ultimoMensaje().toStdString();
    compruebaGrilla(*ventana->VistaGrilla1, "Detalle por Orden de Compra");
    // The spare width goes to the wide columns: the grid fills its view.
    const MSFlexGridVista& v1 = *ventana->VistaGrilla1;
    EXPECT_GE(v1.horizontalHeader()->length(), v1.viewport()->width() - v1.verticalScrollBar()->sizeHint().width());
    EXPECT_LE(v1.horizontalHeader()->length(), v1.viewport()->width());

    ventana->SSTab1->setCurrentIndex(2);
    QApplication::processEvents();
    ASSERT_EQ(ventana->SSTab1->currentIndex(), 2) << op->ultimoMensaje().toStdString();
    compruebaGrilla(*ventana->VistaGrilla2, "Detalle Consolidado");
}

TEST_F(AnchosVentana, LasEtiquetasYLasCajasDelEncabezadoMuestranSuTextoEntero)
{
    cargaOrdenes();
    // The order boxes at the top, filled to their length.
    ventana->Campo(QStringLiteral("SUC"))->setText(QStringLiteral("0001"));
    ventana->Campo(QStringLiteral("NRO"))->setText(QStringLiteral("00000102"));
    ventana->Campo(QStringLiteral("LTR"))->setText(QStringLiteral("X"));
    int revisados = 0;
    for (QWidget* w : ventana->centralWidget()->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(ventana.get()))
            continue;
        const QFontMetrics fm = w->fontMetrics();
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && !l->wordWrap()) {
            EXPECT_LE(fm.size(Qt::TextShowMnemonic, l->text()).width(), l->contentsRect().width())
                << l->objectName().toStdString() << ": " << l->text().toStdString();
            ++revisados;
        } else if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->text().isEmpty() && !e->parentWidget()->inherits("QAbstractScrollArea")
                                                             && !e->parentWidget()->inherits("QComboBox")) {
            // The box's frame and Qt's inner margin of 2 pixels on each side.
            const int marco = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
            EXPECT_LE(fm.horizontalAdvance(e->text()), e->width() - 2 * marco - 4)
                << e->objectName().toStdString() << ": " << e->text().toStdString();
            ++revisados;
        } else if (auto* b = qobject_cast<QCheckBox*>(w); b && !b->text().isEmpty()) {
            EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
            ++revisados;
        }
    }
    EXPECT_GT(revisados, 12);
}

TEST_F(AnchosVentana, LaLeyendaMuestraCadaLeyendaEntera)
{
    cargaOrdenes();
    ventana->ImgHelp->click();
    QApplication::processEvents();
    ASSERT_TRUE(ventana->FrmHelp->isVisible());
    int leyendas = 0;
    for (QLabel* l : ventana->FrmHelp->findChildren<QLabel*>()) {
        if (l->text().isEmpty())
            continue;
        ++leyendas;
        // One line or several, the caption's text fits its label and the label the legend.
        EXPECT_LE(l->heightForWidth(l->width()), l->height()) << l->text().toStdString();
        EXPECT_LE(l->geometry().right(), ventana->FrmHelp->contentsRect().right()) << l->text().toStdString();
    }
    EXPECT_EQ(leyendas, 6);
}

// A supplier's name or a depot's description longer than its room beside the
// box is shown cut with "…", the check box beside it untouched, and read
// whole on hover; one that fits reads whole with no tip.
TEST_F(AnchosVentana, LosNombresLargosDelEncabezadoSeLeenEnterosAlPasarElRaton)
{
    const QString largo = QString::fromUtf8("Distribuidora Mayorista de Pinturas, Herramientas y Ferretería del Oeste S.A.");
    ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO MA_PROVEEDORES (CODIGO, RAZON_SOCIAL, DADA_DE_BAJA) VALUES ('PRV077', '%1', 0)")
                            .arg(largo)));
    abre();
    ventana->show();
    ventana->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    ventana->setGeometry(0, 0, 1366, 768);
    QApplication::processEvents();
    struct Caso {
        const char* campo;
        const char* valor;
        QLabel* etiqueta;
        QString nombre;
        bool entra;
    };
    for (const Caso& c : {Caso{"IdDeposito", "2", ventana->LblDescDeposito, QString::fromUtf8("Depósito Mercadería en Tránsito"), false},
                          Caso{"IdDeposito", "1", ventana->LblDescDeposito, QString::fromUtf8("Depósito Central"), true},
                          Caso{"Cuenta", "PRV077", ventana->lblProv, largo, false},
                          Caso{"Cuenta", "PRV002", ventana->lblProv, QStringLiteral("Pinturas y Herramientas Oeste S.A."), true}}) {
        escribe(c.campo, QString::fromLatin1(c.valor));
        enter(c.campo);
        QApplication::processEvents();
        ASSERT_EQ(c.etiqueta->text(), c.nombre) << op->ultimoMensaje().toStdString();
        const bool entra = QFontMetrics(c.etiqueta->font()).horizontalAdvance(c.nombre) <= c.etiqueta->contentsRect().width();
        EXPECT_EQ(entra, c.entra) << c.nombre.toStdString();
        auto* recortada = dynamic_cast<EtiquetaRecortada*>(c.etiqueta);
        ASSERT_NE(recortada, nullptr) << c.campo;
        const QString visible = recortada->TextoVisible();
        EXPECT_LE(QFontMetrics(c.etiqueta->font()).horizontalAdvance(visible), c.etiqueta->contentsRect().width());
        EXPECT_EQ(visible == c.nombre, c.entra) << visible.toStdString();
        QHelpEvent pasa(QEvent::ToolTip, QPoint(4, 4), c.etiqueta->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(c.etiqueta, &pasa);
        QTextDocument tip;
        tip.setHtml(c.etiqueta->toolTip());
        EXPECT_EQ(tip.toPlainText(), c.entra ? QString() : c.nombre) << c.nombre.toStdString();
    }
    // The depot's room ends where the depot filter begins.
    EXPECT_LT(ventana->LblDescDeposito->geometry().right(), ventana->chkFiltroDep->geometry().left());
}

// A supplier's or depot's name that looks like markup is shown as written:
// in the pending-order band as on the header's label (and its tool tip).
TEST_F(AnchosVentana, UnNombreConAspectoDeHtmlSeMuestraTalCual)
{
    const QString nombre = QStringLiteral("<b>Iluminación</b> <i>Núñez</i> & <u>Peña</u>");
    ASSERT_TRUE(ejecuta(QStringLiteral("UPDATE MA_PROVEEDORES SET RAZON_SOCIAL = '") + nombre
                        + QStringLiteral("' WHERE CODIGO = 'PRV001'")));
    abre();
    escribe("Cuenta", QStringLiteral("PRV001"));
    enter("Cuenta");
    Despacho::Evento([&] { ventana->cmdCargar_Click(); });
    ASSERT_TRUE(ventana->lblTab1->text().endsWith(nombre)) << ventana->lblTab1->text().toStdString();
    for (QLabel* l : ventana->findChildren<QLabel*>())
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
}
