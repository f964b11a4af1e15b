#pragma once

#include "platform/GlobalHotkeys.h"
#include "platform/HotkeyKeys.h"

#include <QMap>
#include <QSet>

#include <optional>

// Keeps the registrations in memory and lets a test press a hotkey. Keys listed in Taken()
// refuse registration, as if another program held them; SetAvailable(false) makes every key
// refuse it, as a desktop without global hotkeys does.
class RecordingGlobalHotkeys final : public GlobalHotkeys
{
public:
    bool IsAvailable() const override { return m_available; }
    void SetAvailable(bool available) { m_available = available; }

    bool Register(int id, int key) override
    {
        m_registered.remove(id);
        if (!m_available || !HotkeyKeys::IsKey(key) || m_taken.contains(key) || HolderOf(key))
            return false;
        m_registered.insert(id, key);
        return true;
    }

    void Unregister(int id) override { m_registered.remove(id); }

    // Presses Alt+key: emits Pressed at once when some id holds the key; answers whether one did.
    bool Press(int key)
    {
        const std::optional<int> id = HolderOf(key);
        if (id)
            Q_EMIT Pressed(*id, key);
        return id.has_value();
    }

    const QMap<int, int> &Registered() const { return m_registered; }
    QSet<int> &Taken() { return m_taken; }

private:
    std::optional<int> HolderOf(int key) const
    {
        for (auto it = m_registered.begin(); it != m_registered.end(); ++it) {
            if (it.value() == key)
                return it.key();
        }
        return std::nullopt;
    }

    QMap<int, int> m_registered; // id -> key
    QSet<int> m_taken;
    bool m_available = true;
};
