// Files written so that a full or failing disk is never taken for a file
// written: each call checked, the bytes synced, the failure told in Spanish.
#include "platform/ArchivoEnDisco.h"

#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

using Llamada = ArchivoEnDisco::Llamada;

QByteArray Lee(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// Records the calls; the n-th fails with `numero` (0: none fails).
struct Registro {
    explicit Registro(int n = 0, int numero = 0)
    {
        ArchivoEnDisco::Falla = [this, n, numero](Llamada l, const QString&) {
            llamadas << l;
            return int(llamadas.size()) == n ? numero : 0;
        };
    }
    ~Registro() { ArchivoEnDisco::Falla = nullptr; }
    QList<Llamada> llamadas;
};

} // namespace

TEST(ArchivoEnDisco, GrabaTodoSincronizadoYEnPiezas)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    const QString ruta = d.filePath(QStringLiteral("a.dat"));
    QByteArray bytes(200 * 1024, 'x');
    bytes[150 * 1024] = 'y';
    Registro r;
    ASSERT_TRUE(ArchivoEnDisco::Graba(ruta, bytes).ok());
    EXPECT_EQ(Lee(ruta), bytes);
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
        Registro r(1, EIO);
        const ArchivoEnDisco::Resultado res = ArchivoEnDisco::Renombra(a, b);
        EXPECT_EQ(res.numero, EIO);
        EXPECT_EQ(res.ruta, b);
        EXPECT_EQ(Lee(b), QByteArray("viejo"));
    }
    ASSERT_TRUE(ArchivoEnDisco::Renombra(a, b).ok());
    EXPECT_EQ(Lee(b), QByteArray("nuevo"));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(ArchivoEnDisco::Renombra(a, b).numero, ENOENT);
    EXPECT_TRUE(ArchivoEnDisco::Borra(b).ok());
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(ArchivoEnDisco::Borra(b).ok());   // already absent
}

TEST(ArchivoEnDisco, MotivosEnCastellano)
{
    EXPECT_EQ(ArchivoEnDisco::Motivo(0), QString());
    EXPECT_EQ(ArchivoEnDisco::Motivo(ENOSPC), QStringLiteral("no queda espacio en el disco"));
    EXPECT_EQ(ArchivoEnDisco::Motivo(EIO), QStringLiteral("error de entrada/salida del disco"));
    EXPECT_EQ(ArchivoEnDisco::Motivo(EROFS), QStringLiteral("el disco o la carpeta es de sólo lectura"));
    EXPECT_EQ(ArchivoEnDisco::Motivo(EACCES), QStringLiteral("no hay permiso para escribir en la carpeta"));
    EXPECT_TRUE(ArchivoEnDisco::Motivo(EXDEV).startsWith(QStringLiteral("error %1 del sistema (").arg(EXDEV)));
}
