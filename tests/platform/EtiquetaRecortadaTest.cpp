// A name read from the database, in a label of fixed width: shown whole when
// it fits, else cut with "…" and read whole on hover.
#include "platform/EtiquetaRecortada.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <gtest/gtest.h>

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
        etiqueta.setGeometry(0, 0, etiqueta.fontMetrics().horizontalAdvance(QStringLiteral("Depósito Central")) + 2, 17);
        etiqueta.show();
        EXPECT_EQ(etiqueta.text().toStdString(), c.texto);
        EXPECT_EQ(etiqueta.Recortada(), c.recortada) << c.texto;
        const QString visible = etiqueta.TextoVisible();
        EXPECT_LE(etiqueta.fontMetrics().horizontalAdvance(visible), etiqueta.contentsRect().width()) << c.texto;
        if (c.recortada) {
            EXPECT_TRUE(visible.endsWith(QChar(0x2026))) << visible.toStdString();
            EXPECT_TRUE(texto.startsWith(visible.chopped(1))) << visible.toStdString();
        } else {
            EXPECT_EQ(visible.toStdString(), c.texto);
        }
        QHelpEvent pasa(QEvent::ToolTip, QPoint(5, 5), etiqueta.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&etiqueta, &pasa);
        EXPECT_EQ(etiqueta.toolTip().toStdString(), c.recortada ? c.texto : "") << c.texto;
    }
}

TEST(EtiquetaRecortadaTest, UnTextoNuevoSeMideDeNuevo)
{
    EtiquetaRecortada etiqueta(QString::fromUtf8("Depósito Mercadería en Tránsito"));
    etiqueta.setGeometry(0, 0, 90, 17);
    QHelpEvent pasa(QEvent::ToolTip, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(&etiqueta, &pasa);
    EXPECT_FALSE(etiqueta.toolTip().isEmpty());
    etiqueta.setText(QStringLiteral("Norte"));
    EXPECT_FALSE(etiqueta.Recortada());
    QApplication::sendEvent(&etiqueta, &pasa);
    EXPECT_TRUE(etiqueta.toolTip().isEmpty());
}
