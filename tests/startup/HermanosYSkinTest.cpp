// Starting sibling programs; window skin and icon.
#include "BaseStartup.h"
#include "platform/CarpetaPrograma.h"
#include "platform/Equipo.h"
#include "startup/CadenaParametros.h"
#include "startup/SkinVentana.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QPixmap>
#include <QSet>
#include <QThread>

using namespace ModGlobal;

namespace {

class Hermanos : public BaseStartup {
protected:
    // A sibling program that writes each of its arguments on a line of salida.txt.
    void creaHermano(const QString& nombre)
    {
        // Each script goes in the program folder under the given name, which is where MenuExes
        // looks for a bare program name.
        const QString ruta = QDir(CarpetaPrograma::Ruta()).filePath(nombre);
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes its arguments to salida.tmp and only then renames it to salida.txt, so
        // salida() never finds a half-written file.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/salida.tmp\"\n"
                "mv \"$(dirname \"$0\")/salida.tmp\" \"$(dirname \"$0\")/salida.txt\"\n");
        f.close();
        // The owner-only execute bit is what lets MenuExes launch the script. Group and other
        // users lose all access to it.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Polls every 20 ms, for up to 60 s, until the script has run. It returns an empty list if
    // salida.txt never shows up. Because SkipEmptyParts drops blank lines, an empty argument would
    // not be counted.
    QStringList salida()
    {
        QFile f(QDir(CarpetaPrograma::Ruta()).filePath("salida.txt"));
        QElapsedTimer t;
        t.start();
        while (!f.exists() && t.elapsed() < 60000)
            QThread::msleep(20);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

// Arguments written after the program name reach the sibling first, in order. The parameter string
// built from the connection and session globals comes last, as one more argument.
TEST_F(Hermanos, ArrancaConSusArgumentosYLaCadena)
{
    creaHermano("UBICA_INGRESO");
    DB_Dll& db = gDB();
    db.gServidor = "SRV";
    db.gDBName = "EMPRESA";
    db.gUsuario = "ana";
    db.gUserPassWord = "p w";
    gUsuarioLogeado = "ANA";
    gCaja = "2";
    QString adicional;
    long long pid = 0;
    // The script prints three lines: "@IR=000100000001R", "@DEPOSITO=1", then the parameter
    // string.
    MenuExes("SHELL:UBICA_INGRESO @IR=000100000001R @DEPOSITO=1", adicional, pid);
    EXPECT_NE(pid, 0);
    const QStringList args = salida();
    ASSERT_EQ(args.size(), 3);
    EXPECT_EQ(args[0], QString("@IR=000100000001R"));
    EXPECT_EQ(args[1], QString("@DEPOSITO=1"));
    // The password "p w" contains a blank but stays inside the single parameter-string argument.
    // The empty fifth field matches an empty value in that string.
    EXPECT_EQ(args[2], CadenaParametros::Escribe("SRV", "EMPRESA", "ana", "p w", "", "ANA", "2"));
    EXPECT_TRUE(op->mensajes().isEmpty());
}

// A program folder holding a blank: the program is found whole and gets the
// request's own arguments.
TEST_F(Hermanos, CarpetaConBlancos)
{
    const QString conBlanco = QDir(carpeta()).filePath("Mi Empresa");
    ASSERT_TRUE(QDir().mkpath(conBlanco));
    // The program folder is taken from VELMORA_CARPETA, so creaHermano writes the script into "Mi
    // Empresa" and the lookup has to keep that blank.
    qputenv("VELMORA_CARPETA", QDir::toNativeSeparators(conBlanco).toLocal8Bit());
    creaHermano("UBICA_INGRESO");
    const QString pedido = "SHELL:UBICA_INGRESO @IR=000100000001R @DEPOSITO=1";
    EXPECT_EQ(ProgramaDePedido(pedido), conBlanco + "/UBICA_INGRESO");
    QString adicional;
    long long pid = 0;
    MenuExes(pedido, adicional, pid);
    ASSERT_NE(pid, 0);
    const QStringList args = salida();
    ASSERT_EQ(args.size(), 3);
    EXPECT_EQ(args[0], QString("@IR=000100000001R"));
    EXPECT_EQ(args[1], QString("@DEPOSITO=1"));
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(" / ").toStdString();
}

// Which program a request names: the folder joined whole, only the request split.
TEST_F(Hermanos, ProgramaDelPedido)
{
    const QString conBlanco = QDir(carpeta()).filePath("Mi Empresa");
    qputenv("VELMORA_CARPETA", QDir::toNativeSeparators(conBlanco).toLocal8Bit());
    // The SHELL: prefix is optional and matched in any case. An absolute path, quoted if it has
    // blanks, is used as it stands. A bare name is joined to the program folder. A prefix with
    // nothing after it yields an empty program.
    const struct {
        QString pedido;
        QString programa;
    } casos[] = {
        {"SHELL:UBICA_INGRESO @IR=1 @DEPOSITO=1", conBlanco + "/UBICA_INGRESO"},
        {"shell:PROG", conBlanco + "/PROG"},
        {"ABM_TABLA uno dos", conBlanco + "/ABM_TABLA"},
        {"SHELL:/opt/otra/OTRO uno", "/opt/otra/OTRO"},
        {"SHELL:\"/opt/Otra Empresa/OTRO\" uno", "/opt/Otra Empresa/OTRO"},
        {"SHELL:", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ProgramaDePedido(c.pedido), c.programa) << c.pedido.toStdString();
}

// A request with no arguments of its own sends only the parameter string. The adicional text loses
// its first word ("uno dos tres" becomes "dos tres"), and that shortened text is what the sibling
// reads back as ParametroAdicional.
TEST_F(Hermanos, ParametroAdicionalConservaLoQueSigueAlPrimerBlanco)
{
    creaHermano("PROG");
    QString adicional = "uno dos tres";
    long long pid = 0;
    MenuExes("SHELL:PROG", adicional, pid);
    EXPECT_EQ(adicional, QString("dos tres"));
    const QStringList args = salida();
    ASSERT_EQ(args.size(), 1);
    CadenaParametros p;
    p.Lee(args[0]);
    EXPECT_EQ(p.ParametroAdicional, QString("dos tres"));
}

TEST_F(Hermanos, RutaCompletaIgnoraLaCarpetaDelPrograma)
{
    creaHermano("OTRO");
    QString adicional;
    long long pid = 0;
    // The program is named by its full path, so the sibling gets only the parameter string and
    // prints a single line.
    MenuExes("SHELL:" + QDir(carpeta()).filePath("OTRO"), adicional, pid);
    EXPECT_NE(pid, 0);
    EXPECT_EQ(salida().size(), 1);
}

TEST_F(Hermanos, ProgramaFaltanteIgnorarMuestraOpcionNoImplementada)
{
    // The scripted operator answers Ignore to the message box about the missing program.
    op->respondeMsgBox(vb::vbIgnore);
    QString adicional;
    long long pid = 0;
    MenuExes("SHELL:NO_EXISTE", adicional, pid);
    EXPECT_EQ(pid, 0);
    // Ignore leads to two boxes. The first names the program and has "MenuExes" in its title. The
    // second is the fixed "Opcion no Implementada" notice titled "Atención".
    ASSERT_EQ(op->mensajes().size(), 2);
    EXPECT_TRUE(op->mensajes()[0].contains("NO_EXISTE"));
    EXPECT_TRUE(op->llamadas()[0].titulo.contains("MenuExes"));
    EXPECT_EQ(op->mensajes()[1], QString("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"));
    EXPECT_EQ(op->llamadas()[1].titulo, QString("Atención"));
}

TEST_F(Hermanos, ProgramaFaltanteAbortarNoMuestraMas)
{
    // An Abort answer ends the flow after the first box.
    op->respondeMsgBox(vb::vbAbort);
    QString adicional;
    long long pid = 0;
    gDB().gUserPassWord = "secreta";
    MenuExes("SHELL:NO_EXISTE", adicional, pid);
    ASSERT_EQ(op->mensajes().size(), 1);
    // The box about the missing program must not show the connection password.
    EXPECT_FALSE(op->mensajes()[0].contains("secreta"));
}

// ---- skin and icon ----
class Skin : public BaseStartup {
protected:
    void escribeIni(const QByteArray& contenido)
    {
        // Truncate lets a test rewrite the file several times within the same case.
        QFile f(QDir(carpeta()).filePath("rt520kx.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
    }
    // The section name joins the Windows user in upper case with "_EMPRESAStyles". It therefore
    // matches only when the database name is "empresa".
    QString seccion() const { return Equipo::UsuarioWindows().toUpper() + "_EMPRESAStyles"; }
};

// With no skin key at all, style 4 is chosen: the iTunes folder, the Normalitunes.ini scheme and
// the style sheet for 4.
TEST_F(Skin, SinClaveUsaElCuatro)
{
    gDB().gDBName = "empresa";
    QMainWindow w;
    CargarSkin(w);
    EXPECT_EQ(gEstiloSkin, 4);
    EXPECT_TRUE(w.property("skinRuta").toString().endsWith("Styles/iTunes"));
    EXPECT_EQ(w.property("skinEsquema").toString(), QString("Normalitunes.ini"));
    EXPECT_EQ(w.styleSheet(), SkinVentana::HojaDeEstilo(4));
}

TEST_F(Skin, NumerosDesconocidosUsanOffice2007)
{
    gDB().gDBName = "empresa";
    // A zero, an out-of-range number and a non-number all fall back to the Office2007 skin.
    for (const char* v : {"0", "5", "abc"}) {
        escribeIni("[" + seccion().toUtf8() + "]\nStyles=" + v + "\n");
        QMainWindow w;
        CargarSkin(w);
        EXPECT_TRUE(w.property("skinRuta").toString().endsWith("Styles/Office2007.cjstyles")) << v;
    }
    escribeIni("[" + seccion().toUtf8() + "]\nStyles=2\n");
    QMainWindow w;
    CargarSkin(w);
    EXPECT_EQ(gEstiloSkin, 2);
    EXPECT_TRUE(w.property("skinRuta").toString().endsWith("Styles/WinXP.Luna.cjstyles"));
    // Another database has its own choice.
    gDB().gDBName = "otra";
    QMainWindow w2;
    CargarSkin(w2);
    EXPECT_EQ(gEstiloSkin, 4);
}

TEST_F(Skin, CadaSkinTieneSuHoja)
{
    QSet<QString> hojas;
    // Style 0 is included as well, so five distinct sheets are expected for 1 to 4 and 0.
    for (int n : {1, 2, 3, 4, 0})
        hojas.insert(SkinVentana::HojaDeEstilo(n));
    EXPECT_EQ(hojas.size(), 5);
}

TEST_F(Skin, IconoPropioSeConserva)
{
    QMainWindow w;
    QPixmap p(16, 16);
    p.fill(Qt::red);
    w.setWindowIcon(QIcon(p));
    SetearIconoForm(w);
    // The check only proves the window still has a non-null icon after SetearIconoForm.
    EXPECT_FALSE(w.windowIcon().isNull());
}

} // namespace
