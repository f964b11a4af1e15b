#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

typedef struct _XDisplay Display;

// The test's own connection to the X server: it finds other programs' windows, reads their
// state, and types and clicks into them through XTest as a user would. Window ids are plain
// numbers here, so that Xlib's macros stay out of the tests.
class X11Desktop
{
public:
    using WindowId = unsigned long;
    // The window manager's view of a client window (ICCCM WM_STATE); Withdrawn when unset.
    enum class WmState
    {
        Withdrawn,
        Normal,
        Iconic,
    };

    X11Desktop();
    ~X11Desktop();
    X11Desktop(const X11Desktop &) = delete;
    X11Desktop &operator=(const X11Desktop &) = delete;

    bool IsOpen() const { return m_display != nullptr; }

    // A viewable window of the process (by _NET_WM_PID) with exactly that title, or 0.
    WindowId FindViewableWindow(qint64 pid, const QString &title) const;
    // A window of the process that a notification area has taken in: an override-redirect
    // window (no window manager frame) whose parent is not the root window. Or 0.
    WindowId FindDockedIcon(qint64 pid) const;
    // A viewable override-redirect window of the process straight under the root: a popup menu.
    WindowId FindPopup(qint64 pid) const;

    bool IsWindowViewable(WindowId window) const;
    // The window is viewable and holds more than one colour: its program has drawn it.
    bool ShowsAnything(WindowId window) const;
    WmState StateOf(WindowId window) const;
    // The window asks the window manager to leave it out of the taskbar (_NET_WM_STATE).
    bool SkipsTaskbar(WindowId window) const;
    bool HasFocus(WindowId window) const;
    // Some key is down on the server's keyboard, for instance one a killed program pressed and
    // never released.
    bool AnyKeyDown() const;
    // The window's inside in root coordinates.
    QPoint OriginOf(WindowId window) const;
    QSize SizeOf(WindowId window) const;

    // A window manager runs: the window named by the root's _NET_SUPPORTING_WM_CHECK still exists
    // and names itself (a killed manager leaves the root's property behind).
    bool WindowManagerRuns() const;
    // Some program owns the notification area of screen 0 (the system tray selection).
    bool HasNotificationArea() const;

    // Gives a top-level window the keyboard as a click on it would: through the window manager
    // when one runs, directly otherwise.
    void Activate(WindowId window);

    // Printable ASCII, with Shift where the keyboard mapping needs it.
    void TypeText(const QString &text);
    // Presses the keys in order and releases them in reverse: {"Alt_L", "d"}.
    void PressChord(const QStringList &keysymNames);
    void MovePointer(QPoint atRoot);
    // Presses or releases a mouse button (1 left, 3 right) where the pointer is.
    void SetButton(int button, bool down);
    void Click(QPoint atRoot, int button);

private:
    void SendKey(unsigned long keysym, bool down);

    Display *m_display = nullptr;
    QElapsedTimer m_lastPress;
};
