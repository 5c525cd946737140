#pragma once
// The operator of the benches' on-screen rows: the real progress notice and event loop of the
// running program (what the storekeeper waits for), with the questions and file pickers answered
// from a script, as nobody sits at the bench's keyboard.
#include "platform/OperadorQt.h"

#include <QDialog>
#include <QList>
#include <QString>

class OperadorEnPantalla : public OperadorQt {
public:
    // Answers of the next boxes, in order; a box with none left is answered vbOK.
    void respondeMsgBox(int respuesta) { mRespuestas << respuesta; }
    void respondeArchivoAbrir(const QString& ruta) { mAbrir = ruta; }
    void respondeArchivoGuardar(const QString& ruta) { mGuardar = ruta; }
    QString ultimoMensaje() const { return mUltimo; }
    QStringList mensajes() const { return mMensajes; }
    void olvida()
    {
        mRespuestas.clear();
        mMensajes.clear();
        mUltimo.clear();
    }

    int MsgBox(const QString& mensaje, int, const QString&) override
    {
        mUltimo = mensaje;
        mMensajes << mensaje;
        return mRespuestas.isEmpty() ? int(vb::vbOK) : mRespuestas.takeFirst();
    }
    QString InputBox(const QString&, const QString&, const QString&) override { return QString(); }
    QString ArchivoAbrir(const QString&, const QString&, const QString&) override { return mAbrir; }
    QString ArchivoGuardar(const QString&, const QString&, const QString&) override { return mGuardar; }
    bool Calendario(QDate&) override { return false; }
    bool Impresora(QPrinter&) override { return false; }
    int MuestraModal(QDialog&) override { return QDialog::Rejected; }

private:
    QList<int> mRespuestas;
    QStringList mMensajes;
    QString mUltimo;
    QString mAbrir;
    QString mGuardar;
};
