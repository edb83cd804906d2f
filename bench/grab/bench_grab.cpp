// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures of the main window through a run of ticks, to compare two builds pixel for pixel.
//
//   bench_grab OUTDIR [TICKS] [--second]
//   bench_grab --compare DIR OTHERDIR
//   bench_grab --fresh DIR
//
// Shows the real main window, starts the exercise and runs TICKS ticks (default 180: two passes
// through the phrases, both colour changes, both messages of the big label) by hand, with a
// clock that shows the flash now and then. After the start and after every tick it saves two
// pictures: what the window renders afresh (window-NNN.png) and what the display holds, read
// back from the window system (screen-NNN.png), which is the sum of every repaint so far. Run
// it under a display; two builds' folders are the same when `diff -r` finds nothing. With
// --second, a first window runs the same ticks unseen before the one that is saved, so that what
// the process has drawn once before (fonts, glyphs) is already there.
//
// --compare prints, for every picture of DIR, whether OTHERDIR's of the same name has the same
// pixels; --fresh whether every screen-NNN.png of DIR has the pixels of its window-NNN.png,
// i.e. what the display holds after each tick is what a fresh render of the same model gives.
// Both exit 0 when all are equal.

#include "clock.h"
#include "elements.h"
#include "exercise.h"
#include "mainwindow.h"
#include "ticksource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace dormivista;
using dormivista::support::firstMillisecond;

// Runs the window through the ticks; saves its pictures into out unless it is empty.
int run(const QString &out, int ticks)
{
    const std::uint32_t plain = firstMillisecond(false);
    const std::uint32_t flash = firstMillisecond(true);
    std::uint32_t now = plain;
    MainWindow window([&now] { return now; });
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return 1;
    }
    QTest::qWait(300);

    const auto save = [&](int index) {
        QCoreApplication::processEvents();
        if (out.isEmpty()) {
            return;
        }
        const QString name = QStringLiteral("%1.png").arg(index, 3, 10, QLatin1Char('0'));
        window.grab().toImage().save(out + QStringLiteral("/window-") + name);
        window.screen()
            ->grabWindow(window.winId())
            .toImage()
            .save(out + QStringLiteral("/screen-") + name);
    };
    save(0);
    auto *start = window.findChild<QAbstractButton *>(QStringLiteral("Button3"));
    auto *timer = window.findChild<TickSource *>(QStringLiteral("Timer1"));
    if (!start || !timer) {
        return 1;
    }
    start->click();
    // Only the ticks below run; the real timer would add its own.
    timer->apply(false, 0);
    save(1);
    for (int tick = 1; tick <= ticks; ++tick) {
        now = tick % 23 == 7 ? flash : plain;
        emit timer->tick();
        save(tick + 1);
    }
    return 0;
}

// The first pixel where the two pictures differ, as text, or an empty string.
QString difference(const QString &one, const QString &other)
{
    const QImage a = QImage(one).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(other).convertToFormat(QImage::Format_RGB32);
    if (a.isNull() || b.isNull() || a.size() != b.size()) {
        return QStringLiteral("missing or of another size");
    }
    int count = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0) {
                first = QPoint(x, y);
            }
        }
    }
    return count == 0 ? QString()
                      : QStringLiteral("%1 pixels differ, the first at (%2, %3)")
                            .arg(count)
                            .arg(first.x())
                            .arg(first.y());
}

// Compares every picture of dir whose name starts with prefix to the picture named by
// counterpart; prints the differences and a summary.
int compare(const QString &dir, const QString &prefix,
            const std::function<QString(const QString &)> &counterpart)
{
    const QStringList names =
        QDir(dir).entryList({prefix + QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    int differing = 0;
    for (const QString &name : names) {
        const QString other = counterpart(name);
        const QString found = difference(dir + QLatin1Char('/') + name, other);
        if (!found.isEmpty()) {
            ++differing;
            std::printf("%s: %s\n", qPrintable(name), qPrintable(found));
        }
    }
    std::printf("%lld pictures, %d differ\n", static_cast<long long>(names.size()), differing);
    return names.isEmpty() || differing > 0 ? 1 : 0;
}

int main(int argc, char **argv)
{
    QStringList plain;
    for (int i = 1; i < argc; ++i) {
        plain.append(QString::fromLocal8Bit(argv[i]));
    }
    if (plain.size() == 3 && plain.at(0) == QStringLiteral("--compare")) {
        QCoreApplication app(argc, argv);
        const QString other = plain.at(2);
        return compare(plain.at(1), QString(),
                       [&](const QString &name) { return other + QLatin1Char('/') + name; });
    }
    if (plain.size() == 2 && plain.at(0) == QStringLiteral("--fresh")) {
        QCoreApplication app(argc, argv);
        const QString dir = plain.at(1);
        return compare(dir, QStringLiteral("screen-"), [&](QString name) {
            return dir + QLatin1Char('/') +
                   name.replace(QStringLiteral("screen-"), QStringLiteral("window-"));
        });
    }
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments().mid(1);
    const bool second = args.removeAll(QStringLiteral("--second")) > 0;
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_grab OUTDIR [TICKS] [--second]\n"
                             "       bench_grab --compare DIR OTHERDIR\n"
                             "       bench_grab --fresh DIR\n");
        return 2;
    }
    const QString out = args.at(0);
    const int ticks = args.size() > 1 ? args.at(1).toInt() : 180;
    QDir().mkpath(out);
    if (second && run(QString(), ticks) != 0) {
        return 1;
    }
    return run(out, ticks);
}
