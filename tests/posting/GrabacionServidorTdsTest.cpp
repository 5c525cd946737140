// Saving a receiving report on a SQL Server connection, through FreeTDS, against
// the scripted TDS listener the test command starts (it replays answers shaped
// like SQL Server's). The report is loaded and built from the demo database; when
// the save starts running ("Grabando Datos") the main connection is handed to the
// listener, so everything the save sends from then on is what a server would get.
#include "PruebaRecepcion.h"

#include "../common/AzarDePrueba.h"
#include "../common/ConceptosDePrueba.h"
#include "../common/PalabrasInglesas.h"
#include "../common/ServidorTdsPrueba.h"

#include "posting/CargaOrdenesDetalle.h"
#include "posting/GrabacionInforme.h"
#include "posting/LineasImportadas.h"

#include "platform/ArchivoEnDisco.h"
#include "platform/Equipo.h"
#include "platform/VB.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <random>

using G = GrillasDetalle;

namespace {

// The scripted operator, which also runs something when a progress notice opens, or before a
// message box is answered.
class OperadorAlGrabar : public OperadorGuionado {
public:
    std::function<void(const QString&)> alMostrarProgreso;
    std::function<void(const QString&)> alMostrarMensaje;
    void ProgresoMuestra(const QString& texto) override
    {
        OperadorGuionado::ProgresoMuestra(texto);
        if (alMostrarProgreso)
            alMostrarProgreso(texto);
    }
    int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
    {
        if (alMostrarMensaje)
            alMostrarMensaje(mensaje);
        return OperadorGuionado::MsgBox(mensaje, estilo, titulo);
    }
};

const char* kIntento = "Grabación del Informe de Recepción 0001-00000002-X, intento ";

// Words of the driver or the server that no box may show the storekeeper, and the generic box.
QString CajaIndebida(const QString& texto)
{
    static const QRegularExpression ingles(
        QStringLiteral("\\b(Unexpected|EOF|Unknown|Timeout|expired|Login|failed|statement|server|the)\\b"));
    if (texto.startsWith(QLatin1String("Ha ocurrido el Siguiente Error")))
        return QStringLiteral("la caja genérica: ") + texto;
    const QRegularExpressionMatch m = ingles.match(texto);
    return m.hasMatch() ? QStringLiteral("inglés (") + m.captured(1) + QStringLiteral("): ") + texto : QString();
}

const QString kEscenaComun = QStringLiteral(R"j(
    {"si": "WITH \\(UPDLOCK, HOLDLOCK\\)",
     "columnas": [["IDCOMPROBANTE", "nvarchar"], ["CERRADA", "int"], ["ANULADA", "int"], ["FINALIZADO", "int"],
                  ["BLOQUEADO", "int"]],
     "filas": [["000100000101X", 0, 0, 0, 0], ["000100000102X", 0, 0, 0, 0]]},)j")
    + QString::fromUtf8(ServidorTdsPrueba::ReglasDeLaGrabacion);

// What the check after a lost COMMIT reads: the count of its attempt's row among the writes
// that took effect, and the number's rows, there once any COMMIT took effect.
const char* kReglasVerificacion = R"j(
    {"si": "^SELECT COUNT\\(\\*\\) FROM AUX_ERR", "cuenta": "\\[Descripcion\\] = N'((?:[^']|'')*)'",
     "cuenta_id": "\\[ID\\] = (\\d+)", "columnas": [["N", "int"]]},
    {"si": "^SELECT COUNT\\(\\*\\) FROM (V_MV_STOCK|V_MV_CTROL_CPTE)", "confirmada": true,
     "columnas": [["N", "int"]], "filas": [[3]]},
    {"si": "^SELECT COUNT\\(\\*\\) FROM (V_MV_STOCK|V_MV_CTROL_CPTE)", "confirmada": false,
     "columnas": [["N", "int"]], "filas": [[0]]})j";

// The description of the attempt's row in the batch that writes it.
QString DescripcionDeLaFila(const QString& lote)
{
    const qsizetype insert = lote.indexOf(QStringLiteral("INSERT INTO AUX_ERR ("));
    if (insert < 0)
        return QString();
    const qsizetype desde = lote.indexOf(QStringLiteral(", 0, N'"), insert) + 7;
    return lote.mid(desde, lote.indexOf(QLatin1Char('\''), desde) - desde);
}

// The batch that removes the attempt's row found by `donde`.
QString Borrado(const QString& donde)
{
    return QStringLiteral("SET LOCK_TIMEOUT 2000\r\nDELETE FROM AUX_ERR WHERE ") + donde
        + QStringLiteral("\r\nSET LOCK_TIMEOUT -1");
}

class GrabacionServidorTds : public PruebaRecepcion {
protected:
    void SetUp() override
    {
        if (!ServidorTdsPrueba::Disponible())
            GTEST_SKIP() << "sin escucha TDS de prueba (scripts/test.sh lo inicia)";
        PruebaRecepcion::SetUp();
        auto propio = std::make_unique<OperadorAlGrabar>();
        guion = propio.get();
        mAnterior = Operador::instala(std::move(propio));
        op = guion;
    }

    void TearDown() override
    {
        Equipo::NombreDePrueba.clear();
        if (mAnterior) {
            ModGlobal::gDB().gCnn = mBase;
            op = nullptr;
            Operador::instala(std::move(mAnterior));
        }
        PruebaRecepcion::TearDown();
    }

    // Two orders, both left short; the closing of the short orders is accepted. Without
    // quantities the report only closes them.
    void cargaYTipea(bool conCantidades = true)
    {
        header(QStringLiteral("Cuenta"), QStringLiteral("PRV001"));
        orden(QStringLiteral("000100000101X"));
        orden(QStringLiteral("000100000102X"));
        G::FormateaGrillas(g1, g2, false);
        ASSERT_TRUE(CargaOrdenesDetalle(ctx).CargaDetalleOC());
        int o2 = -1;
        for (int r = 1; r < g1.Rows(); ++r)
            if (g1.TextMatrix(r, G::cNumero) == QLatin1String("000100000102X"))
                o2 = r;
        ASSERT_GT(o2, 0);
        if (conCantidades) {
            g1.setTextMatrix(fila(QStringLiteral("CLAV-200")), G::cCantidad, QStringLiteral("50"));
            g1.setTextMatrix(fila(QStringLiteral("TORN-001")), G::cCantidad, QStringLiteral("100"));
            g1.setTextMatrix(fila(QStringLiteral("TORN-001"), o2), G::cCantidad, QStringLiteral("150"));
        }
        for (int i = 0; i < 3; ++i)
            guion->respondeMsgBox(vb::vbYes);
    }

    // Saves; the listener takes the main connection when the save starts running.
    // Each call saves the report afresh on a server of its own: the detail as loaded, not stored yet.
    // `alGrabar` runs as the save starts running, `despues` after it, on the listener's connection.
    void graba(const ServidorTdsPrueba& tds, int espera = 30, const std::function<void()>& alGrabar = {},
               const std::function<void()>& despues = {})
    {
        ctx.Cargado.CargaOrdenes(ctx.OrdenesMarcadas());
        mBase = ModGlobal::gDB().gCnn;
        AdoConnection servidor;
        servidor.Open(tds.Conexion());
        servidor.setCommandTimeout(espera);
        guion->alMostrarProgreso = [&](const QString& texto) {
            if (texto != u"Grabando Datos")
                return;
            ModGlobal::gDB().gCnn = servidor;
            if (alGrabar)
                alGrabar();
        };
        mGrabacion.ActualizarDatos();
        guion->alMostrarProgreso = nullptr;
        if (despues)
            despues();
        ModGlobal::gDB().gCnn = mBase;
        servidor.Close();
    }

    // Saves as graba() does, on a connection to the listener the caller keeps open between saves.
    void grabaEn(AdoConnection& servidor)
    {
        ctx.Cargado.CargaOrdenes(ctx.OrdenesMarcadas());
        mBase = ModGlobal::gDB().gCnn;
        guion->alMostrarProgreso = [&](const QString& texto) {
            if (texto == u"Grabando Datos")
                ModGlobal::gDB().gCnn = servidor;
        };
        mGrabacion.ActualizarDatos();
        guion->alMostrarProgreso = nullptr;
        ModGlobal::gDB().gCnn = mBase;
    }

    // Runs `uso` on the listener's connection as the program's main one.
    void conLaSesion(AdoConnection& servidor, const std::function<void()>& uso)
    {
        mBase = ModGlobal::gDB().gCnn;
        ModGlobal::gDB().gCnn = servidor;
        uso();
        ModGlobal::gDB().gCnn = mBase;
    }

    // The link is lost at the COMMIT (`confirmacion`: the rule that loses it, on the first
    // session only). `otroPuesto`: before the storekeeper answers the box that says the outcome
    // is unknown, another workstation stores a report under the same number, with its own
    // attempt row. The check reads the count of this attempt's row among the writes that took
    // effect; the number's stock rows and control row are there once any COMMIT took effect, as
    // a check by the number would find them.
    void confirmacionSinRespuesta(const char* confirmacion, bool grabado, const char* aviso, bool aTiempo = true,
                                  bool conCantidades = true, bool otroPuesto = false)
    {
        ServidorTdsPrueba tds;
        tds.Escena(QStringLiteral(R"j({"reglas": [%1, %2, %3]})j")
                       .arg(QString::fromUtf8(kReglasVerificacion), QString::fromUtf8(confirmacion),
                            kEscenaComun));
        cargaYTipea(conCantidades);
        bool otroGrabo = false;
        if (otroPuesto) {
            guion->alMostrarMensaje = [&](const QString& mensaje) {
                if (otroGrabo || !mensaje.contains(QStringLiteral("no se sabe si quedó grabado")))
                    return;
                otroGrabo = true;
                const QString apertura = QStringLiteral("BEGIN TRANSACTION ");
                AdoConnection otro;
                otro.Open(tds.Conexion());
                otro.setCommandTimeout(30);
                otro.Execute(apertura);
                otro.Execute(mGrabacion.UltimoLote().mid(apertura.size()));
                otro.Execute(QStringLiteral("INSERT INTO AUX_ERR ([Proceso], [Fecha], [Error], [Descripcion], [SQL], "
                                            "[PC], [Usuario]) VALUES (N'velmora', '15/12/26 09:00', 0, N'")
                             + QString::fromUtf8(kIntento)
                             + QStringLiteral("0f0f0f0f-0000-4000-8000-000000000002: esta fila se borra al "
                                              "confirmarse; si queda, no se supo si se grabó.', '', N'OTRO', N'otro')"));
                otro.Execute(QStringLiteral("COMMIT TRANSACTION"));
                EXPECT_EQ(otro.Errors().Count(), 0);
                otro.Close();
            };
        }
        graba(tds, aTiempo ? 30 : 1);
        guion->alMostrarMensaje = nullptr;
        EXPECT_EQ(otroGrabo, otroPuesto);
        EXPECT_EQ(*ctx.mError, !grabado);
        const QStringList mensajes = guion->mensajes();
        ASSERT_GE(mensajes.size(), 2) << mensajes.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(mensajes[mensajes.size() - 2].toStdString(),
                  (aTiempo ? std::string("Se perdió la comunicación con el servidor justo al confirmar la grabación "
                                         "del Informe de Recepción ")
                           : std::string("El servidor no respondió a tiempo al confirmar la grabación del Informe de "
                                         "Recepción "))
                      + "0001-00000002-X, y no se sabe si quedó grabado.\r\nAl aceptar, el programa se vuelve a "
                        "conectar y lo verifica.")
            << mensajes.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(mensajes.last().toStdString(), aviso);

        const QList<QStringList> sesiones = tds.LotesPorSesion();
        ASSERT_EQ(sesiones.size(), otroPuesto ? 3 : 2);
        const QStringList& nuestra = sesiones[0];
        const QStringList& verificacion = sesiones.last();
        // This attempt's row went last in its transaction, just before the COMMIT.
        const qsizetype confirma = nuestra.indexOf(QStringLiteral("COMMIT TRANSACTION"));
        ASSERT_GE(confirma, 1) << nuestra.join(QStringLiteral(" | ")).toStdString();
        const QString descripcion = DescripcionDeLaFila(nuestra[confirma - 1]);
        EXPECT_TRUE(descripcion.startsWith(QString::fromUtf8(kIntento))) << descripcion.toStdString();
        ASSERT_FALSE(verificacion.isEmpty());
        // It is looked for by its key and its text.
        const QRegularExpression busca(QStringLiteral("^SELECT COUNT\\(\\*\\) FROM AUX_ERR WITH \\(READCOMMITTEDLOCK\\) "
                                                      "WHERE (\\[ID\\] = \\d+ AND \\[Error\\] = 0 AND \\[Descripcion\\] = N'")
                                       + QRegularExpression::escape(descripcion) + QStringLiteral("')$"));
        const QRegularExpressionMatch donde = busca.match(verificacion.first());
        ASSERT_TRUE(donde.hasMatch()) << verificacion.first().toStdString();
        for (const QString& l : verificacion)
            EXPECT_FALSE(l.startsWith(QLatin1String("INSERT INTO V_MV_STOCK")) || l.contains(QLatin1String("INSERT INTO AUX_ERR ("))
                         || l.startsWith(QLatin1String("COMMIT")))
                << "nada se graba de nuevo: " << l.toStdString();
        // Found, the row has done its work and goes; not found, the batch is kept as a failed script.
        const QString borra = Borrado(donde.captured(1));
        if (grabado) {
            EXPECT_EQ(verificacion.size(), 2) << verificacion.join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(verificacion.last().toStdString(), borra.toStdString());
        } else {
            EXPECT_FALSE(verificacion.contains(borra));
            EXPECT_TRUE(verificacion.last().startsWith(QLatin1String("INSERT INTO [AUX_ERR] (")))
                << verificacion.last().toStdString();
        }
    }

    // What the program folder's DVERR.LOG holds (nothing when there is none).
    QString registro() const
    {
        QFile f(QDir(carpeta()).filePath(QStringLiteral("DVERR.LOG")));
        return f.open(QIODevice::ReadOnly) ? vb::DeAnsi(f.readAll()) : QString();
    }

    // One case of a table on a listener of its own: its rule before the common scene, DVERR.LOG
    // emptied, the save's three questions answered Yes.
    void preparaCaso(ServidorTdsPrueba& tds, const char* regla)
    {
        QFile::remove(QDir(carpeta()).filePath(QStringLiteral("DVERR.LOG")));
        tds.Escena(QStringLiteral(R"j({"reglas": [%1, %2]})j")
                       .arg(QString::fromUtf8(regla), kEscenaComun));
        for (int k = 0; k < 3; ++k)
            guion->respondeMsgBox(vb::vbYes);
    }

    OperadorAlGrabar* guion = nullptr;
    GrabacionInforme mGrabacion{ctx};

private:
    std::unique_ptr<Operador> mAnterior;
    AdoConnection mBase;
};

TEST_F(GrabacionServidorTds, ElInformeLlegaComoLotesYSeConfirma)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [%1]})j").arg(kEscenaComun));
    cargaYTipea();
    graba(tds);
    EXPECT_FALSE(*ctx.mError) << guion->mensajes().join(QStringLiteral(" / ")).toStdString();

    EXPECT_EQ(tds.OtrosPedidos(), QStringList()) << "nada como cursor del servidor ni como llamada a procedimiento";
    const QStringList lotes = tds.Lotes();
    const QString apertura = QStringLiteral("BEGIN TRANSACTION ");
    ASSERT_EQ(lotes.size(), 7) << lotes.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(lotes[0], apertura);
    EXPECT_TRUE(lotes[1].contains(QLatin1String("WITH (UPDLOCK, HOLDLOCK)"))) << lotes[1].toStdString();
    ASSERT_TRUE(mGrabacion.UltimoLote().startsWith(apertura));
    EXPECT_EQ(lotes[2], mGrabacion.UltimoLote().mid(apertura.size())) << "el lote del informe, tal cual";
    EXPECT_TRUE(lotes[3].startsWith(QLatin1String("SELECT s.IdComprobante_Origen"))) << lotes[3].toStdString();
    // The attempt's own row, last in the transaction behind a savepoint, its key fetched and the
    // row read back by its text in the same round trip; removed by that key once the COMMIT is
    // known, with a short lock wait.
    const QString descripcion = DescripcionDeLaFila(lotes[4]);
    EXPECT_TRUE(lotes[4].startsWith(QLatin1String("SAVE TRANSACTION VelmoraIntento\r\nINSERT INTO AUX_ERR ([Proceso], "
                                                  "[Fecha], [Error], [Descripcion], [SQL], [PC], [Usuario]) VALUES (N'")))
        << lotes[4].toStdString();
    EXPECT_TRUE(lotes[4].endsWith(QStringLiteral("', 0, N'") + descripcion + QStringLiteral("', '', N'")
                                  + Equipo::NombrePC() + QStringLiteral("', N'") + ModGlobal::gDB().gUsuario
                                  + QStringLiteral("')\r\nSELECT @@ROWCOUNT AS Filas, CAST(SCOPE_IDENTITY() AS bigint) AS ID, "
                                                   "COLUMNPROPERTY(OBJECT_ID(N'AUX_ERR'), N'ID', 'IsIdentity') AS EsIdentidad, "
                                                   "(SELECT COUNT(*) FROM AUX_ERR WITH (NOLOCK) WHERE [Error] = 0 AND "
                                                   "[Descripcion] = N'")
                                  + descripcion + QStringLiteral("') AS Vista")))
        << lotes[4].toStdString();
    // What a row left behind means, within the column's 250.
    const QRegularExpression texto(QString::fromUtf8(kIntento)
                                   + QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}: esta fila "
                                                    "se borra al grabarse el informe. Si queda, el informe se grabó, pero "
                                                    "la fila no pudo borrarse o no se supo que se grabó.$"));
    EXPECT_TRUE(texto.match(descripcion).hasMatch()) << descripcion.toStdString();
    // Within the column's 250 in any collation: as many bytes as UTF-8 takes.
    EXPECT_EQ(descripcion.toUtf8().size(), 232) << descripcion.toStdString();
    EXPECT_EQ(lotes[5], QStringLiteral("COMMIT TRANSACTION"));
    int identidad = 0;
    for (const ServidorTdsPrueba::Sentencia& s : tds.Sentencias()) {
        if (s.sql.startsWith(QLatin1String("INSERT")))
            ++identidad;   // the listener's identity: one per INSERT
        if (s.sql.startsWith(QLatin1String("INSERT INTO AUX_ERR")))
            break;
    }
    EXPECT_EQ(lotes[6].toStdString(),
              Borrado(QStringLiteral("[ID] = %1 AND [Error] = 0 AND [Descripcion] = N'%2'").arg(identidad).arg(descripcion))
                  .toStdString());
    // The batch and the row ran inside the transaction the save opened, at the server's own level.
    for (const ServidorTdsPrueba::Sentencia& s : tds.Sentencias()) {
        if (s.sql.startsWith(QLatin1String("INSERT INTO V_MV_STOCK")) || s.sql.startsWith(QLatin1String("INSERT INTO AUX_ERR"))) {
            EXPECT_EQ(s.transacciones, 1);
            EXPECT_EQ(s.nivel, QStringLiteral("READ COMMITTED"));
        }
        if (s.sql.startsWith(QLatin1String("DELETE FROM AUX_ERR"))) {
            EXPECT_EQ(s.transacciones, 0);
        }
    }
}

TEST_F(GrabacionServidorTds, UnDuplicadoEnElLoteLoDeshaceYLoAnota)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [%1,
        {"si": "^INSERT INTO V_MV_STOCK.*'000100000102X'", "veces": 1, "error": {"numero": 2627, "clase": 14,
         "texto": "Violation of PRIMARY KEY constraint 'PK_MV_STOCK'. Cannot insert duplicate key in object 'dbo.MV_STOCK'."}}]})j")
                   .arg(kEscenaComun));
    cargaYTipea();
    graba(tds);
    EXPECT_TRUE(*ctx.mError);
    EXPECT_TRUE(*ctx.mNumeroDuplicado);
    EXPECT_TRUE(guion->mensajes().size() == 3) << guion->mensajes().join(QStringLiteral(" / ")).toStdString();

    EXPECT_EQ(tds.OtrosPedidos(), QStringList());
    const QStringList lotes = tds.Lotes();
    ASSERT_EQ(lotes.size(), 7) << lotes.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(lotes[0], QStringLiteral("BEGIN TRANSACTION "));
    EXPECT_EQ(lotes[2], mGrabacion.UltimoLote().mid(lotes[0].size()));
    EXPECT_EQ(lotes[3], QStringLiteral("ROLLBACK TRANSACTION"));
    // Then the failed-script row, outside the rolled-back transaction.
    EXPECT_TRUE(lotes[4].startsWith(QLatin1String("select  top 1 * from AUX_ERR"))) << lotes[4].toStdString();
    EXPECT_TRUE(lotes[5].contains(QLatin1String("N'AUX_ERR'"))) << lotes[5].toStdString();
    EXPECT_TRUE(lotes[6].startsWith(QLatin1String("INSERT INTO [AUX_ERR] ("))) << lotes[6].toStdString();
    EXPECT_TRUE(lotes[6].contains(QLatin1String(", 2627, N'Violation of PRIMARY KEY constraint ''PK_MV_STOCK''. Cannot insert")))
        << lotes[6].toStdString();
    for (const QString& l : lotes)
        EXPECT_FALSE(l.startsWith(QLatin1String("COMMIT"))) << "nada se confirma";
    const QList<ServidorTdsPrueba::Sentencia> sentencias = tds.Sentencias();
    ASSERT_FALSE(sentencias.isEmpty());
    EXPECT_EQ(sentencias.last().transacciones, 0) << "la fila del guion fallido no queda dentro de la transacción";
}

// The connection is cut while the server receives the report's batch: the operator reads
// that the connection and the transaction were lost, in Spanish, and nothing is committed (nothing more reaches
// the wire: the server rolls the session's transaction back as it ends it).
TEST_F(GrabacionServidorTds, UnCorteDuranteElLoteNoConfirmaNadaYLoDiceEnCastellano)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [%1, {"si": "^INSERT INTO V_MV_STOCK", "cerrar": true}]})j")
                   .arg(kEscenaComun));
    cargaYTipea();
    graba(tds);
    EXPECT_TRUE(*ctx.mError);
    EXPECT_FALSE(*ctx.mNumeroDuplicado);
    const QStringList mensajes = guion->mensajes();
    ASSERT_FALSE(mensajes.isEmpty());
    EXPECT_EQ(mensajes.last().toStdString(),
              "Se perdió la comunicación con el servidor en medio de una transacción: la transacción se perdió y no "
              "se grabó nada de ella.")
        << mensajes.join(QStringLiteral(" / ")).toStdString();
    EXPECT_TRUE(registro().contains(QLatin1String("Unexpected EOF from the server"))) << "las palabras del controlador";

    const QStringList lotes = tds.Lotes();
    ASSERT_EQ(lotes.size(), 3) << lotes.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(lotes[0], QStringLiteral("BEGIN TRANSACTION "));
    EXPECT_EQ(lotes[2], mGrabacion.UltimoLote().mid(lotes[0].size())) << "el lote, cortado al llegar";
    EXPECT_EQ(tds.Ingresos(), 1);
}

// The link is lost at the report's COMMIT, which the server either carried out before the
// link went or never got. The storekeeper is told that the outcome is unknown; the save then
// reconnects, looks for the row of this attempt and says which it was: saved under its
// number (the report counts as saved), or not saved (it may be saved again).
TEST_F(GrabacionServidorTds, UnaConfirmacionAplicadaSinRespuestaSeVerificaGrabada)
{
    confirmacionSinRespuesta(R"j({"si": "^COMMIT", "cerrar": true})j", true,
                             "Se verificó que el Informe de Recepción quedó grabado con el número 0001-00000002-X.");
}

// A COMMIT the server carried out but answered only after the client's cancel: the time-out
// leaves the outcome as unknown as a lost link does.
TEST_F(GrabacionServidorTds, UnaConfirmacionContestadaTrasSuTiempoSeVerificaGrabada)
{
    confirmacionSinRespuesta(R"j({"si": "^COMMIT", "tras_cancelar": true})j", true,
                             "Se verificó que el Informe de Recepción quedó grabado con el número 0001-00000002-X.",
                             false);
}

TEST_F(GrabacionServidorTds, UnaConfirmacionPerdidaAlLlegarSeVerificaNoGrabada)
{
    confirmacionSinRespuesta(R"j({"si": "^COMMIT", "perder": true})j", false,
                             "Se verificó que el Informe de Recepción 0001-00000002-X no quedó grabado: no se guardó "
                             "nada de él.\r\nPuede volver a grabarlo.");
}

// The report is saved on the main database; its copy's COMMIT on the central server loses its
// answer. The copy may be stored there: it is told as unknown, and the batch kept for a later
// replay says so, so that nobody replays it blind (it would post the report twice).
TEST_F(GrabacionServidorTds, LaCopiaCentralSinRespuestaAlConfirmarSeDaPorIncierta)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [{"si": "^COMMIT", "cerrar": true}]})j"));
    DB_Dll central;
    central.gCnn.Open(tds.Conexion());
    central.gCnn.setCommandTimeout(30);
    central.gOpenFlag = true;
    ctx.mDBCentral = [&]() -> DB_Dll& { return central; };
    cargaYTipea();
    mGrabacion.ActualizarDatos();
    EXPECT_FALSE(*ctx.mError) << "grabado en el servidor principal";
    EXPECT_EQ(impresiones, 1);
    EXPECT_EQ(guion->ultimoMensaje().toStdString(),
              "El Informe de Recepción se grabó, pero no se sabe si su copia quedó grabada en el servidor central:\r\n"
              "Se perdió la comunicación con el servidor mientras se confirmaba la transacción: no se sabe si quedó "
              "grabada.\r\nAntes de volver a enviarla, verifique allí si el informe "
              "ya está.");
    EXPECT_EQ(LblMsj.text(), QStringLiteral("Servidor: NO CONECTADO"));
    EXPECT_FALSE(central.gOpenFlag);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")).toInt(), 1);
    EXPECT_TRUE(valor(QStringLiteral("SELECT Descripcion FROM AUX_ERR"))
                    .toString()
                    .startsWith(QStringLiteral("No se sabe si quedó grabado en el servidor central; verificarlo allí "
                                               "antes de volver a enviarlo. Se perdió la comunicación")))
        << valor(QStringLiteral("SELECT Descripcion FROM AUX_ERR")).toString().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT SQL FROM AUX_ERR")).toString(), mGrabacion.UltimoLote());
    const QStringList lotes = tds.Lotes();
    ASSERT_EQ(lotes.size(), 2) << lotes.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(lotes[0], mGrabacion.UltimoLote());
    EXPECT_EQ(lotes[1], QStringLiteral("COMMIT TRANSACTION"));
    central.gCnn.Close();
}

// How to learn the outcome of a save that may be stored, and start over if it is not.
const char* kComoSeguir = "Para saberlo, pulse \"Cancelar\" (Esc): \"Ver\", con la sucursal, el número y la letra de una "
                          "de sus órdenes, lista los informes de recepción de esa orden, y el número 0001-00000002-X "
                          "escrito en el encabezado muestra el informe si quedó grabado. Compruebe que sea el suyo: "
                          "otro puesto pudo grabar otro informe con ese número. Si no está, vuelva a cargar las "
                          "órdenes: sus pendientes mostrarán lo que falta recibir.";

const std::string kIncierto = std::string("Se perdió la comunicación con el servidor justo al confirmar la grabación "
                                          "del Informe de Recepción 0001-00000002-X, y no se sabe si quedó grabado.\r\n"
                                          "No se pudo verificar si quedó grabado.\r\n")
    + kComoSeguir;

const char* kNoGrabado = "Se verificó que el Informe de Recepción 0001-00000002-X no quedó grabado: no se guardó nada "
                         "de él.\r\nPuede volver a grabarlo.";

// The COMMIT never ran, so the number is free again: before the storekeeper answers the box,
// another workstation stores its own report under it (the same orders, its own attempt row).
// The check knows this attempt's row from that one: the report, with stock rows or only
// closing its orders, is not taken for saved. Had the COMMIT run, the row is found whatever
// report only closes orders.
TEST_F(GrabacionServidorTds, OtroPuestoQueGrabaElMismoNumeroNoHaceGrabadoAlInforme)
{
    confirmacionSinRespuesta(R"j({"si": "^COMMIT", "perder": true, "sesion": 1})j", false, kNoGrabado, true, true, true);
}

TEST_F(GrabacionServidorTds, OtroPuestoQueGrabaElMismoNumeroNoHaceGrabadoAlInformeQueSoloCierra)
{
    confirmacionSinRespuesta(R"j({"si": "^COMMIT", "perder": true, "sesion": 1})j", false, kNoGrabado, true, false,
                             true);
}

TEST_F(GrabacionServidorTds, UnInformeQueSoloCierraSeVerificaGrabado)
{
    confirmacionSinRespuesta(R"j({"si": "^COMMIT", "cerrar": true})j", true,
                             "Se verificó que el Informe de Recepción quedó grabado con el número 0001-00000002-X.",
                             true, false);
}

// The attempt's row refused in the ways sites meet it (no AUX_ERR, no rights on it, a duplicate
// key, a narrower column): the transaction goes back to before the row and the save goes on
// without it, stores the report, tells it stored and shows no box of its own; a duplicate key
// on the row is no duplicate report number. A refusal that ends the transaction (a trigger's
// ROLLBACK) or leaves it unable to commit rolls it back, and the report is saved once more
// without the row. DVERR.LOG says why.
TEST_F(GrabacionServidorTds, UnaFilaDeControlRechazadaNoDetieneLaGrabacion)
{
    struct Caso {
        const char* nombre;
        const char* regla;   // what the server does with the row's INSERT
        bool otraVez;        // its transaction ended with it: the report runs twice
        const char* motivo;  // in DVERR.LOG
    } casos[] = {
        {"sin AUX_ERR",
         R"j({"si": "^INSERT INTO AUX_ERR \\(", "aborta": true, "error": {"numero": 208, "texto": "Invalid object name 'AUX_ERR'."}})j",
         false, "Invalid object name 'AUX_ERR'. (208)"},
        {"sin permiso",
         R"j({"si": "^INSERT INTO AUX_ERR \\(", "error": {"numero": 229, "clase": 14, "texto": "The INSERT permission was denied on the object 'AUX_ERR', database 'velmora', schema 'dbo'."}})j",
         false, "The INSERT permission was denied on the object 'AUX_ERR', database 'velmora', schema 'dbo'. (229)"},
        {"clave duplicada",
         R"j({"si": "^INSERT INTO AUX_ERR \\(", "error": {"numero": 2627, "clase": 14, "texto": "Violation of PRIMARY KEY constraint 'PK_AUX_ERR'. Cannot insert duplicate key in object 'dbo.AUX_ERR'."}})j",
         false, "Cannot insert duplicate key in object 'dbo.AUX_ERR'. (2627)"},
        {"columna más angosta",
         R"j({"si": "^INSERT INTO AUX_ERR \\(", "error": {"numero": 8152, "texto": "String or binary data would be truncated."}})j",
         false, "String or binary data would be truncated. (8152)"},
        {"un disparador que deshace la transacción",
         R"j({"si": "^INSERT INTO AUX_ERR \\(", "deshace_transaccion": true, "error": {"numero": 3609, "texto": "The transaction ended in the trigger. The batch has been aborted."}})j",
         true, "The transaction ended in the trigger. The batch has been aborted. (3609)"},
        {"una transacción que ya no puede confirmarse",
         R"j({"si": "^INSERT INTO AUX_ERR \\(", "condena": true, "error": {"numero": 50000, "texto": "Error del disparador de AUX_ERR."}})j",
         true, "Error del disparador de AUX_ERR. (50000)"},
        // How the transaction stands could not be read: the log says so, not a made-up state.
        {"estado ilegible",
         R"j({"si": "^INSERT INTO AUX_ERR \\(", "error": {"numero": 229, "clase": 14, "texto": "The INSERT permission was denied."}},
             {"si": "^SELECT XACT_STATE\\(\\)", "error": {"numero": 1205, "clase": 13, "texto": "Transaction was deadlocked."}})j",
         true, "No pudo leerse cómo quedó la transacción (estado desconocido)"},
        {"estado que no es un número",
         R"j({"si": "^INSERT INTO AUX_ERR \\(", "error": {"numero": 229, "clase": 14, "texto": "The INSERT permission was denied."}},
             {"si": "^SELECT XACT_STATE\\(\\)", "columnas": [["Estado", "nvarchar"]], "filas": [["?"]]})j",
         true, "No pudo leerse cómo quedó la transacción (estado desconocido)"},
        {"descartada sin error (un disparador o una vista que no la escribe)",
         R"j({"si": "^INSERT INTO AUX_ERR \\(", "afectadas": 0})j", false, "el servidor escribió 0 filas"},
        {"escrita sin clave",
         R"j({"si": "^SELECT @@ROWCOUNT AS Filas", "columnas": [["Filas", "int"], ["ID", "bigint"], ["EsIdentidad", "int"], ["Vista", "int"]],
             "filas": [["$filas", null, 1, 1]]})j",
         false, "el servidor escribió 1 fila, sin clave"},
        // Answered as written, with its key, but moved away by an AFTER trigger: read back by
        // its text in its own batch, it is not there.
        {"escrita y no guardada (un disparador que la mueve)",
         R"j({"si": "^INSERT INTO AUX_ERR \\(", "no_queda": true})j", false,
         "el servidor escribió 1 fila, pero no estaba al leerla de nuevo por su texto en la misma transacción (0 filas)"},
    };
    cargaYTipea();
    guion->olvida();
    int i = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ServidorTdsPrueba tds(QStringLiteral("_%1").arg(i++));
        preparaCaso(tds, caso.regla);
        const int antes = impresiones;
        graba(tds);
        EXPECT_FALSE(*ctx.mError);
        EXPECT_FALSE(*ctx.mNumeroDuplicado);
        EXPECT_EQ(impresiones, antes + 1);
        EXPECT_EQ(guion->mensajes().size(), 3) << "solo las preguntas de la grabación: "
                                               << guion->mensajes().join(QStringLiteral(" / ")).toStdString();
        const QStringList lotes = tds.Lotes();
        const QString informe = mGrabacion.UltimoLote().mid(QStringLiteral("BEGIN TRANSACTION ").size());
        EXPECT_EQ(lotes.count(informe), caso.otraVez ? 2 : 1) << lotes.join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(lotes.count(QStringLiteral("IF XACT_STATE() = 1 ROLLBACK TRANSACTION VelmoraIntento\r\n"
                                             "SELECT XACT_STATE() AS Estado")),
                  1);
        EXPECT_EQ(lotes.count(QStringLiteral("ROLLBACK TRANSACTION")), caso.otraVez ? 1 : 0);
        EXPECT_EQ(lotes.filter(QStringLiteral("INSERT INTO AUX_ERR (")).size(), 1) << "la fila, una vez";
        EXPECT_EQ(lotes.last(), QStringLiteral("COMMIT TRANSACTION")) << "nada que borrar después";
        EXPECT_EQ(tds.Confirmaciones(), 1);
        const QString log = registro();
        EXPECT_TRUE(log.contains(QStringLiteral("Grabación del Informe de Recepción 0001-00000002-X: su fila de "
                                                "control no pudo anotarse en AUX_ERR: ")))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromUtf8(caso.motivo))) << log.toStdString();
        EXPECT_TRUE(log.contains(caso.otraVez ? QStringLiteral("el informe se graba de nuevo sin la fila")
                                              : QStringLiteral("Se graba sin ella")))
            << log.toStdString();
        guion->olvida();
        if (HasFailure())
            break;
    }
}

// An order's concept goes on its stock rows (those of earlier reports too) as its first 50
// characters, whatever bytes they take; a failed script's description as its first 250. Both as
// the server receives them, in the batch's literals.
TEST_F(GrabacionServidorTds, ElConceptoYLaDescripcionSeCortanEnCaracteres)
{
    const QString a = QStringLiteral("á");
    const ConceptosDePrueba conceptos;
    ASSERT_EQ(conceptos.mixto.size(), 70);
    cargaYTipea();
    guion->olvida();
    int i = 0;
    for (const auto& c : conceptos.casos()) {
        SCOPED_TRACE(c.concepto.toStdString());
        ASSERT_TRUE(ejecuta(ConceptosDePrueba::Pone(c.concepto)));
        ServidorTdsPrueba tds(QStringLiteral("_%1").arg(i++));
        tds.Escena(QStringLiteral(R"j({"reglas": [%1]})j").arg(kEscenaComun));
        for (int k = 0; k < 3; ++k)
            guion->respondeMsgBox(vb::vbYes);
        graba(tds);
        EXPECT_FALSE(*ctx.mError) << guion->mensajes().join(QStringLiteral(" / ")).toStdString();
        const QStringList lotes = tds.Lotes();
        ASSERT_GE(lotes.size(), 3);
        EXPECT_TRUE(lotes[2].contains(QStringLiteral("UPDATE V_MV_STOCK SET CONTROLADOPOR = '")
                                      + QString(c.escrito).replace(QLatin1Char('\''), QStringLiteral("''"))
                                      + QStringLiteral("' WHERE TC_ORIGEN = 'OC' AND IDCOMPROBANTE_ORIGEN ='000100000101X'")))
            << lotes[2].toStdString();
        guion->olvida();
    }
    // The server refuses the batch with a description of 300 accented letters: the failed-script row
    // keeps its first 250.
    ServidorTdsPrueba tds(QStringLiteral("_descripcion"));
    tds.Escena(QStringLiteral(R"j({"reglas": [%1,
        {"si": "^INSERT INTO V_MV_STOCK", "veces": 1, "error": {"numero": 50000, "texto": "%2"}}]})j")
                   .arg(kEscenaComun, a.repeated(300)));
    for (int k = 0; k < 3; ++k)
        guion->respondeMsgBox(vb::vbYes);
    graba(tds);
    EXPECT_TRUE(*ctx.mError);
    const QStringList guardado = tds.Lotes().filter(QStringLiteral("INSERT INTO [AUX_ERR] ("));
    ASSERT_EQ(guardado.size(), 1) << tds.Lotes().join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(guardado[0].contains(QStringLiteral(", 50000, N'") + a.repeated(250) + QStringLiteral("', N'")))
        << guardado[0].toStdString();
}

// A workstation whose host name is longer than AUX_ERR's PC column (50): the server would
// refuse such a value with 8152. The attempt's row and a failed-script row carry its first 50
// characters, and both are written.
TEST_F(GrabacionServidorTds, UnNombreDeEquipoLargoCabeEnSuColumna)
{
    const QString nombre = QStringLiteral("PUESTO-DE-NOMBRE-LARGO-") + QString(37, QLatin1Char('x'));
    ASSERT_EQ(nombre.size(), 60);
    Equipo::NombreDePrueba = nombre;
    const QString regla = QStringLiteral(R"j({"si": "^INSERT INTO \\[?AUX_ERR.*N'PUESTO-DE-NOMBRE-LARGO-[^']{28,}'",
        "error": {"numero": 8152, "texto": "String or binary data would be truncated."}})j");
    cargaYTipea();
    {
        SCOPED_TRACE("grabado");
        ServidorTdsPrueba tds(QStringLiteral("_grabado"));
        tds.Escena(QStringLiteral(R"j({"reglas": [%1, %2]})j").arg(regla, kEscenaComun));
        graba(tds);
        EXPECT_FALSE(*ctx.mError) << guion->mensajes().join(QStringLiteral(" / ")).toStdString();
        const QStringList lotes = tds.Lotes();
        ASSERT_EQ(lotes.size(), 7) << lotes.join(QStringLiteral("\n")).toStdString();
        EXPECT_TRUE(lotes[4].contains(QStringLiteral("', '', N'") + nombre.left(50) + QStringLiteral("', N'")))
            << lotes[4].toStdString();
        EXPECT_TRUE(lotes[6].contains(QLatin1String("DELETE FROM AUX_ERR WHERE [ID] = "))) << "la fila se escribió";
    }
    {
        SCOPED_TRACE("número duplicado");
        ServidorTdsPrueba tds(QStringLiteral("_duplicado"));
        tds.Escena(QStringLiteral(R"j({"reglas": [%1,
            {"si": "^INSERT INTO V_MV_STOCK", "veces": 1, "error": {"numero": 2627, "clase": 14,
             "texto": "Violation of PRIMARY KEY constraint 'PK_MV_STOCK'."}}, %2]})j")
                       .arg(regla, kEscenaComun));
        for (int k = 0; k < 3; ++k)
            guion->respondeMsgBox(vb::vbYes);
        graba(tds);
        EXPECT_TRUE(*ctx.mNumeroDuplicado);
        const QStringList guardado = tds.Lotes().filter(QStringLiteral("INSERT INTO [AUX_ERR] ("));
        ASSERT_EQ(guardado.size(), 1) << tds.Lotes().join(QStringLiteral("\n")).toStdString();
        EXPECT_TRUE(guardado[0].contains(QStringLiteral("N'") + nombre.left(50) + QStringLiteral("'")))
            << guardado[0].toStdString();
        for (const ServidorTdsPrueba::Sentencia& s : tds.Sentencias()) {
            if (s.sql.startsWith(QLatin1String("INSERT INTO [AUX_ERR]"))) {
                EXPECT_FALSE(s.sql.contains(nombre.left(51))) << "cortado a 50";
            }
        }
    }
}

// The row's removal after a known COMMIT refused, held past its short lock wait, left without
// an answer past its own short time-out, or cut: the report is stored and told stored, with no
// box; the short wait does not outlive the removal on the session (put back, or, when that gets
// no answer either, a new session), and DVERR.LOG says the row stays only when the server
// refused the removal (with its answer lost, the row may be gone).
TEST_F(GrabacionServidorTds, UnaFilaDeControlQueNoSeBorraNoCambiaLaGrabacion)
{
    struct Caso {
        const char* nombre;
        const char* regla;   // what the server does with the row's DELETE
        int espera;          // the command time-out
        bool vuelve;         // the session's lock wait is put back on its own
        bool queda;          // the server refused the removal: the row is known to stay
        bool otraSesion;     // the put-back got no answer either: the session is dropped, and the
                             // next read opens another
    } casos[] = {
        {"rechazado",
         R"j({"si": "^DELETE FROM AUX_ERR", "error": {"numero": 229, "clase": 14, "texto": "The DELETE permission was denied on the object 'AUX_ERR', database 'velmora', schema 'dbo'."}})j",
         30, true, true, false},
        {"bloqueado",
         R"j({"si": "^DELETE FROM AUX_ERR", "error": {"numero": 1222, "texto": "Lock request time out period exceeded."}})j",
         30, true, true, false},
        {"sin respuesta", R"j({"si": "^DELETE FROM AUX_ERR", "ignorar": true})j", 2, true, false, false},
        {"cortado", R"j({"si": "^DELETE FROM AUX_ERR", "cerrar": true})j", 30, false, false, true},
        {"sin respuesta, tampoco al volver la espera",
         R"j({"si": "^SET LOCK_TIMEOUT -1", "sesion": 1, "ignorar": true})j", 2, true, false, true},
        {"la eliminación sin respuesta, tampoco al volver la espera",
         R"j({"si": "^(DELETE FROM AUX_ERR|SET LOCK_TIMEOUT -1)", "sesion": 1, "ignorar": true})j", 2, true, false, true},
    };
    cargaYTipea();
    guion->olvida();
    int i = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ServidorTdsPrueba tds(QStringLiteral("_%1").arg(i++));
        preparaCaso(tds, caso.regla);
        const int antes = impresiones;
        int ingresosAlGrabar = 0;
        graba(tds, caso.espera, {}, [&] {
            // Nothing reconnects during the save; the next read does, for a dropped session.
            ingresosAlGrabar = tds.Ingresos();
            EXPECT_EQ(ModGlobal::gDB().gCnn.Soltada(), caso.otraSesion);
            AdoRecordset rs;
            ModGlobal::gDB().AbrirLectura(QStringLiteral("SELECT 1 AS Uno"), rs);
            ModGlobal::gDB().CierraRecordset(rs);
        });
        EXPECT_EQ(ingresosAlGrabar, 1);
        EXPECT_FALSE(*ctx.mError);
        EXPECT_EQ(impresiones, antes + 1);
        EXPECT_EQ(guion->mensajes().size(), 3) << guion->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(tds.Confirmaciones(), 1);
        const QStringList lotes = tds.Lotes();
        const qsizetype confirma = lotes.indexOf(QStringLiteral("COMMIT TRANSACTION"));
        ASSERT_GE(confirma, 0);
        ASSERT_GT(lotes.size(), confirma + 1);
        EXPECT_TRUE(lotes[confirma + 1].startsWith(QLatin1String("SET LOCK_TIMEOUT 2000\r\nDELETE FROM AUX_ERR WHERE [ID] = ")))
            << lotes[confirma + 1].toStdString();
        EXPECT_EQ(lotes.size(), confirma + (caso.vuelve ? 4 : 3)) << lotes.join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(lotes.last(), QStringLiteral("SELECT 1 AS Uno"));
        if (caso.vuelve) {
            EXPECT_EQ(lotes[lotes.size() - 2], QStringLiteral("SET LOCK_TIMEOUT -1"));
        }
        const QString log = registro();
        if (caso.queda) {
            EXPECT_TRUE(log.contains(QStringLiteral("El Informe de Recepción 0001-00000002-X quedó grabado, pero su fila "
                                                    "de control no pudo borrarse de AUX_ERR: ")))
                << log.toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral(". La fila queda."))) << log.toStdString();
        } else {
            EXPECT_TRUE(log.contains(QStringLiteral("El Informe de Recepción 0001-00000002-X quedó grabado, pero no se "
                                                    "sabe si su fila de control se borró de AUX_ERR: ")))
                << log.toStdString();
            EXPECT_TRUE(log.contains(QStringLiteral(". La fila puede quedar o no."))) << log.toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("La fila queda."))) << log.toStdString();
        }
        // A session whose wait could not be put back is not used again: the next one starts
        // with the server's own (nothing of the save is sent on it).
        const QList<QStringList> sesiones = tds.LotesPorSesion();
        EXPECT_EQ(sesiones.size(), caso.otraSesion ? 2 : 1);
        EXPECT_EQ(tds.Ingresos(), caso.otraSesion ? 2 : 1);
        if (caso.otraSesion && sesiones.size() == 2) {
            for (const QString& l : sesiones[1])
                EXPECT_FALSE(l.contains(QLatin1String("LOCK_TIMEOUT"))) << l.toStdString();
        }
        guion->olvida();
        if (HasFailure())
            break;
    }
}

// After the COMMIT, the row's removal gets no answer within its short time-out, nor does the
// put-back of the session's lock wait, and the main server takes no new logins for a while.
// Nothing of that ends or stalls the save: it is told stored (the printed report's offer), its
// copy goes to the central server once, and no question about the connection is asked during it.
// The session left with the short wait is dropped; the next read, once the server takes logins
// again, opens another without a word.
TEST_F(GrabacionServidorTds, UnaSesionConLaEsperaCortaNoSeReconectaDuranteLaGrabacion)
{
    ServidorTdsPrueba tds(QStringLiteral("_local"));
    tds.Escena(QStringLiteral(R"j({"reglas": [{"si": "^(DELETE FROM AUX_ERR|SET LOCK_TIMEOUT -1)", "sesion": 1,
        "ignorar": true}, %1]})j").arg(kEscenaComun));
    ServidorTdsPrueba servidorCentral(QStringLiteral("_central"));
    servidorCentral.Escena(QStringLiteral(R"j({"reglas": []})j"));
    DB_Dll central;
    central.gCnn.Open(servidorCentral.Conexion());
    central.gCnn.setCommandTimeout(30);
    central.gOpenFlag = true;
    ctx.mDBCentral = [&]() -> DB_Dll& { return central; };
    int finales = 0;
    DB_Dll::TerminaPrograma = [&] { ++finales; };
    // Were the connection asked about, the server would take logins again then.
    guion->alMostrarMensaje = [&](const QString& mensaje) {
        if (mensaje.contains(QStringLiteral("Se perdio la conexion")))
            tds.RechazaIngresos(false);
    };
    cargaYTipea();
    QStringList mensajesAlGrabar;
    int rechazos = -1;
    graba(
        tds, 2, [&] { tds.RechazaIngresos(true); },
        [&] {
            mensajesAlGrabar = guion->mensajes();
            rechazos = tds.Rechazos();
            tds.RechazaIngresos(false);
            guion->olvida();
            AdoRecordset rs;
            ModGlobal::gDB().AbrirLectura(QStringLiteral("SELECT 1 AS Uno"), rs);
            ModGlobal::gDB().CierraRecordset(rs);
        });
    guion->alMostrarMensaje = nullptr;
    DB_Dll::TerminaPrograma = nullptr;
    EXPECT_FALSE(*ctx.mError);
    EXPECT_EQ(impresiones, 1) << "dicho grabado";
    EXPECT_EQ(finales, 0);
    EXPECT_EQ(mensajesAlGrabar.size(), 3) << "solo las preguntas de la grabación: "
                                          << mensajesAlGrabar.join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(rechazos, 0) << "ningún ingreso durante la grabación";
    EXPECT_EQ(tds.Confirmaciones(), 1);
    EXPECT_EQ(servidorCentral.Lotes(), (QStringList{mGrabacion.UltimoLote(), QStringLiteral("COMMIT TRANSACTION")}));
    EXPECT_EQ(servidorCentral.Confirmaciones(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")).toInt(), 0) << "nada que volver a enviar";
    // The next read opened a session of its own, without the short wait, and said nothing.
    EXPECT_EQ(guion->mensajes(), QStringList());
    const QList<QStringList> sesiones = tds.LotesPorSesion();
    ASSERT_EQ(sesiones.size(), 2);
    EXPECT_EQ(sesiones[1], QStringList{QStringLiteral("SELECT 1 AS Uno")});
    central.gCnn.Close();
}

// The attempt's row on the AUX_ERR a site has: the suite's columns, and an identity ID, an ID
// that is no identity (nullable, left NULL) or no ID at all. Read back by its text, the row is
// seen on each: the save is stored once, with its row, and the row removed by its key when the
// table has one, else by its text; nothing is run twice, nothing goes to DVERR.LOG.
TEST_F(GrabacionServidorTds, LaFilaDeControlSeLeePorSuTextoEnCualquierAuxErr)
{
    struct Forma {
        const char* nombre;
        const char* reglas;   // the table's answers, before the save's own
        bool conClave;        // removed by its key
    } formas[] = {
        {"ID identidad", "", true},
        // A batch that names [ID] in the read-back's condition compares it with NULL: never its row.
        {"ID que no es identidad",
         R"j({"si": "^SELECT @@ROWCOUNT AS Filas.*\\[ID\\] =", "columnas": [["Filas", "int"], ["ID", "bigint"],
              ["EsIdentidad", "int"], ["Vista", "int"]], "filas": [["$filas", null, 0, 0]]},
             {"si": "^SELECT @@ROWCOUNT AS Filas", "cuenta": "\\[Descripcion\\] = N'((?:[^']|'')*)'",
              "columnas": [["Filas", "int"], ["ID", "bigint"], ["EsIdentidad", "int"], ["Vista", "int"]],
              "filas": [["$filas", null, 0, "$cuenta"]]},)j",
         false},
        // A batch that names [ID] does not compile: none of it runs.
        {"sin ID",
         R"j({"si": "\\[ID\\]", "compila": true, "error": {"numero": 207, "texto": "Invalid column name 'ID'."}},
             {"si": "^SELECT @@ROWCOUNT AS Filas", "cuenta": "\\[Descripcion\\] = N'((?:[^']|'')*)'",
              "columnas": [["Filas", "int"], ["ID", "bigint"], ["EsIdentidad", "int"], ["Vista", "int"]],
              "filas": [["$filas", null, null, "$cuenta"]]},)j",
         false},
    };
    cargaYTipea();
    guion->olvida();
    int i = 0;
    for (const Forma& forma : formas) {
        SCOPED_TRACE(forma.nombre);
        ServidorTdsPrueba tds(QStringLiteral("_%1").arg(i++));
        QFile::remove(QDir(carpeta()).filePath(QStringLiteral("DVERR.LOG")));
        tds.Escena(QStringLiteral(R"j({"reglas": [%1 %2]})j").arg(QString::fromUtf8(forma.reglas), kEscenaComun));
        for (int k = 0; k < 3; ++k)
            guion->respondeMsgBox(vb::vbYes);
        graba(tds);
        EXPECT_FALSE(*ctx.mError) << guion->mensajes().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(tds.Confirmaciones(), 1);
        const QStringList lotes = tds.Lotes();
        EXPECT_EQ(lotes.filter(QStringLiteral("INSERT INTO V_MV_STOCK")).size(), 1) << "el informe, una vez";
        const qsizetype confirma = lotes.indexOf(QStringLiteral("COMMIT TRANSACTION"));
        ASSERT_GE(confirma, 1) << lotes.join(QStringLiteral("\n")).toStdString();
        const QString descripcion = DescripcionDeLaFila(lotes[confirma - 1]);
        ASSERT_TRUE(descripcion.startsWith(QString::fromUtf8(kIntento))) << lotes[confirma - 1].toStdString();
        ASSERT_EQ(lotes.size(), confirma + 2) << lotes.join(QStringLiteral("\n")).toStdString();
        const QString porTexto = QStringLiteral("[Error] = 0 AND [Descripcion] = N'") + descripcion + u'\'';
        if (forma.conClave) {
            EXPECT_TRUE(lotes.last().startsWith(QLatin1String("SET LOCK_TIMEOUT 2000\r\nDELETE FROM AUX_ERR WHERE [ID] = ")))
                << lotes.last().toStdString();
            EXPECT_TRUE(lotes.last().contains(porTexto)) << lotes.last().toStdString();
        } else {
            EXPECT_EQ(lotes.last().toStdString(), Borrado(porTexto).toStdString());
        }
        EXPECT_EQ(registro(), QString()) << "nada que anotar";
        guion->olvida();
        if (HasFailure())
            break;
    }
}

// After the COMMIT the row's removal is cut or left unanswered, and the session is dropped;
// then the central server refuses the copy (547), or its batch or its COMMIT is cut. The
// storekeeper is told the copy was not made (or may not have been), and the central batch is
// kept for a replay in the local AUX_ERR (saying to look there first when it may be stored):
// the row's write opens the dropped session again, whether the server takes the login at once,
// refuses it (18456) or is down for a while (one question in Spanish, whose Sí finds it back).
TEST_F(GrabacionServidorTds, UnaCopiaCentralFallidaTrasSoltarLaSesionQuedaParaReenviar)
{
    const char* retiros[] = {
        R"j({"si": "^DELETE FROM AUX_ERR", "cerrar": true})j",
        R"j({"si": "^(DELETE FROM AUX_ERR|SET LOCK_TIMEOUT -1)", "sesion": 1, "ignorar": true})j",
    };
    struct Central {
        const char* nombre;
        const char* regla;
        const char* aviso;
        const char* fila;   // what the kept row says
    } centrales[] = {
        {"rechazada",
         R"j({"si": "^INSERT INTO V_MV_STOCK", "error": {"numero": 547, "clase": 16, "texto": "The INSERT statement conflicted with the FOREIGN KEY constraint."}})j",
         "El Informe de Recepción se grabó, pero no pudo actualizarse en el servidor central:", ", 547, N'"},
        {"lote cortado", R"j({"si": "^INSERT INTO V_MV_STOCK", "cerrar": true})j",
         "El Informe de Recepción se grabó, pero no pudo actualizarse en el servidor central:", ", 0, N'Se perdió"},
        {"confirmación cortada", R"j({"si": "^COMMIT", "cerrar": true})j",
         "El Informe de Recepción se grabó, pero no se sabe si su copia quedó grabada en el servidor central:",
         "verificarlo allí"},
    };
    enum class Local { Acepta, Rechaza, Apagado };
    int finales = 0;
    DB_Dll::TerminaPrograma = [&] { ++finales; };
    cargaYTipea();
    guion->olvida();
    int i = 0;
    for (const Central& central : centrales) {
        for (Local local : {Local::Acepta, Local::Rechaza, Local::Apagado}) {
            const int caso = i++;
            SCOPED_TRACE(std::string(central.nombre) + (local == Local::Acepta ? ", local acepta"
                                                        : local == Local::Rechaza ? ", local rechaza"
                                                                                  : ", local apagado")
                         + (caso % 2 ? ", retiro sin respuesta" : ", retiro cortado"));
            ServidorTdsPrueba tds(QStringLiteral("_local%1").arg(caso));
            preparaCaso(tds, retiros[caso % 2]);
            if (local != Local::Acepta)
                guion->respondeMsgBox(vb::vbYes);
            ServidorTdsPrueba servidorCentral(QStringLiteral("_central%1").arg(caso));
            servidorCentral.Escena(QStringLiteral(R"j({"reglas": [%1]})j").arg(QString::fromUtf8(central.regla)));
            DB_Dll db;
            db.gCnn.Open(servidorCentral.Conexion());
            db.gCnn.setCommandTimeout(30);
            db.gOpenFlag = true;
            ctx.mDBCentral = [&]() -> DB_Dll& { return db; };
            guion->alMostrarMensaje = [&](const QString& mensaje) {
                if (!mensaje.contains(QStringLiteral("Se perdio la conexion")))
                    return;
                tds.RechazaIngresos(false);
                tds.Apaga(false);
            };
            graba(tds, caso % 2 ? 2 : 30, [&] {
                tds.RechazaIngresos(local == Local::Rechaza);
                tds.Apaga(local == Local::Apagado);
            });
            guion->alMostrarMensaje = nullptr;
            ctx.mDBCentral = nullptr;
            tds.RechazaIngresos(false);
            tds.Apaga(false);
            if (db.gCnn.State() == ado::adStateOpen)
                db.gCnn.Close();

            EXPECT_FALSE(*ctx.mError);
            EXPECT_EQ(tds.Confirmaciones(), 1);
            const QStringList mensajes = guion->mensajes();
            const QString todos = mensajes.join(QStringLiteral(" / "));
            EXPECT_EQ(mensajes.filter(QString::fromUtf8(central.aviso)).size(), 1) << todos.toStdString();
            EXPECT_EQ(mensajes.filter(QStringLiteral("Se perdio la conexion")).size(), local == Local::Acepta ? 0 : 1)
                << todos.toStdString();
            EXPECT_FALSE(todos.contains(QLatin1String("Login failed"))) << todos.toStdString();
            EXPECT_FALSE(todos.contains(QLatin1String("(3709)"))) << todos.toStdString();
            EXPECT_EQ(finales, 0);
            // The central batch kept once, on a session of its own (the dropped one is not used again).
            const QList<QStringList> sesiones = tds.LotesPorSesion();
            ASSERT_EQ(sesiones.size(), 2) << todos.toStdString();
            const QStringList guardado = sesiones[1].filter(QStringLiteral("INSERT INTO [AUX_ERR] ("));
            ASSERT_EQ(guardado.size(), 1) << sesiones[1].join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(guardado[0].contains(QString::fromUtf8(central.fila))) << guardado[0].toStdString();
            EXPECT_TRUE(guardado[0].contains(QStringLiteral("INSERT INTO V_MV_STOCK"))) << "el lote central";
            for (const QString& l : sesiones[1])
                EXPECT_FALSE(l.contains(QLatin1String("LOCK_TIMEOUT"))) << l.toStdString();
            guion->olvida();
            if (HasFailure())
                break;
        }
        if (HasFailure())
            break;
    }
    DB_Dll::TerminaPrograma = nullptr;
}

// Without its row (refused), a save whose COMMIT lost its answer has nothing of its own to look
// for: its number would not tell it from another workstation's report. One box says the outcome
// is unknown and how to find it out; nothing is looked up.
TEST_F(GrabacionServidorTds, UnaConfirmacionSinRespuestaNiFilaDeControlSeDaPorIncierta)
{
    for (const char* confirmacion : {"cerrar", "perder"}) {
        SCOPED_TRACE(confirmacion);
        ServidorTdsPrueba tds(QString::fromLatin1(confirmacion));
        tds.Escena(QStringLiteral(R"j({"reglas": [
            {"si": "^INSERT INTO AUX_ERR \\(", "aborta": true, "error": {"numero": 208, "texto": "Invalid object name 'AUX_ERR'."}},
            {"si": "^COMMIT", "sesion": 1, "%1": true}, %2]})j")
                       .arg(QString::fromLatin1(confirmacion), kEscenaComun));
        guion->olvida();
        cargaYTipea();
        graba(tds);
        EXPECT_TRUE(*ctx.mError);
        EXPECT_FALSE(*ctx.mNumeroDuplicado);
        const QStringList mensajes = guion->mensajes();
        ASSERT_EQ(mensajes.size(), 4) << mensajes.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(mensajes.last().toStdString(), kIncierto);
        EXPECT_TRUE(ctx.Cargado.Retenido()) << "puede estar grabado: no se graba otra vez";
        EXPECT_EQ(ctx.Cargado.Informe(), QStringLiteral("000100000002X"));
        const QList<QStringList> sesiones = tds.LotesPorSesion();
        for (qsizetype k = 1; k < sesiones.size(); ++k)
            for (const QString& l : sesiones[k])
                EXPECT_FALSE(l.contains(QLatin1String("SELECT COUNT(*)"))) << l.toStdString();
    }
}

// The COMMIT's answer is lost and the check's read of the attempt's row is refused because
// another session holds it (1222): the check says so itself, in Spanish, in one box; no error
// box of the driver's words comes before it. Those words go to DVERR.LOG.
TEST_F(GrabacionServidorTds, UnaVerificacionRechazadaPorUnBloqueoLoDiceEnSuPropiaCaja)
{
    for (const char* confirmacion : {"cerrar", "perder"}) {
        SCOPED_TRACE(confirmacion);
        ServidorTdsPrueba tds(QString::fromLatin1(confirmacion));
        QFile::remove(QDir(carpeta()).filePath(QStringLiteral("DVERR.LOG")));
        tds.Escena(QStringLiteral(R"j({"reglas": [
            {"si": "^SELECT COUNT\\(\\*\\) FROM AUX_ERR", "error": {"numero": 1222, "texto": "Lock request time out period exceeded."}},
            {"si": "^COMMIT", "sesion": 1, "%1": true}, %2]})j")
                       .arg(QString::fromLatin1(confirmacion), kEscenaComun));
        guion->olvida();
        cargaYTipea();
        graba(tds);
        EXPECT_TRUE(*ctx.mError);
        const QStringList mensajes = guion->mensajes();
        for (const QString& m : mensajes) {
            EXPECT_FALSE(m.startsWith(QLatin1String("Ha ocurrido el Siguiente Error"))) << m.toStdString();
            EXPECT_EQ(PalabrasInglesas(m), QStringList()) << m.toStdString();
        }
        ASSERT_EQ(mensajes.size(), 5) << mensajes.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(mensajes[3].toStdString(),
                  "Se perdió la comunicación con el servidor justo al confirmar la grabación del Informe de Recepción "
                  "0001-00000002-X, y no se sabe si quedó grabado.\r\nAl aceptar, el programa se vuelve a conectar y "
                  "lo verifica.");
        EXPECT_EQ(mensajes[4].toStdString(),
                  std::string("No se pudo verificar si el Informe de Recepción 0001-00000002-X quedó grabado: otro "
                              "puesto tenía tomada la fila que lo dice y no la liberó a tiempo.\r\n")
                      + kComoSeguir);
        EXPECT_TRUE(ctx.Cargado.Retenido()) << "puede estar grabado: no se graba otra vez";
        EXPECT_TRUE(registro().contains(QLatin1String("Lock request time out period exceeded."))) << registro().toStdString();
        EXPECT_TRUE(registro().contains(QStringLiteral("No se pudo verificar si el Informe de Recepción 0001-00000002-X")))
            << registro().toStdString();
    }
}

// The attempt's row is answered as written, with its key, but an AFTER trigger moves it away;
// the COMMIT is carried out and its answer lost. The row was not seen standing before the COMMIT,
// so its absence tells nothing: never "no quedó grabado", the outcome is unknown and the detail
// held. "Grabar" again posts nothing: the server holds the report once.
TEST_F(GrabacionServidorTds, UnaFilaDeControlQueNoQuedaNoHaceNoGrabadoAUnInformeGrabado)
{
    ServidorTdsPrueba tds;
    tds.Escena(QStringLiteral(R"j({"reglas": [{"si": "^INSERT INTO AUX_ERR \\(", "sesion": 1, "no_queda": true},
        %1, {"si": "^COMMIT", "sesion": 1, "cerrar": true}, %2]})j")
                   .arg(QString::fromUtf8(kReglasVerificacion), kEscenaComun));
    cargaYTipea();
    graba(tds);
    EXPECT_EQ(guion->ultimoMensaje().toStdString(), kIncierto);
    EXPECT_TRUE(ctx.Cargado.Retenido());
    EXPECT_EQ(tds.Confirmaciones(), 1);
    // "Grabar" twice more on the same detail, on the server.
    for (int vez = 0; vez < 2; ++vez) {
        guion->olvida();
        const AdoConnection base = ModGlobal::gDB().gCnn;
        AdoConnection servidor;
        servidor.Open(tds.Conexion());
        ModGlobal::gDB().gCnn = servidor;
        mGrabacion.ActualizarDatos();
        ModGlobal::gDB().gCnn = base;
        servidor.Close();
        EXPECT_TRUE(*ctx.mError);
        EXPECT_FALSE(*ctx.mNumeroDuplicado);
        EXPECT_EQ(guion->mensajes(),
                  QStringList{DetalleCargado::Mensaje(DetalleCargado::Motivo::Incierto, QStringLiteral("000100000002X"))});
    }
    for (const QString& l : tds.Lotes())
        EXPECT_FALSE(l.contains(QLatin1String("no quedó grabado")));
    EXPECT_EQ(tds.Lotes().filter(QStringLiteral("INSERT INTO V_MV_STOCK")).size(), 1) << "el informe, una vez";
    EXPECT_EQ(tds.Confirmaciones(), 1);
}

// The law: after a COMMIT whose answer was lost, the save says "saved" exactly when its own
// COMMIT took effect, whatever other workstations stored in between: none, or several, each
// storing the same report under the same number, with its own attempt row or none (an older
// program), committed or rolled back. The number's rows are there once any COMMIT took effect, as
// a check by the number would find them. When the server refused its own row, or answered that it
// wrote none (a trigger or a view that drops it), it says neither "saved" nor "not saved", only
// that it could not tell, and the detail is held. Random cases against that model, the seed printed:
// VELMORA_SEMILLA replays one, VELMORA_CASOS_VERIFICACION sets how many.
TEST_F(GrabacionServidorTds, LaVerificacionDiceGrabadoSoloCuandoSuConfirmacionTuvoEfecto)
{
    AzarDePrueba azar("VELMORA_CASOS_VERIFICACION", 200);
    const int casos = azar.casos;
    auto entre = [&](int desde, int hasta) { return azar.entre(desde, hasta); };
    cargaYTipea();
    guion->olvida();
    for (int i = 0; i < casos; ++i) {
        const bool aplicada = entre(0, 1) == 1;
        const int otros = entre(0, 3);
        struct Otro {
            int marca;   // 0: none, 1: its own attempt row
            bool confirma;
        };
        QList<Otro> puestos;
        for (int k = 0; k < otros; ++k)
            puestos.append({entre(0, 1), entre(0, 1) == 1});
        // 0: its own row refused, 1: dropped, 2: answered as written but not kept, else written
        const int fila = entre(0, 6);
        const bool sinFila = fila < 3;
        std::string caso = "caso " + std::to_string(i) + (aplicada ? ": aplicada" : ": perdida")
            + (fila == 0   ? ", fila propia rechazada"
               : fila == 1 ? ", fila propia descartada"
               : fila == 2 ? ", fila propia escrita y no guardada"
                           : "");
        for (const Otro& o : puestos)
            caso += std::string(", otro ") + (o.marca ? "con fila" : "sin fila") + (o.confirma ? " confirmado" : " deshecho");
        SCOPED_TRACE(caso);

        ServidorTdsPrueba tds(QStringLiteral("_%1").arg(i));
        tds.Escena(QStringLiteral(R"j({"reglas": [%1%2, {"si": "^COMMIT", "sesion": 1, "%3": true}, %4]})j")
                       .arg(fila == 0 ? QStringLiteral(R"j({"si": "^INSERT INTO AUX_ERR \\(", "sesion": 1, "error":
                                                        {"numero": 2627, "texto": "Violation of PRIMARY KEY constraint."}}, )j")
                            : fila == 1 ? QStringLiteral(R"j({"si": "^INSERT INTO AUX_ERR \\(", "sesion": 1, "afectadas": 0}, )j")
                            : fila == 2 ? QStringLiteral(R"j({"si": "^INSERT INTO AUX_ERR \\(", "sesion": 1, "no_queda": true}, )j")
                                        : QString(),
                            QString::fromUtf8(kReglasVerificacion),
                            aplicada ? QStringLiteral("cerrar") : QStringLiteral("perder"),
                            kEscenaComun));
        guion->alMostrarMensaje = [&](const QString& mensaje) {
            if (!mensaje.contains(QStringLiteral("no se sabe si quedó grabado")))
                return;
            const QString apertura = QStringLiteral("BEGIN TRANSACTION ");
            for (const Otro& o : std::as_const(puestos)) {
                AdoConnection otro;
                otro.Open(tds.Conexion());
                otro.setCommandTimeout(30);
                otro.Execute(apertura);
                otro.Execute(mGrabacion.UltimoLote().mid(apertura.size()));
                if (o.marca)
                    otro.Execute(QStringLiteral("INSERT INTO AUX_ERR ([Proceso], [Fecha], [Error], [Descripcion], "
                                                "[SQL], [PC], [Usuario]) VALUES (N'velmora', '15/12/26 09:00', 0, N'")
                                 + QString::fromUtf8(kIntento) + QUuid::createUuid().toString(QUuid::WithoutBraces)
                                 + QStringLiteral(": esta fila se borra al confirmarse; si queda, no se supo si se "
                                                  "grabó.', '', N'OTRO', N'otro')"));
                otro.Execute(o.confirma ? QStringLiteral("COMMIT TRANSACTION") : QStringLiteral("ROLLBACK TRANSACTION"));
                otro.Close();
            }
        };
        for (int k = 0; k < 3; ++k)
            guion->respondeMsgBox(vb::vbYes);
        graba(tds);
        guion->alMostrarMensaje = nullptr;
        ASSERT_FALSE(guion->mensajes().isEmpty());
        EXPECT_EQ(guion->mensajes().last().toStdString(),
                  sinFila   ? kIncierto
                  : aplicada ? std::string("Se verificó que el Informe de Recepción quedó grabado con el número "
                                           "0001-00000002-X.")
                             : std::string(kNoGrabado));
        EXPECT_EQ(*ctx.mError, sinFila || !aplicada);
        EXPECT_EQ(ctx.Cargado.Retenido(), sinFila);
        EXPECT_EQ(ctx.Cargado.Grabado(), !sinFila && aplicada);
        EXPECT_EQ(tds.Confirmaciones(), (aplicada ? 1 : 0) + int(std::count_if(puestos.cbegin(), puestos.cend(),
                                                                         [](const Otro& o) { return o.confirma; })));
        EXPECT_EQ(tds.LotesPorSesion().size(), 2 + puestos.size());
        guion->olvida();
        if (HasFailure())
            break;
    }
}

// The server or the network cuts the link at each statement of the save's transaction before its
// COMMIT: the save is told lost and stores nothing, asks nothing about the connection while it is
// told, and keeps its batch in DVERR.LOG (nothing more goes on the lost link). The next "Grabar"
// (or a read before it) opens a new session at once: without a word when the server takes the
// login, after one question in Spanish when it refuses logins or is down for a while; the report
// is then stored on the new session, and no box shows the generic error or the driver's English.
TEST_F(GrabacionServidorTds, UnCorteEnLaGrabacionSeReabreEnElSiguienteUso)
{
    const struct Corte {
        const char* nombre;
        const char* regla;
    } cortes[] = {
        {"apertura", R"j({"si": "^BEGIN TRANSACTION", "sesion": 1, "cerrar": true})j"},
        {"control de las órdenes", R"j({"si": "WITH \\(UPDLOCK, HOLDLOCK\\)", "sesion": 1, "cerrar": true})j"},
        {"lote", R"j({"si": "^INSERT INTO V_MV_STOCK", "sesion": 1, "cerrar": true})j"},
        {"control de lo recibido", R"j({"si": "^SELECT s\\.IdComprobante_Origen", "sesion": 1, "cerrar": true})j"},
        {"fila de control", R"j({"si": "^INSERT INTO AUX_ERR \\(", "sesion": 1, "cerrar": true})j"},
    };
    enum class Servidor { Acepta, Rechaza, Apagado };
    int finales = 0;
    DB_Dll::TerminaPrograma = [&] { ++finales; };
    cargaYTipea();
    guion->olvida();
    int i = 0;
    for (const Corte& corte : cortes) {
        for (Servidor estado : {Servidor::Acepta, Servidor::Rechaza, Servidor::Apagado}) {
            // Every other case reads before saving again.
            const bool leeAntes = i % 2 == 1;
            SCOPED_TRACE(std::string(corte.nombre)
                         + (estado == Servidor::Acepta    ? ", acepta"
                            : estado == Servidor::Rechaza ? ", rechaza ingresos"
                                                          : ", apagado")
                         + (leeAntes ? ", lectura antes" : ""));
            ServidorTdsPrueba tds(QStringLiteral("_corte%1").arg(i++));
            preparaCaso(tds, corte.regla);
            AdoConnection servidor;
            servidor.Open(tds.Conexion());
            servidor.setCommandTimeout(30);

            grabaEn(servidor);
            EXPECT_TRUE(*ctx.mError);
            EXPECT_EQ(tds.Confirmaciones(), 0);
            EXPECT_EQ(tds.Ingresos(), 1) << "nada se reconecta mientras se dice la pérdida";
            const QStringList primera = guion->mensajes();
            ASSERT_FALSE(primera.isEmpty());
            EXPECT_TRUE(primera.last().startsWith(QStringLiteral("Se perdió la comunicación con el servidor")))
                << primera.join(QStringLiteral(" / ")).toStdString();
            EXPECT_FALSE(primera.last().startsWith(QLatin1String("Ha ocurrido el Siguiente Error")));
            const QString log = registro();
            EXPECT_TRUE(log.contains(QStringLiteral("No se grabó el Informe de Recepción 0001-00000002-X: ")))
                << log.toStdString();
            EXPECT_TRUE(log.contains(mGrabacion.UltimoLote())) << "el lote entero";
            guion->olvida();

            tds.RechazaIngresos(estado == Servidor::Rechaza);
            tds.Apaga(estado == Servidor::Apagado);
            // The server takes logins again when the storekeeper is asked.
            guion->alMostrarMensaje = [&](const QString& mensaje) {
                if (!mensaje.contains(QStringLiteral("Se perdio la conexion")))
                    return;
                tds.RechazaIngresos(false);
                tds.Apaga(false);
            };
            for (int k = 0; k < 4; ++k)
                guion->respondeMsgBox(vb::vbYes);
            if (leeAntes) {
                conLaSesion(servidor, [&] {
                    AdoRecordset rs;
                    ModGlobal::gDB().AbrirRecordset(QStringLiteral("SELECT 1 AS Uno"), rs);
                    EXPECT_EQ(rs.State(), ado::adStateOpen);
                    ModGlobal::gDB().CierraRecordset(rs);
                });
            }
            grabaEn(servidor);
            guion->alMostrarMensaje = nullptr;
            tds.RechazaIngresos(false);
            tds.Apaga(false);
            servidor.Close();

            EXPECT_FALSE(*ctx.mError) << "grabado en la nueva sesión";
            EXPECT_EQ(tds.Confirmaciones(), 1);
            EXPECT_EQ(finales, 0);
            const QStringList mensajes = guion->mensajes();
            const QString todos = mensajes.join(QStringLiteral(" / "));
            EXPECT_EQ(mensajes.filter(QStringLiteral("Se perdio la conexion")).size(), estado == Servidor::Acepta ? 0 : 1)
                << todos.toStdString();
            EXPECT_TRUE(mensajes.filter(QStringLiteral("Se perdió")).isEmpty()) << todos.toStdString();
            for (const QString& m : mensajes)
                EXPECT_EQ(CajaIndebida(m), QString());
            EXPECT_EQ(tds.Rechazos() > 0, estado == Servidor::Rechaza);
            EXPECT_EQ(tds.Caidas() > 0, estado == Servidor::Apagado);
            const QList<QStringList> sesiones = tds.LotesPorSesion();
            ASSERT_EQ(sesiones.size(), 2) << todos.toStdString();
            ASSERT_FALSE(sesiones[1].isEmpty());
            EXPECT_EQ(sesiones[1].first(), leeAntes ? QStringLiteral("SELECT 1 AS Uno") : QStringLiteral("BEGIN TRANSACTION "));
            EXPECT_EQ(sesiones[1].filter(QStringLiteral("INSERT INTO V_MV_STOCK")).size(), 1) << "el informe, una vez";
            guion->olvida();
            if (HasFailure())
                break;
        }
        if (HasFailure())
            break;
    }
    DB_Dll::TerminaPrograma = nullptr;
}

// The central server refuses the copy (547), or its COMMIT loses its answer, and the copy's
// failed-script row cannot be written in the local AUX_ERR: its read or its INSERT is cut, the
// INSERT gets no answer within its time-out, or is refused. The report stays stored and told so;
// the central batch is not lost: DVERR.LOG holds it whole between its marks, and the box says it
// was not kept for a replay and in which file it is. A disk that will not take the log either is
// told too, with the report to send again.
TEST_F(GrabacionServidorTds, UnaCopiaCentralQueNoQuedaEnAuxErrQuedaEnteraEnElRegistro)
{
    const struct Fila {
        const char* nombre;
        const char* regla;   // what the local server does with the failed-script row
        int espera;
        bool discoLleno = false;   // nor can DVERR.LOG be written
    } filas[] = {
        {"lectura cortada", R"j({"si": "^select  top 1 \\* from AUX_ERR", "cerrar": true})j", 30},
        {"INSERT cortado", R"j({"si": "^INSERT INTO \\[AUX_ERR\\]", "cerrar": true})j", 30},
        {"INSERT sin respuesta", R"j({"si": "^INSERT INTO \\[AUX_ERR\\]", "ignorar": true})j", 2},
        {"INSERT rechazado",
         R"j({"si": "^INSERT INTO \\[AUX_ERR\\]", "error": {"numero": 229, "clase": 14, "texto": "The INSERT permission was denied on the object 'AUX_ERR'."}})j",
         30},
        {"INSERT cortado y el disco lleno", R"j({"si": "^INSERT INTO \\[AUX_ERR\\]", "cerrar": true})j", 30, true},
    };
    const struct Central {
        const char* nombre;
        const char* regla;
        const char* aviso;
    } centrales[] = {
        {"rechazada",
         R"j({"si": "^INSERT INTO V_MV_STOCK", "error": {"numero": 547, "clase": 16, "texto": "The INSERT statement conflicted with the FOREIGN KEY constraint."}})j",
         "El Informe de Recepción se grabó, pero no pudo actualizarse en el servidor central:"},
        {"confirmación cortada", R"j({"si": "^COMMIT", "cerrar": true})j",
         "El Informe de Recepción se grabó, pero no se sabe si su copia quedó grabada en el servidor central:"},
    };
    const QString ruta = QDir::toNativeSeparators(QDir(carpeta()).filePath(QStringLiteral("DVERR.LOG")));
    const QRegularExpression enElRegistro(QStringLiteral("--- LOTE ([0-9a-f-]+) ---\r\n(.*)\r\n--- FIN DEL LOTE \\1 ---\r\n"),
                                          QRegularExpression::DotMatchesEverythingOption);
    cargaYTipea();
    guion->olvida();
    int i = 0;
    for (const Central& central : centrales) {
        for (const Fila& fila : filas) {
            const int caso = i++;
            SCOPED_TRACE(std::string(central.nombre) + ", " + fila.nombre);
            ServidorTdsPrueba tds(QStringLiteral("_aux%1").arg(caso));
            preparaCaso(tds, fila.regla);
            ServidorTdsPrueba servidorCentral(QStringLiteral("_centralaux%1").arg(caso));
            servidorCentral.Escena(QStringLiteral(R"j({"reglas": [%1]})j").arg(QString::fromUtf8(central.regla)));
            DB_Dll db;
            db.gCnn.Open(servidorCentral.Conexion());
            db.gCnn.setCommandTimeout(30);
            db.gOpenFlag = true;
            ctx.mDBCentral = [&]() -> DB_Dll& { return db; };
            if (fila.discoLleno)
                ArchivoEnDisco::Falla = [](ArchivoEnDisco::Llamada l, const QString& archivo) {
                    return l == ArchivoEnDisco::Llamada::Escribir && archivo.endsWith(QLatin1String("DVERR.LOG"))
                        ? ENOSPC
                        : 0;
                };
            graba(tds, fila.espera);
            ArchivoEnDisco::Falla = nullptr;
            ctx.mDBCentral = nullptr;
            if (db.gCnn.State() == ado::adStateOpen)
                db.gCnn.Close();

            EXPECT_FALSE(*ctx.mError);
            EXPECT_EQ(tds.Confirmaciones(), 1);
            const QStringList mensajes = guion->mensajes();
            const QString todos = mensajes.join(QStringLiteral(" / "));
            const QStringList avisos = mensajes.filter(QString::fromUtf8(central.aviso));
            ASSERT_EQ(avisos.size(), 1) << todos.toStdString();
            const QString& aviso = avisos.first();
            const qsizetype propio = aviso.indexOf(QStringLiteral("La copia del Informe de Recepción 0001-00000002-X no "
                                                                  "quedó guardada para volver a enviarla"));
            ASSERT_GE(propio, 0) << aviso.toStdString();
            EXPECT_EQ(CajaIndebida(aviso.mid(propio)), QString());
            for (const QString& m : mensajes)
                EXPECT_FALSE(m.startsWith(QLatin1String("Ha ocurrido el Siguiente Error"))) << m.toStdString();
            if (fila.discoLleno) {
                EXPECT_TRUE(aviso.contains(QStringLiteral("Tampoco pudo escribirse en el archivo ") + ruta + QStringLiteral(" (")))
                    << aviso.toStdString();
                EXPECT_TRUE(aviso.endsWith(QStringLiteral("el informe 0001-00000002-X debe enviarse de nuevo al servidor "
                                                          "central.")))
                    << aviso.toStdString();
                EXPECT_FALSE(enElRegistro.match(registro()).hasMatch());
                guion->olvida();
                continue;
            }
            EXPECT_TRUE(aviso.contains(QStringLiteral("El lote completo quedó en el archivo ") + ruta))
                << aviso.toStdString();
            const QRegularExpressionMatch lote = enElRegistro.match(registro());
            ASSERT_TRUE(lote.hasMatch()) << registro().toStdString();
            EXPECT_EQ(lote.captured(2), mGrabacion.UltimoLote()) << "el lote central, entero";
            EXPECT_TRUE(lote.captured(2).contains(QStringLiteral("INSERT INTO V_MV_STOCK")));
            guion->olvida();
            if (HasFailure())
                break;
        }
        if (HasFailure())
            break;
    }
}

} // namespace

// A report placed by a collector import (its lines as the import read them, from a listener of
// its own): inside the save's transaction, after its orders are read under the lock and before the
// batch, the lines it placed are read again holding them until the COMMIT. Found as the import
// found them, the report is saved, and a COMMIT whose answer is lost is verified as before;
// received by another report since, nothing of the batch is sent and one box says why; a read
// that fails ends the save as a failed read, never as lines received elsewhere.
TEST_F(GrabacionServidorTds, LasLineasImportadasSeReleenBajoElBloqueoAntesDelLote)
{
    const QString columnas = QStringLiteral(
        R"j([["ID", "int"], ["IDCOMPROBANTE", "nvarchar"], ["CONTROLADOPOR", "nvarchar"], ["RECEPCIONADO", "decimal"],
             ["IDARTICULO", "nvarchar"], ["DESCRIPCION", "nvarchar"], ["IDUNIDAD", "nvarchar"], ["nro_serie", "nvarchar"],
             ["nro_lote", "nvarchar"], ["IdUnidadBase", "nvarchar"], ["Equiv_UdBase", "decimal"]])j");
    const QString retenida = QStringLiteral(
        R"j([7, "000100000101X", "EN COLECTORA|0001-X|1", 0, "TORN-001", "Tornillo hexagonal", "UN", null, null, "UN", 1])j");
    const QString recibida = QStringLiteral(
        R"j([7, "000100000101X", "RECEPCIONADO|000100000009X", 100, "TORN-001", "Tornillo hexagonal", "UN", null, null, "UN", 1])j");
    const auto lectura = [&](const char* pista, const QString& fila) {
        return QStringLiteral(R"j({"si": "FROM C_MV_CPTEINSUMOS %1 WHERE TC = 'OC' AND IDCOMPROBANTE IN", "columnas": %2,
                                   "filas": [%3]})j")
            .arg(QString::fromLatin1(pista), columnas, fila);
    };
    const char* kRetiene = R"(WITH \\(UPDLOCK, HOLDLOCK\\))";
    enum class Fin { Grabado, Rechazado, Fallido, Verificado };
    struct Caso {
        const char* nombre;
        QString reglas;
        Fin fin;
    };
    const Caso casos[] = {
        {"como las leyó la importación", lectura(kRetiene, retenida), Fin::Grabado},
        {"recibidas por otro informe", lectura(kRetiene, recibida), Fin::Rechazado},
        {"su lectura falla",
         QStringLiteral(R"j({"si": "FROM C_MV_CPTEINSUMOS WITH \\(UPDLOCK, HOLDLOCK\\)",
                             "error": {"numero": 1222, "clase": 16, "texto": "Lock request time out period exceeded."}})j"),
         Fin::Fallido},
        {"la confirmación sin respuesta",
         lectura(kRetiene, retenida) + QStringLiteral(R"j(, {"si": "^COMMIT", "cerrar": true}, )j")
             + QString::fromUtf8(kReglasVerificacion),
         Fin::Verificado},
    };
    cargaYTipea();
    int i = 0;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // What the import read of the order's lines, and the rows it placed on them.
        {
            ServidorTdsPrueba importacion(QStringLiteral("_importacion%1").arg(i));
            importacion.Escena(QStringLiteral(R"j({"reglas": [%1]})j").arg(lectura(R"(with\\(nolock\\))", retenida)));
            AdoConnection cn;
            cn.Open(importacion.Conexion());
            AdoRecordset rs = cn.Execute(LineasImportadas::Sentencia({QStringLiteral("000100000101X")}, false));
            const LineasImportadas::Lectura leidas = LineasImportadas::Lee(rs);
            cn.Close();
            ASSERT_EQ(leidas.value(QStringLiteral("000100000101X")).size(), 1);
            ctx.Importadas.Vacia();
            ctx.Importadas.Anota(QStringLiteral("000100000101X"),
                                 leidas.value(QStringLiteral("000100000101X")).cbegin().key(), leidas);
        }
        ServidorTdsPrueba tds(QStringLiteral("_%1").arg(i++));
        preparaCaso(tds, caso.reglas.toUtf8().constData());
        guion->olvida();
        graba(tds);
        const QStringList mensajes = guion->mensajes();
        const std::string todos = mensajes.join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(*ctx.mError, caso.fin == Fin::Rechazado || caso.fin == Fin::Fallido) << todos;
        // Read once, inside the transaction, right after the orders and before the batch, never
        // without waiting.
        const QStringList lotes = tds.LotesPorSesion().value(0);
        ASSERT_GE(lotes.size(), 3) << lotes.join(QStringLiteral("\n")).toStdString();
        EXPECT_EQ(lotes[0], QStringLiteral("BEGIN TRANSACTION "));
        EXPECT_TRUE(lotes[1].contains(QLatin1String("FROM C_MV_CPTE WITH (UPDLOCK, HOLDLOCK)"))) << lotes[1].toStdString();
        EXPECT_EQ(lotes[2], LineasImportadas::Sentencia({QStringLiteral("000100000101X")}, true));
        EXPECT_EQ(tds.Lotes().filter(QStringLiteral("C_MV_CPTEINSUMOS WITH (UPDLOCK, HOLDLOCK)")).size(), 1);
        EXPECT_TRUE(tds.Lotes().filter(QStringLiteral("C_MV_CPTEINSUMOS with(nolock)"), Qt::CaseInsensitive).isEmpty());
        for (const ServidorTdsPrueba::Sentencia& s : tds.Sentencias())
            if (s.sql.contains(QLatin1String("FROM C_MV_CPTEINSUMOS WITH (UPDLOCK, HOLDLOCK)"))) {
                EXPECT_EQ(s.transacciones, 1);
            }
        const QString informe = mGrabacion.UltimoLote().mid(QStringLiteral("BEGIN TRANSACTION ").size());
        const bool corrido = caso.fin == Fin::Grabado || caso.fin == Fin::Verificado;
        EXPECT_EQ(tds.Lotes().count(informe), corrido ? 1 : 0);
        EXPECT_EQ(tds.Confirmaciones(), corrido ? 1 : 0);
        const QStringList recibidas = mensajes.filter(QStringLiteral("después de la importación"));
        switch (caso.fin) {
        case Fin::Grabado:
            EXPECT_EQ(mensajes.size(), 3) << "solo las preguntas de la grabación: " << todos;
            break;
        case Fin::Rechazado:
            ASSERT_EQ(mensajes.size(), 4) << todos;
            EXPECT_EQ(mensajes.last().toStdString(),
                      "Otro Informe de Recepción recibió líneas de la Orden de Compra 000100000101X después de la "
                      "importación de la Colectora: no se grabó nada.\r\nVuelva a importar los archivos de la Colectora "
                      "o cargue la orden de nuevo.");
            EXPECT_EQ(lotes.value(3), QStringLiteral("ROLLBACK TRANSACTION"));
            break;
        case Fin::Fallido:
            EXPECT_TRUE(recibidas.isEmpty()) << todos;
            ASSERT_EQ(mensajes.size(), 4) << todos;
            EXPECT_EQ(mensajes.last().toStdString(),
                      "Otro usuario tiene tomados los datos que se necesitan y no los liberó a tiempo. Espere un "
                      "momento y vuelva a intentarlo.");
            EXPECT_EQ(lotes.value(3), QStringLiteral("ROLLBACK TRANSACTION"));
            break;
        case Fin::Verificado:
            EXPECT_EQ(mensajes.last().toStdString(),
                      "Se verificó que el Informe de Recepción quedó grabado con el número 0001-00000002-X.")
                << todos;
            break;
        }
        if (caso.fin != Fin::Rechazado)
            EXPECT_TRUE(recibidas.isEmpty()) << todos;
        if (HasFailure())
            break;
    }
}
