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
    dormivista::Startup startup(argc, argv, DORMIVISTA_VERSION);
    // After start-up's own steps, which ask the session bus from a child process while this one
    // has one thread, and before the application starts Qt's threads.
    if (!dormivista::reserveThreads()) {
        return 1;
    }
    QApplication &app = startup.application();
    dormivista::SingleInstance instance(QStringLiteral(DORMIVISTA_APP_ID), startup.sessionBus(),
                                        startup.launchNotice());
    if (const std::optional<int> exitCode = instance.handedOver()) {
        return *exitCode;
    }
    QApplication::setApplicationName(QStringLiteral("Dormivista"));
    QApplication::setApplicationDisplayName(QStringLiteral("Dormivista"));
    QGuiApplication::setDesktopFileName(QStringLiteral(DORMIVISTA_APP_ID));
    QApplication::setWindowIcon(dormivista::programIcon());
    dormivista::useTheProgramsLook();

    dormivista::MainWindow form(startup.sessionBus());
    instance.setWindow(&form, [&form] { return form.exerciseRunning(); });
    form.show();
    return app.exec();
}
