// Another program takes the embedded database right before each statement a window action sends,
// the storekeeper answers the lock's box Cancelar, or Reintentar up to the bound: the action ends
// there, with no box of its own after the lock's, no raw code, every box in "DVERR.LOG", and
// nothing half-read left for "Grabar" to post.
#include "PruebaVentana.h"

#include "../common/BloqueoEnSentencia.h"
#include "../common/PruebaConBloqueo.h"

#include "reception/UtilMir.h"
#include "platform/Despacho.h"

#include <QFile>
#include <QGroupBox>
#include <QTabBar>


class AccionDejadaEnBloqueo : public PruebaConBloqueo<PruebaVentana> {
protected:

    void barra(const char* palabra)
    {
        QString tag = QString::fromLatin1(palabra);
        Despacho::Evento([&] { ventana->UtilMir1_click(tag); });
    }
    // PRV001 and depot 1, F9, both of its orders ticked.
    void marcaAmbas()
    {
        abre();
        proveedor(QStringLiteral("PRV001"));
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        tecla(120);
        for (const char* id : {"000100000101X", "000100000102X"}) {
            ListItem* orden = item(QString::fromLatin1(id));
            ASSERT_NE(orden, nullptr) << id;
            orden->setChecked(true);
        }
    }
    // The detail of both orders loaded.
    void cargaDetalle()
    {
        marcaAmbas();
        if (HasFatalFailure())
            return;
        ventana->SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(ventana->EnDetalle());
    }

    int filasDeStock()
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR'")).toInt();
    }
    QString registro() const
    {
        QFile f(carpeta() + QStringLiteral("/DVERR.LOG"));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(f.readAll());
    }

    // What every action must keep, whatever statement met the lock: the lock's boxes alone (none
    // once the read ran on), none with a raw code, each in the log.
    void compruebaCajas(const BloqueoEnSentencia& b, Respuesta modo, int otrasCajas = 0, int fines = 0)
    {
        const int esperadas = !b.tomado() ? 0 : modo == Respuesta::ReintentarAlTope ? DB_Dll::ReintentosDeBloqueo : 1;
        EXPECT_EQ(alm->cajasDeBloqueo, esperadas) << cajas().toStdString();
        EXPECT_EQ(op->mensajes().size(), esperadas + otrasCajas) << cajas().toStdString();
        for (const QString& m : op->mensajes()) {
            EXPECT_FALSE(m.contains(QStringLiteral("Ha ocurrido el Siguiente Error"))) << m.toStdString();
            EXPECT_FALSE(m.contains(QStringLiteral("(-2147"))) << m.toStdString();
            EXPECT_FALSE(m.contains(QStringLiteral("(3704)"))) << m.toStdString();
        }
        EXPECT_EQ(registro().count(QStringLiteral("otro programa lo tiene bloqueado")), esperadas);
        EXPECT_EQ(finales, fines);
    }
};

// The detail's load of two ticked orders, the lock taken at each of its statements: either the
// load ran whole (the read went on after Reintentar) or the window is back at the order list with
// the detail empty, and "Grabar" then posts nothing.
TEST_F(AccionDejadaEnBloqueo, UnaCargaDelDetalleQueNoTerminoNoDejaNadaQueGrabar)
{
    int sentencias = 0;
    QStringList completo;
    {
        marcaAmbas();
        ASSERT_FALSE(HasFatalFailure());
        BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
        ventana->SSTab1->setCurrentIndex(1);
        sentencias = cuenta.sentencias();
        completo = porOrden();
        ASSERT_EQ(completo.size(), 2);
        ASSERT_TRUE(ventana->EnDetalle());
    }
    ASSERT_GT(sentencias, 4);
    for (Respuesta modo : kRespuestas) {
        for (int k = 1; k <= sentencias; ++k) {
            SCOPED_TRACE(testing::Message() << Nombre(modo) << ", sentencia " << k);
            reabre();
            marcaAmbas();
            ASSERT_FALSE(HasFatalFailure());
            QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));
            op->olvida();
            alm->modo = modo;
            {
                BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
                alm->bloqueo = &bloqueo;
                ventana->SSTab1->setCurrentIndex(1);
                alm->bloqueo = nullptr;
                ASSERT_TRUE(bloqueo.tomado());
                compruebaCajas(bloqueo, modo);
            }
            if (modo == Respuesta::ReintentarLibera) {
                EXPECT_EQ(porOrden(), completo);
                EXPECT_TRUE(ventana->EnDetalle());
                continue;
            }
            // Left: back at the order list, the orders still ticked, the detail empty.
            EXPECT_FALSE(ventana->EnDetalle());
            EXPECT_EQ(ventana->SSTab1->currentIndex(), 0);
            EXPECT_TRUE(porOrden().isEmpty()) << porOrden().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(ventana->FrmEnc->isEnabled());
            EXPECT_TRUE(item(QStringLiteral("000100000101X"))->Checked());
            // "Grabar" finds nothing to post.
            const int antes = filasDeStock();
            op->olvida();
            grabaConfirmando();
            EXPECT_EQ(filasDeStock(), antes);
            EXPECT_TRUE(op->mensajes().join(QLatin1Char('|')).contains(
                QStringLiteral("No hay Ordenes de Compra cargadas en el detalle.")))
                << cajas().toStdString();
        }
    }
}

// "Cancelar" and "Nuevo" on the toolbar while a detail is entered, the lock taken at each statement
// of the reset: one lock box (or the bound's), nothing after it; the window is a blank report at
// the order stage whatever was read, its detail gone, and "Grabar" posts nothing.
TEST_F(AccionDejadaEnBloqueo, CancelarONuevoDuranteUnDetalleTerminanEnUnaCaja)
{
    for (const char* accion : {"CANCELAR", "NUEVO"}) {
        int sentencias = 0;
        {
            reabre();
            cargaDetalle();
            ASSERT_FALSE(HasFatalFailure());
            op->olvida();
            BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
            barra(accion);
            sentencias = cuenta.sentencias();
            ASSERT_FALSE(ventana->EnDetalle());
        }
        ASSERT_GT(sentencias, 0);
        for (Respuesta modo : kRespuestas) {
            for (int k = 1; k <= sentencias; ++k) {
                SCOPED_TRACE(testing::Message() << accion << ", " << Nombre(modo) << ", sentencia " << k);
                reabre();
                cargaDetalle();
                ASSERT_FALSE(HasFatalFailure());
                QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));
                op->olvida();
                alm->modo = modo;
                // The question to leave the detail is the action's own; the lock's come after it.
                const int pregunta = QByteArray(accion) == "CANCELAR" ? 1 : 0;
                {
                    BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
                    alm->bloqueo = &bloqueo;
                    barra(accion);
                    alm->bloqueo = nullptr;
                    ASSERT_TRUE(bloqueo.tomado());
                    compruebaCajas(bloqueo, modo, pregunta);
                }
                EXPECT_FALSE(ventana->EnDetalle());
                EXPECT_TRUE(porOrden().isEmpty()) << porOrden().join(QLatin1Char('|')).toStdString();
                EXPECT_TRUE(ventana->FrmEnc->isEnabled());
                EXPECT_TRUE(ventana->UtilMir1->Enabled());
                EXPECT_EQ(ventana->LvwOC->ListItemsCount(), 0);
                const int antes = filasDeStock();
                op->olvida();
                grabaConfirmando();
                EXPECT_EQ(filasDeStock(), antes);
            }
        }
    }
}

// "Cargar" of a typed order while a detail is entered, the lock taken at each statement of it:
// before the question to leave the detail, the detail stays as it was; after the Sí, the window is
// at the order list with no detail. Never a half-read detail, one lock box (or the bound's).
TEST_F(AccionDejadaEnBloqueo, CargarUnaOrdenDuranteUnDetalleTerminaEnUnaCaja)
{
    auto tipeaOrden = [this] {
        escribe("SUC", QStringLiteral("0001"));
        escribe("NRO", QStringLiteral("00000102"));
        escribe("LTR", QStringLiteral("X"));
    };
    int sentencias = 0;
    QStringList completo;
    {
        cargaDetalle();
        ASSERT_FALSE(HasFatalFailure());
        completo = porOrden();
        tipeaOrden();
        op->olvida();
        BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
        Despacho::Evento([&] { ventana->cmdCargarOC_Click(); });
        sentencias = cuenta.sentencias();
        ASSERT_FALSE(ventana->EnDetalle());
        ASSERT_NE(item(QStringLiteral("000100000102X")), nullptr);
    }
    ASSERT_GT(sentencias, 2);
    for (Respuesta modo : kRespuestas) {
        for (int k = 1; k <= sentencias; ++k) {
            SCOPED_TRACE(testing::Message() << Nombre(modo) << ", sentencia " << k);
            reabre();
            cargaDetalle();
            ASSERT_FALSE(HasFatalFailure());
            tipeaOrden();
            QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));
            op->olvida();
            alm->modo = modo;
            {
                BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
                alm->bloqueo = &bloqueo;
                Despacho::Evento([&] { ventana->cmdCargarOC_Click(); });
                alm->bloqueo = nullptr;
                ASSERT_TRUE(bloqueo.tomado());
                const int preguntas = static_cast<int>(
                    op->mensajes().filter(QStringLiteral("¿Realmente desea abandonar la carga de datos?")).size());
                compruebaCajas(bloqueo, modo, preguntas);
            }
            EXPECT_TRUE(ventana->UtilMir1->Enabled());
            if (ventana->EnDetalle()) {
                EXPECT_EQ(porOrden(), completo);
                continue;
            }
            EXPECT_TRUE(porOrden().isEmpty()) << porOrden().join(QLatin1Char('|')).toStdString();
            const int antes = filasDeStock();
            op->olvida();
            grabaConfirmando();
            EXPECT_EQ(filasDeStock(), antes);
        }
    }
}

// "Cerrar", the lock taken at the exit time's write: one lock box (or the bound's), Reintentar writes
// it once the other program lets go, and the program ends whatever the answer. Any other failure of
// that write is told once in Spanish, logged, and the program still ends.
TEST_F(AccionDejadaEnBloqueo, CerrarConLaBaseBloqueadaTerminaElPrograma)
{
    int sentencias = 0;
    {
        abre();
        op->olvida();
        BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
        barra("CERRAR");
        sentencias = cuenta.sentencias();
        ASSERT_EQ(finales, 1);
    }
    ASSERT_GE(sentencias, 1);
    for (Respuesta modo : kRespuestas) {
        for (int k = 1; k <= sentencias; ++k) {
            SCOPED_TRACE(testing::Message() << Nombre(modo) << ", sentencia " << k);
            reabre();
            abre();
            const long long id = ModGlobal::gIdControlAcceso;
            QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));
            op->olvida();
            alm->modo = modo;
            {
                BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
                alm->bloqueo = &bloqueo;
                barra("CERRAR");
                alm->bloqueo = nullptr;
                ASSERT_TRUE(bloqueo.tomado());
                compruebaCajas(bloqueo, modo, 0, 1);
            }
            const QVariant egreso = valor(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE ID = %1").arg(id));
            EXPECT_EQ(egreso.isNull(), modo != Respuesta::ReintentarLibera) << egreso.toString().toStdString();
        }
    }

    // The table gone: one box that says so without a raw code, logged, and the program ends.
    reabre();
    abre();
    ASSERT_TRUE(rompeLectura(QStringLiteral("CONTROL_ACCESO")));
    QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));
    op->olvida();
    barra("CERRAR");
    EXPECT_EQ(finales, 1);
    ASSERT_EQ(op->mensajes().size(), 1) << cajas().toStdString();
    EXPECT_TRUE(op->mensajes().first().startsWith(QStringLiteral("No se pudo anotar la hora de salida del programa")))
        << cajas().toStdString();
    EXPECT_FALSE(op->mensajes().first().contains(QStringLiteral("(-2147")));
    EXPECT_TRUE(registro().contains(QStringLiteral("No se pudo anotar la hora de salida del programa")));
}
