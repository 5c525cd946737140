/*
 * Tests INI value reading and program-folder resolution, both aimed at a temporary folder through
 * the VELMORA_CARPETA environment variable. SetUp saves the variable's previous value and points
 * it at the folder; TearDown restores or removes it, so one test's folder never leaks into
 * another. escribe drops raw bytes into that folder for LeeValor and CarpetaPrograma to find. The
 * checks cover case-insensitive file, section and key names, sections containing '|' and '_',
 * trimmed and quoted values, empty values, missing or unreadable files, the ANSI code page, a
 * byte-order mark and absolute paths.
 */
#include "platform/ArchivoIni.h"

#include "platform/CarpetaPrograma.h"
#include "platform/VB.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ArchivoIniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        mAnterior = qgetenv("VELMORA_CARPETA");
        qputenv("VELMORA_CARPETA", mDir.path().toLocal8Bit());
    }
    void TearDown() override
    {
        // An empty saved value is treated as unset, so a variable that was set but empty ends up
        // removed.
        if (mAnterior.isEmpty())
            qunsetenv("VELMORA_CARPETA");
        else
            qputenv("VELMORA_CARPETA", mAnterior);
    }
    void escribe(const QString& nombre, const QByteArray& contenido)
    {
        QFile f(mDir.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    QTemporaryDir mDir;
    QByteArray mAnterior;
};

} // namespace

TEST_F(ArchivoIniTest, SeccionesConBarraYGuionBajo)
{
    // Worked traces: "  Styles = 2  " yields "2" once blanks are trimmed, and "\"3\"" yields 3
    // without its quotes. "Vacio=" yields "" rather than the default, because a key present but
    // empty is not a missing key. Styles asked of the PC01|JUAN section falls back to its default.
    escribe("RT520kx.INI",
            "; ajustes de la suite\r\n"
            "[PC01|JUAN]\r\n"
            "FlatToolbars=0\r\n"
            "[JUAN_EMPRESAStyles]\r\n"
            "  Styles = 2  \r\n"
            "[JUANStyles]\r\n"
            "Styles=\"3\"\r\n"
            "Vacio=\r\n");
    EXPECT_EQ(ArchivoIni::LeeValor("RT520kx.INI", "PC01|JUAN", "FlatToolbars", "1"), "0");
    EXPECT_EQ(ArchivoIni::LeeValor("rt520kx.ini", "juan_empresastyles", "STYLES", "4"), "2");
    EXPECT_EQ(ArchivoIni::LeeValor("RT520kx.INI", "JUANStyles", "Styles", "1"), "3");
    EXPECT_EQ(ArchivoIni::LeeValor("RT520kx.INI", "JUANStyles", "Vacio", "x"), "");
    EXPECT_EQ(ArchivoIni::LeeValor("RT520kx.INI", "PC01|JUAN", "Styles", "1"), "1");
    EXPECT_EQ(ArchivoIni::LeeValor("RT520kx.INI", "OTRA", "FlatToolbars", "1"), "1");
}

TEST_F(ArchivoIniTest, ArchivoFaltanteOIlegibleDaElDefecto)
{
    EXPECT_EQ(ArchivoIni::LeeValor("NOEXISTE.INI", "S", "K", "def"), "def");
    EXPECT_EQ(ArchivoIni::LeeValor("", "S", "K", "def"), "def");
    QDir(mDir.path()).mkdir("carpeta.ini");
    EXPECT_EQ(ArchivoIni::LeeValor("carpeta.ini", "S", "K", "def"), "def");
    escribe("cerrado.ini", "[S]\nK=v\n");
    // Every permission is removed. A user who can open the file anyway gets no check, since the
    // read would succeed.
    QFile::setPermissions(mDir.filePath("cerrado.ini"), QFileDevice::Permissions());
    QFile prueba(mDir.filePath("cerrado.ini"));
    if (!prueba.open(QIODevice::ReadOnly)) {  // root can read it anyway
        EXPECT_EQ(ArchivoIni::LeeValor("cerrado.ini", "S", "K", "def"), "def");
    }
}

TEST_F(ArchivoIniTest, CodigoDePaginaYRutaAbsoluta)
{
    // vb::AAnsi writes the text in the ANSI code page. The lowercase accented section and key must
    // still match the uppercase ones in the file.
    escribe("a.ini", vb::AAnsi(QStringLiteral("[ÑANDÚ|JOSÉ]\nNombre=Peña\n")));
    EXPECT_EQ(ArchivoIni::LeeValor("a.ini", "ñandú|josé", "nombre"), "Peña");
    // A UTF-8 file with a byte-order mark, reached by absolute path, must decode "Peña" the same
    // way.
    escribe("b.ini", QByteArray("\xEF\xBB\xBF[S]\nK=Peña\n"));
    EXPECT_EQ(ArchivoIni::LeeValor(mDir.filePath("b.ini"), "S", "K"), "Peña");
}

TEST_F(ArchivoIniTest, CarpetaProgramaDelEntorno)
{
    EXPECT_EQ(CarpetaPrograma::Ruta(), QDir::cleanPath(mDir.path()));
    EXPECT_EQ(CarpetaPrograma::Archivo("BASES.TXT"), mDir.filePath("BASES.TXT"));
    // Backslashes become slashes, and an absolute path is returned as given.
    EXPECT_EQ(CarpetaPrograma::Archivo("Styles\\iTunes"), mDir.filePath("Styles/iTunes"));
    EXPECT_EQ(CarpetaPrograma::Archivo("/tmp/x.log"), "/tmp/x.log");
    escribe("BASES.TXT", "A,b,c,d,e\r\n");
    // An existing file is found ignoring case and returned under its stored name. A name not on
    // disk keeps the spelling it was asked with.
    EXPECT_EQ(CarpetaPrograma::Archivo("bases.txt"), mDir.filePath("BASES.TXT"));
    EXPECT_EQ(CarpetaPrograma::Archivo("nuevo.txt"), mDir.filePath("nuevo.txt"));
    // Without the variable, Ruta still gives a non-empty, writable folder. TearDown restores the
    // variable afterwards.
    qunsetenv("VELMORA_CARPETA");
    const QString sinEntorno = CarpetaPrograma::Ruta();
    EXPECT_FALSE(sinEntorno.isEmpty());
    EXPECT_TRUE(QFileInfo(sinEntorno).isWritable());
}
