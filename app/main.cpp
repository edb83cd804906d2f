#include "form1.h"
#include "pictures.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    dormivista::Startup startup(argc, argv, DORMIVISTA_VERSION);
    QApplication &app = startup.application();
    QApplication::setApplicationName(QStringLiteral("Dormivista"));
    QApplication::setApplicationDisplayName(QStringLiteral("Dormivista"));
    QGuiApplication::setDesktopFileName(QStringLiteral(DORMIVISTA_APP_ID));
    QApplication::setWindowIcon(dormivista::programIcon());

    dormivista::TForm1 form;
    form.show();
    return app.exec();
}
