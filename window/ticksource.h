#pragma once

#include <QObject>
#include <QTimer>

namespace dormivista {

// The source of one timer's messages. It follows the timer rules of the element model: a
// change of Enabled or Interval restarts it with a full period, an unchanged value does nothing.
class TickSource : public QObject
{
    Q_OBJECT
public:
    explicit TickSource(QObject *parent = nullptr);

    void apply(bool enabled, int intervalMs);
    bool isActive() const { return m_enabled && m_interval > 0; }

signals:
    void tick();

private:
    QTimer m_timer;
    bool m_enabled = false;
    int m_interval = 0;
};

} // namespace dormivista
