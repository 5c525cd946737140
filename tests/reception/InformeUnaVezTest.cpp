// A report is posted once. After a save, an abandoned load or any reload of
// the pending-order list, "Grabar" finds nothing of the report before it to
// post (whatever the detail grids kept out of sight), and says why; a stored
// report being viewed is told as stored; a save whose end failed after its
// COMMIT is not run again.
#include "PruebaVentana.h"

#include "../common/AzarDePrueba.h"

#include "collector/FormatoColector.h"
#include "platform/ComboVB.h"
#include "platform/ErrVB.h"
#include "platform/MSFlexGridVista.h"
#include "platform/MotorReporte.h"
#include "platform/RenderizadorReporte.h"
#include "posting/DialogosLinea.h"
#include "reception/UtilMir.h"
#include "platform/Despacho.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QGroupBox>
#include <map>
#include <functional>

using G = GrillasDetalle;
using F = FormatoColector;

namespace {

// The storekeeper answers each question by what it asks; a save can be
// declined at its confirmation.
class Almacenero : public OperadorGuionado {
public:
    bool confirmaGrabar = true;
    bool verReporte = false;
    bool abandona = true;               // "¿Realmente desea abandonar la carga de datos?
    int respuestaError = vb::vbAbort;   // the error box of the toolbar
    int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
    {
        struct Respuesta {
            const char* pregunta;
            int respuesta;
        };
        const Respuesta respuestas[] = {
            {"¿Está seguro que desea Grabar", confirmaGrabar ? vb::vbYes : vb::vbNo},
            {"¿Desea Finalizarlas?", vb::vbNo},
            {"¿Desea visualizar un reporte", verReporte ? vb::vbYes : vb::vbNo},
            {"Desea Asignar Posiciones", vb::vbNo},
            {"¿Realmente desea abandonar la carga de datos?", abandona ? vb::vbYes : vb::vbNo},
            {"¿Desea realizar la exportación", vb::vbYes},
            {"¿Desea realizar la importación", vb::vbYes},
            {"Ha ocurrido el Siguiente Error", respuestaError},
        };
        for (const Respuesta& r : respuestas)
            if (mensaje.contains(QString::fromUtf8(r.pregunta)))
                respondeMsgBox(r.respuesta);
        return OperadorGuionado::MsgBox(mensaje, estilo, titulo);
    }
};

class Vencimientos : public DialogosLinea {
public:
    QString Vencimiento(const QString&, const QString&) override { return QStringLiteral("31/12/2027"); }
};

// A report renderer that fails, as a missing report definition would.
struct RenderizadorQueFalla : RenderizadorReporte {
    int llamadas = 0;
    void Ejecuta(const PedidoReporte&) override
    {
        ++llamadas;
        throw ErrVB(20507, QStringLiteral("No se encontró la definición del reporte IR-OC."));
    }
};

const QString kSinOrdenes = QStringLiteral("No hay Ordenes de Compra cargadas en el detalle.");

} // namespace

class InformeUnaVez : public PruebaVentana {
protected:
    void SetUp() override
    {
        PruebaVentana::SetUp();
        if (HasFatalFailure())
            return;
        auto propio = std::make_unique<Almacenero>();
        alm = propio.get();
        mAnterior = Operador::instala(std::move(propio));
        DialogosLinea::instala(std::make_unique<Vencimientos>());
    }
    void TearDown() override
    {
        DialogosLinea::instala(nullptr);
        ventana.reset();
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
    // PRV001 and depot 1 (the depot filter as asked), F9, order 101X ticked, its detail open.
    void cargaOrden(bool filtro)
    {
        marcaLaOrden101(filtro);
        if (HasFatalFailure())
            return;
        ventana->SSTab1->setCurrentIndex(1);
        ASSERT_GT(fila(QStringLiteral("TORN-001")), 0);
    }
    // The stock rows, the order lines and the numbering book, as one text.
    QString foto()
    {
        return valor(QStringLiteral("SELECT group_concat(x, ' | ') FROM (SELECT rtrim(TC) || ' ' || IdComprobante || ' ' "
                                    "|| IdComplemento || ' ' || Secuencia || ' ' || rtrim(IdArticulo) || '=' || "
                                    "Cantidad AS x FROM V_MV_STOCK ORDER BY 1)"))
                   .toString()
            + QStringLiteral("\n")
            + valor(QStringLiteral("SELECT group_concat(x, ' | ') FROM (SELECT IDCOMPROBANTE || ' ' || SECUENCIA || ' ' "
                                   "|| ifnull(RECEPCIONADO, '-') || ' ' || ifnull(CONTROLADOPOR, '-') AS x FROM "
                                   "C_MV_CPTEINSUMOS ORDER BY 1)"))
                  .toString()
            + QStringLiteral("\n")
            + valor(QStringLiteral("SELECT group_concat(x, ' | ') FROM (SELECT rtrim(CODIGO) || ' ' || "
                                   "ifnull(X_ULTIMO_NRO, '-') || ' ' || ifnull(A_ULTIMO_NRO, '-') AS x FROM V_TA_CPTE "
                                   "ORDER BY 1)"))
                  .toString()
            + QStringLiteral("\n")
            + valor(QStringLiteral("SELECT group_concat(x, ' | ') FROM (SELECT rtrim(TC) || ' ' || SUCURSAL || NUMERO "
                                   "|| LETRA AS x FROM V_MV_CTROL_CPTE ORDER BY 1)"))
                  .toString();
    }
    QString informes()
    {
        return valor(QStringLiteral("SELECT group_concat(IdComprobante) FROM (SELECT DISTINCT IdComprobante FROM "
                                    "V_MV_STOCK WHERE rtrim(TC) = 'IR' ORDER BY 1)"))
            .toString();
    }
    int itemIndice(ComboVB* combo, const QString& texto) const
    {
        for (int i = 0; i < combo->ListCount(); ++i)
            if (combo->List(i) == texto)
                return i;
        return -1;
    }

    QString carpetaColector() const { return mColector.path(); }

    Almacenero* alm = nullptr;

private:
    std::unique_ptr<Operador> mAnterior;
    QTemporaryDir mColector;
};

// Every road the storekeeper takes from a save or an abandoned load to the
// next "Grabar", with the depot filter ticked and unticked: the second
// "Grabar" says there is nothing loaded and leaves the stock rows, the order
// lines and the numbering book as they were.
TEST_F(InformeUnaVez, NingunCaminoVuelveAGrabarLoAnterior)
{
    struct Preludio {
        const char* nombre;
        std::function<void(bool)> anda;
    };
    const Preludio preludios[] = {
        {"después de grabar",
         [this](bool filtro) {
             cargaOrden(filtro);
             tipea(QStringLiteral("TORN-001"), QStringLiteral("40"));
             const QString antes = informes();
             barra("GRABAR");
             ASSERT_FALSE(ventana->mError) << alm->mensajes().join(QStringLiteral(" / ")).toStdString();
             ASSERT_NE(informes(), antes);
         }},
        {"Cancelar",
         [this](bool filtro) {
             cargaOrden(filtro);
             tipea(QStringLiteral("TORN-001"), QStringLiteral("40"));
             barra("CANCELAR");
         }},
        {"Esc respondido Sí",
         [this](bool filtro) {
             cargaOrden(filtro);
             tipea(QStringLiteral("TORN-001"), QStringLiteral("40"));
             tecla(27);
             ASSERT_TRUE(ventana->SSTab1->isTabEnabled(0));
         }},
        {"grabación rechazada y Cancelar",
         [this](bool filtro) {
             cargaOrden(filtro);
             tipea(QStringLiteral("TORN-001"), QStringLiteral("40"));
             alm->confirmaGrabar = false;
             barra("GRABAR");
             alm->confirmaGrabar = true;
             ASSERT_TRUE(ventana->mError);
             barra("CANCELAR");
         }},
        {"importación de la colectora y Cancelar",
         [this](bool filtro) {
             cargaOrden(filtro);
             alm->respondeArchivoGuardar(QDir(carpetaColector()).filePath(F::NombreCabecera()));
             tecla(122);
             const QString detalle = QDir(carpetaColector()).filePath(F::NombreDetalle());
             QFile f(detalle);
             ASSERT_TRUE(f.open(QIODevice::ReadOnly));
             QStringList lineas = F::Lineas(f.readAll());
             f.close();
             ASSERT_FALSE(lineas.isEmpty());
             for (QString& l : lineas)
                 l = l.left(56) + (l.mid(36, 6).trimmed() == QLatin1String("TORN-0") ? QStringLiteral("000040")
                                                                                     : QStringLiteral("000000"))
                     + QStringLiteral("00000000");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(F::Codifica(lineas));
             f.close();
             alm->respondeArchivoAbrir(QDir(carpetaColector()).filePath(F::NombreCabecera()));
             tecla(123);
             ASSERT_EQ(ventana->MSFlexGrid1->TextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad),
                       QStringLiteral("40"));
             barra("CANCELAR");
         }},
    };
    struct Camino {
        const char* nombre;
        std::function<void()> anda;
    };
    const Camino caminos[] = {
        {"nada más", [] {}},
        {"F9 con el mismo proveedor", [this] { proveedor("PRV001"); tecla(120); }},
        {"F9 con otro proveedor", [this] { proveedor("PRV002"); tecla(120); }},
        {"otra letra",
         [this] {
             const int a = itemIndice(ventana->cboLetra, QStringLiteral("A"));
             ASSERT_GE(a, 0);
             ventana->cboLetra->setListIndex(a);
         }},
        {"otra sucursal",
         [this] {
             const int s = itemIndice(ventana->cboSuc, QStringLiteral("0002"));
             ASSERT_GE(s, 0);
             ventana->cboSuc->setListIndex(s);
         }},
        {"el filtro de depósito destildado y vuelto a tildar",
         [this] {
             ventana->chkFiltroDep->setChecked(false);
             ventana->chkFiltroDep->setChecked(true);
         }},
        {"una orden cargada por su número",
         [this] {
             escribe("SUC", QStringLiteral("1"));
             escribe("NRO", QStringLiteral("101"));
             escribe("LTR", QStringLiteral("X"));
             ventana->cmdCargarOC->click();
         }},
        {"la misma orden marcada otra vez sin abrir el detalle",
         [this] {
             proveedor("PRV001");
             tecla(120);
             if (ListItem* orden = item(QStringLiteral("000100000101X")))
                 orden->setChecked(true);
         }},
    };
    for (const Preludio& p : preludios) {
        for (const Camino& c : caminos) {
            for (const bool filtro : {true, false}) {
                SCOPED_TRACE(std::string(p.nombre) + " / " + c.nombre + (filtro ? " / filtro tildado" : " / filtro destildado"));
                TearDown();
                SetUp();
                p.anda(filtro);
                if (HasFatalFailure())
                    return;
                c.anda();
                if (HasFatalFailure())
                    return;
                const QString antes = foto();
                alm->olvida();
                barra("GRABAR");
                const QStringList mensajes = alm->mensajes();
                EXPECT_EQ(foto().toStdString(), antes.toStdString()) << mensajes.join(QStringLiteral(" / ")).toStdString();
                EXPECT_TRUE(ventana->mError);
                ASSERT_FALSE(mensajes.isEmpty());
                EXPECT_TRUE(mensajes.first().startsWith(kSinOrdenes)) << mensajes.join(QStringLiteral(" / ")).toStdString();
                EXPECT_EQ(mensajes.size(), 1) << mensajes.join(QStringLiteral(" / ")).toStdString();
                EXPECT_TRUE(alm->sinRespuesta().isEmpty()) << alm->sinRespuesta().join(QLatin1Char('|')).toStdString();
            }
        }
    }
}

// An order loaded by its number while a detail is being typed asks first
// and, answered Sí, takes the window back to the order list (the list the
// detail came from is gone); that detail is not posted.
TEST_F(InformeUnaVez, UnaOrdenCargadaDuranteElDetalleVuelveALaLista)
{
    cargaOrden(true);
    tipea(QStringLiteral("TORN-001"), QStringLiteral("40"));
    escribe("SUC", QStringLiteral("1"));
    escribe("NRO", QStringLiteral("102"));
    escribe("LTR", QStringLiteral("X"));
    alm->olvida();
    ventana->cmdCargarOC->click();
    EXPECT_EQ(alm->mensajes(), QStringList{QStringLiteral("¿Realmente desea abandonar la carga de datos?")});
    EXPECT_EQ(ventana->SSTab1->currentIndex(), 0);
    EXPECT_TRUE(ventana->FrmEnc->isEnabled());
    EXPECT_TRUE(ventana->cmdCargar->isEnabled());
    ASSERT_NE(item(QStringLiteral("000100000102X")), nullptr);
    EXPECT_TRUE(item(QStringLiteral("000100000102X"))->Checked());
    const QString antes = foto();
    alm->olvida();
    barra("GRABAR");
    EXPECT_EQ(foto().toStdString(), antes.toStdString());
    ASSERT_FALSE(alm->mensajes().isEmpty());
    EXPECT_TRUE(alm->mensajes().first().startsWith(kSinOrdenes));
    // The orders ticked now load as any others.
    ventana->SSTab1->setCurrentIndex(1);
    tipea(QStringLiteral("TORN-001"), QStringLiteral("5"));
    alm->olvida();
    barra("GRABAR");
    EXPECT_FALSE(ventana->mError) << alm->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT ifnull(SUM(Cantidad), 0) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND "
                                   "IdComprobante_Origen IN ('000100000101X', '000100000102X')"))
                  .toDouble(),
              5.0);
}

// A stored report being viewed is told as stored, whether its lines are
// showing or not, and nothing is written.
TEST_F(InformeUnaVez, UnInformeALaVistaYaEstaGrabado)
{
    for (const bool conDetalle : {false, true}) {
        SCOPED_TRACE(conDetalle ? "con su detalle a la vista" : "en la lista de órdenes");
        TearDown();
        SetUp();
        abre();
        // The demo's report 0001-00000001-X, received from order 000100000080X.
        escribe("SUCURSAL", QStringLiteral("0001"));
        escribe("NUMERO", QStringLiteral("00000001"));
        escribe("LETRA", QStringLiteral("X"));
        alm->respondeMsgBox(vb::vbYes);
        Despacho::Evento([&] { ventana->CampoValida(caja("LETRA")); });
        ASSERT_TRUE(ventana->mConsulta);
        if (conDetalle) {
            ventana->SSTab1->setCurrentIndex(1);
            ASSERT_GT(fila(QStringLiteral("TORN-001")), 0);
        }
        const QString antes = foto();
        alm->olvida();
        barra("GRABAR");
        EXPECT_EQ(foto().toStdString(), antes.toStdString());
        EXPECT_TRUE(ventana->mError);
        EXPECT_EQ(alm->mensajes(), QStringList{QStringLiteral("El Informe de Recepción 0001-00000001-X ya está grabado: "
                                                              "no se graba otra vez.\r\nPulse \"Cancelar\" (Esc) para "
                                                              "dejarlo y empezar otro informe.")});
        EXPECT_EQ(alm->llamadas().last().titulo, QStringLiteral("Aviso al Operador"));
        // What the box advises is there to press.
        EXPECT_TRUE(ventana->UtilMir1->CancelarEnabled());
    }
}

// The printed report fails after the COMMIT (its definition is missing), whatever the storekeeper
// presses at its box: the save is not run again (it would store the report a second time under the
// next number); the one box says the report is stored and could not be shown, and the window goes
// on to a blank report, where "Grabar" finds nothing to post.
TEST_F(InformeUnaVez, UnReporteQueFallaTrasElCommitNoGrabaOtraVez)
{
    auto renderizador = std::make_shared<RenderizadorQueFalla>();
    const auto previo = MotorReporte::renderizador();
    MotorReporte::instalaRenderizador(renderizador);
    cargaOrden(true);
    tipea(QStringLiteral("TORN-001"), QStringLiteral("40"));
    const QString antes = informes();
    const QString numero = numeroInforme();
    alm->verReporte = true;
    alm->respuestaError = vb::vbRetry;
    alm->respondeImpresora(false);
    alm->olvida();
    barra("GRABAR");
    MotorReporte::instalaRenderizador(previo);
    const QString mensajes = alm->mensajes().join(QStringLiteral(" / "));
    EXPECT_EQ(renderizador->llamadas, 1);
    EXPECT_EQ(informes(), antes.isEmpty() ? numero : antes + QLatin1Char(',') + numero) << mensajes.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(RECEPCIONADO) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = "
                                   "'000100000101X' AND IDARTICULO = 'TORN-001'"))
                  .toDouble(),
              40.0);
    int cajas = 0;
    for (const auto& llamada : alm->llamadasDe(OperadorGuionado::Tipo::MsgBox)) {
        if (!llamada.texto.contains(QStringLiteral("No se encontró la definición del reporte IR-OC.")))
            continue;
        ++cajas;
        EXPECT_TRUE(llamada.texto.contains(QStringLiteral("El Informe de Recepción ") + numero.left(4)
                                           + QLatin1Char('-') + numero.mid(4, 8) + QLatin1Char('-') + numero.mid(12)
                                           + QStringLiteral(" quedó grabado.\r\nSi falla, se sigue sin mostrar su "
                                                            "reporte.")))
            << mensajes.toStdString();
        EXPECT_EQ(llamada.estilo & 7, vb::vbOKOnly);
    }
    EXPECT_EQ(cajas, 1) << mensajes.toStdString();
    EXPECT_FALSE(mensajes.contains(QStringLiteral("ya está grabado"))) << mensajes.toStdString();
    EXPECT_FALSE(ventana->EnDetalle());
    alm->olvida();
    barra("GRABAR");
    ASSERT_FALSE(alm->mensajes().isEmpty());
    EXPECT_TRUE(alm->mensajes().first().startsWith(QStringLiteral("No hay Ordenes de Compra cargadas en el detalle.")))
        << alm->mensajes().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(informes(), antes.isEmpty() ? numero : antes + QLatin1Char(',') + numero);
}

// At random, the storekeeper's actions against a model of the law: a
// "Grabar" stores exactly the quantities typed in the detail loaded for the
// orders ticked now, once; after a save, a reset or any load of the pending
// list it stores nothing. Nothing but a "Grabar" writes stock.
TEST_F(InformeUnaVez, AlAzarSoloSeGrabaLoCargadoYUnaVez)
{
    AzarDePrueba azar("VELMORA_CASOS_INFORME", 1000);
    abre();
    escribe("IdDeposito", QStringLiteral("1"));
    enter("IdDeposito");
    Frm_Velmora& v = *ventana;
    const auto recibido = [&] {
        return valor(QStringLiteral("SELECT ifnull(SUM(Cantidad), 0) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR'")).toDouble();
    };
    // The model: the orders the detail was loaded for (none: nothing to post) and the quantities typed in it.
    bool cargado = false;
    QStringList cargadas;
    std::map<int, int> tipeado;
    const auto olvida = [&] {
        cargado = false;
        cargadas.clear();
        tipeado.clear();
    };
    const auto marcadas = [&] {
        QStringList r;
        for (int i = 1; i <= v.LvwOC->ListItemsCount(); ++i)
            if (v.LvwOC->ListItems(i)->Checked())
                r << v.LvwOC->ListItems(i)->SubItems(2);
        r.sort();
        return r;
    };
    const auto enLaLista = [&] { return v.SSTab1->currentIndex() == 0; };
    int grabados = 0;
    int rechazados = 0;
    QStringList pasos;
    for (int paso = 0; paso < azar.casos; ++paso) {
        const double antes = recibido();
        // Weighted so that loads, ticks, quantities and saves come often enough to meet.
        static const int pesos[] = {1, 2, 1, 1, 1, 4, 3, 4, 3, 1, 1};
        int accion = 0;
        int tirada = azar.entre(1, 22);
        while (tirada > pesos[accion]) {
            tirada -= pesos[accion];
            ++accion;
        }
        bool grabar = false;
        switch (accion) {
        case 0:   // a supplier, or none
            if (v.FrmEnc->isEnabled()) {
                const char* proveedores[] = {"PRV001", "PRV002", ""};
                escribe("Cuenta", QString::fromLatin1(proveedores[azar.entre(0, 2)]));
                enter("Cuenta");
                pasos << QStringLiteral("proveedor ") + caja("Cuenta")->Text();
            }
            break;
        case 1:   // F9
            if (v.cmdCargar->isEnabled()) {
                tecla(120);
                olvida();
                pasos << QStringLiteral("F9");
            }
            break;
        case 2:   // the depot filter
            if (v.FrmEnc->isEnabled()) {
                v.chkFiltroDep->setChecked(!v.chkFiltroDep->isChecked());
                olvida();
                pasos << QStringLiteral("filtro");
            }
            break;
        case 3: {   // another branch or letter
            ComboVB* combo = azar.entre(0, 1) ? v.cboSuc : v.cboLetra;
            if (v.FrmEnc->isEnabled() && combo->ListCount() > 0) {
                const int i = azar.entre(0, combo->ListCount() - 1);
                if (i != combo->ListIndex())
                    olvida();
                combo->setListIndex(i);
                pasos << QStringLiteral("combo ") + combo->Text();
            }
            break;
        }
        case 4: {   // an order by its number; during a detail it asks first (answered Sí or No) when the order would load
            const char* ordenes[][3] = {{"1", "101", "X"}, {"1", "102", "X"}, {"1", "103", "A"}, {"1", "104", "X"}};
            const auto& o = ordenes[azar.entre(0, 3)];
            escribe("SUC", QString::fromLatin1(o[0]));
            escribe("NRO", QString::fromLatin1(o[1]));
            escribe("LTR", QString::fromLatin1(o[2]));
            const bool enDetalle = v.EnDetalle();
            alm->abandona = azar.entre(0, 1) == 1;
            const int preguntas = alm->llamadasDe(OperadorGuionado::Tipo::MsgBox).size();
            v.cmdCargarOC->click();
            const auto cajas = alm->llamadasDe(OperadorGuionado::Tipo::MsgBox);
            const bool pregunto = cajas.size() > preguntas;
            ASSERT_EQ(pregunto, enDetalle) << pasos.join(QStringLiteral(" > ")).toStdString();
            // An order that would not load is told, and the detail stays as it is.
            const bool seCarga = pregunto && cajas.last().texto.startsWith(QStringLiteral("¿Realmente desea abandonar"));
            if (pregunto && !seCarga)
                ASSERT_TRUE(cajas.last().texto.startsWith(QStringLiteral("La orden de compra 0001")))
                    << cajas.last().texto.toStdString();
            // "No" keeps the detail and what was typed in it; otherwise the list replaced it.
            if (!enDetalle || (seCarga && alm->abandona))
                olvida();
            else
                ASSERT_TRUE(v.EnDetalle());
            pasos << QStringLiteral("orden ") + QString::fromLatin1(o[1])
                    + (!enDetalle ? QString()
                                  : !seCarga ? QStringLiteral(" (no se carga)")
                                             : alm->abandona ? QStringLiteral(" (Sí)") : QStringLiteral(" (No)"));
            alm->abandona = true;
            break;
        }
        case 5:   // a tick in the list
            if (enLaLista() && v.LvwOC->Checkboxes() && v.LvwOC->ListItemsCount() > 0) {
                ListItem* it = v.LvwOC->ListItems(azar.entre(1, v.LvwOC->ListItemsCount()));
                it->setChecked(!it->Checked());
                // The operator's tick raises the list's handler (a tick by code does not).
                Despacho::Evento([&] { v.LvwOC_ItemCheck(it); });
                if (caja("Cuenta")->Text().trimmed().isEmpty() && it->Checked())
                    olvida();
                pasos << QStringLiteral("tilde ") + it->SubItems(2);
            }
            break;
        case 6:   // the detail tab
            if (enLaLista() && v.SSTab1->isTabEnabled(1)) {
                const QStringList ahora = marcadas();
                v.SSTab1->setCurrentIndex(1);
                olvida();
                if (!ahora.isEmpty()) {
                    cargado = true;
                    cargadas = ahora;
                }
                pasos << QStringLiteral("detalle ") + ahora.join(QLatin1Char(','));
            }
            break;
        case 7:   // a quantity on a plain line
            if (v.SSTab1->currentIndex() == 1) {
                const MSFlexGrid& g = *v.MSFlexGrid1;
                const QList<int> filas = lineasSimples(g);
                if (!filas.isEmpty()) {
                    const int r = filas[azar.entre(0, int(filas.size()) - 1)];
                    const int q = azar.entre(1, 2);
                    v.MSFlexGrid1->MueveA(r, G::cCantidad);
                    int ascii = '0' + q;
                    emit v.VistaGrilla1->KeyPress(ascii);
                    v.txtEdit1->setText(QString::number(q));
                    int k = 13;
                    int s = 0;
                    emit v.txtEdit1->KeyDown(k, s);
                    ASSERT_EQ(g.TextMatrix(r, G::cCantidad), QString::number(q)) << alm->ultimoMensaje().toStdString();
                    if (cargado)
                        tipeado[r] = q;
                    pasos << QStringLiteral("cantidad %1 fila %2").arg(q).arg(r);
                }
            }
            break;
        case 8:
            grabar = true;
            break;
        case 9:   // Esc answered Sí
            if (v.UtilMir1->CancelarEnabled()) {
                tecla(27);
                olvida();
                pasos << QStringLiteral("Esc");
            }
            break;
        case 10:   // Nuevo
            barra("NUEVO");
            olvida();
            pasos << QStringLiteral("Nuevo");
            break;
        }
        if (HasFatalFailure())
            return;
        if (!grabar) {
            ASSERT_EQ(recibido(), antes) << pasos.join(QStringLiteral(" > ")).toStdString();
            continue;
        }
        int esperado = 0;
        if (cargado && marcadas() == cargadas)
            for (const auto& [fila, q] : tipeado)
                esperado += q;
        alm->olvida();
        barra("GRABAR");
        pasos << QStringLiteral("Grabar (%1)").arg(esperado);
        const QString mensajes = alm->mensajes().join(QStringLiteral(" / "));
        ASSERT_EQ(recibido(), antes + esperado) << pasos.join(QStringLiteral(" > ")).toStdString() << "\n"
                                                 << mensajes.toStdString();
        if (esperado > 0) {
            ++grabados;
            olvida();
        } else {
            ++rechazados;
            // Nothing loaded: it says why, and asks nothing.
            if (!cargado) {
                ASSERT_TRUE(v.mError);
                ASSERT_FALSE(mensajes.contains(QStringLiteral("¿Está seguro")))
                    << pasos.join(QStringLiteral(" > ")).toStdString() << "\n" << mensajes.toStdString();
            }
        }
    }
    EXPECT_TRUE(alm->sinRespuesta().isEmpty()) << alm->sinRespuesta().join(QLatin1Char('|')).toStdString();
    if (qEnvironmentVariableIsSet("VELMORA_PASOS"))
        std::cout << pasos.join(QStringLiteral(" > ")).toStdString() << "\n";
    std::cout << "  " << grabados << " informes grabados, " << rechazados << " Grabar sin nada que grabar\n";
}

namespace {
// The README's bullet that holds `marca`, its lines joined and its blanks run together.
QString Vineta(const QString& marca)
{
    QFile f(QStringLiteral(VELMORA_README));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lineas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    QStringList vineta;
    for (const QString& l : lineas) {
        if (l.startsWith(QLatin1String("- ")) || !l.startsWith(QLatin1String("  "))) {
            if (vineta.join(QLatin1Char(' ')).contains(marca))
                break;
            vineta.clear();
            if (!l.startsWith(QLatin1String("- ")))
                continue;
        }
        vineta << l.trimmed();
    }
    const QString texto = vineta.join(QLatin1Char(' '));
    return texto.contains(marca) ? texto.simplified() : QString();
}
} // namespace

// The README's walk, done with the depot filter unticked: the order's state
// opens as the README says, "Grabar" asks its questions in the order the
// README lists them, the report is stored once, and "Grabar" on the blank
// report that follows says what the README says.
TEST_F(InformeUnaVez, ElPaseoDelReadmeGrabaUnaVez)
{
    abre();
    // An order's state, through the three boxes the README names.
    const QString ver = Vineta(QStringLiteral("press \"Ver\""));
    ASSERT_FALSE(ver.isEmpty()) << "the README does not say how to open an order's state";
    QStringList codigos;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("`([^`]+)`")).globalMatch(ver))
        codigos << m.captured(1);
    ASSERT_EQ(codigos.size(), 3) << ver.toStdString();
    escribe("SUC", codigos[0]);
    escribe("NRO", codigos[1]);
    escribe("LTR", codigos[2]);
    QString estado;
    alm->registraModal(QStringLiteral("FrmOcView"), [&](QDialog& d) {
        estado = d.findChild<QLabel*>(QStringLiteral("lblTitulo"))->text();
        return int(QDialog::Accepted);
    });
    alm->olvida();
    ventana->cmdVer->click();
    EXPECT_EQ(estado, QStringLiteral("OC 0001-00000101 X")) << alm->mensajes().join(QStringLiteral(" / ")).toStdString();

    // The walk: PRV001 and Enter, the depot proposed, F9, the first order ticked, its detail, a quantity, Grabar.
    ventana->chkFiltroDep->setChecked(false);
    proveedor("PRV001");
    ASSERT_EQ(caja("IdDeposito")->Text(), QStringLiteral("1"));
    tecla(120);
    ASSERT_NE(item(QStringLiteral("000100000101X")), nullptr);
    item(QStringLiteral("000100000101X"))->setChecked(true);
    ventana->SSTab1->setCurrentIndex(1);
    tipea(QStringLiteral("TORN-001"), QStringLiteral("40"));
    const QString antes = informes();
    alm->olvida();
    barra("GRABAR");
    ASSERT_FALSE(ventana->mError) << alm->mensajes().join(QStringLiteral(" / ")).toStdString();

    // Every question asked is one the README lists, in the README's order.
    const QString grabar = Vineta(QStringLiteral("\"Grabar\" (F2)"));
    ASSERT_FALSE(grabar.isEmpty());
    QStringList citadas;
    for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("\"([^\"]*\\?)\"")).globalMatch(grabar))
        citadas << m.captured(1);
    int anterior = -1;
    for (const OperadorGuionado::Llamada& l : alm->llamadasDe(OperadorGuionado::Tipo::MsgBox)) {
        if ((l.estilo & 7) != vb::vbYesNo)
            continue;
        const QString pregunta = QString(l.texto).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).simplified();
        int cual = -1;
        for (int i = 0; i < citadas.size() && cual < 0; ++i) {
            bool esta = true;
            for (const QString& parte : citadas[i].split(QStringLiteral("…")))
                esta = esta && pregunta.contains(parte.trimmed());
            if (esta)
                cual = i;
        }
        EXPECT_GT(cual, anterior) << "\"" << pregunta.toStdString() << "\" is not listed in its place among: "
                                  << citadas.join(QStringLiteral(" | ")).toStdString();
        anterior = std::max(anterior, cual);
    }
    EXPECT_EQ(informes().count(QLatin1Char(',')), antes.count(QLatin1Char(',')) + (antes.isEmpty() ? 0 : 1));

    // The blank report that follows: "Grabar" stores nothing and says what the README says.
    const QString foto1 = foto();
    alm->olvida();
    barra("GRABAR");
    EXPECT_EQ(foto().toStdString(), foto1.toStdString());
    ASSERT_FALSE(alm->mensajes().isEmpty());
    EXPECT_TRUE(alm->mensajes().first().startsWith(kSinOrdenes));
    EXPECT_TRUE(grabar.contains(kSinOrdenes)) << grabar.toStdString();
}
