// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How well a tick source keeps its grid in real time: each backend ticks at the exercise's two
// intervals for a while, alone on the thread, and the table says the mean period, how far the
// ticks drifted from the first second to the last, and the worst lateness.
//
//   bench_ticksource [SECONDS]    (default 10 for each backend at each interval)
//
// Measured with run.sh, 10 s a row, on a lightly loaded 15-core machine: Linux's timerfd kept
// 39.9999 and 20.0000 ms with a drift of 2.5 and -8.5 us and ticks 64 and 57 us late on average
// (worst 3.3 ms and 136 us); under Wine 8.0 the waitable timer (high-resolution, which Wine
// grants) kept 39.9962 and 20.0023 ms, drift -53 and 71 us, late 1.27 and 1.13 ms on average
// (worst 3.3 and 1.8 ms), Wine waking to the millisecond; no period was missed.

#include "ticksource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace dormivista;
using Backend = TickSource::Backend;
using Clock = TickSource::Clock;
using Micros = std::chrono::duration<double, std::micro>;

namespace {

struct Figures
{
    std::size_t ticks = 0;
    std::uint64_t missed = 0;
    double meanPeriodMs = 0;
    double driftUs = 0;         // mean lateness in the last second less that in the first
    double worstLatenessUs = 0; // after the grid point the tick stands for
    double meanLatenessUs = 0;
};

// Lateness of each tick after the grid point it stands for, and its time since the start.
struct Sample
{
    double sinceStartS;
    double latenessUs;
};

Figures run(Backend backend, int interval, int seconds)
{
    TickSource source(backend);
    const auto P = std::chrono::milliseconds(interval);
    std::vector<Sample> samples;
    std::vector<std::int64_t> indices;
    std::vector<Clock::time_point> times;
    QObject::connect(&source, &TickSource::tick, &source, [&] {
        const auto now = Clock::now();
        // The grid point of this tick: one further than the last, and one for each missed.
        const std::int64_t index = std::int64_t(times.size() + 1 + source.missedTicks());
        const auto grid = source.origin() + index * P;
        times.push_back(now);
        indices.push_back(index);
        samples.push_back({std::chrono::duration<double>(now - source.origin()).count(),
                           Micros(now - grid).count()});
    });
    QEventLoop loop;
    QTimer::singleShot(std::chrono::seconds(seconds) + P / 2, Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    source.apply(true, interval);
    loop.exec();
    source.apply(false, interval);

    Figures figures;
    figures.ticks = times.size();
    figures.missed = source.missedTicks();
    if (times.size() < 2) {
        return figures;
    }
    figures.meanPeriodMs =
        std::chrono::duration<double, std::milli>(times.back() - times.front()).count() /
        double(indices.back() - indices.front());
    double first = 0, last = 0;
    int inFirst = 0, inLast = 0;
    for (const Sample &sample : samples) {
        figures.worstLatenessUs = std::max(figures.worstLatenessUs, sample.latenessUs);
        figures.meanLatenessUs += sample.latenessUs / double(samples.size());
        if (sample.sinceStartS < 1) {
            first += sample.latenessUs;
            ++inFirst;
        } else if (sample.sinceStartS >= seconds - 1) {
            last += sample.latenessUs;
            ++inLast;
        }
    }
    if (inFirst > 0 && inLast > 0) {
        figures.driftUs = last / inLast - first / inFirst;
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int seconds = arguments.size() > 1 ? std::max(2, arguments.at(1).toInt()) : 10;
    const Backend system = TickSource().backend();
    std::printf("%-7s %-8s %6s %6s %12s %12s %14s %13s\n", "backend", "interval", "ticks", "missed",
                "mean period", "drift", "worst late", "mean late");
    for (const Backend backend : {system, Backend::Qt}) {
        for (const int interval : {40, 20}) {
            const Figures f = run(backend, interval, seconds);
            std::printf("%-7s %5d ms %6zu %6llu %9.4f ms %9.1f us %11.1f us %10.1f us\n",
                        backend == Backend::System ? "system" : "Qt", interval, f.ticks,
                        static_cast<unsigned long long>(f.missed), f.meanPeriodMs, f.driftUs,
                        f.worstLatenessUs, f.meanLatenessUs);
            std::fflush(stdout);
        }
        if (system == Backend::Qt) {
            break; // the build has no system timer: the Qt timer once is enough
        }
    }
    return 0;
}
