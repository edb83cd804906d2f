// SPDX-FileCopyrightText: 2026 Dormivista developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "probe.h"

#include "ticksource.h"

#include <QPaintEvent>
#include <QWidget>

#include <algorithm>

namespace cadence {

ProbeApplication::ProbeApplication(int &argc, char **argv) : QApplication(argc, argv) {}

void ProbeApplication::watch(dormivista::TickSource *source)
{
    if (std::find(m_watched.begin(), m_watched.end(), source) != m_watched.end()) {
        return;
    }
    m_watched.push_back(source);
    // Connected after the window's own handler, so it runs once that handler is done.
    connect(source, &dormivista::TickSource::tick, this, [this] { m_ticked = true; });
}

bool ProbeApplication::notify(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    dormivista::TickSource *source = nullptr;
    if ((type == QEvent::SockAct || type == QEvent::Timer) && receiver->parent()) {
        source = qobject_cast<dormivista::TickSource *>(receiver->parent());
    }
    if (type == QEvent::Paint && receiver->isWidgetType()) {
        m_painted = true;
        for (const QRect &rect : static_cast<QPaintEvent *>(event)->region()) {
            m_paintedArea += std::int64_t(rect.width()) * rect.height();
        }
    }

    const auto start = Clock::now();
    if (source) {
        watch(source);
        m_ticked = false;
        if (source->objectName() == QLatin1StringView("Timer3")) {
            // The time limit may end the process inside the handler.
            m_timeLimitWake = start;
        }
    }
    ++m_depth;
    const bool result = QApplication::notify(receiver, event);
    --m_depth;
    const auto end = Clock::now();

    if (source && m_ticked && source->objectName() == QLatin1StringView("Timer1")) {
        // Until a frame follows, the tick's work ends with its handler.
        m_ticks.push_back({start, end, end, 0});
        m_unflushed = m_ticks.size() - 1;
    }
    if (m_depth == 0 && m_painted) {
        if (!m_firstFrame) {
            m_firstFrame = end;
        }
        if (m_unflushed) {
            m_ticks[*m_unflushed].done = end;
            m_ticks[*m_unflushed].paintedArea = m_paintedArea;
            m_unflushed.reset();
        }
        m_painted = false;
        m_paintedArea = 0;
    }
    return result;
}

} // namespace cadence
