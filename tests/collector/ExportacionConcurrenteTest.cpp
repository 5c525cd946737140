// The collector's folder shared by workstations, with the program itself:
// each workstation runs its own program (tests/tools/PuestoDePrueba.cpp) on
// its own copy of the database, and the folder is what they share. Two
// exports started together, an export held half way while another export
// and an import try the folder, and an export killed at each step of its
// files followed by one that fails on a full disk.
#include "../common/PuestoEnMarcha.h"
#include "../reception/PruebaVentana.h"

#include "collector/AtaduraColector.h"
#include "collector/BloqueoColector.h"
#include "collector/FormatoColector.h"
#include "collector/ParColector.h"
#include "platform/ComboVB.h"
#include "platform/Despacho.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>

#include <iostream>
#include <memory>

#ifdef VELMORA_PUESTO_PRUEBA

using F = FormatoColector;

namespace {

using Puesto = PuestoEnMarcha;

QByteArray Lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QMap<QString, QByteArray> Contenido(const QString& carpeta)
{
    QMap<QString, QByteArray> r;
    for (const QString& n : QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System))
        r.insert(n, Lee(QDir(carpeta).filePath(n)));
    return r;
}

// Why the folder's tie is not that of the pair beside it ("" when it is).
QString Ajena(const QString& carpeta)
{
    const QDir dir(carpeta);
    QString porque;
    const std::optional<AtaduraColector> a =
        AtaduraColector::Decodifica(Lee(dir.filePath(AtaduraColector::Nombre())), &porque);
    return a ? a->Ajena(Lee(dir.filePath(F::NombreCabecera())), F::Lineas(Lee(dir.filePath(F::NombreDetalle()))))
             : porque;
}

// The orders a file's lines name: the first six characters of each.
QStringList Ordenes(const QByteArray& bytes)
{
    QStringList r;
    for (const QString& l : F::Lineas(bytes))
        if (!r.contains(l.left(6)))
            r << l.left(6);
    r.sort();
    return r;
}

} // namespace

class ExportacionConcurrente : public PruebaVentana {
protected:
    void SetUp() override
    {
        PruebaVentana::SetUp();
        if (HasFatalFailure())
            return;
        colectora = carpeta() + QStringLiteral("/colectora");
        ASSERT_TRUE(QDir().mkpath(colectora));
        enColectora = valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE CONTROLADOPOR LIKE "
                                           "'EN COLECTORA|%'"))
                          .toInt();
        // Order lines it marks, and detail lines it writes (one per article of these orders).
        for (const char* orden : {"000100000101X", "000100000102X"}) {
            lineas[QString::fromLatin1(orden)] =
                valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '%1'")
                          .arg(QString::fromLatin1(orden)))
                    .toInt();
            articulos[QString::fromLatin1(orden)] =
                valor(QStringLiteral("SELECT COUNT(DISTINCT IDARTICULO) FROM C_MV_CPTEINSUMOS WHERE IDCOMPROBANTE = '%1'")
                          .arg(QString::fromLatin1(orden)))
                    .toInt();
        }
        BloqueoColector::Espera = [this] { ++esperas; };
    }
    void TearDown() override
    {
        for (auto& p : puestos)
            if (p && p->proceso->state() != QProcess::NotRunning) {
                p->proceso->kill();
                p->proceso->waitForFinished(-1);
            }
        BloqueoColector::Espera = nullptr;
        PruebaVentana::TearDown();
    }

    QString arranque() const { return carpeta() + QStringLiteral("/arranque"); }

    // Starts workstation n exporting one order into the shared folder, on a
    // fresh copy of the database; it presses the button when the start file appears.
    // `base`: the database file it works on (workstations sharing one), else a copy of its own.
    Puesto& inicia(int n, const QString& orden, const QStringList& extra = {}, const QString& suya = QString())
    {
        const QString suCarpeta = carpeta() + QStringLiteral("/puesto%1").arg(n);
        QDir(suCarpeta).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(suCarpeta));
        QString base = suya;
        if (base.isEmpty()) {
            base = suCarpeta + QStringLiteral("/velmora.db");
            EXPECT_TRUE(QFile::copy(rutaBase(), base));
        }
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("VELMORA_CARPETA"), suCarpeta);
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (sinSegundosNombres)
            entorno.insert(QStringLiteral("VELMORA_SIN_SEGUNDOS_NOMBRES"), QStringLiteral("1"));
        else
            entorno.remove(QStringLiteral("VELMORA_SIN_SEGUNDOS_NOMBRES"));
        puestos[n] = std::make_unique<Puesto>();
        Puesto& p = *puestos[n];
        p.proceso->setProcessEnvironment(entorno);
        p.proceso->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.proceso->start(QStringLiteral(VELMORA_PUESTO_PRUEBA),
                         QStringList{QStringLiteral("--base"), base, QStringLiteral("--orden"), orden,
                                     QStringLiteral("--exporta"), colectora, QStringLiteral("--arranque"), arranque()}
                             + extra);
        EXPECT_TRUE(p.proceso->waitForStarted(-1)) << p.proceso->errorString().toStdString();
        return p;
    }
    // The folder's OCCABE.DAT as the workstation printed it.
    static QString Cabecera(const QString& orden) { return orden.mid(6, 6) + QStringLiteral("-00|"); }

    // What a workstation that ran to its end says, checked against what its
    // database holds and what the folder held when it marked.
    // `previas`: order lines its database held in the collector before it ran (-1: the demo's).
    void revisa(const Puesto& p, const QString& orden, const std::string& caso, int previas = -1)
    {
        if (previas < 0)
            previas = enColectora;
        const std::string salida = p.salida.toStdString();
        EXPECT_EQ(p.proceso->exitStatus(), QProcess::NormalExit) << caso << salida;
        const QString estado = p.valor(QStringLiteral("ESTADO"));
        for (const QString& m : p.mensajes())
            EXPECT_FALSE(m.contains(QStringLiteral("la carpeta no existe"))) << caso << salida;
        if (estado == QStringLiteral("EXPORTADO")) {
            // Its success box and its marking came over its own files.
            EXPECT_EQ(p.valor(QStringLiteral("CARPETA_AL_MARCAR")), Cabecera(orden)) << caso << salida;
            EXPECT_EQ(p.valor(QStringLiteral("MARCADAS")).toInt(), previas + lineas.value(orden)) << caso << salida;
        } else {
            EXPECT_TRUE(estado == QStringLiteral("EN_USO") || estado == QStringLiteral("ERROR")) << caso << salida;
            EXPECT_TRUE(p.valor(QStringLiteral("CARPETA_AL_MARCAR")).isEmpty()) << caso << salida;
            EXPECT_EQ(p.valor(QStringLiteral("MARCADAS")).toInt(), previas) << caso << salida;
            for (const QString& m : p.mensajes())
                EXPECT_FALSE(m.contains(QStringLiteral("Exportación Finalizada."))) << caso << salida;
        }
    }

    // The folder holding the operator's pair (an earlier exchange, maybe
    // counted) and a copy of theirs; the start file there.
    QMap<QString, QByteArray> preparaColectora()
    {
        QDir(colectora).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(colectora));
        const std::pair<QString, QByteArray> delOperador[] = {{F::NombreCabecera(), cabOperador},
                                                               {F::NombreDetalle(), detOperador},
                                                               {QStringLiteral("OCDETA.DAT.200612"), "copia"}};
        for (const auto& [nombre, bytes] : delOperador) {
            QFile f(QDir(colectora).filePath(nombre));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            EXPECT_EQ(f.write(bytes), bytes.size());
        }
        QFile f(arranque());
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return Contenido(colectora);
    }
    const QByteArray cabOperador{"999999-00\r\n"};
    const QByteArray detOperador = F::Codifica({QStringLiteral("999999-000000000TORN-0Contado      1TORN-0") +
                                                QStringLiteral("000001000000000000070000000")});

    QString colectora;
    // The workstations' disk refuses second names (FAT, exFAT, some network shares).
    bool sinSegundosNombres = false;
    int enColectora = 0;
    QHash<QString, int> lineas;
    QHash<QString, int> articulos;
    int esperas = 0;
    std::unique_ptr<Puesto> puestos[3];
};

TEST_F(ExportacionConcurrente, DosExportacionesALaVezNuncaMezclanSusArchivos)
{
    const QString ordenes[2] = {QStringLiteral("000100000101X"), QStringLiteral("000100000102X")};
    QMap<QString, int> desenlaces;
    constexpr int kRondas = 24;
    for (int ronda = 1; ronda <= kRondas; ++ronda) {
        const std::string caso = "ronda " + std::to_string(ronda) + ": ";
        QFile::remove(arranque());
        // Rounds in turn: as they come; on a slow folder (a pause after each
        // step of the files); the later one giving up at once; both.
        QStringList espera;
        if (ronda % 4 >= 2)
            espera << QStringLiteral("--espera-ms") << QStringLiteral("0");
        if (ronda % 2)
            espera << QStringLiteral("--lento") << QStringLiteral("3");
        for (int n : {0, 1})
            inicia(n, ordenes[n], espera);
        for (int n : {0, 1})
            ASSERT_TRUE(puestos[n]->esperaLinea(QStringLiteral("LISTO"))) << puestos[n]->salida.toStdString();
        {
            QFile f(arranque());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        for (int n : {0, 1})
            puestos[n]->termina();

        QStringList estados;
        int ultimo = -1;
        for (int n : {0, 1}) {
            revisa(*puestos[n], ordenes[n], caso);
            estados << puestos[n]->valor(QStringLiteral("ESTADO"));
            if (estados.last() == QStringLiteral("EXPORTADO")
                && (ultimo < 0
                    || puestos[n]->valor(QStringLiteral("ORDEN_AL_MARCAR")).toLongLong()
                           > puestos[ultimo]->valor(QStringLiteral("ORDEN_AL_MARCAR")).toLongLong()))
                ultimo = n;
        }
        EXPECT_GE(ultimo, 0) << caso << puestos[0]->salida.toStdString() << puestos[1]->salida.toStdString();
        if (ultimo < 0)
            continue;
        // The folder holds the pair of the export that marked last, whole:
        // a header beside its own detail file, nothing left over.
        const QByteArray cab = Lee(QDir(colectora).filePath(F::NombreCabecera()));
        const QByteArray det = Lee(QDir(colectora).filePath(F::NombreDetalle()));
        EXPECT_EQ(Ordenes(cab), QStringList{ordenes[ultimo].mid(6, 6)}) << caso;
        EXPECT_EQ(Ordenes(det), QStringList{ordenes[ultimo].mid(6, 6)}) << caso;
        EXPECT_EQ(F::Lineas(det).size(), articulos.value(ordenes[ultimo])) << caso;
        EXPECT_EQ(QDir(colectora).entryList(QDir::Files | QDir::Hidden),
                  QStringList({F::NombreCabecera(), F::NombreDetalle(), AtaduraColector::Nombre()}))
            << caso;
        EXPECT_EQ(Ajena(colectora), QString()) << caso;
        estados.sort();
        // Whether one of them found the folder held and waited for it.
        const bool espero = puestos[0]->valor(QStringLiteral("ESPERAS")).toInt() > 0
                            || puestos[1]->valor(QStringLiteral("ESPERAS")).toInt() > 0;
        ++desenlaces[estados.join(QLatin1Char('+')) + (espero ? QStringLiteral(", una esperó") : QString())];
    }
    // How the rounds ended (which of them depends on how the machine schedules the two programs).
    for (auto i = desenlaces.cbegin(); i != desenlaces.cend(); ++i)
        std::cout << "  " << i.key().toStdString() << ": " << i.value() << " de " << kRondas << " rondas\n";
}

TEST_F(ExportacionConcurrente, UnaCarpetaTomadaNoSeExportaNiSeLee)
{
    // Workstation 0 stops with its new pair in place and the earlier one set aside.
    {
        QFile f(arranque());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString sigue = carpeta() + QStringLiteral("/sigue");
    Puesto& a = inicia(0, QStringLiteral("000100000101X"),
                       {QStringLiteral("--pausa"), QStringLiteral("5"), QStringLiteral("--sigue"), sigue});
    ASSERT_TRUE(a.esperaLinea(QStringLiteral("PAUSA"))) << a.salida.toStdString();
    const QMap<QString, QByteArray> tomada = Contenido(colectora);

    // Another workstation's export waits a moment, says the folder is in use and marks nothing.
    Puesto& b = inicia(1, QStringLiteral("000100000102X"), {QStringLiteral("--espera-ms"), QStringLiteral("0")});
    b.termina();
    revisa(b, QStringLiteral("000100000102X"), "");
    EXPECT_EQ(b.valor(QStringLiteral("ESTADO")), QStringLiteral("EN_USO")) << b.salida.toStdString();
    const QStringList enUso = b.mensajes().filter(QStringLiteral("está en uso por otra exportación"));
    ASSERT_EQ(enUso.size(), 1) << b.salida.toStdString();
    EXPECT_TRUE(enUso.first().contains(QStringLiteral("Ninguna línea de las Órdenes de Compra se marcó EN COLECTORA.")))
        << enUso.first().toStdString();
    EXPECT_EQ(Contenido(colectora), tomada);

    // This workstation's import does not read it either.
    abre();
    op->respondeMsgBox(vb::vbYes);
    op->respondeArchivoAbrir(QDir(colectora).filePath(F::NombreCabecera()));
    op->respondeMsgBox(vb::vbCancel);
    emit ventana->cmdImportar->clicked();
    EXPECT_TRUE(op->sinRespuesta().isEmpty()) << op->sinRespuesta().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("La carpeta ") + QDir::toNativeSeparators(colectora)
                                       + QStringLiteral(" está en uso por una exportación a la Colectora (equipo ")
                                       + QSysInfo::machineHostName()
                                       + QStringLiteral("): sus archivos no se leen mientras se graban.\r\n"
                                                        "Espere a que termine y vuelva a intentarlo.\r\n"
                                                        "Importación Cancelada."));
    EXPECT_EQ(esperas, BloqueoColector::Intentos - 1);
    EXPECT_TRUE(ventana->cmdImportar->isEnabled());
    EXPECT_EQ(ventana->MSFlexGrid1->Rows(), 2);
    EXPECT_EQ(Contenido(colectora), tomada);

    // Let go, the held export ends over its own files.
    {
        QFile f(sigue);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    a.termina();
    revisa(a, QStringLiteral("000100000101X"), "");
    EXPECT_EQ(a.valor(QStringLiteral("ESTADO")), QStringLiteral("EXPORTADO")) << a.salida.toStdString();
}

TEST_F(ExportacionConcurrente, UnaExportacionMuertaEnCadaPasoYOtraQueFallaNoPierdenNada)
{
    for (const bool sinEnlaces : {false, true})
    for (int paso = 1; paso <= ParColector::Pasos; ++paso) {
        sinSegundosNombres = sinEnlaces;
        const std::string caso = "paso " + std::to_string(paso) + (sinEnlaces ? ", sin segundos nombres: " : ": ");
        const QMap<QString, QByteArray> antes = preparaColectora();

        // Killed right after that step: its folder hold stays behind too. The
        // workstations share one database, as a site's do.
        const QString base = carpeta() + QStringLiteral("/compartida.db");
        QFile::remove(base);
        ASSERT_TRUE(QFile::copy(rutaBase(), base));
        Puesto& muerta = inicia(0, QStringLiteral("000100000101X"), {QStringLiteral("--corta"), QString::number(paso)},
                                base);
        muerta.termina();
        EXPECT_EQ(muerta.proceso->exitStatus(), QProcess::CrashExit) << caso << muerta.salida.toStdString();
        EXPECT_TRUE(QFile::exists(QDir(colectora).filePath(BloqueoColector::NombreArchivo()))) << caso;
        const QByteArray cab = Lee(QDir(colectora).filePath(F::NombreCabecera()));
        const QByteArray det = Lee(QDir(colectora).filePath(F::NombreDetalle()));
        const QByteArray ata = Lee(QDir(colectora).filePath(AtaduraColector::Nombre()));
        // A header stands beside its own detail and tie, or it is the operator's (written before the tie was).
        if (!cab.isEmpty()) {
            EXPECT_EQ(Ordenes(cab), Ordenes(det)) << caso;
            if (cab != cabOperador)
                EXPECT_EQ(Ajena(colectora), QString()) << caso;
            else
                EXPECT_TRUE(ata.isEmpty()) << caso;
        }
        // Past its marking its pair is the folder's.
        const bool marcada = paso > ParColector::PasosAntesDeMarcar;
        const int previas = enColectora + (marcada ? lineas.value(QStringLiteral("000100000101X")) : 0);
        QMap<QString, QByteArray> esperado = antes;
        if (marcada) {
            esperado[F::NombreCabecera()] = cab;
            esperado[F::NombreDetalle()] = det;
            esperado[AtaduraColector::Nombre()] = ata;
            EXPECT_EQ(Ordenes(cab), QStringList{QStringLiteral("000101")}) << caso;
        }

        // The next export takes the folder over, puts back what the dead one
        // set aside, fails on a full disk and says what the folder holds.
        Puesto& fallida = inicia(1, QStringLiteral("000100000102X"), {QStringLiteral("--disco-lleno")}, base);
        fallida.termina();
        revisa(fallida, QStringLiteral("000100000102X"), caso, previas);
        EXPECT_EQ(fallida.valor(QStringLiteral("ESTADO")), QStringLiteral("ERROR")) << caso << fallida.salida.toStdString();
        const QStringList error = fallida.mensajes().filter(QStringLiteral("No se pudieron grabar los archivos"));
        ASSERT_EQ(error.size(), 1) << caso << fallida.salida.toStdString();
        EXPECT_TRUE(error.first().contains(QStringLiteral(": no queda espacio en el disco."))) << caso
                                                                                              << error.first().toStdString();
        if (paso >= 2 && !marcada)
            EXPECT_TRUE(error.first().contains(QStringLiteral("Se devolvieron a sus nombres ")) &&
                        error.first().contains(QStringLiteral("La carpeta quedó con ellos en su lugar.")))
                << caso << error.first().toStdString();
        else if (paso == 10 || paso == 11)
            EXPECT_TRUE(error.first().contains(QStringLiteral("Una exportación que no terminó ya había marcado sus líneas")))
                << caso << error.first().toStdString();
        else
            EXPECT_TRUE(error.first().contains(QStringLiteral("La carpeta quedó como estaba."))) << caso
                                                                                                 << error.first().toStdString();
        EXPECT_EQ(Contenido(colectora), esperado) << caso;

        // And one that runs to its end leaves its own pair and the operator's copy.
        Puesto& buena = inicia(2, QStringLiteral("000100000102X"), {}, base);
        buena.termina();
        revisa(buena, QStringLiteral("000100000102X"), caso, previas);
        EXPECT_EQ(buena.valor(QStringLiteral("ESTADO")), QStringLiteral("EXPORTADO")) << caso << buena.salida.toStdString();
        EXPECT_EQ(QDir(colectora).entryList(QDir::Files | QDir::Hidden),
                  QStringList({F::NombreCabecera(), F::NombreDetalle(), QStringLiteral("OCDETA.DAT.200612"),
                               AtaduraColector::Nombre()}))
            << caso;
        EXPECT_EQ(Ordenes(Lee(QDir(colectora).filePath(F::NombreDetalle()))), QStringList{QStringLiteral("000102")})
            << caso;
        EXPECT_EQ(Ajena(colectora), QString()) << caso;
    }
}

// Another workstation adds a line to the order after this one loaded its
// detail, before Exportar (the same database, another program): no file
// would carry it, so nothing is marked, the earlier pair is back and the box
// names the order and says to load the detail again. Loaded again, the
// export carries it and marks it.
TEST_F(ExportacionConcurrente, UnaLineaQueOtroPuestoAgregaTrasLaCargaNoSeMarcaSinArchivo)
{
    const QString orden = QStringLiteral("000100000101X");
    const QMap<QString, QByteArray> antes = preparaColectora();
    QFile::remove(arranque());
    // The workstation works on this test's own database: the test's connection is the other workstation.
    Puesto& a = inicia(0, orden, {}, rutaBase());
    ASSERT_TRUE(a.esperaLinea(QStringLiteral("LISTO"))) << a.salida.toStdString();
    ASSERT_TRUE(ejecuta(QStringLiteral(
        "INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, "
        "IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO) VALUES ('OC  ', '000100000101X', 9, 'PRV001', "
        "'TORN-001', 'Tornillo hexagonal 1/4\" x 2\" zincado', 'CAJ ', 'UN  ', 100, 3, 0)")));
    {
        QFile f(arranque());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    a.termina();
    // It marked over its own files, and the marking was rolled back.
    EXPECT_EQ(a.valor(QStringLiteral("ESTADO")), QStringLiteral("ERROR")) << a.salida.toStdString();
    EXPECT_EQ(a.valor(QStringLiteral("MARCADAS")).toInt(), enColectora) << a.salida.toStdString();
    EXPECT_TRUE(a.mensajes().filter(QStringLiteral("Exportación Finalizada.")).isEmpty()) << a.salida.toStdString();
    EXPECT_EQ(a.mensajes()
                  .filter(QStringLiteral("otro puesto cambió, borró o agregó líneas de la Orden de Compra 000100000101X "
                                         "después de que se cargó el detalle: vuelva a cargar el detalle y a exportar"))
                  .size(),
              1)
        << a.salida.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM C_MV_CPTEINSUMOS WHERE CONTROLADOPOR LIKE 'EN COLECTORA|%'"))
                  .toInt(),
              enColectora);
    EXPECT_EQ(Contenido(colectora), antes);

    // Loaded again, the line is in the detail file and marked with the rest.
    Puesto& b = inicia(1, orden, {}, rutaBase());
    b.termina();
    revisa(b, orden, "cargada de nuevo: ", enColectora + 1);
    EXPECT_EQ(b.valor(QStringLiteral("ESTADO")), QStringLiteral("EXPORTADO")) << b.salida.toStdString();
    EXPECT_EQ(F::Lineas(Lee(QDir(colectora).filePath(F::NombreDetalle()))).size(), articulos.value(orden) + 1);
}

// Killed at each statement of its marking (the COMMIT last): whoever holds
// the folder next settles it by what the database holds. Not committed: its
// pair goes and the earlier pair is back under its own names; committed: its
// pair stays and the earlier pair's set-aside copy goes. The box says which.
TEST_F(ExportacionConcurrente, UnaExportacionMuertaAlMarcarSeDeshaceOSeCompletaSegunLaBase)
{
    const QString orden = QStringLiteral("000100000101X");
    const int sentencias = articulos.value(orden) + 1;   // its UPDATEs, then the COMMIT
    for (const bool sinEnlaces : {false, true})
    for (int n = 1; n <= sentencias; ++n) {
        sinSegundosNombres = sinEnlaces;
        const std::string caso = "sentencia " + std::to_string(n) + " de " + std::to_string(sentencias)
                                 + (sinEnlaces ? ", sin segundos nombres: " : ": ");
        const QMap<QString, QByteArray> antes = preparaColectora();
        const QString base = carpeta() + QStringLiteral("/compartida.db");
        QFile::remove(base);
        ASSERT_TRUE(QFile::copy(rutaBase(), base));

        Puesto& muerta = inicia(0, orden, {QStringLiteral("--corta-marca"), QString::number(n)}, base);
        muerta.termina();
        ASSERT_EQ(muerta.proceso->exitStatus(), QProcess::CrashExit) << caso << muerta.salida.toStdString();
        ASSERT_FALSE(muerta.valor(QStringLiteral("CARPETA_AL_MARCAR")).isEmpty()) << caso << muerta.salida.toStdString();
        const QByteArray cabMuerta = Lee(QDir(colectora).filePath(F::NombreCabecera()));
        const QByteArray detMuerta = Lee(QDir(colectora).filePath(F::NombreDetalle()));
        const QByteArray ataMuerta = Lee(QDir(colectora).filePath(AtaduraColector::Nombre()));
        EXPECT_EQ(Ajena(colectora), QString()) << caso;
        EXPECT_EQ(Ordenes(cabMuerta), QStringList{QStringLiteral("000101")}) << caso;
        const bool marcada = n == sentencias;
        const int previas = enColectora + (marcada ? lineas.value(orden) : 0);

        // The next workstation on the same database settles it, then fails on a full disk.
        Puesto& fallida = inicia(1, QStringLiteral("000100000102X"), {QStringLiteral("--disco-lleno")}, base);
        fallida.termina();
        revisa(fallida, QStringLiteral("000100000102X"), caso, previas);
        const QStringList error = fallida.mensajes().filter(QStringLiteral("No se pudieron grabar los archivos"));
        ASSERT_EQ(error.size(), 1) << caso << fallida.salida.toStdString();
        const QString cab = QDir::toNativeSeparators(QDir(colectora).filePath(F::NombreCabecera()));
        const QString det = QDir::toNativeSeparators(QDir(colectora).filePath(F::NombreDetalle()));
        QMap<QString, QByteArray> esperado = antes;
        if (marcada) {
            EXPECT_TRUE(error.first().contains(QStringLiteral("Una exportación que no terminó ya había marcado sus líneas EN "
                                                              "COLECTORA: quedaron sus ")
                                               + cab + QStringLiteral(" y ") + det
                                               + QStringLiteral(", y se quitaron los archivos anteriores que había dejado como ")))
                << caso << error.first().toStdString();
            esperado[F::NombreCabecera()] = cabMuerta;
            esperado[F::NombreDetalle()] = detMuerta;
            esperado[AtaduraColector::Nombre()] = ataMuerta;
        } else {
            EXPECT_TRUE(error.first().contains(QStringLiteral("Una exportación que no terminó no había marcado sus líneas: "
                                                              "se quitaron sus ")
                                               + cab + QStringLiteral(" y ") + det + QLatin1Char('.')))
                << caso << error.first().toStdString();
            EXPECT_TRUE(error.first().contains(QStringLiteral("Se devolvieron a sus nombres ") + det + QStringLiteral(" y ")
                                               + cab))
                << caso << error.first().toStdString();
        }
        EXPECT_EQ(Contenido(colectora), esperado) << caso;
    }
}

// The folder's hold removed under a living export, paused after each of its
// steps up to the marking; another workstation takes the folder and runs to
// each of its steps or to its end; then the first goes on, then the second.
// The one that lost the folder touches nothing, marks nothing and says so;
// the other ends over its own pair; nothing of the operator's is lost.
TEST_F(ExportacionConcurrente, UnaExportacionQuePerdioLaCarpetaNoTocaNada)
{
    const QString ordenA = QStringLiteral("000100000101X");
    const QString ordenB = QStringLiteral("000100000102X");
    // B to its end (0), or held after its step j.
    QList<int> pasosB{0};
    for (int j = 1; j <= ParColector::PasosAntesDeMarcar; ++j)
        pasosB << j;
    for (int k = 1; k <= ParColector::PasosAntesDeMarcar; ++k)
        for (const int j : pasosB) {
            const std::string caso = "A tras " + std::to_string(k) + ", B " + (j ? "tras " + std::to_string(j) : "entera")
                                     + ": ";
            preparaColectora();
            const QString sigueA = carpeta() + QStringLiteral("/sigueA");
            const QString sigueB = carpeta() + QStringLiteral("/sigueB");
            QFile::remove(sigueA);
            QFile::remove(sigueB);
            Puesto& a = inicia(0, ordenA, {QStringLiteral("--pausa"), QString::number(k), QStringLiteral("--sigue"), sigueA});
            ASSERT_TRUE(a.esperaLinea(QStringLiteral("PAUSA"))) << caso << a.salida.toStdString();
            // The hold removed under it (by hand, or by a holder judged silent too long).
            ASSERT_TRUE(QFile::remove(QDir(colectora).filePath(BloqueoColector::NombreArchivo()))) << caso;
            QStringList extraB;
            if (j)
                extraB << QStringLiteral("--pausa") << QString::number(j) << QStringLiteral("--sigue") << sigueB;
            Puesto& b = inicia(1, ordenB, extraB);
            if (j)
                ASSERT_TRUE(b.esperaLinea(QStringLiteral("PAUSA"))) << caso << b.salida.toStdString();
            else
                b.termina();
            {
                QFile f(sigueA);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
            a.termina();
            {
                QFile f(sigueB);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            }
            b.termina();
            revisa(a, ordenA, caso);
            revisa(b, ordenB, caso);
            EXPECT_EQ(a.valor(QStringLiteral("ESTADO")), QStringLiteral("ERROR")) << caso << a.salida.toStdString();
            EXPECT_EQ(a.mensajes().filter(QStringLiteral("Otro programa tomó la carpeta")).size(), 1)
                << caso << a.salida.toStdString();
            EXPECT_EQ(b.valor(QStringLiteral("ESTADO")), QStringLiteral("EXPORTADO")) << caso << b.salida.toStdString();
            // The folder holds B's pair whole with its tie, the operator's copy, nothing else.
            EXPECT_EQ(QDir(colectora).entryList(QDir::Files | QDir::Hidden | QDir::System),
                      QStringList({F::NombreCabecera(), F::NombreDetalle(), QStringLiteral("OCDETA.DAT.200612"),
                                   AtaduraColector::Nombre()}))
                << caso;
            EXPECT_EQ(Ajena(colectora), QString()) << caso;
            EXPECT_EQ(Ordenes(Lee(QDir(colectora).filePath(F::NombreCabecera()))), QStringList{QStringLiteral("000102")})
                << caso;
            EXPECT_EQ(F::Lineas(Lee(QDir(colectora).filePath(F::NombreDetalle()))).size(), articulos.value(ordenB)) << caso;
            EXPECT_EQ(Lee(QDir(colectora).filePath(QStringLiteral("OCDETA.DAT.200612"))), QByteArray("copia")) << caso;
        }
}

#endif
