/*
 * Sends single fake key presses and releases through XTest on the application's X connection: each
 * Key maps to a keysym, the connection finds its keycode, and the event is flushed at once.
 * Availability is fixed at construction by probing for the XTest extension.
 */
#include "platform/KeyEventSink.h"

#include "platform/X11Connection.h"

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
    // Reached only for a value outside the enum.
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
        : m_x11(X11Connection::OfApplication())
        , m_available(HasXTest(m_x11.display))
    {
    }

    bool IsAvailable() const override { return m_available; }

    void SendKey(Key key, bool down) override
    {
        if (!m_available)
            return;
        const xcb_keycode_t keycode = m_x11.KeycodeOf(KeysymOf(key));
        // A keysym missing from the keymap gives keycode 0, and the key is skipped silently.
        if (keycode == 0)
            return;
        XTestFakeKeyEvent(m_x11.display, keycode, down ? True : False, CurrentTime);
        XFlush(m_x11.display);
    }

private:
    X11Connection m_x11;
    bool m_available;
};

}

std::unique_ptr<KeyEventSink> CreateSystemKeyEventSink()
{
    return std::make_unique<X11KeyEventSink>();
}
