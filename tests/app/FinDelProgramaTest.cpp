// The built program, started as a storekeeper starts it, ends on every road with
// its exit code and without a sanitizer's report: the connection dialog given up,
// each start that fails, the window closed, the lost connection given up. The
// operator's answers come from VELMORA_GUION_OPERADOR (app/GuionOperador.h).
#include <gtest/gtest.h>

#include "platform/BaseEmbebida.h"
#include "platform/ColacionEspanol.h"
#include "platform/FuncionesSqlite.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sqlite3.h>

namespace {

constexpr uid_t kNadie = 65534;

struct Fin {
    int codigo = -1;          // exit code; -1 when the process did not end by itself
    QString salida;           // the boxes the script answered, one "VELMORA_GUION caja: …" line each
    QString errores;          // standard error: where a sanitizer reports
};

// How the child is started beyond its environment (a limit, another identity).
using Preparacion = std::function<void()>;

class FinDelPrograma : public ::testing::Test {
protected:
    QTemporaryDir carpeta;

    void SetUp() override
    {
        ASSERT_TRUE(carpeta.isValid());
        // The program folder is read by the unprivileged identity of the read-only road too.
        ::chmod(QFile::encodeName(carpeta.path()).constData(), 0755);
    }

    QString ruta(const QString& nombre) const { return carpeta.filePath(nombre); }

    QString creaBase(const QString& nombre = QStringLiteral("velmora.db"))
    {
        QString error;
        const QString r = ruta(nombre);
        EXPECT_TRUE(BaseEmbebida::Crea(r, true, &error)) << error.toStdString();
        return r;
    }

    static QString parametros(const QString& base, const QString& usuario = QStringLiteral("SUPERVISOR"))
    {
        return QStringLiteral("@Server=EMBEBIDA; @DbName=%1; @Usuario=%2; @Password=; @Caja=1;").arg(base, usuario);
    }

    // Starts the program; at "VELMORA_GUION espera" runs alEsperar and lets it go on.
    Fin corre(const QStringList& argumentos, const QString& guion, const Preparacion& preparacion = {},
              const std::function<void()>& alEsperar = {})
    {
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QStringLiteral("VELMORA_CARPETA"), carpeta.path());
        entorno.insert(QStringLiteral("VELMORA_GUION_OPERADOR"), guion);
        entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        entorno.insert(QStringLiteral("TEMP"), carpeta.path());
        // The program's statements are not the tests' own: they stay out of the T-SQL check.
        entorno.remove(QStringLiteral("VELMORA_REGISTRO_SQL"));
        QProcess p;
        p.setProcessEnvironment(entorno);
        if (preparacion)
            p.setChildProcessModifier(preparacion);
        p.start(QStringLiteral(VELMORA_PROGRAMA), argumentos);
        Fin fin;
        if (!p.waitForStarted(-1))
            return fin;
        QByteArray salida;
        while (p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(1000);
            salida += p.readAllStandardOutput();
            if (salida.contains("VELMORA_GUION espera\n")) {
                salida.replace("VELMORA_GUION espera\n", "");
                if (alEsperar)
                    alEsperar();
                p.write("\n");
                p.waitForBytesWritten(-1);
            }
        }
        p.waitForFinished(-1);
        salida += p.readAllStandardOutput();
        fin.salida = QString::fromUtf8(salida);
        fin.errores = QString::fromUtf8(p.readAllStandardError());
        fin.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return fin;
    }

    // Runs `sql` on the database file from the test's side; the first column of the last row.
    static QVariant enLaBase(const QString& base, const QString& sql)
    {
        QVariant v;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fin-del-programa"));
            db.setDatabaseName(base);
            EXPECT_TRUE(db.open());
            // The schema's own collation and functions, as the program's connection has them.
            EXPECT_TRUE(ColacionEspanol::Registra(db));
            const QVariant h = db.driver()->handle();
            if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
                FuncionesSqlite::Registra(*static_cast<sqlite3* const*>(h.constData()));
            for (const QString& s : sql.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(s)) << s.toStdString();
                if (q.next())
                    v = q.value(0);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fin-del-programa"));
        return v;
    }
    static int filasSinSalida(const QString& base)
    {
        return enLaBase(base, QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL")).toInt();
    }
    static int filasDeIngreso(const QString& base)
    {
        return enLaBase(base, QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")).toInt();
    }
    QString registro() const
    {
        QFile f(ruta(QStringLiteral("DVERR.LOG")));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }

    static void esperaFinLimpio(const Fin& fin, const QString& caja)
    {
        EXPECT_EQ(fin.codigo, 0) << fin.salida.toStdString() << fin.errores.toStdString();
        for (const char* informe : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
            EXPECT_FALSE(fin.errores.contains(QLatin1String(informe))) << fin.errores.toStdString();
        EXPECT_FALSE(fin.salida.contains(QLatin1String("VELMORA_GUION sin respuesta"))) << fin.salida.toStdString();
        if (caja.isEmpty())
            EXPECT_FALSE(fin.salida.contains(QLatin1String("VELMORA_GUION caja:"))) << fin.salida.toStdString();
        else
            EXPECT_TRUE(fin.salida.contains(caja)) << fin.salida.toStdString();
    }
};

// The connection dialog shown when the command line names no connection, given up.
TEST_F(FinDelPrograma, DialogoDeConexionAbandonado)
{
    for (const char* respuesta : {"Cancelar", "Esc"}) {
        SCOPED_TRACE(respuesta);
        esperaFinLimpio(corre({}, QString::fromLatin1(respuesta)), QString());
    }
}

// A start that fails ends the program after its one box; nothing was released by hand.
TEST_F(FinDelPrograma, ArranqueFallido)
{
    const QString base = creaBase();
    QFile texto(ruta(QStringLiteral("texto.db")));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("no soy una base de datos\n");
    texto.close();
    const QString fifo = ruta(QStringLiteral("tuberia.db"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    const QString soloLectura = creaBase(QStringLiteral("lectura.db"));
    ::chmod(QFile::encodeName(soloLectura).constData(), 0444);
    const Preparacion limiteDeTamano = [] {
        // Smaller than the database: its first write passes the limit.
        struct rlimit l{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &l);
    };
    const Preparacion usuarioComun = [] {
        // Permissions do not bind the superuser: the program runs as an ordinary user.
        if (::geteuid() == 0 && (::setgid(kNadie) != 0 || ::setuid(kNadie) != 0))
            ::_exit(125);
    };
    struct Caso {
        const char* nombre;
        QString base;
        QString usuario;
        QString guion;
        Preparacion preparacion;
        QString caja;
    };
    const Caso casos[] = {
        {"no es una base", texto.fileName(), QStringLiteral("SUPERVISOR"), QString(), {},
         QStringLiteral("no es una base de datos")},
        {"una tubería", fifo, QStringLiteral("SUPERVISOR"), QString(), {}, fifo},
        {"un usuario desconocido", base, QStringLiteral("NOEXISTE"), QStringLiteral("Cancelar"), {},
         QStringLiteral("El usuario NOEXISTE no existe en la base de datos")},
        {"un límite de tamaño de archivo", base, QStringLiteral("SUPERVISOR"), QString(), limiteDeTamano, base},
        {"una base de solo lectura", soloLectura, QStringLiteral("SUPERVISOR"), QString(), usuarioComun,
         QStringLiteral("es de solo lectura")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        esperaFinLimpio(corre({parametros(c.base, c.usuario)}, c.guion, c.preparacion), c.caja);
    }
}

// The window closed with "Cerrar": the login row has its exit time.
TEST_F(FinDelPrograma, CierreNormal)
{
    const QString base = creaBase();
    esperaFinLimpio(corre({parametros(base)}, QStringLiteral("Pulsa:Cerrar")), QString());
    EXPECT_EQ(filasDeIngreso(base), 1);
    EXPECT_EQ(filasSinSalida(base), 0);
}

// A start-up ended by a read that failed after the login row was written (the stock reason's
// table unreadable, the error box answered Anular): the row has its exit time, with no other box.
TEST_F(FinDelPrograma, ArranqueTerminadoTrasElIngresoCierraSuFila)
{
    const QString base = creaBase();
    enLaBase(base, QStringLiteral("PRAGMA legacy_alter_table = ON; "
                                  "ALTER TABLE V_TA_MOTIVOSTOCK RENAME TO V_TA_MOTIVOSTOCK_SANA"));
    // Should the start-up go on, the window is closed and the test fails on what follows.
    const Fin fin = corre({parametros(base)}, QStringLiteral("Anular,Pulsa:Cerrar"));
    esperaFinLimpio(fin, QStringLiteral("«V_TA_motivostock»"));
    EXPECT_EQ(fin.salida.count(QStringLiteral("VELMORA_GUION caja:")), 1) << fin.salida.toStdString();
    EXPECT_EQ(filasDeIngreso(base), 1);
    EXPECT_EQ(filasSinSalida(base), 0);
}

// The database held by another program before the program starts: one box at once, the lock's,
// offering Reintentar and Cancelar; Cancelar ends the program cleanly and writes nothing.
TEST_F(FinDelPrograma, BaseTomadaAlArrancarYCancelada)
{
    const QString base = creaBase();
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open_v2(base.toUtf8().constData(), &otro, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const Fin fin = corre({parametros(base)}, QStringLiteral("Cancelar"));
    sqlite3_exec(otro, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(otro);
    esperaFinLimpio(fin, QStringLiteral("otro programa lo tiene bloqueado"));
    EXPECT_EQ(fin.salida.count(QStringLiteral("VELMORA_GUION caja:")), 1) << fin.salida.toStdString();
    EXPECT_TRUE(fin.salida.contains(QStringLiteral("Elija Reintentar"))) << fin.salida.toStdString();
    EXPECT_EQ(filasDeIngreso(base), 0);
}

// The login row's write meets the database another program holds (it reads, so the start-up's reads
// answer, and writes nothing): the lock's box with the database's name, Reintentar and Cancelar, as at
// every statement of the start-up. Cancelar ends the program cleanly with nothing written; Reintentar
// once the other program let go starts it, and "Cerrar" closes its one login row; still held, each
// Reintentar brings the box back until Cancelar.
TEST_F(FinDelPrograma, IngresoBloqueadoOfreceReintentar)
{
    struct Caso {
        const char* nombre;
        QString guion;
        bool libera;    // the other program lets go at "Espera"
        int cajas;      // the lock's boxes
        int filas;      // login rows written
    };
    const Caso casos[] = {
        {"Cancelar", QStringLiteral("Cancelar"), false, 1, 0},
        {"Reintentar y el otro programa libera", QStringLiteral("Espera,Reintentar,Pulsa:Cerrar"), true, 1, 1},
        {"sigue bloqueada", QStringLiteral("Reintentar,Reintentar,Cancelar"), false, 3, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QDir(carpeta.path()).removeRecursively();
        QDir().mkpath(carpeta.path());
        const QString base = creaBase();
        // The statements wait a second for the database, not the default six minutes.
        const QString estadisticas = ruta(QStringLiteral("DV_ESTADISTICAS.db"));
        ASSERT_TRUE(QFile::copy(base, estadisticas));
        enLaBase(estadisticas, QStringLiteral("DELETE FROM TA_CONFIGURACION; INSERT INTO TA_CONFIGURACION (CLAVE, "
                                              "VALOR, GRUPO) VALUES ('TIMEOUT', '1', 'BaseDeDatos')"));
        sqlite3* otro = nullptr;
        ASSERT_EQ(sqlite3_open_v2(base.toUtf8().constData(), &otro, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(otro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        const auto suelta = [&] {
            if (!otro)
                return;
            sqlite3_exec(otro, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close_v2(otro);
            otro = nullptr;
        };
        const Fin fin = corre({parametros(base)}, c.guion, {}, [&] {
            if (c.libera)
                suelta();
        });
        suelta();
        esperaFinLimpio(fin, QStringLiteral("otro programa lo tiene bloqueado"));
        EXPECT_EQ(fin.salida.count(QStringLiteral("VELMORA_GUION caja:")), c.cajas) << fin.salida.toStdString();
        EXPECT_EQ(fin.salida.count(QStringLiteral("Elija Reintentar")), c.cajas) << fin.salida.toStdString();
        EXPECT_TRUE(fin.salida.contains(QStringLiteral("Base de datos: ") + base)) << fin.salida.toStdString();
        EXPECT_EQ(filasDeIngreso(base), c.filas);
        EXPECT_EQ(filasSinSalida(base), 0);
        // The lock is no failed script: nothing kept for it in the failed-script table.
        EXPECT_EQ(enLaBase(base, QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")).toInt(), 0);
    }
}

// The database gone while the window is open, then "Nuevo": "No" at the lost connection's box ends
// the program at once (std::exit).
TEST_F(FinDelPrograma, ConexionPerdidaAbandonada)
{
    const QString base = creaBase();
    const Fin fin = corre({parametros(base)}, QStringLiteral("Espera,Pulsa:Nuevo,No"), {},
                          [&] { ASSERT_TRUE(QFile::remove(base)); });
    esperaFinLimpio(fin, QStringLiteral("Se perdio la conexion con la base de datos ") + base);
    // Its login row went with the file: why its exit time was not written is logged, not asked.
    EXPECT_TRUE(registro().contains(QStringLiteral("No se pudo anotar la hora de salida del programa")))
        << registro().toStdString();
}

} // namespace
