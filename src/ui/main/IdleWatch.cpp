/*
 * Tracks the last user input anywhere in the application. An application-wide event filter stamps
 * each key, button, wheel, mouse-move or touch event with the clock's time. IdleSeconds counts
 * from that stamp.
 */
#include "ui/main/IdleWatch.h"

#include "supervision/Clock.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace {

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        return true;
    default:
        return false;
    }
}

}

IdleWatch::IdleWatch(std::shared_ptr<const Clock> clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_lastInput(m_clock->Now())
{
    QCoreApplication::instance()->installEventFilter(this);
}

qint64 IdleWatch::IdleSeconds()
{
    const QDateTime now = m_clock->Now();
    // A clock set back starts the count again rather than holding it off.
    if (now < m_lastInput)
        m_lastInput = now;
    // secsTo gives whole seconds, so idle time never goes negative once the stamp is clamped
    // above.
    return m_lastInput.secsTo(now);
}

bool IdleWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (IsInput(event->type()))
        m_lastInput = m_clock->Now();
    // Every event is passed on: the watch only observes.
    return QObject::eventFilter(watched, event);
}
