/*
 * Builds the shared parts of the line dialogs: a fixed-size window, its toolbar, the article
 * label, the grid with its hidden editor, and buttons, all placed by dividing designed twips by
 * 15. ArmaVentanaDeGrilla calls the smaller builders in the order that sets the focus order. Boton
 * routes Enter through an event filter instead of the dialog's default button. Teclas sends the
 * window's keys through a key preview to a table of actions before any control sees them.
 */
#include "dialogs/ComunDialogos.h"
#include "platform/Despacho.h"

#include "platform/CajaTexto.h"
#include "platform/MSFlexGrid.h"
#include "platform/MSFlexGridVista.h"
#include "platform/VistaPreviaTeclas.h"

#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>

namespace comun {

namespace {
// Turns Return or Enter on a button into a click. The key is swallowed even when the button is
// disabled, so it never reaches the button or the dialog.
class PulsaConEnter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            auto* boton = qobject_cast<QPushButton*>(objeto);
            if (boton && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
                if (boton->isEnabled())
                    boton->click();
                return true;
            }
        }
        // Other keys, and every event on a non-button object, go on as usual.
        return QObject::eventFilter(objeto, evento);
    }
};
}

void EnterPulsa(QPushButton* boton)
{
    // The filter is parented to the button, so Qt deletes it along with the button.
    boton->installEventFilter(new PulsaConEnter(boton));
}

void Teclas(QWidget* ventana, const QHash<int, std::function<void()>>& acciones)
{
    auto* previa = new VistaPreviaTeclas(ventana);
    // The lambda keeps its own copy of the table. A key found in it is set to 0 before the action
    // runs, which marks it as taken so the focused control does not also act on it.
    Despacho::conecta(previa, &VistaPreviaTeclas::KeyDown, ventana, [acciones](int& KeyCode, int&) {
        const auto accion = acciones.constFind(KeyCode);
        if (accion == acciones.cend())
            return;
        KeyCode = 0;
        if (*accion)
            (*accion)();
    });
}

QPushButton* Boton(QWidget* padre, const QString& texto, const QString& nombre, int left, int top, int width,
                   int height)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    // Buttons are at least 24 px high: a designed 255 twips gives 17 px, which is raised to 24.
    Coloca(b, left, top, width, height, 24);
    // Not auto-default, so a focused button never becomes the dialog's default button. Enter
    // reaches it only through EnterPulsa.
    b->setAutoDefault(false);
    EnterPulsa(b);
    return b;
}

Grilla GrillaConEditor(QWidget* padre, const QString& nombreEditor, int left, int top, int width, int height)
{
    Grilla r;
    r.grilla = new MSFlexGrid(padre);
    r.vista = new MSFlexGridVista(padre, r.grilla);
    r.vista->setObjectName(QStringLiteral("MSFlexGrid1"));
    Coloca(r.vista, left, top, width, height);
    // The editor lives in the view's viewport, so its geometry is in viewport coordinates;
    // EditorGrillaDialogo maps the cell's position into them.
    r.editor = new CajaTexto(r.vista->viewport());
    r.editor->setObjectName(nombreEditor);
    r.editor->setFrame(false);
    r.editor->setVisible(false);
    return r;
}

VentanaDeGrilla ArmaVentanaDeGrilla(QWidget* ventana, const QString& textoAceptar, bool conProponer)
{
    VentanaDeGrilla v;
    // 6675 x 4305 twips gives a fixed 445 x 287 px window.
    VentanaFija(ventana, 6675, 4305);
    v.barra = BarraHerramientas(ventana);
    Coloca(v.barra, 0, 0, 6675, 420, 28);
    QStyle* estilo = ventana->style();
    v.llenar = v.barra->addAction(estilo->standardIcon(QStyle::SP_ArrowDown), QString());
    v.llenar->setToolTip(QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"));
    v.blanquear = v.barra->addAction(estilo->standardIcon(QStyle::SP_DialogResetButton), QString());
    v.blanquear->setToolTip(QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada"));
    // Without conProponer no third action is added and v.proponer stays null; callers must check
    // it.
    if (conProponer) {
        v.proponer = v.barra->addAction(estilo->standardIcon(QStyle::SP_BrowserReload), QString());
        v.proponer->setToolTip(QStringLiteral("Proponer Automaticamente"));
    }
    v.etiqueta = EtiquetaArticulo(ventana);
    Coloca(v.etiqueta, 0, 480, 6615, 255, 17);
    v.grilla = GrillaConEditor(ventana, QStringLiteral("TxtEdit"), 0, 750, 6615, 2895);
    v.aceptar = Boton(ventana, textoAceptar, QStringLiteral("CmdAceptar"), 1080, 3750, 1695, 255);
    v.cancelar = Boton(ventana, QStringLiteral("&Cancelar"), QStringLiteral("CmdCancelar"), 3720, 3750, 1695, 255);
    return v;
}

void Coloca(QWidget* w, int left, int top, int width, int height, int minAlto)
{
    // Integer division drops remainders: 1695 twips gives 113 px. With the default minAlto of 0
    // the height is never raised.
    w->setGeometry(left / 15, top / 15, width / 15, qMax(height / 15, minAlto));
}

QLabel* EtiquetaArticulo(QWidget* padre)
{
    auto* l = new QLabel(padre);
    // An article's description is shown as written, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QStringLiteral("lblArticulo"));
    l->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Times New Roman"), 9);
    f.setItalic(true);
    l->setFont(f);
    l->setAutoFillBackground(true);
    // The style sheet is scoped by object name, so only this label gets the green background.
    l->setStyleSheet(QStringLiteral("QLabel#lblArticulo { background-color: rgb(192, 255, 192); }"));
    l->setText(QStringLiteral("Artículo-Descripción"));
    return l;
}

void VentanaFija(QWidget* w, int anchoTwips, int altoTwips)
{
    w->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                     | Qt::WindowCloseButtonHint);
    w->setFixedSize(anchoTwips / 15, altoTwips / 15);
}

QToolBar* BarraHerramientas(QWidget* padre)
{
    auto* t = new QToolBar(padre);
    t->setObjectName(QStringLiteral("Toolbar1"));
    t->setMovable(false);
    t->setIconSize(QSize(16, 16));
    return t;
}

} // namespace comun
