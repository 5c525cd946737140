/*
 * Maps a skin number to a style file path, an optional colour-scheme file and a Qt style sheet,
 * and Aplica puts all three on a window. Numbers 1 to 4 pick fixed sets, and every other number,
 * including 0 and negatives, falls to the default branch of each switch. The path and scheme are
 * only stored as dynamic properties on the window. What Qt draws comes from the style sheet alone.
 */
#include "startup/SkinVentana.h"

#include <QWidget>

namespace {
// The six colours fill the style sheet's %1 to %6 in this order.
struct Colores {
    const char* fondo;
    const char* botonArriba;
    const char* botonAbajo;
    const char* borde;
    const char* seleccion;
    const char* texto;
};

// Uses the same numbering as RutaSkin, so a number added to one switch must be added to the other,
// or the path and the colours stop matching.
Colores coloresDe(int numero)
{
    switch (numero) {
    case 1: return {"#eef3fa", "#fdfeff", "#d6e4f5", "#8ea8c9", "#3399ff", "#1e1e1e"};  // Vista
    case 2: return {"#ece9d8", "#ffffff", "#d8d4c4", "#7f9db9", "#316ac5", "#000000"};  // XP Luna
    case 3: return {"#ebe9ed", "#ffffff", "#dcdbe3", "#8c8aa0", "#335ea8", "#000000"};  // XP Royale
    case 4: return {"#e4e4e4", "#f7f7f7", "#c9c9c9", "#8a8a8a", "#6e8fbf", "#202020"};  // iTunes
    default: return {"#dfe8f6", "#ffffff", "#d1dff2", "#8db2e3", "#ffd86b", "#15428b"};  // Office 2007
    }
}
} // namespace

QString SkinVentana::RutaSkin(int numero)
{
    switch (numero) {
    case 1: return QStringLiteral("Styles/Vista.cjstyles");
    case 2: return QStringLiteral("Styles/WinXP.Luna.cjstyles");
    case 3: return QStringLiteral("Styles/WinXP.Royale.cjstyles");
    case 4: return QStringLiteral("Styles/iTunes");
    default: return QStringLiteral("Styles/Office2007.cjstyles");
    }
}

QString SkinVentana::EsquemaColor(int numero)
{
    // Only number 4 has a scheme file; every other number gets an empty string.
    return numero == 4 ? QStringLiteral("Normalitunes.ini") : QString();
}

QString SkinVentana::HojaDeEstilo(int numero)
{
    const Colores c = coloresDe(numero);
    // The six-argument arg replaces %1 to %6 in one pass, so a colour text is never substituted
    // again. For example, number 2 sets the background to #ece9d8 and uses #316ac5 for hover
    // borders, focus borders and selected items.
    return QStringLiteral(
               "QMainWindow, QDialog { background-color: %1; color: %6; }\n"
               "QPushButton, QToolButton { color: %6; border: 1px solid %4; border-radius: 3px; padding: 3px 8px;"
               " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3); }\n"
               "QPushButton:hover, QToolButton:hover { border-color: %5; }\n"
               "QPushButton:pressed, QToolButton:pressed { background: %3; }\n"
               "QPushButton:disabled, QToolButton:disabled { color: #8c8c8c; }\n"
               "QTabWidget::pane { border: 1px solid %4; }\n"
               "QTabBar::tab { background: %3; border: 1px solid %4; padding: 3px 10px; }\n"
               "QTabBar::tab:selected { background: %2; }\n"
               "QHeaderView::section { color: %6; border: 1px solid %4; padding: 2px;"
               " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3); }\n"
               "QLineEdit:focus, QComboBox:focus { border: 1px solid %5; }\n"
               "QListView::item:selected, QTableView::item:selected { background: %5; }\n")
        .arg(QLatin1String(c.fondo), QLatin1String(c.botonArriba), QLatin1String(c.botonAbajo),
             QLatin1String(c.borde), QLatin1String(c.seleccion), QLatin1String(c.texto));
}

void SkinVentana::Aplica(QWidget& ventana, int numero, const QString& carpetaPrograma)
{
    // The folder is joined with no separator, so it must end in a slash, as CarpetaConBarra()
    // provides; "C:/Prog/" plus number 4 gives "C:/Prog/Styles/iTunes".
    ventana.setProperty("skinRuta", carpetaPrograma + RutaSkin(numero));
    ventana.setProperty("skinEsquema", EsquemaColor(numero));
    // Replaces any earlier sheet on this window, so applying another number swaps the whole look.
    // The window's children inherit the sheet.
    ventana.setStyleSheet(HojaDeEstilo(numero));
}
