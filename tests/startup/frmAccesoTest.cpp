// The connection dialog and the connection list file "BASES.TXT".
#include "BaseStartup.h"
#include "../common/AzarDePrueba.h"
#include "startup/LBM_Common.h"
#include "startup/ListaBases.h"
#include "platform/ListaAcotada.h"
#include "platform/ArchivoEnDisco.h"
#include "platform/ArchivoIni.h"
#include "platform/VB.h"
#include "startup/frmAcceso.h"
#include "platform/Despacho.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QDir>

#include <cerrno>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <random>

using namespace ModGlobal;

namespace {

class Acceso : public BaseStartup {
protected:
    void SetUp() override
    {
        BaseStartup::SetUp();
        LBM_Common::gArchivoBases.clear();
        LBM_Common::gPuertoBases.clear();
    }
    void TearDown() override
    {
        LBM_Common::gArchivoBases.clear();
        BaseStartup::TearDown();
    }
    QString archivoBases() const { return QDir(carpeta()).filePath("BASES.TXT"); }
    void escribeBases(const QByteArray& contenido)
    {
        QFile f(archivoBases());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
    }
    QByteArray leeBases()
    {
        QFile f(archivoBases());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Acceso, ControlesYTextos)
{
    frmAcceso f;
    EXPECT_EQ(f.windowTitle(), QString("Control de Acceso"));
    EXPECT_EQ(f.Label1_0->text(), QString("Complete los datos de conexion"));
    EXPECT_EQ(f.Label1_1->text(), QString("Conexiones registradas"));
    EXPECT_EQ(f.bcAceptar->text(), QString("Aceptar"));
    EXPECT_EQ(f.bcCancelar->text(), QString("Cancelar"));
    EXPECT_EQ(f.CmdRegistrar->text(), QString("Registrar"));
    EXPECT_EQ(f.CmdLineaComando->text(), QString("Crear Acceso Directo"));
    EXPECT_EQ(f.CboPlataformaDB->itemText(0), QString("SQL Server"));
    EXPECT_EQ(f.CboPlataformaDB->itemText(1), QString("ORACLE"));
    EXPECT_EQ(f.TxtPuerto->text(), QString("1433"));
    EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.TxtUserId->toolTip(), QString("Ingrese el nombre de usuario"));
    // No list file: empty list, the hints in the boxes.
    EXPECT_EQ(f.lstBases->count(), 0);
    EXPECT_EQ(f.TxtUserId->text(), QString("Ingrese el usuario"));
    EXPECT_EQ(f.TxtDbName->text(), QString("ingrese el nombre de la base de datos"));
    EXPECT_EQ(f.TxtServidor->text(), QString("ingrese el nombre del servidor e instancia"));
    EXPECT_EQ(f.TxtUserPassword->text(), QString());
    EXPECT_FALSE(f.Aceptar);
}

TEST_F(Acceso, UnaCajaVaciadaVuelveASuAyuda)
{
    frmAcceso f;
    f.TxtServidor->setText("SRV");
    f.TxtServidor->setText("   ");
    EXPECT_EQ(f.TxtServidor->text(), QString("ingrese el nombre del servidor e instancia"));
    f.TxtUserPassword->setText("   ");
    EXPECT_EQ(f.TxtUserPassword->text(), QString());
}

TEST_F(Acceso, ListaYElegirUnaEntrada)
{
    escribeBases("CONTA / SRV01,conta,ana,,SRV01\\INST:1500\r\n"
                 ",oculta,x,,SRVX\r\n"
                 "VENTAS / SRV02,ventas,luis,,SRV02\r\n"
                 "CONTA / SRV01,otra,ana,,OTRO\r\n");
    frmAcceso f;
    ASSERT_EQ(f.lstBases->count(), 3);  // the line with an empty name is not listed
    // The first entry is selected at load and fills the boxes.
    EXPECT_EQ(f.TxtServidor->text(), QString("SRV01\\INST"));
    EXPECT_EQ(f.TxtPuerto->text(), QString("1500"));
    EXPECT_EQ(f.TxtDbName->text(), QString("conta"));
    EXPECT_EQ(f.TxtUserId->text(), QString("Ingrese el usuario"));  // the stored user is not used: the hint
    // An entry without port keeps the last port picked.
    f.lstBases->setCurrentRow(1);
    EXPECT_EQ(f.TxtUserId->text(), QString());
    EXPECT_EQ(f.TxtServidor->text(), QString("SRV02"));
    EXPECT_EQ(f.TxtPuerto->text(), QString("1500"));
    // Two lines with the same name: the first wins.
    f.lstBases->setCurrentRow(2);
    EXPECT_EQ(f.TxtDbName->text(), QString("conta"));
    // Another case is another name.
    f.mServidorRegistrado = "sin tocar";
    f.DatosBase("conta / srv01");
    EXPECT_EQ(f.mServidorRegistrado, QString("sin tocar"));
    EXPECT_TRUE(op->mensajes().isEmpty());
}

TEST_F(Acceso, DobleClicAceptaConLaEntrada)
{
    escribeBases("A / S,base,u,,S\r\n");
    frmAcceso f;
    Despacho::Evento([&] { f.lstBases_DblClick(); });
    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(f.result(), int(QDialog::Accepted));
    EXPECT_EQ(f.TxtDbName->text(), QString("base"));
    EXPECT_EQ(f.TxtServidor->text(), QString("S"));
}

TEST_F(Acceso, LineaMalFormadaSeInformaSinPerderLasDemas)
{
    escribeBases("BUENA / S,buena,u,,S\r\n"
                 "MALA,sin,campos\r\n"
                 "\"CON, COMA\",otra,u,,S2:1433\r\n");
    frmAcceso f;
    ASSERT_EQ(f.lstBases->count(), 2);
    EXPECT_EQ(f.lstBases->item(1)->text(), QString("CON, COMA"));
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_TRUE(op->ultimoMensaje().contains("línea 2"));
    // Nothing is lost: the file stays as it was.
    EXPECT_TRUE(leeBases().contains("MALA,sin,campos"));
}

// CR, LF and CR LF each end a line of the list, in any mix; a line's number
// counts them so.
TEST_F(Acceso, CadaFinDeLineaTerminaUnaLinea)
{
    struct Caso {
        const char* nombre;
        QByteArray contenido;
        QStringList nombres;
        QString mala;  // the bad line the box names, empty for none
    };
    const Caso casos[] = {
        {"CR", "A,a.db,u,,S\rB,b.db,u,,S\r", {"A", "B"}, {}},
        {"LF", "A,a.db,u,,S\nB,b.db,u,,S", {"A", "B"}, {}},
        {"CR LF", "A,a.db,u,,S\r\nB,b.db,u,,S\r\n", {"A", "B"}, {}},
        {"mezclados", "A,a.db,u,,S\r\nB,b.db,u,,S\rC,c.db,u,,S\n\r\nMALA\rD,d.db,u,,S", {"A", "B", "C", "D"},
         "línea 5: 1 elementos en lugar de 5"},
        {"CR al final de un campo entre comillas", "\"A\r\",a.db,u,,S\r\n", {}, "línea 1: 1 elementos en lugar de 5"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        op->olvida();
        escribeBases(c.contenido);
        frmAcceso f;
        QStringList vistos;
        for (int i = 0; i < f.lstBases->count(); ++i)
            vistos << f.lstBases->item(i)->text();
        EXPECT_EQ(vistos, c.nombres);
        if (c.mala.isEmpty()) {
            EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(" / ").toStdString();
        } else {
            ASSERT_EQ(op->mensajes().size(), 1);
            EXPECT_TRUE(op->ultimoMensaje().contains(c.mala)) << op->ultimoMensaje().toStdString();
        }
    }
}

// However many bad lines the list holds, the box names the first fifteen and
// counts the rest: a box of a bounded size, laid out at once.
TEST_F(Acceso, MuchasLineasMalasDanUnaCajaAcotada)
{
    QByteArray binario(20 * 1024, '\0');
    std::mt19937 azar(7);
    for (char& b : binario)
        b = static_cast<char>(azar() % 256);
    QByteArray muchas;
    for (int i = 0; i < 200000; ++i)
        muchas += "MALA,X\n";
    muchas += "BUENA,b.db,u,,S\n";
    struct Caso {
        const char* nombre;
        QByteArray contenido;
        bool conBuena;
    };
    for (const Caso& c : {Caso{"200.000 líneas malas", muchas, true}, Caso{"binario", binario, false}}) {
        SCOPED_TRACE(c.nombre);
        op->olvida();
        escribeBases(c.contenido);
        frmAcceso f;
        if (c.conBuena) {
            ASSERT_EQ(f.lstBases->count(), 1);
            EXPECT_EQ(f.lstBases->item(0)->text(), QString("BUENA"));
        }
        ASSERT_EQ(op->mensajes().size(), 1);
        const QString caja = op->ultimoMensaje();
        const QStringList renglones = caja.split(QStringLiteral("\r\n"));
        EXPECT_LE(renglones.size(), 15 + 3) << caja.toStdString();
        EXPECT_LE(caja.size(), 2000) << caja.toStdString();
        EXPECT_EQ(renglones.filter(QRegularExpression(QStringLiteral("^línea \\d+: "))).size(), 15) << caja.toStdString();
        EXPECT_TRUE(caja.contains(QRegularExpression(QStringLiteral("\\r\\n\\.\\.\\. y \\d+ más\\.\\r\\n"))))
            << caja.toStdString();
        if (c.conBuena) {
            EXPECT_TRUE(caja.contains(QStringLiteral("200000 líneas mal formadas"))) << caja.toStdString();
            EXPECT_TRUE(caja.contains(QStringLiteral("... y 199985 más."))) << caja.toStdString();
            EXPECT_TRUE(caja.contains(QStringLiteral("línea 1: 2 elementos en lugar de 5")));
        }
    }
}

TEST_F(Acceso, RegistrarNoGuardaLaClave)
{
    frmAcceso f;
    f.CboPlataformaDB->setCurrentIndex(frmAcceso::PlataformaEmbebida);
    f.TxtServidor->setText(" embebida ");
    f.TxtDbName->setText(rutaBase());
    f.TxtUserId->setText("SUPERVISOR");
    f.TxtUserPassword->setText("secreta");
    f.TxtPuerto->setText("1500");
    Despacho::Evento([&] { f.CmdRegistrar_Click(); });
    const QByteArray contenido = leeBases();
    EXPECT_FALSE(contenido.contains("secreta"));
    QList<EntradaBase> entradas;
    ASSERT_TRUE(ListaBases::Lee(archivoBases(), entradas));
    ASSERT_EQ(entradas.size(), 1);
    EXPECT_EQ(entradas[0].Nombre, rutaBase().toUpper() + " / EMBEBIDA");
    EXPECT_EQ(entradas[0].Password, QString());
    EXPECT_EQ(entradas[0].Usuario, QString("SUPERVISOR"));
    EXPECT_EQ(entradas[0].Servidor, QString("embebida:1500"));
    EXPECT_EQ(f.lstBases->count(), 1);  // the list is filled again
    EXPECT_TRUE(op->mensajes().isEmpty()) << op->ultimoMensaje().toStdString();

    // The same connection again, typed in another case: already registered.
    f.TxtDbName->setText(rutaBase().toLower());
    f.TxtServidor->setText("EMBEBIDA:1433");
    Despacho::Evento([&] { f.CmdRegistrar_Click(); });
    ASSERT_EQ(op->mensajes().size(), 1);
    EXPECT_EQ(op->ultimoMensaje(), QString("La conexion que intenta registrar ya existe "));
    EXPECT_EQ(op->llamadas().last().titulo, QString("Atencion"));
    ASSERT_TRUE(ListaBases::Lee(archivoBases(), entradas));
    EXPECT_EQ(entradas.size(), 1);
}

TEST_F(Acceso, ValoresDelTextoDePruebaEntreLlaves)
{
    struct Caso {
        const char* clave;
        const char* pwd;
    };
    const Caso casos[] = {
        {"secreta", "Pwd=secreta;"},
        {"ab;Clave2Secreta", "Pwd={ab;Clave2Secreta};"},
        {"ab}Clave3Secreta", "Pwd={ab}}Clave3Secreta};"},
        {"{ab", "Pwd={{ab};"},
        {"", "Pwd=;"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(frmAcceso::TextoDeConexion("SRV\\INST", "EMPRESA", "sa", c.clave, "SQLOLEDB"),
                  QString("PROVIDER=SQLOLEDB;Server=SRV\\INST;Database =EMPRESA;UId=sa;") + c.pwd)
            << c.clave;

    // The connection reads a braced value back whole: a file whose name holds ";" and "}".
    const QString archivo = QDir(carpeta()).filePath("base;de}prueba.db");
    ASSERT_TRUE(QFile::copy(rutaBase(), archivo));
    AdoConnection cn;
    cn.Open(frmAcceso::TextoDeConexion("EMBEBIDA", archivo, "", "", ado::ProveedorEmbebido));
    EXPECT_EQ(cn.State(), ado::adStateOpen);
}

TEST_F(Acceso, RegistrarPuertoVacioOLetrasDa1433)
{
    for (const char* puerto : {"", "0", "abc"}) {
        QFile::remove(archivoBases());
        frmAcceso f;
        f.CboPlataformaDB->setCurrentIndex(frmAcceso::PlataformaEmbebida);
        f.TxtServidor->setText("SRV01");
        f.TxtDbName->setText(rutaBase());
        f.TxtUserId->setText("SUPERVISOR");
        f.TxtPuerto->setText(puerto);
        Despacho::Evento([&] { f.CmdRegistrar_Click(); });
        QList<EntradaBase> entradas;
        ASSERT_TRUE(ListaBases::Lee(archivoBases(), entradas));
        ASSERT_EQ(entradas.size(), 1) << puerto;
        EXPECT_EQ(entradas[0].Servidor, QString("SRV01:1433")) << puerto;
    }
}

TEST_F(Acceso, RegistrarConBaseInexistenteAvisa)
{
    frmAcceso f;
    f.CboPlataformaDB->setCurrentIndex(frmAcceso::PlataformaEmbebida);
    f.TxtServidor->setText("SRV01");
    f.TxtDbName->setText(QDir(carpeta()).filePath("no_existe.db"));
    f.TxtUserId->setText("SUPERVISOR");
    op->respondeMsgBox(vb::vbNo);  // the connection-error dialog, when it appears
    Despacho::Evento([&] { f.CmdRegistrar_Click(); });
    EXPECT_FALSE(QFile::exists(archivoBases()));
    ASSERT_FALSE(op->mensajes().isEmpty());
    EXPECT_TRUE(op->ultimoMensaje().startsWith("NO SE PUDO CONECTAR AL SERVIDOR SRV01"));
}

TEST_F(Acceso, RegistraBaseEnListaFormatos)
{
    LBM_Common::gPuertoBases = "1433";
    LBM_Common::RegistraBaseEnLista(" CONTA / SRV01 ", "conta", "ana", "clave", "SRV01\\INST", "", false);
    LBM_Common::RegistraBaseEnLista("ORA / X", "XE", "u", "p", "ORA1", "ALT", true);
    LBM_Common::gPuertoBases.clear();
    LBM_Common::RegistraBaseEnLista("SIN / PUERTO", "b", "u", "", "SRV", "", false);
    EXPECT_EQ(leeBases(), QByteArray("CONTA / SRV01,conta,ana,,SRV01\\INST:1433\r\n"
                                     "ORA / X,XE,u,,#ORA1/ALT:1433\r\n"
                                     "SIN / PUERTO,b,u,,SRV\r\n"));
}

// A connection registered into a list whose last line a hand edit or a
// damage left without its end goes on a line of its own, in the file's
// encoding: every good line is still listed, the new one last, and what the
// file held stays as it was.
TEST_F(Acceso, LaConexionRegistradaVaEnUnaLineaPropia)
{
    const QByteArray nueva = "Nueva,nueva.db,u,,EMBEBIDA\r\n";
    auto utf16 = [](const QString& t) {
        QStringEncoder e(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(e(t));
    };
    struct Caso {
        const char* nombre;
        QByteArray antes;     // the file before (nothing: no file)
        QStringList nombres;  // listed after the registration
        int malas;            // lines the reader leaves out
        QByteArray despues;   // the whole file after, when it is told
    };
    const Caso casos[] = {
        {"sin archivo", QByteArray(), {"Nueva"}, 0, nueva},
        {"vacío", QByteArray(""), {"Nueva"}, 0, nueva},
        {"sin fin de línea", "A,a.db,u,,S", {"A", "Nueva"}, 0, "A,a.db,u,,S\r\n" + nueva},
        {"CR", "A,a.db,u,,S\r", {"A", "Nueva"}, 0, "A,a.db,u,,S\r" + nueva},
        {"LF", "A,a.db,u,,S\n", {"A", "Nueva"}, 0, "A,a.db,u,,S\n" + nueva},
        {"CR LF", "A,a.db,u,,S\r\n", {"A", "Nueva"}, 0, "A,a.db,u,,S\r\n" + nueva},
        {"dos líneas, la última sin fin", "A,a.db,u,,S\r\nB,b.db,u,,S", {"A", "B", "Nueva"}, 0,
         "A,a.db,u,,S\r\nB,b.db,u,,S\r\n" + nueva},
        {"basura binaria sin comas", QByteArray("A,a.db,u,,S\r\n\x00\xFF\x81\x90\x07", 18), {"A", "Nueva"}, 1,
         QByteArray("A,a.db,u,,S\r\n\x00\xFF\x81\x90\x07\r\n", 20) + nueva},
        {"basura binaria con comas", QByteArray("A,a.db,u,,S\r\n\xFE,\x00,\x9D", 18), {"A", "Nueva"}, 1,
         QByteArray("A,a.db,u,,S\r\n\xFE,\x00,\x9D\r\n", 20) + nueva},
        {"UTF-8 sin fin de línea", "\xEF\xBB\xBF" "Año,a.db,u,,S", {"Año", "Ñandú", "Nueva"}, 0, QByteArray()},
        {"UTF-16 sin fin de línea", utf16("Año,a.db,u,,S"), {"Año", "Ñandú", "Nueva"}, 0, QByteArray()},
        {"UTF-16 con fin de línea", utf16("Año,a.db,u,,S\r\n"), {"Año", "Ñandú", "Nueva"}, 0, QByteArray()},
        {"UTF-16 con medio carácter al final", utf16("Año,a.db,u,,S\r\n") + "x", {"Año", "Ñandú", "Nueva"}, 1,
         QByteArray()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QFile::remove(archivoBases());
        if (!c.antes.isNull())
            escribeBases(c.antes);
        const bool conAcentos = QString::fromLatin1(c.nombre).startsWith(QStringLiteral("UTF"));
        if (conAcentos)
            LBM_Common::RegistraBaseEnLista(QStringLiteral("Ñandú"), "n.db", "u", "", "EMBEBIDA", "", false);
        LBM_Common::RegistraBaseEnLista("Nueva", "nueva.db", "u", "", "EMBEBIDA", "", false);
        const QByteArray escrito = leeBases();
        EXPECT_TRUE(escrito.startsWith(c.antes.isNull() ? QByteArray() : c.antes));
        if (!c.despues.isEmpty()) {
            EXPECT_EQ(escrito, c.despues);
        }
        QList<EntradaBase> entradas;
        ListaAcotada malas;
        ASSERT_TRUE(ListaBases::Lee(archivoBases(), entradas, &malas));
        QStringList nombres;
        for (const EntradaBase& e : entradas)
            nombres << e.Nombre;
        EXPECT_EQ(nombres, c.nombres) << malas.Texto().toStdString();
        EXPECT_EQ(malas.Total(), c.malas) << malas.Texto().toStdString();
        ASSERT_FALSE(entradas.isEmpty());
        EXPECT_EQ(entradas.back().DbName, QStringLiteral("nueva.db"));
        EXPECT_EQ(entradas.back().Servidor, QStringLiteral("EMBEBIDA"));
    }
}

// Whatever a list holds before (lines of any ends, quotes, junk, a
// byte-order mark), a registration keeps its bytes and what its reader
// listed and left out, and adds the new connection last, each item read back
// as it was given (trimmed); or, when an item holds what the list cannot
// (a double quote, a line break, a character its encoding lacks), it is
// refused and the file stays byte for byte.
TEST_F(Acceso, LaConexionRegistradaNoCambiaLoQueLaListaTenia)
{
    AzarDePrueba azar("VELMORA_CASOS_BASES", 300);
    const char piezas[] = {'A', 'b', ',', ',', ',', ' ', '"', '\r', '\n', '\0', '\xFF', '\x81', '\t'};
    const QByteArray marcas[] = {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"),
                                 QByteArray("\xFE\xFF")};
    const QString piezasDato[] = {QStringLiteral("A"), QStringLiteral("b"), QStringLiteral(","),
                                  QStringLiteral(";"),  QStringLiteral(" "),  QStringLiteral("\t"),
                                  QStringLiteral("ñ"),  QStringLiteral("€"),  QStringLiteral("倉"),
                                  QStringLiteral("😀"), QStringLiteral("\""), QStringLiteral("\r"),
                                  QStringLiteral("\n"), QStringLiteral("/"),  QStringLiteral(":")};
    // The model: blanks at the ends go; what no list holds, and what ANSI lacks.
    auto recortado = [](QString t) {
        while (t.startsWith(QLatin1Char(' ')))
            t.remove(0, 1);
        while (t.endsWith(QLatin1Char(' ')))
            t.chop(1);
        return t;
    };
    auto ningunaLista = [](const QString& t) {
        return t.contains(QLatin1Char('"')) || t.contains(QLatin1Char('\r')) || t.contains(QLatin1Char('\n'));
    };
    auto sinAnsi = [](const QString& t) { return t.contains(QStringLiteral("倉")) || t.contains(QStringLiteral("😀")); };
    auto lista = [&](QList<EntradaBase>& entradas, qsizetype& malas) {
        ListaAcotada m;
        if (!ListaBases::Lee(archivoBases(), entradas, &m))
            return false;
        malas = m.Total();
        return true;
    };
    auto nombresDe = [](const QList<EntradaBase>& entradas) {
        QStringList n;
        for (const EntradaBase& e : entradas)
            n << e.Nombre;
        return n;
    };
    for (int caso = 0; caso < azar.casos; ++caso) {
        const int numeroMarca = azar.entre(0, 3);
        const QByteArray& marca = marcas[numeroMarca];
        QByteArray antes = marca;
        const int largo = azar.entre(0, 40);
        for (int i = 0; i < largo; ++i)
            antes += piezas[azar.entre(0, int(sizeof piezas) - 1)];
        // In UTF-16 a whole number of characters: a half one last is the other table's.
        if (marca.size() == 2 && antes.size() % 2 != 0)
            antes.chop(1);
        // Half the cases a plain connection, the other half items of any pieces.
        QString datos[4] = {QStringLiteral("Nueva"), QStringLiteral("nueva.db"), QStringLiteral("u"),
                            QStringLiteral("EMBEBIDA")};
        if (azar.entre(0, 1) == 1) {
            for (QString& d : datos) {
                QStringList partes{QStringLiteral("N")};
                const int piezasDelDato = azar.entre(0, 6);
                for (int i = 0; i < piezasDelDato; ++i)
                    partes.insert(azar.entre(0, int(partes.size())), piezasDato[azar.entre(0, std::size(piezasDato) - 1)]);
                d = partes.join(QString());
            }
        }
        LBM_Common::gPuertoBases = azar.entre(0, 1) ? QStringLiteral("1433") : QString();
        const QString puerto = LBM_Common::gPuertoBases.isEmpty() ? QString() : QStringLiteral(":1433");
        bool rechazada = false;
        for (const QString& d : datos)
            rechazada = rechazada || ningunaLista(recortado(d)) || (numeroMarca == 0 && sinAnsi(d));
        const std::string dicho = "caso " + std::to_string(caso) + ": " + antes.toHex().toStdString() + " | "
            + QStringList(std::begin(datos), std::end(datos)).join(QStringLiteral(" | ")).toStdString();
        escribeBases(antes);
        QList<EntradaBase> entradas;
        qsizetype malas = 0;
        ASSERT_TRUE(lista(entradas, malas)) << dicho;
        const QStringList nombres = nombresDe(entradas);
        bool lanzada = false;
        try {
            LBM_Common::RegistraBaseEnLista(datos[0], datos[1], datos[2], "clave", datos[3], "", false);
        } catch (const LBM_Common::ConexionNoRegistrada& e) {
            lanzada = true;
            EXPECT_EQ(e.motivo, LBM_Common::ConexionNoRegistrada::Motivo::Contenido) << dicho;
        }
        EXPECT_EQ(lanzada, rechazada) << dicho;
        if (rechazada) {
            EXPECT_EQ(leeBases(), antes) << dicho;
        } else {
            EXPECT_TRUE(leeBases().startsWith(antes)) << dicho;
            qsizetype malasDespues = 0;
            ASSERT_TRUE(lista(entradas, malasDespues)) << dicho;
            EXPECT_EQ(nombresDe(entradas), nombres + QStringList{recortado(datos[0])}) << dicho;
            EXPECT_EQ(malasDespues, malas) << dicho;
            ASSERT_FALSE(entradas.isEmpty()) << dicho;
            EXPECT_EQ(entradas.back().DbName, recortado(datos[1])) << dicho;
            EXPECT_EQ(entradas.back().Usuario, recortado(datos[2])) << dicho;
            EXPECT_EQ(entradas.back().Password, QString()) << dicho;
            EXPECT_EQ(entradas.back().Servidor, recortado(datos[3]) + puerto) << dicho;
        }
        if (HasFailure())
            break;
    }
}

// Each item of a registration (name, database, user, server) holding the
// list's separator, quotes, blanks, other punctuation or letters beyond
// ASCII, into a list of each encoding: read back by the list's reader as it
// was given, ends trimmed; or refused in one Spanish sentence that names the
// item, with the list as it was (a missing one not made).
TEST_F(Acceso, CadaDatoRegistradoSeLeeTalCualOSeRechaza)
{
    auto utf16 = [](const QString& t) {
        QStringEncoder e(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE") + QByteArray(e(t));
    };
    struct Lista {
        const char* nombre;
        QByteArray antes;  // null: no file
        bool ansi;
    };
    const Lista listas[] = {
        {"sin archivo", QByteArray(), true},
        {"ANSI", "A,a.db,u,,S\r\n", true},
        {"UTF-8", "\xEF\xBB\xBF" "A,a.db,u,,S\r\n", false},
        {"UTF-16", utf16("A,a.db,u,,S\r\n"), false},
    };
    enum Resultado { Leido, Rechazado, RechazadoEnAnsi };
    struct Valor {
        QString dado;
        QString leido;  // as the reader gives it back, when taken
        Resultado resultado;
    };
    const Valor valores[] = {
        {QStringLiteral("/datos/sucursal,norte/velmora.db"), QStringLiteral("/datos/sucursal,norte/velmora.db"), Leido},
        {QStringLiteral(",a,,b,"), QStringLiteral(",a,,b,"), Leido},
        {QStringLiteral("a;b;"), QStringLiteral("a;b;"), Leido},
        {QStringLiteral("  con blancos, y coma  "), QStringLiteral("con blancos, y coma"), Leido},
        {QStringLiteral("  sin coma  "), QStringLiteral("sin coma"), Leido},
        {QStringLiteral("\tTAB\t"), QStringLiteral("\tTAB\t"), Leido},
        {QStringLiteral("Almacén Ñandú, 2º €"), QStringLiteral("Almacén Ñandú, 2º €"), Leido},
        {QStringLiteral("'apóstrofo'"), QStringLiteral("'apóstrofo'"), Leido},
        {QStringLiteral("倉庫"), QStringLiteral("倉庫"), RechazadoEnAnsi},
        {QStringLiteral("caja 😀"), QStringLiteral("caja 😀"), RechazadoEnAnsi},
        {QStringLiteral("sucursal\"norte"), QString(), Rechazado},
        {QStringLiteral("\"entre comillas\""), QString(), Rechazado},
        {QStringLiteral("\"a,b\""), QString(), Rechazado},
        {QStringLiteral("dos\nlíneas"), QString(), Rechazado},
        {QStringLiteral("retorno\r"), QString(), Rechazado},
    };
    const char* queEs[] = {"el nombre de la conexión", "la base de datos", "el usuario", "el servidor"};
    for (const Lista& l : listas) {
        for (const Valor& v : valores) {
            for (int item = 0; item < 4; ++item) {
                SCOPED_TRACE(std::string(l.nombre) + " / " + queEs[item] + " / " + v.dado.toStdString());
                QFile::remove(archivoBases());
                if (!l.antes.isNull())
                    escribeBases(l.antes);
                QString datos[4] = {QStringLiteral("NUEVA / SRV"), QStringLiteral("nueva.db"), QStringLiteral("u"),
                                    QStringLiteral("SRV")};
                datos[item] = v.dado;
                LBM_Common::gPuertoBases = QStringLiteral("1433");
                const bool rechazada = v.resultado == Rechazado || (v.resultado == RechazadoEnAnsi && l.ansi);
                QString motivo;
                try {
                    LBM_Common::RegistraBaseEnLista(datos[0], datos[1], datos[2], "", datos[3], "", false);
                } catch (const LBM_Common::ConexionNoRegistrada& e) {
                    EXPECT_EQ(e.motivo, LBM_Common::ConexionNoRegistrada::Motivo::Contenido);
                    motivo = e.Description;
                }
                ASSERT_EQ(!motivo.isEmpty(), rechazada) << motivo.toStdString();
                if (rechazada) {
                    EXPECT_TRUE(motivo.startsWith(QStringLiteral("No se registró la conexión: ") + queEs[item]))
                        << motivo.toStdString();
                    EXPECT_TRUE(motivo.endsWith(QStringLiteral("quedó como estaba."))) << motivo.toStdString();
                    EXPECT_EQ(QFile::exists(archivoBases()), !l.antes.isNull());
                    EXPECT_EQ(leeBases(), l.antes.isNull() ? QByteArray() : l.antes);
                    continue;
                }
                QList<EntradaBase> entradas;
                ListaAcotada malas;
                ASSERT_TRUE(ListaBases::Lee(archivoBases(), entradas, &malas));
                EXPECT_EQ(malas.Total(), 0) << malas.Texto().toStdString();
                ASSERT_EQ(entradas.size(), l.antes.isNull() ? 1 : 2);
                const EntradaBase& e = entradas.back();
                const QString leidos[4] = {e.Nombre, e.DbName, e.Usuario, e.Servidor};
                EXPECT_EQ(leidos[item], item == 3 ? v.leido + QStringLiteral(":1433") : v.leido);
                EXPECT_EQ(e.Password, QString());
            }
        }
    }
}

// A registration that would carry the list past what its reader takes is
// refused and the file kept as it was, every connection still listed; up to
// the last byte it is taken. The size counted is the file's bytes after it:
// the line in the file's encoding, and the line end put first when the last
// line has none, and the byte that completes a half UTF-16 character.
TEST_F(Acceso, UnaConexionQuePasariaDelLimiteDeLaListaNoSeRegistra)
{
    const qint64 maximo = ArchivoIni::TamanoMaximo;
    enum Forma { Ansi, Utf8, Utf16 };
    auto codifica = [](Forma f, const QString& t) {
        if (f == Utf16) {
            QStringEncoder e(QStringConverter::Utf16LE);
            return QByteArray(e(t));
        }
        return f == Utf8 ? t.toUtf8() : vb::AAnsi(t);
    };
    // A list of `tamano` bytes, of good lines, the last one ended or not (in
    // UTF-16 `tamano` odd leaves a half character last).
    auto lista = [&](Forma f, qint64 tamano, bool terminada) {
        const QByteArray marca = f == Utf8 ? QByteArray("\xEF\xBB\xBF") : f == Utf16 ? QByteArray("\xFF\xFE") : QByteArray();
        const QByteArray linea = codifica(f, QStringLiteral("Sucursal Ñ 0001,ñ.db,u,,SRV:1433\r\n"));
        const QByteArray fin = terminada ? codifica(f, QStringLiteral("\r\n")) : QByteArray();
        const qint64 unidad = f == Utf16 ? 2 : 1;
        QByteArray b = marca;
        const qint64 util = tamano - (tamano % unidad) - fin.size() - codifica(f, QStringLiteral("U,u.db,u,,S")).size();
        while (b.size() + linea.size() <= util)
            b += linea;
        // The last line's name takes up what is left.
        b += codifica(f, QStringLiteral("U") + QString((util - b.size()) / unidad, QLatin1Char('x')) + QStringLiteral(",u.db,u,,S"));
        b += fin;
        if (tamano % unidad)
            b += 'x';
        return b;
    };
    const QString nueva = QStringLiteral("Ñandú,n.db,u,,S");  // registered below, no port
    struct Caso {
        const char* nombre;
        Forma forma;
        bool terminada;
        bool impar;   // a half UTF-16 character last
        int sobra;    // bytes past the limit the registration would leave (0 or less: taken)
    };
    const Caso casos[] = {
        {"ANSI, justo en el límite", Ansi, true, false, 0},
        {"ANSI, un byte más", Ansi, true, false, 1},
        {"ANSI sin fin de línea, justo", Ansi, false, false, 0},
        {"ANSI sin fin de línea, un byte más", Ansi, false, false, 1},
        {"UTF-8, justo", Utf8, true, false, 0},
        {"UTF-8, un byte más", Utf8, true, false, 1},
        {"UTF-8 sin fin de línea, un byte más", Utf8, false, false, 1},
        {"UTF-16, justo", Utf16, true, false, 0},
        {"UTF-16, dos bytes más", Utf16, true, false, 2},
        {"UTF-16 sin fin de línea, justo", Utf16, false, false, 0},
        {"UTF-16 sin fin de línea, dos bytes más", Utf16, false, false, 2},
        {"UTF-16 con medio carácter, justo", Utf16, true, true, 0},
        {"UTF-16 con medio carácter, dos bytes más", Utf16, true, true, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // What the registration appends: the line, after a line end when the
        // last one has none, after a byte and a line end when a half character is last.
        const bool finPrimero = !c.terminada || c.impar;
        const qint64 agregado = codifica(c.forma, (finPrimero ? QStringLiteral("\r\n") : QString()) + nueva
                                                      + QStringLiteral("\r\n")).size()
            + (c.impar ? 1 : 0);
        const qint64 tamano = maximo - agregado + c.sobra;
        const QByteArray antes = lista(c.forma, tamano, c.terminada);
        ASSERT_EQ(antes.size(), tamano);
        if (c.forma == Utf16)
            ASSERT_EQ(antes.size() % 2 != 0, c.impar);
        escribeBases(antes);
        QList<EntradaBase> entradas;
        ASSERT_TRUE(ListaBases::Lee(archivoBases(), entradas));
        const qsizetype listadas = entradas.size();
        ASSERT_GT(listadas, 60000);
        QString motivo;
        try {
            LBM_Common::RegistraBaseEnLista(QStringLiteral("Ñandú"), "n.db", "u", "", "S", "", false);
        } catch (const LBM_Common::ConexionNoRegistrada& e) {
            EXPECT_EQ(e.motivo, LBM_Common::ConexionNoRegistrada::Motivo::Tamano);
            motivo = e.Description;
        }
        QString error;
        ASSERT_TRUE(ListaBases::Lee(archivoBases(), entradas, nullptr, &error)) << error.toStdString();
        if (c.sobra > 0) {
            EXPECT_TRUE(motivo.startsWith(QStringLiteral("No se registró la conexión: la lista ocupa "))) << motivo.toStdString();
            EXPECT_TRUE(motivo.contains(QStringLiteral("4.194.304")) || motivo.contains(QStringLiteral("4,194,304")))
                << motivo.toStdString();
            EXPECT_EQ(leeBases(), antes);
            EXPECT_EQ(entradas.size(), listadas);
        } else {
            EXPECT_TRUE(motivo.isEmpty()) << motivo.toStdString();
            EXPECT_EQ(QFileInfo(archivoBases()).size(), maximo);
            ASSERT_EQ(entradas.size(), listadas + 1);
            EXPECT_EQ(entradas.back().Nombre, QStringLiteral("Ñandú"));
        }
    }
}

// "Registrar" in the dialog with an embedded database in a folder whose name
// holds the list's separator or other punctuation: the connection is listed
// at once and after a reopening of the dialog, and picking it gives back the
// path; a folder name the list cannot hold, or a list at its size limit, is
// one Spanish box, the file as it was, and the dialog goes on.
TEST_F(Acceso, RegistrarDesdeElDialogoConUnaRutaDeCualquierCarpeta)
{
    struct Caso {
        const char* carpeta;
        QByteArray antes;   // the list before (null: none)
        const char* caja;   // the start of the one box, or "" for none
    };
    const QByteArray finDeLinea = ",a.db,u,,S\r\n";
    const QByteArray casiLlena = "A" + QByteArray(ArchivoIni::TamanoMaximo - 10 - 1 - finDeLinea.size(), 'x') + finDeLinea;
    const Caso casos[] = {
        {"sucursal,norte", QByteArray(), ""},
        {"sucursal;norte", "A / S,a.db,u,,S\r\n", ""},
        {"almacén, depósito 2", QByteArray(), ""},
        {"sucursal\"norte", "A / S,a.db,u,,S\r\n", "No se registró la conexión: la base de datos «"},
        {"sucursal,norte", casiLlena, "No se registró la conexión: la lista ocupa "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.carpeta) + (c.antes.size() > 1000 ? " (lista casi llena)" : ""));
        QFile::remove(archivoBases());
        if (!c.antes.isNull())
            escribeBases(c.antes);
        const QString carpetaBase = QDir(carpeta()).filePath(QString::fromUtf8(c.carpeta));
        ASSERT_TRUE(QDir().mkpath(carpetaBase));
        const QString base = QDir(carpetaBase).filePath(QStringLiteral("velmora.db"));
        if (!QFile::exists(base))
            ASSERT_TRUE(QFile::copy(rutaBase(), base));
        op->olvida();
        {
            frmAcceso f;
            const int antes = f.lstBases->count();
            f.CboPlataformaDB->setCurrentIndex(frmAcceso::PlataformaEmbebida);
            f.TxtServidor->setText("EMBEBIDA");
            f.TxtDbName->setText(base);
            f.TxtUserId->setText("SUPERVISOR");
            Despacho::Evento([&] { f.CmdRegistrar_Click(); });
            if (*c.caja) {
                ASSERT_EQ(op->mensajes().size(), 1) << op->mensajes().join(" / ").toStdString();
                EXPECT_TRUE(op->ultimoMensaje().startsWith(QString::fromUtf8(c.caja))) << op->ultimoMensaje().toStdString();
                EXPECT_EQ(op->llamadas().last().titulo, QStringLiteral("Aviso al Operador"));
                EXPECT_EQ(QFile::exists(archivoBases()), !c.antes.isNull());
                EXPECT_EQ(leeBases(), c.antes.isNull() ? QByteArray() : c.antes);
                EXPECT_EQ(f.lstBases->count(), antes);
                continue;
            }
            EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(" / ").toStdString();
            EXPECT_EQ(f.lstBases->count(), antes + 1);
        }
        // A new dialog (a new start) lists it, and picking it gives the path back.
        frmAcceso f;
        const QString nombre = base.toUpper() + QStringLiteral(" / EMBEBIDA");
        const QList<QListWidgetItem*> hallados = f.lstBases->findItems(nombre, Qt::MatchExactly);
        ASSERT_EQ(hallados.size(), 1) << nombre.toStdString();
        f.lstBases->setCurrentItem(hallados.first());
        EXPECT_EQ(f.TxtDbName->text(), base);
        EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("EMBEBIDA"));
        EXPECT_TRUE(op->mensajes().isEmpty()) << op->mensajes().join(" / ").toStdString();
        // Registered, it is found as such: the list stays as it is.
        const QByteArray registrada = leeBases();
        f.TxtUserId->setText("SUPERVISOR");
        Despacho::Evento([&] { f.CmdRegistrar_Click(); });
        ASSERT_EQ(op->mensajes().size(), 1) << op->mensajes().join(" / ").toStdString();
        EXPECT_EQ(op->ultimoMensaje(), QStringLiteral("La conexion que intenta registrar ya existe "));
        EXPECT_EQ(leeBases(), registrada);
    }
}

TEST_F(Acceso, RegistraBaseEnListaSinPermisoLanzaError)
{
    LBM_Common::gArchivoBases = QDir(carpeta()).filePath("no/existe/BASES.TXT");
    EXPECT_THROW(LBM_Common::RegistraBaseEnLista("A", "b", "u", "", "S", "", false), ErrVB);
}

// A list that cannot be written (its folder gone) is told in one Spanish box
// that says the connection was not registered.
TEST_F(Acceso, RegistrarSinPoderEscribirLaListaLoDiceEnUnaCaja)
{
    LBM_Common::gArchivoBases = QDir(carpeta()).filePath("no/existe/BASES.TXT");
    frmAcceso f;
    f.CboPlataformaDB->setCurrentIndex(frmAcceso::PlataformaEmbebida);
    f.TxtServidor->setText("EMBEBIDA");
    f.TxtDbName->setText(rutaBase());
    f.TxtUserId->setText("SUPERVISOR");
    Despacho::Evento([&] { f.CmdRegistrar_Click(); });
    ASSERT_EQ(op->mensajes().size(), 1) << op->mensajes().join(" / ").toStdString();
    EXPECT_TRUE(op->ultimoMensaje().startsWith(QStringLiteral("No se pudo escribir la lista de conexiones ")))
        << op->ultimoMensaje().toStdString();
    EXPECT_TRUE(op->ultimoMensaje().endsWith(QStringLiteral("La conexión no quedó registrada.")))
        << op->ultimoMensaje().toStdString();
    EXPECT_EQ(op->llamadas().last().titulo, QStringLiteral("Aviso al Operador"));
}

TEST_F(Acceso, AccesoDirectoEnElEscritorio)
{
    QTemporaryDir escritorio;
    frmAcceso f;
    f.mCarpetaEscritorio = escritorio.path();
    Despacho::Evento([&] { f.CmdLineaComando_Click(); });
    QFile archivo(QDir(escritorio.path()).filePath("Pulsovar.desktop"));
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QString contenido = QString::fromUtf8(archivo.readAll());
    EXPECT_TRUE(contenido.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\""));
    EXPECT_TRUE(op->mensajes().isEmpty());
    // A second time replaces it.
    Despacho::Evento([&] { f.CmdLineaComando_Click(); });
    EXPECT_TRUE(op->mensajes().isEmpty());
}

// A shortcut the disk refuses at its end (the bytes written, the sync or the
// close failing) is removed and told, never left cut and announced.
TEST_F(Acceso, AccesoDirectoQueNoSeTerminaDeGrabarSeDice)
{
    for (const ArchivoEnDisco::Llamada llamada :
         {ArchivoEnDisco::Llamada::Escribir, ArchivoEnDisco::Llamada::Sincronizar, ArchivoEnDisco::Llamada::Cerrar}) {
        SCOPED_TRACE(int(llamada));
        QTemporaryDir escritorio;
        frmAcceso f;
        f.mCarpetaEscritorio = escritorio.path();
        op->olvida();
        ArchivoEnDisco::Falla = [&](ArchivoEnDisco::Llamada l, const QString&) { return l == llamada ? ENOSPC : 0; };
        Despacho::Evento([&] { f.CmdLineaComando_Click(); });
        ArchivoEnDisco::Falla = nullptr;
        EXPECT_FALSE(QFile::exists(QDir(escritorio.path()).filePath("Pulsovar.desktop")));
        EXPECT_EQ(op->mensajes().join(" / ").toStdString(),
                  QStringLiteral("No se pudo crear el acceso directo en %1.")
                      .arg(QDir::toNativeSeparators(escritorio.path()))
                      .toStdString());
    }
}

TEST_F(Acceso, ElegirElArchivoDeLaBaseEmbebida)
{
    frmAcceso f;
    op->respondeArchivoAbrir(rutaBase());
    Despacho::Evento([&] { f.CmdBuscarBase_Click(); });
    EXPECT_EQ(QDir::fromNativeSeparators(f.TxtDbName->text()), rutaBase());
    EXPECT_EQ(f.CboPlataformaDB->currentIndex(), int(frmAcceso::PlataformaEmbebida));
    EXPECT_EQ(f.TxtServidor->text(), QString("EMBEBIDA"));
}

TEST_F(Acceso, EjecutarCmdRegDB)
{
    frmAcceso f;
    QString error;
    EXPECT_TRUE(f.EjecutarCmdRegDB("true", error));
    EXPECT_FALSE(f.EjecutarCmdRegDB(QDir(carpeta()).filePath("no_existe_programa"), error));
    EXPECT_EQ(error, QString("Error al ejecutar el comando"));
}

} // namespace
