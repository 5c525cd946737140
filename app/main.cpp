// The program: creates the demo database on request, otherwise starts from
// the parameter string on the command line (asking for the connection when it
// names none), shows the main window and closes the login-log row on exit.
#include "platform/BaseEmbebida.h"
#include "platform/CarpetaPrograma.h"
#include "startup/ModGlobal.h"
#include "startup/frmAcceso.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));

    QStringList argumentos = app.arguments();
    argumentos.removeFirst();
    if (argumentos.contains(QStringLiteral("--crear-demo")))
        return creaDemo();

    frmAcceso::InstalaComoDialogoDeAcceso();
    QString cadenaConexion;
    if (!ModGlobal::IniciarSistema(argumentos.join(QLatin1Char(' ')), cadenaConexion, 3))
        return 0;

    int resultado = 0;
    {
        QMainWindow ventana;
        ventana.setObjectName(QStringLiteral("Frm_Velmora"));
        ventana.setWindowTitle(QStringLiteral("Recepción de Órdenes de Compra"));
        ModGlobal::SetearIconoForm(ventana);
        ModGlobal::CargarSkin(ventana);
        ventana.showMaximized();
        resultado = app.exec();
    }
    ModGlobal::LiberarObjetos();
    ModGlobal::LiberaTodo();
    return resultado;
}
