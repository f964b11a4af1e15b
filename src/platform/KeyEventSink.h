#pragma once

#include <memory>

// Single synthetic key events, the platform's part of sending keystrokes.
class KeyEventSink
{
public:
    enum class Key
    {
        Alt,
        Control,
        Tab,
        V,
    };

    virtual ~KeyEventSink() = default;
    virtual bool IsAvailable() const = 0;
    virtual void SendKey(Key key, bool down) = 0;
};

// XTest on X11. The QGuiApplication must exist.
std::unique_ptr<KeyEventSink> CreateSystemKeyEventSink();
