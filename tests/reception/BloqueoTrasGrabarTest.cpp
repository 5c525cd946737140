// What follows a save's COMMIT while another program takes the embedded database, or the disk
// fails a read: the printed report, the positions question and the program it starts, the number
// told, the reset to a blank report. The report is stored once whatever meets those reads; the box
// says it is stored and what could not be done, never that nothing was lost; and the window goes
// on to a blank report.
#include "PruebaVentana.h"

#include "../common/BloqueoEnSentencia.h"
#include "../common/DiscoQueFalla.h"
#include "../common/PalabrasInglesas.h"
#include "../common/RespuestaAlBloqueo.h"

#include "platform/MotorReporte.h"
#include "posting/DetalleCargado.h"
#include "posting/DetalleRecepcion.h"
#include "reception/ReporteIROC.h"
#include "platform/Despacho.h"

#include <QDir>
#include <QFile>

#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Sí to every question of the save and after it; the lock's box as `modo` says; the error box of
// a failed disk read as `respuestaError`.
class Almacenero : public OperadorDelBloqueo {
public:
    int respuestaError = vb::vbAbort;
    std::function<void()> alOfrecerReporte;
    int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
    {
        for (const char* pregunta : {"¿Está seguro que desea Grabar", "¿Desea Finalizarlas?", "¿CONFIRMA?",
                                     "¿Desea visualizar un reporte", "Desea Asignar Posiciones"})
            if (mensaje.contains(QString::fromUtf8(pregunta)))
                respondeMsgBox(vb::vbYes);
        if (mensaje.contains(QStringLiteral("¿Desea visualizar un reporte")) && alOfrecerReporte)
            std::exchange(alOfrecerReporte, nullptr)();
        if (mensaje.contains(QStringLiteral("Ha ocurrido el Siguiente Error")))
            respondeMsgBox(respuestaError);
        return OperadorDelBloqueo::MsgBox(mensaje, estilo, titulo);
    }
};

} // namespace

class BloqueoTrasGrabar : public PruebaVentana {
protected:
    void SetUp() override
    {
        PruebaVentana::SetUp();
        if (HasFatalFailure())
            return;
        auto propio = std::make_unique<Almacenero>();
        alm = propio.get();
        mAnterior = Operador::instala(std::move(propio));
        op = alm;
        // The report is read and drawn to a file: no preview to close.
        mRenderizadorAnterior = MotorReporte::renderizador();
        auto reporte = ReporteIROC::Instala();
        reporte->ArchivoPdf = QDir(carpeta()).filePath(QStringLiteral("IR-OC.pdf"));
        instalaProgramaDePosiciones();
    }
    void TearDown() override
    {
        ventana.reset();
        MotorReporte::instalaRenderizador(mRenderizadorAnterior);
        mRenderizadorAnterior.reset();
        if (mAnterior)
            Operador::instala(std::move(mAnterior));
        alm = nullptr;
        PruebaVentana::TearDown();
    }
    void barra(const char* palabra)
    {
        QString tag = QString::fromLatin1(palabra);
        Despacho::Evento([&] { ventana->UtilMir1_click(tag); });
    }
    // The window opened, PRV001 and depot 1, F9, the order ticked, its detail open, 1 of TORN-001 typed.
    void cargaYTipea()
    {
        abre();
        ModGlobal::gDB().gCnn.setCommandTimeout(1);
        proveedor(QStringLiteral("PRV001"));
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        tecla(120);
        ListItem* it = item(QStringLiteral("000100000101X"));
        ASSERT_NE(it, nullptr);
        it->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
        ASSERT_GT(fila(QStringLiteral("TORN-001")), 0);
        tipea(QStringLiteral("TORN-001"), QStringLiteral("1"));
        ASSERT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    }
    int informes()
    {
        return valor(QStringLiteral("SELECT COUNT(DISTINCT IdComprobante) FROM V_MV_STOCK WHERE TC = 'IR' AND "
                                    "IdComprobante_Origen = '000100000101X'"))
            .toInt();
    }

    // Grabar with everything answered Sí (the print dialog cancelled: the report to the screen,
    // drawn to a file). Gives the messages shown.
    QStringList graba()
    {
        alm->respondeImpresora(false);
        op->olvida();
        barra("GRABAR");
        return op->mensajes();
    }
    // What the window shows once the action ended: the report stored once, a blank report, and a
    // next Grabar that finds nothing to post. `mensajes`: what the action showed.
    void quedaEnBlanco(const QStringList& mensajes)
    {
        const std::string todos = mensajes.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(informes(), 1) << todos;
        EXPECT_FALSE(ventana->EnDetalle()) << todos;
        EXPECT_FALSE(ventana->Detalle().ctx.Cargado.Grabado()) << todos;
        EXPECT_EQ(ventana->SSTab1->currentIndex(), 0) << todos;
        EXPECT_EQ(caja("Cuenta")->Text(), QString()) << todos;
        EXPECT_EQ(ventana->LvwOC->ListItemsCount(), 0) << todos;
        for (const QString& m : mensajes) {
            EXPECT_FALSE(m.contains(QStringLiteral("Nada se perdió"))) << todos;
            EXPECT_FALSE(m.contains(QStringLiteral("sin hacer"))) << todos;
            EXPECT_FALSE(m.contains(QStringLiteral("ya está grabado"))) << todos;
        }
        op->olvida();
        alm->modo = Respuesta::Cancelar;
        barra("GRABAR");
        const QStringList despues = op->mensajes();
        ASSERT_FALSE(despues.isEmpty()) << todos;
        EXPECT_TRUE(despues.last().startsWith(QStringLiteral("No hay Ordenes de Compra cargadas en el detalle.")))
            << todos << " // " << despues.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(informes(), 1) << todos;
    }

    Almacenero* alm = nullptr;

private:
    std::unique_ptr<Operador> mAnterior;
    std::shared_ptr<RenderizadorReporte> mRenderizadorAnterior;
};

namespace {
// What the storekeeper is asked or told on a save that goes well.
bool EsDelGuion(const QString& m)
{
    for (const char* t : {"¿Está seguro que desea Grabar", "¿Desea Finalizarlas?", "¿CONFIRMA?",
                          "¿Desea visualizar un reporte", "Desea Asignar Posiciones", "El numero asignado es"})
        if (m.contains(QString::fromUtf8(t)))
            return true;
    return false;
}
} // namespace

// Another program takes the database before each statement that follows the COMMIT (the report's
// settings and rows, the positions, the reset's settings, number and depot), answered Cancelar
// (let go then, or held all along) or Reintentar (to the bound, or let go at the answer).
TEST_F(BloqueoTrasGrabar, UnaLecturaBloqueadaTrasElCommitDiceQueQuedoGrabadoYSigue)
{
    cargaYTipea();
    int commit = 0;
    int total = 0;
    {
        BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
        graba();
        commit = int(cuenta.textos().indexOf(QStringLiteral("COMMIT"))) + 1;
        total = cuenta.sentencias();
    }
    ASSERT_EQ(informes(), 1);
    ASSERT_GT(commit, 0);
    ASSERT_GT(total, commit);
    int delReporte = 0;   // cases whose lock met the printed report's reads
    for (const Respuesta r : kRespuestas) {
        for (int k = commit + 1; k <= total; ++k) {
            SCOPED_TRACE(std::string(Nombre(r)) + ", sentencia " + std::to_string(k));
            TearDown();
            SetUp();
            cargaYTipea();
            if (HasFatalFailure())
                return;
            alm->modo = r;
            alm->cajasDeBloqueo = 0;
            const QString grabado = QStringLiteral("El Informe de Recepción ")
                + DetalleCargado::NumeroVisible(numeroInforme()) + QStringLiteral(" quedó grabado.");
            QStringList mensajes;
            QString sentencia;
            {
                BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
                alm->bloqueo = &bloqueo;
                mensajes = graba();
                alm->bloqueo = nullptr;
                ASSERT_TRUE(bloqueo.tomado());
                sentencia = bloqueo.sentenciaBloqueada();
            }
            const std::string todos = sentencia.left(100).toStdString() + " // "
                + mensajes.join(QStringLiteral(" / ")).toStdString();
            // One box (the bound's boxes when Reintentar is pressed to it), saying the report is
            // stored; nothing else but what a good save asks and tells. The printed report's failure
            // ends the report alone: the positions question is asked when its own read runs; when the
            // database is still held that read ends without a box of its own, the report's box having
            // said how to assign the positions later.
            const bool enElReporte = mensajes.filter(kBloqueada).join(QString()).contains(
                QStringLiteral("seguir sin mostrar su reporte"));
            const bool posiciones = !mensajes.filter(QStringLiteral("Desea Asignar Posiciones")).isEmpty();
            if (r == Respuesta::ReintentarAlTope)
                EXPECT_EQ(alm->cajasDeBloqueo, DB_Dll::ReintentosDeBloqueo) << todos;
            else if (r != Respuesta::ReintentarLibera)
                EXPECT_EQ(alm->cajasDeBloqueo, 1) << todos;
            delReporte += enElReporte;
            if (enElReporte && r == Respuesta::CancelarRetenida) {
                EXPECT_FALSE(posiciones) << todos;
                ASSERT_EQ(mensajes.filter(kBloqueada).size(), 1) << todos;
                EXPECT_TRUE(mensajes.filter(kBloqueada).last().contains(
                    QStringLiteral("asígnelas más tarde desde el programa de posiciones"))) << todos;
            } else if (enElReporte || r == Respuesta::ReintentarLibera) {
                EXPECT_TRUE(posiciones) << todos;
            }
            for (const QString& m : mensajes) {
                if (m.contains(kBloqueada))
                    EXPECT_TRUE(m.contains(grabado)) << todos;
                else
                    EXPECT_TRUE(EsDelGuion(m)) << todos;
            }
            quedaEnBlanco(mensajes);
            if (HasFailure())
                return;
        }
    }
    EXPECT_GT(delReporte, 0);
}

// The disk fails a read after the COMMIT, at each read that follows it (as the VFS fails it, or as
// the system gives EIO), and the storekeeper answers the error box Abortar or Reintentar: one box,
// saying the report is stored, and the window goes on to a blank report.
TEST_F(BloqueoTrasGrabar, UnaLecturaFallidaDelDiscoTrasElCommitDiceQueQuedoGrabadoYSigue)
{
    // Every read with VELMORA_LECTURAS_TODAS=1; by default one in three.
    const int paso = qEnvironmentVariableIntValue("VELMORA_LECTURAS_TODAS") == 1 ? 1 : 3;
    for (const auto como : {DiscoQueFalla::Falla::Vfs, DiscoQueFalla::Falla::Sistema})
    for (const int respuesta : {int(vb::vbAbort), int(vb::vbRetry)}) {
        for (int n = 1; n < 400; n += paso) {
            SCOPED_TRACE((como == DiscoQueFalla::Falla::Vfs ? "VFS, " : "sistema (EIO), ")
                         + std::string(respuesta == vb::vbAbort ? "Abortar, lectura " : "Reintentar, lectura ")
                         + std::to_string(n));
            TearDown();
            SetUp();
            DiscoQueFalla disco;
            cargaYTipea();
            if (HasFatalFailure())
                return;
            const QString grabado = QStringLiteral("El Informe de Recepción ")
                + DetalleCargado::NumeroVisible(numeroInforme()) + QStringLiteral(" quedó grabado.");
            alm->respuestaError = respuesta;
            alm->alOfrecerReporte = [&] { disco.fallaEnLectura(n, false, como); };
            const QStringList mensajes = graba();
            disco.sana();
            if (disco.fallidas() == 0)
                break;
            const std::string todos = mensajes.join(QStringLiteral(" / ")).toStdString();
            int cajas = 0;
            for (const QString& m : mensajes) {
                if (EsDelGuion(m))
                    continue;
                ++cajas;
                EXPECT_TRUE(m.contains(grabado)) << todos;
                EXPECT_FALSE(m.contains(QStringLiteral("dañada"))) << todos;
            }
            EXPECT_LE(cajas, 1) << todos;
            // A report that could not be shown does not take the positions with it.
            if (!mensajes.filter(QStringLiteral("Si falla, se sigue sin mostrar su reporte")).isEmpty())
                EXPECT_FALSE(mensajes.filter(QStringLiteral("Desea Asignar Posiciones")).isEmpty()) << todos;
            quedaEnBlanco(mensajes);
            if (HasFailure())
                return;
        }
    }
}

// The printed report fails by an exception of the C++ library (memory short, a read past a list's
// end): one box, in Spanish, saying what happened, what to do and that the report is stored, never
// the library's words, which go to DVERR.LOG; and the window goes on to a blank report.
TEST_F(BloqueoTrasGrabar, UnReporteQueFallaPorUnaExcepcionDeLaBibliotecaLoDiceEnCastellano)
{
    class Falla : public RenderizadorReporte {
    public:
        explicit Falla(bool memoria) : mMemoria(memoria) {}
        void Ejecuta(const PedidoReporte&) override
        {
            if (mMemoria)
                throw std::bad_alloc();
            std::vector<int> v(3);
            (void)v.at(5);
        }

    private:
        bool mMemoria;
    };
    for (const bool memoria : {true, false}) {
        SCOPED_TRACE(memoria ? "std::bad_alloc" : "std::out_of_range");
        TearDown();
        SetUp();
        MotorReporte::instalaRenderizador(std::make_shared<Falla>(memoria));
        QFile::remove(QDir(carpeta()).filePath(QStringLiteral("DVERR.LOG")));
        cargaYTipea();
        if (HasFatalFailure())
            return;
        const QString grabado = QStringLiteral("El Informe de Recepción ")
            + DetalleCargado::NumeroVisible(numeroInforme()) + QStringLiteral(" quedó grabado.");
        const QStringList mensajes = graba();
        const std::string todos = mensajes.join(QStringLiteral(" / ")).toStdString();
        QStringList cajas;
        for (const QString& m : mensajes)
            if (!EsDelGuion(m))
                cajas << m;
        ASSERT_EQ(cajas.size(), 1) << todos;
        const QString& caja = cajas.first();
        EXPECT_TRUE(caja.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (51) ")
                                    + ErrVB::DescripcionInterna(memoria ? FallaInterna::SinMemoria
                                                                        : FallaInterna::Otra)))
            << todos;
        EXPECT_TRUE(caja.contains(grabado)) << todos;
        EXPECT_FALSE(caja.contains(QStringLiteral("std::"))) << todos;
        EXPECT_FALSE(caja.contains(QStringLiteral("_M_range_check"))) << todos;
        EXPECT_TRUE(PalabrasInglesas(caja).isEmpty()) << PalabrasInglesas(caja).join(u' ').toStdString();
        QFile log(QDir(carpeta()).filePath(QStringLiteral("DVERR.LOG")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QString registro = QString::fromLatin1(log.readAll());
        EXPECT_TRUE(registro.contains(memoria ? QStringLiteral("std::bad_alloc") : QStringLiteral("_M_range_check")))
            << registro.toStdString();
        quedaEnBlanco(mensajes);
    }
}
