#pragma once
// "Información del Despacho": a customs dispatch (number, origin, customs
// office) or, when Aduana is "PERECEDERO", the expiry date of a perishable
// article, named in the band the other line dialogs show it in. Loading fills
// the boxes from the variables; Aceptar writes them back, Cancelar empties
// them; the close box leaves them as the caller put them.
#include <QDialog>
#include <QList>
#include <QString>

class CajaTexto;
class QLabel;
class QPushButton;

class FrmDespacho : public QDialog {
    Q_OBJECT
public:
    explicit FrmDespacho(QWidget* parent = nullptr);

    QString Despacho;
    QString Origen;
    QString Aduana;
    // The article whose expiry date is asked ("code - description"), shown in expiry mode.
    QString Articulo;

    bool ModoVencimiento() const { return mVencimiento; }

    void Form_Load();
    int Muestra();
    void CampoValida(CajaTexto* Texto);
    void AsignarDatos();
    void TomarDatos();
    void InicializaDatos();
    void CmdAceptar_Click();
    void CmdCancelar_Click();
    void CmdConsultar_Click();
    CajaTexto* Campo(const QString& DataField) const;

    // The description of an origin code ("" when it does not exist).
    static QString DescripcionOrigen(const QString& Codigo);

    QList<CajaTexto*> TxtFields;
    QLabel* LblDesc = nullptr;
    QLabel* LblDespacho = nullptr;   // Label5(4)
    QLabel* LblOrigen = nullptr;     // Label5(0)
    QLabel* LblAduana = nullptr;     // Label5(1)
    QLabel* lblArticulo = nullptr;   // the article, in expiry mode
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdConsultar = nullptr;
    QPushButton* CmdCancelar = nullptr;

private:
    bool mVencimiento = false;
    int mUltimoCampo = 1;
};
