#include "platform/GlobalHotkeys.h"

#include "platform/HotkeyKeys.h"
#include "platform/HotkeyKeysymsX11.h"
#include "platform/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QMetaObject>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <map>

namespace {

// Alt is Mod1 and NumLock is Mod2 on every common X keymap.
constexpr std::uint16_t kAltMask = XCB_MOD_MASK_1;
constexpr std::uint16_t kLockMasks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
constexpr std::uint16_t kModifierMasks = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK
    | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_2 | XCB_MOD_MASK_3
    | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

// A passive grab matches the modifiers exactly, so Alt is grabbed once for every state of
// CapsLock and NumLock.
constexpr std::array<std::uint16_t, 4> kGrabbedModifiers{
    kAltMask,
    kAltMask | XCB_MOD_MASK_LOCK,
    kAltMask | XCB_MOD_MASK_2,
    kAltMask | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2,
};

class X11GlobalHotkeys final : public GlobalHotkeys, public QAbstractNativeEventFilter
{
public:
    X11GlobalHotkeys()
        : m_x11(X11Connection::OfApplication())
    {
        if (m_x11.IsOpen())
            QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~X11GlobalHotkeys() override
    {
        for (const auto &[id, grab] : m_grabs)
            Ungrab(grab.keycode);
        if (!m_grabs.empty())
            WaitForServer();
    }

    bool IsAvailable() const override { return m_x11.IsOpen(); }

    bool Register(int id, int key) override
    {
        Unregister(id);
        if (!m_x11.IsOpen())
            return false;
        const xcb_keycode_t keycode = m_x11.KeycodeOf(HotkeyKeys::X11Keysym(key));
        if (keycode == 0 || HolderOf(keycode) != m_grabs.end())
            return false;
        if (!Grab(keycode))
            return false;
        m_grabs[id] = {key, keycode};
        return true;
    }

    void Unregister(int id) override
    {
        const auto found = m_grabs.find(id);
        if (found == m_grabs.end())
            return;
        Ungrab(found->second.keycode);
        WaitForServer();
        m_grabs.erase(found);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
            return false;
        const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
        if ((press->state & kModifierMasks & ~kLockMasks) != kAltMask)
            return false;
        const auto holder = HolderOf(press->detail);
        if (holder == m_grabs.end())
            return false;
        // Handlers may open modal dialogs: run them from the event loop, not from here.
        const int id = holder->first;
        const int key = holder->second.key;
        QMetaObject::invokeMethod(
            this, [this, id, key] { Q_EMIT Pressed(id, key); }, Qt::QueuedConnection);
        return true;
    }

private:
    struct KeyGrab
    {
        int key;
        xcb_keycode_t keycode;
    };

    std::map<int, KeyGrab>::const_iterator HolderOf(xcb_keycode_t keycode) const
    {
        for (auto it = m_grabs.begin(); it != m_grabs.end(); ++it) {
            if (it->second.keycode == keycode)
                return it;
        }
        return m_grabs.end();
    }

    // Grabs every variant, or none: a variant held by another client fails the whole key.
    bool Grab(xcb_keycode_t keycode)
    {
        std::array<xcb_void_cookie_t, kGrabbedModifiers.size()> cookies{};
        for (std::size_t i = 0; i < kGrabbedModifiers.size(); ++i) {
            cookies[i] = xcb_grab_key_checked(m_x11.connection, 0, m_x11.root, kGrabbedModifiers[i],
                                              keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        }
        bool grabbed = true;
        for (const xcb_void_cookie_t cookie : cookies) {
            if (xcb_generic_error_t *error = xcb_request_check(m_x11.connection, cookie)) {
                grabbed = false;
                std::free(error);
            }
        }
        if (!grabbed) {
            // Releasing a variant another client holds does not touch that client's grab.
            Ungrab(keycode);
            WaitForServer();
        }
        return grabbed;
    }

    void Ungrab(xcb_keycode_t keycode)
    {
        for (const std::uint16_t modifiers : kGrabbedModifiers)
            xcb_ungrab_key(m_x11.connection, keycode, m_x11.root, modifiers);
    }

    // Once this returns, the server has done every request sent before, so a released key is
    // free for other programs at once.
    void WaitForServer()
    {
        std::free(xcb_get_input_focus_reply(m_x11.connection, xcb_get_input_focus(m_x11.connection),
                                            nullptr));
    }

    X11Connection m_x11;
    std::map<int, KeyGrab> m_grabs;
};

}

std::unique_ptr<GlobalHotkeys> CreateSystemGlobalHotkeys()
{
    return std::make_unique<X11GlobalHotkeys>();
}
