#include "platform/KeyEventSink.h"

#include "platform/X11Connection.h"

// Xlib's macros clash with Qt's names: include it after every Qt header.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

KeySym KeysymOf(KeyEventSink::Key key)
{
    switch (key) {
    case KeyEventSink::Key::Alt: return XK_Alt_L;
    case KeyEventSink::Key::Control: return XK_Control_L;
    case KeyEventSink::Key::Tab: return XK_Tab;
    case KeyEventSink::Key::V: return XK_v;
    }
    return NoSymbol;
}

bool HasXTest(Display *display)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    return display != nullptr && XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor);
}

class X11KeyEventSink final : public KeyEventSink
{
public:
    X11KeyEventSink()
        : m_display(X11Connection::OfApplication().display)
        , m_available(HasXTest(m_display))
    {
    }

    bool IsAvailable() const override { return m_available; }

    void SendKey(Key key, bool down) override
    {
        if (!m_available)
            return;
        const KeyCode keycode = XKeysymToKeycode(m_display, KeysymOf(key));
        if (keycode == 0)
            return;
        XTestFakeKeyEvent(m_display, keycode, down ? True : False, CurrentTime);
        XFlush(m_display);
    }

private:
    Display *m_display;
    bool m_available;
};

}

std::unique_ptr<KeyEventSink> CreateSystemKeyEventSink()
{
    return std::make_unique<X11KeyEventSink>();
}
