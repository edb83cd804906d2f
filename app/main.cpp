#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Dormivista"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Dormivista"));
    window.show();
    return app.exec();
}
