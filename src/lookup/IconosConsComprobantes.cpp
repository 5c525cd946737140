/*
 * Draws the voucher search's small pictures in code, each a 16 by 16 transparent pixmap painted
 * with antialiasing. Imagenes walks the tags of ListaConsComprobantes::Etiquetas in order and
 * makes one icon per tag, so positions in the list follow that order. The Anulado, Aprobado and
 * Generico tags get a red disc with a cross, a green disc with a tick and a plain ruled page. Tags
 * with a colour in kColores get a rounded sheet of that colour bearing the tag's letters, and any
 * other tag gets a gold sheet lettered OC.
 */
#include "lookup/IconosConsComprobantes.h"

#include "lookup/ListaConsComprobantes.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace IconosConsComprobantes {

namespace {

// A 16-pixel transparent picture drawn smooth by `pinta`.
template <class Pinta>
QPixmap Dibujo(Pinta pinta)
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    pinta(g);
    return p;
}

// A sheet of paper in the kind's colour with its letters on it.
QPixmap Hoja(const QColor& color, const QString& letras)
{
    return Dibujo([&](QPainter& g) {
        // The border is the fill colour darkened, so each kind's sheet keeps its own hue at the
        // edge.
        g.setPen(QPen(color.darker(150), 1));
        g.setBrush(color);
        // The half-pixel offset puts the one-pixel border on pixel centres, so the 15-pixel square
        // spans 0.5 to 15.5 without blur.
        g.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2.5, 2.5);
        QFont f;
        // Three or more letters drop to 6 pixels to fit the 16-pixel sheet; the two-letter tags in
        // kColores use 8.
        f.setPixelSize(letras.size() > 2 ? 6 : 8);
        f.setBold(true);
        g.setFont(f);
        g.setPen(Qt::white);
        g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letras);
    });
}

// A coloured disc with a white mark drawn by `marca`.
template <class Marca>
QPixmap Disco(const QColor& borde, const QColor& relleno, Marca marca)
{
    return Dibujo([&](QPainter& g) {
        g.setPen(QPen(borde, 1));
        g.setBrush(relleno);
        g.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        marca(g);
    });
}

QPixmap Anulado()
{
    return Disco(QColor(150, 20, 20), QColor(215, 40, 40), [](QPainter& g) {
        g.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(5, 5), QPointF(11, 11));
        g.drawLine(QPointF(11, 5), QPointF(5, 11));
    });
}

QPixmap Aprobado()
{
    return Disco(QColor(20, 110, 40), QColor(40, 160, 70), [](QPainter& g) {
        g.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tilde;
        tilde.moveTo(4, 8.5);
        tilde.lineTo(7, 11.5);
        tilde.lineTo(12, 5);
        g.drawPath(tilde);
    });
}

QPixmap Generico()
{
    return Dibujo([](QPainter& g) {
        QPainterPath hoja;
        hoja.moveTo(2.5, 0.5);
        hoja.lineTo(10.5, 0.5);
        hoja.lineTo(13.5, 3.5);
        hoja.lineTo(13.5, 15.5);
        hoja.lineTo(2.5, 15.5);
        hoja.closeSubpath();
        g.setPen(QPen(QColor(90, 90, 90), 1));
        g.setBrush(QColor(245, 245, 245));
        g.drawPath(hoja);
        g.setPen(QPen(QColor(140, 140, 140), 1));
        // Five ruled lines at y 5, 7, 9, 11 and 13, each shifted half a pixel to stay sharp.
        for (int y = 5; y <= 13; y += 2)
            g.drawLine(QPointF(4.5, y + 0.5), QPointF(11.5, y + 0.5));
    });
}

} // namespace

QList<QIcon> Imagenes()
{
    // Each voucher kind's sheet colour.
    static const QHash<QString, QColor> kColores = {
        {QStringLiteral("PR"), QColor(120, 80, 170)}, {QStringLiteral("FC"), QColor(30, 100, 180)},
        {QStringLiteral("NC"), QColor(0, 140, 140)},  {QStringLiteral("ND"), QColor(200, 110, 20)},
        {QStringLiteral("OT"), QColor(110, 110, 40)}, {QStringLiteral("T3"), QColor(90, 90, 90)},
        {QStringLiteral("OC"), QColor(40, 120, 70)},
    };
    QList<QIcon> r;
    for (const QString& e : ListaConsComprobantes::Etiquetas()) {
        QPixmap p;
        if (e == u"Anulado")
            p = Anulado();
        else if (e == u"Aprobado")
            p = Aprobado();
        else if (e == u"Generico")
            p = Generico();
        else if (kColores.contains(e))
            p = Hoja(kColores.value(e), e);
        else
            p = Hoja(QColor(200, 150, 0), QStringLiteral("OC"));  // OCG: an order with a guarantee, in gold
        r << QIcon(p);
    }
    return r;
}

} // namespace IconosConsComprobantes
