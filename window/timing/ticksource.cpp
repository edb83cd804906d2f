// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ticksource.h"

#include "translation.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <cstring>

#ifdef DORMIVISTA_KERNEL_TICKS
#include <cerrno>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace dormivista {

namespace {

#ifdef DORMIVISTA_KERNEL_TICKS
timespec toTimespec(std::chrono::nanoseconds value)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(value);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((value - seconds).count())};
}

TickSource::KernelTimerSetter g_setKernelTimer = ::timerfd_settime;
#endif

} // namespace

void TickSource::setKernelTimerSetter(KernelTimerSetter setter)
{
#ifdef DORMIVISTA_KERNEL_TICKS
    g_setKernelTimer = setter ? setter : ::timerfd_settime;
#else
    Q_UNUSED(setter);
#endif
}

TickSource::TickSource(QObject *parent) : TickSource(Backend::Automatic, parent) {}

TickSource::TickSource(Backend backend, QObject *parent) : QObject(parent)
{
#ifdef DORMIVISTA_KERNEL_TICKS
    if (backend != Backend::Qt) {
        m_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    }
    if (m_fd >= 0) {
        m_backend = Backend::Kernel;
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &TickSource::wake);
        return;
    }
#else
    Q_UNUSED(backend);
#endif
    useQtTimer();
}

TickSource::~TickSource()
{
#ifdef DORMIVISTA_KERNEL_TICKS
    if (m_fd >= 0) {
        delete m_notifier;
        ::close(m_fd);
    }
#endif
}

void TickSource::useQtTimer()
{
    m_backend = Backend::Qt;
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TickSource::wake);
}

// Closing the descriptor ends whatever the kernel timer still had pending, so nothing of it
// can follow the Qt timer's ticks. The notifier may be the one delivering the current wake, so
// it goes once control is back in the event loop.
void TickSource::leaveKernelTimer([[maybe_unused]] int error)
{
#ifdef DORMIVISTA_KERNEL_TICKS
    qWarning("%s", qPrintable(translate("TickSource", "The kernel timer cannot be set (%1); the "
                                                      "ticks go on with the Qt timer")
                                  .arg(QString::fromLocal8Bit(std::strerror(error)))));
    m_notifier->setEnabled(false);
    m_notifier->deleteLater();
    m_notifier = nullptr;
    ::close(m_fd);
    m_fd = -1;
    useQtTimer();
#endif
}

void TickSource::apply(bool enabled, int intervalMs)
{
    if (enabled == m_enabled && intervalMs == m_interval) {
        return;
    }
    m_enabled = enabled;
    m_interval = intervalMs;
    m_missed = 0;
    m_lastIndex = 0;
    m_origin = Clock::now();
    if (isActive()) {
        arm(m_origin + period(), Repeat::Periodic);
    } else {
        disarm();
    }
}

std::chrono::nanoseconds TickSource::period() const
{
    return std::chrono::milliseconds(m_interval);
}

// Re-arming also clears an expiration that is already pending, so nothing of the old setting
// can follow. Expiries are absolute: time spent between reading the clock and arming does not
// shift the grid.
void TickSource::arm(Clock::time_point expiry, Repeat repeat)
{
    m_onGrid = repeat == Repeat::Periodic;
    m_next = expiry;
#ifdef DORMIVISTA_KERNEL_TICKS
    if (!m_timer) {
        itimerspec setting{};
        setting.it_value = toTimespec(expiry.time_since_epoch());
        if (repeat == Repeat::Periodic) {
            setting.it_interval = toTimespec(period());
        }
        if (g_setKernelTimer(m_fd, TFD_TIMER_ABSTIME, &setting, nullptr) == 0) {
            return;
        }
        leaveKernelTimer(errno);
    }
#endif
    // Re-armed after every tick, from the grid, so the rounding to whole milliseconds never
    // adds up.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(expiry - Clock::now());
    m_timer->start(std::max(wait, std::chrono::milliseconds(0)));
}

void TickSource::disarm()
{
#ifdef DORMIVISTA_KERNEL_TICKS
    if (!m_timer) {
        const itimerspec none{};
        if (g_setKernelTimer(m_fd, 0, &none, nullptr) != 0) {
            leaveKernelTimer(errno);
        }
        return;
    }
#endif
    m_timer->stop();
}

void TickSource::wake()
{
#ifdef DORMIVISTA_KERNEL_TICKS
    if (m_fd >= 0) {
        std::uint64_t expirations = 0;
        // Nothing to read means the timer was re-armed after the wake was queued.
        if (::read(m_fd, &expirations, sizeof expirations) != sizeof expirations) {
            return;
        }
    }
#endif
    if (!isActive()) {
        return;
    }
    const auto now = Clock::now();
    const auto P = period();
    // The tick stands for the latest grid point it is not early for; those before it that
    // had no tick are dropped.
    const std::int64_t index = std::max<std::int64_t>((now - m_origin) / P, m_lastIndex + 1);
    m_missed += std::uint64_t(std::max<std::int64_t>(0, index - m_lastIndex - 1));
    m_lastIndex = index;

    // A tick that came late must not be crowded by the next one: the next comes on the grid,
    // but never sooner than half a period after this one.
    const auto next = m_origin + (index + 1) * P;
    const auto earliest = now + P / 2;
    if (next < earliest) {
        arm(earliest, Repeat::Once);
    } else if (!m_onGrid || m_timer) {
        arm(next, Repeat::Periodic);
    } else {
        m_next = next;
    }
    emit tick();
}

} // namespace dormivista
