// Small files read whole: refused when larger than their kind can be.
#include "platform/ArchivoAcotado.h"

#include "../common/SinPermisoDeEscritura.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// The limit is inclusive. With a limit of 10, files of 0 and 10 bytes are read whole, while 11
// bytes is refused as grande with no bytes. tamano reports the real size either way.
TEST(ArchivoAcotado, LeeHastaElLimiteYRechazaLoMayor)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString ruta = d.filePath(QStringLiteral("a.dat"));
    const struct {
        int bytes;
        bool leido;
    } casos[] = {{0, true}, {10, true}, {11, false}};
    for (const auto& c : casos) {
        QFile f(ruta);
        // The same path is reused for each case, so it is truncated each time to hold exactly
        // c.bytes.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(c.bytes, 'x'));
        f.close();
        const ArchivoAcotado::Lectura l = ArchivoAcotado::Lee(ruta, 10);
        EXPECT_EQ(l.leido(), c.leido) << c.bytes;
        EXPECT_EQ(l.grande, !c.leido) << c.bytes;
        EXPECT_EQ(l.bytes.size(), c.leido ? c.bytes : 0) << c.bytes;
        EXPECT_EQ(l.tamano, c.bytes);
    }
    // A missing file is not grande. It is a failed read that carries an error text.
    const ArchivoAcotado::Lectura falta = ArchivoAcotado::Lee(d.filePath(QStringLiteral("no.dat")), 10);
    EXPECT_FALSE(falta.leido());
    EXPECT_FALSE(falta.grande);
    EXPECT_FALSE(falta.error.isEmpty());
}

// What cannot be read is said in Spanish: a socket, a link that leads back to
// itself, a folder, a missing file, a file this user may not read.
TEST(ArchivoAcotado, LoQueNoSePuedeLeerSeDiceEnCastellano)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    // This lets users other than the owner enter the folder. The permission case then fails on the
    // file's own permissions, not on the folder's.
    QFile::setPermissions(d.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString conexion = d.filePath(QStringLiteral("conexion"));
    {
        const QByteArray nombre = QFile::encodeName(conexion);
        // Binding a Unix socket to the path leaves a socket node under that name, and the node
        // stays after close.
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(s, 0);
        sockaddr_un dir {};
        dir.sun_family = AF_UNIX;
        // Strictly less than sun_path keeps a terminating zero, since dir was zero-initialised.
        ASSERT_LT(size_t(nombre.size()), sizeof(dir.sun_path));
        std::memcpy(dir.sun_path, nombre.constData(), size_t(nombre.size()));
        ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&dir), sizeof(dir)), 0);
        ::close(s);
    }
    const QString circulo = d.filePath(QStringLiteral("circulo"));
    // The link points at its own name, so following it never ends and the read fails with ELOOP.
    ASSERT_EQ(::symlink(QFile::encodeName(circulo).constData(), QFile::encodeName(circulo).constData()), 0);
    const QString carpeta = d.filePath(QStringLiteral("carpeta"));
    ASSERT_TRUE(QDir().mkdir(carpeta));
    const QString privado = d.filePath(QStringLiteral("privado"));
    {
        QFile f(privado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Only the owner may read the file, so reading it as another user meets EACCES.
    ASSERT_TRUE(QFile::setPermissions(privado, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const struct {
        QString ruta;
        int numero;
        QString motivo;
        bool comoOtro;
    } casos[] = {{conexion, ENXIO, QStringLiteral("lo que hay con ese nombre no es un archivo común (es un dispositivo, "
                                                  "una tubería o una conexión)"), false},
                 {circulo, ELOOP, QStringLiteral("el nombre es un enlace que vuelve sobre sí mismo (demasiados enlaces "
                                                 "seguidos)"), false},
                 {carpeta, EISDIR, QStringLiteral("es una carpeta"), false},
                 {d.filePath(QStringLiteral("no.dat")), ENOENT, QStringLiteral("el archivo no existe"), false},
                 {privado, EACCES, QStringLiteral("no hay permiso para leer el archivo"), true}};
    for (const auto& c : casos) {
        // Only the permission case switches to a common user. If Aplica() returns false, the case
        // is skipped rather than failed.
        std::optional<ComoUsuarioComun> otro;
        if (c.comoOtro) {
            otro.emplace();
            if (!otro->Aplica())
                continue;
        }
        const ArchivoAcotado::Lectura l = ArchivoAcotado::Lee(c.ruta, 10);
        // The switch ends right after the read, before the expectations run.
        otro.reset();
        EXPECT_FALSE(l.leido()) << c.numero;
        EXPECT_EQ(l.error, c.motivo) << c.numero;
        // The text must be the program's own Spanish wording, never the system's strerror message
        // for the same number.
        EXPECT_FALSE(l.error.contains(QString::fromLocal8Bit(std::strerror(c.numero)), Qt::CaseInsensitive)) << c.numero;
    }
}
