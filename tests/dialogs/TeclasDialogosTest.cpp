#include "PruebaDialogos.h"

#include "dialogs/FrmCargaLotesySeries.h"
#include "dialogs/FrmDespacho.h"
#include "dialogs/FrmOcView.h"
#include "dialogs/FrmLoteyPosicion.h"
#include "dialogs/FrmTalle.h"
#include "platform/MSFlexGridVista.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QKeyEvent>
#include <QLabel>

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

// What a storekeeper does: a serial typed on row 1, on row 2 two lines and a
// bar pasted with Ctrl+V, Enter, then F2. The pasted text is refused at the
// Enter and again at F2, naming it and its row; the dialog stays and gives
// back nothing. Corrected, it accepts.
TEST_F(TeclasDialogos, UnaSeriePegadaConSaltoYBarraSeRechazaEnElDialogo)
{
    FrmCargaLotesySeries d;
    d.Cantidad = 2;
    d.EsSerie = true;
    d.Articulo = QStringLiteral("TALA-500");
    abre([&] { d.CargaDatos(); });
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.MSFlexGrid1->MueveA(1, 1);
    d.VistaGrilla->setFocus();
    auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("D"));   // opens the editor
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("UP-1"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(d.MSFlexGrid1->TextMatrix(1, 1), QStringLiteral("DUP-1"));
    ASSERT_EQ(d.MSFlexGrid1->Row(), 2);

    QApplication::clipboard()->setText(QStringLiteral("PEGADO-1\nPEGADO-2|X"));
    tecla(Qt::Key_Space);   // the editor over the cell row 1 was copied into
    ASSERT_EQ(QApplication::focusWidget(), d.TxtEdit);
    ASSERT_EQ(d.TxtEdit->Text(), QStringLiteral("DUP-1"));
    tecla(Qt::Key_A, Qt::ControlModifier);
    tecla(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(d.TxtEdit->Text(), QStringLiteral("PEGADO-1\nPEGADO-2|X"));
    const QString aviso = QStringLiteral("El número de serie \"PEGADO-1¶PEGADO-2|X\" de la fila 2 contiene un salto de "
                                         "línea y \"|\".");
    op->olvida();
    tecla(Qt::Key_Return);
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_EQ(op->ultimoMensaje().section(QStringLiteral("\r\n"), 0, 0), aviso);
    EXPECT_TRUE(d.TxtEdit->isVisible());
    op->olvida();
    tecla(Qt::Key_F2);
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_EQ(op->ultimoMensaje().section(QStringLiteral("\r\n"), 0, 0), aviso);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.Series, QString());

    // Corrected in the editor (what a scanner sends after it goes), F2 accepts.
    d.TxtEdit->setText(QStringLiteral("PEGADO-1\r\n"));
    op->olvida();
    tecla(Qt::Key_F2);
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join('\n').toStdString();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Series, QStringLiteral("|DUP-1|PEGADO-1|"));
}

// The article named in a line dialog's band (its description read from the
// database) and every other label show their text as written, never as markup.
TEST_F(TeclasDialogos, LasEtiquetasMuestranElTextoTalCual)
{
    FrmCargaLotesySeries lotes;
    FrmLoteyPosicion posiciones;
    FrmTalle talles;
    FrmDespacho despacho;
    FrmOcView estado;
    for (QWidget* d : std::initializer_list<QWidget*>{&lotes, &posiciones, &talles, &despacho, &estado})
        for (QLabel* l : d->findChildren<QLabel*>())
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << d->objectName().toStdString() << " "
                                                      << l->objectName().toStdString() << " "
                                                      << l->text().toStdString();
}
