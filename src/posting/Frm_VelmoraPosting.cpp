// Receiving-report entry and posting members of the main window: header
// validation, the lookups of the header boxes, the detail tabs and the save.
// The detail grids, the floating editors and the posting batch come with the
// posting subsystem; until then these members keep the window working.
#include "reception/Frm_Velmora.h"

#include "data/DB_Dll.h"
#include "engine/ClsCmnCptes.h"
#include "numbering/ast.h"
#include "platform/CajaTexto.h"
#include "platform/ListItem.h"
#include "platform/ListView.h"
#include "platform/MSFlexGrid.h"
#include "platform/MSFlexGridVista.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "reception/LayoutListaOC.h"
#include "reception/UtilMir.h"
#include "startup/ModGlobal.h"

#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {
void Rechaza(bool& mError, const QString& mensaje)
{
    mError = true;
    Operador::actual().MsgBox(mensaje, vb::vbCritical + vb::vbOKOnly, QStringLiteral("Aviso al operador..."));
}

QString ConCeros(const QString& t, const QString& mascara)
{
    return vb::IsNumeric(t) ? vb::Format(static_cast<long long>(Utilidades::ALong(t)), mascara) : t;
}
} // namespace

void Frm_Velmora::ActualizarDatos()
{
    // Nothing can be posted until the detail grids exist.
    mNumeroDuplicado = false;
    mError = true;
    Operador::actual().MsgBox(QStringLiteral("No hay artículos recepcionados para grabar."), vb::vbInformation,
                              QStringLiteral("Aviso al Operador"));
}

bool Frm_Velmora::Datosvalidos()
{
    mError = false;
    for (CajaTexto* caja : std::as_const(TxtFields)) {
        CampoValida(caja);
        if (mError)
            break;
    }
    return !mError;
}

void Frm_Velmora::CampoValida(CajaTexto* Texto)
{
    mError = false;
    if (!Texto)
        return;
    DB_Dll& db = ModGlobal::gDB();
    const QString t = Texto->Text().trimmed();
    const QString f = Texto->DataField().trimmed().toUpper();
    auto caja = [this](const char* campo) { return Campo(QString::fromLatin1(campo)); };

    if (f == QLatin1String("SUCURSAL") || f == QLatin1String("SUC")) {
        Texto->setText(ConCeros(t, QStringLiteral("0000")));
    } else if (f == QLatin1String("NUMERO") || f == QLatin1String("NRO")) {
        Texto->setText(ConCeros(t, QStringLiteral("00000000")));
    } else if (f == QLatin1String("LETRA")) {
        const QString s = caja("SUCURSAL")->Text();
        const QString n = caja("NUMERO")->Text();
        const QString l = caja("LETRA")->Text();
        const bool existe = db.ExisteEnTabla(QStringLiteral("V_MV_STOCK"), s + n + l, QStringLiteral("IDCOMPROBANTE"),
                                             nullptr, 8,
                                             QStringLiteral(" TC = 'IR' AND IDCOMPROBANTE = ")
                                                 + DB_Dll::SQLValue(s + n + l, QStringLiteral("'")),
                                             true);
        if (existe && !mGrabando) {
            if (Operador::actual().MsgBox(QStringLiteral("El Comprobante ya existe.") + QStringLiteral("\r\n")
                                              + QStringLiteral("¿Desea cargar los datos para su visualización?"),
                                          vb::vbYesNo + vb::vbQuestion, QStringLiteral("ATENCIÓN"))
                == vb::vbYes) {
                CargaIRParaVisualizar();
                return;
            }
            return Rechaza(mError, QStringLiteral("Comprobante ya ingresado!!!"));
        }
        if (existe) {
            AsignaNumeracion();
            CampoValida(caja("LETRA"));
            const bool fallo = mError;
            if (++mRenumeraciones == 4) {
                mRenumeraciones = 0;
                return Rechaza(mError,
                               QStringLiteral("Comprobante ya ingresado, cambien la numeracion y vuelva a intentarlo!!!"));
            }
            mError = fallo;
            return;
        }
        QString propuesta;
        if (!ast::ValidaPuntoVenta(QStringLiteral("IR"), s, l, propuesta, 0, ModGlobal::gUNegocio))
            return Rechaza(mError, QStringLiteral("El punto de venta informado no corresponde con la configuración del "
                                                  "comprobante ingresado.")
                                       + QStringLiteral("\r\n") + QStringLiteral("Verifique las Tablas de Comprobantes"));
        QString mensaje;
        QString letra = l;
        if (!ast::ValidaNumeroComprobante(QStringLiteral("IR"), s, n, letra, mensaje, caja("Fecha")->Text()))
            return Rechaza(mError, mensaje);
    } else if (f == QLatin1String("CUENTA")) {
        if (t.isEmpty())
            return;
        AdoRecordset rs;
        bool hallado = db.ExisteEnTabla(QStringLiteral("VT_PROVEEDORES"), t, QStringLiteral("CODIGO"), rs, 8, QString(), true);
        if (!hallado) {
            hallado = db.ExisteEnTabla(QStringLiteral("VT_PROVEEDORES"), t, QStringLiteral("CODIGOOPCIONAL"), rs, 8,
                                       QString(), true);
            if (!hallado) {
                db.CierraRecordset(rs);
                lblProv->setText(QStringLiteral("..."));
                return Rechaza(mError, QStringLiteral("El proveedor ingresado no existe!!!"));
            }
            Texto->setText(Utilidades::NzTexto(rs.Valor(QStringLiteral("CODIGO"))).trimmed());
        }
        lblProv->setText(Utilidades::NzTexto(rs.Valor(QStringLiteral("razon_social"))));
        db.CierraRecordset(rs);
        caja("FECHA")->setText(Utilidades::NzTexto(QDate::currentDate()));
    } else if (f == QLatin1String("FECHA")) {
        if (t.isEmpty())
            return Rechaza(mError, QStringLiteral("Debe Ingresar una Fecha!!!"));
        if (!vb::IsDate(t))
            return Rechaza(mError, QStringLiteral("Debe Ingresar un Formato de Fecha Válido!!!"));
    } else if (f == QLatin1String("IDDEPOSITO")) {
        if (t.isEmpty())
            return Rechaza(mError, QStringLiteral("Debe ingresar un depósito!!!"));
        AdoRecordset rs;
        if (!db.ExisteEnTabla(QStringLiteral("V_TA_DEPOSITO"), Utilidades::RellenaCodigo(t, 4), QStringLiteral("IDDEPOSITO"),
                              rs, 8, QString(), true)) {
            db.CierraRecordset(rs);
            LblDescDeposito->setText(QStringLiteral("..."));
            return Rechaza(mError, QStringLiteral("El depósito ingresado no existe!!!"));
        }
        LblDescDeposito->setText(Utilidades::NzTexto(rs.Valor(QStringLiteral("Descripcion"))));
        db.CierraRecordset(rs);
    }
}

void Frm_Velmora::CmdConsultar()
{
    CajaTexto* caja = mTexto;
    if (!caja)
        return;
    const QString tag = caja->Tag();
    if (tag.isEmpty())
        return;
    if (tag.compare(QStringLiteral("Fecha"), Qt::CaseInsensitive) == 0) {
        QString fecha = caja->Text();
        if (!Utilidades::Calendario(fecha))
            return;
        caja->setText(fecha);
    } else {
        // The list lookups of the tables come with the lookup dialogs.
        return;
    }
    if (TxtFields.contains(caja)) {
        int tecla = 13;
        int shift = 0;
        TxtFields_KeyDown(caja->Index(), tecla, shift);
    }
}

void Frm_Velmora::SSTab1_Click(int PreviousTab)
{
    try {
        if (PreviousTab != 0)
            return;
        if (mConsulta) {
            FormateaGrillas();
            CargaDetalleIR();
        } else {
            CajaTexto* deposito = Campo(QStringLiteral("IdDeposito"));
            if (!deposito || deposito->Text().trimmed().isEmpty()) {
                Operador::actual().MsgBox(QStringLiteral("Debe ingresar un depósito."), vb::vbOKOnly,
                                          QStringLiteral("Aviso al Usuario"));
                SSTab1->setCurrentIndex(0);
                if (deposito)
                    deposito->setFocus();
                return;
            }
            FormateaGrillas();
            SSTab1->setTabEnabled(0, false);
            cmdCargar->setEnabled(false);
            cmdImportar->setEnabled(false);
            cmdExportar->setEnabled(true);
            FrmEnc->setEnabled(false);
            UtilMir1->setGrabarEnabled(true);
            CargaDetalleOC();
        }
        if (SSTab1->currentIndex() == 1)
            VistaGrilla1->setFocus();
        else if (SSTab1->currentIndex() == 2)
            VistaGrilla2->setFocus();
    } catch (...) {
        // Errors of the tab switch are passed over.
    }
}

void Frm_Velmora::FormateaGrillas()
{
    for (MSFlexGrid* g : {MSFlexGrid1, MSFlexGrid2}) {
        g->Clear();
        g->setRows(1);
        g->setCols(2);
        g->setFixedRows(1);
        g->setFixedCols(0);
    }
}

void Frm_Velmora::CargaDetalleOC()
{
    // The ticked orders' lines are loaded by the posting subsystem.
}

void Frm_Velmora::CargaDetalleIR()
{
    // The viewed report's lines are loaded by the posting subsystem.
}

QString Frm_Velmora::ConceptoDeOrden(const QString& IdOrden)
{
    for (int i = 1; i <= LvwOC->ListItemsCount(); ++i) {
        ListItem* item = LvwOC->ListItems(i);
        if (item->SubItems(LayoutListaOC::colNumero).compare(IdOrden, Qt::CaseInsensitive) == 0)
            return item->SubItems(LayoutListaOC::colConcepto);
    }
    return QString();
}

void Frm_Velmora::BlanqueaFila(MSFlexGrid& MsFlexGrid, long long Fila, long long Desde)
{
    for (long long c = Desde; c < MsFlexGrid.Cols(); ++c)
        MsFlexGrid.setTextMatrix(static_cast<int>(Fila), static_cast<int>(c), QString());
}

void Frm_Velmora::TextPropiedades(CajaTexto* Texto, long long Columna)
{
    if (!Texto)
        return;
    Texto->setMaxLength(0);
    if (Columna == 19)
        Texto->setDataField(QStringLiteral("CantidadUds"));
    else if (Columna == 18)
        Texto->setDataField(QStringLiteral("AuxCoeficiente"));
    else
        Texto->setDataField(QStringLiteral("Cantidad"));
}

void Frm_Velmora::MsflexKey(MSFlexGrid& MsFlexGrid, int KeyCode)
{
    Q_UNUSED(MsFlexGrid);
    Q_UNUSED(KeyCode);
}

void Frm_Velmora::MsflexGridEdt(MSFlexGrid& MsFlexGrid, CajaTexto* Edt, int KeyAscii)
{
    // The floating editor comes with the posting subsystem.
    Q_UNUSED(MsFlexGrid);
    Q_UNUSED(Edt);
    Q_UNUSED(KeyAscii);
}

void Frm_Velmora::EditKeyCode(MSFlexGrid& MsFlexGrid, CajaTexto* Edt, int KeyCode, int Shift)
{
    Q_UNUSED(MsFlexGrid);
    Q_UNUSED(KeyCode);
    Q_UNUSED(Shift);
    if (Edt && KeyCode == 27)
        Edt->setVisible(false);
}
