/*
 * Hides each given window's shown, non-window direct children and records them in m_windows,
 * together with the window's focus widget. Unlock() shows the recorded children that still exist,
 * restores focus, clears the record and returns the locked windows still alive. QPointer lets any
 * recorded widget be destroyed in between. m_locked turns a second Lock() into a no-op until
 * Unlock().
 */
#include "ui/main/WindowLock.h"

#include <utility>

void WindowLock::Lock(const QList<QWidget *> &windows)
{
    if (m_locked)
        return;
    m_locked = true;
    for (QWidget *window : windows) {
        LockedWindow locked{window, {}, window->focusWidget()};
        // Child windows (dialogs, menus) are windows of their own: only the contents go.
        for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() && !child->isHidden()) {
                child->hide();
                locked.hidden.append(child);
            }
        }
        m_windows.append(locked);
    }
}

QList<QWidget *> WindowLock::Unlock()
{
    // Taken before m_windows is cleared below, because Windows() reads it.
    const QList<QWidget *> windows = Windows();
    for (const LockedWindow &locked : std::as_const(m_windows)) {
        for (const QPointer<QWidget> &child : locked.hidden) {
            if (child)
                child->show();
        }
        if (locked.focus)
            locked.focus->setFocus(Qt::OtherFocusReason);
    }
    m_windows.clear();
    m_locked = false;
    return windows;
}

QList<QWidget *> WindowLock::Windows() const
{
    QList<QWidget *> windows;
    for (const LockedWindow &locked : m_windows) {
        if (locked.window)
            windows.append(locked.window);
    }
    return windows;
}
