/*
 * Borrows Qt's X11 display and xcb connection and looks keycodes up by asking the server for the
 * whole keyboard mapping on each call. A connection left all null reports IsOpen false, and
 * KeycodeOf then answers 0.
 */
#include "platform/X11Connection.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

#include <cstdlib>
#include <memory>

X11Connection X11Connection::OfApplication()
{
    X11Connection x11;
    const auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // Under the offscreen platform the interface exists but has no display.
    if (native == nullptr || native->display() == nullptr || native->connection() == nullptr)
        return x11;
    x11.display = native->display();
    x11.connection = native->connection();
    // The root window of the display's default screen.
    x11.root = DefaultRootWindow(x11.display);
    return x11;
}

xcb_keycode_t X11Connection::KeycodeOf(std::uint32_t keysym) const
{
    if (!IsOpen() || keysym == 0)
        return 0;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int first = setup->min_keycode;
    // The range is inclusive: keycodes 8 to 255 give 248 keys.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    // The reply is released with std::free; a failed request yields null, and the lookup answers
    // 0.
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, first, count),
                                       nullptr),
        &std::free);
    if (!mapping)
        return 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKeycode = mapping->keysyms_per_keycode;
    // Level by level, so that a key typing the symbol unshifted wins over one typing it shifted.
    for (int level = 0; level < perKeycode; ++level) {
        for (int index = 0; index < count; ++index) {
            // The mapping is laid out key by key, each key holding perKeycode symbols, so level L
            // of key i sits at i * perKeycode + L.
            if (keysyms[index * perKeycode + level] == keysym)
                return xcb_keycode_t(first + index);
        }
    }
    return 0;
}
