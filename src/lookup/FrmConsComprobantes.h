#pragma once
// "Consulta de Comprobantes": picks a stored voucher of one kind (or of a
// pending / transport mode of it), narrowed by part of the name or number;
// several purchase orders can be ticked. The caller sets TC, filtro and an
// empty NroComprobante, runs Muestra and reads the outputs.
#include "engine/DialogoConsComprobantes.h"
#include "lookup/ListaConsComprobantes.h"
#include "platform/AdoRecordset.h"

#include <QDialog>
#include <QIcon>
#include <QList>

class CajaTexto;
class ModeloConsComprobantes;
class QPushButton;
class QTreeView;

class FrmConsComprobantes : public QDialog, public DialogoConsComprobantes {
    Q_OBJECT
public:
    explicit FrmConsComprobantes(QWidget* parent = nullptr);
    ~FrmConsComprobantes() override;

    // Makes this dialog the one the voucher engine opens.
    static void Instala();

    // DialogoConsComprobantes: loads (fills the list) and shows the dialog modally.
    void Muestra() override;

    void Form_Load();
    void Form_Unload();
    // Empties and refills the list; refused while a fill is running.
    void ConsultaCptes();
    void CmdBuscar_Click();
    void cmdAceptar_Click();
    void CmdCancelar_Click();
    void Encolumnar();
    int ObtieneIndiceImagen(const QString& TC) const;
    void ListView1_ColumnClick(int ColumnHeader);   // from 1

    bool Llenando() const { return mLlenando; }
    // Rows added between two looks at the operator's input.
    int FilasPorTanda = 500;

    // The list (rows, ticks) and the view's selected row (-1 none).
    ModeloConsComprobantes& Lista() const { return *mModelo; }
    int FilaSeleccionada() const;
    void SeleccionaFila(int fila);
    bool OrdenDescendente() const { return mDescendente; }

    CajaTexto* TxtNombre = nullptr;
    CajaTexto* TxtNumero = nullptr;
    QPushButton* CmdBuscar = nullptr;
    QTreeView* ListView1 = nullptr;
    QPushButton* CmdAceptar = nullptr;
    QPushButton* CmdCancelar = nullptr;

    // Esc and the close box.
    void reject() override;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Llena(class PasoConReintento& r);
    void DetieneLlenado();

    ModeloConsComprobantes* mModelo = nullptr;
    QList<QIcon> mImagenes;
    ModoConsulta mModo;
    AdoRecordset mRs;
    bool mLlenando = false;
    bool mDetener = false;
    bool mDescendente = false;
};
