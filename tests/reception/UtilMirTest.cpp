// The toolbar control: switches, keys, the Borrar rule and the icon strip.
#include "../common/BaseDePrueba.h"

#include "platform/Equipo.h"
#include "reception/UtilMir.h"

#include <QCoreApplication>
#include <QFile>
#include <QLayout>
#include <QToolButton>

class UtilMirTest : public BaseDePrueba {
protected:
    // Collects every word the control emits through click, in emission order, so each test can
    // compare the whole sequence at once.
    QStringList palabras;
    void conecta(UtilMir& b)
    {
        QObject::connect(&b, &UtilMir::click, [this](QString& t) { palabras << t; });
    }
    void tecla(UtilMir& b, int codigo)
    {
        // KeyAnalisis takes the code by reference; the check after it requires that every key used
        // in these tests comes back unchanged.
        int k = codigo;
        b.KeyAnalisis(k);
        EXPECT_EQ(k, codigo);
    }
};

TEST_F(UtilMirTest, EscCancelaOCierraSegunLosInterruptores)
{
    UtilMir b;
    conecta(b);
    // Esc with both switches on emits CANCELAR; with Cancelar off it falls back to CERRAR; with
    // both off it emits nothing, which is why only two words are expected.
    tecla(b, 27);
    b.setCancelarEnabled(false);
    tecla(b, 27);
    b.setCerrarEnabled(false);
    tecla(b, 27);
    EXPECT_EQ(palabras, (QStringList{QStringLiteral("CANCELAR"), QStringLiteral("CERRAR")}));
}

TEST_F(UtilMirTest, CadaTeclaSuPalabraSoloConElBotonHabilitado)
{
    UtilMir b;
    conecta(b);
    const struct {
        int tecla;
        const char* palabra;
    } casos[] = {{113, "GRABAR"}, {114, "NUEVO"}, {115, "REPORTE"}, {116, "CONSULTAR"}, {117, "PLANILLA"}, {121, "BORRAR"}};
    for (const auto& c : casos)
        tecla(b, c.tecla);
    QStringList esperado;
    for (const auto& c : casos)
        esperado << QString::fromLatin1(c.palabra);
    EXPECT_EQ(palabras, esperado);
    palabras.clear();
    b.setGrabarEnabled(false);
    b.setNuevoEnabled(false);
    tecla(b, 113);
    tecla(b, 114);
    // 65 maps to no button, so together with the two disabled keys it must add nothing.
    tecla(b, 65);
    EXPECT_TRUE(palabras.isEmpty());
    // A hidden but enabled button still answers its key; Enabled disables nothing.
    b.setReporteVisible(false);
    b.setEnabled(false);
    tecla(b, 115);
    EXPECT_EQ(palabras, QStringList{QStringLiteral("REPORTE")});
}

TEST_F(UtilMirTest, PulsarNuevoApagaBorrarYGrabarLoEnciende)
{
    UtilMir b;
    bool borrarAlAvisar = true;
    // The slot reads BorrarEnabled at the moment click is emitted, so the test sees whether Borrar
    // was already off before the notice went out.
    QObject::connect(&b, &UtilMir::click, [&](QString&) { borrarAlAvisar = b.BorrarEnabled(); });
    b.CommandBars_Execute(1);
    EXPECT_FALSE(borrarAlAvisar);
    // Id 4 is the Grabar button, whose press turns Borrar back on.
    b.CommandBars_Execute(4);
    EXPECT_TRUE(b.BorrarEnabled());
    b.setBorrarEnabled(false);
    int f3 = 114;
    b.KeyAnalisis(f3);
    // Borrar is switched on again before the second F3, so if the key path cleared it, the check
    // below would catch it.
    b.setBorrarEnabled(true);
    b.KeyAnalisis(f3);
    EXPECT_TRUE(b.BorrarEnabled());  // the key path leaves Borrar alone
}

TEST_F(UtilMirTest, LasPalabrasSonLosTitulosSinBlancos)
{
    UtilMir b;
    conecta(b);
    // The ids are deliberately out of word order; the expected list pins the id-to-word mapping,
    // for example 8 to CANCELAR and 4 to GRABAR.
    for (int id : {1, 2, 3, 6, 7, 8, 4, 5})
        b.CommandBars_Execute(id);
    EXPECT_EQ(palabras, (QStringList{"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "PLANILLA", "CANCELAR", "GRABAR", "CERRAR"}));
    // The caption keeps its leading blanks and mixed case, while the word emitted for id 7 is the
    // upper-cased caption without blanks.
    EXPECT_EQ(b.Boton(7)->text(), QStringLiteral("  Planilla"));
}

TEST_F(UtilMirTest, TemaFueraDeRangoQuedaEnCero)
{
    UtilMir b;
    // 3 and -1 are rejected and leave the theme at 0, while 2 is kept.
    b.setTheme(3);
    EXPECT_EQ(b.Theme(), 0);
    b.setTheme(-1);
    EXPECT_EQ(b.Theme(), 0);
    b.setTheme(2);
    EXPECT_EQ(b.Theme(), 2);
}

TEST_F(UtilMirTest, ActualizarBotonesVuelveTodoAVerdadero)
{
    UtilMir b;
    b.setGrabarEnabled(false);
    b.setCerrarVisible(false);
    b.setConTitulo(false);
    // ActualizarBotones resets the earlier false switches, including ConTitulo; the saved map must
    // then hold 18 entries, all true.
    b.ActualizarBotones();
    QVariantMap p;
    b.GuardaPropiedades(p);
    EXPECT_EQ(p.size(), 18);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        EXPECT_TRUE(it.value().toBool()) << it.key().toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("ConsultarVisible")));
    EXPECT_TRUE(b.Boton(4)->isEnabled());
}

TEST_F(UtilMirTest, LaTiraDeIconosSaleDelEstiloDelUsuario)
{
    // The ini section is the upper-cased Windows user name followed by "Styles".
    const QString seccion = Equipo::UsuarioWindows().toUpper() + QStringLiteral("Styles");
    const struct {
        const char* valor;
        const char* tira;
    } casos[] = {{nullptr, "ABM2021B.bmp"}, {"1", "ABM2021B.bmp"}, {"2", "ABM2021M.bmp"}, {"3", "ABM2021V.bmp"},
                 {"4", "ABM2021i.bmp"}, {"5", "ABM2021.bmp"}, {"01", "ABM2021.bmp"}};
    for (const auto& c : casos) {
        // The ini is rewritten and a fresh control is built for each case, so every control reads
        // the value just written.
        QFile ini(carpeta() + QStringLiteral("/rt520kx.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (c.valor)
            ini.write(QStringLiteral("[%1]\r\nStyles=%2\r\n").arg(seccion, QString::fromLatin1(c.valor)).toLatin1());
        ini.close();
        UtilMir b;
        EXPECT_EQ(b.ArchivoIconos(), QString::fromLatin1(c.tira)) << (c.valor ? c.valor : "(none)");
        EXPECT_FALSE(b.Boton(1)->icon().isNull());
    }
}

TEST_F(UtilMirTest, CuadradoSeAcomodaALaIzquierda)
{
    QWidget anfitrion;
    anfitrion.resize(900, 700);
    UtilMir b(&anfitrion);
    b.setGeometry(0, 0, 60, 60);
    anfitrion.show();
    // processEvents delivers the show and resize events, and activate forces the layout to place
    // the buttons before their positions are read.
    QCoreApplication::processEvents();
    b.layout()->activate();
    const QPoint p1 = b.Boton(1)->pos();
    const QPoint p2 = b.Boton(2)->pos();
    // In a 60 by 60 square the buttons stack in one column, sharing x.
    EXPECT_EQ(p1.x(), p2.x());
    b.setGeometry(0, 0, 777, 57);
    QCoreApplication::processEvents();
    b.layout()->activate();
    // In a wide, short strip they sit side by side instead.
    EXPECT_LT(b.Boton(1)->x(), b.Boton(2)->x());
}
