// Two workstations import the same collector folder (a shared folder, or a copy of it) on one
// database: the one that saves first receives the counts; the other's Grabar stores nothing of
// them again and says why, whether the lines were placed by the export's tie or without it, the
// collector's rows in the file's order or shuffled. A report typed by hand is not checked so.
#include "../reception/PruebaVentana.h"

#include "../common/BloqueoEnSentencia.h"
#include "../common/PruebaConBloqueo.h"
#include "../common/RespuestaAlBloqueo.h"

#include "collector/AtaduraColector.h"
#include "collector/FormatoColector.h"
#include "platform/ListItem.h"
#include "reception/UtilMir.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <random>
#include <utility>

using F = FormatoColector;

namespace {

const QString kOrden = QStringLiteral("000100000777X");
constexpr int kLineas = 12;

// The storekeeper answers each question by what it asks: Sí to saving, exporting, importing and
// leaving a detail, No to closing the orders left short and to the offers after a save. At the
// lock's box while another program holds the database: Cancelar, or Reintentar up to the bound,
// the other program letting go at the answer or at the bound's last box.
class Almacenero : public OperadorPorPregunta {
public:
    Almacenero()
    {
        respuestas = {
            {QStringLiteral("¿Está seguro que desea Grabar"), vb::vbYes},
            {QStringLiteral("¿Desea Finalizarlas?"), vb::vbNo},
            {QStringLiteral("¿Desea visualizar un reporte"), vb::vbNo},
            {QStringLiteral("Desea Asignar Posiciones"), vb::vbNo},
            {QStringLiteral("¿Desea realizar la exportación"), vb::vbYes},
            {QStringLiteral("¿Desea realizar la importación"), vb::vbYes},
            {QStringLiteral("¿Realmente desea abandonar la carga de datos?"), vb::vbYes},
        };
    }
    ::Respuesta modo = ::Respuesta::Cancelar;
    BloqueoEnSentencia* bloqueo = nullptr;
    int cajasDeBloqueo = 0;
    int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
    {
        if (mensaje.contains(kBloqueada)) {
            ++cajasDeBloqueo;
            const bool tope = cajasDeBloqueo >= DB_Dll::ReintentosDeBloqueo;
            if (bloqueo && (modo != ::Respuesta::ReintentarAlTope || tope))
                bloqueo->libera();
            respondeMsgBox(modo == ::Respuesta::Cancelar ? vb::vbCancel
                           : modo == ::Respuesta::ReintentarAlTope && tope ? vb::vbOK
                                                                        : vb::vbRetry);
        }
        return OperadorPorPregunta::MsgBox(mensaje, estilo, titulo);
    }
};

void Graba(const QString& ruta, const QStringList& lineas)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(F::Codifica(lineas));
}

// The box a refused save shows.
QString Rechazo()
{
    return QStringLiteral("Otro Informe de Recepción recibió líneas de la Orden de Compra ") + kOrden
        + QStringLiteral(" después de la importación de la Colectora: no se grabó nada.\r\nVuelva a importar los "
                         "archivos de la Colectora o cargue la orden de nuevo.");
}

} // namespace

class ImportacionConcurrente : public PruebaConBloqueo<PruebaVentana, Almacenero> {
protected:
    void SetUp() override
    {
        PruebaConBloqueo::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        otra.reset();
        PruebaConBloqueo::TearDown();
    }

    QString ruta(const QString& nombre) const { return QDir(dir.path()).filePath(nombre); }

    // Order kOrden of PRV001: kLineas lines of their own articles (six characters, one bar code
    // each), 10 ordered of each, nothing received.
    void creaOrden()
    {
        orden(kOrden);
        for (int k = 1; k <= kLineas; ++k) {
            const QString articulo = QStringLiteral("DP%1").arg(k, 4, 10, QLatin1Char('0'));
            ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, "
                                               "CODIGOBARRA) VALUES ('%1', 'Articulo %1', 'UN  ', '77900099%2')")
                                    .arg(articulo)
                                    .arg(k, 5, 10, QLatin1Char('0'))));
            ASSERT_TRUE(ejecuta(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, "
                                               "IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, "
                                               "CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '%1', %2, 'PRV001', '%3', "
                                               "'Articulo %3', 'UN  ', 'UN  ', 1, 10, 0)")
                                    .arg(kOrden)
                                    .arg(k)
                                    .arg(articulo)));
        }
    }

    // The order loaded alone and exported to the test's folder; the collector then counts up to
    // half of each line (what the over-receipt rule lets a second report store), and its rows
    // come back `barajadas` or in the file's order, with the export's tie beside them or not.
    void exportaYCuenta(bool atada, bool barajadas)
    {
        abre();
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        emit ventana->cmdCargar->clicked();
        ListItem* it = item(kOrden);
        ASSERT_NE(it, nullptr);
        it->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
        op->olvida();
        op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
        emit ventana->cmdExportar->clicked();
        ASSERT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Exportación Finalizada.")))
            << op->mensajes().join(QStringLiteral(" / ")).toStdString();
        QStringList vuelta;
        total = 0;
        QFile escrito(ruta(F::NombreDetalle()));
        ASSERT_TRUE(escrito.open(QIODevice::ReadOnly));
        for (const QString& l : F::Lineas(escrito.readAll())) {
            const int cuenta = 1 + int(vuelta.size() % 5);
            total += cuenta;
            vuelta << l.left(56) + QStringLiteral("%1").arg(cuenta, 6, 10, QLatin1Char('0')) + QStringLiteral("00000000");
        }
        ASSERT_EQ(vuelta.size(), kLineas);
        if (barajadas)
            std::shuffle(vuelta.begin(), vuelta.end(), std::mt19937(95));
        Graba(ruta(F::NombreDetalle()), vuelta);
        if (!atada)
            ASSERT_TRUE(QFile::remove(ruta(AtaduraColector::Nombre())));
    }

    // The folder imported in a new window.
    void importaEnVentana()
    {
        abre();
        op->olvida();
        op->respondeArchivoAbrir(ruta(F::NombreCabecera()));
        emit ventana->cmdImportar->clicked();
        ASSERT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("Importación Finalizada.")))
            << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    }
    // The two workstations' windows trade places: the test's helpers drive `ventana`.
    void cambiaDePuesto() { std::swap(ventana, otra); }

    // Grabar pressed; every box it showed but the questions the storekeeper answers.
    QStringList graba()
    {
        op->olvida();
        QString grabar = QStringLiteral("GRABAR");
        Despacho::Evento([&] { ventana->UtilMir1_click(grabar); });
        QStringList avisos;
        for (const QString& m : op->mensajes())
            if (std::none_of(alm->respuestas.cbegin(), alm->respuestas.cend(),
                             [&](const OperadorPorPregunta::Respuesta& r) { return m.contains(r.pregunta); }))
                avisos << m;
        return avisos;
    }
    static std::string Todos(const QStringList& avisos) { return avisos.join(QStringLiteral(" / ")).toStdString(); }

    // What the reports stored: every stock row, every order line's state and received quantity,
    // the journal, the numbering's control rows and the failed-script rows.
    QString guardado()
    {
        return foto() + QStringLiteral("\n")
            + valor(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS")).toString() + QStringLiteral(" ")
            + valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE")).toString() + QStringLiteral(" ")
            + valor(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")).toString();
    }
    int informesDeLaOrden()
    {
        return valor(QStringLiteral("SELECT COUNT(DISTINCT IdComprobante) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND "
                                    "IdComprobante_Origen = '%1'")
                         .arg(kOrden))
            .toInt();
    }
    double recibido()
    {
        return valor(QStringLiteral("SELECT SUM(RECEPCIONADO) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '%1'").arg(kOrden))
            .toDouble();
    }
    // Both workstations imported the folder; the first saved its report. The second's window is
    // the test's `ventana`.
    void ambasImportanYUnaGraba(bool atada, bool barajadas)
    {
        ASSERT_NO_FATAL_FAILURE(creaOrden());
        ASSERT_NO_FATAL_FAILURE(exportaYCuenta(atada, barajadas));
        ASSERT_NO_FATAL_FAILURE(importaEnVentana());
        cambiaDePuesto();
        ASSERT_NO_FATAL_FAILURE(importaEnVentana());
        const QString numero = numeroInforme();
        const QStringList avisos = graba();
        ASSERT_FALSE(ventana->mError) << Todos(avisos);
        ASSERT_EQ(informesDeLaOrden(), 1);
        ASSERT_EQ(recibido(), total);
        ASSERT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '%1' AND "
                                       "CONTROLADOPOR = 'RECEPCIONADO|%2'")
                            .arg(kOrden, numero))
                      .toInt(),
                  kLineas);
        cambiaDePuesto();
    }

    QTemporaryDir dir;
    std::unique_ptr<Frm_Velmora> otra;
    int total = 0;   // what the collector counted, over every line
};

class DosPuestosImportan : public ImportacionConcurrente,
                           public ::testing::WithParamInterface<std::pair<bool, bool>> {};

TEST_P(DosPuestosImportan, ElSegundoNoGrabaLoQueRecibioElPrimero)
{
    const auto [atada, barajadas] = GetParam();
    ASSERT_NO_FATAL_FAILURE(ambasImportanYUnaGraba(atada, barajadas));
    const QString antes = guardado();
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez == 1 ? "Grabar" : "Grabar otra vez");
        // One box beyond the save's questions, naming the order; nothing of the report stored.
        EXPECT_EQ(graba(), QStringList{Rechazo()});
        EXPECT_TRUE(ventana->mError);
        EXPECT_EQ(guardado().toStdString(), antes.toStdString());
        EXPECT_EQ(informesDeLaOrden(), 1);
        EXPECT_EQ(recibido(), total);
        // The detail stays, for the storekeeper to see what was not saved.
        EXPECT_TRUE(ventana->UtilMir1->GrabarEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(ConYSinAtadura, DosPuestosImportan,
                         ::testing::Values(std::pair{true, false}, std::pair{true, true}, std::pair{false, false},
                                           std::pair{false, true}));

// The second workstation leaves its import and types a report of other orders by hand: what it
// imported no longer stands for its detail, and that report is saved as any other.
TEST_F(ImportacionConcurrente, UnInformeTipeadoDespuesNoSeCompara)
{
    ASSERT_NO_FATAL_FAILURE(ambasImportanYUnaGraba(true, false));
    QString cancelar = QStringLiteral("CANCELAR");
    Despacho::Evento([&] { ventana->UtilMir1_click(cancelar); });
    ASSERT_EQ(ventana->SSTab1->currentIndex(), 0) << op->mensajes().join(QStringLiteral(" / ")).toStdString();
    proveedor(QStringLiteral("PRV001"));
    escribe("IdDeposito", QStringLiteral("1"));
    enter("IdDeposito");
    tecla(120);
    ListItem* it = item(QStringLiteral("000100000101X"));
    ASSERT_NE(it, nullptr);
    it->setChecked(true);
    ventana->SSTab1->setCurrentIndex(1);
    ASSERT_NO_FATAL_FAILURE(tipea(QStringLiteral("TORN-001"), QStringLiteral("1")));
    const QString numero = numeroInforme();
    const QStringList avisos = graba();
    EXPECT_FALSE(ventana->mError) << Todos(avisos);
    EXPECT_TRUE(avisos.filter(QStringLiteral("después de la importación")).isEmpty()) << Todos(avisos);
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(Cantidad) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR' AND IdComprobante = '%1'")
                        .arg(numero))
                  .toDouble(),
              1.0);
    EXPECT_EQ(informesDeLaOrden(), 1);
    EXPECT_EQ(recibido(), total);
}

// Another program holds the database when the second workstation's save opens its transaction:
// the lock's box alone while it holds on (Cancelar, or Reintentar up to the bound); let go, the
// save goes on and its check still refuses. Nothing of the report is stored either way.
class BloqueoAlGrabarLoImportado : public ImportacionConcurrente,
                                   public ::testing::WithParamInterface<Respuesta> {};

TEST_P(BloqueoAlGrabarLoImportado, SoloLaCajaDelBloqueoOLaDelRechazo)
{
    ASSERT_NO_FATAL_FAILURE(ambasImportanYUnaGraba(true, true));
    alm->modo = GetParam();
    const QString antes = guardado();
    QStringList avisos;
    {
        BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), 0);
        bloqueo.anteLaPrimera(QStringLiteral("BEGIN"));
        alm->bloqueo = &bloqueo;
        avisos = graba();
        alm->bloqueo = nullptr;
        ASSERT_TRUE(bloqueo.tomado()) << Todos(avisos);
        // Taken at the save's own transaction; after Reintentar it opens it again and checks its
        // orders, then the lines the import placed, under its lock.
        if (GetParam() == Respuesta::ReintentarLibera) {
            const QStringList despues = bloqueo.textos().mid(bloqueo.tomadoEn());
            ASSERT_GE(despues.size(), 3);
            EXPECT_TRUE(despues[0].startsWith(QStringLiteral("BEGIN"))) << despues[0].toStdString();
            EXPECT_TRUE(despues[1].contains(QStringLiteral("CERRADA"))) << despues[1].toStdString();
            EXPECT_TRUE(despues[2].contains(QStringLiteral("CONTROLADOPOR"))) << despues[2].toStdString();
        }
    }
    EXPECT_TRUE(ventana->mError);
    EXPECT_EQ(guardado().toStdString(), antes.toStdString()) << Todos(avisos);
    const int cajas = GetParam() == Respuesta::ReintentarAlTope ? DB_Dll::ReintentosDeBloqueo : 1;
    EXPECT_EQ(alm->cajasDeBloqueo, cajas) << Todos(avisos);
    EXPECT_EQ(avisos.filter(kBloqueada).size(), cajas) << Todos(avisos);
    const qsizetype rechazos = GetParam() == Respuesta::ReintentarLibera ? 1 : 0;
    EXPECT_EQ(avisos.filter(Rechazo()).size(), rechazos) << Todos(avisos);
    EXPECT_EQ(avisos.size(), cajas + rechazos) << Todos(avisos);
    // Let go, the next Grabar refuses it.
    if (GetParam() != Respuesta::ReintentarLibera) {
        EXPECT_EQ(graba(), QStringList{Rechazo()});
        EXPECT_EQ(guardado().toStdString(), antes.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Respuestas, BloqueoAlGrabarLoImportado,
                         ::testing::Values(Respuesta::Cancelar, Respuesta::ReintentarAlTope,
                                           Respuesta::ReintentarLibera));
