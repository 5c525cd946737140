#include "platform/AnchoTexto.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QVariant>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
// Widths a text box is made to show whole: its text, or as many digits as it takes (codes and numbers).
constexpr int kLargoMedido = 12;

int AnchoLinea(const QFontMetrics& fm, const QString& texto, int banderas = 0)
{
    return fm.size(banderas, texto).width();
}

bool EsHoja(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QTabBar*>(w);
}

// Frames the rule may widen: plain frames and group boxes placed by hand.
bool PuedeCrecer(const QWidget* w)
{
    // A dialog placed by hand grows with its contents too.
    if (w->isWindow())
        return !w->layout();
    if (!w->parentWidget() || w->parentWidget()->layout())
        return false;
    if (qobject_cast<const QGroupBox*>(w))
        return true;
    return !EsHoja(w) && (qobject_cast<const QFrame*>(w) != nullptr);
}

bool MismaFila(const QRect& a, const QRect& b)
{
    const int solape = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
    return solape > 0 && solape * 2 >= std::min(a.height(), b.height());
}

void AjustaHijos(QWidget* contenedor)
{
    // Where each control was designed, before inner frames grow.
    QHash<QWidget*, QRect> disenado;
    for (QObject* o : contenedor->children())
        if (auto* w = qobject_cast<QWidget*>(o))
            disenado.insert(w, w->geometry());
    // Inner frames first: their final widths count for the row they stand in.
    for (QObject* o : contenedor->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !EsHoja(w)) {
            w->ensurePolished();
            AjustaHijos(w);
        }
    }
    if (contenedor->layout())
        return;

    struct Control {
        QWidget* w;
        QRect antes;
        int ancho;
    };
    std::vector<Control> controles;
    for (QObject* o : contenedor->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden())
            continue;
        // A style sheet's face and margins count only once the control is polished.
        w->ensurePolished();
        int ancho = w->width();
        if (EsHoja(w))
            ancho = std::max(ancho, AnchoTexto::Necesario(w));
        controles.push_back({w, disenado.value(w, w->geometry()), ancho});
    }
    std::sort(controles.begin(), controles.end(),
              [](const Control& a, const Control& b) { return a.antes.x() < b.antes.x(); });
    // Each control keeps its designed place unless one on its left, grown, reaches it;
    // then it stands right after that one, keeping up to a few pixels of the designed gap.
    // Controls designed on one left edge (a caption over its list) keep it together.
    std::vector<QRect> nuevos(controles.size());
    for (size_t i = 0; i < controles.size(); ++i)
        nuevos[i] = QRect(controles[i].antes.topLeft(), QSize(controles[i].ancho, controles[i].antes.height()));
    for (int vuelta = 0; vuelta < 8; ++vuelta) {
        bool cambio = false;
        for (size_t i = 0; i < controles.size(); ++i) {
            const Control& c = controles[i];
            int x = c.antes.x();
            for (size_t j = 0; j < controles.size(); ++j) {
                if (j == i)
                    continue;
                const Control& otro = controles[j];
                if (std::abs(otro.antes.x() - c.antes.x()) <= 1) {
                    x = std::max(x, nuevos[j].x() + c.antes.x() - otro.antes.x());
                    continue;
                }
                if (otro.antes.right() > c.antes.x() + 1 || !MismaFila(otro.antes, c.antes))
                    continue;
                const int hueco = std::clamp(c.antes.x() - otro.antes.right() - 1, 0, 3);
                x = std::max(x, nuevos[j].right() + 1 + hueco);
            }
            if (x != nuevos[i].x()) {
                nuevos[i].moveLeft(x);
                cambio = true;
            }
        }
        if (!cambio)
            break;
    }
    int derecha = 0;
    for (size_t i = 0; i < controles.size(); ++i) {
        if (nuevos[i] != controles[i].antes)
            controles[i].w->setGeometry(nuevos[i]);
        derecha = std::max(derecha, nuevos[i].right() + 1);
    }
    if (PuedeCrecer(contenedor)) {
        // The frame grows by what its contents grew, keeping its designed room on the right.
        int derechaAntes = 0;
        for (const Control& c : controles)
            derechaAntes = std::max(derechaAntes, c.antes.right() + 1);
        if (derecha > derechaAntes) {
            const int ancho = contenedor->width() + derecha - derechaAntes;
            if (contenedor->minimumWidth() == contenedor->maximumWidth())
                contenedor->setFixedWidth(ancho);
            else
                contenedor->resize(ancho, contenedor->height());
        }
    }
}
} // namespace

int AnchoTexto::Necesario(const QWidget* control)
{
    if (!control)
        return 0;
    const QFontMetrics fm = control->fontMetrics();
    QStyle* estilo = control->style();
    if (auto* l = qobject_cast<const QLabel*>(control)) {
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText)
            return 0;
        // A wrapped caption designed one line high reads on one line when its lines do not fit.
        if (l->wordWrap() && l->heightForWidth(l->width()) <= l->height())
            return 0;
        const QMargins m = l->contentsMargins();
        return AnchoLinea(fm, l->text(), Qt::TextShowMnemonic) + m.left() + m.right() + 2 * l->margin()
            + std::max(0, l->indent()) + 1;
    }
    if (auto* b = qobject_cast<const QPushButton*>(control)) {
        if (b->text().isEmpty())
            return 0;
        int ancho = AnchoLinea(fm, b->text(), Qt::TextShowMnemonic)
            + estilo->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b)
            + 2 * estilo->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b) + 2;
        if (!b->icon().isNull())
            ancho += b->iconSize().width() + 4;
        return ancho;
    }
    if (qobject_cast<const QCheckBox*>(control) || qobject_cast<const QRadioButton*>(control)) {
        auto* b = static_cast<const QAbstractButton*>(control);
        if (b->text().isEmpty())
            return 0;
        return b->sizeHint().width();
    }
    if (auto* t = qobject_cast<const QToolButton*>(control)) {
        if (t->text().isEmpty() || t->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return 0;
        return t->sizeHint().width();
    }
    if (auto* e = qobject_cast<const QLineEdit*>(control)) {
        QString muestra = e->text();
        // The program's text box keeps its own length limit (0: none).
        const QVariant propio = e->property("MaxLength");
        const int largo = propio.isValid() ? propio.toInt() : e->maxLength();
        if (largo > 0 && largo <= kLargoMedido)
            muestra = std::max(muestra, QString(largo, QLatin1Char('0')),
                               [&](const QString& a, const QString& b) {
                                   return fm.horizontalAdvance(a) < fm.horizontalAdvance(b);
                               });
        if (muestra.isEmpty())
            return 0;
        // The box's frame, Qt's fixed inner margin of 2 on each side, the text margins and the cursor.
        QStyleOptionFrame op;
        op.initFrom(e);
        const int marco = e->hasFrame() ? estilo->pixelMetric(QStyle::PM_DefaultFrameWidth, &op, e) : 0;
        const QMargins m = e->textMargins();
        return fm.horizontalAdvance(muestra) + 2 * marco + 4 + m.left() + m.right() + 2;
    }
    if (auto* c = qobject_cast<const QComboBox*>(control)) {
        int texto = 0;
        for (int i = 0; i < c->count(); ++i)
            texto = std::max(texto, fm.horizontalAdvance(c->itemText(i)));
        if (c->isEditable() || c->count() == 0)
            texto = std::max(texto, fm.horizontalAdvance(c->currentText()));
        if (texto == 0)
            return 0;
        QStyleOptionComboBox op;
        op.initFrom(c);
        op.editable = c->isEditable();
        return estilo->sizeFromContents(QStyle::CT_ComboBox, &op, QSize(texto, fm.height()), c).width() + 2;
    }
    return 0;
}

void AnchoTexto::Ajusta(QWidget* raiz)
{
    if (raiz)
        AjustaHijos(raiz);
}
