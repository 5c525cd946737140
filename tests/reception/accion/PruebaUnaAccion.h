#pragma once
// Fixture of the window's tests of one action at a time: the reception window on screen (offscreen),
// every action of it that serves the event loop, prepared and run as the storekeeper does, and what
// he may start meanwhile. The program's end is counted, and whether an action still ran then.
#include "../../common/Puntero.h"
#include "../EstadoVentana.h"
#include "../PruebaVentana.h"

#include "collector/FormatoColector.h"
#include "platform/Accion.h"
#include "posting/DialogosLinea.h"
#include "reception/UtilMir.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <functional>

// Perishable lines get their date without a dialog.
class VencimientoDado : public DialogosLinea {
public:
    QString Vencimiento(const QString&, const QString&) override { return QStringLiteral("31/12/2027"); }
};

// The storekeeper answers a box on screen: Sí at a question, else its one button. Its text, as he read it.
inline QString ContestaSi(QMessageBox& caja)
{
    QAbstractButton* boton = caja.buttons().value(0);
    for (QAbstractButton* b : caja.buttons())
        if (b->text() == QStringLiteral("&Sí"))
            boton = b;
    const QString texto = caja.text();
    boton->click();
    return texto;
}

class PruebaUnaAccion : public PruebaVentana {
protected:
    void SetUp() override
    {
        PruebaVentana::SetUp();
        if (HasFatalFailure())
            return;
        finales = 0;
        finEnAccion = false;
        // Answers by the question: the close's own ("¿Realmente desea abandonar…?") when a case asks it.
        auto porPregunta = std::make_unique<OperadorPorPregunta>();
        almacenero = porPregunta.get();
        Operador::instala(std::move(porPregunta));
        op = almacenero;
        Frm_Velmora::FinPrograma = [this] {
            ++finales;
            finEnAccion = finEnAccion || Accion::EnCurso() != nullptr;
        };
        DialogosLinea::instala(std::make_unique<VencimientoDado>());
        ASSERT_TRUE(mCarpetas.isValid());
        // The same folder for every run, emptied: the boxes that name it read the same.
        mColectora = QDir(mCarpetas.path()).filePath(QStringLiteral("Colectora"));
        QDir(mColectora).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(mColectora));
    }
    void TearDown() override
    {
        DialogosLinea::instala(nullptr);
        PruebaVentana::TearDown();
    }
    // A fresh database and window, for the next case of a table.
    void DeNuevo()
    {
        TearDown();
        SetUp();
    }

    // ---- what the storekeeper does ----
    // A click as his mouse gives it: to the window, which hands it to the control under it.
    static void Pulsa(QWidget* control, QPoint donde = QPoint())
    {
        if (donde.isNull())
            donde = control->rect().center();
        QWindow* w = control->window()->windowHandle();
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFromGlobal(control->mapToGlobal(donde)));
    }
    void barra(const char* palabra)
    {
        QString tag = QString::fromLatin1(palabra);
        Despacho::Evento([&] { ventana->UtilMir1_click(tag); });
    }
    QString ruta(const QString& nombre) const { return QDir(mColectora).filePath(nombre); }

    // ---- the window up to each action ----
    void abreEnPantalla()
    {
        abre();
        ventana->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
    }
    void proveedorYDeposito()
    {
        abreEnPantalla();
        proveedor(QStringLiteral("PRV001"));
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
    }
    // The supplier's orders listed, every one ticked.
    void todasTildadas()
    {
        proveedorYDeposito();
        tecla(120);
        ASSERT_GT(ventana->LvwOC->ListItemsCount(), 1);
        ventana->chkTodos->setChecked(true);
    }
    // Order 101X's detail with 40 typed on its screws.
    void detalleDe101()
    {
        proveedorYDeposito();
        tecla(120);
        ListItem* orden = item(QStringLiteral("000100000101X"));
        ASSERT_NE(orden, nullptr);
        orden->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(ventana->EnDetalle());
        tipea(QStringLiteral("TORN-001"), QStringLiteral("40"));
    }
    // A report stored from 101X's detail, its number in the header of a blank window.
    void informeGuardado()
    {
        detalleDe101();
        if (HasFatalFailure())
            return;
        const QString numero = numeroInforme();
        grabaConfirmando();
        ASSERT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        escribeNumero(numero);
    }
    void informeALaVista()
    {
        informeGuardado();
        if (HasFatalFailure())
            return;
        op->respondeMsgBox(vb::vbYes);
        Despacho::Evento([&] { ventana->CampoValida(caja("LETRA")); }, ventana.get());
        ASSERT_TRUE(ventana->mConsulta) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    }
    // 101X and 102X exported, the collector's count of one for every line.
    void exportadas()
    {
        todasTildadas();
        if (HasFatalFailure())
            return;
        for (ListItem* o : {item(QStringLiteral("000100000101X")), item(QStringLiteral("000100000102X"))})
            ASSERT_NE(o, nullptr);
        for (int i = 1; i <= ventana->LvwOC->ListItemsCount(); ++i) {
            ListItem* it = ventana->LvwOC->ListItems(i);
            const QString id = it->SubItems(2);
            it->setChecked(id == QLatin1String("000100000101X") || id == QLatin1String("000100000102X"));
        }
        ventana->SSTab1->setCurrentIndex(1);
        op->respondeMsgBox(vb::vbYes);
        op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
        emit ventana->cmdExportar->clicked();
        QFile detalle(ruta(FormatoColector::NombreDetalle()));
        ASSERT_TRUE(detalle.open(QIODevice::ReadOnly));
        QStringList lineas = FormatoColector::Lineas(detalle.readAll());
        detalle.close();
        ASSERT_FALSE(lineas.isEmpty());
        for (QString& l : lineas)
            l = l.left(56) + QStringLiteral("000001") + l.mid(62);
        ASSERT_TRUE(detalle.open(QIODevice::WriteOnly | QIODevice::Truncate));
        detalle.write(FormatoColector::Codifica(lineas));
    }

    // ---- the actions that serve the event loop ----
    struct AccionLarga {
        const char* nombre;
        std::function<void(PruebaUnaAccion&)> prepara;
        std::function<void(PruebaUnaAccion&)> corre;
    };
    static const std::vector<AccionLarga>& AccionesLargas()
    {
        static const std::vector<AccionLarga> acciones = {
            {"F9", [](PruebaUnaAccion& p) { p.proveedorYDeposito(); }, [](PruebaUnaAccion& p) { p.tecla(120); }},
            {"F9 de muchas órdenes",
             [](PruebaUnaAccion& p) {
                 p.muchasOrdenes();
                 p.proveedorYDeposito();
             },
             [](PruebaUnaAccion& p) { p.tecla(120); }},
            {"el detalle", [](PruebaUnaAccion& p) { p.todasTildadas(); },
             [](PruebaUnaAccion& p) { p.ventana->SSTab1->setCurrentIndex(1); }},
            {"ver un informe guardado", [](PruebaUnaAccion& p) { p.informeGuardado(); },
             [](PruebaUnaAccion& p) {
                 p.op->respondeMsgBox(vb::vbYes);
                 Despacho::Evento([&] { p.ventana->CampoValida(p.caja("LETRA")); }, p.ventana.get());
             }},
            {"el detalle de un informe guardado", [](PruebaUnaAccion& p) { p.informeALaVista(); },
             [](PruebaUnaAccion& p) { p.ventana->SSTab1->setCurrentIndex(1); }},
            {"Ver en colector", [](PruebaUnaAccion& p) { p.exportadas(); },
             [](PruebaUnaAccion& p) { emit p.ventana->CmdColector->clicked(); }},
            {"Exportar",
             [](PruebaUnaAccion& p) {
                 p.todasTildadas();
                 p.ventana->SSTab1->setCurrentIndex(1);
             },
             [](PruebaUnaAccion& p) {
                 p.op->respondeMsgBox(vb::vbYes);
                 p.op->respondeArchivoGuardar(p.ruta(QStringLiteral("x")));
                 emit p.ventana->cmdExportar->clicked();
             }},
            {"Importar", [](PruebaUnaAccion& p) { p.exportadas(); },
             [](PruebaUnaAccion& p) {
                 p.op->respondeMsgBox(vb::vbYes);
                 p.op->respondeArchivoAbrir(p.ruta(FormatoColector::NombreCabecera()));
                 emit p.ventana->cmdImportar->clicked();
             }},
            {"Grabar", [](PruebaUnaAccion& p) { p.detalleDe101(); }, [](PruebaUnaAccion& p) { p.grabaConfirmando(); }},
        };
        return acciones;
    }

    // What the storekeeper may start while an action runs; `cierra`: whether it closes the window now.
    // The first three are the window's closes: its close box, Esc (when it means "Cerrar") and the
    // toolbar's "Cerrar".
    struct Entrada {
        const char* nombre;
        std::function<void(PruebaUnaAccion&)> hace;
        std::function<bool(PruebaUnaAccion&)> cierra = [](PruebaUnaAccion&) { return false; };
    };
    static const std::vector<Entrada>& Entradas()
    {
        static const std::vector<Entrada> entradas = {
            {"la caja de cierre", [](PruebaUnaAccion& p) { EXPECT_FALSE(CierraComoElSistema(p.ventana.get())); },
             [](PruebaUnaAccion&) { return true; }},
            {"Esc", [](PruebaUnaAccion& p) { QTest::keyClick(p.ventana.get(), Qt::Key_Escape); },
             [](PruebaUnaAccion& p) { return p.ventana->UtilMir1->PalabraDeTecla(27) == QLatin1String("CERRAR"); }},
            {"Cerrar de la barra", [](PruebaUnaAccion& p) { PruebaUnaAccion::Pulsa(p.ventana->UtilMir1->Boton(5)); },
             [](PruebaUnaAccion&) { return true; }},
            {"Nuevo por la puerta", [](PruebaUnaAccion& p) { p.barra("NUEVO"); }},
            {"F9 por la puerta", [](PruebaUnaAccion& p) { p.tecla(120); }},
            {"F3 del teclado", [](PruebaUnaAccion& p) { QTest::keyClick(p.ventana.get(), Qt::Key_F3); }},
            {"Nuevo de la barra", [](PruebaUnaAccion& p) { PruebaUnaAccion::Pulsa(p.ventana->UtilMir1->Boton(1)); }},
            {"el botón Cargar", [](PruebaUnaAccion& p) { emit p.ventana->cmdCargar->clicked(); }},
            {"la casilla del filtro",
             [](PruebaUnaAccion& p) {
                 PruebaUnaAccion::Pulsa(p.ventana->chkFiltroDep, QPoint(4, p.ventana->chkFiltroDep->height() / 2));
             }},
            {"otra solapa",
             [](PruebaUnaAccion& p) {
                 QTabBar* solapas = p.ventana->SSTab1->tabBar();
                 const int otra = p.ventana->SSTab1->currentIndex() == 2 ? 0 : 2;
                 PruebaUnaAccion::Pulsa(solapas, solapas->tabRect(otra).center());
             }},
            {"una lectura que responde", [](PruebaUnaAccion& p) { p.enter("Cuenta"); }},
            {"una lectura que falla",
             [](PruebaUnaAccion& p) {
                 ASSERT_TRUE(p.rompeLectura(QStringLiteral("V_TA_Deposito")));
                 p.enter("IdDeposito");
                 ASSERT_TRUE(p.lecturaSana(QStringLiteral("V_TA_Deposito")));
             }},
            // What a screen reader asks, past the input filter.
            {"la casilla del filtro por accesibilidad",
             [](PruebaUnaAccion& p) {
                 QAccessibleInterface* casilla = QAccessible::queryAccessibleInterface(p.ventana->chkFiltroDep);
                 ASSERT_TRUE(casilla && casilla->actionInterface());
                 casilla->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
             }},
            {"un texto por accesibilidad",
             [](PruebaUnaAccion& p) {
                 QAccessibleInterface* caja = QAccessible::queryAccessibleInterface(p.caja("Cuenta"));
                 ASSERT_NE(caja, nullptr);
                 caja->setText(QAccessible::Value, QStringLiteral("PRV002"));
             }},
            {"otra solapa por accesibilidad",
             [](PruebaUnaAccion& p) {
                 QAccessibleInterface* solapas = QAccessible::queryAccessibleInterface(p.ventana->SSTab1->tabBar());
                 ASSERT_NE(solapas, nullptr);
                 QAccessibleInterface* otra = solapas->child(p.ventana->SSTab1->currentIndex() == 2 ? 0 : 2);
                 ASSERT_TRUE(otra && otra->actionInterface());
                 otra->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
             }},
            // Qt's own tooltip over the window hides itself (its time ran out): a close nobody asked for.
            {"un tooltip que se oculta solo",
             [](PruebaUnaAccion& p) {
                 QToolTip::showText(p.ventana->mapToGlobal(QPoint(20, 20)), QStringLiteral("Cargar"), p.ventana.get());
                 for (QWidget* w : QApplication::topLevelWidgets())
                     if (w->windowType() == Qt::ToolTip && w->isVisible()) {
                         w->close();
                         // As Qt does once the close went through (its deleteLater).
                         if (!w->isVisible())
                             delete w;
                     }
                 EXPECT_FALSE(QToolTip::isVisible());
             }},
        };
        return entradas;
    }

    // Enough of the supplier's orders for the list's notice to be updated three times.
    void muchasOrdenes()
    {
        ASSERT_TRUE(ejecuta(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599) "
            "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, FECHA, FECHA_A_VENCER, IDMOTIVOCPRAVTA, "
            "COMENTARIOS, IMPORTE, ANULADA, CERRADA, BLOQUEADO, FINALIZADO, IDDEPOSITODESTINO) "
            "SELECT 'OC  ', printf('0001%08dX', 600 + i), 'PRV001', 'Proveedor de prueba', '2026-11-01 00:00:00', "
            "'2030-12-31 00:00:00', 'REP ', 'Concepto', 100, 0, 0, 0, 0, '1   ' FROM n;\n"
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 599) "
            "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO, CANTIDAD, RECEPCIONADO, "
            "CONTROLADOPOR) SELECT 'OC  ', printf('0001%08dX', 600 + i), 1, 'TORN-001', 1, 0, NULL FROM n;")));
    }


    bool finEnAccion = false;
    OperadorPorPregunta* almacenero = nullptr;

private:
    QTemporaryDir mCarpetas;
    QString mColectora;
};
