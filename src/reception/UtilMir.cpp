/*
 * Builds a bar of eight command buttons and keeps their look in step with per-button enabled and
 * visible tables. Crea sets the switches, takes a strip image named by the user's style in the
 * settings file (or draws the pictures itself) and creates the buttons. CommandBars_Update applies
 * the tables to one button. A button press and a mapped key both end in the click signal with the
 * button's trimmed, upper-cased word. The setters emit PropertyChanged under the store name before
 * refreshing the button. The bar's direction follows the widget's shape on every resize and show.
 */
#include "reception/UtilMir.h"
#include "platform/Despacho.h"

#include "platform/ArchivoIni.h"
#include "platform/CarpetaPrograma.h"
#include "platform/Equipo.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {
// One button: its id, which keys the tables and the setters, and its caption. The leading blanks
// in some captions are trimmed away before the word is emitted.
struct DefBoton {
    int id;
    const char* titulo;
};
// In the order they are added to the bar; the icon strip follows it.
const DefBoton kBotones[] = {
    {1, "Nuevo"}, {2, "Borrar"}, {3, " Reporte"}, {6, " Consultar"},
    {7, "  Planilla"}, {8, "Cancelar"}, {4, "Grabar"}, {5, "   Cerrar"},
};

// Colour for the drawn pictures, keyed by the same strip names that Crea picks. ABM2021.bmp and
// any other name get the last colour.
QColor TonoDeTira(const QString& archivo)
{
    if (archivo == QLatin1String("ABM2021B.bmp")) return QColor(0x1f, 0x4e, 0x9a);
    if (archivo == QLatin1String("ABM2021M.bmp")) return QColor(0x7a, 0x4a, 0x1e);
    if (archivo == QLatin1String("ABM2021V.bmp")) return QColor(0x1e, 0x7a, 0x3a);
    if (archivo == QLatin1String("ABM2021i.bmp")) return QColor(0x55, 0x55, 0x55);
    return QColor(0x2b, 0x2b, 0x60);
}

// Our own drawing of each button's picture, in the strip's tone.
QPixmap Dibuja(int id, const QColor& tono)
{
    // Ids without a case below still give a 32-pixel picture, left fully transparent.
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPen pluma(tono, 2.2);
    g.setPen(pluma);
    switch (id) {
    case 1: {  // a blank sheet with a folded corner
        QPainterPath h;
        h.moveTo(8, 3); h.lineTo(20, 3); h.lineTo(26, 9); h.lineTo(26, 29); h.lineTo(8, 29); h.closeSubpath();
        g.fillPath(h, Qt::white);
        g.drawPath(h);
        g.drawLine(20, 3, 20, 9); g.drawLine(20, 9, 26, 9);
        g.setPen(QPen(QColor(0x2e, 0x9e, 0x3a), 3));
        g.drawLine(12, 19, 22, 19); g.drawLine(17, 14, 17, 24);
        break;
    }
    case 2:  // a red cross
        g.setPen(QPen(QColor(0xc0, 0x20, 0x20), 4, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(8, 8, 24, 24); g.drawLine(24, 8, 8, 24);
        break;
    case 3:  // a printer
        g.fillRect(QRect(10, 3, 12, 9), Qt::white); g.drawRect(QRect(10, 3, 12, 9));
        g.setBrush(tono.lighter(170)); g.drawRoundedRect(QRect(4, 11, 24, 11), 2, 2);
        g.setBrush(Qt::white); g.drawRect(QRect(9, 18, 14, 11));
        g.drawLine(12, 23, 20, 23); g.drawLine(12, 26, 18, 26);
        break;
    case 6:  // a magnifier
        g.setPen(QPen(tono, 3)); g.setBrush(QColor(0xd8, 0xec, 0xff));
        g.drawEllipse(QPointF(13, 13), 8, 8);
        g.setPen(QPen(tono, 5, Qt::SolidLine, Qt::RoundCap)); g.drawLine(19, 19, 27, 27);
        break;
    case 7:  // a sheet with a grid
        g.fillRect(QRect(4, 5, 24, 22), Qt::white); g.drawRect(QRect(4, 5, 24, 22));
        g.fillRect(QRect(5, 6, 23, 5), tono.lighter(160));
        for (int y = 11; y < 27; y += 5) g.drawLine(4, y, 28, y);
        g.drawLine(12, 5, 12, 27); g.drawLine(20, 5, 20, 27);
        break;
    case 8:  // a no-entry sign
        g.setPen(QPen(QColor(0xc0, 0x20, 0x20), 3.5)); g.setBrush(Qt::NoBrush);
        g.drawEllipse(QPointF(16, 16), 11, 11);
        g.drawLine(9, 23, 23, 9);
        break;
    case 4: {  // a diskette
        g.setBrush(tono); g.drawRoundedRect(QRect(4, 4, 24, 24), 2, 2);
        g.fillRect(QRect(9, 5, 14, 8), Qt::white);
        g.fillRect(QRect(18, 6, 3, 5), tono);
        g.fillRect(QRect(8, 17, 16, 10), QColor(0xee, 0xee, 0xee));
        break;
    }
    case 5: {  // a door with an arrow leaving it
        g.setBrush(QColor(0xc8, 0x9a, 0x5a)); g.drawRect(QRect(5, 3, 14, 26));
        g.setPen(QPen(QColor(0x20, 0x80, 0x20), 3, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(14, 16, 28, 16); g.drawLine(23, 11, 28, 16); g.drawLine(23, 21, 28, 16);
        break;
    }
    default:
        break;
    }
    return p;
}
} // namespace

UtilMir::UtilMir(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UtilMir1"));
    mBarra = new QBoxLayout(QBoxLayout::LeftToRight, this);
    mBarra->setContentsMargins(2, 1, 2, 1);
    mBarra->setSpacing(1);
    Crea();
}

void UtilMir::Crea()
{
    // Step 1: switches on, the enabled ones through their setters.
    mConTitulo = true;
    // These two, and the visible flags below, are written directly and raise no PropertyChanged.
    // The eight enabled setters below each emit one.
    mEnabled = true;
    for (const DefBoton& b : kBotones)
        mVisible[b.id] = true;
    // On the first run no button exists yet, so CommandBars_Update returns at once. On a rebuild
    // these calls touch the old buttons, which are deleted below. actualizaTodos at the end
    // applies the values to the new buttons.
    setNuevoEnabled(true);
    setBorrarEnabled(true);
    setReporteEnabled(true);
    setConsultaEnabled(true);
    setPlanillaEnabled(true);
    setCancelarEnabled(true);
    setGrabarEnabled(true);
    setCerrarEnabled(true);

    // Empty the bar so that a rebuild never adds a second one.
    for (QToolButton* b : std::as_const(mBotones)) {
        mBarra->removeWidget(b);
        delete b;
    }
    mBotones.clear();
    // After the buttons are gone, the stretch from the previous build is still a layout item. This
    // loop deletes it and anything else left in the bar.
    while (mBarra->count() > 0)
        delete mBarra->takeAt(0);

    // The icon strip: the settings file's style of the Windows user.
    const QString seccion = Equipo::UsuarioWindows().toUpper() + QStringLiteral("Styles");
    const QString estilo = ArchivoIni::LeeValor(QStringLiteral("rt520kx.ini"), seccion, QStringLiteral("Styles"),
                                                QStringLiteral("1"));
    // Only "1" to "4" pick a tinted strip; any other value gets ABM2021.bmp.
    if (estilo == QLatin1String("1")) mArchivoIconos = QStringLiteral("ABM2021B.bmp");
    else if (estilo == QLatin1String("2")) mArchivoIconos = QStringLiteral("ABM2021M.bmp");
    else if (estilo == QLatin1String("3")) mArchivoIconos = QStringLiteral("ABM2021V.bmp");
    else if (estilo == QLatin1String("4")) mArchivoIconos = QStringLiteral("ABM2021i.bmp");
    else mArchivoIconos = QStringLiteral("ABM2021.bmp");
    // The list holds eight icons in kBotones order whichever way it was made, so the index n below
    // always finds one.
    const QList<QIcon> icono = iconos(mArchivoIconos);

    int n = 0;
    for (const DefBoton& b : kBotones) {
        auto* boton = new QToolButton(this);
        const QString titulo = QString::fromUtf8(b.titulo);
        boton->setObjectName(QStringLiteral("UtilMirBoton%1").arg(b.id));
        boton->setText(titulo);
        boton->setIcon(icono.value(n++));
        boton->setIconSize(QSize(26, 26));
        boton->setAutoRaise(true);
        boton->setFixedWidth(56);
        QFont letra = boton->font();
        letra.setPointSizeF(7.5);
        boton->setFont(letra);
        boton->setMinimumHeight(35 + 14);
        // With no focus policy, a click leaves keyboard focus where it was in the host window.
        boton->setFocusPolicy(Qt::NoFocus);
        const int id = b.id;
        // Each lambda copies its own id, so the button reports itself and not the last id of the
        // loop.
        Despacho::conecta(boton, &QToolButton::clicked, this, [this, id] { CommandBars_Execute(id); });
        mBotones.insert(b.id, boton);
        mBarra->addWidget(boton);
    }
    // The stretch after the buttons keeps them packed at the start of the bar in either direction.
    mBarra->addStretch(1);
    // Gives the new buttons the caption style and the enabled and visible values set above.
    actualizaTodos();
}

QList<QIcon> UtilMir::iconos(const QString& archivo) const
{
    QList<QIcon> lista;
    const QString ruta = CarpetaPrograma::Archivo(archivo);
    QPixmap tira;
    // A missing or unreadable file leaves the pixmap null, and the drawn pictures are used
    // instead.
    if (QFileInfo::exists(ruta))
        tira.load(ruta);
    // Integer division splits the strip, so any columns left over at the right are dropped. A
    // 260-pixel strip gives slices of 32 pixels and drops the last 4 columns.
    if (!tira.isNull() && tira.width() >= 8) {
        // The strip's pictures, left to right, in the buttons' order.
        const int ancho = tira.width() / 8;
        for (int i = 0; i < 8; ++i)
            lista.append(QIcon(tira.copy(i * ancho, 0, ancho, tira.height())));
        return lista;
    }
    const QColor tono = TonoDeTira(archivo);
    for (const DefBoton& b : kBotones)
        lista.append(QIcon(Dibuja(b.id, tono)));
    return lista;
}

// Changes the caption style of every button at once.
void UtilMir::setConTitulo(const QVariant& vNewValue)
{
    mConTitulo = vNewValue.toBool();
    emit PropertyChanged(QStringLiteral("ConTitulo"));
    actualizaTodos();
}

void UtilMir::setEnabled(const QVariant& vNewValue)
{
    // Only stores the value and notifies. No button and not the widget itself is enabled or
    // disabled by it.
    mEnabled = vNewValue.toBool();
    emit PropertyChanged(QStringLiteral("Enabled"));
}

void UtilMir::setTheme(int New_Theme)
{
    // For example, -1 or 3 is stored as 0.
    mTheme = (New_Theme < 0 || New_Theme > 2) ? 0 : New_Theme;
    emit PropertyChanged(QStringLiteral("Theme"));
}

// Shared by the eight enabled setters. The id is the button's kBotones id, and the name is what
// PropertyChanged carries.
void UtilMir::fijaHabilitado(int id, const QVariant& v, const char* nombre)
{
    mHabilitado[id] = v.toBool();
    emit PropertyChanged(QString::fromLatin1(nombre));
    CommandBars_Update(id);
}

void UtilMir::fijaVisible(int id, const QVariant& v, const char* nombre)
{
    mVisible[id] = v.toBool();
    emit PropertyChanged(QString::fromLatin1(nombre));
    CommandBars_Update(id);
}

void UtilMir::actualizaTodos()
{
    for (const DefBoton& b : kBotones)
        CommandBars_Update(b.id);
}

void UtilMir::CommandBars_Update(int Id)
{
    // An id with no button, such as one set before Crea builds the bar, changes nothing on screen;
    // the table keeps the value for the next update.
    QToolButton* boton = mBotones.value(Id);
    if (!boton)
        return;
    // The caption style is applied before the range check, so it reaches any button found.
    boton->setToolButtonStyle(mConTitulo ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    if (Id < 1 || Id > 8)
        return;
    // A missing table entry counts as true.
    boton->QWidget::setEnabled(mHabilitado.value(Id, true));
    boton->setVisible(mVisible.value(Id, true));
}

void UtilMir::CommandBars_Execute(int Id)
{
    QToolButton* boton = mBotones.value(Id);
    if (!boton)
        return;
    // Captions are trimmed and upper-cased, so " Reporte" gives "REPORTE" and "   Cerrar" gives
    // "CERRAR".
    const QString palabra = boton->text().toUpper().trimmed();
    // Written without telling the container, as the bar's own rule.
    if (palabra == QLatin1String("NUEVO"))
        mHabilitado[2] = false;
    else if (palabra == QLatin1String("GRABAR") || palabra == QLatin1String("CERRAR"))
        mHabilitado[2] = true;
    // Runs on every press, so Borrar is refreshed even when its entry did not change.
    CommandBars_Update(2);
    // A modifiable local is needed because the signal takes a reference. Nothing here reads it
    // after the emit.
    QString BTag = boton->text().toUpper().trimmed();
    emit click(BTag);
}

QString UtilMir::PalabraDeTecla(int KeyCode) const
{
    switch (KeyCode) {
    // Esc tries Cancelar first and falls back to Cerrar; with both disabled it yields nothing.
    case 27:
        if (CancelarEnabled())
            return QStringLiteral("CANCELAR");
        if (CerrarEnabled())
            return QStringLiteral("CERRAR");
        break;
    // Only the enabled switch is checked, so a hidden but enabled button still gets its word from
    // a key.
    case 113: if (GrabarEnabled()) return QStringLiteral("GRABAR"); break;
    case 114: if (NuevoEnabled()) return QStringLiteral("NUEVO"); break;
    case 115: if (ReporteEnabled()) return QStringLiteral("REPORTE"); break;
    case 116: if (ConsultaEnabled()) return QStringLiteral("CONSULTAR"); break;
    case 117: if (PlanillaEnabled()) return QStringLiteral("PLANILLA"); break;
    case 121: if (BorrarEnabled()) return QStringLiteral("BORRAR"); break;
    default: break;
    }
    return QString();
}

// KeyCode is taken by reference but not changed here. A key with no word raises no signal.
void UtilMir::KeyAnalisis(int& KeyCode)
{
    const QString palabra = PalabraDeTecla(KeyCode);
    if (palabra.isEmpty())
        return;
    QString BTag = palabra.trimmed().toUpper();
    emit click(BTag);
}

// Calls Crea again, so every switch goes back to true and the settings file's style is read
// afresh.
void UtilMir::ActualizarBotones()
{
    Crea();
}

namespace {
// A store name paired with the getter and setter of the same switch, so saving and loading walk
// one table.
struct Propiedad {
    const char* almacen;
    bool (UtilMir::*lee)() const;
    void (UtilMir::*fija)(const QVariant&);
};
const Propiedad kPropiedades[] = {
    {"ConTitulo", &UtilMir::ConTitulo, &UtilMir::setConTitulo},
    {"Enabled", &UtilMir::Enabled, &UtilMir::setEnabled},
    {"NuevoEnabled", &UtilMir::NuevoEnabled, &UtilMir::setNuevoEnabled},
    {"BorrarEnabled", &UtilMir::BorrarEnabled, &UtilMir::setBorrarEnabled},
    {"ReporteEnabled", &UtilMir::ReporteEnabled, &UtilMir::setReporteEnabled},
    {"ConsultaEnabled", &UtilMir::ConsultaEnabled, &UtilMir::setConsultaEnabled},
    {"PlanillaEnabled", &UtilMir::PlanillaEnabled, &UtilMir::setPlanillaEnabled},
    {"CancelarEnabled", &UtilMir::CancelarEnabled, &UtilMir::setCancelarEnabled},
    {"GrabarEnabled", &UtilMir::GrabarEnabled, &UtilMir::setGrabarEnabled},
    {"CerrarEnabled", &UtilMir::CerrarEnabled, &UtilMir::setCerrarEnabled},
    {"NuevoVisible", &UtilMir::NuevoVisible, &UtilMir::setNuevoVisible},
    {"BorrarVisible", &UtilMir::BorrarVisible, &UtilMir::setBorrarVisible},
    {"ReporteVisible", &UtilMir::ReporteVisible, &UtilMir::setReporteVisible},
    {"ConsultarVisible", &UtilMir::consultarVisible, &UtilMir::setconsultarVisible},
    {"PlanillaVisible", &UtilMir::PlanillaVisible, &UtilMir::setPlanillaVisible},
    {"CancelarVisible", &UtilMir::CancelarVisible, &UtilMir::setCancelarVisible},
    {"GrabarVisible", &UtilMir::GrabarVisible, &UtilMir::setGrabarVisible},
    {"CerrarVisible", &UtilMir::CerrarVisible, &UtilMir::setCerrarVisible},
};
} // namespace

void UtilMir::GuardaPropiedades(QVariantMap& Propiedades) const
{
    for (const Propiedad& p : kPropiedades)
        Propiedades.insert(QString::fromLatin1(p.almacen), (this->*p.lee)());
}

void UtilMir::LeePropiedades(const QVariantMap& Propiedades)
{
    for (const Propiedad& p : kPropiedades)
        (this->*p.fija)(Propiedades.value(QString::fromLatin1(p.almacen), true));
}

void UtilMir::acomoda()
{
    // Docked at the top when wider than tall, else at the left edge.
    mBarra->setDirection(width() > height() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void UtilMir::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    acomoda();
}

void UtilMir::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    acomoda();
}
