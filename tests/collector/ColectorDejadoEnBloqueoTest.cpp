// Another program takes the embedded database right before each statement the collector's export or
// import sends, the storekeeper answers the lock's box Cancelar, or Reintentar up to the bound: the
// command ends there with no box of its own after the lock's, no raw code, every box in "DVERR.LOG";
// the export marks lines only with its own pair and its tie in the folder,
// leaving the folder byte for byte as it was otherwise, and the import leaves nothing that "Grabar"
// could post half-imported, the files and the collector's lines as they were. The collector's other
// entry points ("Ver en colector", releasing an order from that list or from the order's view) the
// same way: the lock's boxes alone, a list shown whole or not at all, an order released whole or not.
#include "../reception/PruebaVentana.h"

#include "../common/BloqueoEnSentencia.h"
#include "../common/PruebaConBloqueo.h"

#include "collector/AtaduraColector.h"
#include "collector/FormatoColector.h"
#include "dialogs/FrmOcView.h"
#include "reception/LayoutListaOC.h"
#include "platform/ListItem.h"
#include "platform/MSFlexGrid.h"
#include "platform/Despacho.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTabBar>
#include <QTemporaryDir>

using F = FormatoColector;

class ColectorDejadoEnBloqueo : public PruebaConBloqueo<PruebaVentana> {
protected:
    void SetUp() override
    {
        PruebaConBloqueo::SetUp();
        if (HasFatalFailure())
            return;
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
    }
    void TearDown() override
    {
        dir.reset();
        PruebaConBloqueo::TearDown();
    }
    QString ruta(const QString& nombre) const { return QDir(dir->path()).filePath(nombre); }

    // The supplier's two demo orders loaded into the grids.
    void cargaOrdenes()
    {
        abre();
        escribe("Cuenta", QStringLiteral("PRV001"));
        enter("Cuenta");
        escribe("IdDeposito", QStringLiteral("1"));
        enter("IdDeposito");
        emit ventana->cmdCargar->clicked();
        for (const char* id : {"000100000101X", "000100000102X"}) {
            ListItem* orden = item(QString::fromLatin1(id));
            ASSERT_NE(orden, nullptr) << id;
            orden->setChecked(true);
        }
        ventana->SSTab1->setCurrentIndex(1);
        ASSERT_TRUE(ventana->cmdExportar->isEnabled());
    }
    void exporta()
    {
        op->respondeArchivoGuardar(ruta(QStringLiteral("x")));
        emit ventana->cmdExportar->clicked();
    }
    void importa()
    {
        op->respondeArchivoAbrir(ruta(F::NombreCabecera()));
        emit ventana->cmdImportar->clicked();
    }
    int marcadas()
    {
        return valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE CONTROLADOPOR LIKE 'EN COLECTORA|%' AND "
                                    "IDCOMPROBANTE IN ('000100000101X', '000100000102X')"))
            .toInt();
    }
    int filasDeStock() { return valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'IR'")).toInt(); }
    // Why the folder's tie is not that of the pair beside it ("" when it is).
    QString ajena() const
    {
        const QMap<QString, QByteArray> c = carpetaEntera();
        QString porque;
        const std::optional<AtaduraColector> a = AtaduraColector::Decodifica(c.value(AtaduraColector::Nombre()), &porque);
        return a ? a->Ajena(c.value(F::NombreCabecera()), F::Lineas(c.value(F::NombreDetalle()))) : porque;
    }
    // Every file of the folder with its bytes.
    QMap<QString, QByteArray> carpetaEntera() const
    {
        QMap<QString, QByteArray> r;
        for (const QString& n : QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            QFile f(ruta(n));
            r.insert(n, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no se lee)"));
        }
        return r;
    }
    // An earlier exchange's pair and the storekeeper's own file in the folder.
    void paresAnteriores()
    {
        const std::pair<QString, QByteArray> archivos[] = {{F::NombreCabecera(), "999999-00\r\n"},
                                                           {F::NombreDetalle(), "999999 anterior\r\n"},
                                                           {QStringLiteral("OCDETA.DAT.copia"), "del operador"}};
        for (const auto& [nombre, bytes] : archivos) {
            QFile f(ruta(nombre));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(bytes), bytes.size());
        }
    }
    QString registro() const
    {
        QFile f(carpeta() + QStringLiteral("/DVERR.LOG"));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromLatin1(f.readAll());
    }
    QString cajas() const { return op->mensajes().join(QStringLiteral(" / ")); }

    // The lock's boxes alone once the first was shown (unless the read ran on after Reintentar),
    // none with a raw code, each in the log.
    void compruebaCajas(const BloqueoEnSentencia& b, Respuesta modo)
    {
        const QStringList m = op->mensajes();
        int primera = -1;
        int deBloqueo = 0;
        for (int i = 0; i < m.size(); ++i)
            if (m[i].startsWith(QStringLiteral("No se puede usar la base de datos: ") + kBloqueada)) {
                ++deBloqueo;
                if (primera < 0)
                    primera = i;
            }
        // A lock met only by the window's reset after a finished export is the reset's, not the export's.
        const bool terminada = primera > 0 && m[primera - 1].endsWith(QStringLiteral("Exportación Finalizada."));
        if (b.tomado() && primera >= 0 && !terminada) {
            const int esperadas = modo == Respuesta::ReintentarAlTope ? DB_Dll::ReintentosDeBloqueo : 1;
            EXPECT_EQ(deBloqueo, esperadas) << cajas().toStdString();
            if (modo != Respuesta::ReintentarLibera)
                EXPECT_EQ(m.size() - primera, esperadas) << cajas().toStdString();
        }
        // Before the lock's box: the question, and at most the command's own last box.
        EXPECT_LE((primera < 0 ? m.size() : primera), 2) << cajas().toStdString();
        for (const QString& t : m) {
            EXPECT_FALSE(t.contains(QStringLiteral("Ha ocurrido el Siguiente Error"))) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("(-2147"))) << t.toStdString();
            EXPECT_FALSE(t.contains(QStringLiteral("(3704)"))) << t.toStdString();
        }
        EXPECT_GE(registro().count(kBloqueada), deBloqueo);
    }

    std::unique_ptr<QTemporaryDir> dir;
};

// The export, the lock taken at each of its statements: the lines are marked exactly when the
// folder holds the export's pair, and a marking that failed is in the log.
TEST_F(ColectorDejadoEnBloqueo, LaExportacionTerminaEnUnaCajaYMarcaSoloConSuPar)
{
    int sentencias = 0;
    {
        cargaOrdenes();
        ASSERT_FALSE(HasFatalFailure());
        BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
        exporta();
        sentencias = cuenta.sentencias();
        ASSERT_EQ(marcadas(), 7) << cajas().toStdString();
        ASSERT_EQ(ajena(), QString());
    }
    ASSERT_GT(sentencias, 4);
    for (Respuesta modo : kRespuestas) {
        for (int k = 1; k <= sentencias; ++k) {
            SCOPED_TRACE(testing::Message() << Nombre(modo) << ", sentencia " << k);
            reabre();
            cargaOrdenes();
            ASSERT_FALSE(HasFatalFailure());
            paresAnteriores();
            ASSERT_FALSE(HasFatalFailure());
            const QMap<QString, QByteArray> antes = carpetaEntera();
            QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));
            op->olvida();
            alm->modo = modo;
            BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
            alm->bloqueo = &bloqueo;
            exporta();
            alm->bloqueo = nullptr;
            bloqueo.libera();
            compruebaCajas(bloqueo, modo);
            const int n = marcadas();
            const QMap<QString, QByteArray> ahora = carpetaEntera();
            const bool par = ahora.value(F::NombreCabecera()) != antes.value(F::NombreCabecera())
                             && ahora.value(F::NombreDetalle()) != antes.value(F::NombreDetalle());
            EXPECT_TRUE(n == 0 || n == 7) << n;
            EXPECT_EQ(n == 7, par) << cajas().toStdString();
            // Not exported: the folder as it was (no tie); exported: its tie beside its pair.
            if (n == 0)
                EXPECT_EQ(ahora, antes) << cajas().toStdString();
            else
                EXPECT_EQ(ajena(), QString()) << cajas().toStdString();
            EXPECT_TRUE(ventana->frmBotones->isEnabled());
            if (bloqueo.tomado() && n == 0)
                EXPECT_FALSE(registro().isEmpty()) << cajas().toStdString();
        }
    }
}

// The import of an exported pair, the lock taken at each of its statements: left at the lock's box,
// the window is back at the order list with no detail, and "Grabar" posts nothing.
TEST_F(ColectorDejadoEnBloqueo, LaImportacionTerminaEnUnaCajaSinDejarNadaAMedias)
{
    int sentencias = 0;
    int filas = 0;
    {
        cargaOrdenes();
        ASSERT_FALSE(HasFatalFailure());
        exporta();
        ASSERT_EQ(marcadas(), 7);
        op->olvida();
        BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
        importa();
        sentencias = cuenta.sentencias();
        filas = ventana->MSFlexGrid1->Rows();
        ASSERT_TRUE(ventana->EnDetalle()) << cajas().toStdString();
    }
    ASSERT_GT(sentencias, 4);
    for (Respuesta modo : kRespuestas) {
        for (int k = 1; k <= sentencias; ++k) {
            SCOPED_TRACE(testing::Message() << Nombre(modo) << ", sentencia " << k);
            reabre();
            cargaOrdenes();
            ASSERT_FALSE(HasFatalFailure());
            exporta();
            ASSERT_EQ(marcadas(), 7);
            const QMap<QString, QByteArray> archivos = carpetaEntera();
            QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));
            op->olvida();
            alm->modo = modo;
            bool dejada = false;
            {
                BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
                alm->bloqueo = &bloqueo;
                importa();
                alm->bloqueo = nullptr;
                bloqueo.libera();
                compruebaCajas(bloqueo, modo);
                dejada = alm->cajasDeBloqueo > 0 && modo != Respuesta::ReintentarLibera;
            }
            EXPECT_TRUE(ventana->frmBotones->isEnabled());
            // The import writes nothing: the files and the collector's lines as they were.
            EXPECT_EQ(carpetaEntera(), archivos);
            EXPECT_EQ(marcadas(), 7);
            if (!dejada) {
                EXPECT_EQ(ventana->MSFlexGrid1->Rows(), filas) << cajas().toStdString();
                continue;
            }
            // Left: nothing placed stays for a save.
            EXPECT_FALSE(ventana->EnDetalle()) << cajas().toStdString();
            EXPECT_EQ(ventana->SSTab1->currentIndex(), 0);
            EXPECT_TRUE(porOrden().isEmpty()) << porOrden().join(QLatin1Char('|')).toStdString();
            const int antes = filasDeStock();
            op->olvida();
            grabaConfirmando();
            EXPECT_EQ(filasDeStock(), antes);
        }
    }
}

// The collector's other entry points after an export, the lock taken at each of their statements:
// "Ver en colector" lists the orders held in the collector whole or none; releasing an order (from
// that list, or with "Quitar OC del Colector" in the order's view) releases all its lines or none,
// with the lock's boxes alone after the question.
TEST_F(ColectorDejadoEnBloqueo, VerYQuitarDelColectorTerminanEnUnaCajaEnterosONada)
{
    enum class Entrada { VerEnColector, QuitarDeLaLista, QuitarDeLaVista };
    const struct {
        Entrada entrada;
        const char* nombre;
    } entradas[] = {{Entrada::VerEnColector, "Ver en colector"},
                    {Entrada::QuitarDeLaLista, "quitar de la lista del colector"},
                    {Entrada::QuitarDeLaVista, "Quitar OC del Colector en la vista de la orden"}};
    std::unique_ptr<FrmOcView> vista;
    auto lista = [&] { return ventana->LvwOC2->ListItemsCount(); };
    int enLista = 0;   // the orders "Ver en colector" lists after the export
    auto item101 = [&]() -> ListItem* {
        for (int i = 1; i <= lista(); ++i)
            if (ventana->LvwOC2->ListItems(i)->SubItems(LayoutListaOC::colNumero) == QLatin1String("000100000101X"))
                return ventana->LvwOC2->ListItems(i);
        return nullptr;
    };
    // The window after the export, with what the entry point needs before its own event.
    auto prepara = [&](Entrada e) {
        cargaOrdenes();
        ASSERT_FALSE(HasFatalFailure());
        exporta();
        ASSERT_EQ(marcadas(), 7);
        if (e == Entrada::QuitarDeLaLista) {
            emit ventana->CmdColector->clicked();
            ASSERT_NE(item101(), nullptr);
        }
        if (e == Entrada::QuitarDeLaVista) {
            vista = std::make_unique<FrmOcView>();
            vista->suc = QStringLiteral("0001");
            vista->Nro = QStringLiteral("00000101");
            vista->Ltr = QStringLiteral("X");
            Despacho::Evento([&] { vista->Form_Load(); });
            ASSERT_TRUE(vista->cmdColector->isEnabled());
        }
        op->olvida();
    };
    auto corre = [&](Entrada e) {
        switch (e) {
        case Entrada::VerEnColector:
            emit ventana->CmdColector->clicked();
            break;
        case Entrada::QuitarDeLaLista:
            op->respondeMsgBox(vb::vbYes);
            // The storekeeper takes the tick off: the list's own signal.
            if (ListItem* item = item101()) {
                item->setChecked(false);
                emit ventana->LvwOC2->ItemCheck(item);
            }
            break;
        case Entrada::QuitarDeLaVista:
            op->respondeMsgBox(vb::vbYes);
            emit vista->cmdColector->clicked();
            break;
        }
    };
    auto libres101 = [&] {
        return valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '000100000101X' AND "
                                    "CONTROLADOPOR LIKE 'EN COLECTORA|%'"))
            .toInt();
    };
    for (const auto& en : entradas) {
        int sentencias = 0;
        {
            SCOPED_TRACE(en.nombre);
            reabre();
            prepara(en.entrada);
            ASSERT_FALSE(HasFatalFailure());
            BloqueoEnSentencia cuenta(ModGlobal::gDB().gCnn, rutaBase(), 0);
            corre(en.entrada);
            sentencias = cuenta.sentencias();
            if (en.entrada == Entrada::VerEnColector) {
                enLista = lista();
                ASSERT_GE(enLista, 2) << cajas().toStdString();
                ASSERT_NE(item101(), nullptr);
            }
            else
                ASSERT_EQ(libres101(), 0) << cajas().toStdString();
            vista.reset();
        }
        ASSERT_GT(sentencias, 0) << en.nombre;
        for (Respuesta modo : kRespuestas) {
            for (int k = 1; k <= sentencias; ++k) {
                SCOPED_TRACE(testing::Message() << en.nombre << ", " << Nombre(modo) << ", sentencia " << k);
                reabre();
                prepara(en.entrada);
                ASSERT_FALSE(HasFatalFailure());
                const QMap<QString, QByteArray> archivos = carpetaEntera();
                const int retenidas = libres101();
                QFile::remove(carpeta() + QStringLiteral("/DVERR.LOG"));
                alm->modo = modo;
                bool enLaLiberacion = false;
                {
                    BloqueoEnSentencia bloqueo(ModGlobal::gDB().gCnn, rutaBase(), k);
                    alm->bloqueo = &bloqueo;
                    corre(en.entrada);
                    alm->bloqueo = nullptr;
                    // The release is one transaction: its opening, its counts of the held lines, its UPDATE
                    // and its end.
                    const QString bloqueada = bloqueo.sentenciaBloqueada();
                    enLaLiberacion = bloqueada.startsWith(QStringLiteral("UPDATE"))
                                     || bloqueada.startsWith(QStringLiteral("BEGIN"))
                                     || bloqueada.startsWith(QStringLiteral("COMMIT"))
                                     || bloqueada.startsWith(QStringLiteral("SELECT COUNT(*) AS N FROM C_MV_CPTEINSUMOS"));
                    bloqueo.libera();
                    compruebaCajas(bloqueo, modo);
                }
                EXPECT_TRUE(ventana->frmBotones->isEnabled());
                EXPECT_EQ(carpetaEntera(), archivos);
                if (en.entrada == Entrada::VerEnColector) {
                    EXPECT_TRUE(lista() == 0 || lista() == enLista) << lista() << " " << cajas().toStdString();
                    EXPECT_EQ(marcadas(), 7);
                } else {
                    const int n = libres101();
                    EXPECT_TRUE(n == 0 || n == retenidas) << n << " " << cajas().toStdString();
                    EXPECT_EQ(marcadas(), 7 - (retenidas - n));
                    // Released, no box after the release says the operation was left undone (the lock's
                    // box at the release itself comes before it: Reintentar then released the order).
                    if (n == 0 && !enLaLiberacion)
                        for (const QString& t : op->mensajes())
                            EXPECT_FALSE(t.contains(QStringLiteral("sin hacer"))) << t.toStdString();
                    // Released, the view says so; not released, it still shows the order in the collector.
                    if (vista)
                        EXPECT_EQ(vista->chkEnColector->isChecked(), n > 0) << cajas().toStdString();
                }
                vista.reset();
            }
        }
    }
}
