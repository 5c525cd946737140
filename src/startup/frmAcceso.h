#pragma once
// The connection dialog "Control de Acceso": server, database, user and
// password of the main connection, the connections registered in
// "BASES.TXT", registration of a new one and a desktop shortcut. The
// platform list also offers the embedded database, whose file can be chosen.
#include "startup/ListaBases.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class DB_Dll;

class frmAcceso : public QDialog
{
    Q_OBJECT
public:
    explicit frmAcceso(QWidget* parent = nullptr);

    // True when the dialog was closed with "Aceptar".
    bool Aceptar = false;

    // Platform indexes of CboPlataformaDB.
    enum Plataforma { PlataformaSQLServer = 0, PlataformaOracle = 1, PlataformaEmbebida = 2 };

    // Starts a command line and waits for it, keeping the window responsive.
    bool EjecutarCmdRegDB(const QString& Archivo, QString& ErrDevuelto);

    // Makes this dialog the one the data-access class shows when it must ask
    // for a connection.
    static void InstalaComoDialogoDeAcceso();

    // The connection text of the quiet test of a connection to register.
    static QString TextoDeConexion(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                                   const QString& Password, const QString& Proveedor);

    // Controls (names as the suite's code knows them).
    QLabel* Label1_0 = nullptr;
    QLabel* Label1_1 = nullptr;
    QFrame* framAcceso = nullptr;
    QLineEdit* TxtUserId = nullptr;
    QLineEdit* TxtUserPassword = nullptr;
    QLineEdit* TxtDbName = nullptr;
    QLineEdit* TxtServidor = nullptr;
    QPushButton* CmdBuscarBase = nullptr;
    QComboBox* CboPlataformaDB = nullptr;
    QLineEdit* TxtPuerto = nullptr;
    QListWidget* lstBases = nullptr;
    QPushButton* bcAceptar = nullptr;
    QPushButton* bcCancelar = nullptr;
    QPushButton* CmdRegistrar = nullptr;
    QPushButton* CmdLineaComando = nullptr;

    // Filled by DatosBase.
    QString mServidorRegistrado;
    QString mBaseRegistrada;
    QString mPuerto;
    QString mArchivoBases;
    // The list file's connections, read once per fill of the list (a click
    // looks them up here).
    QList<EntradaBase> mEntradas;

    // Event handlers, callable by tests as the suite's code calls them.
    void bcAceptar_Click();
    void bcCancelar_Click();
    void CmdRegistrar_Click();
    void CmdLineaComando_Click();
    void CmdBuscarBase_Click();
    void lstBases_Click();
    void lstBases_DblClick();
    void llenarlist();
    void DatosBase(const QString& Nombre);

    // Where the desktop shortcut goes (the desktop folder unless a test changes it).
    QString mCarpetaEscritorio;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void AsignarDatosBase();
    void MensajeInicial(QLineEdit* ObjTxt);
    bool ExisteBaseDeDatos(const QString& Servidor, const QString& Dbname, const QString& Usuario,
                           const QString& Password, const QString& Proveedor);
    QString hintDe(const QLineEdit* caja) const;

    bool mEnMensaje = false;
};
