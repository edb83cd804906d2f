// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the places of the window's elements as shell variables, for the scripts that drive
// the real program: they source the file and never copy a coordinate. The places are read
// from the window itself, built offscreen from the window definition, so they are the places
// the program shows, the tabs' included, whose widths come from the font.
//
// For each element NAME (upper case): NAME_LEFT, NAME_TOP, NAME_WIDTH and NAME_HEIGHT, its
// rectangle in Form1's client area, and NAME_X, NAME_Y, its centre, where a click lands. All in
// logical pixels of the 96-dpi layout. TAB1 and TAB2 are the tabs of the main and the help page.
//
// Usage: dormivista-layout FILE

#include "definition.h"
#include "mainwindow.h"
#include "pagecontrol.h"
#include "style.h"

#include <QApplication>
#include <QFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

using namespace dormivista;

namespace {

void write(QTextStream &out, const char *name, const QRect &rect)
{
    const QString prefix = QString::fromLatin1(name).toUpper();
    const QPoint centre = rect.topLeft() + QPoint(rect.width() / 2, rect.height() / 2);
    out << prefix << "_LEFT=" << rect.left() << ' ' << prefix << "_TOP=" << rect.top() << ' '
        << prefix << "_WIDTH=" << rect.width() << ' ' << prefix << "_HEIGHT=" << rect.height()
        << ' ' << prefix << "_X=" << centre.x() << ' ' << prefix << "_Y=" << centre.y() << '\n';
}

QRect inForm(const QWidget *form, const QWidget *widget, const QRect &rect)
{
    return rect.translated(widget->mapTo(form, QPoint(0, 0)));
}

QWidget *element(const QWidget *form, const char *name)
{
    auto *widget = form->findChild<QWidget *>(QLatin1StringView(name));
    if (!widget) {
        std::fprintf(stderr, "dormivista-layout: no element %s\n", name);
        std::exit(1);
    }
    return widget;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dormivista-layout FILE\n");
        return 2;
    }
    // Logical pixels of the 96-dpi layout, whatever screen the build runs on.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_SCALE_FACTOR", "1");
    // Qt looks into the session's runtime folder as it starts (for a sandbox's marker file) and
    // warns where there is none, as on many build machines. The tool keeps nothing there, so an
    // empty folder of its own, made for the run and removed after it, answers wherever it runs.
    const QTemporaryDir runtime;
    if (!runtime.isValid()) {
        std::fprintf(stderr, "dormivista-layout: cannot make a runtime folder: %s\n",
                     qPrintable(runtime.errorString()));
        return 1;
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QApplication app(argc, argv);
    // The same faces and style as the program's give the same places.
    useTheProgramsLook();
    MainWindow form;

    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "dormivista-layout: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream out(&file);
    out << "# shellcheck shell=bash disable=SC2034\n"
           "# Written by the build from the window definition; do not edit. Places in Form1's\n"
           "# client area in logical pixels: NAME_LEFT, NAME_TOP, NAME_WIDTH, NAME_HEIGHT, and\n"
           "# the centre NAME_X, NAME_Y.\n";
    write(out, "Form1", form.rect());
    const auto *pages = static_cast<PageControl *>(element(&form, "PageControl1"));
    write(out, "PageControl1", inForm(&form, pages, pages->rect()));
    for (const char *name : {"TabSheet1", "TabSheet2"}) {
        const QWidget *page = element(&form, name);
        write(out, name, inForm(&form, page, page->rect()));
    }
    for (const int tab : {0, 1}) {
        const QByteArray name = "Tab" + QByteArray::number(tab + 1);
        write(out, name.constData(), inForm(&form, pages->tabBar(), pages->tabBar()->tabRect(tab)));
    }
    const QWidget *canvas = element(&form, "TabSheet1");
    for (const CanvasElement &row : kWindow.canvas) {
        write(out, row.name, inForm(&form, canvas, row.bounds));
    }
    for (const WidgetDefinition &row : kWindow.widgets) {
        const QWidget *widget = element(&form, row.name);
        write(out, row.name, inForm(&form, widget, widget->rect()));
    }
    out.flush();
    return out.status() == QTextStream::Ok && file.error() == QFile::NoError ? 0 : 1;
}
