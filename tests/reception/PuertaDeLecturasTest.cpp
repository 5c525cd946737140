// Every event comes in by one door that holds its reads: the start-up, F9 and a dialog shown by
// a real QDialog::exec. Another program takes the embedded database before each statement of the
// event and the storekeeper answers the lock's box every way: one box, and nothing started,
// listed or stored from a read that failed.
#include "PruebaVentana.h"

#include "../common/BloqueoEnSentencia.h"
#include "../common/LecturasVigiladas.h"
#include "../common/PruebaConBloqueo.h"

#include "platform/Despacho.h"
#include "platform/OperadorQt.h"
#include "reception/UtilMir.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <sqlite3.h>

namespace {

class PuertaDeLecturas : public PruebaConBloqueo<PruebaVentana> {
protected:
    // The main connection open before the start-up reads through it, as the start-up leaves it
    // once the login was taken: the lock can then be taken at each statement the start-up sends.
    void conectaComoElArranque()
    {
        conectaBasePrincipal();
        DB_Dll& db = ModGlobal::gDB();
        db.gUsuario = QStringLiteral("SUPERVISOR");
        db.gDBName = rutaBase();
        db.gServidor = QStringLiteral("EMBEBIDA");
        ModGlobal::gUsuarioLogeado = db.gUsuario;
    }
    bool arranca()
    {
        // Every read of the start-up is inside its door.
        LecturasVigiladas vigiladas;
        ventana = std::make_unique<Frm_Velmora>();
        return ventana->Form_Load(cadena());
    }
    // The lock's boxes alone, as many as the answer asks.
    void soloCajasDeBloqueo(const BloqueoEnSentencia& b, Respuesta modo)
    {
        const int esperadas = !b.tomado() ? 0 : modo == Respuesta::ReintentarAlTope ? DB_Dll::ReintentosDeBloqueo : 1;
        EXPECT_EQ(alm->cajasDeBloqueo, esperadas) << cajas().toStdString();
        EXPECT_EQ(op->mensajes().size(), esperadas) << cajas().toStdString();
        for (const auto& caja : op->llamadasDe(OperadorGuionado::Tipo::MsgBox))
            EXPECT_EQ(caja.titulo, QStringLiteral("Base de datos bloqueada")) << cajas().toStdString();
    }
    // Order 000100000101X received with 1 TORN-001: the stock reasons its rows were stored with.
    QString grabaUnInforme()
    {
        proveedor(QStringLiteral("PRV001"));
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        tecla(120);
        ListItem* orden = item(QStringLiteral("000100000101X"));
        if (!orden) {
            ADD_FAILURE() << "F9 did not list 000100000101X: " << cajas().toStdString();
            return QString();
        }
        orden->setChecked(true);
        ventana->SSTab1->setCurrentIndex(1);
        tipea(QStringLiteral("TORN-001"), QStringLiteral("1"));
        grabaConfirmando();
        return valor(QStringLiteral("SELECT group_concat(DISTINCT rtrim(IdMotivoStock)) FROM V_MV_STOCK WHERE rtrim(TC) = 'IR'"))
            .toString();
    }
    // This run's login-log rows still without their exit time.
    int filasSinSalida() { return valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL")).toInt(); }
    int filasDeIngreso() { return valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")).toInt(); }
    QString registro() const
    {
        QFile f(carpeta() + QStringLiteral("/DVERR.LOG"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    QStringList listadas() const
    {
        QStringList r;
        for (int i = 1; i <= ventana->LvwOC->ListItemsCount(); ++i)
            r << ventana->LvwOC->ListItems(i)->SubItems(2);
        return r;
    }
};

// The start-up, the lock taken before each statement it sends once the connection is open (inside
// the login row's transaction too: its BEGIN, its INSERT and its COMMIT): either the program does
// not start (the lock's box the only one), or it started having read and written everything, and
// a report saved in that session stores the demo's stock reason as after a clean start.
TEST_F(PuertaDeLecturas, ElArranqueTerminaONoSeSaltaNadaQueNoLeyo)
{
    int sentencias = 0;
    QString limpio;
    QStringList textos;
    {
        conectaComoElArranque();
        BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
        ASSERT_TRUE(arranca()) << cajas().toStdString();
        sentencias = cuenta.sentencias();
        textos = cuenta.textos();
    }
    limpio = grabaUnInforme();
    ASSERT_EQ(limpio, QStringLiteral("IOC"));
    ASSERT_GT(sentencias, 3);
    // The login row's transaction: its BEGIN, its INSERT and its COMMIT, each met by the lock.
    QList<int> delIngreso;
    for (int k = 1; k <= sentencias; ++k) {
        const QString t = textos.value(k - 1).trimmed();
        if (t.startsWith(QStringLiteral("BEGIN"), Qt::CaseInsensitive)
            || t.startsWith(QStringLiteral("INSERT INTO Control_Acceso"), Qt::CaseInsensitive)
            || t.startsWith(QStringLiteral("COMMIT"), Qt::CaseInsensitive))
            delIngreso << k;
    }
    ASSERT_EQ(delIngreso.size(), 3) << textos.join(QStringLiteral(" / ")).toStdString();
    int trasElIngreso = 0;   // cases that ended the start-up after the login row was written
    for (Respuesta modo : kRespuestas) {
        for (int k = 1; k <= sentencias; ++k) {
            SCOPED_TRACE(testing::Message() << Nombre(modo) << ", sentencia " << k << ": "
                                            << textos.value(k - 1).left(60).toStdString());
            reabre();
            conectaComoElArranque();
            alm->modo = modo;
            bool arrancado = false;
            const int ingresos = filasDeIngreso();
            {
                BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
                bloqueo.tambienEnTransacciones();
                alm->bloqueo = &bloqueo;
                arrancado = arranca();
                alm->bloqueo = nullptr;
                ASSERT_TRUE(bloqueo.tomado());
                soloCajasDeBloqueo(bloqueo, modo);
                if (delIngreso.contains(k))
                    EXPECT_EQ(bloqueo.tomadoEn(), k);
            }
            // Read once the other program let go.
            if (modo == Respuesta::ReintentarLibera) {
                ASSERT_TRUE(arrancado);
                EXPECT_EQ(filasDeIngreso(), ingresos + 1);
                op->olvida();
                EXPECT_EQ(grabaUnInforme(), limpio) << cajas().toStdString();
                continue;
            }
            EXPECT_FALSE(arrancado);
            if (filasDeIngreso() == ingresos)
                continue;
            // A start-up that ended after writing its login row closes it without a box: the time is
            // written, or (the database still held) logged as not written.
            ++trasElIngreso;
            if (modo == Respuesta::CancelarRetenida && filasSinSalida() > 0)
                EXPECT_TRUE(registro().contains(QStringLiteral("No se pudo anotar la hora de salida del programa")));
            else
                EXPECT_EQ(filasSinSalida(), 0) << cajas().toStdString();
        }
    }
    EXPECT_GT(trasElIngreso, 0);
}

// The database held by another program before the program starts: the lock's box at once (no wait
// with nothing on screen), offering Reintentar and Cancelar. Cancelar ends the start-up there, no
// other box and no login row; Reintentar once the other program let go starts as a clean start.
TEST_F(PuertaDeLecturas, LaBaseTomadaAntesDeAbrirSeOfreceReintentar)
{
    // An operator that lets the other program go as it answers the lock's box.
    class Libera : public OperadorDelBloqueo {
    public:
        std::function<void()> alResponder;
        int MsgBox(const QString& mensaje, int estilo, const QString& titulo) override
        {
            if (mensaje.contains(kBloqueada) && alResponder)
                alResponder();
            return OperadorDelBloqueo::MsgBox(mensaje, estilo, titulo);
        }
    };
    for (const Respuesta modo : {Respuesta::Cancelar, Respuesta::ReintentarLibera}) {
        SCOPED_TRACE(Nombre(modo));
        reabre();
        const int ingresos = filasDeIngreso();
        sqlite3* otro = nullptr;
        ASSERT_EQ(sqlite3_open_v2(rutaBase().toUtf8().constData(), &otro, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        const auto suelta = [&] {
            if (otro) {
                sqlite3_exec(otro, "COMMIT", nullptr, nullptr, nullptr);
                sqlite3_close_v2(otro);
                otro = nullptr;
            }
        };
        auto propio = std::make_unique<Libera>();
        Libera* libera = propio.get();
        libera->modo = modo;
        if (modo == Respuesta::ReintentarLibera)
            libera->alResponder = suelta;
        std::unique_ptr<Operador> delFixture = Operador::instala(std::move(propio));
        const bool arrancado = arranca();
        suelta();
        const QList<OperadorGuionado::Llamada> llamadas = libera->llamadasDe(OperadorGuionado::Tipo::MsgBox);
        ASSERT_EQ(llamadas.size(), 1);
        EXPECT_TRUE(llamadas.first().texto.contains(kBloqueada)) << llamadas.first().texto.toStdString();
        EXPECT_TRUE(llamadas.first().texto.contains(QStringLiteral("Reintentar")));
        EXPECT_EQ(llamadas.first().estilo & 7, int(vb::vbRetryCancel));
        EXPECT_EQ(llamadas.first().titulo, QStringLiteral("Base de datos bloqueada"));
        Operador::instala(std::move(delFixture));
        op->olvida();
        if (modo == Respuesta::Cancelar) {
            EXPECT_FALSE(arrancado);
            EXPECT_EQ(filasDeIngreso(), ingresos);
            EXPECT_FALSE(ModGlobal::gDB().gOpenFlag);
        } else {
            ASSERT_TRUE(arrancado);
            EXPECT_EQ(grabaUnInforme(), QStringLiteral("IOC")) << cajas().toStdString();
        }
    }
}

// F9, the lock taken before each of its statements: one box (the lock's), and the list is either
// the whole list or empty, never the orders read before the read that failed.
TEST_F(PuertaDeLecturas, F9MuestraLaListaEnteraONinguna)
{
    auto preparaF9 = [&] {
        abre();
        proveedor(QStringLiteral("PRV001"));
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        op->olvida();
    };
    int sentencias = 0;
    QStringList entera;
    {
        preparaF9();
        BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
        LecturasVigiladas vigiladas;
        tecla(120);
        sentencias = cuenta.sentencias();
        entera = listadas();
    }
    ASSERT_GE(entera.size(), 2);
    ASSERT_GT(sentencias, 2);
    for (Respuesta modo : kRespuestas) {
        for (int k = 1; k <= sentencias; ++k) {
            SCOPED_TRACE(testing::Message() << Nombre(modo) << ", sentencia " << k);
            reabre();
            preparaF9();
            alm->modo = modo;
            BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
            alm->bloqueo = &bloqueo;
            {
                LecturasVigiladas vigiladas;
                tecla(120);
            }
            alm->bloqueo = nullptr;
            ASSERT_TRUE(bloqueo.tomado());
            soloCajasDeBloqueo(bloqueo, modo);
            if (modo == Respuesta::ReintentarLibera)
                EXPECT_EQ(listadas(), entera);
            else
                EXPECT_TRUE(listadas().isEmpty()) << listadas().join(QLatin1Char(' ')).toStdString();
            EXPECT_TRUE(ventana->cmdCargar->isEnabled());
            EXPECT_TRUE(ventana->UtilMir1->Enabled());
        }
    }
}

// A dialog on screen through a real QDialog::exec whose button reads while another program holds
// the database: the read's box is the only one, nothing crosses Qt's event loop, the dialog closes
// and the action that showed it ends when it returns (nothing after the dialog runs).
TEST_F(PuertaDeLecturas, UnDialogoQueFallaTerminaEnSuPuertaYLaAccionEnLaSuya)
{
    struct Capturados {
        static void Anota(QtMsgType, const QMessageLogContext&, const QString& m) { lista() << m; }
        static QStringList& lista()
        {
            static QStringList l;
            return l;
        }
    };
    abre();
    for (Respuesta modo : {Respuesta::Cancelar, Respuesta::CancelarRetenida, Respuesta::ReintentarAlTope}) {
        SCOPED_TRACE(Nombre(modo));
        op->olvida();
        alm->cajasDeBloqueo = 0;
        alm->modo = modo;
        Capturados::lista().clear();
        const QtMessageHandler anterior = qInstallMessageHandler(&Capturados::Anota);
        bool despues = false;
        bool leyo = false;
        int resultado = -1;
        Despacho::Fin fin = Despacho::Fin::Completo;
        {
            BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), 1);
            alm->bloqueo = &bloqueo;
            fin = Despacho::Evento([&] {
                QDialog dialogo(ventana.get());
                auto* aceptar = new QPushButton(QStringLiteral("Aceptar"), &dialogo);
                Despacho::conecta(aceptar, &QPushButton::clicked, &dialogo, [&] {
                    ModGlobal::gDB().DatosTabla(QStringLiteral("V_TA_MOTIVOSTOCK"), QStringLiteral("IOC"),
                                                QStringLiteral("DESCRIPCION"), QStringLiteral("IDMOTIVOSTOCK"), 8,
                                                QString(), true, false);
                    leyo = true;
                    dialogo.accept();
                });
                QTimer::singleShot(0, aceptar, [aceptar] { aceptar->click(); });
                OperadorQt real;
                resultado = real.MuestraModal(dialogo);
                despues = true;
            });
            alm->bloqueo = nullptr;
            EXPECT_TRUE(bloqueo.tomado());
        }
        qInstallMessageHandler(anterior);
        EXPECT_EQ(fin, Despacho::Fin::LecturaFallida);
        EXPECT_EQ(resultado, -1);
        EXPECT_FALSE(leyo);
        EXPECT_FALSE(despues);
        const int esperadas = modo == Respuesta::ReintentarAlTope ? DB_Dll::ReintentosDeBloqueo : 1;
        EXPECT_EQ(op->mensajes().size(), esperadas) << cajas().toStdString();
        for (const QString& m : Capturados::lista())
            EXPECT_FALSE(m.contains(QStringLiteral("exception"), Qt::CaseInsensitive)) << m.toStdString();
    }
}

} // namespace
