#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--crear-demo")))
        return 0;
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Recepción de Órdenes de Compra"));
    w.showMaximized();
    return app.exec();
}
