#pragma once

#include <QObject>

#include <memory>

// System-wide hotkeys: Alt plus one key (a key code of HotkeyKeys.h), each registered under an id
// chosen by the caller. Pressed is emitted from the event loop, never from inside the
// platform's event dispatch, so a handler may open modal dialogs.
class GlobalHotkeys : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // False where the desktop offers no global hotkeys at all (offscreen, Wayland).
    virtual bool IsAvailable() const = 0;
    // Registers Alt+key under `id`, releasing what `id` held before. Answers false, with nothing
    // registered, when the desktop offers no global hotkeys, `key` names no key, or the key is
    // taken (by another program or under another id).
    virtual bool Register(int id, int key) = 0;
    // Releases the hotkey of `id`; an id without one is no error.
    virtual void Unregister(int id) = 0;

Q_SIGNALS:
    // Alt+key, with no other modifier than the lock keys, was pressed.
    void Pressed(int id, int key);
};

// The desktop's hotkeys (X11 on Linux). The QGuiApplication must exist.
std::unique_ptr<GlobalHotkeys> CreateSystemGlobalHotkeys();
