#pragma once

#include <xcb/xcb.h>

#include <cstdint>

typedef struct _XDisplay Display;

// The application's own connection to the X server, borrowed from Qt. Closed (all null) when
// the application runs on another platform: offscreen, Wayland, Windows.
struct X11Connection
{
    Display *display = nullptr;
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;

    bool IsOpen() const { return display != nullptr && connection != nullptr; }

    // The key that types `keysym` in the server's current keyboard mapping, or 0 when none does.
    // Asked of the server each time: Xlib's cached mapping would miss layout changes, since Qt
    // reads the events that announce them.
    xcb_keycode_t KeycodeOf(std::uint32_t keysym) const;

    // The QGuiApplication must exist.
    static X11Connection OfApplication();
};
