/*
 * An event filter that gives each top-level window a base size of zero when Qt shows it, unless it
 * already has one; it never consumes the event.
 */
#include "platform/WindowSizeHints.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

bool WindowSizeHints::eventFilter(QObject *watched, QEvent *event)
{
    // Only Qt's own show events for top-level widgets that have a native window.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        auto *widget = qobject_cast<QWidget *>(watched);
        QWindow *window = widget && widget->isWindow() ? widget->windowHandle() : nullptr;
        if (window && !window->baseSize().isValid())
            window->setBaseSize(QSize(0, 0));
    }
    return false;
}
