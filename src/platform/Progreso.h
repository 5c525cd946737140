#pragma once
// The program's one non-modal progress notice, shown through the operator
// seam. Actualiza reports whether the operator asked to stop: its "Detener", or
// a close of the window while the action runs (`Accion`).

#include <QString>
#include <QVariant>

class Progreso {
public:
    // Opens the notice with a text. The second argument of the suite's call
    // (0, 1 or True) asks for nothing more here.
    void Muestra(const QString& Texto, const QVariant& Modo = 0);
    // Changes the notice's texts; true when the operator asked to stop.
    bool Actualiza(const QString& Titulo, const QString& Linea = QString(), const QString& Contador = QString());
    // The same, also leaving the stop request in Detener (the suite's out argument).
    bool Actualiza(bool& Detener, const QString& Titulo, const QString& Linea = QString(),
                   const QString& Contador = QString());
    // Closes the notice; harmless when none is open.
    void Cierra();
};
