// A name read from the database, in a label of fixed width: shown whole when
// it fits, else cut with "…" and read whole on hover.
#include "platform/EtiquetaRecortada.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {
// The tip as the operator reads it.
QString Mostrado(const QString& tip)
{
    // A plain tip is returned as it is; rich text is laid out through QTextDocument and read back
    // as plain text, so entities and tags compare as the operator would read them.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument documento;
    documento.setHtml(tip);
    return documento.toPlainText();
}
} // namespace

TEST(EtiquetaRecortadaTest, CortaLoQueNoEntraYLoMuestraEnteroAlPasarElRaton)
{
    struct Caso {
        const char* texto;
        bool recortada;
    };
    for (const Caso& c : {Caso{"Depósito Central", false}, Caso{"Depósito Mercadería en Tránsito", true},
                          Caso{"...", false}, Caso{"<b>S&A</b>", false}}) {
        const QString texto = QString::fromUtf8(c.texto);
        EtiquetaRecortada etiqueta(texto);
        // The width is the advance of "Depósito Central" plus 2, so that name fits and the longer
        // one is cut; "..." and "<b>S&A</b>" must also fit whole.
        etiqueta.setGeometry(0, 0, etiqueta.fontMetrics().horizontalAdvance(QStringLiteral("Depósito Central")) + 2, 17);
        etiqueta.show();
        EXPECT_EQ(etiqueta.text().toStdString(), c.texto);
        EXPECT_EQ(etiqueta.Recortada(), c.recortada) << c.texto;
        const QString visible = etiqueta.TextoVisible();
        EXPECT_LE(etiqueta.fontMetrics().horizontalAdvance(visible), etiqueta.contentsRect().width()) << c.texto;
        if (c.recortada) {
            EXPECT_TRUE(visible.endsWith(QChar(0x2026))) << visible.toStdString();
            // Without its final ellipsis, the visible text is the start of the full name.
            EXPECT_TRUE(texto.startsWith(visible.chopped(1))) << visible.toStdString();
        } else {
            EXPECT_EQ(visible.toStdString(), c.texto);
        }
        // A ToolTip help event at (5,5) asks for the tip; it must be empty when nothing was cut.
        QHelpEvent pasa(QEvent::ToolTip, QPoint(5, 5), etiqueta.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&etiqueta, &pasa);
        EXPECT_EQ(Mostrado(etiqueta.toolTip()).toStdString(), c.recortada ? c.texto : "") << c.texto;
    }
}

TEST(EtiquetaRecortadaTest, UnTextoNuevoSeMideDeNuevo)
{
    EtiquetaRecortada etiqueta(QString::fromUtf8("Depósito Mercadería en Tránsito"));
    etiqueta.setGeometry(0, 0, 90, 17);
    QHelpEvent pasa(QEvent::ToolTip, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(&etiqueta, &pasa);
    EXPECT_FALSE(etiqueta.toolTip().isEmpty());
    // The new text is measured again: "Norte" fits in 90 pixels, so the tip clears.
    etiqueta.setText(QStringLiteral("Norte"));
    EXPECT_FALSE(etiqueta.Recortada());
    QApplication::sendEvent(&etiqueta, &pasa);
    EXPECT_TRUE(etiqueta.toolTip().isEmpty());
}

// A name read from the database that looks like markup reads on hover as it
// is written, as the label shows it.
TEST(EtiquetaRecortadaTest, UnNombreConAspectoDeHtmlSeLeeTalCual)
{
    // Each name is wider than 90 pixels, so it is cut, and the tip must read back as the raw text:
    // tags stay literal and "&amp;" is not turned into "&".
    for (const char* nombre : {"<b>Proveedor</b> de <i>Pinturas</i> y Herramientas del Oeste", "<h1>Depósito</h1> Central & Norte <br> sur",
                               "Proveedor A &amp; B &lt;Mayorista&gt; del Gran Buenos Aires"}) {
        const QString texto = QString::fromUtf8(nombre);
        EtiquetaRecortada etiqueta(texto);
        etiqueta.setGeometry(0, 0, 90, 17);
        ASSERT_TRUE(etiqueta.Recortada());
        QHelpEvent pasa(QEvent::ToolTip, QPoint(5, 5), QPoint(5, 5));
        QApplication::sendEvent(&etiqueta, &pasa);
        EXPECT_EQ(Mostrado(etiqueta.toolTip()), texto) << etiqueta.toolTip().toStdString();
    }
}
