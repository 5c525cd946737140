#pragma once
// The one seam between the program's logic and the person at the keyboard.
// Every message box, input box, file dialog, calendar, print dialog, progress
// notice and modal dialog of the program goes through Operador::actual(), so
// that logic runs headless: the real implementation (OperadorQt) shows Qt
// widgets, tests install OperadorGuionado, which answers from a script and
// records what was shown.

#include <QDate>
#include <QString>
#include <memory>

class QDialog;
class QPrinter;

namespace vb {
// Message-box styles and answers, with the numbers the suite's code expects.
enum Estilo : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512,
    // The program's own: Esc answers No (a question whose No loses nothing).
    vbEscapeNo = 1 << 24,
};
enum Respuesta : int {
    vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7,
};
} // namespace vb

class Operador {
public:
    virtual ~Operador() = default;

    // Message box: buttons/icon/default button as in vb::Estilo; returns a vb::Respuesta.
    virtual int MsgBox(const QString& mensaje, int estilo = vb::vbOKOnly, const QString& titulo = QString()) = 0;

    // Input box: returns the typed text, or an empty text when cancelled (as VB does).
    virtual QString InputBox(const QString& mensaje, const QString& titulo = QString(),
                             const QString& porDefecto = QString()) = 0;

    // File dialogs: return the chosen path, or an empty text when cancelled.
    // filtro uses Qt's form: "Textos (*.txt);;Todos (*)".
    virtual QString ArchivoAbrir(const QString& titulo, const QString& carpeta, const QString& filtro) = 0;
    virtual QString ArchivoGuardar(const QString& titulo, const QString& carpeta, const QString& filtro) = 0;

    // Calendar: lets the operator pick a date; false when cancelled (fecha unchanged).
    virtual bool Calendario(QDate& fecha) = 0;

    // Print dialog: true when the operator accepts; the printer is set up by it.
    virtual bool Impresora(QPrinter& impresora) = 0;

    // The program's single non-modal progress notice.
    virtual void ProgresoMuestra(const QString& texto) = 0;
    // Changes its texts; returns true when the operator asked to stop.
    virtual bool ProgresoActualiza(const QString& titulo, const QString& linea, const QString& contador) = 0;
    virtual void ProgresoCierra() = 0;

    // VB's DoEvents: lets the event loop run once.
    virtual void ProcesaEventos() = 0;

    // Shows one of the program's own modal dialogs. The real seam runs exec();
    // the scripted one hands the dialog to the handler a test registered for its
    // objectName, which fills it in and accepts or rejects it.
    virtual int MuestraModal(QDialog& dialogo) = 0;

    // The seam in force: OperadorQt unless something else was installed.
    static Operador& actual();
    // Installs another seam (tests); returns the previous one.
    static std::unique_ptr<Operador> instala(std::unique_ptr<Operador> nuevo);
};
