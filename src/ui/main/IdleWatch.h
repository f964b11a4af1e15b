#pragma once

#include <QDateTime>
#include <QObject>

#include <memory>

class Clock;
class QEvent;

// How long the user has left the application alone: the time since the last key, mouse button,
// wheel or pointer movement in any of its windows, by the clock. It watches every event of the
// application while it exists.
class IdleWatch final : public QObject
{
    Q_OBJECT

public:
    // The QApplication must exist.
    explicit IdleWatch(std::shared_ptr<const Clock> clock, QObject *parent = nullptr);

    qint64 IdleSeconds();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::shared_ptr<const Clock> m_clock;
    QDateTime m_lastInput;
};
