// SPDX-FileCopyrightText: 2027 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "kerneltimer.h"

#include "translation.h"
#include "waketimer.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace dormivista {

namespace {

timespec toTimespec(std::chrono::nanoseconds value)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(value);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((value - seconds).count())};
}

KernelTimerSetter g_setKernelTimer = ::timerfd_settime;

// A timerfd on the monotonic clock, which is the steady clock's: armed periodically, it carries
// the grid by itself, with no setting between ticks.
class KernelTimer final : public WakeTimer
{
public:
    KernelTimer(int fd, QObject *owner, WakeFunction wake)
        : m_fd(fd), m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, owner))
    {
        QObject::connect(m_notifier, &QSocketNotifier::activated, owner, std::move(wake));
    }
    // The notifier may be the one delivering the current wake, so it goes once control is back
    // in the event loop. Closing the descriptor ends whatever the kernel timer still had
    // pending, so nothing of it can follow another timer's wakes.
    ~KernelTimer() override
    {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        ::close(m_fd);
    }

    bool keepsPeriod() const override { return true; }
    // Re-arming also clears an expiration that is already pending, so nothing of the old
    // setting can follow. Expiries are absolute: time spent between reading the clock and
    // arming does not shift the grid.
    bool arm(Clock::time_point due, std::chrono::nanoseconds period) override
    {
        itimerspec setting{};
        setting.it_value = toTimespec(due.time_since_epoch());
        setting.it_interval = toTimespec(period);
        return set(TFD_TIMER_ABSTIME, setting);
    }
    bool disarm() override { return set(0, itimerspec{}); }
    // Nothing to read means the timer was re-armed after the wake was queued.
    bool takeWake() override
    {
        std::uint64_t expirations = 0;
        return ::read(m_fd, &expirations, sizeof expirations) == sizeof expirations;
    }
    QString refusal() const override
    {
        return translate("TickSource",
                         "The kernel timer cannot be set (%1); the ticks go on with the Qt timer")
            .arg(QString::fromLocal8Bit(std::strerror(m_error)));
    }

private:
    bool set(int flags, const itimerspec &setting)
    {
        if (g_setKernelTimer(m_fd, flags, &setting, nullptr) == 0) {
            return true;
        }
        m_error = errno;
        return false;
    }

    int m_fd;
    QSocketNotifier *m_notifier;
    int m_error = 0;
};

} // namespace

void setKernelTimerSetter(KernelTimerSetter setter)
{
    g_setKernelTimer = setter ? setter : ::timerfd_settime;
}

std::unique_ptr<WakeTimer> makeSystemTimer(QObject *owner, WakeFunction wake)
{
    const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    return std::make_unique<KernelTimer>(fd, owner, std::move(wake));
}

} // namespace dormivista
