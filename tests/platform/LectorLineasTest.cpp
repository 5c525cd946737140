/*
 * Checks LectorLineas against files written byte for byte: the Lee helper collects lines until
 * Siguiente returns false and then notes whether Fallo reported anything. The cases cover CR LF
 * and LF endings, a last line with no ending, a single-byte code page, lines at and just over
 * LargoMaximo, and paths that cannot be opened, whose reason must be in Spanish rather than the
 * system's wording.
 */
#include "platform/LectorLineas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

struct Lectura {
    QStringList lineas;
    bool fallo = false;
};

// Lee stops at the first false from Siguiente, so lines after a failure are never collected, and
// it reports failure only through a non-empty Fallo.
Lectura Lee(const QString& ruta)
{
    Lectura r;
    LectorLineas lector(ruta);
    QString linea;
    while (lector.Siguiente(linea))
        r.lineas << linea;
    r.fallo = !lector.Fallo().isEmpty();
    return r;
}

} // namespace

TEST(LectorLineas, LineasYSuLimite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ruta = dir.filePath("lineas.txt");
    // justa is exactly LargoMaximo bytes and must be read whole; larga is one byte longer and must
    // make the reader fail.
    const QByteArray justa(LectorLineas::LargoMaximo, 'x');
    const QByteArray larga(LectorLineas::LargoMaximo + 1, 'x');
    struct Caso {
        QByteArray archivo;
        QStringList lineas;
        bool fallo;
    };
    // An empty file gives no lines and no failure, and two bare CR LF give two empty lines.
    const QList<Caso> casos = {
        {"", {}, false},
        {"a\r\nb\nc", {"a", "b", "c"}, false},                  // CR LF, LF, and a last line without one
        {"\r\n\r\n", {"", ""}, false},
        {"\xf1" "and\xfa\r\n", {QStringLiteral("ñandú")}, false},  // the suite's code page
        {justa + "\r\nz\r\n", {QString::fromLatin1(justa), "z"}, false},
        {justa, {QString::fromLatin1(justa)}, false},
        {"a\r\n" + larga + "\r\nz\r\n", {"a"}, true},           // stops at the long line: z is never read
        {"a\r\n" + larga, {"a"}, true},
    };
    // One path is reused for every case, truncated before each write so no earlier case's bytes
    // remain.
    for (const Caso& c : casos) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.archivo);
        f.close();
        const Lectura r = Lee(ruta);
        // Only the first 20 bytes go in the message, so the long-line cases stay readable.
        EXPECT_EQ(r.lineas, c.lineas) << c.archivo.left(20).constData();
        EXPECT_EQ(r.fallo, c.fallo) << c.archivo.left(20).constData();
    }

    // Neither a missing file nor a folder opens.
    for (const QString& nombre : {QStringLiteral("no-existe.txt"), QStringLiteral("carpeta")}) {
        // The folder is made on every pass; the second mkdir just finds it there, and only the
        // second pass opens it.
        QDir(dir.path()).mkdir("carpeta");
        LectorLineas lector(dir.filePath(nombre));
        EXPECT_FALSE(lector.Abierto()) << nombre.toStdString();
        EXPECT_FALSE(lector.Fallo().isEmpty());
        QString linea;
        EXPECT_FALSE(lector.Siguiente(linea));
    }
}

// A file that cannot be opened is said in Spanish, not in the system's words.
TEST(LectorLineas, LoQueNoSeAbreSeDiceEnCastellano)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString circulo = dir.filePath(QStringLiteral("circulo"));
    // A link that points to itself makes any attempt to open it fail with ELOOP.
    ASSERT_EQ(::symlink(QFile::encodeName(circulo).constData(), QFile::encodeName(circulo).constData()), 0);
    const struct {
        QString ruta;
        int numero;
        QString motivo;
    } casos[] = {{circulo, ELOOP, QStringLiteral("el nombre es un enlace que vuelve sobre sí mismo (demasiados enlaces "
                                                 "seguidos)")},
                 {dir.filePath(QStringLiteral("no.txt")), ENOENT, QStringLiteral("el archivo no existe")}};
    for (const auto& c : casos) {
        LectorLineas lector(c.ruta);
        EXPECT_FALSE(lector.Abierto()) << c.numero;
        EXPECT_EQ(lector.Fallo(), c.motivo) << c.numero;
        // Besides matching the Spanish text, Fallo must not contain the system's strerror text for
        // the same error number.
        EXPECT_FALSE(lector.Fallo().contains(QString::fromLocal8Bit(std::strerror(c.numero)), Qt::CaseInsensitive))
            << c.numero;
    }
}
