#pragma once
// The scripted operator for tests: answers from queues the test fills,
// records every call, and notes the calls that found no answer so the test
// can assert on them (this library cannot depend on the test framework).
//
//   OperadorGuionado::Instalado op;           // installs it, restores on exit
//   op->respondeMsgBox(vb::vbYes);
//   ... run the code under test ...
//   EXPECT_TRUE(op->sinRespuesta().isEmpty());
//   EXPECT_EQ(op->pendientes(), 0);
//
// A box with the OK button alone needs no script: it has one answer only.

#include "Operador.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QQueue>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class OperadorGuionado : public Operador {
public:
    enum class Tipo {
        MsgBox, InputBox, ArchivoAbrir, ArchivoGuardar, Calendario, Impresora,
        ProgresoMuestra, ProgresoActualiza, ProgresoCierra, MuestraModal,
    };
    struct Llamada {
        Tipo tipo;
        QString texto;   // message, prompt, file-dialog title, progress text, dialog objectName
        int estilo = 0;  // MsgBox style
        QString titulo;  // MsgBox/InputBox title; progress title
        QString extra;   // input default, file folder + ";;" + filter, progress line + "|" + counter
        QVariant respuesta;  // what was answered
    };

    OperadorGuionado();
    ~OperadorGuionado() override;

    // --- script ---
    void respondeMsgBox(int respuesta);
    void respondeInputBox(const QString& texto);  // an empty text is the cancel answer
    void respondeArchivoAbrir(const QString& ruta);
    void respondeArchivoGuardar(const QString& ruta);
    void respondeCalendario(const QDate& fecha);
    void cancelaCalendario();
    void respondeImpresora(bool acepta);
    // Answers of the next ProgresoActualiza calls, in order; once they run out
    // the progress notice answers "go on" (no stop request).
    void respondeProgreso(bool detener);
    // The nth ProgresoActualiza call from now (1 = the next) asks to stop.
    void detenProgresoEnLlamada(int n);
    // Handler of the modal dialog with this objectName: it fills the dialog in
    // and returns the result of exec() (QDialog::Accepted / Rejected or done()'s code).
    void registraModal(const QString& nombreObjeto, std::function<int(QDialog&)> manejador);
    // Runs instead of QCoreApplication::processEvents() in ProcesaEventos
    // (for tests that need to act in the middle of a long loop).
    void alProcesarEventos(std::function<void()> accion);
    // Runs while each box or file, calendar or print dialog is up, before its answer is taken.
    void alMostrarCaja(std::function<void(Tipo)> accion);

    // --- what happened ---
    const QList<Llamada>& llamadas() const { return mLlamadas; }
    QList<Llamada> llamadasDe(Tipo tipo) const;
    QStringList mensajes() const;         // texts of every MsgBox, in order
    QString ultimoMensaje() const;        // text of the last MsgBox ("" when none)
    int pendientes() const;               // scripted answers not yet used
    QStringList sinRespuesta() const { return mSinRespuesta; }  // calls that found no answer
    int eventosProcesados() const { return mEventos; }
    bool progresoAbierto() const { return mProgresoAbierto; }
    void olvida();                        // forgets calls and unanswered notes (keeps the script)

    // Operador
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

    // Installs a fresh scripted seam for a scope and puts the previous one back.
    class Instalado {
    public:
        Instalado();
        ~Instalado();
        Instalado(const Instalado&) = delete;
        Instalado& operator=(const Instalado&) = delete;
        OperadorGuionado* operator->() const { return mGuion; }
        OperadorGuionado& operator*() const { return *mGuion; }
        OperadorGuionado* get() const { return mGuion; }

    private:
        OperadorGuionado* mGuion;
        std::unique_ptr<Operador> mAnterior;
    };

private:
    void anota(const Llamada& llamada);
    void faltaRespuesta(const QString& que, const QString& texto);

    QQueue<int> mMsgBox;
    QQueue<QString> mInputBox;
    QQueue<QString> mAbrir;
    QQueue<QString> mGuardar;
    QQueue<std::optional<QDate>> mCalendario;
    QQueue<bool> mImpresora;
    QQueue<bool> mProgreso;
    QHash<QString, std::function<int(QDialog&)>> mModales;
    std::function<void()> mAlProcesarEventos;
    std::function<void(Tipo)> mAlMostrarCaja;

    QList<Llamada> mLlamadas;
    QStringList mSinRespuesta;
    int mEventos = 0;
    bool mProgresoAbierto = false;
};
