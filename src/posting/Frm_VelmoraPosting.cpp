// Receiving-report entry and posting members of the main window: the detail
// tabs, the floating editors, field and report validation, the lookups of
// the header boxes and the save. The rules live in the plain classes of
// src/posting; these members hand them the window's controls and state.
#include "reception/Frm_Velmora.h"

#include "platform/Lectura.h"

#include "collector/ImportacionColector.h"
#include "platform/CajaTexto.h"
#include "platform/MSFlexGrid.h"
#include "platform/MSFlexGridVista.h"
#include "platform/Operador.h"
#include "platform/VB.h"
#include "posting/DetalleRecepcion.h"
#include "posting/GrillasDetalle.h"
#include "posting/ScriptRecepcion.h"
#include "reception/UtilMir.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

DetalleRecepcion& Frm_Velmora::Detalle()
{
    if (!mDetalle) {
        mDetalle = new DetalleRecepcion(*this);
        mDetalle->Conecta();
    }
    return *mDetalle;
}

void Frm_Velmora::ActualizarDatos()
{
    Detalle().grabacion.ActualizarDatos();
}

bool Frm_Velmora::Datosvalidos()
{
    ValidacionInforme& informe = Detalle().informe;
    return informe.HayInforme() && informe.Datosvalidos();
}

void Frm_Velmora::CampoValida(CajaTexto* Texto)
{
    if (!Texto) {
        mError = false;
        return;
    }
    Detalle().campo.CampoValida(*Texto);
}

void Frm_Velmora::CmdConsultar()
{
    Detalle().consulta.CmdConsultar();
}

void Frm_Velmora::SSTab1_Click(int PreviousTab)
{
    DetalleRecepcion& d = Detalle();
    auto paso = [](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
            // Errors of the tab switch are passed over.
        }
    };
    if (PreviousTab == 0) {
        if (mConsulta) {
            paso([&] { FormateaGrillas(); });
            // The collector import only needs the layout: it fills the grids itself, and a
            // stored report read for it would be cleared unseen (or stop it with a failure).
            if (!ImportacionColector::EnCurso())
                paso([&] { CargaDetalleIR(); });
        } else {
            CajaTexto* deposito = Campo(QStringLiteral("IdDeposito"));
            if (!deposito || vb::Trim(deposito->Text()).isEmpty()) {
                paso([&] {
                    Operador::actual().MsgBox(QStringLiteral("Debe ingresar un depósito."), vb::vbInformation,
                                              QStringLiteral("Aviso al Usuario"));
                });
                paso([&] { SSTab1->setCurrentIndex(0); });
                paso([&] {
                    if (deposito)
                        deposito->setFocus();
                });
                return;
            }
            paso([&] { FormateaGrillas(); });
            paso([&] { FijaDetalle(true); });
            paso([&] { CargaDetalleOC(); });
        }
    }
    paso([&] {
        if (SSTab1->currentIndex() == 1)
            VistaGrilla1->setFocus();
        else if (SSTab1->currentIndex() == 2)
            VistaGrilla2->setFocus();
    });
    Q_UNUSED(d);
}

void Frm_Velmora::FormateaGrillas()
{
    // Emptied grids hold no loaded rows, and nothing to post.
    Detalle().ctx.ClavesCarga.clear();
    Detalle().ctx.LineasLeidas.Vacia();
    Detalle().ctx.Importadas.Vacia();
    Detalle().ctx.CantidadesDeVenta.clear();
    Detalle().ctx.Cargado.Vacia();
    GrillasDetalle::FormateaGrillas(*MSFlexGrid1, *MSFlexGrid2, mConsulta);
}

void Frm_Velmora::CargaDetalleOC()
{
    bool cargado = false;
    try {
        cargado = Detalle().cargaOrdenes.CargaDetalleOC();
    } catch (const ErrVB& e) {
        if (!e.Dicha)
            throw;
    }
    // A read of the load that failed (told where it failed) leaves no half-read detail either.
    if (cargado && !LecturasDeAccion::Fallo())
        return;
    // Nothing was ticked, or the load was left half-way: back to the order list, the orders still
    // ticked, with no detail a save could post.
    FormateaGrillas();
    VuelveALasOrdenes();
}

void Frm_Velmora::VuelveALasOrdenes()
{
    FijaDetalle(false);
    SSTab1->setCurrentIndex(0);
}

void Frm_Velmora::FijaDetalle(bool enDetalle)
{
    // Only the caption is locked: the order tab's controls stay usable.
    SSTab1->tabBar()->setTabEnabled(0, !enDetalle);
    cmdCargar->setEnabled(!enDetalle);
    cmdImportar->setEnabled(!enDetalle);
    cmdExportar->setEnabled(enDetalle);
    FrmEnc->setEnabled(!enDetalle);
    UtilMir1->setGrabarEnabled(enDetalle);
}

bool Frm_Velmora::EnDetalle() const
{
    return !SSTab1->tabBar()->isTabEnabled(0);
}

void Frm_Velmora::CargaDetalleIR()
{
    Detalle().cargaInforme.CargaDetalleIR();
}

QString Frm_Velmora::ConceptoDeOrden(const QString& IdOrden)
{
    return ScriptRecepcion::ConceptoDeOrden(IdOrden);
}

void Frm_Velmora::BlanqueaFila(MSFlexGrid& MsFlexGrid, long long Fila, long long Desde)
{
    for (long long c = Desde; c < MsFlexGrid.Cols(); ++c)
        MsFlexGrid.setTextMatrix(static_cast<int>(Fila), static_cast<int>(c), QString());
}

void Frm_Velmora::TextPropiedades(CajaTexto* Texto, long long Columna)
{
    if (Texto)
        EditorCelda::TextPropiedades(*Texto, static_cast<int>(Columna));
}

void Frm_Velmora::MsflexKey(MSFlexGrid& MsFlexGrid, int KeyCode)
{
    Q_UNUSED(MsFlexGrid);
    Q_UNUSED(KeyCode);
}

void Frm_Velmora::MsflexGridEdt(MSFlexGrid& MsFlexGrid, CajaTexto* Edt, int KeyAscii)
{
    if (Edt)
        Detalle().editor.MsflexGridEdt(MsFlexGrid, *Edt, KeyAscii);
}

void Frm_Velmora::EditKeyCode(MSFlexGrid& MsFlexGrid, CajaTexto* Edt, int KeyCode, int Shift)
{
    if (Edt)
        Detalle().editor.EditKeyCode(MsFlexGrid, *Edt, KeyCode, Shift);
}
