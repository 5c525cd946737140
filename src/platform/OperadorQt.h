#pragma once
// The operator seam of the running program: Qt dialogs that answer with the
// numbers the suite's code expects.

#include "Operador.h"

#include <QPointer>

class QProgressDialog;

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
