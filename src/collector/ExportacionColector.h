#pragma once
// Sends the orders loaded in the reception window to the handheld collector:
// writes "OCCABE.DAT" and "OCDETA.DAT" into the folder the operator picks,
// marks the exported order lines "EN COLECTORA|<branch>-<letter>|<depot>" in
// one transaction and resets the window.
//
// The two files are put in place as one pair (`ParColector`): a pair that
// could not be put in place whole marks nothing and leaves the folder as it
// was. A detail file the import would refuse as too large is not written.
// One export runs at a time in the program.
#include <QByteArray>
#include <QString>
#include <QStringList>

class Frm_Velmora;
class SesionColector;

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

private:
    // Why the files cannot be written: one would be larger than the import
    // reads. Empty when both fit.
    static QString Excede(const QString& carpeta, const Contenido& c, const QByteArray& cabecera,
                          const QByteArray& detalle);
    // Puts both files in place; false (after the operator's answer) when they could not be.
    bool Escribe(const QString& carpeta, const QByteArray& cabecera, const QByteArray& detalle,
                 SesionColector& sesion) const;
    bool Marcar(const QStringList& sentencias) const;
    void Advierte(const Contenido& c) const;

    Frm_Velmora& w;
};
