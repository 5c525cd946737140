// Option lists and the lookup over a text file.
#include "PruebaConsultas.h"

#include "platform/LectorLineas.h"
#include "platform/Despacho.h"

#include <QPushButton>

// Adds nothing to PruebaConsultas, so each test gets the demo connection, the mask file written at
// start-up and the scripted operator.
class Opciones : public PruebaConsultas {};

TEST_F(Opciones, CheckOpcionesMarcaPorElPrimerCaracter)
{
    QStringList filas;
    QList<bool> marcas;
    // The handler is registered before the call that opens the list. It reads the rows as the
    // dialog loaded them, queues the accept click through Despacho::Evento and returns Accepted as
    // the dialog's result.
    alMostrarLista([&](Lib_FrmCons3& l) {
        for (int i = 0; i < l.Modelo().Filas(); ++i) {
            filas << l.Modelo().Texto(i, 0);
            marcas << l.Modelo().FilaEn(i).marcada;
        }
        EXPECT_EQ(l.windowTitle(), "Elegir");
        EXPECT_TRUE(l.findChild<QPushButton*>("CmdNueva")->isHidden());
        Despacho::Evento([&] { l.CmdAceptar_Click(); });
        return int(QDialog::Accepted);
    });
    auto d = driver();
    // The first character of each option is its mark and is dropped from the row text. "1Uno"
    // shows as Uno marked and "0Dos" as Dos unmarked. The call returns an empty string and leaves
    // only the marked texts, Uno and Tres, in Valores.
    EXPECT_EQ(d->CheckOpciones("Elegir", {}, {"1Uno", "0Dos", "1Tres"}), QString());
    EXPECT_EQ(filas, (QStringList{"Uno", "Dos", "Tres"}));
    EXPECT_EQ(marcas, (QList<bool>{true, false, true}));
    EXPECT_EQ(d->Valores, (QStringList{"Uno", "Tres"}));

    filas.clear();
    marcas.clear();
    // A single option that holds a QVariantList is taken as the list itself, so the rows are its
    // two items.
    d->CheckOpciones("Elegir", {}, {QVariant(QVariantList{"1Uno", "0Dos"})});
    EXPECT_EQ(filas, (QStringList{"Uno", "Dos"}));
}

TEST_F(Opciones, MenuDevuelveLaOpcionYCancelarNada)
{
    int ancho = 0;
    alMostrarLista([&](Lib_FrmCons3& l) {
        ancho = l.width();
        l.SeleccionaFila(1);
        Despacho::Evento([&] { l.CmdAceptar_Click(); });
        return int(QDialog::Accepted);
    });
    auto d = driver();
    d->ValorDevuelto = "previo";
    // SeleccionaFila(1) picks the second option, the 30-character string, and MenuOpciones returns
    // it. ValorDevuelto, set to "previo" beforehand, is checked unchanged afterwards.
    EXPECT_EQ(d->MenuOpciones("Diez letra", {"Primera", QString(30, 'x')}), QString(30, 'x'));
    // The second argument caps the width: 30 characters give 3600 under a cap of 100000, while 300
    // characters are held to the cap of 19200.
    EXPECT_EQ(Lib_FrmCons3::AnchoOpciones(30, 100000), 3600);
    EXPECT_EQ(Lib_FrmCons3::AnchoOpciones(300, 19200), 19200);
    // The dialog's width is checked to be at least 3600 / 15, which is 240.
    EXPECT_GE(ancho, 3600 / 15);
    EXPECT_EQ(d->ValorDevuelto.toString(), "previo");
    alMostrarLista([&](Lib_FrmCons3& l) {
        Despacho::Evento([&] { l.CmdCancelar_Click(); });
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(d->MenuOpciones("Menu", {"A"}), QString());
}

TEST_F(Opciones, ArchivoInexistenteOVacio)
{
    auto d = driver();
    const QString falta = QDir(carpeta()).filePath("no.txt");
    // A missing file opens no list, returns an empty string and leaves a message that names the
    // full path.
    EXPECT_EQ(d->ConsultaDesdeArchivo("Archivo", falta), QString());
    EXPECT_EQ(op->ultimoMensaje(), "No existe el archivo " + falta + " que desea consultar consulta ");

    const QString lineas = QDir(carpeta()).filePath("lineas.txt");
    QFile f(lineas);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("primera\r\nsegunda\r\n");
    f.close();
    int filas = -1;
    alMostrarLista([&](Lib_FrmCons3& l) {
        filas = l.Modelo().Filas();
        l.SeleccionaFila(1);
        Despacho::Evento([&] { l.CmdAceptar_Click(); });
        return int(QDialog::Accepted);
    });
    // Both CRLF-ended lines become rows, so the list holds two rows and row 1 returns "segunda".
    EXPECT_EQ(d->ConsultaDesdeArchivo("Archivo", lineas), "segunda");
    EXPECT_EQ(filas, 2);
    // Truncating leaves a zero-byte file. The list still opens, and the handler sees zero rows.
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.close();
    d->ConsultaDesdeArchivo("Archivo", lineas);
    EXPECT_EQ(filas, 0);
}

// The file is read line by line: a line too long for a list stops the reading
// there, and the lines read before it are offered.
TEST_F(Opciones, ArchivoConUnaLineaDemasiadoLarga)
{
    auto d = driver();
    const QString lineas = QDir(carpeta()).filePath("lineas.txt");
    QFile f(lineas);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The middle line is one character over LargoMaximo, and a normal line follows it.
    f.write("primera\r\n" + QByteArray(LectorLineas::LargoMaximo + 1, 'x') + "\r\ntercera\r\n");
    f.close();
    QStringList filas;
    alMostrarLista([&](Lib_FrmCons3& l) {
        for (int i = 0; i < l.Modelo().Filas(); ++i)
            filas << l.Modelo().Texto(i, 0);
        l.SeleccionaFila(0);
        Despacho::Evento([&] { l.CmdAceptar_Click(); });
        return int(QDialog::Accepted);
    });
    EXPECT_EQ(d->ConsultaDesdeArchivo("Archivo", lineas), "primera");
    // Only "primera" is offered: neither the long line nor "tercera", which follows it, reaches
    // the list.
    EXPECT_EQ(filas, QStringList{"primera"});
}
