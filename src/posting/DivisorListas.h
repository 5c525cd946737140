#pragma once
// The bar between the two order lists of the order tab: pressing it and
// releasing the mouse moves the boundary by the release point's distance
// from the bar's top, within 1500 twips of the tab's top and bottom.
// All measures in twips of the tab control.

class DivisorListas {
public:
    struct Medidas {
        double altoTab = 0;      // SSTab1 height
        double anchoTab = 0;     // SSTab1 width
        double anchoTitulo1 = 0; // lblTab1 width
        // written (read: LvwOC2's top)
        double topLista2 = 0;
        double altoLista1 = 0;
        double altoLista2 = 0;
        double anchoTitulo2 = 0;
        double topTitulo2 = 0;
        double topBoton = 0;
        double topBarra = 0;
        double anchoBarra = 0;
        bool alto2Valido = true; // a negative height is refused by the list
    };

    void MouseDown() { mMoviendoNivel = true; }
    // True when the lists were laid out again (the bar was pressed).
    bool MouseUp(Medidas& m, float Y);
    bool MoviendoNivel() const { return mMoviendoNivel; }

    static void Calcula(Medidas& m, float Y);

private:
    bool mMoviendoNivel = false;
};
