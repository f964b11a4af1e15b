#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// While the application is locked, the windows it had open show nothing and take no input:
// their contents are hidden until unlocked. So even a window manager that brings one of
// them back on its own (a taskbar click, an activation request) shows an empty frame.
class WindowLock
{
public:
    bool IsLocked() const { return m_locked; }

    // Empties `windows`, which must be top-level windows. Windows opened while locked (the
    // password prompt, its messages) are not touched by a second call.
    void Lock(const QList<QWidget *> &windows);
    // Shows again what Lock() hid and answers the windows it had locked that still exist.
    QList<QWidget *> Unlock();
    // The locked windows that still exist.
    QList<QWidget *> Windows() const;

private:
    struct LockedWindow
    {
        QPointer<QWidget> window;
        QList<QPointer<QWidget>> hidden; // the contents that were shown before
        QPointer<QWidget> focus;
    };

    QList<LockedWindow> m_windows;
    bool m_locked = false;
};
