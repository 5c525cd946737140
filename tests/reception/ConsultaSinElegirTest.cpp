// A lookup of a header box closed without a choice (its "Cancelar", Esc, the
// calendar cancelled) changes nothing: the box keeps its value and its
// label, and no rule runs on it.
#include "PruebaVentana.h"

#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "posting/ConsultaCampo.h"
#include "platform/Despacho.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

// Fixture whose TearDown also resets ConsultaCampo::Busqueda to null before the base teardown, so
// a value left by one case does not reach the next case or test.
class ConsultaSinElegir : public PruebaVentana {
protected:
    void TearDown() override
    {
        ConsultaCampo::Busqueda = nullptr;
        PruebaVentana::TearDown();
    }
};

TEST_F(ConsultaSinElegir, LaCajaConservaSuValorYSuEtiqueta)
{
    // How the lookup is opened: the right mouse button on the box, or a left click on it followed
    // by F5.
    enum class Abre { BotonDerecho, Consultar };
    enum class Cierra { Cancelar, Esc };
    struct Caso {
        const char* campo;
        Abre abre;
        Cierra cierra;
    };
    // Eight field, open and close combinations; for FECHA the lookup is the calendar, not the list
    // dialog.
    const Caso casos[] = {
        {"Cuenta", Abre::BotonDerecho, Cierra::Cancelar}, {"Cuenta", Abre::BotonDerecho, Cierra::Esc},
        {"Cuenta", Abre::Consultar, Cierra::Esc},          {"IdDeposito", Abre::BotonDerecho, Cierra::Cancelar},
        {"IdDeposito", Abre::Consultar, Cierra::Esc},      {"NRO", Abre::BotonDerecho, Cierra::Esc},
        {"FECHA", Abre::BotonDerecho, Cierra::Cancelar},   {"FECHA", Abre::Consultar, Cierra::Esc},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + (c.abre == Abre::Consultar ? " / Consultar" : " / botón derecho")
                     + (c.cierra == Cierra::Esc ? " / Esc" : " / Cancelar"));
        // TearDown then SetUp gives each case a fresh window and operator, so no earlier case's
        // values or recorded calls leak in.
        TearDown();
        SetUp();
        Frm_Velmora& v = abre();
        Lib_ClsCons3::Instala();
        escribe("Cuenta", QStringLiteral("PRV001"));
        enter("Cuenta");
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        escribe("SUC", QStringLiteral("0001"));
        escribe("NRO", QStringLiteral("00000101"));
        escribe("LTR", QStringLiteral("X"));
        // Both labels are already filled here; the checks after the lookup expect them unchanged.
        ASSERT_EQ(v.lblProv->text(), QStringLiteral("Bulonera Quilmes S.R.L."));
        ASSERT_EQ(v.LblDescDeposito->text(), QStringLiteral("Depósito Central"));
        // Snapshot of every header box's text, compared with the texts after the lookup.
        QStringList textos;
        for (CajaTexto* caja : v.TxtFields)
            textos << caja->Text();

        int listas = 0;
        // Each list dialog that opens is counted and closed without a choice, by its Cancelar
        // button or an Esc key event, as the case says.
        op->registraModal(QStringLiteral("Lib_FrmCons3"), [&](QDialog& d) {
            ++listas;
            if (c.cierra == Cierra::Cancelar) {
                static_cast<Lib_FrmCons3&>(d).CmdCancelar_Click();
            } else {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&d, &esc);
            }
            return d.result();
        });
        op->cancelaCalendario();
        // Clears what was recorded while the header was typed, so the later checks count only what
        // the lookup shows.
        op->olvida();
        CajaTexto* caja = this->caja(c.campo);
        if (c.abre == Abre::BotonDerecho) {
            emit caja->MouseDown(2, 0, 0, 0);  // the right button, through its door
        } else {
            // Button 1 puts the focus on the box; F5 (key code 116) then goes through the window's
            // own key handler.
            emit caja->MouseDown(1, 0, 0, 0);
            int f5 = 116;
            int s = 0;
            Despacho::Evento([&] { v.Form_KeyDown(f5, s); });
        }
        // FECHA expects no list and one calendar call; every other field expects one list and no
        // calendar.
        const bool calendario = QLatin1String(c.campo) == QLatin1String("FECHA");
        EXPECT_EQ(listas, calendario ? 0 : 1);
        EXPECT_EQ(op->llamadasDe(OperadorGuionado::Tipo::Calendario).size(), calendario ? 1 : 0);
        QStringList ahora;
        for (CajaTexto* caja : v.TxtFields)
            ahora << caja->Text();
        // Joined with '|' so a failure prints every box's value side by side.
        EXPECT_EQ(ahora.join(QLatin1Char('|')).toStdString(), textos.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(v.lblProv->text(), QStringLiteral("Bulonera Quilmes S.R.L."));
        EXPECT_EQ(v.LblDescDeposito->text(), QStringLiteral("Depósito Central"));
        EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_FALSE(v.mError);
    }
}
