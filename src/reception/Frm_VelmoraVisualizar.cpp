// Viewing a stored receiving report and the state of one purchase order.
#include "reception/Frm_Velmora.h"

#include "data/DB_Dll.h"
#include "dialogs/FrmOcView.h"
#include "platform/CajaTexto.h"
#include "platform/ListView.h"
#include "platform/Operador.h"
#include "platform/Utilidades.h"
#include "platform/VB.h"
#include "reception/ConsultaOrdenesOC.h"
#include "startup/ModGlobal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

// Builds the report's id from the trimmed SUCURSAL, NUMERO and LETRA boxes, snapshots every field,
// label, flag and control state that MuestraIRParaVisualizar changes, and runs it. If anything
// throws, it closes the recordset, puts the snapshot back and rethrows. For example, "0001",
// "00001234" and "A" give "000100001234A".
void Frm_Velmora::CargaIRParaVisualizar()
{
    DB_Dll& db = ModGlobal::gDB();
    const QString identidad = TextoCampo(QStringLiteral("SUCURSAL")).trimmed()
        + TextoCampo(QStringLiteral("NUMERO")).trimmed() + TextoCampo(QStringLiteral("LETRA")).trimmed();
    AdoRecordset rs;
    // A report that could not be read is neither refused nor viewed: the failure
    // goes to the caller's error box and the window stays as it was, whichever read
    // failed (never a header of the report over a list that was not read).
    struct Antes {
        QString fecha, cuenta, deposito, proveedor, descDeposito;
        bool consulta, todos, casillas, cargar, importar, exportar, reporte, encabezado;
    };
    // The snapshot holds only what the viewing changes. The refusal path returns normally, so its
    // mConsulta and mError settings are not undone here.
    const Antes antes{TextoCampo(QStringLiteral("FECHA")), TextoCampo(QStringLiteral("Cuenta")),
                      TextoCampo(QStringLiteral("IdDeposito")), lblProv->text(), LblDescDeposito->text(), mConsulta,
                      !chkTodos->isHidden(), LvwOC->Checkboxes(), cmdCargar->isEnabled(), !cmdImportar->isHidden(),
                      !cmdExportar->isHidden(), !cmdReporte->isHidden(), FrmEnc->isEnabled()};
    const auto vuelve = [&] {
        // A box that Campo cannot find is skipped, just as the viewing skips it.
        for (const auto& [campo, texto] : {std::pair{"FECHA", antes.fecha}, std::pair{"Cuenta", antes.cuenta},
                                           std::pair{"IdDeposito", antes.deposito}})
            if (CajaTexto* c = Campo(QString::fromLatin1(campo)))
                c->setText(texto);
        lblProv->setText(antes.proveedor);
        LblDescDeposito->setText(antes.descDeposito);
        mConsulta = antes.consulta;
        chkTodos->setVisible(antes.todos);
        LvwOC->setCheckboxes(antes.casillas);
        cmdCargar->setEnabled(antes.cargar);
        cmdImportar->setVisible(antes.importar);
        cmdExportar->setVisible(antes.exportar);
        cmdReporte->setVisible(antes.reporte);
        FrmEnc->setEnabled(antes.encabezado);
    };
    // The recordset lives here rather than in MuestraIRParaVisualizar, so the catch can close it
    // whichever read threw while it was still open.
    try {
        MuestraIRParaVisualizar(identidad, rs);
    } catch (...) {
        db.CierraRecordset(rs);
        vuelve();
        throw;
    }
}

// Reads the report's stock movements. If the first row's Tc_Origen is not OC, the report is
// refused: the recordset is closed, the operator is told, mConsulta is cleared and mError is set,
// and the window is left untouched. Otherwise it fills the date, supplier, supplier name, depot
// and depot name, puts the window in viewing mode and lists the orders.
void Frm_Velmora::MuestraIRParaVisualizar(const QString& identidad, AdoRecordset& rs)
{
    DB_Dll& db = ModGlobal::gDB();
    db.AbrirLectura(QStringLiteral("SELECT * FROM V_MV_STOCK  with(nolock) WHERE TC = 'IR' AND IDCOMPROBANTE = ")
                        + DB_Dll::SQLValue(identidad, QStringLiteral("'")),
                    rs, &db.gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    // Set before the rows are looked at; only the refusal clears it again.
    mConsulta = true;
    // An empty result fills nothing but still turns the window to viewing mode and loads the list.
    if (!rs.EOF_()) {
        if (Utilidades::NzTexto(rs.Valor(QStringLiteral("Tc_Origen"))).trimmed().compare(QStringLiteral("OC"),
                                                                                          Qt::CaseInsensitive)
            != 0) {
            db.CierraRecordset(rs);
            Operador::actual().MsgBox(
                QStringLiteral("El informe de recepción seleccionado no corresponde con el módulo actual del sistema.")
                    + QStringLiteral("\r\n") + QStringLiteral("Imposible cargar para visualizar"),
                vb::vbInformation, QStringLiteral("Aviso al Usuario"));
            mConsulta = false;
            mError = true;
            return;
        }
        if (CajaTexto* f = Campo(QStringLiteral("FECHA")))
            f->setText(Utilidades::NzTexto(rs.Valor(QStringLiteral("Fecha"))).trimmed());
        // The report shows its own supplier: the lines are read by it.
        QString proveedor;
        // When the query could not be opened, the Cuenta box keeps its old text. When the report
        // spans several suppliers, the box becomes empty.
        if (ProveedorDeInforme(identidad, proveedor))
            if (CajaTexto* cuenta = Campo(QStringLiteral("Cuenta")))
                cuenta->setText(proveedor);
        // The name is looked up from whatever the Cuenta box now holds, so it follows the box even
        // when ProveedorDeInforme left it unchanged.
        lblProv->setText(Utilidades::NzTexto(db.DatosTabla(QStringLiteral("VT_PROVEEDORES"),
                                                           TextoCampo(QStringLiteral("Cuenta")),
                                                           QStringLiteral("RAZON_SOCIAL"), QStringLiteral("CODIGO"), 8,
                                                           QString(), true, false)));
        CajaTexto* deposito = Campo(QStringLiteral("IdDeposito"));
        if (deposito)
            deposito->setText(Utilidades::NzTexto(rs.Valor(QStringLiteral("IdDeposito"))).trimmed());
        LblDescDeposito->setText(Utilidades::NzTexto(
            db.DatosTabla(QStringLiteral("V_TA_DEPOSITO"), Utilidades::RellenaCodigo(TextoCampo(QStringLiteral("IdDeposito")), 4),
                          QStringLiteral("DESCRIPCION"), QStringLiteral("IDDEPOSITO"), 8, QString(), true, false)));
    }
    // Reached with the recordset still open on both the empty and the filled path; the refusal
    // closed it earlier.
    db.CierraRecordset(rs);

    // The controls are switched before the listing runs, so the listing sees the window already in
    // viewing mode.
    chkTodos->setVisible(false);
    LvwOC->setCheckboxes(false);
    cmdCargar->setEnabled(false);
    cmdImportar->setVisible(false);
    cmdExportar->setVisible(false);
    cmdReporte->setVisible(true);
    cmdReporte->raise();
    CargaOrdenesPendientes(true, QString());
    // The listing shows the tick-all box when a supplier is named: a viewed report ticks nothing.
    chkTodos->setVisible(false);
    FrmEnc->setEnabled(false);
}

// Collects the distinct trimmed values of the first column, compared case-insensitively, and hands
// back the single one or an empty text. It returns false only when the recordset did not open. For
// example, "P1", "p1" and "P2" give two accounts, so the result is empty.
bool Frm_Velmora::ProveedorDeInforme(const QString& Informe, QString& Proveedor)
{
    DB_Dll& db = ModGlobal::gDB();
    AdoRecordset rs;
    db.AbrirRecordset(ConsultaOrdenesOC::SentenciaProveedoresDeInforme(Informe), rs, &db.gCnn,
                      ado::adOpenForwardOnly, ado::adLockReadOnly, -1, true);
    if (rs.State() != ado::adStateOpen)
        return false;   // told by the data access; the box keeps what it holds
    QStringList cuentas;
    for (; !rs.EOF_(); rs.MoveNext()) {
        // An empty value counts as an account of its own, so "" and "P1" together also yield no
        // supplier.
        const QString cuenta = Utilidades::NzTexto(rs.Valor(0)).trimmed();
        if (!cuentas.contains(cuenta, Qt::CaseInsensitive))
            cuentas << cuenta;
    }
    db.CierraRecordset(rs);
    // Received from orders of several suppliers, the report names none.
    Proveedor = cuentas.size() == 1 ? cuentas.first() : QString();
    return true;
}

// Pads SUC and NRO with ConCeros to the four- and eight-zero masks and checks that an OC with that
// id exists in C_MV_CPTE. Only then does it open a modal FrmOcView on it.
void Frm_Velmora::cmdVer_Click()
{
    const QString sucursal = ConCeros(TextoCampo(QStringLiteral("SUC")).trimmed(), QStringLiteral("0000"));
    const QString numero = ConCeros(TextoCampo(QStringLiteral("NRO")).trimmed(), QStringLiteral("00000000"));
    const QString letra = TextoCampo(QStringLiteral("LTR")).trimmed();
    bool existe = false;
    try {
        existe = ModGlobal::gDB().ExisteLeido(QStringLiteral("C_MV_CPTE"), QStringLiteral("OC"), QStringLiteral("TC"),
                                              nullptr, 8,
                                              QStringLiteral("TC='OC' AND IDCOMPROBANTE=")
                                                  + DB_Dll::SQLValue(sucursal + numero + letra, QStringLiteral("'")),
                                              true);
    } catch (const ErrVB&) {
        // Only ErrVB is caught here; any other exception leaves this handler.
        return;   // the lookup's box told why; an order that could not be read is not "inexistente"
    }
    if (!existe) {
        Operador::actual().MsgBox(QStringLiteral("La Orden de Compra ingresada es inexistente"), vb::vbInformation,
                                  QStringLiteral("Aviso al usuario"));
        return;
    }
    // A fresh view for every request.
    FrmOcView vista(this);
    vista.suc = sucursal;
    vista.Nro = numero;
    vista.Ltr = letra;
    // Form_Load runs after suc, Nro and Ltr are set, so the view loads the order they name.
    vista.Form_Load();
    Operador::actual().MuestraModal(vista);
}
