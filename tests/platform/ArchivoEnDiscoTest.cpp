// Files written so that a full or failing disk is never taken for a file
// written: each call checked, the bytes synced, the failure told in Spanish.
#include "platform/ArchivoEnDisco.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Llamada = ArchivoEnDisco::Llamada;

// A file that cannot be opened reads as "(none)", so the comparison fails visibly instead of
// matching an empty expectation.
QByteArray Lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// Records the calls; the n-th fails with `numero` (0: none fails).
struct Registro {
    // The constructor installs ArchivoEnDisco::Falla, which appends each call and returns numero
    // on the n-th call. With n = 0 nothing fails, because the list already holds at least one
    // entry when it is compared. The hook refers to this object, so a Registro must stay in place
    // while the calls it watches run.
    explicit Registro(int n = 0, int numero = 0)
    {
        ArchivoEnDisco::Falla = [this, n, numero](Llamada l, const QString&) {
            llamadas << l;
            return int(llamadas.size()) == n ? numero : 0;
        };
    }
    // Clearing the hook on destruction keeps one test's failures from reaching the next. Each
    // Registro is therefore scoped to the calls it checks.
    ~Registro() { ArchivoEnDisco::Falla = nullptr; }
    QList<Llamada> llamadas;
};

} // namespace

TEST(ArchivoEnDisco, GrabaTodoSincronizadoYEnPiezas)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString ruta = d.filePath(QStringLiteral("a.dat"));
    // Four Escribir calls for 200 KiB show the data goes out in pieces. The single 'y' deep inside
    // catches a piece written out of place.
    QByteArray bytes(200 * 1024, 'x');
    bytes[150 * 1024] = 'y';
    Registro r;
    ASSERT_TRUE(ArchivoEnDisco::Graba(ruta, bytes).ok());
    EXPECT_EQ(Lee(ruta), bytes);
    // The bytes are synced before the file is closed, and every step passes through the hook.
    EXPECT_EQ(r.llamadas, (QList<Llamada>{Llamada::Abrir, Llamada::Escribir, Llamada::Escribir, Llamada::Escribir,
                                          Llamada::Escribir, Llamada::Sincronizar, Llamada::Cerrar}));
    // A file that is there is emptied first.
    ASSERT_TRUE(ArchivoEnDisco::Graba(ruta, "corto").ok());
    EXPECT_EQ(Lee(ruta), QByteArray("corto"));
}

TEST(ArchivoEnDisco, UnaLlamadaQueFallaNoDejaArchivo)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString ruta = d.filePath(QStringLiteral("a.dat"));
    const QByteArray bytes(200 * 1024, 'x');
    // Every call of the write in turn, the first and a middle write among them.
    for (int n = 1; n <= 7; ++n)
        for (const int numero : {ENOSPC, EIO}) {
            Registro r(n, numero);
            const ArchivoEnDisco::Resultado res = ArchivoEnDisco::Graba(ruta, bytes);
            EXPECT_FALSE(res.ok()) << n;
            EXPECT_EQ(res.numero, numero) << n;
            EXPECT_EQ(res.ruta, ruta) << n;
            // Even when only the final Cerrar fails, no partial file may remain under the name.
            EXPECT_FALSE(QFile::exists(ruta)) << n;
            // It stops there, but closes what it opened.
            EXPECT_EQ(r.llamadas.size(), n == 1 || n == 7 ? n : n + 1) << n;
        }
    // A disk that really refuses: a folder that is not there.
    const ArchivoEnDisco::Resultado sinCarpeta = ArchivoEnDisco::Graba(d.filePath(QStringLiteral("no/a.dat")), "x");
    EXPECT_EQ(sinCarpeta.numero, ENOENT);
    EXPECT_EQ(sinCarpeta.Motivo(), QStringLiteral("la carpeta no existe"));
}

TEST(ArchivoEnDisco, RenombraYBorra)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString a = d.filePath(QStringLiteral("a"));
    const QString b = d.filePath(QStringLiteral("b"));
    ASSERT_TRUE(ArchivoEnDisco::Graba(a, "nuevo").ok());
    ASSERT_TRUE(ArchivoEnDisco::Graba(b, "viejo").ok());
    {
        // The failing rename reports the destination path and leaves b holding its old content.
        Registro r(1, EIO);
        const ArchivoEnDisco::Resultado res = ArchivoEnDisco::Renombra(a, b);
        EXPECT_EQ(res.numero, EIO);
        EXPECT_EQ(res.ruta, b);
        EXPECT_EQ(Lee(b), QByteArray("viejo"));
    }
    ASSERT_TRUE(ArchivoEnDisco::Renombra(a, b).ok());
    EXPECT_EQ(Lee(b), QByteArray("nuevo"));
    EXPECT_FALSE(QFile::exists(a));
    // The source is gone after the first rename, so a second rename yields ENOENT. Borra on an
    // absent name still counts as done.
    EXPECT_EQ(ArchivoEnDisco::Renombra(a, b).numero, ENOENT);
    EXPECT_TRUE(ArchivoEnDisco::Borra(b).ok());
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(ArchivoEnDisco::Borra(b).ok());   // already absent
}

TEST(ArchivoEnDisco, MotivosEnCastellano)
{
    // 0 means no error and gives an empty text. EACCES changes wording with the second argument:
    // writing to the folder versus reading the file.
    EXPECT_EQ(ArchivoEnDisco::Motivo(0), QString());
    EXPECT_EQ(ArchivoEnDisco::Motivo(ENOSPC), QStringLiteral("no queda espacio en el disco"));
    EXPECT_EQ(ArchivoEnDisco::Motivo(EIO), QStringLiteral("error de entrada/salida del disco"));
    EXPECT_EQ(ArchivoEnDisco::Motivo(EROFS), QStringLiteral("el disco o la carpeta es de sólo lectura"));
    EXPECT_EQ(ArchivoEnDisco::Motivo(EACCES), QStringLiteral("no hay permiso para escribir en la carpeta"));
    EXPECT_EQ(ArchivoEnDisco::Motivo(EACCES, true), QStringLiteral("no hay permiso para leer el archivo"));
    EXPECT_EQ(ArchivoEnDisco::Motivo(EXDEV), QStringLiteral("el archivo y su nuevo nombre están en discos distintos"));
    EXPECT_EQ(ArchivoEnDisco::Motivo(ELOOP),
              QStringLiteral("el nombre es un enlace que vuelve sobre sí mismo (demasiados enlaces seguidos)"));
    EXPECT_EQ(ArchivoEnDisco::Motivo(ENXIO), QStringLiteral("lo que hay con ese nombre no es un archivo común (es un "
                                                            "dispositivo, una tubería o una conexión)"));
    // Every number the system has: never its own English words, a number alone at worst.
    for (int n = 1; n < 134; ++n)
        for (const bool lectura : {false, true}) {
            const QString motivo = ArchivoEnDisco::Motivo(n, lectura);
            EXPECT_FALSE(motivo.isEmpty()) << n;
            EXPECT_FALSE(motivo.contains(QString::fromLocal8Bit(std::strerror(n)), Qt::CaseInsensitive))
                << n << " " << motivo.toStdString();
            EXPECT_FALSE(motivo.contains(QLatin1Char('(')) && motivo.startsWith(QStringLiteral("error ")))
                << n << " " << motivo.toStdString();
        }
}

// Enlaza gives a file a second name and must fail with EEXIST rather than replace a file already
// there.
TEST(ArchivoEnDisco, UnSegundoNombreNuncaReemplazaUnArchivo)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString a = d.filePath(QStringLiteral("a"));
    const QString b = d.filePath(QStringLiteral("b"));
    const QString c = d.filePath(QStringLiteral("c"));
    ASSERT_TRUE(ArchivoEnDisco::Graba(a, "nuevo").ok());
    ASSERT_TRUE(ArchivoEnDisco::Graba(c, "otro").ok());
    {
        Registro r(1, EIO);
        EXPECT_EQ(ArchivoEnDisco::Enlaza(a, b).numero, EIO);
        // The failure hits the single Enlazar call, so no second name is left behind.
        EXPECT_EQ(r.llamadas, QList<Llamada>{Llamada::Enlazar});
        EXPECT_FALSE(QFile::exists(b));
    }
    ASSERT_TRUE(ArchivoEnDisco::Enlaza(a, b).ok());
    EXPECT_EQ(Lee(b), QByteArray("nuevo"));
    // MismoArchivo is true only for two names of one file. It is false for a different file and
    // for a name that does not exist.
    EXPECT_TRUE(ArchivoEnDisco::MismoArchivo(a, b));
    EXPECT_FALSE(ArchivoEnDisco::MismoArchivo(a, c));
    EXPECT_FALSE(ArchivoEnDisco::MismoArchivo(a, d.filePath(QStringLiteral("no"))));
    const ArchivoEnDisco::Resultado ocupado = ArchivoEnDisco::Enlaza(a, c);
    EXPECT_EQ(ocupado.numero, EEXIST);
    EXPECT_EQ(ocupado.Motivo(), QStringLiteral("ya hay un archivo con ese nombre"));
    EXPECT_EQ(Lee(c), QByteArray("otro"));
    // SinEnlaces separates EPERM (true) from EEXIST (false).
    EXPECT_TRUE(ArchivoEnDisco::SinEnlaces(EPERM));
    EXPECT_FALSE(ArchivoEnDisco::SinEnlaces(EEXIST));
}

// Syncing a folder is one SincronizarCarpeta call through the same hook. A failure carries the
// folder's path, and a missing folder gives ENOENT.
TEST(ArchivoEnDisco, LaCarpetaSeSincronizaPorLaMismaCapa)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    {
        Registro r;
        EXPECT_TRUE(ArchivoEnDisco::SincronizaCarpeta(d.path()).ok());
        EXPECT_EQ(r.llamadas, QList<Llamada>{Llamada::SincronizarCarpeta});
    }
    {
        Registro r(1, EIO);
        const ArchivoEnDisco::Resultado res = ArchivoEnDisco::SincronizaCarpeta(d.path());
        EXPECT_EQ(res.numero, EIO);
        EXPECT_EQ(res.ruta, d.path());
    }
    EXPECT_EQ(ArchivoEnDisco::SincronizaCarpeta(d.filePath(QStringLiteral("no"))).numero, ENOENT);
}

TEST(ArchivoEnDisco, UnArchivoCreadoSoloDondeNoHayOtroQuedaAbiertoYReservado)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString ruta = d.filePath(QStringLiteral("reserva"));
    ArchivoEnDisco::Abierto a;
    bool reservado = false;
    {
        Registro r;
        // The callback receives whether the file ended up reserved and returns the bytes to write.
        // The call list has no Cerrar, because the file is left open in a.
        ASSERT_TRUE(ArchivoEnDisco::Crea(ruta, [&](bool res) { reservado = res; return QByteArray("de a"); }, a).ok());
        EXPECT_EQ(r.llamadas, (QList<Llamada>{Llamada::Abrir, Llamada::Escribir, Llamada::Sincronizar}));
    }
    EXPECT_TRUE(a.abierto());
    EXPECT_TRUE(reservado);
    EXPECT_EQ(a.reservado(), reservado);
    EXPECT_EQ(Lee(ruta), QByteArray("de a"));
    // Reservado answers true while a holds the file open, and false once a.Cierra() has run.
    EXPECT_EQ(ArchivoEnDisco::Reservado(ruta), std::optional<bool>(true));
    // Never over another file.
    ArchivoEnDisco::Abierto b;
    // Crea refuses a name already taken with EEXIST. b stays closed and the file keeps "de a".
    EXPECT_EQ(ArchivoEnDisco::Crea(ruta, nullptr, b).numero, EEXIST);
    EXPECT_FALSE(b.abierto());
    EXPECT_EQ(Lee(ruta), QByteArray("de a"));

    // Touched, it carries the disk's present time.
    const struct timespec hace[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), hace, 0), 0);
    // The time is set to 1000 s, and Examina reports it in nanoseconds: 1000 × 1 000 000 000 =
    // 1e12.
    EXPECT_EQ(ArchivoEnDisco::Examina(ruta).modificado, 1000LL * 1000000000LL);
    {
        Registro r;
        ASSERT_TRUE(ArchivoEnDisco::Toca(a).ok());
        EXPECT_EQ(r.llamadas, QList<Llamada>{Llamada::Tocar});
    }
    // Examina also accepts the open file, and Toca moves its time past the old 1e12.
    EXPECT_GT(ArchivoEnDisco::Examina(a).modificado, 1000LL * 1000000000LL);
    a.Cierra();
    EXPECT_EQ(ArchivoEnDisco::Reservado(ruta), std::optional<bool>(false));

    // A write that fails leaves no file.
    ASSERT_TRUE(QFile::remove(ruta));
    {
        // The second call is the Escribir. Failing there must leave neither an open a nor a file
        // on disk.
        Registro r(2, ENOSPC);
        EXPECT_EQ(ArchivoEnDisco::Crea(ruta, [](bool) { return QByteArray("x"); }, a).numero, ENOSPC);
    }
    EXPECT_FALSE(a.abierto());
    EXPECT_FALSE(QFile::exists(ruta));
}

TEST(ArchivoEnDisco, LoQueHayBajoUnNombre)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    using Tipo = ArchivoEnDisco::Datos::Tipo;
    const QString archivo = d.filePath(QStringLiteral("a"));
    const QString carpeta = d.filePath(QStringLiteral("c"));
    const QString roto = d.filePath(QStringLiteral("roto"));
    ASSERT_TRUE(ArchivoEnDisco::Graba(archivo, "x").ok());
    ASSERT_TRUE(QDir().mkdir(carpeta));
    ASSERT_TRUE(QFile::link(d.filePath(QStringLiteral("nada")), roto));
    // Examina reports the kind of entry, whether it is read-only, and whether it exists.
    EXPECT_EQ(ArchivoEnDisco::Examina(archivo).tipo, Tipo::Archivo);
    EXPECT_FALSE(ArchivoEnDisco::Examina(archivo).soloLectura);
    EXPECT_EQ(ArchivoEnDisco::Examina(carpeta).tipo, Tipo::Carpeta);
    EXPECT_FALSE(ArchivoEnDisco::Examina(d.filePath(QStringLiteral("no"))).existe());
    // A link that leads nowhere still takes the name.
    EXPECT_FALSE(ArchivoEnDisco::Examina(roto).existe());
    // A dangling link does not exist for Examina, yet Ocupado treats the name as taken, while a
    // name with nothing under it is free.
    EXPECT_TRUE(ArchivoEnDisco::Ocupado(roto));
    EXPECT_FALSE(ArchivoEnDisco::Ocupado(d.filePath(QStringLiteral("no"))));
    // Read-only by its permissions, whoever asks (even who may write anything).
    ASSERT_TRUE(QFile::setPermissions(archivo, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_TRUE(ArchivoEnDisco::Examina(archivo).soloLectura);
}
