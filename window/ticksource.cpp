#include "ticksource.h"

#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace dormivista {

namespace {

#ifdef Q_OS_LINUX
timespec toTimespec(std::chrono::nanoseconds value)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(value);
    return {static_cast<time_t>(seconds.count()), static_cast<long>((value - seconds).count())};
}
#endif

} // namespace

TickSource::TickSource(QObject *parent) : TickSource(Backend::Automatic, parent) {}

TickSource::TickSource(Backend backend, QObject *parent) : QObject(parent)
{
#ifdef Q_OS_LINUX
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
    m_backend = Backend::Qt;
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &TickSource::wake);
}

TickSource::~TickSource()
{
#ifdef Q_OS_LINUX
    if (m_fd >= 0) {
        delete m_notifier;
        ::close(m_fd);
    }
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
    m_origin = Clock::now();
    const std::chrono::milliseconds period(isActive() ? m_interval : 0);

    if (m_timer) {
        m_timer->stop();
        if (isActive()) {
            m_timer->start(period);
        }
        return;
    }
#ifdef Q_OS_LINUX
    // Arming or disarming also clears an expiration that is already pending, so no tick of the
    // old period can follow the restart. The first expiry is absolute, so the time spent
    // between reading the clock and arming does not shift the grid; an all-zero value disarms.
    itimerspec spec{};
    int flags = 0;
    if (isActive()) {
        spec.it_interval = toTimespec(period);
        spec.it_value = toTimespec(m_origin.time_since_epoch() + period);
        flags = TFD_TIMER_ABSTIME;
    }
    timerfd_settime(m_fd, flags, &spec, nullptr);
#endif
}

void TickSource::wake()
{
#ifdef Q_OS_LINUX
    if (m_fd >= 0) {
        std::uint64_t expirations = 0;
        // Nothing to read means the timer was restarted after the wake was queued.
        if (::read(m_fd, &expirations, sizeof expirations) != sizeof expirations ||
            expirations == 0) {
            return;
        }
        m_missed += expirations - 1;
    }
#endif
    emit tick();
}

} // namespace dormivista
