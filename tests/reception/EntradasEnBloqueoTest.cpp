// Every entry point of the window the other lock tests do not sweep (the header boxes' Enter, the
// combos, the filter and "todos" check boxes, an order ticked, "Ver OC", "Cargar" of a typed order,
// "Ver en colector" and an order taken out of it, F11's report, the tab back to the list, a quantity
// typed in the grid), another program taking the embedded
// database right before each statement the event sends, the storekeeper answering the lock's box
// every way: the lock's boxes and no other, nothing stored, listed or shown from the read that
// failed (the window as it was before the event), the window usable, and the same event again with
// the database free gives what it gives on a clean run.
#include "PruebaVentana.h"

#include "../common/BloqueoEnSentencia.h"
#include "../common/PruebaConBloqueo.h"

#include "dialogs/FrmOcView.h"
#include "reception/LayoutListaOC.h"
#include "platform/ComboVB.h"
#include "platform/MotorReporte.h"
#include "reception/ReporteIROC.h"
#include "reception/UtilMir.h"

#include <QDir>
#include <QFile>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace {

// Answers the lock's box as the fixture says, and each question of the action by its text.
class OperadorDeEntradas : public OperadorDelBloqueo {
public:
    QList<QPair<QString, int>> preguntas;
    int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
    {
        if (!mensaje.contains(kBloqueada))
            for (const auto& p : std::as_const(preguntas))
                if (mensaje.contains(p.first)) {
                    respondeMsgBox(p.second);
                    break;
                }
        return OperadorDelBloqueo::MsgBox(mensaje, estilo, titulo);
    }
};

}  // namespace

class EntradasEnBloqueo : public PruebaConBloqueo<PruebaVentana, OperadorDeEntradas> {
protected:
    // A report is drawn to a file of the program folder: no preview to close.
    void SetUp() override
    {
        PruebaConBloqueo::SetUp();
        if (HasFatalFailure())
            return;
        mRenderizadorAnterior = MotorReporte::renderizador();
        ReporteIROC::Instala()->ArchivoPdf = pdf();
    }
    void TearDown() override
    {
        ventana.reset();
        if (mRenderizadorAnterior)
            MotorReporte::instalaRenderizador(mRenderizadorAnterior);
        mRenderizadorAnterior.reset();
        PruebaConBloqueo::TearDown();
    }
    QString pdf() const { return QDir(carpeta()).filePath(QStringLiteral("IR-OC.pdf")); }
    std::shared_ptr<RenderizadorReporte> mRenderizadorAnterior;

    // What the storekeeper sees: the header's boxes and names, the order list with its ticks, both
    // detail grids, the tab, the combos' lists, which controls answer, and every order view shown.
    // Without the list and the filter's tick when `sinLista` (see `Entrada::listaLeida`).
    std::string vista(bool sinLista = false) const
    {
        const Frm_Velmora& v = *ventana;
        QStringList r;
        for (CajaTexto* c : v.TxtFields)
            r << QStringLiteral("caja %1=%2").arg(c->DataField(), c->Text());
        r << QStringLiteral("proveedor=") + v.lblProv->text() << QStringLiteral("depósito=") + v.LblDescDeposito->text();
        for (int i = 1; !sinLista && i <= v.LvwOC->ListItemsCount(); ++i) {
            ListItem* it = v.LvwOC->ListItems(i);
            QString fila = QStringLiteral("lista %1%2").arg(it->Checked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] "), it->Text());
            for (int c = 1; c < v.LvwOC->ColumnHeadersCount(); ++c)
                fila += QLatin1Char('|') + it->SubItems(c);
            r << fila;
        }
        for (int i = 1; i <= v.LvwOC2->ListItemsCount(); ++i) {
            ListItem* it = v.LvwOC2->ListItems(i);
            QString fila = QStringLiteral("en colector ") + it->Text();
            for (int c = 1; c < v.LvwOC2->ColumnHeadersCount(); ++c)
                fila += QLatin1Char('|') + it->SubItems(c);
            r << fila;
        }
        r << QStringLiteral("reporte dibujado=%1 aviso de progreso abierto=%2").arg(QFile::exists(pdf())).arg(op->progresoAbierto());
        for (const QString& f : porOrden())
            r << QStringLiteral("detalle ") + f;
        for (const QString& f : consolidado())
            r << QStringLiteral("consolidado ") + f;
        QStringList letras;
        for (int i = 0; i < v.cboLetra->ListCount(); ++i)
            letras << v.cboLetra->List(i);
        QStringList sucursales;
        for (int i = 0; i < v.cboSuc->ListCount(); ++i)
            sucursales << v.cboSuc->List(i);
        r << QStringLiteral("letras=") + letras.join(QLatin1Char(',')) + QStringLiteral(" sucursales=") + sucursales.join(QLatin1Char(','));
        r << QStringLiteral("solapa=%1 filtro=%2 todos=%3")
                 .arg(v.SSTab1->currentIndex())
                 .arg(sinLista ? QStringLiteral("-") : QString::number(v.chkFiltroDep->isChecked()))
                 .arg(v.chkTodos->isChecked());
        r << QStringLiteral("habilitados: barra=%1 grabar=%2 encabezado=%3 cargar=%4 cargarOC=%5 ver=%6")
                 .arg(v.UtilMir1->Enabled())
                 .arg(v.UtilMir1->GrabarEnabled())
                 .arg(v.FrmEnc->isEnabled())
                 .arg(v.cmdCargar->isEnabled())
                 .arg(v.cmdCargarOC->isEnabled())
                 .arg(v.cmdVer->isEnabled());
        for (const QString& o : vistasDeOrden)
            r << QStringLiteral("vista de la orden ") + o;
        return r.join(QLatin1Char('\n')).toStdString();
    }
    // What is stored: the reports, the order lines' receipt and hold, the orders' state.
    std::string base()
    {
        return QStringList{
            valor(QStringLiteral("SELECT COUNT(*) || '/' || IFNULL(SUM(CANTIDAD), 0) FROM V_MV_STOCK")).toString(),
            valor(QStringLiteral("SELECT GROUP_CONCAT(IDCOMPROBANTE || ':' || SECUENCIA || ':' || IFNULL(RECEPCIONADO, '-') || ':' "
                                 "|| IFNULL(CONTROLADOPOR, '-'), ';') FROM (SELECT * FROM C_MV_CPTEINSUMOS ORDER BY "
                                 "IDCOMPROBANTE, SECUENCIA)"))
                .toString(),
            valor(QStringLiteral("SELECT GROUP_CONCAT(IDCOMPROBANTE || ':' || IFNULL(CERRADA, 0) || IFNULL(FINALIZADO, 0) || "
                                 "IFNULL(BLOQUEADO, 0), ';') FROM (SELECT * FROM C_MV_CPTE ORDER BY IDCOMPROBANTE)"))
                .toString(),
            valor(QStringLiteral("SELECT COUNT(*) FROM CO_OC_RecibidasPendienteFac")).toString(),
        }.join(QLatin1Char('\n')).toStdString();
    }

    // PRV001 and depot 1 in the header, F9: its orders listed.
    void listaDelProveedor()
    {
        abre();
        proveedor(QStringLiteral("PRV001"));
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        tecla(120);
        ASSERT_NE(item(QStringLiteral("000100000101X")), nullptr);
    }
    // The detail of order 000100000101X on screen.
    void detalle()
    {
        marcaLaOrden101();
        if (HasFatalFailure())
            return;
        ventana->SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(ventana->EnDetalle());
    }
    void numero(const char* sucursal, const char* nro, const char* letra)
    {
        for (const char* campo : {"SUCURSAL", "NUMERO", "LETRA"})
            caja(campo)->setEnabled(true);
        escribe("SUCURSAL", QString::fromLatin1(sucursal));
        escribe("NUMERO", QString::fromLatin1(nro));
        escribe("LETRA", QString::fromLatin1(letra));
    }
    void ordenTipeada(const char* nro)
    {
        escribe("SUC", QStringLiteral("0001"));
        escribe("NRO", QString::fromLatin1(nro));
        escribe("LTR", QStringLiteral("X"));
    }
    // A quantity typed in the detail's screw row: the key that opens the editor, then
    // the text and Enter, which the quantity's rule validates.
    void cantidad(const QString& texto)
    {
        MSFlexGrid& g = *ventana->MSFlexGrid1;
        const int r = fila(QStringLiteral("TORN-001"));
        if (r < 0)
            return;
        g.MueveA(r, GrillasDetalle::cCantidad);
        int ascii = texto.at(0).unicode();
        emit ventana->VistaGrilla1->KeyPress(ascii);
        CajaTexto* e = ventana->txtEdit1;
        if (e->isHidden())
            return;
        e->setText(texto);
        int k = 13;
        int s = 0;
        emit e->KeyDown(k, s);
    }

    ListItem* enColector(const QString& id) const
    {
        for (int i = 1; i <= ventana->LvwOC2->ListItemsCount(); ++i)
            if (ventana->LvwOC2->ListItems(i)->SubItems(LayoutListaOC::colNumero) == id)
                return ventana->LvwOC2->ListItems(i);
        return nullptr;
    }

    struct Entrada {
        const char* nombre;
        std::function<void()> prepara;   // the window where the storekeeper starts the event
        std::function<void()> evento;    // the event, as the control raises it
        QList<QPair<QString, int>> preguntas = {};
        // The event reloads the order list: one that failed leaves it as it was or empty (a list
        // on screen is one read whole), and the filter's tick is the storekeeper's own.
        bool listaLeida = false;
        // The same request again once the database is free (the tick cannot be made twice: F9).
        std::function<void()> otraVez = {};
        // Its first statements are its own writes, done (committed) before it reads: a read that fails
        // after them finds them stored, as the clean run stores them.
        int escritas = 0;
    };

    QStringList vistasDeOrden;

    std::vector<Entrada> entradas()
    {
        const auto ver = [this] {
            op->registraModal(QStringLiteral("FrmOcView"), [this](QDialog& d) {
                auto& vista = static_cast<FrmOcView&>(d);
                QString estado = vista.lblTitulo->text();
                for (QCheckBox* c : vista.chkEstado)
                    estado += QLatin1Char(' ') + c->property("DataField").toString() + QLatin1Char('=')
                              + QString::number(c->isChecked());
                estado += QStringLiteral(" informes=%1").arg(vista.LvwIRs->ListItemsCount());
                vistasDeOrden << estado;
                d.accept();
                return int(QDialog::Accepted);
            });
        };
        return {
            {"Enter en el proveedor", [this] { abre(); escribe("Cuenta", QStringLiteral("PRV001")); },
             [this] { enter("Cuenta"); }},
            {"Enter en el depósito",
             [this] {
                 abre();
                 proveedor(QStringLiteral("PRV001"));
                 escribe("IdDeposito", QStringLiteral("1"));
             },
             [this] { enter("IdDeposito"); }},
            {"Enter en la letra de un informe grabado, visualizarlo",
             [this] { abre(); numero("0001", "00000001", "X"); }, [this] { enter("LETRA"); },
             {{QStringLiteral("¿Desea cargar los datos para su visualización?"), vb::vbYes}}},
            {"Enter en la letra de un número libre", [this] { abre(); numero("0001", "00000900", "X"); },
             [this] { enter("LETRA"); }},
            {"Enter en la fecha", [this] { abre(); escribe("FECHA", QStringLiteral("01/12/2026")); },
             [this] { enter("FECHA"); }},
            {"Letra del combo", [this] { abre(); proveedor(QStringLiteral("PRV002")); },
             [this] {
                 ventana->cboLetra->setCurrentIndex(0);
                 emit ventana->cboLetra->Click();
             }},
            {"Sucursal del combo", [this] { abre(); proveedor(QStringLiteral("PRV001")); },
             [this] {
                 ventana->cboSuc->setCurrentIndex(0);
                 emit ventana->cboSuc->Click();
             }},
            {"Filtro por depósito destildado", [this] { listaDelProveedor(); },
             [this] { ventana->chkFiltroDep->setChecked(false); }, {}, true,
             [this] {
                 ventana->chkFiltroDep->setChecked(false);
                 tecla(120);
             }},
            {"Tildar todas las órdenes", [this] { listaDelProveedor(); },
             [this] { ventana->chkTodos->setChecked(true); }},
            {"Tildar una orden", [this] { listaDelProveedor(); },
             [this] { emit ventana->LvwOC->ItemCheck(item(QStringLiteral("000100000101X"))); }},
            {"Tildar una orden sin proveedor (la carga de esa orden)",
             [this] {
                 abre();
                 escribe("IdDeposito", QStringLiteral("1"));
                 enter("IdDeposito");
                 tecla(120);
                 ListItem* orden = item(QStringLiteral("000100000101X"));
                 ASSERT_NE(orden, nullptr);
                 orden->setChecked(true);   // the storekeeper's tick; its event follows
             },
             [this] {
                 if (ListItem* orden = item(QStringLiteral("000100000101X")))
                     emit ventana->LvwOC->ItemCheck(orden);
             },
             {}, true},
            {"Ver OC de una orden tipeada",
             [this, ver] {
                 abre();
                 ordenTipeada("00000101");
                 ver();
             },
             [this] { ventana->cmdVer->click(); }},
            {"Cargar una orden tipeada",
             [this] {
                 abre();
                 proveedor(QStringLiteral("PRV001"));
                 escribe("IdDeposito", QStringLiteral("1"));
                 enter("IdDeposito");
                 ordenTipeada("00000101");
             },
             [this] { ventana->cmdCargarOC->click(); }},
            {"Ver en colector", [this] { listaDelProveedor(); }, [this] { ventana->CmdColector->click(); }},
            {"Reporte (F11) de un informe grabado",
             [this] {
                 abre();
                 numero("0001", "00000001", "X");
                 enter("LETRA");
                 ASSERT_TRUE(ventana->mConsulta);
                 QFile::remove(pdf());
             },
             [this] {
                 alm->respondeImpresora(false);   // the print dialog cancelled: to the screen (the file)
                 tecla(122);
             },
             {{QStringLiteral("¿Desea cargar los datos para su visualización?"), vb::vbYes},
              {QStringLiteral("¿Desea visualizar un reporte"), vb::vbYes}}},
            {"Quitar una orden del colector",
             [this] {
                 listaDelProveedor();
                 ventana->CmdColector->click();
                 ListItem* en = enColector(QStringLiteral("000100000104X"));
                 ASSERT_NE(en, nullptr);
                 en->setChecked(false);   // the storekeeper's untick; its event follows
             },
             [this] {
                 if (ListItem* en = enColector(QStringLiteral("000100000104X")))
                     emit ventana->LvwOC2->ItemCheck(en);
             },
             {{QStringLiteral("del colector y volverá a quedar en estado pendiente"), vb::vbYes}}, true,
             [this] {
                 if (ListItem* en = enColector(QStringLiteral("000100000104X"))) {
                     en->setChecked(false);
                     emit ventana->LvwOC2->ItemCheck(en);
                 }
             },
             1},
            {"Solapa del detalle a la lista", [this] { detalle(); }, [this] { ventana->SSTab1->setCurrentIndex(0); },
             {{QStringLiteral("¿Realmente desea abandonar la carga de datos?"), vb::vbYes}}},
            {"Cantidad tipeada en la grilla", [this] { detalle(); }, [this] { cantidad(QStringLiteral("1")); }},
        };
    }
};

TEST_F(EntradasEnBloqueo, CadaEntradaTerminaEnLaCajaDelBloqueoSinMostrarNadaQueNoLeyo)
{
    const char* solo = std::getenv("VELMORA_ENTRADA");   // one entry by name, to look into it
    for (const Entrada& e : entradas()) {
        if (solo && !QString::fromUtf8(e.nombre).contains(QString::fromUtf8(solo)))
            continue;
        SCOPED_TRACE(e.nombre);
        // The clean run, its statements counted.
        reabre();
        vistasDeOrden.clear();
        alm->preguntas = e.preguntas;
        e.prepara();
        ASSERT_FALSE(HasFatalFailure());
        op->olvida();
        int sentencias = 0;
        {
            BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
            e.evento();
            sentencias = cuenta.sentencias();
        }
        const std::string limpia = vista();
        const std::string limpiaBase = base();
        const QStringList mensajesLimpios = op->mensajes();
        const int cajasLimpias = int(op->mensajes().size());
        EXPECT_EQ(alm->cajasDeBloqueo, 0);
        if (std::getenv("VELMORA_ENTRADA_VER"))
            std::cout << limpia << "\n";
        if (sentencias == 0) {
            std::cout << "  " << e.nombre << ": no lee\n";
            continue;
        }
        std::cout << "  " << e.nombre << ": " << sentencias << " sentencias\n";
        for (Respuesta modo : kRespuestas) {
            for (int k = 1; k <= sentencias; ++k) {
                SCOPED_TRACE(testing::Message() << Nombre(modo) << ", sentencia " << k);
                reabre();
                vistasDeOrden.clear();
                alm->preguntas = e.preguntas;
                e.prepara();
                ASSERT_FALSE(HasFatalFailure());
                const std::string antes = vista();
                const std::string antesSinLista = vista(true);
                const std::string antesBase = base();
                op->olvida();
                alm->modo = modo;
                QString bloqueada;
                {
                    BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
                    alm->bloqueo = &bloqueo;
                    e.evento();
                    alm->bloqueo = nullptr;
                    if (!bloqueo.tomado())
                        continue;   // the program held the file itself from there on
                    bloqueada = bloqueo.sentenciaBloqueada();
                }
                SCOPED_TRACE(bloqueada.toStdString());
                const int delBloqueo = modo == Respuesta::ReintentarAlTope ? DB_Dll::ReintentosDeBloqueo : 1;
                EXPECT_EQ(alm->cajasDeBloqueo, delBloqueo) << cajas().toStdString();
                EXPECT_EQ(finales, 0);
                // Before the lock's first box, the questions the clean run asks up to there.
                const QStringList mensajes = op->mensajes();
                int previas = 0;
                while (previas < mensajes.size() && !mensajes[previas].contains(kBloqueada))
                    ++previas;
                EXPECT_EQ(mensajes.mid(0, previas), mensajesLimpios.mid(0, previas)) << cajas().toStdString();
                if (modo == Respuesta::ReintentarLibera) {
                    // The read ran on: the event's clean result.
                    EXPECT_EQ(mensajes.size(), delBloqueo + cajasLimpias) << cajas().toStdString();
                    EXPECT_EQ(vista(), limpia);
                    EXPECT_EQ(base(), limpiaBase);
                    continue;
                }
                EXPECT_EQ(mensajes.size(), previas + delBloqueo) << cajas().toStdString();
                if (e.listaLeida) {
                    EXPECT_EQ(vista(true), antesSinLista);
                    if (ventana->LvwOC->ListItemsCount() > 0)
                        EXPECT_EQ(vista(), antes);
                } else {
                    EXPECT_EQ(vista(), antes);
                }
                EXPECT_EQ(base(), k > e.escritas ? (e.escritas ? limpiaBase : antesBase) : antesBase);
                // The same event again, the database free: what a clean run gives.
                op->olvida();
                alm->cajasDeBloqueo = 0;
                (e.otraVez ? e.otraVez : e.evento)();
                EXPECT_EQ(alm->cajasDeBloqueo, 0);
                EXPECT_EQ(op->mensajes().size(), cajasLimpias) << cajas().toStdString();
                EXPECT_EQ(vista(), limpia);
                EXPECT_EQ(base(), limpiaBase);
            }
        }
    }
}
