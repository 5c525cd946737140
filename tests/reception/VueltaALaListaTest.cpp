// Leaving a detail for the order list: an order loaded by its number while a
// detail is entered asks first, as Esc and "Cancelar" do ("No" keeps every
// typed value); the list it goes back to leaves the window as a fresh one that
// listed the same orders, control by control; and the supplier's name follows
// its box.
#include "EstadoVentana.h"
#include "PruebaVentana.h"

#include "platform/ComboVB.h"
#include "reception/UtilMir.h"
#include "platform/Despacho.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QHash>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

using G = GrillasDetalle;

namespace {

const QString kAbandonar = QStringLiteral("¿Realmente desea abandonar la carga de datos?");

} // namespace

class VueltaALaLista : public PruebaVentana {
protected:
    // PRV001 and depot 1, F9, order 101X ticked, its detail open and 40 typed on TORN-001.
    void detalleCon40()
    {
        marcaLaOrden101();
        if (HasFatalFailure())
            return;
        ventana->SSTab1->setCurrentIndex(1);
        tipea(QStringLiteral("TORN-001"), QStringLiteral("40"));
    }
    // 1 / 102 / X in the order boxes and "Cargar".
    void cargaLaOrden102()
    {
        escribe("SUC", QStringLiteral("1"));
        escribe("NRO", QStringLiteral("102"));
        escribe("LTR", QStringLiteral("X"));
        ventana->cmdCargarOC->click();
    }
    // The stored report 0001-00000001-X viewed, as the operator asks for it, its detail showing.
    void veElInforme1() { veInforme(QStringLiteral("000100000001X")); }
};

// "Cargar" of an order by its number while a detail is entered asks first.
// No: the detail, its grids and the typed 40 stay as they were, the order tab
// locked. Sí: back to the order list with the order added, nothing stored.
TEST_F(VueltaALaLista, CargarUnaOrdenDuranteElDetallePreguntaAntes)
{
    for (const int respuesta : {vb::vbNo, vb::vbYes}) {
        SCOPED_TRACE(respuesta == vb::vbYes ? "respondido Sí" : "respondido No");
        TearDown();
        SetUp();
        detalleCon40();
        if (HasFatalFailure())
            return;
        const QStringList porOrdenAntes = porOrden();
        const QStringList consolidadoAntes = consolidado();
        const QStringList estadoAntes = Estado(*ventana);
        const QString antes = foto();
        op->olvida();
        op->respondeMsgBox(respuesta);
        cargaLaOrden102();
        const auto preguntas = op->llamadasDe(OperadorGuionado::Tipo::MsgBox);
        ASSERT_EQ(preguntas.size(), 1) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(preguntas.first().texto.toStdString(), kAbandonar.toStdString());
        EXPECT_EQ(preguntas.first().titulo.toStdString(), "Aviso al Operador");
        EXPECT_EQ(preguntas.first().estilo, vb::vbYesNo + vb::vbQuestion + vb::vbDefaultButton2);
        EXPECT_EQ(foto().toStdString(), antes.toStdString());
        if (respuesta == vb::vbNo) {
            EXPECT_TRUE(porOrden() == porOrdenAntes) << porOrden().join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(consolidado() == consolidadoAntes) << consolidado().join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(ventana->MSFlexGrid1->TextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad), QStringLiteral("40"));
            EXPECT_EQ(ventana->SSTab1->currentIndex(), 1);
            ASSERT_NE(item(QStringLiteral("000100000102X")), nullptr);
            EXPECT_FALSE(item(QStringLiteral("000100000102X"))->Checked());
            // Every control as it was, the three order boxes aside (they hold what was typed in them).
            QStringList ahora = Estado(*ventana);
            EXPECT_EQ(ahora.filter(QStringLiteral("TxtFields")).size(), estadoAntes.filter(QStringLiteral("TxtFields")).size());
            for (QStringList* e : {&ahora, const_cast<QStringList*>(&estadoAntes)})
                e->erase(std::remove_if(e->begin(), e->end(),
                                        [](const QString& l) {
                                            return l.contains(QStringLiteral("Frame1#")) && l.contains(QStringLiteral("TxtFields"));
                                        }),
                         e->end());
            EXPECT_TRUE(ahora == estadoAntes) << Diferencias(estadoAntes, ahora);
            // The storekeeper goes on and saves the 40 typed before.
            QString tag = QStringLiteral("GRABAR");
            for (int i = 0; i < 3; ++i)
                op->respondeMsgBox(vb::vbYes);
            for (int i = 0; i < 3; ++i)
                op->respondeMsgBox(vb::vbNo);
            Despacho::Evento([&] { ventana->UtilMir1_click(tag); });
            EXPECT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
            EXPECT_EQ(valor(QStringLiteral("SELECT ifnull(SUM(Cantidad), 0) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND "
                                           "IdComprobante_Origen = '000100000101X'"))
                          .toDouble(),
                      40.0);
        } else {
            EXPECT_EQ(ventana->SSTab1->currentIndex(), 0);
            ASSERT_NE(item(QStringLiteral("000100000102X")), nullptr);
            EXPECT_TRUE(item(QStringLiteral("000100000102X"))->Checked());
            EXPECT_EQ(fila(QStringLiteral("TORN-001")), -1);
        }
    }
}

// "Cargar" of a typed order during a detail asks only when the load would list
// or tick that order (the same statements decide both). Any other order leaves
// the detail, its typed 40 and every control as they were, with one box that
// names what the order was looked for with.
TEST_F(VueltaALaLista, CargarUnaOrdenQueNoSeCargariaNoTocaElDetalle)
{
    struct Caso {
        const char* nombre;
        const char* suc;
        const char* nro;
        const char* ltr;
        QStringList prepara;  // statements run once the detail is open
        bool pregunta;
    };
    const QString alta = QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, NOMBRE, FECHA, FECHA_A_VENCER, "
                                        "IDMOTIVOCPRAVTA, COMENTARIOS, IMPORTE, ANULADA, CERRADA, BLOQUEADO, FINALIZADO, "
                                        "IDDEPOSITODESTINO) VALUES ('OC  ', '000100000150X', 'PRV001', 'Nueva', "
                                        "'2026-11-01 00:00:00', '2030-12-31 00:00:00', 'REP ', 'Nueva', 100, 0, 0, 0, 0, '1   ')");
    const QString lineaDe = QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, IDARTICULO, CANTIDAD, "
                                           "RECEPCIONADO, CONTROLADOPOR) VALUES ('OC  ', '000100000150X', 1, 'TORN-001', %1)");
    const Caso casos[] = {
        {"de otro proveedor", "1", "103", "A", {}, false},
        {"de otra letra", "1", "102", "Z", {}, false},
        {"inexistente", "1", "999", "X", {}, false},
        {"cerrada", "1", "80", "X", {}, false},
        {"anulada y cerrada", "1", "91", "X", {}, false},
        {"vencida", "1", "102", "X",
         {QStringLiteral("UPDATE C_MV_CPTE SET FECHA_A_VENCER = '2020-01-01 00:00:00' WHERE IDCOMPROBANTE = '000100000102X'")},
         false},
        {"para otro depósito", "1", "102", "X",
         {QStringLiteral("UPDATE C_MV_CPTE SET IDDEPOSITODESTINO = '2   ' WHERE IDCOMPROBANTE = '000100000102X'")}, false},
        {"en la colectora", "1", "102", "X",
         {QStringLiteral("UPDATE C_MV_CPTEINSUMOS SET CONTROLADOPOR = 'EN COLECTORA|0001-X|1' "
                         "WHERE IDCOMPROBANTE = '000100000102X' AND SECUENCIA = 2")},
         false},
        {"sin líneas", "1", "150", "X", {alta}, false},
        {"recibida del todo", "1", "150", "X", {alta, lineaDe.arg(QStringLiteral("10, 10, NULL"))}, false},
        {"pendiente y no listada", "1", "150", "X", {alta, lineaDe.arg(QStringLiteral("10, 9.5, NULL"))}, true},
        {"pendiente y listada", "1", "102", "X", {}, true},
        {"la del detalle", "0001", "00000101", "X", {}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TearDown();
        SetUp();
        detalleCon40();
        if (HasFatalFailure())
            return;
        for (const QString& sql : c.prepara)
            ASSERT_TRUE(ejecuta(sql)) << sql.toStdString();
        const QStringList porOrdenAntes = porOrden();
        const QStringList consolidadoAntes = consolidado();
        const QString antes = foto();
        op->olvida();
        // Sí where it asks: the typed order must then be what loads.
        if (c.pregunta)
            op->respondeMsgBox(vb::vbYes);
        escribe("SUC", QString::fromUtf8(c.suc));
        escribe("NRO", QString::fromUtf8(c.nro));
        escribe("LTR", QString::fromUtf8(c.ltr));
        QStringList estadoAntes = Estado(*ventana);
        ventana->cmdCargarOC->click();
        const auto cajas = op->llamadasDe(OperadorGuionado::Tipo::MsgBox);
        ASSERT_EQ(cajas.size(), 1) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(foto().toStdString(), antes.toStdString());
        if (c.pregunta) {
            EXPECT_EQ(cajas.first().texto.toStdString(), kAbandonar.toStdString());
            EXPECT_EQ(ventana->SSTab1->currentIndex(), 0);
            const QString id = QStringLiteral("0001") + QString::fromUtf8(c.nro).rightJustified(8, QLatin1Char('0'))
                + QString::fromUtf8(c.ltr);
            bool tildada = false;
            for (int i = 1; i <= ventana->LvwOC->ListItemsCount(); ++i)
                if (ventana->LvwOC->ListItems(i)->SubItems(2).compare(id, Qt::CaseInsensitive) == 0)
                    tildada = ventana->LvwOC->ListItems(i)->Checked();
            EXPECT_TRUE(tildada) << id.toStdString();
            continue;
        }
        const QString id = QStringLiteral("0001") + QString::fromUtf8(c.nro).rightJustified(8, QLatin1Char('0'))
            + QString::fromUtf8(c.ltr);
        EXPECT_EQ(cajas.first().texto.toStdString(),
                  (QStringLiteral("La orden de compra ") + id + QStringLiteral(" (sucursal 0001, número ")
                   + id.mid(4, 8) + QStringLiteral(", letra ") + QString::fromUtf8(c.ltr)
                   + QStringLiteral(") no está pendiente para el proveedor \"PRV001\" y el depósito \"1\", o no existe."
                                    "\r\nEl detalle que está cargando sigue como estaba."))
                      .toStdString());
        EXPECT_EQ(cajas.first().estilo, vb::vbExclamation | vb::vbOKOnly);
        EXPECT_EQ(ventana->SSTab1->currentIndex(), 1);
        EXPECT_TRUE(porOrden() == porOrdenAntes) << porOrden().join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(consolidado() == consolidadoAntes);
        EXPECT_EQ(ventana->MSFlexGrid1->TextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad), QStringLiteral("40"));
        const QStringList ahora = Estado(*ventana);
        EXPECT_TRUE(ahora == estadoAntes) << Diferencias(estadoAntes, ahora);
        // The detail is still the one to save: "Grabar" stores the 40 typed before.
        grabaConfirmando();
        EXPECT_FALSE(ventana->mError) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT ifnull(SUM(Cantidad), 0) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND "
                                       "IdComprobante_Origen = '000100000101X'"))
                      .toDouble(),
                  40.0);
    }
}

// After the return answered Sí, the window is a fresh window's that listed
// the same orders, control by control; and so it is again once both view the
// same stored report.
TEST_F(VueltaALaLista, LaVueltaDejaLaVentanaComoUnaNueva)
{
    // A fresh window: PRV001, F9, 101X ticked, 102X loaded by its number.
    marcaLaOrden101();
    if (HasFatalFailure())
        return;
    cargaLaOrden102();
    ASSERT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    const QStringList nueva = Estado(*ventana);
    veElInforme1();
    if (HasFatalFailure())
        return;
    const QStringList nuevaViendo = Estado(*ventana);

    // The same, after a detail of 101X with 40 typed and the return answered Sí.
    TearDown();
    SetUp();
    detalleCon40();
    if (HasFatalFailure())
        return;
    op->respondeMsgBox(vb::vbYes);
    cargaLaOrden102();
    EXPECT_TRUE(op->sinRespuesta().isEmpty());
    const QStringList vuelta = Estado(*ventana);
    EXPECT_TRUE(vuelta == nueva) << Diferencias(nueva, vuelta);
    EXPECT_TRUE(ventana->SSTab1->isTabEnabled(0));
    veElInforme1();
    if (HasFatalFailure())
        return;
    const QStringList vueltaViendo = Estado(*ventana);
    EXPECT_TRUE(vueltaViendo == nuevaViendo) << Diferencias(nuevaViendo, vueltaViendo);
    EXPECT_FALSE(ventana->cmdCargar->isEnabled());
    EXPECT_TRUE(ventana->SSTab1->isTabEnabled(0));
}

// The supplier's name and the pending list's title follow the box: cleared,
// refused or changed, the old supplier's name is gone.
TEST_F(VueltaALaLista, ElNombreDelProveedorSigueASuCaja)
{
    struct Caso {
        const char* nombre;
        QString codigo;
        QString etiqueta;   // beside the box after Enter
        QString aviso;      // the box Enter shows ("" none)
        QString titulo;     // the pending list's title after F9
    };
    const Caso casos[] = {
        {"borrado", QString(), QStringLiteral("..."), QString(), QStringLiteral("   Ordenes de Compra Pendientes")},
        {"rechazado", QStringLiteral("NOEXISTE"), QStringLiteral("..."),
         QStringLiteral("El proveedor ingresado no existe!!!"),
         QStringLiteral("   Ordenes de Compra Pendientes del proveedor: NOEXISTE")},
        {"otro", QStringLiteral("PRV002"), QStringLiteral("Pinturas y Herramientas Oeste S.A."), QString(),
         QStringLiteral("   Ordenes de Compra Pendientes del proveedor: PRV002 - Pinturas y Herramientas Oeste S.A.")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TearDown();
        SetUp();
        abre();
        proveedor(QStringLiteral("PRV001"));
        tecla(120);
        ASSERT_EQ(ventana->lblProv->text().toStdString(), "Bulonera Quilmes S.R.L.");
        op->olvida();
        proveedor(c.codigo);
        EXPECT_EQ(ventana->lblProv->text().toStdString(), c.etiqueta.toStdString());
        EXPECT_EQ(op->mensajes().join(QStringLiteral(" / ")).toStdString(), c.aviso.toStdString());
        tecla(120);
        // The band without the mark of orders held in the collector, which the full branch list meets.
        EXPECT_EQ(QString(ventana->lblTab1->text()).remove(QStringLiteral(" (Con registros en Colectora)")).toStdString(),
                  c.titulo.toStdString());
        EXPECT_FALSE(ventana->lblTab1->text().endsWith(QStringLiteral(" - ")));
    }
}

// Closing the window, from the toolbar's "Cerrar" or its close box, while a
// detail is entered asks first: No keeps the window, its detail and the typed
// 40; Sí ends the program. Nothing is stored either way, and at the order
// stage nothing is asked.
TEST_F(VueltaALaLista, CerrarDuranteElDetallePreguntaAntes)
{
    struct Caso {
        const char* nombre;
        bool enDetalle;
        bool porLaBarra;
        int respuesta;
    };
    const Caso casos[] = {
        {"barra, No", true, true, vb::vbNo},      {"barra, Sí", true, true, vb::vbYes},
        {"ventana, No", true, false, vb::vbNo},   {"ventana, Sí", true, false, vb::vbYes},
        {"barra, en la lista", false, true, 0},   {"ventana, en la lista", false, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TearDown();
        SetUp();
        if (c.enDetalle)
            detalleCon40();
        else
            marcaLaOrden101();
        if (HasFatalFailure())
            return;
        const QString antes = foto();
        const int finalesAntes = finales;
        op->olvida();
        if (c.respuesta)
            op->respondeMsgBox(c.respuesta);
        if (c.porLaBarra) {
            QString tag = QStringLiteral("CERRAR");
            Despacho::Evento([&] { ventana->UtilMir1_click(tag); });
        } else {
            ventana->close();
        }
        const auto preguntas = op->llamadasDe(OperadorGuionado::Tipo::MsgBox);
        EXPECT_EQ(preguntas.size(), c.enDetalle ? 1 : 0) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        if (!preguntas.isEmpty())
            EXPECT_EQ(preguntas.first().texto.toStdString(), kAbandonar.toStdString());
        EXPECT_EQ(foto().toStdString(), antes.toStdString());
        const bool cierra = !c.enDetalle || c.respuesta == vb::vbYes;
        EXPECT_EQ(finales - finalesAntes, cierra ? 1 : 0);
        if (!cierra) {
            EXPECT_EQ(ventana->SSTab1->currentIndex(), 1);
            EXPECT_EQ(ventana->MSFlexGrid1->TextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad),
                      QStringLiteral("40"));
            EXPECT_TRUE(ventana->UtilMir1->Enabled());
        }
    }
}
