#include "platform/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace WindowPlacement {

namespace {

// The start of a span of `length` as near `wanted` as the span [first, first + room) allows.
int FittedStart(int wanted, int length, int first, int room)
{
    return std::max(first, std::min(wanted, first + room - length));
}

QRect WorkArea(const QWidget &window)
{
    const QScreen *screen = window.screen();
    return screen ? screen->availableGeometry() : QRect();
}

}

QPoint Centred(const QSize &frame, const QRect &area)
{
    const QPoint wanted(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
    return Fitted(QRect(wanted, frame), area);
}

QPoint Fitted(const QRect &frame, const QRect &area)
{
    return {FittedStart(frame.x(), frame.width(), area.x(), area.width()),
            FittedStart(frame.y(), frame.height(), area.y(), area.height())};
}

void CentreOnScreen(QWidget &window)
{
    const QRect area = WorkArea(window);
    if (!area.isValid())
        return;
    // A window that can shrink is made to fit, as far as its minimum size allows.
    const QSize frame = window.frameGeometry().size() - window.size();
    window.resize(window.size().boundedTo(area.size() - frame).expandedTo(window.minimumSize()));
    window.move(Centred(window.frameGeometry().size(), area));
}

void KeepOnScreen(QWidget &window)
{
    const QRect area = WorkArea(window);
    if (area.isValid())
        window.move(Fitted(window.frameGeometry(), area));
}

}
