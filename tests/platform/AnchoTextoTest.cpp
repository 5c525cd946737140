// Controls placed by hand grow to their texts and push their row to the right.
#include "platform/AnchoTexto.h"

#include <QCheckBox>
#include <QFrame>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

// The caption is 30 px wide at x 4, so its right edge is 33. The box at 36 leaves a 2 px gap. With
// setMaxLength(8), the box must end up wide enough for eight zeros plus 4 px.
TEST(AnchoTexto, LaEtiquetaCreceYEmpujaSuFilaYElMarcoCrece)
{
    QWidget ventana;
    auto* marco = new QGroupBox(&ventana);
    marco->setGeometry(0, 0, 200, 60);
    auto* etiqueta = new QLabel(QStringLiteral("Proveedor.............:"), marco);
    etiqueta->setGeometry(4, 10, 30, 17);
    auto* caja = new QLineEdit(marco);
    caja->setMaxLength(8);
    caja->setGeometry(36, 10, 20, 19);
    // This label sits at y 35, in a row below the caption and box, so growth in the first row must
    // leave it where it is.
    auto* debajo = new QLabel(QStringLiteral("x"), marco);
    debajo->setGeometry(40, 35, 10, 17);
    // The check box is a sibling of the frame, placed just right of the frame's edge at 199. When
    // the frame widens, it has to be pushed along.
    auto* vecino = new QCheckBox(QStringLiteral("Filtrar"), &ventana);
    vecino->setGeometry(205, 20, 100, 20);

    AnchoTexto::Ajusta(&ventana);

    const QFontMetrics fm = etiqueta->fontMetrics();
    EXPECT_GE(etiqueta->width(), fm.horizontalAdvance(etiqueta->text()));
    EXPECT_GE(caja->x(), etiqueta->geometry().right() + 1) << "the box moved right of the grown caption";
    EXPECT_LE(caja->x(), etiqueta->geometry().right() + 3) << "keeping the designed gap (2 px)";
    EXPECT_GE(caja->width(), caja->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 4);
    EXPECT_EQ(debajo->geometry(), QRect(40, 35, 10, 17)) << "another row stays where designed";
    // The box was designed to end at 36+20-1 = 55. Whatever it now ends beyond 55 is how far the
    // row grew, and the 200 px frame must widen by exactly that.
    const int crecio = caja->geometry().right() - 55;
    EXPECT_EQ(marco->width(), 200 + crecio) << "the frame grows by what its contents grew";
    EXPECT_GE(vecino->x(), marco->geometry().right() + 1) << "the frame's neighbour moved too";
}

// A 300 px label already fits "Fecha:", so neither it nor the box after it moves. A label placed
// by a QHBoxLayout is left to the layout, whatever its text.
TEST(AnchoTexto, LoQueYaEntraYLoQueManejaUnLayoutNoSeToca)
{
    QWidget ventana;
    auto* ancha = new QLabel(QStringLiteral("Fecha:"), &ventana);
    ancha->setGeometry(0, 0, 300, 17);
    auto* caja = new QLineEdit(&ventana);
    caja->setGeometry(302, 0, 100, 19);
    auto* conLayout = new QWidget(&ventana);
    conLayout->setGeometry(0, 40, 300, 40);
    auto* fila = new QHBoxLayout(conLayout);
    auto* dentro = new QLabel(QStringLiteral("Un texto largo en un layout"), conLayout);
    fila->addWidget(dentro);
    const QRect antes = dentro->geometry();

    AnchoTexto::Ajusta(&ventana);

    EXPECT_EQ(ancha->geometry(), QRect(0, 0, 300, 17));
    EXPECT_EQ(caja->geometry(), QRect(302, 0, 100, 19));
    EXPECT_EQ(dentro->geometry(), antes);
}

// The 60x20 word-wrapped label cannot fit its long text in 20 px of height. It must be widened
// until its wrapped height fits, while "Otros" already fits and keeps its 60 px.
TEST(AnchoTexto, UnaLeyendaPartidaQueNoEntraEnSuAltoSeLeeEnUnaLinea)
{
    QWidget leyenda;
    auto* texto = new QLabel(QStringLiteral("Campos de Actualización Automática"), &leyenda);
    texto->setWordWrap(true);
    texto->setGeometry(30, 0, 60, 20);
    auto* corta = new QLabel(QStringLiteral("Otros"), &leyenda);
    corta->setWordWrap(true);
    corta->setGeometry(30, 20, 60, 20);

    AnchoTexto::Ajusta(&leyenda);

    EXPECT_LE(texto->heightForWidth(texto->width()), texto->height());
    EXPECT_EQ(corta->width(), 60);
}

// The title and the list share the left edge at 110. When the list is pushed right by the frame
// that grows around the long line edit, the title must move with it and keep the shared edge.
TEST(AnchoTexto, LoDisenadoSobreUnMismoBordeIzquierdoSeMueveJunto)
{
    QWidget dialogo;
    auto* marco = new QFrame(&dialogo);
    marco->setGeometry(0, 30, 100, 150);
    auto* caja = new QLineEdit(QStringLiteral("ingrese el nombre del servidor e instancia"), marco);
    caja->setGeometry(5, 5, 90, 20);
    auto* titulo = new QLabel(QStringLiteral("Conexiones"), &dialogo);
    titulo->setGeometry(110, 5, 120, 17);
    auto* lista = new QFrame(&dialogo);
    lista->setGeometry(110, 35, 120, 140);

    AnchoTexto::Ajusta(&dialogo);

    EXPECT_GT(lista->x(), 110) << "the list right of the grown frame moved";
    EXPECT_EQ(titulo->x(), lista->x()) << "its caption moved with it";
}
