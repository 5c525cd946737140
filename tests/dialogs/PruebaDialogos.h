#pragma once
// Fixture of the line dialog tests: the demo database with the main
// connection open on it and a scripted operator. The dialogs are driven as the
// program drives them: what the action that opens a dialog runs before showing it
// goes through one door (`abre`), and each button or key the storekeeper presses
// goes through the door its connection opens (`pulsa`, `edita`, `teclaEditor`).
#include "../common/PruebaDemoConectada.h"

#include "dialogs/EditorGrillaDialogo.h"
#include "platform/CajaTexto.h"
#include "platform/Despacho.h"
#include "platform/MSFlexGrid.h"

#include <QPushButton>
#include <QStringList>

#include <utility>

class PruebaDialogos : public PruebaDemoConectada {
protected:
    // The texts of a grid column from row 1 down.
    static QStringList Columna(const MSFlexGrid& g, int col)
    {
        QStringList r;
        for (int f = 1; f < g.Rows(); ++f)
            r << g.TextMatrix(f, col);
        return r;
    }
    // The action that opens a dialog: its load's reads, through the door.
    template <class F>
    static Despacho::Fin abre(F&& f)
    {
        return Despacho::Evento(std::forward<F>(f));
    }
    // A button pressed: its own signal, so its handler runs through the connection's door.
    static void pulsa(QAbstractButton* b) { emit b->clicked(false); }
    // A handler of a dialog's widget run as its connection runs it: inside the door, from it.
    template <class F>
    static Despacho::Fin evento(QObject* origen, F&& f)
    {
        return Despacho::Evento(std::forward<F>(f), origen);
    }
    // The grid editor's keys: a character on the grid (opens the editor) and a key in the editor.
    static void edita(EditorGrillaDialogo& e, int tecla)
    {
        evento(&e, [&] { e.MsflexGridEdt(tecla); });
    }
    static void teclaEditor(EditorGrillaDialogo& e, int tecla)
    {
        evento(&e, [&] { e.TeclaEditor(tecla); });
    }
};
