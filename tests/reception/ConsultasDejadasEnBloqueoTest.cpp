// The lookups' entry points, another program taking the embedded database right before each of
// their statements, the storekeeper answering the lock's box each way: the lock's boxes alone, no
// other box, and nothing returned from a read that failed (the header box keeps its value and its
// label, the caller gets what Cancelar gives); after Reintentar with the database let go, what a
// clean run returns.
#include "PruebaVentana.h"

#include "../common/BloqueoEnSentencia.h"
#include "../common/PruebaConBloqueo.h"

#include "engine/ClsCmnCptes.h"
#include "engine/DialogosMotor.h"
#include "lookup/FrmConsComprobantes.h"
#include "lookup/Lib_ClsCons3.h"
#include "lookup/Lib_FrmCons3.h"
#include "lookup/Lib_FrmCons3Tree.h"
#include "lookup/ModeloConsulta.h"
#include "platform/Despacho.h"
#include "posting/ConsultaCampo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

enum class Entrada {
    CuentaF5Aceptar,        // F5 on the supplier box, a row chosen, Aceptar
    DepositoBuscaDobleClic, // "Consultar" on the toolbar in the depot box, typed ahead, F5 in the search box,
                            // double click
    OrdenClicDerecho,       // the right button on the order number, the latest orders, a row, Aceptar
    ArbolDeFamilias,        // the family tree, a node opened and chosen, Aceptar
    Comprobantes,           // the purchase-order search of the voucher engine, a row, Aceptar
};

const char* Nombre(Entrada e)
{
    switch (e) {
    case Entrada::CuentaF5Aceptar: return "F5 en Cuenta y Aceptar";
    case Entrada::DepositoBuscaDobleClic: return "Consultar en IdDeposito, búsqueda y doble clic";
    case Entrada::OrdenClicDerecho: return "botón derecho en NRO";
    case Entrada::ArbolDeFamilias: return "árbol de familias";
    case Entrada::Comprobantes: return "consulta de comprobantes";
    }
    return "";
}

class ConsultasDejadasEnBloqueo : public PruebaConBloqueo<PruebaVentana> {
protected:
    void TearDown() override
    {
        ConsultaCampo::Busqueda = nullptr;
        DialogosMotor::InstalaConsComprobantes({});
        PruebaConBloqueo<PruebaVentana>::TearDown();
    }

    // The window as the entry finds it, the lookups installed and their dialogs scripted.
    void prepara(Entrada e)
    {
        abre();
        Lib_ClsCons3::Instala();
        FrmConsComprobantes::Instala();
        proveedor(QStringLiteral("PRV001"));
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        mDevuelto.clear();
        op->olvida();
        switch (e) {
        case Entrada::CuentaF5Aceptar:
            op->registraModal(QStringLiteral("Lib_FrmCons3"), [](QDialog& d) {
                auto& l = static_cast<Lib_FrmCons3&>(d);
                l.SeleccionaFila(l.Busqueda(1, QStringLiteral("PRV002")) - 1);
                l.findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
                return d.result();
            });
            break;
        case Entrada::DepositoBuscaDobleClic:
            op->registraModal(QStringLiteral("Lib_FrmCons3"), [](QDialog& d) {
                auto& l = static_cast<Lib_FrmCons3&>(d);
                l.CmbSearch(0)->setEditText(QStringLiteral("Norte"));
                QTest::keyClick(l.CmbSearch(0)->lineEdit(), Qt::Key_F5);
                if (l.Modelo().Filas() > 0) {
                    l.SeleccionaFila(0);
                    emit l.ListView1()->doubleClicked(l.ListView1()->model()->index(0, 0));
                }
                return d.result();
            });
            break;
        case Entrada::OrdenClicDerecho:
            op->registraModal(QStringLiteral("Lib_FrmCons3"), [](QDialog& d) {
                auto& l = static_cast<Lib_FrmCons3&>(d);
                l.SeleccionaFila(l.Busqueda(2, QStringLiteral("000100000102X")) - 1);
                l.findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
                return d.result();
            });
            break;
        case Entrada::ArbolDeFamilias:
            op->registraModal(QStringLiteral("Lib_FrmCons3Tree"), [](QDialog& d) {
                auto& t = static_cast<Lib_FrmCons3Tree&>(d);
                if (QTreeWidgetItem* n = t.Nodo(QStringLiteral("A0102"))) {
                    t.TreeV()->expandItem(n->parent());
                    t.TreeV()->setCurrentItem(n);
                }
                t.findChild<QPushButton*>(QStringLiteral("CmdAceptar"))->click();
                return d.result();
            });
            break;
        case Entrada::Comprobantes:
            op->registraModal(QStringLiteral("FrmConsComprobantes"), [](QDialog& d) {
                auto& frm = static_cast<FrmConsComprobantes&>(d);
                frm.SeleccionaFila(0);
                frm.CmdAceptar->click();
                return d.result();
            });
            break;
        }
    }

    void corre(Entrada e)
    {
        switch (e) {
        case Entrada::CuentaF5Aceptar:
            emit caja("Cuenta")->MouseDown(1, 0, 0, 0);
            tecla(116);
            break;
        case Entrada::DepositoBuscaDobleClic: {
            emit caja("IdDeposito")->MouseDown(1, 0, 0, 0);
            QString palabra = QStringLiteral("CONSULTAR");
            Despacho::Evento([&] { ventana->UtilMir1_click(palabra); });
            break;
        }
        case Entrada::OrdenClicDerecho:
            emit caja("NRO")->MouseDown(2, 0, 0, 0);
            break;
        case Entrada::ArbolDeFamilias:
            Despacho::Evento([&] {
                Lib_ClsCons3& d = ModGlobal::gConsultas();
                d.CampoDevuelto = QStringLiteral("IDFAMILIA");
                QString clave, campo = QStringLiteral("IdFamilia"), where, opcional, defecto;
                bool arbol = true;
                d.ConsultaSearch(QStringLiteral("V_TA_FAMILIAS"), nullptr, clave, campo, where, opcional, arbol,
                                 defecto);
                mDevuelto = d.ValorDevuelto.toString();
            });
            break;
        case Entrada::Comprobantes:
            Despacho::Evento([&] {
                ClsCmnCptes motor;
                QString r;
                motor.ConsultaComprobante(QStringLiteral("OC"), r);
                mDevuelto = r;
            });
            break;
        }
    }

    // What the entry gives back: into the window's boxes, or to its caller.
    QString estado(Entrada e) const
    {
        switch (e) {
        case Entrada::CuentaF5Aceptar:
            return caja("Cuenta")->Text() + QLatin1Char('|') + ventana->lblProv->text();
        case Entrada::DepositoBuscaDobleClic:
            return caja("IdDeposito")->Text() + QLatin1Char('|') + ventana->LblDescDeposito->text();
        case Entrada::OrdenClicDerecho:
            return caja("SUC")->Text() + QLatin1Char('|') + caja("NRO")->Text() + QLatin1Char('|') + caja("LTR")->Text();
        case Entrada::ArbolDeFamilias:
        case Entrada::Comprobantes:
            // Nothing given back, or what Cancelar gives: the same to the caller.
            return mDevuelto;
        }
        return QString();
    }

    QString mDevuelto;
};

// Every statement of each entry × each answer to the lock's box.
TEST_F(ConsultasDejadasEnBloqueo, SoloLaCajaDelBloqueoYNadaDevueltoDeUnaLecturaFallida)
{
    for (Entrada e : {Entrada::CuentaF5Aceptar, Entrada::DepositoBuscaDobleClic, Entrada::OrdenClicDerecho,
                      Entrada::ArbolDeFamilias, Entrada::Comprobantes}) {
        SCOPED_TRACE(Nombre(e));
        reabre();
        prepara(e);
        ASSERT_FALSE(HasFatalFailure());
        const QString antes = estado(e);
        int sentencias = 0;
        {
            BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
            corre(e);
            sentencias = cuenta.sentencias();
        }
        const QString limpio = estado(e);
        ASSERT_NE(limpio, antes);
        ASSERT_TRUE(op->mensajes().isEmpty()) << cajas().toStdString();
        ASSERT_GT(sentencias, 0);
        RecordProperty(Nombre(e), sentencias);
        for (Respuesta modo : kRespuestas) {
            for (int k = 1; k <= sentencias; ++k) {
                SCOPED_TRACE(testing::Message() << Nombre(modo) << ", sentencia " << k << " de " << sentencias);
                reabre();
                prepara(e);
                ASSERT_FALSE(HasFatalFailure());
                alm->modo = modo;
                {
                    BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
                    alm->bloqueo = &bloqueo;
                    corre(e);
                    alm->bloqueo = nullptr;
                    ASSERT_TRUE(bloqueo.tomado());
                }
                const int esperadas = modo == Respuesta::ReintentarAlTope ? DB_Dll::ReintentosDeBloqueo : 1;
                EXPECT_EQ(alm->cajasDeBloqueo, esperadas) << cajas().toStdString();
                EXPECT_EQ(op->mensajes().size(), esperadas) << cajas().toStdString();
                EXPECT_EQ(estado(e), modo == Respuesta::ReintentarLibera ? limpio : antes);
            }
        }
    }
}

} // namespace
