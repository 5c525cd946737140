#include "platform/EtiquetaRecortada.h"

#include "platform/Utilidades.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

EtiquetaRecortada::EtiquetaRecortada(const QString& texto, QWidget* padre) : QLabel(texto, padre)
{
    setTextFormat(Qt::PlainText);
}

QString EtiquetaRecortada::TextoVisible() const
{
    const int ancho = contentsRect().width() - 2 * margin() - std::max(0, indent());
    return fontMetrics().elidedText(text(), Qt::ElideRight, ancho);
}

bool EtiquetaRecortada::event(QEvent* e)
{
    // The tip is the whole text, and only when the label cuts it; a name
    // that looks like markup is shown as written, as the label shows it.
    if (e->type() == QEvent::ToolTip)
        setToolTip(Recortada() ? Utilidades::AyudaTalCual(text()) : QString());
    return QLabel::event(e);
}

void EtiquetaRecortada::paintEvent(QPaintEvent*)
{
    QPainter pintor(this);
    drawFrame(&pintor);
    const QRect area = contentsRect().adjusted(margin() + std::max(0, indent()), margin(), -margin(), -margin());
    style()->drawItemText(&pintor, area, int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), TextoVisible(), foregroundRole());
}
