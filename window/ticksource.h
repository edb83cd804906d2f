#pragma once

#include <QObject>

#include <chrono>
#include <cstdint>

class QSocketNotifier;
class QTimer;

namespace dormivista {

// The source of one timer's messages, delivered on the thread that owns it. It follows the
// timer rules of the element model: a change of Enabled or Interval restarts it with a full
// period, an unchanged value does nothing, and it ticks only while enabled with a positive
// interval.
//
// The ticks keep the ideal grid origin() + k × interval, so lateness of one tick never shifts
// the next. On Linux a periodic kernel timer on the monotonic clock carries the grid; elsewhere
// a precise Qt timer, re-armed for the next grid point after every tick, stands in with
// whole-millisecond waits. Each wake gives exactly one tick: periods that passed while the
// thread was busy are counted in missedTicks() and dropped, never delivered in a burst. A tick
// that came more than half an interval late pushes the next one to half an interval after it,
// so two ticks never come closer than that.
class TickSource : public QObject
{
    Q_OBJECT
public:
    enum class Backend
    {
        Automatic, // the kernel timer where there is one, else the Qt timer
        Kernel,    // the kernel timer; falls back to the Qt timer where there is none
        Qt,        // the Qt timer
    };
    using Clock = std::chrono::steady_clock;

    explicit TickSource(QObject *parent = nullptr);
    explicit TickSource(Backend backend, QObject *parent = nullptr);
    ~TickSource() override;

    void apply(bool enabled, int intervalMs);
    bool isActive() const { return m_enabled && m_interval > 0; }

    bool enabled() const { return m_enabled; }
    int interval() const { return m_interval; }
    // The backend in use: Kernel or Qt, never Automatic.
    Backend backend() const { return m_backend; }
    // The moment of the last restart; the first tick is due one interval later.
    Clock::time_point origin() const { return m_origin; }
    // Periods that elapsed without a tick of their own since the last restart.
    std::uint64_t missedTicks() const { return m_missed; }

signals:
    void tick();

private:
    enum class Repeat
    {
        Once,
        Periodic
    };
    std::chrono::nanoseconds period() const;
    void arm(Clock::time_point expiry, Repeat repeat);
    void disarm();
    void wake();

    Backend m_backend = Backend::Qt;
    bool m_enabled = false;
    int m_interval = 0;
    Clock::time_point m_origin;
    std::uint64_t m_missed = 0;
    std::int64_t m_lastIndex = 0; // the grid point of the last tick, counted from the origin
    bool m_onGrid = false;        // the kernel timer is armed periodically on the grid
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace dormivista
