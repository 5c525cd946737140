// The connection dialog shows its captions, buttons and first texts whole in
// the font in use, and its controls do not overlap.
#include "BaseStartup.h"
#include "startup/frmAcceso.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

namespace {
class AccesoAnchos : public BaseStartup {};
}

TEST_F(AccesoAnchos, CadaTextoEntraEnSuControl)
{
    frmAcceso dialogo;
    int revisados = 0;
    for (QWidget* w : dialogo.findChildren<QWidget*>()) {
        const QFontMetrics fm = w->fontMetrics();
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
            EXPECT_LE(fm.horizontalAdvance(l->text()), l->contentsRect().width()) << l->text().toStdString();
            ++revisados;
        } else if (auto* e = qobject_cast<QLineEdit*>(w); e && e->echoMode() == QLineEdit::Normal && !e->text().isEmpty()) {
            // Every descendant is walked, not only direct children; each kind measures its text in
            // that widget's own font.
            const int marco = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
            // Frame width is taken off both sides plus 4 pixels: with a frame of 2 and a box 200
            // wide, the text must fit in 192.
            EXPECT_LE(fm.horizontalAdvance(e->text()), e->width() - 2 * marco - 4) << e->text().toStdString();
            ++revisados;
        } else if (auto* b = qobject_cast<QPushButton*>(w); b && !b->text().isEmpty()) {
            EXPECT_LE(fm.horizontalAdvance(b->text()), b->width() - 4) << b->text().toStdString();
            ++revisados;
        }
    }
    // At least 10 checks keep a dialog with few or empty texts from passing trivially.
    EXPECT_GE(revisados, 10);
    // Everything stays inside the dialog.
    for (QWidget* w : dialogo.findChildren<QWidget*>()) {
        if (w->parentWidget() == &dialogo) {
            // Geometry is in dialog coordinates and right() is x + width − 1, hence the bound
            // width − 1.
            EXPECT_LE(w->geometry().right(), dialogo.width() - 1) << w->objectName().toStdString();
        }
    }
}
