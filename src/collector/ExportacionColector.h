#pragma once
// Sends the orders loaded in the reception window to the handheld collector:
// writes "OCCABE.DAT" and "OCDETA.DAT" into the folder the operator picks,
// marks the exported order lines "EN COLECTORA|<branch>-<letter>|<depot>" in
// one transaction and resets the window.
//
// Both files are written under temporary names and put in place only when
// complete, the header file last: a folder holding "OCCABE.DAT" holds the
// "OCDETA.DAT" of the same export. A file that could not be written marks
// nothing. One export runs at a time in the program.
#include <QString>
#include <QStringList>
#include <functional>

class Frm_Velmora;

class ExportacionColector {
public:
    explicit ExportacionColector(Frm_Velmora& ventana) : w(ventana) {}

    // The whole command, from the confirmation to the reset of the window.
    void Ejecuta();

    // What the window's lists and grid give the two files and the marking.
    struct Contenido {
        QStringList cabecera;      // lines of "OCCABE.DAT"
        QStringList detalle;       // lines of "OCDETA.DAT"
        QStringList sentencias;    // one marking statement per detail line
        QStringList codigosLargos; // "order: code" of codes the collector cannot carry back
        QStringList acortadas;     // "order: code" of lines with a shortened quantity
    };
    Contenido Arma() const;

    // The marking text of the window's boxes.
    QString Marca() const;

    // The folder of a name chosen in the file dialog (the suite's "\" accepted).
    static QString Carpeta(const QString& ArchivoElegido);

    static bool EnCurso();

    // Called after each step that changes the folder while the files are put
    // in place (1 old header gone, 2 detail names of another letter case gone,
    // 3 detail file in place): tests stop the export there, as a kill would.
    static inline std::function<void(int Paso)> TrasPaso;

private:
    // Writes both files; false (after the operator's answer) when they could not be written.
    bool Escribe(const QString& carpeta, const Contenido& c, QString& rutaCabecera, QString& rutaDetalle) const;
    bool Marcar(const QStringList& sentencias) const;
    void Advierte(const Contenido& c) const;

    Frm_Velmora& w;
};
