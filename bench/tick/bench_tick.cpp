// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exercise.h"

#include <QTest>

using namespace dormivista;

// One call of the tick handler on a running exercise, over whole cycles so that the phrase
// ticks, the quiet ticks and the counter wrap all count.
class BenchTick : public QObject
{
    Q_OBJECT
private slots:
    void tick();
};

void BenchTick::tick()
{
    std::uint32_t now = 0;
    Exercise exercise(kDesignDpi, [&now] { return now; });
    exercise.start();
    QBENCHMARK
    {
        now += kNormalInterval;
        exercise.tick();
    }
}

QTEST_GUILESS_MAIN(BenchTick)
#include "bench_tick.moc"
