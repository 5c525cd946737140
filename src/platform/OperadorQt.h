#pragma once
// The operator seam of the running program: Qt dialogs that answer with the
// numbers the suite's code expects.

#include "Operador.h"

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QSize>

class QProgressDialog;

// The size a message box takes on its screen: the one it wants when that fits the screen's available
// area with the window's frame; else capped to that area, its text scrolling inside beside a bar of
// anchoBarra pixels, the buttons below it in sight.
struct MedidaCaja {
    QSize tamano;
    bool desplaza = false;
};
MedidaCaja MideCaja(const QSize& deseado, const QRect& disponible, const QMargins& marco, int anchoBarra);

class OperadorQt : public Operador {
public:
    OperadorQt();
    ~OperadorQt() override;

    int MsgBox(const QString& mensaje, int estilo = vb::vbOKOnly, const QString& titulo = QString()) override;
    QString InputBox(const QString& mensaje, const QString& titulo = QString(),
                     const QString& porDefecto = QString()) override;
    QString ArchivoAbrir(const QString& titulo, const QString& carpeta, const QString& filtro) override;
    QString ArchivoGuardar(const QString& titulo, const QString& carpeta, const QString& filtro) override;
    bool Calendario(QDate& fecha) override;
    bool Impresora(QPrinter& impresora) override;
    void ProgresoMuestra(const QString& texto) override;
    bool ProgresoActualiza(const QString& titulo, const QString& linea, const QString& contador) override;
    void ProgresoCierra() override;
    void ProcesaEventos() override;
    int MuestraModal(QDialog& dialogo) override;

private:
    QPointer<QProgressDialog> mProgreso;
};
