// The program's own files in a folder shared by workstations and users: a
// file-size limit, two first starts at once, what a killed start left, what a
// hostile user may plant under the files' names.
#include "BaseStartup.h"
#include "../common/Plantado.h"
#include "../common/ProcesoHijo.h"
#include "lookup/AnchosColumnas.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/ArchivoPropio.h"
#include "platform/ErrVB.h"
#include "startup/LBM_Common.h"
#include "startup/frmAcceso.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <iostream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ModGlobal;

namespace {

class ArchivosPropios : public BaseStartupDemo {
protected:
    QString enCarpeta(const QString& nombre) const { return QDir(carpeta()).filePath(nombre); }
    QStringList nombres() const
    {
        return QDir(carpeta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    static QByteArray contenido(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void escribe(const QString& ruta, const QByteArray& bytes)
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

// What a piece printed between "<<" and ">>".
QString Dicho(const ProcesoHijo::Resultado& r)
{
    const qsizetype desde = r.salida.indexOf(QStringLiteral("<<"));
    const qsizetype hasta = r.salida.indexOf(QStringLiteral(">>"), desde);
    return desde >= 0 && hasta > desde ? r.salida.mid(desde + 2, hasta - desde - 2) : QString();
}

// The start-up of a process of its own under a file-size limit, as a login
// policy may set it (ulimit -f): the program itself turns the limit's signal
// off. It prints every box it showed.
const ProcesoHijo::Registro kInicioLimitado("inicio-limitado", [] {
    const struct rlimit l {rlim_t(8192), rlim_t(8192)};
    if (::setrlimit(RLIMIT_FSIZE, &l) != 0)
        return 2;
    QString conexion;
    const bool iniciado = IniciarSistema(qEnvironmentVariable("VELMORA_CADENA"), conexion, 3);
    auto& op = static_cast<OperadorGuionado&>(Operador::actual());
    std::cout << "<<" << (iniciado ? "iniciado" : "sin conexión") << "||"
              << op.mensajes().join(QStringLiteral("||")).toStdString() << ">>" << std::endl;
    LiberarObjetos();
    LiberaTodo();
    return 0;
});

// A start under a file-size limit that the mask file goes past: the write fails
// and is told as a full disk is, the start goes on (the database's own writes
// fail as errors), nothing is left cut; the next start writes the file whole.
TEST_F(ArchivosPropios, BajoUnLimiteDeTamanoElInicioSigueYLoDice)
{
    const QStringList antes = nombres();
    const ProcesoHijo::Resultado r = ProcesoHijo::Lanza("inicio-limitado", {{QStringLiteral("VELMORA_CADENA"), cadena()}});
    ASSERT_EQ(r.codigo, 0) << "terminado por una señal";
    const QStringList dicho = Dicho(r).split(QStringLiteral("||"));
    ASSERT_FALSE(dicho.isEmpty());
    EXPECT_EQ(dicho.first().toStdString(), "iniciado");
    const QStringList mascaras = dicho.filter(QStringLiteral("No se pudo escribir el archivo de consultas"));
    ASSERT_EQ(mascaras.size(), 1) << Dicho(r).toStdString();
    EXPECT_TRUE(mascaras.first().contains(QStringLiteral("%1: el archivo es más grande de lo que admite el disco")
                                              .arg(QDir::toNativeSeparators(enCarpeta("consultas.dvk")))))
        << mascaras.first().toStdString();
    // The login log's row cannot be stored either: the database says so, in a box of its own, in
    // words alone (no number of the database file's own before them).
    const QStringList base = dicho.filter(QStringLiteral("base de datos"));
    EXPECT_FALSE(base.isEmpty()) << Dicho(r).toStdString();
    for (const QString& m : base)
        EXPECT_FALSE(m.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*\\d+ : ")))) << m.toStdString();
    // Nothing left cut; the database's own words of the refused row go to DVERR.LOG.
    QStringList despues = nombres();
    despues.removeAll(QStringLiteral("DVERR.LOG"));
    EXPECT_EQ(despues.join(' ').toStdString(), antes.join(' ').toStdString());

    QString conexion;
    ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(" / ").toStdString();
    EXPECT_EQ(QFileInfo(enCarpeta("consultas.dvk")).size(), 13222);
    EXPECT_EQ(nombres().filter(QStringLiteral("consultas.dvk")), QStringList{QStringLiteral("consultas.dvk")});
}

// A start killed while it wrote its files (the limit's signal, a machine that
// went down): it leaves them cut under its temporary names, this process's id
// in them. It prints its id first.
const ProcesoHijo::Registro kInicioCortado("inicio-cortado", [] {
    const QString carpeta = qEnvironmentVariable("VELMORA_CARPETA");
    std::cout << "<<" << ::getpid() << ">>" << std::endl;
    const QStringList rutas = {
        ArchivoPropio::NombreTemporal(QDir(carpeta).filePath(QStringLiteral("consultas.dvk"))),
        ArchivoPropio::NombreTemporal(QDir(carpeta).filePath(AnchosColumnas::PrefijoTemporal)),
        // The name an earlier version of the program gave it.
        QDir(carpeta).filePath(QStringLiteral("consultas.dvk.%1.nuevo").arg(::getpid())),
    };
    for (const QString& ruta : rutas) {
        QFile f(ruta);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(8192, ' ')) != 8192)
            return 2;
    }
    std::raise(SIGKILL);
    return 0;
});

// The next start removes what the killed one left under the names that say
// its workstation, and only that: not what a running process of this
// workstation, or any process of another, is writing, not a name of the
// earlier form (it says no workstation), nor any other name.
TEST_F(ArchivosPropios, ElInicioBorraLoQueDejoUnInicioCortado)
{
    const ProcesoHijo::Resultado r = ProcesoHijo::Lanza("inicio-cortado", {});
    ASSERT_EQ(r.codigo, -1);  // killed
    const qint64 muerto = Dicho(r).toLongLong();
    ASSERT_GT(muerto, 0);
    const QString anterior = QStringLiteral("consultas.dvk.%1.nuevo").arg(muerto);
    QStringList cortados = nombres().filter(QStringLiteral(".nuevo"));
    ASSERT_EQ(cortados.size(), 3) << cortados.join(' ').toStdString();
    ASSERT_TRUE(cortados.removeOne(anterior)) << cortados.join(' ').toStdString();
    const QString vivo = QFileInfo(ArchivoPropio::NombreTemporal(enCarpeta("consultas.dvk"))).fileName();
    const QStringList quedan = {
        vivo,
        anterior,
        QStringLiteral("CONSULTASLEN.AUX.OTROPUESTO.%1.0123456789abcdef.nuevo").arg(muerto),
        QStringLiteral("consultas.dvk.%1.bak").arg(muerto),
        QStringLiteral("mio.%1.nuevo").arg(muerto),
    };
    for (const QString& n : quedan)
        escribe(enCarpeta(n), "x");

    QString conexion;
    ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(" / ").toStdString();
    for (const QString& n : cortados)
        EXPECT_FALSE(QFileInfo::exists(enCarpeta(n))) << n.toStdString();
    for (const QString& n : quedan)
        EXPECT_TRUE(QFileInfo::exists(enCarpeta(n))) << n.toStdString();
    EXPECT_EQ(QFileInfo(enCarpeta("consultas.dvk")).size(), 13222);
}

// Which of the program's temporary names a start removes: only one that says
// this workstation, given by a process that no longer runs. A name of the
// earlier form says no workstation (another one sharing the folder may be
// writing under it, its process id meaning nothing here), so it stays whether
// or not a process of that id runs here.
TEST_F(ArchivosPropios, ElInicioBorraSoloNombresDeEstePuestoDeProcesosTerminados)
{
    const qint64 muerto = [] {
        QProcess p;
        p.start(QStringLiteral("/bin/true"), {});
        if (!p.waitForStarted(-1))
            return qint64(0);
        const qint64 pid = p.processId();
        p.waitForFinished(-1);
        return pid;
    }();
    ASSERT_GT(muerto, 0);
    const qint64 vivo = ::getppid();
    enum Forma { Anterior, Propio, Ajeno };
    struct Caso {
        const char* nombre;
        Forma forma;
        bool corre;
        bool borrado;
    };
    const Caso casos[] = {
        {"forma anterior, proceso terminado aquí", Anterior, false, false},
        {"forma anterior, proceso que corre aquí", Anterior, true, false},
        {"de otro puesto, su proceso no corre aquí", Ajeno, false, false},
        {"de otro puesto, un proceso de ese número corre aquí", Ajeno, true, false},
        {"de este puesto, proceso terminado", Propio, false, true},
        {"de este puesto, proceso que corre", Propio, true, false},
    };
    const QString prefijos[] = {QStringLiteral("consultas.dvk"), AnchosColumnas::PrefijoTemporal};
    auto nombre = [&](const Caso& c, const QString& prefijo) {
        const qint64 pid = c.corre ? vivo : muerto;
        const QString propio = QFileInfo(ArchivoPropio::NombreTemporal(enCarpeta(prefijo)))
                                   .fileName()
                                   .mid(prefijo.size() + 1)
                                   .section(QLatin1Char('.'), 0, 0);
        switch (c.forma) {
        case Anterior:
            return QStringLiteral("%1.%2.nuevo").arg(prefijo).arg(pid);
        case Propio:
            return QStringLiteral("%1.%2.%3.00000000deadbeef.nuevo").arg(prefijo, propio).arg(pid);
        case Ajeno:
            break;
        }
        return QStringLiteral("%1.OTROPUESTO-0123456789abcdef.%2.00000000deadbeef.nuevo").arg(prefijo).arg(pid);
    };
    for (const Caso& c : casos)
        for (const QString& prefijo : prefijos)
            escribe(enCarpeta(nombre(c, prefijo)), "x");

    QString conexion;
    ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(" / ").toStdString();
    for (const Caso& c : casos)
        for (const QString& prefijo : prefijos)
            EXPECT_EQ(QFileInfo::exists(enCarpeta(nombre(c, prefijo))), !c.borrado)
                << c.nombre << ": " << nombre(c, prefijo).toStdString();
}

// The start-up's writing of the mask file in each of a row of program folders
// (the test binary run again as a child), as two workstations starting at once
// for the first time would. It prints every failure.
const ProcesoHijo::Registro kMascarasALaVez("mascaras-a-la-vez", [] {
    const QString base = qEnvironmentVariable("VELMORA_CARPETAS");
    const int cuantas = qEnvironmentVariableIntValue("VELMORA_CUANTAS");
    // Both start together, when the test says so: each then races the other folder by folder.
    while (!QFileInfo::exists(QDir(base).filePath(QStringLiteral("largada"))))
        ::usleep(100);
    std::cout << "<<";
    for (int i = 0; i < cuantas; ++i) {
        gConsultas().gRutaMascaraConsultas = QDir(base).filePath(QStringLiteral("%1/consultas.dvk").arg(i));
        try {
            if (!QFileInfo::exists(gConsultas().gRutaMascaraConsultas))
                CrearMascarasSiFaltan();
        } catch (const ErrVB& e) {
            std::cout << e.Description.toStdString() << '\n';
        }
    }
    std::cout << ">>" << std::endl;
    return 0;
});

// Two first starts at once store the masks once: each folder's file holds the
// eleven records, nothing is left beside it, no start tells a failure.
TEST_F(ArchivosPropios, DosPrimerosIniciosALaVezGrabanLasMascarasUnaVez)
{
    // The other start's file came into place after this start found none:
    // this start's writing leaves it as it is, and says nothing.
    gConsultas().gRutaMascaraConsultas = enCarpeta("consultas.dvk");
    CrearMascarasSiFaltan();
    const QByteArray delOtro = contenido(enCarpeta("consultas.dvk"));
    ASSERT_EQ(delOtro.size(), 13222);
    CrearMascarasSiFaltan();
    EXPECT_EQ(contenido(enCarpeta("consultas.dvk")), delOtro);
    EXPECT_EQ(nombres().filter(QStringLiteral("consultas")), QStringList{QStringLiteral("consultas.dvk")});

    constexpr int kCarpetas = 400;
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    for (int i = 0; i < kCarpetas; ++i)
        ASSERT_TRUE(QDir(base.path()).mkdir(QString::number(i)));
    const QHash<QString, QString> variables = {{QStringLiteral("VELMORA_CARPETAS"), base.path()},
                                               {QStringLiteral("VELMORA_CUANTAS"), QString::number(kCarpetas)}};
    auto uno = ProcesoHijo::Inicia("mascaras-a-la-vez", variables);
    auto otro = ProcesoHijo::Inicia("mascaras-a-la-vez", variables);
    ASSERT_TRUE(uno->waitForStarted(-1) && otro->waitForStarted(-1));
    escribe(QDir(base.path()).filePath(QStringLiteral("largada")), QByteArray());
    for (QProcess* p : {uno.get(), otro.get()}) {
        const ProcesoHijo::Resultado r = ProcesoHijo::Espera(*p);
        ASSERT_EQ(r.codigo, 0);
        EXPECT_EQ(Dicho(r).toStdString(), "");
    }
    int dobles = 0;
    for (int i = 0; i < kCarpetas; ++i) {
        const QDir d(QDir(base.path()).filePath(QString::number(i)));
        dobles += QFileInfo(d.filePath(QStringLiteral("consultas.dvk"))).size() != 13222;
        EXPECT_EQ(d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("consultas.dvk")})
            << i;
    }
    EXPECT_EQ(dobles, 0);
}

// A pipe (blocking whoever opens it until another program writes), a link to an
// endless device, a folder or a file far larger than the suite's under the
// settings file's, the connection list's or the error log's name never holds
// the program: the settings' defaults and one box naming the file; the
// connection dialog with an empty list and at most one box naming it; the
// error box shown and its log line passed over.
TEST_F(ArchivosPropios, LoQueNoEsUnArchivoBajoSusNombresNoDetieneAlPrograma)
{
    QTemporaryDir temporal;
    ASSERT_TRUE(temporal.isValid());
    const QByteArray tempAnterior = qgetenv("TEMP");
    const bool habiaTemp = qEnvironmentVariableIsSet("TEMP");
    qputenv("TEMP", QFile::encodeName(temporal.path()));
    for (const Plantado plantado : kPlantados) {
        SCOPED_TRACE(NombrePlantado(plantado));
        // The settings file, read at the start.
        const QString ini = enCarpeta("RT520kx.INI");
        Planta(plantado, ini);
        op->olvida();
        QString conexion;
        ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));
        ASSERT_EQ(op->mensajes().size(), 1) << op->mensajes().join(" / ").toStdString();
        EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("No se puede leer el archivo de configuración %1 (")
                                                       .arg(QDir::toNativeSeparators(ini))))
            << op->ultimoMensaje().toStdString();
        EXPECT_EQ(gFlatToolbars.toDouble(), 1.0);
        SiguePlantado(plantado, ini);
        QuitaPlantado(ini);

        // The connection list, read by the connection dialog and appended to.
        const QString bases = enCarpeta("BASES.TXT");
        Planta(plantado, bases);
        op->olvida();
        {
            frmAcceso dlg;
            EXPECT_EQ(dlg.lstBases->count(), 0);
        }
        EXPECT_LE(op->mensajes().size(), 1);
        for (const QString& m : op->mensajes())
            EXPECT_TRUE(m.contains(QDir::toNativeSeparators(bases))) << m.toStdString();
        try {
            LBM_Common::gArchivoBases = bases;
            LBM_Common::RegistraBaseEnLista("Nueva", "nueva.db", "u", "", "EMBEBIDA", "", false);
            EXPECT_EQ(plantado, Plantado::Enorme);  // a file takes the line
        } catch (const ErrVB& e) {
            EXPECT_TRUE(e.Description.contains(QDir::toNativeSeparators(bases))) << e.Description.toStdString();
        }
        LBM_Common::gArchivoBases.clear();
        if (plantado != Plantado::Enorme)
            SiguePlantado(plantado, bases);
        QuitaPlantado(bases);

        // The error logs: the temporary folder's and the program folder's.
        const QString registro = QDir(temporal.path()).filePath("DVERR.LOG");
        const QString registroDatos = enCarpeta("DVERR.LOG");
        Planta(plantado, registro);
        Planta(plantado, registroDatos);
        op->olvida();
        ManejoError(ErrVB(5, "prueba", "Prueba"), vb::vbOKOnly);
        gDB().AnotaEnRegistro("Prueba", "prueba");
        EXPECT_EQ(op->mensajes().size(), 1);
        if (plantado != Plantado::Enorme) {  // a file takes the lines
            SiguePlantado(plantado, registro);
            SiguePlantado(plantado, registroDatos);
        }
        QuitaPlantado(registro);
        QuitaPlantado(registroDatos);
        LiberaTodo();
    }
    if (habiaTemp)
        qputenv("TEMP", tempAnterior);
    else
        qunsetenv("TEMP");
}

// Links planted under every name the program writes a new file with (the names
// an earlier version gave, the names the random part gives, the widths file's
// former fixed temporary name and its lock's name, the error log): no file
// outside the folder changes, and the program's files are files of their own.
TEST_F(ArchivosPropios, EnlacesPlantadosBajoSusNombresNoTocanNadaFuera)
{
    QTemporaryDir afuera, temporal;
    ASSERT_TRUE(afuera.isValid() && temporal.isValid());
    const QString victima = afuera.filePath("de-otro-usuario.txt");
    escribe(victima, "lo que otro usuario escribió\n");
    const QString nuevo = afuera.filePath("nuevo.txt");  // a link to a file yet to be
    const QByteArray tempAnterior = qgetenv("TEMP");
    const bool habiaTemp = qEnvironmentVariableIsSet("TEMP");
    qputenv("TEMP", QFile::encodeName(temporal.path()));

    ArchivoPropio::Aleatorio = [] { return quint64(0x1234); };
    const QStringList plantados = {
        enCarpeta(QStringLiteral("consultas.dvk.%1.nuevo").arg(::getpid())),
        ArchivoPropio::NombreTemporal(enCarpeta("consultas.dvk")),
        enCarpeta("CONSULTASLEN.AUX"),
        ArchivoPropio::NombreTemporal(enCarpeta(AnchosColumnas::PrefijoTemporal)),
        QDir(temporal.path()).filePath("DVERR.LOG"),
        enCarpeta("DVERR.LOG"),
    };
    for (int i = 0; i < plantados.size(); ++i)
        ASSERT_TRUE(QFile::link(i % 2 ? nuevo : victima, plantados[i]));
    // The random part gives the planted name first, then others.
    ArchivoPropio::Aleatorio = [n = 0]() mutable { return n++ == 0 ? quint64(0x1234) : quint64(0x5678 + n); };

    QString conexion;
    const bool iniciado = IniciarSistema(cadena(), conexion, 3);
    ArchivoPropio::Aleatorio = [n = 0]() mutable { return n++ == 0 ? quint64(0x1234) : quint64(0x9abc + n); };
    QString error;
    const bool grabado = AnchosColumnas::Graba(AnchosColumnas::Ruta(), "V_TA_DEPOSITO", {1500, 900}, &error);
    ManejoError(ErrVB(5, "prueba", "Prueba"), vb::vbOKOnly);
    gDB().AnotaEnRegistro("Prueba", "prueba");
    ArchivoPropio::Aleatorio = nullptr;
    ASSERT_TRUE(iniciado);
    EXPECT_TRUE(grabado) << error.toStdString();

    EXPECT_EQ(contenido(victima), QByteArray("lo que otro usuario escribió\n"));
    EXPECT_FALSE(QFileInfo::exists(nuevo));
    for (const QString& p : plantados)
        EXPECT_TRUE(QFileInfo(p).isSymLink()) << p.toStdString();
    for (const char* propio : {"consultas.dvk", "CONSULTASLEN.DVK"})
        EXPECT_FALSE(QFileInfo(enCarpeta(propio)).isSymLink()) << propio;
    EXPECT_EQ(QFileInfo(enCarpeta("consultas.dvk")).size(), 13222);
    EXPECT_EQ(contenido(enCarpeta("CONSULTASLEN.DVK")), QByteArray("\"V_TA_DEPOSITO\",\"1500|900|\"\r\n"));

    // A link under the lock's name: the save is refused and says so; nothing outside changes.
    ASSERT_TRUE(QFile::remove(enCarpeta("CONSULTASLEN.DVK.lck")));
    ASSERT_TRUE(QFile::link(nuevo, enCarpeta("CONSULTASLEN.DVK.lck")));
    EXPECT_FALSE(AnchosColumnas::Graba(AnchosColumnas::Ruta(), "OTRA", {1}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("hay un enlace con ese nombre"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(nuevo));
    EXPECT_EQ(contenido(enCarpeta("CONSULTASLEN.DVK")), QByteArray("\"V_TA_DEPOSITO\",\"1500|900|\"\r\n"));

    if (habiaTemp)
        qputenv("TEMP", tempAnterior);
    else
        qunsetenv("TEMP");
}

} // namespace
