#pragma once
// The receiving-report rules of one reception window, bound to its controls
// and state: the context they share and one object per rule, plus the
// wiring of the detail grids, their floating editors and the order-list
// splitter. A child of the window, created on first use.
#include "posting/CargaInformeRecepcion.h"
#include "posting/CargaOrdenesDetalle.h"
#include "posting/ConsultaCampo.h"
#include "posting/ContextoRecepcion.h"
#include "posting/DivisorListas.h"
#include "posting/EditorCelda.h"
#include "posting/GrabacionInforme.h"
#include "posting/ValidacionCampo.h"
#include "posting/ValidacionInforme.h"

#include <QObject>
#include <QPointer>

class Frm_Velmora;
class MSFlexGridVista;

class DetalleRecepcion : public QObject {
    Q_OBJECT
public:
    explicit DetalleRecepcion(Frm_Velmora& ventana);

    ContextoRecepcion ctx;
    ValidacionCampo campo{ctx};
    ValidacionInforme informe{ctx, campo};
    GrabacionInforme grabacion{ctx};
    EditorCelda editor{ctx};
    ConsultaCampo consulta{ctx};
    DivisorListas divisor;
    CargaOrdenesDetalle cargaOrdenes{ctx};
    CargaInformeRecepcion cargaInforme{ctx};

    // Connects the grids, editors and splitter of the window (once).
    void Conecta();
    // Ends the editing of the report the window leaves (a save, "Nuevo",
    // "Cancelar"): neither editor stays open or holds a value to validate.
    void TerminaEdicion();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void ConectaPar(MSFlexGrid* grilla, MSFlexGridVista* vista, CajaTexto* editor, bool detalle);
    void SueltaDivisor(double Y);

    Frm_Velmora& w;
    // The divider the filter watches, known here: events still reach the filter while the
    // window is being destroyed, when its members can no longer be read.
    QPointer<QObject> mNivel;
    bool mConectado = false;
    bool mConfirmando = false;   // the editor's own key is committing it (validated already)
};
