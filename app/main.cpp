// The program: creates the demo database on request, otherwise starts from
// the parameter string on the command line (asking for the connection when it
// names none), shows the main window and closes the login-log row on exit.
#include "lookup/FrmConsComprobantes.h"
#include "GuionOperador.h"
#include "dialogs/DialogosReales.h"
#include "platform/ArchivoPropio.h"
#include "platform/BaseEmbebida.h"
#include "platform/CarpetaPrograma.h"
#include "lookup/Lib_ClsCons3.h"
#include "platform/IdiomaQt.h"
#include "startup/ModGlobal.h"
#include "startup/frmAcceso.h"
#include "reception/Frm_Velmora.h"
#include "reception/ReporteIROC.h"

#include <QApplication>
#include <QDir>
#include <cstdio>

namespace {
int creaDemo()
{
    const QString ruta = CarpetaPrograma::Archivo(QLatin1String(BaseEmbebida::ArchivoPorDefecto));
    if (BaseEmbebida::Existe(ruta))
        return 0;
    QString error;
    if (!BaseEmbebida::Crea(ruta, true, &error)) {
        std::fprintf(stderr, "No se pudo crear la base de demostración %s: %s\n",
                     qPrintable(QDir::toNativeSeparators(ruta)), qPrintable(error));
        return 1;
    }
    std::printf("Base de demostración creada: %s\n", qPrintable(QDir::toNativeSeparators(ruta)));
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // Past a file-size limit a write fails and is told (the database's too):
    // the system must not end the program without a word.
    ArchivoPropio::SinSenalPorTamano();
    // Creating the demo database needs no display: it runs before any window system is touched.
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--crear-demo") {
            QCoreApplication nucleo(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("velmora"));
            return creaDemo();
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));
    IdiomaQt::Instala(app);

    QStringList argumentos = app.arguments();
    argumentos.removeFirst();

    frmAcceso::InstalaComoDialogoDeAcceso();
    ReporteIROC::Instala();
    FrmConsComprobantes::Instala();
    Lib_ClsCons3::Instala();
    DialogosReales::Instala();
    const bool guionado = GuionOperador::Instala();
    const QString parametros = argumentos.join(QLatin1Char(' '));
    int resultado = 0;
    bool iniciado = false;
    {
        // The window's load runs the start-up; without a connection the program ends.
        Frm_Velmora ventana;
        iniciado = ventana.Form_Load(parametros);
        if (iniciado) {
            ventana.showMaximized();
            if (guionado)
                GuionOperador::AlMostrarVentana(ventana);
            resultado = app.exec();
        }
    }
    // Closes the login-log row (once: nothing is left to close when the window did it).
    if (iniciado)
        ModGlobal::LiberarObjetos();
    // On every road the global objects go while the application object still lives.
    ModGlobal::LiberaTodo();
    return resultado;
}
