#include "../common/AzarDePrueba.h"
#include "platform/CajaTexto.h"
#include "platform/ComboVB.h"
#include "platform/TeclaVB.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <iostream>
#include <random>

namespace {

// A shown, active window with three boxes and a button, in tab order.
struct Ventana {
    QWidget ventana;
    CajaTexto* a;
    CajaTexto* b;
    CajaTexto* c;
    QPushButton* boton;
    QStringList eventos;

    Ventana()
    {
        auto* disposicion = new QVBoxLayout(&ventana);
        a = new CajaTexto(&ventana);
        b = new CajaTexto(&ventana);
        c = new CajaTexto(&ventana);
        boton = new QPushButton(QStringLiteral("Boton"), &ventana);
        for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(b), static_cast<QWidget*>(c),
                           static_cast<QWidget*>(boton)})
            disposicion->addWidget(w);
        const char* nombres[] = {"a", "b", "c"};
        CajaTexto* cajas[] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::fromLatin1(nombres[i]);
            QObject::connect(cajas[i], &CajaTexto::GotFocus, [this, n] { eventos << "GotFocus " + n; });
            QObject::connect(cajas[i], &CajaTexto::LostFocus, [this, n] { eventos << "LostFocus " + n; });
        }
        ventana.show();
        QApplication::setActiveWindow(&ventana);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&ventana));
        a->setFocus();
        QApplication::processEvents();
        eventos.clear();
    }
};

} // namespace

TEST(CajaTexto, ClickEnOtraCajaValidaYCancelRetieneElFoco)
{
    Ventana v;
    int validaciones = 0;
    bool cancelar = true;
    QObject::connect(v.a, &CajaTexto::Validate, [&](bool& Cancel) {
        ++validaciones;
        Cancel = cancelar;
    });
    QTest::mouseClick(v.b, Qt::LeftButton);
    EXPECT_EQ(validaciones, 1);
    EXPECT_TRUE(v.a->hasFocus());
    EXPECT_TRUE(v.eventos.isEmpty()) << v.eventos.join(", ").toStdString();

    cancelar = false;
    QTest::mouseClick(v.b, Qt::LeftButton);
    EXPECT_EQ(validaciones, 2);
    EXPECT_TRUE(v.b->hasFocus());
    EXPECT_EQ(v.eventos, (QStringList{"LostFocus a", "GotFocus b"}));
}

TEST(CajaTexto, CancelImpideElClickDelBoton)
{
    Ventana v;
    QObject::connect(v.a, &CajaTexto::Validate, [](bool& Cancel) { Cancel = true; });
    QSignalSpy pulsado(v.boton, &QPushButton::clicked);
    QTest::mouseClick(v.boton, Qt::LeftButton);
    EXPECT_EQ(pulsado.count(), 0);
    EXPECT_TRUE(v.a->hasFocus());
}

TEST(CajaTexto, SinCausesValidationEnElDestinoNoSeValida)
{
    Ventana v;
    int validaciones = 0;
    QObject::connect(v.a, &CajaTexto::Validate, [&](bool&) { ++validaciones; });
    v.b->setCausesValidation(false);
    QTest::mouseClick(v.b, Qt::LeftButton);
    EXPECT_EQ(validaciones, 0);
    EXPECT_TRUE(v.b->hasFocus());
    // The box left keeps no say: only the control gaining the focus counts.
    v.a->setCausesValidation(false);
    int deB = 0;
    QObject::connect(v.b, &CajaTexto::Validate, [&](bool&) { ++deB; });
    QTest::mouseClick(v.c, Qt::LeftButton);
    EXPECT_EQ(deB, 1);
}

TEST(CajaTexto, TabValidaYCancelRetiene)
{
    Ventana v;
    bool cancelar = true;
    int validaciones = 0;
    QObject::connect(v.a, &CajaTexto::Validate, [&](bool& Cancel) {
        ++validaciones;
        Cancel = cancelar;
    });
    QTest::keyClick(v.a, Qt::Key_Tab);
    EXPECT_TRUE(v.a->hasFocus());
    cancelar = false;
    QTest::keyClick(v.a, Qt::Key_Tab);
    EXPECT_TRUE(v.b->hasFocus());
    EXPECT_EQ(validaciones, 2);
}

TEST(CajaTexto, FocoPorCodigoTambienValida)
{
    Ventana v;
    QObject::connect(v.a, &CajaTexto::Validate, [](bool& Cancel) { Cancel = true; });
    v.c->setFocus();
    EXPECT_TRUE(v.a->hasFocus());
    EXPECT_TRUE(v.eventos.isEmpty()) << v.eventos.join(", ").toStdString();
}

TEST(CajaTexto, KeyPressCeroTragaYOtroCodigoEscribeEse)
{
    Ventana v;
    QObject::connect(v.a, &CajaTexto::KeyPress, [](int& KeyAscii) {
        if (KeyAscii == 'x')
            KeyAscii = 0;
        else if (KeyAscii >= 'a' && KeyAscii <= 'z')
            KeyAscii -= 32;
    });
    QTest::keyClicks(v.a, QStringLiteral("axb"));
    EXPECT_EQ(v.a->Text(), QStringLiteral("AB"));
}

TEST(CajaTexto, KeyDownRecibeCodigoYShiftYCeroTraga)
{
    Ventana v;
    QList<QPair<int, int>> vistos;
    QObject::connect(v.a, &CajaTexto::KeyDown, [&](int& KeyCode, int& Shift) {
        if (KeyCode != 16)   // Shift itself also comes down, as on the platform
            vistos << qMakePair(KeyCode, Shift);
        if (KeyCode == 'Q')
            KeyCode = 0;
    });
    QTest::keyClick(v.a, Qt::Key_Return);
    QTest::keyClick(v.a, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(v.a, Qt::Key_F9);
    QTest::keyClick(v.a, Qt::Key_Q);
    QTest::keyClick(v.a, Qt::Key_W);
    ASSERT_EQ(vistos.size(), 5);
    EXPECT_EQ(vistos[0], qMakePair(13, 0));
    EXPECT_EQ(vistos[1], qMakePair(38, int(TeclaVB::vbShiftMask)));
    EXPECT_EQ(vistos[2].first, 120);
    EXPECT_EQ(v.a->Text(), QStringLiteral("w"));
}

TEST(CajaTexto, MaxLengthLimitaLoTecleadoNoLoPuestoPorCodigo)
{
    Ventana v;
    v.a->setMaxLength(4);
    QTest::keyClicks(v.a, QStringLiteral("123456"));
    EXPECT_EQ(v.a->Text(), QStringLiteral("1234"));
    v.a->setText(QStringLiteral("proveedor largo"));
    EXPECT_EQ(v.a->Text(), QStringLiteral("proveedor largo"));
    v.a->setMaxLength(0);
    v.a->setText(QString());
    QTest::keyClicks(v.a, QStringLiteral("123456"));
    EXPECT_EQ(v.a->Text(), QStringLiteral("123456"));
}

TEST(CajaTexto, SelStartMasAllaDelFinalVaAlFinal)
{
    CajaTexto caja;
    caja.setText(QStringLiteral("12"));
    caja.setSelStart(1000);
    EXPECT_EQ(caja.SelStart(), 2);
    caja.setSelStart(0);
    caja.setSelLength(int(caja.Text().size()));
    EXPECT_EQ(caja.selectedText(), QStringLiteral("12"));
}

TEST(CajaTexto, BackColorEnColoresVB)
{
    CajaTexto caja;
    EXPECT_EQ(caja.BackColor(), 0xFFFFFF);
    caja.setBackColor(0xFFFF00);   // cyan in &H00BBGGRR
    EXPECT_EQ(caja.BackColor(), 0xFFFF00);
    EXPECT_EQ(caja.palette().color(QPalette::Base), QColor(0, 255, 255));
}

TEST(CajaTexto, BotonDerechoLlegaComoMouseDownDos)
{
    Ventana v;
    int boton = 0;
    QObject::connect(v.b, &CajaTexto::MouseDown, [&](int Button, int, int, int) { boton = Button; });
    QTest::mouseClick(v.b, Qt::RightButton);
    EXPECT_EQ(boton, 2);
}

// The header boxes' pattern: the mark is the box's own CausesValidation, set
// on entry, cleared once a navigation key validated it. Entering a box whose
// mark is cleared does not validate the box left.
TEST(CajaTexto, MarcaDeValidacionDeLasCajasDeEncabezado)
{
    Ventana v;
    QStringList validadas;
    for (CajaTexto* caja : {v.a, v.b, v.c}) {
        QObject::connect(caja, &CajaTexto::GotFocus, [caja] { caja->setCausesValidation(true); });
        QObject::connect(caja, &CajaTexto::Validate, [caja, &validadas](bool&) {
            if (caja->CausesValidation())
                validadas << caja->objectName();
        });
    }
    v.a->setObjectName("a");
    v.b->setObjectName("b");
    v.c->setObjectName("c");
    v.a->setCausesValidation(true);

    // b left by a navigation key: its mark is cleared.
    QTest::mouseClick(v.b, Qt::LeftButton);
    EXPECT_EQ(validadas, (QStringList{"a"}));
    v.b->setCausesValidation(false);
    QTest::mouseClick(v.c, Qt::LeftButton);
    // Clicking back into b (mark cleared) does not validate c.
    QTest::mouseClick(v.b, Qt::LeftButton);
    EXPECT_EQ(validadas, (QStringList{"a"}));
}

TEST(ComboVB, TextoPorCodigoNoLevantaClick)
{
    ComboVB combo;
    combo.AddItem("0001");
    combo.AddItem("0002");
    QSignalSpy click(&combo, &ComboVB::Click);
    combo.setText("0002");
    EXPECT_EQ(combo.Text(), QStringLiteral("0002"));
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_EQ(click.count(), 0);
}

TEST(ComboVB, EleccionDelOperadorLevantaClick)
{
    QWidget ventana;
    auto* combo = new ComboVB(&ventana);
    combo->AddItem("0001");
    combo->AddItem("0002");
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    combo->setFocus();
    combo->setListIndex(0);
    QSignalSpy click(combo, &ComboVB::Click);
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(combo->Text(), QStringLiteral("0002"));
    EXPECT_EQ(combo->ListIndex(), 1);
}

TEST(ComboVB, ListIndexPorCodigoLevantaClickComoLaPlataforma)
{
    ComboVB combo;
    combo.AddItem("A");
    combo.AddItem("B");
    QSignalSpy click(&combo, &ComboVB::Click);
    combo.setListIndex(1);
    combo.setListIndex(1);
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(combo.Text(), QStringLiteral("B"));
}

TEST(ComboVB, KeyPressCeroImpideEscribir)
{
    QWidget ventana;
    auto* combo = new ComboVB(&ventana);
    combo->AddItem("0001");
    QObject::connect(combo, &ComboVB::KeyPress, [](int& KeyAscii) { KeyAscii = 0; });
    QObject::connect(combo, &ComboVB::KeyDown, [](int& KeyCode, int&) {
        if (KeyCode == 46)
            KeyCode = 0;
    });
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    combo->setFocus();
    combo->setText("0001");
    QTest::keyClicks(combo, "99");
    QTest::keyClick(combo, Qt::Key_Delete);
    QTest::keyClick(combo, Qt::Key_Home);
    QTest::keyClick(combo, Qt::Key_Delete);
    EXPECT_EQ(combo->Text(), QStringLiteral("0001"));
}

TEST(CajaTexto, UnDialogoModalNoQuitaElFocoALaCajaDeLaVentana)
{
    Ventana v;
    QWidget dialogo;
    auto* caja = new CajaTexto(&dialogo);
    (void)caja;
    dialogo.show();
    QApplication::setActiveWindow(&dialogo);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
    caja->setFocus();
    QApplication::setActiveWindow(&v.ventana);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v.ventana));
    EXPECT_TRUE(v.a->hasFocus());
    EXPECT_TRUE(v.eventos.isEmpty()) << v.eventos.join(", ").toStdString();
}

// While another window is active, code gives the focus of the box's window to
// another control (no focus event can reach the box then): once its window is
// active again, the box has lost the focus, and a later click elsewhere does
// not validate it.
TEST(CajaTexto, ElFocoMovidoMientrasOtraVentanaEstaActivaSePierde)
{
    Ventana v;
    int validaciones = 0;
    QObject::connect(v.a, &CajaTexto::Validate, [&](bool&) { ++validaciones; });
    {
        QWidget dialogo;
        auto* caja = new CajaTexto(&dialogo);
        dialogo.show();
        QApplication::setActiveWindow(&dialogo);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialogo));
        caja->setFocus();
        v.boton->setFocus();
    }
    QApplication::setActiveWindow(&v.ventana);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v.ventana));
    ASSERT_TRUE(v.boton->hasFocus());
    EXPECT_EQ(v.eventos, QStringList{QStringLiteral("LostFocus a")});
    // A click as the platform delivers it, to the window.
    QTest::mouseClick(v.ventana.windowHandle(), Qt::LeftButton, {}, v.c->mapTo(&v.ventana, v.c->rect().center()));
    EXPECT_EQ(validaciones, 0);
    EXPECT_TRUE(v.c->hasFocus());
    EXPECT_EQ(v.eventos, (QStringList{QStringLiteral("LostFocus a"), QStringLiteral("GotFocus c")}));
}

// Opening the list or leaving the box is no choice, even when the text set
// by code names an item: no Click (which reloads what the box filters and
// closed the list before the operator could pick another item).
TEST(ComboVB, AbrirLaListaOSalirNoLevantaClick)
{
    QWidget ventana;
    auto* combo = new ComboVB(&ventana);
    auto* otra = new QLineEdit(&ventana);
    otra->move(0, 40);
    for (const char* l : {"A", "B", "X"})
        combo->AddItem(QString::fromLatin1(l));
    combo->setText(QStringLiteral("X"));
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    QSignalSpy click(combo, &ComboVB::Click);
    combo->setFocus();
    otra->setFocus();
    combo->setFocus();
    combo->showPopup();
    QApplication::processEvents();
    EXPECT_EQ(click.count(), 0);
    EXPECT_EQ(combo->ListIndex(), -1);
    EXPECT_EQ(combo->Text(), QStringLiteral("X"));

    // Picking an item in the open list is the operator's choice.
    combo->view()->setCurrentIndex(combo->model()->index(0, 0));
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(click.count(), 1);
    EXPECT_EQ(combo->ListIndex(), 0);
    EXPECT_EQ(combo->Text(), QStringLiteral("A"));
}

// A paste into a box that asks for it: the text before the selection (or the
// cursor), the clipboard without the blanks, tabs, line ends and control
// characters around it, the text after; then, as any paste, cut at MaxLength
// (a paste of blanks alone over no selection edits nothing).
// Random texts, cursors, selections and limits against that model, Ctrl+V
// and Shift+Ins; a box that does not ask for it pastes the clipboard whole.
// The seed is printed: VELMORA_SEMILLA replays one, VELMORA_CASOS_PEGADO sets how many.
TEST(CajaTexto, LoPegadoPierdeSusBordesYNadaMas)
{
    AzarDePrueba azar("VELMORA_CASOS_PEGADO", 300);
    const quint64 semilla = azar.semilla;
    const int casos = azar.casos;
    auto entre = [&](int desde, int hasta) { return azar.entre(desde, hasta); };
    const QString bordes = QStringLiteral(" \t\r\n\v\f") + QChar(0x85) + QChar(0x2028) + QChar(0xA0) + QChar(0x1B);
    const QString letras = QStringLiteral("PRV0123456789XAñ-|.<>b/");
    auto texto = [&](const QString& de, int hasta) {
        QString t;
        for (int n = entre(0, hasta); n > 0; --n)
            t += de.at(entre(0, int(de.size()) - 1));
        return t;
    };
    auto limpio = [](QChar c) { return !c.isSpace() && c.category() != QChar::Other_Control; };

    Ventana v;
    for (int caso = 0; caso < casos; ++caso) {
        // The code pasted: letters, maybe a break inside, blanks around.
        QString centro = texto(letras, 8);
        if (entre(0, 3) == 0 && centro.size() > 1)
            centro.insert(entre(1, int(centro.size()) - 1), bordes.at(entre(0, int(bordes.size()) - 1)));
        while (!centro.isEmpty() && !limpio(centro.front()))
            centro.remove(0, 1);
        while (!centro.isEmpty() && !limpio(centro.back()))
            centro.chop(1);
        const QString pegado = texto(bordes, 3) + centro + texto(bordes, 3);
        const QString antes = texto(letras, 6);
        const int desde = entre(0, int(antes.size()));
        const int largo = entre(0, int(antes.size()) - desde);
        const int maximo = entre(0, 3) == 0 ? 0 : entre(1, 16);
        const bool recorta = entre(0, 4) != 0;

        CajaTexto* caja = v.a;
        caja->setRecortaPegado(recorta);
        caja->setMaxLength(maximo);
        caja->setText(antes);
        caja->setSelection(desde, largo);
        if (largo == 0)
            caja->setCursorPosition(desde);
        QApplication::clipboard()->setText(pegado);
        if (entre(0, 1))
            QTest::keyClick(caja, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(caja, Qt::Key_Insert, Qt::ShiftModifier);

        // Nothing left to paste and nothing selected: the box is not edited, as with an empty clipboard.
        const QString entra = recorta ? centro : pegado;
        QString esperado = antes.left(desde) + entra + antes.mid(desde + largo);
        if (entra.isEmpty() && largo == 0)
            esperado = antes;
        else if (maximo > 0 && esperado.size() > maximo)
            esperado = esperado.left(maximo);
        ASSERT_EQ(caja->Text(), esperado)
            << "caso " << caso << " de la semilla " << semilla << ": \"" << antes.toStdString() << "\" [" << desde
            << "," << largo << "] max " << maximo << (recorta ? " recorta" : "") << ", pegado \""
            << pegado.toStdString() << "\"";
    }
}
