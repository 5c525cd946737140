#pragma once
// One run of a collector command on the reception window: the command
// buttons' frame stays disabled and the command marked as running from the
// start to every way out, and the hourglass shows while it works.
#include <QString>
#include <QStringList>

class Frm_Velmora;

class SesionColector {
public:
    SesionColector(Frm_Velmora& ventana, bool& enCurso);
    ~SesionColector();
    SesionColector(const SesionColector&) = delete;
    SesionColector& operator=(const SesionColector&) = delete;

    // The hourglass on / back to the default pointer.
    void Ocupado();
    void Libera();

    // A list for a message box: one item a line, the first 15 and how many more.
    static QString Lista(const QStringList& items);

private:
    Frm_Velmora& w;
    bool& mEnCurso;
    bool mOcupado = false;
};
