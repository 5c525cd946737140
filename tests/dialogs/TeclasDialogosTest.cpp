#include "PruebaDialogos.h"

#include "dialogs/FrmCargaLotesySeries.h"
#include "dialogs/FrmLoteyPosicion.h"
#include "dialogs/FrmTalle.h"
#include "platform/MSFlexGridVista.h"

#include <QApplication>
#include <QKeyEvent>

class TeclasDialogos : public PruebaDialogos {
protected:
    // Sends a key to the focused grid view; true when the dialog is still shown.
    static bool SigueTrasTecla(QDialog& d, QWidget* foco, Qt::Key tecla)
    {
        d.show();
        QApplication::setActiveWindow(&d);
        foco->setFocus();
        QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
        QApplication::sendEvent(foco, &e);
        return d.isVisible();
    }
};

// Esc cancels each grid dialog from the grid; F2 does not accept the
// positions dialog (it has no function key).
TEST_F(TeclasDialogos, EscCancelaYF2SoloDondeAcepta)
{
    {
        FrmCargaLotesySeries d;
        EXPECT_FALSE(SigueTrasTecla(d, d.VistaGrilla, Qt::Key_Escape));
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    {
        FrmLoteyPosicion d;
        EXPECT_TRUE(SigueTrasTecla(d, d.VistaGrilla, Qt::Key_F2));
        EXPECT_FALSE(SigueTrasTecla(d, d.VistaGrilla, Qt::Key_Escape));
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    {
        FrmTalle d;
        EXPECT_FALSE(SigueTrasTecla(d, d.VistaGrilla, Qt::Key_Escape));
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
}
