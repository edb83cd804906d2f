// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mainwindow.h"
#include "singleinstance.h"
#include "startup.h"
#include "style.h"
#include "threads.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (!dormivista::reserveThreads()) {
        return 1;
    }
    dormivista::Startup startup(argc, argv, DORMIVISTA_VERSION);
    QApplication &app = startup.application();
    dormivista::SingleInstance instance(QStringLiteral(DORMIVISTA_APP_ID));
    if (const std::optional<int> exitCode = instance.handedOver()) {
        return *exitCode;
    }
    QApplication::setApplicationName(QStringLiteral("Dormivista"));
    QApplication::setApplicationDisplayName(QStringLiteral("Dormivista"));
    QGuiApplication::setDesktopFileName(QStringLiteral(DORMIVISTA_APP_ID));
    QApplication::setWindowIcon(dormivista::programIcon());
    dormivista::useTheProgramsLook();

    dormivista::MainWindow form;
    instance.setWindow(&form);
    form.show();
    return app.exec();
}
