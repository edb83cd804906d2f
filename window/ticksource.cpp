#include "ticksource.h"

namespace dormivista {

TickSource::TickSource(QObject *parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TickSource::tick);
}

void TickSource::apply(bool enabled, int intervalMs)
{
    if (enabled == m_enabled && intervalMs == m_interval) {
        return;
    }
    m_enabled = enabled;
    m_interval = intervalMs;
    m_timer.stop();
    if (isActive()) {
        m_timer.start(m_interval);
    }
}

} // namespace dormivista
