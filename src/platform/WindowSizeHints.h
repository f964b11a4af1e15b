#pragma once

#include <QObject>

// Under a scale factor (QT_SCALE_FACTOR=2) Qt asks the window manager to size windows in
// steps from a base size it leaves at -1, scaled to -2; fluxbox, for one, turns that into a
// window 65534 pixels square. Installed on the application, this gives every window a base
// size of zero just before it is first shown.
class WindowSizeHints final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
