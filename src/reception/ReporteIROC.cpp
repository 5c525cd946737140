/*
 * Produces the paged receiving report of purchase orders. Lee takes the header texts from the
 * request's formulas and the report's TC and id from its selection. It reads the matching
 * V_MV_STOCK rows joined to articles, depots, suppliers and orders, and groups them into orders
 * with per-unit totals. Maqueta lays the pages out; Dibuja runs it once without a painter to count
 * pages and once more to draw them with "Página n de m". Ejecuta, installed into MotorReporte by
 * Instala, serves only its own report name and hands any other to the renderer it replaced. It
 * sends the result to a PDF, a printer or a preview, and ConImpresora can choose the printer for a
 * scope.
 */
#include "reception/ReporteIROC.h"

#include "data/DB_Dll.h"
#include "platform/AdoRecordset.h"
#include "platform/DialogoComun.h"
#include "platform/ErrVB.h"
#include "platform/MotorReporte.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "posting/LotesVencimiento.h"
#include "reception/FormulaSeleccion.h"
#include "startup/ModGlobal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsView>
#include <QScrollBar>
#include <QTextLayout>
#include <QPrinter>

#include <functional>
#include <optional>

namespace {

// While it fits the page to a window that grows, the preview keeps the page's
// centre in sight; the clerk reads from the top, so the view stays at the top
// until the operator scrolls, drags, clicks or types in it.
class ArribaHastaQueMueva : public QObject {
public:
    // Parented to the view, so it is destroyed with it. Both the view and its viewport are
    // filtered, because mouse and wheel events reach the viewport while keys reach the view.
    explicit ArribaHastaQueMueva(QGraphicsView* lienzo)
        : QObject(lienzo)
        , mBarra(lienzo->verticalScrollBar())
    {
        lienzo->installEventFilter(this);
        lienzo->viewport()->installEventFilter(this);
        // actionTriggered fires only on the operator's own use of the bar, while the two signals
        // below also fire when the preview moves it. That is what tells the two apart.
        connect(mBarra, &QAbstractSlider::actionTriggered, this, [this] { mActivo = false; });
        connect(mBarra, &QAbstractSlider::valueChanged, this, [this] { arriba(); });
        connect(mBarra, &QAbstractSlider::rangeChanged, this, [this] { arriba(); });
    }

protected:
    // Always returns false, so every event still reaches the view.
    bool eventFilter(QObject*, QEvent* evento) override
    {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::KeyPress:
            mActivo = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Moves the bar only when it is away from the top. Its own setValue raises valueChanged once
    // more, and that call then does nothing.
    void arriba()
    {
        if (mActivo && mBarra->value() != mBarra->minimum())
            mBarra->setValue(mBarra->minimum());
    }

    QScrollBar* mBarra;
    bool mActivo = true;
};

const QString kOrigen = QStringLiteral("MotorReporte");
const QString kTabla = QStringLiteral("V_MV_STOCK");

// A process-wide choice of printer; null means AImpresora uses the common dialog's printer.
QPrinter*& ImpresoraElegida()
{
    static QPrinter* impresora = nullptr;
    return impresora;
}

QString Texto(const QVariant& v) { return vb::Trim(Utilidades::NzTexto(v)); }

// A null value gives the default Moneda. Floating and integer types convert directly, and any
// other type (text, decimal) goes through ACurrency.
Moneda Cantidad(const QVariant& v)
{
    if (v.isNull())
        return Moneda();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return Moneda::desdeDouble(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Moneda::desdeEntero(v.toLongLong());
    default:
        return Utilidades::ACurrency(v);
    }
}

// Tries, in order: a date-time, a date, ISO text, "yyyy-MM-dd HH:mm:ss.zzz", the first ten
// characters as "yyyy-MM-dd", and finally vb::LeeFecha. If none of these reads, it returns an
// invalid date, which prints as empty.
QDate Fecha(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    const QString t = Texto(v);
    QDateTime iso = QDateTime::fromString(t, Qt::ISODate);
    if (!iso.isValid())
        iso = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (iso.isValid())
        return iso.date();
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return d;
    if (auto leida = vb::LeeFecha(t))
        return leida->date();
    return {};
}

// A null value, or one that ALong turns into zero, is unmarked.
bool Marcado(const QVariant& v) { return !v.isNull() && Utilidades::ALong(v) != 0; }

// For example, ("D01", "Central") gives "D01 - Central", and ("", "Central") gives "Central".
QString CodigoYNombre(const QString& codigo, const QString& nombre)
{
    if (codigo.isEmpty())
        return nombre;
    if (nombre.isEmpty())
        return codigo;
    return codigo + QStringLiteral(" - ") + nombre;
}

QString TextoCantidad(Moneda m) { return vb::Format(m, QStringLiteral("#,##0.00##")); }

// One part per unit, in QMap key order, joined by "  /  ", so units "KG" and "UN" print as "<qty>
// KG  /  <qty> UN". A row without a unit prints its quantity alone, and no totals at all print as
// zero.
QString TextoTotales(const QMap<QString, Moneda>& totales)
{
    if (totales.isEmpty())
        return TextoCantidad(Moneda());
    QStringList partes;
    for (auto it = totales.cbegin(); it != totales.cend(); ++it)
        partes << (it.key().isEmpty() ? TextoCantidad(it.value()) : TextoCantidad(it.value()) + QLatin1Char(' ') + it.key());
    return partes.join(QStringLiteral("  /  "));
}

QString TextoFecha(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

// The rows' letter, and the smallest it may take so that the codes, lots and
// serials of a row still print whole across the page.
constexpr double kPuntosRenglon = 8.5;
// The rows' letter goes down in half-point steps from 8.5 and never below this.
constexpr double kPuntosMinimos = 6;
// The description column's least width; below it, the letter gets smaller.
constexpr double kDescripcionMinimaMm = 40;

// ---------------------------------------------------------------------------
// Page layout. The same routine runs twice: once to count the pages, once to
// draw them with "Página n de m".

class Maqueta {
public:
    // Without a painter it only measures and counts. mm is pixels per millimetre at the printer's
    // resolution (about 47.24 at 1200 dpi). The page is the paint rectangle inside the margins.
    // The columns and the rows' letter are settled once, here.
    Maqueta(const ReporteIROC::Contenido& c, QPrinter& impresora, QPainter* pintor, int totalPaginas)
        : c(c), pr(impresora), p(pintor), mTotal(totalPaginas)
    {
        mm = pr.resolution() / 25.4;
        const QRectF pagina = pr.pageLayout().paintRectPixels(pr.resolution());
        ancho = pagina.width();
        alto = pagina.height();
        columnas();
    }

    // Meaningful only after Recorre.
    int Paginas() const { return mPagina; }
    // The codes, lots and serials fit whole across the page only in a smaller letter.
    bool Apretada() const { return mPuntos < kPuntosRenglon; }
    // Every row of every order, laid out as it would print: one list of lines per column.
    QList<QList<QStringList>> Celdas() const
    {
        QList<QList<QStringList>> r;
        for (const auto& o : c.Ordenes)
            for (const auto& renglon : o.Renglones)
                r << dispone(renglon).celdas;
        return r;
    }

    // Walks the whole report: the page header and footer, the report's data, then each order. An
    // order's header, column titles and first row go to a new page together when they do not fit,
    // and every later row that does not fit starts a continuation page. The walk ends with the
    // grand total and the signatures.
    void Recorre()
    {
        nuevaPagina();
        datosDelInforme();
        if (c.Ordenes.isEmpty()) {
            linea(8 * mm, [&](double y) {
                texto(QRectF(0, y, ancho, 8 * mm), QStringLiteral("No hay movimientos almacenados para este informe."),
                      fuente(9, false, true), Qt::AlignLeft | Qt::AlignVCenter);
            });
        }
        for (const auto& orden : c.Ordenes) {
            // Checking the header together with the first row keeps an order's header from being
            // left alone at the foot of a page.
            const double cabecera = altoOrden() + altoColumnas();
            // Each row is laid out once: its height decides the page, its lines are drawn.
            std::optional<Dispuesto> siguiente;
            if (!orden.Renglones.isEmpty())
                siguiente = dispone(orden.Renglones.first());
            // An order without rows is checked against one row of the current letter.
            if (!cabe(cabecera + (siguiente ? siguiente->alto : altoRenglon())))
                nuevaPagina();
            cabeceraOrden(orden, false);
            cabeceraColumnas();
            for (qsizetype i = 0; i < orden.Renglones.size(); ++i) {
                const auto& r = orden.Renglones.at(i);
                // The first row reuses the layout already measured. The optional is only read
                // here, at index 0, where it was filled.
                const Dispuesto d = i == 0 ? std::move(*siguiente) : dispone(r);
                // A continuation page repeats the order header marked "(continuación)" and the
                // column titles.
                if (!cabe(d.alto)) {
                    nuevaPagina();
                    cabeceraOrden(orden, true);
                    cabeceraColumnas();
                }
                renglon(r, d);
            }
            pieOrden(orden);
        }
        totalGeneral();
        firmas();
    }

private:
    // A printed column. valor gives a row's cell text, and ancho is set by anchos.
    struct Columna {
        QString titulo;
        double disenio;  // its narrowest; 0: the description, which takes what the others leave
        Qt::Alignment alineacion;
        std::function<QString(const ReporteIROC::Renglon&)> valor;
        bool entera = true;  // printed on one line, never broken
        double ancho = 0;
    };

    // The same face and settings serve both passes, so the page count matches the drawing.
    QFont fuente(double puntos, bool negrita = false, bool cursiva = false) const
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(puntos);
        f.setBold(negrita);
        f.setItalic(cursiva);
        // No ligatures: the printed words must read back letter by letter from a PDF.
        f.setStyleStrategy(QFont::PreferNoShaping);
        // Unhinted, a text's width grows with the printer's resolution and no
        // more: a preview and a PDF lay the page out alike.
        f.setHintingPreference(QFont::PreferNoHinting);
        return f;
    }
    // Measured against the printer, so every height is in device pixels, like mm.
    double altoTexto(const QFont& f) const { return QFontMetricsF(f, &pr).height(); }

    // Does nothing in the counting pass. Text too wide for its box is cut with an ellipsis on one
    // line.
    void texto(const QRectF& r, const QString& t, const QFont& f, Qt::Alignment a, const QColor& color = Qt::black)
    {
        if (!p)
            return;
        p->setFont(f);
        p->setPen(color);
        const QString recortado = QFontMetricsF(f, &pr).elidedText(t, Qt::ElideRight, r.width());
        p->drawText(r, int(a) | Qt::TextSingleLine, recortado);
    }
    // A description in lines no wider than its column: at word boundaries,
    // or anywhere in a word longer than the column. Nothing is left out.
    QStringList lineas(const QString& t, const QFont& f, double ancho) const
    {
        // Laid out against the printer, so the breaks match the measured widths.
        QTextLayout disposicion(t, f, &pr);
        QTextOption opcion;
        opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        disposicion.setTextOption(opcion);
        QStringList r;
        disposicion.beginLayout();
        for (QTextLine l = disposicion.createLine(); l.isValid(); l = disposicion.createLine()) {
            l.setLineWidth(ancho);
            // Trimming drops the spaces left at each break.
            r << t.mid(l.textStart(), l.textLength()).trimmed();
        }
        disposicion.endLayout();
        // An empty text still gives one line, so the row keeps one line's height.
        if (r.isEmpty())
            r << QString();
        return r;
    }
    // Lines drawn one under the other, the block centred in the band.
    void parrafo(const QRectF& r, const QStringList& ls, const QFont& f, Qt::Alignment a, const QColor& color)
    {
        if (!p)
            return;
        p->setFont(f);
        p->setPen(color);
        const double h = altoTexto(f);
        // For example, two lines in a band three lines high start half a line down.
        double yl = r.top() + (r.height() - h * ls.size()) / 2;
        for (const QString& l : ls) {
            // Only the caller's horizontal alignment is kept; each line is centred vertically in
            // its own height.
            p->drawText(QRectF(r.left(), yl, r.width(), h), int(a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter
                                                                 | Qt::TextSingleLine, l);
            yl += h;
        }
    }
    void raya(double y, double grosorPuntos, const QColor& color = Qt::black, double x0 = 0, double x1 = -1)
    {
        if (!p)
            return;
        QPen pen(color);
        // Points become pixels at resolution / 72, so 0.5 points at 1200 dpi is about 8.3 pixels.
        pen.setWidthF(grosorPuntos * pr.resolution() / 72.0);
        p->setPen(pen);
        // A negative x1 runs the rule to the right edge.
        p->drawLine(QPointF(x0, y), QPointF(x1 < 0 ? ancho : x1, y));
    }

    // limite is set by pie on every new page.
    bool cabe(double h) const { return y + h <= limite; }
    // Reserves a band of height h at the current position and draws it there.
    void linea(double h, const std::function<void(double)>& dibuja)
    {
        if (!cabe(h))
            nuevaPagina();
        dibuja(y);
        y += h;
    }

    // Lote, Serie and Vencimiento are included only when some row has one. The loop after the
    // columns tries 8.5, 8, 7.5 and so on, and stops at the first letter that leaves the
    // description 40 mm. At 6 it stops whether or not that fits, with the widths of that last try.
    void columnas()
    {
        mColumnas.clear();
        mColumnas.append({QStringLiteral("Sec."), 9 * mm, Qt::AlignRight,
                          [](const ReporteIROC::Renglon& r) { return QString::number(r.Secuencia); }});
        mColumnas.append({QStringLiteral("Artículo"), 25 * mm, Qt::AlignLeft,
                          [](const ReporteIROC::Renglon& r) { return r.IdArticulo; }});
        mColumnas.append({QStringLiteral("Descripción"), 0, Qt::AlignLeft,
                          [](const ReporteIROC::Renglon& r) {
                              return r.Anulado ? r.Descripcion + QStringLiteral(" (ANULADO)") : r.Descripcion;
                          },
                          false});
        mColumnas.append({QStringLiteral("UD"), 10 * mm, Qt::AlignLeft,
                          [](const ReporteIROC::Renglon& r) { return r.Unidad; }});
        if (c.HayLotes)
            mColumnas.append({QStringLiteral("Lote"), 23 * mm, Qt::AlignLeft,
                              [](const ReporteIROC::Renglon& r) { return r.Lote; }});
        if (c.HaySeries)
            mColumnas.append({QStringLiteral("Serie"), 23 * mm, Qt::AlignLeft,
                              [](const ReporteIROC::Renglon& r) { return r.Serie; }});
        if (c.HayVencimientos)
            mColumnas.append({QStringLiteral("Vencimiento"), 24 * mm, Qt::AlignLeft,
                              [](const ReporteIROC::Renglon& r) { return TextoFecha(r.Vencimiento); }});
        mColumnas.append({QStringLiteral("Cantidad"), 22 * mm, Qt::AlignRight,
                          [](const ReporteIROC::Renglon& r) { return TextoCantidad(r.Cantidad); }});

        // The codes, lots and serials that tell the rows apart, and the dates
        // and quantities, print whole on one line: each of their columns grows
        // to its widest text and the description, broken into lines, takes
        // what is left. When that is too little the rows' letter gets smaller
        // (Orienta turns the page first when that makes room).
        for (mPuntos = kPuntosRenglon; !anchos() && mPuntos > kPuntosMinimos; mPuntos -= 0.5) {
        }
    }

    // Sets the columns' widths for the rows' letter; false when the
    // description is left less than its least.
    bool anchos()
    {
        // Each whole column is as wide as its widest text (its title in bold 8, or any row's value
        // in the rows' letter) plus padding, and never narrower than its design width. For
        // example, a 25 mm Artículo column whose longest code measures 30 mm becomes 32.5 mm wide.
        const QFontMetricsF celda(fuente(mPuntos), &pr);
        const QFontMetricsF titulo(fuente(8, true), &pr);
        // A millimetre each side, and half one for what rounding may add when drawn.
        const double relleno = 2.5 * mm;
        double fijo = 0;
        for (auto& col : mColumnas) {
            if (!col.entera)
                continue;
            double necesario = titulo.horizontalAdvance(col.titulo);
            for (const auto& o : c.Ordenes)
                for (const auto& r : o.Renglones)
                    necesario = std::max(necesario, celda.horizontalAdvance(col.valor(r)));
            col.ancho = std::max(col.disenio, necesario + relleno);
            fijo += col.ancho;
        }
        // resto can be negative when the whole columns overflow. The description then still gets
        // 15 mm, and false is returned.
        const double resto = ancho - fijo;
        for (auto& col : mColumnas)
            if (!col.entera)
                col.ancho = std::max(resto, 15 * mm);
        return resto >= kDescripcionMinimaMm * mm;
    }

    // newPage is called only between pages and only when drawing. pie runs before any body line is
    // checked, so limite is always set for the new page.
    void nuevaPagina()
    {
        if (mPagina > 0 && p)
            pr.newPage();
        ++mPagina;
        y = 0;
        cabeceraPagina();
        pie();
    }

    // Company lines on the left 58%, the boxed report identity on the right, the parameters line
    // and a rule below whichever side is taller. y is left 3 mm under that rule.
    void cabeceraPagina()
    {
        const double izq = ancho * 0.58;
        double yi = 0;
        const QFont empresa = fuente(13, true);
        texto(QRectF(0, yi, izq, altoTexto(empresa)), c.NombreEmpresa, empresa, Qt::AlignLeft | Qt::AlignVCenter);
        yi += altoTexto(empresa) + 0.5 * mm;
        const QFont chica = fuente(8.5);
        for (const QString& t : {c.Direccion, c.Localidad,
                                 c.Telefono.isEmpty() ? QString() : QStringLiteral("Tel.: ") + c.Telefono}) {
            texto(QRectF(0, yi, izq, altoTexto(chica)), t, chica, Qt::AlignLeft | Qt::AlignVCenter);
            yi += altoTexto(chica);
        }

        // The report's identity, boxed on the right.
        const QFont titulo = fuente(11, true);
        const QFont numero = fuente(12, true);
        const double relleno = 1.8 * mm;
        const double altoCaja = relleno * 2 + altoTexto(titulo) + altoTexto(numero) + altoTexto(chica) + 1 * mm;
        const QRectF caja(izq + 4 * mm, 0, ancho - izq - 4 * mm, altoCaja);
        if (p) {
            QPen pen(Qt::black);
            pen.setWidthF(0.8 * pr.resolution() / 72.0);
            p->setPen(pen);
            p->setBrush(Qt::NoBrush);
            p->drawRect(caja);
        }
        double yc = caja.top() + relleno;
        texto(QRectF(caja.left(), yc, caja.width(), altoTexto(titulo)), QStringLiteral("INFORME DE RECEPCIÓN"), titulo,
              Qt::AlignCenter);
        yc += altoTexto(titulo) + 0.5 * mm;
        texto(QRectF(caja.left(), yc, caja.width(), altoTexto(numero)), ReporteIROC::Identificacion(c.Tc, c.IdComprobante),
              numero, Qt::AlignCenter);
        yc += altoTexto(numero) + 0.5 * mm;
        texto(QRectF(caja.left(), yc, caja.width(), altoTexto(chica)),
              QStringLiteral("Fecha: ") + TextoFecha(c.Fecha), chica, Qt::AlignCenter);

        yi = std::max(yi, caja.bottom()) + 2 * mm;
        const QFont parametros = fuente(9, false, true);
        texto(QRectF(0, yi, ancho, altoTexto(parametros)), c.Parametros, parametros, Qt::AlignLeft | Qt::AlignVCenter);
        yi += altoTexto(parametros) + 1.5 * mm;
        raya(yi, 1.2);
        y = yi + 3 * mm;
    }

    void pie()
    {
        const QFont f = fuente(7.5);
        const double h = altoTexto(f);
        const double yp = alto - h;
        limite = yp - 3 * mm;
        raya(yp - 1 * mm, 0.5, Qt::darkGray);
        texto(QRectF(0, yp, ancho / 2, h),
              QStringLiteral("Impreso el ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
              f, Qt::AlignLeft | Qt::AlignVCenter, Qt::darkGray);
        // In the counting pass mTotal is 0 and only "Página n" is written. The footer sits at a
        // fixed height, so the count does not change.
        const QString pagina = mTotal > 0 ? QStringLiteral("Página %1 de %2").arg(mPagina).arg(mTotal)
                                          : QStringLiteral("Página %1").arg(mPagina);
        texto(QRectF(ancho / 2, yp, ancho / 2, h), pagina, f, Qt::AlignRight | Qt::AlignVCenter, Qt::darkGray);
    }

    // Depot, supplier and counts as label and value rows. The counts include voided rows.
    void datosDelInforme()
    {
        const QFont etiqueta = fuente(9, true);
        const QFont valor = fuente(9);
        const double h = altoTexto(valor) + 1 * mm;
        const double ancho1 = 24 * mm;
        auto fila = [&](const QString& e, const QString& v) {
            linea(h, [&](double yy) {
                texto(QRectF(0, yy, ancho1, h), e, etiqueta, Qt::AlignLeft | Qt::AlignVCenter);
                texto(QRectF(ancho1, yy, ancho - ancho1, h), v, valor, Qt::AlignLeft | Qt::AlignVCenter);
            });
        };
        fila(QStringLiteral("Depósito:"), c.Deposito);
        // Orders from several suppliers show "Varios"; a report with no orders shows the empty
        // supplier.
        fila(QStringLiteral("Proveedor:"), c.Proveedor.isEmpty() && !c.Ordenes.isEmpty() ? QStringLiteral("Varios (ver cada orden)")
                                                                                        : c.Proveedor);
        fila(QStringLiteral("Órdenes:"), QString::number(c.Ordenes.size()) + QStringLiteral(" orden(es) de compra, ")
                                             + QString::number(c.CantidadRenglones) + QStringLiteral(" renglón(es)"));
        y += 3 * mm;
    }

    // These heights must match the ones the drawing uses; the fit checks rely on them.
    double altoOrden() const { return altoTexto(fuente(9.5, true)) + 2.5 * mm; }
    double altoColumnas() const { return altoTexto(fuente(8, true)) + 1.5 * mm; }
    double altoRenglon() const { return altoTexto(fuente(mPuntos)) + 1.6 * mm; }
    // A row's cells broken into lines, one list per column, and the row's
    // height: that of its cell of most lines.
    struct Dispuesto {
        QList<QStringList> celdas;
        double alto = 0;
    };
    // Whole columns take one line each, and the description is wrapped. The row is as tall as its
    // tallest cell, at least one line, plus 1.6 mm.
    Dispuesto dispone(const ReporteIROC::Renglon& r) const
    {
        const QFont f = fuente(mPuntos);
        Dispuesto d;
        qsizetype n = 1;
        for (const auto& col : mColumnas) {
            // Wrapped 2 mm narrower than the column, matching the 1 mm insets used when the row is
            // drawn.
            d.celdas << (col.entera ? QStringList{col.valor(r)} : lineas(col.valor(r), f, col.ancho - 2 * mm));
            n = std::max(n, d.celdas.last().size());
        }
        d.alto = altoTexto(f) * n + 1.6 * mm;
        return d;
    }

    // Does not check for room itself; Recorre does that before calling it. The order's supplier is
    // shown only when the report has no single supplier.
    void cabeceraOrden(const ReporteIROC::Orden& o, bool continua)
    {
        const double h = altoOrden();
        if (p) {
            p->setPen(Qt::NoPen);
            p->setBrush(QColor(225, 225, 225));
            p->drawRect(QRectF(0, y, ancho, h));
        }
        const QFont f = fuente(9.5, true);
        // Rows with no origin document form an order with an empty Tc and get their own title.
        QString titulo = o.Tc.isEmpty() ? QStringLiteral("Sin comprobante de origen")
                                        : QStringLiteral("Orden de Compra ") + ReporteIROC::Identificacion(o.Tc, o.IdComprobante);
        if (continua)
            titulo += QStringLiteral(" (continuación)");
        const double margen = 2 * mm;
        texto(QRectF(margen, y, ancho * 0.62, h), titulo, f, Qt::AlignLeft | Qt::AlignVCenter);
        QStringList derecha;
        if (c.Proveedor.isEmpty() && !o.Proveedor.isEmpty())
            derecha << o.Proveedor;
        if (o.Fecha.isValid())
            derecha << QStringLiteral("Fecha OC: ") + TextoFecha(o.Fecha);
        texto(QRectF(ancho * 0.62, y, ancho * 0.38 - margen, h), derecha.join(QStringLiteral("   ")), fuente(8.5),
              Qt::AlignRight | Qt::AlignVCenter);
        y += h;
    }

    void cabeceraColumnas()
    {
        const double h = altoColumnas();
        const QFont f = fuente(8, true);
        double x = 0;
        for (const auto& col : mColumnas) {
            texto(QRectF(x + 1 * mm, y, col.ancho - 2 * mm, h), col.titulo, f, col.alineacion | Qt::AlignVCenter);
            x += col.ancho;
        }
        y += h;
        raya(y, 0.6);
    }

    // Voided rows print in grey. Their description also carries "(ANULADO)" from the column's
    // value.
    void renglon(const ReporteIROC::Renglon& r, const Dispuesto& d)
    {
        const double h = d.alto;
        const QFont f = fuente(mPuntos);
        const QColor color = r.Anulado ? Qt::gray : Qt::black;
        double x = 0;
        for (qsizetype i = 0; i < mColumnas.size(); ++i) {
            const auto& col = mColumnas.at(i);
            parrafo(QRectF(x + 1 * mm, y, col.ancho - 2 * mm, h), d.celdas.at(i), f, col.alineacion, color);
            x += col.ancho;
        }
        y += h;
        raya(y, 0.3, QColor(190, 190, 190));
    }

    // Counts only non-voided rows; the totals, summed in Lee, also leave voided rows out. A 4 mm
    // gap follows each order.
    void pieOrden(const ReporteIROC::Orden& o)
    {
        const QFont f = fuente(8.5, true);
        const double h = altoTexto(f) + 2 * mm;
        linea(h, [&](double yy) {
            int vigentes = 0;
            for (const auto& r : o.Renglones)
                vigentes += r.Anulado ? 0 : 1;
            const QString nombre = o.Tc.isEmpty() ? QStringLiteral("Total sin origen")
                                                  : QStringLiteral("Total ") + ReporteIROC::Identificacion(o.Tc, o.IdComprobante);
            texto(QRectF(0, yy, ancho * 0.5, h),
                  nombre + QStringLiteral(" (") + QString::number(vigentes) + QStringLiteral(" renglón(es))"), f,
                  Qt::AlignLeft | Qt::AlignVCenter);
            texto(QRectF(ancho * 0.5, yy, ancho * 0.5 - 1 * mm, h), TextoTotales(o.Totales), f,
                  Qt::AlignRight | Qt::AlignVCenter);
        });
        y += 4 * mm;
    }

    void totalGeneral()
    {
        const QFont f = fuente(10, true);
        const double h = altoTexto(f) + 3 * mm;
        // The band is 2 mm taller than the text to leave room for the double rule above it.
        linea(h + 2 * mm, [&](double yy) {
            raya(yy, 0.8);
            raya(yy + 0.8 * mm, 0.8);
            texto(QRectF(0, yy + 1 * mm, ancho * 0.5, h), QStringLiteral("Total del informe"), f,
                  Qt::AlignLeft | Qt::AlignVCenter);
            texto(QRectF(ancho * 0.5, yy + 1 * mm, ancho * 0.5 - 1 * mm, h), TextoTotales(c.Totales), f,
                  Qt::AlignRight | Qt::AlignVCenter);
        });
    }

    // A 22 mm band with a 65 mm signature line at each edge and its caption under it.
    void firmas()
    {
        const QFont f = fuente(8);
        const double h = 22 * mm;
        linea(h, [&](double yy) {
            const double largo = 65 * mm;
            const double base = yy + h - altoTexto(f) - 2 * mm;
            const double x2 = ancho - largo;
            raya(base, 0.5, Qt::black, 0, largo);
            raya(base, 0.5, Qt::black, x2, ancho);
            texto(QRectF(0, base + 1 * mm, largo, altoTexto(f)), QStringLiteral("Recibió (firma y aclaración)"), f,
                  Qt::AlignHCenter | Qt::AlignVCenter);
            texto(QRectF(x2, base + 1 * mm, largo, altoTexto(f)), QStringLiteral("Controló (firma y aclaración)"), f,
                  Qt::AlignHCenter | Qt::AlignVCenter);
        });
    }

    // A reference: the Contenido must outlive the Maqueta.
    const ReporteIROC::Contenido& c;
    QPrinter& pr;
    QPainter* p;
    int mTotal;
    int mPagina = 0;
    double mm = 1;
    double ancho = 0, alto = 0;
    double y = 0, limite = 0;
    double mPuntos = kPuntosRenglon;
    QList<Columna> mColumnas;
};

QString Titulo(const ReporteIROC::Contenido& c)
{
    return QStringLiteral("Informe de Recepción ") + ReporteIROC::Identificacion(c.Tc, c.IdComprobante);
}

} // namespace

// ---------------------------------------------------------------------------

ReporteIROC::ConImpresora::ConImpresora(QPrinter& impresora) : mAnterior(ImpresoraElegida())
{
    // Restores the previous choice on destruction, so nested scopes unwind in order.
    ImpresoraElegida() = &impresora;
}

ReporteIROC::ConImpresora::~ConImpresora() { ImpresoraElegida() = mAnterior; }

// A4 portrait with 14 mm side and 12 mm top and bottom margins, titled for the report, then turned
// to landscape if the rows need it.
void ReporteIROC::PreparaHoja(QPrinter& impresora, const Contenido& contenido)
{
    impresora.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(14, 12, 14, 12),
                                        QPageLayout::Millimeter));
    impresora.setDocName(Titulo(contenido));
    impresora.setCreator(QStringLiteral("Velmora"));
    Orienta(impresora, contenido);
}

// Only a portrait page is considered. It turns to landscape when, measured in portrait, the rows
// had to drop below 8.5 points.
void ReporteIROC::Orienta(QPrinter& impresora, const Contenido& contenido)
{
    if (impresora.pageLayout().orientation() == QPageLayout::Portrait
        && Maqueta(contenido, impresora, nullptr, 0).Apretada())
        impresora.setPageOrientation(QPageLayout::Landscape);
}

// Measured on the printer as it is set, so call it after PreparaHoja or Orienta to match a print.
QList<QList<QStringList>> ReporteIROC::Celdas(const Contenido& contenido, QPrinter& impresora)
{
    return Maqueta(contenido, impresora, nullptr, 0).Celdas();
}

// The renderer it replaced becomes the fallback for other report names.
std::shared_ptr<ReporteIROC> ReporteIROC::Instala()
{
    auto nuevo = std::make_shared<ReporteIROC>();
    auto anterior = MotorReporte::instalaRenderizador(nuevo);
    // Installed twice: keep the first one's fallback, never a loop of ourselves.
    if (auto propio = std::dynamic_pointer_cast<ReporteIROC>(anterior))
        nuevo->mAnterior = propio->mAnterior;
    else
        nuevo->mAnterior = std::move(anterior);
    return nuevo;
}

// Finds the first "name = value" entry whose name matches case-insensitively. It removes one pair
// of enclosing single or double quotes, turns doubled quotes back into single ones, and collapses
// whitespace. For example, "Direccion = 'Calle 1 ''B'''" gives "Calle 1 'B'". A name not found
// gives an empty text.
QString ReporteIROC::ValorFormula(const QStringList& formulas, const QString& nombre)
{
    for (const QString& f : formulas) {
        const qsizetype igual = f.indexOf(QLatin1Char('='));
        if (igual < 0 || f.left(igual).trimmed().compare(nombre, Qt::CaseInsensitive) != 0)
            continue;
        QString valor = f.mid(igual + 1).trimmed();
        if (valor.size() >= 2 && valor.startsWith(QLatin1Char('\'')) && valor.endsWith(QLatin1Char('\''))) {
            valor = valor.mid(1, valor.size() - 2);
            valor.replace(QStringLiteral("''"), QStringLiteral("'"));
        } else if (valor.size() >= 2 && valor.startsWith(QLatin1Char('"')) && valor.endsWith(QLatin1Char('"'))) {
            valor = valor.mid(1, valor.size() - 2);
            valor.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        }
        return valor.simplified();
    }
    return {};
}

// A 13-character id is split 4-8-1 with the letter uppercased, and other lengths are kept as they
// are. For example, ("OC", "000100001234a") gives "OC 0001-00001234 A".
QString ReporteIROC::Identificacion(const QString& tc, const QString& idComprobante)
{
    const QString id = idComprobante.trimmed();
    QString numero = id;
    if (id.size() == 13)
        numero = id.left(4) + QLatin1Char('-') + id.mid(4, 8) + QLatin1Char(' ') + id.right(1).toUpper();
    return tc.trimmed().isEmpty() ? numero : tc.trimmed() + QLatin1Char(' ') + numero;
}

// Fills the Contenido from the request: the header texts, the selection's TC and id, then every
// matching movement. Consecutive rows with the same origin form one order. The first row supplies
// the report's date, depot and id.
ReporteIROC::Contenido ReporteIROC::Lee(const PedidoReporte& pedido)
{
    Contenido c;
    c.NombreEmpresa = ValorFormula(pedido.Formulas, QStringLiteral("NombreEmpresa"));
    c.Direccion = ValorFormula(pedido.Formulas, QStringLiteral("Direccion"));
    c.Localidad = ValorFormula(pedido.Formulas, QStringLiteral("Localidad"));
    c.Telefono = ValorFormula(pedido.Formulas, QStringLiteral("Telefono"));
    c.Parametros = ValorFormula(pedido.Formulas, QStringLiteral("Parametros"));

    // Only the TC and IdComprobante conditions fill the header; CondicionSQL applies every
    // condition to the query.
    const FormulaSeleccion seleccion = FormulaSeleccion::Analiza(pedido.Seleccion);
    for (const auto& cond : seleccion.Condiciones()) {
        if (cond.Campo.compare(QLatin1String("IdComprobante"), Qt::CaseInsensitive) == 0)
            c.IdComprobante = Utilidades::NzTexto(cond.Valor).trimmed();
        else if (cond.Campo.compare(QLatin1String("TC"), Qt::CaseInsensitive) == 0)
            c.Tc = Utilidades::NzTexto(cond.Valor).trimmed();
    }

    DB_Dll& db = ModGlobal::gDB();
    if (!db.gOpenFlag)
        throw ErrVB(ErrVB::ConexionNoValida, QStringLiteral("No hay conexión con la base de datos para leer el reporte."),
                    kOrigen);

    // The columns a selection may name: those the table really has.
    AdoRecordset rs;
    // A query that returns no rows, only the column list, which CondicionSQL uses to accept only
    // real columns.
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_STOCK with(nolock) WHERE 1 = 0"), rs);
    if (rs.State() != ado::adStateOpen)
        throw ErrVB(ErrVB::ConexionNoValida, QStringLiteral("No se pudieron leer los movimientos del reporte."), kOrigen);
    QStringList columnas;
    for (int i = 0; i < rs.Fields().Count(); ++i)
        columnas << rs.Fields().Item(i).Name();
    db.CierraRecordset(rs);

    // The ORDER BY keeps each origin order's rows together, which the grouping below relies on.
    const QString sql =
        QStringLiteral("SELECT s.IdComprobante, s.Secuencia, s.Fecha, s.IdDeposito, s.IdArticulo, s.Descripcion, "
                       "s.NroLote, s.NroSerie, s.IdUnidad, s.Cantidad, s.CuentaProveedor, s.Tc_Origen, "
                       "s.IdComprobante_Origen, s.Anulado, a.DESCRIPCION AS ART_DESCRIPCION, a.PERECEDERO AS "
                       "ART_PERECEDERO, a.USALOTE AS ART_USALOTE, d.DESCRIPCION AS DEP_DESCRIPCION, p.RAZON_SOCIAL AS "
                       "PROV_RAZON_SOCIAL, o.FECHA AS OC_FECHA, o.CUENTA AS OC_CUENTA, o.NOMBRE AS OC_NOMBRE "
                       "FROM V_MV_STOCK s with(nolock) "
                       "LEFT JOIN V_MA_ARTICULOS a with(nolock) ON a.IDARTICULO = s.IdArticulo "
                       "LEFT JOIN V_TA_DEPOSITO d with(nolock) ON d.IDDEPOSITO = s.IdDeposito "
                       "LEFT JOIN VT_PROVEEDORES p with(nolock) ON p.CODIGO = s.CuentaProveedor "
                       "LEFT JOIN C_MV_CPTE o with(nolock) ON o.TC = s.Tc_Origen AND o.IDCOMPROBANTE = "
                       "s.IdComprobante_Origen WHERE ")
        + seleccion.CondicionSQL(kTabla, columnas, QStringLiteral("s."))
        + QStringLiteral(" ORDER BY s.Tc_Origen, s.IdComprobante_Origen, s.IdComplemento, s.Secuencia");
    db.AbrirRecordset(sql, rs);
    if (rs.State() != ado::adStateOpen)
        throw ErrVB(ErrVB::ConexionNoValida, QStringLiteral("No se pudieron leer los movimientos del reporte."), kOrigen);

    QStringList proveedores;
    while (!rs.EOF_()) {
        const QString tc = Texto(rs[QStringLiteral("Tc_Origen")]);
        const QString id = Texto(rs[QStringLiteral("IdComprobante_Origen")]);
        // A change of origin TC or id, compared case-insensitively, starts a new order.
        if (c.Ordenes.isEmpty() || c.Ordenes.last().Tc.compare(tc, Qt::CaseInsensitive) != 0
            || c.Ordenes.last().IdComprobante.compare(id, Qt::CaseInsensitive) != 0) {
            Orden o;
            o.Tc = tc.toUpper();
            o.IdComprobante = id;
            o.Fecha = Fecha(rs[QStringLiteral("OC_FECHA")]);
            // The movement's own supplier and its master name come first; when the movement has
            // none, the order's account and name are used.
            QString cuenta = Texto(rs[QStringLiteral("CuentaProveedor")]);
            QString nombre = Texto(rs[QStringLiteral("PROV_RAZON_SOCIAL")]);
            if (cuenta.isEmpty()) {
                cuenta = Texto(rs[QStringLiteral("OC_CUENTA")]);
                nombre = Texto(rs[QStringLiteral("OC_NOMBRE")]);
            }
            o.Proveedor = CodigoYNombre(cuenta, nombre);
            if (!o.Proveedor.isEmpty() && !proveedores.contains(o.Proveedor, Qt::CaseInsensitive))
                proveedores << o.Proveedor;
            c.Ordenes.append(o);
        }
        // Read from the first row only. An empty id there keeps the one taken from the selection.
        if (c.CantidadRenglones == 0) {
            const QString idLeido = Texto(rs[QStringLiteral("IdComprobante")]);
            if (!idLeido.isEmpty())
                c.IdComprobante = idLeido;
            c.Fecha = Fecha(rs[QStringLiteral("Fecha")]);
            c.Deposito = CodigoYNombre(Texto(rs[QStringLiteral("IdDeposito")]), Texto(rs[QStringLiteral("DEP_DESCRIPCION")]));
        }

        Renglon r;
        r.Secuencia = int(Utilidades::ALong(rs[QStringLiteral("Secuencia")]));
        r.IdArticulo = Texto(rs[QStringLiteral("IdArticulo")]);
        r.Descripcion = Texto(rs[QStringLiteral("Descripcion")]);
        if (r.Descripcion.isEmpty())
            r.Descripcion = Texto(rs[QStringLiteral("ART_DESCRIPCION")]);
        r.Unidad = Texto(rs[QStringLiteral("IdUnidad")]);
        r.Lote = Texto(rs[QStringLiteral("NroLote")]);
        r.Serie = Texto(rs[QStringLiteral("NroSerie")]);
        // A perishable article's lot carries its expiry: the date alone, or after the lot and a "/".
        if (Marcado(rs[QStringLiteral("ART_PERECEDERO")])) {
            const QString fecha = LotesVencimiento::Fecha(r.Lote);
            if (!fecha.isEmpty()) {
                r.Vencimiento = QDate::fromString(fecha, QStringLiteral("yyyyMMdd"));
                // A lot that is only the date becomes empty. Otherwise the date and its separator
                // are cut off: an "ABC/" lot with an 8-character date keeps its first 12 - 8 - 1 =
                // 3 characters, "ABC".
                r.Lote = LotesVencimiento::EsFecha(r.Lote) ? QString()
                                                           : vb::Trim(r.Lote.left(r.Lote.size() - fecha.size() - 1));
            }
        }
        r.Cantidad = Cantidad(rs[QStringLiteral("Cantidad")]);
        r.Anulado = Marcado(rs[QStringLiteral("Anulado")]);

        Orden& o = c.Ordenes.last();
        o.Renglones.append(r);
        // Voided rows are listed but not totalled.
        if (!r.Anulado) {
            o.Totales[r.Unidad] += r.Cantidad;
            c.Totales[r.Unidad] += r.Cantidad;
        }
        c.HayLotes = c.HayLotes || !r.Lote.isEmpty();
        c.HaySeries = c.HaySeries || !r.Serie.isEmpty();
        c.HayVencimientos = c.HayVencimientos || r.Vencimiento.isValid();
        ++c.CantidadRenglones;
        rs.MoveNext();
    }
    db.CierraRecordset(rs);
    // Only a single distinct supplier names the report; otherwise each order shows its own.
    if (proveedores.size() == 1)
        c.Proveedor = proveedores.first();
    return c;
}

// The drawing pass gets the counted total, so every page can read "n de m". A printer that cannot
// start throws, naming the file or the printer.
void ReporteIROC::Dibuja(const Contenido& contenido, QPrinter& impresora)
{
    // First pass: count the pages; second: draw them.
    Maqueta cuenta(contenido, impresora, nullptr, 0);
    cuenta.Recorre();
    QPainter pintor;
    if (!pintor.begin(&impresora))
        throw ErrVB(ErrVB::AccesoRutaArchivo,
                    QStringLiteral("No se pudo comenzar la impresión del reporte en \"%1\".")
                        .arg(impresora.outputFileName().isEmpty() ? impresora.printerName() : impresora.outputFileName()),
                    kOrigen);
    pintor.setRenderHint(QPainter::Antialiasing, true);
    pintor.setRenderHint(QPainter::TextAntialiasing, true);
    Maqueta dibujo(contenido, impresora, &pintor, cuenta.Paginas());
    dibujo.Recorre();
    pintor.end();
}

// Requests for another report go to the previous renderer, or fail when there is none. A set
// ArchivoPdf overrides the request's destination.
void ReporteIROC::Ejecuta(const PedidoReporte& pedido)
{
    if (pedido.Reporte.trimmed().compare(Nombre(), Qt::CaseInsensitive) != 0) {
        if (mAnterior) {
            mAnterior->Ejecuta(pedido);
            return;
        }
        throw ErrVB(ErrVB::ArchivoNoEncontrado,
                    QStringLiteral("No se encontró el reporte \"%1\".").arg(pedido.Reporte.trimmed()), kOrigen);
    }

    const Contenido contenido = Lee(pedido);
    if (!ArchivoPdf.isEmpty()) {
        AArchivo(contenido, ArchivoPdf);
        return;
    }
    switch (pedido.Destino) {
    case MotorReporte::crImpresora:
        AImpresora(contenido);
        break;
    case crArchivoPdf: {
        const QString ruta = Operador::actual().ArchivoGuardar(QStringLiteral("Guardar el reporte como PDF"),
                                                               QStringLiteral("IR-OC ") + contenido.IdComprobante
                                                                   + QStringLiteral(".pdf"),
                                                               QStringLiteral("Documentos PDF (*.pdf)"));
        // A cancelled save dialog writes nothing.
        if (!ruta.isEmpty())
            AArchivo(contenido, ruta);
        break;
    }
    default:
        APantalla(contenido);
        break;
    }
}

// Refuses a path with no file name or a folder that does not exist. The PDF is laid out at high
// resolution on A4.
void ReporteIROC::AArchivo(const Contenido& contenido, const QString& ruta)
{
    const QFileInfo info(ruta);
    if (info.fileName().isEmpty() || !info.absoluteDir().exists())
        throw ErrVB(ErrVB::RutaNoEncontrada,
                    QStringLiteral("No se encuentra la carpeta del archivo \"%1\".").arg(ruta), kOrigen);
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(info.absoluteFilePath());
    PreparaHoja(impresora, contenido);
    Dibuja(contenido, impresora);
}

// Prints on the printer chosen through ConImpresora, or else on the common dialog's printer. The
// printer's page layout is put back afterwards, even when Dibuja throws.
void ReporteIROC::AImpresora(const Contenido& contenido)
{
    QPrinter* impresora = ImpresoraElegida();
    if (!impresora)
        impresora = &ModGlobal::gDialogoComun().Impresora();
    impresora->setDocName(Titulo(contenido));
    // The page is turned for this report only: the operator's printer keeps its own.
    struct Devuelve {
        QPrinter& impresora;
        const QPageLayout hoja;
        // Runs when the function leaves, whether normally or by an exception.
        ~Devuelve() { impresora.setPageLayout(hoja); }
    } devuelve{*impresora, impresora->pageLayout()};
    Orienta(*impresora, contenido);
    Dibuja(contenido, *impresora);
}

// The preview gets its own high-resolution printer. The preview may ask to redraw more than once;
// each request lays the report out again from the same Contenido, which outlives the modal dialog.
void ReporteIROC::APantalla(const Contenido& contenido)
{
    QPrinter impresora(QPrinter::HighResolution);
    PreparaHoja(impresora, contenido);
    QPrintPreviewDialog vista(&impresora);
    vista.setObjectName(NombreVistaPrevia());
    vista.setWindowTitle(Titulo(contenido));
    QObject::connect(&vista, &QPrintPreviewDialog::paintRequested, &vista,
                     [&contenido](QPrinter* destino) {
                         // Nothing may leave a slot: the preview's own event loop is above us.
                         try {
                             Dibuja(contenido, *destino);
                         } catch (const ErrVB& e) {
                             Utilidades::MuestraError(e, QVariant(), QStringLiteral("VistaPrevia"));
                         }
                     });
    // Large enough to read: maximised, the page as wide as the window, its top in sight.
    vista.setWindowState(vista.windowState() | Qt::WindowMaximized);
    // The fit-width action is found by its translated text and triggered, so its checked state
    // matches the view.
    const QString alAncho = QCoreApplication::translate("QPrintPreviewDialog", "Fit width");
    for (QAction* accion : vista.findChildren<QAction*>())
        if (accion->text() == alAncho && accion->isCheckable())
            accion->trigger();
    // fitToWidth is applied directly as well, and the filter that keeps the page top in sight is
    // attached to the view, which then owns it.
    if (auto* hoja = vista.findChild<QPrintPreviewWidget*>()) {
        hoja->fitToWidth();
        if (auto* lienzo = hoja->findChild<QGraphicsView*>())
            new ArribaHastaQueMueva(lienzo);
    }
    Operador::actual().MuestraModal(vista);
}
