#pragma once
// The suite's window skins. The settings file names a skin by number; each
// number keeps the skin file and colour scheme the suite knows it by, and
// here becomes a Qt style sheet of our own with that skin's colours.
#include <QString>

class QWidget;

class SkinVentana
{
public:
    // Skin file under the program folder ("Styles/iTunes" for 4, the default;
    // "Styles/Office2007.cjstyles" for any unknown number).
    static QString RutaSkin(int numero);
    // Colour-scheme file passed with the skin ("Normalitunes.ini" for 4, else "").
    static QString EsquemaColor(int numero);
    // The style sheet that stands for the skin.
    static QString HojaDeEstilo(int numero);
    // Applies the skin to the window and its children.
    static void Aplica(QWidget& ventana, int numero, const QString& carpetaPrograma);
};
