// Settings that are not numbers, and the settings and connection-list files
// at their limits: too large, out of range, saved as UTF-16.
#include "BaseStartup.h"
#include "platform/ArchivoIni.h"
#include "startup/ListaBases.h"
#include "startup/frmAcceso.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QStringEncoder>

using namespace ModGlobal;

namespace {

class ArchivosDeConfiguracion : public BaseStartupDemo {
protected:
    // Truncates any file of that name in the program folder, so each call replaces what an earlier
    // case left there rather than appending to it.
    void escribe(const QString& nombre, const QByteArray& bytes)
    {
        QFile f(QDir(carpeta()).filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    static QByteArray utf16(const QString& texto, bool littleEndian)
    {
        // Encodes in the chosen byte order and puts that order's byte-order mark first, so the
        // reader has to recognise the mark to read the text back.
        QStringEncoder e(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return (littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) + QByteArray(e(texto));
    }
};

// What the message says is what is used: the default, not the leading number.
TEST_F(ArchivosDeConfiguracion, NumeroConLetrasUsaElDefectoComoDiceElAviso)
{
    conecta();
    // Two of the three values begin with digits followed by letters; only CONDIVA is a plain
    // number.
    ASSERT_TRUE(ejecuta("DELETE FROM TA_CONFIGURACION;"
                        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PERIODO', '12abc'), "
                        "('CONDIVAEMPRESA', '2x'), ('CONDIVA', '3');"));
    gUsuarioLogeado = "SUPERVISOR";
    CargarConfiguracion(CarpetaConBarra());
    EXPECT_EQ(gPeriodo, 0);
    EXPECT_EQ(gCondIvaEmpresa, 3);   // CONDIVAEMPRESA at its default, so CONDIVA counts
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_TRUE(op->ultimoMensaje().contains("se usa su valor por defecto"));
    EXPECT_TRUE(op->ultimoMensaje().contains("PERIODO = \"12abc\""));
    EXPECT_TRUE(op->ultimoMensaje().contains("CONDIVAEMPRESA = \"2x\""));
}

TEST_F(ArchivosDeConfiguracion, NumeroDesbordadoEnElIniSeNombraYUsaElDefecto)
{
    QString conexion;
    // This first start only learns the workstation's section name; LiberaTodo then ends it so that
    // the second start reads the rewritten file.
    ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));   // the section needs the workstation's names
    const QString seccion = gSeccionIni;
    LiberaTodo();
    // 1e400 is past the largest double, so the value overflows instead of being rejected as text.
    escribe("RT520kx.INI", QByteArray("[") + seccion.toUtf8() + "]\r\nFlatToolbars=1e400\r\n");
    // Clears the first start's boxes, so the count below holds only what the second start said.
    op->olvida();
    ASSERT_TRUE(IniciarSistema(cadena(), conexion, 3));
    EXPECT_EQ(gFlatToolbars.toDouble(), 1.0);
    ASSERT_EQ(op->mensajes().size(), 1) << op->mensajes().join(" / ").toStdString();
    EXPECT_TRUE(op->ultimoMensaje().contains("FlatToolbars")) << op->ultimoMensaje().toStdString();
    EXPECT_TRUE(op->ultimoMensaje().contains("RT520kx.INI"));
    EXPECT_TRUE(op->ultimoMensaje().contains("1e400"));
}

TEST_F(ArchivosDeConfiguracion, IniEnUtf16SeLee)
{
    // Runs once with a little-endian mark and once with a big-endian one.
    for (bool le : {true, false}) {
        escribe("RT520kx.INI", utf16(QStringLiteral("[Sección ñ]\r\nClave=Valor con ñ\r\n"), le));
        EXPECT_EQ(ArchivoIni::LeeValor(QStringLiteral("RT520kx.INI"), QStringLiteral("Sección ñ"),
                                       QStringLiteral("Clave")),
                  QStringLiteral("Valor con ñ"));
    }
}

TEST_F(ArchivosDeConfiguracion, ListaDeBasesEnUtf16SeLee)
{
    const QString ruta = QDir(carpeta()).filePath("BASES.TXT");
    for (bool le : {true, false}) {
        escribe("BASES.TXT", utf16(QStringLiteral("Depósito Ñandú,base.db,u,c,EMBEBIDA\r\n"), le));
        QList<EntradaBase> entradas;
        QString error;
        ASSERT_TRUE(ListaBases::Lee(ruta, entradas, nullptr, &error)) << error.toStdString();
        ASSERT_EQ(entradas.size(), 1);
        EXPECT_EQ(entradas[0].Nombre, QStringLiteral("Depósito Ñandú"));
        EXPECT_EQ(entradas[0].Servidor, QStringLiteral("EMBEBIDA"));
    }
}

TEST_F(ArchivosDeConfiguracion, ListaDeBasesDemasiadoGrandeSeRechaza)
{
    const QString ruta = QDir(carpeta()).filePath("BASES.TXT");
    QByteArray linea("Nombre,base.db,u,c,EMBEBIDA\r\n");
    QByteArray grande;
    // Each line is 29 bytes. The loop stops at the first size above TamanoMaximo, so the file is
    // at most 29 bytes over the limit and the reservation covers it.
    grande.reserve(ArchivoIni::TamanoMaximo + linea.size());
    while (grande.size() <= ArchivoIni::TamanoMaximo)
        grande += linea;
    escribe("BASES.TXT", grande);
    QList<EntradaBase> entradas;
    QString error;
    EXPECT_FALSE(ListaBases::Lee(ruta, entradas, nullptr, &error));
    EXPECT_TRUE(entradas.isEmpty());
    EXPECT_TRUE(error.contains("más de los")) << error.toStdString();
}

// The dialog reads the list once; a click looks the connection up in what it read.
TEST_F(ArchivosDeConfiguracion, ElDialogoLeeLaListaUnaVez)
{
    // Two entries: rows 0 and 1 of the list in file order.
    escribe("BASES.TXT", "Primera,uno.db,u,c,EMBEBIDA\r\nSegunda,dos.db,u,c,EMBEBIDA\r\n");
    frmAcceso dlg;
    ASSERT_EQ(dlg.lstBases->count(), 2);
    // Gone from the disk: the clicks still find their connections.
    ASSERT_TRUE(QFile::remove(QDir(carpeta()).filePath("BASES.TXT")));
    dlg.lstBases->setCurrentRow(1);
    EXPECT_EQ(dlg.TxtDbName->text(), QStringLiteral("dos.db"));
    dlg.lstBases->setCurrentRow(0);
    EXPECT_EQ(dlg.TxtDbName->text(), QStringLiteral("uno.db"));
    // Neither the missing file nor the clicks may raise a box.
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(" / ").toStdString();
}

} // namespace
