/*
 * Tests the Controles helpers on CajaTexto boxes and plain widgets. IndiceCampo finds a control's
 * Index by its DataField with case ignored, LimpiaCampos clears only the boxes of one named array,
 * and EnlazaCampos binds boxes to a table and sets their lengths. The tests also cover
 * EsTeclaNavegacion and PasaFoco for Enter, Tab, Escape and the arrow keys, and FiltraTecla, which
 * changes or swallows a key code according to the box it is typed in. Most tests share the nine
 * header boxes built by cajasDeEncabezado.
 */
#include "platform/CajaTexto.h"
#include "platform/Controles.h"

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Builds nine boxes that all share the name "TxtFields" and carry Index 0 to 8, like a control
// array, each with its own field, tag and maximum length. The loop bound must match the number of
// entries in defs; the layout and the boxes belong to padre and die with it.
QList<CajaTexto*> cajasDeEncabezado(QWidget* padre)
{
    struct Def { const char* campo; const char* tag; int largo; };
    const Def defs[] = {
        {"Cuenta", "vt_proveedores", 15}, {"NUMERO", "", 8}, {"LETRA", "", 1}, {"FECHA", "Fecha", 10},
        {"IdDeposito", "V_TA_Deposito", 4}, {"SUCURSAL", "", 4}, {"SUC", "OC", 4}, {"NRO", "OC", 8},
        {"LTR", "OC", 1},
    };
    QList<CajaTexto*> cajas;
    auto* disposicion = new QVBoxLayout(padre);
    for (int i = 0; i < 9; ++i) {
        auto* caja = new CajaTexto(padre);
        caja->setObjectName("TxtFields");
        caja->setIndex(i);
        caja->setDataField(defs[i].campo);
        caja->setTag(defs[i].tag);
        caja->setMaxLength(defs[i].largo);
        disposicion->addWidget(caja);
        cajas << caja;
    }
    return cajas;
}

} // namespace

TEST(Controles, IndiceCampoSinDistinguirMayusculas)
{
    QWidget ventana;
    const auto cajas = cajasDeEncabezado(&ventana);
    Controles controles;
    // The Index is returned, or -1 when no box has that field, as with "SQL".
    EXPECT_EQ(controles.IndiceCampo("CUENTA", cajas), 0);
    EXPECT_EQ(controles.IndiceCampo("iddeposito", cajas), 4);
    EXPECT_EQ(controles.IndiceCampo("Fecha", cajas), 3);
    EXPECT_EQ(controles.IndiceCampo("ltr", cajas), 8);
    EXPECT_EQ(controles.IndiceCampo("SQL", cajas), -1);
}

TEST(Controles, IndiceCampoEnOtrosControles)
{
    QCheckBox cerrada, bloqueada;
    cerrada.setProperty("DataField", "CERRADA");
    bloqueada.setProperty("DataField", "BLOQUEADO");
    bloqueada.setProperty("Index", 7);
    Controles controles;
    // Plain widgets carry DataField and Index as dynamic properties; cerrada has no Index and
    // gives 0, bloqueada gives its 7.
    EXPECT_EQ(controles.IndiceCampo("cerrada", QList<QWidget*>{&cerrada, &bloqueada}), 0);
    EXPECT_EQ(controles.IndiceCampo("Bloqueado", QList<QWidget*>{&cerrada, &bloqueada}), 7);
}

TEST(Controles, LimpiaCamposVaciaLasCajasDelArreglo)
{
    QWidget ventana;
    const auto cajas = cajasDeEncabezado(&ventana);
    auto* otra = new CajaTexto(&ventana);
    otra->setObjectName("txtEdit1");
    otra->setText("7");
    for (CajaTexto* c : cajas)
        c->setText("x");
    // The array name is matched whatever its case: "txtfields" finds the TxtFields boxes, and
    // txtEdit1 keeps its "7".
    Controles().LimpiaCampos(&ventana, QVariant(), QVariant(), "txtfields");
    for (CajaTexto* c : cajas)
        EXPECT_TRUE(c->Text().isEmpty());
    EXPECT_EQ(otra->Text(), "7");
}

TEST(Controles, EnlazaCamposRecuerdaLaTablaYNoPisaLimitesDisenados)
{
    QWidget ventana;
    auto cajas = cajasDeEncabezado(&ventana);
    cajas[1]->setMaxLength(0);
    // Box 0 already has 15 and keeps it against the 20 in the map, while box 1 was set to 0 and
    // takes 12; the map's lower-case keys still find upper-case fields.
    Controles().EnlazaCampos(cajas, "C_MV_CPTE", QString(), {{"cuenta", 20}, {"numero", 12}});
    EXPECT_EQ(cajas[0]->Tabla(), "C_MV_CPTE");
    EXPECT_EQ(cajas[0]->MaxLength(), 15);
    EXPECT_EQ(cajas[1]->MaxLength(), 12);
}

TEST(Controles, TeclasDeNavegacion)
{
    Controles controles;
    // These are Windows key codes: Enter, Tab, Escape, Up and Down navigate, while Backspace,
    // Space, Left, Right, Delete, 'A', F1 and F9 do not.
    for (int k : {13, 9, 27, 38, 40})
        EXPECT_TRUE(controles.EsTeclaNavegacion(k)) << k;
    for (int k : {0, 8, 32, 37, 39, 46, 65, 112, 120})
        EXPECT_FALSE(controles.EsTeclaNavegacion(k)) << k;
}

TEST(Controles, FiltraTeclaSegunLaCaja)
{
    // With the Argentine locale the decimal sign is a comma, so the Cantidad box turns '.' into
    // ','. The default stays set for the rest of the process.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    QWidget ventana;
    const auto cajas = cajasDeEncabezado(&ventana);
    CajaTexto editor;
    editor.setDataField("Cantidad");
    CajaTexto lote;   // a dialog editor: no DataField, everything passes
    struct Caso { CajaTexto* caja; int tecla; int esperada; };
    // A result of 0 means the key is swallowed. The FECHA box takes digits and '/', the LETRA and
    // LTR boxes turn letters to upper case, and Cuenta and a box with no DataField pass any key.
    const Caso casos[] = {
        {cajas[3], '1', '1'}, {cajas[3], '/', '/'}, {cajas[3], 'a', 0}, {cajas[3], 13, 13},
        {&editor, '5', '5'}, {&editor, '.', ','}, {&editor, ',', ','}, {&editor, '-', '-'}, {&editor, 'a', 0},
        {&editor, 8, 8},
        {cajas[5], '7', '7'}, {cajas[5], 'x', 0}, {cajas[1], ' ', 0}, {cajas[7], '0', '0'},
        {cajas[2], 'a', 'A'}, {cajas[8], 'b', 'B'}, {cajas[2], 'Z', 'Z'},
        {cajas[0], 'a', 'a'}, {cajas[4], '\'', '\''}, {&lote, 'x', 'x'},
    };
    Controles controles;
    for (const Caso& c : casos) {
        int tecla = c.tecla;
        controles.FiltraTecla(c.caja, tecla);
        EXPECT_EQ(tecla, c.esperada) << c.caja->DataField().toStdString() << " " << c.tecla;
    }
}

TEST(Controles, PasaFocoComoTabYShiftTab)
{
    QWidget ventana;
    const auto cajas = cajasDeEncabezado(&ventana);
    // Focus only lands in a shown, active window, hence the wait before moving it.
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    cajas[2]->setFocus();
    Controles controles;
    // Enter and Down move forward as Tab does and Up moves back, so from box 2 focus goes to 3,
    // then 4, then 3; Escape leaves it where it is.
    controles.PasaFoco(13);
    EXPECT_TRUE(cajas[3]->hasFocus());
    controles.PasaFoco(40);
    EXPECT_TRUE(cajas[4]->hasFocus());
    controles.PasaFoco(38);
    EXPECT_TRUE(cajas[3]->hasFocus());
    controles.PasaFoco(27);
    EXPECT_TRUE(cajas[3]->hasFocus());
}

TEST(Controles, EnterValidaYPasaFocoSinSegundaValidacion)
{
    // The header handlers: Enter validates, clears the mark and moves on.
    QWidget ventana;
    const auto cajas = cajasDeEncabezado(&ventana);
    Controles controles;
    int validaciones = 0;
    for (CajaTexto* caja : cajas) {
        // GotFocus turns validation back on, so every box checks its value again once it is
        // entered.
        QObject::connect(caja, &CajaTexto::GotFocus, [caja] { caja->setCausesValidation(true); });
        QObject::connect(caja, &CajaTexto::KeyDown, [caja, &controles, &validaciones](int& KeyCode, int&) {
            if (!controles.EsTeclaNavegacion(KeyCode))
                return;
            ++validaciones;
            // Validation is switched off before focus moves, so the Validate raised as focus
            // leaves does not count the key a second time; one Enter must give exactly one
            // validation.
            caja->setCausesValidation(false);
            controles.PasaFoco(KeyCode);
        });
        QObject::connect(caja, &CajaTexto::Validate, [caja, &validaciones](bool&) {
            if (caja->CausesValidation())
                ++validaciones;
        });
    }
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    cajas[0]->setFocus();
    QTest::keyClick(cajas[0], Qt::Key_Return);
    EXPECT_TRUE(cajas[1]->hasFocus());
    EXPECT_EQ(validaciones, 1);
}
