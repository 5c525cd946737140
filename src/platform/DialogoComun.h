#pragma once
// File and print dialogs, shown through the operator seam. Properties are set
// before a dialog is shown and read after, as with the suite's common dialog.

#include <QString>
#include <memory>

class QPrinter;

class DialogoComun {
public:
    DialogoComun();
    ~DialogoComun();
    DialogoComun(const DialogoComun&) = delete;
    DialogoComun& operator=(const DialogoComun&) = delete;

    QString DialogTitle;
    // The suite's form: "description|pattern|description|pattern" ("|*.DAT").
    QString Filter;
    // In: the name proposed; out: the full path chosen.
    QString FileName;
    QString InitDir;
    // When set, a cancelled file dialog raises ErrVB 32755.
    bool CancelError = false;

    // File dialogs: true when a file was chosen (FileName holds it).
    bool ShowOpen();
    bool ShowSave();

    // The print dialog; its answer is also kept for OpcionImpresion.
    bool MuestraImpresora();
    // True when the operator accepted the print dialog (print on the printer),
    // false when it was cancelled or never shown (show on the screen).
    bool OpcionImpresion() const { return mOpcionImpresion; }
    // The printer as the print dialog left it.
    QPrinter& Impresora();

    // "Textos|*.txt|Todos|*.*" in Qt's form "Textos (*.txt);;Todos (*.*)".
    static QString FiltroQt(const QString& filtro);

private:
    QString carpetaInicial() const;
    // The file dialog's answer: an empty path is a cancel.
    bool tomaArchivo(const QString& ruta);

    std::unique_ptr<QPrinter> mImpresora;
    bool mOpcionImpresion = false;
};
