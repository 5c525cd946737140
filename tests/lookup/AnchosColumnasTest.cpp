// The column-width file: reading, rewriting, and a failed rewrite.
#include "../common/BaseDePrueba.h"

#include "lookup/AnchosColumnas.h"
#include "platform/ArchivoEnDisco.h"
#include "platform/LectorLineas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

class Anchos : public BaseDePrueba {
protected:
    QString ruta() const { return QDir(carpeta()).filePath("CONSULTASLEN.DVK"); }
    void escribe(const QByteArray& texto)
    {
        QFile f(ruta());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    QByteArray contenido()
    {
        QFile f(ruta());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Anchos, LecturaPorTabla)
{
    QList<double> a{100, 200, 300};
    EXPECT_FALSE(AnchosColumnas::Lee(ruta(), "T", a));
    EXPECT_EQ(a, (QList<double>{100, 200, 300}));

    struct Caso { QByteArray archivo; QList<double> esperado; };
    const QList<Caso> casos = {
        {"\"t\",\"1500|2500|\"\r\n", {1500, 2500, 300}},                         // fewer: the rest keep theirs
        {"\"T\",\"1|2|3|4|5|\"\r\n", {1, 2, 3}},                                  // more: surplus ignored
        {"\"T\",\"1|2|3|\"\r\n\"OTRA\",\"9|9|9|\"\r\n\"T\",\"4||6|\"\r\n", {4, 0, 6}},  // later line wins, empty is 0
        {"\"T\",\"10|\"\r\n\"T\",\"7|8|9|\"\r\n", {10, 200, 300}},                // a short line ends the reading
        // A line too long for the file ends the reading too: the later line is never read.
        {"\"T\",\"1|2|3|\"\r\n" + QByteArray(LectorLineas::LargoMaximo + 1, '9') + "\r\n\"T\",\"7|8|9|\"\r\n",
         {1, 2, 3}},
    };
    for (const Caso& c : casos) {
        escribe(c.archivo);
        QList<double> b{100, 200, 300};
        EXPECT_TRUE(AnchosColumnas::Lee(ruta(), "T", b));
        EXPECT_EQ(b, c.esperado) << c.archivo.constData();
    }
}

TEST_F(Anchos, GrabarReemplazaLaLineaYLaLlevaAlFinal)
{
    EXPECT_TRUE(AnchosColumnas::Graba(ruta(), "T", {1500, 900}));
    EXPECT_EQ(contenido(), QByteArray("\"T\",\"1500|900|\"\r\n"));
    escribe("\"T\",\"1|2|\"\r\n\"A\",\"3|\"\r\n\"B\",\"4|\"\r\n");
    EXPECT_TRUE(AnchosColumnas::Graba(ruta(), "t", {1500, 900}));
    EXPECT_EQ(contenido(), QByteArray("\"A\",\"3|\"\r\n\"B\",\"4|\"\r\n\"t\",\"1500|900|\"\r\n"));
    QList<double> a{0, 0};
    AnchosColumnas::Lee(ruta(), "T", a);
    EXPECT_EQ(a, (QList<double>{1500, 900}));
    EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("CONSULTASLEN.AUX")));
}

TEST_F(Anchos, UnaFallaAlEscribirDejaElArchivoAnterior)
{
    escribe("\"A\",\"3|\"\r\n");
    // The new file cannot be created: the disk refuses it.
    ArchivoEnDisco::Falla = [](ArchivoEnDisco::Llamada l, const QString&) {
        return l == ArchivoEnDisco::Llamada::Abrir ? EACCES : 0;
    };
    QString error;
    const bool grabado = AnchosColumnas::Graba(ruta(), "T", {1}, &error);
    ArchivoEnDisco::Falla = nullptr;
    EXPECT_FALSE(grabado);
    EXPECT_TRUE(error.contains("CONSULTASLEN.DVK")) << error.toStdString();
    EXPECT_TRUE(error.contains("no hay permiso para escribir en la carpeta")) << error.toStdString();
    EXPECT_EQ(contenido(), QByteArray("\"A\",\"3|\"\r\n"));

    // Whatever stands under the new file's former fixed name is neither in the way nor touched.
    ASSERT_TRUE(QDir(carpeta()).mkdir("CONSULTASLEN.AUX"));
    EXPECT_TRUE(AnchosColumnas::Graba(ruta(), "T", {1}, &error)) << error.toStdString();
    EXPECT_EQ(contenido(), QByteArray("\"A\",\"3|\"\r\n\"T\",\"1|\"\r\n"));
    EXPECT_TRUE(QFileInfo(QDir(carpeta()).filePath("CONSULTASLEN.AUX")).isDir());
}

// The disk refuses the new file at its end (a write, the sync, the close or
// the rename): the old file stays as it was, nothing is left beside it, and
// the reason is told.
TEST_F(Anchos, UnaFallaAlTerminarDeGrabarDejaElArchivoAnterior)
{
    for (const ArchivoEnDisco::Llamada llamada :
         {ArchivoEnDisco::Llamada::Escribir, ArchivoEnDisco::Llamada::Sincronizar, ArchivoEnDisco::Llamada::Cerrar,
          ArchivoEnDisco::Llamada::Renombrar}) {
        SCOPED_TRACE(int(llamada));
        escribe("\"A\",\"3|\"\r\n");
        ArchivoEnDisco::Falla = [&](ArchivoEnDisco::Llamada l, const QString&) { return l == llamada ? ENOSPC : 0; };
        QString error;
        const bool grabado = AnchosColumnas::Graba(ruta(), "T", {1500}, &error);
        ArchivoEnDisco::Falla = nullptr;
        EXPECT_FALSE(grabado);
        EXPECT_TRUE(error.contains(QStringLiteral("no queda espacio en el disco"))) << error.toStdString();
        EXPECT_EQ(contenido(), QByteArray("\"A\",\"3|\"\r\n"));
        EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("CONSULTASLEN.AUX")));
    }
}

// A file that is there but cannot be read to its end is never replaced: the
// other tables' widths would go with it. The failure is told.
TEST_F(Anchos, UnArchivoQueNoSePuedeLeerNoSeReemplaza)
{
    const QByteArray ilegible = "\"A\",\"3|\"\r\n" + QByteArray(LectorLineas::LargoMaximo + 1, '9') + "\r\n\"B\",\"4|\"\r\n";
    escribe(ilegible);
    QString error;
    EXPECT_FALSE(AnchosColumnas::Graba(ruta(), "T", {1500}, &error));
    EXPECT_TRUE(error.contains("CONSULTASLEN.DVK")) << error.toStdString();
    EXPECT_EQ(contenido(), ilegible);
    EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("CONSULTASLEN.AUX")));

    // A folder that holds the file's name cannot be read either.
    ASSERT_TRUE(QFile::remove(ruta()));
    ASSERT_TRUE(QDir(carpeta()).mkdir("CONSULTASLEN.DVK"));
    error.clear();
    EXPECT_FALSE(AnchosColumnas::Graba(ruta(), "T", {1500}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(ruta()).isDir());
    EXPECT_FALSE(QFile::exists(QDir(carpeta()).filePath("CONSULTASLEN.AUX")));
}
