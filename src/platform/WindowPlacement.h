#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where top-level windows go. A window's position is that of its frame, title bar included,
// so a frame kept inside the work area keeps its title bar on screen, where the user can
// still grab it, also when large fonts or a scale factor make the window bigger than planned.
namespace WindowPlacement {

// The top-left corner of a frame of `frame` size centred in `area`, kept inside the area; a
// frame larger than the area keeps its top-left corner in it.
QPoint Centred(const QSize &frame, const QRect &area);
// The top-left corner nearest to `frame`'s that keeps it inside `area`, by the same rule.
QPoint Fitted(const QRect &frame, const QRect &area);

// Centres the window in the work area of its screen: not on its owner, which may be hidden
// in the notification area or not placed yet. A window larger than the area is shrunk to fit
// as far as its minimum size allows.
void CentreOnScreen(QWidget &window);
// Moves the window as little as needed to bring its frame inside its screen's work area.
void KeepOnScreen(QWidget &window);

}
